// Zelvane7: the dossier workbench.
#include "main/app/EventTrace.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/DemosZ7.h"
#include "main/shell/messages/ExceptionForm.h"
#include "main/shell/messages/FatalSignals.h"
#include "main/shell/HintWindows.h"
#include "main/shell/messages/InstanceControl.h"
#include "main/shell/MainCommands.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/Zelvane.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/settings/CommandLine.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/output/graphs/forms/GraphInstall.h"
#include "main/output/print/forms/PrintInstall.h"
#include "main/output/reports/forms/GraphLinks.h"
#include "main/output/reports/forms/MosaiqueForm.h"
#include "main/output/reports/forms/ReportInstall.h"
#include "main/output/reports/forms/ReportsInstall.h"
#include "main/settings/forms/ToolDialogs.h"
#include "platform/ipc/Messaging.h"
#include "platform/sheet/core/LargePages.h"
#include "platform/ini/IniFile.h"
#include "platform/ini/WriteFailureNotice.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/AccentRoomDelegate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Shell.h"
#include "platform/ui/Translations.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"
#include "platform/ui/ScreenFit.h"

#include <QFileInfo>
#include <QTextStream>
#include <QGuiApplication>
#include <QScreen>
#include <memory>
#include <vector>
#include <functional>
#include <memory>
#include <vector>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// The forms that live from start-up to exit, in their order of creation; later parts of the
// program add theirs here.
// The shell's table of outputs: printing, graphs, mosaic and reports add their entries here.
void InstallOutputs() {
  print::forms::InstallPrint();
  graphs::forms::InstallGraphs();
  reports::forms::InstallReports();
  reports::forms::InstallReport();
  reports::forms::InstallMosaic();
  reports::forms::InstallGraphLinks();
}

std::vector<std::unique_ptr<QWidget>> CreateLongLivedForms(const QStringList& parameters) {
  std::vector<std::unique_ptr<QWidget>> forms;
  forms.emplace_back(new TZelvaneHistPrev(parameters)); // the main window first
  forms.emplace_back(new TfrmException);
  for (auto& form : analysis::forms::CreateAnalysisForms(forms.front().get())) forms.push_back(std::move(form));
  for (auto& form : dossier::InstallDossierFiles()) forms.push_back(std::move(form));
  return forms;
}

void WarnOnFewColours() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const int depth = screen ? screen->depth() : 24;
  if (depth >= 16) return;
  ui::ShowMessage(QStringLiteral("AVERTISSEMENT : votre système affiche actuellement en ") + QString::number(1ll << depth) +
                  QStringLiteral(" couleurs.\rOr ZELVANE 7 est optimisé pour un affichage en 65536 couleurs ou plus.\r\r"
                                 "Si possible, veuillez changer votre configuration dans Démarrer - Paramètres -\r"
                                 " Panneau de configuration - Affichage. Merci."));
}

} // namespace

int main(int argc, char* argv[]) {
  MarkMainEntered();
  // The models, a dossier and their windows: about 150 MiB, kept for the whole run.
  sheet::PrepareProcessHeap(std::size_t(160) << 20);
  text::ReadLocalTimeZoneOnce();
  if (argc > 1 && settings::IsToolSwitch(QString::fromLocal8Bit(argv[1]))) { // no window
    QCoreApplication core(argc, argv);
    QTextStream in(stdin), out(stdout), err(stderr);
    return settings::RunToolSwitch(QCoreApplication::arguments().mid(1), QCoreApplication::applicationFilePath(), in, out, err);
  }
  TTracedApplication app(argc, argv);
  ui::InstallFontSubstitutes();
  ui::InstallMessageBoxes();
  InstallFatalSignalLog();
  ui::InstallScreenFit(); // every window fits a small screen
  ui::InstallAccentRoom(); // rows leave room for the accents over capitals
  // Unit start: registered messages, the vendor INI, dossier context, years. The printer width is
  // asked at its first use: finding the default printer loads the print system.
  shared::WmZelvane5AppQuit();
  shared::WmQevVersZelvane();
  shared::WmZelvaneExpert();
  shared::WriteKorvaAddinTimeout();
  InitDossierContext();
  text::ForceFourDigitYears();
  const int language = InterfaceLanguageSetting();
  shared::LoadLanguageLibrary(language);
  ui::SetPlatformLanguage(language);
  InstallHintPauses();
  // A settings write that fails is told once per run, once the event loop runs again.
  ini::SetWriteFailureNotice([](const QString&, const QString& why) {
    QMetaObject::invokeMethod(
        qApp,
        [why] {
          ui::MessageDlg(shared::LanguageText(7625, "Les réglages n'ont pas pu être enregistrés : %1.").arg(why),
                         ui::TMsgDlgType::mtWarning, ui::mbOK);
        },
        Qt::QueuedConnection);
  });

  const QString title = QStringLiteral("ZELVANE 7");
  QApplication::setApplicationName(title);
  ui::SetApplicationTitle(title);
  QStringList parameters = QApplication::arguments().mid(1);
  // The desktop's "open": to the running instance without a window or a question, else start with it.
  if (parameters.value(0) == QLatin1String("--open-request")) {
    const QString path = parameters.value(1).isEmpty() ? QString() : QFileInfo(parameters.value(1)).absoluteFilePath();
    if (!path.isEmpty() && ipc::SendOpenRequest(kMainWindowClass, path)) return 0;
    parameters = path.isEmpty() ? QStringList() : QStringList{path};
  }

  TInstanceControl instance;
  const TInstanceCheck check = instance.CheckSingleInstance(kInstanceName, kMainWindowClass, true, parameters, [] {
    return ui::MessageDlgCaption(QStringLiteral("ZELVANE 7"), NewInstanceQuestion(),
                                 ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
  });
  if (!check.Error.isEmpty()) {
    ui::MessageDlg(check.Error, ui::TMsgDlgType::mtError, ui::mbOK);
    return 1;
  }
  if (check.EndNow) return 0;

  StartLauncherAfterCheck(check, parameters);
  ini::TIniFile(shared::kZelvaneIni).DeleteKey(QStringLiteral("ConfigVostrel"), QStringLiteral("data"));
  NetworkPath() = shared::ReadIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("NetWorkPath"), QString());
  ui::BeginWaitCursor(); // the deferred start-up ends it
  WarnOnFewColours();

  auto forms = CreateLongLivedForms(parameters);
  settings::forms::InstallToolDialogs();
  dossier::InstallDemosZ7();
  analysis::forms::InstallAnalysisTools();
  InstallOutputs();
  imports::forms::InstallCompanyLoad(forms.front().get());
  imports::forms::InstallImportCommands();
  // The menu items of the settings and tool dialogs open them by class name.
  app::SetShellDialogHook([](const QString& c) { return settings::forms::HasToolDialog(c) ? settings::forms::ShowToolDialog(c) : int(ui::mrCancel); });
  static_cast<TZelvaneHistPrev&>(*forms.front()).RestorePlacement(); // as the user left it
  ui::ShowStartWindow(*forms.front()); // maximised when the launcher asks for it
  app.WatchDossier();
  const int result = QApplication::exec();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) it->reset();
  // The windows have saved what they keep; the books end with the process instead of being taken
  // apart one formula at a time (kept reachable, they are simply not freed).
  static auto* const kept = new std::vector<shared::TBookRef>;
  for (shared::TBookRef& book : shared::Books())
    if (book) kept->push_back(std::move(book));
  return result;
}
