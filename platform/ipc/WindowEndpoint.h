#pragma once
// A program window's message endpoint: a local server named after the window's handle and class in
// the user's private endpoint folder. Messages from another user's process are refused.
#include "platform/ipc/Message.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;

namespace zelvane::ipc {

class TLocalListener;
class TLocalSocket;

class TWindowEndpoint : public QObject {
  Q_OBJECT
public:
  using THandler = std::function<LRESULT(const TMessage&)>;
  using TMacroHandler = std::function<void(const QStringList& lines)>;

  // `className`: letters, digits and "_" only (1 to 64 characters); otherwise the endpoint does not listen.
  explicit TWindowEndpoint(const QString& className, QObject* parent = nullptr);
  ~TWindowEndpoint() override;

  bool IsListening() const;
  HWND Handle() const { return FHandle; }
  const QString& ClassName() const { return FClassName; }

  // Sent and posted messages, copy-data records included. Without a handler the answer is 0.
  void SetHandler(THandler handler) { FHandler = std::move(handler); }
  // Macros of the file manager's open request, split into lines.
  void SetMacroHandler(TMacroHandler handler) { FMacroHandler = std::move(handler); }
  // The window brought to the front on request.
  void SetWindow(QWidget* window);

  // Runs the handler for a message (also used for messages of this process).
  LRESULT Dispatch(const TMessage& message);

  int RefusedCount() const { return FRefused; }

  // While this process waits for an answer, the messages sent to its own windows are still
  // answered (posted ones wait for the event loop), so two programs sending to each other at
  // the same moment do not block each other.
  static void ServiceIncomingSends();

  static bool IsValidClassName(const QString& className);
  // The endpoint of this process with that handle, or nullptr.
  static TWindowEndpoint* Local(HWND handle);

signals:
  void ConnectionRefused();

private:
  void OnNewConnection();
  void Serve(TLocalSocket* socket);
  void BringToFront();

  QString FClassName;
  HWND FHandle = 0;
  TLocalListener* FServer = nullptr;
  THandler FHandler;
  TMacroHandler FMacroHandler;
  QPointer<QWidget> FWindow;
  QList<QPointer<TLocalSocket>> FSockets;
  int FRefused = 0;
};

} // namespace zelvane::ipc
