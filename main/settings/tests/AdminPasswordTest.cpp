/*
 * Tests TAdminPassword. Key derivation is checked against a reference vector and against Python's
 * hashlib run as a subprocess. Other tests cover the default hash used while none is stored, a
 * hash written to the ini replacing it, rejection of malformed stored values, and the byte
 * comparison. The fixture points ZELVANE_CONFIG_DIR at a fresh temporary folder, so each test
 * starts with no stored password.
 */
#include "main/settings/AdminPassword.h"

#include "platform/ini/IniFile.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using zelvane::settings::TAdminPassword;

namespace {

class AdminPasswordTest : public ::testing::Test {
protected:
  // The variable is set before any test code reads the configuration, so every ini access lands in
  // this test's empty folder.
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
  }
  QTemporaryDir FConfig;
};

// Reference vector of PBKDF2-HMAC-SHA-256 (password "password", salt "salt", one iteration).
TEST_F(AdminPasswordTest, DerivesTheStandardKey) {
  EXPECT_EQ(TAdminPassword::Derive("password", "salt", 1).toHex(),
            "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
}

// The derived keys are those of Python's own PBKDF2: passwords past the hash's block, empty,
// accented; salts of several lengths; one to the stored hashes' number of iterations.
TEST_F(AdminPasswordTest, DerivesTheKeysOfAnIndependentImplementation) {
  struct TCase {
    QString Password;
    QByteArray Salt;
    int Iterations;
  };
  // The iteration counts range from 2 up to the stored count. The passwords include an empty one,
  // one longer than the hash block and one with non-ASCII characters. The salts include NUL and
  // 0xff bytes.
  const TCase cases[] = {{"password", "salt", 2},
                         {"password", "salt", 4096},
                         {"", "sel", 3},
                         {QString::fromUtf8("mot de passe accentué €"), QByteArray("\0\x01\xff salt", 9), 10},
                         {QString(100, QLatin1Char('x')), QByteArray(40, 'y'), 7},
                         {"vireo", "0123456789abcdef", TAdminPassword::kIterations}};
  // The script reads its arguments in triples (hex password, hex salt, count) and prints one hex
  // key per line. Hex keeps NUL and non-ASCII bytes intact on the command line. Passwords are
  // passed as UTF-8 bytes.
  QStringList arguments{"-c", "import hashlib, sys\n"
                              "for i in range(1, len(sys.argv), 3):\n"
                              "    print(hashlib.pbkdf2_hmac('sha256', bytes.fromhex(sys.argv[i]), bytes.fromhex(sys.argv[i + 1]),"
                              " int(sys.argv[i + 2])).hex())\n"};
  for (const TCase& c : cases)
    arguments << QString::fromLatin1(c.Password.toUtf8().toHex()) << QString::fromLatin1(c.Salt.toHex()) << QString::number(c.Iterations);
  QProcess python;
  python.start("python3", arguments);
  // The test needs python3 on the PATH. The timeout is generous because one case uses the full
  // stored iteration count.
  ASSERT_TRUE(python.waitForFinished(120000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  const QList<QByteArray> expected = python.readAllStandardOutput().trimmed().split('\n');
  // The line count is checked before indexing, so a short Python output fails the test cleanly
  // instead of reading past the list.
  ASSERT_EQ(expected.size(), qsizetype(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(TAdminPassword::Derive(cases[i].Password, cases[i].Salt, cases[i].Iterations).toHex(), expected[qsizetype(i)]) << i;
  // Zero iterations gives an empty key rather than an error.
  EXPECT_TRUE(TAdminPassword::Derive("password", "salt", 0).isEmpty());
}

TEST_F(AdminPasswordTest, DefaultPasswordWhileNoneIsSet) {
  EXPECT_EQ(TAdminPassword::StoredHash(), TAdminPassword::DefaultHash());
  EXPECT_TRUE(TAdminPassword::Check("vireo"));
  for (const char* wrong : {"Vireo", "vireo ", "", "vire", "vireoo"}) EXPECT_FALSE(TAdminPassword::Check(wrong)) << wrong;
  // The default hash must not contain the default password in clear.
  EXPECT_FALSE(TAdminPassword::DefaultHash().contains("vireo"));
}

TEST_F(AdminPasswordTest, AStoredHashReplacesTheDefault) {
  const QString hash = TAdminPassword::Hash("s3cret é", 1000);
  // Two hashes of the same password differ because each gets a new random salt.
  EXPECT_NE(hash, TAdminPassword::Hash("s3cret é", 1000)); // a fresh salt every time
  EXPECT_FALSE(hash.contains("s3cret"));
  // The hash is stored under Administrateur/MotDePasse in zelvane7.ini inside the temporary
  // folder. Check then uses it instead of the default.
  zelvane::ini::TIniFile("zelvane7.ini").WriteString("Administrateur", "MotDePasse", hash);
  EXPECT_TRUE(TAdminPassword::Check("s3cret é"));
  EXPECT_FALSE(TAdminPassword::Check("vireo"));
}

TEST_F(AdminPasswordTest, StoredValuesThatAreNoHashNeverMatch) {
  const QString good = TAdminPassword::Hash("pw", 10);
  // A stored value has four '$'-separated fields: scheme, iteration count, salt and hash. The
  // cases below keep the real salt and hash and break one field at a time.
  const QStringList parts = good.split('$');
  const QString bad[] = {
      "pw",                                                     // the password in clear
      "",
      "sha1$10$" + parts[2] + "$" + parts[3],                   // another scheme
      "pbkdf2-sha256$0$" + parts[2] + "$" + parts[3],           // no iteration
      "pbkdf2-sha256$99999999999$" + parts[2] + "$" + parts[3], // absurd count
      "pbkdf2-sha256$abc$" + parts[2] + "$" + parts[3],
      "pbkdf2-sha256$10$" + parts[2] + "$" + parts[3].left(20), // short hash
      "pbkdf2-sha256$10$!!$" + parts[3],                        // not base64
      "pbkdf2-sha256$10$" + parts[2],
  };
  EXPECT_TRUE(TAdminPassword::Matches("pw", good));
  for (const QString& stored : bad) EXPECT_FALSE(TAdminPassword::Matches("pw", stored)) << stored.toStdString();
}

TEST_F(AdminPasswordTest, SameBytesComparesWholeContents) {
  EXPECT_TRUE(TAdminPassword::SameBytes("abc", "abc"));
  EXPECT_FALSE(TAdminPassword::SameBytes("abc", "abd"));
  EXPECT_FALSE(TAdminPassword::SameBytes("abc", "ab"));
  // The arrays are built with an explicit length, so the bytes after the NUL are compared too.
  EXPECT_FALSE(TAdminPassword::SameBytes(QByteArray("a\0b", 3), QByteArray("a\0c", 3)));
}

} // namespace
