// The circles of the models settle within a recalculation: a forecast that runs an overdraft
// charges interest on the overdraft it ends with, and the valuation, the annual accounts and the
// forecast read one and the same equity; a switch of the history's analysis basis leaves a
// discounted-flows page that adds up.
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/dossier/tests/ExampleVariants.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/dossier/DossierXml.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/workbook/CalcLog.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;
using zelvane::dossier::test::kProgramDir;

namespace {

const QString kExample = kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");

// The number of book `index` at the row and column of those codes on the sheet of that name.
double Cell(int index, const char* sheetName, const char* row, const char* col) {
  sheet::TBook* book = shared::Books()[std::size_t(index)].get();
  const int s = shared::FindSheetIndexNoCase(book, QString::fromUtf8(sheetName));
  const int kept = book->Sheet();
  book->SetSheet(s);
  const int r = shared::FindCodeRow(book, QString::fromUtf8(row));
  const int c = shared::FindCodeColumn(book, QString::fromUtf8(col));
  book->SetSheet(kept);
  EXPECT_TRUE(s > 0 && r > 0 && c > 0) << sheetName << ' ' << row << '@' << col;
  return book->Number(s, r, c);
}

double Cents(double amount) { return std::round(amount * 100) / 100; }

// The example strained: an overdraft in each of the three chained years.
QString OverdraftDossier(const QTemporaryDir& dir) {
  return test::WriteStrainedExample(kExample, dir.filePath(QStringLiteral("overdraft.zt7")));
}

QString LastLogLine() { return app::CalcLog().Lines().empty() ? QString() : app::CalcLog().Lines().back().Text; }

// The program as it starts, whatever earlier tests switched: the valuation recalculated, no
// maker's site, settings of the test's own (a limit written here is no other test's).
class ForecastCircles : public ::testing::Test {
protected:
  void SetUp() override {
    shared::SharedTexts().ValuationRecalcOn = true;
    app::ShellFlags().MakerSite = false;
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
  }
  void TearDown() override {
    shared::SharedTexts().ValuationRecalcOn = FValuationRecalc;
    app::ShellFlags().MakerSite = FMakerSite;
    if (FConfigSet) qputenv("ZELVANE_CONFIG_DIR", FConfigBefore);
    else qunsetenv("ZELVANE_CONFIG_DIR");
  }
  const bool FValuationRecalc = shared::SharedTexts().ValuationRecalcOn;
  const bool FMakerSite = app::ShellFlags().MakerSite;
  const bool FConfigSet = qEnvironmentVariableIsSet("ZELVANE_CONFIG_DIR");
  const QByteArray FConfigBefore = qgetenv("ZELVANE_CONFIG_DIR");
  QTemporaryDir FConfig;
};

} // namespace

TEST_F(ForecastCircles, OverdraftInterestSettlesAndEveryBookReadsOneEquity) {
  if (!QFile::exists(kExample)) GTEST_SKIP() << "examples not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = OverdraftDossier(dir);
  ASSERT_FALSE(file.isEmpty());
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  app::CalcLog().Clear();
  LoadDossierForTool(file, kProgramDir);
  EXPECT_TRUE(LastLogLine().startsWith(QStringLiteral("CalcOK = True"))) << LastLogLine().toStdString();
  // Chained years: forecast year k in column 1000 + 2000k of the forecast, 3000 + 1000k of the
  // valuation's data, 8000 + 2000k of the annual tables' data.
  const char* forecast[] = {"3000", "5000", "7000"};
  const char* valuation[] = {"4000", "5000", "6000"};
  const char* annual[] = {"10000", "12000", "14000"};
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k + 1);
    const double overdraft = Cell(shared::biDecision, "Résultats", "447000", forecast[k]);
    EXPECT_GT(overdraft, 100000);
    EXPECT_EQ(Cents(Cell(shared::biDecision, "Résultats", "6000", forecast[k])), Cents(overdraft));
    const double equity = Cents(Cell(shared::biDecision, "Résultats", "443000", forecast[k]));
    EXPECT_EQ(Cents(Cell(shared::biValuation, "Données", "443000", valuation[k])), equity);
    EXPECT_EQ(Cents(Cell(shared::biAnnual, "Données", "443000", annual[k])), equity);
  }
  // A second recalculation starts from nothing new: the same figures.
  const double before = Cell(shared::biDecision, "Résultats", "443000", "7000");
  DossierServices().Recalculate();
  EXPECT_EQ(Cell(shared::biDecision, "Résultats", "443000", "7000"), before);
  shared::ReleaseBooks();
}

TEST_F(ForecastCircles, SwitchToTheRestatedAnalysisLeavesADiscountedFlowsPageThatAddsUp) {
  if (!QFile::exists(kExample)) GTEST_SKIP() << "examples not built";
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  LoadDossierForTool(kExample, kProgramDir);
  const double enterpriseBefore = Cell(shared::biValuation, "DiscountedFCF", "13000", "3000");
  const double netDebtBefore = Cell(shared::biValuation, "DiscountedFCF", "14000", "3000");
  sheet::TBook* history = shared::Books()[shared::biHistory].get();
  const int s = shared::FindSheetIndexNoCase(history, QStringLiteral("Historique"));
  history->SetSheet(s);
  history->SetEntry(s, shared::FindCodeRow(history, QStringLiteral("907010")), shared::FindCodeColumn(history, QStringLiteral("3000")),
                    QStringLiteral("1"));
  DossierServices().Recalculate();
  const double enterprise = Cell(shared::biValuation, "DiscountedFCF", "13000", "3000");
  const double netDebt = Cell(shared::biValuation, "DiscountedFCF", "14000", "3000");
  // The valuation reads the French accounts: the switch moves none of its figures.
  EXPECT_NEAR(enterprise, enterpriseBefore, 0.01);
  EXPECT_NEAR(netDebt, netDebtBefore, 0.01);
  EXPECT_NEAR(enterprise - netDebt, Cell(shared::biValuation, "DiscountedFCF", "15000", "3000"), 0.01);
  shared::ReleaseBooks();
}

// The program's iteration limit holds on the window-less road too: a limit of one round leaves the
// valuation's circle unsettled, which the recalculation says; the default settles it.
TEST_F(ForecastCircles, TheIterationLimitHoldsAndStoppingBeforeItSettlesIsSaid) {
  if (!QFile::exists(kExample)) GTEST_SKIP() << "examples not built";
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  for (const char* limit : {"1", ""}) {
    SCOPED_TRACE(limit);
    shared::WriteIniString(QStringLiteral("Administrateur"), QStringLiteral("IterMax"), QString::fromLatin1(limit));
    app::CalcLog().Clear();
    LoadDossierForTool(kExample, kProgramDir);
    const auto& lines = app::CalcLog().Lines();
    ASSERT_GE(lines.size(), 2u);
    const bool said = lines[lines.size() - 2].Text.startsWith(QStringLiteral("Recalcul arrêté après 5 itération(s)"));
    EXPECT_EQ(said, *limit != 0) << lines[lines.size() - 2].Text.toStdString();
    EXPECT_EQ(LastLogLine().startsWith(QStringLiteral("CalcOK = True")), *limit == 0) << LastLogLine().toStdString();
  }
  shared::ReleaseBooks();
}
