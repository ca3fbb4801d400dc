#include "platform/sheet/api/Book.h"
#include "platform/sheet/api/tests/WorkspaceImage.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/tests/QStringPrint.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <QFile>
#include <functional>
#include <QTemporaryDir>

using namespace zelvane::sheet;
using zelvane::text::FrenchFormatSettings;
using zelvane::text::TFormatSettingsScope;

namespace {

// Two sheets, "Service" and "Param sav", a few names.
class BookTest : public ::testing::Test {
protected:
  TFormatSettingsScope French{FrenchFormatSettings()};
  TBook Book{nullptr, QStringLiteral("histo.ztw")};

  void SetUp() override {
    Book.SetSheetName(1, QStringLiteral("Service"));
    Book.InsertSheets(2, 1);
    Book.SetSheetName(2, QStringLiteral("Param sav"));
    Book.DefineName(QStringLiteral("IM_TresTitre"), QStringLiteral("Param sav!$B$2:$D$4"));
    Book.DefineName(QStringLiteral("hist_codes"), QStringLiteral("Service!$A$10:$E$20"));
    Book.SetModified(false);
  }
};

} // namespace

TEST_F(BookTest, SelectionFromNamesAndReferences) {
  struct TCase {
    const char* Text;
    int StartSheet;
    int Sheet;
    int Count;
    TArea First;
  } cases[] = {
      {"Service!G17", 2, 1, 1, {17, 7, 17, 7}},
      {"$A$1:$D$7", 1, 1, 1, {1, 1, 7, 4}},
      {"a1..h16384", 1, 1, 1, {1, 1, 16384, 8}},
      {"hist_codes", 2, 1, 1, {10, 1, 20, 5}},
      {"HIST_CODES", 1, 1, 1, {10, 1, 20, 5}},
      {"IM_TresTitre;a1..h16384", 1, 2, 2, {2, 2, 4, 4}},
      {"'Param sav'!B3", 1, 2, 1, {3, 2, 3, 2}},
      {"Param sav!B3:A1", 1, 2, 1, {1, 1, 3, 2}},
      {"C:E", 1, 1, 1, {1, 3, kMaxRows, 5}},
      {"3:5", 1, 1, 1, {3, 1, 5, kMaxCols}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Book.SetSheet(c.StartSheet);
    Book.SetSelection(QString::fromUtf8(c.Text));
    EXPECT_EQ(Book.Sheet(), c.Sheet);
    EXPECT_EQ(Book.SelectionCount(), c.Count);
    EXPECT_EQ(Book.SelectionArea(), c.First);
    EXPECT_EQ(Book.SelStartRow(), c.First.Row1);
    EXPECT_EQ(Book.SelEndCol(), c.First.Col2);
    EXPECT_EQ(Book.Row(), c.First.Row1) << "the active cell is the first cell";
    EXPECT_EQ(Book.Col(), c.First.Col1);
  }
  Book.SetSelection(QStringLiteral("IM_TresTitre;a1..h16384"));
  EXPECT_EQ(Book.SelectionArea(1), (TArea{1, 1, 16384, 8}));
  EXPECT_EQ(Book.Selection(), QStringLiteral("B2:D4;A1:H16384"));
}

TEST_F(BookTest, SelectionThatDoesNotReadChangesNothing) {
  Book.SetSelection(QStringLiteral("B2:C3"));
  for (const char* bad : {"NoSuchName", "Nowhere!A1", "A0", "XFE1", "A1:", ";", "IM_TresTitre;Unknown"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Book.SetSelection(QString::fromUtf8(bad)), ESheetError);
    EXPECT_EQ(Book.Sheet(), 1);
    EXPECT_EQ(Book.Selection(), QStringLiteral("B2:C3"));
  }
  EXPECT_THROW(Book.SetSheet(3), ESheetError);
  EXPECT_THROW(Book.SetActiveCell(0, 1), ESheetError);
}

TEST_F(BookTest, CellsBySheetRowAndColumn) {
  Book.SetNumber(2, 1, 1, 4);
  Book.SetFormula(1, 1, 2, QStringLiteral("Param sav!A1*2"));
  Book.SetEntry(1, 3, QStringLiteral("=SOMME(A1;B1)")); // regional names are not translated: an unknown function
  Book.SetEntry(1, 4, QStringLiteral("12,5%"));
  Book.SetText(1, 5, QStringLiteral("texte"));
  EXPECT_TRUE(Book.Modified());
  Book.Recalc();
  EXPECT_EQ(Book.Number(1, 2), 8);
  EXPECT_EQ(Book.Type(1, 2), -ctNumber);
  EXPECT_EQ(Book.Type(1, 5), ctText);
  EXPECT_EQ(Book.Type(2, 1, 1), ctNumber);
  EXPECT_EQ(Book.Type(7, 7), ctEmpty);
  EXPECT_EQ(Book.Formula(1, 2), QStringLiteral("Param sav!A1*2"));
  EXPECT_EQ(Book.Number(1, 4), 0.125);
  EXPECT_EQ(Book.CellFormat(1, 1, 4).NumberFormat, QStringLiteral("0.00%")) << "a percentage entry formats the cell";
  EXPECT_EQ(Book.Text(1, 4), QStringLiteral("12,50%"));
  EXPECT_THROW(Book.SetFormula(1, 6, QStringLiteral("SUM((")), EFormulaError);
  EXPECT_EQ(Book.Type(1, 6), ctEmpty);
}

TEST_F(BookTest, ClipValuesCopyValuesOnly) {
  Book.SetNumber(1, 1, 1.5);
  Book.SetFormula(1, 2, QStringLiteral("A1*2"));
  Book.SetText(2, 1, QStringLiteral("=not a formula"));
  Book.Recalc();
  Book.SetSelection(QStringLiteral("A1:B2"));
  const QString values = Book.ClipValues();
  EXPECT_EQ(values, QStringLiteral("1,5\t3\r\n'=not a formula\t"));
  Book.SetSelection(QStringLiteral("Param sav!C5"));
  Book.SetClipValues(values);
  EXPECT_EQ(Book.Number(2, 5, 3), 1.5);
  EXPECT_EQ(Book.Number(2, 5, 4), 3);
  EXPECT_EQ(Book.Formula(2, 5, 4), QString()) << "formulas are not carried";
  EXPECT_EQ(Book.Text(2, 6, 3), QStringLiteral("=not a formula"));
  // Pasting the same values again wakes no reader, but the book still counts as modified.
  Book.SetFormula(2, 1, 5, QStringLiteral("C5+D5+LEN(C6)"));
  Book.Recalc();
  Book.SetModified(false);
  Book.SetSelection(QStringLiteral("Param sav!C5"));
  Book.SetClipValues(values);
  EXPECT_TRUE(Book.Modified());
  EXPECT_EQ(Book.Recalc().Evaluated, 0u);
  Book.SetNumber(2, 5, 3, 2.5);
  EXPECT_EQ(Book.Recalc().Evaluated, 1u);
  EXPECT_EQ(Book.Number(2, 1, 5), 2.5 + 3 + 14);
}

TEST_F(BookTest, CopyAndPasteFollowRelativeReferencesAndKeepFormats) {
  Book.SetNumber(1, 1, 2);
  Book.SetNumber(2, 1, 3);
  Book.SetFormula(1, 2, QStringLiteral("A1*$A$1"));
  Book.SetSelection(QStringLiteral("B1"));
  Book.SetFontBold(true);
  Book.EditCopy();
  ASSERT_TRUE(Book.CanEditPaste());
  Book.SetActiveCell(2, 2);
  Book.EditPaste();
  EXPECT_EQ(Book.Formula(2, 2), QStringLiteral("A2*$A$1"));
  EXPECT_TRUE(Book.CellFormat(1, 2, 2).Font.Bold);
  Book.Recalc();
  EXPECT_EQ(Book.Number(2, 2), 6);

  // Special paste: values, then formats, into another book.
  TBook other;
  other.CopyRange(1, 5, 5, Book, 1, TArea{1, 2, 2, 2}, cwValues);
  EXPECT_EQ(other.Number(6, 5), 6);
  EXPECT_EQ(other.Formula(6, 5), QString());
  EXPECT_FALSE(other.CellFormat(1, 6, 5).Font.Bold);
  other.CopyRange(1, 5, 5, Book, 1, TArea{1, 2, 2, 2}, cwFormats);
  EXPECT_TRUE(other.CellFormat(1, 6, 5).Font.Bold);
  EXPECT_EQ(other.Number(6, 5), 6) << "formats leave the values";
}

TEST_F(BookTest, ExchangeRangesSwapsContentsAndFormatsAsCopiesWould) {
  Book.SetNumber(1, 1, 2);
  Book.SetFormula(1, 3, QStringLiteral("A1*10"));
  Book.SetSelection(QStringLiteral("C1"));
  Book.SetFontBold(true);
  Book.SetText(1, 5, QStringLiteral("texte"));
  Book.SetText(1, 27, QStringLiteral("outline"));
  Book.EditCopy();
  const quint64 clip = TBook::ClipSerial();
  Book.ExchangeRanges(1, TArea{1, 3, 1, 3}, TArea{1, 5, 1, 5});
  EXPECT_EQ(Book.Formula(1, 5), QStringLiteral("C1*10"));
  EXPECT_TRUE(Book.CellFormat(1, 1, 5).Font.Bold);
  EXPECT_EQ(Book.Text(1, 3), QStringLiteral("texte"));
  EXPECT_FALSE(Book.CellFormat(1, 1, 3).Font.Bold);
  EXPECT_EQ(Book.Text(1, 27), QStringLiteral("outline")) << "no scratch cell";
  EXPECT_EQ(TBook::ClipSerial(), clip);
  // An empty cell exchanged with a full one.
  Book.ExchangeRanges(1, TArea{1, 5, 1, 5}, TArea{1, 6, 1, 6});
  EXPECT_EQ(Book.Formula(1, 6), QStringLiteral("D1*10"));
  EXPECT_TRUE(Book.Text(1, 5).isEmpty());
  EXPECT_THROW(Book.ExchangeRanges(1, TArea{1, 1, 1, 2}, TArea{1, 5, 1, 5}), ESheetError);
}

TEST(BookCopy, FormulasCopiedBetweenBooksKeepPointingToTheSourceBook) {
  TFormatSettingsScope french{FrenchFormatSettings()};
  auto space = std::make_shared<TWorkspace>();
  TBook source{space, QStringLiteral("histo.ztw")};
  TBook target{space, QStringLiteral("annuel.ztw")};
  TBook third{space, QStringLiteral("tres.ztw")};
  source.SetSheetName(1, QStringLiteral("Service"));
  source.InsertSheets(2, 1);
  source.SetSheetName(2, QStringLiteral("Param sav"));
  target.InsertSheets(2, 1);
  target.SetSheetName(2, QStringLiteral("Param sav")); // same name, must not capture the references
  for (int r = 1; r <= 6; ++r) {
    source.SetNumber(2, r, 3, 100 + r);
    target.SetNumber(2, r, 3, -1);
    third.SetNumber(1, r, 2, 1000 + r);
  }
  source.SetNumber(1, 1, 1, 5);
  target.SetNumber(1, 3, 2, 7);

  // Source B1, copied to C3 (two rows down, one column right).
  struct TCase {
    const char* Formula;
    const char* InTarget;
    const char* InSource;
    double Value; // in the target
  } cases[] = {
      {"A1*2", "B3*2", "B3*2", 14},
      {"Param sav!C1+1", "[histo.ztw]Param sav!D3+1", "Param sav!D3+1", 2},
      {"Param sav!$C$1", "[histo.ztw]Param sav!$C$1", "Param sav!$C$1", 101},
      {"SUM(Param sav!C1:C2)", "SUM([histo.ztw]Param sav!D3:D4)", "SUM(Param sav!D3:D4)", 0},
      {"Service!$A$1", "[histo.ztw]Service!$A$1", "Service!$A$1", 5},
      {"[tres.ztw]Sheet1!A1", "[tres.ztw]Sheet1!B3", "[tres.ztw]Sheet1!B3", 1003},
  };
  source.SetNumber(2, 3, 4, 1); // Param sav!D3 and D4 of the source
  source.SetNumber(2, 4, 4, -1);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Formula);
    source.SetFormula(1, 1, 2, QString::fromUtf8(c.Formula));
    // The range copy, the clipboard and the core's sheet copy agree.
    target.CopyRange(1, 3, 3, source, 1, TArea{1, 2, 1, 2});
    EXPECT_EQ(target.Formula(1, 3, 3), QString::fromUtf8(c.InTarget));
    target.ClearRange(1, TArea{3, 3, 3, 3}, clAll);
    source.SetSelection(QStringLiteral("Service!B1"));
    source.EditCopy();
    target.SetSheet(1);
    target.SetActiveCell(3, 3);
    target.EditPaste();
    EXPECT_EQ(target.Formula(1, 3, 3), QString::fromUtf8(c.InTarget)) << "the clipboard";
    source.SheetObject(1).CopyRange(TArea{1, 2, 1, 2}, target.SheetObject(1), 3, 3);
    EXPECT_EQ(target.Formula(1, 3, 3), QString::fromUtf8(c.InTarget)) << "the core's copy";
    target.CopyRange(1, 3, 3, source, 1, TArea{1, 2, 1, 2});
    target.Recalc();
    EXPECT_EQ(target.Number(1, 3, 3), c.Value);
    // Within the source book the references stay its own.
    source.SetActiveCell(3, 3);
    source.EditPaste();
    EXPECT_EQ(source.Formula(1, 3, 3), QString::fromUtf8(c.InSource));
  }
}

TEST_F(BookTest, ProtectionGuardsPastesAndEntriesOfLockedCells) {
  Book.SetNumber(1, 1, 1);
  Book.SetSelection(QStringLiteral("C1:C2"));
  Book.SetProtection(false, false); // input cells
  Book.SetEnableProtection(true);
  bool locked = true, hidden = true;
  Book.GetProtection(locked, hidden);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(Book.SelectionLocked());

  Book.SetSelection(QStringLiteral("A1"));
  Book.EditCopy();
  Book.SetActiveCell(2, 3);
  Book.EditPaste();
  EXPECT_EQ(Book.Number(2, 3), 1);
  Book.SetActiveCell(3, 3); // locked by default
  try {
    Book.EditPaste();
    ADD_FAILURE() << "pasted into a locked cell";
  } catch (const ESheetError& e) {
    EXPECT_TRUE(e.Message().contains(QLatin1String("locked"), Qt::CaseInsensitive));
  }
  EXPECT_EQ(Book.Type(3, 3), ctEmpty);
  // A refused range copy leaves the active cell and the user's clipboard as they were.
  Book.SetNumber(9, 9, 77);
  EXPECT_THROW(Book.CopyRange(1, 3, 3, Book, 1, TArea{9, 9, 9, 9}), ESheetError);
  EXPECT_EQ(Book.Row(), 3);
  Book.SetActiveCell(1, 3);
  Book.EditPaste();
  EXPECT_EQ(Book.Number(1, 3), 1) << "still the copied A1";
  Book.SetActiveCell(3, 3);
  EXPECT_THROW(Book.EndEdit(QStringLiteral("5")), ESheetError);
  EXPECT_EQ(Book.Type(3, 3), ctEmpty);
  Book.SetEnableProtection(false);
  EXPECT_TRUE(Book.EndEdit(QStringLiteral("5")));
  EXPECT_EQ(Book.Number(3, 3), 5);
}

TEST_F(BookTest, ProtectionRefusesClearingAndCuttingLockedCells) {
  // C1:C2 input cells, D1 locked; all hold something.
  for (int r = 1; r <= 2; ++r) Book.SetNumber(r, 3, r);
  Book.SetNumber(1, 4, 9);
  Book.SetSelection(QStringLiteral("C1:C2"));
  Book.SetProtection(false, false);
  Book.SetEnableProtection(true);
  Book.SetSelection(QStringLiteral("A5"));
  Book.EditCopy(); // the clipboard a refused cut must keep

  struct TCase {
    const char* Selection;
    std::function<void()> Action;
  } cases[] = {
      {"C1:D1", [&] { Book.EditClear(clContents); }},
      {"C2;D1", [&] { Book.EditClear(clAll); }},
      {"D1", [&] { Book.EditClear(clFormats); }},
      {"C1:D2", [&] { Book.EditCut(); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Selection);
    Book.SetSelection(QString::fromUtf8(c.Selection));
    try {
      c.Action();
      ADD_FAILURE() << "a locked cell was changed";
    } catch (const ESheetError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String("locked"), Qt::CaseInsensitive));
    }
    EXPECT_EQ(Book.Number(1, 3), 1);
    EXPECT_EQ(Book.Number(2, 3), 2);
    EXPECT_EQ(Book.Number(1, 4), 9);
  }
  Book.SetActiveCell(2, 3);
  Book.EditPaste();
  EXPECT_EQ(Book.Type(2, 3), ctEmpty) << "the clipboard still holds the empty A5";

  // Unlocked cells clear and cut; without protection every cell does.
  Book.SetSelection(QStringLiteral("C1"));
  Book.EditCut();
  EXPECT_EQ(Book.Type(1, 3), ctEmpty);
  Book.SetEnableProtection(false);
  Book.SetSelection(QStringLiteral("D1"));
  Book.EditClear(clAll);
  EXPECT_EQ(Book.Type(1, 4), ctEmpty);
}

TEST_F(BookTest, FormatsApplyToTheWholeSelection) {
  Book.SetSelection(QStringLiteral("A1:B2;D4"));
  Book.SetFontName(QStringLiteral("Verdana"));
  Book.SetFontSize(240);
  Book.SetFontColor(0x0000FF);
  Book.SetPattern(1, 0xFFFF00, kAutoColor);
  Book.SetBorder(beBottom, 2, 0xFF0000);
  Book.SetHAlign(haCenterAcrossSelection);
  Book.SetNumberFormat(QStringLiteral("# ##0"));
  for (auto [r, c] : {std::pair{1, 1}, {2, 2}, {4, 4}}) {
    const TCellFormat f = Book.CellFormat(1, r, c);
    EXPECT_EQ(f.Font.Name, QStringLiteral("Verdana"));
    EXPECT_EQ(f.Font.SizeTwips, 240);
    EXPECT_EQ(f.Fill.Foreground, 0xFFFF00u);
    EXPECT_EQ(f.Borders[beBottom].Style, 2);
    EXPECT_EQ(f.HAlign, haCenterAcrossSelection);
  }
  EXPECT_EQ(Book.CellFormat(1, 3, 3), TCellFormat{});
  // A whole-column selection formats the cells in use without filling the sheet.
  Book.SetNumber(5, 8, 1);
  Book.SetSelection(QStringLiteral("H:H"));
  Book.SetFontBold(true);
  EXPECT_TRUE(Book.CellFormat(1, 5, 8).Font.Bold);
  EXPECT_LT(Book.CurrentSheet().ColumnLength(8), 100);
  EXPECT_THROW(Book.SetPaletteEntry(56, 0), ESheetError);
  Book.SetPaletteEntry(2, 0x112233);
  EXPECT_EQ(Book.PaletteEntry(2), 0x112233u);
}

TEST_F(BookTest, RowsColumnsAutoFitAndRangeRectangles) {
  Book.SetRowHeight(2, 3, 600);
  Book.SetRowHidden(4, 4, true);
  EXPECT_EQ(Book.RowHeight(3), 600);
  Book.SetRowHeight(3, 3, -1);
  EXPECT_EQ(Book.RowHeight(3), Book.DefaultRowHeight());
  Book.SetColWidthTwips(2, 2, 2000);
  Book.SetColHidden(3, 3, true);
  Book.SetColWidthUnits(cuTwips);
  EXPECT_EQ(Book.ColWidth(2), 2000);
  Book.SetColWidthUnits(cuCharacters);
  Book.SetColWidth(5, 5, 10 * 256);
  Book.SetColWidthUnits(cuTwips);
  EXPECT_EQ(Book.ColWidth(5), 10 * TApproxFontMetrics().TextWidth(TFont{}, QStringLiteral("0")));

  const TTwipsRect r = Book.RangeRect(2, 2, 5, 4);
  const int d = Book.ColWidthTwips(1);
  EXPECT_EQ(r.X, d);
  EXPECT_EQ(r.Y, Book.DefaultRowHeight());
  EXPECT_EQ(r.Width, 2000 + d) << "the hidden column C adds nothing";
  EXPECT_EQ(r.Height, 600 + 2 * Book.DefaultRowHeight()) << "rows 2, 3 and 5; 4 is hidden";

  Book.SetText(1, 6, QStringLiteral("a much longer label than the column"));
  Book.SetText(4, 6, QStringLiteral("a hidden row's text is much longer than everything else"));
  Book.SetColWidthTwips(7, 7, 5000);
  Book.SetText(1, 7, QStringLiteral("x"));
  Book.AutoFitCols(1, 6, 5, 7, false);
  const int fitted = Book.ColWidthTwips(6);
  EXPECT_GT(fitted, Book.ColWidthTwips(1));
  EXPECT_LT(fitted, TApproxFontMetrics().TextWidth(TFont{}, QStringLiteral("a hidden row's text is much longer than everything else")));
  EXPECT_LT(Book.ColWidthTwips(7), 5000) << "narrowed";
  Book.SetColWidthTwips(7, 7, 5000);
  Book.AutoFitCols(1, 7, 1, 7, true);
  EXPECT_EQ(Book.ColWidthTwips(7), 5000) << "grow only";
  // Numbers only: a narrow column grows to its number, a long text beside it counts for nothing.
  Book.SetColWidthTwips(8, 8, 200);
  Book.SetNumber(1, 8, 1);
  Book.SetText(2, 8, QStringLiteral("a label far wider than the number above"));
  Book.AutoFitCols(1, 8, 5, 8, true, true);
  EXPECT_GE(Book.ColWidthTwips(8), TApproxFontMetrics().TextWidth(TFont{}, Book.Text(1, 8)));
  EXPECT_LT(Book.ColWidthTwips(8), TApproxFontMetrics().TextWidth(TFont{}, Book.Text(2, 8)));
  // One number in two fonts: the larger font sets the width, below the smaller.
  Book.SetColWidthTwips(9, 9, 200);
  Book.SetNumber(1, 9, 12345);
  Book.SetNumber(2, 9, 12345);
  Book.SetActiveCell(2, 9);
  Book.SetFontSize(600);
  Book.AutoFitCols(1, 9, 5, 9, false, true);
  TFont large;
  large.SizeTwips = 600;
  EXPECT_GE(Book.ColWidthTwips(9), TApproxFontMetrics().TextWidth(large, Book.Text(2, 9)));
  Book.SetFixedRows(3);
  EXPECT_EQ(Book.FixedRows(), 3);
}

// Texts measured by a fit, counted, at the approximate widths.
class TCountingMetrics : public IFontMetrics {
public:
  int TextWidth(const TFont& font, const QString& text) const override {
    ++Measured;
    return TApproxFontMetrics().TextWidth(font, text);
  }
  mutable int Measured = 0;
};

TEST_F(BookTest, AFitMeasuresOnlyTheNumbersThatChanged) {
  auto metrics = std::make_shared<TCountingMetrics>();
  Book.SetFontMetrics(metrics);
  for (int r = 1; r <= 4; ++r) Book.SetNumber(r, 2, 1000 * r);
  const auto fit = [&] {
    metrics->Measured = 0;
    Book.AutoFitCols(1, 2, 4, 2, false, true);
    return Book.ColWidthTwips(2);
  };
  const int first = fit();
  EXPECT_EQ(metrics->Measured, 4);
  EXPECT_EQ(fit(), first);
  EXPECT_EQ(metrics->Measured, 0) << "nothing changed";
  Book.SetNumber(2, 2, 123456789);
  const int grown = fit();
  EXPECT_EQ(metrics->Measured, 1) << "the changed number alone";
  EXPECT_GT(grown, first);
  // Another number format, other regional settings: the texts are new.
  Book.SetActiveCell(2, 2);
  Book.SetNumberFormat(QStringLiteral("#,##0.00"));
  EXPECT_GT(fit(), grown);
  EXPECT_EQ(metrics->Measured, 1);
  {
    TFormatSettingsScope english{zelvane::text::EnglishFormatSettings()};
    fit();
    EXPECT_EQ(metrics->Measured, 4);
  }
  fit();
  EXPECT_EQ(metrics->Measured, 4) << "back to the first settings";
}

TEST_F(BookTest, SheetObjectsWalkAndReportTheirChanges) {
  const int box = Book.ObjCreate(1, TSheetObjectKind::CheckBox, QStringLiteral("histo365000-300"), {0, 300, 900, 500});
  const int list = Book.ObjCreate(1, TSheetObjectKind::DropDown, QStringLiteral("eval1-62000"), {});
  const int other = Book.ObjCreate(2, TSheetObjectKind::CheckBox, QStringLiteral("p"), {});
  EXPECT_EQ(Book.ObjFirst(1), box);
  EXPECT_EQ(Book.ObjNext(box), list);
  EXPECT_EQ(Book.ObjNext(list), 0);
  EXPECT_EQ(Book.ObjFirst(2), other);
  EXPECT_EQ(Book.ObjIdByName(1, QStringLiteral("EVAL1-62000")), list);
  EXPECT_EQ(Book.ObjSheet(other), 2);

  Book.SetObjLinkedCell(box, QStringLiteral("$F$1"));
  std::vector<std::pair<int, QString>> seen;
  Book.Events.ObjValueChanged = [&](int id, const QString& name) { seen.emplace_back(id, name); };
  Book.SetObjValue(box, 1);
  EXPECT_EQ(Book.Number(1, 6), 1);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].second, QStringLiteral("histo365000-300"));
  QString focused;
  Book.Events.ObjGotFocus = [&](int, const QString& name) { focused = name; };
  Book.ObjFocus(list);
  EXPECT_EQ(focused, QStringLiteral("eval1-62000"));
  Book.SetEventsEnabled(false);
  Book.SetObjValue(box, 0);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(Book.ObjValue(box), 0);

  int row = 0, col = 0;
  Book.ObjCell(box, row, col);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(col, 1);
  Book.SetNumber(2, 2, 2, 10);
  Book.SetNumber(2, 3, 2, 20);
  Book.SetObjListSource(list, QStringLiteral("Param sav!B2:B3"));
  EXPECT_EQ(Book.ObjListItems(list), (QStringList{QStringLiteral("10"), QStringLiteral("20")}));
  Book.SetObjVisible(list, false);
  EXPECT_FALSE(Book.ObjVisible(list));
  Book.ObjDelete(list);
  EXPECT_EQ(Book.ObjNext(box), 0);
  EXPECT_THROW(Book.ObjName(list), ESheetError);
}

TEST_F(BookTest, EditEventsMayRefuse) {
  Book.SetActiveCell(1, 1);
  int selChanges = 0;
  Book.Events.SelChange = [&] { ++selChanges; };
  Book.Events.StartEdit = [](int row, int) { return row != 9; };
  Book.Events.EndEdit = [](int, int, QString& text) {
    if (text == QLatin1String("refuse")) return false;
    text = text.trimmed();
    return true;
  };
  EXPECT_TRUE(Book.StartEdit());
  EXPECT_TRUE(Book.EndEdit(QStringLiteral("  42 ")));
  EXPECT_EQ(Book.Number(1, 1), 42);
  EXPECT_FALSE(Book.EndEdit(QStringLiteral("refuse")));
  EXPECT_EQ(Book.Number(1, 1), 42);
  Book.SetActiveCell(9, 1);
  EXPECT_FALSE(Book.StartEdit());
  EXPECT_EQ(selChanges, 1);
  Book.SetEventsEnabled(false);
  Book.SetActiveCell(8, 1);
  EXPECT_TRUE(Book.StartEdit());
  EXPECT_EQ(selChanges, 1);
}

TEST_F(BookTest, PrintSettingsOfTheCurrentSheet) {
  Book.SetPrintArea(QStringLiteral("$A$1:$H$40"));
  Book.SetPrintTitles(QStringLiteral("$1:$3"));
  Book.SetPrintMargins(20 / 25.4, 20 / 25.4, 10 / 25.4, 10 / 25.4, 10 / 25.4, 10 / 25.4);
  Book.SetPrintScale(400, true, 1, 1);
  Book.SetPrintFooter(QStringLiteral("&L&10&Babc&C&8&R&8Page &P+9"));
  EXPECT_EQ(Book.Print().Scale, 400);
  EXPECT_NEAR(Book.Print().MarginLeft, 0.787, 0.001);
  EXPECT_THROW(Book.SetPrintArea(QStringLiteral("not an area")), ESheetError);
  EXPECT_EQ(Book.PrintArea(), QStringLiteral("$A$1:$H$40"));
  Book.SetSheet(2);
  EXPECT_EQ(Book.PrintArea(), QString());
}

TEST_F(BookTest, PrintAreasReadAsTheSelectionDoes) {
  Book.DefineName(QStringLiteral("IM_Saiso1"), QStringLiteral("Param sav!$A$1:$H$40"));
  Book.DefineName(QStringLiteral("IM_Saiso2"), QStringLiteral("Param sav!$A$41:$H$80"));
  struct TCase {
    const char* Text;
    int Sheet; // where the setting lands, and the current sheet after it
    const char* Area;
  } cases[] = {
      {"$A$1:$H$40", 1, "$A$1:$H$40"},
      {"IM_Saiso1;IM_Saiso2", 2, "$A$1:$H$40;$A$41:$H$80"},
      {"A1:D7;F1:G7", 1, "$A$1:$D$7;$F$1:$G$7"},
      {"$A$1:$D$5,$A$10:$B$12", 1, "$A$1:$D$5;$A$10:$B$12"},
      {"IM_TresTitre;a1..h16384", 2, "$B$2:$D$4;$A$1:$H$16384"},
      {"'Param sav'!A1:B2", 2, "$A$1:$B$2"},
      {"$1:$3;$A:$B", 1, "$1:$3;$A:$B"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Text);
    Book.SetSheet(1);
    Book.SetPrintArea(QString::fromUtf8(c.Text));
    EXPECT_EQ(Book.Sheet(), c.Sheet);
    EXPECT_EQ(Book.PrintArea(), QString::fromUtf8(c.Area));
    // Read back, it sets the same area.
    Book.SetPrintArea(Book.PrintArea());
    EXPECT_EQ(Book.PrintArea(), QString::fromUtf8(c.Area));
  }
  Book.SetSheet(2);
  Book.SetPrintTitles(QStringLiteral("IM_TresTitre;a1..h16384"));
  EXPECT_EQ(Book.PrintTitles(), QStringLiteral("$B$2:$D$4;$A$1:$H$16384"));

  // Refused: nothing changes.
  Book.SetSheet(1);
  Book.SetPrintArea(QStringLiteral("A1:B2"));
  for (const char* bad : {"Unknown", "A1:B2;Unknown", "hist_codes;IM_TresTitre", "A0"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Book.SetPrintArea(QString::fromUtf8(bad)), ESheetError);
    EXPECT_EQ(Book.Sheet(), 1);
    EXPECT_EQ(Book.PrintArea(), QStringLiteral("$A$1:$B$2"));
  }
  Book.SetPrintArea(QString());
  EXPECT_EQ(Book.PrintArea(), QString());
}

TEST_F(BookTest, FilesRoundTripAndAFailedReadKeepsTheBook) {
  QTemporaryDir dir;
  Book.SetNumber(1, 1, 5);
  Book.SetFormula(1, 2, QStringLiteral("A1*2"));
  Book.Recalc();
  const QString path = dir.filePath(QStringLiteral("histo.ztw"));
  Book.Write(path);
  EXPECT_FALSE(Book.Modified());

  QFile bad(dir.filePath(QStringLiteral("bad.ztw")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write(QByteArray("\0K\x03\x04garbage", 11));
  bad.close();
  Book.SetNumber(1, 1, 6);
  EXPECT_THROW(Book.Read(bad.fileName()), EBookFileError);
  EXPECT_EQ(Book.Number(1, 1), 6);
  EXPECT_EQ(Book.NumSheets(), 2);
  EXPECT_EQ(Book.Workspace().BookCount(), 1) << "no half-read book left in the workspace";

  EXPECT_EQ(Book.Read(path), TBookFileType::Ztw);
  EXPECT_EQ(Book.Number(1, 1), 5);
  EXPECT_EQ(Book.Number(1, 2), 10);
  EXPECT_EQ(Book.TableName(), QStringLiteral("histo.ztw"));
  EXPECT_EQ(Book.SheetName(2), QStringLiteral("Param sav"));
  EXPECT_FALSE(Book.Modified());
}

TEST(BookWorkspace, BooksOfOneWorkspaceReadEachOther) {
  auto space = std::make_shared<TWorkspace>();
  TBook annuel(space, QStringLiteral("annuel.ztw"));
  TBook histo(space, QStringLiteral("histo.ztw"));
  annuel.SetSheetName(1, QStringLiteral("Bilan"));
  annuel.SetNumber(12, 3, 100);
  histo.SetFormula(1, 1, QStringLiteral("[annuel.ztw]Bilan!C12/4"));
  histo.Recalc();
  EXPECT_EQ(histo.Number(1, 1), 25);
  EXPECT_THROW(histo.SetTableName(QStringLiteral("ANNUEL.ZTW")), ESheetError);
  int recalcs = 0;
  histo.Events.RecalcDone = [&](const TRecalcResult&) { ++recalcs; };
  annuel.SetNumber(12, 3, 200);
  histo.Recalc();
  EXPECT_EQ(histo.Number(1, 1), 50);
  EXPECT_EQ(recalcs, 1);
}

namespace {

// An empty cell linked to another shows that cell's value under its own format, until it holds a
// value or a formula of its own; the link is not part of the file.
TEST_F(BookTest, AnEmptyCellShowsTheValueItCarries) {
  Book.SetSheet(1);
  Book.Format().Sheet(Book.SheetObject(1)).Carried.Add(3, 3, 2, 5, 5);
  Book.SetSelection(3, 3, 4, 3);
  Book.SetNumberFormat(QStringLiteral("#,##0.00"));
  Book.SetNumber(4, 3, 1234.5); // the same figure typed, under the same format
  Book.SetSheet(2);
  Book.SetNumber(5, 5, 1234.5);
  Book.SetSheet(1);
  EXPECT_TRUE(Book.Carries(3, 3));
  EXPECT_FALSE(Book.Carries(4, 3));
  EXPECT_EQ(Book.CarriedText(3, 3), Book.Text(4, 3));
  EXPECT_EQ(Book.Text(4, 3), QStringLiteral("1 234,50").replace(u' ', FrenchFormatSettings().ThousandSeparator));
  const struct {
    const char* Entry;
    bool Carried;
  } cases[] = {{"7", false}, {"0", false}, {"=1+1", false}, {"", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Entry);
    Book.SetEntry(3, 3, QString::fromLatin1(c.Entry));
    EXPECT_EQ(!Book.CarriedText(3, 3).isEmpty(), c.Carried);
    EXPECT_EQ(Book.CarriedValue(1, 3, 3).has_value(), c.Carried);
  }
  Book.ClearRange(2, TArea{5, 5, 5, 5}, clContents);
  EXPECT_TRUE(Book.CarriedText(3, 3).isEmpty()); // an empty source shows nothing
}

} // namespace

namespace {

// Three books whose formulas read one another (the ones before, the ones after, a book already
// open, a sheet only the later book's first content has), with names and repeated formulas.
struct TLinkedFiles {
  QTemporaryDir Dir;
  QStringList Paths;
  TLinkedFiles() {
    const std::vector<std::pair<QString, std::vector<std::pair<QString, QString>>>> books = {
        {QStringLiteral("a.xlsx"),
         {{QStringLiteral("B1"), QStringLiteral("[b.xlsx]Q!A1*2")},
          {QStringLiteral("B2"), QStringLiteral("[pre.xlsx]R!A1+A1")},
          {QStringLiteral("B3"), QStringLiteral("[b.xlsx]Sheet1!A1+[c.xlsx]s!A2")},
          {QStringLiteral("B4"), QStringLiteral("SUM(A1:A3)")}}},
        {QStringLiteral("b.xlsx"),
         {{QStringLiteral("B1"), QStringLiteral("[a.xlsx]P!B2+1")},
          {QStringLiteral("B2"), QStringLiteral("[c.xlsx]S!A1")},
          {QStringLiteral("B3"), QStringLiteral("[A.XLSX]p!A3+[a.xlsx]P!A3")}}},
        {QStringLiteral("c.xlsx"),
         {{QStringLiteral("A1"), QStringLiteral("SUM([a.xlsx]P!A1:A3)+[b.xlsx]Q!B1")},
          {QStringLiteral("A2"), QStringLiteral("[b.xlsx]Q!B3*[a.xlsx]P!B4")}}},
    };
    const QStringList sheets = {QStringLiteral("P"), QStringLiteral("Q"), QStringLiteral("S")};
    for (std::size_t i = 0; i < books.size(); ++i) {
      TBook book(nullptr, books[i].first);
      book.SetSheetName(1, sheets[int(i)]);
      for (int r = 1; r <= 40; ++r) {
        book.SetNumber(r, 1, r);
        book.SetFormula(r, 3, QStringLiteral("A%1*10+[a.xlsx]P!A%1").arg(r)); // one shape down the column
      }
      for (const auto& [cell, formula] : books[i].second) {
        TArea a;
        ParseAreaName(cell, a);
        book.SetFormula(a.Row1, a.Col1, formula);
      }
      book.DefineName(QStringLiteral("Firsts%1").arg(i), QStringLiteral("[a.xlsx]P!$A$1:$A$3"));
      Paths << Dir.filePath(books[i].first);
      book.Write(Paths.back());
    }
  }
};

// A workspace with a book already open, the books to read made in it (each with a marked cell),
// and the order in which their reads were told.
struct TReadingSpace {
  std::shared_ptr<TWorkspace> Space = std::make_shared<TWorkspace>();
  TBook Pre{Space, QStringLiteral("pre.xlsx")};
  std::vector<std::unique_ptr<TBook>> Books;
  std::vector<std::size_t> Told;
  TReadingSpace() {
    Pre.SetSheetName(1, QStringLiteral("R"));
    Pre.SetNumber(1, 1, 7);
    for (const char* name : {"a.xlsx", "b.xlsx", "c.xlsx"}) {
      Books.push_back(std::make_unique<TBook>(Space, QString::fromLatin1(name)));
      Books.back()->SetNumber(1, 1, 99);
    }
  }
  std::vector<TBook*> Reading() const {
    std::vector<TBook*> books;
    for (const auto& b : Books) books.push_back(b.get());
    return books;
  }
  void Tell(std::size_t i) {
    Told.push_back(i);
    ASSERT_EQ(Books[i]->NumSheets(), 1);
    EXPECT_NE(Books[i]->SheetName(1), QStringLiteral("Sheet1")); // read by then
  }
  // Each book read after the other, as Read does.
  void ReadOneByOne(const QStringList& paths) {
    for (std::size_t i = 0; i < Books.size(); ++i) {
      Books[i]->Read(paths[int(i)]);
      Tell(i);
    }
  }
  void ReadSideBySide(const QStringList& paths, bool aside = false) {
    if (!aside) {
      TBook::ReadFiles(Reading(), paths, [this](std::size_t i) { Tell(i); });
      return;
    }
    TBook::TFilesRead read(Reading(), paths);
    read.Finish([this](std::size_t i) { Tell(i); });
  }
  QByteArray Saved(std::size_t i, const QString& folder) const {
    const QString path = folder + QStringLiteral("/saved%1.xlsx").arg(i);
    Books[i]->Write(path);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QStringList Values() const {
    QStringList texts;
    for (const auto& b : Books)
      for (int r = 1; r <= b->LastRow(); ++r)
        for (int c = 1; c <= b->LastCol(); ++c) texts << b->Text(r, c);
    return texts;
  }
};

// Which sheets formulas were linked to is a hint (a sheet or book that goes walks the links only
// then), which the reads of files left unread may have given.
QStringList WithoutLinkHints(QStringList image) {
  image.removeIf([](const QString& line) { return line.startsWith(QLatin1String("sheet ")); });
  return image;
}

} // namespace

// Books read side by side on any number of threads end as read one after the other: formulas
// numbered in the same order, each link pointing to the same sheet (the books before it as read,
// the later ones as they were), the same formulas shared, the same bytes saved, the same values.
TEST(BookReadFiles, SideBySideEndsAsOneAfterAnother) {
  TLinkedFiles files;
  TReadingSpace one;
  one.ReadOneByOne(files.Paths);
  ASSERT_EQ(one.Told, (std::vector<std::size_t>{0, 1, 2}));
  // The case the later book's first content decides: a.xlsx found b's "Sheet1" and lost it.
  const QStringList before = test::WorkspaceImage(*one.Space);
  ASSERT_TRUE(before.filter(QStringLiteral("[a.xlsx|P>a.xlsx/P]")).size() > 40);
  ASSERT_FALSE(before.filter(QStringLiteral("[b.xlsx|Sheet1>-]")).isEmpty());
  one.Space->RecalcAll();
  EXPECT_EQ(one.Books[2]->Number(1, 1), 6 + one.Books[1]->Number(1, 2)); // c read the others
  for (const auto [threads, aside] : {std::pair{1, false}, {2, false}, {4, false}, {1, true}, {4, true}}) {
    SCOPED_TRACE(threads);
    SCOPED_TRACE(aside);
    SetWorkerThreads(threads);
    TReadingSpace both;
    both.ReadSideBySide(files.Paths, aside);
    EXPECT_EQ(both.Told, one.Told);
    EXPECT_EQ(test::FirstDifference(test::WorkspaceImage(*both.Space), before), QString());
    both.Space->RecalcAll();
    EXPECT_EQ(both.Values(), one.Values());
    for (std::size_t i = 0; i < one.Books.size(); ++i) EXPECT_EQ(both.Saved(i, files.Dir.path()), one.Saved(i, files.Dir.path()));
  }
  SetWorkerThreads(0);
}

// A file that does not read raises the error a read one by one raises, once the books before it
// are read and told; it and the books after keep what they held.
TEST(BookReadFiles, FileThatDoesNotReadStopsWhereOneByOneStops) {
  TLinkedFiles files;
  QFile whole(files.Paths[1]);
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  for (const QByteArray& broken : {QByteArray("not a workbook at all"), bytes.left(bytes.size() / 2)}) {
    const QString path = files.Dir.filePath(QStringLiteral("broken.xlsx"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(broken);
    out.close();
    QStringList paths = files.Paths;
    paths[1] = path;
    QString expected;
    TReadingSpace one;
    try {
      one.ReadOneByOne(paths);
    } catch (const EBookFileError& e) {
      expected = QString::fromUtf8(e.what());
    }
    ASSERT_FALSE(expected.isEmpty());
    const QStringList image = test::WorkspaceImage(*one.Space);
    one.Space->RecalcAll();
    for (const auto [threads, aside] : {std::pair{1, false}, {4, false}, {4, true}}) {
      SCOPED_TRACE(threads);
      SCOPED_TRACE(aside);
      SetWorkerThreads(threads);
      TReadingSpace both;
      try {
        both.ReadSideBySide(paths, aside);
        ADD_FAILURE() << "no error";
      } catch (const EBookFileError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), expected);
      }
      EXPECT_EQ(both.Told, (std::vector<std::size_t>{0}));
      EXPECT_EQ(both.Books[0]->SheetName(1), QStringLiteral("P"));
      for (std::size_t i : {1, 2}) {
        EXPECT_EQ(both.Books[i]->SheetName(1), QStringLiteral("Sheet1"));
        EXPECT_EQ(both.Books[i]->Number(1, 1), 99);
      }
      EXPECT_EQ(test::FirstDifference(WithoutLinkHints(test::WorkspaceImage(*both.Space)), WithoutLinkHints(image)), QString());
      both.Space->RecalcAll();
      EXPECT_EQ(both.Values(), one.Values());
    }
  }
  SetWorkerThreads(0);
}

// Reads begun aside and never finished leave every book with what it held.
TEST(BookReadFiles, ReadsNotFinishedLeaveTheBooksAsTheyWere) {
  TLinkedFiles files;
  TReadingSpace space;
  const QStringList image = test::WorkspaceImage(*space.Space);
  { TBook::TFilesRead read(space.Reading(), files.Paths); }
  EXPECT_TRUE(space.Told.empty());
  for (const auto& book : space.Books) {
    EXPECT_EQ(book->SheetName(1), QStringLiteral("Sheet1"));
    EXPECT_EQ(book->Number(1, 1), 99);
  }
  EXPECT_EQ(test::FirstDifference(WithoutLinkHints(test::WorkspaceImage(*space.Space)), WithoutLinkHints(image)), QString());
}
