// Graph loading, labels, scale, zero points and hints on the real model books of the example
// dossier, through the real chart and its link to the parameter book.
#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/GraphLabels.h"
#include "main/output/graphs/GraphModel.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/NewDossier.h"
#include "GraphTestSupport.h"
#include "main/params/DossierParams.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/DossierSettings.h"
#include "platform/chart/Chart.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "shared/Books.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::graphs;

namespace {

class GraphModelTest : public test::TDossierTest {
public:
  void SetUp() override {
    // Every test of this fixture needs the example dossier, so without it each one is skipped
    // rather than failed.
    if (!LoadExample()) GTEST_SKIP() << "no example dossier built";
    Params = shared::GetBookByIndex(shared::biParams);
    // The chart gets a fixed size so that layout-dependent results repeat from run to run.
    Chart.resize(1200, 800);
  }
  void TearDown() override {
    // The model is dropped before the books are released, so no model outlives the books it was
    // loaded from.
    Model.reset();
    shared::ReleaseBooks();
  }
  TGraphModel& Make(int kind) {
    // Each call replaces the previous model. The returned reference stays valid until the next
    // Make or TearDown. A failed load is reported with LastError, but the test goes on.
    Model = std::make_unique<TGraphModel>(Chart);
    EXPECT_TRUE(Model->LoadGraph(kind)) << "kind " << kind << ": " << Model->LastError().toStdString();
    return *Model;
  }
  // The cell of a named range (`above` rows higher, column `column` or the range's own).
  QString TextAbove(const QString& range, int above, int column) {
    // This moves the parameter book's selection, so anything that reads SelStartRow afterwards
    // sees the named range.
    Params->SetSelection(range);
    return Params->Text(Params->SelStartRow() - above, column);
  }
  void SetNamed(const QString& name, const QString& entry) {
    Params->SetSelection(name);
    // The entry goes to the top-left cell of the name, and the recalculation lets dependent
    // formulas see it before any graph loads.
    Params->SetEntry(Params->SelStartRow(), Params->SelStartCol(), entry);
    Params->Recalc();
  }

  shared::TBookRef Params;
  chart::TChart Chart;
  std::unique_ptr<TGraphModel> Model;
};

} // namespace

TEST_F(GraphModelTest, EveryKindLoadsItsRangeWithTitlesAndSeries) {
  for (int kind = 1; kind <= kGraphKindCount; ++kind) {
    SCOPED_TRACE(kind);
    TGraphModel& m = Make(kind);
    const QString range = QString::fromLatin1(GraphKindInfo(kind)->Range);
    EXPECT_EQ(m.RangeName(), range);
    EXPECT_EQ(m.Tag(), 1);
    EXPECT_TRUE(Chart.LinkRange().startsWith(QStringLiteral("[admin.ztw]P!"))) << Chart.LinkRange().toStdString();
    EXPECT_EQ(Chart.LinkBook(), "admin.ztw");
    EXPECT_EQ(Chart.LinkMode(), chart::lmAutomatic);
    EXPECT_TRUE(Chart.Repaint());
    ASSERT_GT(Chart.SeriesCount(), 0);
    ASSERT_GT(Chart.PointCount(), 0);
    const int titleColumn = kind == 1 ? Params->SelStartCol() : 4; // selection restored: read again below
    Params->SetSelection(range);
    // The text cells sit one column left of the range for kind 1 and in column 4 for the other
    // kinds.
    const int column = kind == 1 ? Params->SelStartCol() - 1 : 4;
    (void)titleColumn;
    // The title is the cell's text; the value axis title carries the unit once.
    EXPECT_EQ(Chart.Title().Text, TextAbove(range, 5, column));
    EXPECT_FALSE(Chart.Title().Text.isEmpty());
    EXPECT_EQ(m.Toolbar().Caption, TextAbove(range, 5, column - 1));
    EXPECT_FALSE(m.AxisUnit().isEmpty());
    // An axis that does not start at 0 says so in its title.
    const bool offZero = Chart.ValueAxisMinimum() > 0 || Chart.ValueAxisMaximum() < 0;
    // When the whole axis lies on one side of zero, the off-zero note is appended after the title
    // and unit.
    EXPECT_EQ(Chart.ValueAxis().Title, TitleWithUnit(TextAbove(range, 4, column), m.AxisUnit()) + (offZero ? OffZeroAxisNote() : QString()));
    EXPECT_EQ(Chart.Footnote().Text, TextAbove(range, 3, column));
    ASSERT_GE(m.SeriesItems().size(), 2u);
    EXPECT_EQ(m.SeriesItems()[0].Text, "TOUS");
    for (const TSeriesItem& item : m.SeriesItems()) {
      EXPECT_FALSE(item.Text.contains("***")) << item.Text.toStdString();
      EXPECT_FALSE(item.Text.startsWith("Series")) << item.Text.toStdString();
    }
    EXPECT_EQ(m.Toolbar().ScenarioVisible, kind == 1);
    EXPECT_EQ(m.Toolbar().RampUpVisible, kind >= 6);
    EXPECT_EQ(m.Toolbar().TraitsVisible, IsLineKind(kind));
    // No zero value is drawn (the break-even graph keeps its zeros).
    if (kind == 1) continue;
    for (int s = 1; s <= Chart.SeriesCount(); ++s)
      for (int p = 1; p <= Chart.PointCount(); ++p) {
        double v = 1;
        // Points with no value return false and are not checked, so any zero that was cleared out
        // of the chart passes.
        if (Chart.GetPointValue(s, p, v)) EXPECT_NE(v, 0) << s << "/" << p;
      }
  }
}

TEST_F(GraphModelTest, BreakEvenScenariosFollowTheirRanges) {
  TGraphModel& m = Make(1);
  // The list holds three scenarios and the second one is selected after loading. Selecting index i
  // switches the range to fiSdr(i+1).
  ASSERT_EQ(m.Toolbar().ScenarioItems.size(), 3);
  EXPECT_EQ(m.Toolbar().ScenarioIndex, 1);
  for (int i = 0; i < 3; ++i) {
    m.SelectScenario(i);
    EXPECT_EQ(m.RangeName(), QStringLiteral("fiSdr%1").arg(i + 1));
    EXPECT_GT(Chart.PointCount(), 0);
  }
}

// Each break-even range's title cell names its scenario as the scenario list does: in the
// three-year plan the year the range plots, else the scenario's two words.
TEST_F(GraphModelTest, BreakEvenTitlesNameTheirScenarioAsTheListDoes) {
  struct TCase { const char* Mode; const char* Words[3]; };
  const TCase cases[] = {{"0", {"Prévision N+1", "Prévision N+2", "Prévision N+3"}},
                         {"1", {"Hypothèse Prudente", "Hypothèse probable", "Hypothèse pessimiste"}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Each pass writes the mode and the twelve title words before calling Make, so the model reads
    // the new words on its next load.
    params::SetParamValue(QStringLiteral("10010001200"), QString::fromLatin1(c.Mode));
    const char* const titles[] = {"Hypothèse", "Hypothèse", "Hypothèse", "Prudente", "probable", "pessimiste",
                                  "Prévision", "Prévision", "Prévision", "N+1", "N+2", "N+3"};
    // The codes run from 10010000700 for k = 0 up to 10010000810 for k = 11, in steps of 10.
    for (int k = 0; k < 12; ++k) params::SetParamValue(QString::number(10010000700LL + 10 * k), QString::fromUtf8(titles[k]));
    Params->Recalc();
    TGraphModel& m = Make(1);
    for (int i = 0; i < 3; ++i) {
      const QString words = QString::fromUtf8(c.Words[i]);
      EXPECT_EQ(m.Toolbar().ScenarioItems.value(i).toStdString(), words.toStdString());
      m.SelectScenario(i);
      // In mode 0 a title ends in "Prévision N+k", and in mode 1 it ends in "Hypothèse" followed
      // by the scenario's word.
      EXPECT_TRUE(Chart.Title().Text.endsWith(QStringLiteral(" – ") + words)) << Chart.Title().Text.toStdString();
      if (c.Mode[0] == '0')
        for (const char* scenarioWord : {"optimiste", "probable", "pessimiste"})
          EXPECT_FALSE(Chart.Title().Text.contains(QLatin1String(scenarioWord))) << Chart.Title().Text.toStdString();
    }
  }
}

TEST_F(GraphModelTest, MarginLabelsPeriodsAndScaleAfterARecalculation) {
  TGraphModel& m = Make(3);
  // Period captions from the first label level; "Clôture" labels shortened.
  int captions = 0;
  // Only non-empty captions are counted, so at least one period must carry a label.
  for (const QString& c : m.PeriodCaptions()) captions += c.isEmpty() ? 0 : 1;
  EXPECT_GT(captions, 0);
  bool sawCloture = false;
  for (int p = 1; p <= Chart.PointCount(); ++p)
    for (int level = 1; level <= Chart.DataGrid().RowLabelCount(); ++level) {
      const QString label = Chart.PointLabel(p, level);
      EXPECT_FALSE(label.contains(QStringLiteral("Clôture"))) << label.toStdString();
      // A shortened closing label begins with two spaces followed by some text, as PeriodRowLabel
      // builds it.
      sawCloture |= label.startsWith(QStringLiteral("  ")) && !label.trimmed().isEmpty();
    }
  EXPECT_TRUE(sawCloture);
  EXPECT_EQ(Chart.ValueAxis().LabelFormat, ValueAxisFormat());

  // A scale change recalculates the parameter book: the linked figures follow.
  double before = 0, after = 0;
  int series = 1, point = 1;
  // This finds the first point of series 1 that has a value, since zero points carry none.
  for (; point <= Chart.PointCount() && !Chart.GetPointValue(series, point, before); ++point) {}
  ASSERT_TRUE(Chart.GetPointValue(series, point, before));
  const int item = m.Toolbar().ScaleIndex;
  // The test toggles between items 0 and 1. Going from 0 to 1 divides each figure by 1 000, so
  // after × 1 000 should match before within a relative 1e-6.
  m.SetScale(item == 0 ? 1 : 0);
  ASSERT_TRUE(Chart.GetPointValue(series, point, after));
  EXPECT_NEAR(item == 0 ? after * 1000 : after / 1000, before, std::abs(before) * 1e-6 + 1e-9);
  ASSERT_TRUE(m.LoadGraph(3));
  // A reload reads the factor written back by SetScale, so the toolbar index follows the new item.
  EXPECT_EQ(m.Toolbar().ScaleIndex, item == 0 ? 1 : 0) << "a reload reads the scale from the factor";
}

TEST_F(GraphModelTest, AutomaticScaleOnTheFirstLoadOnly) {
  // The factor is reset to 1 before the first load, so that the automatic choice has something to
  // act on.
  SetNamed("FacteurEchelle", "1");
  TGraphModel& m = Make(4);
  Params->SetSelection("FacteurEchelle");
  const double factor = Params->Number(Params->SelStartRow(), Params->SelStartCol());
  EXPECT_EQ(ScaleItemOfFactor(factor), m.Toolbar().ScaleIndex);
  // The model puts the scale text it chose into the shared state that other windows read.
  EXPECT_EQ(GraphShared().ScaleText, ScaleText(m.Toolbar().ScaleIndex));
  m.SetScale(0);
  ASSERT_TRUE(m.LoadGraph(4));
  // Once a graph has been loaded, a later load keeps the item the user chose rather than choosing
  // again.
  EXPECT_EQ(m.Toolbar().ScaleIndex, 0) << "no automatic choice once loaded";
}

TEST_F(GraphModelTest, BadInputGivesAMessageAndRepaintingStaysOn) {
  struct TCase {
    const char* Name;
    int Kind;
    std::function<void(GraphModelTest&)> Spoil;
    bool Loads;
  } cases[] = {
      {"AffGrafCount abc", 3, [](GraphModelTest& t) { t.SetNamed("AffGrafCount", "'abc"); }, false},
      {"missing range", 7, [](GraphModelTest& t) { t.Params->DeleteName("fiTresGen"); }, false},
      {"malformed template", 5,
       [](GraphModelTest& t) {
         // A truncated file is written at the user's copy of the kind 5 template, which the
         // template lookup prefers over the shipped one.
         QDir(t.Data.path()).mkpath("zelvane/charts");
         QFile f(t.Data.path() + "/zelvane/charts/bilans.vtc");
         ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         f.write("<chart><look type=");
       },
       false},
      {"AffGrafCount2 zero", 2, [](GraphModelTest& t) { t.SetNamed("AffGrafCount2", "'0"); }, true},
  };
  // The cases run in order on the same book, and no spoil is undone, so each later case loads on
  // top of the earlier changes.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    c.Spoil(*this);
    Model = std::make_unique<TGraphModel>(Chart);
    EXPECT_EQ(Model->LoadGraph(c.Kind), c.Loads);
    EXPECT_EQ(Model->LastError().isEmpty(), c.Loads);
    // Repaint must still be on after a failed load, or the chart would stop redrawing.
    EXPECT_TRUE(Chart.Repaint());
    // An empty kind 2 graph loads without error but still leaves Tag at 0.
    EXPECT_EQ(Model->Tag(), c.Loads && c.Kind != 2 ? 1 : 0);
    if (c.Kind == 2) EXPECT_FALSE(Chart.Title().Text.isEmpty()) << "an empty plot with its title";
  }
}

TEST_F(GraphModelTest, ThicknessFromTheParameterElseTheDefault) {
  // The default of 4 is used only when the parameter text does not give a width. The cases "x" and
  // "" fall back to it.
  GraphShared().DefaultLineWidth = 4;
  const struct {
    const char* Param;
    double Width;
  } cases[] = {{"2", 2}, {"x", 4}, {"", 4}};
  for (const auto& c : cases) {
    params::SetParamValue("10010004370", c.Param);
    TGraphModel& m = Make(7);
    for (int s = 1; s <= Chart.SeriesCount(); ++s) EXPECT_EQ(Chart.Series(s).PenWidth, c.Width) << c.Param;
    EXPECT_EQ(m.Toolbar().TraitsIndex, 3);
  }
}

TEST_F(GraphModelTest, HintsPerKind) {
  // Break-even: a = 600 000 (column 4), b = 800 000 (column 18) on row 1.
  {
    TGraphModel& m = Make(1);
    Chart.DataGrid().SetData(1, 4, 600000);
    Chart.DataGrid().SetData(1, 18, 800000);
    // The hint shows a as 75% of b (600 000 / 800 000), and series 5 shows the remaining 25%.
    EXPECT_TRUE(m.ComposeHint(5, 2).endsWith(QStringLiteral("Valeur : 25%"))) << m.HintText.toStdString();
    EXPECT_TRUE(m.ComposeHint(3, 2).endsWith(QStringLiteral("Pourcentage au seuil de rentabilité : 75%"))) << m.HintText.toStdString();
    EXPECT_EQ(m.ComposeHint(1, 2), Chart.LegendText(1)) << "series 1 has no value line";
    Chart.DataGrid().SetData(1, 18, 0);
    // With b set to zero the ratio is left out of the hint, so nothing is divided by zero.
    EXPECT_FALSE(m.ComposeHint(5, 2).contains("Valeur")) << "a zero total leaves the ratio out";
  }
  // Treasury lines carry the month.
  {
    TGraphModel& m = Make(7);
    EXPECT_TRUE(m.ComposeHint(1, 4).contains(QStringLiteral(" au mois 4"))) << m.HintText.toStdString();
  }
  // Margins in percent mode: one decimal and "%", no share.
  {
    // Percent mode is a global setting, so it is switched off again before the next block.
    app::GraphPercentageMode() = true;
    TGraphModel& m = Make(3);
    int point = 1;
    double v = 0;
    while (point <= Chart.PointCount() && !Chart.GetPointValue(1, point, v)) ++point;
    const QString hint = m.ComposeHint(1, point);
    EXPECT_TRUE(hint.contains(text::FormatFloat("##0.0", v) + " %")) << hint.toStdString();
    EXPECT_FALSE(hint.contains("%)")) << hint.toStdString();
    app::GraphPercentageMode() = false;
  }
  // Balance sheets: the day figures of row 290 and below, 15 rows further down in display mode 1.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    app::Zelvane().DisplayMode = mode;
    TGraphModel& m = Make(4);
    const QString caption = Params->Text(3, 290, 34);
    ASSERT_FALSE(caption.isEmpty());
    // In display mode 1 the day figure is read 15 rows lower, from row 306 instead of 291.
    const QString days = text::FormatFloat("##0", Params->Number(3, 291 + (mode == 1 ? 15 : 0), 34));
    const QString hint = m.ComposeHint(5, 1);
    EXPECT_TRUE(hint.contains(caption + " : " + days + " ")) << hint.toStdString();
  }
}

TEST_F(GraphModelTest, UnitTextShortensTheColumnUnitLabel) {
  // These three parameters are set before the load so that the model builds its column unit labels
  // from them.
  params::SetParamValue("10010004510", "1");
  params::SetParamValue("10010004870", "euros");
  params::SetParamValue("10010004450", "6");
  TGraphModel& m = Make(4);
  ASSERT_TRUE(m.UnitLabelsActive());
  EXPECT_TRUE(m.ColumnUnitLabels()[0].endsWith(" euros")) << m.ColumnUnitLabels()[0].toStdString();
  const QString unit = m.PointUnitText(1);
  // The per-point unit uses the shortened form, so "x 1…" never shows in a hint.
  EXPECT_FALSE(unit.contains(QStringLiteral("x 1"))) << unit.toStdString();
}

// Another dossier opened over the same window: the link reads the new parameter book.
TEST_F(GraphModelTest, ANewDossierIsFollowed) {
  TGraphModel& m = Make(3);
  // The old book reference is kept only to prove that the reload produced a different object.
  const shared::TBookRef first = Params;
  const double before = [&] {
    double v = 0;
    for (int p = 1; p <= Chart.PointCount(); ++p)
      if (Chart.GetPointValue(1, p, v)) return v;
    return 0.0;
  }();
  shared::ReleaseBooks();
  dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
  Params = shared::GetBookByIndex(shared::biParams);
  ASSERT_NE(Params, first);
  // The same example dossier is reloaded, so the figures differ only because of this new factor,
  // and only if the link reads the new book.
  SetNamed("FacteurEchelle", "0.000001");
  ASSERT_TRUE(m.LoadGraph(3));
  double after = 0;
  for (int p = 1; p <= Chart.PointCount(); ++p)
    if (Chart.GetPointValue(1, p, after)) break;
  EXPECT_NE(after, before) << "the figures come from the new book";
}

// A dossier made by the new-dossier wizard without a currency preference counts in euros: its
// columns' entry currency codes and the graphs' value axis say so.
TEST_F(GraphModelTest, ANewDossierCountsInEuros) {
  shared::ReleaseBooks();
  // The dossier model files have to be open before CreateNewDossier can build a dossier from them.
  dossier::OpenDossierModels(test::kProgramDir, true);
  dossier::TNewDossierChoices c;
  c.History = true;
  c.Forecast = true;
  c.Directory = Data.filePath(QStringLiteral("nouveau"));
  QDir().mkpath(c.Directory);
  c.Name = QStringLiteral("En euros");
  ASSERT_TRUE(dossier::CreateNewDossier(c));
  // This checks six codes from 10010004630 to 10010004680, plus each code + 180, expecting the
  // code "EUR" and the name "Euro".
  for (long long code = 10010004630LL; code <= 10010004680LL; code += 10) {
    EXPECT_EQ(params::GetParamValue(QString::number(code)), QStringLiteral("EUR")) << code;
    EXPECT_EQ(params::GetParamValue(QString::number(code + 180)), QStringLiteral("Euro")) << code + 180;
  }
  Params = shared::GetBookByIndex(shared::biParams);
  TGraphModel& m = Make(3);
  // A new dossier starts at scale item 0, so the unit carries no prefix.
  EXPECT_EQ(m.AxisUnit(), QStringLiteral("EUR")); // nothing entered yet: units
  m.SetScale(1); // thousands, as amounts of a return would set it
  // SetScale alone is not enough here: the axis unit and title are rebuilt only after UpdateTitles
  // is called.
  m.UpdateTitles();
  EXPECT_EQ(m.AxisUnit(), QStringLiteral("k EUR"));
  EXPECT_TRUE(Chart.ValueAxis().Title.endsWith(QStringLiteral("(k EUR)"))) << Chart.ValueAxis().Title.toStdString();
}
