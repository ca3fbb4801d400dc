#include "TestSupport.h"

#include "expert/engine/model/Collections.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/model/Tableau.h"
#include "platform/ini/IniFile.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

const QByteArray kObjects = R"(<objects>
  <elementaires>
    <elementaire nom="Chiffre d'affaires HT"><Code>2-4010-0010</Code><Mask>#,##0</Mask><IsMonetaire>True</IsMonetaire><MultiplyBy>1</MultiplyBy></elementaire>
    <elementaire nom="Valeurs lues"><Code>2-4010-0020</Code><Mask>0.##</Mask><MultiplyBy>1</MultiplyBy></elementaire>
    <elementaire nom="Décalé"><Code>2-4010-0020</Code><Mask>0.##</Mask><MultiplyBy>1</MultiplyBy><Decalage>1</Decalage></elementaire>
    <elementaire nom="Sans ligne"><Code>2-9999-0000</Code><MultiplyBy>1</MultiplyBy></elementaire>
    <elementaire nom="Code faux"><Code>2-AB</Code><MultiplyBy>1</MultiplyBy></elementaire>
    <elementaire nom="Hors dictionnaire"><Code>2-4010-0030</Code><MultiplyBy>1</MultiplyBy></elementaire>
  </elementaires>
  <controles>
    <controle nom="Contrôle"><Code>3-0000-0001</Code><MultiplyBy>100</MultiplyBy><PreoccupantId>1</PreoccupantId><PreoccupantDiag>2</PreoccupantDiag>
      <PreoccupantHint>3</PreoccupantHint><BloquantId>4</BloquantId><BloquantDiag>5</BloquantDiag><BloquantHint>6</BloquantHint><isNS>7</isNS><Ajustement>True</Ajustement></controle>
  </controles>
  <tableaux>
    <tableau nom="Tableau"><Code>8-0000-0001</Code><MultiplyBy>1</MultiplyBy><referentiel>Inconnu</referentiel><Mask2>0%</Mask2><total1>12,5</total1>
      <Composantes><Composante>Valeurs lues</Composante><Composante>Tableau 2</Composante><Composante>Contrôle</Composante></Composantes></tableau>
  </tableaux>
</objects>)";

const QByteArray kLang = R"(<lang>
  <elementaire nom="Chiffre d'affaires HT"><Libelle><Fra>Chiffre d'affaires</Fra><Eng>Turnover</Eng><Ger>Umsatz</Ger></Libelle></elementaire>
  <elementaire nom="Turnover"><Libelle><Fra>CA</Fra><Eng>Turnover</Eng><Ger>Umsatzerlöse</Ger></Libelle></elementaire>
</lang>)";

const QByteArray kModelRows = R"(<ROW CODE="240100010" V1="2 500 000" V2="" V3="abc" V4="12.5" V5="-999999999999999" V6=",1,2"/>
  <ROW CODE="240100020" V1="1" R1="10" V2="2" R2="20" V3="3" R3="30"/>
  <ROW CODE="240100030" V1="5"/>)";

} // namespace

class ModelTest : public EngineTest {
protected:
  void Load(int periods, const QByteArray& rows = kModelRows) {
    Write("objects.xml", kObjects);
    Write("lang.xml", kLang);
    Write("expert.xml", ExpertXml(periods, rows));
    Module();
    SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
    const TXMLObjectsType root = GetObjects(Module().Objects());
    for (int i = 0; i < root.elementaires().Count() - 1; ++i) {
      DictionnaireModele()->Add(std::make_unique<TElementaire>(root.elementaires().Items(i)));
    }
    DictionnaireModele()->Add("Contrôle", std::make_unique<TControle>(root.controles().Items(0)));
  }
  TElementaire* Get(const QString& name) { return dynamic_cast<TElementaire*>(DictionnaireModele()->Find(name)); }
};

TEST_F(ModelTest, ConstructionFromTheKnowledgeBase) {
  Load(6);
  TElementaire* ca = Get("chiffre d'affaires ht"); // names without regard to case
  ASSERT_TRUE(ca);
  EXPECT_EQ(ca->Libelle, "Chiffre d'affaires HT");
  EXPECT_EQ(ca->LibelleLangue, "Chiffre d'affaires");
  EXPECT_TRUE(ca->IsMonetaire);
  EXPECT_TRUE(ca->Zone);
  EXPECT_EQ(Get("Valeurs lues")->LibelleLangue, "Valeurs lues"); // no lang.xml entry
  auto* control = dynamic_cast<TControle*>(DictionnaireModele()->Find("Contrôle"));
  ASSERT_TRUE(control);
  EXPECT_EQ(control->BloquantHint, 6);
  EXPECT_EQ(control->isNS, 7);
  EXPECT_TRUE(control->Ajustement);
  EXPECT_EQ(TrouveParCode("3-0000-0001"), control);
  EXPECT_EQ(TrouveParCode("30000001"), nullptr);
  EXPECT_THROW(DictionnaireModele()->Add("CONTRÔLE", std::make_unique<TElementaire>()), EKnowledgeError);
  EXPECT_EQ(TElementaire::CreateFromName("Hors dictionnaire")->Code, "2-4010-0030");
  EXPECT_EQ(TElementaire::CreateFromName("Inconnu")->Code, "");
  int visited = 0;
  DictionnaireModele()->Iterate([&visited](const QString&, TObjBase*) { return ++visited > 0; });
  EXPECT_EQ(visited, DictionnaireModele()->Count());
  EXPECT_EQ(visited, 6);
}

TEST_F(ModelTest, StartUpStateAndSettingsFile) {
  text::TFormatSettingsScope scope(text::EnglishFormatSettings());
  InitExpertDefs(FDir.path());
  EXPECT_EQ(text::FormatSettings().DecimalSeparator, u',');
  EXPECT_EQ(text::FormatSettings().ThousandSeparator, u' ');
  EXPECT_EQ(text::FormatSettings().ListSeparator, u';');
  EXPECT_EQ(Defs().RepertoireExe, FDir.path() + "/");
  EXPECT_EQ(Defs().PeriodeCourante, 5);
  EXPECT_EQ(Defs().FichierIni, "zelvane6.ini"); // no [ConfigVostrel] in zelvane7.ini
  ini::TIniFile("zelvane7.ini").WriteString("ConfigVostrel", "Path", "/dossiers");
  InitExpertDefs(FDir.path() + "/");
  EXPECT_EQ(Defs().FichierIni, "zelvane7.ini");
  EXPECT_EQ(Defs().RepertoireExe, FDir.path() + "/");
  EXPECT_EQ(ReplaceAll("a.b.c", ".", "--"), "a--b--c");
}

TEST_F(ModelTest, PeriodValuesFromDossierData) {
  Load(6);
  TElementaire* ca = Get("Chiffre d'affaires HT");
  struct Case { int period; long double expected; };
  const Case cases[] = {{0, 2500000}, {1, 0}, {2, 0}, {3, 12.5L}, {4, NS}, {5, NS}};
  for (const Case& c : cases) EXPECT_EQ(ca->GetValeur(c.period), c.expected) << c.period;
  EXPECT_EQ(ca->Valeurs->size(), 6u);
  EXPECT_THROW(ca->GetValeur(6), EExpertError);

  TElementaire* shifted = Get("Décalé");
  EXPECT_EQ(shifted->GetValeur(1), 20);
  shifted->SetValeur(1, 99);
  EXPECT_EQ((*shifted->Valeurs)[1].R, 99);
  EXPECT_EQ((*shifted->Valeurs)[1].V, 2);

  TElementaire* none = Get("Sans ligne");
  EXPECT_FALSE(none->ChargeValeurs());
  EXPECT_EQ(none->GetValeur(2), 0);
  EXPECT_THROW(Get("Code faux")->GetValeur(0), EKnowledgeError);
}

TEST_F(ModelTest, DossierDataWithoutValueColumnsFailsClearly) {
  Load(3);
  TElementaire* e = Get("Valeurs lues");
  // A dossier reloaded without periods: the load refuses it and the values stay readable.
  Write("expert.xml", ExpertXml(0, kModelRows));
  EXPECT_THROW(Module().ChargeExpert(), EKnowledgeError);
  EXPECT_EQ(e->GetValeur(2), 3);
  // An object whose values cannot be loaded at all says so.
  TDataModule1 empty(FDir.path());
  TElementaire fresh;
  fresh.Libelle = "Isolé";
  fresh.Code = "1";
  try {
    fresh.GetValeur(0);
    ADD_FAILURE();
  } catch (const EExpertError& err) {
    EXPECT_TRUE(err.Message().startsWith(QString::fromUtf8("Isolé FIValeur n'est pas assigné")));
  }
}

TEST_F(ModelTest, DisplayOfMonetaryValues) {
  Load(6);
  TScenarios scenarios;
  scenarios.Load(6);
  Defs().Scenarios = &scenarios;
  TElementaire* ca = Get("Chiffre d'affaires HT");
  Write("expert.xml", ExpertXml(6, QByteArray(kModelRows).replace("<ROW CODE=\"240100010\"",
                                                              "<ROW CODE=\"299999963\" V1=\"EUR\"/><ROW CODE=\"240100010\"")));
  Module().ChargeExpert();
  scenarios.Load(6);
  Defs().UniteAffichage = 1;
  EXPECT_EQ(scenarios.GetScenario(0)->GetUniteMonetaire(), "K EUR");
  ca->SetPeriode(0);
  EXPECT_EQ(ca->GetValeurStr(), QString::fromUtf8("2 500\u00A0K EUR"));
  EXPECT_EQ(ca->GetValeurCourante(), 2500);
  Defs().NbDecimales = 1;
  EXPECT_EQ(ca->GetMask(), "#,##0.0");
  EXPECT_EQ(ca->FormatValeurCompacte(false, 2500), QString::fromUtf8("2\u00A0500"));
  EXPECT_EQ(ca->GetMask(), "#,##0.#");
  EXPECT_EQ(ca->FormatValeur(true, 2500), QString::fromUtf8("2\u00A0500,0\u00A0K EUR"));
  EXPECT_EQ(ca->FormatValeur(true, NS), "NS");
  ca->NonSignificatif = true;
  EXPECT_EQ(ca->GetValeurStr(), "NS");
  Defs().Scenarios = nullptr;
}

TEST_F(ModelTest, MinimumAndMaximumOverTheAnalysedPeriods) {
  Load(3, R"(<ROW CODE="240100020" V1="10" V2="-999999999999999" V3="30"/>)");
  TElementaire* e = Get("Valeurs lues");
  Defs().PeriodesSelectionnees = {0, 1, 2};
  EXPECT_FALSE(e->CalcMinMax());
  EXPECT_EQ(e->ValeurMin, 0);
  EXPECT_EQ(e->ValeurMax, 30);
  Defs().PeriodesSelectionnees = {0, 2};
  EXPECT_TRUE(e->CalcMinMax());
  Defs().PeriodeCourante = 2;
  EXPECT_EQ(GetRangPeriodeCourante(), 1);
  Defs().PeriodeCourante = 1;
  EXPECT_EQ(GetRangPeriodeCourante(), 0);
}

TEST_F(ModelTest, ZoneAndTrendColours) {
  Defs().CouleursZones = {1, 2, 3, 4, 5, 6};
  struct Case { int classe; unsigned colour; unsigned blackAndWhite; };
  const Case cases[] = {{0, 1, 1}, {8, 1, 1}, {9, 2, 2}, {12, 3, 3}, {3, 0xFFFFFF, 0}, {17, 4, 4}, {19, 4, 4},
                        {21, 5, 5}, {22, 6, 6}, {15, 0xC0C0C0, 0}, {13, 0, 0}, {99, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(TObjBase::GetCouleur(c.classe, false), c.colour) << c.classe;
    EXPECT_EQ(TObjBase::GetCouleur(c.classe, true), c.blackAndWhite) << c.classe;
  }
  TElementaire e;
  EXPECT_EQ(e.GetSmiley(), 3);
}

TEST_F(ModelTest, TableObjects) {
  Load(3);
  const TXMLObjectsType root = GetObjects(Module().Objects());
  TTableau table(root.tableaux().Items(0));
  EXPECT_EQ(table.Mask2, "0%");
  EXPECT_EQ(table.Total1, 12.5);
  ASSERT_TRUE(table.Referentiel);
  EXPECT_EQ(table.Referentiel->Code, ""); // not in the dictionary nor among the elementaires
  ASSERT_EQ(table.ComposantesTableau.Count(), 2); // "Tableau 2" is skipped
  EXPECT_EQ(table.ComposantesTableau.Items(1)->Libelle, "Contrôle");
  EXPECT_EQ(table.GetZone(), 3);
  EXPECT_FALSE(table.IsMonetaire);
}

TEST_F(ModelTest, LanguageSwitchRelabels) {
  Load(3);
  TSortedFacteursCollection factors(4, false);
  factors.Add(Get("Chiffre d'affaires HT"));
  ChangeLangue(1, false);
  EXPECT_EQ(Defs().LangueCourante, "Eng");
  EXPECT_EQ(Get("Chiffre d'affaires HT")->LibelleLangue, "Chiffre d'affaires"); // not looked up again
  ChangeLangue(2, true, &factors);
  EXPECT_EQ(factors.Items(0)->LibelleLangue, "Umsatz");
  EXPECT_EQ(factors.Items(0)->Libelle, "Umsatz");
  // The entry is found by the object's knowledge-base name, whatever its label is now.
  ChangeLangue(1, true, &factors);
  EXPECT_EQ(factors.Items(0)->Libelle, "Turnover");
  EXPECT_EQ(factors.Items(0)->LibelleLangue, "Turnover");
  ChangeLangue(0, true, &factors);
  EXPECT_EQ(factors.Items(0)->Libelle, "Chiffre d'affaires");
  ChangeLangue(1, true, &factors);
  EXPECT_EQ(GetLibelleLangue("Turnover"), "Turnover");
  QString q = "unchanged";
  TElementaire sansEntree;
  sansEntree.Libelle = "Umsatz";
  GetQualificatifLangue(sansEntree, 0, q);
  EXPECT_EQ(q, "unchanged");
}

TEST_F(ModelTest, SortedFactorCollections) {
  std::vector<std::unique_ptr<TElementaire>> items;
  const char* names[] = {"b", "C", "a"};
  const long double notes[] = {2, -1, 5};
  for (int i = 0; i < 3; ++i) {
    items.push_back(std::make_unique<TElementaire>());
    items.back()->Libelle = names[i];
    items.back()->Note = notes[i];
  }
  TSortedFacteursCollection c(3, false);
  for (auto& i : items) c.Add(i.get());
  EXPECT_EQ(c.Items(0)->Libelle, "a"); // mode 0 at start: note descending
  auto order = [&c] {
    QString s;
    for (TObjBase* o : c) s += o->Libelle;
    return s;
  };
  c.Trier(1);
  EXPECT_EQ(order(), "Cba");
  c.Trier(3);
  EXPECT_EQ(order(), "abC");
  c.Trier(7);
  EXPECT_EQ(order(), "abC"); // no order: items stay as they were
  Defs().bTriParValeur = false;
  c.Trier(0);
  EXPECT_EQ(order(), "abC"); // every trend class equal
  TSortedFacteursCollection fresh(3, false);
  fresh.Add(items[0].get());
  EXPECT_EQ(fresh.Mode, 3);
}

TEST_F(ModelTest, PeriodsFromSpecialRows) {
  Defs().bHistoriquePresent = true;
  Defs().bPrevisionnelPresent = false;
  Load(6, R"(<ROW CODE="299999964" V1="Exercice : 2003/12/31" V2="Exercice : 31/12/2004" V4="Prévision 1999-2000"/>
    <ROW CODE="299999959" V1="Réel" V2="Plan de reprise" V4="Prévisionnel - base"/>
    <ROW CODE="299999928" V1="12" V2="0" V3="" V4="18"/>
    <ROW CODE="299999963" V1="K EUR" V4="M EUR"/>
    <ROW CODE="299999956" V1="2003"/>
    <ROW CODE="299999957" V1="1"/>
    <ROW CODE="299999946" V1="0" V4="52.1A"/>
    <ROW CODE="299999926" V1="Commerce,"/>
    <ROW CODE="299999919" LIBELLE="Boulangerie, "/>)");
  TScenarios s;
  s.Load(6);
  TScenario* p1 = s.GetScenario(0);
  EXPECT_TRUE(p1->Historique);
  EXPECT_EQ(p1->DateCloture, "31/12/2003");
  EXPECT_EQ(p1->Titre, QString::fromUtf8("Clôture le 31/12/2003"));
  EXPECT_EQ(p1->Annee, "2003");
  EXPECT_EQ(p1->Libelle, "2003");
  EXPECT_TRUE(p1->Flag299999957);
  EXPECT_EQ(p1->CodeNaf2003, "");
  EXPECT_EQ(p1->GetActivite(), "Commerce");
  EXPECT_EQ(s.GetScenario(1)->NbMois, 12);
  EXPECT_EQ(s.GetScenario(2)->NbMois, 12);
  EXPECT_EQ(s.GetScenario(1)->DateCloture, "31/12/2004");
  EXPECT_EQ(s.GetScenario(1)->Libelle, ""); // the label row exists, without a value here
  TScenario* p4 = s.GetScenario(3);
  EXPECT_FALSE(p4->Historique);
  EXPECT_FALSE(p4->Charge);
  EXPECT_EQ(p4->Annee, "2000");
  EXPECT_EQ(p4->NbMois, 18);
  EXPECT_EQ(p4->CodeNaf2003, "52.1A");
  EXPECT_EQ(p4->GetActivite(), "Boulangerie");
  EXPECT_EQ(p4->GetTitreAbrege(), QString::fromUtf8("Prévision 1999-2000"));
  Defs().NomScenarioUnique = false;
  EXPECT_EQ(s.GetScenario(1)->GetTitre(), "Plan de reprise : 31/12/2004");
  EXPECT_EQ(s.GetScenario(1)->GetTitreAbrege(), "P.D.R : 31/12/2004");
  EXPECT_EQ(s.GetScenario(0)->GetTitreAbrege(), QString::fromUtf8("Réel : 31/12/2003"));
  EXPECT_EQ(TScenario::NomAbrege(QString::fromUtf8("Prévisionnel - base")), "P.B");

  struct Unit { int unite; const char* devise; const char* text; double divisor; };
  const Unit units[] = {{0, "K EUR", "K EUR", 1}, {1, "K EUR", "K EUR", 1}, {2, "K EUR", "M EUR", 1000},
                        {1, "M EUR", "K EUR", 0.001}, {1, "EUR", "K EUR", 1000}, {2, "EUR", "M EUR", 1000000},
                        {2, "M EUR", "M EUR", 1}};
  for (const Unit& u : units) {
    Defs().UniteAffichage = u.unite;
    p1->Devise = u.devise;
    EXPECT_EQ(p1->GetUniteMonetaire(), u.text) << u.unite << u.devise;
    EXPECT_EQ(Defs().DiviseurMonetaire, u.divisor) << u.unite << u.devise;
  }
}

// Periods of a dossier labelled in German or English: the program keeps its own French words.
TEST_F(ModelTest, PeriodsOfADossierInAnotherLanguageSpeakFrench) {
  Defs().bHistoriquePresent = true;
  Defs().bPrevisionnelPresent = false;
  Load(3, R"(<ROW CODE="299999964" V1="Exercice : jahr 31/12/2022" V2="Exercice : 31/12/2023" V3="Exercice : 31/12/2024"/>
    <ROW CODE="299999956" V1="Geschäftsjahr 31/12/2022" V2="Year 31/12/2023" V3="Exercice 31/12/2024"/>)");
  TScenarios s;
  s.Load(3);
  const char* const dates[] = {"31/12/2022", "31/12/2023", "31/12/2024"};
  for (int n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    const TScenario* p = s.GetScenario(n);
    EXPECT_EQ(p->DateCloture, dates[n]);
    EXPECT_EQ(p->Titre, QString::fromUtf8("Clôture le ") + dates[n]);
    EXPECT_EQ(p->Libelle, QStringLiteral("Exercice ") + dates[n]);
  }
}

TEST_F(ModelTest, MonthCountThatIsNoNumberIsNamed) {
  Load(3, R"(<ROW CODE="299999928" V1="douze"/>)");
  try {
    TScenarios s;
    s.Load(3);
    ADD_FAILURE();
  } catch (const EKnowledgeError& e) {
    EXPECT_EQ(e.Message(), "expert.xml, ligne CODE 299999928, attribut V1 : 'douze' n'est pas une valeur entière correcte");
  }
}

namespace {

TEST(PeriodYearTest, FourDigitYearAnywhereInTheTitle) {
  const struct {
    const char* titre;
    const char* annee;
  } cases[] = {
      {"Clôture le 31/12/2023", "2023"},
      {"Clôture le 30/06/1999", "1999"},
      {"Prévisionnel 2026", "2026"},
      {"Exercice 2022-2023", "2023"}, // the closing year
      {"Budget 2015 révisé", "2015"},
      {"2010", "2010"},
      {"Année 2100", ""},
      {"Année 1899", ""},
      {"Dossier 120231", ""}, // part of a longer number
      {"Plan de reprise", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TScenario::AnneeDe(QString::fromUtf8(c.titre)), c.annee) << c.titre;
}

TEST(CodeFormTest, CodesCompareWithoutDashes) {
  SetDictionnaireModele(std::make_unique<TDictionnaireModele>());
  auto e = std::make_unique<TElementaire>();
  e->Libelle = "Marge";
  e->Code = "2-4010-0150";
  TObjBase* marge = DictionnaireModele()->Add(std::move(e));
  EXPECT_EQ(TrouveParCode("240100150"), marge);
  EXPECT_EQ(TrouveParCode("2-4010-0150"), marge);
  EXPECT_EQ(TrouveParCode("24-0100-150"), marge);
  EXPECT_EQ(TrouveParCode("240100151"), nullptr);
  EXPECT_EQ(marge->CodeEntier(), 240100150);
  EXPECT_TRUE(marge->ACode(" 2401-00150 "));
  SetDictionnaireModele(nullptr);
}

} // namespace
