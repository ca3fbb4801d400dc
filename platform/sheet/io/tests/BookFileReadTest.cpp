// Book files read: sheet parts unpacked apart and refused when damaged, sheets read through
// windows and side by side with the shared strings, cells in or out of order, and reads among the
// workspace's other books.
#include "platform/sheet/io/tests/BookFileFixture.h"
#include "platform/sheet/io/tests/QStringPrint.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/CompiledSheet.h"
#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/io/ZipPackage.h"

#include <gtest/gtest.h>
#include <QFile>
#include <algorithm>
#include <tuple>
#include <zlib.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::test;

namespace {

// Where the stored bytes of the first sheet's part lie in a package (they follow its local header).
std::pair<qsizetype, qsizetype> StoredSheetBytes(const QByteArray& package) {
  const qsizetype name = package.indexOf("xl/worksheets/sheet1.xml");
  if (name < 30) return {0, 0};
  const auto u16 = [&](qsizetype at) { return int(quint8(package[at])) | int(quint8(package[at + 1])) << 8; };
  const qsizetype header = name - 30;
  return {name + u16(header + 26) + u16(header + 28), u16(header + 18) | qsizetype(u16(header + 20)) << 16};
}

// How many of the bytes at [First, First + Count) in steps of Step, each changed in turn, make the
// read of the package's first sheet refused, the sheet's part named.
int RefusedChanges(const QByteArray& good, qsizetype first, qsizetype count, qsizetype step) {
  int refused = 0;
  for (qsizetype at = first; at < first + count; at += step) {
    QByteArray damaged = good;
    damaged[at] = char(damaged[at] ^ 0x01);
    TWorkspace space;
    try {
      ReadFirstSheet(damaged, space);
    } catch (const EBookFileError& e) {
      EXPECT_EQ(e.Part(), QStringLiteral("xl/worksheets/sheet1.xml"));
      ++refused;
    }
  }
  return refused;
}

// Rows 1..Count, column A holding seven times the row's number.
std::string SevensRows(int count) {
  std::string rows;
  for (int r = 1; r <= count; ++r) rows += "<row r=\"" + std::to_string(r) + "\"><c><v>" + std::to_string(r * 7) + "</v></c></row>";
  return rows;
}

// The package with the first sheet's part stored as Stored and declared as Size bytes of CRC-32
// Crc, in its local header and its central directory entry. The sheet's part must be the last
// one stored (a package of one sheet and no other part after it).
QByteArray WithSheetStoredAs(const QByteArray& package, const QByteArray& stored, quint32 size, quint32 crc) {
  const auto [data, packed] = StoredSheetBytes(package);
  const QByteArray name("xl/worksheets/sheet1.xml");
  const qsizetype local = package.indexOf(name) - 30, central = package.indexOf(name, data + packed) - 46;
  const auto put = [](QByteArray& to, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) to[at + i] = char((v >> (8 * i)) & 0xFF);
  };
  QByteArray out = package.left(data) + stored + package.mid(data + packed);
  const qsizetype moved = stored.size() - packed;
  put(out, local + 14, crc), put(out, local + 18, quint32(stored.size())), put(out, local + 22, size);
  put(out, central + moved + 16, crc), put(out, central + moved + 20, quint32(stored.size())), put(out, central + moved + 24, size);
  const qsizetype end = out.size() - 22; // the end record, without a comment
  const quint32 directory = quint32(quint8(out[end + 16])) | quint32(quint8(out[end + 17])) << 8 |
                            quint32(quint8(out[end + 18])) << 16 | quint32(quint8(out[end + 19])) << 24;
  put(out, end + 16, quint32(qint64(directory) + moved));
  return out;
}

} // namespace

// Sheet parts are unpacked apart from the package: a part whose stored bytes were changed is
// refused, whether the change breaks the stream or only its checksum.
TEST_F(BookFileTest, DamagedSheetPartsAreRefused) {
  const QByteArray good = Package(SevensRows(200));
  {
    TWorkspace space;
    EXPECT_EQ(ReadFirstSheet(good, space).Number(200, 1), 1400);
  }
  const auto [data, packed] = StoredSheetBytes(good);
  ASSERT_GT(packed, 16);
  // Every byte in turn: most changes break the stream, some give other text of the right size.
  EXPECT_EQ(RefusedChanges(good, data, packed, 1), packed);
}

// A sheet part is read only when its stream unpacks to exactly what the package declares and ends
// where its stored bytes end: bytes after the stream, a stream longer than its declared size (its
// checksum that of the shorter text) or one cut short are refused, naming the part.
TEST_F(BookFileTest, SheetPartsWhoseStreamAndSizesDisagreeAreRefused) {
  const QByteArray good = Package(SevensRows(300));
  const auto [data, packed] = StoredSheetBytes(good);
  const QByteArray stored = good.mid(data, packed);
  const std::string text = TZipReader(good, QStringLiteral("x.xlsx")).Read(QStringLiteral("xl/worksheets/sheet1.xml")).toStdString();
  const auto crcOf = [](const std::string& t) { return quint32(crc32(0L, reinterpret_cast<const Bytef*>(t.data()), uInt(t.size()))); };
  const quint32 size = quint32(text.size()), crc = crcOf(text);
  const struct {
    const char* What;
    QByteArray Stored;
    quint32 Size, Crc;
    bool Read;
  } cases[] = {
      {"as written", stored, size, crc, true},
      {"a byte after the stream", stored + QByteArray(1, '\0'), size, crc, false},
      {"bytes after the stream", stored + QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9), size, crc, false},
      {"a size a byte short", stored, size - 1, crcOf(text.substr(0, text.size() - 1)), false},
      {"a stream cut short", stored.left(stored.size() - 2), size, crc, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    TWorkspace space;
    try {
      EXPECT_EQ(ReadFirstSheet(WithSheetStoredAs(good, c.Stored, c.Size, c.Crc), space).Number(300, 1), 2100);
      EXPECT_TRUE(c.Read) << "read, where a refusal was expected";
    } catch (const EBookFileError& e) {
      EXPECT_FALSE(c.Read) << e.Message().toStdString();
      EXPECT_EQ(e.Part(), QStringLiteral("xl/worksheets/sheet1.xml"));
    }
  }
}

// Sheets many times larger than the window they are unpacked through read as written wherever
// the windows cut them, and come back the same once saved: tags with a prefix, shared formulas,
// inline strings, what follows the cells. A change of their stored bytes anywhere is refused.
TEST_F(BookFileTest, LargeSheetsReadThroughWindowsAsWritten) {
  constexpr int kRows = 8000;
  std::string cells;
  for (int r = 1; r <= kRows; ++r) {
    const std::string R = std::to_string(r);
    cells += "<x:row r=\"" + R + "\"><x:c r=\"A" + R + "\"><x:v>" + std::to_string(r * 3) + "</x:v></x:c>";
    cells += r == 1 ? "<x:c r=\"B1\"><x:f t=\"shared\" ref=\"B1:B" + std::to_string(kRows) + "\" si=\"0\">A1*2+1</x:f><x:v>7</x:v></x:c>"
                    : "<x:c r=\"B" + R + "\"><x:f t=\"shared\" si=\"0\"/><x:v>0</x:v></x:c>";
    cells += "<x:c r=\"C" + R + "\" t=\"inlineStr\"><x:is><x:t>t &amp; " + R + "</x:t></x:is></x:c></x:row>";
  }
  ASSERT_GT(cells.size(), 6 * kScanWindow);
  const QByteArray package = PackageOfWorksheets(
      {"<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><x:sheetData>" + cells +
       "</x:sheetData><x:pageMargins left=\"0.25\" right=\"0.5\" top=\"1\" bottom=\"1\" header=\"0.3\" footer=\"0.3\"/></x:worksheet>"});

  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("big.xlsx"));
  TBookFormat format;
  ReadXlsx(package, QStringLiteral("big.xlsx"), book, format);
  space.FullRecalc();
  const TSheet& sheet = book.Sheet(1);
  EXPECT_EQ(format.Sheet(sheet).Print.MarginLeft, 0.25);
  for (int r = 1; r <= kRows; ++r) {
    ASSERT_EQ(sheet.Number(r, 1), 3 * r) << r;
    ASSERT_EQ(sheet.Formula(r, 2), QStringLiteral("A%1*2+1").arg(r)) << r;
    ASSERT_EQ(sheet.Number(r, 2), 6 * r + 1) << r;
    ASSERT_EQ(sheet.Text(r, 3), QStringLiteral("t & %1").arg(r)) << r;
  }

  TWorkspace again;
  TWorkbook& copy = again.AddBook(QStringLiteral("big.xlsx"));
  TBookFormat copyFormat;
  ReadXlsx(WriteXlsx(book, format, QStringLiteral("big.xlsx")), QStringLiteral("big.xlsx"), copy, copyFormat);
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= 3; ++c) {
      ASSERT_EQ(copy.Sheet(1).Formula(r, c), sheet.Formula(r, c)) << r << " " << c;
      ASSERT_EQ(copy.Sheet(1).Text(r, c), sheet.Text(r, c)) << r << " " << c;
    }

  const auto [data, packed] = StoredSheetBytes(package);
  ASSERT_GT(packed, 4096);
  EXPECT_EQ(RefusedChanges(package, data, packed, packed / 61), (packed + packed / 61 - 1) / (packed / 61));
}

// Sheets are read side by side by as many threads as the machine has. On one, two or more
// threads the book comes out the same (formulas of one sheet reading the next included), and of
// two damaged sheets the first in the book is the one reported, whichever failed first.
TEST_F(BookFileTest, SheetsReadOnOneTwoOrMoreThreadsGiveOneBook) {
  std::vector<std::string> sheets;
  for (int s = 1; s <= 5; ++s) {
    std::string rows;
    for (int r = 1; r <= 40 * s; ++r) {
      const std::string n = std::to_string(r);
      std::string next; // the same row of the next sheet
      if (s < 5) next.append("S").append(std::to_string(s + 1)).append("!A").append(n).append("+");
      rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(r * s) + "</v></c><c r=\"B" + n + "\"><f>" + next +
              "A" + n + "*2</f></c></row>";
    }
    sheets.push_back(rows);
  }
  const QByteArray good = PackageOfSheets(sheets);
  std::vector<std::string> broken = sheets;
  for (const std::size_t s : {1, 4}) // S2 and S5
    broken[s] += "<row r=\"900\"><c r=\"A900\"><f>SUM(</f></c></row>";
  const QByteArray bad = PackageOfSheets(broken);
  auto read = [&](int threads) {
    SetWorkerThreads(threads);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
    TBookFormat format;
    ReadXlsx(good, QStringLiteral("x.xlsx"), book, format);
    space.FullRecalc();
    std::vector<std::pair<QString, double>> cells;
    for (int s = 1; s <= book.SheetCount(); ++s)
      for (int r = 1; r <= 200; ++r)
        for (int c = 1; c <= 2; ++c)
          if (book.Sheet(s).Slot(r, c)) cells.emplace_back(book.Sheet(s).Formula(r, c), book.Sheet(s).Number(r, c));
    QString reported;
    try {
      TWorkspace other;
      TBookFormat f;
      ReadXlsx(bad, QStringLiteral("x.xlsx"), other.AddBook(QStringLiteral("x.xlsx")), f);
    } catch (const EBookFileError& e) {
      reported = e.Part();
    }
    SetWorkerThreads(0);
    return std::make_pair(cells, reported);
  };
  const auto one = read(1);
  ASSERT_EQ(one.first.size(), std::size_t(2 * 40 * (1 + 2 + 3 + 4 + 5)));
  EXPECT_EQ(one.first[1], std::make_pair(QStringLiteral("S2!A1+A1*2"), 2.0 + 1 * 2));
  EXPECT_EQ(one.second, QStringLiteral("xl/worksheets/sheet2.xml"));
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    const auto more = read(threads);
    EXPECT_EQ(more.first, one.first);
    EXPECT_EQ(more.second, one.second);
  }
}

// The shared strings are read beside the sheets, whose cells take them once read: the same texts
// on any thread count, from the sheets' compiled cells or from their XML; damaged strings are
// refused naming their part, however far the sheets got.
TEST_F(BookFileTest, SharedStringsReadBesideTheSheetsGiveOneBook) {
  const std::string stringsRel =
      "<Relationship Id=\"ss\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/>";
  const std::string head = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  std::string strings = head;
  // (many strings: a sheet that took them before they are all read would miss some)
  for (int i = 0; i < 200000; ++i) strings += "<si><t>texte n\xC2\xB0" + std::to_string(i) + "</t></si>";
  strings += "</sst>";
  std::vector<std::string> sheets;
  for (int s = 1; s <= 6; ++s) {
    std::string rows;
    for (int r = 1; r <= 60; ++r) {
      const std::string n = std::to_string(r);
      rows += "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string((r * s * 3331) % 200000) + "</v></c><c r=\"B" + n +
              "\"><f>LEN(A" + n + ")</f></c></row>";
    }
    sheets.push_back(rows);
  }
  const QByteArray good = PackageOfSheets(sheets, {{QStringLiteral("xl/sharedStrings.xml"), strings}}, stringsRel);
  const std::string damaged = head + "<si><t>x</t></si><si><t>open</sst>";
  const QByteArray bad = PackageOfSheets(sheets, {{QStringLiteral("xl/sharedStrings.xml"), damaged}}, stringsRel);
  // The same packages with their sheets' compiled cells.
  const auto compiledOf = [&](const QByteArray& data, const char* name) {
    const QString path = Dir.filePath(QString::fromUtf8(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(data) == data.size());
    f.close();
    WriteCompiledSheets(path);
    std::unique_ptr<TLargeBlock> keep;
    const QByteArray view = ReadBookBytes(path, keep);
    return QByteArray(view.constData(), view.size());
  };
  const QByteArray goodCompiled = compiledOf(good, "good.xlsx");
  // (the compiled cells stand for the sheets' parts, whatever the strings)
  const QByteArray badCompiled = [&] {
    TZipReader from(goodCompiled, QStringLiteral("good.xlsx"));
    TZipWriter to;
    for (const QString& part : from.Parts()) {
      const QByteArray bytes = from.Read(part);
      to.Add(part, part == QLatin1String("xl/sharedStrings.xml") ? damaged : bytes.toStdString());
    }
    return to.Finish(QStringLiteral("bad.xlsx"));
  }();
  struct TRead {
    std::vector<QString> Texts;
    std::vector<double> Lengths;
    int Compiled = 0;
    QString Refused; // the part named by the refusal of the damaged package
  };
  const auto read = [&](int threads, bool compiled) {
    SetWorkerThreads(threads);
    TRead out;
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
    TBookFormat format;
    ReadXlsx(compiled ? goodCompiled : good, QStringLiteral("x.xlsx"), book, format, TReadLimits(), &out.Compiled);
    space.FullRecalc();
    for (int s = 1; s <= book.SheetCount(); ++s)
      for (int r = 1; r <= 60; ++r) {
        out.Texts.push_back(book.Sheet(s).Value(r, 1).AsText());
        out.Lengths.push_back(book.Sheet(s).Number(r, 2));
      }
    try {
      TWorkspace other;
      TBookFormat f;
      ReadXlsx(compiled ? badCompiled : bad, QStringLiteral("x.xlsx"), other.AddBook(QStringLiteral("x.xlsx")), f);
    } catch (const EBookFileError& e) {
      out.Refused = e.Part();
    }
    SetWorkerThreads(0);
    return out;
  };
  const TRead one = read(1, false);
  ASSERT_EQ(one.Texts.size(), 360u);
  EXPECT_EQ(one.Texts[6], QStringLiteral("texte n°23317"));
  EXPECT_EQ(one.Lengths[6], 13.0);
  EXPECT_EQ(one.Texts.back(), QStringLiteral("texte n°199160")); // 60 * 6 * 3331 % 200000
  EXPECT_EQ(one.Compiled, 0);
  EXPECT_EQ(one.Refused, QStringLiteral("xl/sharedStrings.xml"));
  for (const bool compiled : {false, true})
    for (const int threads : {1, 2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << threads << (compiled ? " compiled" : ""));
      const TRead more = read(threads, compiled);
      EXPECT_EQ(more.Texts, one.Texts);
      EXPECT_EQ(more.Lengths, one.Lengths);
      EXPECT_EQ(more.Compiled, compiled ? 6 : 0);
      EXPECT_EQ(more.Refused, one.Refused);
    }
}

// A sheet whose cells each follow the one before, row by row, is placed straight into its slots;
// out of order or repeated, its cells are set one by one as edits. Both give one sheet: the same
// cells (a slot only where a cell holds something), values, extent and revision, the same
// results and the same bytes saved; a repeated cell keeps what came last.
TEST_F(BookFileTest, CellsInOrderOutOfOrderOrRepeatedGiveOneSheet) {
  // A number, an inline text, a boolean, an error, a number that is not finite, a formula with
  // and without its result, a cell holding nothing.
  auto row = [](int r, const std::string& a) {
    const std::string R = std::to_string(r);
    return "<row r=\"" + R + "\"><c r=\"A" + R + "\"><v>" + a + "</v></c><c r=\"B" + R + "\" t=\"inlineStr\"><is><t>t" + R +
           "</t></is></c><c r=\"C" + R + "\" t=\"b\"><v>1</v></c><c r=\"D" + R + "\" t=\"e\"><v>#DIV/0!</v></c><c r=\"E" + R +
           "\"><v>inf</v></c><c r=\"F" + R + "\"><f>A" + R + "*2</f><v>9</v></c><c r=\"G" + R + "\"><f>SUM(A$1:A" + R +
           ")</f></c><c r=\"H" + R + "\"/></row>";
  };
  std::string ordered, reversed, withSeven;
  for (int r = 1; r <= 5; ++r) {
    ordered += row(r, std::to_string(r) + ".5");
    reversed = row(r, std::to_string(r) + ".5") + reversed;
    withSeven += row(r, r == 2 ? "7" : std::to_string(r) + ".5");
  }
  const std::string repeated = ordered + "<row r=\"2\"><c r=\"A2\"><v>7</v></c></row>";
  struct TRead {
    std::vector<std::tuple<int, int, QString, int, QString>> Cells; // before recalculation
    std::vector<std::pair<QString, double>> Results;
    int LastRow = 0, LastCol = 0;
    std::uint64_t Revision = 0;
    QByteArray Saved;
  };
  auto read = [](const std::string& rows) {
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
    TBookFormat format;
    ReadXlsx(Package(rows), QStringLiteral("x.xlsx"), book, format);
    const TSheet& s = book.Sheet(1);
    TRead got;
    for (int c = 1; c <= s.ColumnCount(); ++c)
      for (int r = 1; r <= s.ColumnLength(c); ++r) got.Cells.emplace_back(r, c, s.Formula(r, c), s.CellType(r, c), s.Text(r, c));
    got.LastRow = s.LastRow();
    got.LastCol = s.LastCol();
    got.Revision = s.Revision();
    space.FullRecalc();
    for (int c = 1; c <= s.ColumnCount(); ++c)
      for (int r = 1; r <= s.ColumnLength(c); ++r) got.Results.emplace_back(s.Text(r, c), s.Number(r, c));
    got.Saved = WriteXlsx(book, format, QStringLiteral("x.xlsx"));
    return got;
  };
  const TRead inOrder = read(ordered);
  ASSERT_EQ(inOrder.Cells.size(), std::size_t(7 * 5)); // no slot for the empty cells of column H
  EXPECT_EQ(inOrder.LastRow, 5);
  EXPECT_EQ(inOrder.LastCol, 7);
  EXPECT_EQ(inOrder.Revision, std::uint64_t(7 * 5));
  EXPECT_EQ(std::get<3>(inOrder.Cells[4 * 5]), ctError); // E1: not finite
  EXPECT_EQ(std::get<4>(inOrder.Cells[4 * 5]), QStringLiteral("#NUM!"));
  EXPECT_EQ(std::get<4>(inOrder.Cells[5 * 5]), QStringLiteral("9")); // F1 as saved
  EXPECT_EQ(inOrder.Results[5 * 5].second, 3);     // F1 computed
  EXPECT_EQ(inOrder.Results[6 * 5 + 1].second, 4); // G2 = A1 + A2
  const TRead outOfOrder = read(reversed);
  EXPECT_EQ(outOfOrder.Cells, inOrder.Cells);
  EXPECT_EQ(outOfOrder.Results, inOrder.Results);
  EXPECT_EQ(outOfOrder.LastRow, inOrder.LastRow);
  EXPECT_EQ(outOfOrder.LastCol, inOrder.LastCol);
  EXPECT_EQ(outOfOrder.Revision, inOrder.Revision);
  EXPECT_EQ(outOfOrder.Saved, inOrder.Saved);
  const TRead twice = read(repeated), once = read(withSeven);
  EXPECT_EQ(twice.Cells, once.Cells);
  EXPECT_EQ(twice.Results, once.Results);
  EXPECT_EQ(twice.Results[6 * 5 + 1].second, 8.5); // G2 = A1 + the last A2
  EXPECT_EQ(twice.Saved, once.Saved);
}

// However many threads read a book, it comes out the same: its formulas numbered alike and the
// same bytes saved, with a sheet set one by one (cells out of order) among sheets placed as read.
TEST_F(BookFileTest, BooksReadOnAnyThreadCountSaveTheSameBytes) {
  std::vector<std::string> sheets;
  for (int s = 1; s <= 6; ++s) {
    std::vector<std::string> rows;
    for (int r = 1; r <= 30 * s; ++r) {
      const std::string n = std::to_string(r);
      std::string next; // the same row of the next sheet
      if (s < 6) next.append("S").append(std::to_string(s + 1)).append("!A").append(n).append("+");
      rows.push_back("<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + std::to_string(r + s) + "</v></c><c r=\"B" + n + "\"><f>" +
                     next + "A" + n + "*2</f></c><c r=\"C" + n + "\"><f>SUM(B$1:B" + n + ")</f></c></row>");
    }
    if (s == 3) std::reverse(rows.begin(), rows.end());
    std::string data;
    for (const std::string& r : rows) data += r;
    sheets.push_back(data);
  }
  const QByteArray package = PackageOfSheets(sheets);
  auto read = [&](int threads) {
    SetWorkerThreads(threads);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
    TBookFormat format;
    ReadXlsx(package, QStringLiteral("x.xlsx"), book, format);
    SetWorkerThreads(0);
    std::vector<std::tuple<int, int, int>> numbering;
    for (const TFormulaCell& fc : space.FormulaCells()) numbering.emplace_back(fc.Sheet ? fc.Sheet->Index() : 0, fc.Row, fc.Col);
    space.FullRecalc();
    return std::make_tuple(numbering, WriteXlsx(book, format, QStringLiteral("x.xlsx")), book.Sheet(1).Number(30, 3));
  };
  const auto one = read(1);
  ASSERT_EQ(std::get<0>(one).size(), std::size_t(2 * 30 * (1 + 2 + 3 + 4 + 5 + 6)));
  EXPECT_EQ(std::get<0>(one)[0], std::make_tuple(1, 1, 2)); // in the book's order, row by row
  EXPECT_GT(std::get<2>(one), 0);
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    const auto more = read(threads);
    EXPECT_EQ(std::get<0>(more), std::get<0>(one));
    EXPECT_EQ(std::get<1>(more), std::get<1>(one));
    EXPECT_EQ(std::get<2>(more), std::get<2>(one));
  }
}

// A read that fails on a later sheet, after earlier sheets were placed, leaves the workspace's
// other formulas alone, also once the half-read book is closed.
TEST_F(BookFileTest, FailedReadLeavesTheOtherBooksFormulas) {
  TWorkspace space;
  TWorkbook& kept = space.AddBook(QStringLiteral("a.xlsx"));
  TSheet& sheet = kept.AddSheet(QStringLiteral("A"));
  sheet.SetNumber(1, 1, 5);
  sheet.SetFormula(1, 2, QStringLiteral("A1*2"));
  sheet.SetFormula(1, 3, QStringLiteral("B1+1"));
  kept.Recalc();
  const QByteArray bad = PackageOfSheets({"<row r=\"1\"><c r=\"A1\"><f>1+1</f></c><c r=\"B1\"><f>A1*3</f></c></row>",
                                          "<row r=\"1\"><c r=\"A1\"><f>SUM(</f></c></row>"});
  TWorkbook& broken = space.AddBook(QStringLiteral("b.xlsx"));
  TBookFormat format;
  EXPECT_THROW(ReadXlsx(bad, QStringLiteral("b.xlsx"), broken, format), EBookFileError);
  space.RemoveBook(broken);
  sheet.SetNumber(1, 1, 6);
  kept.Recalc();
  EXPECT_EQ(sheet.Formula(1, 2), QStringLiteral("A1*2"));
  EXPECT_EQ(sheet.Number(1, 3), 13);
}

// A book read into a workspace where another book already reads its cells: the reading book
// gets them at its next recalculation, whether the book read is small (its cells traced one by
// one) or large (every formula waits).
TEST_F(BookFileTest, BookReadLaterFeedsTheBookReadingIt) {
  for (const int rows : {3, 3000}) {
    SCOPED_TRACE(rows);
    TWorkspace space;
    TWorkbook& reader = space.AddBook(QStringLiteral("a.xlsx"));
    TSheet& sheet = reader.AddSheet(QStringLiteral("A"));
    sheet.SetFormula(1, 1, QStringLiteral("[b.xlsx]S1!B%1+1").arg(rows));
    reader.Recalc();
    EXPECT_EQ(sheet.Value(1, 1).AsError(), TErrorKind::Ref);
    std::string data;
    for (int r = 1; r <= rows; ++r) {
      const std::string n = std::to_string(r);
      data += "<row r=\"" + n + "\"><c r=\"A" + n + "\"><v>" + n + "</v></c><c r=\"B" + n + "\"><f>A" + n + "*2</f></c></row>";
    }
    TBookFormat format;
    ReadXlsx(Package(data), QStringLiteral("b.xlsx"), space.AddBook(QStringLiteral("b.xlsx")), format);
    reader.Recalc();
    EXPECT_EQ(sheet.Number(1, 1), 2.0 * rows + 1);
  }
}
