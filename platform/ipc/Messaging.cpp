#include "platform/ipc/Messaging.h"

#include "platform/ipc/IpcFolder.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/text/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <algorithm>


namespace zelvane::ipc {

namespace {

using text::ProcessRuns;

TMessage MakeMessage(TFrameKind kind, unsigned msg, WPARAM wParam, LPARAM lParam) {
  TMessage m;
  m.Kind = kind;
  m.Msg = msg;
  m.wParam = wParam;
  m.lParam = lParam;
  return m;
}

std::optional<TWindowInfo> WindowOf(HWND window) {
  if (window <= 0 || window == HWND_BROADCAST) return std::nullopt;
  for (const TWindowInfo& info : EnumWindows())
    if (info.Handle == window) return info;
  return std::nullopt;
}

// One exchange over a fresh connection: the request, then the reply when one is expected.
std::optional<TMessage> Transact(const TWindowInfo& target, const TMessage& request, bool wantReply, int timeoutMs) {
  TLocalSocket socket;
  if (!socket.ConnectTo(target.SocketPath, timeoutMs)) return std::nullopt;
  if (!PeerIsSameUser(socket.Descriptor())) return std::nullopt;
  if (!socket.Write(EncodeFrame(request), timeoutMs)) return std::nullopt;
  if (!wantReply) return TMessage{};
  TFrameReader reader;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (auto reply = reader.Next()) {
      if (reply->Kind != TFrameKind::Reply) return std::nullopt;
      return reply;
    }
    if (reader.Failed()) return std::nullopt;
    const qint64 left = timeoutMs - clock.elapsed();
    if (left <= 0) return std::nullopt;
    if (!socket.WaitForReadyRead(static_cast<int>(qMin<qint64>(left, 10)))) {
      if (!socket.IsConnected() && socket.BytesAvailable() == 0) return std::nullopt;
      TWindowEndpoint::ServiceIncomingSends();
    }
    reader.Append(socket.ReadAll());
  }
}

LRESULT Deliver(HWND window, const TMessage& m, int timeoutMs, bool* delivered) {
  if (delivered) *delivered = false;
  if (TWindowEndpoint* local = TWindowEndpoint::Local(window)) {
    if (delivered) *delivered = true;
    return local->Dispatch(m);
  }
  const auto target = WindowOf(window);
  if (!target) return 0;
  const auto reply = Transact(*target, m, true, timeoutMs);
  if (!reply) return 0;
  if (delivered) *delivered = true;
  return reply->Result;
}

bool DeliverLater(HWND window, const TMessage& m) {
  if (TWindowEndpoint* local = TWindowEndpoint::Local(window)) {
    QPointer<TWindowEndpoint> guard(local);
    QMetaObject::invokeMethod(local, [guard, m] { if (guard) guard->Dispatch(m); }, Qt::QueuedConnection);
    return true;
  }
  const auto target = WindowOf(window);
  return target && Transact(*target, m, false, kDefaultSendTimeoutMs).has_value();
}

} // namespace

QString EndpointPath(const QString& folder, HWND handle, const QString& className) {
  return QStringLiteral("%1/w%2-%3").arg(folder).arg(handle).arg(className);
}

QList<TWindowInfo> EnumWindows(const QString& className) {
  QList<TWindowInfo> out;
  const QString folder = EndpointFolder();
  if (folder.isEmpty()) return out;
  static const QRegularExpression re(QStringLiteral("\\Aw(\\d{1,12})-([A-Za-z0-9_]{1,64})\\z"));
  QFileInfoList entries = QDir(folder).entryInfoList(QDir::System | QDir::Files);
  // Oldest first: by the time the endpoint was made, then by handle.
  std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
    const qint64 ta = a.lastModified().toMSecsSinceEpoch(), tb = b.lastModified().toMSecsSinceEpoch();
    return ta != tb ? ta < tb : a.fileName() < b.fileName();
  });
  for (const QFileInfo& entry : entries) {
    const auto match = re.match(entry.fileName());
    if (!match.hasMatch()) continue;
    TWindowInfo info;
    info.Handle = match.captured(1).toLongLong();
    info.ClassName = match.captured(2);
    info.ProcessId = WindowProcessId(info.Handle);
    info.SocketPath = entry.filePath();
    if (!ProcessRuns(info.ProcessId)) {
      TLocalListener::RemoveSocketFile(info.SocketPath);
      continue;
    }
    if (!className.isEmpty() && info.ClassName.compare(className, Qt::CaseInsensitive) != 0) continue;
    out << info;
  }
  return out;
}

HWND FindWindow(const QString& className) {
  const auto windows = EnumWindows(className);
  return windows.isEmpty() ? 0 : windows.first().Handle;
}

HWND FindProcessWindow(qint64 processId, const QString& className) {
  for (const TWindowInfo& info : EnumWindows(className))
    if (info.ProcessId == processId) return info.Handle;
  return 0;
}

bool IsWindow(HWND window) { return TWindowEndpoint::Local(window) || WindowOf(window).has_value(); }

qint64 WindowProcessId(HWND window) { return window > 0 ? window / 256 : 0; }

LRESULT SendMessage(HWND window, unsigned msg, WPARAM wParam, LPARAM lParam, int timeoutMs, bool* delivered) {
  if (window == HWND_BROADCAST) {
    const int n = BroadcastMessage(msg, wParam, lParam, timeoutMs);
    if (delivered) *delivered = n > 0;
    return 0;
  }
  return Deliver(window, MakeMessage(TFrameKind::Send, msg, wParam, lParam), timeoutMs, delivered);
}

bool PostMessage(HWND window, unsigned msg, WPARAM wParam, LPARAM lParam) {
  const TMessage m = MakeMessage(TFrameKind::Post, msg, wParam, lParam);
  if (window == HWND_BROADCAST) {
    bool any = false;
    for (const TWindowInfo& info : EnumWindows()) any = DeliverLater(info.Handle, m) || any;
    return any;
  }
  return DeliverLater(window, m);
}

LRESULT SendCopyData(HWND window, WPARAM wParam, const TCopyData& copyData, int timeoutMs, bool* delivered) {
  TMessage m = MakeMessage(TFrameKind::Send, WM_COPYDATA, wParam, 0);
  m.CopyData = copyData;
  return Deliver(window, m, timeoutMs, delivered);
}

int BroadcastMessage(unsigned msg, WPARAM wParam, LPARAM lParam, int timeoutMs) {
  int answered = 0;
  for (const TWindowInfo& info : EnumWindows()) {
    bool delivered = false;
    SendMessage(info.Handle, msg, wParam, lParam, timeoutMs, &delivered);
    if (delivered) ++answered;
  }
  return answered;
}

bool SetForegroundWindow(HWND window) {
  TMessage m;
  m.Kind = TFrameKind::BringToFront;
  return DeliverLater(window, m);
}

bool WaitForProcessWindow(qint64 processId, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (ProcessRuns(processId)) {
    for (const TWindowInfo& info : EnumWindows()) {
      if (info.ProcessId != processId) continue;
      bool delivered = false;
      SendMessage(info.Handle, 0, 0, 0, qMax(100, timeoutMs - static_cast<int>(clock.elapsed())), &delivered);
      if (delivered) return true;
    }
    if (clock.elapsed() >= timeoutMs) return false;
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  }
  return false;
}

bool DdeExecute(HWND window, const QString& macro, int timeoutMs) {
  TMessage m;
  m.Kind = TFrameKind::DdeExecute;
  m.Macro = macro;
  bool delivered = false;
  Deliver(window, m, timeoutMs, &delivered);
  return delivered;
}

bool SendOpenRequest(const QString& className, const QString& path) {
  const HWND window = FindWindow(className);
  return window != 0 && DdeExecute(window, OpenMacro(path));
}

} // namespace zelvane::ipc
