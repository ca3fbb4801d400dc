// The pictures a paragraph lays out: the chart beside a "Tab" text at the chosen size, on a page
// with room for it, the charts of a "Bottom" list side by side, the score gauge of a "Notation"
// paragraph and the legend icons.
#include "NoteGeneratorFixture.h"

#include "expert/note/NoteSaver.h"

#include <QImage>
#include <cmath>
#include <stdexcept>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace zelvane::expert::testing {
namespace {

// Pictures told apart by their size: a factor chart 1100 x 720 at twice the screen's resolution,
// the criteria profile 500 x 500, the score gauge 110 x 24, icons 16 x 16.
class TPictures : public INotePictures {
public:
  QImage FactorChart(const QString&, const QString&) override {
    QImage i = Image(1100, 720, Qt::blue);
    i.setDotsPerMeterX(2 * 3780);
    i.setDotsPerMeterY(2 * 3780);
    return i;
  }
  QImage ScorePicture() override { return Image(500, 500, Qt::magenta); }
  QImage ScoreGauge(double, int) override { return Image(110, 24, Qt::green); }
  QImage Icon(int) override { return Image(16, 16, Qt::red); }
  static QImage Image(int w, int h, Qt::GlobalColor c) {
    QImage i(w, h, QImage::Format_RGB32);
    i.fill(c);
    return i;
  }
};

class NoteChartsTest : public NoteTest {
protected:
  QString Ecrit(const QByteArray& concepts, int taille = 50, bool graphiques = true) {
    TNoteGenerator gen(FTx, FConditions, *FBuilder);
    gen.SetPictures(&FImages);
    TNoteOptions options;
    options.TailleGraphique = taille;
    options.Graphiques = graphiques;
    gen.SetOptions(options);
    return Generate("<concept>" + concepts + "</concept>", &gen);
  }
  // The pictures of a block, by their pixel size.
  QList<QSize> Images(const QTextBlock& b) const {
    QList<QSize> tailles;
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (!f.isImageFormat()) continue;
      tailles << FTx.Main()->resource(QTextDocument::ImageResource, QUrl(f.toImageFormat().name())).value<QImage>().size();
    }
    return tailles;
  }
  QList<QSize> Images() const {
    QList<QSize> tailles;
    for (QTextBlock b = FTx.Main()->begin(); b.isValid(); b = b.next()) tailles << Images(b);
    return tailles;
  }
  QList<QTextTable*> Tables() const {
    QList<QTextTable*> tables;
    for (QTextFrame* f : FTx.Main()->rootFrame()->childFrames())
      if (auto* t = qobject_cast<QTextTable*>(f)) tables << t;
    return tables;
  }
  TPictures FImages;
};

const QByteArray kTab = "<Analyse><Francais>Un texte assez long pour tenir à côté du graphique.</Francais>"
                        "<Graphique Type=\"Tab\" Variable=\"Rentabilité économique\"/></Analyse>";

// Printed widths of the pictures of a PDF in inches, by pdfimages' pixels and resolution.
QList<double> LargeursPdf(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
  p.waitForFinished(30000);
  QList<double> largeurs;
  const QStringList lignes = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
  for (const QString& ligne : lignes.mid(2)) {
    const QStringList c = ligne.simplified().split(QLatin1Char(' '));
    if (c.size() < 14) continue;
    largeurs << c[3].toDouble() / c[12].toDouble();
  }
  return largeurs;
}

// The words of a PDF as pdftotext places them: page (from 1), top and bottom in points, text.
struct TMotPdf {
  int Page;
  double Haut, Bas;
  QString Texte;
};
QList<TMotPdf> MotsPdf(const QString& pdf, double* hauteurPage) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  p.waitForFinished(30000);
  const QString xml = QString::fromUtf8(p.readAllStandardOutput());
  static const QRegularExpression page(QStringLiteral("<page width=\"[\\d.]+\" height=\"([\\d.]+)\">"));
  static const QRegularExpression mot(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  QList<TMotPdf> mots;
  const QStringList pages = xml.split(QStringLiteral("<page "));
  for (int i = 1; i < pages.size(); ++i) {
    if (const auto m = page.match(QStringLiteral("<page ") + pages[i]); m.hasMatch()) *hauteurPage = m.captured(1).toDouble();
    for (auto it = mot.globalMatch(pages[i]); it.hasNext();) {
      const auto m = it.next();
      mots << TMotPdf{i, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3)};
    }
  }
  return mots;
}

// A text beside its chart starts the next page when what is left of the page, less a centimetre,
// is no taller than the chart at the chosen size (the reference chart's 360 pixels at 96 to the
// inch, times "Taille"), even when the table would have fitted; without charts nothing moves.
// The room is read back from the PDF: the bottom of the line before the paragraph.
TEST_F(NoteChartsTest, ATextBesideItsChartStartsTheNextPageWhenTheChartWouldNotFit) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  struct {
    int taille;
    int avant; // space above the line "Haut", twips
    bool graphiques;
    int page;  // the page of the text beside the chart
  } cases[] = {
      {100, 8600, true, 2},  // about 4700 left for 5400, though the table (about 4800) fits above the margin
      {100, 7400, true, 1},  // about 5900 left
      {50, 11200, true, 2},  // about 2100 left for 2700
      {50, 9600, true, 1},   // about 3700 left
      {20, 11900, true, 1},  // about 1400 left for 1080
      {100, 8600, false, 1}, // no chart, no table, no test
  };
  QTemporaryDir dir;
  for (const auto& c : cases) {
    const QString nom = QStringLiteral("taille %1, avant %2, graphiques %3").arg(c.taille).arg(c.avant).arg(c.graphiques);
    Ecrit("<Analyse><Francais>Début</Francais></Analyse><Analyse Before=\"" + QByteArray::number(c.avant) +
              "\"><Francais>Haut</Francais></Analyse><Analyse><Francais>Bas</Francais></Analyse>" + kTab,
          c.taille, c.graphiques);
    const QString pdf = dir.filePath(QStringLiteral("note.pdf"));
    TNoteSaver saver;
    ASSERT_TRUE(saver.Save(FTx, pdf)) << saver.Error().toStdString();
    double hauteur = 0;
    const QList<TMotPdf> mots = MotsPdf(pdf, &hauteur);
    const auto trouve = [&](const QString& texte) {
      for (const TMotPdf& m : mots)
        if (m.Texte == texte) return m;
      return TMotPdf{0, 0, 0, {}};
    };
    const TMotPdf bas = trouve(QStringLiteral("Bas")), texte = trouve(QStringLiteral("assez"));
    ASSERT_EQ(bas.Page, 1) << nom.toStdString();
    ASSERT_GT(texte.Page, 0) << nom.toStdString();
    // What is left below the line before the paragraph, as the rule counts it.
    const double reste = hauteur * 20 - FTx.PageMarginB() - bas.Bas * 20 - 567;
    const double besoin = c.taille / 100.0 * 1440 / 96 * 360;
    if (c.graphiques) {
      EXPECT_GT(std::abs(reste - besoin), 150) << nom.toStdString() << ": the case sits on the edge, " << reste;
      EXPECT_EQ(besoin >= reste, c.page == 2) << nom.toStdString() << ": " << reste << " left for " << besoin;
    }
    EXPECT_EQ(texte.Page, c.page) << nom.toStdString() << ": " << reste << " left for " << besoin;
    if (texte.Page == 2) {
      EXPECT_LT(texte.Haut * 20, FTx.PageMarginT() + 800) << nom.toStdString() << ": at the top of the page";
    } else {
      EXPECT_GT(texte.Haut, bas.Bas) << nom.toStdString();
    }
  }
}

// "Taille" gives the chart's share of the table: at 100 % it is wider than at 50 %, where it takes
// half the page's width; the text stays beside it.
TEST_F(NoteChartsTest, TailleSetsTheWidthOfTheChartBesideTheText) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty()) GTEST_SKIP() << "pdfimages absent";
  QTemporaryDir dir;
  std::map<int, double> largeur;
  for (int taille : {50, 100}) {
    const QString text = Ecrit(kTab, taille);
    ASSERT_EQ(Tables().size(), 1) << taille;
    QTextCursor texte = Tables().front()->cellAt(0, 0).firstCursorPosition();
    texte.setPosition(Tables().front()->cellAt(0, 0).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    EXPECT_TRUE(texte.selectedText().startsWith(QStringLiteral("Un texte assez long"))) << taille;
    const QString pdf = dir.filePath(QStringLiteral("taille%1.pdf").arg(taille));
    TNoteSaver saver;
    ASSERT_TRUE(saver.Save(FTx, pdf)) << saver.Error().toStdString();
    const QList<double> l = LargeursPdf(pdf);
    ASSERT_EQ(l.size(), 1) << taille;
    largeur[taille] = l.front();
  }
  const double page = (FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR()) / 1440.0;
  EXPECT_NEAR(largeur[50], page / 2, 0.1);
  EXPECT_GT(largeur[100], largeur[50] * 1.4);
  EXPECT_LT(largeur[100], page);
}

// The charts of a list stand side by side in one row, each as wide as its cell; a single code
// makes no table and no chart.
TEST_F(NoteChartsTest, ABottomListStandsSideBySide) {
  Ecrit("<Analyse><Francais>Deux facteurs.</Francais>"
        "<Graphique Type=\"Bottom\" Variable=\"Taux de marge brute d'exploitation;Charges de personnel/Valeur ajoutée\"/></Analyse>");
  ASSERT_EQ(Tables().size(), 1);
  QTextTable* t = Tables().front();
  EXPECT_EQ(t->rows(), 1);
  ASSERT_EQ(t->columns(), 2);
  const QList<QTextLength> largeurs = t->format().columnWidthConstraints();
  ASSERT_EQ(largeurs.size(), 2);
  EXPECT_EQ(largeurs[0], largeurs[1]);
  for (int c = 0; c < 2; ++c) {
    const QTextBlock b = t->cellAt(0, c).firstCursorPosition().block();
    ASSERT_EQ(Images(b).size(), 1) << c;
    EXPECT_EQ(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter) << c;
  }

  Ecrit("<Analyse><Francais>Un facteur.</Francais><Graphique Type=\"Bottom\" Variable=\"Taux de marge brute d'exploitation\"/></Analyse>");
  EXPECT_TRUE(Tables().isEmpty());
  EXPECT_TRUE(Images().isEmpty());

  // The paragraph's own text above the charts: texts of the chart are a "Tab" paragraph's.
  const QString text = Ecrit("<Analyse><Francais>Texte propre.</Francais><Graphique Type=\"Bottom\" Variable=\"Taux de marge brute d'exploitation\">"
                             "<Analyse><Francais>Texte du graphique.</Francais></Analyse></Graphique></Analyse>");
  EXPECT_TRUE(text.contains(QStringLiteral("Texte propre."))) << text.toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("Texte du graphique."))) << text.toStdString();
}

// A "Notation" paragraph ends with the score gauge on its own line, not the criteria profile.
TEST_F(NoteChartsTest, ANotationParagraphEndsWithTheScoreGauge) {
  const QString text = Ecrit("<Analyse><Francais>Note globale : {1}</Francais><chp id=\"1\" AppGlobale=\"Score\"/>"
                             "<Graphique Type=\"Notation\" Variable=\"\"/></Analyse><Analyse><Francais>Suite</Francais></Analyse>");
  QTextBlock ligne;
  for (QTextBlock b = FTx.Main()->begin(); b.isValid(); b = b.next())
    if (b.text().startsWith(QStringLiteral("Note globale"))) ligne = b;
  ASSERT_TRUE(ligne.isValid()) << text.toStdString();
  EXPECT_EQ(Images(ligne), QList<QSize>{QSize(110, 24)});
  EXPECT_TRUE(ligne.text().contains(QStringLiteral("/10 ")));
  EXPECT_EQ(Images().size(), 1);
  EXPECT_TRUE(text.contains(QStringLiteral("Suite")));
}

// A legend line shows its icons at 20 x 20 pixels.
TEST_F(NoteChartsTest, LegendIconsAreTwentyPixels) {
  Ecrit("<Analyse><Francais>{1}Zone problématique</Francais><chp id=\"1\" AppGlobale=\"Legende1\"/></Analyse>");
  EXPECT_EQ(Images(), (QList<QSize>{QSize(20, 20), QSize(20, 20), QSize(20, 20)}));
}

// A paragraph whose writing fails is traced with its XML after the error, and the note goes on.
TEST_F(NoteChartsTest, AFailingParagraphIsTracedWithItsXml) {
  class TEnPanne : public TPictures {
  public:
    QImage Icon(int) override { throw std::runtime_error("icône illisible"); }
  } enPanne;
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  gen.SetPictures(&enPanne);
  const QString text = Generate("<concept><Analyse><Francais>Légende {1}</Francais><chp id=\"1\" AppGlobale=\"Legende2\"/></Analyse>"
                                "<Analyse><Francais>Suite</Francais></Analyse></concept>",
                                &gen);
  ASSERT_EQ(FTraces.size(), 1) << FTraces.join('|').toStdString();
  EXPECT_TRUE(FTraces.front().startsWith(QStringLiteral("icône illisible\r\n<Analyse><Francais>Légende {1}</Francais><chp id=\"1\" AppGlobale=\"Legende2\"")))
      << FTraces.front().toStdString();
  EXPECT_TRUE(FTraces.front().endsWith(QStringLiteral("</Analyse>")));
  EXPECT_TRUE(text.contains(QStringLiteral("Suite")));
}

} // namespace
} // namespace zelvane::expert::testing
