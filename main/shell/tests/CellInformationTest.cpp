#include "main/shell/document/CellInformation.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {
class CellInformation : public shelltest::TShellTest {
protected:
  // An annual-tables book (row information in column 32) with a second sheet "Data".
  std::shared_ptr<sheet::TBook> AnnualBook() {
    auto book = std::make_shared<sheet::TBook>();
    book->InsertSheets(2, 1);
    book->SetSheetName(2, "Data");
    book->SetText(1, 12, 3, "1 250");
    book->SetText(2, 4, 2, "sur la feuille 2");
    shared::Books()[shared::biAnnual] = book;
    return book;
  }
};
} // namespace

TEST_F(CellInformation, RowInformationFromItsTemplate) {
  auto annual = AnnualBook();
  auto params = std::make_shared<sheet::TBook>();
  params->SetText(1, 2, 2, "du paramètre");
  shared::Books()[shared::biParams] = params;
  struct TCase {
    const char* formula;
    const char* expected;
  };
  const TCase cases[] = {
      // A quoted label, a cell, "#", a second label: two lines.
      {"=\"Marge : \"&C12&\"#\"&\"Taux moyen\"", "Marge : 1 250\nTaux moyen"},
      {"=\"a&\"&\"b##\"&\"#c\"", "ab\nc"},                     // runs of separators give no empty part
      {"=\"Voir \"&Data!B4", "Voir sur la feuille 2"},               // a sheet of this book
      {"=\"Valeur \"&([admin.ztw]Sheet1!B2)", "Valeur du paramètre"}, // another model book
      {"=\"Rien \"&Inconnue!B4&\" ici\"", "Rien  ici"},               // an unknown sheet is left out
      {"", ""},
  };
  annual->SetSheet(2);
  annual->SetActiveCell(7, 7);
  for (const TCase& c : cases) {
    annual->SetFormula(1, 20, 32, "0");
    annual->SetText(1, 20, 32, "");
    if (*c.formula) annual->SetFormula(1, 20, 32, QString::fromUtf8(c.formula + 1));
    EXPECT_EQ(GetRowHintText(*annual, shared::ckAnnual, 1, 20), QString::fromUtf8(c.expected)) << c.formula;
  }
  // A line of a language sheet named with a blank (a hint in the shown label language).
  annual->InsertSheets(3, 1);
  annual->SetSheetName(3, "Hist langues");
  annual->SetText(3, 7, 2, "Marge / ventes#Hors taxes");
  annual->SetFormula(1, 20, 32, "'Hist langues'!B7");
  EXPECT_EQ(GetRowHintText(*annual, shared::ckAnnual, 1, 20), "Marge / ventes\nHors taxes");
  annual->SetSheet(2);
  annual->SetActiveCell(7, 7);
  // The book is left where the user had it.
  EXPECT_EQ(annual->Sheet(), 2);
  EXPECT_EQ(annual->Row(), 7);
  EXPECT_EQ(annual->Col(), 7);
  EXPECT_EQ(GetRowHintText(*annual, shared::ckValuation, 1, 20), ""); // kinds without information
}

TEST_F(CellInformation, RowHelpAndCellHint) {
  auto annual = AnnualBook();
  struct THelp {
    const char* text;
    bool help;
  };
  for (const THelp h : {THelp{"ratio 00000", false}, THelp{"ratio 01234", true}, THelp{"", false}, THelp{"abcde", false}}) {
    annual->SetText(1, 5, 17, h.text);
    EXPECT_EQ(HasRowHelp(*annual, shared::ckAnnual, 5), h.help) << h.text;
  }
  EXPECT_FALSE(HasRowHelp(*annual, shared::ckHistory, 5));

  // The label prefixes of "HintFilter" are stripped before the comparison.
  auto params = std::make_shared<sheet::TBook>();
  params->SetText(1, 1, 2, "(+) ");
  params->DefineName("HintFilter", "Sheet1!$A$1:$B$2");
  shared::Books()[shared::biParams] = params;
  annual->SetText(1, 8, 1, "(+) Chiffre d'affaires");
  annual->SetFormula(1, 8, 32, "\"chiffre d'affaires\"");
  EXPECT_FALSE(BuildCellHint(*annual, shared::ckAnnual, 1, 8, 3, [](int) { return true; }).has_value());
  EXPECT_EQ(BuildCellHint(*annual, shared::ckAnnual, 1, 8, 3, [](int) { return false; }), "chiffre d'affaires");
  annual->SetFormula(1, 8, 32, "\"Ventes\"&\"#\"&\"et services\"");
  EXPECT_EQ(BuildCellHint(*annual, shared::ckAnnual, 1, 8, 3, [](int) { return true; }), "Ventes\net services");
  EXPECT_FALSE(BuildCellHint(*annual, shared::ckParams, 1, 8, 3, {}).has_value());
}

TEST_F(CellInformation, CompanyIdentityOnHistoryHeadings) {
  auto history = std::make_shared<sheet::TBook>();
  const char* codes[] = {"-11", "Div1030", "-10", "-20", "-12", "-32", "-30", "-41", "-42", "-68", "YP"};
  for (int i = 0; i < 11; ++i) history->SetText(1, i + 1, 1, codes[i]);
  history->DefineName("hist_codes", "Sheet1!$A$1:$A$11");
  shared::Books()[shared::biHistory] = history;
  // Column 2 of the history has no company name: no hint on its heading.
  EXPECT_FALSE(BuildCellHint(*history, shared::ckHistory, 1, 0, 4, {}).has_value());
  SetHistCodeValue("-11", QString("SARL X"), 1);
  SetHistCodeValue("Div1030", 1, 1);
  SetHistCodeValue("-10", QString("123 456 789 00012"), 1);
  SetHistCodeValue("-32", 75011.0, 1);
  SetHistCodeValue("-30", QString("PARIS"), 1);
  SetHistCodeValue("YP", 12.4, 1);
  history->SetActiveCell(9, 9);
  EXPECT_EQ(BuildCellHint(*history, shared::ckHistory, 1, 0, 3, {}),
            QString::fromUtf8("Société : \tSARL X\r\nComptes :\tconsolidés\r\nN° SIRET : \t123 456 789 00012\r\n\t75011 PARIS\r\n"
                              "Employés :\t12"));
  EXPECT_EQ(history->Row(), 9); // the look-ups leave the book as it was
  SetHistCodeValue("Div1030", 0, 1);
  EXPECT_TRUE(BuildCellHint(*history, shared::ckHistory, 1, 0, 3, {})->contains("Comptes :\tnon consolidés\r\n"));
}
