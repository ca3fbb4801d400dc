#include "main/shell/workbook/CalcLog.h"
#include "main/shell/workbook/Recalculation.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {

constexpr const char* kDifferences = "=ABS(B5-C5)+ABS(B6-C6)+ABS(B8-C8)+ABS(B9-C9)";

// A parameter book with the check cell and its three source/copy pairs.
std::shared_ptr<sheet::TBook> ParamsBook(const QString& checkFormula) {
  auto book = std::make_shared<sheet::TBook>();
  book->SetSheetName(1, "P");
  book->InsertSheets(2, 1);
  book->SetSheetName(2, "T");
  book->SetSheet(1);
  for (int row : {5, 6, 8, 9}) book->SetNumber(1, row, 2, row * 10);
  book->SetFormula(1, 1, 2, checkFormula);
  book->DefineName("calc_verif", "P!$B$1");
  book->DefineName("CalcCheck11", "P!$B$5:$B$6");
  book->DefineName("CalcCheck12", "P!$C$5:$C$6");
  book->DefineName("CalcCheck21", "P!$B$8");
  book->DefineName("CalcCheck22", "P!$C$8");
  book->DefineName("CalcCheck31", "P!$B$9");
  book->DefineName("CalcCheck32", "P!$C$9");
  return book;
}

class Recalculation : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    CalcLog().Clear();
  }
  // A host that counts the hourglass and remembers the key preview.
  TRecalcHost CountingHost() {
    TRecalcHost host;
    host.WaitCursor = [this](bool on) { FWaitDepth += on ? 1 : -1; };
    host.SetKeyPreview = [this](bool on) { FKeyPreview = on; };
    host.Broadcast = [this] { ++FBroadcasts; };
    return host;
  }
  int FWaitDepth = 0;
  int FBroadcasts = 0;
  bool FKeyPreview = false;
};

} // namespace

TEST_F(Recalculation, PassesStopAtStabilityOrTheLimit) {
  struct TCase {
    const char* check;
    const char* calcIter; // nullptr: not set
    int passes;
    bool stable;
  };
  const TCase cases[] = {
      {kDifferences, nullptr, 2, true}, // 0 at the second pass
      {"=1/0", nullptr, 5, false},      // an error value is never stable
      {"=0", "1", 1, false},            // the first pass is never stable
      {kDifferences, "0", 0, false},
      {kDifferences, "-1", 0, false}, // would never end if the counter had to equal it
      {"=1", "abc", 5, false},        // not a number: the default
      {kDifferences, "7", 2, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.check, c.calcIter ? c.calcIter : "unset").toStdString());
    if (c.calcIter) WriteIni("Administrateur", "calcIter", c.calcIter);
    else WriteIni("Administrateur", "calcIter", "");
    auto params = ParamsBook(c.check);
    shared::Books()[shared::biParams] = params;
    CalcLog().Clear();
    TRecalculation recalc(CountingHost());
    recalc.BtCalcClick(false);
    EXPECT_EQ(recalc.PassCount(), c.passes);
    EXPECT_EQ(recalc.Stable(), c.stable);
    const QString last = CalcLog().Lines().back().Text;
    EXPECT_TRUE(last.startsWith(QStringLiteral("CalcOK = ") + (c.stable ? "True" : "False"))) << last.toStdString();
    EXPECT_TRUE(last.endsWith(QStringLiteral(" NbreIteration = %1").arg(c.passes))) << last.toStdString();
    EXPECT_EQ(FWaitDepth, 0);
    EXPECT_TRUE(FKeyPreview);
  }
  WriteIni("Administrateur", "calcIter", "");
  EXPECT_EQ(TRecalculation::CalcIterSetting(), 5);
}

// The copies hold their sources exactly: a source of more digits than a value's text keeps is
// equal to its copy after the second pass, so the passes stop there instead of at the limit.
TEST_F(Recalculation, CopiesEqualTheirSourcesToTheLastDigit) {
  const double sources[] = {6257464.472222222, 1.0 / 3, 0.1 + 0.2, -2778559.5208333335, 1e-300 * 3.000000000000001, 123456789012.34567};
  for (const double source : sources) {
    SCOPED_TRACE(QString::number(source, 'g', 17).toStdString());
    WriteIni("Administrateur", "calcIter", "");
    auto params = ParamsBook("=IF(B5=C5,0,1)+IF(B6=C6,0,1)+IF(B8=C8,0,1)+IF(B9=C9,0,1)");
    for (int row : {5, 8, 9}) params->SetNumber(1, row, 2, source);
    params->SetText(1, 6, 2, QStringLiteral("texte"));
    shared::Books()[shared::biParams] = params;
    TRecalculation recalc(CountingHost());
    recalc.BtCalcClick(false);
    EXPECT_EQ(recalc.PassCount(), 2);
    EXPECT_TRUE(recalc.Stable());
    for (int row : {5, 8, 9}) EXPECT_EQ(params->Number(1, row, 3), source);
    EXPECT_EQ(params->Text(1, 6, 3), QStringLiteral("texte"));
  }
}

TEST_F(Recalculation, LogKeepsThePassesAndTheirStyle) {
  shared::Books()[shared::biParams] = ParamsBook(kDifferences);
  shared::Books()[shared::biParams]->SetEnableProtection(true); // the copies are locked cells
  TRecalculation recalc(CountingHost());
  recalc.BtCalcClick(false);
  const auto& lines = CalcLog().Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_TRUE(lines[1].Text.startsWith("-------------------- Calcul "));
  EXPECT_TRUE(lines[1].Bold);
  EXPECT_EQ(lines[1].Size, 10);
  EXPECT_EQ(lines[2].Text, QStringLiteral("Itération n° 1"));
  EXPECT_TRUE(lines[2].Bold);
  EXPECT_EQ(lines[3].Text, QStringLiteral("  Calc_verif = 280"));
  EXPECT_FALSE(lines[3].Bold);
  EXPECT_EQ(lines[4].Text, QStringLiteral("  CalcCheck11  50\r\n60"));
  // The copies were cleared at the start and refilled after the unstable pass.
  EXPECT_DOUBLE_EQ(shared::Books()[shared::biParams]->Number(1, 6, 3), 60);
  EXPECT_EQ(FBroadcasts, 1);
}

// A run of many recalculations keeps the latest lines of the log, never all of them.
TEST_F(Recalculation, LogKeepsItsLatestLinesOnly) {
  CalcLog().Clear();
  const std::size_t added = TCalcLog::kMaxLines * 3 + 7;
  for (std::size_t i = 0; i < added; ++i) CalcLog().Add(QString::number(i));
  const auto& lines = CalcLog().Lines();
  EXPECT_LE(lines.size(), TCalcLog::kMaxLines);
  EXPECT_GE(lines.size(), TCalcLog::kMaxLines / 2);
  EXPECT_EQ(lines.back().Text, QString::number(added - 1));
  EXPECT_EQ(lines.front().Text, QString::number(added - lines.size())); // the latest, in order
  CalcLog().Clear();
}

TEST_F(Recalculation, BooksAreRecalculatedWithoutPassesAndSwitchesComeBackOnError) {
  WriteIni("Administrateur", "calcIter", "0");
  shared::Books()[shared::biParams] = ParamsBook(kDifferences);
  auto history = std::make_shared<sheet::TBook>();
  history->SetNumber(1, 1, 1, 3);
  history->SetFormula(1, 1, 2, "=A1*2");
  history->Recalc();
  history->SetNumber(1, 1, 1, 4);
  shared::Books()[shared::biHistory] = history;
  TRecalculation recalc(CountingHost());
  recalc.BtCalcClick(false);
  EXPECT_DOUBLE_EQ(history->Number(1, 1, 2), 8);

  // A parameter book without its check cell: the pass fails, the switches are restored.
  WriteIni("Administrateur", "calcIter", "3");
  auto broken = std::make_shared<sheet::TBook>();
  shared::Books()[shared::biParams] = broken;
  ShellFlags().LayoutRefresh = true;
  EXPECT_THROW(recalc.BtCalcClick(false), std::exception);
  EXPECT_TRUE(ShellFlags().LayoutRefresh);
  EXPECT_TRUE(ShellFlags().CellChangeHandling);
  EXPECT_EQ(FWaitDepth, 0);

  ShellFlags().RecalcSuspended = true;
  recalc.BtCalcClick(true); // nothing at all
  EXPECT_EQ(recalc.PassCount(), 0);
}

// "Recalcul du modèle en cours..." leaves the status bar when the recalculation ends, failed or not.
TEST_F(Recalculation, StatusTextClearedWhenDone) {
  QStringList status;
  TRecalcHost host = CountingHost();
  host.StatusText = [&](const QString& text) { status << text; };
  WriteIni("Administrateur", "calcIter", "2");
  shared::Books()[shared::biParams] = ParamsBook(kDifferences);
  TRecalculation recalc(host);
  recalc.BtCalcClick(false);
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.first(), QStringLiteral("Recalcul du modèle en cours..."));
  EXPECT_EQ(status.last(), QString());
  status.clear();
  shared::Books()[shared::biParams] = std::make_shared<sheet::TBook>();
  EXPECT_THROW(recalc.BtCalcClick(false), std::exception);
  ASSERT_FALSE(status.isEmpty());
  EXPECT_EQ(status.last(), QString());
}

// A recalculation that stops before the model settles says so in the status bar and in the log,
// just before its "CalcOK" line: the check cell still unstable at the pass limit, a circle its
// iteration limit stopped at every pass, a circle not iterated.
TEST_F(Recalculation, StoppingBeforeTheModelSettlesIsSaid) {
  enum TCircle { None, Stopped, NotIterated };
  struct TCase {
    const char* check;
    TCircle circle;
    int passes;
    bool settled;
  };
  const TCase cases[] = {
      {kDifferences, None, 2, true},
      {"=1", None, 3, false},
      {kDifferences, Stopped, 3, false}, // each pass goes on with the circle, never long enough
      {kDifferences, NotIterated, 2, false},
  };
  WriteIni("Administrateur", "calcIter", "3");
  for (const TCase& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 / %2").arg(c.check).arg(int(c.circle)).toStdString());
    auto params = ParamsBook(c.check);
    if (c.circle != None) {
      // D1 = E1/2 + 10 and E1 = D1: 20 once settled.
      params->SetFormula(1, 1, 4, "=E1/2+10");
      params->SetFormula(1, 1, 5, "=D1");
      params->SetIterationEnabled(c.circle == Stopped);
      params->SetIterationMax(1);
    }
    shared::Books()[shared::biParams] = params;
    CalcLog().Clear();
    QStringList status;
    TRecalcHost host = CountingHost();
    host.StatusText = [&](const QString& text) { status << text; };
    TRecalculation recalc(host);
    recalc.BtCalcClick(false);
    EXPECT_EQ(recalc.PassCount(), c.passes);
    EXPECT_EQ(recalc.Settled(), c.settled);
    const QString said = QStringLiteral("Recalcul arrêté après %1 itération(s) sans que le modèle soit stabilisé : "
                                        "les chiffres peuvent ne pas être définitifs.")
                             .arg(c.passes);
    ASSERT_FALSE(status.isEmpty());
    EXPECT_EQ(status.last().toStdString(), c.settled ? std::string() : said.toStdString());
    const auto& lines = CalcLog().Lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_TRUE(lines.back().Text.startsWith(QStringLiteral("CalcOK = ")));
    EXPECT_EQ(lines[lines.size() - 2].Text == said, !c.settled);
  }
  WriteIni("Administrateur", "calcIter", "");
}

TEST_F(Recalculation, YearLengthMessages) {
  auto history = std::make_shared<sheet::TBook>();
  history->SetText(2, 1, "Div10");
  history->SetText(3, 1, "Div20");
  history->DefineName("hist_codes", "Sheet1!$A$2:$E$3");
  for (int col = 3; col <= 5; ++col) history->SetNumber(2, col, 45657 - (5 - col) * 365); // 31/12/2024 and before
  shared::Books()[shared::biHistory] = history;
  shared::Modules().HistoryModule = true;
  TRecalculation recalc;

  auto setLengths = [&](double a, double b, const QString& c) {
    history->SetNumber(3, 3, a);
    history->SetNumber(3, 4, b);
    history->SetEntry(3, 5, c);
  };
  setLengths(12, 12, "18");
  recalc.CheckYearLengths(); // not pending: nothing
  EXPECT_TRUE(Shown().isEmpty());
  ShellFlags().YearLengthAdvicePending = true;
  recalc.CheckYearLengths();
  recalc.CheckYearLengths(); // once per dossier
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].startsWith("Les exercices ci-dessous affichent une durée différente de 12 mois.\r"));
  EXPECT_TRUE(Shown()[0].endsWith("\r\n- Exercice clos le : 31/12/2024 (18 mois)\r\n")) << Shown()[0].toStdString();

  setLengths(12, 0, "douze"); // text counts as 0
  recalc.CheckYearLengths();
  ASSERT_EQ(Shown().size(), 2);
  EXPECT_TRUE(Shown()[1].startsWith("Les exercices ci-dessous affichent une durée en nombre de mois indéterminée.\r"));
  EXPECT_EQ(Shown()[1].count("- Exercice clos le : "), 2);
  EXPECT_TRUE(Shown()[1].contains("- Exercice clos le : 01/01/2024\r\n")) << Shown()[1].toStdString();

  ShellFlags().DisplayMode = 1; // history masked: no check
  recalc.CheckYearLengths();
  EXPECT_EQ(Shown().size(), 2);
}

TEST_F(Recalculation, ValuationMethodsKeepUserChanges) {
  auto book = std::make_shared<sheet::TBook>();
  book->SetSheetName(1, QString::fromUtf8("ChoixMéthodes"));
  book->SetText(2, 12, "62000-2000");
  const char* rows[][3] = {{"Rendement", "TRUE", "62000-2100"}, {"Patrimoine", "FALSE", "62000-2200"}, {"", "", "62000-2300"}};
  for (int i = 0; i < 3; ++i) {
    book->SetText(3 + i, 3, rows[i][0]);
    book->SetText(3 + i, 10, rows[i][1]);
    if (*rows[i][0]) book->SetText(3 + i, 11, "x");
    book->SetText(3 + i, 12, rows[i][2]);
  }
  book->SetText(6, 12, "fin");
  shared::Books()[shared::biValuation] = book;
  ValuationMethods().Clear();
  TRecalculation recalc;
  recalc.LoadValuationMethods();
  ASSERT_EQ(ValuationMethods().Count(), 2);
  EXPECT_TRUE(ValuationMethods().Find("62000-2100")->Retained);
  EXPECT_EQ(ValuationMethods().Find("62000-2200")->Row, 4);
  ValuationMethods().Find("62000-2100")->ChangedByUser = true;
  book->SetText(3, 3, "Rendement net");
  book->SetText(4, 3, "Patrimoine net");
  recalc.LoadValuationMethods();
  EXPECT_EQ(ValuationMethods().Find("62000-2100")->Name, QStringLiteral("Rendement"));
  EXPECT_EQ(ValuationMethods().Find("62000-2200")->Name, QStringLiteral("Patrimoine net"));
  ValuationMethods().Clear();
}
