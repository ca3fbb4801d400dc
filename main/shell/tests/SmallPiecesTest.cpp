/*
 * Tests small shell helpers one at a time: shortening a path to a pixel width with an ellipsis,
 * the gradient button's frame size and colour steps, the display dialog storing its zoom and
 * applying it to model windows never shown, and blanked cells getting their colour back or being
 * blanked again. The SmallPieces fixture adds nothing to TShellTest, while the BlankCells test
 * runs without it on a book of its own.
 */
#include "main/shell/document/BlankCells.h"
#include "main/window/AffichageDlg.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/OwnControls.h"
#include "main/shell/SmallPieces.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>

using namespace zelvane;
using namespace zelvane::app;

namespace {
class SmallPieces : public shelltest::TShellTest {};
} // namespace

TEST_F(SmallPieces, FitTextWithEllipsis) {
  // Every width is measured with this one metrics object, so the checks use the same measure the
  // function is given.
  const QFontMetrics m(QFont("DejaVu Sans", 9));
  const QString path = "/home/anne/Dossiers ZELVANE/Clients 2024/SARL Martin/bilan-definitif.zt7";
  EXPECT_EQ(FitTextWithEllipsis(true, "court.zt7", m, 300), "court.zt7"); // fits: unchanged
  // Half the path's own width is too narrow in both modes, so each call has to shorten.
  const int width = m.horizontalAdvance(path) / 2;
  // With true the middle folders give way to "...", keeping the start of the path and the file
  // name.
  const QString shortPath = FitTextWithEllipsis(true, path, m, width);
  EXPECT_LE(m.horizontalAdvance(shortPath), width);
  EXPECT_TRUE(shortPath.startsWith("/home"));
  EXPECT_TRUE(shortPath.endsWith(".../bilan-definitif.zt7")) << shortPath.toStdString();
  // With false the end is cut instead, so the file name is what gets lost.
  const QString end = FitTextWithEllipsis(false, path, m, width);
  EXPECT_TRUE(end.startsWith("/home/anne"));
  EXPECT_FALSE(end.endsWith("definitif.zt7"));
  EXPECT_LE(m.horizontalAdvance(end), width);
}

TEST_F(SmallPieces, GradButtonFrameSizeAndSwatch) {
  TGradButton button;
  button.resize(25, 22);
  button.SetBtnFrameSize(7); // half the height less 5 is 6
  // A size above the limit falls back to 1 rather than being clamped to 6, while 6 itself is kept.
  EXPECT_EQ(button.BtnFrameSize(), 1);
  button.SetBtnFrameSize(6);
  EXPECT_EQ(button.BtnFrameSize(), 6);
  button.SetBeginColor(Qt::red);
  button.SetEndColor(Qt::red);
  for (int i : {0, 77, 155}) EXPECT_EQ(button.GradientColor(i, 155), QColor(Qt::red)); // a solid swatch
  button.SetEndColor(QColor(255, 255, 255));
  // Step 0 gives the begin colour and the step equal to the count gives the end colour.
  EXPECT_EQ(button.GradientColor(0, 255), QColor(Qt::red));
  EXPECT_EQ(button.GradientColor(255, 255), QColor(255, 255, 255));
}

TEST_F(SmallPieces, DisplayDialogAppliesTheZoomToEveryWindow) {
  // Both model books have to be open before the windows are built on them.
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  ASSERT_TRUE(OpenModelBook(shared::biHistory));
  TMDIChildForm admin(nullptr, false, shared::ckParams), history(nullptr, false, shared::ckHistory); // not shown
  {
    // Scoped so the first dialog is gone before the second one reads the stored values back.
    TAffichageDlg first;
    EXPECT_EQ(first.ebZoom()->text(), "100");
    EXPECT_TRUE(first.ckEquerre()->isChecked());
    first.ebZoom()->setText("150");
    first.ckEquerre()->setChecked(false);
    // OK stores the zoom and the check box and sets the view scale of each window, the unshown
    // ones included.
    first.btOkClick();
  }
  EXPECT_EQ(admin.F1Book()->ViewScale(), 150);
  EXPECT_EQ(history.F1Book()->ViewScale(), 150);
  TAffichageDlg again;
  EXPECT_EQ(again.ebZoom()->text(), "150");
  EXPECT_FALSE(again.ckEquerre()->isChecked());
  // A zoom that is not a number is reported once and changes neither the stored text nor any view.
  again.ebZoom()->setText("abc");
  again.btOkClick();
  ASSERT_EQ(Shown().size(), 1); // reported, nothing stored
  EXPECT_EQ(shared::ReadIniString("Params", "ebZoom.text", ""), "150");
  EXPECT_EQ(admin.F1Book()->ViewScale(), 150);
}

// Blanked cells get their colour back: a locked one from column 2 of its row, an input one from the
// style colours; records outside the books are skipped.
TEST(BlankCells, ColoursComeBack) {
  sheet::TBook book;
  sheet::TCellFormat label = book.CellFormat(1, 3, 2);
  label.Font.Color = 0x123456;
  book.SetCellFormat(1, sheet::TArea{3, 2, 3, 2}, label);
  sheet::TCellFormat locked = book.CellFormat(1, 3, 4);
  locked.Locked = true;
  locked.Font.Color = 0xFFFFFF;
  book.SetCellFormat(1, sheet::TArea{3, 4, 3, 4}, locked);
  sheet::TCellFormat input = book.CellFormat(1, 4, 4);
  input.Locked = false;
  input.Font.Color = 0xFFFFFF;
  book.SetCellFormat(1, sheet::TArea{4, 4, 4, 4}, input);
  // Only kind 1 has a book; any other kind gets null.
  const auto bookOfKind = [&](int kind) { return kind == 1 ? &book : nullptr; };
  // Records read kind, sheet, row, column: the third has a kind with no book and the fourth names
  // sheet 9, and both must pass without effect.
  const TBlankCellColl cells = {{1, 1, 3, 4}, {1, 1, 4, 4}, {2, 1, 3, 4}, {1, 9, 3, 4}};
  // With an empty style list an unlocked cell keeps its colour.
  RestoreBlankCellColors(cells, bookOfKind, {});
  EXPECT_EQ(book.CellFormat(1, 3, 4).Font.Color, 0x123456u);
  EXPECT_EQ(book.CellFormat(1, 4, 4).Font.Color, 0xFFFFFFu); // no style colours: left as it is
  // The unlocked cell takes the entry at index 7 of the style list, 0x00AA00.
  RestoreBlankCellColors(cells, bookOfKind, {0, 1, 2, 3, 4, 5, 6, 0x00AA00, 8});
  EXPECT_EQ(book.CellFormat(1, 4, 4).Font.Color, 0x00AA00u);
  // Only the font colour changes; the locked flag is untouched.
  EXPECT_TRUE(book.CellFormat(1, 3, 4).Locked);
  // Blanked again after a load: the text takes the colour of the background (white without a fill).
  sheet::TCellFormat filled = book.CellFormat(1, 4, 4);
  filled.Fill.Pattern = 1;
  filled.Fill.Foreground = 0xCCEEFF;
  book.SetCellFormat(1, sheet::TArea{4, 4, 4, 4}, filled);
  // Cell (3,4) has no fill and gets 0xFFFFFF, while cell (4,4) takes its fill foreground,
  // 0xCCEEFF.
  ReblankCells(cells, bookOfKind);
  EXPECT_EQ(book.CellFormat(1, 3, 4).Font.Color, 0xFFFFFFu);
  EXPECT_EQ(book.CellFormat(1, 4, 4).Font.Color, 0xCCEEFFu);
}
