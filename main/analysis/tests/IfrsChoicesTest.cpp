/*
 * Tests the reading and writing of IAS/IFRS standard flags, and the three windows that edit them,
 * on a small history book built in SetUp. SetUp lays out the history sheet (row codes in column
 * 30, column codes in row 200, labels and their flags in column 2), a typology sheet whose column
 * 3 formulas point at each standard's label cell, and a language sheet; Recalc evaluates those
 * formulas before the book becomes the shared history. Each test then checks what the functions or
 * windows wrote, reading it back from sheet 1 through At.
 */
#include "main/analysis/IfrsChoices.h"
#include "main/analysis/forms/BlocsRetraitementDlg.h"
#include "main/analysis/forms/ConseilSaisieDlg.h"
#include "main/analysis/forms/TypologyPages.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

// A history book: sheet 1 "historique" (row codes in column 30, column codes in row 200), the
// typology sheet (third, not fifth) and the language sheet.
class IfrsChoices : public app::shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    EnsureApplicationOnce();
    FBook = std::make_shared<sheet::TBook>();
    // Two sheets inserted at position 2 give the three sheets named below.
    FBook->InsertSheets(2, 2);
    FBook->SetSheetName(1, QStringLiteral("historique"));
    FBook->SetSheetName(2, QStringLiteral("HIST.LANGUES"));
    FBook->SetSheetName(3, QStringLiteral("Typologie IFRS"));
    FBook->SetText(1, 5, 30, QStringLiteral("7000"));
    // Row 5 carries the masking switch and row 6 the block flags, both addressed through the
    // column codes in row 200.
    FBook->SetText(1, 6, 30, QStringLiteral("11000"));
    const char* columns[] = {"59000", "60000", "61000", "62000", "63000", "64000", "65000", "66000-1000", "66000-2000",
                             "66000-3000", "66000", "65000-1000", "68000", "72000-38000"};
    // Columns 10 to 23 get these codes, so "66000-1000" lands in column 17, "68000" in 22 and
    // "72000-38000" in 23.
    for (int i = 0; i < 14; ++i) FBook->SetText(1, 200, 10 + i, QString::fromLatin1(columns[i]));
    FBook->SetText(1, 10, 2, QStringLiteral("Immobilisations corporelles"));
    FBook->SetText(1, 12, 2, QStringLiteral("Stocks"));
    FBook->SetNumber(1, 11, 2, 1);  // IAS 16 ticked in the dossier
    // Each flag sits one row below its label: the label is B10 and the flag B11, where 1 means
    // ticked and -1 not.
    FBook->SetNumber(1, 13, 2, -1); // IAS 2 not
    const int t = 3;
    FBook->SetText(t, 1, 1, QStringLiteral("Actifs"));
    FBook->SetText(t, 2, 1, QStringLiteral("Passifs"));
    FBook->SetText(t, 3, 2, QStringLiteral("IAS 16"));
    FBook->SetFormula(t, 3, 3, QStringLiteral("historique!B10"));
    // Semicolon-separated categories put IAS 16 under both "Actifs" and "Passifs".
    FBook->SetText(t, 3, 4, QStringLiteral("Actifs;Passifs"));
    FBook->SetText(t, 4, 2, QStringLiteral("IAS 2"));
    FBook->SetFormula(t, 4, 3, QStringLiteral("historique!B12"));
    // An unknown category is appended, which gives "Nouveaux" as the third category.
    FBook->SetText(t, 4, 4, QStringLiteral("Nouveaux"));
    FBook->SetText(t, 5, 2, QStringLiteral("IAS X"));
    // The formula yields a string, not a cell, so this standard has no flag that can be read or
    // written.
    FBook->SetFormula(t, 5, 3, QStringLiteral("\"sans cible\""));
    FBook->SetText(2, 3, 10, QStringLiteral("1285000"));
    // The input dialog takes "texte 1" as its title and "texte 5" as its second option.
    for (int i = 0; i < 7; ++i) FBook->SetText(2, 3 + i, 2, QStringLiteral("texte %1").arg(i + 1));
    // Without this Recalc the typology formulas would not yet point at any cell.
    FBook->Recalc();
    shared::Books()[shared::biHistory] = FBook;
  }
  void TearDown() override {
    shared::Books()[shared::biHistory].reset();
    TShellTest::TearDown();
  }
  static void EnsureApplicationOnce() { app::shelltest::EnsureApplication(); }
  double At(int row, int col) const { return FBook->Number(1, row, col); }
  static QList<QTreeWidgetItem*> Items(QTreeWidget* tree, const QString& text) { return tree->findItems(text, Qt::MatchRecursive | Qt::MatchExactly); }
  std::shared_ptr<sheet::TBook> FBook;
};

TEST_F(IfrsChoices, TypologyCategoriesAndFlags) {
  const TTypology t = ReadTypology(*FBook);
  EXPECT_EQ(t.Categories, (QStringList{"Actifs", "Passifs", "Nouveaux"}));
  ASSERT_EQ(t.Standards.size(), 3u);
  // A standard's text joins its name with the text of the label cell its formula points to.
  EXPECT_EQ(t.Standards[0].Text, QStringLiteral("IAS 16 Immobilisations corporelles"));
  EXPECT_EQ(StandardFlag(*FBook, 3), std::optional<bool>(true));
  EXPECT_EQ(StandardFlag(*FBook, 4), std::optional<bool>(false));
  EXPECT_FALSE(StandardFlag(*FBook, 5).has_value()); // a formula pointing nowhere
  EXPECT_FALSE(SetStandardFlag(*FBook, 5, true));
  EXPECT_TRUE(SetStandardFlag(*FBook, 4, true));
  // IAS 2 points at B12, so its flag is written to B13 while the label cell stays untouched.
  EXPECT_EQ(At(13, 2), 1); // one row below the formula's target
  EXPECT_EQ(At(12, 2), 0);
}

TEST_F(IfrsChoices, TreesStartFromTheFlagsAndTickEveryCopy) {
  forms::TTypologyPages pages;
  pages.FormShow();
  const QString ias16 = QStringLiteral("IAS 16 Immobilisations corporelles"), ias2 = QStringLiteral("IAS 2 Stocks");
  ASSERT_EQ(Items(pages.rzTree1, ias16).size(), 2); // under both categories
  for (QTreeWidgetItem* item : Items(pages.rzTree1, ias16)) EXPECT_EQ(item->checkState(0), Qt::Checked);
  EXPECT_EQ(Items(pages.rzTree2, ias2).front()->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Items(pages.rzTree1, QStringLiteral("Nouveaux")).size(), 1);

  // 5 is neither 1 nor -1, so it only survives if ticking IAS 2 leaves the IAS 16 flag alone.
  FBook->SetNumber(1, 11, 2, 5); // not a value the window writes: it must stay
  Items(pages.rzTree1, ias2).front()->setCheckState(0, Qt::Checked);
  // Lets the check change reach the other tree and the book before the asserts.
  QCoreApplication::processEvents();
  EXPECT_EQ(Items(pages.rzTree2, ias2).front()->checkState(0), Qt::Checked);
  EXPECT_EQ(At(13, 2), 1);
  EXPECT_EQ(At(11, 2), 5); // only the changed standard is written

  Items(pages.rzTree2, ias16).front()->setCheckState(0, Qt::Unchecked);
  QCoreApplication::processEvents();
  for (QTreeWidgetItem* item : Items(pages.rzTree1, ias16)) EXPECT_EQ(item->checkState(0), Qt::Unchecked);
  EXPECT_EQ(At(11, 2), -1);

  // "Tous" sets every flag to 1.
  QTest::mouseClick(pages.Button2, Qt::LeftButton); // "Tous"
  EXPECT_EQ(At(11, 2), 1);
  EXPECT_EQ(At(13, 2), 1);
  pages.CheckBox1->click();
  // CheckBox1 writes the masking switch at row 5 (code 7000), column 23 (code "72000-38000").
  EXPECT_EQ(At(5, 23), -1);
  pages.CheckBox1->click();
  EXPECT_EQ(At(5, 23), 1);
}

TEST_F(IfrsChoices, BlocksAndInputChoice) {
  forms::TBlocsRetraitementDlg blocks;
  blocks.FormShow();
  QTest::mouseClick(blocks.Button1, Qt::LeftButton);
  QTest::mouseClick(blocks.Button5, Qt::LeftButton);
  EXPECT_EQ(At(6, 10), 1);
  // Columns 10 through 21 of row 6 all hold 1 after Button1 then Button5.
  for (int col = 11; col <= 21; ++col) EXPECT_EQ(At(6, col), 1) << col;
  blocks.Boxes[6]->setChecked(false); // "Subventions d'exploitation", column 66000-1000
  QTest::mouseClick(blocks.Button5, Qt::LeftButton);
  EXPECT_EQ(At(6, 10), -1);
  // Unticking box 6 sets both its own column, 17, and column 10 to -1.
  EXPECT_EQ(At(6, 17), -1);
  // Shown again, the dialog reads its boxes back from row 6.
  blocks.FormShow();
  EXPECT_FALSE(blocks.Boxes[6]->isChecked());
  EXPECT_TRUE(blocks.Boxes[10]->isChecked());
  blocks.close();

  for (int choice : {0, 1}) {
    forms::TConseilSaisieDlg input;
    EXPECT_EQ(input.lbTitre->text(), QStringLiteral("texte 1"));
    EXPECT_EQ(input.RadioButton2->text(), QStringLiteral("texte 5"));
    EXPECT_TRUE(input.RadioButton1->isChecked());
    if (choice) input.RadioButton2->setChecked(true);
    QTest::mouseClick(input.Ok, Qt::LeftButton);
    // The choice goes to row 6, column 22 (code 68000): 0 for the first option, 1 for the second.
    EXPECT_EQ(At(6, 22), choice);
  }
}

} // namespace
} // namespace zelvane::analysis
