#include "platform/paradox/ParadoxTable.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <gtest/gtest.h>
#include "platform/paradox/Pxlib.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

int FuzzParadoxTable(const std::uint8_t* data, std::size_t size);

using namespace zelvane::paradox;

namespace {

TTableDef YearTableDef() {
  TTableDef def;
  def.Fields = {{"Code", TFieldType::Alpha, 15, true},
                {"TypeCell1", TFieldType::Short, 0, false},
                {"ValeurNum1", TFieldType::Number, 0, false},
                {"ValeurText1", TFieldType::Memo, 10, false},
                {"Formule1", TFieldType::Memo, 10, false}};
  def.IndexName = "Index";
  return def;
}

TRecord Num(const QString& code, double value) { return {code, qint16(1), value, TValue(), TValue()}; }
TRecord Text(const QString& code, const QString& text) { return {code, qint16(2), TValue(), text, TValue()}; }

// pxlib reads the primary index back and attaches it to the table.
void ExpectIndexAcceptedByPxlib(const QString& path) {
  const QStringList files = TParadoxTable::Files(path);
  pxdoc_t* table = PX_new();
  pxdoc_t* index = PX_new();
  ASSERT_EQ(PX_open_file(table, QFile::encodeName(files[0]).constData()), 0);
  ASSERT_EQ(PX_open_file(index, QFile::encodeName(files[1]).constData()), 0);
  EXPECT_EQ(PX_read_primary_index(index), 0);
  EXPECT_EQ(PX_add_primary_index(table, index), 0);
  PX_close(table);
  PX_delete(table);
}

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ParadoxTableTest : public ::testing::Test {
protected:
  QString PathOf(const QString& name) const { return FDir.path() + "/" + name; }
  QTemporaryDir FDir;
};

TEST_F(ParadoxTableTest, RoundTripKeepsValuesMemosAndKeyOrder) {
  const QString longMemo = QString("Exercice clos le 31 décembre, ").repeated(5);
  const QString hugeMemo = QString("x").repeated(5000);
  TParadoxTable table(YearTableDef());
  table.Post(Text("Div20", "12"));
  table.Post(Text("Div10", "31/12/2003"));
  table.Post(Num("FL", 1234.5));
  table.Post(Num("AA", -0.25));
  table.Post(Num("ZERO", 0.0));
  table.Post(Text("LONG", longMemo));
  table.Post(Text("HUGE", hugeMemo));
  table.Post(Text("ÉTÉ", "façade"));
  table.Post(Num("FL", 99.0)); // replaces the first FL
  const QString path = PathOf("ACME S.A._31122003.zhf");
  table.Save(path);
  for (const QString& file : TParadoxTable::Files(path)) EXPECT_TRUE(QFile::exists(file)) << file.toStdString();
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 3); // no temporary file left

  const TParadoxTable back = TParadoxTable::Open(path);
  ASSERT_EQ(back.RecordCount(), 8);
  EXPECT_EQ(back.Def().Fields.size(), 5u);
  EXPECT_EQ(back.Def().Fields[3].Size, 10);
  QStringList keys;
  for (int i = 0; i < back.RecordCount(); ++i) keys << std::get<QString>(back.Record(i)[0]);
  EXPECT_EQ(keys, QStringList({"AA", "Div10", "Div20", "FL", "HUGE", "LONG", "ZERO", "ÉTÉ"}));

  auto rec = [&](const QString& key) { return back.Record(back.FindKey(key)); };
  EXPECT_EQ(std::get<double>(rec("FL")[2]), 99.0);
  EXPECT_EQ(std::get<double>(rec("AA")[2]), -0.25);
  EXPECT_EQ(std::get<double>(rec("ZERO")[2]), 0.0);
  EXPECT_EQ(std::get<qint16>(rec("FL")[1]), 1);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rec("FL")[3]));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rec("Div10")[2]));
  EXPECT_EQ(std::get<QString>(rec("Div10")[3]), "31/12/2003");
  EXPECT_EQ(std::get<QString>(rec("Div20")[3]), "12");
  EXPECT_EQ(std::get<QString>(rec("LONG")[3]), longMemo);
  EXPECT_EQ(std::get<QString>(rec("HUGE")[3]), hugeMemo);
  EXPECT_EQ(std::get<QString>(rec("ÉTÉ")[3]), "façade");
  EXPECT_TRUE(std::holds_alternative<std::monostate>(rec("Div10")[4]));
  ExpectIndexAcceptedByPxlib(path);
}

TEST_F(ParadoxTableTest, KeysAreCutToTheKeyFieldSize) {
  TParadoxTable table(YearTableDef());
  table.Post(Num("ABCDEFGHIJKLMNOP", 1));
  table.Post(Num("ABCDEFGHIJKLMNOQ", 2));
  ASSERT_EQ(table.RecordCount(), 1);
  EXPECT_EQ(table.FindKey("ABCDEFGHIJKLMNO"), 0);
  table.Save(PathOf("t.zhf"));
  const TParadoxTable back = TParadoxTable::Open(PathOf("t.zhf"));
  ASSERT_EQ(back.RecordCount(), 1);
  EXPECT_EQ(std::get<QString>(back.Record(0)[0]), "ABCDEFGHIJKLMNO");
  EXPECT_EQ(std::get<double>(back.Record(0)[2]), 2.0);
}

TEST_F(ParadoxTableTest, TablesOfManyBlocksAndEmptyTablesReadBack) {
  for (int count : {0, 1, 31, 32, 3000, 6000}) {
    TParadoxTable table(YearTableDef());
    for (int i = 0; i < count; ++i) table.Post(Num(QString("K%1").arg(i, 6, 10, QChar('0')), i * 0.5));
    const QString path = PathOf(QString("n%1.zhf").arg(count));
    table.Save(path);
    const TParadoxTable back = TParadoxTable::Open(path);
    ASSERT_EQ(back.RecordCount(), count);
    for (int i = 0; i < count; i += 997) EXPECT_EQ(std::get<double>(back.Record(i)[2]), i * 0.5);
    if (count > 0) ExpectIndexAcceptedByPxlib(path);
  }
}

TEST_F(ParadoxTableTest, OneRecordReadAloneIsTheRecordOpenGives) {
  TParadoxTable table(YearTableDef());
  for (int i = 0; i < 3000; ++i) table.Post(Num(QString("K%1").arg(i, 6, 10, QChar('0')), i * 0.5));
  table.Post(Text("-10", QString("memo ").repeated(40)));
  const QString path = PathOf("one.zhf");
  table.Save(path);
  const TParadoxTable whole = TParadoxTable::Open(path);
  for (const QString key : {"-10", "K000000", "K001500", "K002999", "k001500", "K00150", "ABSENT"}) {
    TTableDef def;
    const std::optional<TRecord> one = TParadoxTable::FindRecord(path, key, &def);
    const int at = whole.FindKey(key);
    ASSERT_EQ(one.has_value(), at >= 0) << key.toStdString();
    if (one) EXPECT_EQ(*one, whole.Record(at)) << key.toStdString();
    EXPECT_EQ(def.Fields.size(), YearTableDef().Fields.size());
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.resize(3000); // a damaged file is refused as Open refuses it
  file.close();
  EXPECT_THROW(TParadoxTable::FindRecord(path, "K000001"), EParadoxError);
}

TEST_F(ParadoxTableTest, RecordsAreInKeyOrderWhateverTheOrderOfPosting) {
  // Keys sharing their first eight bytes, so that the bytes after them decide too.
  QStringList keys;
  for (int i = 0; i < 700; ++i) keys << QString("PREFIXED%1").arg(i, 4, 10, QChar('0')) << QString("K%1").arg(i * 37 % 701);
  QStringList sorted = keys;
  std::sort(sorted.begin(), sorted.end());
  QStringList shuffled = keys;
  quint32 seed = 7;
  for (qsizetype i = shuffled.size() - 1; i > 0; --i) shuffled.swapItemsAt(i, (seed = seed * 1664525u + 1013904223u) % (i + 1));
  QStringList descending = sorted;
  std::reverse(descending.begin(), descending.end());
  const QStringList fewFirst = QStringList{"ZZ", "Div20", "Div10", "PREFIXED0500"} + sorted; // a few, then ascending
  QStringList fewLast = sorted;
  fewLast << "A" << "PREFIXED0000"; // ascending, then a few
  for (const QStringList& order : {sorted, shuffled, descending, fewFirst, fewLast}) {
    TParadoxTable table(YearTableDef());
    for (const QString& key : order) table.Post(Num(key, 1));
    QStringList expected = order;
    expected.removeDuplicates();
    std::sort(expected.begin(), expected.end());
    QStringList got;
    for (int i = 0; i < table.RecordCount(); ++i) got << std::get<QString>(table.Record(i)[0]);
    EXPECT_EQ(got, expected);
  }
}

TEST_F(ParadoxTableTest, SaveReplacesAnExistingTable) {
  const QString path = PathOf("r.zhf");
  TParadoxTable first(YearTableDef());
  first.Post(Num("OLD", 1));
  first.Post(Text("M", QString("m").repeated(300)));
  first.Save(path);
  TParadoxTable second(YearTableDef());
  second.Post(Num("NEW", 2));
  second.Save(path);
  const TParadoxTable back = TParadoxTable::Open(path);
  ASSERT_EQ(back.RecordCount(), 1);
  EXPECT_EQ(back.FindKey("OLD"), -1);
  EXPECT_EQ(back.FindKey("NEW"), 0);
}

TEST_F(ParadoxTableTest, StagedTablesReplaceOldOnesOnlyOnCommitAndDiscardLeavesNothingNew) {
  TParadoxTable old(YearTableDef());
  old.Post(Num("OLD", 1));
  old.Save(PathOf("old.zhf"));
  TParadoxTable table(YearTableDef());
  table.Post(Num("NEW", 2));
  {
    TStagedFiles staged;
    table.SaveStaged(PathOf("old.zhf"), staged);
    table.SaveStaged(PathOf("fresh.zhf"), staged);
    EXPECT_EQ(TParadoxTable::Open(PathOf("old.zhf")).FindKey("OLD"), 0); // the old table stays whole
  } // discarded
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), QStringList({"old.mb", "old.px", "old.zhf"}));
  EXPECT_EQ(TParadoxTable::Open(PathOf("old.zhf")).FindKey("OLD"), 0);

  TStagedFiles staged;
  table.SaveStaged(PathOf("old.zhf"), staged);
  table.SaveStaged(PathOf("fresh.zhf"), staged);
  ASSERT_TRUE(staged.Commit());
  EXPECT_EQ(TParadoxTable::Open(PathOf("old.zhf")).FindKey("NEW"), 0);
  EXPECT_EQ(TParadoxTable::Open(PathOf("fresh.zhf")).FindKey("NEW"), 0);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 6); // no temporary file left
  EXPECT_TRUE(TParadoxTable::Remove(PathOf("fresh.zhf")));
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files).size(), 3);
}

TEST_F(ParadoxTableTest, CommitCountsReplacedFilesAndNeverPutsAFileInPlaceOfAFolder) {
  QFile old(PathOf("old.bin"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  TStagedFiles staged;
  ASSERT_TRUE(staged.Write(PathOf("old.bin"), "new"));
  ASSERT_TRUE(staged.Write(PathOf("free.bin"), "free"));
  int replaced = -1;
  ASSERT_TRUE(staged.Commit(&replaced));
  EXPECT_EQ(replaced, 1);
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "new");

  ASSERT_TRUE(QDir(FDir.path()).mkdir("folder.bin"));
  TStagedFiles blocked;
  ASSERT_TRUE(blocked.Write(PathOf("folder.bin"), "x"));
  EXPECT_FALSE(blocked.Commit(&replaced));
  EXPECT_EQ(replaced, 0);
  EXPECT_TRUE(QFileInfo(PathOf("folder.bin")).isDir());
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList({"folder.bin", "free.bin", "old.bin"}));
}

TEST_F(ParadoxTableTest, BadRecordsAndBadFilesAreRefused) {
  TParadoxTable table(YearTableDef());
  EXPECT_THROW(table.Post(Num("", 1)), EParadoxError);
  EXPECT_THROW(table.Post({TValue(), qint16(1), 1.0, TValue(), TValue()}), EParadoxError);
  EXPECT_THROW(table.Post({QString("A"), 1.0, 1.0, TValue(), TValue()}), EParadoxError);
  EXPECT_THROW(table.Post({QString("A")}), EParadoxError);
  EXPECT_EQ(table.RecordCount(), 0);

  EXPECT_THROW(TParadoxTable::Open(PathOf("missing.zhf")), EParadoxError);
  QFile junk(PathOf("junk.zhf"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write(QByteArray(100, 'j'));
  junk.close();
  EXPECT_THROW(TParadoxTable::Open(PathOf("junk.zhf")), EParadoxError);
  EXPECT_THROW(table.Save(PathOf("no/such/folder/t.zhf")), EParadoxError);
}

TEST_F(ParadoxTableTest, DamagedFilesAreRefusedWithoutCrashing) {
  TParadoxTable table(YearTableDef());
  for (int i = 0; i < 100; ++i) table.Post(Num(QString("K%1").arg(i), i));
  table.Post(Text("LONG", QString("memo ").repeated(40)));
  const QString path = PathOf("d.zhf");
  table.Save(path);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray whole = file.readAll();
  file.close();
  QFile memo(TParadoxTable::Files(path)[2]);
  ASSERT_TRUE(memo.open(QIODevice::ReadOnly));
  const QByteArray memoWhole = memo.readAll();
  memo.close();
  auto write = [](const QString& p, const QByteArray& bytes) {
    QFile f(p);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  };
  for (qsizetype cut : {qsizetype(0), qsizetype(10), qsizetype(120), qsizetype(2048), qsizetype(3000), whole.size() - 1}) {
    write(path, whole.left(cut));
    EXPECT_THROW(TParadoxTable::Open(path), EParadoxError) << cut;
  }
  write(path, whole);
  write(TParadoxTable::Files(path)[2], memoWhole.left(100)); // the memo file cut short
  EXPECT_THROW(TParadoxTable::Open(path), EParadoxError);
}

TEST_F(ParadoxTableTest, BrokenChainsOfDataBlocksAreRefusedNotWalked) {
  // Data blocks of 2 KB after a header, chained 1 -> 2 -> ... -> last -> 0.
  TParadoxTable table(YearTableDef());
  for (int i = 0; i < 150; ++i) table.Post(Num(QString("K%1").arg(i, 3, 10, QChar('0')), i));
  const QString path = PathOf("chain.zhf");
  table.Save(path);
  const QByteArray whole = FileBytes(path);
  auto word = [&](int at) { return quint16(quint8(whole[at]) | quint8(whole[at + 1]) << 8); };
  const int header = word(2), blocks = word(0x0C);
  ASSERT_GE(blocks, 3);
  ASSERT_EQ(whole.size(), header + blocks * 2048);
  auto block = [&](int b) { return header + (b - 1) * 2048; };
  struct TCase {
    const char* What;
    int Offset;
    quint16 Value;
  } cases[] = {
      {"a block that points to itself", block(2), 2},
      {"a cycle back to the first block", block(3), 1},
      {"a next block past the file's blocks", block(1), quint16(blocks + 5)},
      {"a first block past the file's blocks", 0x0E, quint16(blocks + 1)},
      {"more records than a block holds", block(1) + 4, 2048},
      {"a last block that is not the end of the chain", 0x10, 2},
      {"more records counted than the blocks hold", 0x06, 7},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    QByteArray bytes = whole;
    bytes[c.Offset] = char(c.Value & 0xFF);
    bytes[c.Offset + 1] = char(c.Value >> 8);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    f.close();
    EXPECT_THROW(TParadoxTable::Open(path), EParadoxError);
  }
}

TEST(FuzzCorpus, ParadoxInputsOpenOrFailCleanly) {
  zelvane::ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/paradox_fuzzer"), FuzzParadoxTable);
}

} // namespace
