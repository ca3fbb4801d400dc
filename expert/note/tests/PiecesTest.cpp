// The pieces the views and the note share: images, profile, diagnostic text and factor chart.
#include "NoteTestSupport.h"

#include "expert/engine/analysis/Scenario.h"
#include "expert/engine/knowledge/SectorStats.h"
#include "expert/engine/model/LanguageSwitch.h"
#include "expert/note/DiagnosticFacteur.h"
#include "expert/note/GraphiqueFacteur.h"
#include "expert/note/ImagesFacteur.h"
#include "expert/note/ProfilPainter.h"

#include <QPainterPath>
#include "platform/chart/AxisNumberFormat.h"
#include "platform/chart/Chart.h"
#include "platform/richtext/RichTextDocument.h"

#include <QPainter>

using namespace zelvane;
using namespace zelvane::expert;
using namespace zelvane::expert::note;
using namespace zelvane::expert::note::testing;
using zelvane::expert::testing::AnalysisRunTest;

namespace {

class NoteTest : public zelvane::expert::testing::EngineTest {
protected:
  void SetUp() override {
    EnsureApplication();
    EngineTest::SetUp();
    Write("expfra.lng", "60002=NS\n61000=zone problématique\n61001=zone intermédiaire\n61002=zone souhaitable\n"
                                  "61010=en dessous de \n61011=%s entre \n61012=au dessus de \n");
    LoadTextLibrary(FDir.path(), true);
  }
};

TEST(ImagesTest, TrendClassesMapToTheirImages) {
  const std::pair<int, int> table[] = {{7, 22},  {8, 17},  {9, 12},  {10, 14}, {11, 24}, {12, 18}, {13, 7},  {14, 15},
                                       {15, 10}, {16, 13}, {17, 21}, {18, 8},  {19, 20}, {20, 23}, {21, 19}, {22, 9},
                                       {23, 11}, {0, 7},   {128 + 8, 17}};
  for (auto [classe, image] : table) EXPECT_EQ(TImagesFacteur::ImageTendance(classe), image) << classe;
}

TEST(ImagesTest, ZoneImagesTakeTheZoneColourAndScale) {
  EnsureApplication();
  ResetExpertDefs();
  for (int zone : {0, 2, 4, 6}) {
    const QImage img = TImagesFacteur::Image(zone, 32).toImage();
    EXPECT_EQ(QColor(img.pixel(16, 16)), CouleurWindows(TObjBase::GetCouleur(zone, false))) << zone;
  }
  EXPECT_EQ(TImagesFacteur::Image(24, 48).size(), QSize(48, 48));
}

// The shape of the notes in a colour no gradient holds, probed inside the outer figure.
TEST(ProfilTest, NotesTenFillTheOuterFigureAndNotesZeroCollapseIt) {
  EnsureApplication();
  TProfil p;
  p.Couleur = QColor(255, 0, 255);
  for (bool normalite : {true, false}) {
    p.Notes = {0, 10, 10, 10, 10};
    QImage plein = TProfilPainter::Image(p, normalite);
    // A point just inside the top (or apex) and near the left corner of the outer figure.
    const QPoint haut = normalite ? QPoint(155, 45) : QPoint(155, 70);
    const QPoint gauche = normalite ? QPoint(40, 152) : QPoint(40, 230);
    EXPECT_EQ(QColor(plein.pixel(haut)), p.Couleur) << normalite;
    EXPECT_EQ(QColor(plein.pixel(gauche)), p.Couleur) << normalite;
    p.Notes = {0, 0, 0, 0, 0};
    QImage vide = TProfilPainter::Image(p, normalite);
    EXPECT_NE(QColor(vide.pixel(haut)), p.Couleur) << normalite;
    EXPECT_NE(QColor(vide.pixel(gauche)), p.Couleur) << normalite;
    EXPECT_EQ(vide.size(), QSize(300, 300));
  }
}

// The names and scores of the diamond and of the triangle lie inside the picture and outside its
// outer figure (so off the profile's shape), at the note's picture size and at the view's sizes.
TEST(ProfilTest, TextsOutsideTheFigureAndInsideThePicture) {
  EnsureApplication();
  TProfil p;
  p.Notes = {0, 7.5, 4.6, 6.6, 8.3};
  p.Noms = {QString(), QStringLiteral("Robustesse"), QStringLiteral("Normalité"), QStringLiteral("Solvabilité"), QStringLiteral("Rentabilité")};
  const auto police = [](int points, bool gras) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(points);
    f.setBold(gras);
    return f;
  };
  struct {
    int side, names, scores;
  } cases[] = {{TProfilPainter::kTailleImage, 10, TProfilPainter::kTailleScoresImage}, {185, 8, 10}, {250, 8, 10}, {320, 12, 10}};
  for (const auto& c : cases) {
    for (bool normalite : {true, false}) {
      const QRect client(7, 0, c.side, c.side);
      QPainterPath figure;
      figure.addPolygon(QPolygonF(normalite ? TProfilPainter::Losange(client) : TProfilPainter::Triangle(client)));
      const auto textes = normalite ? TProfilPainter::EtiquettesLosange(client, p, police(c.names, true), police(c.scores, true))
                                    : TProfilPainter::EtiquettesTriangle(client, p, police(c.names, true), police(c.scores, true));
      ASSERT_EQ(textes.size(), normalite ? 8u : 6u);
      for (const TEtiquetteProfil& e : textes) {
        EXPECT_TRUE(client.contains(e.Cadre)) << e.Texte.toStdString() << " at " << c.side;
        EXPECT_FALSE(figure.intersects(QRectF(e.Cadre))) << e.Texte.toStdString() << " at " << c.side;
        for (const TEtiquetteProfil& autre : textes)
          if (&autre != &e) EXPECT_FALSE(e.Cadre.intersects(autre.Cadre)) << e.Texte.toStdString() << " / " << autre.Texte.toStdString();
      }
    }
  }
}

TEST(DiagnosticTest, TrafficLightsFollowTheDirectionOfTheFactor) {
  auto pire = FacteurManuel({0}, true, 20, 10);
  auto mieux = FacteurManuel({0}, false, 10, 20);
  const QColor vert(0, 128, 0), rouge(255, 0, 0), milieu = CouleurWindows(TObjBase::GetCouleur(4, true));
  const struct {
    TFacteur* f;
    double v;
    QColor attendu;
  } cas[] = {{pire.get(), 5, vert},  {pire.get(), 10, vert},   {pire.get(), 15, milieu}, {pire.get(), 20, rouge},
             {mieux.get(), 5, rouge}, {mieux.get(), 10, rouge}, {mieux.get(), 15, milieu}, {mieux.get(), 20, vert}};
  for (const auto& c : cas) EXPECT_EQ(TDiagnosticFacteur::CouleurValeur(*c.f, c.v, 1), c.attendu) << c.v;
}

TEST(DiagnosticTest, EvolutionCells) {
  ResetExpertDefs();
  zelvane::text::TFormatSettingsScope scope{zelvane::text::FormatSettings()};
  ForceExpertFormatSettings();
  EXPECT_EQ(TDiagnosticFacteur::Evolution(100, 150), "50,00\u00A0%");
  EXPECT_EQ(TDiagnosticFacteur::Evolution(200, 100), "-50,00\u00A0%");
  EXPECT_EQ(TDiagnosticFacteur::Evolution(0, 100), "-");
  EXPECT_EQ(TDiagnosticFacteur::Evolution(NS, 100), "-");
  EXPECT_EQ(TDiagnosticFacteur::Evolution(100, NS), "-");
  EXPECT_EQ(TDiagnosticFacteur::LargeurPage(96, 96, 100), 1440);
  EXPECT_EQ(TDiagnosticFacteur::LargeurPage(96, 96, 200), 720);
  EXPECT_EQ(TDiagnosticFacteur::LargeurPage(96, 96, 50), 1440);
}

class DiagnosticRunTest : public NoteRunTest {
protected:
  QStringList Titres(richtext::TRichTextDocument& doc) {
    QStringList t;
    for (const QString& line : doc.Text().split(QStringLiteral("\r\n")))
      if (line.size() > 2 && line[0] == QLatin1Char(' ') && line[1].isDigit()) t << line;
    return t;
  }
};

TEST_F(DiagnosticRunTest, SectionsFollowThePeriodsTheTrendLineAndTheZones) {
  TExpertBuilder& b = Demarre();
  TFacteur* f = b.Facteur(QStringLiteral("Autonomie financière"));
  ASSERT_TRUE(f);
  f->AcceptabiliteOn = true;
  richtext::TRichTextDocument doc;

  // Three analysed years on a time series: four numbered sections and a three-column table.
  Defs().bLigneTendance = true;
  int table = TDiagnosticFacteur::Ecrit(doc, *f, true);
  QStringList t = Titres(doc);
  ASSERT_EQ(t.size(), 4) << doc.Text().toStdString();
  EXPECT_TRUE(t[0].startsWith(" 1. Diagnostic de la période active ("));
  EXPECT_TRUE(t[1].startsWith(" 2. Evolution entre \""));
  EXPECT_EQ(t[2], " 3. Positionnement dans les zones d'acceptabilité :");
  EXPECT_EQ(t[3], " 4. Valeur des zones d'acceptabilité :");
  ASSERT_GT(table, 0);
  EXPECT_EQ(doc.RichTextRowCount(table), 4);
  EXPECT_EQ(doc.RichTextColumnCount(table), 3);
  EXPECT_EQ(doc.RichTextCellText(table, 1, 3), "Evolution");
  EXPECT_EQ(doc.RichTextCellText(table, 2, 3), "-");
  EXPECT_EQ(doc.RichTextCellText(table, 2, 1), b.Scenarios.GetScenario(0)->GetTitre());
  EXPECT_EQ(f->PeriodeObjet, Defs().PeriodeCourante);
  // The whole value cell takes the bold traffic-light colour, from its first character.
  const int debut = doc.RichTextCellStart(table, 4, 2) - 1;
  doc.SetSelStart(debut);
  doc.SetSelLength(1);
  EXPECT_EQ(doc.SelText(), doc.RichTextCellText(table, 4, 2).left(1));
  EXPECT_EQ(doc.FontBold(), 1);
  EXPECT_EQ(richtext::ColorFromWin(doc.ForeColor()), TDiagnosticFacteur::CouleurValeur(*f, f->GetValeur(2), b.Niveau));
  doc.SetSelStart(doc.RichTextCellStart(table, 1, 1) - 1);
  doc.SetSelLength(1);
  EXPECT_EQ(richtext::ColorFromWin(doc.ForeColor()), QColor(Qt::white));

  // Zones unchecked: no zone sections, the numbering stays consecutive.
  TDiagnosticFacteur::Ecrit(doc, *f, false);
  EXPECT_EQ(Titres(doc).size(), 2);

  // Without a time series: "Comparaison", two columns, no zones.
  Defs().bLigneTendance = false;
  table = TDiagnosticFacteur::Ecrit(doc, *f, true);
  t = Titres(doc);
  ASSERT_EQ(t.size(), 2);
  EXPECT_EQ(t[1], " 2. Comparaison :");
  EXPECT_EQ(doc.RichTextColumnCount(table), 2);

  // A "%" mask never has the evolution column.
  Defs().bLigneTendance = true;
  const QString mask = f->Mask;
  f->Mask = QStringLiteral("0.0 %");
  table = TDiagnosticFacteur::Ecrit(doc, *f, true);
  EXPECT_EQ(doc.RichTextColumnCount(table), 2);
  f->Mask = mask;

  // One analysed period: the first section only, no table.
  Defs().PeriodesSelectionnees = {2};
  EXPECT_EQ(TDiagnosticFacteur::Ecrit(doc, *f, true), 0);
  EXPECT_EQ(Titres(doc).size(), 1);
}

class ChartTest : public NoteTest {
protected:
  void SetUp() override {
    NoteTest::SetUp();
    FListe.resize(4);
    for (ListPer& p : FListe) p.Analysee = true;
    FContexte.ListePeriodes = &FListe;
    Defs().PeriodesSelectionnees = {0, 1, 2, 3};
    Defs().bAnalyseTendance = true;
    Defs().bLigneTendance = true;
  }
  chart::TChart FChart;
  TGraphiqueFacteur FGraphique{FChart};
  std::vector<ListPer> FListe;
  TContexteGraphique FContexte;
};

TEST_F(ChartTest, ZoneBandsFollowTheDirectionOfTheFactor) {
  // Higher is worse: desirable (lime) at the bottom, problematic (fuchsia) on top; the reverse
  // for higher is better. Thresholds 10 and 20 either way.
  const struct {
    bool plusEstPire;
    double pire, std;
    Qt::GlobalColor bas, haut;
    double hautMinimum;
  } cas[] = {{true, 20, 10, Qt::green, Qt::magenta, 20 * 1.1}, {false, 10, 20, Qt::magenta, Qt::green, 20}};
  std::unique_ptr<TFacteur> f;
  for (const auto& c : cas) {
    f = FacteurManuel({5, 12, 18, 25}, c.plusEstPire, c.pire, c.std);
    FGraphique.Affiche(f.get(), FContexte);
    EXPECT_EQ(FGraphique.Bande(0).Color, QColor(c.bas));
    EXPECT_EQ(FGraphique.Bande(1).Color, QColor(Qt::yellow));
    EXPECT_EQ(FGraphique.Bande(2).Color, QColor(c.haut));
    EXPECT_DOUBLE_EQ(FGraphique.Bande(0).EndValue, 10);
    EXPECT_DOUBLE_EQ(FGraphique.Bande(2).StartValue, 20);
    EXPECT_DOUBLE_EQ(std::min(FGraphique.Bande(1).StartValue, FGraphique.Bande(1).EndValue), 10);
    EXPECT_GE(FGraphique.Bande(2).EndValue, c.hautMinimum);
    EXPECT_DOUBLE_EQ(FChart.ValueAxisMaximum(), FGraphique.Bande(2).EndValue);
    EXPECT_DOUBLE_EQ(FChart.ValueAxisMinimum(), FGraphique.Bande(0).StartValue);
    EXPECT_TRUE(FGraphique.Bande(0).DrawBehind);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(FGraphique.Bande(i).Active);
  }

  // Zones unchecked: no band.
  FContexte.ZonesAcceptabilite = false;
  FGraphique.Affiche(f.get(), FContexte);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(FGraphique.Bande(i).Active);
}

// A chart of one period: its value axis runs from 0 to a round step above the value, with labels
// that tell the value's size (not 0 alone).
TEST_F(ChartTest, OnePeriodGetsAReadableValueAxis) {
  FContexte.ZonesAcceptabilite = false;
  for (std::size_t i = 1; i < FListe.size(); ++i) FListe[i].Analysee = false;
  const struct {
    double value;
    const char* top; // the last label of the axis
  } cases[] = {{12.5, "15,00"}, {0.37, "0,40"}, {-8, "0,00"}, {1840, "2 000,00"}};
  for (const auto& c : cases) {
    auto f = FacteurManuel({c.value, NS, NS, NS}, false, -1e9, -1e9);
    FGraphique.Affiche(f.get(), FContexte);
    const chart::TChartGeometry g = FChart.Geometry(QSizeF(500, 300));
    QStringList labels;
    for (double t : g.Ticks) labels << chart::FormatAxisNumber(FChart.Look().ValueAxis.LabelFormat, t).Text;
    ASSERT_GE(labels.size(), 2) << c.value << " " << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_LE(g.AxisMinimum, std::min(0.0, c.value)) << c.value;
    EXPECT_GE(g.AxisMaximum, std::max(0.0, c.value)) << c.value;
    const QString extreme = c.value < 0 ? labels.first() : labels.last();
    if (c.value >= 0) EXPECT_EQ(QString(extreme).replace(QChar(0xA0), QLatin1Char(' ')).replace(QChar(0x202F), QLatin1Char(' ')), QString::fromUtf8(c.top)) << labels.join(QLatin1Char('|')).toStdString();
    else EXPECT_EQ(labels.last(), QString::fromUtf8(c.top)) << labels.join(QLatin1Char('|')).toStdString();
  }
}

// The note's small chart of a rate: a label under every bar, the closing date under its words,
// and the unit on the value axis.
TEST_F(ChartTest, EveryBarLabelledAndARateAxisSaysPercent) {
  FContexte.ZonesAcceptabilite = false;
  auto f = FacteurManuel({0.125, 0.14, 0.158, 0.16}, false, -1e9, -1e9);
  f->MultiplyBy = 100;
  FGraphique.Affiche(f.get(), FContexte);
  for (int k = 1; k <= FChart.PointCount(); ++k)
    FChart.DataGrid().SetRowLabel(k, 1, TGraphiqueFacteur::LibelleBarre(QStringLiteral("Clôture le 31/12/%1").arg(2020 + k)));
  EXPECT_EQ(TGraphiqueFacteur::LibelleBarre(QStringLiteral("Réel : 31/12/2003")), QStringLiteral("Réel :\r 31/12/2003"));
  EXPECT_EQ(TGraphiqueFacteur::LibelleBarre(QStringLiteral("Clôture le 31/12/2003")), QStringLiteral("Clôture le\r31/12/2003"));
  for (const QSizeF size : {QSizeF(330, 220), QSizeF(500, 300)}) {
    const chart::TChartGeometry g = FChart.Geometry(size);
    ASSERT_EQ(g.CategoryLabels.size(), std::size_t(FChart.PointCount())) << size.width();
    for (const chart::TCategoryLabel& l : g.CategoryLabels) EXPECT_FALSE(l.Text.trimmed().isEmpty());
    ASSERT_GE(g.Ticks.size(), 2u);
    for (double t : g.Ticks) {
      const QString label = chart::FormatAxisNumber(FChart.Look().ValueAxis.LabelFormat, t).Text;
      EXPECT_TRUE(label.endsWith(QStringLiteral("\u00A0%"))) << label.toStdString();
    }
  }
  // The bars' values in the note's one percent format, whatever the factor's mask.
  const char* const values[] = {"12,5\u00A0%", "14,0\u00A0%", "15,8\u00A0%", "16,0\u00A0%"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(FGraphique.TexteValeur(k), QString::fromUtf8(values[k])) << k;
  // A long title wraps inside the picture.
  EXPECT_TRUE(FChart.Look().Title.WordWrap);
  // Not a rate: no percent sign.
  auto g = FacteurManuel({5, 10, 15, 20}, false, -1e9, -1e9);
  FGraphique.Affiche(g.get(), FContexte);
  EXPECT_FALSE(chart::FormatAxisNumber(FChart.Look().ValueAxis.LabelFormat, 10).Text.contains(QLatin1Char('%')));
  EXPECT_FALSE(FGraphique.TexteValeur(1).contains(QLatin1Char('%')));
}

TEST_F(ChartTest, AllNotSignificantGivesEmptyPointsNsBoxesAndNoTrend) {
  auto f = FacteurManuel({NS, NS, NS, NS}, false, 10, 20);
  FGraphique.Affiche(f.get(), FContexte);
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(FChart.DataGrid().IsNull(k, 1));
  EXPECT_FALSE(FGraphique.Tendance().Active);
  EXPECT_EQ(FGraphique.PremierePeriodeValide(false), -1);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(FGraphique.TexteValeur(k), "NS");
  // Drawing the boxes over empty points does not fail.
  QImage img(550, 360, QImage::Format_RGB32);
  QPainter p(&img);
  FChart.Render(p, QRectF(0, 0, 550, 360));
}

TEST_F(ChartTest, VisualisedPeriodsAreLighterAndLeftOutOfTheTrend) {
  FListe[0].Analysee = false;
  FListe[0].Visualisee = true;
  auto f = FacteurManuel({5, 10, 15, 20}, false, 1, 2);
  FGraphique.Affiche(f.get(), FContexte);
  ASSERT_EQ(FGraphique.PeriodesGraphique().size(), 4u);
  // Teal lightened by half of 255 on each part: 0 + 127.5 -> 128 (halves to even), 128 + 127.5 -> 255.
  EXPECT_EQ(FGraphique.CouleurBarre(0), QColor(128, 255, 255));
  EXPECT_EQ(FGraphique.CouleurBarre(1), QColor(0, 128, 128));
  EXPECT_EQ(FGraphique.PremierePeriodeValide(false), 1);
  EXPECT_EQ(FGraphique.PremierePeriodeValide(true), 3);
  // Negative bars swap the colours; higher-is-worse factors too.
  auto neg = FacteurManuel({-5, -5, -5, -5}, true, 1, 2);
  FGraphique.Affiche(neg.get(), FContexte);
  EXPECT_EQ(FGraphique.CouleurBarre(1), QColor(0, 128, 128));
  // Without visualised periods shown, only the analysed ones are charted.
  FContexte.VoirVisualisees = false;
  FGraphique.Affiche(f.get(), FContexte);
  EXPECT_EQ(FGraphique.PeriodesGraphique(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(FGraphique.GetPeriodeAffichee(0), 0);
  EXPECT_EQ(FGraphique.GetPeriodeAffichee(9), 3);
}

TEST_F(ChartTest, HintsOverTheZonesNameTheirBounds) {
  auto f = FacteurManuel({5, 12, 18, 25}, false, 10, 20);
  FContexte.ZonesAcceptabilite = true;
  FChart.resize(550, 360);
  FGraphique.Affiche(f.get(), FContexte);
  const chart::TChartGeometry g = FChart.Geometry();
  // A point of the plot away from the bars: between two bars at a value.
  const auto A = [&](double v) { return QPointF(g.PlotRect.left() + 2, g.ValueToY(v)); };
  EXPECT_EQ(FGraphique.TexteBulle(A(15)), "zone intermédiaire entre 10,00 et 20,00");
  EXPECT_EQ(FGraphique.TexteBulle(A(22)), "au dessus de 20,00");
  EXPECT_EQ(FGraphique.TexteBulle(A(8)), "en dessous de 10,00");
  // The same position again keeps the hint.
  EXPECT_EQ(FGraphique.TexteBulle(A(8)), "en dessous de 10,00");
}

class ChartRunTest : public DiagnosticRunTest {
protected:
  // Every period of the sample dossier analysed.
  TContexteGraphique Contexte(TExpertBuilder& b) {
    FListe.assign(std::size_t(b.Scenarios.Count()), ListPer{});
    for (ListPer& p : FListe) p.Analysee = true;
    TContexteGraphique ctx;
    ctx.ListePeriodes = &FListe;
    return ctx;
  }
  chart::TChart FChart;
  TGraphiqueFacteur FGraphique{FChart};
  std::vector<ListPer> FListe;
};

TEST_F(ChartRunTest, MonthLineOnlyWhenHistoricalYearsDifferFromTwelveMonths) {
  TExpertBuilder& b = Demarre();
  chart::TChart& chart = FChart;
  TGraphiqueFacteur& g = FGraphique;
  TContexteGraphique ctx = Contexte(b);
  TFacteur* f = b.Facteur(QStringLiteral("Autonomie financière"));
  b.Scenarios.GetScenario(1)->NbMois = 18;
  b.ExercicesDouzeMois = true;
  g.Affiche(f, ctx);
  EXPECT_FALSE(chart.PointLabel(2, 1).contains("mois"));
  b.ExercicesDouzeMois = false;
  g.Affiche(f, ctx);
  EXPECT_TRUE(chart.PointLabel(2, 1).endsWith("\r(18 mois)")) << chart.PointLabel(2, 1).toStdString();
  EXPECT_FALSE(chart.PointLabel(1, 1).contains("mois"));
  EXPECT_EQ(chart.Look().Margins.bottom(), 30);
}

TEST_F(ChartRunTest, SectorReferencesSpanTheAxisAndKeepBand210100000AboveZero) {
  TExpertBuilder& b = Demarre();
  secteurs::TXMLAccesseur acc(FDir.path(), false);
  chart::TChart& chart = FChart;
  TGraphiqueFacteur& g = FGraphique;
  TContexteGraphique ctx = Contexte(b);
  ctx.Accesseur = &acc;
  ctx.CodeSecteur = QStringLiteral("1071c"); // as the nomenclature list writes it
  ctx.NomSecteur = QStringLiteral("Boulangerie");
  ctx.Naf2008 = true;
  ctx.ZonesAcceptabilite = false;
  bool unAuMoins = false;
  for (TObjBase* o : b.Facteurs) {
    auto* f = static_cast<TFacteur*>(o);
    g.Affiche(f, ctx);
    if (!g.LigneMoyenne().Active) continue;
    unAuMoins = true;
    const double m = g.LigneMoyenne().Value;
    EXPECT_LE(chart.ValueAxisMinimum(), g.Bande(TGraphiqueFacteur::otDispersion).StartValue) << f->Libelle.toStdString();
    EXPECT_GE(chart.ValueAxisMaximum(), g.Bande(TGraphiqueFacteur::otDispersion).EndValue);
    EXPECT_LE(g.Bande(TGraphiqueFacteur::otDispersion).StartValue, m);
    EXPECT_TRUE(g.LegendeMoyenne().Text.startsWith("Moyenne : "));
    EXPECT_TRUE(g.LegendeMoyenne().Text.endsWith("(secteur NAF 2008 : Boulangerie)"));
    EXPECT_TRUE(g.LegendeEcart().Text.startsWith("Ecart-type (dispersion moyenne) : +/- "));
    EXPECT_TRUE(g.Comptes().startsWith("(")) << g.Comptes().toStdString();
    // The same factor under code 210100000: its band never starts below 0.
    const QString code = f->Code;
    f->Code = QStringLiteral("210100000");
    g.Affiche(f, ctx);
    EXPECT_GE(g.Bande(TGraphiqueFacteur::otDispersion).StartValue, 0.0);
    f->Code = code;
  }
  EXPECT_TRUE(unAuMoins);
  // Factors relabelled in English keep the sector line and counts (the statistics use French names).
  TFacteur* autonomie = b.Facteur(QStringLiteral("Autonomie financière"));
  g.Affiche(autonomie, ctx);
  const bool actifFr = g.LigneMoyenne().Active;
  const double moyenneFr = g.LigneMoyenne().Value;
  const QString comptesFr = g.Comptes();
  ChangeLangue(1, true, &b.Facteurs);
  ASSERT_EQ(autonomie->Libelle, "Equity / total assets");
  g.Affiche(autonomie, ctx);
  EXPECT_EQ(g.LigneMoyenne().Active, actifFr);
  EXPECT_EQ(g.LigneMoyenne().Value, moyenneFr);
  EXPECT_EQ(g.Comptes(), comptesFr);
  ChangeLangue(0, true, &b.Facteurs);
  // References unchecked: the counts stay, mean line, band and captions go.
  ctx.References = false;
  g.Affiche(b.Facteur(QStringLiteral("Autonomie financière")), ctx);
  EXPECT_FALSE(g.LigneMoyenne().Active);
  EXPECT_FALSE(g.Bande(TGraphiqueFacteur::otDispersion).Active);
  // A code absent from the statistics leaves the references inactive.
  ctx.References = true;
  ctx.CodeSecteur = QStringLiteral("9999Z");
  g.Affiche(b.Facteur(QStringLiteral("Autonomie financière")), ctx);
  EXPECT_FALSE(g.LigneMoyenne().Active);
  EXPECT_TRUE(g.Comptes().isEmpty());
}

} // namespace
