// The consultation list, the appreciation view's lists and texts, and the account values editor,
// on the sample dossier.
#include "NoteTestSupport.h"

#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/knowledge/TextLibrary.h"
#include "expert/note/AppreciationGlobale.h"
#include "expert/note/ConsultationFacteur.h"
#include "expert/note/ModeleComptes.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/text/NumberText.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QSet>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::note;
using namespace zelvane::expert::note::testing;

namespace {

using VuesTest = NoteRunTest;

TEST_F(VuesTest, FiltersAndSortsOfTheFactorList) {
  TExpertBuilder& b = Demarre();
  TConsultationFacteur c;
  c.RemplitListeFacteurs();
  const int tous = int(c.Lignes().size());
  EXPECT_EQ(tous, b.Facteurs.Count());
  EXPECT_EQ(c.LibelleListe(), QString::number(tous) + " points faibles et/ou points forts caractérisent l'activité :");

  // The sorts: notes ascending, descending, labels.
  const auto notes = [&] {
    std::vector<double> n;
    for (TFacteur* f : c.Lignes()) n.push_back(double(f->CalcNote(0)));
    return n;
  };
  c.Tri = TConsultationFacteur::tDefavorableDabord;
  c.RemplitListeFacteurs();
  const std::vector<double> asc = notes();
  EXPECT_TRUE(std::is_sorted(asc.begin(), asc.end()));
  c.Tri = TConsultationFacteur::tFavorableDabord;
  c.RemplitListeFacteurs();
  const std::vector<double> desc = notes();
  EXPECT_TRUE(std::is_sorted(desc.rbegin(), desc.rend()));
  c.Tri = TConsultationFacteur::tAlphabetique;
  c.RemplitListeFacteurs();
  QStringList alpha;
  for (TFacteur* f : c.Lignes()) alpha << f->Libelle;
  QStringList trie = alpha;
  std::sort(trie.begin(), trie.end(), [](const QString& x, const QString& y) { return TDictionnaireModele::Compare(x, y) < 0; });
  EXPECT_EQ(alpha, trie);

  // Filters: favourable or unfavourable only, categories.
  const struct {
    bool fav, defa, exploitation, bilan, divers;
    std::function<bool(TFacteur*)> admis;
  } cas[] = {
      {true, false, true, true, true, [](TFacteur* f) { return f->CalcNote(0) >= 0; }},
      {false, true, true, true, true, [](TFacteur* f) { return f->CalcNote(0) < 0; }},
      {true, true, false, true, true, [](TFacteur* f) { return f->Categorie != TCategorie::Exploitation; }},
      {true, true, true, false, false, [](TFacteur* f) { return f->Categorie == TCategorie::Exploitation; }},
  };
  for (const auto& k : cas) {
    c.Favorables = k.fav;
    c.Defavorables = k.defa;
    c.Exploitation = k.exploitation;
    c.Bilan = k.bilan;
    c.Divers = k.divers;
    c.RemplitListeFacteurs();
    int attendus = 0;
    for (TObjBase* o : b.Facteurs) attendus += k.admis(static_cast<TFacteur*>(o)) ? 1 : 0;
    EXPECT_EQ(int(c.Lignes().size()), attendus);
    for (TFacteur* f : c.Lignes()) EXPECT_TRUE(k.admis(f)) << f->Libelle.toStdString();
  }
  // One of the two boxes always stays checked.
  c.SetFavorables(false);
  c.SetDefavorables(false);
  EXPECT_TRUE(c.Favorables);
  EXPECT_FALSE(c.Defavorables);
}

TEST_F(VuesTest, HidingRulesAndRowImages) {
  TExpertBuilder& b = Demarre();
  TFacteur* f = b.Facteur(QStringLiteral("Crédit clients"));
  ASSERT_TRUE(f);
  // Current values only (no trend): the two codes below 10 are hidden with or without the flag.
  Defs().bAnalyseTendance = false;
  EXPECT_FALSE(TConsultationFacteur::Masque(*f));
  const QString code = f->Code;
  f->Code = QStringLiteral("950400060");
  EXPECT_EQ(TConsultationFacteur::Masque(*f), double(f->GetValeurCourante()) < 10);
  f->Code = code;
  // Over the analysed periods: hidden when every value is 0 (or below 10 for those codes).
  Defs().bAnalyseTendance = true;
  f->MasquerSiZero = true;
  EXPECT_FALSE(TConsultationFacteur::Masque(*f));
  for (int p = 0; p < 3; ++p) f->SetValeur(p, 0);
  EXPECT_TRUE(TConsultationFacteur::Masque(*f));
  f->MasquerSiZero = false;
  f->MasquerSiNS = true;
  EXPECT_FALSE(TConsultationFacteur::Masque(*f));
  for (int p = 0; p < 3; ++p) f->SetValeur(p, NS);
  EXPECT_TRUE(TConsultationFacteur::Masque(*f));

  // Rows: trend image and zone with several periods on a time series, the zone alone otherwise.
  Defs().bLigneTendance = true;
  TFacteur* g = b.Facteur(QStringLiteral("Autonomie financière"));
  EXPECT_GE(TConsultationFacteur::ImagesLigne(*g).Tendance, 7);
  Defs().PeriodesSelectionnees = {2};
  EXPECT_EQ(TConsultationFacteur::ImagesLigne(*g).Tendance, -1);
  EXPECT_FALSE(TConsultationFacteur::AngleEvolutionPossible());
}

TEST_F(VuesTest, AppreciationListsCriteriaAndTheirFactors) {
  TExpertBuilder& b = Demarre();
  TAppreciationGlobale a;
  Defs().bNormalite = true;
  EXPECT_EQ(a.RemplitCriteres(b).size(), 4u);
  Defs().bNormalite = false;
  const std::vector<TCriteres*> criteres = a.RemplitCriteres(b);
  ASSERT_EQ(criteres.size(), 3u);
  for (TCriteres* c : criteres) EXPECT_NE(c->Genre, 2);

  a.ChargeFacteurs(b);
  for (TCriteres* c : criteres) {
    a.ListeFacteurs(c);
    EXPECT_FALSE(a.Facteurs().empty()) << c->GetLibelle().toStdString();
    // A factor without weight on the criterion is never listed.
    for (TFacteur* f : a.Facteurs()) EXPECT_NE(f->GetCoeff(c->Genre, 0), 0);
    EXPECT_EQ(a.LibelleFacteurs(), QStringLiteral("Les %1 facteurs suivants ont permis d'apprécier le critère \"%2\" :")
                                       .arg(a.Facteurs().size())
                                       .arg(c->GetLibelleLangue().split(' ').size() > 1 ? c->GetLibelleLangue().split(' ')[1]
                                                                                         : c->GetLibelleLangue()));
  }
  // One-word labels are taken whole; longer ones give their second word.
  EXPECT_EQ(TAppreciationGlobale::MotCritere("Robustesse"), "Robustesse");
  EXPECT_EQ(TAppreciationGlobale::MotCritere("Critère de rentabilité"), "de");
  EXPECT_EQ(TAppreciationGlobale::MotCritere("La solvabilité"), "solvabilité");
  a.SetPlutotFavorables(false);
  a.SetPlutotDefavorables(false);
  EXPECT_TRUE(a.PlutotFavorables);
}

TEST_F(VuesTest, SynthesisTextWithAndWithoutTheMetaphor) {
  TExpertBuilder& b = Demarre();
  TAppreciationGlobale a;
  richtext::TRichTextDocument doc;
  a.EcritSynthese(doc, b);
  const QString t = doc.Text();
  EXPECT_TRUE(t.startsWith("L'analyse de cette situation permet d'envisager une trajectoire " + b.Appreciation->QualificatifTexte + "."));
  EXPECT_TRUE(t.contains("Le score ZELVANE s'établit à " + b.Appreciation->ScoreTexte + "/10."));
  EXPECT_TRUE(t.contains("Critères plutôt favorables : " + b.Appreciation->Commentaire1));
  EXPECT_TRUE(t.contains("Critères plutôt défavorables : " + b.Appreciation->Commentaire2));
  EXPECT_TRUE(t.contains("Métaphore : "));
  a.Metaphore = false;
  a.EcritSynthese(doc, b);
  EXPECT_FALSE(doc.Text().contains("Métaphore"));
  EXPECT_TRUE(doc.Text().contains("Critères plutôt défavorables : "));
}

// Without the normality criterion, a profile's metaphor is the one of the same profile with the
// normality criterion's side changed: it says nothing of that criterion. With it, some differ.
TEST_F(VuesTest, WithoutTheNormalityCriterionTheMetaphorsIgnoreIt) {
  TExpertBuilder& b = Demarre();
  int indice = 0;
  for (int i = 0; i < b.CollectionCriteres.Count(); ++i)
    if (auto* c = static_cast<TCriteres*>(b.CollectionCriteres.Items(i)); c->Genre == 2) indice = c->Indice;
  ASSERT_GT(indice, 0);
  for (bool normalite : {false, true}) {
    ASSERT_TRUE(LoadTextLibrary(QFileInfo(Path(QStringLiteral("expfra.lng"))).absolutePath(), normalite));
    int differentes = 0;
    for (int profil = 1; profil <= 16; ++profil) {
      const int sans = ((profil - 1) & ~indice) + 1;
      const QString metaphore = GetTexte(10001 + 100 * profil);
      ASSERT_FALSE(metaphore.isEmpty()) << profil;
      if (!normalite) EXPECT_EQ(metaphore, GetTexte(10001 + 100 * sans)) << profil << " / " << sans;
      differentes += metaphore != GetTexte(10001 + 100 * sans);
    }
    if (normalite) EXPECT_GT(differentes, 0);
  }
}

// The first sentence of the synthesis names what the score lets one foresee, whole at every score
// and level of exigence, with or without the normality criterion; a score past the last
// threshold of a longer list keeps the scale's last word; without any word the sentence is left out.
TEST_F(VuesTest, TheSynthesisSentenceIsWholeAtEveryScoreAndLevel) {
  QFile f(Path("expert.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray original = f.readAll();
  f.close();
  const auto whole = [](const QString& text) {
    const QString first = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    EXPECT_TRUE(first.startsWith("L'analyse de cette situation permet d'envisager une trajectoire ")) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QLatin1Char('.'))) << first.toStdString();
    EXPECT_FALSE(first.contains("  ")) << first.toStdString();
    EXPECT_FALSE(first.contains(" .")) << first.toStdString();
    EXPECT_FALSE(first.contains("trajectoire .")) << first.toStdString();
    return first;
  };
  QSet<QString> mots;
  TAppreciationGlobale a;
  richtext::TRichTextDocument doc;
  for (const char* note : {"0", "1", "2,5", "4", "4,5", "5", "5,5", "6", "6,5", "7,5", "8,5", "10"}) {
    FBuilder.reset();
    FModule.reset();
    QByteArray data = original;
    data.replace("</ROWDATA>", QByteArray(R"(<ROW CODE="123456789" V3=")") + note + "\"/></ROWDATA>");
    Write("expert.xml", data);
    TExpertBuilder& b = Demarre();
    for (const bool normalite : {true, false}) {
      Defs().bNormalite = normalite;
      ASSERT_TRUE(LoadTextLibrary(FDir.path(), normalite));
      for (std::uint8_t niveau : {0, 1, 2}) {
        b.SetNiveau(niveau);
        ASSERT_FALSE(b.Appreciation->QualificatifTexte.isEmpty()) << note << " " << int(niveau);
        a.EcritSynthese(doc, b);
        const QString phrase = whole(doc.Text());
        EXPECT_TRUE(phrase.endsWith(" " + b.Appreciation->QualificatifTexte + ".")) << phrase.toStdString();
        mots << b.Appreciation->QualificatifTexte;
        // The criteria's words, which the note writes after their labels.
        for (TCriteres* c : {b.Critere1, b.Critere2, b.Critere3, b.Critere4}) EXPECT_FALSE(c->QualificatifTexte.trimmed().isEmpty()) << note;
      }
    }
  }
  Defs().bNormalite = true;
  EXPECT_GE(mots.size(), 5) << "the table covers the scale";

  // A threshold list longer than the library's scale: the last word, not an empty one.
  TExpertBuilder& b = *FBuilder;
  b.Appreciation->ValeursMoy = QStringLiteral("-30 -29 -28 -27 -26 -25 -24 -23 -22 -21 -20 -19 -18 -17 -16 -15 -14 -13 -12 -11 -10 -9 -8 -7");
  b.SetNiveau(1);
  EXPECT_EQ(b.Appreciation->QualificatifTexte, GetTexte(TAppreciation::kPremierQualificatif + 20));
  a.EcritSynthese(doc, b);
  whole(doc.Text());
  EXPECT_EQ(QualificatifDuRang(TAppreciation::kPremierQualificatif, 40), GetTexte(TAppreciation::kPremierQualificatif + 20));

  // No word at all: no broken sentence, the score and the criteria still written.
  FreeTextLibrary();
  b.SetNiveau(1);
  EXPECT_TRUE(b.Appreciation->QualificatifTexte.isEmpty());
  a.EcritSynthese(doc, b);
  EXPECT_FALSE(doc.Text().contains("envisager"));
  EXPECT_TRUE(doc.Text().startsWith("Le score ZELVANE s'établit à ")) << doc.Text().toStdString();
}

TEST_F(VuesTest, AnAccountEditReachesTheModelAndNeverTheFile) {
  TExpertBuilder& b = Demarre();
  const auto Empreinte = [&] {
    QFile f(Path("expert.xml"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
  };
  const QByteArray avant = Empreinte();
  TModeleComptes m(DataModuleRef());
  ASSERT_GT(m.rowCount(), 0);
  EXPECT_EQ(m.headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Historique\nColonne 1");

  // Search: a text starting with a digit looks in the codes, any other in the labels.
  EXPECT_EQ(TModeleComptes::ChampRecherche("12"), 0);
  EXPECT_EQ(TModeleComptes::ChampRecherche("Capitaux"), 1);
  TFacteur* f = b.Facteur(QStringLiteral("Autonomie financière"));
  TObjBase* capitaux = f->Composantes->Items(0);
  const int ligne = m.Cherche(QString::number(capitaux->CodeEntier()), 0);
  ASSERT_GE(ligne, 0);
  EXPECT_EQ(m.Cherche(QStringLiteral("introuvable"), 1), -1);

  const double valeurAvant = double(f->GetValeur(2));
  double capitauxAvant = 0;
  ASSERT_TRUE(zelvane::text::ReadNumber(m.data(m.index(ligne, 6), Qt::EditRole).toString(), capitauxAvant));
  ASSERT_GT(capitauxAvant, 0);
  ASSERT_TRUE(m.setData(m.index(ligne, 6), QString::number(capitauxAvant * 2, 'f', 0), Qt::EditRole));
  int diffusions = 0;
  TModeleComptes::Applique(b, [&] { ++diffusions; });
  EXPECT_EQ(diffusions, 1);
  EXPECT_NEAR(double(f->GetValeur(2)), valeurAvant * 2, 1e-9);
  EXPECT_EQ(Empreinte(), avant);
  // "Appliquer" without edit reloads and runs again all the same.
  TModeleComptes::Applique(b, [&] { ++diffusions; });
  EXPECT_EQ(diffusions, 2);
  EXPECT_NEAR(double(f->GetValeur(2)), valeurAvant * 2, 1e-9);
}

} // namespace
