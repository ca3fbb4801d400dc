// The analysis run on the shipped knowledge base and its sample dossier, checked by hand, and the
// builder's behaviour around it.
#include "KnowledgeBaseRun.h"

#include "expert/engine/Appreciation.h"
#include "expert/engine/Criteres.h"
#include "expert/engine/Facteur.h"


#include <QFileDevice>
#include <cmath>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

TEST_F(AnalysisRunTest, SampleDossierGivesEveryFactorCriterionAndTheScore) {
  TExpertBuilder& b = Demarre();
  // Three historical years, all analysed, the last one selected.
  EXPECT_EQ(Defs().PeriodesSelectionnees, (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(Defs().PeriodeCourante, 2);
  EXPECT_TRUE(Defs().bScenarioHistorique);
  EXPECT_TRUE(Defs().bAnalyseTendance);
  EXPECT_EQ(b.NomDossier, "Maison Ferrand SARL");

  // Each factor's value in the last year (its components' quotient, × 360 for the day counts),
  // its tranche among its limits, and its note on the solvency axis (the last criterion computed).
  struct Attendu {
    const char* nom;
    double valeur;
    int tranche;
    double noteSecurite;
  } attendus[] = {
      {"Autonomie financière", 278589.0 / 712089, 5, 4},
      {"Fonds de roulement/Total du bilan", 94589.0 / 712089, 4, 0},
      {"BFRE/Total du bilan", -99500.0 / 712089, 2, 8},
      {"Endettement financier", 262000.0 / 278589, 4, 0},
      {"Liquidité générale", 257089.0 / 162500, 5, 4},
      {"Trésorerie nette/Total du bilan", 194089.0 / 712089, 6, 8},
      {"Crédit clients", 10500.0 / 1342000 * 360, 2, 8},
      {"Crédit fournisseurs", 52000.0 / 442860 * 360, 3, 0.000001}, // zones off: just above the middle
      {"Rotation des stocks", 20000.0 / 1342000 * 360, 2, 8},
      {"Charges de personnel/Valeur ajoutée", 576060.0 / 741100, 5, -4},
      {"Valeur ajoutée/Produits d'exploitation", 741100.0 / 1356000, 5, 4},
      {"Taux de marge brute d'exploitation", 143884.0 / 1342000, 5, 4},
      {"Rentabilité économique", 87384.0 / 712089, 6, 8},
      {"Rentabilité financière", 63821.0 / 278589, 6, 8},
      {"Taux de résultat net", 63821.0 / 1342000, 5, 4},
      {"Capacité de remboursement", 262000.0 / 124821, 4, 0},
      {"Poids des frais financiers", 15200.0 / 143884, 3, 4},
  };
  EXPECT_EQ(b.Facteurs.Count(), int(std::size(attendus)));
  for (const Attendu& a : attendus) {
    TFacteur* f = b.Facteur(QString::fromUtf8(a.nom));
    ASSERT_TRUE(f) << a.nom;
    EXPECT_FALSE(f->NonSignificatif) << a.nom;
    EXPECT_NEAR(double(f->GetValeur(2)), a.valeur, 1e-12) << a.nom;
    EXPECT_EQ(f->GetTranche(), a.tranche) << a.nom;
    EXPECT_NEAR(double(f->Note), a.noteSecurite, 1e-9) << a.nom;
  }

  // Thresholds 10 20 30 45 of the average level: 39.1 % lies below 45, position 4, the qualifier
  // after it in the factor's list.
  TFacteur* autonomie = b.Facteur(QStringLiteral("Autonomie financière"));
  EXPECT_EQ(autonomie->IndiceQualificatif, 4);
  EXPECT_EQ(autonomie->GetQualificatif(), "bonne");
  EXPECT_EQ(autonomie->GetDiagnostic(), "Les capitaux propres représentent 39,1 % du total du bilan, une autonomie financière bonne.");

  // Robustesse: notes 4, 0, 0, 4, 4, 0 weighed 3, 2, 3, 1, 1, 2: 20 / 12 = 1.67; rank
  // round(8.33) + 1 = 9 of the extended list: 5.8, so a score of (5.8 - 5) × 2 = 1.6.
  // Normalité: (8 × 2 + 0 × 1 + 8 × 2 - 4 × 2 + 4 × 1) / 8 = 3.5 (plus a millionth): rank 19: 6.8, score 3.6.
  // Solvabilité: 64 / 15 = 4.27: rank 22: 7.1, score 4.2. Rentabilité: 60 / 12 = 5: rank 26: 7.5, score 5.
  EXPECT_NEAR(double(b.Critere1->Favorable), 1.6, 1e-9);
  EXPECT_NEAR(double(b.Critere2->Favorable), 3.6, 1e-9);
  EXPECT_NEAR(double(b.Critere4->Favorable), 4.2, 1e-9);
  EXPECT_NEAR(double(b.Critere3->Favorable), 5.0, 1e-9);
  EXPECT_EQ(b.Critere1->RangEtendu, 9);
  EXPECT_EQ(b.Critere2->RangEtendu, 19);
  EXPECT_EQ(b.Critere4->RangEtendu, 22);
  EXPECT_EQ(b.Critere3->RangEtendu, 26);
  // Thresholds -6 -3 -1 1 3 6: the first not below the score.
  EXPECT_EQ(b.Critere1->QualificatifTexte, "satisfaisante"); // 3 ≥ 1.6: position 5 of base 20800
  EXPECT_EQ(b.Critere3->GetLibelle(), "Rentabilité");
  EXPECT_EQ(b.Critere4->GetLibelle(), "Solvabilité");
  EXPECT_EQ(b.Critere2->GetLibelleLangue(), "Normalité"); // historical part of "Normalité;Réalisme"
  // Kept in ascending order of their scores.
  EXPECT_EQ(b.CollectionCriteres.Items(0), b.Critere1);
  EXPECT_EQ(b.CollectionCriteres.Items(3), b.Critere3);

  // Global: 1.6 × 0.25 + 3.6 × 0.2 + 5 × 0.3 + 4.2 × 0.25 = 3.67; rank round(18.35) + 1 = 19: 6.8.
  TAppreciation* g = b.Appreciation;
  EXPECT_NEAR(double(g->Score), 6.8, 1e-9);
  EXPECT_NEAR(double(g->SommeFavorables), 14.4, 1e-9);
  EXPECT_EQ(g->ScoreTexte, "6.80");
  EXPECT_EQ(g->QualificatifTexte, "solide"); // 6 is the first threshold above 2 × 6.8 - 10
  EXPECT_EQ(g->iProfil, 16);                // every criterion favourable
  EXPECT_EQ(g->Metaphore, GetTexte(11601));
  EXPECT_EQ(g->GetZone(), 5);               // 680 below 800
  EXPECT_TRUE(FSink.Requests.empty());

  const QStringList log = ExportLog();
  ASSERT_EQ(log.size(), 17 + 1 + 4);
  EXPECT_TRUE(log.contains("TAppreciation;0;6,8;14,4"));
  EXPECT_TRUE(log.contains("Autonomie financière;0,39;4"));
  EXPECT_TRUE(log.contains("Crédit clients;2,82;8"));
  EXPECT_TRUE(log.contains("Capacité de remboursement;2,1;0"));
  EXPECT_EQ(log.mid(18), (QStringList{"Rentabilité;0;7,5", "Robustesse;0;5,8", "Solvabilité;0;7,1", "Normalité;0;6,8"}));
  EXPECT_EQ(log, b.ExportLines());
}

TEST_F(AnalysisRunTest, LevelsOfExigenceChangeTheNotes) {
  TExpertBuilder& b = Demarre();
  TFacteur* f = b.Facteur(QStringLiteral("Autonomie financière"));
  f->SetNotesStr(TFacteur::IndexNotes(axeSecurite, 0), QStringLiteral("0 1 1 1 1 1"));
  f->SetNotesStr(TFacteur::IndexNotes(axeSecurite, 2), QStringLiteral("0 2 2 2 2 2"));
  b.SetNiveau(0);
  EXPECT_EQ(f->Note, 1);
  b.SetNiveau(2);
  EXPECT_EQ(f->Note, 2);
  b.SetNiveau(1);
  EXPECT_EQ(f->Note, 4);
}

TEST_F(AnalysisRunTest, EarlierPeriodAndTheMenuOfPeriods) {
  TExpertBuilder& b = Demarre();
  EXPECT_EQ(b.MenuScenarios[0].Caption, b.Scenarios.GetScenario(0)->GetTitre());
  EXPECT_TRUE(b.MenuScenarios[2].Visible);
  EXPECT_FALSE(b.MenuScenarios[3].Visible);
  EXPECT_EQ(b.MenuScenarios[3].Tag, 3);
  Defs().PeriodeCourante = 1;
  b.Run();
  EXPECT_NEAR(double(b.Facteur(QStringLiteral("Autonomie financière"))->GetValeur(1)), 229768.0 / 723268, 1e-12);
  EXPECT_NE(b.Appreciation->Score, 0);
}

TEST_F(AnalysisRunTest, ForcedScoreOfTheDossier) {
  QFile f(Path("expert.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray original = f.readAll();
  f.close();
  struct Case {
    const char* ligne;
    double score;
  } cases[] = {
      {R"(<ROW CODE="123456789" V3="6.25"/>)", 6.25},
      {R"(<ROW CODE="123456789" V3="-1"/>)", 6.8},
      {R"(<ROW CODE="123456789" V1="5"/>)", 0}, // nothing for the analysed period
  };
  for (const Case& c : cases) {
    FBuilder.reset();
    FModule.reset();
    QByteArray data = original;
    data.replace("</ROWDATA>", QByteArray(c.ligne) + "</ROWDATA>");
    Write("expert.xml", data);
    Demarre();
    EXPECT_NEAR(double(FBuilder->Appreciation->Score), c.score, 1e-9) << c.ligne;
  }
}

TEST_F(AnalysisRunTest, EmptyPeriodWarnsAndAnUnwritableLogStopsTheRun) {
  TExpertBuilder& b = Demarre();
  for (const char* nom : {"Chiffre d'affaires HT", "Produits d'exploitation", "Excédent brut d'exploitation",
                          "Résultat de l'exercice", "Total du bilan"})
    DictionnaireModele()->Find(QString::fromUtf8(nom))->SetValeur(2, 0);
  b.Run();
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.startsWith(GetTexte(9371) + " : ")) << FSink.Requests[0].text.toStdString();

  Defs().RepertoireDonnees = Path("absent/");
  EXPECT_THROW(b.Run(), EExpertError);
}

TEST_F(AnalysisRunTest, LargeFiguresAdviseThousandsOrMillions) {
  TExpertBuilder& b = Demarre();
  struct Case {
    double bilan, produits;
    int unite;
  } cases[] = {{2500000, 800000, -1}, {5000000, 3000000, 1}, {3e9, 2e9, 2}};
  for (const Case& c : cases) {
    Defs().UniteAffichage = 0;
    Defs().NbDecimales = 0;
    DictionnaireModele()->Find("Total du bilan")->SetValeur(2, c.bilan);
    DictionnaireModele()->Find("Produits d'exploitation")->SetValeur(2, c.produits);
    b.Run();
    EXPECT_EQ(b.UniteConseillee, c.unite) << c.bilan;
    EXPECT_EQ(Defs().UniteAffichage, std::max(c.unite, 0));
    EXPECT_EQ(Defs().NbDecimales, c.unite > 0 ? 1 : 0);
  }
}

} // namespace

namespace {

TEST_F(AnalysisRunTest, DefaultChoiceOfPeriods) {
  QFile f(Path("expert.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray original = f.readAll();
  f.close();
  struct Case {
    const char* historique;
    const char* marque;
    std::vector<int> analysees;
    int selection;
    bool scenarioHistorique;
  } cases[] = {
      {"1", "0", {0, 1, 2}, 2, true},  // history: every year, the last selected
      {"0", "0", {0, 1, 2}, 2, false}, // chained forecasts: every period, the last selected
      {"0", "1", {1}, 1, false},       // independent scenarios: the last but one
  };
  for (const Case& c : cases) {
    FBuilder.reset();
    FModule.reset();
    FChoix = TChoixPeriodes();
    QByteArray data = original;
    data.replace(R"(<ROW CODE="299999979" LIBELLE="1"/>)", QByteArray(R"(<ROW CODE="299999979" LIBELLE=")") + c.historique + "\"/>");
    data.replace(R"(<ROW CODE="299999983" LIBELLE="0"/>)", QByteArray(R"(<ROW CODE="299999983" LIBELLE=")") + c.marque + "\"/>");
    // Without history the periods are forecasts, which the dossier must say it holds.
    if (QByteArray(c.historique) == "0") data.replace(R"(<ROW CODE="299999971" LIBELLE="0"/>)", R"(<ROW CODE="299999971" LIBELLE="1"/>)");
    Write("expert.xml", data);
    Demarre();
    EXPECT_EQ(Defs().PeriodesSelectionnees, c.analysees) << c.historique << c.marque;
    EXPECT_EQ(Defs().PeriodeCourante, c.selection) << c.historique << c.marque;
    EXPECT_EQ(Defs().bScenarioHistorique, c.scenarioHistorique);
  }
}

TEST_F(AnalysisRunTest, EmptyPeriodIsNeitherAnalysedNorShown) {
  Demarre();
  for (const char* nom : {"Chiffre d'affaires HT", "Produits d'exploitation", "Excédent brut d'exploitation",
                          "Résultat de l'exercice", "Total du bilan"})
    DictionnaireModele()->Find(QString::fromUtf8(nom))->SetValeur(2, 0);
  TChoixPeriodes choix;
  choix.Remplit(*FBuilder);
  EXPECT_TRUE(choix.ListePeriodes[2].Vide);
  EXPECT_FALSE(choix.ListePeriodes[2].Analysee);
  EXPECT_EQ(choix.PeriodeSelection, 1);
  choix.Selectionne(2, *FBuilder); // refused
  EXPECT_EQ(choix.PeriodeSelection, 1);
  choix.Selectionne(0, *FBuilder);
  choix.Valide(*FBuilder);
  EXPECT_EQ(Defs().PeriodesSelectionnees, (std::vector<int>{0}));
  EXPECT_EQ(Defs().PeriodeCourante, 0);
}

} // namespace
