// The dossier sent by e-mail: log lines, addresses, settings, and sendings to a local server.
#include "main/output/reports/DossierMail.h"
#include "platform/archive/ZipArchive.h"
#include "platform/text/FormatSettings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QFileInfo>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <gtest/gtest.h>

namespace zelvane::reports {
namespace {

// Returns an empty array when the file cannot be opened, so a check on a missing log compares
// against empty rather than failing inside the helper.
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates or truncates the file at path; a failed open is reported as a test failure and nothing
// is written.
void WriteAll(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

TEST(MailLog, LinesRoundTripAndBadLinesAreSkipped) {
  // The French settings set the date field's form: 9 March 2026 at 14:05:07 is written as
  // "09/03/2026 14:05:07", the prefix checked below.
  text::SetFormatSettings(text::FrenchFormatSettings());
  const TMailLogLine line{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)), QStringLiteral("a@b.example"), QString(),
                          QStringLiteral("Ateliers.zt7"), QStringLiteral("/home/x/Zelvane/"), QStringLiteral("Dossier\tZELVANE 7 : Ateliers.zt7"),
                          QStringLiteral("Bonjour,\r\nvoici le dossier.\n\nCordialement"), QStringLiteral("/tmp/zelvane-mail-1/Dossier.ztz")};
  const QString text = FormatMailLogLine(line);
  // Each line holds eight fields joined by seven tabs, so the tab inside the subject must not be
  // written as a separator.
  EXPECT_EQ(text.count(QLatin1Char('\t')), 7);
  // The empty copy field is written as a single space between its two tabs, as this prefix shows.
  EXPECT_TRUE(text.startsWith(QStringLiteral("09/03/2026 14:05:07\ta@b.example\t \tAteliers.zt7\t")));
  // Each line break in the message, whether CRLF or a lone LF, becomes the same two-character
  // marker, so the whole entry stays on one line.
  EXPECT_TRUE(text.contains(QStringLiteral("Bonjour,£¤voici le dossier.£¤£¤Cordialement")));
  TMailLogLine back;
  ASSERT_TRUE(ParseMailLogLine(text, back));
  EXPECT_EQ(back.Subject, QStringLiteral("Dossier ZELVANE 7 : Ateliers.zt7")); // the tab became a space
  // Reading back turns every marker into a lone LF, so the CRLF of the original message returns as
  // LF.
  EXPECT_EQ(back.Message, QStringLiteral("Bonjour,\nvoici le dossier.\n\nCordialement"));
  // The space written for the empty copy field reads back as an empty string.
  EXPECT_EQ(back.Copy, QString());
  EXPECT_EQ(back.Attachment, line.Attachment);
  EXPECT_EQ(back.Date, line.Date);

  // An empty message keeps the attachment in its own field (runs of tabs are not one separator).
  TMailLogLine empty = line;
  empty.Message.clear();
  ASSERT_TRUE(ParseMailLogLine(FormatMailLogLine(empty), back));
  EXPECT_EQ(back.Message, QString());
  EXPECT_EQ(back.Attachment, line.Attachment);

  // Each of these is refused: an empty line, too few fields, a date that does not parse, tabs
  // only, and an impossible date (31 February). A refused line must not yield a partly filled
  // entry.
  for (const char* bad : {"", "09/03/2026 14:05:07\ta@b.example", "pas une date\ta\tb\tc\td\te\tf\tg", "\t\t\t\t\t\t\t\t\t\t",
                          "31/02/2026 10:00:00\ta\t \td\te\tf\tg\th"})
    EXPECT_FALSE(ParseMailLogLine(QString::fromUtf8(bad), back)) << bad;

  QTemporaryDir dir;
  const QString log = dir.filePath("maillog.txt");
  // A log that does not exist yet reads as an empty list, not as an error.
  EXPECT_TRUE(ReadMailLog(log).isEmpty());
  // Two lines that do not parse are written first; the reader must skip them, and appending must
  // add after them without rewriting the file.
  WriteAll(log, "garbage line\n\t\t\t\n");
  ASSERT_TRUE(AppendMailLog(log, line));
  ASSERT_TRUE(AppendMailLog(log, empty));
  const QList<TMailLogLine> read = ReadMailLog(log);
  // Four lines are in the file, and only the two appended entries parse.
  ASSERT_EQ(read.size(), 2);
  EXPECT_EQ(read[1].Message, QString());
  EXPECT_TRUE(ReadAll(log).startsWith("garbage line\n")); // what was there stays

  // Recipients, subjects and bodies are the user's alone: a log found readable by others is
  // narrowed when read or added to, a new one made so.
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
  ASSERT_TRUE(QFile::setPermissions(log, ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther));
  EXPECT_EQ(ReadMailLog(log).size(), 2);
  // The expected value holds both the owner and the user flags, because Qt reports the user flags
  // as well when the current user owns the file.
  EXPECT_EQ(QFile::permissions(log), ownerOnly);
  const QString fresh = dir.filePath("autre/maillog.txt");
  // The subfolder is made before appending, so this part checks only the new file's mode.
  QDir().mkpath(dir.filePath("autre"));
  ASSERT_TRUE(AppendMailLog(fresh, line));
  EXPECT_EQ(QFile::permissions(fresh), ownerOnly);
}

// Semicolons separate addresses, blanks around them are trimmed, and an empty trailing entry is
// dropped. Empty text is valid and yields no address. Text with a line break and a further header,
// a display name, or commas is refused, and a refusal leaves the output list empty.
TEST(DossierMail, AddressesSubjectsAndFiles) {
  struct TCase {
    const char* text;
    bool ok;
    QStringList addresses;
  } cases[] = {
      {"a@b.example", true, {"a@b.example"}},
      {" a@b.example ; c@d.example;", true, {"a@b.example", "c@d.example"}},
      {"", true, {}},
      {"a@b.example\r\nBcc: x@y.example", false, {}},
      {"Jean <a@b.example>", false, {}},
      {"a@b.example, c@d.example", false, {}},
  };
  for (const TCase& c : cases) {
    QStringList got;
    EXPECT_EQ(SplitAddresses(QString::fromUtf8(c.text), got), c.ok) << c.text;
    EXPECT_EQ(got, c.addresses) << c.text;
  }
  // The extension is matched without regard to case and only as the last suffix; "zt7" without a
  // dot is not a dossier name.
  for (const auto& [name, listed] : {std::pair{"a.zt7", true}, {"A.ZTF", true}, {"a.zt7.bak", false}, {"a.ztw", false}, {"zt7", false}})
    EXPECT_EQ(IsMailableDossier(QString::fromUtf8(name)), listed) << name;
  // Only the file name goes into the subject, not the folder.
  EXPECT_EQ(DossierMailSubject(QStringLiteral("/x/Ateliers Vellorin.zt7")), QStringLiteral("Dossier ZELVANE 7 : Ateliers Vellorin.zt7"));

  QTemporaryDir dir;
  WriteAll(dir.filePath("d.zt7"), "<zelvane/>");
  WriteAll(dir.filePath("d.px"), "px");
  // The dossier comes first, followed by the file beside it that shares its base name.
  EXPECT_EQ(DossierMailFiles(dir.filePath("d.zt7")), (QStringList{dir.filePath("d.zt7"), dir.filePath("d.px")}));

  QList<TMailLogLine> log(2);
  log[0].Recipient = QStringLiteral("a@b.example");
  log[1].Recipient = QStringLiteral("c@d.example;A@b.example");
  log[1].Copy = QStringLiteral("e@f.example");
  EXPECT_EQ(RecentAddresses(log), (QStringList{"c@d.example", "A@b.example", "e@f.example"}));
}

TEST(DossierMail, SettingsComeFromTheIniFileAndTheEnvironment) {
  QTemporaryDir dir;
  // The ini file is read from and written to the temporary folder, and EMAIL supplies the sender
  // when no ini file exists.
  qputenv("ZELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  qputenv("EMAIL", "moi@cabinet.example");
  TMailSettings s = ReadMailSettings();
  EXPECT_EQ(s.Sender, QStringLiteral("moi@cabinet.example"));
  // With no ini file the defaults are port 25, STARTTLS and no server.
  EXPECT_EQ(s.Port, QStringLiteral("25"));
  EXPECT_EQ(s.Security, QStringLiteral("STARTTLS"));
  EXPECT_TRUE(s.Server.isEmpty());
  // The fields are Server, Port, Sender, Security and User, in that order.
  s = {QStringLiteral("smtp.example"), QStringLiteral("465"), QStringLiteral("x@y.example"), QStringLiteral("SSL/TLS"), QStringLiteral("jean")};
  WriteMailSettings(s);
  const TMailSettings back = ReadMailSettings();
  EXPECT_EQ(back.Server, s.Server);
  EXPECT_EQ(back.Sender, s.Sender);
  EXPECT_EQ(back.Security, s.Security);
  EXPECT_EQ(back.User, s.User);
  // Neither "Password" nor "password" may appear as a key, so no password is stored in the
  // settings file.
  EXPECT_FALSE(ReadAll(dir.filePath("zelvane7.ini")).contains("assword"));
  qputenv("EMAIL", "Jean <moi@cabinet.example>");
  // With the ini file removed, the sender comes from EMAIL again; this time it holds a display
  // name.
  QFile::remove(dir.filePath("zelvane7.ini"));
  EXPECT_TRUE(ReadMailSettings().Sender.isEmpty()); // not a plain address
  // Unset so that later tests do not inherit the sender.
  qunsetenv("EMAIL");
}

// The local SMTP server of smtp_server.py, running while the object lives.
class TSmtpServer {
public:
  // Looks for python3 in /usr/bin only. It passes the inbox folder, mode, certificate and key
  // (empty strings when none are given) and takes the server's port from the first line it prints.
  // It returns false if there is no interpreter, if the process does not start within 10 s, or if
  // nothing is printed within 20 s.
  bool Start(const QString& folder, const QString& mode, const QString& cert = {}, const QString& key = {}) {
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    if (python.isEmpty()) return false;
    FProcess.start(python, {QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/smtp_server.py"), folder, mode, cert, key});
    if (!FProcess.waitForStarted(10000) || !FProcess.waitForReadyRead(20000)) return false;
    Port = FProcess.readLine().trimmed().toInt();
    // A non-positive or unparsable first line counts as failure.
    return Port > 0;
  }
  ~TSmtpServer() {
    // Closes the server's standard input, waits up to 10 s for it to end, then kills it and waits
    // up to 5 s more.
    FProcess.closeWriteChannel();
    if (!FProcess.waitForFinished(10000)) FProcess.kill();
    FProcess.waitForFinished(5000);
  }
  // Stays 0 until Start reads the port.
  int Port = 0;

private:
  QProcess FProcess;
};

class DossierMailServer : public ::testing::Test {
protected:
  void SetUp() override {
    // Checks /usr/bin/python3 directly, the same interpreter the mail-parsing check below runs.
    if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")}) != 0)
      GTEST_SKIP() << "python3-aiosmtpd is not installed";
    Cert = FDir.filePath("cert.pem");
    Key = FDir.filePath("key.pem");
    QProcess openssl;
    openssl.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                                {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1", "-addext",
                                 "subjectAltName=IP:127.0.0.1", "-keyout", Key, "-out", Cert});
    ASSERT_TRUE(openssl.waitForFinished(30000));
    // A failed assertion in SetUp stops the test before its body runs.
    ASSERT_EQ(openssl.exitCode(), 0);
    Inbox = FDir.filePath("inbox");
    QDir().mkpath(Inbox);
    // The space in the name and the companion .mb file are both checked later inside the archive.
    Dossier = FDir.filePath("dossiers/Ateliers Vellorin.zt7");
    QDir().mkpath(FDir.filePath("dossiers"));
    WriteAll(Dossier, "<zelvane>dossier</zelvane>");
    WriteAll(FDir.filePath("dossiers/Ateliers Vellorin.mb"), "memo");
    Log = FDir.filePath("maillog.txt");
  }
  // Two copy addresses joined by "; ", a CRLF message body, no user and no password, so no AUTH is
  // attempted. CaFile is the self-signed certificate so that verification succeeds.
  TMailRequest Request(int port, const QString& security = QStringLiteral("STARTTLS")) const {
    TMailRequest r;
    r.DossierFile = Dossier;
    r.Recipient = QStringLiteral("collegue@cabinet.example");
    r.Copy = QStringLiteral("support@mirtolan.example; chef@cabinet.example");
    r.Subject = DossierMailSubject(Dossier);
    r.Message = QStringLiteral("Voici le dossier.\r\nÀ bientôt");
    r.Settings = TMailSettings{QStringLiteral("127.0.0.1"), QString::number(port), QStringLiteral("moi@cabinet.example"), security, {}};
    r.CaFile = Cert;
    return r;
  }
  QTemporaryDir FDir;
  QString Cert, Key, Inbox, Dossier, Log;
};

TEST_F(DossierMailServer, StartTlsDeliversToAndCopyWithTheZippedDossier) {
  TSmtpServer server;
  ASSERT_TRUE(server.Start(Inbox, QStringLiteral("starttls"), Cert, Key));
  QStringList statuses;
  // The callback collects every status text reported during the sending.
  const TMailOutcome out = SendDossierByMail(Request(server.Port), Log, [&](const QString& s) { statuses << s; });
  ASSERT_TRUE(out.Sent) << out.Error.toStdString();
  EXPECT_TRUE(statuses.contains(QStringLiteral(" Préparation du fichier Archive")));
  // out.Archive names the zip inside a temporary folder that must be removed once the sending
  // ends.
  EXPECT_FALSE(QFileInfo::exists(out.Archive)); // the private folder is gone
  const QStringList envelope = QString::fromUtf8(ReadAll(Inbox + "/1.env")).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // The envelope holds the sender first, then the To address, then each copy address in the order
  // given.
  EXPECT_EQ(envelope, (QStringList{"moi@cabinet.example", "collegue@cabinet.example", "support@mirtolan.example", "chef@cabinet.example"}));

  // The message read by Python's own mail parser: headers, text and the archive.
  const QString script = QStringLiteral(R"(
import email, sys, zipfile, io
m = email.message_from_binary_file(open(sys.argv[1], 'rb'))
print(m['To']); print(m['Cc']); print(m['Disposition-Notification-To'])
print(str(email.header.make_header(email.header.decode_header(m['Subject']))))
parts = [p for p in m.walk() if not p.is_multipart()]
print(parts[0].get_payload(decode=True).decode('utf-8').replace('\r\n', '|'))
z = zipfile.ZipFile(io.BytesIO(parts[1].get_payload(decode=True)))
print(parts[1].get_filename(), sorted(z.namelist()), z.read('Ateliers Vellorin.zt7').decode())
)");
  QProcess p;
  // The script prints six lines: To, Cc, the notification address, the decoded subject, the text
  // part with CRLF shown as "|", and the attachment's name, entries and dossier content.
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, Inbox + "/1.eml"});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
  // Six lines are required, because the trailing newline adds an empty seventh entry after the
  // split.
  ASSERT_GE(lines.size(), 6) << p.readAllStandardError().toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("<collegue@cabinet.example>"));
  EXPECT_EQ(lines[1], QStringLiteral("<support@mirtolan.example>, <chef@cabinet.example>"));
  EXPECT_EQ(lines[2], QStringLiteral("<moi@cabinet.example>"));
  EXPECT_EQ(lines[3], QStringLiteral("Dossier ZELVANE 7 : Ateliers Vellorin.zt7"));
  // The CRLF reaches the server unchanged, whereas the log stores the same message with LF.
  EXPECT_EQ(lines[4], QStringLiteral("Voici le dossier.|À bientôt"));
  // The archive holds the dossier and its companion under their base names only, with no folders.
  EXPECT_EQ(lines[5], QStringLiteral("Dossier.ztz ['Ateliers Vellorin.mb', 'Ateliers Vellorin.zt7'] <zelvane>dossier</zelvane>"));

  const QList<TMailLogLine> log = ReadMailLog(Log);
  ASSERT_EQ(log.size(), 1);
  EXPECT_EQ(log[0].Dossier, QStringLiteral("Ateliers Vellorin.zt7"));
  // Folder is the dossier's absolute folder with a trailing slash.
  EXPECT_EQ(log[0].Folder, QFileInfo(Dossier).absolutePath() + QLatin1Char('/'));
  EXPECT_EQ(log[0].Message, QStringLiteral("Voici le dossier.\nÀ bientôt"));
  EXPECT_EQ(log[0].Attachment, QStringLiteral("Dossier.ztz")) << "the archive as the message carries it";
  // A delivered message has an empty Answer.
  EXPECT_EQ(log[0].Answer, QString());
}

// A server that cannot be reached: nothing sent, the failure said, no line logged.
TEST_F(DossierMailServer, UnreachableServerSendsNothingAndLogsNothing) {
  int port = 0;
  { // a free port of the loopback, closed again: nobody listens there
    // Binding to port 0 lets the kernel pick a free loopback port; getsockname reads it back, and
    // the socket is then closed so that nothing listens there.
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(probe, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof(address);
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size), 0);
    port = ntohs(address.sin_port);
    ::close(probe);
  }
  // No status callback is passed, and none is needed.
  const TMailOutcome out = SendDossierByMail(Request(port), Log);
  EXPECT_FALSE(out.Sent);
  EXPECT_TRUE(out.Error.startsWith(QStringLiteral("Le dossier n'a pas pu être envoyé, code erreur = "))) << out.Error.toStdString();
  // The log file is not even created.
  EXPECT_FALSE(QFileInfo::exists(Log));
  EXPECT_TRUE(ReadMailLog(Log).isEmpty());
}

// What the server refuses is sent nowhere and logged with its answer, never with the password;
// bad input is refused before any sending and logs nothing.
TEST_F(DossierMailServer, RefusalsAndMissingTlsSendNothingAndLogTheAnswer) {
  {
    TSmtpServer server;
    ASSERT_TRUE(server.Start(Inbox, QStringLiteral("refuse"), Cert, Key));
    TMailRequest r = Request(server.Port);
    // The password is set only to check at the end that it never reaches the log.
    r.Password = QStringLiteral("mot-de-passe-3");
    const TMailOutcome out = SendDossierByMail(r, Log);
    EXPECT_FALSE(out.Sent);
    EXPECT_TRUE(out.Error.startsWith(QStringLiteral("Le dossier n'a pas pu être envoyé"))) << out.Error.toStdString();
  }
  {
    TSmtpServer server; // no STARTTLS offered: the required STARTTLS sends nothing
    ASSERT_TRUE(server.Start(Inbox, QStringLiteral("plain")));
    const TMailOutcome out = SendDossierByMail(Request(server.Port), Log);
    EXPECT_FALSE(out.Sent);
    TMailRequest withUser = Request(server.Port, QStringLiteral("Aucune"));
    withUser.Settings.User = QStringLiteral("jean"); // AUTH only over TLS: refused before connecting, not logged
    EXPECT_FALSE(SendDossierByMail(withUser, Log).Sent);
  }
  {
    TSmtpServer server; // a certificate nobody vouches for
    ASSERT_TRUE(server.Start(Inbox, QStringLiteral("starttls"), Cert, Key));
    TMailRequest r = Request(server.Port);
    // With no CA file the self-signed certificate is not trusted, so the TLS handshake must fail.
    r.CaFile.clear();
    EXPECT_FALSE(SendDossierByMail(r, Log).Sent);
  }
  // Bad input: nothing sent, a clear message.
  for (auto change : std::initializer_list<void (*)(TMailRequest&)>{
           [](TMailRequest& r) { r.Recipient = QStringLiteral("a@b.example\r\nRCPT TO:<x@y.example>"); },
           [](TMailRequest& r) { r.Copy = QStringLiteral("pas une adresse"); },
           [](TMailRequest& r) { r.Settings.Port = QStringLiteral("25x"); },
           [](TMailRequest& r) { r.DossierFile += QStringLiteral(".absent"); }}) {
    // Port 1 needs no server: each change below must be refused before any connection is made.
    TMailRequest r = Request(1);
    change(r);
    const TMailOutcome out = SendDossierByMail(r, Log);
    EXPECT_FALSE(out.Sent);
    EXPECT_FALSE(out.Error.isEmpty());
  }
  // None of the sendings left a message in the server's inbox.
  EXPECT_TRUE(QDir(Inbox).entryList(QDir::Files).isEmpty());
  const QList<TMailLogLine> log = ReadMailLog(Log);
  // The refusal, the missing STARTTLS and the untrusted certificate each log a line; the user
  // without TLS and the four bad inputs log nothing.
  ASSERT_EQ(log.size(), 3) << "one line per sending a server refused, none for bad input or a server never reached";
  for (const TMailLogLine& line : log) {
    EXPECT_FALSE(line.Answer.isEmpty());
    // The archive name is logged even though nothing was delivered.
    EXPECT_EQ(line.Attachment, QStringLiteral("Dossier.ztz"));
  }
  EXPECT_FALSE(ReadAll(Log).contains("mot-de-passe-3"));
}

} // namespace
} // namespace zelvane::reports
