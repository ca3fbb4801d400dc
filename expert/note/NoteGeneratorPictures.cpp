// The pictures of the note: charts and the score at the input position, and the main
// application's tables and charts, each on a page of its own.
#include "expert/note/NoteGenerator.h"
#include "expert/engine/ExpertDefs.h"
#include "platform/richtext/RichTextTypes.h"
#include "platform/richtext/TextFormats.h"

#include <algorithm>

#include <cmath>

namespace zelvane::expert {

int PictureWeight(const TImagesNote& images) {
  if (!images.Inclure) return 0;
  // Synthèse, Exploitation, Bilan, Tableaux de Flux, Ratios, SIG, Bilan détaillés; the history's
  // Bilan and Comptes de résultat; the annexes only with "Annexes", which sets all five.
  static constexpr int kWeights[16] = {0, 2, 2, 2, 2, 2, 2, 2, 5, 3, 2, 2, 2, 3, 2, 0};
  const bool annexes = images.Images[10] || images.Images[11] || images.Images[12] || images.Images[13] || images.Images[14];
  int weight = 0;
  for (std::size_t n = 1; n < 15; ++n)
    if (images.Images[n] && (n < 10 || annexes)) weight += kWeights[n];
  return weight;
}

QStringList TNoteGenerator::Demande(int n) {
  QStringList files = FImagesSource->Demande(n);
  StepProgress(10);
  return files;
}

int TNoteGenerator::ScaleFor(const QImage& image, int widthTwips) {
  // The picture's natural width at its own resolution, scaled to the room the layout gives.
  return std::max(1, int(widthTwips * 100 / std::max(1.0, richtext::ImageSizeTwips(image).width())));
}

void TNoteGenerator::PlacePourGraphique() {
  ToEnd();
  // The input position within its page, and what is left of the page below it less a centimetre.
  const int y = FTx.RichTextInputPosition().y() - 567 - (FTx.CurrentPages() - 1) * (FTx.PageHeight() + 567);
  const int reste = FTx.PageHeight() - FTx.PageMarginB() - y - 567;
  const int besoin = int(std::lround(std::clamp(FOptions.TailleGraphique, 1, 100) / 100.0 * 1440 / kPixelsParPouce * kHauteurGraphique));
  if (besoin >= reste) Insert(QStringLiteral("\f\r\n"));
}

void TNoteGenerator::InsertTabChart(int t, const QString& code) {
  if (!FPictures || Defs().PeriodesSelectionnees.empty()) return;
  const QImage chart = FPictures->FactorChart(code, QStringLiteral("Tab"));
  if (chart.isNull()) return;
  // The chart's cell takes "Taille" per cent of the table's width from its right edge; the text
  // keeps a quarter of it at least, so that it stays readable at the largest sizes.
  const int largeur = 2 * FTx.RichTextCellAttribute(t, 1, 1, richtext::caWidth);
  const double part = std::clamp(FOptions.TailleGraphique, 1, 100) / 100.0;
  FTx.SetRichTextCellAttribute(t, 1, 2, richtext::caPosition, int(std::lround(largeur * std::max(0.25, 1 - part))));
  FTx.SetRichTextCellAttribute(t, 1, 2, richtext::caInnerGap, 0);
  const int cellule = largeur - FTx.RichTextCellAttribute(t, 1, 2, richtext::caPosition);
  FTx.InsertImage(chart, FTx.RichTextCellStart(t, 1, 2), ScaleFor(chart, cellule), ScaleFor(chart, cellule));
  ++FPicturesInserted;
}

void TNoteGenerator::InsertBottomCharts(const QString& variable) {
  // A list of codes side by side, each chart as wide as its cell; a single code makes no table
  // and shows nothing.
  const qsizetype premier = variable.indexOf(QLatin1Char(';'));
  if (premier < 0) return;
  const QStringList codes = variable.split(QLatin1Char(';'));
  ToEnd();
  FTx.SetAlignment(2);
  const int t = FTx.RichTextInsertTable(1, int(codes.size()), -1);
  if (t == -1) {
    FTx.SetAlignment(0);
    return;
  }
  FCurrentTable = t;
  int inserees = 0;
  for (int i = 1; i <= int(codes.size()); ++i) {
    const QImage chart = Defs().PeriodesSelectionnees.empty() ? QImage() : FPictures->FactorChart(codes[i - 1].trimmed(), QStringLiteral("Bottom"));
    if (chart.isNull()) continue;
    FTx.SetRichTextCellText(t, 1, i, QStringLiteral(" "));
    FTx.SetSelStart(FTx.RichTextCellStart(t, 1, i) - 1);
    FTx.SetSelLength(FTx.RichTextCellLength(t, 1, i));
    FTx.SetSelText(QString());
    FTx.SetAlignment(2);
    // A list whose first code is one or two characters long shows no chart.
    if (premier < 2) continue;
    const int w = FTx.RichTextCellAttribute(t, 1, i, richtext::caWidth) - 2 * FTx.RichTextCellAttribute(t, 1, i, richtext::caInnerGap);
    FTx.InsertImage(chart, -1, ScaleFor(chart, w), ScaleFor(chart, w));
    ++FPicturesInserted;
    ++inserees;
  }
  if (inserees == 0) {
    // No chart: no empty table stays behind.
    FTx.SetSelStart(FTx.RichTextCellStart(t, 1, 1));
    FTx.RichTextDeleteTable();
  }
  ToEnd();
  FTx.SetAlignment(0);
}

void TNoteGenerator::InsertMainPicture(int k, const QString& title, const QString& file) {
  const QImage image(file);
  if (image.isNull()) return;
  Insert(QStringLiteral("\f"));
  FTx.SetIndentB(284);
  Insert(title);
  FTx.SetIndentB(0);
  const int largeur = FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR();
  const int hauteur = FTx.PageHeight() - FTx.PageMarginT() - FTx.PageMarginB() - k * FTx.FontSize() * 20 - k * FTx.LineSpacingT() - FTx.IndentB();
  const int scale = std::max(1, std::min(int(std::lround(largeur / (image.width() * 15.0) * 100)), int(std::lround(hauteur / (image.height() * 15.0) * 100))) - 2);
  FTx.InsertImage(image, -1, scale, scale);
  ++FPicturesInserted;
}

namespace {

// The format around the pictures of the main application, given back afterwards.
struct TFormatGarde {
  richtext::TRichTextDocument& Tx;
  int Alignment, Bold, Size, IndentL, MarginT, MarginB;
  explicit TFormatGarde(richtext::TRichTextDocument& tx)
      : Tx(tx), Alignment(tx.Alignment()), Bold(tx.FontBold()), Size(tx.FontSize()), IndentL(tx.IndentL()), MarginT(tx.PageMarginT()),
        MarginB(tx.PageMarginB()) {}
  ~TFormatGarde() {
    Tx.SetAlignment(Alignment);
    Tx.SetFontBold(Bold);
    Tx.SetFontSize(Size);
    Tx.SetPageMarginT(MarginT);
    Tx.SetPageMarginB(MarginB);
    Tx.SetIndentL(IndentL);
  }
};

} // namespace

void TNoteGenerator::InsertAnnualPictures() {
  ToEnd();
  const TFormatGarde garde(FTx);
  FTx.SetIndentFL(0);
  FTx.SetIndentL(0);
  FTx.SetAlignment(2);
  FTx.SetFontBold(1);
  FTx.SetFontSize(12);
  FTx.SetLineSpacingT(284);
  const struct {
    int n, k;
    const char* titre;
  } tableaux[] = {{1, 1, "TABLEAU DE SYNTHESE : L'ESSENTIEL DES CHIFFRES EN UNE PAGE\r\n"},
                  {2, 1, "COMPTES DE RESULTATS COMPARES EN VALEURS ET EN POURCENTAGES\r\n"},
                  {3, 2, "BILANS STRUCTURELS, DISTINGUANT CLAIREMENT LONG TERME ET COURT TERME L'EXPLOITATION ET LE HORS EXPLOITATION\r\n"},
                  {4, 1, "\r\n"},
                  {15, 1, "\r\n"},
                  {5, 2, "L'ESSENTIEL DES RATIOS POUR PERCEVOIR\r\nPERFORMANCES, STRUCTURES ET ROTATIONS\r\n"}};
  for (const auto& t : tableaux) {
    // "Tableaux de Flux" asks for both flow tables.
    if (!FImages.Images[std::size_t(t.n == 15 ? 4 : t.n)]) continue;
    for (const QString& file : Demande(t.n)) {
      InsertMainPicture(t.k, QString::fromUtf8(t.titre), file);
      StepProgress(10);
    }
  }
  FTx.SetIndentFL(0);
  FTx.SetIndentL(0);
  FTx.SetLineSpacingT(0);
  FTx.SetAlignment(2);
  for (int n : {6, 7}) {
    if (!FImages.Images[std::size_t(n)]) continue;
    const QStringList files = Demande(n);
    const QImage image(files.isEmpty() ? QString() : files.front());
    if (!image.isNull()) {
      Insert(QStringLiteral("\f"));
      FTx.SetIndentB(0);
      const int s = std::min(int(std::lround(double(FTx.PageWidth() - FTx.PageMarginL() - FTx.PageMarginR()) / FTx.PageWidth() * 100)),
                             int(std::lround(double(FTx.PageHeight() - FTx.PageMarginT() - FTx.PageMarginB()) / FTx.PageHeight() * 100))) - 2;
      const int scale = std::max(1, int(std::lround(s * 0.88)));
      FTx.InsertImage(image, -1, scale, scale);
      ++FPicturesInserted;
    }
    StepProgress(10);
  }
  Insert(QStringLiteral("\r\n"));
}

void TNoteGenerator::InsertHistoryPictures() {
  ToEnd();
  const TFormatGarde garde(FTx);
  FTx.SetIndentFL(0);
  FTx.SetIndentL(0);
  if (FTx.PageMarginT() < 1440) FTx.SetPageMarginT(1440);
  if (FTx.PageMarginB() < 1440) FTx.SetPageMarginB(1440);
  FTx.SetAlignment(2);
  FTx.SetFontBold(1);
  FTx.SetFontSize(12);
  FTx.SetLineSpacingT(284);
  // The annexes only with "Annexes", which sets all five of them.
  const bool annexes = FImages.Images[10] || FImages.Images[11] || FImages.Images[12] || FImages.Images[13] || FImages.Images[14];
  for (int n = 8; n <= 14; ++n) {
    if (!FImages.Images[std::size_t(n)] || (n >= 10 && !annexes)) continue;
    for (const QString& file : Demande(n)) {
      InsertMainPicture(1, QStringLiteral("\r\n"), file);
      StepProgress(10);
    }
  }
  Insert(QStringLiteral("\r\n"));
  FTx.SetLineSpacingT(0);
}

} // namespace zelvane::expert
