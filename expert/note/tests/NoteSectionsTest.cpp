// The criteria section, its lists and files, the appreciation of each period and the pictures of
// the main application.
#include "NoteGeneratorFixture.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Appreciation.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/model/Facteur.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/OptionsRedaction.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/ipc/WindowEndpoint.h"
#include "shared/WindowMessages.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <map>
#include <QTextDocument>

namespace zelvane::expert::testing {
namespace {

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
    // Each factor's value as the factor writes it, nothing added.
    std::map<QString, QString> valeurs;
    for (TObjBase* o : FBuilder->Facteurs) valeurs[o->GetLibelle()] = o->GetValeurStr();
    int lignes = 0;
    for (const QString& line : text.split(QStringLiteral("\r\n")))
      if (line.count(QLatin1Char('\t')) == 2) {
        const QString libelle = line.section(QLatin1Char('\t'), 0, 0).remove(QChar::ObjectReplacementCharacter).trimmed();
        ASSERT_TRUE(valeurs.count(libelle)) << line.toStdString();
        EXPECT_EQ(line.section(QLatin1Char('\t'), 2).toStdString(), valeurs[libelle].toStdString()) << line.toStdString();
        ++lignes;
      }
    EXPECT_EQ(lignes > 0, c.factors) << c.name;
    EXPECT_EQ(text.contains(QStringLiteral("Suite")), c.longReport) << c.name;
    for (int z : icons.Zones) EXPECT_TRUE(z >= 0 && z <= 6) << c.name;
  }
  Defs().bNormalite = true;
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

// The verdict names the period by its label; a value the fields do not know writes nothing.
TEST_F(NoteTest, TheVerdictsPeriodIsItsLabel) {
  const QString text = Generate("<concept><Analyse><Francais>pour la période {1} ; pour la période {2}.[{3}]</Francais>"
                                "<chp id=\"1\" AppGlobale=\"PeriodeLibelle\"/><chp id=\"2\" AppGlobale=\"PeriodeLibelle\" Periode=\"1\"/>"
                                "<chp id=\"3\" AppGlobale=\"PeriodeCloture\"/></Analyse></concept>");
  EXPECT_TRUE(text.contains(QStringLiteral("pour la période 2023 ; pour la période 2021.[]"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("exercice clos"))) << text.toStdString();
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

// The criteria section leaves the factors' size in force, whether or not a factor is listed.
TEST_F(NoteTest, CriteriaSectionEndsAtTheFactorsSize) {
  struct {
    const char* name;
    TFiltreFacteurs filtre;
  } cases[] = {{"every factor", TFiltreFacteurs::Tous}, {"no factor kept", TFiltreFacteurs::Aucun}};
  for (const auto& c : cases) {
    TCriteresOptions options;
    options.Favorables = options.Defavorables = c.filtre;
    richtext::TRichTextDocument tx;
    tx.SetFontSize(14);
    TCriteresNote(*FBuilder, options).EcritSection(tx, 8, {});
    EXPECT_EQ(tx.FontSize(), 8) << c.name;
    EXPECT_TRUE(tx.Text().contains(QStringLiteral(" est "))) << c.name;
  }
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

} // namespace
} // namespace zelvane::expert::testing
