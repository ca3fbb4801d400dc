/*
 * Test helpers build workbooks and packages that the book file tests read back. TRichBook fills
 * one workspace with a book carrying values, formulas, names, styles, layout, print settings and
 * objects, then recalculates it so saved files hold computed results. PackageOfSheets wraps sheet
 * XML in worksheets, and PackageOfWorksheets zips these with a workbook part and relationships
 * whose ids link each listed sheet to its part; Package is the one-text form. ReadFirstSheet reads
 * such bytes into a new book of a caller's workspace. BookFileTest points the program folder at
 * the built reader for each test and gives each test its own temporary folder.
 */
#pragma once
// The book file tests' fixture and what their files share: a book with one of everything the files
// keep, and packages made around given sheet texts.
#include "platform/ini/Folders.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/ZipPackage.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>
#include <QByteArray>
#include <QString>
#include <string>
#include <utility>
#include <vector>

namespace zelvane::sheet::test {

// Reads the whole file, so a test can compare its bytes before and after a read to show the read
// left the file unchanged.
inline QByteArray FileBytes(const QString& path) {
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// The ASSERT inside this void helper only returns from the helper on failure, so the calling test
// goes on. The QFile closes when it leaves scope, so the bytes are written before a caller sets
// permissions or runs the file.
inline void PutBytes(const QString& path, const QByteArray& data) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// A book with one of everything the files keep.
struct TRichBook {
  // Declared before Book so the workspace exists when Book is bound to a book it owns.
  TWorkspace Space;
  TWorkbook& Book;
  TBookFormat Format;
  // The style id interned below, kept so tests can check it comes back.
  std::uint32_t Styled = 0;

  TRichBook() : Book(Space.AddBook(QStringLiteral("histo.ztw"))) {
    Format.Attach(Book);
    TSheet& bilan = Book.AddSheet(QStringLiteral("Bilan"));
    TSheet& param = Book.AddSheet(QStringLiteral("Param sav"));
    // A second book whose Compte!C12 holds 7 gives the external formula in Bilan!B2 a target:
    // after recalculation it reads 7+1 = 8.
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
    // Computes every formula before the formats are set: A1*2+Param sav!B2 gives 1.5*2+10 = 13,
    // and SUM(Taux) over B2:B3 gives 10+0.25 = 10.25.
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
    // Interning gives an id for this format that cells then refer to.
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
    // Each object takes a fresh id from the format, so the two objects differ.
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

// Each test gets a new fixture, so each one has a new temporary folder and a reset program folder.
class BookFileTest : public ::testing::Test {
protected:
  // Binary workbooks are read by zvxlsread of the program folder.
  void SetUp() override { zelvane::ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); }
  void TearDown() override { zelvane::ini::SetProgramFolder(QString()); }
  // The folder and all its files are removed when the fixture is destroyed.
  QTemporaryDir Dir;
  QString Path(const QString& name) const { return Dir.filePath(name); }
};

// A package of sheets S1, S2, ... whose parts hold the given worksheet texts (and optional extra
// parts).
inline QByteArray PackageOfWorksheets(const std::vector<std::string>& worksheets, const std::vector<std::pair<QString, std::string>>& extra = {},
                               const std::string& extraRelationships = {}) {
  const int sheets = int(worksheets.size());
  TZipWriter zip;
  // The package root relationship that leads a reader to xl/workbook.xml.
  zip.Add(QStringLiteral("_rels/.rels"),
          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
          "<Relationship Id=\"r1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");
  // Sheet i is named Si with sheetId i and relationship id si; for two texts this lists S1 and S2.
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
  // Extra relationships go before the closing tag so extra parts can be linked from the workbook.
  zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"), rels + extraRelationships + "</Relationships>");
  for (int i = 1; i <= sheets; ++i) zip.Add(QStringLiteral("xl/worksheets/sheet%1.xml").arg(i), worksheets[std::size_t(i) - 1], 9);
  for (const auto& [name, data] : extra) zip.Add(name, data, 9);
  return zip.Finish(QStringLiteral("test"));
}

// A package of sheets S1, S2, ... around the given sheet XML, one text per sheet (and optional
// extra parts).
inline QByteArray PackageOfSheets(const std::vector<std::string>& sheetData, const std::vector<std::pair<QString, std::string>>& extra = {},
                           const std::string& extraRelationships = {}) {
  // Wraps each text in a worksheet element in the main namespace; an empty vector gives a workbook
  // with no sheets.
  std::vector<std::string> worksheets;
  for (const std::string& data : sheetData)
    worksheets.push_back("<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + data +
                         "</sheetData></worksheet>");
  return PackageOfWorksheets(worksheets, extra, extraRelationships);
}

// A package of one sheet (or Sheets alike) around the given sheet XML (and optional extra parts).
inline QByteArray Package(const std::string& sheetData, const std::vector<std::pair<QString, std::string>>& extra = {},
                   int sheets = 1) {
  // Repeats the same sheet text once per sheet, so sheets = 3 gives S1, S2 and S3 alike.
  return PackageOfSheets(std::vector<std::string>(std::size_t(sheets), sheetData), extra);
}

// The first sheet of a package read into a book of the workspace.
inline const TSheet& ReadFirstSheet(const QByteArray& data, TWorkspace& space) {
  // The book belongs to the caller's workspace, so the returned sheet stays valid as long as that
  // workspace does. The format is local and is dropped after the read.
  TWorkbook& book = space.AddBook(QStringLiteral("x.xlsx"));
  TBookFormat format;
  ReadXlsx(data, QStringLiteral("x.xlsx"), book, format);
  return book.Sheet(1);
}

} // namespace zelvane::sheet::test
