#include "platform/ini/Folders.h"
#include "platform/ipc/ChildLimits.h"
#include "platform/sheet/calc/Recalculator.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFile.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/CompiledSheet.h"
#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/io/XlsReader.h"
#include "platform/sheet/io/XlsValueStream.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/io/ZipPackage.h"

#include "platform/sheet/io/tests/QStringPrint.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <bit>
#include <charconv>
#include <clocale>
#include <functional>
#include <numeric>
#include <tuple>
#include <sys/stat.h>
#include <zlib.h>

using namespace zelvane::sheet;

namespace {

QByteArray FileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

void PutBytes(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// A book with one of everything the files keep.
struct TRichBook {
  TWorkspace Space;
  TWorkbook& Book;
  TBookFormat Format;
  std::uint32_t Styled = 0;

  TRichBook() : Book(Space.AddBook(QStringLiteral("histo.ztw"))) {
    Format.Attach(Book);
    TSheet& bilan = Book.AddSheet(QStringLiteral("Bilan"));
    TSheet& param = Book.AddSheet(QStringLiteral("Param sav"));
    Space.AddBook(QStringLiteral("annuel.ztw")).AddSheet(QStringLiteral("Compte")).SetNumber(12, 3, 7);
    bilan.SetNumber(1, 1, 1.5);
    bilan.SetText(1, 2, QStringLiteral(" leading blank & <tag>"));
    bilan.SetValue(1, 3, TValue::Boolean(true));
    bilan.SetValue(1, 4, TValue::Error(TErrorKind::NA));
    bilan.SetFormula(2, 1, QStringLiteral("A1*2+Param sav!B2"));
    bilan.SetFormula(2, 2, QStringLiteral("[annuel.ztw]Compte!C12+1"));
    bilan.SetFormula(2, 3, QStringLiteral("IF(A1>1,\"big\",\"small\")"));
    bilan.SetFormula(2, 4, QStringLiteral("SUM(Taux)"));
    param.SetNumber(2, 2, 10);
    param.SetNumber(3, 2, 0.25);
    Book.DefineName(QStringLiteral("Taux"), QStringLiteral("Param sav!$B$2:$B$3"));
    Book.DefineName(QStringLiteral("Local"), QStringLiteral("Bilan!$A$1"), &bilan);
    Book.SetIterationEnabled(true);
    Book.SetIterationMax(37);
    Space.FullRecalc();

    TCellFormat f;
    f.Font = {QStringLiteral("Times New Roman"), 240, true, true, true, true, 0xFF0000};
    f.Fill = {1, 0x00FF00, kAutoColor};
    f.Borders[beLeft] = {1, kAutoColor};
    f.Borders[beBottom] = {6, 0x0000FF};
    f.HAlign = haCenterAcrossSelection;
    f.VAlign = vaCenter;
    f.WrapText = true;
    f.NumberFormat = QStringLiteral("0.00%");
    f.Locked = false;
    f.Hidden = true;
    Styled = Format.Styles.Intern(f);
    bilan.SetStyle(1, 1, Styled);
    bilan.SetStyle(5, 5, Styled); // formatted, no content

    TSheetLayout& layout = Format.Sheet(bilan).Layout;
    layout.SetDefaultRowHeight(300);
    layout.SetRowHeight(2, 600);
    layout.SetRowHidden(3, true);
    layout.SetRowOutline(4, 2);
    layout.SetColWidth(2, 2400);
    layout.SetColHidden(3, true);
    layout.SetColWidth(4, 2000);
    layout.SetColWidth(5, 2000);
    layout.SetFrozen(1, 2);

    TPrintSettings& p = Format.Sheet(bilan).Print;
    p.PrintArea = QStringLiteral("$A$1:$H$40");
    p.PrintTitles = QStringLiteral("$1:$2");
    p.MarginLeft = 0.393700787;
    p.MarginTop = 0.787401575;
    p.Header = QStringLiteral("&L&10&Babc&C&8&R&8Page &P+9");
    p.Footer = QStringLiteral("&L&8&C&8&R&8");
    p.Landscape = true;
    p.Scale = 80;
    p.FitToPage = true;
    p.FitWide = 1;
    p.FitTall = 2;
    p.CenterHorizontally = true;
    p.BlackAndWhite = true;

    TSheetObject box;
    box.Id = Format.NewObjectId();
    box.Name = QStringLiteral("histo365000-300");
    box.LinkedCell = QStringLiteral("$F$1");
    box.Text = QStringLiteral("Consolidé");
    box.Value = 1;
    box.Rect = {100, 200, 1500, 500};
    Format.Sheet(bilan).Objects.Add(box);
    TSheetObject list;
    list.Id = Format.NewObjectId();
    list.Kind = TSheetObjectKind::DropDown;
    list.Name = QStringLiteral("eval1-62000");
    list.ListSource = QStringLiteral("Param sav!$B$2:$B$3");
    list.Value = 2;
    list.Visible = false;
    Format.Sheet(param).Objects.Add(list);

    Format.Palette.SetColor(1, 0x123456);
    Format.ProtectionEnabled = true;
  }
};

struct TLoaded {
  TWorkspace Space;
  TWorkbook& Book;
  TBookFormat Format;
  TBookFileType Type;
  explicit TLoaded(const QString& path) : Book(Space.AddBook(QStringLiteral("histo.ztw"))) {
    Space.AddBook(QStringLiteral("annuel.ztw")).AddSheet(QStringLiteral("Compte")).SetNumber(12, 3, 7);
    Type = ReadBookFile(path, Book, Format);
  }
};

class BookFileTest : public ::testing::Test {
protected:
  // Binary workbooks are read by zvxlsread of the program folder.
  void SetUp() override { zelvane::ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); }
  void TearDown() override { zelvane::ini::SetProgramFolder(QString()); }
  QTemporaryDir Dir;
  QString Path(const QString& name) const { return Dir.filePath(name); }
};

} // namespace

TEST_F(BookFileTest, EveryFeatureSurvivesBothFileTypes) {
  for (const QString& name : {QStringLiteral("book.ztw"), QStringLiteral("book.xlsx")}) {
    SCOPED_TRACE(name.toStdString());
    TRichBook src;
    WriteBookFile(Path(name), src.Book, src.Format, FileTypeOfPath(name));
    TLoaded dst(Path(name));
    EXPECT_EQ(dst.Type, FileTypeOfPath(name));
    ASSERT_EQ(dst.Book.SheetCount(), 2);
    TSheet& a = src.Book.Sheet(1);
    TSheet& b = dst.Book.Sheet(1);
    EXPECT_EQ(dst.Book.Sheet(2).Name(), QStringLiteral("Param sav"));
    for (int r = 1; r <= 2; ++r)
      for (int c = 1; c <= 4; ++c) {
        EXPECT_EQ(b.Value(r, c), a.Value(r, c)) << r << "," << c; // cached results without recalculation
        EXPECT_EQ(b.Formula(r, c), a.Formula(r, c)) << r << "," << c;
      }
    EXPECT_EQ(b.Value(2, 1).AsNumber(), 13);
    EXPECT_EQ(b.Value(2, 2).AsNumber(), 8);
    EXPECT_EQ(dst.Format.Styles.Format(b.Style(1, 1)), src.Format.Styles.Format(src.Styled));
    EXPECT_EQ(dst.Format.Styles.Format(b.Style(5, 5)), src.Format.Styles.Format(src.Styled));
    EXPECT_EQ(b.Text(1, 1), QStringLiteral("150,00%")) << "number format of the style";
    EXPECT_EQ(dst.Format.Sheet(b).Layout, src.Format.Sheet(a).Layout);
    EXPECT_EQ(dst.Format.Sheet(b).Print, src.Format.Sheet(a).Print);
    EXPECT_EQ(dst.Format.Sheet(b).Objects, src.Format.Sheet(a).Objects);
    EXPECT_EQ(dst.Format.Sheet(dst.Book.Sheet(2)).Objects, src.Format.Sheet(src.Book.Sheet(2)).Objects);
    EXPECT_EQ(dst.Format.Palette, src.Format.Palette);
    EXPECT_TRUE(dst.Format.ProtectionEnabled);
    EXPECT_TRUE(dst.Book.IterationEnabled());
    EXPECT_EQ(dst.Book.IterationMax(), 37);
    ASSERT_NE(dst.Book.FindName(QStringLiteral("taux")), nullptr);
    EXPECT_EQ(dst.Book.FindName(QStringLiteral("Taux"))->Definition(), QStringLiteral("Param sav!$B$2:$B$3"));
    const TDefinedName* local = dst.Book.FindName(QStringLiteral("Local"), &b);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Scope(), &b);
    // Recalculation after the load gives the same results.
    dst.Space.FullRecalc();
    EXPECT_EQ(b.Value(2, 4).AsNumber(), 10.25);
  }
}

// The files write a decimal point: a user's locale with a decimal comma, which the application
// sets for the C library, reads the fractions of heights, widths, margins and font sizes alike.
TEST_F(BookFileTest, FractionsReadAlikeUnderADecimalCommaLocale) {
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "de_DE.utf8", "fr_FR.utf8"})
    if (std::setlocale(LC_NUMERIC, name) && *std::localeconv()->decimal_point == ',') {
      comma = name;
      break;
    }
  std::setlocale(LC_NUMERIC, before.c_str());
  if (!comma) GTEST_SKIP() << "no locale with a decimal comma is installed";
  for (const QString& name : {QStringLiteral("book.ztw"), QStringLiteral("book.xlsx")}) {
    SCOPED_TRACE(name.toStdString());
    TRichBook src;
    TSheet& a = src.Book.Sheet(1);
    src.Format.Sheet(a).Layout.SetRowHeight(6, 405); // 20.25 points
    TCellFormat f = src.Format.Styles.Format(src.Styled);
    f.Font.SizeTwips = 210; // 10.5 points
    a.SetStyle(7, 1, src.Format.Styles.Intern(f));
    WriteBookFile(Path(name), src.Book, src.Format, FileTypeOfPath(name));
    std::setlocale(LC_NUMERIC, comma);
    TLoaded dst(Path(name));
    std::setlocale(LC_NUMERIC, before.c_str());
    TSheet& b = dst.Book.Sheet(1);
    EXPECT_EQ(dst.Format.Sheet(b).Layout.RowHeight(6), 405);
    EXPECT_EQ(dst.Format.Sheet(b).Layout, src.Format.Sheet(a).Layout);
    EXPECT_EQ(dst.Format.Sheet(b).Print, src.Format.Sheet(a).Print);
    EXPECT_EQ(dst.Format.Styles.Format(b.Style(7, 1)).Font.SizeTwips, 210);
  }
}

TEST_F(BookFileTest, ModelFileIsStoredMaskedAndReadWithEitherFirstByte) {
  TRichBook src;
  const QString ztw = Path(QStringLiteral("admin.ztw"));
  WriteBookFile(ztw, src.Book, src.Format, TBookFileType::Ztw);
  QByteArray bytes = FileBytes(ztw);
  ASSERT_FALSE(bytes.isEmpty());
  EXPECT_EQ(bytes[0], '\0');
  EXPECT_EQ(bytes.mid(1, 3), QByteArray("K\x03\x04", 3));

  // Reading never writes the file: it stays masked, unchanged, even when read-only.
  QFile::setPermissions(ztw, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
  const QDateTime before = QFileInfo(ztw).lastModified();
  { TLoaded once(ztw); EXPECT_EQ(once.Book.Sheet(1).Number(1, 1), 1.5); }
  EXPECT_EQ(FileBytes(ztw), bytes);
  EXPECT_EQ(QFileInfo(ztw).lastModified(), before);

  // A model whose first byte already holds the true "P" reads as well.
  const QString plain = Path(QStringLiteral("plain.ztw"));
  bytes[0] = 'P';
  PutBytes(plain, bytes);
  TLoaded unmasked(plain);
  EXPECT_EQ(unmasked.Book.Sheet(1).Number(1, 1), 1.5);
  EXPECT_EQ(FileBytes(plain), bytes);

  // The plain workbook type keeps the true byte.
  const QString xlsx = Path(QStringLiteral("export.xlsx"));
  WriteBookFile(xlsx, src.Book, src.Format, TBookFileType::Xlsx);
  EXPECT_EQ(FileBytes(xlsx)[0], 'P');
}

TEST_F(BookFileTest, FailedSaveLeavesTheOldFileWhole) {
  TRichBook src;
  const QString path = Path(QStringLiteral("keep.ztw"));
  WriteBookFile(path, src.Book, src.Format, TBookFileType::Ztw);
  const QByteArray before = FileBytes(path);
  // The folder refuses new files: read-only, or immutable for a user that ignores permissions.
  QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  bool immutable = false;
  QFile probe(Dir.filePath(QStringLiteral("probe")));
  if (probe.open(QIODevice::WriteOnly)) {
    probe.close();
    probe.remove();
    immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), Dir.path()}) == 0;
    if (!immutable) {
      QFile::setPermissions(Dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
      GTEST_SKIP() << "the folder cannot be made read-only for this user";
    }
  }
  struct TRestore {
    QString Path;
    bool Immutable;
    ~TRestore() {
      if (Immutable) QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), Path});
      QFile::setPermissions(Path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
  } restore{Dir.path(), immutable};
  src.Book.Sheet(1).SetNumber(1, 1, 99);
  EXPECT_THROW(WriteBookFile(path, src.Book, src.Format, TBookFileType::Ztw), EBookFileError);
  EXPECT_EQ(FileBytes(path), before);
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files).size(), 1) << "no temporary file left behind";
}

TEST_F(BookFileTest, TwoSavesOfOneBookAreTheSameBytes) {
  // Sheets are written side by side: texts and other books they meet must still be numbered alike.
  TRichBook src;
  for (int i = 1; i <= 6; ++i) {
    TSheet& s = src.Book.AddSheet(QStringLiteral("S%1").arg(i));
    for (int r = 1; r <= 1500; ++r) s.SetText(r, 1, QStringLiteral("t%1").arg((r * 7 + i * 131) % 2000));
    src.Space.AddBook(QStringLiteral("other%1.ztw").arg(i)).AddSheet(QStringLiteral("X"));
    s.SetFormula(1, 2, QStringLiteral("[other%1.ztw]X!A1+[annuel.ztw]Compte!C12").arg(i));
  }
  src.Space.FullRecalc();
  const QString a = Path(QStringLiteral("a.xlsx")), b = Path(QStringLiteral("b.xlsx"));
  for (int round = 0; round < 3; ++round) {
    WriteBookFile(a, src.Book, src.Format, TBookFileType::Xlsx);
    WriteBookFile(b, src.Book, src.Format, TBookFileType::Xlsx);
    ASSERT_EQ(FileBytes(a), FileBytes(b));
  }
}

// Parts handed on as they are added (a sheet as soon as it is written) make the bytes the
// package made at once makes, and the sink has a part's bytes before the next is added.
TEST_F(BookFileTest, PartsFlushedAsAddedMakeTheSamePackage) {
  std::string big;
  for (int i = 0; big.size() < (1u << 20); ++i) big += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 104729) + "</v></c></row>";
  const std::vector<std::pair<QString, std::string>> parts = {
      {QStringLiteral("a.xml"), "<a/>"}, {QStringLiteral("big.xml"), big}, {QStringLiteral("empty.xml"), ""}, {QStringLiteral("z.xml"), "<z>z</z>"}};
  TZipWriter whole;
  for (const auto& [name, text] : parts) whole.Add(name, text);
  const QByteArray expected = whole.Finish(QStringLiteral("t.zip"));
  QByteArray streamed;
  const TZipWriter::TSink sink = [&](const char* data, std::size_t size) { streamed.append(data, qsizetype(size)); };
  TZipWriter zip;
  for (const auto& [name, text] : parts) {
    const qsizetype before = streamed.size();
    zip.Add(name, text);
    zip.Flush(QStringLiteral("t.zip"), sink);
    EXPECT_GT(streamed.size(), before + name.size()) << name.toStdString();
  }
  zip.Finish(QStringLiteral("t.zip"), sink);
  EXPECT_TRUE(streamed == expected);
  TZipReader read(streamed, QStringLiteral("t.zip"));
  EXPECT_TRUE(read.Read(QStringLiteral("big.xml")).toStdString() == big);
}

TEST_F(BookFileTest, SaveIntoAMissingFolderFailsCleanly) {
  TRichBook src;
  const QString path = Path(QStringLiteral("no/such/folder/book.ztw"));
  try {
    WriteBookFile(path, src.Book, src.Format, TBookFileType::Ztw);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_EQ(e.File(), path);
  }
  EXPECT_THROW(WriteBookFile(Path(QStringLiteral("x.xls")), src.Book, src.Format, TBookFileType::Xls), EBookFileError);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("x.xls"))));
}

namespace {

// A package of sheets S1, S2, ... whose parts hold the given worksheet texts (and optional extra
// parts).
QByteArray PackageOfWorksheets(const std::vector<std::string>& worksheets, const std::vector<std::pair<QString, std::string>>& extra = {},
                               const std::string& extraRelationships = {}) {
  const int sheets = int(worksheets.size());
  TZipWriter zip;
  zip.Add(QStringLiteral("_rels/.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  zip.Add(QStringLiteral("xl/workbook.xml"),
          "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
          "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
              [&] {
                std::string list;
                for (int i = 1; i <= sheets; ++i)
                  list += "<sheet name=\"S" + std::to_string(i) + "\" sheetId=\"" + std::to_string(i) + "\" r:id=\"s" + std::to_string(i) + "\"/>";
                return list;
              }() + "</sheets></workbook>");
  std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (int i = 1; i <= sheets; ++i)
    rels += "<Relationship Id=\"s" + std::to_string(i) +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" Target=\"worksheets/sheet" +
            std::to_string(i) + ".xml\"/>";
  zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + extraRelationships + "</Relationships>");
  for (int i = 1; i <= sheets; ++i) zip.Add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), worksheets[std::size_t(i) - 1], 9);
  for (const auto& [name, data] : extra) zip.Add(name, data, 9);
  return zip.Finish(QStringLiteral("test"));
}

// A package of sheets S1, S2, ... around the given sheet XML, one text per sheet (and optional
// extra parts).
QByteArray PackageOfSheets(const std::vector<std::string>& sheetData, const std::vector<std::pair<QString, std::string>>& extra = {},
                           const std::string& extraRelationships = {}) {
  std::vector<std::string> worksheets;
  for (const std::string& data : sheetData)
    worksheets.push_back("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + data +
                         "</sheetData></worksheet>");
  return PackageOfWorksheets(worksheets, extra, extraRelationships);
}

// A package of one sheet (or Sheets alike) around the given sheet XML (and optional extra parts).
QByteArray Package(const std::string& sheetData, const std::vector<std::pair<QString, std::string>>& extra = {},
                   int sheets = 1) {
  return PackageOfSheets(std::vector<std::string>(std::size_t(sheets), sheetData), extra);
}

// The first sheet of a package read into a book of the workspace.
const TSheet& ReadFirstSheet(const QByteArray& data, TWorkspace& space) {
  TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
  TBookFormat format;
  ReadXlsx(data, QStringLiteral("x.xlsx"), book, format);
  return book.Sheet(1);
}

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

// Texts are escaped for XML as they are written: markup characters, tabs and line ends come back
// as they were, other control characters (not allowed in XML) are left out. Both as a text cell
// and as the text result of a formula.
TEST_F(BookFileTest, TextsWithMarkupAndControlCharactersComeBack) {
  const std::vector<std::pair<QString, QString>> cases = {
      {QStringLiteral("a&b<c>d\"e'f"), QStringLiteral("a&b<c>d\"e'f")},
      {QStringLiteral("&&<<>>\"\""), QStringLiteral("&&<<>>\"\"")},
      {QStringLiteral("tab\there"), QStringLiteral("tab\there")},
      {QStringLiteral("line\nbreak\r\nend"), QStringLiteral("line\nbreak\r\nend")},
      {QStringLiteral("bell\x07 gone\x1f"), QStringLiteral("bell gone")},
      {QStringLiteral("\u00e9t\u00e9 \u65e5\u672c & co"), QStringLiteral("\u00e9t\u00e9 \u65e5\u672c & co")},
      {QStringLiteral("plain"), QStringLiteral("plain")},
  };
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
  TSheet& sheet = book.AddSheet(QStringLiteral("S"));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    sheet.SetText(int(i) + 1, 1, cases[i].first);
    sheet.SetFormula(int(i) + 1, 2, QStringLiteral("A%1").arg(i + 1));
  }
  space.FullRecalc();
  TBookFormat format;
  format.Attach(book);
  const QByteArray data = WriteXlsx(book, format, QStringLiteral("x.xlsx"));
  TWorkspace back;
  const TSheet& read = ReadFirstSheet(data, back);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first.toStdString());
    EXPECT_EQ(read.Text(int(i) + 1, 1), cases[i].second);
    EXPECT_EQ(read.Value(int(i) + 1, 2).AsText(), cases[i].second); // the formula's saved result
  }
}

// A book saved computing by itself comes back computing by itself, its formulas computed from
// the cells read (not from the results saved with them), once every cell is in place.
TEST_F(BookFileTest, BookComputingByItselfIsComputedOnceRead) {
  for (const bool automatic : {false, true}) {
    SCOPED_TRACE(automatic);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
    TSheet& first = book.AddSheet(QStringLiteral("A"));
    TSheet& second = book.AddSheet(QStringLiteral("B"));
    for (int r = 1; r <= 300; ++r) {
      first.SetFormula(r, 1, r == 1 ? QStringLiteral("B!A1+1") : QStringLiteral("A%1+1").arg(r - 1)); // reads a later sheet
      second.SetNumber(r, 1, r);
    }
    space.FullRecalc();
    book.SetAutoRecalc(automatic);
    TBookFormat format;
    format.Attach(book);
    QByteArray data = WriteXlsx(book, format, QStringLiteral("x.xlsx"));
    // The saved input changed behind the saved results: B!A1 = 1 becomes 1001.
    const QByteArray from = "<c r=\"A1\"><v>1</v></c>", to = "<c r=\"A1\"><v>1001</v></c>";
    TZipReader zip(data, QStringLiteral("x.xlsx"));
    QByteArray part = zip.Read(QStringLiteral("xl/worksheets/sheet2.xml"));
    ASSERT_EQ(part.count(from), 1);
    part.replace(from, to);
    TZipWriter repacked;
    for (const QString& name : zip.Parts()) {
      const QByteArray bytes = name == QLatin1String("xl/worksheets/sheet2.xml") ? part : zip.Read(name);
      repacked.Add(name, bytes.toStdString());
    }
    data = repacked.Finish(QStringLiteral("x.xlsx"));

    TWorkspace back;
    TWorkbook& read = back.AddBook(QStringLiteral("x.xlsx"));
    TBookFormat readFormat;
    ReadXlsx(data, QStringLiteral("x.xlsx"), read, readFormat);
    EXPECT_EQ(read.AutoRecalc(), automatic);
    EXPECT_EQ(read.Sheet(1).Number(300, 1), automatic ? 1301 : 301); // the saved result until computed
    back.RecalcAll();
    EXPECT_EQ(read.Sheet(1).Number(300, 1), 1301);
  }
}

TEST_F(BookFileTest, FilesThatAreNoWorkbookAreRefusedAndLeftAlone) {
  const QString text = Path(QStringLiteral("notes.ztw"));
  PutBytes(text, "just some text");
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("notes.ztw"));
  TBookFormat format;
  EXPECT_THROW(ReadBookFile(text, book, format), EBookFileError);
  EXPECT_EQ(FileBytes(text), QByteArray("just some text"));
  EXPECT_THROW(ReadBookFile(Path(QStringLiteral("missing.ztw")), book, format), EBookFileError);
  // A binary workbook that is only its signature.
  const QString xls = Path(QStringLiteral("user.xls"));
  PutBytes(xls, QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(600, 'x'));
  try {
    ReadBookFile(xls, book, format);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_EQ(e.File(), xls);
  }
  PutBytes(Path(QStringLiteral("empty.xlsx")), QByteArray());
  EXPECT_THROW(ReadBookFile(Path(QStringLiteral("empty.xlsx")), book, format), EBookFileError);
}

TEST_F(BookFileTest, AnIndependentReaderOpensWhatWeWrite) {
  // The system's interpreter, where the distribution's reader is installed.
  QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  TRichBook src;
  const QString path = Path(QStringLiteral("golden.xlsx"));
  WriteBookFile(path, src.Book, src.Format, TBookFileType::Xlsx);
  const char* script = R"(
import sys
try:
    import openpyxl
except ImportError:
    print("NO-OPENPYXL"); sys.exit(0)
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb["Bilan"]
print(wb.sheetnames)
print(ws["A1"].value, repr(ws["B1"].value), ws["C1"].value, ws["D1"].value)
print(ws["A2"].value, ws["B2"].value)
c = ws["A1"]
print(c.font.b, c.font.i, c.font.sz, c.font.name, c.font.color.rgb, c.fill.fgColor.rgb, c.number_format)
print(c.alignment.horizontal, c.border.bottom.style, c.protection.locked, c.protection.hidden)
print(ws.row_dimensions[3].hidden, ws.column_dimensions["C"].hidden, ws.freeze_panes)
print(ws.page_setup.orientation, ws.page_setup.scale, ws.oddHeader.left.text, ws.print_options.horizontalCentered)
print(sorted(wb.defined_names.keys()) if hasattr(wb.defined_names, "keys") else [d.name for d in wb.defined_names.definedName])
wbv = openpyxl.load_workbook(sys.argv[1], data_only=True)
print(wbv["Bilan"]["A2"].value, wbv["Bilan"]["C2"].value)
)";
  QProcess p;
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
  ASSERT_TRUE(p.waitForFinished(60000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (out.contains(QLatin1String("NO-OPENPYXL"))) GTEST_SKIP() << "openpyxl is not installed";
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  const QStringList lines = out.split(QLatin1Char('\n'));
  ASSERT_GE(lines.size(), 9) << out.toStdString();
  EXPECT_EQ(lines[0], QStringLiteral("['Bilan', 'Param sav']"));
  EXPECT_EQ(lines[1], QStringLiteral("1.5 ' leading blank & <tag>' True #N/A"));
  EXPECT_EQ(lines[2], QStringLiteral("=A1*2+'Param sav'!B2 =[1]Compte!C12+1"));
  EXPECT_EQ(lines[3], QStringLiteral("True True 12.0 Times New Roman FFFF0000 FF00FF00 0.00%"));
  EXPECT_EQ(lines[4], QStringLiteral("centerContinuous double False True"));
  EXPECT_EQ(lines[5], QStringLiteral("True True C2"));
  EXPECT_EQ(lines[6], QStringLiteral("landscape 80 &Babc True"));
  EXPECT_TRUE(lines[7].contains(QLatin1String("Taux"))) << lines[7].toStdString();
  EXPECT_EQ(lines[8], QStringLiteral("13 big"));
}

TEST_F(BookFileTest, BinaryWorkbooksGiveTheirValues) {
  // tests/data/make_values_xls.py writes this file.
  const QString path = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/values.xls");
  const QByteArray before = FileBytes(path);
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
  TBookFormat format;
  ASSERT_EQ(ReadBookFile(path, book, format), TBookFileType::Xls);
  ASSERT_EQ(book.SheetCount(), 2);
  EXPECT_EQ(book.Sheet(1).Name(), QStringLiteral("Données"));
  EXPECT_EQ(book.Sheet(2).Name(), QStringLiteral("Vide"));
  const TSheet& s = book.Sheet(1);
  EXPECT_EQ(s.Value(1, 1), TValue::Number(1.5));
  EXPECT_EQ(s.Value(1, 2), TValue::Text(QStringLiteral("Libellé")));
  EXPECT_EQ(s.Value(2, 1), TValue::Number(45000)) << "a date comes back as its serial number";
  EXPECT_EQ(s.Value(3, 3), TValue::Number(-7));
  EXPECT_EQ(book.Sheet(2).LastRow(), 0);
  EXPECT_EQ(FileBytes(path), before);
}

// A file whose strings make the binary-workbook library read far outside its buffers (found by
// fuzzing; it kills the reader under the sanitizers and feeds it garbage otherwise).
TEST_F(BookFileTest, ABinaryWorkbookThatBreaksItsReaderIsAnError) {
  const QString path = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/damaged-strings.xls");
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
  TBookFormat format;
  try {
    ReadBookFile(path, book, format);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_EQ(e.File(), path);
  }
}

// The reader of binary workbooks bounds itself before it opens the file, whoever starts it: its
// CPU time and address space are capped while it waits on a pipe nobody writes to.
TEST_F(BookFileTest, TheBinaryWorkbookReaderIsBoundedBeforeItReads) {
  const QString fifo = Path(QStringLiteral("attente.xls"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QProcess reader;
  reader.start(QStringLiteral(ZELVANE_PROGRAM_DIR "/zvxlsread"), {fifo, QStringLiteral("1000")});
  ASSERT_TRUE(reader.waitForStarted());
  // Opening a pipe waits for its writer: the reader stands at its open.
  ASSERT_TRUE(reader.waitForReadyRead(30000));
  QFile limits(QStringLiteral("/proc/%1/limits").arg(reader.processId()));
  ASSERT_TRUE(limits.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(limits.readAll());
  auto limitOf = [&](const char* name) {
    for (const QString& line : text.split(u'\n'))
      if (line.startsWith(QLatin1String(name))) return line.mid(26).simplified().section(u' ', 0, 0);
    return QString();
  };
  EXPECT_EQ(limitOf("Max cpu time"), QString::number(kXlsCpuSeconds)) << text.toStdString();
  if (!zelvane::ipc::kAddressSanitizer) EXPECT_EQ(limitOf("Max address space"), QString::number(kXlsMemoryBytes)) << text.toStdString();
  reader.kill();
  reader.waitForFinished();
}

// A bare BIFF2 stream of 212 bytes (found by fuzzing the reader) declares a sheet of 255 rows by
// 65,283 columns: refused for its size before the library builds a grid of 270 MB for it, so
// even a reader held to 128 MB names the fault.
TEST_F(BookFileTest, ABareBinaryStreamOfImpossibleSizeIsRefusedBeforeItIsOpened) {
  const QString path = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/xls_fuzzer/raw-biff2-huge-dimensions.xls");
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
  TXlsLimits limits;
  limits.MemoryBytes = 128ll << 20;
  try {
    ReadXlsValues(path, book, limits);
    ADD_FAILURE() << "no error";
  } catch (const EBookFileError& e) {
    EXPECT_TRUE(e.Problem().contains(QStringLiteral("dimensions are too large"))) << e.Message().toStdString();
  }
}

// The reader of binary workbooks runs apart: whatever becomes of it, the caller gets an error.
TEST_F(BookFileTest, ABinaryWorkbookReaderThatFailsIsOnlyAnError) {
  const QString xls = QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/values.xls");
  const QString folder = Path(QStringLiteral("program"));
  QDir().mkpath(folder);
  zelvane::ini::SetProgramFolder(folder);
  struct TCase {
    const char* What;
    const char* Script; // the reader's stand-in; null for none
    const char* Problem;
  } cases[] = {
      {"no reader", nullptr, "missing"},
      {"a crash", "kill -SEGV $$", "stopped"},
      {"an unknown record", "printf 'ZVX1Q'", "damaged output"},
      {"a cell before any sheet", "printf 'ZVX1N\\001\\0\\0\\0\\001\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0'", "damaged output"},
      {"a cell outside the sheet", "printf 'ZVX1S\\001\\0\\0\\0AN\\0\\0\\0\\001\\001\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0\\0'", "damaged output"},
      {"a text longer than it may be", "printf 'ZVX1S\\377\\377\\377\\377'", "damaged output"},
      {"an output cut short", "printf 'ZVX1S\\001\\0'", "to its end"},
      {"a failure without a word", "printf 'ZVX1'; exit 7", "code 7"},
      {"an error of the reader", "printf 'ZVX1E\\002\\0\\0\\0S1\\003\\0\\0\\0bad'; exit 1", "bad"},
      {"a reader that never ends", "exec sleep 30", "too long"},
  };
  TXlsLimits limits;
  limits.WallMs = 1000;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QString program = QDir(folder).filePath(QStringLiteral("zvxlsread"));
    QFile::remove(program);
    if (c.Script) {
      PutBytes(program, QByteArray("#!/bin/sh\n") + c.Script + "\n");
      QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("user.xls"));
    try {
      ReadXlsValues(xls, book, limits);
      ADD_FAILURE() << "no error";
    } catch (const EBookFileError& e) {
      EXPECT_EQ(e.File(), xls);
      EXPECT_TRUE(e.Problem().contains(QString::fromUtf8(c.Problem))) << e.Message().toStdString();
    }
  }
}

// Sheets large enough to be deflated on threads of their own come back with the same values in
// independent readers: openpyxl, and LibreOffice when it is installed. The book is saved a second
// time after it is read, so that its columns of formulas go out as shared formulas.
TEST_F(BookFileTest, LargeSheetsReadBackInIndependentReaders) {
  QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
  if (python.isEmpty()) python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty()) GTEST_SKIP() << "python3 is not installed";
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("large.xlsx"));
  constexpr int kRows = 30000;
  for (int s = 1; s <= 3; ++s) {
    TSheet& sheet = book.AddSheet(QStringLiteral("S%1").arg(s));
    for (int r = 1; r <= kRows / s; ++r) {
      sheet.SetNumber(r, 1, r * 0.25 - s);
      sheet.SetText(r, 2, QStringLiteral("t%1 & <%2>").arg(r % 89).arg(s));
      sheet.SetFormula(r, 3, QStringLiteral("A%1*%2+1").arg(r).arg(s));
    }
  }
  space.FullRecalc();
  TBookFormat format;
  const QString path = Path(QStringLiteral("large.xlsx"));
  {
    const QString first = Path(QStringLiteral("first.xlsx"));
    WriteBookFile(first, book, format, TBookFileType::Xlsx);
    TWorkspace again;
    TWorkbook& read = again.AddBook(QStringLiteral("first.xlsx"));
    TBookFormat readFormat;
    ReadBookFile(first, read, readFormat);
    again.FullRecalc();
    WriteBookFile(path, read, readFormat, TBookFileType::Xlsx);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const std::string sheet = TZipReader(saved.readAll(), path).Read(QStringLiteral("xl/worksheets/sheet2.xml")).toStdString();
    EXPECT_NE(sheet.find("<f t=\"shared\" ref=\"C1:C15000\" si=\"0\">A1*2+1</f>"), std::string::npos);
  }
  // Per sheet: rows, the sums of columns A and C, the texts of rows 1 and 7777, C7777's formula.
  auto expected = [&] {
    QStringList lines;
    for (int s = 1; s <= 3; ++s) {
      const TSheet& sheet = book.Sheet(s);
      double a = 0, c = 0;
      for (int r = 1; r <= kRows / s; ++r) {
        a += sheet.Number(r, 1);
        c += sheet.Number(r, 3);
      }
      lines << QStringLiteral("%1 %2 %3 %4 %5 =%6").arg(kRows / s).arg(a, 0, 'f', 2).arg(c, 0, 'f', 2).arg(sheet.Text(1, 2), sheet.Text(7777, 2),
                                                                                                       sheet.Formula(7777, 3));
    }
    return lines;
  }();
  const char* script = R"(
import sys
try:
    import openpyxl
except ImportError:
    print("NO-OPENPYXL"); sys.exit(0)
wb = openpyxl.load_workbook(sys.argv[1], data_only=True, read_only=True)
wf = openpyxl.load_workbook(sys.argv[1])
for name in ("S1", "S2", "S3"):
    rows = list(wb[name].iter_rows(values_only=True))
    print(len(rows), "%.2f" % sum(r[0] for r in rows), "%.2f" % sum(r[2] for r in rows), rows[0][1], rows[7776][1],
          wf[name]["C7777"].value)
)";
  QProcess p;
  p.start(python, {QStringLiteral("-c"), QString::fromUtf8(script), path});
  ASSERT_TRUE(p.waitForFinished(120000));
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  if (out.contains(QLatin1String("NO-OPENPYXL"))) GTEST_SKIP() << "openpyxl is not installed";
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  EXPECT_EQ(out.trimmed().split(QLatin1Char('\n')), expected);

  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) return; // a peer to check against where installed, never needed
  QProcess lo;
  lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + Path(QStringLiteral("lo-profile")), QStringLiteral("--headless"),
                     QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("csv"), QStringLiteral("--outdir"),
                     Path(QStringLiteral("lo")), path});
  ASSERT_TRUE(lo.waitForFinished(300000));
  QFile csv(Path(QStringLiteral("lo/large.csv")));
  // An installation without its spreadsheet part writes nothing: the peer cannot check here.
  if (!csv.exists()) GTEST_SKIP() << "soffice could not convert the book: " << lo.readAllStandardError().toStdString();
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QStringList rows = QString::fromUtf8(csv.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  ASSERT_EQ(rows.size(), kRows); // the first sheet
  const TSheet& first = book.Sheet(1);
  for (int r : {1, 2, 7777, kRows}) {
    SCOPED_TRACE(r);
    const QStringList cells = rows[r - 1].split(QLatin1Char(','));
    ASSERT_EQ(cells.size(), 3);
    EXPECT_DOUBLE_EQ(cells[0].toDouble(), first.Number(r, 1));
    EXPECT_EQ(cells[1], first.Text(r, 2));
    EXPECT_DOUBLE_EQ(cells[2].toDouble(), first.Number(r, 3));
  }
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
