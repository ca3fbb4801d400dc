#include "main/analysis/RowMasking.h"

#include "main/analysis/ValuationSheets.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/shell/DossierServices.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <iostream>
#include <map>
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

TEST_F(RowMasking, RowsTheModelHidesStayHiddenButForTheDeveloper) {
  // A model file: rows 11 and 12 hidden by the model (levels 4 and -1), rows 13 and 14 shown (levels
  // 4 and -1), row 15 hidden without a level; rows 3 and 4, the company-name rows, hidden at level 0.
  // Read as the dossier reads its models.
  {
    sheet::TBook model;
    for (int row = 11; row <= 14; ++row) model.SetNumber(row, 22, row % 2 ? 4 : -1);
    model.SetNumber(3, 22, 0);
    model.SetNumber(4, 22, 0);
    model.SetNumber(15, 1, 7);
    model.SetRowHidden(11, 12, true);
    model.SetRowHidden(15, 15, true);
    model.SetRowHidden(3, 4, true);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("histo.xlsx"));
    model.Write(path);
    FHistory->Read(path);
  }
  app::NoteModelHiddenRows(*FHistory);
  // Their own rule shows the company names of row 3.
  FHistory->SetRowHidden(3, 3, false);
  struct TRun {
    bool Inhibited, Developer;
    bool Hidden[5];
  };
  const TRun runs[] = {
      {false, false, {true, true, false, true, true}},
      {true, false, {true, true, false, false, true}},
      {true, true, {false, false, false, false, true}}, // the developer sees every row by its level
      {false, true, {true, true, false, true, true}},
  };
  for (const TRun& run : runs) {
    app::ShellFlags().DeveloperMode = run.Developer;
    FHistory->SetRowHidden(3, 3, false);
    FHistory->SetRowHidden(4, 4, true);
    ApplyRowMasking(run.Inhibited);
    for (int row = 11; row <= 15; ++row)
      EXPECT_EQ(FHistory->RowHidden(row), run.Hidden[row - 11]) << "row " << row << " threshold " << MaskingThreshold();
    EXPECT_FALSE(FHistory->RowHidden(3)) << "threshold " << MaskingThreshold();
    EXPECT_EQ(FHistory->RowHidden(4), MaskingThreshold() != dossier::kDeveloperThreshold) << "threshold " << MaskingThreshold();
  }
  // A book never read from a model follows its levels alone.
  auto other = std::make_shared<sheet::TBook>();
  EXPECT_FALSE(app::ModelHidesRow(*other, 1, 11));
  other->SetNumber(11, 22, 4);
  other->SetRowHidden(11, 11, true);
  shared::Books()[shared::biHistory] = other;
  ApplyRowMasking(false);
  EXPECT_FALSE(other->RowHidden(11));
}

// The normal example as the program opens it: each row its model hides, but whose level would show
// it, stays hidden on screen (the window's view gives it no height); the developer still sees it.
class ModelHiddenRows : public app::shelltest::TShellTest {};

TEST_F(ModelHiddenRows, TheExampleKeepsTheRowsItsModelsHide) {
  app::shelltest::EnsureApplication();
  const QString example = test::NormalExample();
  if (example.isEmpty()) GTEST_SKIP() << "examples not built";
  ASSERT_TRUE(test::OpenExample(example));
  app::ShellFlags() = app::TShellFlags{};
  app::AnalysisTools().FillGoToTree = [] {};
  ApplyRowMasking(false);
  std::map<int, QStringList> kept; // book kind -> labels of the rows the level alone would show
  for (const dossier::TMaskedBook& m : dossier::kMaskedBooks) {
    const shared::TBookRef book = shared::GetBookByIndex(shared::ChildKindToBookIndex(m.Kind, -1));
    if (!book) continue;
    book->SetSheet(m.Sheet);
    sheet::view::TBookView view;
    view.Attach(book.get());
    view.SetSheet(m.Sheet);
    for (int row = 1; row <= book->LastRow(); ++row) {
      const int type = std::abs(book->Type(row, m.LevelColumn));
      if (type == sheet::ctEmpty || type == sheet::ctText || !app::ModelHidesRow(*book, m.Sheet, row)) continue;
      if (book->Number(row, m.LevelColumn) < 0) continue;
      kept[m.Kind] << book->Text(row, 1).trimmed();
      EXPECT_TRUE(book->RowHidden(row)) << book->Text(row, 1).toStdString();
      EXPECT_EQ(view.RangeHeightPixels(row, row), 0) << book->Text(row, 1).toStdString();
    }
    view.Attach(nullptr);
  }
  for (const auto& [kind, labels] : kept) std::cout << "kind " << kind << ": " << labels.join(QStringLiteral(" | ")).toStdString() << "\n";
  const QStringList& treasury = kept[shared::ckTreasury];
  EXPECT_TRUE(treasury.contains(QStringLiteral("Délai clients (mois, fractions comprises)"))) << treasury.join(u'\n').toStdString();
  EXPECT_TRUE(treasury.contains(QStringLiteral("Délai fournisseurs (mois, fractions comprises)")));
  // The developer with masking inhibited sees them by their level, as before.
  app::ShellFlags().DeveloperMode = true;
  ApplyRowMasking(true);
  const shared::TBookRef tres = shared::GetBookByIndex(shared::biTreasury);
  tres->SetSheet(1);
  for (int row = 1; row <= tres->LastRow(); ++row)
    if (tres->Text(row, 1).startsWith(QStringLiteral("Délai clients"))) EXPECT_FALSE(tres->RowHidden(row));
  app::ShellFlags() = app::TShellFlags{};
  MaskingThreshold() = 0;
  shared::ReleaseBooks();
  dossier::SetDossierServices(nullptr);
}

} // namespace
} // namespace zelvane::analysis
