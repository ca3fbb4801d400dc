// The conditions of the note template and the note scripts' functions evaluated on the model of
// the shipped knowledge base after its analysis run.
#include "KnowledgeBaseRun.h"

#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

// Fixture over the analysed knowledge base: each test gets a fresh TExpertConditions whose Host
// and NoteHost flags the tests read back, so every check of Host state must follow the
// EvalueConditions call it depends on.
class ConditionsTest : public AnalysisRunTest {
protected:
  void SetUp() override {
    // The base SetUp comes first and Demarre second, so every test below evaluates against the
    // model after the run.
    AnalysisRunTest::SetUp();
    Demarre();
  }
  // One condition holding `expression` with the attributes given.
  bool Condition(std::initializer_list<QPair<QString, QString>> attributes, bool affecte = true) {
    // The attribute pairs become the node's attributes as given, so callers pass Expression plus
    // whatever it reads, such as Periode and A; the node is evaluated as a one-element list and
    // affecte is passed through unchanged.
    script::TConditionNode node(attributes);
    return FConditions.Conditions.EvalueConditions({&node}, affecte);
  }
  TExpertConditions FConditions;
};

TEST_F(ConditionsTest, EveryConditionOfTheShippedTemplate) {
  // On the sample dossier every factor is significant in the last year and three years are analysed.
  int evaluees = 0;
  // The XPath picks every element, at any depth, that has a condition child; that parent is what
  // EvalueConditions takes, and the expression text only decides which expectation applies.
  for (pugi::xpath_node x : Module().Concepts().select_nodes("//*[condition]")) {
    const pugi::xml_node parent = x.node();
    const QString expression = QString::fromUtf8(parent.child("condition").attribute("Expression").value());
    // Counted before the branch, so conditions expected to throw count too and the total at the
    // end covers the whole template.
    ++evaluees;
    if (expression == QLatin1String("NotNS(A)") || expression == QLatin1String("Sup(NbrPeriodes,1)")) {
      EXPECT_TRUE(FConditions.EvalueConditions(parent, true)) << expression.toStdString();
      // A true result must also leave Host.bConditionVraie set.
      EXPECT_TRUE(FConditions.Host.bConditionVraie);
    } else if (expression == QLatin1String("IsNS(A)")) {
      EXPECT_FALSE(FConditions.EvalueConditions(parent, true)) << parent.child("condition").attribute("A").value();
    } else if (expression == QLatin1String("ConditionsAffichage(32)")) {
      // No fixed verdict here: the result must follow Host.Options.Graphiques, whatever that
      // option holds on this run.
      EXPECT_EQ(FConditions.EvalueConditions(parent, true), FConditions.Host.Options.Graphiques);
    } else if (expression == QLatin1String("Sup(A,0)")) {
      // A row shown only when its amount is above zero: the provisions of the balance sheet.
      bool shown = false;
      // The expected visibility is recomputed separately: the amount under code A read through
      // NoteHost.Valeur at the last selected period, shown only when strictly positive, so a zero
      // amount hides the row.
      EXPECT_NO_THROW(shown = FConditions.EvalueConditions(parent, true)) << parent.child("condition").attribute("A").value();
      const QString code = QString::fromUtf8(parent.child("condition").attribute("A").value());
      EXPECT_EQ(shown, FConditions.NoteHost.Valeur(code, Defs().PeriodesSelectionnees.back()) > 0) << code.toStdString();
    } else if (expression == QLatin1String("RapportLong")) {
      EXPECT_EQ(FConditions.EvalueConditions(parent, true), FConditions.Host.bRapportLong);
    } else {
      // Anything outside the evaluator's grammar is reported with the condition's XML.
      try {
        // Any expression not handled above must throw EConditionError; returning normally is a
        // failure, and the message must embed the condition element's XML.
        FConditions.EvalueConditions(parent, true);
        ADD_FAILURE() << "no error for " << expression.toStdString();
      } catch (const script::EConditionError& e) {
        EXPECT_TRUE(e.Text().contains("<condition Expression=")) << e.Text().toStdString();
      }
    }
  }
  // Guards against a vacuous pass: if the XPath matched nothing the loop would check nothing.
  EXPECT_GT(evaluees, 30);
  // No message may reach the sink during the whole loop; the only errors allowed are the
  // exceptions caught above.
  EXPECT_TRUE(FSink.Requests.empty());
}

// Each row gives the expression, the Periode attribute and the object bound to A, with the
// expected verdict. With three years "N-1" is index 1, so "N" is the last year and "N-2" and "1"
// the first. TauxCroissance over "1-N" is 13.73 %, so it is bracketed by Sup(...,13.7) and
// Inf(...,13.8), and over "N" it is 0.
TEST_F(ConditionsTest, FunctionsOverTheModel) {
  const QString autonomie = QStringLiteral("Autonomie financière");
  struct Case {
    const char* expression;
    const char* periode;
    const char* objet;
    bool vrai;
  } cases[] = {
      {"Sup(Valeur(A),Pire(A))", "N", "Autonomie financière", true},       // 0.39 against 0.15
      {"Inf(Valeur(A),Meilleur(A))", "N", "Autonomie financière", false},  // 0.39 against 0.30
      {"SupEgal(Valeur(A),0.39)", "N", "Autonomie financière", true},
      {"InfEgal(Valeur(A),0.35)", "1", "Autonomie financière", true},      // 0.346 in the first year
      {"NotNS(A)", "N", "Autonomie financière", true},
      {"IsNS(A)", "N", "Autonomie financière", false},
      {"NotNS(A)", "N", "Aucun objet", false},                            // NS does not round to 1
      {"Egal(NoteIntrinseque(A),4)", "1", "Autonomie financière", true},
      {"Egal(NbrPeriodes,3)", "N", "Autonomie financière", true},
      {"Egal(NbrMois,12)", "N-1", "Autonomie financière", true},
      {"ScenarioHistorique", "N", "Autonomie financière", true},
      {"Diff(Valeur(A),0)", "N-2", "Chiffre d'affaires HT", true},          // "N-2" reads the first year
      {"Egal(Valeur(A),1180000)", "N-2", "Chiffre d'affaires HT", true},
      {"Sup(TauxCroissance(A),13.7)", "1-N", "Chiffre d'affaires HT", true}, // 13.73 %
      {"Inf(TauxCroissance(A),13.8)", "1-N", "Chiffre d'affaires HT", true},
      {"Egal(TauxCroissance(A),0)", "N", "Chiffre d'affaires HT", true},
      {"Sup(TauxCroissance(A),6)", "N-1", "Chiffre d'affaires HT", true},    // 6.09 %
      {"Egal(TauxCroissanceIsNS(A),0)", "1-N", "Chiffre d'affaires HT", true},
      {"NotZero(Valeur(A))", "N", "Chiffre d'affaires HT", true},
      {"Egal(ConditionsAffichage(0),1)", "N", "Autonomie financière", true},
      {"Egal(RapportCorvane,0)", "N", "Autonomie financière", true},
      {"Developpement", "N", "Autonomie financière", false},
  };
  // Each call builds a fresh node, so no row shares a node with another.
  for (const Case& c : cases)
    EXPECT_EQ(Condition({{"Expression", c.expression}, {"Periode", c.periode}, {"A", QString::fromUtf8(c.objet)}}), c.vrai)
        << c.expression << " " << c.periode;
  // The row on "Aucun objet" returned false without a message: an unknown object is silent, unlike
  // an object of the wrong kind in the next test.
  EXPECT_TRUE(FSink.Requests.empty());

  // The intrinsic note of another year leaves the factor as the run left it.
  TFacteur* f = FBuilder->Facteur(autonomie);
  // Index 2 is "N" with three years; the NoteIntrinseque row above asked for year "1", index 0.
  EXPECT_EQ(f->PeriodeObjet, 2);
  EXPECT_EQ(f->Note, 2); // its note on the solvency axis, the last the run computed
}

TEST_F(ConditionsTest, FactorFunctionsOnAnObjectThatIsNoFactor) {
  // The object exists but is not a TFacteur: the verdict is false and exactly one message names
  // the function and the object, in that exact wording.
  EXPECT_FALSE(Condition({{"Expression", "NotNS(A)"}, {"Periode", "N"}, {"A", "Chiffre d'affaires HT"}}));
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, "Condition [NotNS] erreur : Chiffre d'affaires HT n'est pas un TFacteur.");
}

TEST_F(ConditionsTest, NonSignificantFactor) {
  // Zeroing that entry at index 2, the last year, then rerunning the builder makes the factor
  // non-significant in N only; the first year keeps its values and stays significant, as the third
  // check shows.
  DictionnaireModele()->Find("Total du bilan de l'analyse")->SetValeur(2, 0);
  FBuilder->Run();
  EXPECT_TRUE(Condition({{"Expression", "IsNS(A)"}, {"Periode", "N"}, {"A", "Autonomie financière"}}));
  EXPECT_FALSE(Condition({{"Expression", "NotNS(A)"}, {"Periode", "N"}, {"A", "Autonomie financière"}}));
  EXPECT_TRUE(Condition({{"Expression", "NotNS(A)"}, {"Periode", "1"}, {"A", "Autonomie financière"}}));
}

TEST_F(ConditionsTest, VariablesAndTheListRule) {
  // The Variable attribute stores this node's value into Var3; the next node in the same list
  // reads it, so assigne must come before teste.
  script::TConditionNode assigne{{"Expression", "Valeur(A)"}, {"Variable", "3"}, {"Periode", "N"}, {"A", "Endettement financier"}};
  script::TConditionNode teste{{"Expression", "Inf(Var3,1)"}};
  EXPECT_TRUE(FConditions.Conditions.EvalueConditions({&assigne, &teste}, true));
  // Worked: (262000 + 6000) / 278589 ≈ 0.962, below 1, which is why Inf(Var3,1) held.
  EXPECT_NEAR(FConditions.Conditions.Var(3), (262000.0 + 6000) / 278589, 1e-12);
  FConditions.Host.bGenereRapport = true;
  // teste runs alone; the list still yields true, but with bGenereRapport set Host.bConditionVraie
  // is left false.
  EXPECT_TRUE(FConditions.Conditions.EvalueConditions({&teste}, true));
  EXPECT_FALSE(FConditions.Host.bConditionVraie); // batch report without definitions
}

// Expressions starting with '!' are run as scripts and the verdict follows what the script prints:
// Print(true) gives true, while PrintLn(True) and a false printed value give false. Inside quoted
// names an apostrophe is doubled, and an element can be named by its code instead of its label.
TEST_F(ConditionsTest, ScriptConditionsReachTheNoteFunctions) {
  struct Case {
    const char* script;
    bool vrai;
  } cases[] = {
      {"!Print(NbrMois('N') = 12)", true},
      {"!Print(DansIntervalle('Autonomie financière', 'N', 0.3, 0.4))", true},
      {"!Print(DansIntervalle('Autonomie financière', '1', 0.35, 0.4))", false},
      {"!Print(QualifTendance('Chiffre d''affaires HT', '1-N') = 'nette')", true},
      {"!Print(TauxCroissance('Chiffre d''affaires HT', 'N-1') > 6)", true},
      {"!Print(Sign(TauxCroissance('Chiffre d''affaires HT', '1-N')) = 1)", true},
      {"!Print(NotZero('Chiffre d''affaires HT', 'N'))", true},
      {"!Print(Qualificatif('Autonomie financière', 'N') ? '')", true},
      {"!Print(NotZero('290100000', 'N'))", true}, // by code
      {"!Print(EstVrai('Métaphore'))", false},
      {"!if RapportCourt then Print(True)", true},
      {"!Print(true)", true},
      {"!PrintLn(True)", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Condition({{"Expression", QString::fromUtf8(c.script)}}), c.vrai) << c.script;
  EXPECT_TRUE(FSink.Requests.empty());

  // An unknown element name gives false without a message; the syntax error below is the only one
  // reported, hence the count of one.
  EXPECT_FALSE(Condition({{"Expression", "!Print(NotZero('Inconnu', 'N'))"}}));
  EXPECT_FALSE(Condition({{"Expression", "!if then"}}));
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.contains("Syntax Error")) << FSink.Requests[0].text.toStdString();
}

TEST_F(ConditionsTest, NoteFunctionsSetTheElementsPeriodBack) {
  // The NoteHost methods are called directly here; Valeur at index 0 is 222961/643961 ≈ 0.3462,
  // the 0.346 the "1" row of FunctionsOverTheModel relies on.
  TExpertNoteScriptHost& h = FConditions.NoteHost;
  TFacteur* f = FBuilder->Facteur("Autonomie financière");
  EXPECT_NEAR(h.Valeur("Autonomie financière", 0), 222961.0 / 643961, 1e-12);
  EXPECT_EQ(h.Qualificatif("Autonomie financière", 2), f->GetQualificatif());
  // After Qualificatif for index 2 the factor is still on index 2 with note 2, where the run left
  // it.
  EXPECT_EQ(f->PeriodeObjet, 2);
  EXPECT_EQ(f->Note, 2);
  EXPECT_EQ(h.NbrMois(0), 12);
  EXPECT_EQ(h.ScenarioOfPosition(2), 2);
  // "N-1" maps to index 1 with three years, which places "N" at 2 and "N-2" at 0.
  EXPECT_EQ(script::PeriodIndex("N-1", h), 1);
  EXPECT_TRUE(h.ElementExists("2-9010-0000"));
  EXPECT_FALSE(h.ElementExists("Inconnu"));
}

} // namespace
