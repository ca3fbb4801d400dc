// The note walk on the sample dossier: titles, conditions, placeholders, fields, tables, the
// definition splice, and saving to each format.
#include "NoteGeneratorFixture.h"

#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NoteColours.h"
#include "expert/note/OptionsRedaction.h"
#include "expert/engine/ExpertDefs.h"
#include <map>
#include <set>
#include "expert/note/NoteMailer.h"
#include "expert/note/NoteSaver.h"
#include "platform/archive/ZipArchive.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/ipc/WindowEndpoint.h"
#include "shared/WindowMessages.h"
#include "platform/richtext/RtfReader.h"
#include "platform/text/Encoding.h"
#include "platform/text/FormatSettings.h"

#include <QApplication>
#include <cstring>
#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextFrame>
#include <QTextTable>

namespace zelvane::expert::testing {
namespace {

QByteArray Titre(int level, const char* text, bool noNum = false) {
  return QByteArray("<concept><Titre Niveau=\"") + QByteArray::number(level) + "\"" + (noNum ? " NoNum=\"\"" : "") +
         "><Francais>" + text + "</Francais></Titre></concept>";
}

TEST_F(NoteTest, TitlesCountPerLevel) {
  const QString text = Generate(Titre(1, "Alpha") + Titre(2, "Beta") + Titre(2, "Gamma") + Titre(3, "Delta") + Titre(2, "Eps") +
                                Titre(1, "Zeta", true) + Titre(1, "Eta"));
  for (const char* expected : {"1. Alpha", "1. Beta", "2. Gamma", "1. Delta", "3. Eps", "2. Eta"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\nZeta")) || text.startsWith(QStringLiteral("Zeta"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral(". Zeta")));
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
  EXPECT_TRUE(text.contains(QStringLiteral("[13,7\u00A0%]["))) << text.toStdString(); // a no-break space before "%"
  EXPECT_FALSE(text.contains(QStringLiteral("[]")));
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

TEST(NoteCapital, GroupedThousandsAndOneCurrency) {
  const QString nb(QChar(0xA0));
  struct {
    const char* text;
    const char* devise;
    QString expected;
  } cases[] = {{"100000", "EUR", "100" + nb + "000" + nb + "EUR"},
               {"500 000 EUR", "K EUR", "500" + nb + "000" + nb + "EUR"},
               {"1.500.000", "", "1" + nb + "500" + nb + "000" + nb + "EUR"},
               {"7622,50 €", "EUR", "7" + nb + "622,50" + nb + "EUR"},
               {"15000", "K CHF", "15" + nb + "000" + nb + "CHF"},
               {"variable", "EUR", "variable"},
               {"", "EUR", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(TNoteGenerator::TexteCapital(QString::fromUtf8(c.text), QString::fromUtf8(c.devise)), c.expected) << c.text;
}

TEST_F(NoteTest, TablesDisappearWhenEveryLineFails) {
  const QByteArray heading = "<Ligne><Cellule><Francais>Tête</Francais></Cellule><Cellule><Francais>Valeur</Francais></Cellule></Ligne>";
  const QByteArray failing = "<Ligne><condition Expression=\"Sup(NbrPeriodes,99)\"/><Cellule><Francais>x</Francais></Cellule></Ligne>";
  Generate("<concept><Tableau Colonnes=\"2\">" + heading + failing + "</Tableau></concept>");
  EXPECT_EQ(FTx.RichTextRowCount(0), 0);
  EXPECT_FALSE(FTx.Text().contains(QStringLiteral("Tête")));
  Generate("<concept><Tableau Colonnes=\"2\" Size=\"-1\">" + heading + failing + "</Tableau></concept>");
  EXPECT_TRUE(FTx.Text().contains(QStringLiteral("Tête")));
  // "Referentiel" cells: the share of the table's reference; "NS" without a usable reference.
  struct {
    const char* referentiel;
    const char* expected;
  } refs[] = {{"Chiffre d'affaires HT", "100,0 %"}, {"inconnu", "NS"}};
  for (const auto& r : refs) {
    Generate(QByteArray("<concept><Tableau Colonnes=\"2\" Referentiel=\"") + r.referentiel + "\">" + heading +
             "<Ligne><Cellule><Francais>CA</Francais></Cellule><Cellule Variable=\"Chiffre d'affaires HT\" "
             "Type=\"Referentiel\" Periode=\"N\"/></Ligne></Tableau></concept>");
    EXPECT_TRUE(FTx.Text().contains(QString::fromUtf8(r.expected).replace(' ', QChar(0xA0)))) << r.referentiel << FTx.Text().toStdString();
  }
}

// A heading row in bold on the shaded cells, as the balance sheet table has it: every letter of
// each heading bold (the first one too), no text background over the cell's shade, and the data
// row below neither bold nor shaded.
TEST_F(NoteTest, ATableHeadingIsBoldFromItsFirstLetterOnTheCellsShade) {
  Generate("<concept><Tableau Colonnes=\"2\" Size=\"-1\"><Ligne>"
           "<Cellule Style=\"Gras\" Fonds=\"1\" Width=\"50\"><Francais>Poste</Francais></Cellule>"
           "<Cellule Style=\"Gras\" Fonds=\"1\" Align=\"Right\" Width=\"25\"><Francais>Montant</Francais></Cellule></Ligne>"
           "<Ligne><Cellule><Francais>Actif circulant</Francais></Cellule><Cellule Align=\"Right\"><Francais>522</Francais></Cellule></Ligne>"
           "<Ligne><Cellule><Analyse><Francais>Para un</Francais></Analyse></Cellule><Cellule><Francais>1</Francais></Cellule></Ligne>"
           "</Tableau></concept>");
  QTextTable* table = nullptr;
  for (int id = 1; id < 100 && !table; ++id) table = FTx.Table(id);
  ASSERT_NE(table, nullptr);
  ASSERT_EQ(table->rows(), 3);
  // A cell of paragraphs from their first letter, without the blank the cell was opened with.
  const QTextTableCell paragraphes = table->cellAt(2, 0);
  EXPECT_TRUE(paragraphes.firstCursorPosition().block().text().startsWith(QStringLiteral("Para un")))
      << paragraphes.firstCursorPosition().block().text().toStdString();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 2; ++c) {
      const QTextTableCell cellule = table->cellAt(r, c);
      QString lettres;
      for (auto it = cellule.begin(); !it.atEnd(); ++it)
        for (auto f = it.currentBlock().begin(); !f.atEnd(); ++f) {
          const QTextFragment m = f.fragment();
          lettres += m.text();
          EXPECT_EQ(m.charFormat().fontWeight() >= QFont::Bold, r == 0) << m.text().toStdString();
          EXPECT_FALSE(m.charFormat().hasProperty(QTextFormat::BackgroundBrush)) << m.text().toStdString();
        }
      EXPECT_EQ(lettres, QStringList({"Poste", "Montant", "Actif circulant", "522"}).at(2 * r + c));
    }
  EXPECT_EQ(table->cellAt(0, 0).format().background().color(), QColor(192, 192, 192));
  EXPECT_TRUE(table->cellAt(0, 1).firstCursorPosition().blockFormat().alignment() & Qt::AlignRight);
  EXPECT_FALSE(table->cellAt(0, 0).firstCursorPosition().blockFormat().alignment() & Qt::AlignRight);
}

// The attributes of a table's cells: the rule beside a cell, the shaded background and its size,
// a cell's own size and style, paragraphs written into a cell, "~" as a line break, the first
// column's width as what the others leave of the page, and the vertical alignment.
TEST_F(NoteTest, TableCellsTakeTheirAttributes) {
  const QByteArray fails = "<condition Expression=\"Sup(NbrPeriodes,99)\"/>";
  const QByteArray lignes =
      "<Ligne><Cellule Width=\"20\" Fonds=\"\"><Francais>Tete~suite</Francais></Cellule>"
      "<Cellule Width=\"30\" RightBorder=\"20\" Size=\"14\" Style=\"Gras\"><Francais>Milieu</Francais></Cellule>"
      "<Cellule Width=\"25\"><Analyse><Francais>Para un</Francais></Analyse><Analyse><Francais>Para deux</Francais></Analyse></Cellule></Ligne>"
      "<Ligne><Cellule><Francais>x</Francais></Cellule><Cellule><Analyse>" + fails + "<Francais>non</Francais></Analyse></Cellule>"
      "<Cellule><Francais>z</Francais></Cellule></Ligne>";
  for (const bool valign : {true, false}) {
    Generate("<concept><Tableau Colonnes=\"3\" Size=\"8\"" + QByteArray(valign ? " VAlign=\"\"" : "") + ">" + lignes + "</Tableau></concept>");
    int t = 0;
    for (int id = 1; id < 100 && !t; ++id)
      if (FTx.Table(id)) t = id;
    ASSERT_GT(t, 0);
    ASSERT_EQ(FTx.RichTextRowCount(t), 2);
    const QString tete = FTx.RichTextCellText(t, 1, 1);
    EXPECT_TRUE(tete.startsWith(QStringLiteral("Tete")) && tete.endsWith(QStringLiteral("suite")) && !tete.contains(QLatin1Char('~')))
        << tete.toStdString();
    EXPECT_EQ(FTx.RichTextCellAttribute(t, 1, 1, richtext::caBackColor), 12632256);
    EXPECT_EQ(FTx.RichTextCellAttribute(t, 1, 2, richtext::caBackColor), 16777215);
    // The rule on both sides of the middle cell.
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 1, 2, richtext::caRightBorder), 20, 15);
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 1, 2, richtext::caLeftBorder), 20, 15);
    // The first column takes the rest of the page.
    const int autres = FTx.RichTextCellAttribute(t, 1, 2, richtext::caWidth) + FTx.RichTextCellAttribute(t, 1, 3, richtext::caWidth);
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 1, 1, richtext::caWidth), FTx.PageWidth() - (autres + 2 * FTx.PageMarginL()), 30);
    EXPECT_EQ(FTx.RichTextCellAttribute(t, 1, 1, richtext::caVertAlign), valign ? 0 : 1);
    EXPECT_NEAR(FTx.RichTextCellAttribute(t, 2, 3, richtext::caTopGap), 100, 15);
    // Sizes: the shaded cell the table's, the middle cell its own, bold.
    FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1) + 1);
    EXPECT_EQ(FTx.FontSize(), 8);
    EXPECT_EQ(FTx.TextBkColor(), 16777215);
    FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 2) + 1);
    EXPECT_EQ(FTx.FontSize(), 14);
    EXPECT_EQ(FTx.FontBold(), 1);
    // Paragraphs in the cell; a cell whose first paragraph fails stays empty, the next one is written.
    const QString paragraphes = FTx.RichTextCellText(t, 1, 3);
    EXPECT_TRUE(paragraphes.contains(QStringLiteral("Para un")) && paragraphes.contains(QStringLiteral("Para deux"))) << paragraphes.toStdString();
    EXPECT_TRUE(FTx.RichTextCellText(t, 2, 2).trimmed().isEmpty());
    EXPECT_EQ(FTx.RichTextCellText(t, 2, 3), QStringLiteral("z"));
    EXPECT_FALSE(FTx.Text().contains(QStringLiteral("non")));
  }
}

// Number masks of fields and cells: the display unit's decimals replace the mask's own (padded
// with "0" in cells, without trailing zeros in paragraphs), a field's value is scaled like the
// element's, a share of the reference takes its cell's mask.
TEST_F(NoteTest, NumberMasksFollowTheDisplayUnit) {
  const QByteArray heading = "<Ligne><Cellule><Francais>Tête</Francais></Cellule></Ligne>";
  auto field = [](const char* attributes) {
    return QByteArray("<concept><Analyse><Francais>[{1}]</Francais><chp id=\"1\" Periode=\"N\" ") + attributes + "/></Analyse></concept>";
  };
  auto cell = [&](const char* attributes) {
    return QByteArray("<concept><Tableau Colonnes=\"1\" Referentiel=\"Chiffre d'affaires HT\">") + heading +
           "<Ligne><Cellule Periode=\"N\" " + attributes + "/></Ligne></Tableau></concept>";
  };
  struct {
    QByteArray piece;
    int unite, decimales;
    const char* expected;
  } cases[] = {
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0\""), 2, 2, "[1,34 M EUR]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0.0\""), 2, 3, "[1,342 M EUR]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0.0\""), 0, 0, "[1 342 000,0 EUR]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\" Mask=\"#,##0\" NoDevise=\"\""), 1, 1, "[1 342]"},
      {field("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\""), 2, 2, "[1,34 M EUR]"},
      {field("Variable=\"Autonomie financière\" Type=\"Valeur\" Mask=\"0.00\""), 2, 2, "[39,12]"},
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\""), 2, 3, "1,342 M EUR"},
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Valeur\""), 1, 2, "1 342,00 k EUR"}, // thousands written "k"
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Referentiel\" Mask=\"0.00\""), 0, 0, "100,00"},
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Referentiel\" Mask=\"0\""), 2, 2, "100,00"},
      // A share is a percentage: the note's one format, whatever the amounts' decimals.
      {cell("Variable=\"Chiffre d'affaires HT\" Type=\"Referentiel\""), 2, 2, "100,0 %"},
  };
  for (const auto& c : cases) {
    FBuilder->AppliqueUnite(c.unite, c.decimales);
    // Digits and the unit are held together by no-break spaces.
    const QString text = Generate(c.piece).replace(QChar(0xA0), QLatin1Char('_'));
    const QString expected = QString::fromUtf8(c.expected).replace(QLatin1Char(' '), QLatin1Char('_')).replace(QStringLiteral("M_EUR"), QStringLiteral("M EUR")).replace(QStringLiteral("K_EUR"), QStringLiteral("K EUR"));
    EXPECT_TRUE(text.contains(expected)) << c.piece.toStdString() << " -> " << text.toStdString();
  }
  FBuilder->AppliqueUnite(0, 0);
}

TEST_F(NoteTest, DefinitionsOnlyWhenTheirConditionHoldsAndNotInBatch) {
  auto* f = dynamic_cast<TFacteur*>(TExpertNoteScriptHost::Element(QStringLiteral("Autonomie financière")));
  ASSERT_NE(f, nullptr);
  richtext::TRichTextDocument plain;
  plain.SetRTFSelText(f->GetDefinition().toLatin1());
  const QString definition = plain.Text().left(20);
  ASSERT_FALSE(definition.isEmpty());
  const QByteArray cpt = "<concept><Analyse><Francais>texte</Francais>"
                             "<condition Expression=\"NotNS(A)\" A=\"Autonomie financière\" Periode=\"N\"/>"
                             "<Definition Facteur=\"Autonomie financière\"/></Analyse></concept>";
  EXPECT_TRUE(Generate(cpt).contains(definition));
  FConditions.Host.bGenereRapport = true; // a batch report without "DEFINITION"
  EXPECT_FALSE(Generate(cpt).contains(definition));
  FConditions.Host.bDefinition = true;
  EXPECT_TRUE(Generate(cpt).contains(definition));
}

TEST_F(NoteTest, ChartBesideTextOnlyWhenThereIsText) {
  class Charts : public INotePictures {
  public:
    QImage FactorChart(const QString&, const QString&) override { return Image(); }
    QImage ScorePicture() override { return Image(); }
    static QImage Image() {
      QImage i(1100, 720, QImage::Format_RGB32);
      i.fill(Qt::blue);
      return i;
    }
  } charts;
  struct {
    const char* text;
    bool graphiques;
    int tables, pictures;
    bool textShown;
  } cases[] = {
      {"Un texte assez long", true, 1, 1, true},
      {"ab", true, 0, 0, false}, // under five characters: the table goes
      {"Un texte assez long", false, 0, 0, true},
  };
  for (const auto& c : cases) {
    TNoteGenerator gen(FTx, FConditions, *FBuilder);
    gen.SetPictures(&charts);
    TNoteOptions options;
    options.Graphiques = c.graphiques;
    gen.SetOptions(options);
    const QString text = Generate(QByteArray("<concept><Analyse><Francais>") + c.text +
                                  "</Francais><Graphique Type=\"Tab\" Variable=\"Rentabilité économique\"/></Analyse>"
                                  "<Analyse><Francais>Suite</Francais></Analyse></concept>",
                                  &gen);
    EXPECT_EQ(int(FTx.Main()->rootFrame()->childFrames().size()), c.tables) << c.text;
    for (int id = 1; id < 100 && c.tables; ++id)
      if (FTx.Table(id)) {
        // The text beside the chart from its first letter, without the blank the cell was opened with.
        EXPECT_TRUE(FTx.RichTextCellText(id, 1, 1).startsWith(QString::fromUtf8(c.text))) << FTx.RichTextCellText(id, 1, 1).toStdString();
        break;
      }
    EXPECT_EQ(gen.PicturesInserted(), c.pictures) << c.text;
    EXPECT_EQ(text.contains(QString::fromUtf8(c.text)), c.textShown) << c.text;
    EXPECT_TRUE(text.contains(QStringLiteral("Suite")));
  }
}

// A progress display that records what the walk reports; it can fail at a given step.
class RecordingProgress : public INoteProgress {
public:
  void Start(int total) override { Totals.push_back(total); }
  void Step(int parts) override {
    Steps.push_back(parts);
    if (int(Steps.size()) == FailAt) throw std::runtime_error("panne");
  }
  void Finish(qint64) override { ++Finished; }
  std::vector<int> Totals, Steps;
  int Finished = 0, FailAt = -1;
};

// Total: every "<Analyse" of the template plus ten parts per picture weight; 20 at the start, one
// per written paragraph, and for a skipped piece the paragraphs it holds.
TEST_F(NoteTest, ProgressCountsParagraphsWrittenAndSkipped) {
  const QByteArray fails = "<condition Expression=\"Sup(NbrPeriodes,99)\"/>";
  const QByteArray tmpl =
      "<concept><Titre Niveau=\"1\"><Francais>Titre</Francais></Titre>"
      "<Analyse><Francais>Ecrit</Francais></Analyse>"                                                     // 1 written
      "<Analyse>" + fails + "<Francais>Saute</Francais><Graphique><Analyse><Francais>x</Francais></Analyse></Graphique></Analyse>" // 2 skipped
      "<Analyse><Francais>t</Francais><Graphique Type=\"Tab\"><Analyse><Francais>Sous-texte</Francais></Analyse>"
      "<Analyse>" + fails + "<Francais>non</Francais></Analyse></Graphique></Analyse></concept>"            // 1 written, 1 skipped
      "<concept>" + fails + "<Analyse><Francais>a</Francais></Analyse><Analyse><Francais>b</Francais></Analyse>"
      "<Analyse><Francais>c</Francais></Analyse></concept>"                                                // 3 skipped
      "<concept><Tableau Colonnes=\"1\"><Ligne><Cellule><Francais>Tete</Francais></Cellule></Ligne>"
      "<Ligne>" + fails + "<Cellule><Analyse><Francais>y</Francais></Analyse></Cellule></Ligne></Tableau></concept>"; // 1 skipped
  RecordingProgress progress;
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  gen.SetProgress(&progress);
  TImagesNote images;
  images.Inclure = true;
  images.Images[1] = images.Images[8] = true; // weight 2 + 5, though no picture is asked here
  gen.SetImagesNote(images);
  Generate(tmpl, &gen);
  EXPECT_EQ(progress.Totals, (std::vector<int>{10 + 70}));
  EXPECT_EQ(progress.Steps, (std::vector<int>{20, 1, 2, 1, 1, 3, 1}));
  EXPECT_EQ(progress.Finished, 1);

  // An error that leaves the walk still ends the progress display.
  RecordingProgress failing;
  failing.FailAt = 2;
  gen.SetProgress(&failing);
  const QString text = Generate(tmpl, &gen);
  EXPECT_EQ(failing.Finished, 1);
  EXPECT_TRUE(FTraces.contains(QStringLiteral("panne"))) << FTraces.join('|').toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Sous-texte")));
}

// The user's stop is asked once as the walk starts (that answer dropped) and before each concept;
// the walk ends there with what it wrote. Batch runs never ask.
TEST_F(NoteTest, UserStopEndsTheWalkBetweenConceptsButNotInBatch) {
  const QByteArray tmpl = Titre(1, "Un") + Titre(1, "Deux") + Titre(1, "Trois");
  const struct {
    bool kestrane;
    std::vector<bool> answers;
    int asked;
    const char* last; // the last title written
  } cases[] = {
      {false, {true, false, true}, 3, "Un"},  // a stop before the walk is forgotten
      {false, {false, true}, 2, nullptr},     // stopped before the first concept: nothing written
      {false, {false, false, false, false}, 4, "Trois"},
      {true, {true, true, true, true}, 0, "Trois"},
  };
  for (const auto& c : cases) {
    RecordingProgress progress;
    TNoteGenerator gen(FTx, FConditions, *FBuilder);
    gen.SetProgress(&progress);
    gen.SetModeKestrane(c.kestrane);
    std::size_t asked = 0;
    gen.UserStop = [&] { return asked < c.answers.size() && c.answers[asked++]; };
    const QString text = Generate(tmpl, &gen);
    EXPECT_EQ(int(asked), c.asked) << c.kestrane;
    EXPECT_EQ(progress.Finished, 1) << c.asked;
    const char* titres[] = {"Un", "Deux", "Trois"};
    bool after = !c.last;
    for (const char* t : titres) {
      EXPECT_EQ(text.contains(QString::fromUtf8(t)), !after) << t << " / " << text.toStdString();
      if (c.last && std::strcmp(t, c.last) == 0) after = true;
    }
  }
}

TEST(PictureWeight, TensOfPartsOfTheChosenPictures) {
  struct {
    bool inclure;
    std::vector<int> images;
    int weight;
  } cases[] = {
      {false, {1, 2, 3, 8}, 0},               // nothing without "Inclure..."
      {true, {1, 2, 3, 4, 5, 6, 7, 15}, 14},  // annual pictures and charts 2 each; 15 goes with 4
      {true, {8, 9}, 8},                      // history "Bilan" 5, "Comptes de résultat" 3
      {true, {10, 11, 12, 13, 14}, 11},       // the annexes, "Annexe 8" 3
  };
  for (const auto& c : cases) {
    TImagesNote images;
    images.Inclure = c.inclure;
    for (int n : c.images) images.Images[std::size_t(n)] = true;
    EXPECT_EQ(PictureWeight(images), c.weight) << c.images.size();
  }
}

TEST(DefinitionSplice, ReplacesTheWholeSizeAndOnlyCf1) {
  struct {
    const char* in;
    bool nb;
    const char* out;
  } cases[] = {
      {"{\\plain\\f0\\fs8 a}", false, "{\\plain\\f0\\fs18\\i a}"},
      {"{\\plain\\f0\\fs100 a}", false, "{\\plain\\f0\\fs18\\i a}"},
      {"{\\plain\\f0\\fs20\\cf1 a\\cf10 b}", true, "{\\plain\\f0\\fs18\\i a\\cf10 b}"},
      {"{\\plain\\f0\\fs20\\cf1 a}", false, "{\\plain\\f0\\fs18\\i\\cf1 a}"},
      {"no marker", true, "no marker"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TNoteGenerator::SpliceDefinition(c.in, 18, c.nb), QByteArray(c.out)) << c.in;
}

class FakePictures : public INotePictures {
public:
  QImage FactorChart(const QString&, const QString&) override { return Picture(Qt::blue); }
  QImage ScorePicture() override { return Picture(Qt::green); }
  static QImage Picture(Qt::GlobalColor c) {
    QImage image(1100, 720, QImage::Format_RGB32);
    image.fill(c);
    return image;
  }
};

// The criteria section: one heading per criterion (Normalité only while it is on), its
// definition, its factors with a zone symbol; the filters; a short report ends after it.
TEST_F(NoteTest, CriteriaSectionAndItsFilters) {
  class Icons : public FakePictures {
  public:
    QImage Icon(int index) override {
      ++Count;
      Zones << index;
      QImage image(16, 16, QImage::Format_RGB32);
      image.fill(Qt::red);
      return image;
    }
    int Count = 0;
    QList<int> Zones;
  };
  const QByteArray section = "<concept><Analyse><Francais>{1}</Francais><chp id=\"1\" AppGlobale=\"Criteres\"/></Analyse></concept>"
                             "<concept><Titre Niveau=\"1\"><Francais>Suite</Francais></Titre></concept>";
  int criteres = 0;
  for (TObjBase* o : FBuilder->CollectionCriteres) criteres += dynamic_cast<TCriteres*>(o) ? 1 : 0;
  ASSERT_EQ(criteres, 4);
  struct {
    const char* name;
    bool normalite;
    TFiltreFacteurs favo, defa;
    bool longReport;
    int headings;
    bool factors;
  } cases[] = {
      {"all, normality on", true, TFiltreFacteurs::Tous, TFiltreFacteurs::Tous, true, 4, true},
      {"normality off", false, TFiltreFacteurs::Tous, TFiltreFacteurs::Tous, true, 3, true},
      {"no factor at all", true, TFiltreFacteurs::Aucun, TFiltreFacteurs::Aucun, true, 4, false},
      {"short report", true, TFiltreFacteurs::Tous, TFiltreFacteurs::Tous, false, 4, true},
  };
  for (const auto& c : cases) {
    Defs().bNormalite = c.normalite;
    FConditions.Host.bRapportLong = c.longReport;
    Icons icons;
    TNoteGenerator g(FTx, FConditions, *FBuilder);
    g.SetPictures(&icons);
    TCriteresOptions o;
    o.Favorables = c.favo;
    o.Defavorables = c.defa;
    g.SetCriteresOptions(o);
    const QString text = Generate(section, &g);
    EXPECT_EQ(text.count(QStringLiteral("/10) :")), c.headings) << c.name;
    EXPECT_EQ(icons.Count > c.headings, c.factors) << c.name;
    // Each factor's value with its unit, as the note's ratios carry theirs.
    static const QRegularExpression valeur(QStringLiteral("^(-?[\\d\\x{A0} ]+(,\\d+)?\\x{A0}(%|jours|ans|fois)|NS|\\D*)$"));
    for (const QString& line : text.split(QStringLiteral("\r\n")))
      if (line.count(QLatin1Char('\t')) == 2) EXPECT_TRUE(valeur.match(line.section(QLatin1Char('\t'), 2)).hasMatch()) << line.toStdString();
    EXPECT_EQ(text.contains(QStringLiteral("Suite")), c.longReport) << c.name;
    for (int z : icons.Zones) EXPECT_TRUE(z >= 0 && z <= 6) << c.name;
  }
  Defs().bNormalite = true;
}

// Over a range of page heights, the last factor line of a criterion's list never stands alone at
// the top of a page: the line before it goes along.
TEST_F(NoteTest, ListsEndOnAPageWithTheLineBefore) {
  const QByteArray section = "<concept><Analyse><Francais>{1}</Francais><chp id=\"1\" AppGlobale=\"Criteres\"/></Analyse></concept>";
  Defs().bNormalite = true;
  FConditions.Host.bRapportLong = true;
  const int height = FTx.PageHeight();
  int moved = 0;
  for (int h = 6000; h <= 12000; h += 113) {
    FTx.SetPageHeight(h);
    Generate(section);
    QTextDocument* d = FTx.Main();
    QAbstractTextDocumentLayout* layout = d->documentLayout();
    const double page = d->pageSize().height();
    ASSERT_GT(page, 0);
    // A block's page is its first line's (the space above it may end the page before); a line
    // that starts a page lies a fraction of a pixel above the page's edge.
    const auto pageOf = [&](const QTextBlock& b) {
      const QTextLayout* l = b.layout();
      const double y = layout->blockBoundingRect(b).top() + (l && l->lineCount() > 0 ? l->lineAt(0).y() : 0);
      return int((y + 0.5) / page);
    };
    std::vector<QTextBlock> lines;
    const auto check = [&] {
      if (lines.size() < 2) return;
      const QTextBlock& before = lines[lines.size() - 2];
      EXPECT_EQ(pageOf(before), pageOf(lines.back())) << "page height " << h << ": " << lines.back().text().toStdString();
      if (before.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ++moved;
    };
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
      if (b.text().contains(QStringLiteral("/10) :"))) {
        check();
        lines.clear();
      } else if (b.text().count(QLatin1Char('\t')) == 2) {
        lines.push_back(b);
      }
    }
    check();
  }
  EXPECT_GT(moved, 0) << "some page height cuts a list before its last line";
  FTx.SetPageHeight(height);
}

// Appreciation fields read the snapshot of their period; the model is left computed for the
// analysed period, not for the last period of the list.
TEST_F(NoteTest, AppreciationOfEachPeriodOfTheList) {
  ASSERT_GE(FBuilder->Scenarios.Count(), 3);
  Defs().PeriodeCourante = 1;
  FBuilder->Run();
  const QString scoreCourant = FBuilder->Appreciation->ScoreTexte;
  TNoteGenerator g(FTx, FConditions, *FBuilder);
  g.SetPeriodList({0, 1, 2});
  const QString text = Generate("<concept><Analyse><Francais>[{1}][{2}][{3}]</Francais>"
                                "<chp id=\"1\" AppGlobale=\"Score\" Periode=\"1\"/><chp id=\"2\" AppGlobale=\"Score\" Periode=\"N-1\"/>"
                                "<chp id=\"3\" AppGlobale=\"Score\"/></Analyse></concept>",
                                &g);
  ASSERT_EQ(g.AppGlobales().size(), 3u);
  const auto& a = g.AppGlobales();
  EXPECT_TRUE(text.contains("[" + a[0].Score + "/10][" + a[1].Score + "/10][" + a[2].Score + "/10]")) << text.toStdString();
  EXPECT_EQ(a[1].Score, scoreCourant);
  EXPECT_EQ(Defs().PeriodeCourante, 1);
  EXPECT_EQ(FBuilder->Appreciation->ScoreTexte, scoreCourant);
}

// Pictures of the main application: a window of its class writes the files of each request;
// a stale file is never taken, a missing one ends its set.
TEST_F(NoteTest, PicturesOfTheMainApplication) {
  QTemporaryDir ipcDir, exchange;
  qputenv("ZELVANE_IPC_DIR", ipcDir.path().toLocal8Bit());
  const unsigned msg = ipc::RegisterWindowMessage(QString::fromLatin1(shared::kExpertMessageName));
  QImage stale(40, 40, QImage::Format_RGB32);
  stale.fill(Qt::red);
  ASSERT_TRUE(stale.save(exchange.filePath("bilan.jpg"), "JPG"));
  QList<long long> requests;
  ipc::TWindowEndpoint fake(TImagesApplication::kClasse);
  fake.SetHandler([&](const ipc::TMessage& m) -> ipc::LRESULT {
    if (m.Msg != msg || m.wParam != 15) return 0;
    requests << m.lParam;
    // Writes nothing for the balance sheet, nor for the two graphs (the main application has none).
    if (m.lParam == 3 || m.lParam == 6 || m.lParam == 7) return 1;
    QImage page(600, 800, QImage::Format_RGB32);
    page.fill(Qt::white);
    for (const QString& f : TImagesApplication::Fichiers(int(m.lParam))) page.save(exchange.filePath(f), "JPG", 100);
    return 1;
  });
  const TImagesApplication source(exchange.path());
  ASSERT_TRUE(source.Presente());
  const QByteArray concepts = "<concept><Analyse><Francais>{1}</Francais><chp id=\"1\" Dossier=\"TableauxDebut\"/></Analyse>"
                              "<Analyse><Francais>{1}</Francais><chp id=\"1\" Dossier=\"TableauxHisto\"/></Analyse></concept>";
  struct {
    const char* name;
    bool inclure;
    std::vector<int> images;
    QList<long long> requests;
    int pictures;
  } cases[] = {{"not included", false, {1, 3, 8}, {}, 0},
               {"included, none chosen", true, {}, {}, 0},
               {"synthesis, balance sheet, history balance sheets", true, {1, 3, 8}, {1, 3, 8}, 1 + 4},
               {"the two graphs, none written", true, {6, 7}, {6, 7}, 0}};
  QString sansImages;
  for (const auto& c : cases) {
    requests.clear();
    TImagesNote options;
    options.Inclure = c.inclure;
    for (int n : c.images) options.Images[std::size_t(n)] = true;
    TNoteGenerator g(FTx, FConditions, *FBuilder);
    g.SetImagesApplication(&source, options);
    Generate(concepts, &g);
    EXPECT_EQ(requests, c.requests) << c.name;
    EXPECT_EQ(g.PicturesInserted(), c.pictures) << c.name;
    if (c.inclure && c.images.empty()) sansImages = FTx.Text();
  }
  EXPECT_EQ(FTx.Text(), sansImages) << "graphs not written leave no empty page";
  EXPECT_FALSE(QFile::exists(exchange.filePath("bilan.jpg")));
  qunsetenv("ZELVANE_IPC_DIR");
}

TEST_F(NoteTest, CriteriaAndFactorListFiles) {
  const TCriteresNote listes(*FBuilder, TCriteresOptions());
  const QString criteres = text::Windows1252ToUnicode(listes.ListeCriteres());
  const QString facteurs = text::Windows1252ToUnicode(listes.ListeFacteurs());
  for (const QString& l : {criteres, facteurs}) {
    EXPECT_TRUE(l.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<FacteursExplicatifs>\r\n")));
    EXPECT_TRUE(l.endsWith(QStringLiteral("</FacteursExplicatifs>\r\n")));
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_buffer(l.toUtf8().constData(), std::size_t(l.toUtf8().size()))) << "a well-formed file";
  }
  // The criteria file keeps Normalité even while it is off; notes as "note : n/10".
  Defs().bNormalite = false;
  const QString sansNormalite = text::Windows1252ToUnicode(listes.ListeCriteres());
  Defs().bNormalite = true;
  EXPECT_EQ(sansNormalite.count(QStringLiteral("<Critere>")), 4);
  EXPECT_TRUE(criteres.contains(QRegularExpression(QStringLiteral("<Note>\r\nnote : [0-9]+(,[0-9]+)?/10\r\n</Note>"))));
  EXPECT_GT(facteurs.count(QStringLiteral("<Facteur>")), 5);
  // A label holding "&" or "<" stays well-formed; a failed write keeps the old file.
  (*FBuilder->Facteurs.begin())->SetLibelleLangue(QStringLiteral("Dettes & <autres>"));
  EXPECT_TRUE(text::Windows1252ToUnicode(listes.ListeFacteurs()).contains(QStringLiteral("Dettes &amp; &lt;autres&gt;")));
  QTemporaryDir dir;
  const QString file = dir.filePath("l.xml");
  QString error;
  ASSERT_TRUE(TCriteresNote::Ecrit(file, "old", error));
  ASSERT_TRUE(TCriteresNote::Ecrit(file, "new", error));
  EXPECT_FALSE(TCriteresNote::Ecrit(dir.filePath("none/l.xml"), "x", error));
  EXPECT_FALSE(error.isEmpty());
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("new"));
}

TEST_F(NoteTest, ShippedTemplateSavesInEveryFormat) {
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  FakePictures pictures;
  gen.SetPictures(&pictures);
  gen.GenerateNote(Module().Concepts().document_element());
  EXPECT_TRUE(FTx.Text().contains(FBuilder->NomDossier)) << FTx.Text().toStdString();
  EXPECT_GT(gen.PicturesInserted(), 0);
  QTemporaryDir out;
  TNoteSaver saver;
  for (const char* name : {"note.pdf", "note.rtf", "note.doc", "test.txw"}) {
    const QString file = out.filePath(QString::fromUtf8(name));
    ASSERT_TRUE(saver.Save(FTx, file)) << name << saver.Error().toStdString();
    EXPECT_GT(QFileInfo(file).size(), 100) << name;
  }
  QFile pdf(out.filePath("note.pdf"));
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");
  richtext::TRichTextDocument back;
  ASSERT_TRUE(back.RichTextLoadFile(out.filePath("note.doc"), richtext::sfRtf));
  EXPECT_TRUE(back.Text().contains(FBuilder->NomDossier));
  EXPECT_FALSE(saver.Save(FTx, out.filePath("note.xyz")));
  // Packed: only the archive, or only the self-extracting program, remains.
  const QString zip = saver.Pack(out.filePath("note.rtf"), false, QStringLiteral("Fra"));
  EXPECT_EQ(zip, out.filePath("note.zip"));
  EXPECT_FALSE(QFile::exists(out.filePath("note.rtf")));
  QStringList entries;
  QString error;
  ASSERT_TRUE(archive::TZipArchive::List(zip, entries, error));
  EXPECT_EQ(entries, QStringList{"note.rtf"});
  EXPECT_EQ(saver.Pack(out.filePath("note.pdf"), true, QStringLiteral("Fra")), out.filePath("note.run"));
  EXPECT_FALSE(QFile::exists(out.filePath("note.pdf")));
  EXPECT_EQ(saver.Pack(out.filePath("absent.pdf"), false, QStringLiteral("Fra")), QString());
  EXPECT_FALSE(saver.Save(FTx, QStringLiteral("/proc/no/such/note.pdf")));
}

// The shipped note as its reader sees it, read back from the PDF by an independent reader:
// whole sentences, each heading once, numbers that go on, the address in one column, and no
// page without text.
TEST_F(NoteTest, ShippedNoteReadsWell) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  FakePictures pictures;
  gen.SetPictures(&pictures);
  gen.GenerateNote(Module().Concepts().document_element());
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("note.pdf"));
  TNoteSaver saver;
  ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();
  auto pdftotext = [&](const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args + QStringList{file, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  const QString text = pdftotext({QStringLiteral("-layout")});
  const QStringList lines = text.split(QLatin1Char('\n'));

  // Sentences: no empty field before a full stop, no number alone on its line, no fragment
  // that begins a line with the appreciation's list of criteria.
  for (const char* broken : {" : .", " .", "()", "( )"})
    EXPECT_FALSE(text.contains(QString::fromUtf8(broken))) << broken << "\n" << text.toStdString();
  static const QRegularExpression lonelyNumber(QStringLiteral("^[\\s\\d,./%-]+$"));
  const TAppGlobale& app = gen.AppGlobales().back();
  for (const QString& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    EXPECT_FALSE(lonelyNumber.match(line).hasMatch()) << line.toStdString();
    for (const QString& fragment : {app.Favorables, app.Defavorables})
      EXPECT_FALSE(!fragment.isEmpty() && line.trimmed().startsWith(fragment.left(12))) << line.toStdString();
  }

  // Each title of the template once, numbered titles counting 1, 2, 3 ... in their order.
  QList<int> numbers;
  static const QRegularExpression numbered(QStringLiteral("^\\s*(\\d+)\\. \\S"));
  int headings = 0;
  for (const pugi::xpath_node& n : Module().Concepts().select_nodes("//concept/Titre")) {
    const QString title = QString::fromUtf8(n.node().child("Francais").text().get());
    const QRegularExpression heading(QStringLiteral("^\\s*(\\d+\\. )?") + QRegularExpression::escape(title) + QStringLiteral("\\s*$"));
    const int count = int(lines.filter(heading).size());
    EXPECT_LE(count, 1) << title.toStdString();
    headings += count;
  }
  EXPECT_GE(headings, 5);
  for (const QString& line : lines)
    if (const auto m = numbered.match(line); m.hasMatch()) numbers << m.captured(1).toInt();
  ASSERT_FALSE(numbers.isEmpty());
  for (int i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], i + 1) << text.toStdString();

  // The values of the identity block, the address's lines included, start at one abscissa.
  const QString boxes = pdftotext({QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1")});
  static const QRegularExpression word(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\"[^>]*>([^<]*)</word>"));
  QList<std::tuple<double, double, QString>> words;
  for (auto it = word.globalMatch(boxes); it.hasNext();) {
    const auto m = it.next();
    words << std::make_tuple(m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3));
  }
  auto xAfterColon = [&](const QString& label) {
    // The first word after the label's ":" on the label's line.
    for (int i = 0; i + 1 < words.size(); ++i)
      if (std::get<2>(words[i]) == label)
        for (int j = i + 1; j + 1 < words.size(); ++j)
          if (std::get<2>(words[j]) == QLatin1String(":")) return std::make_pair(std::get<0>(words[j + 1]), j + 1);
    return std::make_pair(-1.0, -1);
  };
  const auto [name, nameAt] = xAfterColon(QStringLiteral("Dénomination"));
  const auto [street, streetAt] = xAfterColon(QStringLiteral("Adresse"));
  ASSERT_GT(nameAt, 0);
  ASSERT_GT(streetAt, 0);
  EXPECT_NEAR(street, name, 1.0);
  int town = streetAt;
  while (town < words.size() && std::get<1>(words[town]) <= std::get<1>(words[streetAt]) + 1) ++town;
  ASSERT_LT(town, words.size());
  EXPECT_NEAR(std::get<0>(words[town]), name, 1.0) << std::get<2>(words[town]).toStdString();

  // Every page carries text: no blank page at the end.
  const int pages = FTx.CurrentPages();
  for (int page = 1; page <= pages; ++page)
    EXPECT_FALSE(pdftotext({QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page)}).trimmed().isEmpty())
        << "page " << page << " of " << pages;
}

// The identity block's activity: the dossier's own text when it has one, else the label of its
// code in the nomenclature (a return imported from a file carries the code alone).
TEST_F(NoteTest, ActivityLabelFromTheDossierOrTheNomenclature) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QFile f(Path("expert.xml"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString shipped = QString::fromUtf8(f.readAll());
  f.close();
  static const QRegularExpression label2008(QStringLiteral("<ROW CODE=\"299999943\"[^\n]*\n")), activity(QStringLiteral("<ROW CODE=\"299999919\"[^\n]*\n"));
  struct {
    const char* name;
    QString packet;
    const char* activite;
    const char* code;
  } cases[] = {
      {"typed", QString(shipped).replace(activity, QStringLiteral("<ROW CODE=\"299999919\" LIBELLE=\"Pains au levain\"/>\n")), "Activité : Pains au levain",
       "Code APE 2008 : 10.71C Boulangerie et boulangerie-pâtisserie"},
      {"imported", QString(shipped).remove(label2008).remove(activity).replace(QStringLiteral("10.71C"), QStringLiteral("6201Z")),
       "Activité : Programmation informatique", "Code APE 2008 : 6201Z Programmation informatique"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(c.packet.toUtf8());
    f.close();
    Demarre();
    Generate("<concept><Analyse><Francais>{1}</Francais><chp id=\"1\" Dossier=\"Identification\"/></Analyse></concept>");
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("note.pdf"));
    TNoteSaver saver;
    ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.activite))) << c.name << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.code))) << c.name << "\n" << text.toStdString();
  }
}

// A section the template begins on a new page stays on the page before when that page is mostly
// empty and holds the whole section, or when the section is longer than a page; after a page
// mostly full it begins the next one.
TEST_F(NoteTest, APageBreakLeavingAPageMostlyEmptyIsDropped) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QByteArray longue;
  for (int i = 0; i < 45; ++i) longue += "<concept><Analyse><Francais>Ligne de remplissage " + QByteArray::number(i) + ".</Francais></Analyse></concept>";
  const QByteArray fin = "<concept><Analyse><Francais>Fin de la page.</Francais></Analyse></concept>";
  const QByteArray suite = "<concept SautPage=\"\"><Analyse><Francais>Section suivante.</Francais></Analyse></concept>";
  struct {
    const char* name;
    QByteArray concepts;
    int pagesAfter; // pages from the text before the break to the section
  } cases[] = {{"short page", fin + suite, 0}, {"full page", longue + fin + suite, 1}, {"section longer than a page", fin + suite + longue + longue, 0}};
  for (const auto& c : cases) {
    Generate(c.concepts);
    QTemporaryDir out;
    const QString file = out.filePath(QStringLiteral("note.pdf"));
    TNoteSaver saver;
    ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();
    int avant = 0, section = 0;
    for (int page = 1; page <= 4; ++page) {
      QProcess p;
      p.start(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), file, QStringLiteral("-")});
      p.waitForFinished(30000);
      const QString text = QString::fromUtf8(p.readAllStandardOutput());
      if (text.contains(QStringLiteral("Fin de la page."))) avant = page;
      if (text.contains(QStringLiteral("Section suivante."))) section = page;
    }
    ASSERT_GT(avant, 0) << c.name;
    EXPECT_EQ(section - avant, c.pagesAfter) << c.name;
  }
}

TEST(NoteSaverNames, FormatsAndReportFiles) {
  struct {
    const char* file;
    int format;
  } formats[] = {{"a.pdf", 12}, {"a.RTF", 5}, {"a.doc", 9}, {"test.txw", 3}, {"a.txt", -1}, {"/x/y", -1}};
  for (const auto& f : formats) EXPECT_EQ(TNoteSaver::FormatOf(QString::fromUtf8(f.file)), f.format) << f.file;
  EXPECT_EQ(TNoteSaver::ReportFiles(QStringLiteral("/home/u/r"), QStringLiteral("1")), QStringList{"/home/u/r.pdf"});
  EXPECT_EQ(TNoteSaver::ReportFiles(QStringLiteral("/home/u/r.x"), QStringLiteral("2")),
            (QStringList{"/home/u/r.pdf", "/home/u/r.doc"}));
  EXPECT_EQ(TNoteSaver::ReportFiles(QStringLiteral("/home/u.d/r"), QStringLiteral("0")), QStringList{"/home/u.d/r.doc"});
}

TEST(NoteMail, RefusedBeforeAnyConnection) {
  QTemporaryDir dir;
  WriteFile(dir.filePath("r.pdf"), "%PDF-1.4");
  TNoteMail mail;
  mail.Host = QStringLiteral("smtp.invalid");
  mail.From = QStringLiteral("a@b.fr");
  mail.To = QStringLiteral("c@d.fr; e@f.fr");
  struct {
    const char* from;
    const char* to;
    const char* file;
    bool saved;
  } cases[] = {
      {"a@b.fr", "c@d.fr", "r.pdf", false},                       // the save did not succeed
      {"a@b.fr", "c@d.fr", "absent.pdf", true},                   // nothing written there
      {"Moi <a@b.fr>", "c@d.fr", "r.pdf", true},                  // not a plain address
      {"a@b.fr", "c@d.fr\r\nBcc: x@y.fr", "r.pdf", true},
      {"a@b.fr", "", "r.pdf", true},
  };
  for (const auto& c : cases) {
    mail.From = QString::fromUtf8(c.from);
    mail.To = QString::fromUtf8(c.to);
    const net::TNetResult r = TNoteMailer::Send(mail, dir.filePath(QString::fromUtf8(c.file)), c.saved);
    EXPECT_FALSE(r.Ok) << c.from << " " << c.to;
    EXPECT_FALSE(r.Error.isEmpty());
    EXPECT_FALSE(r.Error.contains(QStringLiteral("smtp.invalid"))) << "no connection was tried: " << r.Error.toStdString();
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

namespace zelvane::expert::testing {

namespace {

QString Poppler(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

// The shipped note as printed, read back by poppler: every word readable on white (4.5:1), a
// qualifier word in one colour wherever it stands, numbered pages, "%" and "k EUR" after a no-break
// space, the shares of each side of the balance sheet adding up to 100 %, the annex on the ratios.
TEST_F(NoteTest, ShippedNoteLooksAsPrinted) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty()) GTEST_SKIP() << "poppler-utils absent";
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  FakePictures pictures;
  gen.SetPictures(&pictures);
  gen.GenerateNote(Module().Concepts().document_element());
  NotePageDefaults().WriteHeaderFooter(FTx, QStringLiteral("Boulangerie"), true);
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("note.pdf"));
  TNoteSaver saver;
  ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();

  // Text colours as poppler reads them: each font spec's colour, each word's spec.
  const QString xml = Poppler(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), file});
  std::map<QString, QString> colours; // font id -> colour
  static const QRegularExpression spec(QStringLiteral("<fontspec id=\"(\\d+)\"[^>]*color=\"(#[0-9a-fA-F]{6})\""));
  for (auto it = spec.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    colours[m.captured(1)] = m.captured(2).toLower();
  }
  ASSERT_FALSE(colours.empty()) << xml.left(2000).toStdString();
  static const QRegularExpression text(QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(.*?)</text>"));
  std::map<QString, std::set<QString>> wordColours;
  int coloured = 0;
  QStringList lines; // the text runs as written, no-break spaces kept
  for (auto it = text.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    QString word = m.captured(2);
    word.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    lines << word;
    word = word.simplified();
    if (word.isEmpty()) continue;
    const QColor c(colours[m.captured(1)]);
    const unsigned ref = unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
    EXPECT_GE(ContrasteSurBlanc(ref), 4.5) << word.toStdString() << " in " << c.name().toStdString();
    if (c.saturation() > 60) {
      ++coloured;
      wordColours[word.toLower()].insert(c.name());
    }
  }
  EXPECT_GE(coloured, 10);
  for (const auto& [word, set] : wordColours) EXPECT_EQ(set.size(), 1u) << word.toStdString();

  // Pages numbered; one typographic rule.
  const int pages = FTx.CurrentPages();
  for (int page = 1; page <= pages; ++page)
    EXPECT_TRUE(Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), file,
                                                      QStringLiteral("-")})
                    .contains(QStringLiteral("Page %1").arg(page)))
        << page;
  const QString runs = lines.join(u'\n');
  EXPECT_FALSE(runs.contains(QRegularExpression(QStringLiteral("\\d%")))) << runs.toStdString();
  for (const QString& line : lines) EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("\\d %")))) << "a plain space before %: " << line.toStdString();
  EXPECT_TRUE(runs.contains(QStringLiteral("\u00A0%")));
  EXPECT_FALSE(runs.contains(QRegularExpression(QStringLiteral("\\dK[ \u00A0]EUR|\\d[ \u00A0]K[ \u00A0]EUR")))) << runs.toStdString();
  const QString all = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});

  // The balance sheet's shares: assets and liabilities each 100 %.
  const int from = all.indexOf(QStringLiteral("Part du total")), to = all.indexOf(QStringLiteral("Facteurs explicatifs"), from);
  ASSERT_GT(from, 0);
  static const QRegularExpression share(QStringLiteral("(-?[\\d\u00A0 ]+,\\d) %\\s*$"), QRegularExpression::MultilineOption);
  double sum = 0;
  int rows = 0;
  for (auto it = share.globalMatch(all.mid(from, to - from)); it.hasNext(); ++rows)
    sum += it.next().captured(1).remove(QChar(0xA0)).remove(u' ').replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  EXPECT_GE(rows, 5);
  EXPECT_NEAR(sum, 200.0, 1e-6);
  // Each ratio the note names is explained in the annex.
  const int annex = all.indexOf(QStringLiteral("Calcul des ratios"));
  ASSERT_GT(annex, 0);
  // One percent format for the figures, whatever each factor's own: one decimal, a space before "%"
  // (a figure after its label's colon or in a column; thresholds in the prose are words).
  static const QRegularExpression percent(QStringLiteral("(?:: | {2,})-?(\\d[\\d,.\u00A0]*)[ \u00A0]%"));
  int percents = 0;
  for (auto it = percent.globalMatch(all.left(annex)); it.hasNext(); ++percents) {
    const QRegularExpressionMatch m = it.next();
    EXPECT_TRUE(m.captured(1).contains(QRegularExpression(QStringLiteral(",\\d$")))) << all.mid(m.capturedStart() - 80, 100).toStdString();
  }
  EXPECT_GE(percents, 10);
  for (const char* ratio : {"Capitaux propres / total du bilan :", "Rentabilité économique :", "Dettes financières / CAF sur douze mois (années) :",
                            "Crédit clients (jours de CA TTC) :"})
    EXPECT_TRUE(all.mid(annex).contains(QString::fromUtf8(ratio))) << ratio;
}

// A percentage as the note writes it, in French and German: one decimal, no-break spaces.
TEST(NoteFigures, OnePercentFormat) {
  const struct {
    bool German;
    double Value;
    const char* Text;
  } cases[] = {{false, 54, "54,0\u00A0%"},           {false, 48.04, "48,0\u00A0%"}, {false, -12.34, "-12,3\u00A0%"},
               {false, 1234.56, "1\u00A0234,6\u00A0%"}, {true, 54, "54,0\u00A0%"},    {true, 1234.56, "1.234,6\u00A0%"}};
  for (const auto& c : cases) {
    text::TFormatSettingsScope scope(c.German ? text::GermanFormatSettings() : text::FrenchFormatSettings());
    EXPECT_EQ(TextePourcentage(c.Value), QString::fromUtf8(c.Text)) << c.Value;
  }
}

// A rate's change is a difference in points, an amount's a relative change.
TEST_F(NoteTest, RateChangesInPoints) {
  const QString text = Generate(
      "<concept><Analyse><Francais>Taux : {1}. Montant : {2}.</Francais>"
      "<chp id=\"1\" Variable=\"Taux de marge brute d'exploitation\" Type=\"TauxCroissance\" Periode=\"1-N\"/>"
      "<chp id=\"2\" Variable=\"Chiffre d'affaires HT\" Type=\"TauxCroissance\" Periode=\"1-N\"/></Analyse></concept>");
  TObjBase* rate = TExpertNoteScriptHost::Element(QStringLiteral("Taux de marge brute d'exploitation"));
  ASSERT_TRUE(rate);
  const auto& p = Defs().PeriodesSelectionnees;
  ASSERT_GE(p.size(), 2u);
  const double points = (FConditions.NoteHost.Valeur(QStringLiteral("Taux de marge brute d'exploitation"), p.back()) -
                         FConditions.NoteHost.Valeur(QStringLiteral("Taux de marge brute d'exploitation"), p.front())) * 100;
  static const QRegularExpression taux(QStringLiteral("Taux : ([+-]?)([\\d\u00A0]+,\\d)\u00A0points?\\."));
  const auto m = taux.match(text);
  ASSERT_TRUE(m.hasMatch()) << text.toStdString();
  const double read = m.captured(2).remove(QChar(0xA0)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble() * (m.captured(1) == QLatin1String("-") ? -1 : 1);
  EXPECT_NEAR(read, points, 0.05 + 1e-9);
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Montant : -?[\\d\u00A0,]+\u00A0%\\.")))) << text.toStdString();
}

TEST(NoteColours, ReadableOnWhiteWithTheirHue) {
  for (unsigned c : {0x0000FFu, 0xFF00FFu, 3720395u, 2474580u, 9040987u, 0xC0C0C0u, 0xFFFFFFu, 1971348u, 0u}) {
    const unsigned d = LisibleSurBlanc(c);
    EXPECT_GE(ContrasteSurBlanc(d), 4.5) << c;
    const QColor a(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)), b(int(d & 0xFF), int(d >> 8 & 0xFF), int(d >> 16 & 0xFF));
    if (a.hslSaturation() > 0) EXPECT_NEAR(a.hslHue(), b.hslHue(), 3) << c;
    if (ContrasteSurBlanc(c) >= 4.5) EXPECT_EQ(d, c);
  }
  for (unsigned c : Defs().CouleursZones) EXPECT_GE(ContrasteSurBlanc(c), 4.5) << c;
  // Each colour of a first start is its zone's hue made readable: dark red, red, fuchsia, yellow,
  // green and light green.
  const unsigned teintes[6] = {1971348u, 0x0000FFu, 0xFF00FFu, 3720395u, 2474580u, 9040987u};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(kCouleursZonesDefaut[i], LisibleSurBlanc(teintes[i])) << i;
  TCouleursMots mots;
  EXPECT_EQ(mots.Couleur(QStringLiteral("moyenne"), 0xFF00FFu), LisibleSurBlanc(0xFF00FFu));
  EXPECT_EQ(mots.Couleur(QStringLiteral("Moyenne "), 3720395u), LisibleSurBlanc(0xFF00FFu));
  EXPECT_EQ(mots.Couleur(QStringLiteral("bonne"), 3720395u), LisibleSurBlanc(3720395u));
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"20,0%", "20,0\u00A0%"}, {"48,0 %", "48,0\u00A0%"}, {"1 200 K EUR", "1 200 k\u00A0EUR"}, {"276,0\u00A0K\u00A0EUR", "276,0\u00A0k\u00A0EUR"},
               {"KEUR 5", "KEUR 5"}, {"100 %", "100\u00A0%"}, {"Mode K EUR", "Mode K EUR"}};
  for (const auto& c : cases) EXPECT_EQ(Typographie(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
  EXPECT_EQ(TypographieRtf("{\\rtf1 Au-del\\'e0 de 100 %, 5%\\par}"), QByteArray("{\\rtf1 Au-del\\'e0 de 100\\~%, 5\\~%\\par}"));
}

} // namespace zelvane::expert::testing
