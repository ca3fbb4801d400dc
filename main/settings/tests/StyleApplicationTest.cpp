/*
 * Tests StyleApplication(), which reformats the workbooks held in shared::Books() from a named
 * style model stored by TStyleModels and reports progress and toggles to an IStyleHost. The
 * fixture points config at a temporary directory, empties the books and modules, enables only the
 * history module and fixes the colour depth at 24. TearDown undoes all of this, because books,
 * modules and StyleApplication() are shared. Each test builds small books with the named ranges a
 * pass selects, writes models, applies one, and inspects cell formats, palettes, change flags and
 * host calls.
 */
#include "main/settings/StyleApplication.h"
#include "main/settings/StyleModels.h"

#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::settings;
using sheet::TBook;
using sheet::TCellFormat;

namespace {

// Records every host call. SetSelectionHandling returns the previous state so the caller can
// restore it, and ChooseStyle logs the name it was asked about and answers with Choice.
class TRecordingHost : public IStyleHost {
public:
  bool SetSelectionHandling(bool on) override {
    const bool old = Handling;
    Handling = on;
    return old;
  }
  void SetBulkFormatting(bool on) override { Bulk = on; }
  void SetWaiting(bool on) override { Waiting = on; }
  void Step() override { ++Steps; }
  QString ChooseStyle(const QString& name) override {
    Asked.append(name);
    return Choice;
  }
  void SetTabColours(std::uint32_t background, std::uint32_t text) override { Tabs = {background, text}; }

  bool Handling = true, Bulk = false, Waiting = false;
  int Steps = 0;
  QStringList Asked;
  QString Choice = QStringLiteral("Standard");
  std::pair<std::uint32_t, std::uint32_t> Tabs{};
};

// A small history book: header A1:E2, level codes in L4:L11, figures in C..E with some unlocked.
std::shared_ptr<TBook> HistoryBook() {
  auto book = std::make_shared<TBook>();
  book->SetSheetName(1, QStringLiteral("Feuil1"));
  book->DefineName(QStringLiteral("EnteteHisto"), QStringLiteral("Feuil1!$A$1:$E$2"));
  book->DefineName(QStringLiteral("CodesTitresHisto"), QStringLiteral("Feuil1!$L$4:$L$11"));
  // Codes for rows 4 to 11 go in column 12 (L): 1, empty, 4, abc, 12, 2, 5, -1.
  const char* codes[] = {"1", "", "4", "abc", "12", "2", "5", "-1"};
  for (int i = 0; i < 8; ++i) book->SetEntry(4 + i, 12, QString::fromLatin1(codes[i]));
  // Selecting a cell and then calling SetProtection(false, false) unlocks it, here D6 and K6 of
  // the code-4 row.
  book->SetSelection(6, 4, 6, 4); // row of code 4: D unlocked
  book->SetProtection(false, false);
  book->SetSelection(6, 11, 6, 11);
  book->SetProtection(false, false);
  // Selection returns to A1, so later checks do not depend on it.
  book->SetSelection(1, 1, 1, 1);
  return book;
}

// The parameter book with the style ranges formatted as `model` says.
std::shared_ptr<TBook> ParamBook(const TStyleModel& model) {
  auto book = std::make_shared<TBook>();
  book->SetSheetName(1, QStringLiteral("Feuil1"));
  TStyleApplication formats;
  formats.BuildFormats(model);
  const char* names[] = {"styEntete",       "styTitre1",    "styTitre2",     "styTitre3",      "styColLibelles",
                         "stySousTitre",    "styCellNonModif", "styCellModif", "styColPourcent", "styLigneVide"};
  for (int e = 0; e < kStyleElements; ++e) {
    // Each style range is one cell in column B, from row 20 onward in element order.
    book->DefineName(QString::fromLatin1(names[e]), QStringLiteral("Feuil1!$B$%1").arg(20 + e));
    TCellFormat f = book->CellFormat(1, 20 + e, 2);
    formats.Format(e).ApplyTo(f);
    if (e == 0) f.Font.SizeTwips = 777; // element 0 has no size: never compared
    book->SetCellFormat(1, {20 + e, 2, 20 + e, 2}, f);
  }
  return book;
}

class StyleApplicationTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    // Books and modules are globals, so they are reset to keep tests independent.
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    // The colour depth is fixed, so models written at 24 bits are applied without asking for
    // another style.
    SetColourDepth(24);
  }
  void TearDown() override {
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    SetColourDepth(std::nullopt);
  }
  QTemporaryDir FConfig;
};

TEST_F(StyleApplicationTest, AnEqualModelRunsNoPassButSetsPalettesAndTabs) {
  const TStyleModel model = TStyleModel::Defaults(true);
  TStyleModel written = model;
  written.Palette[13] = 0x0000FF; // the border colour alone changes no element
  ASSERT_TRUE(TStyleModels().Write(QStringLiteral("Standard"), written, 24));
  shared::Books()[shared::biParams] = ParamBook(model);
  auto history = HistoryBook();
  shared::Books()[shared::biHistory] = history;
  const std::uint32_t before = history->CellFormat(1, 4, 1).Font.SizeTwips;

  TRecordingHost host;
  StyleApplication().ApplyStyleModel(QString(), host);
  // The param book's style ranges match the model except for palette entry 13, which no element
  // uses, so no flag is set and no pass steps.
  EXPECT_FALSE(AnyChanged(StyleApplication().Flags()));
  EXPECT_EQ(host.Steps, 0);
  EXPECT_EQ(history->CellFormat(1, 4, 1).Font.SizeTwips, before);
  EXPECT_EQ(history->PaletteEntry(1), 0xFF0000u); // border colour, as the books hold colours
  // Palettes and tab colours are still written when no pass runs.
  EXPECT_EQ(history->PaletteEntry(2 + 7), 0x0000FFu); // modifiable cells: blue
  EXPECT_EQ(history->PaletteEntry(17), 0xFFFFFFu);
  // Tab colours go through BookColour, which swaps the first and third bytes.
  EXPECT_EQ(host.Tabs.first, BookColour(0xFFFF80));
  // The host toggles end in their starting states.
  EXPECT_TRUE(host.Handling);
  EXPECT_FALSE(host.Bulk);
  EXPECT_FALSE(host.Waiting);
}

TEST_F(StyleApplicationTest, HistoryPassFormatsEachRowByItsLevelCode) {
  TStyleModel model = TStyleModel::Defaults();
  model.Palette[14] = 0x00FF00; // default background: green
  model.Palette[10] = 0x0000FF; // title 1 background: red
  model.Size[1] = 18;
  model.Style[4][1] = true; // labels in italic
  ASSERT_TRUE(TStyleModels().Write(QStringLiteral("Vert"), model, 24));
  auto history = HistoryBook();
  history->SetSelection(6, 3, 6, 3);
  history->SetNumberFormat(QStringLiteral("0.00")); // a cell's number format survives formatting
  shared::Books()[shared::biHistory] = history;

  TRecordingHost host;
  StyleApplication().ApplyStyleModel(QStringLiteral("Vert"), host);
  EXPECT_EQ(host.Steps, 4); // balance sheet, history, annual, parameters (books or not)
  const auto at = [&](int row, int col) { return history->CellFormat(1, row, col); };
  // Header.
  EXPECT_EQ(at(1, 3).Fill.Foreground, 0x80FFFFu);
  // Title 1 (row 4): columns 1..5, its size and bottom rule, the marker font on column 2.
  EXPECT_EQ(at(4, 1).Fill.Foreground, 0xFF0000u);
  // Size 18 points is stored as 18*20 = 360 twips.
  EXPECT_EQ(at(4, 5).Font.SizeTwips, 360);
  EXPECT_EQ(at(4, 3).Borders[sheet::beBottom].Style, 1);
  EXPECT_EQ(at(4, 2).Font.Name, QStringLiteral("Wingdings 3"));
  EXPECT_EQ(at(4, 6).Fill.Pattern, 0);
  // Empty rows: the empty code and a code that is not a number.
  for (int row : {5, 7}) {
    // 0x00FF00 reads the same in either byte order.
    EXPECT_EQ(at(row, 1).Fill.Foreground, 0x00FF00u) << row;
    EXPECT_EQ(at(row, 5).Fill.Foreground, 0x00FF00u) << row;
  }
  // Data row of code 4: labels italic, no marker; locked figure 6, unlocked figure 7, column 11 too.
  EXPECT_TRUE(at(6, 1).Font.Italic);
  // Data rows keep Arial in column 2; only title rows get the Wingdings 3 marker.
  EXPECT_EQ(at(6, 2).Font.Name, QStringLiteral("Arial"));
  EXPECT_EQ(at(6, 3).Font.Color, 0x000000u);
  // Locked figures take the locked-figure colour and unlocked ones the input colour; column 11 is
  // treated as a figure column too.
  EXPECT_EQ(at(6, 4).Font.Color, 0x0000FFu);
  EXPECT_FALSE(at(6, 4).Locked);
  EXPECT_EQ(at(6, 11).Font.Color, 0x0000FFu);
  EXPECT_EQ(at(6, 3).NumberFormat, QStringLiteral("0.00"));
  // Code 12 (no element): data cells only. Code -1 likewise.
  for (int row : {8, 11}) {
    EXPECT_FALSE(at(row, 1).Font.Italic) << row;
    EXPECT_EQ(at(row, 1).Fill.Pattern, 0) << row;
    EXPECT_EQ(at(row, 3).Fill.Foreground, 0x00FF00u) << row;
  }
  EXPECT_TRUE(host.Handling);
  EXPECT_FALSE(host.Bulk);
}

// The shell's view restore puts the active cell back where the user left it.
class TViewRestoringHost : public TRecordingHost {
public:
  // Always moves to A1, so the next test shows that comparisons read the style ranges rather than
  // the active cell.
  void RestoreView(TBook& book) override { book.SetActiveCell(1, 1); }
};

TEST_F(StyleApplicationTest, AModelAndBackComparesWithWhatTheBooksShow) {
  const TStyleModel standard = TStyleModel::Defaults(true);
  TStyleModel other = standard;
  other.Palette[10] = 0x00FFFF; // title 1 background: yellow
  other.Style[1][1] = true;     // title 1 in italic
  ASSERT_TRUE(TStyleModels().Write(QStringLiteral("Standard"), standard, 24));
  ASSERT_TRUE(TStyleModels().Write(QStringLiteral("Autre"), other, 24));
  shared::Books()[shared::biParams] = ParamBook(standard);
  auto history = HistoryBook();
  shared::Books()[shared::biHistory] = history;
  const auto title = [&] { return history->CellFormat(1, 4, 1); };
  // Only flag 1, title 1, is expected to differ between the two models.
  TStyleFlags titleOnly{};
  titleOnly[1] = true;

  TViewRestoringHost host;
  StyleApplication().ApplyStyleModel(QStringLiteral("Standard"), host);
  EXPECT_FALSE(AnyChanged(StyleApplication().Flags())) << "the style ranges are read, not the active cell";
  StyleApplication().ApplyStyleModel(QStringLiteral("Autre"), host);
  EXPECT_EQ(StyleApplication().Flags(), titleOnly);
  EXPECT_TRUE(title().Font.Italic);
  EXPECT_EQ(title().Fill.Foreground, BookColour(0x00FFFF));
  EXPECT_FALSE(history->CellFormat(1, 10, 1).Font.Bold) << "code 5 untouched: its element did not change";
  StyleApplication().ApplyStyleModel(QStringLiteral("Autre"), host);
  EXPECT_FALSE(AnyChanged(StyleApplication().Flags())) << "the same model again runs no pass";
  // Going back compares against the books, which now show Autre, so title 1 changes again and its
  // italic and yellow are undone.
  StyleApplication().ApplyStyleModel(QStringLiteral("Standard"), host);
  EXPECT_EQ(StyleApplication().Flags(), titleOnly);
  EXPECT_FALSE(title().Font.Italic);
  EXPECT_EQ(title().Fill.Foreground, BookColour(0xFFFF80));
}

// On the very first start no model is written yet: "Standard" is the look the books already have.
TEST_F(StyleApplicationTest, AFirstStartWithoutModelsRunsNoPass) {
  shared::Books()[shared::biParams] = ParamBook(TStyleModel::Defaults(true));
  auto history = HistoryBook();
  shared::Books()[shared::biHistory] = history;
  TRecordingHost host;
  // No models are stored and no name is given, so the books' own look counts as the model and no
  // pass runs.
  StyleApplication().ApplyStyleModel(QString(), host);
  EXPECT_FALSE(AnyChanged(StyleApplication().Flags()));
  EXPECT_EQ(host.Steps, 0);
  EXPECT_FALSE(TStyleModels().Read(QStringLiteral("Autre")).Style[5][0]) << "other missing models: styles off";
}

TEST_F(StyleApplicationTest, AnnualAndBalanceSheetPassesByColumnAndProtection) {
  auto annual = std::make_shared<TBook>();
  annual->SetSheetName(1, QStringLiteral("Feuil1"));
  annual->DefineName(QStringLiteral("EnteteAnnuel"), QStringLiteral("Feuil1!$A$1:$O$1"));
  annual->DefineName(QStringLiteral("CodesTitresAnnuels"), QStringLiteral("Feuil1!$X$3:$X$5"));
  annual->DefineName(QStringLiteral("CodesTitresAnnuelsBil"), QStringLiteral("Feuil1!$X$7:$X$9"));
  // Codes sit in column X (24). The annual rows 3 to 5 hold 4, 3 and nothing; the balance rows 7
  // to 9 hold 6, 5 and 2.
  annual->SetNumber(3, 24, 4);
  annual->SetNumber(4, 24, 3);
  // Unlocks F3, so that cell takes the input colour.
  annual->SetSelection(3, 6, 3, 6);
  annual->SetProtection(false, false);
  annual->SetNumber(7, 24, 6);
  annual->SetNumber(8, 24, 5);
  annual->SetNumber(9, 24, 2);
  shared::Books()[shared::biAnnual] = annual;
  TStyleModel model = TStyleModel::Defaults();
  model.Palette[6] = 0x000066; // locked figures
  model.Palette[7] = 0x006600; // input cells
  model.Palette[8] = 0x660000; // percentages
  model.Palette[14] = 0x00FF00;
  ASSERT_TRUE(TStyleModels().Write(QStringLiteral("Annuel"), model, 24));
  TRecordingHost host;
  StyleApplication().ApplyStyleModel(QStringLiteral("Annuel"), host);
  const auto colour = [&](int row, int col) { return annual->CellFormat(1, row, col).Font.Color; };
  struct Case { int row, col; quint32 modelColour; };
  const Case cases[] = {
      {3, 3, 0x660000}, // annual, locked odd: percentage
      {3, 4, 0x000066}, // locked even: locked figure
      {3, 6, 0x006600}, // unlocked: input
      {7, 3, 0x660000}, // balance sheet, odd: percentage
      {7, 4, 0x006600}, // even in a row of code 6: input, then unlocked
      {8, 4, 0x000066}, // even in another row: locked figure
  };
  for (const Case& c : cases) EXPECT_EQ(colour(c.row, c.col), BookColour(c.modelColour)) << c.row << "," << c.col;
  // The even column of the code-6 row is unlocked by the pass itself.
  EXPECT_FALSE(annual->CellFormat(1, 7, 4).Locked);
  // Titles: figures take the size of the locked figures; the balance sheet locks and hides them.
  EXPECT_EQ(annual->CellFormat(1, 4, 3).Font.SizeTwips, 200);
  EXPECT_EQ(annual->CellFormat(1, 4, 1).Font.SizeTwips, 240);
  EXPECT_TRUE(annual->CellFormat(1, 9, 5).Hidden);
  EXPECT_FALSE(annual->CellFormat(1, 4, 5).Hidden);
}

TEST_F(StyleApplicationTest, ErrorsEndTheApplicationAndRestoreTheState) {
  auto history = std::make_shared<TBook>(); // no named ranges: the pass cannot select them
  shared::Books()[shared::biHistory] = history;
  TRecordingHost host;
  // The pass throws on the missing ranges, yet handling, bulk and waiting must still be restored.
  EXPECT_ANY_THROW(StyleApplication().ApplyStyleModel(QStringLiteral("Standard"), host));
  EXPECT_TRUE(host.Handling);
  EXPECT_FALSE(host.Bulk);
  EXPECT_FALSE(host.Waiting);
}

TEST_F(StyleApplicationTest, ADeeperModelAsksForAnotherStyle) {
  TStyleModels models;
  ASSERT_TRUE(models.Write(QStringLiteral("Profond"), TStyleModel::Defaults(), 32));
  // A model written at 32 bits on a 16-bit screen makes the host ask for another style; at 32 bits
  // it does not.
  SetColourDepth(16);
  TRecordingHost host;
  shared::Modules().HistoryModule = false;
  StyleApplication().ApplyStyleModel(QStringLiteral("Profond"), host);
  EXPECT_EQ(host.Asked, QStringList{QStringLiteral("Profond")});
  host.Asked.clear();
  SetColourDepth(32);
  StyleApplication().ApplyStyleModel(QStringLiteral("Profond"), host);
  EXPECT_TRUE(host.Asked.isEmpty());
}

TEST_F(StyleApplicationTest, TreasuryTitleJoinsAndFigureBlocks) {
  auto treasury = std::make_shared<TBook>();
  treasury->SetSheetName(1, QStringLiteral("Feuil1"));
  treasury->DefineName(QStringLiteral("EnteteTres"), QStringLiteral("Feuil1!$A$1:$AR$1"));
  treasury->DefineName(QStringLiteral("CodesTitresTres"), QStringLiteral("Feuil1!$AY$3:$AY$4"));
  // Column AY is 51; rows 3 and 4 hold codes 1 and 4.
  treasury->SetNumber(3, 51, 1);
  treasury->SetNumber(4, 51, 4);
  treasury->SetSelection(4, 9, 4, 9); // column 9 decides for 9..44
  treasury->SetProtection(false, false);
  shared::Books()[shared::biTreasury] = treasury;
  shared::Modules().TreasuryModule = true;
  TRecordingHost host;
  StyleApplication().ApplyStyleModel(QStringLiteral("Standard"), host);
  const auto border = [&](int row, int col, sheet::TBorderEdge edge) { return treasury->CellFormat(1, row, col).Borders[edge].Style; };
  // Title figures: left and right rules; block joins: top and bottom only.
  EXPECT_EQ(border(3, 5, sheet::beLeft), 1);
  EXPECT_EQ(border(3, 5, sheet::beRight), 1);
  // Columns 8/9, 20/21 and 32/33 are the joins between figure blocks.
  for (int col : {8, 9, 20, 21, 32, 33}) {
    EXPECT_EQ(border(3, col, sheet::beTop), 1) << col;
    EXPECT_EQ(border(3, col, sheet::beLeft), 0) << col;
    EXPECT_EQ(border(3, col, sheet::beRight), 0) << col;
  }
  const quint32 input = BookColour(TStyleModel::Defaults().Palette[7]);
  EXPECT_EQ(treasury->CellFormat(1, 4, 9).Font.Color, input);
  EXPECT_EQ(treasury->CellFormat(1, 4, 44).Font.Color, input); // locked, but the block follows column 9
  // Column 45 lies past the block that column 9 decides.
  EXPECT_NE(treasury->CellFormat(1, 4, 45).Font.Color, input);
}

TEST_F(StyleApplicationTest, StepCountFollowsTheModules) {
  struct Case { bool history, forecast, treasury, trevix; int steps; };
  // These cases fit three steps always, one each for history and treasury, and three more between
  // forecast and Trevix.
  const Case cases[] = {{true, true, true, true, 8}, {false, false, false, false, 3}, {true, false, true, false, 5}};
  for (const Case& c : cases) {
    shared::Modules().HistoryModule = c.history;
    shared::Modules().ForecastModule = c.forecast;
    shared::Modules().TreasuryModule = c.treasury;
    shared::Modules().TrevixModule = c.trevix;
    EXPECT_EQ(TStyleApplication::GetStyleStepCount(), c.steps);
  }
}

TEST_F(StyleApplicationTest, BorderNumbersAndColours) {
  // BookColour and ModelColour swap the first and third bytes, and each undoes the other.
  EXPECT_EQ(BookColour(0x123456), 0x563412u);
  EXPECT_EQ(ModelColour(0x563412), 0x123456u);
  TStyleFormat f;
  // Border -1 with style 1 yields top and bottom rules, while 1 and 3 with style 0 leave left and
  // right at 0.
  f.SetBorder(-1, 1);
  f.SetBorder(1, 0);
  f.SetBorder(3, 0);
  TCellFormat cell;
  f.ApplyTo(cell);
  EXPECT_EQ(cell.Borders[sheet::beTop].Style, 1);
  EXPECT_EQ(cell.Borders[sheet::beBottom].Style, 1);
  EXPECT_EQ(cell.Borders[sheet::beLeft].Style, 0);
  EXPECT_EQ(cell.Borders[sheet::beRight].Style, 0);
}

} // namespace
