/*
 * Tests that SyncIfrsPanes puts one pane's selection on the row named by the other pane's active
 * row. The fixture writes four codes on row 300, columns 10 to 13, and attaches two views to one
 * book. With true, the lower pane leads: column 10 of its active row gives the upper pane's
 * selected row, and column 11 gives its top row. With false, the upper pane leads through columns
 * 12 and 13. A book without these codes leaves both panes in place.
 */
#include "main/shell/panes/IfrsPaneSync.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {

class IfrsPanes : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    // Codes on the last used line: the rows the other pane shows.
    const char* codes[] = {"75000", "75000-2000", "74000", "75000-1000"};
    // Arguments are sheet, row, column: the codes land on sheet 1, row 300, columns 10 to 13.
    for (int i = 0; i < 4; ++i) Book.SetText(1, 300, 10 + i, codes[i]);
    FUpper = std::make_unique<sheet::view::TBookView>();
    FLower = std::make_unique<sheet::view::TBookView>();
    for (sheet::view::TBookView* view : {FUpper.get(), FLower.get()}) {
      view->Attach(&Book);
      view->resize(600, 300);
    }
  }
  void TearDown() override {
    FUpper.reset();
    FLower.reset();
    TShellTest::TearDown();
  }
  sheet::TBook Book;
  std::unique_ptr<sheet::view::TBookView> FUpper, FLower;
  sheet::view::TBookView& Upper() { return *FUpper; }
  sheet::view::TBookView& Lower() { return *FLower; }
};

TEST_F(IfrsPanes, TheLowerPaneLeadsTheUpperOne) {
  Book.SetNumber(1, 30, 10, 120);
  Lower().SetActiveCell(30, 3);
  // Lower active row 30 holds 120 in column 10, so the upper pane selects all of row 120.
  SyncIfrsPanes(Book, Upper(), Lower(), true);
  ASSERT_EQ(Upper().SelectionAreas().size(), 1u);
  const sheet::TArea row = Upper().SelectionAreas().front();
  EXPECT_EQ(row.Row1, 120);
  EXPECT_EQ(row.Row2, 120);
  EXPECT_EQ(row.Col1, 1);
  EXPECT_EQ(row.Col2, Book.LastCol()) << "the whole row, from column 1 to the last one";
  EXPECT_EQ(Upper().TopRow(), 120) << "no top row given: the selected row goes to the top";
  // SelectionEvents must be on again once the sync returns.
  EXPECT_TRUE(ShellFlags().SelectionEvents) << "the events come back";
  // A top row given by the model wins.
  Book.SetNumber(1, 30, 11, 110.4);
  SyncIfrsPanes(Book, Upper(), Lower(), true);
  // Column 11 holding 110.4 puts row 110 at the top, while the selection stays on 120.
  EXPECT_EQ(Upper().TopRow(), 110);
  EXPECT_EQ(Upper().SelectionAreas().front().Row1, 120);
}

TEST_F(IfrsPanes, TheUpperPaneLeadsTheLowerOne) {
  Book.SetNumber(1, 40, 12, 250);
  Upper().SetActiveCell(40, 5);
  SyncIfrsPanes(Book, Upper(), Lower(), false);
  EXPECT_EQ(Lower().SelectionAreas().front().Row1, 40) << "no top row given: the lower pane takes the upper pane's row";
  Book.SetNumber(1, 40, 13, 200);
  SyncIfrsPanes(Book, Upper(), Lower(), false);
  // Column 13 now holds 200, and the selection goes to the 250 in column 12 of upper row 40.
  EXPECT_EQ(Lower().SelectionAreas().front().Row1, 250);
  EXPECT_LE(Lower().TopRow(), 250);
  // Without the codes nothing moves.
  sheet::TBook bare;
  sheet::view::TBookView up, down; // the application exists by now
  up.Attach(&bare);
  down.Attach(&bare);
  up.SetActiveCell(40, 5);
  down.SetActiveCell(7, 2);
  SyncIfrsPanes(bare, up, down, false);
  EXPECT_EQ(down.Row(), 7);
  SyncIfrsPanes(bare, up, down, true);
  EXPECT_EQ(up.Row(), 40);
}

} // namespace
