#include "platform/ini/Folders.h"
#include "platform/ini/Registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::ini;

namespace {

class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
  }
  QTemporaryDir FConfig;
};

TEST_F(RegistryTest, KeyPathsAreNormalised) {
  struct Case { const char* key; const char* sub; const char* expected; };
  const Case cases[] = {
      {"\\Software\\My Application", "MRU Items", "Software\\My Application\\MRU Items"},
      {"SOFTWARE\\\\A\\", "", "SOFTWARE\\A"},
      {"", "Sub", "Sub"},
      {"\\", "", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TRegistry::KeyPath(c.key, c.sub), QString::fromUtf8(c.expected)) << c.key;
}

TEST_F(RegistryTest, LivesInTheConfigurationFolderAndIgnoresCase) {
  TRegistry reg;
  ASSERT_TRUE(reg.WriteString("\\Software\\Zel\\7.0", "F0", "/home/u/a.zt7"));
  ASSERT_TRUE(reg.WriteString("software\\zel\\7.0\\", "F1", "/home/u/b.zt7"));
  EXPECT_TRUE(QFile::exists(FConfig.filePath("registry.ini")));
  EXPECT_TRUE(reg.KeyExists("SOFTWARE\\ZEL\\7.0"));
  EXPECT_EQ(reg.ReadString("Software\\Zel\\7.0", "f1"), "/home/u/b.zt7");
  EXPECT_EQ(reg.ValueNames("Software\\Zel\\7.0"), QStringList({"F0", "F1"}));
  EXPECT_EQ(reg.ReadString("Software\\Zel\\other", "F0", "none"), "none");
}

TEST_F(RegistryTest, ValuesSurviveWhole) {
  TRegistry reg;
  const QString values[] = {" leading and trailing ", "\"quoted\"", "'single'", "a=b=c", "x ; y", ""};
  int i = 0;
  for (const QString& v : values) ASSERT_TRUE(reg.WriteString("K", QString("V%1").arg(i++), v));
  i = 0;
  for (const QString& v : values) EXPECT_EQ(reg.ReadString("K", QString("V%1").arg(i++), "def"), v);
  const auto all = reg.Values("K");
  ASSERT_EQ(all.size(), 6);
  EXPECT_EQ(all[3], qMakePair(QString("V3"), QString("a=b=c")));
}

TEST_F(RegistryTest, RejectsNamesThatCannotBeStored) {
  TRegistry reg;
  EXPECT_FALSE(reg.WriteString("", "F0", "x"));
  EXPECT_FALSE(reg.WriteString("\\\\", "F0", "x"));
  EXPECT_FALSE(reg.WriteString("K", "", "x"));
  EXPECT_FALSE(reg.WriteString("K", "a=b", "x"));
  EXPECT_FALSE(reg.WriteString("K]x", "F0", "x"));
  EXPECT_FALSE(QFile::exists(FConfig.filePath("registry.ini")));
}

TEST_F(RegistryTest, DeleteKeyTakesSubKeysAndKeepsOthers) {
  TRegistry reg;
  ASSERT_TRUE(reg.WriteString("A\\B", "v", "1"));
  ASSERT_TRUE(reg.WriteString("A\\B\\C", "v", "2"));
  ASSERT_TRUE(reg.WriteString("A\\BC", "v", "3"));
  ASSERT_TRUE(reg.WriteString("A", "v", "4"));
  ASSERT_TRUE(reg.DeleteKey("a\\b"));
  EXPECT_FALSE(reg.KeyExists("A\\B"));
  EXPECT_FALSE(reg.KeyExists("A\\B\\C"));
  EXPECT_EQ(reg.ReadString("A\\BC", "v"), "3");
  EXPECT_EQ(reg.ReadString("A", "v"), "4");
  ASSERT_TRUE(reg.DeleteValue("A", "V"));
  EXPECT_FALSE(reg.ValueExists("A", "v"));
}

} // namespace
