/*
 * Tests ChangeScenario and the scenario choice dialog against a dossier saved to a temporary file.
 * The fixture builds a parameter book and a treasury book in one workspace, saves the dossier
 * once, then installs reset services that count their calls and hooks that count recalculations.
 * Each test queues message-box answers in FSink before a call, and ChangeScenario consumes them in
 * the order its boxes appear. Results are read from the scenario parameter, from the treasury
 * figures (flow on sheet 1 and seasonality on sheet 2, both at row 1, column 3), and from the
 * bytes and disk stamp of the file.
 */
#include "main/analysis/ScenarioChoice.h"
#include "main/analysis/forms/ChoixScenarioDlg.h"
#include "main/shell/DossierServices.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/params/DossierParams.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Workspace.h"
#include "shared/Books.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>

#include <stdexcept>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

// An unreadable file gives an empty array, so two reads of a missing file compare equal and count
// as "not written".
QByteArray ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reset routines that count their calls; the seasonality reset may be made to fail once.
struct TCountingServices : dossier::IDossierServices {
  // All three reset routines share this counter; the first test expects nine after its three
  // switches.
  int Resets = 0;
  bool FailSeasonality = false;
  void RazReceipts() override { ++Resets; }
  void RazDisbursements() override { ++Resets; }
  void RazSeasonality() override {
    ++Resets;
    // The flag clears itself before the throw, so only the next seasonality reset fails and later
    // switches run normally.
    if (FailSeasonality) {
      FailSeasonality = false;
      throw std::runtime_error("reset store unreadable");
    }
  }
};

// A dossier with three scenarios, a treasury flow and a seasonality row, saved to its own file.
class ScenarioChoiceTest : public app::shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    dossier::DossierState() = dossier::TDossierState{};
    dossier::SetDossierServices(&FServices);
    shared::Modules().TreasuryModule = true;
    auto space = std::make_shared<sheet::TWorkspace>();
    // Three codes followed by eleven empty code cells on the parameter sheet; GetParamValue and
    // SetParamValue look values up through these codes.
    QStringList paramCodes = {"10010000060", "10010001200", "10010000700"};
    for (int i = 0; i < 11; ++i) paramCodes << QString();
    Params = dossier::test::MakeBook(space, "admin.ztw", {{"Param sav", {"3000"}, paramCodes}});
    Treasury = dossier::test::MakeBook(space, "tres.ztw",
                                       {{QString::fromUtf8("Trésorerie"), {"9000"}, {"1", "2"}},
                                        {QString::fromUtf8("Saisonnalité"), {"3000"}, {"3000", "4000"}},
                                        {QString::fromUtf8("Param trésor"), {"3000"}, {"60000010100"}}});
    shared::Books()[shared::biParams] = Params;
    shared::Books()[shared::biTreasury] = Treasury;
    params::SetParamValue("10010000060", "Dupont");
    params::SetParamValue("10010001200", "1");
    // Sheet 1, row 3, columns 3 to 8: three scenario names, then three years. The dialog test
    // expects its second item to read "Médian 2025", the name and the year three columns further
    // on.
    const char* titles[] = {"Prudent", "Médian", "Offensif", "2024", "2025", "2026"};
    for (int i = 0; i < 6; ++i) Params->SetText(1, 3 + i, 3, QString::fromUtf8(titles[i]));
    // Scenario 1's own figures before the first save; the first test expects 111 and 0.25 back
    // after switching away and returning.
    SetFlows(111, 0.25);
    Path = FConfig.filePath("dupont.zt7");
    dossier::TXmlZelvane file;
    file.FileName = Path;
    ASSERT_TRUE(file.SaveDossier()) << Shown().join(" / ").toStdString();
    dossier::DossierState().DossierHasFile = true;
    dossier::DossierState().CurrentDossierFile = Path;
    // Save reports failure by default, so a dossier without a file of its own cannot be saved
    // unless a test replaces this hook.
    Hooks.Recalculate = [this] { ++Recalcs; };
    Hooks.Refresh = [] {};
    Hooks.Save = [] { return false; };
  }
  void TearDown() override {
    dossier::SetDossierServices(nullptr);
    shared::Modules() = shared::TModules{};
    TShellTest::TearDown();
  }
  void SetFlows(double flow, double season) {
    Treasury->SetNumber(1, 1, 3, flow);
    Treasury->SetNumber(2, 1, 3, season);
  }
  double Flow() const { return Treasury->Number(1, 1, 3); }
  double Season() const { return Treasury->Number(2, 1, 3); }
  QString Scenario() const { return params::GetParamValue("10010001200"); }
  TSwitchOutcome Change(const QString& chosen, std::initializer_list<int> answers) {
    for (int a : answers) FSink.Answer(a);
    return ChangeScenario(chosen, Hooks);
  }

  TCountingServices FServices;
  std::shared_ptr<sheet::TBook> Params, Treasury;
  QString Path;
  TScenarioSwitchHooks Hooks;
  int Recalcs = 0;
};

// Trace: the switch 1→2 stores 111/0.25 as scenario 1's parts; 222/0.5 then become scenario 2's;
// switching to 1 stores them and brings 111/0.25 back; switching to 2 brings 222/0.5 back. That
// makes three recalculations and nine resets before the switch to 0.
TEST_F(ScenarioChoiceTest, SwitchStoresTheCurrentPartsAndBringsTheChosenOnesBack) {
  EXPECT_EQ(Change("2", {ui::mrOk}), TSwitchOutcome::Switched);
  EXPECT_EQ(Scenario(), "2");
  SetFlows(222, 0.5); // scenario 2's own figures
  EXPECT_EQ(Change("1", {ui::mrOk}), TSwitchOutcome::Switched);
  EXPECT_EQ(Flow(), 111);
  EXPECT_EQ(Season(), 0.25);
  EXPECT_EQ(Change("2", {ui::mrOk}), TSwitchOutcome::Switched);
  EXPECT_EQ(Flow(), 222);
  EXPECT_EQ(Season(), 0.5);
  EXPECT_EQ(Recalcs, 3);
  EXPECT_EQ(FServices.Resets, 9);
  EXPECT_TRUE(ReadAll(Path).contains("<Scenario1>"));
  EXPECT_FALSE(app::ShellFlags().BulkOperation);
  // The three-year plan is scenario 0.
  EXPECT_EQ(Change("0", {ui::mrOk}), TSwitchOutcome::Switched);
  EXPECT_EQ(Scenario(), "0");
}

TEST_F(ScenarioChoiceTest, ScriptedAnswersAndDossiersWithoutAFileOfTheirOwn) {
  struct Case {
    const char* What;
    bool OwnFile;
    const char* Name;
    bool SaveSucceeds;
    std::vector<int> Answers;
    TSwitchOutcome Outcome;
    const char* Scenario;
    bool FileWritten;
  } cases[] = {
      {"Annuler at the confirmation", true, "Dupont", false, {ui::mrCancel}, TSwitchOutcome::Cancelled, "1", false},
      {"Annuler at the save box", false, "Dupont", false, {ui::mrOk, ui::mrCancel}, TSwitchOutcome::Cancelled, "1", false},
      {"Oui, the save fails", false, "Dupont", false, {ui::mrOk, ui::mrYes}, TSwitchOutcome::Cancelled, "1", false},
      {"Oui, then saved", false, "Dupont", true, {ui::mrOk, ui::mrYes}, TSwitchOutcome::Switched, "2", true},
      {"Non switches without storing", false, "Dupont", false, {ui::mrOk, ui::mrNo}, TSwitchOutcome::SwitchedAnew, "2", false},
      {"TALVORIN", true, "TALVORIN", false, {ui::mrOk}, TSwitchOutcome::Unchanged, "1", false},
  };
  // The flow grows with each case, so any store of scenario 1's parts changes the file bytes
  // compared below.
  double flow = 1000;
  for (const Case& c : cases) {
    SetFlows(++flow, 0.1); // a store changes the file
    params::SetParamValue("10010001200", "1");
    params::SetParamValue("10010000060", QString::fromLatin1(c.Name));
    dossier::DossierState().DossierHasFile = c.OwnFile;
    const QByteArray before = ReadAll(Path);
    // The lambda captures c by reference and is used only during this iteration. A successful save
    // also gives the dossier a file of its own, which is what lets the "then saved" case store and
    // switch.
    Hooks.Save = [&] {
      if (!c.SaveSucceeds) return false;
      dossier::DossierState().DossierHasFile = true;
      return true;
    };
    // Clearing the requests makes index 0 the confirmation and index 1 the save box for this case
    // alone.
    FSink.Requests.clear();
    std::vector<int> answers = c.Answers;
    for (int a : answers) FSink.Answer(a);
    EXPECT_EQ(ChangeScenario("2", Hooks), c.Outcome) << c.What;
    EXPECT_EQ(Scenario(), c.Scenario) << c.What;
    EXPECT_EQ(ReadAll(Path) != before, c.FileWritten) << c.What;
    if (!c.OwnFile) {
      ASSERT_GE(FSink.Requests.size(), 2u) << c.What;
      EXPECT_EQ(FSink.Requests[1].text, SaveFirstText());
      EXPECT_EQ(FSink.Requests[1].buttons, ui::mbYesNoCancel);
    }
  }
}

// The switch writes the scenario's parts into the dossier's file: the file stays the program's
// own, so that the next save does not take it for a change by another.
TEST_F(ScenarioChoiceTest, TheSwitchsOwnWriteLeavesTheFileTheProgramsOwn) {
  // The fixture's save left the recorded stamp matching the file on disk; the switch rewrites the
  // file, and the stamp must still match afterwards.
  ASSERT_EQ(dossier::DossierState().Stamp, dossier::TDiskStamp::Of(Path));
  const QByteArray before = ReadAll(Path);
  SetFlows(444, 0.4);
  ASSERT_EQ(Change("2", {ui::mrOk}), TSwitchOutcome::Switched);
  ASSERT_NE(ReadAll(Path), before) << "the parts of scenario 1 written";
  EXPECT_EQ(dossier::DossierState().Stamp, dossier::TDiskStamp::Of(Path));
}

TEST_F(ScenarioChoiceTest, AnExampleIsReadNeverWritten) {
  // Scenario 2 stored in the file, then the file taken as an example (no file of its own).
  ASSERT_EQ(Change("2", {ui::mrOk}), TSwitchOutcome::Switched);
  SetFlows(222, 0.5);
  ASSERT_EQ(Change("1", {ui::mrOk}), TSwitchOutcome::Switched);
  dossier::DossierState().DossierHasFile = false;
  const QByteArray before = ReadAll(Path);
  // Answering "Non" at the save box switches without storing. Scenario 2's figures (222) still
  // come from the file, and the file keeps its bytes.
  EXPECT_EQ(Change("2", {ui::mrOk, ui::mrNo}), TSwitchOutcome::SwitchedAnew);
  EXPECT_EQ(Flow(), 222);
  EXPECT_EQ(ReadAll(Path), before);
}

TEST_F(ScenarioChoiceTest, ErrorsPutTheScenarioBackAndSaySo) {
  // A failure once the sheets started changing: the parameter and the figures come back.
  FServices.FailSeasonality = true;
  SetFlows(333, 0.75);
  EXPECT_EQ(Change("2", {ui::mrOk}), TSwitchOutcome::Failed);
  EXPECT_EQ(Scenario(), "1");
  EXPECT_EQ(Flow(), 333);
  EXPECT_EQ(Season(), 0.75);
  ASSERT_FALSE(FSink.Requests.empty());
  EXPECT_TRUE(FSink.Requests.back().text.contains("reste en place"));
  // A damaged file: nothing changes.
  QFile f(Path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Truncated XML: reading the stored parts fails before anything is touched, so the scenario and
  // the flow stay as they were.
  f.write("<zelvane><Paramètres>");
  f.close();
  EXPECT_EQ(Change("2", {ui::mrOk}), TSwitchOutcome::Failed);
  EXPECT_EQ(Scenario(), "1");
  EXPECT_EQ(Flow(), 333);
  EXPECT_FALSE(app::ShellFlags().BulkOperation);
}

TEST_F(ScenarioChoiceTest, DialogOkFollowsTheChoice) {
  // With "1" the list is enabled and OK waits for a different scenario. With "0" the list stays
  // disabled until the independent-scenarios radio is clicked. In both, index 2 gives Chosen "3",
  // and choosing the current scenario again disables OK.
  for (const char* initial : {"1", "0"}) {
    params::SetParamValue("10010001200", initial);
    forms::TChoixScenarioDlg dialog(nullptr, Hooks);
    auto* ok = dialog.findChild<QPushButton*>("btOk");
    auto* list = dialog.findChild<QComboBox*>("cbScenarios");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(1), QString::fromUtf8("Médian 2025"));
    EXPECT_FALSE(ok->isEnabled()) << initial;
    EXPECT_EQ(list->isEnabled(), QString(initial) == "1");
    if (QString(initial) == "0") dialog.findChild<QRadioButton*>("rbScenariosIndependants")->click();
    list->setCurrentIndex(2);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_EQ(dialog.Chosen(), "3");
    if (QString(initial) == "1") {
      list->setCurrentIndex(0);
      EXPECT_FALSE(ok->isEnabled());
    }
  }
}

} // namespace
