/*
 * Checks that the label translations of a history row list each language's label in the language
 * sheet's order and leave the dossier language, the row's shown label, the current sheet and the
 * protection switch as they found them, and that template file names map to their explanation
 * text.
 */
#include "main/shell/workbook/DossierParams.h"
#include "main/window/LabelTranslations.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {
class LabelTranslations : public shelltest::TShellTest {};
} // namespace

TEST_F(LabelTranslations, ThreeLanguagesAndTheLanguageLeftAsItWas) {
  // A history whose labels follow "L_LANGUE" of its language sheet.
  auto history = std::make_shared<sheet::TBook>();
  // Sheet 2 holds the three language names in column 2, rows 4 to 6, and one label per language in
  // columns 3 to 5 of row 10; "L_LANGUE" names column 6, which the formula on sheet 1, row 20
  // shows.
  history->InsertSheets(2, 1);
  history->SetSheetName(2, "Hist.langues");
  const char* names[] = {"Français", "English", "Deutsch"};
  for (int i = 0; i < 3; ++i) history->SetText(2, 4 + i, 2, QString::fromUtf8(names[i]));
  history->SetText(2, 10, 3, "Ventes");
  history->SetText(2, 10, 4, "Sales");
  history->SetText(2, 10, 5, "Umsatz");
  history->DefineName("L_FR", "'Hist.langues'!$C$10");
  history->DefineName("L_GB", "'Hist.langues'!$D$10");
  history->DefineName("L_RFA", "'Hist.langues'!$E$10");
  history->DefineName("L_LANGUE", "'Hist.langues'!$F$10");
  history->SetText(2, 10, 6, "Ventes");
  history->SetFormula(1, 20, 1, "'Hist.langues'!F10");
  history->Recalc();
  // Protection is switched on here so the test can check it is still on after the translations are
  // read.
  history->SetEnableProtection(true); // the program's copy goes through
  shared::Books()[shared::biHistory] = history;
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  SetParamValue(param::kDossierLanguage, "2");
  history->SetSheet(1);
  history->SetActiveCell(20, 1);
  // Each entry reads "name : label", and entries are joined by a doubled \r in the order of the
  // language names.
  EXPECT_EQ(GetLabelTranslations(*history, shared::ckHistory, 1, 20),
            QString::fromUtf8("Français : Ventes\r\rEnglish : Sales\r\rDeutsch : Umsatz"));
  EXPECT_EQ(GetParamValue(param::kDossierLanguage), "2");
  EXPECT_EQ(history->Text(1, 20, 1), "Sales"); // language 2 again
  EXPECT_EQ(history->Sheet(), 1);
  EXPECT_TRUE(history->EnableProtection());
  EXPECT_EQ(GetLabelTranslations(*history, shared::ckHistory, 9, 20), ""); // no such sheet
}

// Template names match whatever their case and with or without ".zt7"; any other name gives an
// empty explanation.
TEST_F(LabelTranslations, TemplateExplanations) {
  EXPECT_TRUE(TemplateExplanation("Historique Reel Normal Vide.zt7").contains("liasse réelle normale.\r\nIl vous suffira"));
  EXPECT_TRUE(TemplateExplanation("historique reel simplifie vide").contains("réelle simplifiée."));
  EXPECT_TRUE(TemplateExplanation("HISTORIQUE RAPPORT ANNUEL IFRS VIDE.zt7").contains("liasse IFRS."));
  EXPECT_EQ(TemplateExplanation("SARL X.zt7"), "");
}
