// The note walk on the sample dossier: titles, conditions, placeholders, fields and the errors of
// their paragraphs.
#include "NoteGeneratorFixture.h"

#include "expert/engine/ExpertDefs.h"
#include "expert/engine/model/ObjBase.h"
#include "expert/note/NoteGenerator.h"

#include <QApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>

namespace zelvane::expert::testing {
namespace {

TEST_F(NoteTest, TitlesCountPerLevel) {
  const QString text = Generate(Titre(1, "Alpha") + Titre(2, "Beta") + Titre(2, "Gamma") + Titre(3, "Delta") + Titre(2, "Eps") +
                                Titre(1, "Zeta", true) + Titre(1, "Eta"));
  for (const char* expected : {"1. Alpha", "1. Beta", "2. Gamma", "1. Delta", "3. Eps", "2. Eta"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nZeta")) || text.startsWith(QStringLiteral("Zeta"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral(". Zeta")));
}

// A title style without a colour the table knows keeps the previous title's colour; the first
// title of a note has none before it: black.
TEST_F(NoteTest, TitlesWithoutAKnownColourTakeThePreviousTitlesOrBlack) {
  const auto couleur = [this](const char* titre) {
    return FTx.Main()->find(QString::fromUtf8(titre)).charFormat().foreground().color();
  };
  Generate(Titre(1, "Marine") + Titre(2, "Suite"));
  EXPECT_EQ(couleur("Marine"), QColor(0, 0, 0x80));
  EXPECT_EQ(couleur("Suite"), QColor(0, 0, 0x80));
  Generate(Titre(2, "Premier") + Titre(1, "Second"));
  EXPECT_EQ(couleur("Premier"), QColor(Qt::black));
  EXPECT_EQ(couleur("Second"), QColor(0, 0, 0x80));
}

TEST_F(NoteTest, FailingConceptWritesNothing) {
  const QString text = Generate("<concept SautPage=\"\"><condition Expression=\"Sup(NbrPeriodes,99)\"/>"
                                "<Titre Niveau=\"1\"><Francais>Jamais</Francais></Titre>"
                                "<Analyse><Francais>Rien</Francais></Analyse></concept>" +
                                Titre(1, "Toujours"));
  EXPECT_FALSE(text.contains(QStringLiteral("Jamais")));
  EXPECT_FALSE(text.contains(QChar('\f')));
  EXPECT_TRUE(text.contains(QStringLiteral("1. Toujours")));
}

TEST_F(NoteTest, MarksAndPlaceholders) {
  struct {
    const char* analyse;
    const char* expected;
  } cases[] = {
      {"<Analyse><Francais>a{_sous}b</Francais></Analyse>", "asousb"},
      {"<Analyse><Francais>x{!Print('deux');}y</Francais></Analyse>", "xdeuxy"},
      {"<Analyse><Francais>x{?if 1?2 then Print('vrai');}</Francais></Analyse>", "xvrai"},
      {"<Analyse><Francais>Nom {1}.</Francais><chp id=\"1\" Dossier=\"Nom\"/></Analyse>", "Nom "},
      {"<Analyse><Francais>Champ {7} reste</Francais></Analyse>", "Champ {7} reste"},
      {"<Analyse><Francais>{1}</Francais><chp id=\"1\" Variable=\"inconnu\" Type=\"Valeur\"/></Analyse>", "???"},
      {"<Analyse><Francais>un\xC2\xA7" "deux~trois</Francais></Analyse>", "un\r\ndeux\vtrois"},
  };
  for (const auto& c : cases) {
    const QString text = Generate(QByteArray("<concept>") + c.analyse + "</concept>");
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << c.analyse << " -> " << text.toStdString();
  }
  Generate("<concept><Analyse><Francais>a{!while true do ;}b</Francais></Analyse></concept>");
  EXPECT_FALSE(FTraces.isEmpty()); // a script that never ends stops at the step limit
}

// A field placeholder without a whole number in its braces is an error of its paragraph: traced
// with the paragraph's XML, the rest of the paragraph dropped, the note going on. A whole number
// that no field carries stays an undefined field, its placeholder written as it is.
TEST_F(NoteTest, AFieldNumberThatIsNotAnIntegerIsAParagraphError) {
  struct {
    const char* texte;
    const char* message; // empty: an undefined field
    const char* ecrit;
    const char* absent;
  } cases[] = {
      {"Prix {a} puis fin", "\"a\" n'est pas un nombre entier\r\n", "Prix ", "puis fin"},
      {"Prix {1,5} puis fin", "\"1,5\" n'est pas un nombre entier\r\n", "Prix ", "puis fin"},
      {"Prix {} puis fin", "\"\" n'est pas un nombre entier\r\n", "Prix ", "puis fin"},
      {"Prix {1 puis fin", "\"1 puis fin\" n'est pas un nombre entier\r\n", "Prix ", "puis fin"},
      {"Prix {7} puis fin", "", "Prix {7} puis fin", ""},
  };
  for (const auto& c : cases) {
    const QByteArray analyse = QByteArray("<Analyse><Francais>") + c.texte + "</Francais><chp id=\"1\" Dossier=\"Nom\"/></Analyse>";
    const QString text = Generate("<concept>" + analyse + "<Analyse><Francais>Suite</Francais></Analyse></concept>");
    ASSERT_EQ(FTraces.size(), 1) << c.texte << ": " << FTraces.join('|').toStdString();
    const QString trace = FTraces.front();
    if (*c.message) {
      EXPECT_EQ(trace, QString::fromUtf8(c.message) + QString::fromUtf8(analyse)) << trace.toStdString();
      EXPECT_FALSE(text.contains(QString::fromUtf8(c.absent))) << c.texte << " -> " << text.toStdString();
    } else {
      EXPECT_TRUE(trace.startsWith(QStringLiteral("Le champs 7 dans l'analyse de :\r\""))) << trace.toStdString();
      EXPECT_TRUE(trace.endsWith(QStringLiteral("n'est pas défini"))) << trace.toStdString();
    }
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.ecrit))) << c.texte << " -> " << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Suite"))) << c.texte;
  }
}

TEST_F(NoteTest, FieldsOfTheModel) {
  const QString text = Generate(
      "<concept><Analyse><Francais>[{1}][{2}][{3}]</Francais>"
      "<chp id=\"1\" Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Periode=\"N\"/>"
      "<chp id=\"2\" Variable=\"Chiffre d'affaires HT\" Type=\"TauxCroissance\" Periode=\"1-N\" Mask=\"#,##0.0%\"/>"
      "<chp id=\"3\" Variable=\"Chiffre d'affaires HT\" Type=\"QualifTendance\" Periode=\"1-N\"/></Analyse></concept>");
  EXPECT_TRUE(text.contains(QString(QChar(0xA0)) + QStringLiteral("EUR]"))) << text.toStdString();
  // The sample's turnover rises by 13.73 % over the analysed periods.
  EXPECT_TRUE(text.contains(QStringLiteral("[13,7%]["))) << text.toStdString(); // the mask as written
  EXPECT_FALSE(text.contains(QStringLiteral("[]")));
  // A label is a table cell's: a paragraph's field of that type writes nothing.
  const QString label = Generate(
      "<concept><Analyse><Francais>[{1}]</Francais><chp id=\"1\" Variable=\"Autonomie financière\" Type=\"Libelle\"/></Analyse>"
      "<Tableau Colonnes=\"1\" Size=\"-1\"><Ligne><Cellule Variable=\"Autonomie financière\" Type=\"Libelle\"/></Ligne></Tableau></concept>");
  const QString libelle = TExpertNoteScriptHost::Element(QStringLiteral("Autonomie financière"))->GetLibelleLangue();
  ASSERT_FALSE(libelle.isEmpty());
  EXPECT_TRUE(label.contains(QStringLiteral("[]"))) << label.toStdString();
  EXPECT_EQ(label.count(libelle), 1) << label.toStdString();
}

// A trend field whose period is neither "1-N" nor "N-1" reads the last two analysed periods: the
// word of the change's direction and a blank, or its own text around the qualifier; no colour. A
// growth rate of such a period is 0.
TEST_F(NoteTest, TrendFieldsOfAnotherPeriodReadTheLastTwoPeriods) {
  const int n = int(Defs().PeriodesSelectionnees.size());
  ASSERT_GE(n, 2);
  const QString code = QStringLiteral("Chiffre d'affaires HT");
  const QString mot = FConditions.NoteHost.MotEvolution(code, n - 2, n - 1);
  const QString qualif = FConditions.NoteHost.QualifTendance(code, n - 2, n - 1, false);
  ASSERT_FALSE(mot.isEmpty());
  ASSERT_FALSE(qualif.isEmpty());
  const QString text = Generate(
      "<concept><Analyse><Francais>[{1}][{2}][{3}]</Francais>"
      "<chp id=\"1\" Variable=\"Chiffre d'affaires HT\" Type=\"QualifTendance\" Periode=\"N\"/>"
      "<chp id=\"2\" Variable=\"Chiffre d'affaires HT\" Type=\"QualifTendance\"><Francais>une %s</Francais></chp>"
      "<chp id=\"3\" Variable=\"Chiffre d'affaires HT\" Type=\"TauxCroissance\" Periode=\"N\"/></Analyse></concept>");
  EXPECT_TRUE(text.contains(QLatin1Char('[') + mot + QStringLiteral(" ][une ") + qualif + QStringLiteral("][0%]"))) << text.toStdString();
  QTextCursor at = FTx.Main()->find(QStringLiteral("une ") + qualif);
  ASSERT_FALSE(at.isNull());
  EXPECT_EQ(at.charFormat().foreground().color(), QColor(Qt::black));
}

// A bulleted paragraph hangs its text at 283 twips with a tab stop there; the document saved as
// rich text carries both, and the paragraph after it has neither bullet nor that indent.
TEST_F(NoteTest, BulletsHangTheTextAtTheirTabStop) {
  Generate("<concept><Analyse Puces=\"1\"><Francais>premier point</Francais></Analyse>"
           "<Analyse><Francais>suite</Francais></Analyse></concept>");
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("puces.rtf"));
  ASSERT_TRUE(FTx.RichTextSaveFile(file, richtext::sfRtf));
  QFile in(file);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  const QString rtf = QString::fromLatin1(in.readAll());
  // The paragraph properties in force where each text starts: from its last \pard up to the text.
  auto proprietes = [&](const QString& texte) {
    const int at = rtf.indexOf(texte);
    return at < 0 ? QString() : rtf.mid(rtf.lastIndexOf(QStringLiteral("\\pard"), at), at - rtf.lastIndexOf(QStringLiteral("\\pard"), at));
  };
  const QString puce = proprietes(QStringLiteral("premier point"));
  ASSERT_FALSE(puce.isEmpty()) << rtf.toStdString();
  EXPECT_TRUE(puce.contains(QRegularExpression(QStringLiteral("\\\\tx283(?!\\d)")))) << puce.toStdString();
  EXPECT_TRUE(puce.contains(QRegularExpression(QStringLiteral("\\\\li283(?!\\d)")))) << puce.toStdString();
  EXPECT_TRUE(puce.contains(QRegularExpression(QStringLiteral("\\\\fi-283(?!\\d)")))) << puce.toStdString();
  const QString suite = proprietes(QStringLiteral("suite"));
  EXPECT_FALSE(suite.contains(QStringLiteral("\\li283"))) << suite.toStdString();
}

TEST_F(NoteTest, ArticlesElideBeforeAVowel) {
  const QByteArray modele =
      "<concept><Analyse><Francais>La situation de {1} ; le {1} ; la {2} ; que {1}.</Francais>"
      "<chp id=\"1\" Dossier=\"Nom\"/><chp id=\"2\" Dossier=\"Nom\"/></Analyse></concept>";
  struct {
    const char* name;
    const char* expected;
  } cases[] = {{"Ateliers Vellorin", "La situation d'Ateliers Vellorin ; l'Ateliers Vellorin ; l'Ateliers Vellorin ; qu'Ateliers Vellorin."},
               {"Équipements Rivaud", "La situation d'Équipements Rivaud ;"},
               {"Boulangerie Morel", "La situation de Boulangerie Morel ; le Boulangerie Morel ; la Boulangerie Morel"}};
  for (const auto& c : cases) {
    FBuilder->NomDossier = QString::fromUtf8(c.name);
    const QString text = Generate(modele);
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.expected))) << text.toStdString();
  }
}

} // namespace
} // namespace zelvane::expert::testing

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
