/*
 * Tests GoToEntries, which turns the title markers of the model books into a flat list of entries
 * in which each entry names its parent by index, with -1 for the root. Before each test the
 * fixture resets the module switches and shell flags and puts a fresh history book into the shared
 * book table; TearDown empties the history and treasury slots so the next test starts clean.
 * Titles writes titles and markers and names the marker range, and Shape turns each entry into
 * "parent>text@row" so a whole tree compares as one string list. The example-dossier tests open
 * the built example through a shell fixture and skip when it is missing.
 */
#include "main/analysis/GoToTree.h"
#include "main/analysis/tests/AnalysisFixture.h"

#include "main/shell/AnalysisTools.h"
#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "platform/ini/Folders.h"
#include "main/shell/DossierServices.h"

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

class GoToTree : public ::testing::Test {
protected:
  void SetUp() override {
    // Defaults first, so that a module left on by an earlier test adds no section to the tree.
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    app::ShellFlags() = app::TShellFlags{};
    FHistory = std::make_shared<sheet::TBook>();
    // Titles builds its range reference from this sheet name, so it must be set before Titles
    // runs.
    FHistory->SetSheetName(1, QStringLiteral("Histo"));
    shared::Books()[shared::biHistory] = FHistory;
  }
  void TearDown() override {
    shared::Books()[shared::biHistory].reset();
    // The treasury slot is cleared too because the section test installs a treasury book there.
    shared::Books()[shared::biTreasury].reset();
    app::ShellFlags() = app::TShellFlags{};
  }
  // Titles in column 1, markers in column 3 of rows 1.., the range over rows 1..n.
  void Titles(sheet::TBook& book, const QString& range, const std::vector<std::pair<const char*, const char*>>& rows) {
    int row = 1;
    for (const auto& [title, marker] : rows) {
      book.SetText(1, row, 1, QString::fromUtf8(title));
      // An empty marker leaves column 3 blank, so that row gets no entry, as "Sans marque" shows.
      if (*marker) book.SetText(1, row, 3, QString::fromLatin1(marker));
      ++row;
    }
    // With sheet "Histo" and nine rows, the defined range is 'Histo'!$C$1:$C$9.
    book.DefineName(range, QStringLiteral("'%1'!$C$1:$C$%2").arg(book.SheetName(1)).arg(rows.size()));
  }
  static QStringList Shape(const std::vector<TGoToEntry>& entries) {
    QStringList out;
    for (const TGoToEntry& e : entries)
      out << QStringLiteral("%1>%2@%3").arg(e.Parent).arg(e.Title.Text).arg(e.Title.Row);
    return out;
  }
  std::shared_ptr<sheet::TBook> FHistory;
};

// A "3" right after a "1" goes under that "1"; only titles with no lower level above them reach the top.
TEST_F(GoToTree, LevelsHiddenTitlesAndMarkersOutOfOrder) {
  Titles(*FHistory, QStringLiteral("CodesTitresHisto"),
         {{"Deux d'abord", "2"}, {"Bilan", "1"}, {"Actif", "2"}, {"Immobilisations", "3"}, {"Sans marque", ""},
          {"Passif", "2"}, {"Caché", "2"}, {"Compte", "1"}, {"Trois seul", "3"}});
  // Row 7 is "Caché", which therefore does not appear in the expected list.
  FHistory->SetRowHidden(7, 7, true);
  const auto entries = GoToEntries(false);
  // Trace: index 1 is "Historique"; "Bilan" (level 1) hangs under it, "Actif" and "Passif" (level
  // 2) under "Bilan" at index 3, "Immobilisations" under "Actif" at index 4, and "Trois seul"
  // under "Compte" at index 7.
  EXPECT_EQ(Shape(entries), (QStringList{"-1>Fiche d'identité@-1", "-1>Historique@1", "-1>Deux d'abord@1", "1>Bilan@2",
                                         "3>Actif@3", "4>Immobilisations@4", "3>Passif@6", "1>Compte@8", "7>Trois seul@9",
                                         "-1>Mosaïque@-1", "-1>Graphiques@-1"}));
  // Index 5 is "Immobilisations", a history title (kind 1) read from sheet 1.
  EXPECT_EQ(entries[5].Title.Kind, 1);
  EXPECT_EQ(entries[5].Title.Sheet, 1);
  EXPECT_EQ(entries[9].Title.Type, gtMosaic);

  // Shown again after the masking pass: back in the tree.
  FHistory->SetRowHidden(7, 7, false);
  // Exactly one more entry: hidden rows are read again on each call, not kept from the earlier
  // one.
  EXPECT_EQ(GoToEntries(false).size(), entries.size() + 1);
}

TEST_F(GoToTree, SectionsFollowModulesDisplayModeAndTheTreasuryDropsItsLastRow) {
  Titles(*FHistory, QStringLiteral("CodesTitresHisto"), {{"Bilan", "1"}});
  auto treasury = std::make_shared<sheet::TBook>();
  shared::Books()[shared::biTreasury] = treasury;
  // Two treasury titles go in, but only "Flux" is expected below, because the last row of the
  // treasury is dropped.
  Titles(*treasury, QStringLiteral("CodesTitresTres"), {{"Flux", "1"}, {"Dernière", "1"}});
  shared::Modules().TreasuryModule = true;
  app::ShellFlags().DisplayMode = 1; // history masked
  std::vector<app::TTreeTitle> valuation = {{QStringLiteral("Evaluation"), 0, 6, 1, 1, 0}, {QStringLiteral("DCF"), 1, 6, 3, 5, gtValuation}};
  shared::Modules().ValuationModule = true;
  // The valuation tree comes from a replaceable hook; it is saved here and restored after the
  // check so that later tests get the real filler.
  const auto saved = app::AnalysisTools().FillValuationTree;
  app::AnalysisTools().FillValuationTree = [&](std::vector<app::TTreeTitle>& out) { out.insert(out.end(), valuation.begin(), valuation.end()); };
  // Passing true adds "QEV" between the mosaic and the graphs. "DCF" has parent 3, the index of
  // "Evaluation", and the history is absent because of the display mode.
  EXPECT_EQ(Shape(GoToEntries(true)), (QStringList{"-1>Fiche d'identité@-1", "-1>Trésorerie@1", "1>Flux@1", "-1>Evaluation@1",
                                                   "3>DCF@5", "-1>Mosaïque@-1", "-1>QEV@-1", "-1>Graphiques@-1"}));
  app::AnalysisTools().FillValuationTree = saved;
  app::ShellFlags().DisplayMode = 2; // forecast masked: the treasury goes, the history comes back
  EXPECT_EQ(GoToEntries(false)[1].Title.Text, QStringLiteral("Historique"));
  // Indexes 1 and 2 are the history section and its only title, "Bilan".
  EXPECT_EQ(GoToEntries(false)[2].Title.Text, QStringLiteral("Bilan"));
  EXPECT_EQ(FHistory->Selection(), QStringLiteral("A1")) << "the book's selection is left as it was";
}

// In the example dossier every title of the history sits under "Historique", the totals that
// follow a title of level 1 under that title.
class GoToTreeExample : public app::shelltest::TShellTest {
protected:
  void TearDown() override {
    shared::ReleaseBooks();
    // Releasing the books and the dossier services keeps the opened example from leaking into
    // later tests.
    dossier::SetDossierServices(nullptr);
    TShellTest::TearDown();
  }
};

TEST_F(GoToTreeExample, EveryHistoryTitleSitsUnderTheHistory) {
  const QString example = test::NormalExample();
  if (example.isEmpty()) GTEST_SKIP() << "examples not built";
  ASSERT_TRUE(test::OpenExample(example));
  shared::Modules().HistoryModule = true;
  app::ShellFlags() = app::TShellFlags{};
  const auto entries = GoToEntries(false);
  int titles = 0, underLevelOne = 0;
  for (const TGoToEntry& e : entries) {
    // && binds tighter than ||, so this skips other kinds and the section head itself, which is
    // row 1 at the root.
    if (e.Title.Kind != 1 || e.Title.Row == 1 && e.Parent < 0) continue;
    ++titles;
    ASSERT_GE(e.Parent, 0) << e.Title.Text.toStdString() << " row " << e.Title.Row;
    EXPECT_EQ(entries[e.Parent].Title.Kind, 1);
    // Counts the totals that follow a level-1 title and hang directly under it.
    if (e.Title.Level == 3 && entries[e.Parent].Title.Level == 1) ++underLevelOne;
  }
  EXPECT_GT(titles, 100);
  EXPECT_GT(underLevelOne, 0);
}

// In the example dossier every title of the components and of the general factors sits under its
// section: the twelve products beside their total, none at the tree's root.
TEST_F(GoToTreeExample, EveryForecastTitleSitsUnderItsSection) {
  const QString example = test::NormalExample();
  if (example.isEmpty()) GTEST_SKIP() << "examples not built";
  ASSERT_TRUE(test::OpenExample(example));
  shared::Modules().ForecastModule = true;
  app::ShellFlags() = app::TShellFlags{};
  const auto entries = GoToEntries(false);
  // Kinds 2 and 3 are the components and the general factors; the products are expected only in
  // kind 2.
  for (const int kind : {2, 3}) {
    int titles = 0, products = 0;
    for (const TGoToEntry& e : entries) {
      if (e.Title.Kind != kind || e.Title.Row == 1 && e.Parent < 0) continue;
      ++titles;
      ASSERT_GE(e.Parent, 0) << kind << " " << e.Title.Text.toStdString() << " row " << e.Title.Row;
      EXPECT_EQ(entries[e.Parent].Title.Kind, kind);
      if (e.Title.Text.startsWith(QStringLiteral("Produit ou service "))) {
        ++products;
        EXPECT_TRUE(entries[e.Parent].Title.Row == 1 && entries[e.Parent].Parent < 0) << "a product beside the total, under the section";
      }
    }
    EXPECT_GT(titles, 5) << kind;
    if (kind == 2) EXPECT_GT(products, 0);
    else EXPECT_EQ(products, 0);
  }
}

// The mosaic and graph entries are named in the interface's language.
TEST_F(GoToTree, TheMosaicAndGraphEntriesFollowTheLanguage) {
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  // Language 3 should give German names and 1 French ones; French is loaded last so that later
  // tests see the French names.
  for (const auto& [language, mosaic, graphs] : {std::tuple{3, "Mosaik", "Grafiken"}, std::tuple{1, "Mosaïque", "Graphiques"}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    const auto entries = GoToEntries(false);
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].Title.Text, QString::fromUtf8(mosaic));
    EXPECT_EQ(entries.back().Title.Text, QString::fromUtf8(graphs));
    EXPECT_EQ(entries.back().Title.Type, gtGraphs);
  }
  // An empty program folder undoes the setting made at the start of the test.
  ini::SetProgramFolder(QString());
}

} // namespace
} // namespace zelvane::analysis
