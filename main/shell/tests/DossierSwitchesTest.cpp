/*
 * Google Test cases check how dossier switches reach parameters and the window. Menu items write
 * dossier parameters and ask for one recalculation each. The history layout keeps its previous
 * value. An opened dossier's settings are pushed to a window's actions through a
 * TDossierSettingsHost. Product items follow the decision book, and valuation methods, anticipated
 * history and CERFA codes are ticked or refused. The label language switches the dossier's labels
 * and, when asked, the whole interface. The tests share global state: RecalcGuard,
 * shared::Books(), module switches, the language index and library, the main window and
 * ChildForms. Several tests put these back at their end because later tests read them.
 */
#include "main/shell/workbook/DossierParams.h"
#include "main/settings/forms/DossierSettingsHost.h"
#include "main/shell/workbook/DossierSwitches.h"
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/MenuTranslations.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/Zelvane.h"
#include "main/shell/ZelvaneForm.h"
#include "main/shell/HelpPages.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "main/shell/tests/NullMainWindow.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>

using namespace zelvane;
using namespace zelvane::app;

namespace {
// An empty subclass grouping these tests under TShellTest's set-up.
class DossierSwitches : public shelltest::TShellTest {};
} // namespace

TEST_F(DossierSwitches, EachItemWritesItsParameter) {
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  struct TCase {
    const char* item;
    bool checked;
    const char* code;
    const char* value;
    bool modified;
  };
  // Rows give the item, its check state, the parameter written, the value expected and whether the
  // dossier becomes modified. Numbering and pending company load store the opposite of the check;
  // the others store it as is. The last two do not mark the dossier modified.
  const TCase cases[] = {
      {"mnAfficherNumerotation", true, param::kParagraphNumbering, "0", true},
      {"mnAfficherNumerotation", false, param::kParagraphNumbering, "1", true},
      {"mnColHistoDependantes", true, param::kDependentHistoryColumns, "1", true},
      {"MenuPropagerHisto", false, param::kHistoryPropagation, "0", true},
      {"ComptesannuelsselonHisto1", true, param::kCompanyLoadPending, "0", false},
      {"ComptesannuelsselonHisto1", false, param::kCompanyLoadPending, "1", false},
      {"mnInhiberMasquage", true, param::kRowMaskingOff, "1", false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.item << c.checked);
    // The modified flag is cleared per case so each row sees only its own effect.
    Zelvane().SetModified(false);
    int recalcs = 0;
    // A known item returns true and calls the recalculation callback exactly once.
    EXPECT_TRUE(ApplyDossierSwitch(c.item, c.checked, [&] { ++recalcs; }));
    EXPECT_EQ(GetParamValue(c.code), c.value);
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(Zelvane().Modified, c.modified);
  }
  // With the recalculation guard set the parameter is still handled, but the callback is not
  // called. The guard is cleared afterwards for the later tests.
  RecalcGuard() = true;
  int recalcs = 0;
  ApplyDossierSwitch("MenuPropagerHisto", true, [&] { ++recalcs; });
  EXPECT_EQ(recalcs, 0);
  RecalcGuard() = false;
  // An unknown item name returns false; an empty callback is enough since nothing is applied.
  EXPECT_FALSE(ApplyDossierSwitch("Inconnu", true, {}));
}

TEST_F(DossierSwitches, LayoutKeepsThePreviousOne) {
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  SetParamInt(param::kHistoryLayout, 0);
  // Switching from layout 0 to 1 keeps "0" as the previous layout, stores "1" and marks the
  // dossier modified.
  ApplyHistoryLayout(1, {});
  EXPECT_EQ(PreviousHistoryLayout(), "0");
  EXPECT_EQ(GetParamValue(param::kHistoryLayout), "1");
  EXPECT_TRUE(Zelvane().Modified);
}

// A just-opened dossier's settings: the items end with the marks the dossier holds, each applied
// once under the recalculation guard; the label language only when asked for and different.
TEST_F(DossierSwitches, OpenedDossierSettingsReachTheWindow) {
  shelltest::EnsureApplication();
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  QMainWindow window;
  std::vector<std::pair<QString, bool>> applied;
  // Two checkable actions named like the dossier's menu items. Their triggered handler records
  // each name and state and checks the guard is on at that moment.
  for (const char* name : {"MenuPropagerHisto", "acCerfa2"}) {
    auto* action = new QAction(QString::fromLatin1(name), &window);
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(true);
    QObject::connect(action, &QAction::triggered, [&applied, action](bool checked) {
      EXPECT_TRUE(RecalcGuard());
      applied.emplace_back(action->objectName(), checked);
    });
  }
  struct TCase {
    const char *propagation, *cerfa, *graphs, *language, *startupLanguage;
    bool propagated, cerfaHidden, percentages;
    // The first row asks for language 2 while 1 is shown, so a switch to 2 is expected. The second
    // already shows language 1. The third has StartupLangueDossier at "0", so no switch happens.
    // Its "x" and "" read as unchecked.
    int switchedTo; // 0: no switch
  } cases[] = {
      {"1", "0", "1", "2", "1", true, false, true, 2},
      {"0", "1", "0", "1", "1", false, true, false, 0}, // the language already shown
      {"x", "1", "", "3", "0", false, true, false, 0},  // the switch not asked for
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.propagation);
    SetParamValue(param::kHistoryPropagation, QString::fromLatin1(c.propagation));
    SetParamValue(param::kCerfaCodesHidden, QString::fromLatin1(c.cerfa));
    SetParamValue(param::kGraphPercentages, QString::fromLatin1(c.graphs));
    SetParamValue(param::kDossierLanguage, QString::fromLatin1(c.language));
    WriteIni(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), QString::fromLatin1(c.startupLanguage));
    // Language 1 is shown before each case, so the dossier's language is compared with 1.
    shared::SetLanguageIndex(1);
    applied.clear();
    int switchedTo = 0, reportParts = 0;
    // The host comes from the window; its language and report-part hooks are replaced to count
    // calls.
    TDossierSettingsHost host = MainWindowSettingsHost(window);
    host.SwitchLanguage = [&](int language) { switchedTo = language; };
    host.SelectAllReportParts = [&] { ++reportParts; };
    ApplyDossierSettings(host);
    // Each action is applied exactly once, propagation before CERFA, and the guard is released
    // afterwards.
    EXPECT_EQ(applied, (std::vector<std::pair<QString, bool>>{{QStringLiteral("MenuPropagerHisto"), c.propagated},
                                                              {QStringLiteral("acCerfa2"), c.cerfaHidden}}));
    EXPECT_FALSE(RecalcGuard());
    EXPECT_EQ(GraphPercentageMode(), c.percentages);
    EXPECT_EQ(switchedTo, c.switchedTo);
    EXPECT_EQ(reportParts, 1);
  }
}

TEST_F(DossierSwitches, ProductsPopupFollowsTheDecisionBook) {
  auto decision = std::make_shared<sheet::TBook>();
  shared::Books()[shared::biDecision] = decision;
  shared::Modules().ForecastModule = false;
  for (bool enabled : ProductItemsEnabled()) EXPECT_FALSE(enabled); // all grey without the forecast
  shared::Modules().ForecastModule = true;
  struct TCase {
    double shown;
    int firstEnabled; // 13: none
  };
  // Items whose tag is at least the decision book's value are enabled: 4.6 acts like 5. 0 and -3
  // enable all twelve, 12 only the last, and 13 none.
  for (const TCase c : {TCase{5, 5}, TCase{4.6, 5}, TCase{0, 1}, TCase{-3, 1}, TCase{12, 12}, TCase{13, 13}}) {
    decision->SetNumber(1, 2, 29, c.shown);
    const std::array<bool, 12> enabled = ProductItemsEnabled();
    for (int tag = 1; tag <= 12; ++tag) EXPECT_EQ(enabled[std::size_t(tag - 1)], tag >= c.firstEnabled) << c.shown << " " << tag;
  }
  // The forecast module is switched off again for the later tests.
  shared::Modules().ForecastModule = false;
}

TEST_F(DossierSwitches, ValuationTicksCerfaCodesAndAnticipatedHistory) {
  // Without a valuation book each command returns false and no anticipated-history state is
  // reported.
  EXPECT_FALSE(TickValuationMethods()); // no valuation book
  EXPECT_FALSE(ApplyAnticipatedHistory(true));
  EXPECT_FALSE(AnticipatedHistoryChecked().has_value());
  auto valuation = std::make_shared<sheet::TBook>();
  // Codes: column 5 of the last row, row codes in the last column (6).
  valuation->SetText(1, 6, "59000");
  valuation->SetText(1, 2, "FALSE");
  valuation->SetText(2, 2, "");      // no method: left alone
  valuation->SetText(3, 2, "FALSE");
  valuation->SetText(4, 2, "FALSE");
  valuation->SetText(5, 2, "10000");
  // The anticipated-history mark is read and written through this named cell.
  valuation->DefineName("HistoriqueAnticipe", "Sheet1!$A$9");
  shared::Books()[shared::biValuation] = valuation;
  ASSERT_TRUE(TickValuationMethods());
  // Each "FALSE" method cell becomes "TRUE"; an empty cell and the code line are left as they
  // were.
  EXPECT_EQ(valuation->Text(1, 2), "TRUE");
  EXPECT_EQ(valuation->Text(2, 2), "");
  EXPECT_EQ(valuation->Text(3, 2), "TRUE");
  EXPECT_EQ(valuation->Text(4, 2), "TRUE");
  EXPECT_EQ(valuation->Text(5, 2), "10000"); // the code line itself is not ticked
  // Setting and then clearing the anticipated history reads back through the named cell each time.
  EXPECT_TRUE(ApplyAnticipatedHistory(true));
  EXPECT_EQ(AnticipatedHistoryChecked(), true);
  ApplyAnticipatedHistory(false);
  EXPECT_EQ(AnticipatedHistoryChecked(), false);

  // Without the history module the CERFA codes command does nothing.
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  SetParamValue(param::kCerfaCodesHidden, "0");
  shared::Modules().HistoryModule = false;
  // Without the history module the command returns false and the parameter keeps "0".
  EXPECT_FALSE(ApplyCerfaCodes(true));
  EXPECT_EQ(GetParamValue(param::kCerfaCodesHidden), "0");
  // The first mark alone gives 1, the second alone 2, neither 0.
  EXPECT_EQ(DisplayModeOfMarks(true, false), 1);
  EXPECT_EQ(DisplayModeOfMarks(false, true), 2);
  EXPECT_EQ(DisplayModeOfMarks(false, false), 0);
}

// The dossier's own language through the window's host: index, dossier parameter and the shown
// label column all follow, and the book's protection is as it was.
TEST_F(DossierSwitches, DossierLanguageSwitchesTheLabels) {
  shelltest::EnsureApplication();
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  sheet::TBook& book = *shared::GetBookByIndex(shared::biParams);
  // The protection state before the switches, which each switch must leave as it was.
  const bool protectedBefore = book.EnableProtection();
  QMainWindow window;
  WriteIni(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), QStringLiteral("1"));
  // Selects a named range and returns its area, to find a label column by name; this moves the
  // book's selection.
  const auto column = [&](const char* name) {
    book.SetSelection(QString::fromLatin1(name));
    return book.SelectionArea();
  };
  const sheet::TArea shown = column("L_LANGUE");
  const int sheet = book.Sheet();
  for (const char* name : {"L_GB", "L_FR"}) {
    SCOPED_TRACE(name);
    // L_GB is language 2 and L_FR language 1. Language 3 is shown first each time, so a switch is
    // always needed.
    const int index = QLatin1String(name) == QLatin1String("L_GB") ? 2 : 1;
    shared::SetLanguageIndex(3); // another language shown
    SetParamValue(param::kDossierLanguage, QString::number(index));
    ApplyDossierSettings(MainWindowSettingsHost(window));
    EXPECT_EQ(shared::LanguageIndex(), index);
    EXPECT_EQ(GetParamValue(param::kDossierLanguage), QString::number(index));
    const sheet::TArea source = column(name);
    int differ = 0;
    // Every row of the shown label column must equal the same row of the chosen language's column.
    for (int r = shown.Row1; r <= shown.Row2; ++r)
      if (book.Text(sheet, r, shown.Col1) != book.Text(sheet, r, source.Col1)) ++differ;
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(book.EnableProtection(), protectedBefore);
  }
  // An index out of range changes nothing.
  SetParamValue(param::kDossierLanguage, QStringLiteral("7"));
  ApplyDossierSettings(MainWindowSettingsHost(window));
  // Index 7 is rejected, so the index stays at 1, the last language applied.
  EXPECT_EQ(shared::LanguageIndex(), 1);
}

// A main window that counts its menu translations, in place for the test's duration.
struct TCountingMain : shelltest::TNullMainWindow {
  // Installs itself as the main window, keeping the one before, which the destructor puts back.
  TCountingMain() : Before(MainWindow()) { SetMainWindow(this); }
  ~TCountingMain() { SetMainWindow(Before); }
  void TranslateMenus() override { ++Translated; }
  IMainWindow* Before;
  int Translated = 0;
};

// A dossier in another language than the one chosen at start switches the whole interface to its
// language: its labels, the menus, the texts and help, and every open window retranslates itself.
// With "StartupLangueDossier" off nothing moves.
TEST_F(DossierSwitches, DossierLanguageSwitchesTheWholeInterface) {
  shelltest::EnsureApplication();
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  TCountingMain main;
  QMainWindow window;
  // A form that counts its own retranslations, to show every open window is reached.
  struct TCountingForm : TZelvaneForm {
    void Traduire() override { ++Translated; }
    int Translated = 0;
  } form;
  // Text 100 is read from libraries 1 and 3 as French and German references that must differ.
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  const QString french = shared::LoadLanguageString(100);
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  const QString german = shared::LoadLanguageString(100);
  ASSERT_NE(french.toStdString(), german.toStdString());
  struct TCase {
    const char* Switch;
    int Translated;
    const char* Help;
  } cases[] = {{"0", 0, "de"}, {"1", 1, "fr"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Switch);
    // Library 3 is loaded at the start of each case, as if German were chosen at start.
    ASSERT_TRUE(shared::LoadLanguageLibrary(3)); // German chosen at start
    main.Translated = form.Translated = 0;
    WriteIni(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), QString::fromLatin1(c.Switch));
    SetParamValue(param::kDossierLanguage, QStringLiteral("1"));
    ApplyDossierSettings(MainWindowSettingsHost(window));
    EXPECT_EQ(shared::LanguageIndex(), c.Translated ? 1 : 3);
    EXPECT_EQ(main.Translated, c.Translated);
    EXPECT_EQ(form.Translated, c.Translated);
    EXPECT_EQ(shared::LoadLanguageString(100).toStdString(), (c.Translated ? french : german).toStdString());
    EXPECT_EQ(HelpLanguage().toStdString(), c.Help);
  }
  // A dossier in English, whose library does not ship: its labels switch, the interface stays German.
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  main.Translated = form.Translated = 0;
  WriteIni(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), QStringLiteral("1"));
  SetParamValue(param::kDossierLanguage, QStringLiteral("2"));
  // Language 2 has no library: the index and parameter follow, but the menus are not retranslated
  // and text 100 stays German.
  ApplyDossierSettings(MainWindowSettingsHost(window));
  EXPECT_EQ(shared::LanguageIndex(), 2);
  EXPECT_EQ(GetParamValue(param::kDossierLanguage), QStringLiteral("2"));
  EXPECT_EQ(main.Translated, 0);
  EXPECT_EQ(shared::LoadLanguageString(100).toStdString(), german.toStdString());
  // The library is freed and language 1 restored for the later tests.
  shared::FreeLanguageLibrary();
  shared::SetLanguageIndex(1);
}

// The interface half of the switch reaches the main window's menus; a bad index does nothing.
TEST_F(DossierSwitches, LanguageSwitchRetranslatesTheMenus) {
  TCountingMain main;
  shared::SetLanguageIndex(1);
  // With no dossier books loaded, only the interface switches, and the menus are retranslated
  // once.
  SwitchLabelLanguage(2); // no dossier books: the interface alone
  EXPECT_EQ(shared::LanguageIndex(), 2);
  EXPECT_EQ(main.Translated, 1);
  // 0, 4 and -1 are rejected: neither the index nor the menus change.
  for (int bad : {0, 4, -1}) SwitchLabelLanguage(bad);
  EXPECT_EQ(shared::LanguageIndex(), 2);
  EXPECT_EQ(main.Translated, 1);
  shared::SetLanguageIndex(1);
}

// The vendor-database window's menu follows the interface language.
TEST_F(DossierSwitches, LanguageSwitchRetranslatesTheVendorWindowMenu) {
  // The vendor view is registered in ChildForms so the switch finds its menu.
  auto* vendor = new TMDIChildForm(nullptr, false, shared::ckVendorView);
  ChildForms()[shared::ckVendorView] = vendor;
  // The menu and its actions start with "?" captions, so any text found comes from the switch.
  auto* menu = new QMenu(QStringLiteral("?"), vendor);
  menu->setObjectName(QStringLiteral("Trevix1"));
  for (const char* name : {"MenuKorva32", "ChargeruneentrepriseparInternet1", "Paramtres1"})
    menu->addAction(QStringLiteral("?"))->setObjectName(QString::fromLatin1(name));
  auto caption = [&](const char* name) { return vendor->findChild<QAction*>(QString::fromLatin1(name))->text(); };
  SwitchLabelLanguage(1);
  EXPECT_EQ(menu->title(), "&Historique");
  EXPECT_EQ(caption("MenuKorva32"), QString::fromUtf8("Charger une (des) entreprise(s) du DVD de KORVA©"));
  EXPECT_EQ(caption("Paramtres1"), QString::fromUtf8("&Paramètres..."));
  // Language 3 gives the German menu title, and the captions come from the library's texts 6127
  // and 6129.
  SwitchLabelLanguage(3);
  EXPECT_EQ(menu->title(), "&Historie");
  // German since the library holds the texts.
  EXPECT_EQ(caption("MenuKorva32"), shared::LoadLanguageString(6127));
  EXPECT_EQ(caption("Paramtres1"), shared::LoadLanguageString(6129));
  EXPECT_NE(caption("Paramtres1"), QString::fromUtf8("&Paramètres..."));
  // A text the German library lacks leaves the caption as it was.
  ApplyMenuTranslations(*vendor, {{"Paramtres1", TTranslationTarget::Caption, 99999, "", ""}});
  EXPECT_EQ(caption("Paramtres1"), shared::LoadLanguageString(6129));
  // The form is deleted and its entry cleared, and the library freed, so later tests read texts
  // without a library.
  delete vendor;
  ChildForms()[shared::ckVendorView] = nullptr;
  shared::FreeLanguageLibrary(); // the next tests read the texts without a library
  shared::SetLanguageIndex(1);
}
