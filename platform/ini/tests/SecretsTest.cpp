#include "platform/ini/IniFile.h"
#include "platform/ini/Secrets.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include "platform/testing/EndsWithParent.h"
#include <gtest/gtest.h>
#include <sys/prctl.h>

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

// A store that came back with a wider mode (restored, copied) is narrowed to its owner at the next
// write of a value, before the value goes in: also when the value is removed.
TEST(SecretsTest, AnExistingStoreIsMadeOwnerOnlyAtEachWrite) {
  QTemporaryDir dir;
  qputenv("ZELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
  {
    QFile store(SecretsFilePath());
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    store.write("[Ancien]\nPassword=vieux\n");
  }
  const QFileDevice::Permissions wide = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(SecretsFilePath(), wide));
  ASSERT_TRUE(WriteSecret("Nembra", "password", "neuf"));
  EXPECT_EQ(QFile::permissions(SecretsFilePath()), ownerOnly);
  EXPECT_EQ(ReadSecret("Nembra", "password"), "neuf");
  ASSERT_TRUE(QFile::setPermissions(SecretsFilePath(), wide));
  TIniFile("zelvane7.ini").WriteString("Ancien", "Password", "déplacé");
  EXPECT_EQ(ReadSecret("Ancien", "Password"), "déplacé");
  EXPECT_EQ(QFile::permissions(SecretsFilePath()), ownerOnly);
}

// With a session bus, values go to the desktop's Secret Service and leave no file behind. Without
// one, the test runs again inside a private session bus with an unlocked keyring of its own
// (dbus and gnome-keyring come with the install; the bus ends with the test, even killed) and takes
// that run's result.
TEST(SecretsTest, SecretServiceKeepsValuesWhenThereIsOne) {
  if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.setWorkingDirectory(QDir::tempPath());
    zelvane::EndWithParent(run);
    run.start(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/with-keyring.sh"),
              {QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
               QStringLiteral("--gtest_filter=SecretsTest.SecretServiceKeepsValuesWhenThereIsOne")});
    ASSERT_TRUE(run.waitForFinished(60000)) << run.errorString().toStdString();
    const QString output = QString::fromLocal8Bit(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test")) && !output.contains(QStringLiteral("SKIPPED")))
        << output.toStdString();
    return;
  }
  int argc = 1;
  char name[] = "secrets_test";
  char* argv[] = {name};
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  qputenv("ZELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  const QString value = "v" + QString::number(QDateTime::currentMSecsSinceEpoch());
  ASSERT_TRUE(WriteSecret("ZelvaneTest", "password", value));
  EXPECT_EQ(ReadSecret("ZelvaneTest", "password"), value);
  EXPECT_FALSE(TIniFile(SecretsFilePath()).ValueExists("ZelvaneTest", "password"));
}

// The settings, the recent dossiers and the password store are the user's alone as soon as the
// suite opens them, read or written, whatever mode they came with; an INI file of another name
// keeps its own. A process that has read a secret is no longer dumpable.
TEST(SecretsTest, PrivateFilesAreOwnerOnlyWheneverOpened) {
  QTemporaryDir dir;
  qputenv("ZELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
  const QFileDevice::Permissions wide = ownerOnly | QFileDevice::ReadGroup | QFileDevice::ReadOther;
  for (const char* name : {"zelvane7.ini", "mru.ini", "secrets.ini", "korva32.ini"}) {
    const QString path = dir.filePath(QString::fromLatin1(name));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Nembra]\r\nuser=moi\r\n");
    f.close();
    ASSERT_TRUE(QFile::setPermissions(path, wide));
  }
  EXPECT_EQ(TIniFile("zelvane7.ini").ReadString("Nembra", "user", ""), "moi");
  EXPECT_EQ(TIniFile("mru.ini").ReadString("Nembra", "user", ""), "moi");
  EXPECT_EQ(TIniFile("korva32.ini").ReadString("Nembra", "user", ""), "moi");
  EXPECT_EQ(ReadSecret("Nembra", "user"), "moi");
  EXPECT_EQ(QFile::permissions(dir.filePath("zelvane7.ini")), ownerOnly);
  EXPECT_EQ(QFile::permissions(dir.filePath("mru.ini")), ownerOnly);
  EXPECT_EQ(QFile::permissions(SecretsFilePath()), ownerOnly);
  EXPECT_EQ(QFile::permissions(dir.filePath("korva32.ini")), wide);
  EXPECT_EQ(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
  // Made anew: owner-only from the start.
  QFile::remove(dir.filePath("mru.ini"));
  ASSERT_TRUE(TIniFile("mru.ini").WriteString("Recent", "1", "a.zt7"));
  EXPECT_EQ(QFile::permissions(dir.filePath("mru.ini")), ownerOnly);
}
