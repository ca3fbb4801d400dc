/*
 * Tests the treasury parameter accessors and the TParametresTresorerieDlg dialog. The accessors
 * look up a code on the "Param trésor" sheet of the treasury book and read or write the value
 * beside it. The fixture adds three dossier parameters (10010005240, 10010005250, 10010005260)
 * that the dialog's display page writes at once. Each test fills the treasury code rows through
 * AddTreasuryParams. The tests cover rounding, missing codes or books, what OK stores, radios
 * chosen by mouse or Alt shortcut, label buddies in two languages, and the display page.
 */
#include "main/analysis/TreasuryParams.h"
#include "main/analysis/TreasuryParamsModel.h"
#include "main/analysis/forms/ParametresTresorerieDlg.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/params/DossierParams.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "shared/LanguageLibrary.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

class TreasuryParamsTest : public test::TAnalysisTest {
protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    // Code/value pairs: 10010005240 = 1, 10010005250 = 12 and 10010005260 = 1. The display page
    // test reads these back.
    AddParams({"10010005240", "1", "10010005250", "12", "10010005260", "1"});
  }
  // Looks the sheet up by name on each call, so it follows whatever the treasury book holds at
  // that moment.
  int Sheet() const { return Treasury()->FindSheet(QString::fromUtf8("Param trésor")); }
  // Scans column 4, where the codes sit, from row 1 to the last row; 0 means the code is absent.
  int RowOf(const QString& code) const {
    for (int r = 1; r <= Treasury()->LastRow(); ++r)
      if (Treasury()->Text(Sheet(), r, 4) == code) return r;
    return 0;
  }
};

TEST_F(TreasuryParamsTest, ReadsRoundHalvesToEvenAndMissingCodesReadZeroWriteNothing) {
  // "texte" is a non-numeric value, used to show that text reads as zero.
  AddTreasuryParams({"60000010300", "2.5", "60000010500", "3.5", "60000010400", "0.5", "60000010700", "texte",
                     "60000010600", "-1.5"});
  struct Case {
    const char* Code;
    int Int;
    double Float;
  } cases[] = {{"60000010300", 2, 2.5}, {"60000010500", 4, 3.5},   {"60000010400", 0, 0.5},
               {"60000010700", 0, 0.0}, {"60000010600", -2, -1.5}, {"60000099999", 0, 0.0}};
  for (const Case& c : cases) {
    EXPECT_EQ(GetTreasuryParamInt(QString::fromLatin1(c.Code)), c.Int) << c.Code;
    EXPECT_DOUBLE_EQ(GetTreasuryParamFloat(QString::fromLatin1(c.Code)), c.Float) << c.Code;
  }
  // A write to a missing code leaves every row as it was, the last one included.
  const int last = RowOf(QStringLiteral("60000010600"));
  SetTreasuryParamFloat(QStringLiteral("60000099999"), 42);
  // Column 3 holds the value of each code row; the last row must keep -1.5 after the write to the
  // absent code.
  EXPECT_DOUBLE_EQ(Treasury()->Number(Sheet(), last, 3), -1.5);
  EXPECT_TRUE(Treasury()->Text(Sheet(), last + 1, 3).isEmpty());
  SetTreasuryParamFloat(QStringLiteral("60000010500"), 0.07);
  // Floats are stored as given, with no rounding: 0.07 reads back as 0.07.
  EXPECT_DOUBLE_EQ(GetTreasuryParamFloat(QStringLiteral("60000010500")), 0.07);
  // A code typed into the range later is found.
  Treasury()->SetText(Sheet(), last + 1, 4, QStringLiteral("60000077777"));
  Treasury()->SetNumber(Sheet(), last + 1, 3, 9);
  // The lookup goes through the range named PARAMTRES_CODES: once that range covers the new row,
  // its code is found.
  Treasury()->DefineName(QStringLiteral("PARAMTRES_CODES"), QString::fromUtf8("'Param trésor'!$D$2:$D$%1").arg(last + 1));
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000077777")), 9);
}

TEST_F(TreasuryParamsTest, NoTreasuryBookOrRangeReadsZero) {
  // AddTreasuryParams was not called, so no code range exists yet.
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000010300")), 0); // no range
  // Drops the treasury book itself. After this, reads give 0, and the write on the next line only
  // has to return.
  shared::Books()[shared::biTreasury].reset();
  EXPECT_EQ(GetTreasuryParamFloat(QStringLiteral("60000010300")), 0.0);
  SetTreasuryParamFloat(QStringLiteral("60000010300"), 1);
}

TEST_F(TreasuryParamsTest, OkWritesEveryPageAndRatesAsFractions) {
  // Page values before the dialog opens; every item code that follows is set to 1.
  QStringList codes = {"60000010100", "0", "60000010200", "2", "60000011200", "1", "60000010300", "3",
                       "60000010400", "0.5", "60000010500", "4", "60000010600", "0.12", "60000010700", "3"};
  for (const TTreasuryItem& item : TreasuryItems()) codes << QString::fromLatin1(item.Code) << QStringLiteral("1");
  AddTreasuryParams(codes);
  forms::TParametresTresorerieDlg dialog;
  // Rates are shown as percentages: 0.5 shows as 50 and 0.12 as 12.
  EXPECT_EQ(dialog.findChild<QSpinBox*>("udTauxProdPremierMois")->value(), 50);
  EXPECT_EQ(dialog.findChild<QSpinBox*>("udTauxCroissMonteeCharge")->value(), 12);
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("rbAncienne")->isChecked());
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("rb12iemeMois")->isChecked());
  EXPECT_TRUE(dialog.findChild<QRadioButton*>("rbVentes")->isChecked());
  // 10010005260 = 1 selects automatic columns, so the column count spin box starts disabled.
  EXPECT_FALSE(dialog.findChild<QSpinBox*>("UpDown1")->isEnabled());
  dialog.findChild<QSpinBox*>("udTauxProdPremierMois")->setValue(7);
  dialog.findChild<QRadioButton*>("rbNouvelle")->setChecked(true);
  dialog.findChild<QRadioButton*>("rbAchats")->setChecked(true);
  // Aucun clears the item boxes. After that only ckAjustComptesCourants is checked, and the test
  // expects 60000012500 at 1 and 60000010800 at 0.
  dialog.btAucunClick();
  dialog.findChild<QCheckBox*>("ckAjustComptesCourants")->setChecked(true);
  dialog.btOkClick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // The 7 typed as a percentage is stored as the fraction 0.07.
  EXPECT_DOUBLE_EQ(GetTreasuryParamFloat(QStringLiteral("60000010400")), 0.07);
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000010100")), 1);
  // The radio choices are stored as numbers: rbNouvelle writes 1 to 60000010100 and rbAchats
  // writes 2 to 60000011200.
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000011200")), 2);
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000010200")), 2);
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000010700")), 3);
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000012500")), 1);
  EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000010800")), 0);
  // OK leaves the display parameter 10010005260 at "1".
  EXPECT_EQ(params::GetParamValue(QStringLiteral("10010005260")), "1");
}

// "Soldes annuels": the radio chosen with the mouse or its Alt shortcut is what OK stores (1
// normative, 2 at the twelfth month), and what the dialog shows when it opens again.
TEST_F(TreasuryParamsTest, AnnualBalancesChoiceIsStoredAndShownAgain) {
  // Each case states the stored choice, the radio checked on opening, the action taken, and the
  // value OK must write.
  struct TCase {
    const char* Stored;  // before the dialog opens
    const char* Opens;   // the radio checked on opening
    const char* Clicked; // radio clicked, or empty for the key
    Qt::Key Key;         // Alt + key when no radio is clicked
    int Written;
  } cases[] = {{"2", "rb12iemeMois", "rbNormatifs", Qt::Key_unknown, 1},
               {"1", "rbNormatifs", "rb12iemeMois", Qt::Key_unknown, 2},
               {"2", "rb12iemeMois", "", Qt::Key_O, 1},
               {"1", "rbNormatifs", "", Qt::Key_U, 2},
               {"1", "rbNormatifs", "rbNormatifs", Qt::Key_unknown, 1}};
  AddTreasuryParams({"60000010200", "2"});
  for (const TCase& c : cases) {
    // The value is reset before each dialog, so each case opens on its own stored choice.
    SetTreasuryParamFloat(QStringLiteral("60000010200"), QString::fromLatin1(c.Stored).toDouble());
    const std::string trace = QStringLiteral("%1 %2 %3").arg(c.Stored, c.Clicked).arg(int(c.Key)).toStdString();
    forms::TParametresTresorerieDlg dialog;
    dialog.show();
    dialog.activateWindow();
    // Mouse clicks and Alt shortcuts only reach an active, visible window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog)) << trace;
    auto* group = dialog.findChild<QGroupBox*>("gbSoldes");
    ASSERT_TRUE(group->isVisible()) << trace;
    EXPECT_EQ(group->title().trimmed(), QStringLiteral("Soldes annuels"));
    EXPECT_TRUE(dialog.findChild<QRadioButton*>(QLatin1String(c.Opens))->isChecked()) << trace;
    auto* normative = dialog.findChild<QRadioButton*>("rbNormatifs");
    if (*c.Clicked) {
      auto* radio = dialog.findChild<QRadioButton*>(QLatin1String(c.Clicked));
      // Clicks 8 pixels from the left at mid height, on the radio's indicator rather than its
      // text.
      QTest::mouseClick(radio, Qt::LeftButton, Qt::NoModifier, QPoint(8, radio->height() / 2));
    } else {
      // A shortcut presses the button and releases it a moment later: wait for the release.
      QTest::keyClick(&dialog, c.Key, Qt::AltModifier);
      QTest::qWaitFor([&] { return normative->isChecked() == (c.Written == 1); });
    }
    EXPECT_EQ(normative->isChecked(), c.Written == 1) << trace;
    QTest::mouseClick(dialog.findChild<QPushButton*>("btOk"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted) << trace;
    EXPECT_EQ(GetTreasuryParamInt(QStringLiteral("60000010200")), c.Written) << trace;
    // A new dialog reads the stored value again, showing that the choice survives the dialog.
    forms::TParametresTresorerieDlg again;
    EXPECT_TRUE(again.findChild<QRadioButton*>(c.Written == 1 ? "rbNormatifs" : "rb12iemeMois")->isChecked()) << trace;
  }
}

// A caption with a shortcut letter ("&Prise en charge de :") leads to a control, so that its "&"
// underlines the letter instead of showing, in French as in German.
TEST_F(TreasuryParamsTest, CaptionsWithAShortcutLeadToTheirControl) {
  // Saved here so the program folder is restored once the languages have been tried.
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); // the shipped captions carry the "&"
  // Languages 1 and 3 are tried, so both translations are checked.
  for (int language : {1, 3}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(language)) << language;
    forms::TParametresTresorerieDlg dialog;
    int withShortcut = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
      // "&&" is an escaped ampersand. Only a single "&" that is left marks a shortcut letter.
      if (!QString(label->text()).remove(QStringLiteral("&&")).contains(u'&')) continue;
      ++withShortcut;
      EXPECT_NE(label->buddy(), nullptr) << language << " " << label->text().toStdString();
    }
    // At least two shortcut labels per language, so that the buddy check above cannot pass without
    // checking anything.
    EXPECT_GE(withShortcut, 2) << language;
  }
  shared::FreeLanguageLibrary();
  ini::SetProgramFolder(savedProgram);
}

TEST_F(TreasuryParamsTest, DisplayPageIsSilentBeforeShowingThenWritesAtOnce) {
  AddTreasuryParams({"60000010300", "0"});
  forms::TParametresTresorerieDlg dialog;
  auto* factors = dialog.findChild<QListWidget*>("lbFactMult");
  // Thirteen multiplication factors; item 7 reads "x" followed by 10.
  ASSERT_EQ(factors->count(), 13);
  EXPECT_EQ(factors->item(7)->text(), "x             10");
  // The dialog is not shown yet, so changing the row must not write 10010005240.
  factors->setCurrentRow(4); // not shown yet: nothing written
  EXPECT_EQ(params::GetParamValue(QStringLiteral("10010005240")), "1");
  dialog.ShowDisplayPage();
  dialog.show();
  // ShowDisplayPage selects page index 3.
  EXPECT_EQ(dialog.Pages()->currentIndex(), 3);
  factors->setCurrentRow(8);
  // Once shown, each change is written at once: row 8 stores "9", the row index plus one.
  EXPECT_EQ(params::GetParamValue(QStringLiteral("10010005240")), "9");
  // Manual mode writes 0 to 10010005260 and enables the column count.
  dialog.findChild<QRadioButton*>("ckManuel")->click();
  EXPECT_EQ(params::GetParamValue(QStringLiteral("10010005260")), "0");
  auto* columns = dialog.findChild<QSpinBox*>("UpDown1");
  EXPECT_TRUE(columns->isEnabled());
  columns->setValue(20);
  // The column count goes straight to 10010005250.
  EXPECT_EQ(params::GetParamValue(QStringLiteral("10010005250")), "20");
  dialog.findChild<QRadioButton*>("ckAuto")->click();
  EXPECT_EQ(params::GetParamValue(QStringLiteral("10010005260")), "1");
  EXPECT_FALSE(columns->isEnabled());
  // Annuler keeps what the display page wrote.
  dialog.reject();
  EXPECT_EQ(params::GetParamValue(QStringLiteral("10010005240")), "9");
}

} // namespace
