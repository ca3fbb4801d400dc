// The choice of analysed periods on dossiers of six periods made from the sample: defaults for
// history, chained and independent forecasts, the refusals of the dialog, unavailable periods.
#include "NoteTestSupport.h"

#include "expert/engine/analysis/Scenario.h"
#include "expert/note/FrmChoixExercices.h"
#include "shared/XmlFile.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::note::testing;

namespace {

class PeriodesTest : public NoteRunTest {
protected:
  // The sample dossier widened to six periods (4 to 6 repeat 1 to 3) with the given flags:
  // history present, forecasts present, forecasts chained ("0") or independent.
  void SixPeriodes(const char* historique, const char* previsions, const char* chaine) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(Path("expert.xml").toLocal8Bit().constData()));
    pugi::xml_node fields = doc.child("DATAPACKET").child("METADATA").child("FIELDS");
    for (int n = 4; n <= 6; ++n)
      for (const char* p : {"V", "R"}) {
        pugi::xml_node f = fields.append_child("FIELD");
        f.append_attribute("attrname") = (QByteArray(p) + QByteArray::number(n)).constData();
      }
    for (pugi::xml_node row : doc.child("DATAPACKET").child("ROWDATA").children("ROW")) {
      for (int n = 4; n <= 6; ++n)
        for (const char* p : {"V", "R"}) {
          const QByteArray from = QByteArray(p) + QByteArray::number(n - 3), to = QByteArray(p) + QByteArray::number(n);
          if (row.attribute(from.constData())) row.append_attribute(to.constData()) = row.attribute(from.constData()).value();
        }
      const QByteArray code = row.attribute("CODE").value();
      if (code == "299999979") row.attribute("LIBELLE") = historique;
      if (code == "299999971") row.attribute("LIBELLE") = previsions;
      if (code == "299999983") row.attribute("LIBELLE") = chaine;
      if (code == "299999959")
        for (int n = 1; n <= 6; ++n) row.attribute(("V" + QByteArray::number(n)).constData()) = n <= 3 ? "Réel" : "Prévision";
    }
    ASSERT_TRUE(doc.save_file(Path("expert.xml").toLocal8Bit().constData()));
  }
  std::vector<int> Analysees() const {
    std::vector<int> out;
    for (int i = 0; i < int(FChoix.ListePeriodes.size()); ++i)
      if (FChoix.ListePeriodes[std::size_t(i)].Analysee) out.push_back(i);
    return out;
  }
  std::vector<int> Visualisees() const {
    std::vector<int> out;
    for (int i = 0; i < int(FChoix.ListePeriodes.size()); ++i)
      if (FChoix.ListePeriodes[std::size_t(i)].Visualisee) out.push_back(i);
    return out;
  }
};

TEST_F(PeriodesTest, DefaultsForHistoryChainedAndIndependentForecasts) {
  const struct {
    const char *historique, *previsions, *chaine;
    std::vector<int> analysees, visualisees;
    int selection;
  } cas[] = {
      // History and forecasts: the historical years analysed, the last of them selected.
      {"1", "1", "0", {0, 1, 2}, {}, 2},
      // Chained forecasts only: every period analysed, the last selected.
      {"0", "1", "0", {0, 1, 2, 3, 4, 5}, {}, 5},
      // Independent forecasts only: the second one counted, first and last shown, the last but one selected.
      {"0", "1", "1", {1, 4}, {0, 5}, 4},
  };
  for (const auto& c : cas) {
    SetUp();
    SixPeriodes(c.historique, c.previsions, c.chaine);
    FChoix = TChoixPeriodes();
    Demarre();
    EXPECT_EQ(FChoix.ListePeriodes.size(), 6u);
    EXPECT_EQ(Analysees(), c.analysees) << c.historique << c.chaine;
    EXPECT_EQ(Visualisees(), c.visualisees) << c.historique << c.chaine;
    EXPECT_EQ(FChoix.PeriodeSelection, c.selection) << c.historique << c.chaine;
    EXPECT_EQ(Defs().PeriodeCourante, c.selection);
    TearDown();
  }
}

// The labels of the forecasts left out of the analysis: italic, as the legend's "Scénario
// indépendant", only when the forecasts are independent scenarios, never for a chained plan.
TEST_F(PeriodesTest, OnlyIndependentForecastsReadAsIndependentScenarios) {
  const struct {
    const char* chaine;
    bool italique[6];
  } cas[] = {// A chained plan: its years are no scenario of their own.
             {"0", {false, false, false, false, false, false}},
             // Independent scenarios, the second one selected: they are, and the history is another scenario's.
             {"1", {true, true, true, true, true, true}}};
  for (const auto& c : cas) {
    SetUp();
    SixPeriodes("1", "1", c.chaine);
    FChoix = TChoixPeriodes();
    TExpertBuilder& b = Demarre();
    for (int i = 0; i < 6; ++i) {
      const TStyleLibelle s = TfrmChoixExercices::StyleLibelle(FChoix, b, i);
      EXPECT_EQ(s.Italique, c.italique[i]) << c.chaine << " period " << i;
      // A forecast left out of a chained plan is no longer navy italic, the legend's independent scenario.
      if (i >= 3 && !FChoix.ListePeriodes[std::size_t(i)].Analysee && !FChoix.ListePeriodes[std::size_t(i)].Visualisee)
        EXPECT_EQ(s.Couleur, QColor(0, 0, 128)) << i;
    }
    TearDown();
  }
}

TEST_F(PeriodesTest, RefusalsOfTheDialog) {
  TExpertBuilder& b = Demarre();
  FChoix.Selectionne(1, b);
  const auto jamais = [](const QString&) { return false; };
  QString refus;
  // A later period is refused with the message naming the selected one.
  EXPECT_FALSE(FChoix.BasculeChoix(2, b, jamais, refus));
  EXPECT_EQ(refus, "Vous ne pouvez inclure dans l'analyse une période postérieure à la période Sélectionnée \"" +
                       b.Scenarios.GetScenario(1)->GetTitre() + "\"");
  EXPECT_FALSE(FChoix.ListePeriodes[2].Analysee);
  // The selected period's box stays checked; an analysed period stays shown.
  EXPECT_FALSE(FChoix.BasculeChoix(1, b, jamais, refus));
  EXPECT_TRUE(FChoix.ListePeriodes[1].Analysee);
  EXPECT_FALSE(FChoix.BasculeVisu(0));
  EXPECT_TRUE(FChoix.ListePeriodes[0].Analysee);
  // An earlier period leaves the analysis and is shown instead, then comes back.
  EXPECT_TRUE(FChoix.BasculeChoix(0, b, jamais, refus));
  EXPECT_FALSE(FChoix.ListePeriodes[0].Analysee);
  EXPECT_TRUE(FChoix.ListePeriodes[0].Visualisee);
  EXPECT_TRUE(FChoix.Selectionnable(0, b));
  EXPECT_TRUE(FChoix.BasculeVisu(0));
  EXPECT_FALSE(FChoix.ListePeriodes[0].Visualisee);
  EXPECT_TRUE(FChoix.BasculeChoix(0, b, jamais, refus));
  EXPECT_TRUE(FChoix.ListePeriodes[0].Analysee);
  // OK with the choice: the analysed periods and the trend flag follow.
  FChoix.Valide(b);
  EXPECT_EQ(Defs().PeriodesSelectionnees, (std::vector<int>{0, 1}));
  EXPECT_EQ(Defs().PeriodeCourante, 1);
}

TEST_F(PeriodesTest, ASecondIndependentScenarioNeedsConfirmation) {
  SixPeriodes("0", "1", "1");
  TExpertBuilder& b = Demarre();
  ASSERT_EQ(FChoix.PeriodeSelection, 4);
  // Period 1 analysed by default; take it out, then ask to include period 2.
  QString refus;
  int questions = 0;
  const auto non = [&](const QString& q) {
    ++questions;
    EXPECT_TRUE(q.startsWith("Un scénario indépendant a déjà été sélectionné"));
    return false;
  };
  EXPECT_TRUE(FChoix.BasculeChoix(1, b, non, refus));
  EXPECT_FALSE(FChoix.BasculeChoix(2, b, non, refus));
  EXPECT_EQ(questions, 1);
  EXPECT_FALSE(FChoix.ListePeriodes[2].Analysee);
  EXPECT_TRUE(FChoix.BasculeChoix(2, b, [](const QString&) { return true; }, refus));
  EXPECT_TRUE(FChoix.ListePeriodes[2].Analysee);
}

TEST_F(PeriodesTest, SelectingAnotherIndependentScenarioTakesThePreviousOneOut) {
  // Independent forecasts: periods 2 and 5 (indexes 1 and 4) analysed, 5 selected.
  SixPeriodes("0", "1", "1");
  TExpertBuilder& b = Demarre();
  ASSERT_EQ(FChoix.PeriodeSelection, 4);
  // Selecting period 6: period 5 leaves the analysis and stays shown.
  FChoix.Selectionne(5, b);
  EXPECT_EQ(FChoix.PeriodeSelection, 5);
  EXPECT_EQ(Analysees(), (std::vector<int>{1, 5}));
  EXPECT_TRUE(FChoix.ListePeriodes[4].Visualisee);
  // Once a second independent scenario is accepted, the one left stays in the analysis.
  FChoix.Selectionne(4, b);
  QString refus;
  ASSERT_TRUE(FChoix.BasculeChoix(2, b, [](const QString&) { return true; }, refus));
  FChoix.Selectionne(5, b);
  EXPECT_EQ(FChoix.PeriodeSelection, 5);
  EXPECT_EQ(Analysees(), (std::vector<int>{1, 2, 4, 5}));
}

TEST_F(PeriodesTest, UnavailablePeriodsHaveEmptyEntriesAtTheirIndex) {
  // Six periods declared, forecasts absent: entries 3 to 5 exist and are empty.
  SixPeriodes("1", "0", "0");
  TExpertBuilder& b = Demarre();
  ASSERT_EQ(FChoix.ListePeriodes.size(), 6u);
  for (int i = 3; i < 6; ++i) EXPECT_TRUE(FChoix.ListePeriodes[std::size_t(i)].Vide) << i;
  FChoix.Selectionne(4, b);
  EXPECT_EQ(FChoix.PeriodeSelection, 2);
  QString refus;
  EXPECT_FALSE(FChoix.BasculeChoix(4, b, {}, refus));
  EXPECT_FALSE(FChoix.BasculeVisu(4));
  EXPECT_EQ(Defs().PeriodesSelectionnees, (std::vector<int>{0, 1, 2}));
}

} // namespace
