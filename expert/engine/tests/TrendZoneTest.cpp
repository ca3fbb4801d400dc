// Trend analysis of a series and acceptability zones over the analysed periods.
#include "TestSupport.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/analysis/ZoneAcceptabilite.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

const QStringList kFeminin{"très légère", "légère", "nette", "forte", "très forte"};
const QStringList kMasculin{"très léger", "léger", "net", "fort", "très fort"};

class SeriesTest : public EngineTest {
protected:
  void SetUp() override {
    EngineTest::SetUp();
    Write("expfra.lng",
          "60002=NS\n62084= d'amplitude très faible\n62097= d'amplitude très forte\n62096= d'amplitude très forte\n62095= d'amplitude forte\n"
          "61000=problématique\n61001=intermédiaire\n61002=souhaitable\n61003=Toujours en zone %s.\n"
          "61004=Surtout en zone %s.\n61005=Oscille D-I.\n61006=Oscille I-P.\n61007=Change de zone\n"
          "61008=S'améliore.\n61009=Sans tendance.\n61013=Aucune valeur.\n61014=, avec traversées.\n"
          "61015=, surtout en zone %s\n61016=Se dégrade.\n62078= Dernière (\n62079=) en \n62080= (sous \n"
          "62081= (au dessus de \n62082= (entre \n62083= et \n");
    LoadTextLibrary(FDir.path(), true);
    Echelle(5, 200);
  }
  void TearDown() override {
    expert::Echelle() = TEchelle();
    EngineTest::TearDown();
  }
  // The scale with `second` as its second threshold in both directions.
  static void Echelle(Extended second, Extended seuilNS) {
    TEchelle e;
    e.Seuils.SeuilsFavorables = {second / 2, second, 10, 15, 30};
    e.Seuils.SeuilsDefavorables = e.Seuils.SeuilsFavorables;
    e.Seuils.NotesFavorables = {0, 1, 1, 5, 7};
    e.Seuils.NotesDefavorables = {0, -1, -1, -3, -6};
    e.Seuils.SeuilNS = seuilNS;
    e.FavorableFeminin = e.DefavorableFeminin = kFeminin;
    e.FavorableMasculin = e.DefavorableMasculin = kMasculin;
    e.Chargee = true;
    expert::Echelle() = e;
  }
  // A factor over the series, its thresholds the same at every level: `bon` beyond which it is
  // desirable, `mauvais` beyond which it is problematic.
  std::unique_ptr<TFacteur> FacteurZones(const std::vector<Extended>& v, int transversFavo, Extended bon, Extended mauvais) {
    auto f = Serie<TFacteur>(v, transversFavo);
    for (int n = 0; n < 3; ++n) {
      f->SetStd(n, bon);
      f->SetPire(n, mauvais);
    }
    return f;
  }
  // An object whose values are the series, every period analysed.
  template <class T = TElementaire>
  std::unique_ptr<T> Serie(const std::vector<Extended>& v, int transversFavo = 0) {
    auto e = std::make_unique<T>();
    e->Libelle = QStringLiteral("X");
    e->Mask = QStringLiteral("0");
    e->MultiplyBy = 1;
    e->TransversFavo = transversFavo;
    e->SetLongueur(int(v.size()));
    Defs().PeriodesSelectionnees.clear();
    for (std::size_t i = 0; i < v.size(); ++i) {
      e->SetValeur(int(i), v[i]);
      Defs().PeriodesSelectionnees.push_back(int(i));
    }
    return e;
  }
};

TEST_F(SeriesTest, TimeProfiles) {
  struct Case {
    std::vector<Extended> v;
    int type;
    int zerosDebut;
    const char* debut;
  } cases[] = {
      {{0, 0, 100, 120}, 1, 2, "On observe un profil en plateau nul jusqu'à l'exercice "},
      {{0, 0, 0, 100}, 5, 0, "On observe un profil nul."},
      {{100, 120, 90}, 8, 0, "On observe un profil en pic dominé par la 2ème période."},
      {{100, 80, 60}, 0, 0, "On observe un profil en diminution continue."},
      {{100, 100, 100}, 2, 0, "On observe un profil stable. L'évolution sur la période est caractérisée par une évolution nulle."},
      {{100, 50, 100, 50}, 7, 0, "On observe un profil à fluctuations d'amplitude forte."},
      {{100, 150, 150}, 5, 0, "On observe un profil en augmentation continue."},
      {{100, 150, 150, 100}, 3, 0, "On observe un profil avec un plateau supérieur avec aucune période dominante."},
      {{100, 60, 60, 100}, 4, 0, "On observe un profil avec un plateau inférieur avec aucune période dominante."},
      {{100, NS, 120}, 0, 0, "Du fait de valeurs non significatives l'analyse ne peut être éffectuée"},
      {{100}, 2, 0, "On observe un profil nul."},
      {{}, 0, 0, "On observe un profil nul."},
  };
  for (const Case& c : cases) {
    auto e = Serie(c.v);
    const QString texte = AnalyseProfil(*e);
    EXPECT_EQ(e->Profil->TypeProfil, c.type) << texte.toStdString();
    EXPECT_EQ(e->Profil->NbZerosDebut, c.zerosDebut) << texte.toStdString();
    EXPECT_TRUE(texte.startsWith(QString::fromUtf8(c.debut))) << texte.toStdString();
    EXPECT_TRUE(texte.endsWith(QLatin1Char('.')) || c.v.size() == 3) << texte.toStdString();
  }
}

// A profile whose every step lies within the significance band is stable; its overall change is
// still named by the scale, "nulle" only when the first and last values agree.
TEST_F(SeriesTest, StableProfileNamesItsChangeByTheScale) {
  struct Case {
    std::vector<Extended> v;
    int transversFavo;
    const char* clause;
  } cases[] = {
      {{100, 97, 95.39}, 0, "caractérisée par une dégradation très légère, le facteur passant de 100 à 95"},
      {{100, 102, 104}, 1, "caractérisée par une dégradation très légère, le facteur passant de 100 à 104"},
      {{100, 101, 100.5}, 0, "caractérisée par une évolution non significative, le facteur passant de 100 à 101"},
      {{100, 101, 100}, 0, "caractérisée par une évolution nulle."},
  };
  for (const Case& c : cases) {
    auto e = Serie(c.v, c.transversFavo);
    const QString texte = AnalyseProfil(*e);
    EXPECT_EQ(e->Profil->TypeProfil, 2) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QString::fromUtf8(c.clause))) << texte.toStdString();
    EXPECT_EQ(texte.contains(QStringLiteral("nulle")), c.v.front() == c.v.back()) << texte.toStdString();
  }
  // Beyond the band, a change below the scale's first word is not left without one.
  auto e = Serie({100, 120, 100.5});
  const QString texte = AnalyseProfil(*e);
  EXPECT_TRUE(texte.contains("une évolution non significative, le facteur passant de 100 à 101")) << texte.toStdString();
}

TEST_F(SeriesTest, QuasiStablePairsCountNoRun) {
  Echelle(2, 200);
  auto e = Serie({100, 101, 100.5});
  AnalyseProfil(*e);
  EXPECT_TRUE(e->Profil->Points[0].QuasiStable);
  EXPECT_TRUE(e->Profil->Points[1].QuasiStable);
  EXPECT_EQ(e->Profil->NbMontees + e->Profil->NbDescentes + e->Profil->NbStables, 0);
  EXPECT_EQ(e->Profil->TypeProfil, 2);
}

TEST_F(SeriesTest, ChangeBeyondTheScaleIsCappedButKeepsItsRate) {
  Echelle(5, 100);
  auto e = Serie({50, 150});
  e->TypeTransvers = 1;
  const QString texte = AnalyseProfil(*e);
  TAnalyseTrans& a = *e->Profil;
  EXPECT_EQ(a.TauxStocke, Extended(999999999999999.0));
  EXPECT_EQ(a.Taux, 200);
  EXPECT_EQ(a.GetQualifTendance(0, 1), "très forte");
  EXPECT_TRUE(texte.endsWith(" soit un taux de 200%.")) << texte.toStdString();
  EXPECT_TRUE(texte.contains("amélioration très forte, le facteur passant de 50 à 150")) << texte.toStdString();
}

TEST_F(SeriesTest, ClassesWordsAndVerbsOfAChange) {
  struct Case {
    Extended de, a;
    int transversFavo;
    int classe;
    const char* verbe;
    const char* mot;
  } cases[] = {
      {100, 112, 0, 17, "amélioration", "nette"},
      {100, 80, 0, 10, "dégradation", "forte"},
      {100, 80, 1, 21, "amélioration", "forte"},
      {100, 112, 1, 11, "dégradation", "nette"},
      {100, 101, 0, 13, "évolution", ""},
      {100, 103, 0, 18, "évolution", "très légère"},
      {100, 90, 2, 16, "diminution", "nette"},
      {100, 100, 2, 14, "évolution", ""},
      {100, 140, 0, 22, "amélioration", "très forte"},
      {100, 60, 0, 8, "dégradation", "très forte"},
      {0, 5, 0, 22, "amélioration", ""}, // from 0: the rate is read against 0.001 and capped
      {100, NS, 0, 13, "évolution", ""},
  };
  for (const Case& c : cases) {
    auto e = Serie({c.de, c.a}, c.transversFavo);
    AnalyseProfil(*e);
    TAnalyseTrans& a = *e->Profil;
    EXPECT_EQ(a.GetClasseTendance(0, 1), c.classe) << double(c.a) << " " << c.transversFavo;
    EXPECT_EQ(a.GetMotEvolution(0, 1), QString::fromUtf8(c.verbe)) << double(c.a) << " " << c.transversFavo;
    if (*c.mot) EXPECT_EQ(a.GetQualifTendance(0, 1), QString::fromUtf8(c.mot)) << double(c.a);
  }
  auto e = Serie({100, 112});
  AnalyseProfil(*e);
  e->Profil->Feminin = false;
  EXPECT_EQ(e->Profil->GetQualifTendance(0, 1), "net");
  EXPECT_EQ(e->Profil->GetQualifTendance(0, 1), "nette"); // back to the feminine after each wording
  EXPECT_EQ(e->Profil->GetTauxCroissance(0, 5), 0);        // a position beyond the analysed periods
  QString seuils;
  GetSeuilsTendance(false, seuils);
  EXPECT_EQ(seuils, "\t2,5\t5\t10\t15\t30");
}

TEST_F(SeriesTest, AcceptabilityZones) {
  struct Case {
    std::vector<Extended> v;
    int transversFavo;
    int dominante;
    int type;
    int traversees;
    const char* commentaire;
  } cases[] = {
      {{12, 15, 20}, 0, 2, 1, 0, "Toujours en zone souhaitable."},
      {{12, 2, 12, 2}, 0, 1, 11, 2, "Sans tendance. Dernière (2) en problématique (sous 5)."},
      {{10, 5}, 0, 3, 2, 0, "Toujours en zone intermédiaire."},
      {{12, 2}, 0, 1, 11, 0, "Sans tendance."},
      {{3, 4, 12}, 1, 2, 11, 1, "Sans tendance. Dernière (12) en problématique (au dessus de 10)."},
      {{12, NS, 2}, 0, 1, 11, 1, "Sans tendance. Dernière (2) en problématique (sous 5)."},
      {{NS, NS}, 0, 1, 0, 0, "Aucune valeur."},
      {{12, 12, 12, 7}, 0, 2, 4, 0, "Surtout en zone souhaitable. Dernière (7) en intermédiaire (entre 5 et 10)."},
      {{7, 12, 2, 7}, 0, 3, 9, 1, "Change de zone, surtout en zone intermédiaire, avec traversées. Dernière (7) en intermédiaire (entre 5 et 10)."},
  };
  for (const Case& c : cases) {
    const bool inverse = c.transversFavo == 1;
    auto f = FacteurZones(c.v, c.transversFavo, inverse ? 5 : 10, inverse ? 10 : 5);
    TZoneAcceptabilite& z = *f->Zone;
    const QString commentaire = z.GetCommentaire();
    EXPECT_EQ(z.ZoneDominante, c.dominante) << commentaire.toStdString();
    EXPECT_EQ(z.TypeCommentaire, c.type) << commentaire.toStdString();
    EXPECT_EQ(z.Traversees, c.traversees) << commentaire.toStdString();
    EXPECT_EQ(commentaire, QString::fromUtf8(c.commentaire));
  }
  // One value in each zone, no pair in a zone: the comment says which way the factor went, in
  // the texts the program ships, whichever values are the good ones.
  const struct {
    std::vector<Extended> v;
    int transversFavo;
    const char* mot;
  } moves[] = {
      {{12, 7, 2}, 0, "se dégrade"}, // 10 % to 1 %, high values good
      {{2, 7, 12}, 0, "s'améliore"},
      {{2, 7, 12}, 1, "se dégrade"}, // low values good
      {{12, 7, 2}, 1, "s'améliore"},
  };
  for (bool normalite : {true, false}) {
    ASSERT_TRUE(LoadTextLibrary(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert"), normalite));
    for (const auto& m : moves) {
      auto f = FacteurZones(m.v, m.transversFavo, m.transversFavo == 1 ? 5 : 10, m.transversFavo == 1 ? 10 : 5);
      const QString commentaire = f->Zone->GetCommentaire();
      EXPECT_EQ(f->Zone->TypeCommentaire, 10);
      EXPECT_TRUE(commentaire.startsWith(QStringLiteral("Le facteur ") + QString::fromUtf8(m.mot) + QStringLiteral(" au cours de la période.")))
          << commentaire.toStdString() << " " << m.transversFavo;
    }
  }
  // Two zones tied and the third empty: the shipped comment names the two zones the factor was
  // in, and no other (low values good, the desirable zone empty).
  for (bool normalite : {true, false}) {
    ASSERT_TRUE(LoadTextLibrary(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/../../data/expert"), normalite));
    const struct {
      std::vector<Extended> v;
      int transversFavo;
      int vide;
    } ties[] = {
        {{98, 98, 98, 161, 168, 169}, 1, 61002}, // intermediate and problematic
        {{12, 12, 7, 7}, 0, 61000},              // desirable and intermediate
    };
    for (const auto& t : ties) {
      auto f = FacteurZones(t.v, t.transversFavo, t.transversFavo == 1 ? 90 : 10, t.transversFavo == 1 ? 150 : 5);
      const QString commentaire = f->Zone->GetCommentaire();
      EXPECT_EQ(f->Zone->ZoneDominante, 1) << commentaire.toStdString();
      for (int nom : {61000, 61001, 61002})
        EXPECT_EQ(commentaire.section(QStringLiteral(". "), 0, 0).contains(GetTexte(nom)), nom != t.vide)
            << commentaire.toStdString() << " " << nom;
      EXPECT_FALSE(commentaire.contains(QStringLiteral("trois"))) << commentaire.toStdString();
    }
  }
  LoadTextLibrary(FDir.path(), true);

  auto e = Serie({NS, 4, 9, NS});
  EXPECT_EQ(e->Zone->PremiereValeurSignificative(), 4);
  EXPECT_EQ(e->Zone->DerniereValeurSignificative(), 9);
}

} // namespace
