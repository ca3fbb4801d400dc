// Book files' formulas: shared formulas spread over their cells, cached results, numbers read, the
// shapes of a column's formulas, texts kept as read, columns starting low down and groups made
// from their patterns.
#include "platform/sheet/io/tests/BookFileFixture.h"
#include "platform/sheet/io/tests/QStringPrint.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/CompiledSheet.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/io/ZipPackage.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <bit>
#include <charconv>
#include <functional>

using namespace zelvane::sheet;
using namespace zelvane::sheet::test;

namespace {

// Six rows: column A holds the row's number, the next columns the formula texts given for the
// row; read into a book and computed.
struct TFormulaRows {
  TWorkspace Space;
  TWorkbook& Book = Space.AddBook(QStringLiteral("x.xlsx"));
  TBookFormat Format;
  explicit TFormulaRows(const std::function<std::vector<std::string>(int row)>& texts) {
    std::string rows;
    for (int r = 1; r <= 6; ++r) {
      const std::string R = std::to_string(r);
      rows += "<row r=\"" + R + "\"><c r=\"A" + R + "\"><v>" + R + "</v></c>";
      const std::vector<std::string> t = texts(r);
      for (std::size_t c = 0; c < t.size(); ++c) rows += "<c r=\"" + CellName(r, int(c) + 2).toStdString() + "\"><f>" + t[c] + "</f></c>";
      rows += "</row>";
    }
    ReadXlsx(Package(rows), QStringLiteral("x.xlsx"), Book, Format);
    Space.FullRecalc();
  }
  const TSheet& Sheet() const { return Book.Sheet(1); }
};

} // namespace

TEST_F(BookFileTest, SharedFormulasOfOtherProgramsAreSpreadOverTheirCells) {
  const QByteArray data = Package(
      "<row r=\"1\"><c r=\"A1\"><v>2</v></c><c r=\"B1\"><f t=\"shared\" ref=\"B1:B3\" si=\"0\">A1*$A$1</f><v>4</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>3</v></c><c r=\"B2\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>"
      "<row r=\"3\"><c r=\"A3\"><v>5</v></c><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>10</v></c></row>");
  TWorkspace space;
  const TSheet& s = ReadFirstSheet(data, space);
  EXPECT_EQ(s.Formula(3, 2), QStringLiteral("A3*$A$1"));
  EXPECT_EQ(s.Number(3, 2), 10);
}

// Each dependent cell reads as the first cell's text moved to it: across a row, with whole rows
// and columns, strings and functions that look like cells, past the sheet's end. A first text that
// does not read is an error naming its cell.
TEST_F(BookFileTest, SharedFormulasMoveToEachCell) {
  struct TCase {
    const char* First; // the text of B1 in the file, shared over B1:D3
    const char* D3;    // the formula D3 reads
  } cases[] = {
      {"A1*2+$A$1", "C3*2+$A$1"},
      {"SUM(1:1)+SUM(A:A)", "SUM(3:3)+SUM(C:C)"},
      {"S1!A2&amp;&quot;A1&quot;", "S1!C4&\"A1\""},
      {"LOG10(A1)", "LOG10(C3)"},
      {"A1048575+1", "#REF!+1"}, // moved past the last row
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.First);
    std::string rows;
    for (int r = 1; r <= 3; ++r) {
      const std::string R = std::to_string(r);
      rows += "<row r=\"" + R + "\"><c r=\"A" + R + "\"><v>" + R + "</v></c>";
      for (const std::string col : {"B", "C", "D"})
        rows += "<c r=\"" + col + R + "\">" +
                (r == 1 && col == "B" ? std::string("<f t=\"shared\" ref=\"B1:D3\" si=\"4\">") + t.First + "</f>"
                                      : std::string("<f t=\"shared\" si=\"4\"/>")) +
                "</c>";
      rows += "</row>";
    }
    TWorkspace space;
    const TSheet& s = ReadFirstSheet(Package(rows), space);
    EXPECT_EQ(s.Formula(3, 4), QString::fromUtf8(t.D3));
  }
  const std::string broken = "<row r=\"1\"><c r=\"B1\"><f t=\"shared\" ref=\"B1:B2\" si=\"0\">SUM(A1:</f></c></row>"
                             "<row r=\"2\"><c r=\"B2\"><f t=\"shared\" si=\"0\"/></c></row>";
  TWorkspace space;
  try {
    ReadFirstSheet(Package(broken), space);
    ADD_FAILURE() << "a formula that does not read was taken";
  } catch (const EBookFileError& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("cell B1"))) << e.Message().toStdString();
  }
}

// Results saved with the formulas are taken as read; an empty number is no result yet.
TEST_F(BookFileTest, CachedFormulaResults) {
  const QByteArray data = Package(
      "<row r=\"1\"><c r=\"A1\"><f>1+1</f><v></v></c><c r=\"B1\"><f>1+1</f><v>4</v></c>"
      "<c r=\"C1\" t=\"str\"><f>\"\"</f><v></v></c><c r=\"D1\" t=\"str\"><f>\"x\"</f><v>y</v></c>"
      "<c r=\"E1\"><f>1+1</f></c></row>");
  TWorkspace space;
  const TSheet& s = ReadFirstSheet(data, space);
  EXPECT_TRUE(s.Value(1, 1).IsEmpty());
  EXPECT_EQ(s.Number(1, 2), 4);
  EXPECT_TRUE(s.Value(1, 3).IsText());
  EXPECT_EQ(s.Value(1, 3).AsText(), QString());
  EXPECT_EQ(s.Value(1, 4).AsText(), QStringLiteral("y"));
  EXPECT_TRUE(s.Value(1, 5).IsEmpty());
}

// Numbers of cells read to the same double as std::from_chars gives, short or not; other texts
// stay texts.
TEST_F(BookFileTest, CellNumbersReadAsTheGeneralReaderReadsThem) {
  const std::vector<std::string> texts = {"20.5", "-3", "0", "-0", "0.1", "0.30000000000000004", "123456789012345",
                                          "1234567890123456789", "999999999999999.9", "0.000000000000001", "007.50",
                                          "0.123456789012345", "12345.6789012345", "-9.87654321098765", "1e3", "-1.5E-3", "5.", ".5", "-", "1.2.3", "12a", "+4", "1,5", "-.5"};
  std::string row = "<row r=\"1\">";
  for (std::size_t i = 0; i < texts.size(); ++i) row += "<c r=\"" + CellName(1, int(i) + 1).toStdString() + "\"><v>" + texts[i] + "</v></c>";
  TWorkspace space;
  const TSheet& s = ReadFirstSheet(Package(row + "</row>"), space);
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    const std::string& t = texts[i];
    double d = 0;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), d);
    const TValue v = s.Value(1, int(i) + 1);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
      EXPECT_EQ(v.AsText(), QString::fromStdString(t));
      continue;
    }
    ASSERT_TRUE(v.IsNumber());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(v.AsNumber()), std::bit_cast<std::uint64_t>(d));
  }
}

// A column's cells of one shape share its formula; cells in between of other shapes, of the same
// text naming other cells, or of texts moved down but for a number, keep their own.
TEST_F(BookFileTest, FormulasOfAColumnKeepTheirOwnShapes) {
  const auto texts = [](int r) {
    const std::string R = std::to_string(r);
    return std::vector<std::string>{r % 2 ? "A" + R + "*2" : "A" + R + "+1", "$A$" + R + "+A" + R, "A$1*2", "SUM(A1:A2)",
                                    r == 3 ? "A3-1" : "A" + R + "*2", "A" + R + "*1.0" + R, "SUM(A:A)+A" + R};
  };
  const TFormulaRows read(texts);
  const TSheet& s = read.Sheet();
  for (int r = 1; r <= 6; ++r) {
    const std::vector<std::string> t = texts(r);
    const std::vector<double> values = {r % 2 ? 2.0 * r : r + 1.0, 2.0 * r, 2, 3, r == 3 ? 2.0 : 2.0 * r, r * (1 + r / 100.0), 21.0 + r};
    for (std::size_t c = 0; c < t.size(); ++c) {
      SCOPED_TRACE(CellName(r, int(c) + 2).toStdString());
      EXPECT_EQ(s.Formula(r, int(c) + 2), QString::fromStdString(t[c]));
      EXPECT_EQ(s.Number(r, int(c) + 2), values[c]);
    }
  }
}

// Rows repeating one formula compile it once; saved, each cell gets back the text it was read
// with until a sheet it names is renamed.
TEST_F(BookFileTest, RepeatedFormulasKeepTheirTextUntilASheetIsRenamed) {
  std::string rows;
  for (int r = 1; r <= 6; ++r) {
    const std::string R = std::to_string(r);
    rows += "<row r=\"" + R + "\"><c r=\"A" + R + "\"><v>" + R + "</v></c><c r=\"B" + R + "\"><f>S1!A" + R +
            " * 2 + $A$1</f></c><c r=\"C" + R + "\"><f>SUM(A$1:A" + R + ")</f></c><c r=\"D" + R +
            "\"><f>IF(A" + R + "&gt;3,\"a&amp;b\",LOG10(A" + R + "))</f></c></row>";
  }
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
  TBookFormat format;
  ReadXlsx(Package(rows), QStringLiteral("x.xlsx"), book, format);
  space.FullRecalc();
  TSheet& s = book.Sheet(1);
  for (int r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(s.Formula(r, 2), QStringLiteral("S1!A%1*2+$A$1").arg(r));
    EXPECT_EQ(s.Number(r, 2), r * 2 + 1);
    EXPECT_EQ(s.Number(r, 3), r * (r + 1) / 2);
    EXPECT_EQ(s.Formula(r, 4), QStringLiteral("IF(A%1>3,\"a&b\",LOG10(A%1))").arg(r));
  }
  EXPECT_LE(s.ShapeCount(), std::size_t(2 + 6));
  auto saved = [&] {
    TZipReader zip(WriteXlsx(book, format, QStringLiteral("y.xlsx")), QStringLiteral("y.xlsx"));
    return zip.Read(QStringLiteral("xl/worksheets/sheet1.xml")).toStdString();
  };
  // Each column's text once, shared down its cells, as Excel writes it.
  const std::string asRead = saved();
  EXPECT_NE(asRead.find("<f t=\"shared\" ref=\"B1:B6\" si=\"0\">S1!A1 * 2 + $A$1</f>"), std::string::npos);
  EXPECT_NE(asRead.find("<f>SUM(A$1:A5)</f>"), std::string::npos); // a shape of its own in each row
  EXPECT_NE(asRead.find("<f t=\"shared\" ref=\"D1:D6\" si=\"1\">IF(A1&gt;3,&quot;a&amp;b&quot;,LOG10(A1))</f>"),
            std::string::npos);
  EXPECT_NE(asRead.find("<c r=\"D5\" t=\"str\"><f t=\"shared\" si=\"1\"/>"), std::string::npos);
  {
    TWorkspace again;
    TWorkbook& back = again.AddBook(QStringLiteral("y.xlsx"));
    TBookFormat backFormat;
    ReadXlsx(WriteXlsx(book, format, QStringLiteral("y.xlsx")), QStringLiteral("y.xlsx"), back, backFormat);
    for (int r = 1; r <= 6; ++r)
      for (int c = 2; c <= 4; ++c) EXPECT_EQ(back.Sheet(1).Formula(r, c), s.Formula(r, c)) << r << ',' << c;
    EXPECT_EQ(back.Sheet(1).ShapeCount(), s.ShapeCount());
  }
  book.RenameSheet(1, QStringLiteral("T"));
  const std::string renamed = saved();
  EXPECT_NE(renamed.find("<f>T!A5*2+$A$1</f>"), std::string::npos);
  EXPECT_EQ(renamed.find("S1!A"), std::string::npos);
}

// Texts that differ only in the cells they name (fixed "$" cells, so each is a shape of its own)
// read as each text alone would.
TEST_F(BookFileTest, TextsDifferingOnlyInTheirCellsReadAsWritten) {
  struct TCase {
    const char* Text;    // with %1 for the row, %2 for 7 - row
    const char* Printed; // as the cell gives it back
    double (*Value)(int row);
  };
  const TCase cases[] = {
      {"$A$%1*10", "$A$%1*10", [](int r) { return r * 10.0; }},
      {"SUM($A$1:$A$%1)", "SUM($A$1:$A$%1)", [](int r) { return r * (r + 1) / 2.0; }},
      {"SUM($A$%1:$A$6)-$A$%2", "SUM($A$%1:$A$6)-$A$%2", [](int r) { return (6 - r + 1) * (r + 6) / 2.0 - (7 - r); }},
      {"S1!$A$%1+'S1'!$A$%2", "S1!$A$%1+S1!$A$%2", [](int) { return 7.0; }},
      {"IF($A$%1&gt;3, $A$%2, -$A$%1)", "IF($A$%1>3,$A$%2,-$A$%1)", [](int r) { return r > 3 ? 7.0 - r : -r; }},
      // the third text with its corners the other way round: the same formula
      {"SUM($A$6:$A$%1)-$A$%2", "SUM($A$%1:$A$6)-$A$%2", [](int r) { return (6 - r + 1) * (r + 6) / 2.0 - (7 - r); }},
  };
  const auto fill = [](const char* text, int r) {
    return QString::fromLatin1(text).replace(QLatin1String("%1"), QString::number(r)).replace(QLatin1String("%2"), QString::number(7 - r));
  };
  const TFormulaRows read([&](int r) {
    std::vector<std::string> texts;
    for (const TCase& c : cases) texts.push_back(fill(c.Text, r).toStdString());
    return texts;
  });
  const TSheet& s = read.Sheet();
  for (int r = 1; r <= 6; ++r)
    for (std::size_t k = 0; k < std::size(cases); ++k) {
      SCOPED_TRACE(QStringLiteral("%1 in row %2").arg(QString::fromLatin1(cases[k].Text)).arg(r).toStdString());
      EXPECT_EQ(s.Formula(r, int(k) + 2), fill(cases[k].Printed, r));
      EXPECT_EQ(s.Number(r, int(k) + 2), cases[k].Value(r));
    }
  // Each text a shape of its own but the last, which is the third's.
  EXPECT_EQ(s.ShapeCount(), std::size_t(6 * (std::size(cases) - 1)));
}

// A column whose cells start far down takes no room above them: the rows above read as empty,
// take writes, are copied and summed as empty cells, and the book computes and saves as the same
// book filled cell by cell from the top.
TEST_F(BookFileTest, ColumnsStartingLowDownTakeNoRoomAbove) {
  constexpr int kFirst = 4000, kLast = 4010;
  std::string rows = "<row r=\"1\"><c r=\"A1\"><v>1</v></c><c r=\"C1\"><f>SUM(B1:B5000)</f></c></row>";
  for (int r = kFirst; r <= kLast; ++r)
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"B" + std::to_string(r) + "\"><v>" + std::to_string(r) + ".25</v></c></row>";
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
  TBookFormat format;
  ReadXlsx(Package(rows), QStringLiteral("x.xlsx"), book, format);
  TSheet& s = book.Sheet(1);
  EXPECT_EQ(s.ColumnFirst(2), kFirst);
  EXPECT_EQ(s.ColumnLength(2), kLast);
  EXPECT_EQ(s.Slot(kFirst - 1, 2), nullptr);
  EXPECT_LT(s.MemoryUsage(), std::size_t(kFirst) * sizeof(TCellSlot));

  // The same cells set one by one from the top.
  TWorkspace denseSpace;
  TWorkbook& dense = denseSpace.AddBook(QStringLiteral("x.xlsx"));
  TSheet& d = dense.AddSheet(QStringLiteral("S1"));
  d.SetNumber(1, 1, 1);
  d.SetFormula(1, 3, QStringLiteral("SUM(B1:B5000)"));
  for (int r = kFirst; r <= kLast; ++r) d.SetNumber(r, 2, r + 0.25);
  for (TWorkspace* w : {&space, &denseSpace}) w->FullRecalc();
  double sum = 0;
  for (int r = kFirst; r <= kLast; ++r) sum += r + 0.25;
  EXPECT_EQ(s.Number(1, 3), sum);
  EXPECT_EQ(s.Number(1, 3), d.Number(1, 3));
  for (const int r : {1, kFirst - 1}) {
    EXPECT_EQ(s.CellType(r, 2), ctEmpty);
    EXPECT_TRUE(s.Value(r, 2).IsEmpty());
  }
  EXPECT_EQ(WriteXlsx(book, TBookFormat(), QStringLiteral("x.xlsx")), WriteXlsx(dense, TBookFormat(), QStringLiteral("x.xlsx")));

  // Copied from above its first slot: the empty rows clear the cells they land on.
  s.SetNumber(kFirst - 1, 4, 9);
  s.CopyRange(TArea{kFirst - 2, 2, kFirst + 1, 2}, s, kFirst - 2, 4);
  EXPECT_TRUE(s.Value(kFirst - 1, 4).IsEmpty());
  EXPECT_EQ(s.Number(kFirst + 1, 4), kFirst + 1.25);

  // Written above, bottom up: the column grows upwards and keeps what it held.
  for (int r = kFirst - 1; r >= 2; r -= 7) s.SetNumber(r, 2, 1);
  s.SetNumber(1, 2, 0.5);
  EXPECT_EQ(s.ColumnFirst(2), 1);
  EXPECT_EQ(s.Number(kFirst, 2), kFirst + 0.25);
  EXPECT_EQ(s.Number(kLast, 2), kLast + 0.25);
  space.FullRecalc();
  double more = sum + 0.5;
  for (int r = kFirst - 1; r >= 2; r -= 7) more += 1;
  EXPECT_EQ(s.Number(1, 3), more);
}

// Texts alike but for the cells they name are kept in a book's compiled cells as their pattern
// and coordinates: every group is made from them as from its text, with relative, absolute and
// mixed cells, areas, other sheets and books, names and whole columns; edits after the read (one
// cell of a group changed, a sheet renamed or deleted) give what the texts give. Coordinates that
// do not fit their pattern, or that fall outside the sheet, are left to the text.
TEST_F(BookFileTest, GroupsMadeFromTheirPatternsReadAsTheirTexts) {
  const QString path = Path(QStringLiteral("x.ztw"));
  {
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("x.ztw"));
    TBookFormat format;
    format.Attach(book);
    TSheet& s = book.AddSheet(QStringLiteral("S1"));
    TSheet& other = book.AddSheet(QStringLiteral("Autre feuille"));
    book.DefineName(QStringLiteral("Taux"), QStringLiteral("'Autre feuille'!$A$1"));
    other.SetNumber(1, 1, 0.5);
    for (int r = 1; r <= 40; ++r) {
      const QString R = QString::number(r);
      s.SetNumber(r, 1, r * 1.5);
      other.SetNumber(r, 2, 100 + r);
      other.SetNumber(r, 3, 1000 + r);
      const QStringList texts = {
          "$A$" + R + "*2+A" + R,                                 // absolute and relative
          "$A" + R + "+A$" + R,                                   // mixed
          "SUM($A$1:$A$" + R + ")",                               // a fixed area growing down
          "SUM(A$1:A" + R + ")",                                  // corners of either kind: no pattern
          "'Autre feuille'!$B$" + R + "+'Autre feuille'!C" + R,   // another sheet
          "[annuel.ztw]Compte!$C$" + QString::number(r % 7 + 1) + "*A" + R, // another book
          "IF($A$" + R + ">30,\"A1 grand\",\"petit \"\"B2\"\"\")", // cells in texts are text
          "Taux*$A$" + R + "+COUNT(A:A)",                         // a name, a whole column
          r % 3 ? "$A$" + R + "-1" : "A" + R + "-1",              // one text among others of a group
      };
      for (int c = 0; c < texts.size(); ++c) s.SetFormula(r, c + 2, texts[c]);
    }
    WriteBookFile(path, book, format, TBookFileType::Ztw);
  }
  WriteCompiledSheets(path);
  std::unique_ptr<TLargeBlock> keep;
  const QByteArray view = ReadBookBytes(path, keep);
  const QByteArray data(view.constData(), view.size());

  // Most groups of the first sheet carry their pattern.
  TZipReader zip(data, path);
  const QString part = CompiledPartOf(QStringLiteral("xl/worksheets/sheet1.xml"));
  ASSERT_TRUE(zip.Has(part));
  TCompiledSheet compiled;
  ASSERT_TRUE(DecodeCompiledSheet(zip.Read(part).toStdString(), compiled));
  const auto patterned = std::count_if(compiled.GroupShapes.begin(), compiled.GroupShapes.end(),
                                       [](const TCompiledSheet::TGroupShape& g) { return g.Pattern >= 0; });
  EXPECT_GE(patterned, 200);
  EXPECT_LT(compiled.Patterns.size(), 20u);

  // The package with the first sheet's compiled cells changed.
  const auto withCompiled = [&](const TCompiledSheet& changed) {
    TZipWriter out;
    for (const QString& p : zip.Parts()) out.Add(p, p == part ? EncodeCompiledSheet(changed) : zip.Read(p).toStdString());
    return out.Finish(path);
  };
  TCompiledSheet unfit = compiled, outside = compiled;
  unfit.Coordinates.clear();
  for (TCompiledSheet::TGroupShape& g : unfit.GroupShapes) {
    const auto first = compiled.Coordinates.begin() + g.First;
    g.First = std::uint32_t(unfit.Coordinates.size());
    if (g.Count > 0) --g.Count; // (the last left out)
    unfit.Coordinates.insert(unfit.Coordinates.end(), first, first + g.Count);
  }
  for (int& c : outside.Coordinates) c = -kMaxRows;

  struct TRead {
    TWorkspace Space;
    TWorkbook* Book = nullptr;
    TBookFormat Format;
    int Compiled = 0;
    TRead(const QByteArray& bytes, bool takeCompiled) {
      TSheet& compte = Space.AddBook(QStringLiteral("annuel.ztw")).AddSheet(QStringLiteral("Compte"));
      for (int r = 1; r <= 7; ++r) compte.SetNumber(r, 3, r * 10);
      Book = &Space.AddBook(QStringLiteral("x.ztw"));
      TReadLimits limits;
      limits.TakeCompiled = takeCompiled;
      ReadXlsx(bytes, QStringLiteral("x.ztw"), *Book, Format, limits, &Compiled);
      Space.FullRecalc();
    }
    // Every cell's formula text and value, and the bytes saved.
    std::pair<std::vector<QString>, QByteArray> State() {
      std::vector<QString> cells;
      for (int i = 1; i <= Book->SheetCount(); ++i) {
        const TSheet& s = Book->Sheet(i);
        for (int r = 1; r <= s.LastRow(); ++r)
          for (int c = 1; c <= s.LastCol(); ++c) cells.push_back(s.Formula(r, c) + QLatin1Char('=') + s.Value(r, c).DebugText());
      }
      return {cells, WriteXlsx(*Book, Format, QStringLiteral("x.ztw"))};
    }
  };
  TRead text(data, false);
  ASSERT_EQ(text.Compiled, 0);
  const TSheet& ts = text.Book->Sheet(1);
  EXPECT_EQ(ts.Formula(12, 3), QStringLiteral("$A12+A$12"));
  EXPECT_EQ(ts.Number(12, 3), 36);
  EXPECT_EQ(ts.Number(40, 7), 60 * 60);
  EXPECT_EQ(ts.Value(40, 8).AsText(), QStringLiteral("A1 grand"));
  EXPECT_EQ(ts.Number(12, 9), 0.5 * 18 + 40);
  const std::vector<std::pair<const char*, QByteArray>> packages = {
      {"compiled", data}, {"coordinates that do not fit", withCompiled(unfit)}, {"cells outside the sheet", withCompiled(outside)}};
  for (const auto& [what, bytes] : packages) {
    SCOPED_TRACE(what);
    TRead read(bytes, true);
    EXPECT_EQ(read.Compiled, 2);
    EXPECT_EQ(read.State(), text.State());
  }

  // Edits after the read.
  TRead read(data, true);
  const std::vector<std::pair<const char*, std::function<void(TWorkbook&)>>> edits = {
      {"one cell of a group", [](TWorkbook& b) { b.Sheet(1).SetFormula(12, 3, QStringLiteral("A12*100")); }},
      {"a value the groups read", [](TWorkbook& b) { b.Sheet(1).SetNumber(3, 1, -7); }},
      {"a sheet renamed", [](TWorkbook& b) { b.RenameSheet(2, QStringLiteral("Autre")); }},
      {"a sheet deleted", [](TWorkbook& b) { b.DeleteSheet(2); }},
  };
  for (const auto& [what, edit] : edits) {
    SCOPED_TRACE(what);
    edit(*read.Book);
    edit(*text.Book);
    read.Space.FullRecalc();
    text.Space.FullRecalc();
    EXPECT_EQ(read.State(), text.State());
  }
  EXPECT_EQ(ts.Formula(12, 3), QStringLiteral("A12*100"));
  EXPECT_EQ(ts.Formula(11, 3), QStringLiteral("$A11+A$11"));
  EXPECT_EQ(ts.Formula(13, 6), QStringLiteral("#REF!+#REF!"));
}
