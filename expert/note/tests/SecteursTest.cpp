// Sector references of the consultation view on the sample dossier and on broken statistics.
#include "NoteTestSupport.h"

#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/knowledge/SectorStats.h"
#include "expert/note/GraphiqueFacteur.h"
#include "expert/note/ReferencesSectorielles.h"
#include "platform/chart/Chart.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::note;
using namespace zelvane::expert::note::testing;

namespace {

class SecteursTest : public NoteRunTest {
protected:
  TScenario* Courant() { return FBuilder->Scenarios.GetScenario(Defs().PeriodeCourante); }
};

TEST_F(SecteursTest, TheCompanysSectorIsFoundInBothNomenclatures) {
  Demarre();
  TReferencesSectorielles r;
  int redessins = 0;
  r.OnRedessine = [&] { ++redessins; };
  r.ChoixNomenclatureNaf(Courant());
  EXPECT_FALSE(r.Naf2003);
  EXPECT_EQ(r.CodeSecteur, "1071C");
  EXPECT_EQ(r.NomSecteur, "Boulangerie et boulangerie-pâtisserie");
  EXPECT_EQ(r.Statut, "Code APE 2003 : 15.8C. Code APE 2008 : 10.71C");
  EXPECT_EQ(r.Activite, "Activité de l'entreprise (APE : 10.71C) : Boulangerie et boulangerie-pâtisserie");
  ASSERT_GE(r.IndexListe, 0);
  EXPECT_EQ(r.CodesListe[r.IndexListe], "1071C");
  EXPECT_GT(redessins, 0);

  r.ChoisitNomenclature(true, Courant());
  EXPECT_EQ(r.CodeSecteur, "158C");
  EXPECT_FALSE(r.NomSecteur.isEmpty());
  EXPECT_TRUE(r.Activite.contains("(APE : 15.8C)"));

  // A code of another division chosen in the code list.
  r.SelectionneSecteur(QStringLiteral("452B"));
  EXPECT_EQ(r.CodeSecteur, "452B");
  EXPECT_FALSE(r.NomSecteur.isEmpty());
  for (const QString& c : r.CodesListe) EXPECT_TRUE(c.startsWith("45"));
}

TEST_F(SecteursTest, OnlyAnOldCodeUnderNaf2008LeavesNoSector) {
  Demarre();
  TScenario* s = Courant();
  s->CodeNaf2008 = QStringLiteral("0");
  TReferencesSectorielles r;
  r.ChoixNomenclatureNaf(s);
  EXPECT_TRUE(r.Naf2003);
  r.ChoisitNomenclature(false, s);
  EXPECT_TRUE(r.CodeSecteur.isEmpty());
  EXPECT_EQ(r.IndexListe, -1);
  EXPECT_EQ(r.Statut, "Code APE 2003 : 15.8C. ");
  // No significant code at all: the nomenclature stays.
  s->CodeNaf2003 = QStringLiteral("0");
  r.Naf2003 = false;
  r.ChoixNomenclatureNaf(s);
  EXPECT_FALSE(r.Naf2003);
}

TEST_F(SecteursTest, PanelHeightsAndReportModeActingOnce) {
  Demarre();
  TReferencesSectorielles r;
  EXPECT_EQ(r.HauteurPanneau(), 67);
  r.CkQEVClick(false);
  EXPECT_EQ(r.HauteurPanneau(), 25);
  EXPECT_EQ(r.MargeHautGraphique(), 10);
  r.GenereRapport = true;
  r.ChoisitNomenclature(false, Courant());
  r.ChoisitNomenclature(true, Courant());
  EXPECT_FALSE(r.Naf2003);
}

TEST_F(SecteursTest, MissingOrBrokenStatisticsLeaveTheReferencesOffWithOneMessage) {
  TExpertBuilder& b = Demarre();
  QFile::remove(Path("QEVValeurs2.xml"));
  TReferencesSectorielles r;
  EXPECT_NO_THROW(r.ChoixNomenclatureNaf(Courant()));
  EXPECT_FALSE(r.Accesseur());
  EXPECT_TRUE(r.NomSecteur.isEmpty());
  r.ChoisitNomenclature(false, Courant());
  EXPECT_EQ(FSink.Requests.size(), 1u);

  // A mean that is not a number: the chart draws no reference and says so once.
  QFile f(Path("QEVValeurs1.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray xml = f.readAll();
  f.close();
  xml.replace("<moyenne>", "<moyenne>abc");
  Write("QEVValeurs1.xml", xml);
  secteurs::TXMLAccesseur acc(FDir.path(), true);
  chart::TChart chart;
  TGraphiqueFacteur g(chart);
  std::vector<ListPer> liste(3);
  for (ListPer& p : liste) p.Analysee = true;
  TContexteGraphique ctx;
  ctx.ListePeriodes = &liste;
  ctx.Accesseur = &acc;
  ctx.CodeSecteur = QStringLiteral("158C");
  for (TObjBase* o : b.Facteurs) {
    EXPECT_NO_THROW(g.Affiche(static_cast<TFacteur*>(o), ctx));
    EXPECT_FALSE(g.LigneMoyenne().Active);
  }
  EXPECT_EQ(FSink.Requests.size(), 2u);
}

} // namespace
