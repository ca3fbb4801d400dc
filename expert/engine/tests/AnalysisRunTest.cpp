// The analysis run on the shipped knowledge base and its sample dossier, checked by hand, and the
// builder's behaviour around it.
#include "KnowledgeBaseRun.h"

#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"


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
  // its tranche among its limits, and its note on the solvency axis (the last criterion
  // computed): the solvency list of each factor is its own shape scaled by the weight the
  // factor carries there (autonomy: -5 -2 0 2 5, full range -8 … 8 on robustness).
  struct Attendu {
    const char* nom;
    double valeur;
    int tranche;
    double noteSecurite;
  } attendus[] = {
      {"Autonomie financière", 278589.0 / 712089, 5, 2},
      {"Fonds de roulement/Total du bilan", 94589.0 / 712089, 4, 0},
      {"BFRE/Total du bilan", -99500.0 / 712089, 2, 8},
      {"Endettement financier", (262000.0 + 6000) / 278589, 4, 0}, // bank overdrafts included, over equity
      {"Liquidité générale", 257089.0 / 162500, 5, 4}, // debts due within one year: the current ones here
      {"Trésorerie nette/Total du bilan", 194089.0 / 712089, 6, 8},
      {"Crédit clients", 10500.0 / 1610400 * 360, 2, 5}, // turnover including VAT
      {"Crédit fournisseurs", 52000.0 / 724680 * 360, 3, 2}, // purchases and external charges including VAT
      {"Rotation des stocks", 20000.0 / 442860 * 360, 3, 2}, // days of purchases consumed
      {"Charges de personnel/Valeur ajoutée", 576060.0 / 741100, 5, -1},
      {"Valeur ajoutée/Produits d'exploitation", 741100.0 / 1356000, 5, 0},
      {"Taux de marge brute d'exploitation", 143884.0 / 1342000, 5, 2},
      {"Rentabilité économique", 87384.0 / 712089, 6, 2},
      {"Rentabilité financière", 63821.0 / 229768, 6, 1}, // on opening equity
      {"Taux de résultat net", 63821.0 / 1342000, 5, 1},
      {"Capacité de remboursement", (262000.0 + 6000) / 124821, 4, 1},
      {"Poids des frais financiers", 15200.0 / 143884, 3, 4},
      {"Couverture du BFRE par le fonds de roulement", NS, 1, 0}, // a bakery's BFRE is a resource
      {"Trésorerie en jours de chiffre d'affaires", 194089.0 / 1342000 * 360, 6, 7},
      {"Effort d'investissement", 48000.0 / 741100, 3, 0},
      {"Croissance des capitaux propres", (278589.0 - 229768) / 229768, 6, 3},
      {"Couverture des frais financiers", 143884.0 / 15200, 5, 4},
  };
  EXPECT_EQ(b.Facteurs.Count(), int(std::size(attendus)));
  for (const Attendu& a : attendus) {
    TFacteur* f = b.Facteur(QString::fromUtf8(a.nom));
    ASSERT_TRUE(f) << a.nom;
    EXPECT_EQ(f->NonSignificatif, IsNS(a.valeur)) << a.nom;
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

  // 77.7 % of the value added on staff: below the 85 % beyond which its definition calls the
  // weight heavy, so the word is not "lourd".
  TFacteur* personnel = b.Facteur(QStringLiteral("Charges de personnel/Valeur ajoutée"));
  EXPECT_EQ(personnel->GetQualificatif(), "élevé");
  EXPECT_TRUE(personnel->GetDefinition().contains(QStringLiteral("85 %"))) << personnel->GetDefinition().toStdString();
  // The definition says where the weight becomes high: the word the figure gets.
  EXPECT_TRUE(personnel->GetDefinition().contains(QStringLiteral("75 % environ, ce poids est")))
      << personnel->GetDefinition().toStdString();

  // The weighted means give ranks 11, 14, 22 and 23 of the extended lists: 6.0, 6.3, 7.1 and
  // 7.2, so scores of 2, 2.6, 4.2 and 4.4.
  EXPECT_NEAR(double(b.Critere1->Favorable), 2.0, 1e-9);
  EXPECT_NEAR(double(b.Critere2->Favorable), 2.6, 1e-9);
  EXPECT_NEAR(double(b.Critere4->Favorable), 4.2, 1e-9);
  EXPECT_NEAR(double(b.Critere3->Favorable), 4.4, 1e-9);
  EXPECT_EQ(b.Critere1->RangEtendu, 11);
  EXPECT_EQ(b.Critere2->RangEtendu, 14);
  EXPECT_EQ(b.Critere4->RangEtendu, 22);
  EXPECT_EQ(b.Critere3->RangEtendu, 23);
  // Thresholds -6 -3 -1 1 3 6: the first not below the score.
  EXPECT_EQ(b.Critere1->QualificatifTexte, "satisfaisante"); // 3 ≥ 2: position 5 of base 20800
  EXPECT_EQ(b.Critere3->GetLibelle(), "Rentabilité");
  EXPECT_EQ(b.Critere4->GetLibelle(), "Solvabilité");
  EXPECT_EQ(b.Critere2->GetLibelleLangue(), "Normalité"); // historical part of "Normalité;Réalisme"
  // Kept in ascending order of their scores.
  EXPECT_EQ(b.CollectionCriteres.Items(0), b.Critere1);
  EXPECT_EQ(b.CollectionCriteres.Items(3), b.Critere3);

  // Global: 2 × 0.25 + 2.6 × 0.2 + 4.4 × 0.3 + 4.2 × 0.25 = 3.39; rank round(16.95) + 1 = 18: 6.7.
  TAppreciation* g = b.Appreciation;
  EXPECT_NEAR(double(g->Score), 6.7, 1e-9);
  EXPECT_NEAR(double(g->SommeFavorables), 13.2, 1e-9);
  EXPECT_EQ(g->ScoreTexte, "6,70"); // the program's decimal separator
  EXPECT_EQ(g->QualificatifTexte, "solide"); // 6 is the first threshold above 2 × 6.7 - 10
  EXPECT_EQ(g->iProfil, 16);                // every criterion favourable
  EXPECT_EQ(g->Metaphore, GetTexte(11601));
  EXPECT_EQ(g->GetZone(), 5);               // 670 below 800
  EXPECT_TRUE(FSink.Requests.empty());

  const QStringList log = ExportLog();
  ASSERT_EQ(log.size(), 22 + 1 + 4);
  EXPECT_TRUE(log.contains("TAppreciation;0;6,7;13,2"));
  EXPECT_TRUE(log.contains("Autonomie financière;0,39;2"));
  EXPECT_TRUE(log.contains("Crédit clients;2,35;5"));
  EXPECT_TRUE(log.contains("Capacité de remboursement;2,15;1"));
  EXPECT_EQ(log.mid(23), (QStringList{"Rentabilité;0;7,2", "Robustesse;0;6", "Solvabilité;0;7,1", "Normalité;0;6,3"}));
  EXPECT_EQ(log, b.ExportLines());
}

// The rows of the normal example's packet (three years and three forecasts): each factor standing
// for a ratio of the dossier's annual tables gives the dossier's figure, computed from its two
// components by its formula, whatever its kind: a text formula (a rate, a number of times) or the
// fixed formula of the day counts; its sentence names the basis.
TEST_F(AnalysisRunTest, FactorsOfTheDossiersRatiosGiveTheDossiersFigures) {
  QFile::remove(Path("expert.xml"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/data/ratios-du-dossier.xml"), Path("expert.xml")));
  TExpertBuilder& b = Demarre();
  struct {
    const char* factor;
    int formula;                  // FormuleId
    double figures[6];            // the dossier's ratio page (rates as fractions)
    double precision;             // half its last printed digit
    const char* sentence;         // the diagnostic of the last year
  } cases[] = {
      {"Rotation des stocks", 6, {98, 98, 98, 161, 168, 169}, 0.5,
       "Les stocks de marchandises et de matières représentent 98 jours d'achats consommés, une rotation très lente."},
      {"Crédit clients", 6, {58, 58, 58, 58, 58, 58}, 0.5,
       "Les créances clients, TVA comprise, représentent 58 jours de chiffre d'affaires TTC (TVA sur les seules ventes en France), un délai usuel."},
      {"Rentabilité financière", 0, {0.306, 0.258, 0.255, 0.132, 0.205, 0.253}, 0.0005,
       "Le résultat net sur douze mois représente 25,5 % des capitaux propres d'ouverture, une rentabilité financière très bonne."},
      {"Endettement financier", 0, {0.63, 0.63, 0.63, 0.40, 0.27, 0.16}, 0.005,
       "Les dettes financières, concours bancaires compris, représentent 0,63 fois les capitaux propres, un endettement modéré."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.factor);
    TFacteur* f = b.Facteur(QString::fromUtf8(c.factor));
    ASSERT_TRUE(f && f->Composantes && f->Composantes->Count() == 2);
    EXPECT_EQ(f->FormuleId, c.formula);
    for (int p = 5; p >= 0; --p) {
      f->SetPeriode(p);
      const double c0 = double(f->Composantes->Items(0)->GetValeur(p)), c1 = double(f->Composantes->Items(1)->GetValeur(p));
      EXPECT_NEAR(double(f->GetValeur(p)), c0 / c1 * (c.formula == 6 ? 360 : 1), 1e-12) << p;
      EXPECT_NEAR(double(f->GetValeur(p)), c.figures[p], c.precision) << p;
    }
    f->SetPeriode(2);
    EXPECT_EQ(f->GetDiagnostic().replace(QChar(0xA0), u' '), QString::fromUtf8(c.sentence));
  }
}

TEST_F(AnalysisRunTest, LevelsOfExigenceChangeTheNotes) {
  TExpertBuilder& b = Demarre();
  TFacteur* f = b.Facteur(QStringLiteral("Autonomie financière"));
  f->SetNotesStr(TFacteur::IndexNotes(axeSecurite, 0), QStringLiteral("0 1 1 1 1 1"));
  f->SetNotesStr(TFacteur::IndexNotes(axeSecurite, 2), QStringLiteral("0 3 3 3 3 3"));
  b.SetNiveau(0);
  EXPECT_EQ(f->Note, 1);
  b.SetNiveau(2);
  EXPECT_EQ(f->Note, 3);
  b.SetNiveau(1);
  EXPECT_EQ(f->Note, 2); // the shipped list of the average level
}

TEST_F(AnalysisRunTest, EarlierPeriodAndTheMenuOfPeriods) {
  TExpertBuilder& b = Demarre();
  EXPECT_EQ(b.MenuScenarios[0].Caption, b.Scenarios.GetScenario(0)->GetTitre());
  EXPECT_TRUE(b.MenuScenarios[2].Visible);
  EXPECT_FALSE(b.MenuScenarios[3].Visible);
  EXPECT_EQ(b.MenuScenarios[3].Tag, 3);
  EXPECT_EQ(b.MenuScenarios[1].Tag, 1);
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
      {R"(<ROW CODE="123456789" V3="-1"/>)", 6.7},
      // Computed: no cell for the analysed period, -1 or below in any form, no number, out of 0 to 10.
      {R"(<ROW CODE="123456789" V1="5"/>)", 6.7},
      {R"(<ROW CODE="123456789" V3=""/>)", 6.7},
      {R"(<ROW CODE="123456789" V3="-1,00"/>)", 6.7},
      {R"(<ROW CODE="123456789" V3="-1.0"/>)", 6.7},
      {R"(<ROW CODE="123456789" V3="-3"/>)", 6.7},
      {R"(<ROW CODE="123456789" V3="abc"/>)", 6.7},
      {R"(<ROW CODE="123456789" V3="12"/>)", 6.7},
      {R"(<ROW CODE="123456789" V3="0"/>)", 0},
      {R"(<ROW CODE="123456789" V3="10,00"/>)", 10},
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

#include "SixPeriodRun.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/knowledge/ObjectsXml.h"

namespace {

TEST_F(AnalysisRunTest, LanguageRoundTripKeepsQualifiersDefinitionsAndCriterionLabels) {
  TExpertBuilder& b = Demarre();
  TFacteur* autonomie = b.Facteur(QStringLiteral("Autonomie financière"));
  const QString diagnostic = autonomie->GetDiagnostic();
  const QString definition = autonomie->GetDefinition();
  ASSERT_FALSE(definition.isEmpty());
  ChangeLangue(1, true, &b.Facteurs, &b.CollectionCriteres);
  EXPECT_EQ(autonomie->Libelle, "Equity / total assets");
  EXPECT_EQ(autonomie->GetQualificatif(), "good");
  EXPECT_EQ(b.Critere1->GetLibelle(), "Robustness");
  EXPECT_EQ(b.Critere2->GetLibelleLangue(), "Normality"); // historical part of "Normality;Realism"
  EXPECT_FALSE(b.Critere1->GetDefinition().isEmpty());
  ChangeLangue(0, true, &b.Facteurs, &b.CollectionCriteres);
  EXPECT_EQ(autonomie->Libelle, "Capitaux propres / total du bilan");
  EXPECT_EQ(autonomie->LibelleLangue, "Capitaux propres / total du bilan");
  EXPECT_EQ(autonomie->GetQualificatif(), "bonne");
  EXPECT_EQ(autonomie->GetDiagnostic(), diagnostic);
  EXPECT_EQ(autonomie->GetDefinition(), definition);
  EXPECT_EQ(b.Critere1->GetLibelle(), "Robustesse");
  b.Run();
  EXPECT_TRUE(ExportLog().contains("Capitaux propres / total du bilan;0,39;2"));
}

TEST_F(AnalysisRunTest, LangXmlIsReadAgainOnRequestAndItsErrorsReachTheCaller) {
  TExpertBuilder& b = Demarre();
  TFacteur* autonomie = b.Facteur(QStringLiteral("Autonomie financière"));
  QFile f(Path("lang.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray text = f.readAll();
  f.close();
  text.replace("<elem>bonne</elem>", "<elem>solide</elem>");
  Write("lang.xml", text);
  EXPECT_EQ(autonomie->GetQualificatif(), "bonne"); // the document in memory
  Module().RechargeLang();
  EXPECT_EQ(autonomie->GetQualificatif(), "solide");
  // An entry without the French list: the error reaches the caller, the run goes on.
  // (The first factor's entry is the autonomy's: its French list renamed.)
  const qsizetype debut = text.indexOf("<Qualificatifs>\n      <Fra>") + 22;
  text.replace(debut, 5, "<Frx>");
  text.replace(text.indexOf("</Fra>", debut), 6, "</Frx>");
  Write("lang.xml", text);
  Module().RechargeLang();
  EXPECT_THROW(autonomie->GetQualificatifTexte(1), EKnowledgeError);
  EXPECT_NO_THROW(b.Run());
}

TEST_F(AnalysisRunTest, ExportLogFollowsTheKnowledgeBaseOrderAndNoTraceIsWritten) {
  static QStringList messages;
  messages.clear();
  const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) { messages << m; });
  TExpertBuilder& b = Demarre();
  b.SetNiveau(2);
  ChangeLangue(1, true, &b.Facteurs, &b.CollectionCriteres);
  ChangeLangue(0, true, &b.Facteurs, &b.CollectionCriteres);
  qInstallMessageHandler(previous);
  EXPECT_EQ(messages, QStringList());

  QStringList attendu;
  const auto facteurs = GetObjects(Module().Objects()).facteurs();
  for (int i = 0; i < facteurs.Count(); ++i) attendu << facteurs.Items(i).nom();
  attendu << "TAppreciation" << "Rentabilité" << "Robustesse" << "Solvabilité" << "Normalité";
  QStringList noms;
  for (const QString& line : ExportLog()) noms << line.section(';', 0, 0);
  EXPECT_EQ(noms, attendu);
}

using SixPeriodRun = SixPeriodRunTest;

TEST_F(SixPeriodRun, TrendSentencesDescribeTheComputedValuesFromTheFirstRun) {
  TExpertBuilder& b = Demarre();
  // The first choice: the three historical years, the last one current.
  ASSERT_EQ(Defs().PeriodesSelectionnees, (std::vector<int>{0, 1, 2}));
  const auto verifie = [&b](const char* quand) {
    int decrits = 0;
    for (TObjBase* o : b.Facteurs) {
      auto* f = static_cast<TFacteur*>(o);
      SCOPED_TRACE(std::string(quand) + ": " + f->Libelle.toStdString());
      ASSERT_TRUE(f->Profil);
      const auto& points = f->Profil->Points;
      bool significatif = true;
      for (int r = 0; r < Defs().NbPeriodesSelectionnees(); ++r)
        significatif = significatif && !IsNS(f->GetValeurSel(r)) && f->GetValeurSel(r) != 0;
      if (!significatif) continue;
      ++decrits;
      // The profile's points are the factor's computed values (as shown, × MultiplyBy).
      ASSERT_EQ(int(points.size()), Defs().NbPeriodesSelectionnees());
      for (int r = 0; r < Defs().NbPeriodesSelectionnees(); ++r)
        EXPECT_NEAR(double(points[std::size_t(r)].Valeur), double(f->GetValeurSel(r) * f->MultiplyBy),
                    1e-12 * std::fabs(double(points[std::size_t(r)].Valeur))) << r;
      EXPECT_FALSE(f->Profil->TexteProfil().contains("profil nul")) << f->Profil->TexteProfil().toStdString();
    }
    EXPECT_GT(decrits, 10);
  };
  verifie("premier choix");
  // The loss year shows in the series: the net result turned negative in 2022.
  TFacteur* net = b.Facteur(QStringLiteral("Taux de résultat net"));
  EXPECT_LT(net->GetValeurSel(1), 0);
  EXPECT_GT(net->GetValeurSel(0), 0);
  ToutesLesPeriodes();
  verifie("six périodes");
}

TEST_F(SixPeriodRun, AdvisedUnitDividesTheNextFigureAndNotSignificantStaysSo) {
  TExpertBuilder& b = Demarre();
  // Total du bilan 1 303 000 and operating income 2 421 000 in 2023: thousands, one decimal.
  EXPECT_EQ(b.UniteConseillee, 1);
  EXPECT_EQ(Defs().DiviseurMonetaire, 1000.0);
  auto* bilan = static_cast<TElementaire*>(DictionnaireModele()->Find("Total du bilan"));
  EXPECT_EQ(bilan->GetValeur(2), 1303);
  EXPECT_TRUE(bilan->GetValeurStr().startsWith(QStringLiteral("1 303,0"))) << bilan->GetValeurStr().toStdString();
  EXPECT_TRUE(bilan->GetValeurStr().endsWith(QStringLiteral("K EUR"))) << bilan->GetValeurStr().toStdString();
  // Not significant in every unit.
  for (int unite : {0, 1, 2}) {
    b.AppliqueUnite(unite, 1);
    bilan->SetValeur(2, NS);
    EXPECT_TRUE(IsNS(bilan->GetValeur(2))) << unite;
    EXPECT_EQ(bilan->GetValeurStr(), GetTexte(60002)) << unite;
    EXPECT_EQ(bilan->FormatValeur(true, bilan->GetValeur(2)), GetTexte(60002)) << unite;
  }
  EXPECT_EQ(Defs().DiviseurMonetaire, 1000000.0);
  EXPECT_EQ(b.Scenarios.GetScenario(2)->Annee, "2023");
  EXPECT_EQ(b.Scenarios.GetScenario(4)->Annee, "2025");
}


TEST_F(SixPeriodRun, TheLossYearScoresBelowTheYearsAroundIt) {
  TExpertBuilder& b = Demarre();
  std::vector<double> scores;
  for (int p = 0; p < 6; ++p) {
    Defs().PeriodeCourante = p;
    Defs().bScenarioHistorique = p < 3;
    b.Run();
    scores.push_back(double(b.Appreciation->Score));
  }
  EXPECT_LT(scores[1], scores[0]);
  EXPECT_LT(scores[1], scores[2]);
  EXPECT_LT(scores[1], 5); // below the middle of the scale
  for (int p = 3; p < 6; ++p) EXPECT_GT(scores[std::size_t(p)], scores[1]) << p;
  // A negative self-financing capacity leaves no repayment capacity to measure.
  Defs().PeriodeCourante = 1;
  b.Run();
  EXPECT_TRUE(b.Facteur(QStringLiteral("Capacité de remboursement"))->NonSignificatif);
  EXPECT_LT(b.Facteur(QStringLiteral("Croissance des capitaux propres"))->GetValeurCourante(), 0);
}

} // namespace
