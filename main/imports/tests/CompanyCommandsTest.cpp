/*
 * Tests the company commands against a recording host and a fake vendor library: each host
 * callback appends one text line to Log, so each test compares the ordered log with what a command
 * should produce. SetUp points the configuration directory variable at a fresh temporary folder,
 * so the settings the tests write (remote mode, Internet login, identity preference) start absent
 * in every test. The commands object is built last from the host and vendor fields.
 */
#include "main/imports/CompanyCommands.h"

#include "platform/ini/IniFile.h"
#include "platform/vendor/FakeVendorLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <stdexcept>

using zelvane::imports::TCompanyCommands;

namespace {

// Records each call as a line in Log, in call order; Tag and Remote are the values it answers
// with, and Throw makes Load raise after logging, so a test can check what a command has already
// changed when the load fails.
class TFakeCommandsHost : public zelvane::imports::ICompanyCommandsHost {
public:
  QStringList Log;
  int Tag = 1;
  bool Remote = false, Throw = false;
  void ApplyHistoryLayout(bool european) override { Log << (european ? "layout brisant" : "layout cerfa"); }
  void ShowMessage(const QString& text) override { Log << text; }
  void OpenPage(const QUrl& address) override { Log << "page " + address.toString(QUrl::FullyEncoded); }
  bool Load(bool european, bool preselected, bool single) override {
    // The three flags print as 0 or 1 in the order european, preselected, single; a single,
    // non-preselected, non-european load logs "load 0 0 1".
    Log << QStringLiteral("load %1 %2 %3").arg(european).arg(preselected).arg(single);
    if (Throw) throw std::runtime_error("load failed");
    return true;
  }
  int MainTag() override { return Tag; }
  void ShowIdentityCard() override { Log << "identity"; }
  bool RemoteAccess() override { return Remote; }
  void SetRemoteAccess(bool on) override { Remote = on; }
  void RequestSirenLoad(qint64 number) override { Log << QStringLiteral("siren %1").arg(number); }
};

class CompanyCommandsTest : public ::testing::Test {
protected:
  // Stops the test if the temporary folder could not be made, then points the configuration
  // variable at it before any setting is written or read.
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
  }
  void SetRemote(int value) {
    zelvane::ini::TIniFile(zelvane::shared::kKorvaIni).WriteInteger("api", "remote", value);
  }
  QTemporaryDir FConfig;
  zelvane::vendor::TFakeVendorLibrary FVendor;
  TFakeCommandsHost FHost;
  // Declared after FHost and FVendor, so both are constructed before the commands object that is
  // given them.
  TCompanyCommands FCommands{FHost, FVendor};
};

const QString kRestart = QStringLiteral("Votre demande est bien prise en compte. Vous devez à présent quitter ZELVANE "
                                        "et le relancer pour que votre demande soit opérationnelle.");

TEST_F(CompanyCommandsTest, ConfiguredModeMustMatchTheCommand) {
  // With remote = 1 stored, the first LoadKorva(0) shows the restart message instead of loading;
  // the expected log of the second call shows the stored value was rewritten to 0.
  SetRemote(1);
  FCommands.LoadKorva(0);
  EXPECT_EQ(FHost.Log, (QStringList{"layout cerfa", kRestart}));
  FHost.Log.clear();
  FCommands.LoadKorva(0);  // rewritten to 0: loads now
  EXPECT_EQ(FHost.Log, (QStringList{"layout cerfa", "load 0 0 1"}));
  FHost.Log.clear();
  FCommands.LoadKorvaByName();  // compares with 0 as well
  EXPECT_EQ(FHost.Log.last(), "load 0 0 1");
  // The successful load also switched the host's remote flag on.
  EXPECT_TRUE(FHost.Remote);
  FHost.Throw = true;
  FHost.Remote = false;
  // Remote was reset to false just above, so the true afterwards shows SetRemoteAccess(true) ran
  // before Load threw.
  EXPECT_THROW(FCommands.LoadKorvaByName(), std::runtime_error);
  EXPECT_TRUE(FHost.Remote);
}

TEST_F(CompanyCommandsTest, AbsentLibraryLoadsNothing) {
  // With the library reported absent, neither command reaches Load: each applies its layout, then
  // shows its own install message.
  FVendor.IsLoaded = false;
  FCommands.LoadBrisant();
  FCommands.LoadKorvaByAllCriteria();
  EXPECT_EQ(FHost.Log, (QStringList{"layout brisant",
                                    "Vous devez auparavant installer BRISANT sur votre ordinateur, en cochant par "
                                    "ailleurs l'installation de la fonction \"addin\" de BRISANT.",
                                    "layout cerfa",
                                    "Vous devez auparavant installer Korva sur votre ordinateur, en cochant par "
                                    "ailleurs l'installation de la fonction \"addin\" de Korva."}));
}

TEST_F(CompanyCommandsTest, LoginPageOnlyForIpOneWithCredentialsEncoded) {
  using zelvane::shared::WriteIniString;
  WriteIniString("Internet", "Adresse", "https://vendor.example/");
  WriteIniString("Internet", "User", "a&b=c");
  WriteIniString("Internet", "Password", "p w#?&pw=x");
  // IP values and whether the login page is expected: only the exact text "1" opens it; "01",
  // "true" and "0" do not.
  const QPair<QString, bool> cases[] = {{"1", true}, {"01", false}, {"true", false}, {"0", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first.toStdString());
    WriteIniString("Internet", "IP", c.first);
    FHost.Log.clear();
    FCommands.LoadKorva(0);
    // Three lines with the page (layout, page, load), two without it.
    EXPECT_EQ(FHost.Log.size(), c.second ? 3 : 2);
    // User and password are percent-encoded in the query, so "&", "=", "#", "?" and spaces cannot
    // split the parameters: "a&b=c" becomes a%26b%3Dc.
    if (c.second)
      EXPECT_EQ(FHost.Log[1],
                "page https://vendor.example/cgi/template.dll?product=8&user=a%26b%3Dc&pw=p%20w%23%3F%26pw%3Dx");
  }
  // An empty or unparsable base address yields an empty page address rather than a malformed one.
  EXPECT_TRUE(TCompanyCommands::LoginPage("", "u", "p").isEmpty());
  EXPECT_TRUE(TCompanyCommands::LoginPage("not an address", "u", "p").isEmpty());
}

TEST_F(CompanyCommandsTest, IdentityCardAfterABrisantLoad) {
  struct TCase {
    int Tag;
    const char* OnLoad;
    bool Card;
  } cases[] = {{1, nullptr, true}, {0, nullptr, false}, {1, "0", false}};
  for (const TCase& c : cases) {
    // Only the last case writes the preference, so the earlier ones run with it absent.
    if (c.OnLoad) zelvane::shared::WriteIniString("Preferences", "IdentiteOnLoad", c.OnLoad);
    FHost.Log.clear();
    FHost.Tag = c.Tag;
    FCommands.LoadBrisant();
    EXPECT_EQ(FHost.Log.contains("identity"), c.Card);
    // The load itself happens in every case with european set; only the card depends on the tag
    // and the preference.
    EXPECT_TRUE(FHost.Log.contains("load 1 0 1"));
  }
}

TEST_F(CompanyCommandsTest, RegistrationNumberBox) {
  // Only exactly nine digits reach RequestSirenLoad; eight or ten digits, a letter or a leading
  // sign all give the same message.
  const QPair<QString, QString> cases[] = {{"123456789", "siren 123456789"},
                                           {"12345678", "le SIREN doti fait exactement 9 chiffres"},
                                           {"12345678A", "le SIREN doti fait exactement 9 chiffres"},
                                           {"+12345678", "le SIREN doti fait exactement 9 chiffres"},
                                           {"1234567890", "le SIREN doti fait exactement 9 chiffres"}};
  for (const auto& c : cases) {
    FHost.Log.clear();
    FCommands.SirenEntered(c.first);
    // Each input must yield exactly one log line, so a rejected number also makes no load request.
    EXPECT_EQ(FHost.Log, QStringList{c.second}) << c.first.toStdString();
  }
}

} // namespace
