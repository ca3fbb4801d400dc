// The Nembra exchange and source against the loopback service of nembra_service.py: answers,
// proxy authentication, and every way an exchange can fail.
#include "main/imports/KorvaNembraCompare.h"
#include "main/imports/NembraObj.h"
#include "main/imports/tests/NembraService.h"
#include "platform/ini/Folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>

using namespace zelvane;
using namespace zelvane::imports;

namespace {

// Opens the test company (or `siren`); the refusal's message, empty when the source opened.
QString OpenRefusal(TNembraObj& source, const QString& siren = QStringLiteral("123456789")) {
  try {
    source.Open(siren);
  } catch (const EDataSource& e) {
    return e.Message;
  }
  return QString();
}

class NembraTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    Home = new QTemporaryDir;
    qputenv("XDG_DATA_HOME", Home->filePath("data").toLocal8Bit());
    qputenv("ZELVANE_CONFIG_DIR", Home->filePath("config").toLocal8Bit());
    ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
    Service = new imports::testing::TNembraService;
  }
  static void TearDownTestSuite() {
    delete Service;
    delete Home;
  }
  void SetUp() override { ASSERT_GT(Service->Port, 0) << "python3 is needed for the loopback service"; }
  static QString SupportCopy(const QString& name) {
    QFile f(QDir(ini::UserDataFolder()).filePath("nembra/" + name));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }
  static inline QTemporaryDir* Home = nullptr;
  static inline imports::testing::TNembraService* Service = nullptr;
};

TEST_F(NembraTest, OpensAndLoadsTheRequestedYearNotTheFirstOne) {
  TNembraObj source(Service->Settings());
  source.Open("123456789");
  EXPECT_EQ(source.Exercices, QStringList({"31/12/2023", "31/12/2022", "31/12/2021"}));
  EXPECT_EQ(source.Xml.GetAccountsLabel(), "Comptes annuels complets");
  source.LoadExercice("31/12/2022");
  EXPECT_EQ(source.Nom, "ATELIERS VELLORIN");
  EXPECT_EQ(source.Adresse, "1 rue des Tests");
  EXPECT_EQ(source.GetCodePostal(), "75001");
  EXPECT_EQ(source.GetVille(), "PARIS");
  EXPECT_EQ(source.GetSigle(), "AVL"); // 130110015 empty: the acronym of 130120015
  EXPECT_FALSE(source.Simplifie);
  // The service's first year node is 2023; the values are those of 2022 (second node: n*10 + 1).
  EXPECT_EQ(source.GetValue("FL"), "11.5");
  EXPECT_EQ(source.GetValue("da"), "21.5");
  EXPECT_EQ(source.GetValue("ZZ"), ""); // not in the code map
  EXPECT_EQ(source.GetValue("AA"), ""); // mapped, absent from the answer
  // The request carried the period, currency and scale; its support copy holds no login.
  const QString request = SupportCopy("Requete_Prestation.xml");
  EXPECT_TRUE(request.contains("<nembra:_190000025>122022</nembra:_190000025>")) << request.toStdString();
  EXPECT_TRUE(request.contains("<nembra:_109103000>EUR</nembra:_109103000>"));
  EXPECT_FALSE(request.contains("secret"));
  EXPECT_FALSE(request.contains("zelvane<"));
  // The service checked the login; once sent, the request no longer holds it.
  EXPECT_TRUE(source.Xml.Request().isEmpty());
  EXPECT_EQ(QFile::permissions(QDir(ini::UserDataFolder()).filePath("nembra/Requete_Prestation.xml")) & 0x0777, 0x0600 & 0x0777);
}

// Every failure names the service and the cause; nothing of an older answer survives.
TEST_F(NembraTest, FailedExchangesGiveAClearErrorAndNoValues) {
  struct TCase {
    const char* siren;
    bool atOpen;
    const char* message;
  };
  const TCase cases[] = {
      {"000000000", true, "Entreprise introuvable : 000000000"},
      {"111111111", true, "L'entreprise dont le SIREN est 111111111 n'est pas disponible"},
      {"222222222", true, "réponse illisible"},
      {"333333333", true, "Service Nembra"},
      {"444444444", true, "Réponse HTTP 500"},
      {"12345678", true, "Numéro SIREN invalide"},
      {"12345678'", true, "Numéro SIREN invalide"},
      {"666666666", false, "L'exercice clos le 31/12/2022 de l'entreprise 666666666 est absent"},
  };
  for (const TCase& c : cases) {
    TNembraObj source(Service->Settings(500));
    // A sound answer first: a failure must not leave its values readable.
    source.Open("123456789");
    source.LoadExercice("31/12/2022");
    ASSERT_EQ(source.GetValue("FL"), "11.5");
    QString message;
    try {
      if (c.atOpen) source.Open(QString::fromLatin1(c.siren));
      else {
        source.Open(QString::fromLatin1(c.siren));
        source.LoadExercice("31/12/2022");
      }
    } catch (const EDataSource& e) {
      message = e.Message;
    }
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << c.siren << ": " << message.toStdString();
    if (c.atOpen && QByteArray(c.siren).size() == 9) EXPECT_TRUE(source.Exercices.isEmpty()) << c.siren;
    if (QByteArray(c.siren) != "12345678" && QByteArray(c.siren) != "12345678'") EXPECT_EQ(source.GetValue("FL"), "") << c.siren;
  }
}

// The user's code map wins over the shipped one; an unreadable one is named.
TEST_F(NembraTest, UserCodeMapWins) {
  const QString path = QDir(ini::UserDataFolder()).filePath("nembra/equivalence.xml");
  QDir().mkpath(QFileInfo(path).path());
  const auto write = [&](const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  write("<m><nembra:_ComptesComplets><nembra:_FL>DA</nembra:_FL></nembra:_ComptesComplets></m>");
  {
    TNembraObj source(Service->Settings());
    source.Open("123456789");
    source.LoadExercice("31/12/2022");
    EXPECT_EQ(source.GetValue("FL"), "21.5");
    EXPECT_EQ(source.GetValue("DA"), "");
  }
  write("<m><unclosed>");
  try {
    TNembraObj source(Service->Settings());
    ADD_FAILURE();
  } catch (const EDataSource& e) {
    EXPECT_TRUE(e.Message.contains("equivalence.xml")) << e.Message.toStdString();
  }
  QFile::remove(path);
}

TEST_F(NembraTest, SimplifiedAccountsAreReported) {
  TNembraObj source(Service->Settings());
  source.Open("555555555");
  source.LoadExercice(source.Exercices.first());
  EXPECT_TRUE(source.Simplifie);
}

TEST_F(NembraTest, MissingSettingsAndWrongLoginAreNamed) {
  TNembraSettings none = Service->Settings();
  none.Password.clear();
  TNembraObj a(none);
  try {
    a.Open("123456789");
    ADD_FAILURE();
  } catch (const EDataSource& e) {
    EXPECT_EQ(e.Message, TNembraXml::MissingSettingsMessage());
  }
  TNembraSettings wrong = Service->Settings();
  wrong.Password = "other";
  TNembraObj b(wrong);
  try {
    b.Open("123456789");
    ADD_FAILURE();
  } catch (const EDataSource& e) {
    EXPECT_TRUE(e.Message.contains("Réponse HTTP 403")) << e.Message.toStdString();
  }
}

// Through the loopback proxy: Basic and Digest with the right password pass; a proxy that keeps
// answering 407 ends with an error instead of asking forever.
TEST_F(NembraTest, ProxyAuthenticationBasicDigestAndEndless407) {
  struct TCase {
    const char* user;
    const char* password;
    const char* scheme;
    bool passes;
  };
  const TCase cases[] = {
      {"basic", "proxypass", "Basic", true},   {"digest", "proxypass", "Digest", true}, {"basic", "wrong", "Basic", false},
      {"digest", "wrong", "Digest", false},    {"refuse", "x", "", false},
  };
  for (const TCase& c : cases) {
    TNembraSettings s = Service->Settings(2000);
    s.Url = QStringLiteral("http://127.0.0.1:%1/nembra").arg(Service->Port);
    s.Proxy = "127.0.0.1";
    s.ProxyPort = Service->Port;
    s.ProxyUser = c.user;
    s.ProxyPassword = c.password;
    s.ProxyAuthentication = c.scheme;
    TNembraObj source(s);
    const QString message = OpenRefusal(source);
    if (c.passes) EXPECT_EQ(message, "") << c.user;
    else EXPECT_TRUE(message.contains("407")) << c.user << ": " << message.toStdString();
  }
}

// The account goes to an https:// address only: http:// is refused, naming the address, before
// anything is sent, unless the setting allows it for a test service on 127.0.0.1.
TEST_F(NembraTest, ClearTextAddressIsRefused) {
  struct TCase {
    const char* url;
    bool clearTextLocal;
    bool sent;
  } const cases[] = {
      {"http://127.0.0.1:8/nembra", false, false}, {"http://nembra.example/ws", true, false},
      {"HTTP://localhost/ws", true, false},        {"ftp://nembra.example/ws", true, false},
      {"http://127.0.0.1:8/nembra", true, true},   {"https://nembra.example/ws", false, true},
  };
  for (const TCase& c : cases) {
    TNembraSettings s = Service->Settings();
    s.Url = QString::fromUtf8(c.url);
    s.ClearTextLocal = c.clearTextLocal;
    TNembraObj source(s);
    bool sent = false;
    source.Xml.SetTransport([&](const net::THttpRequest&) {
      sent = true;
      net::THttpResponse r;
      r.Error = QStringLiteral("hors ligne");
      return r;
    });
    const QString message = OpenRefusal(source);
    EXPECT_EQ(sent, c.sent) << c.url;
    if (!c.sent) EXPECT_TRUE(message.contains(QString::fromUtf8(c.url)) && message.contains("https://")) << message.toStdString();
  }
}

// The login goes into the body sent and nowhere after: a failed exchange wipes it too, and a copy
// shared with someone else is left whole.
TEST_F(NembraTest, TheLoginLeavesTheRequestOnceSent) {
  TNembraObj source(Service->Settings());
  QByteArray sentBody;
  source.Xml.SetTransport([&](const net::THttpRequest& request) {
    sentBody = QByteArray(request.Body.constData(), request.Body.size());
    net::THttpResponse r;
    r.Error = QStringLiteral("hors ligne");
    return r;
  });
  EXPECT_TRUE(OpenRefusal(source).contains("hors ligne"));
  EXPECT_TRUE(sentBody.contains("secret"));
  EXPECT_TRUE(source.Xml.Request().isEmpty());

  QByteArray held("secret"), other = held;
  net::WipeSecret(held);
  EXPECT_TRUE(held.isEmpty());
  EXPECT_EQ(other, "secret");
  QString text = QStringLiteral("secret");
  text.detach();
  net::WipeSecret(text);
  EXPECT_TRUE(text.isEmpty());
}

// Hostile answers: a document type declaring entities and a deep nest are refused.
TEST_F(NembraTest, HostileAnswersAreRefused) {
  struct TCase {
    QByteArray answer;
    const char* message;
  };
  const QByteArray deep = QByteArray("<a>").repeated(100) + QByteArray("</a>").repeated(100);
  const TCase cases[] = {
      {"<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
       "<r><nembra:_2><nembra:_2><o><nembra:_109104002>&x;</nembra:_109104002></o></nembra:_2></nembra:_2></r>",
       "son DOCTYPE déclare des entités"},
      {deep, "imbriquée trop profondément"},
      {"<r/>", "réponse sans données d'entreprise"},
  };
  for (const TCase& c : cases) {
    TNembraObj source(Service->Settings());
    source.Xml.SetTransport([&](const net::THttpRequest&) {
      net::THttpResponse r;
      r.Ok = true;
      r.Status = 200;
      r.Body = c.answer;
      return r;
    });
    const QString message = OpenRefusal(source);
    EXPECT_TRUE(message.contains(QString::fromUtf8(c.message))) << message.toStdString();
    EXPECT_FALSE(message.contains("root:")) << message.toStdString();
  }
}

// Answers of the service whose DOCTYPE declares entities (an expansion bomb in the showcase, an
// outside file in the service answer) are refused with the service named: nothing of them is
// listed, kept or copied for support.
TEST_F(NembraTest, AnswersDeclaringEntitiesAreRefusedByTheService) {
  const QString service = "Service Nembra (" + Service->Url() + ") : réponse refusée, son DOCTYPE déclare des entités";
  {
    TNembraObj source(Service->Settings());
    EXPECT_EQ(OpenRefusal(source, "777777777"), service);
    EXPECT_TRUE(source.Exercices.isEmpty());
    EXPECT_TRUE(source.Xml.GetExercicesKey().isEmpty());
    EXPECT_FALSE(SupportCopy("Reponse_Vitrine.xml").contains("lol"));
  }
  TNembraObj source(Service->Settings());
  ASSERT_TRUE(OpenRefusal(source, "888888888").isEmpty());
  ASSERT_FALSE(source.Exercices.isEmpty());
  QString message;
  try {
    source.LoadExercice(source.Exercices.first());
  } catch (const EDataSource& e) {
    message = e.Message;
  }
  EXPECT_EQ(message, service);
  EXPECT_TRUE(source.Nom.isEmpty());
  EXPECT_TRUE(source.Xml.GetCompanyName().isEmpty());
  EXPECT_TRUE(source.GetValue("FL").isEmpty());
  EXPECT_FALSE(SupportCopy("Reponse_Prestation.xml").contains("xxe"));
}

// Differences read with "." whatever the user's locale; a side without value is "X".
TEST(KorvaNembraCompare, DifferencesOfValueTexts) {
  const QLocale before;
  QLocale::setDefault(QLocale(QLocale::German));
  struct TCase {
    const char *nembra, *korva, *difference;
  } const cases[] = {
      {"10", "10", ""}, {"", "5", "X"}, {"7", "", "X"}, {"12.5", "10", "2.5"}, {"-3", "2", "-5"},
      {"abc", "1", ""}, {"1e999", "1", ""}, {"1,5", "1", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(CompareValues(c.nembra, c.korva), c.difference) << c.nembra << " " << c.korva;
  QLocale::setDefault(before);
  TComparison comparison;
  comparison.Rows = {{"AA", "", "3", "X"}, {"AB", "1", "2", "-1"}, {"AC", "100", "90", "10"}, {"AD", "", "", ""}};
  EXPECT_EQ(FirstDifferenceAbove(comparison, 5), 2);
  EXPECT_EQ(FirstDifferenceAbove(comparison, 10), -1);
  EXPECT_EQ(FirstDifferenceAbove(comparison, 0.5), 1);
}

// A service started by a process that is then killed (as a benchmark that never frees it, or a
// test stopped by its time limit) does not outlive it. The helper run starts the service, prints
// its process id and waits; the test kills the helper and waits for the service to go.
TEST(NembraServiceLifetime, ServiceEndsWhenItsStarterIsKilled) {
  if (qEnvironmentVariableIsSet("ZELVANE_NEMBRA_STARTER")) {
    imports::testing::TNembraService service;
    std::printf("%lld\n", static_cast<long long>(service.Port > 0 ? service.ProcessId() : 0));
    std::fflush(stdout);
    QThread::sleep(600); // killed long before
    return;
  }
  QProcess starter;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("ZELVANE_NEMBRA_STARTER"), QStringLiteral("1"));
  starter.setProcessEnvironment(environment);
  starter.setProcessChannelMode(QProcess::SeparateChannels);
  starter.start(QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
                {QStringLiteral("--gtest_filter=NembraServiceLifetime.ServiceEndsWhenItsStarterIsKilled")});
  ASSERT_TRUE(starter.waitForStarted(30000));
  qint64 service = 0;
  while (service == 0 && starter.waitForReadyRead(60000))
    while (starter.canReadLine()) {
      bool number = false;
      const qint64 id = starter.readLine().trimmed().toLongLong(&number);
      if (number) service = id;
    }
  if (service <= 0) {
    starter.kill();
    starter.waitForFinished(10000);
    GTEST_SKIP() << "python3 is needed for the loopback service";
  }
  const QString proc = QStringLiteral("/proc/%1").arg(service);
  ASSERT_TRUE(QFileInfo::exists(proc));
  starter.kill();
  ASSERT_TRUE(starter.waitForFinished(30000));
  // The service is gone, not left to the init process: a bounded wait for its end, no timing.
  for (int i = 0; i < 300 && QFileInfo::exists(proc); ++i) QThread::msleep(100);
  const bool alive = QFileInfo::exists(proc);
  if (alive) ::kill(pid_t(service), SIGKILL); // leave nothing behind either way
  EXPECT_FALSE(alive) << "the Nembra service " << service << " outlived the process that started it";
}

} // namespace
