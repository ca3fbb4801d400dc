// The shipped knowledge base loads whole through the readers and holds together.
#include "TestSupport.h"

#include "expert/engine/knowledge/ConceptsXml.h"
#include "expert/engine/knowledge/LangXml.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/knowledge/QualifsXml.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/knowledge/SectorStats.h"
#include "expert/engine/model/Tableau.h"

#include <QRegularExpression>
#include <QSet>
#include <set>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

QString KnowledgeFolder() { return QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert"); }

class KnowledgeBaseTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    FKb = std::make_unique<TDataModule1>(KnowledgeFolder());
    ASSERT_TRUE(FKb->DataModuleCreate());
    ASSERT_TRUE(FSink.Requests.empty());
  }
  void TearDown() override {
    SetDictionnaireModele(nullptr);
    FKb.reset();
    EngineTest::TearDown();
  }
  TXMLObjectsType Objects() { return GetObjects(FKb->Objects()); }
  std::unique_ptr<TDataModule1> FKb;
};

std::vector<Extended> Notes(const TXMLFacteurType& f, int list) { return ReadPointOrCommaList(f.NoteList(list)); }

} // namespace

TEST_F(KnowledgeBaseTest, EveryObjectReadsWithItsRules) {
  const TXMLObjectsType root = Objects();
  ASSERT_GE(root.elementaires().Count(), 30);
  ASSERT_GE(root.facteurs().Count(), 15);
  QSet<QString> known;
  for (int i = 0; i < root.elementaires().Count(); ++i) {
    const TXMLElementaireType e = root.elementaires().Items(i);
    EXPECT_FALSE(known.contains(e.nom())) << e.nom().toStdString();
    known.insert(e.nom());
    EXPECT_TRUE(QRegularExpression("^2-\\d{4}-\\d{4}$").match(e.Code()).hasMatch()) << e.Code().toStdString();
    EXPECT_EQ(e.MultiplyBy(), 1);
  }
  for (int i = 0; i < root.controles().Count(); ++i) {
    TControle control(root.controles().Items(i));
    known.insert(control.Libelle);
  }
  for (int i = 0; i < root.facteurs().Count(); ++i) {
    const TXMLFacteurType f = root.facteurs().Items(i);
    const std::string name = f.nom().toStdString();
    TControle asControl(f); // every elementary and control field
    EXPECT_GT(f.MultiplyBy(), 0) << name;
    EXPECT_GT(f.Qualificatif(), 0) << name;
    EXPECT_TRUE(f.AppreciationGlobale()) << name;
    f.ConsultFact(); f.MasquerSiZero(); f.MasquerSiNS(); f.Historique(); f.AcceptabiliteOn(); f.Diagnostic();
    f.local(); f.evaluateIndex(); f.exigence(); f.QualificatifID(); f.ElementNeutre();
    EXPECT_TRUE(QStringList({"Bilan", "Exploitation", "Divers"}).contains(f.Categorie())) << name;
    // Components and filters name objects built before the factor.
    for (const QString& list : {f.Composantes(), f.Filtres()})
      for (const QString& c : SplitList(list, QLatin1Char(';'))) EXPECT_TRUE(known.contains(c)) << name << " -> " << c.toStdString();
    EXPECT_LE(f.Composantes().size(), kMaxListLength);
    // Formula words are components.
    const QStringList components = SplitList(f.Composantes(), QLatin1Char(';'));
    for (const QString& word : f.Formule().split(QRegularExpression("[()+/\\-*]"), Qt::SkipEmptyParts))
      EXPECT_TRUE(components.contains(word)) << name << " formula word " << word.toStdString();
    EXPECT_TRUE(!f.Formule().isEmpty() || f.FormuleId() != 0) << name;
    EXPECT_TRUE(f.FiltresId() == 0 || !f.Filtres().isEmpty()) << name;
    // Tranches ascending; one note per tranche, the first for a value that is not significant.
    const auto tranches = ReadPointOrCommaList(f.TranchesStr());
    ASSERT_FALSE(tranches.empty()) << name;
    EXPECT_TRUE(std::is_sorted(tranches.begin(), tranches.end())) << name;
    for (int list = 0; list < 15; ++list) {
      const auto notes = Notes(f, list);
      EXPECT_EQ(notes.size(), tranches.size() + 2) << name << " list " << list;
      for (Extended n : notes) EXPECT_TRUE(n >= -10 && n <= 10) << name;
    }
    for (const QString& diag : {f.ValeurExigStr(), f.ValeurMoyStr(), f.ValeurIndStr()}) {
      const auto v = ReadPointOrCommaList(diag);
      EXPECT_EQ(v.size(), tranches.size()) << name;
      EXPECT_TRUE(std::is_sorted(v.begin(), v.end())) << name;
    }
    // Thresholds: the problematic boundary lies on the unfavourable side of the desirable one.
    const int tf = f.TransversFavo();
    const double stdv[] = {f.StdExig(), f.StdMoy(), f.StdInd()}, pire[] = {f.PireExig(), f.PireMoy(), f.PireInd()};
    for (int lv = 0; lv < 3 && f.AcceptabiliteOn(); ++lv)
      EXPECT_TRUE(tf == 1 ? pire[lv] > stdv[lv] : pire[lv] < stdv[lv]) << name << " level " << lv;
    const int weights = f.ViabiliteCoeff() + f.RealismeCoeff() + f.SecuriteCoeff() + f.RentabiliteCoeff();
    EXPECT_GT(weights, 0) << name;
    // Forecasts may be weighed apart from history, but every factor counts in both.
    EXPECT_GT(f.HViabiliteCoeff() + f.HRealismeCoeff() + f.HSecuriteCoeff() + f.HRentabiliteCoeff(), 0) << name;
    // Each axis has its own note list, not one list copied on every axis.
    QSet<QString> listes;
    for (int list = 3; list < 15; ++list) listes.insert(f.NoteList(list));
    EXPECT_GE(listes.size(), 6) << name;
    known.insert(f.nom());
  }
  const TXMLTableauType table = root.tableaux().Items(0);
  EXPECT_TRUE(known.contains(table.referentiel()));
  for (int i = 0; i < table.Composantes().Count(); ++i) EXPECT_TRUE(known.contains(table.Composantes().Items(i)));

  // Criteria: one per axis, profile weights 1, 2, 4, 8, weights summing to 1.
  ASSERT_EQ(root.criteres().Count(), 4);
  std::set<int> codes;
  int indices = 0;
  double coeffs = 0;
  for (int i = 0; i < 4; ++i) {
    const TXMLCritereType c = root.criteres().Items(i);
    codes.insert(c.Code());
    indices += c.indice();
    coeffs += c.Coeff();
    c.id(); c.qualif();
    for (const QString& list : {c.NoteEtenduePos(), c.NoteEtendueNeg()}) {
      EXPECT_LE(list.size(), kMaxListLength);
      EXPECT_EQ(ReadCommaSeparatedList(list).size(), 51u);
    }
    for (const QString& list : {c.ValeursExig(), c.ValeursMoy(), c.ValeursInd()}) EXPECT_EQ(ReadCommaOnlyList(list).size(), 6u);
  }
  EXPECT_EQ(codes, (std::set<int>{1, 2, 3, 4}));
  EXPECT_EQ(indices, 15);
  EXPECT_NEAR(coeffs, 1.0, 1e-9);
  ASSERT_EQ(root.Smileys().Count(), 3);
  for (int i = 0; i < 3; ++i)
    for (int k = 1; k < 5; ++k) EXPECT_LT(root.Smileys().Items(i).note(k), root.Smileys().Items(i).note(k + 1));
  const TXMLAppreciationType a = root.Appreciation().Items(0);
  EXPECT_EQ(ReadCommaSeparatedList(a.NoteEtenduePos()).front(), 5);
  EXPECT_EQ(ReadCommaSeparatedList(a.NoteEtenduePos()).back(), 10);
  EXPECT_EQ(ReadCommaSeparatedList(a.NoteEtendueNeg()).back(), 0);
}

TEST_F(KnowledgeBaseTest, SampleDossierFeedsEveryElementaryItem) {
  Defs().bHistoriquePresent = FKb->GetLibelle(299999979) == "1";
  EXPECT_TRUE(Defs().bHistoriquePresent);
  EXPECT_EQ(FKb->NbPeriodes(), 3);
  EXPECT_EQ(FKb->GetLibelle(299999999), "Maison Ferrand SARL");
  SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
  const TXMLObjectsType root = Objects();
  for (int i = 0; i < root.elementaires().Count(); ++i) {
    auto e = std::make_unique<TElementaire>(root.elementaires().Items(i));
    EXPECT_TRUE(e->ChargeValeurs()) << e->Libelle.toStdString();
    for (int p = 0; p < 3; ++p) EXPECT_FALSE(IsNS(e->GetValeur(p))) << e->Libelle.toStdString();
    const QString name = e->Libelle;
    DictionnaireModele()->Add(name, std::move(e));
  }
  auto v = [](const char* name, int p) { return DictionnaireModele()->Find(QString::fromUtf8(name))->GetValeur(p); };
  for (int p = 0; p < 3; ++p) {
    const Extended actif = v("Immobilisations nettes", p) + v("Actif circulant", p);
    const Extended passif = v("Capitaux propres", p) + v("Provisions pour risques et charges", p) + v("Dettes financières", p) +
                            v("Dettes à court terme", p);
    EXPECT_EQ(actif, v("Total du bilan", p)) << p;
    EXPECT_EQ(passif, v("Total du bilan", p)) << p;
    EXPECT_EQ(v("Fonds de roulement", p) - v("BFRE", p), v("Trésorerie nette", p)) << p;
    EXPECT_EQ(v("Valeur ajoutée", p), v("Chiffre d'affaires HT", p) + v("Production stockée et immobilisée", p) -
                                          v("Achats et variations de stocks", p) - v("Services externes", p)) << p;
  }
  TTableau table(root.tableaux().Items(0));
  EXPECT_EQ(table.ComposantesTableau.Count(), 5);
  EXPECT_EQ(table.Referentiel->Libelle, "Total du bilan");

  TScenarios periods;
  periods.Load(FKb->NbPeriodes());
  const char* closings[] = {"31/12/2021", "31/12/2022", "31/12/2023"};
  for (int p = 0; p < 3; ++p) {
    const TScenario* s = periods.GetScenario(p);
    EXPECT_TRUE(s->Historique);
    EXPECT_EQ(s->DateCloture, closings[p]);
    EXPECT_EQ(s->Devise, "EUR");
    EXPECT_EQ(s->NbMois, 12);
    EXPECT_EQ(s->CodeNaf2008, "10.71C");
  }

  // Every elementary item is listed in the contract with the expert.xml writer.
  QFile csv(KnowledgeFolder() + "/codes-expert.csv");
  ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
  const QString contract = QString::fromUtf8(csv.readAll());
  for (int i = 0; i < root.elementaires().Count(); ++i) {
    const QString code = root.elementaires().Items(i).Code().remove('-');
    EXPECT_TRUE(contract.contains("\n" + code + ";")) << code.toStdString();
  }
}

TEST_F(KnowledgeBaseTest, LabelsQualifiersAndDefinitionsInThreeLanguages) {
  const TXMLObjectsType root = Objects();
  const lang::TXMLLangType lang = lang::GetLang(FKb->Lang());
  const int factors = root.facteurs().Count();
  const QRegularExpression rtfShape(R"(^\{\\rtf1.*\\plain\\f0\\fs\d\d\\cf1 )");
  for (const char* code : {"Fra", "Eng", "Ger"}) {
    for (int i = 0; i < factors; ++i) {
      const TXMLFacteurType f = root.facteurs().Items(i);
      EXPECT_FALSE(lang.LibelleLangue(f.nom(), code).isEmpty());
      const int bands = int(ReadPointOrCommaList(f.ValeurMoyStr()).size()) + 1;
      for (int d = 0; d <= bands; ++d) EXPECT_FALSE(lang.QualificatifFacteur(f.nom(), d, factors, code).isEmpty()) << d;
      EXPECT_TRUE(rtfShape.match(lang.DefinitionFacteur(f.nom(), factors, code)).hasMatch()) << f.nom().toStdString();
      EXPECT_EQ(lang.facteurs().Items(i).Qualificatifs().Langue(code).Count(), 21);
    }
    for (int i = 0; i < root.elementaires().Count(); ++i) {
      const QString nom = root.elementaires().Items(i).nom();
      EXPECT_FALSE(lang.elementaires().FindByNom(nom).IsNull()) << nom.toStdString();
      EXPECT_FALSE(lang.LibelleLangue(nom, code).isEmpty());
    }
    for (const char* crit : {"Robustesse", "Normalité", "Rentabilité", "Solvabilité"})
      EXPECT_TRUE(rtfShape.match(lang.DefinitionCritere(QString::fromUtf8(crit), code)).hasMatch()) << crit;
    EXPECT_EQ(lang.LibelleLangue(QString::fromUtf8("Normalité"), code).count(';'), 1);
  }
  EXPECT_EQ(lang.facteurs().Count(), factors);
  EXPECT_EQ(lang.LibelleLangue(QString::fromUtf8("Chiffre d'affaires HT"), "Ger"), QString::fromUtf8("Umsatzerlöse"));
}

TEST_F(KnowledgeBaseTest, TrendScaleSectorsTextsAndNoteTemplate) {
  const auto root = qualifs::GetQualificatifs(FKb->Qualifs());
  const std::set<int> classes = {-6, -3, -1, 0, 1, 5, 7};
  for (int sensitivity = 1; sensitivity <= 3; ++sensitivity) {
    const qualifs::TEchelleTendances scale = qualifs::ChargeSeuilsTendance(root, sensitivity);
    EXPECT_GE(scale.SeuilsFavorables.size(), 2u);
    EXPECT_GT(scale.SeuilNS, 0);
    for (int c : scale.NotesFavorables) EXPECT_TRUE(classes.count(c)) << c;
    for (int c : scale.NotesDefavorables) EXPECT_TRUE(classes.count(c)) << c;
  }

  const TXMLObjectsType objects = Objects();
  for (bool naf2003 : {true, false}) {
    secteurs::TXMLAccesseur stats(KnowledgeFolder(), naf2003);
    EXPECT_GE(stats.Count(), 3);
    const auto classes = stats.Racine().classe();
    for (int c = 0; c < classes.Count(); ++c) {
      const QString code = classes.Items(c).code();
      ASSERT_FALSE(stats.GetDerniereAnnee(code).IsNull()) << code.toStdString();
      for (int i = 0; i < objects.facteurs().Count(); ++i) {
        const QString f = objects.facteurs().Items(i).nom();
        EXPECT_FALSE(stats.GetValeurs(code, f).IsNull()) << code.toStdString() << f.toStdString();
        Extended median = 0;
        EXPECT_TRUE(TryStrToFloatLenient(stats.GetValeursFiltrees(code, f).mediane(), median));
      }
    }
  }
  EXPECT_FALSE(secteurs::TXMLAccesseur(KnowledgeFolder(), false).GetClasse("10.71c").IsNull());

  for (bool normalite : {true, false}) {
    ASSERT_TRUE(LoadTextLibrary(KnowledgeFolder(), normalite));
    std::vector<int> ids = {30000, 60002, 9371};
    for (int i = 20710; i <= 20730; ++i) ids.push_back(i);
    for (int i = 0; i < 4; ++i)
      for (int k = 0; k < 21; ++k) ids.push_back(objects.criteres().Items(i).qualif() + k);
    for (int p = 1; p <= 16; ++p)
      for (int k = 0; k < 3; ++k) ids.push_back(10001 + 100 * p + k);
    for (int i = 61000; i <= 61016; ++i) ids.push_back(i);
    for (int i = 62078; i <= 62097; ++i) ids.push_back(i);
    for (int id : ids) EXPECT_FALSE(GetTexte(id).isEmpty()) << id;
    for (int p = 1; p <= 16; ++p)
      for (int k = 1; k <= 2; ++k) { // comments are cut at "#" and "-"
        const QString comment = GetTexte(10001 + 100 * p + k);
        EXPECT_FALSE(comment.contains('#') || comment.contains('-')) << comment.toStdString();
      }
    for (int i = 0; i < objects.facteurs().Count(); ++i) {
      const QString sentence = GetTexte(objects.facteurs().Items(i).Qualificatif());
      EXPECT_EQ(sentence.count("%s"), 2) << sentence.toStdString();
    }
  }

  // Note template: plain, every field it refers to exists, every name is a model object.
  ASSERT_TRUE(FKb->ConceptsEnClair());
  const concepts::TXMLConceptsType note = concepts::GetConcepts(FKb->Concepts());
  QSet<QString> names;
  for (int i = 0; i < objects.elementaires().Count(); ++i) names.insert(objects.elementaires().Items(i).nom());
  for (int i = 0; i < objects.facteurs().Count(); ++i) names.insert(objects.facteurs().Items(i).nom());
  ASSERT_GE(note.Concept().Count(), 5);
  EXPECT_EQ(note.TitreStyle().Styles().Count(), 3);
  EXPECT_GT(note.Params().Police().Size(), note.Params().DefinitionPolicePlusouMoins().Size());
  EXPECT_GT(note.Params().Seuils().SeuilTresFavorable(), note.Params().Seuils().SeuilTresDefavorable());
  const QRegularExpression field(R"(\{(\d+)\})");
  for (int c = 0; c < note.Concept().Count(); ++c) {
    const concepts::TXMLConceptType section = note.Concept().Items(c);
    if (!section.Titre().IsNull()) {
      EXPECT_LE(section.Titre().Niveau(), 3);
    }
    for (int a = 0; a < section.Analyse().Count(); ++a) {
      const concepts::TXMLAnalyseType analyse = section.Analyse().Items(a);
      QSet<int> ids;
      for (int k = 0; k < analyse.chp().Count(); ++k) {
        const concepts::TXMLChpType chp = analyse.chp().Items(k);
        ids.insert(chp.id());
        if (chp.HasVariable()) {
          EXPECT_TRUE(names.contains(chp.Variable())) << chp.Variable().toStdString();
        }
      }
      for (auto m = field.globalMatch(analyse.Francais()); m.hasNext();) EXPECT_TRUE(ids.contains(m.next().captured(1).toInt()));
      for (int k = 0; k < analyse.condition().Count(); ++k)
        if (analyse.condition().Items(k).HasA()) {
          EXPECT_TRUE(names.contains(analyse.condition().Items(k).A()));
        }
      if (!analyse.Definition().IsNull()) {
        EXPECT_TRUE(names.contains(analyse.Definition().Facteur()));
      }
    }
    for (int t = 0; t < section.Tableau().Count(); ++t) {
      const auto lines = section.Tableau().Items(t).Ligne();
      for (int l = 0; l < lines.Count(); ++l) {
        const auto cells = lines.Items(l).Cellule();
        EXPECT_EQ(cells.Count(), section.Tableau().Items(t).Colonnes());
        for (int k = 0; k < cells.Count(); ++k)
          if (cells.Items(k).HasVariable()) {
            EXPECT_TRUE(names.contains(cells.Items(k).Variable()));
          }
      }
    }
  }
}
