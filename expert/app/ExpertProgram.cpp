#include "expert/app/ExpertProgram.h"

#include "expert/app/ExpertMainForm.h"
#include "expert/app/Splash.h"

#include "expert/engine/program/CommandLineParser.h"
#include "expert/engine/ExpertDefs.h"
#include "expert/engine/program/ExpertSession.h"
#include "expert/note/CriteresNote.h"
#include "expert/note/NotePictures.h"
#include "expert/note/NoteReport.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/HintController.h"
#include "platform/ui/Translations.h"
#include "shared/WindowMessages.h"

#include <QApplication>
#include <QScreen>
#include <cstdio>

namespace zelvane::expert {

namespace {

QStringList Arguments(int argc, char** argv) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  return args;
}

} // namespace

int RunExpertProgram(int argc, char** argv) {
  const QStringList args = Arguments(argc, argv);
  const TCommandLineParser parser(args);
  const TLaunchSettings launch = ReadLaunchSettings(parser);
  if (launch.ParametresInsuffisants) {
    // Nobody would answer a box: the text goes to stderr and the caller sees the failure.
    std::fprintf(stderr, "%s\n", kParametresInsuffisants.toUtf8().constData());
    return ecParametresInsuffisants;
  }
  // A report run never waits for a display.
  if (launch.ReportMode()) ui::UseOffscreenWithoutDisplay();

  InitExpertDefs(ini::ProgramFolder() + QStringLiteral("/expert"));
  ipc::RegisterWindowMessage(QString::fromLatin1(shared::kExpertMessageName));
  QApplication app(argc, argv);
  ui::InstallFontSubstitutes();
  ui::InstallMessageBoxes();
  ui::InstallAccentRoom(); // rows leave room for the accents over capitals
  ui::SetApplicationTitle(QStringLiteral("ZELVANE-Expert 7"));
  ui::TipsWithoutDelay();
  ui::SetPlatformLanguage(1);

  const TExpertFolders folders = TExpertFolders::Standard();
  TBatchMessageSink batch(folders.Exchange + QStringLiteral("batch.log"));
  std::unique_ptr<ui::TMessageSinkScope> batchScope;
  if (launch.ReportMode()) batchScope = std::make_unique<ui::TMessageSinkScope>(batch);

  // Started by the main application or the launcher: the splash while the knowledge base loads.
  if (launch.bZelvane7 && !launch.ReportMode()) {
    auto* splash = new TSplash(folders.RepertoireExe + QStringLiteral("splash.bmp"), 1000);
    splash->show();
    QCoreApplication::processEvents();
  }
  TExpertSession session(folders);
  const int started = session.Start();
  if (started != ecOk) {
    ui::MessageDlg(session.Error(), ui::TMsgDlgType::mtError, ui::mbOK);
    return started;
  }
  if (launch.bModeKestrane) {
    QStringList written;
    QString error;
    note::TNotePictures pictures(*session.Builder(), session.Choix());
    const int code = WriteReport(session, launch, &pictures, written, error);
    for (const QString& file : written) batch.Log(QStringLiteral("Rapport écrit : %1").arg(file));
    if (code != ecOk) batch.Log(error);
    return code;
  }
  if (launch.bListeFacteurs || launch.bListeCriteres) {
    // The list file is the second parameter of the command line.
    const QString file = args.size() > 2 ? args.at(2) : QString();
    const TCriteresNote listes(*session.Builder(), TCriteresOptions());
    QString error;
    if (file.isEmpty() || file.startsWith(QLatin1Char('-'))) {
      batch.Log(QStringLiteral("Aucun fichier de liste n'est donné après le mode demandé."));
      return ecParametresInsuffisants;
    }
    if (!TCriteresNote::Ecrit(file, launch.bListeFacteurs ? listes.ListeFacteurs() : listes.ListeCriteres(), error)) {
      batch.Log(error);
      return ecRapport;
    }
    batch.Log(QStringLiteral("Liste écrite : %1").arg(file));
    return ecOk;
  }
  TfrmExpertMainform form(session, launch, batch);
  // Without a window manager the maximised state is not applied: take the screen's room first.
  if (QScreen* screen = QGuiApplication::primaryScreen()) form.setGeometry(screen->availableGeometry());
  form.showMaximized();
  return app.exec();
}

} // namespace zelvane::expert
