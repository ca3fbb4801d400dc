/*
 * Tests how sheet-object events reach the shell: a value change on the history's block check box,
 * and focus on a valuation method's check box. The fixture's history book has block rows 5 and 6
 * named by codes in column 8, and year codes in row 9, columns 3 to 5. It also has a hist.langues
 * sheet pairing messages with codes, and it is registered as the shared history book. TObjectHost
 * gives the refusal and recalculation as callbacks, so the test can record and count them.
 */
#include "main/shell/workbook/Recalculation.h"
#include "main/shell/document/SheetObjects.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetObjects.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {
class SheetObjects : public shelltest::TShellTest {
protected:
  void TearDown() override {
    // Tests here change ShellFlags, such as ObjectEvents, so the defaults come back before the
    // base tear-down.
    ShellFlags() = TShellFlags{};
    TShellTest::TearDown();
  }
  // A history with the two blocks (rows 5 and 6), the year columns 3..5 and the language sheet.
  std::shared_ptr<sheet::TBook> History() {
    auto history = std::make_shared<sheet::TBook>();
    history->SetText(1, 5, 8, "365000-5800");
    history->SetText(1, 6, 8, "365000-9200");
    history->SetText(1, 9, 3, "3000");
    history->SetText(1, 9, 4, "4000");
    history->SetText(1, 9, 5, "5000");
    history->InsertSheets(2, 1);
    history->SetSheetName(2, "hist.langues");
    history->SetText(2, 1, 2, "Le bloc détaillé contient des montants.");
    history->SetText(2, 1, 3, "1294000");
    history->SetText(2, 2, 2, "Le bloc simplifié contient des montants.");
    history->SetText(2, 2, 3, "1295000");
    // The code under test finds the history through shared::Books(), and TShellTest releases it
    // again in SetUp and TearDown.
    shared::Books()[shared::biHistory] = history;
    return history;
  }
};
} // namespace

TEST_F(SheetObjects, HistoryBlockChoiceRefusedWhileTheOtherBlockHoldsFigures) {
  auto history = History();
  const int box = history->ObjCreate(1, sheet::TSheetObjectKind::CheckBox, kHistoryBlockObject, {0, 0, 100, 20});
  std::optional<std::pair<int, int>> posted;
  int recalcs = 0;
  TObjectHost host;
  host.PostRefusal = [&](int putBack, int id) { posted = {putBack, id}; };
  host.RecalcAuto = [] { return true; };
  host.Recalculate = [&] { ++recalcs; };
  // Unchecking while row "365000-5800" holds 12 in column "4000": refused, the box goes back to 1.
  history->SetNumber(1, 5, 4, 12);
  history->SetObjValue(box, 0);
  ObjectValueChanged(*history, shared::ckHistory, kHistoryBlockObject, box, host);
  ASSERT_TRUE(posted.has_value());
  EXPECT_EQ(*posted, std::make_pair(1, box));
  EXPECT_EQ(recalcs, 0);
  // The refusal restores the box to 1 and shows the hist.langues text beside code 1294000.
  ObjectChangeRefused(1, box);
  EXPECT_EQ(history->ObjValue(box), 1);
  EXPECT_EQ(Shown().last(), QString::fromUtf8("Le bloc détaillé contient des montants."));
  // Checking with only zeros in the other block: accepted and recalculated.
  posted.reset();
  // Row 6 holds only a zero, so checking is accepted, and RecalcAuto returning true triggers one
  // recalculation.
  history->SetNumber(1, 6, 3, 0);
  history->SetObjValue(box, 1);
  ObjectValueChanged(*history, shared::ckHistory, kHistoryBlockObject, box, host);
  EXPECT_FALSE(posted.has_value());
  EXPECT_EQ(recalcs, 1);
  // While the recalculation runs, object events do nothing.
  ShellFlags().ObjectEvents = false;
  ObjectValueChanged(*history, shared::ckHistory, kHistoryBlockObject, box, host);
  EXPECT_EQ(recalcs, 1);
}

TEST_F(SheetObjects, FocusMarksTheValuationMethodAsTheUsers) {
  sheet::TBook valuation;
  valuation.SetText(1, 1, 3, "Méthode patrimoniale");
  valuation.SetText(1, 1, 6, "62500");
  const int box = valuation.ObjCreate(1, sheet::TSheetObjectKind::CheckBox, "eval1-62500", {0, 0, 100, 20});
  valuation.SetObjValue(box, 1);
  ValuationMethods().Clear();
  ValuationMethods().Add("62500", TMethObj{1, true, "ancien nom", false});
  // The method list is global: it is cleared first, and cleared again at the end, so no other test
  // sees this entry.
  ObjectGotFocus(valuation, shared::ckHistory, "eval1-62500", box); // other windows only trace
  EXPECT_FALSE(ValuationMethods().Find("62500")->ChangedByUser);
  // Focus in the valuation window marks the method as the user's and takes its name from column 3
  // of the row whose column 6 holds 62500.
  ObjectGotFocus(valuation, shared::ckValuation, "eval1-62500", box);
  const TMethObj* method = ValuationMethods().Find("62500");
  EXPECT_TRUE(method->ChangedByUser);
  EXPECT_FALSE(method->Retained); // value 1 at this moment
  EXPECT_EQ(method->Name, QString::fromUtf8("Méthode patrimoniale"));
  EXPECT_FALSE(ShellFlags().ValuationOptionFocused);
  ValuationMethods().Clear();
}
