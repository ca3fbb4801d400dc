#include "platform/ipc/WindowEndpoint.h"

#include "platform/ipc/IpcFolder.h"
#include "platform/ipc/LocalSocket.h"
#include "platform/ipc/Messaging.h"

#include <QHash>
#include <QRegularExpression>
#include <QWidget>
#include <memory>

#include <unistd.h>

namespace zelvane::ipc {

namespace {

QHash<HWND, TWindowEndpoint*>& LocalEndpoints() {
  static QHash<HWND, TWindowEndpoint*> endpoints;
  return endpoints;
}

int gNextWindowNumber = 1;
int gServicing = 0; // inside ServiceIncomingSends

} // namespace

bool TWindowEndpoint::IsValidClassName(const QString& className) {
  static const QRegularExpression re(QStringLiteral("\\A[A-Za-z0-9_]{1,64}\\z"));
  return re.match(className).hasMatch();
}

TWindowEndpoint* TWindowEndpoint::Local(HWND handle) { return LocalEndpoints().value(handle, nullptr); }

TWindowEndpoint::TWindowEndpoint(const QString& className, QObject* parent) : QObject(parent), FClassName(className) {
  const QString folder = EndpointFolder();
  if (folder.isEmpty() || !IsValidClassName(className) || gNextWindowNumber > 255) return;
  FHandle = static_cast<HWND>(::getpid()) * 256 + gNextWindowNumber++;
  const QString path = EndpointPath(folder, FHandle, className);
  TLocalListener::RemoveSocketFile(path); // left by an ended process that had the same id
  FServer = new TLocalListener(this);
  if (!FServer->Listen(path)) {
    delete FServer;
    FServer = nullptr;
    FHandle = 0;
    return;
  }
  LocalEndpoints().insert(FHandle, this);
  connect(FServer, &TLocalListener::NewConnection, this, &TWindowEndpoint::OnNewConnection);
}

TWindowEndpoint::~TWindowEndpoint() {
  if (FHandle) LocalEndpoints().remove(FHandle);
  if (FServer) FServer->Close(); // removes the socket file
}

bool TWindowEndpoint::IsListening() const { return FServer && FServer->IsListening(); }

void TWindowEndpoint::SetWindow(QWidget* window) { FWindow = window; }

void TWindowEndpoint::OnNewConnection() {
  while (TLocalSocket* socket = FServer->NextPendingConnection()) {
    connect(socket, &TLocalSocket::Disconnected, socket, &QObject::deleteLater);
    if (!PeerIsSameUser(socket->Descriptor())) {
      ++FRefused;
      socket->Abort();
      emit ConnectionRefused();
      continue;
    }
    Serve(socket);
  }
}

void TWindowEndpoint::ServiceIncomingSends() {
  ++gServicing;
  // A handler may close windows meanwhile: every endpoint is held by a guard.
  QList<QPointer<TWindowEndpoint>> endpoints;
  for (TWindowEndpoint* e : LocalEndpoints().values()) endpoints << e;
  for (const auto& e : endpoints) {
    if (e && e->FServer) e->FServer->CheckPendingNow(); // accepts through OnNewConnection
    if (!e) continue;
    const auto sockets = e->FSockets;
    for (const auto& s : sockets)
      if (s && s->IsConnected()) s->WaitForReadyRead(0);
  }
  --gServicing;
}

void TWindowEndpoint::Serve(TLocalSocket* socket) {
  FSockets.removeAll(nullptr);
  FSockets << socket;
  auto reader = std::make_shared<TFrameReader>();
  auto onData = [this, socket, reader] {
    reader->Append(socket->ReadAll());
    while (auto m = reader->Next()) {
      switch (m->Kind) {
      case TFrameKind::Send:
      case TFrameKind::DdeExecute: {
        TMessage reply;
        reply.Kind = TFrameKind::Reply;
        reply.Result = Dispatch(*m);
        if (!socket->Write(EncodeFrame(reply), kDefaultSendTimeoutMs)) socket->Abort();
        break;
      }
      case TFrameKind::Post:
      case TFrameKind::BringToFront:
        if (gServicing) {
          QPointer<TWindowEndpoint> guard(this);
          const TMessage later = *m;
          QMetaObject::invokeMethod(this, [guard, later] { if (guard) guard->Dispatch(later); }, Qt::QueuedConnection);
        } else {
          Dispatch(*m);
        }
        break;
      case TFrameKind::Reply: break;
      }
    }
    if (reader->Failed()) socket->Abort();
  };
  connect(socket, &TLocalSocket::ReadyRead, this, onData);
  if (socket->BytesAvailable() > 0) onData();
}

LRESULT TWindowEndpoint::Dispatch(const TMessage& message) {
  if (message.Kind == TFrameKind::DdeExecute) {
    if (FMacroHandler) FMacroHandler(message.Macro.split(QRegularExpression(QStringLiteral("\r\n|\n|\r"))));
    return 1;
  }
  if (message.Kind == TFrameKind::BringToFront) {
    BringToFront();
    return 1;
  }
  return FHandler ? FHandler(message) : 0;
}

void TWindowEndpoint::BringToFront() {
  if (!FWindow) return;
  if (FWindow->isMinimized()) FWindow->showNormal();
  FWindow->show();
  FWindow->raise();
  FWindow->activateWindow();
}

} // namespace zelvane::ipc
