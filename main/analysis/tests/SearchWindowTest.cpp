/*
 * Tests the value-search window TChercherValue: how its numeric fields show and step values, how
 * it reads its settings from the ini store and writes them back, and how it lists the evaluation
 * errors of the book registered under biValuation. The fixture creates one QApplication per
 * process and points the config and data folders at a temporary directory, so each test's ini
 * reads and writes stay apart. FSink, installed by FScope, records message boxes in Requests.
 * TearDown releases the shared books so a valuation book set in one test does not reach the next.
 */
#include "main/analysis/forms/ChercherValue.h"

#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/FnpNumericEdit.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include <gtest/gtest.h>

namespace zelvane::analysis::forms {
namespace {

class SearchWindow : public ::testing::Test {
protected:
  void SetUp() override {
    // Static because QApplication keeps references to argc and argv for its whole lifetime.
    static int argc = 1;
    static char name[] = "analysis_forms_tests";
    static char* argv[] = {name, nullptr};
    // Only one QApplication may exist, so later tests reuse the first one.
    if (!qApp) new QApplication(argc, argv);
    // Set before any window is built, since the window reads its settings in its constructor.
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", FConfig.path().toLocal8Bit());
  }
  void TearDown() override { shared::ReleaseBooks(); }
  // Sends only a press, synchronously, which is enough to drive the fields' stepping.
  void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  QTemporaryDir FConfig;
  ui::TScriptedMessageSink FSink;
  // Declared after FSink so it is built after it and torn down before it.
  ui::TMessageSinkScope FScope{FSink};
};

// The caption's bounds are written in the decimal notation the fields show.
TEST_F(SearchWindow, ToleranceBoundsInTheFieldsNotation) {
  // Comma as the decimal separator for the rest of this test.
  text::TFormatSettingsScope french(text::FrenchFormatSettings());
  TChercherValue w(nullptr);
  w.NumEdit()->SetValue(30);
  w.Moins()->SetValue(0.3);
  w.Plus()->SetValue(0.3);
  EXPECT_EQ(w.NumEdit()->text(), QStringLiteral("30,0000"));
  // The bounds are 30 − 0.3 = 29.7 and 30 + 0.3 = 30.3, written with commas.
  EXPECT_TRUE(w.rbValeur()->text().contains(QStringLiteral("(entre 29,7 et 30,3)"))) << w.rbValeur()->text().toStdString();
}

TEST_F(SearchWindow, FieldsKeysSettingsAndTheValuationErrors) {
  // Settings written with "." or "," read alike; a bad limit reads 5000.
  shared::WriteIniString(QStringLiteral("params"), QStringLiteral("NumEdit"), QStringLiteral("100.5"));
  shared::WriteIniString(QStringLiteral("params"), QStringLiteral("Moins"), QStringLiteral("2,25"));
  // "abc" is not a number, so the limit falls back to 5000.
  shared::WriteIniString(QStringLiteral("Chercher"), QStringLiteral("ChercherMaxLines"), QStringLiteral("abc"));
  {
    TChercherValue w(nullptr);
    EXPECT_DOUBLE_EQ(w.NumEdit()->Value(), 100.5);
    EXPECT_DOUBLE_EQ(w.Moins()->Value(), 2.25);
    EXPECT_EQ(w.MaxLines()->text(), QStringLiteral("5000"));
    // The bounds in the process's decimal notation, as the fields show them.
    EXPECT_TRUE(w.rbValeur()->text().contains(QStringLiteral("entre %1 et %2").arg(text::FloatToStr(98.25), text::FloatToStr(100.5))))
        << w.rbValeur()->text().toStdString();
    // From 100.5, Up adds 10 (110.5) and PageDown then takes off 0.1 (110.4).
    Key(w.NumEdit(), Qt::Key_Up);
    EXPECT_DOUBLE_EQ(w.NumEdit()->Value(), 110.5);
    Key(w.NumEdit(), Qt::Key_PageDown);
    EXPECT_DOUBLE_EQ(w.NumEdit()->Value(), 110.4);
    // Three steps down from 2.25 would go below zero; the field stops at 0.
    for (int i = 0; i < 3; ++i) Key(w.Moins(), Qt::Key_Down);
    EXPECT_DOUBLE_EQ(w.Moins()->Value(), 0) << "never below 0";
    w.TextEdit()->setText(QStringLiteral("x"));
    // setText does not emit textEdited, so the signal is emitted by hand to act like typing, which
    // checks the text option.
    w.TextEdit()->textEdited(QStringLiteral("x"));
    EXPECT_TRUE(w.rbTexte()->isChecked());

    // No valuation errors: the window stays hidden.
    auto valuation = std::make_shared<sheet::TBook>(nullptr, QStringLiteral("eval.ztw"));
    // The window reads errors only from this slot of the shared books.
    shared::Books()[shared::biValuation] = valuation;
    valuation->SetNumber(1, 1, 1, 3);
    w.ListEvaluationErrors();
    EXPECT_FALSE(w.isVisible());
    // Row 2, column 2 gives "B2"; Recalc is needed so the division by zero becomes an error value.
    valuation->SetFormula(1, 2, 2, QStringLiteral("1/0"));
    valuation->Recalc();
    w.ListEvaluationErrors();
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(w.sg()->rowCount(), 1);
    EXPECT_EQ(w.sg()->item(0, 1)->text(), valuation->SheetName(1) + QStringLiteral("!B2"));
  }
  // Written back with "." whatever the regional separator.
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("params"), QStringLiteral("NumEdit"), QString()), QStringLiteral("110.4"));
}

// Past its limit the list of the valuation errors stops with the message that says so, the hit
// past the limit listed; within the limit it says nothing.
TEST_F(SearchWindow, ValuationErrorsPastTheLimitSaySo) {
  // Written before the window is built, since the limit is read at construction.
  shared::WriteIniString(QStringLiteral("Chercher"), QStringLiteral("ChercherMaxLines"), QStringLiteral("3"));
  auto valuation = std::make_shared<sheet::TBook>(nullptr, QStringLiteral("eval.ztw"));
  shared::Books()[shared::biValuation] = valuation;
  TChercherValue w(nullptr);
  ASSERT_EQ(w.MaxLines()->text(), QStringLiteral("3"));
  const struct {
    int Errors;
    int Listed;
    const char* Message;
  } cases[] = {{3, 3, nullptr}, {10, 4, "plus de 4 occurences ont été trouvées. Recherche interrompue."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Errors);
    // All ten rows are rewritten in each case, so the errors from the earlier case are cleared.
    for (int r = 1; r <= 10; ++r) valuation->SetFormula(1, r, 1, r <= c.Errors ? QStringLiteral("1/0") : QStringLiteral("1"));
    valuation->Recalc();
    // Cleared so that only this case's boxes are counted.
    FSink.Requests.clear();
    w.ListEvaluationErrors();
    EXPECT_EQ(w.sg()->rowCount(), c.Listed);
    if (!c.Message) {
      EXPECT_TRUE(FSink.Requests.empty());
      continue;
    }
    ASSERT_EQ(FSink.Requests.size(), 1u);
    EXPECT_EQ(FSink.Requests[0].text, QString::fromUtf8(c.Message));
  }
}

} // namespace
} // namespace zelvane::analysis::forms
