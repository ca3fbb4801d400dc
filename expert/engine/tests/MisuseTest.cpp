// What an editor or a knowledge-base author can do wrong: component cycles, unknown names, too
// many periods, huge strings in scripts and conditions. Each gives an error, never a crash.
#include "KnowledgeBaseRun.h"

#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "platform/script/ScriptEngine.h"
#include "platform/script/ScriptEvaluation.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

class ComponentsTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
  }
  template <class T> T* Objet(const QString& nom, Extended v = 1) {
    auto o = std::make_unique<T>();
    o->Libelle = nom;
    o->MultiplyBy = 1;
    o->SetLongueur(1);
    o->SetValeur(0, v);
    return static_cast<T*>(DictionnaireModele()->Add(std::move(o)));
  }
  static QStringList Noms(const TComposantes* list) {
    QStringList out;
    if (list)
      for (TObjBase* o : *list) out << o->Libelle;
    return out;
  }
};

TEST_F(ComponentsTest, CyclesAreRefusedNamingTheFactors) {
  auto* x = Objet<TElementaire>("X", 4);
  auto* a = Objet<TFacteur>("A");
  auto* b = Objet<TFacteur>("B");
  auto* c = Objet<TFacteur>("C");
  a->SetComposantesStr("X;B", false);
  b->SetComposantesStr("C", false);
  c->SetComposantesStr("X", false);
  struct Case {
    TFacteur* facteur;
    const char* composantes;
    bool filtres;
    const char* chemin; // nullptr: accepted
  } cases[] = {
      {a, "A", false, "A -> A"},
      {c, "X;A", false, "C -> A -> B -> C"},
      {b, "A", false, "B -> A -> B"},
      {c, "A", true, "C -> A -> B -> C"}, // a filter is computed before the factor too
      {c, "X", true, nullptr},
      {a, "A", true, nullptr}, // the factor itself among its filters is passed over
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.facteur->Libelle.toStdString()) + " <- " + k.composantes);
    const QStringList avant = Noms(k.facteur->Composantes.get());
    const int utilisations = x->NbUtilisations;
    try {
      if (k.filtres)
        k.facteur->SetFiltresStr(k.composantes);
      else
        k.facteur->SetComposantesStr(k.composantes, true);
      EXPECT_FALSE(k.chemin);
    } catch (const EExpertError& e) {
      ASSERT_TRUE(k.chemin) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromLatin1(k.chemin))) << e.Message().toStdString();
      EXPECT_EQ(Noms(k.facteur->Composantes.get()), avant);
      EXPECT_EQ(x->NbUtilisations, utilisations);
    }
    // Whatever was kept computes.
    a->SetPeriode(0);
  }
  EXPECT_EQ(a->GetValeurCourante(), 1); // no formula: the loaded value
}

TEST_F(ComponentsTest, UseCountsFollowReplacedAndRemovedComponents) {
  auto* x = Objet<TElementaire>("X");
  auto* y = Objet<TElementaire>("Y");
  auto* f = Objet<TFacteur>("F");
  auto* g = Objet<TFacteur>("G");
  f->SetComposantesStr("X;Y", false);
  g->SetComposantesStr("Y;F", false);
  EXPECT_EQ(x->NbUtilisations, 1);
  EXPECT_EQ(y->NbUtilisations, 2);
  EXPECT_EQ(f->NbUtilisations, 1);
  f->SetComposantesStr("Y", true); // X removed
  EXPECT_EQ(x->NbUtilisations, 0);
  EXPECT_EQ(y->NbUtilisations, 2);
  f->SetComposantesStr("Y;Y", false); // one use per list entry
  EXPECT_EQ(y->NbUtilisations, 3);
  g->SetComposantesStr("", true);
  EXPECT_EQ(y->NbUtilisations, 2);
  EXPECT_EQ(f->NbUtilisations, 0);
  EXPECT_EQ(Noms(g->Composantes.get()), QStringList());
}

class MisuseRunTest : public AnalysisRunTest {};

TEST_F(MisuseRunTest, UnknownComponentEndsTheListWithoutCrash) {
  TExpertBuilder& b = Demarre();
  TFacteur* f = b.Facteur(QStringLiteral("Autonomie financière"));
  ASSERT_TRUE(f);
  f->SetComposantesStr(QStringLiteral("Capitaux propres;N'existe pas;Total du bilan"), true);
  ASSERT_EQ(f->Composantes->Count(), 2);
  EXPECT_TRUE(f->Composantes->Items(1)->Libelle.isEmpty()); // made for the missing name, empty
  EXPECT_NO_THROW(b.Run());
  EXPECT_EQ(f->Composantes->Count(), 2);
}

TEST_F(MisuseRunTest, MoreThanSixPeriodsAreRefusedAndTheLoadedDossierKept) {
  TExpertBuilder& b = Demarre();
  QByteArray huit = ExpertXml(8, R"(<ROW CODE="220100090" LIBELLE="Total du bilan" V1="1" V7="7" V8="8"/>)");
  Write("expert.xml", huit);
  try {
    Module().ChargeExpert();
    ADD_FAILURE() << "eight periods loaded";
  } catch (const EKnowledgeError& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("six au plus"))) << e.Message().toStdString();
  }
  EXPECT_EQ(Module().NbPeriodes(), 3);
  b.RechargeValeurs();
  b.Run();
  EXPECT_EQ(b.Scenarios.Count(), 3);
}

TEST_F(MisuseRunTest, HugeStringsInScriptsAndConditionsAreErrors) {
  script::TScriptEngine engine;
  script::TScriptEvaluation evaluation(engine);
  const char* scripts[] = {
      "var s := 'x'; while true do s := s + s",
      "var s := 'abc'; var i := 0; for i := 1 to 100000000 do Print(s + s + s + s)",
  };
  for (const char* s : scripts) {
    const auto result = evaluation.Calcul(QString::fromLatin1(s));
    EXPECT_TRUE(result.Status.join(' ').contains("String too long")) << s << ": " << result.Status.join(' ').toStdString();
    EXPECT_TRUE(result.Output.isEmpty());
  }

  Demarre();
  TExpertConditions conditions;
  script::TConditionNode node({{"Expression", "!var s := 'x'; while true do s := s + s; Print(true)"}});
  EXPECT_FALSE(conditions.Conditions.EvalueConditions({&node}, true));
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.contains("String too long")) << FSink.Requests[0].text.toStdString();
}

} // namespace
