#include "platform/sheet/api/BookDesigner.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/io/tests/QStringPrint.h"

#include <gtest/gtest.h>

#include <functional>

using namespace zelvane::sheet;

namespace {

// A protected book: "Saisie" with B2 unlocked (an input cell) and A1 locked, and "Calcul".
struct DesignedBook {
  TBook Book;
  DesignedBook() {
    Book.SetSheetName(1, "Saisie");
    Book.InsertSheets(2, 1);
    Book.SetSheetName(2, "Calcul");
    Book.SetSheet(1);
    Book.SetText(1, 1, "Titre");
    Book.SetNumber(2, 2, 5);
    Book.SetActiveCell(2, 2);
    Book.SetProtection(false, false);
    Book.SetEnableProtection(true);
  }
};

TFormatChange Bold() {
  TFormatChange c;
  c.Format.Font.Bold = true;
  c.Format.Font.Name = "Arial";
  c.Parts = fpFont;
  return c;
}

} // namespace

TEST(BookDesigner, ProtectionHoldsOutsideDesignerMode) {
  DesignedBook d;
  TBookDesigner designer(d.Book);
  TPrintSettings landscape = d.Book.Print();
  landscape.Landscape = true;
  // What protection forbids, each tried outside and then inside designer mode.
  struct Case {
    const char* What;
    std::function<void()> Change;
    std::function<bool()> Done;
  } cases[] = {
      {"format a locked cell", [&] { d.Book.SetActiveCell(1, 1); designer.ApplyFormat(Bold()); },
       [&] { return d.Book.CellFormat(1, 1, 1).Font.Bold; }},
      {"unlock a cell", [&] {
         d.Book.SetActiveCell(1, 1);
         TFormatChange c;
         c.Format.Locked = false;
         c.Parts = fpProtection;
         designer.ApplyFormat(c);
       }, [&] { return !d.Book.CellFormat(1, 1, 1).Locked; }},
      {"insert a sheet", [&] { designer.InsertSheet(3, "Notes"); }, [&] { return d.Book.FindSheet("Notes") == 3; }},
      {"rename a sheet", [&] { designer.RenameSheet(2, "Calculs"); }, [&] { return d.Book.SheetName(2) == "Calculs"; }},
      {"delete a sheet", [&] { designer.DeleteSheet(d.Book.NumSheets()); }, [&] { return d.Book.NumSheets() == 2; }},
      {"row height", [&] { d.Book.SetSheet(1); d.Book.SetSelection(3, 1, 4, 1); designer.SetSelectionRowHeight(600); },
       [&] { return d.Book.RowHeight(3) == 600 && d.Book.RowHeight(4) == 600; }},
      {"column width", [&] { d.Book.SetSheet(1); d.Book.SetSelection(1, 3, 1, 3); designer.SetSelectionColWidth(3000); },
       [&] { return d.Book.ColWidthTwips(3) == 3000; }},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(c.Change(), ESheetError) << c.What;
    EXPECT_FALSE(c.Done()) << c.What;
    designer.SetDesignerMode(true);
    EXPECT_NO_THROW(c.Change()) << c.What;
    EXPECT_TRUE(c.Done()) << c.What;
    designer.SetDesignerMode(false);
    EXPECT_TRUE(d.Book.EnableProtection()) << c.What;
  }
  // Input cells take formats, and the page set-up stays open, under protection.
  d.Book.SetSheet(1);
  d.Book.SetActiveCell(2, 2);
  designer.ApplyFormat(Bold());
  EXPECT_TRUE(d.Book.CellFormat(1, 2, 2).Font.Bold);
  designer.SetPageSetup(landscape);
  EXPECT_TRUE(d.Book.Print().Landscape);
}

TEST(BookDesigner, DesignerModeLiftsProtectionUntilItEnds) {
  DesignedBook d;
  {
    TBookDesigner designer(d.Book);
    designer.SetDesignerMode(true);
    EXPECT_FALSE(d.Book.EnableProtection());
    d.Book.SetActiveCell(1, 1);
    EXPECT_TRUE(d.Book.StartEdit());
    EXPECT_TRUE(d.Book.EndEdit("Nouveau titre")); // a locked cell is edited freely
  }
  EXPECT_TRUE(d.Book.EnableProtection());
  EXPECT_EQ(d.Book.Text(1, 1), "Nouveau titre");
  // An unprotected book stays unprotected after the designer.
  d.Book.SetEnableProtection(false);
  {
    TBookDesigner designer(d.Book);
    designer.SetDesignerMode(true);
  }
  EXPECT_FALSE(d.Book.EnableProtection());
}

TEST(BookDesigner, FormatPartsApplyOnlyWhatChanged) {
  DesignedBook d;
  TBookDesigner designer(d.Book);
  designer.SetDesignerMode(true);
  d.Book.SetSelection(1, 1, 2, 2);
  d.Book.ModifySelectionFormat([](TCellFormat& f) { f.Font.Italic = true; f.NumberFormat = "0.0"; });
  TFormatChange c;
  c.Format.NumberFormat = "#,##0.00";
  c.Format.Fill = TFill{1, 0xFF0000, kAutoColor};
  c.Format.Borders[beBottom] = TBorderSide{2, 0};
  c.Format.HAlign = haCenter;
  c.Format.Font.Bold = true; // not applied: the font part is not in the change
  c.Parts = fpNumber | fpFill | fpBorders | fpAlignment;
  designer.ApplyFormat(c);
  for (int r = 1; r <= 2; ++r)
    for (int col = 1; col <= 2; ++col) {
      const TCellFormat f = d.Book.CellFormat(1, r, col);
      EXPECT_EQ(f.NumberFormat, "#,##0.00");
      EXPECT_EQ(f.Fill.Pattern, 1);
      EXPECT_EQ(f.Borders[beBottom].Style, 2);
      EXPECT_EQ(f.HAlign, haCenter);
      EXPECT_TRUE(f.Font.Italic);
      EXPECT_FALSE(f.Font.Bold);
    }
  EXPECT_EQ(d.Book.CellFormat(1, 2, 2).Locked, false); // protection untouched
}

TEST(BookDesigner, SheetsAndPageSetUpRefuseWhatCannotBe) {
  DesignedBook d;
  TBookDesigner designer(d.Book);
  designer.SetDesignerMode(true);
  EXPECT_THROW(designer.InsertSheet(2, "calcul"), ESheetError); // names without case
  EXPECT_THROW(designer.RenameSheet(1, "CALCUL"), ESheetError);
  EXPECT_THROW(designer.InsertSheet(9, "X"), ESheetError);
  designer.RenameSheet(1, "saisie"); // its own name in another case
  EXPECT_EQ(d.Book.SheetName(1), "saisie");
  designer.DeleteSheet(2);
  EXPECT_THROW(designer.DeleteSheet(1), ESheetError);
  EXPECT_EQ(d.Book.NumSheets(), 1);

  TPrintSettings p = d.Book.Print();
  p.PrintArea = "$A$1:$D$20";
  p.PrintTitles = "$1:$2";
  p.Scale = 1000;
  p.Header = "&CBilan";
  designer.SetPageSetup(p);
  EXPECT_EQ(d.Book.PrintArea(), "$A$1:$D$20");
  EXPECT_EQ(d.Book.Print().Scale, 400);
  EXPECT_EQ(d.Book.Print().Header, "&CBilan");
  TPrintSettings bad = d.Book.Print();
  bad.PrintArea = "nowhere";
  bad.Landscape = true;
  EXPECT_THROW(designer.SetPageSetup(bad), ESheetError);
  EXPECT_FALSE(d.Book.Print().Landscape);
  EXPECT_EQ(d.Book.PrintArea(), "$A$1:$D$20");
}
