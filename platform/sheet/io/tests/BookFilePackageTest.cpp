// Book files' packages: parts compressed as written or whole, large sheets written in pieces on any
// thread count, hostile files and deeply nested parts.
#include "platform/sheet/io/tests/BookFileFixture.h"
#include "platform/sheet/io/tests/QStringPrint.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/io/ZipPackage.h"

#include <gtest/gtest.h>
#include <numeric>
#include <zlib.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::test;

// Parts compressed while written read back as the text fed, whatever the pieces, next to
// parts added whole; a sheet longer than a chunk of text survives a save with its neighbours.
TEST_F(BookFileTest, PartsCompressedAsWrittenReadBackWhole) {
  std::string big;
  for (int i = 0; big.size() < (3u << 20); ++i) big += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 104729) + "</v></c></row>";
  const struct {
    const char* Name;
    std::string Text;
    std::size_t Piece;
  } cases[] = {{"empty", "", 1}, {"one piece", "<x>a &amp; b</x>", 1000}, {"byte by byte", "<x>abc</x>", 1},
               {"large, many pieces", big, 65521}, {"large, one piece", big, big.size()}};
  TZipWriter zip;
  zip.Add(QStringLiteral("whole.xml"), "<whole/>");
  for (const auto& c : cases) {
    TPartDeflater part;
    for (std::size_t at = 0; at < c.Text.size(); at += c.Piece) part.Feed(std::string_view(c.Text).substr(at, c.Piece));
    part.Finish();
    zip.Add(QString::fromLatin1(c.Name), std::move(part));
  }
  TZipReader read(zip.Finish(QStringLiteral("t.zip")), QStringLiteral("t.zip"));
  EXPECT_EQ(read.Read(QStringLiteral("whole.xml")).toStdString(), "<whole/>");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(read.PartSize(QString::fromLatin1(c.Name)), qint64(c.Text.size()));
    EXPECT_TRUE(read.Read(QString::fromLatin1(c.Name)).toStdString() == c.Text);
  }

  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("big.xlsx"));
  TSheet& large = book.AddSheet(QStringLiteral("Large"));
  book.AddSheet(QStringLiteral("Small")).SetText(1, 1, QStringLiteral("small"));
  constexpr int kRows = 40000;
  for (int r = 1; r <= kRows; ++r) {
    large.SetNumber(r, 1, r * 0.5);
    large.SetText(r, 2, QStringLiteral("t%1").arg(r % 97));
    large.SetFormula(r, 3, QStringLiteral("A%1*2").arg(r));
  }
  space.FullRecalc();
  TBookFormat format;
  const QByteArray bytes = WriteXlsx(book, format, QStringLiteral("big.xlsx"));
  EXPECT_GT(TZipReader(bytes, QStringLiteral("big.xlsx")).PartSize(QStringLiteral("xl/worksheets/sheet1.xml")), qint64(2u << 20));
  TWorkspace again;
  TWorkbook& back = again.AddBook(QStringLiteral("big.xlsx"));
  TBookFormat backFormat;
  ReadXlsx(bytes, QStringLiteral("big.xlsx"), back, backFormat);
  ASSERT_EQ(back.SheetCount(), 2);
  EXPECT_EQ(back.Sheet(2).Text(1, 1), QStringLiteral("small"));
  const TSheet& s = back.Sheet(1);
  for (int r : {1, 2, 9999, 20000, kRows}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(s.Number(r, 1), r * 0.5);
    EXPECT_EQ(s.Text(r, 2), QStringLiteral("t%1").arg(r % 97));
    EXPECT_EQ(s.Formula(r, 3), QStringLiteral("A%1*2").arg(r));
    EXPECT_EQ(s.Number(r, 3), r * 1.0);
  }
}
namespace {

// A raw deflate stream inflated by zlib alone; empty unless it ends, with nothing after its end,
// within Size bytes.
std::string InflatedByZlib(const char* data, std::size_t bytes, std::size_t size) {
  std::string inflated(size + 1, '\0');
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return {};
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  z.avail_in = uInt(bytes);
  z.next_out = reinterpret_cast<Bytef*>(inflated.data());
  z.avail_out = uInt(inflated.size());
  const bool ended = inflate(&z, Z_FINISH) == Z_STREAM_END && z.avail_in == 0;
  inflated.resize(z.total_out);
  inflateEnd(&z);
  return ended ? inflated : std::string();
}

} // namespace

// A part fed in pieces gives the same bytes on any number of threads, which inflate
// back to the text fed: with zlib alone and through our own reader. Words recur
// far apart, so history lost from one piece to the next would come out wrong.
TEST_F(BookFileTest, PartsDeflatedInPiecesInflateToTheirExactBytes) {
  constexpr std::size_t kPiece = TPartDeflater::kPiece;
  auto text = [](std::size_t size) {
    std::string t;
    for (std::uint32_t i = 0, x = 12345; t.size() < size; ++i, x = x * 1103515245u + 12345u)
      t += "<c r=\"A" + std::to_string(i) + "\"><v>" + std::to_string((x >> 8) % 1000) + "</v></c>";
    t.resize(size);
    return t;
  };
  const struct {
    const char* Name;
    std::string Text;
    std::size_t Feed; // bytes per Feed
  } cases[] = {{"empty", "", 1},
               {"less than a piece", text(kPiece - 1), 4093},
               {"one piece exactly", text(kPiece), kPiece},
               {"two pieces exactly", text(2 * kPiece), 7},
               {"a byte past a piece", text(kPiece + 1), 65536},
               {"many pieces", text(9 * kPiece + 333), 100003}};
  auto save = [&](int threads) {
    SetWorkerThreads(threads);
    TZipWriter zip;
    for (const auto& c : cases) {
      TPartDeflater part;
      for (std::size_t at = 0; at < c.Text.size(); at += c.Feed) part.Feed(std::string_view(c.Text).substr(at, c.Feed));
      part.Finish();
      zip.Add(QString::fromLatin1(c.Name), std::move(part));
    }
    SetWorkerThreads(0);
    return zip.Finish(QStringLiteral("t.zip"));
  };
  const QByteArray one = save(1);
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(save(threads) == one);
  }
  TZipReader read(one, QStringLiteral("t.zip"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const QString name = QString::fromLatin1(c.Name);
    const TZipReader::TPacked packed = read.ReadPacked(name);
    ASSERT_TRUE(packed.Deflated);
    EXPECT_TRUE(InflatedByZlib(packed.Data.constData(), std::size_t(packed.Data.size()), c.Text.size()) == c.Text);
    EXPECT_EQ(packed.Crc, std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(c.Text.data()), uInt(c.Text.size()))));
    EXPECT_TRUE(read.Unpack(packed).toStdString() == c.Text);
    EXPECT_TRUE(read.Read(name).toStdString() == c.Text);
  }
}

// A part deflated whole inflates with zlib to its exact bytes at the fast level and the others;
// one that deflate would not make smaller (noise, a few bytes) is kept as it is.
TEST_F(BookFileTest, PartsDeflatedWholeInflateToTheirExactBytes) {
  std::string noise(70000, '\0');
  for (std::uint32_t i = 0, x = 99; i < noise.size(); ++i, x = x * 1664525u + 1013904223u) noise[i] = char(x >> 24);
  std::string sheet;
  for (int i = 0; sheet.size() < (5u << 20); ++i)
    sheet += "<c r=\"B" + std::to_string(i) + "\" s=\"1\"><f t=\"shared\" si=\"1\"/><v>" + std::to_string(i * 0.37) + "</v></c>";
  const struct {
    const char* Name;
    std::string Text;
    bool Stored;
  } cases[] = {{"empty", "", true}, {"a few bytes", "<a/>", true}, {"noise", noise, true},
               {"noise after text", sheet.substr(0, 4000) + noise, false}, {"a large sheet", sheet, false}};
  for (const int level : {1, 6}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.Name) + " at level " + std::to_string(level));
      const TDeflatedPart p = DeflateWhole(c.Text, level);
      EXPECT_EQ(p.Size, c.Text.size());
      EXPECT_EQ(p.Crc, std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(c.Text.data()), uInt(c.Text.size()))));
      EXPECT_EQ(p.Stored, c.Stored);
      if (p.Stored) {
        EXPECT_TRUE(p.Data == c.Text);
        continue;
      }
      EXPECT_LT(p.Data.size(), c.Text.size());
      EXPECT_TRUE(InflatedByZlib(p.Data.data(), p.Data.size(), c.Text.size()) == c.Text);
    }
  }
}

// A book with sheets large enough to be deflated in pieces saves the same bytes on any number of
// threads, and reads back.
TEST_F(BookFileTest, LargeSheetsSaveTheSameBytesOnAnyThreadCount) {
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("big.xlsx"));
  for (int s = 1; s <= 3; ++s) {
    TSheet& sheet = book.AddSheet(QStringLiteral("S%1").arg(s));
    for (int r = 1; r <= 6000 * s; ++r) {
      sheet.SetNumber(r, 1, r / 7.0 - s);
      sheet.SetFormula(r, 2, QStringLiteral("A%1*%2").arg(r).arg(s));
    }
  }
  space.FullRecalc();
  TBookFormat format;
  auto save = [&](int threads) {
    SetWorkerThreads(threads);
    const QByteArray bytes = WriteXlsx(book, format, QStringLiteral("big.xlsx"));
    SetWorkerThreads(0);
    return bytes;
  };
  const QByteArray one = save(1);
  EXPECT_GT(TZipReader(one, QStringLiteral("big.xlsx")).PartSize(QStringLiteral("xl/worksheets/sheet3.xml")),
            qint64(4 * TPartDeflater::kPiece));
  for (const int threads : {2, 3, 8}) {
    SCOPED_TRACE(threads);
    EXPECT_TRUE(save(threads) == one);
  }
  TWorkspace again;
  TWorkbook& back = again.AddBook(QStringLiteral("big.xlsx"));
  TBookFormat backFormat;
  ReadXlsx(one, QStringLiteral("big.xlsx"), back, backFormat);
  ASSERT_EQ(back.SheetCount(), 3);
  for (int r : {1, 5999, 18000}) {
    SCOPED_TRACE(r);
    EXPECT_EQ(back.Sheet(3).Number(r, 1), r / 7.0 - 3);
    EXPECT_EQ(back.Sheet(3).Formula(r, 2), QStringLiteral("A%1*3").arg(r));
    EXPECT_EQ(back.Sheet(3).Number(r, 2), (r / 7.0 - 3) * 3);
  }
}

// A sheet's rows are made into text in pieces side by side: runs of shared formulas and rows that
// have a height but no cells come out across the pieces' bounds as from one text.
TEST_F(BookFileTest, LargeSheetsWriteAsOneTextAcrossTheirPieces) {
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("pieces.xlsx"));
  TSheet& sheet = book.AddSheet(QStringLiteral("S"));
  TBookFormat format;
  TSheetLayout& layout = format.Sheet(sheet).Layout;
  constexpr int kRows = 40000;
  const auto empty = [](int r) { return r % 1000 == 0; };
  for (int r = 1; r <= kRows; ++r) {
    if (empty(r)) {
      layout.SetRowHeight(r, 400);
      continue;
    }
    if (r % 777 == 0) layout.SetRowHeight(r, 300);
    sheet.SetNumber(r, 1, r * 0.5);
    sheet.SetFormula(r, 2, QStringLiteral("A%1*2").arg(r));
    sheet.SetFormula(r, 3, ((r / 7) % 2 ? QStringLiteral("A%1+1") : QStringLiteral("B%1-1")).arg(r));
  }
  space.FullRecalc();
  // Formulas as read are written shared down their runs.
  TWorkspace readSpace;
  TWorkbook& read = readSpace.AddBook(QStringLiteral("pieces.xlsx"));
  TBookFormat readFormat;
  ReadXlsx(WriteXlsx(book, format, QStringLiteral("pieces.xlsx")), QStringLiteral("pieces.xlsx"), read, readFormat);
  const QByteArray bytes = WriteXlsx(read, readFormat, QStringLiteral("pieces.xlsx"));
  const std::string xml = TZipReader(bytes, QStringLiteral("pieces.xlsx")).Read(QStringLiteral("xl/worksheets/sheet1.xml")).toStdString();
  ASSERT_GT(xml.size(), 8 * TPartDeflater::kPiece);

  // Every row once, in order: those with cells and the empty ones with their height.
  std::vector<int> rows;
  for (std::size_t at = xml.find("<row r=\""); at != std::string::npos; at = xml.find("<row r=\"", at + 1))
    rows.push_back(std::atoi(xml.c_str() + at + 8));
  std::vector<int> allRows(kRows);
  std::iota(allRows.begin(), allRows.end(), 1);
  EXPECT_TRUE(rows == allRows);
  // Column B: one run between two empty rows; column C: runs of up to 7 rows. A run of one cell
  // writes its formula whole.
  int runsB = 0, runsC = 0, alone = 0;
  for (int r = 1; r <= kRows; ++r) {
    if (empty(r)) continue;
    const bool startsB = r == 1 || empty(r - 1), startsC = startsB || (r / 7) % 2 != ((r - 1) / 7) % 2;
    const bool endsC = r == kRows || empty(r + 1) || (r / 7) % 2 != ((r + 1) / 7) % 2;
    runsB += startsB;
    runsC += startsC && !endsC;
    alone += startsC && endsC;
  }
  const auto count = [&](const std::string& what) {
    int n = 0;
    for (std::size_t at = xml.find(what); at != std::string::npos; at = xml.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("ref=\"B"), runsB);
  EXPECT_EQ(count("ref=\"C"), runsC);
  EXPECT_EQ(count("<f>"), alone);
  // The runs numbered in the order they begin.
  int next = 0;
  for (std::size_t at = xml.find("shared\" ref=\""); at != std::string::npos; at = xml.find("shared\" ref=\"", at + 1), ++next)
    if (const int si = std::atoi(xml.c_str() + xml.find("si=\"", at) + 4); si != next) {
      ADD_FAILURE() << "run " << next << " numbered " << si;
      break;
    }
  // Every cell reads back as it was.
  TWorkspace backSpace;
  TWorkbook& back = backSpace.AddBook(QStringLiteral("pieces.xlsx"));
  TBookFormat backFormat;
  ReadXlsx(bytes, QStringLiteral("pieces.xlsx"), back, backFormat);
  const TSheet& backSheet = back.Sheet(1);
  const TSheetLayout& backLayout = backFormat.Sheet(backSheet).Layout;
  int wrong = 0;
  for (int r = 1; r <= kRows && wrong < 5; ++r) {
    const bool same = backSheet.Formula(r, 2) == sheet.Formula(r, 2) && backSheet.Formula(r, 3) == sheet.Formula(r, 3) &&
                      backSheet.Number(r, 1) == sheet.Number(r, 1) && backLayout.RowHeight(r) == layout.RowHeight(r);
    if (!same) {
      ++wrong;
      ADD_FAILURE() << "row " << r << ": " << backSheet.Formula(r, 3).toStdString() << " for " << sheet.Formula(r, 3).toStdString();
    }
  }
}

TEST_F(BookFileTest, HostileFilesFailWithTheFileAndThePart) {
  TZipLimits small;
  small.MaxPartSize = 1 << 20;
  small.RatioFloor = 64 << 10;
  const std::string zeros(2 << 20, ' ');
  std::string manyColumns = "<row r=\"1048576\">";
  for (int c = 1; c <= 80; ++c) manyColumns += "<c r=\"" + ColumnLetters(c).toStdString() + "1048576\"><v>1</v></c>";
  manyColumns += "</row>";
  const QByteArray good = Package("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>");

  TZipLimits lowFloor;
  lowFloor.RatioFloor = 1 << 20;
  std::string cells;
  for (int r = 1; r <= 3000; ++r) cells += "<row r=\"" + std::to_string(r) + "\"><c><v>1</v></c><c><v>2</v></c></row>";

  struct TCase {
    const char* What;
    QByteArray Data;
    TZipLimits Limits;
    const char* Part; // expected in the message (its start when sheets race); empty for the package itself
    qint64 MaxCells = 0;
  } cases[] = {
      {"not a zip", QByteArray("PK\x03\x04 this is not really a zip archive"), {}, ""},
      {"truncated", good.left(good.size() / 2), {}, ""},
      {"bad XML", Package("<row r=\"1\"><c r=\"A1\"><v>1</v></row>"), {}, "xl/worksheets/sheet1.xml"},
      {"cell outside the sheet", Package("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>"), {}, "xl/worksheets/sheet1.xml"},
      {"row outside the sheet", Package("<row r=\"1048577\"><c><v>1</v></c></row>"), {}, "xl/worksheets/sheet1.xml"},
      {"huge dimensions", Package(manyColumns), {}, "xl/worksheets/sheet1.xml"},
      {"formula that does not parse", Package("<row r=\"1\"><c r=\"A1\"><f>SUM((1</f></c></row>"), {}, "xl/worksheets/sheet1.xml"},
      {"formula that does not parse after others placed",
       Package("<row r=\"1\"><c r=\"A1\"><f>1+1</f></c><c r=\"B1\"><v>2</v></c><c r=\"C1\"><f>SUM((1</f></c></row>"), {},
       "xl/worksheets/sheet1.xml"},
      {"zip bomb", Package(zeros), small, "xl/worksheets/sheet1.xml"},
      // Each sheet stays under the floor of the ratio check; together they expand too much.
      {"many parts of blanks", Package(std::string((1 << 20) - 1000, ' '), {}, 8), lowFloor, "xl/worksheets/sheet"},
      {"more cells than a book may hold", Package(cells, {}, 3), {}, "xl/worksheets/sheet", 10000},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("hostile.xlsx"));
    TBookFormat format;
    TReadLimits limits;
    limits.Zip = c.Limits;
    if (c.MaxCells) limits.MaxCells = c.MaxCells;
    try {
      ReadXlsx(c.Data, QStringLiteral("/models/hostile.xlsx"), book, format, limits);
      ADD_FAILURE() << "no error";
    } catch (const EBookFileError& e) {
      EXPECT_EQ(e.File(), QStringLiteral("/models/hostile.xlsx"));
      if (*c.Part) {
        EXPECT_TRUE(e.Part().startsWith(QString::fromUtf8(c.Part))) << e.Message().toStdString();
      }
      EXPECT_FALSE(e.Problem().isEmpty());
    }
  }
}

// Elements nested 200,000 deep, in each part a reader walks by itself or through the XML parser:
// read (the content after them still counts) or refused with the file named, never a crash.
TEST_F(BookFileTest, DeeplyNestedPartsReadWithoutExhaustingTheStack) {
  constexpr int kDepth = 200000;
  const auto nest = [](const std::string& name, const std::string& inner = {}) {
    std::string open, close;
    open.reserve(std::size_t(kDepth) * (name.size() + 2));
    close.reserve(std::size_t(kDepth) * (name.size() + 3));
    for (int i = 0; i < kDepth; ++i) {
      open += "<" + name + ">";
      close += "</" + name + ">";
    }
    return open + inner + close;
  };
  const std::string stringsRel =
      "<Relationship Id=\"ss\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\" "
      "Target=\"sharedStrings.xml\"/>";
  const std::string stylesRel =
      "<Relationship Id=\"st\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
      "Target=\"styles.xml\"/>";
  const std::string stringsHead = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
  const std::string a1Text = "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>";
  struct TCase {
    const char* What;
    QByteArray Data;
    const char* A1; // the text of A1 once read; empty: the file is refused
  } cases[] = {
      {"rows in a row", Package("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>seven</v></c>" + nest("row") + "</row>"), "seven"},
      {"elements in a cell", Package("<row r=\"1\"><c r=\"A1\" t=\"str\"><v>seven</v>" + nest("x") + "</c></row>"), "seven"},
      {"runs in an inline string",
       Package("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>seven</t>" + nest("r") + "</is></c></row>"), "seven"},
      {"runs in a shared string",
       PackageOfSheets({a1Text}, {{QStringLiteral("xl/sharedStrings.xml"), stringsHead + "<si><t>seven</t>" + nest("r") + "</si></sst>"}},
                       stringsRel),
       "seven"},
      {"items in the shared strings",
       PackageOfSheets({a1Text}, {{QStringLiteral("xl/sharedStrings.xml"), stringsHead + "<si><t>seven</t></si>" + nest("si") + "</sst>"}},
                       stringsRel),
       "seven"},
      {"elements in the styles",
       PackageOfSheets({"<row r=\"1\"><c r=\"A1\" t=\"str\"><v>seven</v></c></row>"},
                       {{QStringLiteral("xl/styles.xml"),
                         "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" + nest("fonts") + "</styleSheet>"}},
                       stylesRel),
       "seven"},
      {"rows never closed", Package("<row r=\"1\"><c r=\"A1\"><v>1</v></c>" + nest("row").substr(0, std::size_t(kDepth) * 5)), ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("deep.xlsx"));
    TBookFormat format;
    try {
      ReadXlsx(c.Data, QStringLiteral("/in/deep.xlsx"), book, format);
      ASSERT_TRUE(*c.A1) << "read, where a refusal was expected";
      EXPECT_EQ(book.Sheet(1).Value(1, 1).AsText(), QString::fromUtf8(c.A1));
    } catch (const EBookFileError& e) {
      EXPECT_FALSE(*c.A1) << e.Message().toStdString();
      EXPECT_EQ(e.File(), QStringLiteral("/in/deep.xlsx"));
    }
  }
}
