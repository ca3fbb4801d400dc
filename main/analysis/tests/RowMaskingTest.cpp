#include "main/analysis/RowMasking.h"

#include "main/analysis/ValuationSheets.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace zelvane::analysis {
namespace {

class RowMasking : public ::testing::Test {
protected:
  void SetUp() override {
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    FHistory = std::make_shared<sheet::TBook>();
    shared::Books()[shared::biHistory] = FHistory;
    app::ShellFlags() = app::TShellFlags{};
    FTreeFills = 0;
    app::AnalysisTools().FillGoToTree = [this] { ++FTreeFills; };
  }
  void TearDown() override {
    shared::Books()[shared::biHistory].reset();
    shared::Books()[shared::biAnnual].reset();
    app::ShellFlags() = app::TShellFlags{};
    app::AnalysisTools().FillGoToTree = [] {};
    MaskingThreshold() = 0;
    HistoryLastList() = 0;
  }
  std::shared_ptr<sheet::TBook> FHistory;
  int FTreeFills = 0;
};

TEST_F(RowMasking, LevelsAgainstThresholdsKeepEmptyLevelsAsTheyWere) {
  // Level of each row (empty: no level), then the hidden flag expected under threshold 0, -2, -3.
  struct TCase {
    const char* Level;
    bool Hidden0, Hidden2, Hidden3;
  };
  const TCase cases[] = {
      {"-1", true, false, false}, {"0", false, false, false}, {"-2", true, false, false},
      {"-3", true, true, false},  {"-4", true, true, true},   {"5", false, false, false},
  };
  FHistory->SetSheet(1);
  int row = 1;
  for (const TCase& c : cases) FHistory->SetNumber(row++, 22, QString::fromLatin1(c.Level).toDouble());
  const int keptHidden = row, keptShown = row + 1, blankText = row + 2;
  FHistory->SetRowHidden(keptHidden, keptHidden, true);
  FHistory->SetText(blankText, 22, QStringLiteral("  "));
  FHistory->SetRowHidden(blankText, blankText, true);
  FHistory->SetNumber(keptShown + 5, 1, 1); // rows below stay in the used area

  struct TRun {
    bool Inhibited, Developer;
    int Threshold;
  };
  for (const TRun run : {TRun{false, false, 0}, TRun{true, false, -2}, TRun{true, true, -3}, TRun{false, true, 0}}) {
    app::ShellFlags().DeveloperMode = run.Developer;
    ApplyRowMasking(run.Inhibited);
    EXPECT_EQ(MaskingThreshold(), run.Threshold);
    for (int i = 0; i < int(std::size(cases)); ++i) {
      const bool expected = run.Threshold == 0 ? cases[i].Hidden0 : run.Threshold == -2 ? cases[i].Hidden2 : cases[i].Hidden3;
      EXPECT_EQ(FHistory->RowHidden(i + 1), expected) << "level " << cases[i].Level << " threshold " << run.Threshold;
    }
    EXPECT_TRUE(FHistory->RowHidden(keptHidden));
    EXPECT_FALSE(FHistory->RowHidden(keptShown));
    EXPECT_TRUE(FHistory->RowHidden(blankText)) << "a blank text is an empty level";
  }
  EXPECT_EQ(FTreeFills, 4) << "the go-to tree follows every pass";
  EXPECT_FALSE(app::ShellFlags().BulkUpdateInProgress);
}

TEST_F(RowMasking, BooksOfAbsentModulesAndOtherSheetsAreLeftAlone) {
  shared::Modules().HistoryModule = false;
  FHistory->SetNumber(1, 22, -1);
  ApplyRowMasking(false);
  EXPECT_FALSE(FHistory->RowHidden(1));

  // The annual accounts: sheet 1, column 24; the book stays on the sheet it was on.
  auto annual = std::make_shared<sheet::TBook>();
  annual->InsertSheets(2, 1);
  shared::Books()[shared::biAnnual] = annual;
  annual->SetNumber(1, 1, 24, -1);
  annual->SetNumber(2, 1, 24, -1);
  annual->SetSheet(2);
  ApplyRowMasking(false);
  EXPECT_EQ(annual->Sheet(), 2);
  EXPECT_FALSE(annual->RowHidden(1)) << "sheet 2 has no levels";
  annual->SetSheet(1);
  EXPECT_TRUE(annual->RowHidden(1));
}

TEST_F(RowMasking, TheLastHistoryListFollowsTheMaskedRows) {
  // A list on row 10 of the history (y1 9, bottom 11); rows with level -1 are hidden by the pass.
  struct TCase {
    const char* What;
    std::vector<int> HiddenRows;
    bool Normal;
    int Bottom;
  };
  const TCase cases[] = {
      {"nothing hidden", {}, true, 17},
      {"two hidden rows below", {15, 16}, true, 19},
      {"its own row hidden", {10}, true, 11},
      {"simplified layout", {15, 16}, false, 11},
  };
  for (const TCase& c : cases) {
    FHistory = std::make_shared<sheet::TBook>();
    shared::Books()[shared::biHistory] = FHistory;
    shared::Modules().NormalHistory = c.Normal;
    FHistory->SetNumber(30, 1, 1);
    for (int row : c.HiddenRows) FHistory->SetNumber(row, 22, -1);
    const int id = FHistory->ObjCreate(1, sheet::TSheetObjectKind::DropDown, QStringLiteral("hist9000"), {});
    SetObjectCellRect(*FHistory, id, {3, 9, 5, 11});
    HistoryLastList() = id;
    ApplyRowMasking(false);
    EXPECT_EQ(int(std::lround(ObjectCellRect(*FHistory, id).Y2)), c.Bottom) << c.What;
    EXPECT_EQ(int(std::lround(ObjectCellRect(*FHistory, id).Y1)), 9) << c.What;
  }
  // A remembered list the book no longer holds is passed over.
  HistoryLastList() = 999;
  EXPECT_NO_THROW(ApplyRowMasking(false));
}

TEST_F(RowMasking, RowAfterVisibleRowsCountsThreeVisibleRowsThenSkipsHiddenOnes) {
  FHistory->SetNumber(30, 1, 1); // last used row 30
  struct TCase {
    int Active;
    std::vector<int> Hidden;
    int Expected;
  };
  const TCase cases[] = {
      {10, {}, 13},               // 10, 11, 12 visible
      {10, {11, 12}, 15},         // 10, 13, 14
      {10, {13, 14}, 15},         // 10, 11, 12, then 13 and 14 hidden are passed over
      {10, {10}, 14},             // the active row itself hidden: 11, 12, 13
      {40, {43, 44}, 43},         // below the last used row: no passing over
  };
  for (const TCase& c : cases) {
    FHistory->SetRowHidden(1, 60, false);
    for (int r : c.Hidden) FHistory->SetRowHidden(r, r, true);
    EXPECT_EQ(RowAfterVisibleRows(*FHistory, c.Active), c.Expected) << "active " << c.Active;
  }
}

} // namespace
} // namespace zelvane::analysis
