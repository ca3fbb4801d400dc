#include "main/analysis/Seasonality.h"
#include "main/analysis/forms/SaisonnaliteDlg.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QPointer>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QLabel>
#include <QTest>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

// SAISO_INFOS with three items: sales (check block 5..7), an item without seasonality (one
// column), purchases (check block 8..10); the rest of the 19 rows empty.
class SeasonalityTest : public test::TAnalysisTest {
protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    sheet::TBook& p = *Params();
    p.DefineName(QStringLiteral("SAISO_INFOS"), QStringLiteral("'Param Sav'!$E$40:$E$58"));
    const int rows[3][5] = {{3, 5, 0, 5, 7}, {6, 6, 0, 8, 8}, {8, 10, 0, 9, 11}};
    const char* labels[] = {"Ventes", "Autres", "Achats"};
    for (int i = 0; i < 3; ++i) {
      p.SetText(1, 40 + i, 5, QString::fromLatin1(labels[i]));
      p.SetNumber(1, 40 + i, 6, rows[i][0]);
      p.SetNumber(1, 40 + i, 7, rows[i][1] + 0.7); // numbers are truncated
      p.SetNumber(1, 40 + i, 10, rows[i][3]);
      p.SetNumber(1, 40 + i, 11, rows[i][4]);
    }
    sheet::TBook& t = *Treasury();
    t.InsertSheets(2, 1);
    t.SetSheetName(2, QString::fromUtf8("Saisonnalité"));
    for (int y = 1; y <= 4; ++y)
      for (int c = 3; c <= 11; ++c) t.SetNumber(2, 15 * y + 12, c, 1.0);
  }
  // The window's grid anchor and the months 15..26 of columns 3..5 open to typing.
  void UnlockedGrid() {
    sheet::TBook& t = *Treasury();
  t.DefineName(QStringLiteral("F_SAISONN_A1"), QString::fromUtf8("'Saisonnalité'!$A$1"));
  sheet::TCellFormat unlocked = t.CellFormat(2, 15, 3);
  unlocked.Locked = false;
  t.SetCellFormat(2, sheet::TArea{15, 3, 26, 5}, unlocked);
  }
};

TEST_F(SeasonalityTest, ItemsAndTheirFlagRows) {
  const std::vector<TSeasonItem> items = ReadSeasonItems(*Params());
  ASSERT_EQ(items.size(), 19u);
  EXPECT_EQ(items[0].Label, "Ventes");
  EXPECT_EQ(items[0].LastCol, 5);
  EXPECT_TRUE(items[0].HasSeasonality());
  EXPECT_FALSE(items[1].HasSeasonality());
  struct Case {
    int Index, Seasonality, Adjustment;
  } cases[] = {{0, 19, 20}, {1, 0, 21}, {2, 22, 23}, {3, 0, 24}};
  for (const Case& c : cases) {
    const TFlagRows rows = FlagRows(items, c.Index);
    EXPECT_EQ(rows.Seasonality, c.Seasonality) << c.Index;
    EXPECT_EQ(rows.Adjustment, c.Adjustment) << c.Index;
  }
  Treasury()->DeleteName(QStringLiteral("SAISO_INFOS"));
  Params()->DeleteName(QStringLiteral("SAISO_INFOS"));
  EXPECT_TRUE(ReadSeasonItems(*Params()).empty());
}

TEST(SeasonEntry, WhatTypedEntriesBecome) {
  shared::FreeLanguageLibrary(); // the French interface: "." is a decimal point there
  shared::SetLanguageIndex(1);
  struct Case {
    const char* Entry;
    int Type;
    bool Unlocked, Accepted;
    const char* Text;
    const char* Message;
  } cases[] = {
      {" ", 1, false, true, "0", ""},
      {" ", -1, true, true, "0", ""},
      {"8.5%", 1, true, true, "8,5%", ""},
      {"8,5%", 1, true, true, "8,5%", ""},
      {"12", 0, true, true, "12", ""},
      {"9", 1, true, true, "9", ""}, // a bare figure as typed, whatever the cell's format
      {"2000", 1, true, true, "2000", ""},
      {"=A1", 1, true, true, "=A1", ""},
      {"8x", 1, true, false, "8x", "La valeur saisie n'est pas correcte\rModifiez le caractère n° 2 : \"x\""},
      {"1%2a", 1, true, false, "1%2a", "Modifiez le caractère n° 3 : \"2\""},
      {"inf", 1, true, false, "inf", "Modifiez le caractère n° 1 : \"i\""}, // no infinite share
  };
  for (const Case& c : cases) {
    const TSeasonEntry e = CheckSeasonEntry(QString::fromUtf8(c.Entry), c.Type, c.Unlocked, u',');
    EXPECT_EQ(e.Accepted, c.Accepted) << c.Entry;
    EXPECT_EQ(e.Text, QString::fromUtf8(c.Text)) << c.Entry;
    EXPECT_TRUE(e.Message.contains(QString::fromUtf8(c.Message))) << c.Entry << " " << e.Message.toStdString();
  }
  EXPECT_EQ(CheckSeasonEntry("8.5", 1, true, u'.').Text, "8.5");
}

TEST_F(SeasonalityTest, HundredPercentCheckAtItsTolerance) {
  const std::vector<TSeasonItem> items = ReadSeasonItems(*Params());
  EXPECT_FALSE(CheckTotals(items, *Treasury(), 2));
  Treasury()->SetNumber(2, 42, 5, 1 - 1e-10);
  EXPECT_FALSE(CheckTotals(items, *Treasury(), 2));
  Treasury()->SetNumber(2, 42, 8, 0.5); // the two-column item's block: never checked
  EXPECT_FALSE(CheckTotals(items, *Treasury(), 2));
  Treasury()->SetNumber(2, 57, 9, 0.9999);
  const std::optional<TFaultyTotal> faulty = CheckTotals(items, *Treasury(), 2);
  ASSERT_TRUE(faulty);
  EXPECT_EQ(faulty->Row, 57);
  EXPECT_EQ(faulty->Col, 9);
  EXPECT_EQ(faulty->Item, 2);
}

TEST_F(SeasonalityTest, UndoPutsBackTheFirstValuesAndFlags) {
  sheet::TBook& t = *Treasury();
  t.SetNumber(2, 15, 3, 0.08);
  t.SetFormula(2, 16, 3, QStringLiteral("C15*2"));
  sheet::TCellFormat unlocked = t.CellFormat(2, 15, 3);
  unlocked.Locked = false;
  t.SetCellFormat(2, sheet::TArea{15, 3, 16, 3}, unlocked);
  t.SetEnableProtection(true);
  const int flags = FlagSheet(t);
  ASSERT_EQ(flags, 1);
  SetFlag(t, 19, true);
  TSeasonalityUndo undo;
  EXPECT_FALSE(undo.RecordCell(t, 2, 15, 4)) << "locked";
  for (double v : {0.1, 0.2}) {
    ASSERT_TRUE(undo.RecordCell(t, 2, 15, 3));
    t.SetNumber(2, 15, 3, v);
  }
  ASSERT_TRUE(undo.RecordCell(t, 2, 16, 3));
  t.SetNumber(2, 16, 3, 5);
  const TFlagRows rows{19, 20};
  undo.RecordOption(t, rows);
  SetFlag(t, 19, false);
  SetFlag(t, 20, true);
  undo.RecordOption(t, rows); // the second change keeps the first record
  undo.Replay(t, 2);
  EXPECT_EQ(t.Number(2, 15, 3), 0.08);
  EXPECT_EQ(t.Formula(2, 16, 3), "C15*2");
  EXPECT_TRUE(FlagOn(t, 19));
  EXPECT_FALSE(FlagOn(t, 20));
  EXPECT_TRUE(t.EnableProtection());
}

TEST_F(SeasonalityTest, WindowEditsChecksAndUndoes) {
  sheet::TBook& t = *Treasury();
  UnlockedGrid();
  t.SetNumber(2, 15, 3, 0.08);
  SetFlag(t, 19, true);
  QPointer<forms::TSaisonnaliteDlg> window = forms::TSaisonnaliteDlg::ShowWindow(nullptr);
  EXPECT_EQ(forms::TSaisonnaliteDlg::ShowWindow(nullptr), window) << "one window";
  EXPECT_EQ(window->Liste()->count(), 19);
  EXPECT_TRUE(t.ColHidden(6)) << "only the first item's block is shown";
  sheet::view::TBookView* grid = window->Grid();
  auto type = [&](const QString& text) {
    grid->SetActiveCell(15, 3);
    grid->StartEdit(&text);
    return grid->EndEdit();
  };
  EXPECT_TRUE(type(QStringLiteral("8.5%")));
  EXPECT_EQ(t.Entry(2, 15, 3), QStringLiteral("8,5%"));
  EXPECT_FALSE(type(QStringLiteral("8x")));
  grid->CancelEdit();
  EXPECT_TRUE(Shown().last().contains(QString::fromUtf8("caractère n° 2")));
  EXPECT_TRUE(type(QStringLiteral("9")));
  // A flag switched, then a total left at 99 %: OK keeps the window open.
  window->findChild<QCheckBox*>("cbSaisonnalite")->click();
  EXPECT_FALSE(FlagOn(t, 19));
  t.SetNumber(2, 27, 5, 0.99);
  window->btOKClick();
  EXPECT_TRUE(Shown().last().contains("100%"));
  EXPECT_TRUE(window->isVisible());
  // Annuler: the value before the first edit and the flag come back; the view is given back.
  window->findChild<QPushButton*>("btAnnuler")->click();
  EXPECT_EQ(t.Number(2, 15, 3), 0.08);
  EXPECT_TRUE(FlagOn(t, 19));
  EXPECT_FALSE(window->isVisible());
  delete window.data();
  EXPECT_FALSE(t.ColHidden(6));
  EXPECT_FALSE(t.RowHidden(3));
}

} // namespace

namespace {

// Copier then Coller: the copied block lands at the active cell; a paste that would reach a locked
// cell (the total row) is refused as a whole with the box; Annuler takes the pasted cells back.
TEST_F(SeasonalityTest, CopyPasteRefusesABlockReachingALockedCell) {
  sheet::TBook& t = *Treasury();
  UnlockedGrid();
  t.SetNumber(2, 15, 3, 0.25);
  t.SetNumber(2, 16, 3, 0.5);
  t.SetNumber(2, 26, 4, 0.125);
  QPointer<forms::TSaisonnaliteDlg> window = forms::TSaisonnaliteDlg::ShowWindow(nullptr);
  sheet::view::TBookView* grid = window->Grid();
  grid->SetSelection(15, 3, 16, 3);
  window->findChild<QPushButton*>("btCopier")->click();
  grid->SetActiveCell(15, 5);
  window->findChild<QPushButton*>("btColler")->click();
  EXPECT_EQ(t.Number(2, 15, 5), 0.25);
  EXPECT_EQ(t.Number(2, 16, 5), 0.5);

  // From row 26 the second row of the block is the locked total row 27: nothing pasted.
  const int before = int(Shown().size());
  grid->SetActiveCell(26, 4);
  window->findChild<QPushButton*>("btColler")->click();
  ASSERT_EQ(int(Shown().size()), before + 1);
  EXPECT_TRUE(Shown().last().contains(QString::fromUtf8("verrouillée")));
  EXPECT_EQ(t.Number(2, 26, 4), 0.125);
  EXPECT_EQ(t.Number(2, 27, 4), 1.0);

  window->findChild<QPushButton*>("btAnnuler")->click();
  EXPECT_EQ(t.Number(2, 15, 5), 0.0) << "the pasted cells come back empty";
  EXPECT_EQ(t.Number(2, 16, 5), 0.0);
  EXPECT_EQ(t.Number(2, 15, 3), 0.25);
  delete window.data();
}

} // namespace

namespace {

// The months typed with the keyboard as on the sheets: "9" is 9 %; a year that no longer totals
// 100 % is told under the grid and when the window is closed; Copier takes the selection as it
// stands: a single cell is one cell, the twelve months selected are the twelve months.
TEST_F(SeasonalityTest, TypedMonthsTotalsCopiesAndEscape) {
  shared::FreeLanguageLibrary(); // the French texts
  shared::SetLanguageIndex(1);
  sheet::TBook& t = *Treasury();
  UnlockedGrid();
  sheet::TCellFormat month = t.CellFormat(2, 15, 3);
  month.NumberFormat = QStringLiteral("0.0%;-0.0%;");
  t.SetCellFormat(2, sheet::TArea{15, 3, 26, 5}, month);
  t.SetCellFormat(2, sheet::TArea{30, 3, 41, 5}, month);
  for (int y = 1; y <= 2; ++y) {
    for (int r = FirstMonthRow(y); r < TotalRow(y); ++r) t.SetNumber(2, r, 5, 1.0 / 12);
    t.SetFormula(2, TotalRow(y), 5, QStringLiteral("SUM(E%1:E%2)").arg(FirstMonthRow(y)).arg(TotalRow(y) - 1));
  }
  t.Recalc();
  QPointer<forms::TSaisonnaliteDlg> window = forms::TSaisonnaliteDlg::ShowWindow(nullptr);
  QApplication::processEvents();
  sheet::view::TBookView* grid = window->Grid();
  auto* totals = window->findChild<QLabel*>("lbTotaux");
  ASSERT_TRUE(totals);
  EXPECT_TRUE(totals->isHidden()) << totals->text().toStdString();

  // A bare figure is stored as typed (the 100 % check stands guard); "9%" is 9 %.
  const auto type = [&](const char* keys) {
    grid->SetActiveCell(15, 5);
    grid->focusProxy()->setFocus();
    QTest::keyClicks(grid->focusProxy(), keys);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
  };
  type("9");
  EXPECT_NEAR(t.Number(2, 15, 5), 9, 1e-12);
  type("9%");
  EXPECT_NEAR(t.Number(2, 15, 5), 0.09, 1e-12);
  EXPECT_FALSE(totals->isHidden());
  EXPECT_TRUE(totals->text().contains(QString::fromUtf8("Année 1 : la somme des pourcentages fait 100,7 %"))) << totals->text().toStdString();

  // One cell of year 1 copied, pasted on a cell of year 2: that cell only.
  grid->SetActiveCell(15, 5);
  window->findChild<QPushButton*>("btCopier")->click();
  grid->SetActiveCell(35, 5);
  window->findChild<QPushButton*>("btColler")->click();
  EXPECT_NEAR(t.Number(2, 35, 5), 0.09, 1e-12);
  for (int m = 0; m < 12; ++m)
    if (30 + m != 35) EXPECT_NEAR(t.Number(2, 30 + m, 5), 1.0 / 12, 1e-12) << m;
  // The twelve months of year 1 selected, pasted from the first month of year 2: the twelve months.
  grid->SetSelection(15, 5, 26, 5);
  window->findChild<QPushButton*>("btCopier")->click();
  grid->SetActiveCell(30, 5);
  window->findChild<QPushButton*>("btColler")->click();
  for (int m = 0; m < 12; ++m) EXPECT_EQ(t.Number(2, 30 + m, 5), t.Number(2, 15 + m, 5)) << m;
  EXPECT_TRUE(totals->text().contains(QString::fromUtf8("Année 2"))) << totals->text().toStdString();

  // Escape closes the window without a question, a year off 100 % or not.
  const size_t boxes = FSink.Requests.size();
  QTest::keyClick(window.data(), Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(FSink.Requests.size(), boxes);
  EXPECT_TRUE(!window || !window->isVisible());
  EXPECT_NEAR(t.Number(2, 15, 5), 0.09, 1e-12) << "the edits are kept";
  delete window.data();
}

} // namespace
