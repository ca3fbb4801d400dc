// The course of the note walk: definitions, a chart beside its text, progress, the user's stop and
// the weight of pictures.
#include "NoteGeneratorFixture.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/OptionsRedaction.h"
#include "platform/richtext/RichTextTypes.h"

#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

#include <cstring>

namespace zelvane::expert::testing {
namespace {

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
  // A paragraph without conditions, or whose chart's texts have them: its own list, or theirs,
  // evaluated without assignments, decides.
  const QByteArray libre = "<concept><Analyse><Francais>texte</Francais><Definition Facteur=\"Autonomie financière\"/></Analyse></concept>";
  const auto graphique = [](const char* expression) {
    return QByteArray("<concept><Analyse><Definition Facteur=\"Autonomie financière\"/><Graphique Type=\"Bottom\"><Analyse><Francais>a</Francais>"
                      "<condition Expression=\"") + expression + "\"/></Analyse></Graphique></Analyse></concept>";
  };
  const QByteArray faux = "<concept><Analyse><Francais>texte</Francais>"
                          "<condition Expression=\"Sup(NbrPeriodes,99)\"/><Definition Facteur=\"Autonomie financière\"/></Analyse></concept>";
  for (const QByteArray& t : {cpt, libre, graphique("Sup(99,1)")}) EXPECT_TRUE(Generate(t).contains(definition)) << t.toStdString();
  for (const QByteArray& t : {faux, graphique("Sup(1,99)")}) EXPECT_FALSE(Generate(t).contains(definition)) << t.toStdString();
  FConditions.Host.bGenereRapport = true; // a batch report without "DEFINITION"
  for (const QByteArray& t : {cpt, libre}) EXPECT_FALSE(Generate(t).contains(definition)) << t.toStdString();
  FConditions.Host.bDefinition = true;
  for (const QByteArray& t : {cpt, libre}) EXPECT_TRUE(Generate(t).contains(definition)) << t.toStdString();
}

// A title takes no space above it; a definition none above but its "Before", 200 twips under its
// last paragraph; the note ends on the line its last paragraph ended with.
TEST_F(NoteTest, TitlesAndDefinitionsTakeTheSpaceTheTemplateGives) {
  auto* f = dynamic_cast<TFacteur*>(TExpertNoteScriptHost::Element(QStringLiteral("Autonomie financière")));
  ASSERT_NE(f, nullptr);
  richtext::TRichTextDocument plain;
  plain.SetRTFSelText(f->GetDefinition().toLatin1());
  const QString debut = plain.Text().trimmed().left(20);
  ASSERT_FALSE(debut.isEmpty());
  const QByteArray condition = "<condition Expression=\"NotNS(A)\" A=\"Autonomie financière\" Periode=\"N\"/>";
  Generate("<concept><Analyse><Francais>Avant.</Francais></Analyse></concept>"
           "<concept><Titre Niveau=\"1\"><Francais>Titre</Francais></Titre><Analyse><Francais>Premier</Francais>" + condition +
           "<Definition Facteur=\"Autonomie financière\"/></Analyse></concept>"
           "<concept><Analyse><Francais>Second</Francais>" + condition + "<Definition Facteur=\"Autonomie financière\" Before=\"300\"/></Analyse></concept>");
  QTextDocument* d = FTx.Main();
  std::vector<QTextBlock> definitions, apres;
  QTextBlock titre;
  for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
    if (b.text() == QStringLiteral("1. Titre")) titre = b;
    if (b.text().trimmed().startsWith(debut)) definitions.push_back(b);
    if (b.text() == QStringLiteral("Premier") || b.text() == QStringLiteral("Second")) apres.push_back(b);
  }
  ASSERT_TRUE(titre.isValid()) << FTx.Text().toStdString();
  EXPECT_EQ(titre.blockFormat().topMargin(), 0);
  ASSERT_EQ(definitions.size(), 2u) << FTx.Text().toStdString();
  ASSERT_EQ(apres.size(), 2u);
  EXPECT_EQ(definitions[0].blockFormat().topMargin(), 0);
  EXPECT_NEAR(definitions[1].blockFormat().topMargin(), richtext::TwipsToPixels(300), 0.01);
  for (const QTextBlock& b : apres) {
    QTextBlock dernier = b.previous();
    while (dernier.isValid() && dernier.text().isEmpty()) dernier = dernier.previous();
    ASSERT_TRUE(dernier.isValid());
    EXPECT_NEAR(dernier.blockFormat().bottomMargin(), richtext::TwipsToPixels(200), 0.01) << dernier.text().toStdString();
    EXPECT_EQ(b.blockFormat().bottomMargin(), 0) << b.text().toStdString();
  }
  EXPECT_TRUE(d->lastBlock().text().isEmpty());
  EXPECT_EQ(d->lastBlock().previous().text(), QStringLiteral("Second"));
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
      {"ab", true, 0, 0, false},  // under five characters with its paragraph's end: the table goes
      {"abc", true, 1, 1, true},  // five with it: the table stays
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

} // namespace
} // namespace zelvane::expert::testing
