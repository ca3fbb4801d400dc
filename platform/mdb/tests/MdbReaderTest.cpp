#include "platform/ini/Folders.h"
#include "platform/mdb/MdbReader.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int FuzzMdbFile(const std::uint8_t* data, std::size_t size);

using namespace zelvane::mdb;

namespace {

class MdbReaderTest : public ::testing::Test {
protected:
  void SetUp() override { zelvane::ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); }
  void TearDown() override { zelvane::ini::SetProgramFolder(QString()); }
  QString Write(const char* name, const QByteArray& bytes) {
    const QString path = FDir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QTemporaryDir FDir;
};

// A file the library cannot read is an error naming the file, never a crash of the caller.
TEST_F(MdbReaderTest, DamagedFilesAreErrorsNamingTheFile) {
  QByteArray header(4096, '\0');
  header.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
  header[0x14] = 1;
  const std::pair<const char*, QByteArray> files[] = {
      {"vide.mdb", QByteArray()},
      {"texte.mdb", QByteArray("pas une base")},
      {"entete.mdb", header},
      {"entete-pages.mdb", header + QByteArray(4096 * 3, '\xff')},
  };
  for (const auto& [name, bytes] : files) {
    const QString path = Write(name, bytes);
    try {
      ReadMdbTable(path, QStringLiteral("dbo_societe"));
      ADD_FAILURE() << name << " read";
    } catch (const EMdbError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(name))) << e.Message().toStdString();
    }
  }
  EXPECT_THROW(ReadMdbTableNames(FDir.filePath("absent.mdb")), EMdbError);
}

TEST(MdbCompareTest, ValuesCompareAsTheirColumnKind) {
  struct TCase {
    TMdbKind Kind;
    const char *Stored, *Wanted;
    std::optional<int> Order;
  } cases[] = {
      {TMdbKind::Number, "9", "10", -1},      // not as text
      {TMdbKind::Number, "65536.0", "65536", 0},
      {TMdbKind::Number, "12", "12 or 1=1", std::nullopt},
      {TMdbKind::Date, "2023-12-31 00:00:00", "31/12/2023", 0},
      {TMdbKind::Date, "2022-01-31 00:00:00", "2023-01-01", -1},
      {TMdbKind::Date, "2023-12-31 00:00:00", "31/13/2023", std::nullopt},
      {TMdbKind::Text, "Dupont", "DUPONT", 0},
      {TMdbKind::Text, "b", "a", 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(MdbCompare(c.Kind, QString::fromUtf8(c.Stored), QString::fromUtf8(c.Wanted)), c.Order)
        << c.Stored << " / " << c.Wanted;
  EXPECT_EQ(MdbCompare(TMdbKind::Text, QString(), QStringLiteral("")), std::nullopt); // a null matches nothing
}

TEST_F(MdbReaderTest, FuzzCorpusReadsOrFailsCleanly) {
  zelvane::ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/mdb_fuzzer"), FuzzMdbFile);
}

} // namespace
