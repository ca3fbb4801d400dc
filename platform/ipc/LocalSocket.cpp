#include "platform/ipc/LocalSocket.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace zelvane::ipc {

namespace {

// The socket file's address; false when the path does not fit.
bool AddressOf(const QString& path, sockaddr_un& address) {
  const QByteArray name = QFile::encodeName(path);
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (name.isEmpty() || size_t(name.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
  return true;
}

int NewSocket() { return ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0); }

// Waits for `events` on `fd` at most `timeoutMs` (negative: none left).
bool WaitFor(int fd, short events, int timeoutMs) {
  pollfd p{fd, events, 0};
  int n;
  do n = ::poll(&p, 1, timeoutMs < 0 ? 0 : timeoutMs);
  while (n < 0 && errno == EINTR);
  return n > 0;
}

int Left(const QElapsedTimer& clock, int timeoutMs) { return timeoutMs - int(clock.elapsed()); }

// Stops watching `fd` and closes it; false when it was closed already.
bool Shut(int& fd, QSocketNotifier*& notifier) {
  if (fd < 0) return false;
  delete std::exchange(notifier, nullptr);
  ::close(std::exchange(fd, -1));
  return true;
}

} // namespace

TLocalSocket::TLocalSocket(QObject* parent) : QObject(parent) {}

TLocalSocket::~TLocalSocket() { Shut(FFd, FNotifier); }

void TLocalSocket::Adopt(int fd) {
  FFd = fd;
  FNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, [this] { WaitForReadyRead(0); });
}

bool TLocalSocket::ConnectTo(const QString& path, int timeoutMs) {
  Abort();
  sockaddr_un address;
  if (!AddressOf(path, address)) return false;
  const int fd = NewSocket();
  if (fd < 0) return false;
  QElapsedTimer clock;
  clock.start();
  for (;;) {
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) break;
    // A full backlog: the server has yet to accept.
    if ((errno == EAGAIN || errno == EINTR) && Left(clock, timeoutMs) > 0) {
      WaitFor(-1, 0, 5);
      continue;
    }
    ::close(fd);
    return false;
  }
  Adopt(fd);
  return true;
}

bool TLocalSocket::ReadAvailable() {
  bool got = false;
  char chunk[65536];
  while (FFd >= 0) {
    const ssize_t n = ::recv(FFd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n > 0) {
      FBuffer.append(chunk, qsizetype(n));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    // The peer's end (or a broken connection).
    Shut(FFd, FNotifier);
  }
  return got;
}

bool TLocalSocket::WaitForReadyRead(int timeoutMs) {
  if (FFd < 0 || !WaitFor(FFd, POLLIN, timeoutMs)) return false;
  const bool got = ReadAvailable();
  const bool ended = FFd < 0;
  if (got) emit ReadyRead();
  if (ended) emit Disconnected();
  return got;
}

QByteArray TLocalSocket::ReadAll() { return std::exchange(FBuffer, QByteArray()); }

bool TLocalSocket::Write(const QByteArray& data, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  qsizetype done = 0;
  while (done < data.size()) {
    if (FFd < 0) return false;
    const ssize_t n = ::send(FFd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && WaitFor(FFd, POLLOUT, Left(clock, timeoutMs))) continue;
    return false;
  }
  return true;
}

void TLocalSocket::Abort() {
  if (Shut(FFd, FNotifier)) emit Disconnected();
}

TLocalListener::TLocalListener(QObject* parent) : QObject(parent) {}

TLocalListener::~TLocalListener() { Close(); }

bool TLocalListener::Listen(const QString& path) {
  Close();
  sockaddr_un address;
  if (!AddressOf(path, address)) return false;
  const int fd = NewSocket();
  if (fd < 0) return false;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return false;
  }
  if (::chmod(address.sun_path, S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 50) != 0) {
    ::unlink(address.sun_path);
    ::close(fd);
    return false;
  }
  FFd = fd;
  FPath = path;
  FNotifier = new QSocketNotifier(qintptr(fd), QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TLocalListener::NewConnection);
  return true;
}

void TLocalListener::Close() {
  if (Shut(FFd, FNotifier)) RemoveSocketFile(FPath);
}

TLocalSocket* TLocalListener::NextPendingConnection() {
  if (FFd < 0) return nullptr;
  int fd;
  do fd = ::accept4(FFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  auto* socket = new TLocalSocket(this);
  socket->Adopt(fd);
  return socket;
}

void TLocalListener::CheckPendingNow() {
  if (FFd >= 0 && WaitFor(FFd, POLLIN, 0)) emit NewConnection();
}

void TLocalListener::RemoveSocketFile(const QString& path) {
  if (!path.isEmpty()) ::unlink(QFile::encodeName(path).constData());
}

} // namespace zelvane::ipc
