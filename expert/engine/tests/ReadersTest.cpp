#include "TestSupport.h"

#include "expert/engine/knowledge/ConceptsXml.h"
#include "expert/engine/knowledge/LangXml.h"
#include "expert/engine/knowledge/LenientNumber.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "expert/engine/knowledge/QualifsXml.h"
#include "expert/engine/knowledge/SectorStats.h"
#include "platform/text/NumberText.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

TEST(LenientNumber, ReadsUnderTheForcedSeparators) {
  text::TFormatSettingsScope scope(text::FrenchFormatSettings());
  ForceExpertFormatSettings();
  struct Case { const char* text; long double expected; };
  const Case cases[] = {
      {"12,5", 12.5L}, {"1 234,5", 1234.5L}, {"1,234,567", 1234567}, {"abc", 0}, {"", 0},
      {"-999999999999999", -999999999999999.0L}, {",5", 0.5L}, {"5,", 5}, {"(12)", 12}, {"--5", 5},
      {"- 3", -3}, {"+7", 7}, {"12.5", 125}, {"1 234 567", 1234567}, {" 1,5E3", 1.53L},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToFloatLenient(QString::fromUtf8(c.text)), c.expected) << c.text;
  EXPECT_TRUE(IsNS(StrToFloatLenient("-999999999999999")));
  EXPECT_THROW(StrToFloatLenient(",1,2"), text::EConvertError);
  Extended v = 1;
  EXPECT_FALSE(TryStrToFloatLenient(",1,2", v));
}

TEST(LenientNumber, KnowledgeFileLists) {
  text::TFormatSettingsScope scope(text::FrenchFormatSettings());
  ForceExpertFormatSettings();
  using V = std::vector<Extended>;
  EXPECT_EQ(ReadPointOrCommaList("0.5 1.5 3"), (V{0.5L, 1.5L, 3}));
  EXPECT_EQ(ReadPointOrCommaList("  0,5   1,5 3 "), (V{0.5L, 1.5L, 3}));
  EXPECT_EQ(ReadPointOrCommaList("-2 -0.25"), (V{-2, -0.25L}));
  EXPECT_EQ(ReadCommaOnlyList("2.5 -1,5"), (V{25, -1.5L}));
  EXPECT_EQ(ReadCommaSeparatedList("1.5,2,,3"), (V{1.5L, 2, 3}));
  // Only the first 255 characters of a list count.
  const QString longList = QString("1 ").repeated(127) + "9 9 9";
  EXPECT_EQ(ReadPointOrCommaList(longList).size(), 128u);
  EXPECT_EQ(CategorieDe("bilan"), TCategorie::Bilan);
  EXPECT_EQ(CategorieDe("B"), TCategorie::Bilan);
  EXPECT_EQ(CategorieDe("Exploitation"), TCategorie::Exploitation);
  EXPECT_EQ(CategorieDe(""), TCategorie::Divers);
  EXPECT_EQ(CategorieDe("Autre"), TCategorie::Divers);
}

class ObjectsXmlTest : public EngineTest {};

TEST_F(ObjectsXmlTest, ItemFieldsFollowTheReadingRules) {
  pugi::xml_document doc = ParseXml(R"(<objects>
    <facteurs>
      <facteur nom="Sans options"><Code>9-4000-0001</Code><MultiplyBy>100</MultiplyBy><StdMoy>0,25</StdMoy>
        <PireMoy>0.1</PireMoy><Historique>true</Historique><ConsultFact>0</ConsultFact><MasquerSiNS>2</MasquerSiNS>
        <AppreciationGlobale>oui</AppreciationGlobale><ElementNeutre>300</ElementNeutre><TranchesStr>0.5 1.5 3</TranchesStr>
        <SecuriteInd>1 2 3</SecuriteInd><Formule><x/></Formule></facteur>
    </facteurs>
    <criteres>
      <criteres nom="a"><Coeff>5</Coeff></criteres><criteres nom="b"><Coeff>0,5</Coeff></criteres>
      <criteres nom="c"><Coeff>1</Coeff></criteres>
    </criteres>
  </objects>)");
  const TXMLObjectsType root = GetObjects(doc);
  const TXMLFacteurType f = root.facteurs().Items(0);
  EXPECT_EQ(f.nom(), "Sans options");
  EXPECT_EQ(f.Code(), "9-4000-0001");
  EXPECT_EQ(f.TransversFavo(), 0);
  EXPECT_EQ(f.TypeTransvers(), 0);
  EXPECT_FALSE(f.IsMonetaire());
  EXPECT_EQ(f.Decalage(), 0);
  EXPECT_EQ(f.MultiplyBy(), 100);
  EXPECT_DOUBLE_EQ(f.StdMoy(), 0.25);
  EXPECT_DOUBLE_EQ(f.PireMoy(), 0.1);
  EXPECT_TRUE(f.Historique());
  EXPECT_FALSE(f.ConsultFact());
  EXPECT_TRUE(f.MasquerSiNS());
  EXPECT_EQ(f.Categorie(), "");
  EXPECT_EQ(f.NoteList(14), "1 2 3");
  EXPECT_EQ(f.Composantes(), "");

  struct Failure { std::function<void()> read; const char* message; };
  const Failure failures[] = {
      {[&] { f.StdExig(); }, "objects.xml, facteur \"Sans options\", élément \"StdExig\" : "
                             "Impossible de convertir le variant de type (Null) en type (Double)"},
      {[&] { f.AppreciationGlobale(); }, "élément \"AppreciationGlobale\" : Impossible de convertir le variant de type (String) en type (Boolean)"},
      {[&] { f.ElementNeutre(); }, "élément \"ElementNeutre\" : Impossible de convertir le variant de type (String) en type (Byte)"},
      {[&] { f.Formule(); }, "élément \"Formule\" : L'élément ne contient pas de noeud texte unique"},
      {[&] { root.criteres().Items(3); }, "objects.xml : élément \"criteres\" n° 4 absent (3 présent(s))"},
      {[&] { root.Smileys().Items(0); }, "objects.xml : élément \"smileys\" n° 1 absent (0 présent(s))"},
  };
  for (const Failure& c : failures) {
    try {
      c.read();
      ADD_FAILURE() << "no error: " << c.message;
    } catch (const EKnowledgeError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << e.Message().toStdString();
    }
  }
  const double weights[] = {0.5, 0.5, 0.1};
  for (int i = 0; i < 3; ++i) EXPECT_DOUBLE_EQ(root.criteres().Items(i).Coeff(), weights[i]) << i;
  EXPECT_THROW(GetObjects(ParseXml("<autre/>")), EKnowledgeError);
}

TEST_F(ObjectsXmlTest, WritesThroughTheBinding) {
  pugi::xml_document doc = ParseXml("<objects><elementaires><elementaire nom='A'/></elementaires><tableaux/></objects>");
  TXMLObjectsType root = GetObjects(doc);
  TXMLElementaireType e = root.elementaires().Items(0);
  e.SetIsMonetaire(true);
  e.SetMultiplyBy(1);
  e.SetMask("#,##0");
  TXMLElementaireType added = root.elementaires().Insert(0);
  added.Setnom("B");
  EXPECT_EQ(root.elementaires().Count(), 2);
  EXPECT_EQ(root.elementaires().Items(0).nom(), "B");
  EXPECT_TRUE(root.elementaires().FindByNom("A").IsMonetaire());
  EXPECT_TRUE(root.elementaires().FindByNom("C").IsNull());
  TXMLTableauType t = root.tableaux().Add();
  t.ComposantesForWrite().Add("A");
  t.ComposantesForWrite().Insert(0, "B");
  EXPECT_EQ(t.Composantes().Count(), 2);
  EXPECT_EQ(t.Composantes().Items(0), "B");
  root.elementaires().Delete(0);
  EXPECT_EQ(root.elementaires().Items(0).nom(), "A");
}

TEST_F(ObjectsXmlTest, LangLookUps) {
  pugi::xml_document doc = ParseXml(R"(<lang>
    <facteur nom="F1"><Libelle><Fra>Marge</Fra><Eng>Margin</Eng></Libelle>
      <Qualificatifs><Fra><elem/><elem>faible</elem><elem>forte</elem></Fra></Qualificatifs>
      <Definition><Fra>{\rtf1 def}</Fra></Definition></facteur>
    <critere nom="Rentabilité"><Libelle><Fra>Rentabilité</Fra><Eng>Profitability</Eng><Ger>Rentabilität</Ger></Libelle>
      <Qualificatifs><Fra><elem/><elem>bonne</elem></Fra></Qualificatifs><Definition><Fra>crit</Fra></Definition></critere>
    <facteur nom="F2"><Libelle><Fra>Tard</Fra></Libelle><Qualificatifs><Fra><elem/><elem>x</elem></Fra></Qualificatifs></facteur>
    <elementaire nom="F1"><Libelle><Fra>Second</Fra></Libelle>
      <Qualificatifs><Fra><elem/><elem>dernier</elem></Fra></Qualificatifs></elementaire>
  </lang>)");
  const lang::TXMLLangType lang = lang::GetLang(doc);
  EXPECT_EQ(lang.LibelleLangue("F1", "Fra"), "Marge"); // the first entry wins
  EXPECT_EQ(lang.LibelleLangue("F1", "Eng"), "Margin");
  EXPECT_EQ(lang.LibelleLangue("Inconnu", "Ger"), "Inconnu");
  EXPECT_THROW(lang.LibelleLangue("F1", "Ger"), EKnowledgeError); // never falls back to French
  QString q = "avant";
  lang.QualificatifLangue("F1", 1, "Fra", q);
  EXPECT_EQ(q, "dernier"); // the last entry wins
  q = "avant";
  lang.QualificatifLangue("Inconnu", 1, "Fra", q);
  EXPECT_EQ(q, "avant");
  EXPECT_EQ(lang.QualificatifFacteur("F1", 1, 2, "Fra"), "forte");
  EXPECT_EQ(lang.QualificatifFacteur("F2", 0, 2, "Fra"), ""); // placed after a criterion entry
  EXPECT_EQ(lang.LibelleLangue("F2", "Fra"), "Tard");
  try {
    lang.QualificatifFacteur("F1", 5, 2, "Fra");
    ADD_FAILURE();
  } catch (const EKnowledgeError& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("lang.xml, facteur \"F1\", élément \"Qualificatifs/Fra\" : position 6 absente (3 éléments)"));
  }
  EXPECT_EQ(lang.DefinitionFacteur("F1", 2, "Fra"), "{\\rtf1 def}");
  EXPECT_EQ(lang.DefinitionCritere("Rentabilité", "Fra"), "crit");
  EXPECT_EQ(lang.DefinitionCritere("Autre", "Fra"), "");
  EXPECT_EQ(lang.facteurs().Count(), 2);
  EXPECT_EQ(lang.criteres().Items(0).Libelle().Ger(), QString::fromUtf8("Rentabilität"));
}

TEST_F(ObjectsXmlTest, TrendScale) {
  const QByteArray qualifs = R"(<Qualificatifs><Tendances>
    <Favorable><Valeurs1>5 10,5 20</Valeurs1><Valeurs2>2 5 10</Valeurs2><Valeurs3></Valeurs3><Notes>1 5 7</Notes></Favorable>
    <Defavorable><Valeurs1>5 10 20</Valeurs1><Valeurs2>2.5 5 10</Valeurs2><Valeurs3>4 8 16</Valeurs3><Notes>-1 -3 -6</Notes></Defavorable>
    <Seuil>300</Seuil>
    <Francais>
      <Favorable><Masculin><Qualif>léger</Qualif><Qualif>net</Qualif><Qualif>fort</Qualif></Masculin>
        <Feminin><Qualif>légère</Qualif><Qualif>nette</Qualif><Qualif>forte</Qualif></Feminin></Favorable>
      <Defavorable><Masculin><Qualif>léger</Qualif><Qualif>net</Qualif><Qualif>fort</Qualif></Masculin>
        <Feminin><Qualif>légère</Qualif><Qualif>nette</Qualif><Qualif>forte</Qualif></Feminin></Defavorable>
    </Francais></Tendances></Qualificatifs>)";
  pugi::xml_document doc = ParseXml(qualifs);
  const auto root = qualifs::GetQualificatifs(doc);
  using V = std::vector<Extended>;
  const qualifs::TEchelleTendances high = qualifs::ChargeSeuilsTendance(root, 1);
  EXPECT_EQ(high.SeuilsFavorables, (V{5, 10.5L, 20}));
  EXPECT_EQ(high.NotesDefavorables, (std::vector<int>{-1, -3, -6}));
  EXPECT_EQ(high.SeuilNS, 300);
  const qualifs::TEchelleTendances medium = qualifs::ChargeSeuilsTendance(root, 2);
  EXPECT_EQ(medium.SeuilsDefavorables, (V{25, 5, 10})); // "." is no decimal point here
  EXPECT_TRUE(qualifs::ChargeSeuilsTendance(root, 3).SeuilsFavorables.empty());
  EXPECT_EQ(root.Tendances().Francais().Defavorable().Feminin().Items(2), "forte");

  struct Broken { QByteArray from, to; const char* message; };
  const Broken broken[] = {
      {"<Notes>1 5 7</Notes>", "<Notes>1 x 7</Notes>", "élément \"Notes\" : 'x' n'est pas une valeur entière correcte"},
      {"<Seuil>300</Seuil>", "", "Tendances, élément \"Seuil\" : Impossible de convertir le variant de type (Null) en type (Integer)"},
      {"<Qualif>fort</Qualif></Masculin>", "</Masculin>", "élément \"Masculin\" : 2 qualificatifs pour 3 seuils"},
  };
  for (const Broken& b : broken) {
    QByteArray text = qualifs;
    text.replace(b.from, b.to);
    pugi::xml_document d = ParseXml(text);
    try {
      qualifs::ChargeSeuilsTendance(qualifs::GetQualificatifs(d), 1);
      ADD_FAILURE() << b.message;
    } catch (const EKnowledgeError& e) {
      EXPECT_TRUE(e.Message().startsWith("Qualifs.xml")) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(b.message))) << e.Message().toStdString();
    }
  }
}

TEST_F(ObjectsXmlTest, SectorStatistics) {
  Write("QEVValeurs2.xml", R"(<secteurs>
    <classe code="47.11B"><libelle>Commerce</libelle><dernannee>2008</dernannee>
      <annee date="2008"><nombretotal>1</nombretotal><facteur code="x"><libelle>Ancien</libelle></facteur></annee>
      <annee date="2008"><nombretotal>120</nombretotal>
        <facteur code="1"><libelle>Marge brute</libelle>
          <valeurs type="tous"><moyenne>30,5</moyenne></valeurs><valeurs type="filtre"><moyenne>29</moyenne></valeurs></facteur>
        <facteur code="2"><libelle>Seul</libelle><valeurs type="tous"><moyenne>1</moyenne></valeurs></facteur></annee>
    </classe>
    <classe code="10.71C"><libelle>Boulangerie</libelle><dernannee>2009</dernannee><annee date="2008"/></classe>
  </secteurs>)");
  secteurs::TXMLAccesseur stats(FDir.path(), false);
  EXPECT_EQ(stats.Count(), 2);
  EXPECT_EQ(stats.GetClasse("47.11b").libelle(), "Commerce");
  EXPECT_EQ(stats.GetDerniereAnnee("47.11B").nombretotal(), 120); // the later of two equal years
  EXPECT_TRUE(stats.GetDerniereAnnee("10.71C").IsNull());       // dernannee names no year
  EXPECT_TRUE(stats.GetFacteur("10.71C", "Marge brute").IsNull());
  EXPECT_EQ(stats.GetValeurs("47.11B", "Marge brute").moyenne(), "30,5");
  EXPECT_EQ(stats.GetValeursFiltrees("47.11B", "Marge brute").type(), "filtre");
  EXPECT_TRUE(stats.GetFacteur("47.11B", "marge brute").IsNull());
  EXPECT_TRUE(stats.GetValeursFiltrees("47.11B", "Seul").IsNull());
  EXPECT_TRUE(stats.GetClasse("99").IsNull());

  struct Broken { QByteArray content; const char* message; };
  const Broken broken[] = {
      {"<secteurs><classe code='A'/><classe code='a'/></secteurs>", "QEVValeurs1.xml : classe \"a\" en double"},
      {"<secteurs><classe><libelle>X</libelle></classe></secteurs>", "QEVValeurs1.xml, classe \"X\" : attribut \"code\" absent"},
      {"<secteurs><classe code='A'><annee/></classe></secteurs>", "attribut \"date\" absent"},
      {"<secteurs><classe code='A'>", "QEVValeurs1.xml : ligne 1"},
  };
  for (const Broken& b : broken) {
    Write("QEVValeurs1.xml", b.content);
    try {
      secteurs::TXMLAccesseur s(FDir.path(), true);
      ADD_FAILURE() << b.message;
    } catch (const EKnowledgeError& e) {
      EXPECT_TRUE(e.Message().contains(QString::fromUtf8(b.message))) << e.Message().toStdString();
    }
  }
}

TEST_F(ObjectsXmlTest, NoteTemplateBinding) {
  pugi::xml_document doc = ParseXml(R"X(<?xml version="1.0"?><Concepts><dummy>NE PAS DECRYPTER</dummy>
    <concept SautPage="1"><condition Expression="NotNS(A)" A="Marge" Periode="N"/>
      <Titre Niveau="2"><Francais>Marges</Francais></Titre>
      <Analyse Size="10" Align="Justify"><Francais>Texte {1}</Francais><chp id="1" Variable="Marge" Type="Valeur"/>
        <chp id="2" Variable="Marge" Periode="N-1"/><Definition Facteur="Marge"/></Analyse>
      <Tableau Colonnes="2" VAlign="1"><Ligne><Cellule Variable="Marge" Type="Libelle"/></Ligne></Tableau></concept>
    <concept><Analyse><Francais>Sans condition</Francais></Analyse></concept>
    <TitreStyle><Styles Niveau="1" Size="14"/><Styles Niveau="2" Size="12" FontName="Arial"/></TitreStyle>
    <Params><Seuils SeuilTresFavorable="3" SeuilTresDefavorable="-3"/><Police Size="10"/></Params></Concepts>)X");
  using namespace concepts;
  const TXMLConceptsType root = GetConcepts(doc);
  EXPECT_EQ(root.dummy(), "NE PAS DECRYPTER");
  ASSERT_EQ(root.Concept().Count(), 2);
  const TXMLConceptType first = root.Concept().Items(0);
  EXPECT_TRUE(first.HasSautPage());
  EXPECT_FALSE(root.Concept().Items(1).HasSautPage());
  EXPECT_EQ(root.Concept().Items(1).condition().Count(), 0);
  const TXMLConditionType c = first.condition().Items(0);
  EXPECT_EQ(c.Attribute("A"), "Marge");
  EXPECT_FALSE(c.HasVariable());
  EXPECT_THROW(c.Variable(), EKnowledgeError);
  EXPECT_EQ(first.Titre().Niveau(), 2);
  EXPECT_EQ(root.TitreStyle().Styles().Items(first.Titre().Niveau() - 1).FontName(), "Arial");
  const TXMLAnalyseType a = first.Analyse().Items(0);
  EXPECT_EQ(a.chp().Items(0).Periode(), "N"); // absent reads "N"
  EXPECT_EQ(a.chp().Items(1).Periode(), "N-1");
  EXPECT_EQ(a.Definition().Facteur(), "Marge");
  EXPECT_TRUE(a.Graphique().IsNull());
  EXPECT_TRUE(first.Tableau().Items(0).HasAttribute("VAlign"));
  EXPECT_EQ(first.Tableau().Items(0).Ligne().Items(0).Cellule().Items(0).Type(), "Libelle");
  EXPECT_EQ(root.Params().Seuils().SeuilTresDefavorable(), -3);
  EXPECT_FALSE(root.Params().Criteres().HasSize());
}

namespace {

// The text lists of lang.xml and Qualifs.xml: one class, the element of each text named.
TEST(TextLists, ItemsOfEitherFileAndTheirFaults) {
  pugi::xml_document doc = ParseXml("<r><Fra><elem>a</elem><elem>b</elem></Fra><Masculin><Qualif>x</Qualif></Masculin></r>");
  lang::TXMLLangueListType langue = lang::LangueList(doc.child("r").child("Fra"));
  qualifs::TXMLQualifListType mots = qualifs::QualifList(doc.child("r").child("Masculin"));
  EXPECT_EQ(langue.Count(), 2);
  EXPECT_EQ(mots.Count(), 1);
  langue.Insert(1, QStringLiteral("m"));
  mots.Insert(9, QStringLiteral("y"));
  mots.SetItems(0, QStringLiteral("w"));
  EXPECT_EQ(langue.Items(1), "m");
  EXPECT_EQ(langue.Items(2), "b");
  EXPECT_EQ(mots.Items(0), "w");
  EXPECT_EQ(mots.Items(1), "y");
  const struct {
    std::function<void()> lecture;
    const char* message;
  } cases[] = {{[&] { langue.Items(3); }, "lang.xml, Qualificatifs, élément \"elem\" : position 3 absente (3 éléments)"},
               {[&] { mots.Items(-1); }, "Qualifs.xml, Masculin, élément \"Qualif\" : position -1 absente (2 éléments)"}};
  for (const auto& c : cases) {
    try {
      c.lecture();
      ADD_FAILURE() << c.message;
    } catch (const EKnowledgeError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
    }
  }
}

TEST(TextLists, NamesOfASemicolonList) {
  EXPECT_EQ(SplitNames(QStringLiteral(" Total du bilan ;;Capitaux propres; ;")), (QStringList{"Total du bilan", "Capitaux propres"}));
  EXPECT_TRUE(SplitNames(QStringLiteral(" ; ")).isEmpty());
}

TEST_F(ObjectsXmlTest, StrictAccessNamesTheMissingNode) {
  pugi::xml_document doc = ParseXml(R"(<objects><facteurs><facteur nom="F"><Code>9-4000-0001</Code></facteur></facteurs></objects>)");
  const TXMLFacteurType f = GetObjects(doc).facteurs().Items(0);
  EXPECT_EQ(f.Formule(), "");
  TXmlItem::SetAccesStrict("objects.xml", true);
  EXPECT_EQ(f.Code(), "9-4000-0001");
  const struct {
    std::function<void()> lecture;
    const char* noeud;
  } cases[] = {{[&] { f.Formule(); }, "Formule"}, {[&] { f.FormuleId(); }, "FormuleId"}, {[&] { f.AcceptabiliteOn(); }, "AcceptabiliteOn"}};
  for (const auto& c : cases) {
    try {
      c.lecture();
      ADD_FAILURE() << c.noeud;
    } catch (const EKnowledgeError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Noeud \"%1\" non trouvé").arg(c.noeud));
    }
  }
  EXPECT_FALSE(f.IsMonetaire()); // optional elements still read their default
  TXmlItem::SetAccesStrict("objects.xml", false);
  EXPECT_EQ(f.Formule(), "");
}

} // namespace
