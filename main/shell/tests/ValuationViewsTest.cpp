#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {

// A valuation book of three sheets, the second one "APNNE", with the valuation module on.
class ValuationViews : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    auto book = std::make_shared<sheet::TBook>();
    book->SetTableName(QStringLiteral("eval.ztw"));
    book->InsertSheets(2, 2);
    const char* names[] = {"Synthese", "APNNE", "Autre"};
    for (int s = 1; s <= 3; ++s) {
      book->SetSheetName(s, QString::fromLatin1(names[s - 1]));
      book->SetText(s, 80, 26, QStringLiteral("fin"));
    }
    shared::Books()[shared::biValuation] = book;
    shared::Modules().ValuationModule = true;
  }
  void TearDown() override {
    ValuationViewTable().clear();
    RebuildValuationViewList();
    TShellTest::TearDown();
  }
  static void Fill(std::initializer_list<TValuationViewEntry> entries) {
    ValuationViewTable() = entries;
    RebuildValuationViewList();
  }
};

TEST_F(ValuationViews, EachEntryEndsOnItsColumnLetterAndRow) {
  struct TCase {
    int col, row;
    const char* end;
  };
  for (const TCase& c : {TCase{11, 45, "k45"}, TCase{1, 7, "a7"}, TCase{26, 300, "z300"}, TCase{0, 45, "?45"}, TCase{27, 45, "?45"}}) {
    const TInfoRec r = ValuationViewRecord({2, 4, 3, c.row, c.col});
    EXPECT_EQ(r.End, QString::fromLatin1(c.end)) << c.col;
    EXPECT_EQ(r.Sheet, 2);
    EXPECT_EQ(r.FixedRows, 4);
    EXPECT_EQ(r.FixedCols, 3);
  }
  Fill({{1, 2, 1, 10, 5}, {2, 3, 2, 45, 11}});
  ASSERT_EQ(ValuationViewList().size(), 2u);
  Fill({{3, 0, 0, 20, 4}});
  ASSERT_EQ(ValuationViewList().size(), 1u) << "emptied before each rebuild";
  EXPECT_EQ(ValuationViewList().front().End, "d20");
}

// The last record of the sheet, else the first record of the list.
TEST_F(ValuationViews, TheLastRecordOfTheSheetElseTheFirst) {
  EXPECT_FALSE(ValuationViewOf(2)) << "nothing while the list is empty";
  Fill({{1, 2, 1, 10, 5}, {2, 3, 2, 45, 11}, {3, 0, 0, 20, 4}, {2, 5, 1, 50, 8}});
  struct TCase {
    int sheet;
    const char* end;
  };
  for (const TCase& c : {TCase{2, "h50"}, TCase{3, "d20"}, TCase{1, "e10"}, TCase{9, "e10"}})
    EXPECT_EQ(ValuationViewOf(c.sheet).value().End, QString::fromLatin1(c.end)) << c.sheet;
}

// The window's kind view rebuilds the list and applies every record; the selection change brings
// "APNNE" back to its view only outside developer mode, when it shows its headings.
TEST_F(ValuationViews, TheWindowAppliesTheListAndComesBackToIt) {
  ValuationViewTable() = {{1, 2, 1, 10, 5}, {2, 3, 2, 45, 11}};
  TMDIChildForm window(nullptr, false, shared::ckValuation);
  sheet::view::TBookView& view = *window.F1Book();
  ASSERT_EQ(ValuationViewList().size(), 2u) << "built when the window's views were set up";
  EXPECT_EQ(view.Sheet(), 1) << "back on sheet 1 at the end";
  EXPECT_EQ(window.F2Book()->Sheet(), 2) << "the lower view keeps the last record";
  EXPECT_EQ(window.F2Book()->MaxRow(), 44);
  EXPECT_EQ(window.F2Book()->MaxCol(), 10);
  EXPECT_TRUE(ShellFlags().SelectionEvents);

  struct TCase {
    bool developer;
    int sheet;
    bool headings;
    bool applied;
  };
  for (const TCase& c : {TCase{false, 2, true, true}, TCase{true, 2, true, false}, TCase{false, 3, true, false}, TCase{false, 2, false, false}}) {
    ShellFlags().DeveloperMode = c.developer;
    ShellFlags().SelectionEvents = false; // the test moves the view itself
    view.SetSheet(c.sheet);
    view.SetMaxRow(16384);
    view.SetShowColHeading(c.headings);
    ShellFlags().SelectionEvents = true;
    FollowValuationSheet(window);
    EXPECT_EQ(view.MaxRow() == 44, c.applied) << c.developer << c.sheet << c.headings;
    if (c.applied) {
      EXPECT_EQ(view.MaxCol(), 10);
      EXPECT_EQ(view.FixedRows(), 3);
      EXPECT_EQ(view.FixedCols(), 2);
      EXPECT_FALSE(view.ShowColHeading());
    }
  }
  ShellFlags().DeveloperMode = false;

  // Without a record of its own the sheet takes the first record: the view goes to that sheet.
  Fill({{1, 2, 1, 10, 5}});
  ShellFlags().SelectionEvents = false;
  view.SetSheet(2);
  view.SetShowColHeading(true);
  ShellFlags().SelectionEvents = true;
  FollowValuationSheet(window);
  EXPECT_EQ(view.Sheet(), 1);
  EXPECT_EQ(view.MaxRow(), 9);

  // An end that names no cell says so and leaves the view as it was.
  Fill({{2, 0, 0, 45, 27}});
  ShellFlags().SelectionEvents = false;
  view.SetSheet(2);
  view.SetMaxRow(16384);
  view.SetShowColHeading(true);
  ShellFlags().SelectionEvents = true;
  FollowValuationSheet(window);
  EXPECT_EQ(view.MaxRow(), 16384);
  ASSERT_FALSE(Shown().isEmpty());
  EXPECT_EQ(Shown().back(), "le champs ?45 dans eval.ztw n'existe pas");
}

} // namespace
