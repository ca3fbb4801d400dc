/*
 * Checks the end of a history load: cells excluded by consolidation are cleared, formulas are
 * restored from a lookup, and the consolidation parameter is set. History() builds a book and puts
 * it in the shared history slot. The functions under test take it from there rather than as an
 * argument. Codes sit at hist_codes, column codes on row 60, and row codes in column 56 down to
 * "fin". FinishHistoryLoad takes a formula lookup by column and row code, a recalculation callback
 * and a stop callback.
 */
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/HistoryLoad.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {

class HistoryLoad : public shelltest::TShellTest {
protected:
  // History codes in column 1, column codes on row 60, marker column 55, row codes in column 56.
  std::shared_ptr<sheet::TBook> History(double consolidated1, double consolidated2, double consolidated3) {
    auto book = std::make_shared<sheet::TBook>();
    book->SetText(2, 1, "Div1030");
    book->SetText(3, 1, "Div1040");
    book->DefineName("hist_codes", "Sheet1!$A$2:$E$3");
    book->SetNumber(2, 3, consolidated1);
    book->SetNumber(2, 4, consolidated2);
    book->SetNumber(2, 5, consolidated3);
    const char* codes[] = {"3000", "4000", "5000", "34000", "35000"};
    // C60..G60 hold the column codes, so column 6 is "34000" and column 7 is "35000".
    for (int i = 0; i < 5; ++i) book->SetText(60, 3 + i, codes[i]);
    book->DefineName("histo_end", "Sheet1!$A$50");
    book->DefineName("hist_raz", "Sheet1!$A$1");
    book->SetText(25, 55, "EEa");
    book->SetText(25, 56, "25000");
    book->SetText(60, 56, "fin");
    shared::Books()[shared::biHistory] = book;
    return book;
  }
};

} // namespace

TEST_F(HistoryLoad, ExcludedCellsByConsolidation) {
  auto book = History(1, 0, 0);
  // The 1 in F40 clears C39, the row above it. The 1 in F1 has no row above, so C1 keeps its
  // value.
  book->SetNumber(39, 3, 55);
  book->SetNumber(40, 6, 1);
  book->SetNumber(40, 3, 1);
  book->SetNumber(1, 6, 1); // row 1 marked: there is no row above it
  book->SetNumber(1, 3, 1);
  // A 1 in column 7 clears the row's unconsolidated column D, while the consolidated column C
  // keeps 88.
  book->SetNumber(45, 7, 1);
  book->SetNumber(45, 4, 77);
  book->SetNumber(45, 3, 88);
  // A selection and protection set before the call; after it, C39 reads neither locked nor hidden.
  book->SetSelection(39, 3, 39, 3);
  book->SetProtection(true, true);
  ClearExcludedHistoryCells();
  EXPECT_DOUBLE_EQ(book->Number(39, 3), 0);
  EXPECT_DOUBLE_EQ(book->Number(1, 3), 1);
  EXPECT_DOUBLE_EQ(book->Number(45, 4), 0);  // not consolidated: the "35000" rows
  EXPECT_DOUBLE_EQ(book->Number(45, 3), 88); // consolidated columns ignore them
  book->SetSelection(39, 3, 39, 3);
  bool locked = true, hidden = true;
  book->GetProtection(locked, hidden);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(hidden);
}

TEST_F(HistoryLoad, FinishRestoresFormulasAndSetsTheConsolidationParameter) {
  // The parameters book must be open for GetParamValue to read the result.
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  for (double consolidated : {0.0, 1.0}) {
    auto book = History(0, consolidated, 0);
    int recalcs = 0, stops = 0;
    // Only column "4000" (D) with row "25000" (row 25) gets a formula; every other pair gets "".
    // The formula reads back without "=" and evaluates to 2, while C25 stays empty.
    FinishHistoryLoad([](const QString& column, const QString& row) { return column == "4000" && row == "25000" ? "=1+1" : ""; },
                      [&] { ++recalcs; }, [&] { ++stops; });
    EXPECT_EQ(book->Formula(25, 4), "1+1");
    EXPECT_DOUBLE_EQ(book->Number(25, 4), 2);
    EXPECT_EQ(book->Type(25, 3), sheet::ctEmpty);
    EXPECT_DOUBLE_EQ(book->Number(3, 3), 1); // "Div1040" of column 1
    // "2" when D2 is 0 and "0" when it is 1.
    EXPECT_EQ(GetParamValue(param::kHistoryConsolidation), consolidated == 0 ? "2" : "0");
    // Each callback runs exactly once per load.
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(stops, 1);
  }
}

TEST_F(HistoryLoad, AnErrorStillRestoresTheGaugeAndTheFlag) {
  auto book = History(0, 0, 0);
  // Without histo_end the load throws. The stop callback still runs once, and
  // SuppressSelectionExtras, set beforehand, is back to false.
  book->DeleteName("histo_end");
  ShellFlags().SuppressSelectionExtras = true;
  int stops = 0;
  EXPECT_THROW(FinishHistoryLoad({}, {}, [&] { ++stops; }), std::exception);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(ShellFlags().SuppressSelectionExtras);
}
