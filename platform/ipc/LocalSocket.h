#pragma once
// Unix-domain stream sockets of the message endpoints, on Qt Core alone: a program that sends or
// serves messages loads no network library (nor the Kerberos and proxy libraries it brings).
#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

namespace zelvane::ipc {

// One connection: made by ConnectTo, or accepted by a TLocalListener. Data arrives with ReadyRead
// (through the event loop or WaitForReadyRead); the peer's end with Disconnected, once.
class TLocalSocket : public QObject {
  Q_OBJECT
public:
  explicit TLocalSocket(QObject* parent = nullptr);
  ~TLocalSocket() override;

  // Connects to the socket file at `path` within `timeoutMs`.
  bool ConnectTo(const QString& path, int timeoutMs);
  bool IsConnected() const { return FFd >= 0; }
  int Descriptor() const { return FFd; }
  // What has arrived so far, taken.
  QByteArray ReadAll();
  qint64 BytesAvailable() const { return FBuffer.size(); }
  // All of `data` written within `timeoutMs`.
  bool Write(const QByteArray& data, int timeoutMs);
  // Reads what arrives within `timeoutMs` (0: only what is there); true when something came.
  bool WaitForReadyRead(int timeoutMs);
  // Closes at once (nothing is said to the peer but the end).
  void Abort();

signals:
  void ReadyRead();
  void Disconnected();

private:
  friend class TLocalListener;
  void Adopt(int fd);
  // Reads what the descriptor holds; false when nothing came.
  bool ReadAvailable();

  int FFd = -1;
  QSocketNotifier* FNotifier = nullptr;
  QByteArray FBuffer;
};

// A listening socket file, readable and writable by its owner only.
class TLocalListener : public QObject {
  Q_OBJECT
public:
  explicit TLocalListener(QObject* parent = nullptr);
  ~TLocalListener() override; // closes and removes the socket file

  bool Listen(const QString& path);
  bool IsListening() const { return FFd >= 0; }
  void Close();
  // The next connection waiting, as a child of this listener, or nullptr.
  TLocalSocket* NextPendingConnection();
  // NewConnection when a connection waits now, without the event loop.
  void CheckPendingNow();

  // Removes a socket file left by an ended process.
  static void RemoveSocketFile(const QString& path);

signals:
  void NewConnection();

private:
  int FFd = -1;
  QString FPath;
  QSocketNotifier* FNotifier = nullptr;
};

} // namespace zelvane::ipc
