#include "main/shell/document/CellCommands.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {
class TPalette : public IDossierServices {
public:
  QList<unsigned> StyleColours() override {
    QList<unsigned> colours;
    for (unsigned i = 0; i < 15; ++i) colours << 0x100000u * i + i; // entry i: recognisable
    return colours;
  }
};

class CellCommands : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    SetDossierServices(&FPalette);
    BlankCells().clear();
  }
  void TearDown() override {
    SetDossierServices(nullptr);
    ShellFlags() = TShellFlags{};
    TShellTest::TearDown();
  }
  static void Unlock(sheet::TBook& book, int row, int col) {
    sheet::TCellFormat f = book.CellFormat(1, row, col);
    f.Locked = false;
    book.SetCellFormat(1, sheet::TArea{row, col, row, col}, f);
  }
  TPalette FPalette;
};
} // namespace

TEST_F(CellCommands, PasteRespectsProtection) {
  struct TCase {
    const char* name;
    bool makerSite, developer;
    int kind;
    bool targetLocked;
    TPasteResult result;
    const char* target; // what (5, 2) holds afterwards
  };
  const TCase cases[] = {
      {"locked source, user", false, false, 1, false, TPasteResult::PastedSpecial, "12"},
      {"locked source, maker site", true, false, 1, false, TPasteResult::Pasted, "12"},
      {"locked target", false, false, 1, true, TPasteResult::Refused, ""},
      {"locked target, parameter window", false, false, 0, true, TPasteResult::Nothing, ""},
      {"locked target, developer mode", false, true, 1, true, TPasteResult::Nothing, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    sheet::TBook book;
    book.SetFormula(1, 1, "10+2"); // a calculated, locked cell
    book.Recalc();
    if (!c.targetLocked) Unlock(book, 5, 2);
    sheet::TCellFormat bold = book.CellFormat(1, 5, 2);
    bold.Font.Bold = true;
    book.SetCellFormat(1, sheet::TArea{5, 2, 5, 2}, bold);
    book.SetEnableProtection(true);
    ShellFlags().MakerSite = c.makerSite;
    ShellFlags().DeveloperMode = c.developer;
    book.SetActiveCell(1, 1);
    EXPECT_TRUE(CopyCells(book));
    book.SetActiveCell(5, 2);
    const qsizetype boxes = FSink.Requests.size();
    EXPECT_EQ(PasteCells(book, c.kind, true), c.result);
    book.Recalc();
    EXPECT_EQ(book.Text(5, 2), c.target);
    EXPECT_TRUE(book.CellFormat(1, 5, 2).Font.Bold); // the target keeps its format
    EXPECT_EQ(book.CellFormat(1, 5, 2).Locked, c.targetLocked);
    if (c.result == TPasteResult::Refused) EXPECT_EQ(Shown().last(), ProtectedCellMessage());
    if (c.result == TPasteResult::Nothing) EXPECT_EQ(Shown().last(), ProtectedPasteMessage());
    if (c.result == TPasteResult::Pasted || c.result == TPasteResult::PastedSpecial) EXPECT_EQ(FSink.Requests.size(), boxes);
    if (c.result == TPasteResult::PastedSpecial) EXPECT_EQ(book.Formula(5, 2), ""); // the value only
  }
}

TEST_F(CellCommands, BlankCellsToggleAndHideAll) {
  sheet::TBook book;
  book.SetText(1, 3, 2, "Ventes");
  book.SetNumber(1, 3, 9, 2);         // title level of row 3
  book.DefineName("CodesTitresHisto", "Sheet1!$I$1:$I$40");
  book.SetActiveCell(3, 2);
  ToggleBlankCell(book, shared::ckHistory);
  EXPECT_EQ(ShownFontColour(book, 1, 3, 2), ShownFillColour(book, 1, 3, 2)); // invisible
  ASSERT_EQ(BlankCells().size(), 1u);
  EXPECT_EQ(BlankCells().front(), (TBlankCell{shared::ckHistory, 1, 3, 2}));
  // Shown again: the palette colour of the row's title level (locked cell, level 2: entry 2).
  ToggleBlankCell(book, shared::ckHistory);
  EXPECT_EQ(ShownFontColour(book, 1, 3, 2), 0x200002u);
  EXPECT_TRUE(BlankCells().empty());
  // A listed cell blanked again is not listed twice.
  BlankCells().push_back({shared::ckHistory, 1, 3, 2});
  ToggleBlankCell(book, shared::ckHistory);
  EXPECT_EQ(BlankCells().size(), 1u);
  BlankCells().clear();

  // Every input cell of the data area (inside the frozen titles and the end marker).
  sheet::TBook history;
  history.SetText(1, 17, 3, "1");  // input
  history.SetText(1, 18, 3, "2");  // calculated (locked)
  history.SetText(1, 16, 3, "9");  // a title row: outside the area
  Unlock(history, 17, 3);
  history.SetText(1, 30, 10, "fin");
  history.DefineName("histo_end", "Sheet1!$J$30");
  history.SetEnableProtection(true);
  HideCells(history, shared::ckHistory, false);
  EXPECT_EQ(BlankCells(), (std::vector<TBlankCell>{{shared::ckHistory, 1, 17, 3}}));
  EXPECT_FALSE(history.EnableProtection());
  HideCells(history, shared::ckHistory, true);
  EXPECT_EQ(BlankCells().size(), 2u);
}

TEST_F(CellCommands, RowHeightsFromTheModel) {
  sheet::TBook book;
  // Code line: the last used row; the height column is coded "82000" (column 4).
  book.SetText(1, 20, 4, "82000");
  book.SetNumber(1, 3, 4, 0);          // height 0
  book.SetFormula(1, 4, 4, "200+40");  // a number from a formula
  book.SetText(1, 5, 4, "texte");      // left alone
  book.SetNumber(1, 6, 4, 500);        // a hidden row keeps its height
  book.SetRowHeight(5, 7, 333);
  book.SetRowHidden(6, 6, true);
  book.SetRowHeight(8, 8, 444);        // empty height cell: the default
  book.SetRowHeight(9, 10, 999);       // empty height cell, large fonts: what they need
  sheet::TCellFormat title = book.CellFormat(1, 9, 2);
  title.Font.SizeTwips = 320;          // 16 points
  book.SetCellFormat(1, sheet::TArea{9, 2, 9, 2}, title);
  title.Font.SizeTwips = 160;          // 8 points: the default still holds it
  book.SetCellFormat(1, sheet::TArea{10, 2, 10, 2}, title);
  book.Recalc();
  ApplyRowHeights(book, 1, "82000");
  EXPECT_EQ(book.RowHeight(3), 0);
  EXPECT_EQ(book.RowHeight(4), 240);
  EXPECT_EQ(book.RowHeight(5), 333);
  EXPECT_EQ(book.RowHeight(6), 333);
  EXPECT_EQ(book.RowHeight(8), book.DefaultRowHeight());
  EXPECT_EQ(book.RowHeight(9), 405); // 16 points and a quarter, in whole points
  EXPECT_EQ(book.RowHeight(10), book.DefaultRowHeight());
  ApplyRowHeights(book, 1, "99999"); // no such column: nothing
  ApplyRowHeights(book, 4, "82000"); // no such sheet: nothing
}

// Rows without a height take what their fonts need, as RowHeightForFonts finds it row by row:
// the fonts of the used columns only, the default style's where a cell has none.
TEST_F(CellCommands, RowHeightsFromFontsAsEachRowFindsThem) {
  sheet::TBook book;
  book.SetDefaultRowHeight(100); // below what the default font needs
  for (int r = 1; r <= 30; ++r) book.SetText(1, r, 1, "libellé");
  book.SetText(1, 40, 6, "82000"); // the code line; the heights column (the last used) left empty
  auto font = [&](int row, int col1, int col2, int twips) {
    sheet::TCellFormat format = book.CellFormat(1, row, col1);
    format.Font.SizeTwips = twips;
    book.SetCellFormat(1, sheet::TArea{row, col1, row, col2}, format);
  };
  font(12, 6, 6, 400);  // the last used column counts
  font(14, 9, 9, 400);  // beyond it: not
  font(16, 3, 3, 280);  // a column in between
  font(18, 1, 6, 120);  // every used cell small: no default font in the row
  for (int c : {1, 4, 6}) font(20, c, c, 120); // small too, but the cells of the others not made: the default font
  book.SetNumber(1, 22, 4, 1);
  font(22, 4, 4, 300);
  book.Recalc();
  ApplyRowHeights(book, 1, "82000");
  for (int r = 2; r < 40; ++r) EXPECT_EQ(book.RowHeight(r), RowHeightForFonts(book, r)) << r;
  EXPECT_GT(book.RowHeight(12), book.RowHeight(2));
  EXPECT_EQ(book.RowHeight(14), book.RowHeight(2));
  EXPECT_LT(book.RowHeight(18), book.RowHeight(20));
  EXPECT_EQ(book.RowHeight(20), book.RowHeight(2));
}
