#include "platform/net/MailMessage.h"
#include "platform/net/NetClient.h"

#include <QTemporaryDir>
#include <QFile>
#include <QTimeZone>
#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace zelvane::net;

namespace {

// A one-connection server on 127.0.0.1 that runs `talk` on the accepted socket in a thread.
// Reads and writes give up after a few seconds, so a broken exchange cannot hang the test.
class TLoopbackServer {
public:
  explicit TLoopbackServer(std::function<void(int)> talk) {
    FListen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(FListen, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(FListen, 1);
    socklen_t len = sizeof a;
    ::getsockname(FListen, reinterpret_cast<sockaddr*>(&a), &len);
    FPort = ntohs(a.sin_port);
    FThread = std::thread([this, talk] {
      timeval tv{10, 0};
      ::setsockopt(FListen, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      const int fd = ::accept(FListen, nullptr, nullptr);
      if (fd < 0) return;
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
      talk(fd);
      ::close(fd);
    });
  }
  ~TLoopbackServer() {
    ::shutdown(FListen, SHUT_RDWR);
    FThread.join();
    ::close(FListen);
  }
  int Port() const { return FPort; }

  static void Write(int fd, const std::string& s) { (void)!::write(fd, s.data(), s.size()); }
  // One line without its CR LF; empty at the end of the stream.
  static std::string ReadLine(int fd) {
    std::string line;
    char c;
    while (::read(fd, &c, 1) == 1) {
      if (c == '\n') break;
      if (c != '\r') line += c;
    }
    return line;
  }

private:
  int FListen = -1;
  int FPort = 0;
  std::thread FThread;
};

// A small SMTP server: records the commands and the data; `rcptReply` answers RCPT TO.
struct TSmtpLog {
  std::vector<std::string> Commands;
  std::string Data;
};

std::function<void(int)> SmtpConversation(TSmtpLog& log, std::string rcptReply = "250 OK") {
  return [&log, rcptReply](int fd) {
    TLoopbackServer::Write(fd, "220 loopback ESMTP\r\n");
    for (;;) {
      const std::string cmd = TLoopbackServer::ReadLine(fd);
      if (cmd.empty()) return;
      log.Commands.push_back(cmd);
      const std::string verb = cmd.substr(0, 4);
      if (verb == "EHLO") TLoopbackServer::Write(fd, "250-loopback\r\n250 8BITMIME\r\n");
      else if (verb == "RCPT") TLoopbackServer::Write(fd, rcptReply + "\r\n");
      else if (verb == "DATA") {
        TLoopbackServer::Write(fd, "354 go on\r\n");
        for (std::string l; (l = TLoopbackServer::ReadLine(fd)) != "." ;) {
          if (l.empty() && log.Data.size() > 1 << 20) return;
          log.Data += l + "\n";
        }
        TLoopbackServer::Write(fd, "250 queued\r\n");
      } else if (verb == "QUIT") {
        TLoopbackServer::Write(fd, "221 bye\r\n");
        return;
      } else TLoopbackServer::Write(fd, "250 OK\r\n");
    }
  };
}

TMailMessage DebugMail() {
  TMailMessage m;
  m.From = QStringLiteral("poste@cabinet.example");
  m.To = {QStringLiteral("debug@mirtolan.example")};
  m.Subject = QStringLiteral("Module de lancement debug infos");
  m.Body = QStringLiteral("Fichiers joints.");
  m.Attachments.push_back(TMailAttachment{QStringLiteral("zelvane.txt"), QByteArray("trace\r\n.\r\nfin")});
  return m;
}

} // namespace

TEST(MailMessage, BuildsHeadersPartsAndAttachments) {
  TMailMessage m = DebugMail();
  m.Subject = QStringLiteral("Journal d'erreurs\r\nBcc: x@y.example");
  m.Attachments.push_back(TMailAttachment{QStringLiteral("données é.dat"), QByteArray(100, '\0')});
  const QDateTime date(QDate(2026, 3, 9), QTime(8, 5, 7), QTimeZone(3600));
  const QByteArray mime = BuildMimeMessage(m, date, "B0UND");
  EXPECT_TRUE(mime.startsWith("Date: Mon, 09 Mar 2026 08:05:07 +0100\r\nFrom: <poste@cabinet.example>\r\nTo: <debug@mirtolan.example>\r\n"));
  // A line break in the subject cannot start a header of its own.
  EXPECT_TRUE(mime.contains("Subject: Journal d'erreurs  Bcc: x@y.example\r\n"));
  EXPECT_FALSE(mime.contains("\r\nBcc:"));
  EXPECT_TRUE(mime.contains("Content-Type: multipart/mixed; boundary=\"B0UND\"\r\n"));
  EXPECT_TRUE(mime.contains("filename=\"zelvane.txt\""));
  EXPECT_TRUE(mime.contains("filename*=UTF-8''donn%C3%A9es%20%C3%A9.dat"));
  EXPECT_TRUE(mime.contains(QByteArray("trace\r\n.\r\nfin").toBase64()));
  EXPECT_TRUE(mime.endsWith("--B0UND--\r\n"));
  for (const QByteArray& line : mime.split('\n')) {
    EXPECT_LE(line.size(), 78) << line.constData();
    if (!line.isEmpty()) {
      EXPECT_TRUE(line.endsWith('\r'));
    }
  }

  TMailMessage plain;
  plain.From = QStringLiteral("a@b.example");
  plain.To = {QStringLiteral("c@d.example")};
  plain.Subject = QString(40, QChar(u'é'));
  const QByteArray p = BuildMimeMessage(plain, date, "X");
  EXPECT_FALSE(p.contains("multipart"));
  EXPECT_TRUE(p.contains("Subject: =?UTF-8?B?"));
  EXPECT_TRUE(p.contains("?=\r\n =?UTF-8?B?")); // long encoded subjects fold
}

TEST(MailMessage, PlainAddresses) {
  struct TCase {
    const char* address;
    bool plain;
  };
  for (const TCase& c : {TCase{"debug@mirtolan.example", true}, TCase{"a.b-c+d@x.example", true},
                         TCase{"", false}, TCase{"sans-arobase", false}, TCase{"a@b@c", false},
                         TCase{"a b@c.example", false}, TCase{"a@c.example>\r\nRCPT TO:<z@z", false},
                         TCase{"<a@c.example>", false}, TCase{"a@c..example", false}}) {
    EXPECT_EQ(IsPlainAddress(QString::fromUtf8(c.address)), c.plain) << c.address;
  }
}

TEST(MailMessage, AttachesFilesThatCanBeRead) {
  QTemporaryDir dir;
  QFile f(dir.filePath(QStringLiteral("zelvane.dat")));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\x01\x02", 2);
  f.close();
  TMailMessage m;
  EXPECT_TRUE(AddFileAttachment(m, f.fileName()));
  EXPECT_FALSE(AddFileAttachment(m, dir.filePath(QStringLiteral("absent.txt"))));
  ASSERT_EQ(m.Attachments.size(), 1);
  EXPECT_EQ(m.Attachments[0].FileName, QStringLiteral("zelvane.dat"));
  EXPECT_EQ(m.Attachments[0].Content, QByteArray("\x01\x02", 2));
}

// A server that offers no STARTTLS gets nothing unless clear text was chosen.
TEST(Smtp, SendsTheMessageToALoopbackServer) {
  {
    TSmtpLog log;
    TLoopbackServer server(SmtpConversation(log));
    const TNetResult r = SendMail(TSmtpSettings{QStringLiteral("127.0.0.1"), server.Port(), 10}, DebugMail());
    EXPECT_FALSE(r.Ok) << "sent in clear without being asked";
    EXPECT_TRUE(std::none_of(log.Commands.begin(), log.Commands.end(), [](const std::string& c) { return c.rfind("MAIL", 0) == 0; }));
  }
  TSmtpLog log;
  {
    TLoopbackServer server(SmtpConversation(log));
    const TNetResult r =
        SendMail(TSmtpSettings{QStringLiteral("127.0.0.1"), server.Port(), 10, SmtpSecurityOf(QStringLiteral("Aucune"))}, DebugMail());
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
  }
  auto has = [&](const std::string& c) { return std::find(log.Commands.begin(), log.Commands.end(), c) != log.Commands.end(); };
  EXPECT_TRUE(has("MAIL FROM:<poste@cabinet.example>"));
  EXPECT_TRUE(has("RCPT TO:<debug@mirtolan.example>"));
  EXPECT_NE(log.Data.find("Subject: Module de lancement debug infos"), std::string::npos);
  EXPECT_NE(log.Data.find(QByteArray("trace\r\n.\r\nfin").toBase64().toStdString()), std::string::npos);
}

TEST(Smtp, FailuresAreReported) {
  {
    TSmtpLog log;
    TLoopbackServer server(SmtpConversation(log, "550 no such user"));
    const TNetResult r = SendMail(TSmtpSettings{QStringLiteral("127.0.0.1"), server.Port(), 10, TSmtpSecurity::None}, DebugMail());
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.isEmpty());
  }
  struct TCase {
    const char* what;
    TSmtpSettings settings;
    QString from;
  };
  for (const TCase& c : {TCase{"no server", {QString(), 25, 5}, QStringLiteral("a@b.example")},
                         TCase{"host with a path", {QStringLiteral("127.0.0.1/x"), 25, 5}, QStringLiteral("a@b.example")},
                         TCase{"port out of range", {QStringLiteral("127.0.0.1"), 70000, 5}, QStringLiteral("a@b.example")},
                         TCase{"sender with a line break", {QStringLiteral("127.0.0.1"), 25, 5}, QStringLiteral("a@b.example\r\nX")}}) {
    TMailMessage m = DebugMail();
    m.From = c.from;
    const TNetResult r = SendMail(c.settings, m);
    EXPECT_FALSE(r.Ok) << c.what;
    EXPECT_FALSE(r.Error.isEmpty()) << c.what;
  }
}

TEST(Http, PostsDirectlyOrThroughAProxy) {
  struct TSeen {
    std::string RequestLine, ContentType, Body;
  };
  auto answer = [](TSeen& seen) {
    return [&seen](int fd) {
      seen.RequestLine = TLoopbackServer::ReadLine(fd);
      size_t length = 0;
      for (std::string h; !(h = TLoopbackServer::ReadLine(fd)).empty();) {
        if (h.rfind("Content-Type: ", 0) == 0) seen.ContentType = h.substr(14);
        if (h.rfind("Content-Length: ", 0) == 0) length = std::stoul(h.substr(16));
      }
      seen.Body.resize(length);
      for (size_t got = 0; got < length;) {
        const ssize_t n = ::read(fd, seen.Body.data() + got, length - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      TLoopbackServer::Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 7\r\nConnection: close\r\n\r\n<ok/>\r\n");
    };
  };
  {
    TSeen seen;
    TLoopbackServer server(answer(seen));
    THttpRequest req;
    req.Url = QStringLiteral("http://127.0.0.1:%1/service").arg(server.Port());
    req.Body = "<demande/>";
    const THttpResponse r = HttpPost(req);
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(r.Status, 200);
    EXPECT_EQ(r.Body, QByteArray("<ok/>\r\n"));
    EXPECT_EQ(seen.RequestLine, "POST /service HTTP/1.1");
    EXPECT_EQ(seen.ContentType, "text/xml; charset=utf-8");
    EXPECT_EQ(seen.Body, "<demande/>");
  }
  {
    TSeen seen;
    TLoopbackServer proxy(answer(seen));
    THttpRequest req;
    req.Url = QStringLiteral("http://127.0.0.1:9/service"); // reached only through the proxy
    req.Body = "x";
    req.Proxy = THttpProxy{QStringLiteral("127.0.0.1"), proxy.Port()};
    const THttpResponse r = HttpPost(req);
    EXPECT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(seen.RequestLine, "POST http://127.0.0.1:9/service HTTP/1.1");
  }
}

TEST(Http, TimeOutsAndBadAddressesFail) {
  {
    TLoopbackServer silent([](int fd) { TLoopbackServer::ReadLine(fd); char c; while (::read(fd, &c, 1) == 1) {} });
    THttpRequest req;
    req.Url = QStringLiteral("http://127.0.0.1:%1/").arg(silent.Port());
    req.TimeoutSecs = 1;
    const THttpResponse r = HttpPost(req);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.isEmpty());
  }
  for (const char* url : {"", "file:///etc/passwd", "ftp://127.0.0.1/x", "http:///nohost"}) {
    THttpRequest req;
    req.Url = QString::fromUtf8(url);
    EXPECT_FALSE(HttpPost(req).Ok) << url;
  }
}

// A cap on the answer's size and a time-out in milliseconds end the request with an error.
TEST(Http, AnswerSizeCapAndMillisecondTimeOut) {
  {
    TLoopbackServer big([](int fd) {
      for (std::string h; !(h = TLoopbackServer::ReadLine(fd)).empty();) {}
      TLoopbackServer::Write(fd, "HTTP/1.1 200 OK\r\nContent-Length: 4096\r\nConnection: close\r\n\r\n" + std::string(4096, 'x'));
    });
    THttpRequest req;
    req.Url = QStringLiteral("http://127.0.0.1:%1/").arg(big.Port());
    req.MaxResponseBytes = 1000;
    const THttpResponse r = HttpPost(req);
    EXPECT_FALSE(r.Ok);
    EXPECT_TRUE(r.Error.contains("trop volumineuse")) << r.Error.toStdString();
    EXPECT_LE(r.Body.size(), 1000);
  }
  {
    TLoopbackServer silent([](int fd) { TLoopbackServer::ReadLine(fd); char c; while (::read(fd, &c, 1) == 1) {} });
    THttpRequest req;
    req.Url = QStringLiteral("http://127.0.0.1:%1/").arg(silent.Port());
    req.TimeoutSecs = 600; // replaced by the milliseconds
    req.TimeoutMs = 300;
    const THttpResponse r = HttpPost(req);
    EXPECT_FALSE(r.Ok);
    EXPECT_FALSE(r.Error.isEmpty());
  }
}
