#include "main/shell/DossierParams.h"
#include "main/shell/DossierSwitches.h"
#include "main/shell/ModelBooks.h"
#include "main/shell/ParamCodes.h"
#include "main/shell/Zelvane.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {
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
    Zelvane().SetModified(false);
    int recalcs = 0;
    EXPECT_TRUE(ApplyDossierSwitch(c.item, c.checked, [&] { ++recalcs; }));
    EXPECT_EQ(GetParamValue(c.code), c.value);
    EXPECT_EQ(recalcs, 1);
    EXPECT_EQ(Zelvane().Modified, c.modified);
  }
  RecalcGuard() = true;
  int recalcs = 0;
  ApplyDossierSwitch("MenuPropagerHisto", true, [&] { ++recalcs; });
  EXPECT_EQ(recalcs, 0);
  RecalcGuard() = false;
  EXPECT_FALSE(ApplyDossierSwitch("Inconnu", true, {}));
}

TEST_F(DossierSwitches, LayoutKeepsThePreviousOne) {
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  SetParamInt(param::kHistoryLayout, 0);
  ApplyHistoryLayout(1, {});
  EXPECT_EQ(PreviousHistoryLayout(), "0");
  EXPECT_EQ(GetParamValue(param::kHistoryLayout), "1");
  EXPECT_TRUE(Zelvane().Modified);
}
