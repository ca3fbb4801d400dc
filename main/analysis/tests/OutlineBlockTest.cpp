#include "main/analysis/OutlineBlock.h"

#include "platform/sheet/api/Book.h"

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

// Rows 10..: codes of column 27 and labels of column 1.
void Codes(sheet::TBook& book, int first, const std::vector<const char*>& codes) {
  int row = first;
  for (const char* c : codes) {
    if (*c) book.SetText(1, row, TOutlineBlock::kCodeColumn, QString::fromLatin1(c));
    book.SetText(1, row, 1, QStringLiteral("L%1").arg(row));
    ++row;
  }
}

TEST(OutlineBlock, BlockBranchesMarksAndApply) {
  sheet::TBook book;
  // 10 "1", 11 "2", 12 "t2", 13 "2", 14 "3", 15 "T1", 16 "1" (same code as row 10: the block ends at 15).
  Codes(book, 10, {"1", "2", "t2", "2", "3", "T1", "1", "2"});
  book.SetRowHidden(13, 13, true); // hidden at opening: marked
  TOutlineBlock block;
  block.Build(book, 10);
  const auto& n = block.Nodes();
  ASSERT_EQ(n.size(), 6u);
  EXPECT_EQ(n[0].Parent, -1);
  EXPECT_EQ(n[1].Parent, 0);
  EXPECT_EQ(n[2].Parent, 1) << "a total under the last level-2 title";
  EXPECT_FALSE(block.HasChildren(2));
  EXPECT_EQ(n[4].Parent, 3);
  EXPECT_EQ(n[5].Parent, 0);
  EXPECT_TRUE(n[3].Marked);

  // Nothing changed: every row the tree shows is visible but the marked one.
  std::vector<std::pair<int, bool>> expected = {{10, false}, {11, false}, {12, false}, {13, true}, {14, false}, {15, false}};
  EXPECT_EQ(block.RowStates(), expected);
  // The level-1 node collapsed: its whole branch hides, totals too, not itself.
  block.Nodes()[0].Expanded = false;
  block.Nodes()[3].Marked = false;
  block.Apply(book);
  EXPECT_FALSE(book.RowHidden(10));
  for (int r = 11; r <= 15; ++r) EXPECT_TRUE(book.RowHidden(r)) << r;
  EXPECT_FALSE(book.RowHidden(16)) << "outside the block";
  // Level 2: titles of levels 1 and 2 visible.
  block.ShowLevels(2);
  EXPECT_TRUE(block.Visible(1));
  EXPECT_FALSE(block.Visible(2)) << "a total under a level-2 title is a third level";
  EXPECT_FALSE(block.Visible(4));
}

TEST(OutlineBlock, AnEmptyCodeStillTakesTheNextRowAndOrphansGoToTheTop) {
  sheet::TBook book;
  Codes(book, 5, {"", "3", "", "1"});
  TOutlineBlock block;
  block.Build(book, 5);
  ASSERT_EQ(block.Nodes().size(), 1u) << "row 6 belongs to the block; row 7 (empty code) ends it";
  EXPECT_EQ(block.Nodes()[0].Row, 6);
  EXPECT_EQ(block.Nodes()[0].Parent, -1) << "a level 3 without its parents goes to the top";
}

} // namespace
} // namespace zelvane::analysis
