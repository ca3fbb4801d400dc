/*
 * Tests the menu-enabling rules by filling a TEnablingState, running EnableMenuItems and reading
 * one flag of one named control from the TControlStates it returns. A control with no entry reads
 * as nullopt, meaning the call left it untouched, which is kept apart from false. Other tests open
 * the parameters model book and drive SetParamValues, then check the resulting DisplayMode and
 * written values, a few text helpers, the code-column rule and how CurrentEnablingState notices a
 * graph window in front. Module flags set through shared::Modules() persist from one case to the
 * next within a test, while each enabling state is built fresh.
 */
#include "main/shell/Outputs.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/window/MenuEnabling.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "shared/Books.h"

#include <functional>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// Adds nothing to TShellTest; it only gives these tests their group name.
class MenuEnabling : public shelltest::TShellTest {};

// Chooses which of the three TControlState flags Property reads.
enum TWhich { wVisible, wEnabled, wChecked };

// Returns nullopt when EnableMenuItems wrote no entry for the control, so a row expecting nullopt
// asserts the control was not touched at all, not merely turned off.
std::optional<bool> Property(const TControlStates& states, const char* control, TWhich which) {
  const TControlState* state = states.Find(QString::fromLatin1(control));
  if (!state) return std::nullopt;
  return which == wVisible ? state->Visible : which == wEnabled ? state->Enabled : state->Checked;
}

} // namespace

// Each row applies its change to a default state, runs EnableMenuItems and checks one flag of one
// control.
TEST_F(MenuEnabling, TableOverStates) {
  struct TCase {
    const char* what;
    // Rows set only the fields that matter to them, so every other field keeps its default and
    // rows cannot leak into each other.
    std::function<void(TEnablingState&)> change;
    const char* control;
    TWhich which;
    std::optional<bool> expected;
  };
  // Shared by the first two rows so they differ only in S: a modified dossier with this name has
  // save off, and setting S turns it back on.
  auto modifiedEmpty = [](TEnablingState& s) {
    s.H = true;
    s.Modified = true;
    s.DossierName = "HISTORIQUE REEL NORMAL VIDE";
  };
  // Some rows pin parsing rules: numbering "0" checks the item while "1" or a non-integer leaves
  // it unchecked, and without F the item is not touched at all; scenario choice is enabled with F
  // whether the value is "0" or "1", and off without F.
  const TCase cases[] = {
      {"empty history dossier, modified", modifiedEmpty, "acSave", wEnabled, false},
      {"empty history dossier at the maker's site", [&](TEnablingState& s) { modifiedEmpty(s); s.S = true; }, "acSave", wEnabled, true},
      {"modified dossier", [](TEnablingState& s) { s.H = true; s.Modified = true; s.DossierName = "SARL X"; }, "acSave", wEnabled, true},
      {"unmodified dossier", [](TEnablingState& s) { s.H = true; }, "acSave", wEnabled, false},
      {"read-only", [](TEnablingState& s) { s.H = s.Modified = s.ReadOnly = true; }, "acSave", wEnabled, false},
      {"read-only save as", [](TEnablingState& s) { s.H = s.ReadOnly = true; }, "MenuEnregistrerDossierSous", wEnabled, false},
      {"read-only save as, maker", [](TEnablingState& s) { s.H = s.ReadOnly = s.S = true; }, "MenuEnregistrerDossierSous", wEnabled, true},
      {"Nembra site: loader menu hidden", [](TEnablingState& s) { s.Nembra = true; }, "mnKorvaNembra", wVisible, false},
      {"Nembra site: its separator shown", [](TEnablingState& s) { s.Nembra = true; }, "N40", wVisible, true},
      {"maker site: loader menu", [](TEnablingState& s) { s.S = true; }, "mnKorvaNembra", wVisible, true},
      {"synthesis only hides history", [](TEnablingState& s) { s.H = s.SynthesisOnly = true; }, "tsHistorique", wVisible, false},
      {"synthesis only hides the vendor view", [](TEnablingState& s) { s.Trevix = s.TrevixWindow = s.SynthesisOnly = true; }, "tsTrevix", wVisible, false},
      {"vendor view", [](TEnablingState& s) { s.Trevix = s.TrevixWindow = true; }, "tsTrevix", wVisible, true},
      {"vendor module without the dossier's view", [](TEnablingState& s) { s.Trevix = true; }, "tsTrevix", wVisible, false},
      {"synthesis only keeps valuation", [](TEnablingState& s) { s.Valuation = s.SynthesisOnly = true; }, "tsEvaluation", wVisible, true},
      {"history masked", [](TEnablingState& s) { s.H = true; s.M = 1; }, "tsHistorique", wVisible, false},
      {"forecast masked hides components", [](TEnablingState& s) { s.F = true; s.M = 2; }, "tsComposantes", wVisible, false},
      {"korva items follow the normal history", [](TEnablingState& s) { s.H = true; s.N = false; }, "MenuKorva16", wVisible, false},
      {"korva items enabled", [](TEnablingState& s) { s.H = true; }, "MenuKorva16", wEnabled, true},
      {"display masking items follow their visibility", [](TEnablingState& s) { s.H = true; }, "mnMasquerHistorique", wEnabled, false},
      {"display masking items with both modules", [](TEnablingState& s) { s.H = s.F = true; }, "mnMasquerPrevisionnel", wEnabled, true},
      {"numbering 0", [](TEnablingState& s) { s.F = true; s.NumberingParam = "0"; }, "mnAfficherNumerotation", wChecked, true},
      {"numbering 1", [](TEnablingState& s) { s.F = true; s.NumberingParam = "1"; }, "mnAfficherNumerotation", wChecked, false},
      {"numbering not an integer", [](TEnablingState& s) { s.F = true; s.NumberingParam = "oui"; }, "mnAfficherNumerotation", wChecked, false},
      {"numbering without forecast", [](TEnablingState& s) { s.NumberingParam = "0"; }, "mnAfficherNumerotation", wChecked, std::nullopt},
      {"three-year plan: scenarios can be chosen", [](TEnablingState& s) { s.F = true; s.ScenarioChoiceParam = "0"; }, "MenuChoixScenario", wEnabled, true},
      {"scenario choice \"1\"", [](TEnablingState& s) { s.F = true; s.ScenarioChoiceParam = "1"; }, "MenuChoixScenario", wEnabled, true},
      {"scenario choice without forecast", [](TEnablingState& s) { s.ScenarioChoiceParam = "1"; }, "MenuChoixScenario", wEnabled, false},
      {"no current document: copy untouched", [](TEnablingState& s) { s.H = true; }, "acCopy", wEnabled, std::nullopt},
      {"graph window: copy", [](TEnablingState& s) { s.H = s.HasCurrentDocument = s.CurrentIsGraphWindow = true; }, "acCopy", wEnabled, true},
      {"graph window: no paste", [](TEnablingState& s) { s.H = s.HasCurrentDocument = s.CurrentIsGraphWindow = true; }, "acPaste", wEnabled, false},
      {"document window: cut", [](TEnablingState& s) { s.F = s.HasCurrentDocument = s.CurrentIsDocumentWindow = true; }, "MenuCouper", wEnabled, true},
      {"no module: recalculation off", [](TEnablingState&) {}, "acCalc", wEnabled, false},
  };
  for (const TCase& c : cases) {
    // Labels any failure with the row's description.
    SCOPED_TRACE(c.what);
    // A new state per row, so one row's change cannot carry into the next.
    TEnablingState state;
    c.change(state);
    // Comparing the optionals keeps nullopt and false apart.
    EXPECT_EQ(Property(EnableMenuItems(state), c.control, c.which), c.expected);
  }
}

// SetParamValues derives DisplayMode from the module flags and the two masked parameters, and
// writes several parameters back from the module flags.
TEST_F(MenuEnabling, ParamValuesSetTheDisplayMode) {
  // The parameter getters and setters below work on this book, so the test stops if it cannot be
  // opened.
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  struct TCase {
    bool h, f;
    const char* historyMasked;
    const char* forecastMasked;
    int mode;
  };
  // The table gives mode 1 whenever h is false, even with nothing masked, and mode 2 whenever f is
  // false; with both modules a history-masked "1" gives 1, a forecast-masked "1" gives 2, and
  // neither gives 0.
  const TCase cases[] = {
      {false, true, "0", "0", 1}, // a dossier without history always masks it
      {true, false, "0", "0", 2},
      {true, true, "0", "0", 0},
      {true, true, "1", "0", 1},
      {true, true, "0", "1", 2},
  };
  for (const TCase& c : cases) {
    // Streams the four inputs into the trace, so a failure for row three reads as "1100".
    SCOPED_TRACE(testing::Message() << c.h << c.f << c.historyMasked << c.forecastMasked);
    shared::Modules().HistoryModule = c.h;
    shared::Modules().ForecastModule = c.f;
    // TreasuryModule is true in every row, yet kTreasuryModule is expected to follow f, not this
    // flag.
    shared::Modules().TreasuryModule = true;
    SetParamValue(param::kHistoryMasked, c.historyMasked);
    SetParamValue(param::kForecastMasked, c.forecastMasked);
    // Called with true inside the loop; the checks after it are made with false.
    SetParamValues(true);
    EXPECT_EQ(Zelvane().DisplayMode, c.mode);
    EXPECT_EQ(GetParamValue(param::kHistoryModule), c.h ? "1" : "0");
    EXPECT_EQ(GetParamValue(param::kTreasuryModule), c.f ? "1" : "0");
    EXPECT_EQ(GetParamValue(param::kHistoryPropagation), c.h ? "1" : "0");
    // Expected "0" when h is set and "2" when it is not.
    EXPECT_EQ(GetParamValue(param::kCompanyLoadPending), c.h ? "0" : "2");
  }
  // The last row left both modules on; with TrevixModule added and false passed, the pending value
  // becomes "1" and propagation "0" although h is still true.
  shared::Modules().TrevixModule = true;
  SetParamValues(false);
  EXPECT_EQ(GetParamValue(param::kCompanyLoadPending), "1");
  EXPECT_EQ(GetParamValue(param::kHistoryPropagation), "0");

  shared::Modules().HistoryModule = true;
  // A masked value that is not an integer makes SetParamValues throw rather than fall back to a
  // default.
  SetParamValue(param::kHistoryMasked, "non");
  EXPECT_THROW(SetParamValues(false), std::exception);
}

// HintStatusText keeps only the part after '|', turns a CRLF into one space, leaves an empty
// string empty and cuts at 255 characters: "a|" plus 300 x's keeps 255 of the x's.
TEST_F(MenuEnabling, SmallTexts) {
  EXPECT_EQ(HintStatusText("Recalcul|Lance un recalcul des feuilles"), "Lance un recalcul des feuilles");
  EXPECT_EQ(HintStatusText("Une ligne\r\nla suivante"), "Une ligne la suivante");
  EXPECT_EQ(HintStatusText(QString()), QString());
  EXPECT_EQ(HintStatusText("a|" + QString(300, 'x')).size(), 255);
  // 2ull << 30 is 2147483648 bytes, that is 2048 when counted in units of 1024 × 1024.
  EXPECT_EQ(ScreenMemoryText(1280, 1024, 2ull << 30), "1280x1024 - 2048 Mo");
}

TEST_F(MenuEnabling, CerfaCodeColumnFollowsTheLayout) {
  // The idle step only brings the column in line; it never writes the parameter.
  struct TCase {
    int layout;
    const char* param;
    bool hidden;
  };
  // Layout 0 shows the column for "0" or an empty value and hides it for "1"; layouts 1 and 2 hide
  // it whatever the value.
  for (const TCase& c : {TCase{0, "0", false}, TCase{0, "1", true}, TCase{1, "0", true}, TCase{2, "", true}, TCase{0, "", false}})
    EXPECT_EQ(CerfaCodesHidden(c.layout, c.param), c.hidden) << c.layout << c.param;
  // HistoryLayout reads its parameter from this book.
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  SetParamValue(param::kHistoryLayout, "deux");
  // A value that is not an integer reads as layout 0.
  EXPECT_EQ(HistoryLayout(), 0);
  SetParamValue(param::kHistoryLayout, "2");
  EXPECT_EQ(HistoryLayout(), 2);
}

// A graph window in front is the current document: copy acts on its chart, paste stays off.
TEST_F(MenuEnabling, GraphWindowInFrontTakesCopyOnly) {
  // Set before the loop and never reset, so it holds for every row.
  shared::Modules().HistoryModule = true;
  // Clears GraphWindowCurrent when the test ends, since the hook set in the loop captures the
  // loop's row by reference and must not outlive it.
  struct TReset {
    ~TReset() { Outputs().GraphWindowCurrent = nullptr; }
  } reset;
  const struct {
    bool document, graph, copy, paste;
  } cases[] = {{false, false, false, false}, {true, false, true, true}, {false, true, true, false}, {true, true, true, false}};
  for (const auto& c : cases) {
    // Stands in for the query of which window is in front; CurrentEnablingState should copy its
    // answer into CurrentIsGraphWindow.
    Outputs().GraphWindowCurrent = [&c] { return c.graph; };
    const TEnablingState s = CurrentEnablingState(c.document);
    EXPECT_EQ(s.CurrentIsGraphWindow, c.graph);
    const TControlStates states = EnableMenuItems(s);
    // value_or(false) counts an untouched control as off, so the row with neither window passes
    // even though copy gets no entry.
    EXPECT_EQ(Property(states, "acCopy", wEnabled).value_or(false), c.copy) << c.document << c.graph;
    EXPECT_EQ(Property(states, "acPaste", wEnabled).value_or(false), c.paste) << c.document << c.graph;
  }
}
