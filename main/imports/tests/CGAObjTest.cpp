// The management centre's database: a Firebird file made by isql-fb for the test, read embedded.
#include "main/imports/CGAObj.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane::imports;

namespace {

// Builds one Firebird database per test suite by piping SQL into isql-fb. When isql-fb is absent
// or no file appears, Base stays empty and SetUp skips every test instead of failing it.
class CGAObjTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable("isql-fb").isEmpty()) return;
    Dir = new QTemporaryDir;
    // FIREBIRD_LOCK points the lock files into the temporary folder, which is created just below,
    // so the embedded server writes nothing elsewhere.
    qputenv("FIREBIRD_LOCK", QFile::encodeName(Dir->filePath("lock")));
    QDir().mkpath(Dir->filePath("lock"));
    // The file name holds a space and an accented letter, so the path must reach the reader
    // intact.
    const QString base = Dir->filePath("cga simplifié.fdb");
    const QByteArray sql = "CREATE DATABASE '" + base.toUtf8() +
                           "' USER 'SYSDBA' PASSWORD 'x' DEFAULT CHARACTER SET UTF8;\n"
                           "CREATE TABLE tabledata (siret VARCHAR(14), dateclot DATE, nom VARCHAR(60), naf VARCHAR(5),"
                           " FL DOUBLE PRECISION, GA DOUBLE PRECISION);\n"
                           "INSERT INTO tabledata VALUES ('123456789', '2023-01-31', 'FOURNIL DU PORT', '1071C', 1500.5, NULL);\n"
                           "INSERT INTO tabledata VALUES ('123456789', '2022-12-31', 'FOURNIL DU PORT', '1071C', 1400, 2);\n"
                           "INSERT INTO tabledata VALUES ('123456789', '2021-06-30', 'FOURNIL DU PORT', '1071C', 9, 9);\n"
                           "INSERT INTO tabledata VALUES ('987654321', '2023-12-31', 'AUTRE', '', 1, 1);\n"
                           "COMMIT;\n";
    QProcess isql;
    isql.start("isql-fb", {"-q"});
    isql.waitForStarted();
    isql.write(sql);
    isql.closeWriteChannel();
    isql.waitForFinished(60000);
    if (QFile::exists(base)) Base = base;
  }
  // Deleting the QTemporaryDir removes the folder with the database and its lock files.
  static void TearDownTestSuite() { delete Dir; }
  void SetUp() override {
    if (Base.isEmpty()) GTEST_SKIP() << "isql-fb (firebird3.0-utils) is needed to make the test database";
  }
  static TCGAObj::TSettings Settings(const QString& base) { return {base, "sysdba", "x"}; }
  static inline QTemporaryDir* Dir = nullptr;
  static inline QString Base;
};

TEST_F(CGAObjTest, YearsNewestFirstAsDatesAndValuesOfTheLoadedYear) {
  TCGAObj source(Settings(Base));
  source.Open("123456789");
  // Years come newest first as dd/MM/yyyy, and Open loads the newest one, 31/01/2023.
  EXPECT_EQ(source.Exercices, QStringList({"31/01/2023", "31/12/2022", "30/06/2021"}));
  EXPECT_EQ(source.DateCloture, "31/01/2023");
  EXPECT_EQ(source.Nom, "FOURNIL DU PORT");
  EXPECT_TRUE(source.Simplifie);
  EXPECT_EQ(source.GetValue("FL"), "1500.5");
  EXPECT_EQ(source.GetValue("GA"), "");     // null: no value
  EXPECT_EQ(source.GetValue("NMOIS"), "12"); // no such column: a twelve-month year
  EXPECT_EQ(source.GetValue("NAF"), "1071C");
  EXPECT_EQ(source.GetValue("LIBNAF"), "");
  source.LoadExercice("31/12/2022");
  // Codes are matched without regard to case: "fl" finds column FL.
  EXPECT_EQ(source.GetValue("fl"), "1400");
  EXPECT_EQ(source.GetValue("GA"), "2");
  // A year the company does not have throws EDataSource.
  EXPECT_THROW(source.LoadExercice("31/12/2020"), EDataSource);
}

TEST_F(CGAObjTest, NumbersAreBoundNeverPartOfTheStatement) {
  TCGAObj source(Settings(Base));
  // Quotes and comment marks make a SIREN invalid before any query, and so does an empty one; a
  // well-formed SIREN with no row gives a different message.
  const std::pair<const char*, const char*> cases[] = {
      {"123456789' or '1'='1", "Numéro SIREN invalide : 123456789' or '1'='1"},
      {"987654321'--", "Numéro SIREN invalide : 987654321'--"},
      {"", "Numéro SIREN invalide : "},
      {"555555555", "Entreprise introuvable : 555555555"},
  };
  for (const auto& [siren, message] : cases) {
    try {
      source.Open(QString::fromUtf8(siren));
      ADD_FAILURE() << siren;
    } catch (const EDataSource& e) {
      EXPECT_EQ(e.Message, QString::fromUtf8(message));
    }
  }
}

TEST_F(CGAObjTest, MissingOrDamagedFilesNameTheFile) {
  QTemporaryDir dir;
  const QString damaged = dir.filePath("abime.fdb");
  QFile f(damaged);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 16384 bytes of one repeated value, which is not a database.
  f.write(QByteArray(16384, '\x5a'));
  f.close();
  // Both files must fail in the constructor with a message that names the file.
  for (const QString& path : {dir.filePath("absente.fdb"), damaged}) {
    try {
      TCGAObj source(Settings(path));
      ADD_FAILURE() << path.toStdString();
    } catch (const EDataSource& e) {
      EXPECT_TRUE(e.Message.contains(QFileInfo(path).fileName())) << e.Message.toStdString();
    }
  }
}

} // namespace
