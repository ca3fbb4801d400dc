// Factors: formulas, filters, tranches, notes, zones and weights.
#include "TestSupport.h"

#include "expert/engine/EngineSupport.h"
#include "expert/engine/model/Facteur.h"
#include "platform/text/NumberText.h"

#include <cmath>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

// Fixture shared by every factor test: it makes named elementary objects in the model dictionary
// and factors over them, and CriteriaTest builds on it. Factor components are resolved by name
// through the dictionary, so each Objet call must come before the Facteur call that names it.
class FactorTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Each test starts with an empty dictionary so names entered by an earlier test cannot be
    // found. Tests that loop over cases replace it again for each case.
    SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
  }
  // An elementary object of one period holding `v`, entered in the dictionary.
  TElementaire* Objet(const QString& nom, Extended v) {
    auto e = std::make_unique<TElementaire>();
    e->Libelle = nom;
    // A multiplier of 1 and a single period, so the value written at period 0 is exactly what a
    // factor reads back through GetValeur(0).
    e->MultiplyBy = 1;
    e->SetLongueur(1);
    e->SetValeur(0, v);
    // The dictionary takes ownership. The returned pointer stays valid while that dictionary
    // lives, which lets tests add the same object to a filter list.
    return static_cast<TElementaire*>(DictionnaireModele()->Add(std::move(e)));
  }
  // A factor of one period over the named components.
  std::unique_ptr<TFacteur> Facteur(const QStringList& composantes) {
    auto f = std::make_unique<TFacteur>();
    f->Libelle = QStringLiteral("F");
    f->MultiplyBy = 1;
    f->SetLongueur(1);
    f->Composantes = std::make_unique<TSortedComposantes>();
    // Components are looked up once, here. Changing a formula text later does not change this
    // list, and the formula can still name other dictionary objects.
    for (const QString& c : composantes) f->Composantes->Add(DictionnaireModele()->Find(c));
    return f;
  }
};

// Formula texts are read strictly left to right, with no precedence. For example, B-A/B is (4 -
// 10) / 4 = -1.5 and A/B-A is 10 / 4 - 10 = -7.5. A number such as 100 is not an object, so
// A/B*100 stays 2.5.
TEST_F(FactorTest, FormulaTextIsReadLeftToRightOverComponents) {
  Objet("A", 10);
  Objet("B", 4);
  Objet("C", 2);
  Objet("Zéro", 0);
  // NS is the not-significant sentinel. It wins whichever side of the operator it stands on, as
  // the two "Non significatif" cases show.
  Objet("Non significatif", NS);
  struct Case {
    const char* formule;
    Extended attendu;
  } cases[] = {
      {"A/B", 2.5},
      {"A-B-C", 4},
      {"(A+B)/C", 7},
      {"A/B*100", 2.5},       // 100 names no object
      {"A*B", 40},            // "*" multiplies
      {"B-A/B", -1.5},        // no precedence: (B - A) / B
      {"A - B", 6},           // blanks around names
      {"A+Inconnu", 10},      // a name of no object contributes nothing
      {"A/Zéro", NS},         // a division by zero is not significant
      {"A+Non significatif", NS},
      {"Non significatif+A", NS},
      {"A/B-A", -7.5},        // a name met twice counts where it stands
  };
  for (const Case& c : cases) {
    // A fresh factor per case keeps NonSignificatif from carrying over. Zéro and "Non
    // significatif" are not among the components, yet they still decide their cases, while
    // Inconnu, which matches no dictionary entry, adds nothing.
    auto f = Facteur({"A", "B", "C"});
    f->Formule = QString::fromUtf8(c.formule);
    // SetPeriode computes the period. The test then checks both the value and the NonSignificatif
    // flag, which must agree with IsNS of the expected result.
    f->SetPeriode(0);
    EXPECT_EQ(f->GetValeur(0), c.attendu) << c.formule;
    EXPECT_EQ(f->NonSignificatif, IsNS(c.attendu)) << c.formule;
  }
}

// FormuleId picks a built-in formula that reads the components by position. Formula 6, for
// example, gives 30 / 360 × 360 = 30 for {30, 360} and NS when the divisor is 0. Formula 6 with a
// single component is NS, and id 12 matches no formula, so it is NS too.
TEST_F(FactorTest, FixedFormulas) {
  struct Case {
    int id;
    std::vector<Extended> c;
    Extended attendu;
  } cases[] = {
      {1, {10, 3, 2}, 2},
      {1, {10, 3, -3}, NS},          // zero denominator
      {1, {10, NS, 2}, NS},          // a figure that is not significant
      {2, {NS, NS, NS}, 0},
      {2, {10, 3, 2}, 1},
      {2, {3, 3, 2}, 2},
      {2, {10, -3, -2}, 3},
      {2, {3, -3, -2}, 4},
      {2, {-10, 3, 2}, 5},
      {2, {-3, -3, -2}, 8},
      {2, {5, 3, 2}, NS},            // |c0| = |s|
      {2, {0, 3, 2}, NS},
      {3, {2, 6, 4}, 1.5},
      {3, {NS, NS, NS}, NS},
      {4, {-8, 2, 4}, -2},
      {4, {1, 2, 4}, 0.5},
      {6, {30, 360}, 30},
      {6, {30, 0}, NS},
      {7, {10, 20, 360}, 30},
      {8, {1, 1, 2}, 0.25},
      {9, {1, 2, 3, 360}, 6},
      {9, {1, 2, 3, 0}, NS},
      {10, {1, 1, 4}, 0.5},
      {10, {4, 4, 4}, 0},
      {11, {-5, 2}, 0},
      {11, {5, 2}, 2.5},
      {11, {5, 0}, NS},
      {6, {30}, NS},                 // fewer components than the formula reads
      {12, {1, 2, 3}, NS},           // no such formula
  };
  for (const Case& c : cases) {
    // The dictionary is replaced per case so the names c0, c1, … resolve only to this case's
    // values.
    SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
    QStringList noms;
    for (std::size_t i = 0; i < c.c.size(); ++i) {
      noms << QStringLiteral("c%1").arg(i);
      Objet(noms.last(), c.c[i]);
    }
    auto f = Facteur(noms);
    f->FormuleId = std::uint8_t(c.id);
    f->SetPeriode(0);
    const Extended v = f->GetValeur(0);
    // NS cannot be compared by EXPECT_NEAR, so not-significant results are checked with IsNS
    // instead.
    if (IsNS(c.attendu))
      EXPECT_TRUE(IsNS(v)) << "formule " << c.id << " c0 " << double(c.c[0]);
    else
      EXPECT_NEAR(double(v), double(c.attendu), 1e-12) << "formule " << c.id << " c0 " << double(c.c[0]);
  }
}

// FiltresId picks a rule over the filter objects' values that decides whether the factor counts.
// The formula "V" yields 7 when it does and NS otherwise. An id the table does not know (99) lets
// the factor through, and a filter list shorter than the rule reads makes the factor not
// significant.
TEST_F(FactorTest, FiltersDecideSignificance) {
  struct Case {
    int id;
    std::vector<Extended> f;
    bool significatif;
  } cases[] = {
      {1, {1}, true},          {1, {0}, false},         {1, {NS}, false},
      {2, {-1, 2}, true},      {2, {-2, 2}, false},     {3, {1, 0}, true},
      {3, {1, -1}, false},     {33, {1, 0}, true},      {4, {0, 0, 1}, true},
      {4, {0, 0, 0}, false},   {5, {0, 1, -0.5}, true}, {5, {-1, 5, 5}, false},
      {6, {1, -3}, true},      {6, {1, 0}, false},      {7, {5, 0}, false},
      {7, {5, 1}, true},       {8, {-1}, true},         {8, {0}, false},
      {9, {1, -2, 2}, true},   {9, {1, -2, 1}, false},  {10, {-5, 1}, true},
      {10, {NS, 1}, false},    {11, {0, 1, 0}, true},   {11, {0, 1, -1}, false},
      {12, {1, 1, -2, 1}, true}, {12, {1, 1, -3, 1}, false}, {12, {1, 1, 1, 0}, false},
      {2, {1}, false},         // a filter list shorter than the kind reads
      {99, {-1}, true},
  };
  for (const Case& c : cases) {
    SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
    Objet("V", 7);
    auto f = Facteur({"V"});
    f->Formule = QStringLiteral("V");
    f->Filtres = std::make_unique<TComposantes>();
    // Filters are added in order, so each rule reads f0, f1, … by position.
    for (std::size_t i = 0; i < c.f.size(); ++i) f->Filtres->Add(Objet(QStringLiteral("f%1").arg(i), c.f[i]));
    f->FiltresId = std::uint16_t(c.id);
    f->SetPeriode(0);
    EXPECT_EQ(f->NonSignificatif, !c.significatif) << "filtre " << c.id;
    EXPECT_EQ(f->GetValeur(0), c.significatif ? Extended(7) : Extended(NS)) << "filtre " << c.id;
  }
}

// Filter 7 over {5, 0} is not significant, as in the table above. Every derived output then falls
// back: tranche 1, qualifier index 0, the 30000 text and "NS".
TEST_F(FactorTest, NonSignificantFactorWordsItsDiagnostic) {
  Objet("V", 7);
  auto f = Facteur({"V"});
  f->Filtres = std::make_unique<TComposantes>();
  f->Filtres->Add(Objet("f0", 5));
  f->Filtres->Add(Objet("f1", 0));
  f->FiltresId = 7;
  // Index 4 is set beforehand so the test shows that GetQualificatif resets it to 0 for a
  // not-significant factor.
  f->IndiceQualificatif = 4;
  f->SetPeriode(0);
  EXPECT_TRUE(f->NonSignificatif);
  EXPECT_EQ(f->GetTranche(), 1);
  f->GetQualificatif();
  EXPECT_EQ(f->IndiceQualificatif, 0);
  EXPECT_EQ(f->GetDiagnostic(), "Non significatif");
  EXPECT_EQ(f->GetValeurStr(), "NS");
}

// With limits "0 5 10" and no neutral element, 0 gives 1, -3 gives 2, 5 (equal to a limit) gives
// 3, 7 gives 4 and 12 gives 5. A decimal comma in the limits reads like a point. NS always gives
// 1, and ElementNeutre shifts results, for example 5 gives 2 when it is 1.
TEST_F(FactorTest, Tranches) {
  struct Case {
    const char* limites;
    int neutre;
    int formule;
    Extended v;
    int tranche;
  } cases[] = {
      {"0 5 10", 0, 0, -3, 2}, {"0 5 10", 0, 0, 0, 1},   {"0 5 10", 0, 0, 5, 3},    {"0 5 10", 0, 0, 7, 4},
      {"0 5 10", 0, 0, 12, 5}, {"0 5 10", 1, 0, 5, 2},   {"0.5 1.5 3", 0, 0, 1, 3}, {"0,5 1,5 3", 0, 0, 1, 3},
      {"", 0, 0, 4, 2},        {"", 0, 0, 0, 1},          {"", 2, 0, 0, 3},
      {"1 2 3 4 5 6 7 8", 0, 2, 3.5, 5},  // 3.5 rounds to 4
      {"1 2 3 4 5 6 7 8", 0, 2, 2.5, 3},  // halves to even
      {"1 2 3 4 5 6 7 8", 0, 2, 7.5, 1},  // 8 + 1 is not below 8
      {"1 2 3 4 5 6 7 8", 0, 2, -4, 1},
      {"0 5 10", 0, 0, NS, 1},
  };
  for (const Case& c : cases) {
    SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
    auto f = Facteur({});
    f->SetTranchesStr(QString::fromUtf8(c.limites));
    f->ElementNeutre = std::uint8_t(c.neutre);
    f->FormuleId = std::uint8_t(c.formule);
    // There are no components, so GetTranche reads the value stored at period 0 directly.
    f->SetValeur(0, c.v);
    EXPECT_EQ(f->GetTranche(), c.tranche) << c.limites << " v=" << double(c.v);
  }
}

// IndexNotes maps an axis and a level to one of the note lists. Every index seen here lies within
// the 15 lists that CriteriaTest::Compte fills.
TEST_F(FactorTest, NotesComeFromTheListOfTheAxisAndLevel) {
  EXPECT_EQ(TFacteur::IndexNotes(axeIntrinseque, 2), 0);
  EXPECT_EQ(TFacteur::IndexNotes(axeViabilite, 1), 4);
  EXPECT_EQ(TFacteur::IndexNotes(axeViabilite, 2), 3);
  EXPECT_EQ(TFacteur::IndexNotes(axeRealisme, 0), 8);
  EXPECT_EQ(TFacteur::IndexNotes(axeRentabilite, 2), 9);
  EXPECT_EQ(TFacteur::IndexNotes(axeSecurite, 0), 14);
  EXPECT_EQ(TFacteur::IndexNotes(axeSecurite, 7), 12);

  // A note is the list entry at position tranche - 1, counted from 0. For example, 12 is in
  // tranche 5, which reads entry 4, the value 4. A tranche past the end of the list gives 0. An
  // empty list gives -11, and so does an unreadable entry, which also posts one message naming the
  // factor.
  struct Case {
    const char* notes;
    Extended v;
    Extended note;
    bool message;
  } cases[] = {
      {"0 -8 -4 0 4 8", 7, 0, false},   // tranche 4
      {"0 -8 -4 0 4 8", 12, 4, false},  // tranche 5
      {"0 -8 -4", 12, 0, false},        // beyond the list
      {"", 12, -11, false},
      {"0 1 2 3 ,1,2 5", 12, -11, true}, // unreadable entry
      {"0 1 2 3 2.5 5", 12, 2.5, false},
  };
  for (const Case& c : cases) {
    // The sink is cleared per case so the message count below belongs to this case alone.
    FSink.Requests.clear();
    auto f = Facteur({});
    f->Libelle = QStringLiteral("Ratio");
    f->SetTranchesStr(QStringLiteral("0 5 10"));
    f->AcceptabiliteOn = true;
    f->SetNotesStr(TFacteur::IndexNotes(axeViabilite, 1), QString::fromUtf8(c.notes));
    f->SetValeur(0, c.v);
    EXPECT_EQ(f->CalcNote(axeViabilite), c.note) << c.notes;
    EXPECT_EQ(f->Note, c.note);
    // This is an ASSERT so that a wrong count stops the case before Requests[0] is read.
    ASSERT_EQ(FSink.Requests.size(), c.message ? 1u : 0u) << c.notes;
    if (c.message) EXPECT_EQ(FSink.Requests[0].text, "Ratio");
  }
}

// Without the historical flag, each axis returns its plain coefficient and the intrinsic axis
// returns the default it was passed (7). With the flag set, viability and profitability switch to
// the H coefficients.
TEST_F(FactorTest, WeightsFollowTheHistoricalFlag) {
  auto f = Facteur({});
  f->ViabiliteCoeff = 1;
  f->RealismeCoeff = 2;
  f->SecuriteCoeff = 3;
  f->RentabiliteCoeff = 4;
  f->HViabiliteCoeff = 10;
  f->HRealismeCoeff = 20;
  f->HSecuriteCoeff = 30;
  f->HRentabiliteCoeff = 40;
  EXPECT_EQ(f->GetCoeff(axeSecurite, 7), 3);
  EXPECT_EQ(f->GetCoeff(axeIntrinseque, 7), 7);
  Defs().bScenarioHistorique = true;
  EXPECT_EQ(f->GetCoeff(axeViabilite, 7), 10);
  EXPECT_EQ(f->GetCoeff(axeRentabilite, 7), 40);
}

// Thresholds 10 20 30 place the displayed value, which is the stored value × 100. For example, 5
// gives 1, 10 (equal to a threshold) gives 2, 25 gives 3, and anything above 30 gives 4. Zero
// gives 0 with no neutral element. With ElementNeutre 2, the value 20 stays at 2.
TEST_F(FactorTest, DiagnosticPlacesTheValueAmongItsThresholds) {
  Write("expfra.lng", "60002=NS\n30000=Non significatif\n500=Valeur %s, niveau %s.\n");
  LoadTextLibrary(FDir.path(), true);
  struct Case {
    Extended v;
    int neutre;
    int indice;
  } cases[] = {{5, 0, 1}, {10, 0, 2}, {25, 0, 3}, {50, 0, 4}, {0, 0, 0}, {20, 2, 2}, {400, 0, 4}};
  for (const Case& c : cases) {
    auto f = Facteur({});
    f->Qualificatif = 500;
    f->Mask = QStringLiteral("0.#");
    f->MultiplyBy = 100;
    f->SetValeurMoyStr(QStringLiteral("10 20 30"));
    f->ElementNeutre = std::uint8_t(c.neutre);
    // The value is stored divided by 100 because MultiplyBy 100 scales it back for both the
    // sentence and the thresholds.
    f->SetValeur(0, c.v / 100);
    const QString text = f->GetDiagnostic();
    EXPECT_EQ(f->IndiceQualificatif, c.indice) << double(c.v);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Valeur %1").arg(text::FormatFloat("0.#", double(c.v))))) << text.toStdString();
  }
}

// A note of -50 without acceptability falls in zone 3.
TEST_F(FactorTest, ZonesOfTheNote) {
  auto f = Facteur({});
  f->AcceptabiliteOn = false;
  f->Note = -50;
  EXPECT_EQ(f->GetZone(), 3);
  EXPECT_EQ(f->CalcNote(axeIntrinseque), Extended(0.000001)); // no builder: note3 is 0
}

// FormatTexte fills each %s in order and turns %% into %, and throws when arguments run short.
// ArrondiPair rounds halves to even. RangEtendu is round + 1, capped at its second argument and at
// least 1. EntreesVirgule keeps the empty entry between two commas, giving 3 entries.
TEST(EngineSupportTest, FormatAndRounding) {
  EXPECT_EQ(FormatTexte("%s a %s %% b", {"x", "y"}), "x a y % b");
  EXPECT_THROW(FormatTexte("%s %s", {"x"}), EExpertError);
  EXPECT_EQ(ArrondiPair(2.5), 2);
  EXPECT_EQ(ArrondiPair(3.5), 4);
  EXPECT_EQ(ArrondiPair(-2.5), -2);
  EXPECT_EQ(RangEtendu(12.5, 51), 13);
  EXPECT_EQ(RangEtendu(80, 51), 51);
  EXPECT_EQ(RangEtendu(0, 0), 1);
  EXPECT_EQ(EntreesVirgule("5,,6").size(), 3);
}

} // namespace

#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"

namespace {

// Adds the qualifier texts 900–906 (q1–q7), the global ones 20710–20716, and the profile texts
// 10601–10603. A packet with one row is loaded so the module is ready.
class CriteriaTest : public FactorTest {
protected:
  void SetUp() override {
    FactorTest::SetUp();
    Write("expfra.lng", "60002=NS\n900=q1\n901=q2\n902=q3\n903=q4\n904=q5\n905=q6\n906=q7\n20710=g1\n20711=g2\n20712=g3\n"
                        "20713=g4\n20714=g5\n20715=g6\n20716=g7\n10601=Métaphore six\n10602=Forces#historique-prévision\n"
                        "10603=passé-futur\n");
    LoadTextLibrary(FDir.path(), true);
    Write("expert.xml", ExpertXml(3, R"(<ROW CODE="1" V1="0"/>)"));
    Module();
  }
  // A counted factor of note `note` on every axis, weighing `poids` in every criterion.
  TFacteur* Compte(Extended note, int poids, bool compte = true) {
    auto f = Facteur({});
    f->Libelle = QStringLiteral("F%1").arg(FFacteurs.size());
    // The same note in three entries of all 15 lists, so any axis reads it for tranches 1 to 3.
    for (int i = 0; i < 15; ++i) f->SetNotesStr(i, QStringLiteral("%1 %1 %1").arg(double(note)));
    f->AcceptabiliteOn = true;
    f->ViabiliteCoeff = f->RealismeCoeff = f->SecuriteCoeff = f->RentabiliteCoeff = poids;
    f->SetAppreciationGlobale(compte);
    // FListe holds raw pointers, while FFacteurs owns the factors and keeps them alive for as long
    // as the list is used.
    FListe.Add(f.get());
    FFacteurs.push_back(std::move(f));
    return FFacteurs.back().get();
  }
  // The extended scale has 51 entries per side: the positive list runs from 5 to 10 and the
  // negative one from 5 down to 0, in steps of 0.1. The six thresholds choose among seven
  // qualifiers counted from BaseQualif 900.
  static std::unique_ptr<TCriteres> Critere(int genre) {
    auto c = std::make_unique<TCriteres>();
    c->Genre = std::uint8_t(genre);
    QStringList pos, neg;
    for (int i = 0; i <= 50; ++i) {
      pos << QString::number(5 + i / 10.0);
      neg << QString::number(5 - i / 10.0);
    }
    c->NoteEtenduePos = pos.join(',');
    c->NoteEtendueNeg = neg.join(',');
    c->ValeursMoy = QStringLiteral("-6 -3 -1 1 3 6");
    c->BaseQualif = 900;
    return c;
  }
  std::vector<std::unique_ptr<TFacteur>> FFacteurs;
  TComposantes FListe;
};

// Trace: counted notes 4 (weight 3) and -2 (weight 1) average to 10 / 4 = 2.5. The rank is
// round(2.5 × 5) + 1 = 13, which gives positive entry 6.2, and Favorable is 2 × 6.2 - 10 = 2.4.
// The uncounted factor with note 8 would have raised the mean.
TEST_F(CriteriaTest, WeightedMeanOnTheExtendedScale) {
  Compte(4, 3);
  Compte(-2, 1);
  Compte(8, 5, false); // does not count
  auto c = Critere(1);
  c->Calc(FListe);
  EXPECT_EQ(c->RangEtendu, 13); // 2.5: round(12.5) + 1
  EXPECT_NEAR(double(c->NoteEtendue), 6.2, 1e-9);
  EXPECT_NEAR(double(c->Favorable), 2.4, 1e-9);
  EXPECT_EQ(c->QualificatifTexte, "q5"); // 3 is the first threshold not below 2.4
  EXPECT_NEAR(double(c->GetNote()), 6.2, 1e-9);

  // An empty list yields rank 1, extended note 5 and Favorable 0, which gives q4.
  FListe.Clear();
  c->Calc(FListe);
  EXPECT_EQ(c->RangEtendu, 1);
  EXPECT_EQ(c->NoteEtendue, 5);
  EXPECT_EQ(c->QualificatifTexte, "q4"); // 0: -1 is below, 1 is not

  Compte(1, 1); // 1: rank round(5) + 1 = 6: 5.5, score 1, equal to the threshold 1: position 4
  c->Calc(FListe);
  EXPECT_NEAR(double(c->Favorable), 1, 1e-9);
  EXPECT_EQ(c->QualificatifTexte, "q4");
}

// Four criteria each weighted 0.25. SommeFavorables is the unweighted sum -3, while the score uses
// the weighted -0.75. The profile is 1 plus the Indice of every criterion whose Favorable is not
// negative: 2 and 0 here, so 1 + 1 + 4 = 6.
TEST_F(CriteriaTest, GlobalScoreProfileAndComments) {
  std::vector<std::unique_ptr<TCriteres>> criteres;
  const Extended favorables[] = {2, -1, 0, -4};
  const int indices[] = {1, 2, 4, 8};
  Write("lang.xml", "<lang/>"); // the criteria's own names
  const char* noms[] = {"Robustesse", "Normalité", "Solvabilité", "Rentabilité"};
  TAppreciation g;
  for (int i = 0; i < 4; ++i) {
    criteres.push_back(Critere(i + 1));
    criteres.back()->Favorable = favorables[i];
    criteres.back()->Libelle = QString::fromUtf8(noms[i]);
    criteres.back()->Indice = indices[i];
    criteres.back()->Coeff = 0.25;
    g.Criteres.push_back(criteres.back().get());
  }
  g.NoteEtenduePos = criteres[0]->NoteEtenduePos;
  g.NoteEtendueNeg = criteres[0]->NoteEtendueNeg;
  g.ValeursMoy = QStringLiteral("-6 -3 -1 1 3 6");
  Defs().bScenarioHistorique = false;
  g.Calcule();
  // Sum -0.75: rank round(3.75) + 1 = 5 of the negative list: 4.6.
  EXPECT_NEAR(double(g.Score), 4.6, 1e-9);
  EXPECT_NEAR(double(g.SommeFavorables), -3, 1e-9);
  EXPECT_EQ(g.QualificatifTexte, "g4"); // -0.8: -1 is not above, 1 is
  EXPECT_EQ(g.iProfil, 6);
  EXPECT_EQ(g.Metaphore, "Métaphore six");
  // The comments are the profile's texts 10602 and 10603, cut at "#" and "-" for the period's
  // kind; the criteria's own words play no part.
  EXPECT_EQ(g.Commentaire1, "Forcesprévision");
  EXPECT_EQ(g.Commentaire2, "futur");
  // The score is printed with two decimals and a decimal comma.
  EXPECT_EQ(g.ScoreTexte, "4,60");
  Defs().bScenarioHistorique = true;
  g.Calcule();
  EXPECT_EQ(g.Commentaire1, "Forceshistorique");
  EXPECT_EQ(g.Commentaire2, "passé");
  EXPECT_EQ(TAppreciation::ReduitCommentaire("Forces#historique-prévision", true), "Forceshistorique");
  EXPECT_EQ(TAppreciation::ReduitCommentaire("A#", true), "AA");

  // 2 × score - 10 equal to a threshold takes the next position.
  for (auto& c : criteres) c->Favorable = 1;
  // Every Favorable non-negative gives profile 1 + 1 + 2 + 4 + 8 = 16.
  g.Calcule(); // sum 1: rank 6: 5.5, 2 × 5.5 - 10 = 1
  EXPECT_EQ(g.QualificatifTexte, "g5");
  EXPECT_EQ(g.iProfil, 16);
}

// The shipped texts of every profile, with and without the normality criterion: the first comment
// names the criteria the profile counts favourable, the second the others ("aucun." for none).
// Profile 14 is the normal example's: every criterion favourable but the normality, at 4,6/10.
TEST_F(CriteriaTest, TheCommentsAreTheShippedTextsOfTheProfile) {
  std::vector<std::unique_ptr<TCriteres>> criteres;
  TAppreciation g;
  // In the order of the profile's bits: robustness 1, normality 2, profitability 4, solvency 8.
  const char* noms[] = {"la robustesse", "la normalité", "la rentabilité", "la solvabilité"};
  for (int i = 0; i < 4; ++i) {
    criteres.push_back(Critere(i + 1));
    // Indice 1 << i makes bit i of profile - 1 stand for criterion i.
    criteres.back()->Indice = 1 << i;
    criteres.back()->Coeff = 0.25;
    g.Criteres.push_back(criteres.back().get());
  }
  g.NoteEtenduePos = criteres[0]->NoteEtenduePos;
  g.NoteEtendueNeg = criteres[0]->NoteEtendueNeg;
  // Builds the expected sentence: "a.", "a et b." or "a, b et c.", and "aucun." for an empty list.
  const auto liste = [](const QStringList& n) {
    if (n.isEmpty()) return QStringLiteral("aucun.");
    return (n.size() == 1 ? n.front() : QStringList(n.mid(0, n.size() - 1)).join(QStringLiteral(", ")) + QStringLiteral(" et ") + n.back()) +
           QLatin1Char('.');
  };
  for (bool normalite : {true, false}) {
    // The second argument loads the shipped texts with or without the normality criterion.
    ASSERT_TRUE(LoadTextLibrary(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert"), normalite));
    for (int profil = 1; profil <= 16; ++profil) {
      QStringList favorables, autres;
      for (int i = 0; i < 4; ++i) {
        // Each bit of profile - 1 turns its criterion favourable. Unfavourable criteria get
        // negative values so their bits stay off in the computed profile, which the ASSERT
        // confirms.
        const bool favorable = (profil - 1) & (1 << i);
        criteres[std::size_t(i)]->Favorable = favorable ? 2 : (i == 1 ? -0.8 : -2);
        // Without the criterion its name is left out of both lists.
        if (i != 1 || normalite) (favorable ? favorables : autres) << QString::fromUtf8(noms[i]);
      }
      g.Calcule();
      ASSERT_EQ(g.iProfil, profil);
      EXPECT_EQ(g.Commentaire1, liste(favorables)) << profil << " " << normalite;
      EXPECT_EQ(g.Commentaire2, liste(autres)) << profil << " " << normalite;
    }
  }
}

// With only three criteria, Calcule reports a phase 3 error, yet it still sums the three
// favourables: 3 × 2 = 6.
TEST_F(CriteriaTest, GlobalScoreWithoutItsFourCriteriaIsReported) {
  std::vector<std::unique_ptr<TCriteres>> criteres;
  TAppreciation g;
  for (int i = 0; i < 3; ++i) {
    criteres.push_back(Critere(i + 1));
    criteres.back()->Favorable = 2;
    criteres.back()->Coeff = 0.25;
    g.Criteres.push_back(criteres.back().get());
  }
  g.NoteEtenduePos = criteres[0]->NoteEtenduePos;
  g.NoteEtendueNeg = criteres[0]->NoteEtendueNeg;
  g.Calcule();
  ASSERT_FALSE(FSink.Requests.empty());
  EXPECT_EQ(FSink.Requests.front().text, "Erreur pendant APPRECIATION phase 3");
  EXPECT_NEAR(double(g.SommeFavorables), 6, 1e-9); // the criteria present still count
}

// Pondere scales each table value by the last threshold. Entry 5 becomes 5 × 30 × 0.4 / 100 = 0.6.
// With no thresholds, the scale factor is 0.
TEST_F(FactorTest, WeightingScalesByTheLastThreshold) {
  auto f = Facteur({});
  f->SetValeurMoyStr(QStringLiteral("10 20 30"));
  TTabPonderation tab;
  for (std::size_t i = 0; i < tab.size(); ++i) tab[i].Valeur = Extended(i);
  f->Pondere(tab);
  EXPECT_NEAR(double(tab[5].Valeur), 5 * 30 * 0.4 / 100, 1e-12);
  f->SetValeurMoyStr(QString());
  f->Pondere(tab);
  EXPECT_EQ(tab[5].Valeur, 0);
}

} // namespace

namespace {

TEST_F(FactorTest, IntegrationSentenceKeepsTheComponentList) {
  Write("objects.xml", R"(<objects><elementaires>
    <elementaire nom="Valeur ajoutée"><Code>2-4030-0010</Code><MultiplyBy>1</MultiplyBy></elementaire>
    <elementaire nom="Produits d'exploitation"><Code>2-4010-0090</Code><MultiplyBy>1</MultiplyBy></elementaire>
  </elementaires></objects>)");
  // Object codes written with dashes (2-4030-0010) match packet rows written without them
  // (240300010).
  Write("expert.xml", ExpertXml(3, R"(<ROW CODE="240300010" V1="40"/><ROW CODE="240100090" V1="100"/>)"));
  Write("lang.xml", "<lang/>");
  Write("expfra.lng", "60002=NS\n703=%s|%s|%s|%s|%s\n");
  LoadTextLibrary(FDir.path(), true);
  Module();
  const QStringList noms{"Valeur ajoutée", "Produits d'exploitation", "Achats", "Services", "Impôts", "Personnel"};
  for (const QString& n : noms) Objet(n, 1);
  auto f = Facteur(noms);
  f->FormuleId = 5;
  f->Qualificatif = 700;
  f->Mask = QStringLiteral("0");
  f->MultiplyBy = 100;
  f->SetValeurMoyStr(QStringLiteral("10 20 30 50"));
  // Formula 5 takes its figures from the packet rows, 40 / 100 = 0.4, not from the dictionary
  // objects, which all hold 1.
  EXPECT_NEAR(double(f->CalcFormule()), 0.4, 1e-12);
  f->SetValeur(0, 0.4);
  // A second call must give the same sentence and leave all six components in place. Text 703
  // shows the value as 40, from 0.4 × 100 with mask "0".
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(f->GetDiagnostic(), "|40|Achats|Impôts|Personnel");
    EXPECT_EQ(f->IndiceQualificatif, 4);
    EXPECT_EQ(f->Composantes->Count(), 6);
  }
  // The objects the sentences read are missing from this model: each sentence says so.
  ASSERT_EQ(FSink.Requests.size(), 2u);
  EXPECT_EQ(FSink.Requests[0].text, QString::fromUtf8("Valeur ajoutée/Produits d'exploitation n'a âs été trouvé par evaluate."));
  FSink.Requests.clear();
  f->SetValeurMoyStr(QStringLiteral("10 20 50 60"));
  f->GetDiagnostic();
  // 40 against the thresholds 10 20 50 60 falls before 50, giving index 3 instead of 4.
  EXPECT_EQ(f->IndiceQualificatif, 3);
  ASSERT_EQ(FSink.Requests.size(), 2u);
  EXPECT_EQ(FSink.Requests[0].text, QString::fromUtf8("La composante Services externes n'a pas été trouvée par evaluate"));
  EXPECT_EQ(FSink.Requests[1].text, QString::fromUtf8("La composante Achat et variations de stocks n'a pas été trouvée par Evaluate "));
}

} // namespace

namespace {

TEST_F(FactorTest, SpecialCodesAndUnreadableNeutralThreshold) {
  // The knowledge base writes codes with dashes: the special codes still apply.
  auto f = Facteur({});
  f->SetTranchesStr(QStringLiteral("0 5 10"));
  f->SetValeur(0, -7);
  // Both code spellings get the special treatment: -7 is placed by its absolute value and lands in
  // tranche 4. A neighbouring code (…0031) places -7 normally, in tranche 2.
  for (const char* code : {"940000030", "9-4000-0030"}) {
    f->Code = QString::fromLatin1(code);
    EXPECT_EQ(f->GetTranche(), 4) << code; // |−7| above 5
  }
  f->Code = QStringLiteral("9-4000-0031");
  EXPECT_EQ(f->GetTranche(), 2);

  Write("expfra.lng", "60002=NS\n30000=Non significatif\n500=Valeur %s, niveau %s.\n");
  LoadTextLibrary(FDir.path(), true);
  f->Qualificatif = 500;
  f->Mask = QStringLiteral("0");
  // ",1,2" cannot be read as a threshold. With ElementNeutre 2 the diagnostic posts the message
  // checked below.
  f->SetValeurMoyStr(QStringLiteral("10 ,1,2 30"));
  f->ElementNeutre = 2;
  f->SetValeur(0, 20);
  f->GetDiagnostic();
  ASSERT_FALSE(FSink.Requests.empty());
  EXPECT_EQ(FSink.Requests.front().text, "erreur1 code: 0");
}

} // namespace
