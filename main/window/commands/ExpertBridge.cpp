/*
 * Hands the open dossier to an external expert program through a shared exchange folder and window
 * messages. Every step goes through a TExpertBridgeHost, whose fields and callbacks supply the
 * window handle, the folders, the XML writer, messages and the program launch. SendDossierToExpert
 * looks for the expert window and sends it message 1 before writing expert.xml, then posts 0
 * afterwards; with no window it starts the program instead. ShowExpertView recalculates first,
 * then prefers a viewer window, then a running expert (posting 20 plus the view), and otherwise
 * writes the file and starts the program with a view switch. ShellExpertBridgeHost binds the host
 * to the main window and the shared books.
 */
#include "main/window/commands/ExpertBridge.h"

#include "main/shell/HelpCommands.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/ExpertPictures.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/Messaging.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/ExpertPacket.h"
#include "shared/WindowMessages.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::app {

namespace {

// The checks run in order: executable program, exchange folder created or already present, then
// launch; each failure shows its own failure message and stops.
void Start(const TExpertBridgeHost& host, const QStringList& arguments) {
  const QString program = ExpertProgramPath(host.ProgramFolder);
  if (!QFileInfo(program).isExecutable()) {
    host.ShowMessage(StartFailureMessage(2));
    return;
  }
  if (!QDir().mkpath(host.ExchangeFolder)) {
    host.ShowMessage(StartFailureMessage(3));
    return;
  }
  // A start result of zero or below counts as a failed launch.
  if (host.Start(program, arguments, host.ExchangeFolder) <= 0) host.ShowMessage(StartFailureMessage(5));
}

QStringList StartArguments(const TExpertBridgeHost& host) {
  // The handle is passed as decimal text, so a handle of 1234 gives "/ZELVANE7 1234"; it is "0"
  // when the host found no endpoint.
  return {QStringLiteral("/ZELVANE7"), QString::number(host.MainHandle)};
}

} // namespace

QString ExpertProgramPath(const QString& folder) { return QDir(folder).filePath(QStringLiteral("ZelvaneExpert")); }

bool SendDossierToExpert(const TExpertBridgeHost& host) {
  // The wait cursor lasts for the whole scope, including the synchronous send.
  ui::TWaitCursor wait;
  const unsigned msg = shared::WmZelvaneExpert();
  const ipc::HWND expert = ipc::FindWindow(QLatin1String(kExpertWindowClass));
  if (expert) {
    bool delivered = false;
    // This is a blocking send with a timeout, made before the file is rewritten; a missing reply
    // is only traced and the write still happens.
    ipc::SendMessage(expert, msg, 1, host.MainHandle, host.SendTimeoutMs, &delivered);
    if (!delivered) host.Trace(QStringLiteral("ZELVANE-Expert : pas de réponse au message 1, le fichier est écrit quand même"));
  }
  const QString path = QDir(host.ExchangeFolder).filePath(QStringLiteral("expert.xml"));
  QString error;
  // On a write failure the expert gets message 1 but never the follow-up 0.
  if (!host.WriteXml(path, error)) {
    host.ShowMessage(error);
    return false;
  }
  // A running expert gets an asynchronous post; otherwise the program is started, and true is
  // returned even if Start reports a failure.
  if (expert) {
    ipc::SetForegroundWindow(expert);
    ipc::PostMessage(expert, msg, 0, host.MainHandle);
  } else
    Start(host, StartArguments(host));
  return true;
}

void ShowExpertView(const TExpertBridgeHost& host, int view) {
  ui::TWaitCursor wait;
  // An unset Recalculate callback is skipped.
  if (host.Recalculate) host.Recalculate();
  const unsigned msg = shared::WmZelvaneExpert();
  if (const ipc::HWND viewer = ipc::FindWindow(QLatin1String(kViewerWindowClass))) {
    // The viewer is sent 5, brought to the front, then sent the view number; no file is written on
    // this path.
    ipc::SendMessage(viewer, msg, 5, 0, host.SendTimeoutMs);
    ipc::SetForegroundWindow(viewer);
    ipc::SendMessage(viewer, msg, view, host.MainHandle, host.SendTimeoutMs);
    return;
  }
  // No viewer: the expert program shows the page, after the dossier's hand-off.
  const ipc::HWND expert = ipc::FindWindow(QLatin1String(kExpertWindowClass));
  if (expert) {
    // SendDossierToExpert looks up the window again itself; the page request is posted only after
    // a successful write, so view 2 posts 22.
    if (SendDossierToExpert(host)) ipc::PostMessage(expert, msg, 20 + view, host.MainHandle);
    return;
  }
  // With neither window present, the file is written here and view 3 starts the program as
  // "/ZELVANE7 <handle> /VUE=3".
  const QString path = QDir(host.ExchangeFolder).filePath(QStringLiteral("expert.xml"));
  QString error;
  if (!host.WriteXml(path, error)) {
    host.ShowMessage(error);
    return;
  }
  QStringList arguments = StartArguments(host);
  arguments << QStringLiteral("/VUE=%1").arg(view);
  Start(host, arguments);
}

TExpertBridgeHost ShellExpertBridgeHost() {
  TExpertBridgeHost host;
  // MainHandle stays 0 when the main window is not a TZelvaneHistPrev or has no endpoint.
  if (auto* main = dynamic_cast<TZelvaneHistPrev*>(MainWindow()))
    if (main->Endpoint()) host.MainHandle = qint64(main->Endpoint()->Handle());
  host.ExchangeFolder = ExpertExchangeFolder();
  host.ProgramFolder = ini::ProgramFolder();
  // A missing book is passed as a null workbook; the writer's traces reach DebugTrace whether or
  // not the write succeeded.
  host.WriteXml = [](const QString& path, QString& error) {
    const shared::TModules& m = shared::Modules();
    const shared::TBookRef forecast = shared::GetBookByIndex(shared::biDecision);
    const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
    shared::TExpertPacketResult result;
    const bool ok = shared::WriteExpertXml(
        path, {forecast ? &forecast->Workbook() : nullptr, annual ? &annual->Workbook() : nullptr, m.HistoryModule, m.ForecastModule},
        error, &result);
    for (const QString& t : result.Traces) DebugTrace(t);
    return ok;
  };
  host.Recalculate = [] {
    if (IMainWindow* main = MainWindow()) main->Recalculate();
  };
  host.ShowMessage = [](const QString& text) { ui::ShowMessage(text); };
  host.Trace = [](const QString& text) { DebugTrace(text); };
  host.Start = [](const QString& program, const QStringList& arguments, const QString& folder) {
    return ui::StartProgram(program, arguments, folder);
  };
  return host;
}

} // namespace zelvane::app
