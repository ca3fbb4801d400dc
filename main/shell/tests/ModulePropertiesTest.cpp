#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/commands/ModuleProperties.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/Zelvane.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <memory>
#include <set>

using namespace zelvane;
using namespace zelvane::app;

namespace {
// The dialogs answer from a script and record the resets asked of the reset store.
class TScriptedDialogs : public IDossierServices {
public:
  bool ShowPropertiesDialog(TModuleChoice& choice) override {
    if (!Ok) return false;
    choice = Choice;
    shared::TModules& m = shared::Modules();
    m.HistoryModule = Choice.History;
    m.ForecastModule = m.TreasuryModule = Choice.Forecast;
    m.ValuationModule = Choice.Valuation;
    return true;
  }
  TResetAnswer ShowResetDialog() override { return Reset; }
  void RazComponentsColumn(int column) override { Resets << QStringLiteral("C%1").arg(column); }
  void RazFactorsColumn(int column) override { Resets << QStringLiteral("F%1").arg(column); }
  void RazPart(int part) override { Resets << QStringLiteral("P%1").arg(part); }
  void UpdateCompanyNameRows() override {}
  bool ShowIdentityCardModal() override {
    ++IdentityCards;
    return true;
  }
  bool Ok = true;
  TModuleChoice Choice;
  TResetAnswer Reset;
  QStringList Resets;
  int IdentityCards = 0;
};

class ModuleProperties : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    SetDossierServices(&FDialogs);
    ASSERT_TRUE(OpenModelBook(shared::biParams));
    shared::Modules() = shared::TModules{};
    FHost.WindowExists = [this](int kind) { return FWindows.count(kind) > 0; };
    FHost.CreateWindow = [this](int kind) { FWindows.insert(kind); };
    FHost.PostDossierLoaded = [this] { ++FLoaded; };
    FHost.Recalculate = [this] { ++FRecalcs; };
    FHost.FullRecalculation = [this] { ++FRecalcs; };
  }
  void TearDown() override {
    SetDossierServices(nullptr);
    shared::Modules() = shared::TModules{};
    TShellTest::TearDown();
  }
  TScriptedDialogs FDialogs;
  TModuleHost FHost;
  std::set<int> FWindows;
  int FLoaded = 0, FRecalcs = 0;
};
} // namespace

TEST_F(ModuleProperties, PropertiesAddModulesAndResetWhatIsNew) {
  // Cancel: nothing at all.
  FDialogs.Ok = false;
  Zelvane().SetModified(false);
  EXPECT_FALSE(Proprits1Click(FHost));
  EXPECT_FALSE(Zelvane().Modified);
  EXPECT_EQ(FLoaded, 0);

  // A history-only dossier confirmed without change: parameters rewritten, nothing reset.
  FDialogs.Ok = true;
  shared::Modules().HistoryModule = true;
  FDialogs.Choice = {true, true, false, false};
  EXPECT_TRUE(Proprits1Click(FHost));
  EXPECT_TRUE(FDialogs.Resets.isEmpty());
  EXPECT_TRUE(Zelvane().Modified);
  EXPECT_EQ(FLoaded, 1);
  EXPECT_EQ(GetParamValue(param::kHistoryModule), "1");
  EXPECT_EQ(GetParamValue(param::kTreasuryModule), "0");
  EXPECT_EQ(GetParamValue(param::kCompanyLoadPending), "0");

  // Adding the forecast: both windows, the three columns of each book reset.
  FDialogs.Choice = {true, true, true, false};
  Proprits1Click(FHost);
  EXPECT_EQ(FWindows, (std::set<int>{shared::ckComponents, shared::ckTreasury}));
  EXPECT_EQ(FDialogs.Resets, (QStringList{"C1", "C2", "C3", "F1", "F2", "F3"}));
  EXPECT_EQ(GetParamValue(param::kTreasuryModule), "1");

  // Adding the valuation resets its inputs once; confirming again later leaves them.
  FDialogs.Resets.clear();
  FDialogs.Choice = {true, true, true, true};
  Proprits1Click(FHost);
  EXPECT_EQ(FDialogs.Resets, QStringList{"P5"});
  Proprits1Click(FHost);
  EXPECT_EQ(FDialogs.Resets, QStringList{"P5"});
  EXPECT_EQ(GetParamValue(param::kValuationModule), "1");

  // Without history or Trevix the annual tables come from elsewhere.
  FDialogs.Choice = {false, true, true, true};
  Proprits1Click(FHost);
  EXPECT_EQ(GetParamValue(param::kCompanyLoadPending), "2");
}

TEST_F(ModuleProperties, ResetAndValuationAdvice) {
  int advices = 0;
  auto advice = [&] { ++advices; };
  Zelvane().SetModified(false);
  FDialogs.Reset = {};
  MenuRAZClick(FHost, advice); // cancelled: nothing changes, nothing posted
  EXPECT_FALSE(Zelvane().Modified);
  EXPECT_EQ(FRecalcs, 0);
  EXPECT_EQ(advices, 0);
  FDialogs.Reset = {true, true, true, false};
  MenuRAZClick(FHost, advice);
  EXPECT_TRUE(Zelvane().Modified);
  EXPECT_EQ(FDialogs.IdentityCards, 1);
  EXPECT_EQ(FRecalcs, 2); // after the reset, then after the identity card's OK
  EXPECT_EQ(advices, 1);

  // The valuation advice: Cancel declines; a read-only dossier is reset without the question.
  FSink.Answer(ui::mrCancel);
  EXPECT_FALSE(ValuationResetAdvice(FHost));
  EXPECT_TRUE(Shown().last().startsWith(QString::fromUtf8("Votre dossier nécessite une réinitialisation")));
  const qsizetype boxes = FSink.Requests.size();
  Zelvane().ReadOnly = true;
  FDialogs.Resets.clear();
  EXPECT_TRUE(ValuationResetAdvice(FHost));
  EXPECT_EQ(FSink.Requests.size(), boxes);
  EXPECT_EQ(FDialogs.Resets, QStringList{"P5"});
  Zelvane().ReadOnly = false;
}

// When a loaded dossier calls for the valuation advice: every condition must hold, and the
// valuation book stays on the sheet it was on.
TEST_F(ModuleProperties, ValuationResetNeededOnlyWhenEveryConditionHolds) {
  shared::Modules().ValuationModule = true;
  EXPECT_FALSE(ValuationResetNeeded(0)); // no valuation book
  auto valuation = std::make_shared<sheet::TBook>();
  valuation->InsertSheets(2, 1);
  valuation->SetSheet(1);
  // Row codes in the last used column (4), column codes in the last used row (3).
  valuation->SetText(1, 4, "50000");
  valuation->SetText(3, 2, "6000");
  valuation->SetSheet(2);
  shared::Books()[shared::biValuation] = valuation;

  struct TCase {
    bool Module;
    double Version;
    const char* Cell;
    bool Needed;
  };
  const TCase cases[] = {
      {true, 0, "0", true},      // a file without a format level
      {true, 2.19, "0", true},
      {true, 2.2, "0", false},   // from 2.2 on the inputs are up to date
      {true, 10, "0", false},
      {true, 0, "1", false},     // the inputs were already reset
      {true, 0, "", false},
      {true, 0, "00", false},
      {false, 0, "0", false},    // no valuation module
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Module << " " << c.Version << " '" << c.Cell << "'");
    shared::Modules().ValuationModule = c.Module;
    valuation->SetSheet(1);
    valuation->SetText(1, 2, QString::fromLatin1(c.Cell));
    valuation->SetSheet(2);
    EXPECT_EQ(ValuationResetNeeded(c.Version), c.Needed);
    EXPECT_EQ(valuation->Sheet(), 2);
  }

  // Without the codes nothing is asked.
  valuation->SetSheet(1);
  valuation->SetText(1, 4, "50001");
  valuation->SetText(1, 2, "0");
  shared::Modules().ValuationModule = true;
  EXPECT_FALSE(ValuationResetNeeded(0));
  shared::Books()[shared::biValuation] = nullptr;
}
