// Stands for a program of the suite in the launcher's tests. Named "Zelvane7" it opens a window of
// the main application's class and tells the launcher it has started; named "ZelvaneExpert", one of
// the expert program's class; otherwise no window. It writes its arguments, one a line, to
// "<its path>.args", the show state it was started with to "<its path>.show", and ends on WM_CLOSE.
#include "platform/ipc/Messaging.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ui/Shell.h"
#include "shared/WindowMessages.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <memory>

using namespace zelvane;

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  QFile args(self + QStringLiteral(".args"));
  if (args.open(QIODevice::WriteOnly)) args.write(QCoreApplication::arguments().mid(1).join(u'\n').toUtf8());
  args.close();
  QFile show(self + QStringLiteral(".show"));
  if (show.open(QIODevice::WriteOnly))
    show.write(ui::RequestedShowState() == ui::TShowState::Maximized ? "maximized" : "normal");
  show.close();

  const QString name = QFileInfo(self).fileName();
  const QString windowClass = name == QStringLiteral("Zelvane7") ? QStringLiteral("TZelvaneHistPrev")
                              : name == QStringLiteral("ZelvaneExpert") ? QStringLiteral("TfrmExpertMainform")
                                                                        : QString();
  std::unique_ptr<ipc::TWindowEndpoint> endpoint;
  if (!windowClass.isEmpty()) {
    endpoint = std::make_unique<ipc::TWindowEndpoint>(windowClass);
    endpoint->SetHandler([&app](const ipc::TMessage& m) -> ipc::LRESULT {
      if (m.Msg == 0x0010) QTimer::singleShot(0, &app, &QCoreApplication::quit);
      return 1;
    });
  }
  if (name == QStringLiteral("Zelvane7")) {
    QTimer::singleShot(0, [] {
      if (const ipc::HWND launcher = ipc::FindWindow(QStringLiteral("TZelvaneLauncherZ5")))
        ipc::SendMessage(launcher, shared::WmZelvane5AppQuit(), 0, 0);
    });
  }
  // Never outlives the test by much.
  QTimer::singleShot(60000, &app, &QCoreApplication::quit);
  return app.exec();
}
