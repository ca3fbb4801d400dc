#include "main/analysis/MethodUpdate.h"
#include "main/analysis/forms/MethUpdateFrm.h"
#include "main/analysis/forms/PreconisRTF.h"
#include "main/params/ValuationMethods.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace zelvane::analysis {
namespace {

// "ChoixMéthodes": row codes in column 12, column codes in row 90; methods from row 77 (after the
// row coded "62000-2000"), state text in column 3, choice in 10, recommendation in 11.
class MethodUpdate : public ::testing::Test {
protected:
  void SetUp() override {
    app::shelltest::EnsureApplication();
    FBook = std::make_shared<sheet::TBook>();
    FBook->SetSheetName(1, QStringLiteral("ChoixMéthodes"));
    FBook->SetText(1, 76, 12, QStringLiteral("62000-2000"));
    for (int c = 1; c <= 11; ++c) FBook->SetText(1, 90, c, QString::number(c * 1000));
    shared::Books()[shared::biValuation] = FBook;
    params::ValuationMethods().Clear();
  }
  void TearDown() override {
    shared::Books()[shared::biValuation].reset();
    params::ValuationMethods().Clear();
  }
  // A method row: its code, title, choice and the formula of its recommendation.
  void Method(int row, const QString& code, const QString& choice, const QString& advice) {
    FBook->SetText(1, row, 12, code);
    FBook->SetText(1, row, 2, QStringLiteral("Méthode ") + code);
    FBook->SetFormula(1, row, 3, QStringLiteral("IF(J%1=\"TRUE\",\"Retenue\",\"Ecartée\")").arg(row));
    FBook->SetText(1, row, 10, choice);
    if (advice.startsWith(QLatin1Char('='))) FBook->SetFormula(1, row, 11, advice.mid(1));
    else FBook->SetText(1, row, 11, advice);
  }
  // The list as the last confirmation left it.
  void Confirmed() {
    FBook->Recalc();
    params::LoadValuationMethods();
  }
  std::shared_ptr<sheet::TBook> FBook;
};

TEST_F(MethodUpdate, NothingChangedNoWindow) {
  Method(77, QStringLiteral("63000"), QStringLiteral("TRUE"), QStringLiteral("TRUE"));
  Confirmed();
  TMethodUpdate update(*FBook);
  ASSERT_TRUE(update.Collect());
  EXPECT_TRUE(update.Entries.empty());
  forms::TMethUpdateFrm window(*FBook, false);
  EXPECT_EQ(window.ChangeCount(), 0);
}

TEST_F(MethodUpdate, RecommendationsFeedingEachOtherStopAtTheBound) {
  Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("=IF(J78=\"TRUE\",\"FALSE\",\"TRUE\")"));
  Method(78, QStringLiteral("64000"), QStringLiteral("FALSE"), QStringLiteral("=IF(J77=\"TRUE\",\"TRUE\",\"FALSE\")"));
  FBook->Recalc();
  params::LoadValuationMethods();
  TMethodUpdate update(*FBook);
  ASSERT_TRUE(update.Collect());
  ASSERT_EQ(update.ChangeCount(), 1); // A is now recommended
  EXPECT_EQ(update.RunSteps(), 4);    // twice the method count, then done
  EXPECT_EQ(update.Step() ? 1 : 0, 1); // still flipping: the bound, not a fixed point, stopped it
}

TEST_F(MethodUpdate, CascadeAppliedOneMethodAtATime) {
  Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  Method(78, QStringLiteral("64000"), QStringLiteral("FALSE"), QStringLiteral("=IF(J77=\"TRUE\",\"TRUE\",\"FALSE\")"));
  Confirmed();
  FBook->SetText(1, 77, 11, QStringLiteral("TRUE")); // a parameter moved A's recommendation
  FBook->Recalc();
  TMethodUpdate update(*FBook);
  update.Collect();
  EXPECT_EQ(update.RunSteps(), 2);
  EXPECT_EQ(FBook->Text(1, 77, 10), QStringLiteral("TRUE"));
  EXPECT_EQ(FBook->Text(1, 78, 10), QStringLiteral("TRUE"));
  EXPECT_EQ(update.ChangeCount(), 2);
}

TEST_F(MethodUpdate, ConfirmRulesForcedEntriesAndRowsMatchedByCode) {
  Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  Method(78, QStringLiteral("64000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  Confirmed();
  FBook->SetText(1, 77, 11, QStringLiteral("TRUE"));
  FBook->SetText(1, 78, 11, QStringLiteral("TRUE"));
  FBook->Recalc();
  TMethodUpdate update(*FBook);
  update.Collect();
  ASSERT_EQ(update.Entries.size(), 2u);
  update.Entries[0].Choice = true;  // left as recommended
  update.Entries[1].Choice = false; // unticked
  update.Confirm();
  FBook->Recalc();
  const params::TMethObj* a = params::ValuationMethods().Find(QStringLiteral("63000"));
  const params::TMethObj* b = params::ValuationMethods().Find(QStringLiteral("64000"));
  EXPECT_FALSE(a->ChangedByUser);
  EXPECT_TRUE(b->ChangedByUser);
  EXPECT_FALSE(b->Retained);
  EXPECT_EQ(b->Name, QStringLiteral("Ecartée"));

  // A row added above moves the methods: still found by their codes; B comes back as forced when
  // its recommendation moves again.
  params::LoadValuationMethods();
  for (int r = 78; r >= 77; --r)
    for (int c : {2, 10, 11, 12}) FBook->SetText(1, r + 1, c, FBook->Text(1, r, c));
  FBook->SetFormula(1, 78, 3, QStringLiteral("IF(J78=\"TRUE\",\"Retenue\",\"Ecartée\")"));
  FBook->SetFormula(1, 79, 3, QStringLiteral("IF(J79=\"TRUE\",\"Retenue\",\"Ecartée\")"));
  Method(77, QStringLiteral("62500"), QStringLiteral("TRUE"), QStringLiteral("TRUE"));
  FBook->SetText(1, 79, 11, QStringLiteral("FALSE"));
  FBook->SetRowHidden(78, 78, true);
  Confirmed();
  FBook->SetText(1, 79, 11, QStringLiteral("TRUE"));
  FBook->Recalc();
  TMethodUpdate again(*FBook);
  again.Collect();
  ASSERT_EQ(again.Entries.size(), 1u);
  EXPECT_EQ(again.Entries[0].Key, QStringLiteral("64000"));
  EXPECT_EQ(again.Entries[0].Row, 79);
  EXPECT_TRUE(again.Entries[0].Forced);
  EXPECT_FALSE(again.Entries[0].Choice); // "l'écarter" selected: the earlier choice
}

TEST_F(MethodUpdate, SecondWindowSaysTheSelectionsMovedAgain) {
  Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  Confirmed();
  FBook->SetText(1, 77, 11, QStringLiteral("TRUE"));
  FBook->Recalc();
  forms::TMethUpdateFrm first(*FBook, false);
  EXPECT_EQ(first.Button2->text(), QStringLiteral("Terminé."));
  EXPECT_FALSE(first.Button2->isEnabled());
  EXPECT_TRUE(first.Intro->text().startsWith(QStringLiteral("Vous avez apporté")));
  forms::TMethUpdateFrm second(*FBook, true);
  EXPECT_TRUE(second.Intro->text().startsWith(QStringLiteral("Les nouvelles sélections")));
  EXPECT_EQ(MethodUpdateWindows(), 2);
}

// A long state text shows whole in both columns, inside the window, and a few changes all show
// without scrolling.
TEST_F(MethodUpdate, StateColumnsShowTheirTextsWhole) {
  Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  for (int row : {78, 79, 80}) Method(row, QString::number(row * 1000), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  FBook->SetText(1, 78, 2, QStringLiteral("Capitalisation des flux de trésorerie disponibles (CCEF)"));
  FBook->SetFormula(1, 77, 3, QStringLiteral("IF(J77=\"TRUE\",\"Transactions comparables retenues\",\"Transactions comparables écartées\")"));
  Confirmed();
  FBook->SetText(1, 77, 11, QStringLiteral("TRUE"));
  for (int row : {78, 79, 80}) FBook->SetText(1, row, 11, QStringLiteral("TRUE"));
  FBook->Recalc();
  forms::TMethUpdateFrm window(*FBook, true);
  window.show();
  QApplication::processEvents();
  ASSERT_EQ(window.NewStates.size(), 4u);
  const QScrollArea* changes = window.findChild<QScrollArea*>();
  ASSERT_TRUE(changes);
  EXPECT_GE(changes->viewport()->height(), changes->widget()->sizeHint().height());
  for (QCheckBox* box : window.NewStates.front()->parentWidget()->findChildren<QCheckBox*>()) {
    SCOPED_TRACE(box->text().toStdString());
    EXPECT_GE(box->width(), box->sizeHint().width());
    EXPECT_LE(box->geometry().right(), box->parentWidget()->width());
  }
  // Each method's title whole beside its boxes, a long one too.
  for (QCheckBox* box : window.NewStates) {
    const QList<QLabel*> titles = box->parentWidget()->findChildren<QLabel*>();
    ASSERT_EQ(titles.size(), 1);
    SCOPED_TRACE(titles.front()->text().toStdString());
    EXPECT_GE(titles.front()->width(), titles.front()->sizeHint().width());
    for (QCheckBox* state : box->parentWidget()->findChildren<QCheckBox*>()) EXPECT_GT(state->x(), titles.front()->geometry().right());
  }
}

} // namespace
// Opened while another window holds the keyboard (a cell being typed), the window takes it, on
// the first change's "Nouvel état" box: Space answers it at once.
TEST_F(MethodUpdate, TheWindowTakesTheKeyboardOnItsFirstChoice) {
  Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  Confirmed();
  FBook->SetText(1, 77, 11, QStringLiteral("TRUE"));
  FBook->Recalc();
  QWidget owner;
  auto* entry = new QLineEdit(&owner);
  owner.show();
  owner.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
  entry->setFocus();
  forms::TMethUpdateFrm window(*FBook, true, &owner);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ASSERT_EQ(window.NewStates.size(), 1u);
  QApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), window.NewStates.front())
      << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
  const bool before = window.NewStates.front()->isChecked();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_NE(window.NewStates.front()->isChecked(), before);
}

// Escape closes the window as its close box does, wherever the keyboard stands in it: nothing
// confirmed, the choices left as they were.
TEST_F(MethodUpdate, EscapeClosesTheWindowAndConfirmsNothing) {
  Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
  Confirmed();
  FBook->SetText(1, 77, 11, QStringLiteral("TRUE"));
  FBook->Recalc();
  // The method's box on the sheet, linked to its choice.
  const int box = FBook->ObjCreate(1, sheet::TSheetObjectKind::CheckBox, QStringLiteral("eval1-63000"), sheet::TObjectRect{0, 0, 300, 200});
  FBook->SetObjLinkedCell(box, QStringLiteral("$J$77"));
  // Without the intermediate steps (a user's window) the steps run at once and write the choices.
  struct TCase {
    const char* Focus;
    bool Steps;
  };
  for (const TCase c : {TCase{"first choice", true}, TCase{"Ok", true}, TCase{"Suivant", true}, TCase{"first choice", false}, TCase{"Ok", false}}) {
    SCOPED_TRACE(std::string(c.Focus) + (c.Steps ? " with steps" : " without steps"));
    forms::TMethUpdateFrm window(*FBook, c.Steps, nullptr);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QApplication::processEvents();
    ASSERT_EQ(window.NewStates.size(), 1u);
    window.NewStates.front()->setChecked(true);
    QWidget* target = std::string(c.Focus) == "Ok" ? static_cast<QWidget*>(window.Button1)
                      : std::string(c.Focus) == "Suivant" ? static_cast<QWidget*>(window.Button2)
                                                         : window.NewStates.front();
    target->setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &window, Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
    EXPECT_EQ(FBook->Text(1, 77, 10), QStringLiteral("FALSE")) << "nothing confirmed";
    EXPECT_EQ(FBook->ObjValue(box), 0) << "the box shows the choice";
  }
  // Ok: the choice written, its box ticked with it.
  forms::TMethUpdateFrm window(*FBook, false, nullptr);
  window.show();
  ASSERT_EQ(window.NewStates.size(), 1u);
  window.NewStates.front()->setChecked(true);
  window.Button1->click();
  EXPECT_EQ(FBook->Text(1, 77, 10), QStringLiteral("TRUE"));
  EXPECT_EQ(FBook->ObjValue(box), 1);
}

// The state boxes name the method by its title, in the dossier's language, not by the model's
// French name the choice is stored under; a row without a title keeps the stored name.
TEST_F(MethodUpdate, StateBoxesNameTheMethodInTheDossierLanguage) {
  struct TCase {
    const char *Title, *Stored, *Shown;
  } cases[] = {
      {"Berichtigtes Reinvermögen", "Actif net comptable corrigé", "Berichtigtes Reinvermögen"},
      {"Adjusted net assets", "Actif net comptable corrigé", "Adjusted net assets"},
      {"", "Actif net comptable corrigé", "Actif net comptable corrigé"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Shown);
    params::ValuationMethods().Clear();
    Method(77, QStringLiteral("63000"), QStringLiteral("FALSE"), QStringLiteral("FALSE"));
    FBook->SetText(1, 77, 2, QString::fromUtf8(c.Title));
    FBook->SetText(1, 77, 3, QString::fromUtf8(c.Stored));
    Confirmed();
    FBook->SetText(1, 77, 11, QStringLiteral("TRUE"));
    FBook->Recalc();
    forms::TMethUpdateFrm window(*FBook, true, nullptr);
    ASSERT_EQ(window.NewStates.size(), 1u);
    EXPECT_EQ(window.NewStates.front()->text(), QString::fromUtf8(c.Shown));
    const QList<QCheckBox*> boxes = window.findChildren<QCheckBox*>();
    for (QCheckBox* box : boxes) EXPECT_EQ(box->text(), QString::fromUtf8(c.Shown)) << "every state box";
    EXPECT_EQ(boxes.size(), 2);
  }
}

} // namespace zelvane::analysis

namespace zelvane::analysis {
namespace {

// The explanations window over the built program folder, shown and active.
class MethodUpdateExplanations : public ::testing::Test {
protected:
  void SetUp() override {
    app::shelltest::EnsureApplication();
    FSavedProgram = ini::ProgramFolder();
    ini::SetProgramFolder(app::shelltest::BuiltProgramFolder());
    FWindow = std::make_unique<forms::TPreconisRTF>();
    FWindow->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(FWindow.get()));
    QApplication::processEvents();
  }
  void TearDown() override {
    FWindow.reset();
    ini::SetProgramFolder(FSavedProgram);
  }
  QString FSavedProgram;
  std::unique_ptr<forms::TPreconisRTF> FWindow;
};

// The explanations of the recommendations' changes: the page shows whole across the window (no
// sideways scrolling), its French reads "s'arrête", and Escape closes it as it does the other boxes.
TEST_F(MethodUpdateExplanations, ShowWholeReadRightAndCloseWithEscape) {
  forms::TPreconisRTF& window = *FWindow;
  const QString text = window.RichText->Document().Text();
  EXPECT_TRUE(text.contains(QStringLiteral("il s'arrête"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("arrete")));
  EXPECT_EQ(window.RichText->horizontalScrollBar()->maximum(), 0) << "the page is cut on the right";
  window.RichText->setFocus();
  QTest::keyClick(window.RichText, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.result(), QDialog::Rejected);
}

// Opened, the window takes Return on its Ok: the read-only text does not keep the key.
TEST_F(MethodUpdateExplanations, ReturnClosesTheWindowAsOpened) {
  QWidget* focused = QApplication::focusWidget();
  ASSERT_TRUE(focused);
  QTest::keyClick(focused, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(FWindow->isVisible());
  EXPECT_EQ(FWindow->result(), QDialog::Accepted);
}

} // namespace
} // namespace zelvane::analysis
