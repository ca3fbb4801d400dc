/*
 * Exercises TDataModule1 on files written into the fixture directory: the rows of expert.xml, the
 * concepts template loaded plain or enciphered, and the text cipher beneath it. FindCode and
 * GetLibelle move a current-row cursor and GetChamp reads fields of the row it rests on, so
 * results depend on call order. A failed load throws EKnowledgeError and keeps what the last good
 * load gave. Enciphering runs through TTextCipher with a pass phrase taken from the ini settings
 * and chains values in document order, so deciphering must walk the same order from the same
 * phrase.
 */
#include "TestSupport.h"

#include "platform/ini/IniFile.h"

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::testing;

namespace {

// Two rows share a code so the first-match rule can be seen, and the last row has only a label;
// ExpertXml wraps these rows in a dossier with the period count given.
const QByteArray kRows = R"(<ROW CODE="240100010" LIBELLE="Chiffre d'affaires" V1="100" R1="r1" V2="200" R2="r2" V3="300" R3="r3"/>
  <ROW CODE="240100010" LIBELLE="Doublon" V1="-1"/>
  <ROW CODE="299999999" LIBELLE="Société"/>)";

// Carries the plain marker in dummy plus each kind of value the cipher must handle: attributes,
// nested texts, an empty element and signed numbers in Params.
const QByteArray kTemplate = R"X(<?xml version="1.0"?>
<Concepts><dummy>NE PAS DECRYPTER</dummy>
  <concept SautPage="1"><condition Expression="Sup(Valeur(A),Pire(A))" A="Marge brute" Periode="N"/>
    <Titre Niveau="1"><Francais>Activité et marges</Francais></Titre>
    <Analyse Size="10"><Francais>La marge est {1}.</Francais><chp id="1" Variable="Marge brute" Type="Valeur"/><Empty/></Analyse>
  </concept>
  <Params><Seuils SeuilTresFavorable="3" SeuilTresDefavorable="-3"/></Params>
</Concepts>)X";

} // namespace

class DataModuleTest : public EngineTest {};

// Field layout read through GetChamp: 0 is the code, 1 the label, then for period k the V value at
// 2k and the R value at 2k+1; worked, period 3 gives V3 "300" at 6 and R3 "r3" at 7. Indices past
// the last period and negative ones give an empty string, as does every index before a search.
TEST_F(DataModuleTest, RowLookUps) {
  Write("expert.xml", ExpertXml(3, kRows));
  TDataModule1& dm = Module();
  EXPECT_EQ(dm.NbPeriodes(), 3);
  for (int i = 0; i <= 14; ++i) EXPECT_EQ(dm.GetChamp(i), "") << "before any search, index " << i;
  ASSERT_TRUE(dm.FindCode(240100010));
  EXPECT_EQ(dm.GetChamp(1), "Chiffre d'affaires"); // the first of equal codes
  struct Case { int index; const char* expected; };
  const Case cases[] = {{0, "240100010"}, {2, "100"}, {3, "r1"}, {6, "300"}, {7, "r3"}, {8, ""}, {13, ""}, {14, ""}, {-1, ""}};
  for (const Case& c : cases) EXPECT_EQ(dm.GetChamp(c.index), c.expected) << c.index;
  EXPECT_FALSE(dm.FindCode(111));
  EXPECT_EQ(dm.GetChamp(2), "100"); // a failed search keeps the row
  // GetLibelle also moves the cursor: afterwards GetChamp(1) reads Société, and the failed
  // GetLibelle(111) in between leaves that row in place.
  EXPECT_EQ(dm.GetLibelle(299999999), QString::fromUtf8("Société"));
  EXPECT_EQ(dm.GetLibelle(111), "");
  EXPECT_EQ(dm.GetChamp(1), QString::fromUtf8("Société"));
}

TEST_F(DataModuleTest, SixPeriodsAndTheLastValueColumn) {
  // With six periods the layout reaches its end: V6 at 2 × 6 = 12 and R6 at 13.
  Write("expert.xml", ExpertXml(6, R"(<ROW CODE="1" V6="six" R6="r6"/>)"));
  TDataModule1& dm = Module();
  EXPECT_EQ(dm.NbPeriodes(), 6);
  ASSERT_TRUE(dm.FindCode(1));
  EXPECT_EQ(dm.GetChamp(12), "six");
  EXPECT_EQ(dm.GetChamp(13), "r6");
}

TEST_F(DataModuleTest, BadDossierDataIsReportedAndTheLoadedDataKept) {
  Write("expert.xml", ExpertXml(3, kRows));
  TDataModule1& dm = Module();
  ASSERT_TRUE(dm.FindCode(240100010));
  struct Case { QByteArray content; const char* message; };
  // The declared column count is 2 plus 2 per period: ExpertXml(2) gives 6 and ExpertXml(0) gives
  // 2, and both are rejected; an empty ROWDATA, malformed XML and a wrong root each get their own
  // message.
  const Case cases[] = {
      {ExpertXml(2, kRows), "expert.xml, élément DATAPACKET/METADATA/FIELDS : 6 colonne(s) FIELD déclarée(s)"},
      {ExpertXml(0, kRows), "expert.xml, élément DATAPACKET/METADATA/FIELDS : 2 colonne(s)"},
      {ExpertXml(3, ""), "expert.xml, élément DATAPACKET/ROWDATA : aucune ligne ROW"},
      {"<DATAPACKET><ROWDATA>", "expert.xml : ligne 1"},
      {"<objects/>", "expert.xml : l'élément racine n'est pas DATAPACKET"},
  };
  for (const Case& c : cases) {
    Write("expert.xml", c.content);
    try {
      dm.ChargeExpert();
      ADD_FAILURE() << c.message;
    } catch (const EKnowledgeError& e) {
      EXPECT_TRUE(e.Message().startsWith(QString::fromUtf8(c.message))) << e.Message().toStdString();
    }
    // After each rejected load the period count and the current row are those of the last good
    // load.
    EXPECT_EQ(dm.NbPeriodes(), 3);
    EXPECT_EQ(dm.GetChamp(2), "100");
  }
  // A good reload keeps the current row on its code.
  Write("expert.xml", ExpertXml(3, R"(<ROW CODE="240100010" V1="999"/>)"));
  // The cursor is found again by its code in the new rows, so GetChamp reads the new V1 without
  // another FindCode.
  dm.ChargeExpert();
  EXPECT_EQ(dm.GetChamp(2), "999");
}

TEST_F(DataModuleTest, CreationReportsEachMissingFileAndGoesOn) {
  Write("concepts.xml", kTemplate);
  // Only concepts.xml exists: creation returns false and sends one message, for expert.xml, yet
  // still loads the template; Objects then throws, and Lang throws naming lang.xml as missing.
  TDataModule1 dm(FDir.path());
  EXPECT_FALSE(dm.DataModuleCreate());
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.startsWith("expert.xml : fichier introuvable")) << FSink.Requests[0].text.toStdString();
  EXPECT_TRUE(dm.ConceptsEnClair()); // the template still loaded
  EXPECT_THROW(dm.Objects(), EKnowledgeError);
  try {
    dm.Lang();
  } catch (const EKnowledgeError& e) {
    EXPECT_TRUE(e.Message().startsWith("lang.xml : fichier introuvable"));
  }
}

TEST_F(DataModuleTest, TemplateRoundTripThroughTheCipher) {
  Write("concepts.xml", kTemplate);
  TDataModule1 dm(FDir.path());
  dm.ChargeConcepts();
  ASSERT_TRUE(dm.ConceptsEnClair());
  const QString cipherPath = Path("chiffre.xml");
  // EncrypteConcepts writes the enciphered copy and leaves the module holding that copy read back
  // and deciphered, which is why ConceptsEnClair turns false below while every value reads as
  // before.
  ASSERT_TRUE(dm.EncrypteConcepts(cipherPath));
  // On disk: names plain, values and texts enciphered, the marker too.
  pugi::xml_document stored;
  QString error;
  ASSERT_TRUE(shared::LoadXmlFile(stored, cipherPath, error));
  const QString marker = QString::fromUtf8(stored.child("Concepts").child("dummy").text().get());
  // The marker is enciphered like any text, so the stored value is neither the plain marker nor
  // empty; element names stay readable, which is how the Empty element is still found.
  EXPECT_NE(marker, TDataModule1::kMarqueurClair);
  EXPECT_FALSE(marker.isEmpty());
  EXPECT_STRNE(stored.child("Concepts").child("concept").attribute("SautPage").value(), "1");
  EXPECT_TRUE(stored.child("Concepts").child("concept").child("Analyse").child("Empty"));
  // Loaded again and deciphered: every value as it was.
  EXPECT_FALSE(dm.ConceptsEnClair());
  const pugi::xml_node root = dm.Concepts().child("Concepts");
  EXPECT_EQ(QString::fromUtf8(root.child("dummy").text().get()), TDataModule1::kMarqueurClair);
  EXPECT_STREQ(root.child("concept").attribute("SautPage").value(), "1");
  EXPECT_STREQ(root.child("concept").child("condition").attribute("Expression").value(), "Sup(Valeur(A),Pire(A))");
  EXPECT_EQ(QString::fromUtf8(root.child("concept").child("Titre").child("Francais").text().get()), QString::fromUtf8("Activité et marges"));
  EXPECT_STREQ(root.child("Params").child("Seuils").attribute("SeuilTresDefavorable").value(), "-3");
  // Only a template marked plain is enciphered.
  Write("simple.xml", "<?xml version=\"1.0\"?><Concepts><dummy>autre</dummy></Concepts>");
  TDataModule1 other(FDir.path());
  other.SetConceptsPath(Path("simple.xml"));
  // A template whose marker is not kMarqueurClair is treated as enciphered, so loading this plain
  // file throws, and EncrypteConcepts refuses it.
  EXPECT_THROW(other.ChargeConcepts(), EKnowledgeError);
  EXPECT_FALSE(other.EncrypteConcepts(Path("autre.xml")));
}

TEST_F(DataModuleTest, WrongPassPhraseOrDamagedTemplateIsReported) {
  Write("concepts.xml", kTemplate);
  TDataModule1 dm(FDir.path());
  dm.ChargeConcepts();
  // Enciphers over concepts.xml itself with the phrase in effect now, so the next load has to
  // decipher.
  ASSERT_TRUE(dm.EncrypteConcepts(Path("concepts.xml")));
  // The pass phrase is a setting; another phrase cannot read the file.
  ini::TIniFile(Defs().FichierIni).WriteString("Administrateur", "PassPhraseConcepts", "autre phrase");
  // The setting is written to Defs().FichierIni and read back through PassPhraseConcepts, which
  // the next load then uses.
  EXPECT_EQ(PassPhraseConcepts(), "autre phrase");
  try {
    dm.ChargeConcepts();
    ADD_FAILURE() << "deciphered with the wrong pass phrase";
  } catch (const EKnowledgeError& e) {
    EXPECT_TRUE(e.Message().startsWith("concepts.xml : déchiffrement impossible, élément \"Concepts")) << e.Message().toStdString();
  }
  // A failed decipher leaves no document loaded rather than the previous template.
  EXPECT_FALSE(dm.Concepts().document_element());

  // A template whose marker is in lower case is deciphered, which fails on plain texts.
  ini::TIniFile(Defs().FichierIni).DeleteKey("Administrateur", "PassPhraseConcepts");
  // With the key deleted the default phrase applies again.
  EXPECT_EQ(PassPhraseConcepts(), kDefaultPassPhraseConcepts);
  QByteArray lower = kTemplate;
  // The marker comparison is case sensitive: the lower-case marker is not the plain one, so the
  // load tries to decipher plain texts and throws.
  lower.replace("NE PAS DECRYPTER", "ne pas decrypter");
  Write("concepts.xml", lower);
  EXPECT_THROW(dm.ChargeConcepts(), EKnowledgeError);
  Write("concepts.xml", "<?xml version=\"1.0\"?><Concepts/>");
  try {
    // With no dummy element at all the message mentions the marker.
    dm.ChargeConcepts();
  } catch (const EKnowledgeError& e) {
    EXPECT_TRUE(e.Message().contains("marqueur")) << e.Message().toStdString();
  }
}

TEST_F(DataModuleTest, DeeplyNestedTemplateDoesNotExhaustTheStack) {
  // 200000 nested elements, each with an attribute and text only at the innermost one, so the
  // checks after both passes reach the deepest node.
  QByteArray deep = "<Concepts>";
  for (int i = 0; i < 200000; ++i) deep += "<a x=\"1\">";
  deep += "fin";
  for (int i = 0; i < 200000; ++i) deep += "</a>";
  deep += "</Concepts>";
  pugi::xml_document doc = ParseXml(deep);
  TDataModule1 dm(FDir.path());
  // The first pass enciphers in place and the second deciphers; the phrase is set afresh before
  // each pass and burnt after it, so both passes start from the same cipher state, as the chaining
  // in the next test requires.
  for (bool dechiffrer : {false, true}) {
    dm.Cipher().SetPassPhrase("k");
    EXPECT_TRUE(dm.CrypteNoeud(doc.document_element(), dechiffrer));
    dm.Cipher().Burn();
  }
  EXPECT_TRUE(dm.CipherError().isEmpty());
  // Walks down iteratively to the innermost element.
  pugi::xml_node n = doc.child("Concepts").child("a");
  while (n.child("a")) n = n.child("a");
  EXPECT_STREQ(n.text().get(), "fin");
  EXPECT_STREQ(n.attribute("x").value(), "1");
}

TEST_F(DataModuleTest, ChainingFollowsDocumentOrderAttributesFirst) {
  TDataModule1 dm(FDir.path());
  pugi::xml_document doc = ParseXml("<r a='1'><e b='2'>t3</e><f>t4</f></r>");
  dm.Cipher().SetPassPhrase("k");
  // Enciphers the tree in place; each value is then deciphered by a separate cipher set to the
  // same phrase.
  dm.CrypteNoeud(doc.document_element(), false);
  dm.Cipher().Burn();
  // Deciphering the values one by one in the order a, b, t3, t4 gives them back.
  crypto::TTextCipher c;
  c.SetPassPhrase("k");
  const pugi::xml_node r = doc.document_element();
  const QString order[] = {r.attribute("a").value(), r.child("e").attribute("b").value(), r.child("e").text().get(),
                           r.child("f").text().get()};
  // The element's attribute comes first, then each child's attributes, then its text, then the
  // next child: a, b, t3, t4, the order the chain was built in.
  const char* expected[] = {"1", "2", "t3", "t4"};
  for (int i = 0; i < 4; ++i) {
    QString plain;
    EXPECT_TRUE(c.DecryptString(order[i], plain));
    EXPECT_EQ(plain, expected[i]) << i;
  }
}

namespace {

TEST_F(DataModuleTest, TextsBeyondWindows1252SurviveTheCipher) {
  // Windows-1252 texts keep their bytes; others (and 1252 bytes that would read as UTF-8) go as UTF-8.
  const char* textes[] = {"Rentabilité ≥ 5 %", "α de Cronbach", "✓ validé", "Trésorerie : à suivre", "Ã© reste Ã©", "€ 1 234,50",
                          "😀"};
  // Two separate ciphers with the same phrase, so each round trip deciphers with a state apart
  // from the one that enciphered.
  crypto::TTextCipher chiffre, dechiffre;
  chiffre.SetPassPhrase("vumo");
  dechiffre.SetPassPhrase("vumo");
  for (const char* t : textes) {
    const QString texte = QString::fromUtf8(t);
    QString lu, erreur;
    EXPECT_TRUE(dechiffre.DecryptString(chiffre.EncryptString(texte), lu, &erreur)) << t << erreur.toStdString();
    EXPECT_EQ(lu, texte) << t;
  }
  // é exists in Windows-1252 and stays one byte, E9; ≥ does not and goes as its three UTF-8 bytes;
  // PlainText reads the 1252 byte back to é.
  EXPECT_EQ(crypto::TTextCipher::PlainBytes(QString::fromUtf8("é")), QByteArray("\xE9"));
  EXPECT_EQ(crypto::TTextCipher::PlainBytes(QString::fromUtf8("≥")), QByteArray("\xE2\x89\xA5"));
  EXPECT_EQ(crypto::TTextCipher::PlainText(QByteArray("caf\xE9")), QString::fromUtf8("café"));

  // Through the template: enciphered and read back whole.
  QByteArray modele = kTemplate;
  // Puts characters outside Windows-1252 into the title and checks them through the full template
  // encipher and reload.
  modele.replace("Activité et marges", "Marges ≥ 30 % ✓");
  Write("concepts.xml", modele);
  TDataModule1 dm(FDir.path());
  dm.ChargeConcepts();
  ASSERT_TRUE(dm.EncrypteConcepts(Path("chiffre.xml")));
  EXPECT_EQ(QString::fromUtf8(dm.Concepts().child("Concepts").child("concept").child("Titre").child("Francais").text().get()),
            QString::fromUtf8("Marges ≥ 30 % ✓"));
}

} // namespace
