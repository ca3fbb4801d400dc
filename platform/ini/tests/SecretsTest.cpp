#include "platform/ini/IniFile.h"
#include "platform/ini/Secrets.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::ini;

TEST(SecretsTest, ValuesMoveOutOfTheSettingsIntoAStoreForTheUserOnly) {
  QTemporaryDir dir;
  qputenv("ZELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  EXPECT_EQ(ReadSecret("CGA", "Password", "défaut"), "défaut");
  TIniFile("zelvane7.ini").WriteString("Nembra", "password", "s3cr=t;x");
  TIniFile("zelvane7.ini").WriteString("Nembra", "user", "moi");
  EXPECT_EQ(ReadSecret("Nembra", "password"), "s3cr=t;x");
  EXPECT_FALSE(TIniFile("zelvane7.ini").ValueExists("Nembra", "password"));
  EXPECT_EQ(TIniFile("zelvane7.ini").ReadString("Nembra", "user", ""), "moi");
  EXPECT_EQ(ReadSecret("nembra", "PASSWORD"), "s3cr=t;x"); // read again from the store
  EXPECT_EQ(QFile::permissions(SecretsFilePath()), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
  ASSERT_TRUE(WriteSecret("CGA", "Password", "nouveau"));
  EXPECT_EQ(ReadSecret("CGA", "Password", "défaut"), "nouveau");
  EXPECT_EQ(QFile::permissions(SecretsFilePath()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
}
