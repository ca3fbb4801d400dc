/*
 * TPagedOutput records each print area of a book as a page sized for its sheet and keeps every
 * page. Only EndDocument replays the pages on the device with their headers and footers, since the
 * footers need the run's last page number. Geometry combines the layout, resolution, drawing area
 * and drawing scale supplied by the derived output. TPdfOutput supplies A4 layouts and a
 * QPdfWriter that writes into a memory buffer. The expected order is Output for each book
 * (SetCover before a cover book), then RunEnded, then Finish, which ends the document and writes
 * the buffer to the path atomically.
 */
#include "main/output/print/PdfOutput.h"

#include "main/output/print/CoverPage.h"
#include "main/output/print/PageFitting.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/LargePages.h"
#include "platform/sheet/view/PagePrinter.h"
#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace zelvane::print {

namespace {
constexpr int kResolution = 600;
constexpr double kAreaWidth = 2380, kAreaHeight = 3410;
} // namespace

QSizeF PdfSheetMillimetres(bool landscape) { return landscape ? QSizeF(297, 210) : QSizeF(210, 297); }

QRectF PdfDrawingArea(bool landscape) {
  const QSizeF sheet = PdfSheetMillimetres(landscape);
  const QSizeF area = landscape ? QSizeF(kAreaHeight, kAreaWidth) : QSizeF(kAreaWidth, kAreaHeight);
  // Millimetres per drawing unit, limited by the tighter side. In portrait that is min(210/2380,
  // 297/3410) ≈ 0.0871, which gives 207.3 × 297 mm, about 1.35 mm in from each side.
  const double mm = std::min(sheet.width() / area.width(), sheet.height() / area.height());
  const QSizeF size = area * mm;
  return QRectF(QPointF((sheet.width() - size.width()) / 2, (sheet.height() - size.height()) / 2), size);
}

TPdfOutput::TPdfOutput(const QString& path) : FPath(path) {
  // The document grows in many small writes: room for a long one from the start.
  FBuffer.buffer().reserve(1 << 20);
  // The buffer is opened before the writer is built on it.
  FBuffer.open(QIODevice::WriteOnly);
  FWriter = std::make_unique<QPdfWriter>(&FBuffer);
  FWriter->setResolution(kResolution);
  FWriter->setCreator(QStringLiteral("ZELVANE 7"));
  FWriter->setTitle(PrintedDossierTitle());
}

TPagedOutput::~TPagedOutput() = default;

void TPagedOutput::EndPainter() {
  if (FPainter && FPainter->isActive()) FPainter->end();
  FPainter.reset();
}

QRectF TPagedOutput::DrawingArea(const QPageLayout& layout, bool) const {
  // The default drawing area is the whole sheet of the layout.
  return QRectF(QPointF(0, 0), layout.fullRect(QPageLayout::Millimeter).size());
}

TPagedOutput::TGeometry TPagedOutput::Geometry(bool landscape) const {
  TGeometry g;
  g.Layout = Layout(landscape);
  const int dpi = Resolution();
  const QRectF area = DrawingArea(g.Layout, landscape);
  const double pixelsPerMm = dpi / 25.4;
  // At 600 dpi a millimetre is about 23.62 pixels, so 207.3 mm becomes 4896 pixels.
  const QRect paper(int(std::lround(area.left() * pixelsPerMm)), int(std::lround(area.top() * pixelsPerMm)),
                    int(std::lround(area.width() * pixelsPerMm)), int(std::lround(area.height() * pixelsPerMm)));
  // A larger drawing on the same area: the page is drawn at a lower resolution.
  g.Dpi = double(dpi) / std::max(1, DrawingScale(landscape));
  // At scale 2 the page is drawn at 300 dpi, and its pixel rectangle is halved to match.
  g.Paper = QRect(paper.topLeft() * (g.Dpi / dpi), paper.size() * (g.Dpi / dpi));
  return g;
}

bool TPagedOutput::PrintableTwips(const sheet::TBook& book, QSizeF& size) const {
  const sheet::TPrintSettings& s = book.Print();
  const TGeometry g = Geometry(s.Landscape);
  // Pixels over dpi give inches; the margins are already in inches, and 1440 twips make an inch.
  // For example, 4896 / 600 = 8.16 in, less two 0.5 in margins, gives 10310 twips.
  size = QSizeF((g.Paper.width() / g.Dpi - s.MarginLeft - s.MarginRight) * 1440,
                (g.Paper.height() / g.Dpi - s.MarginTop - s.MarginBottom) * 1440);
  return size.width() > 0 && size.height() > 0;
}

void TPagedOutput::Output(sheet::TBook& book, int /*kind*/) {
  // Horizontal centring is set on the book before the printer below reads its settings.
  book.SetPrintCenter(true, false);
  // Each page is drawn at the book's print scale at most ("IM_EVAL2", "ZoomPDF"), smaller to fit
  // its paper.
  sheet::view::TPagePrinter printer(book, book.Sheet());
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const int count = int(areas.size());
  const TGeometry g = Geometry(book.Print().Landscape);
  // The cover is taken out of the output, so it applies only to this book's pages.
  const std::unique_ptr<TCoverText> cover = std::move(FCover);
  const TPageFitter fitter(book, book.Sheet());
  for (int n = 0; n < count; ++n) {
    // Trailing columns that show nothing take no room on the page (how fit to page maps onto our
    // renderer is ours).
    const sheet::view::TPrintBlock block = PageBlock(cover ? areas[size_t(n)] : fitter.Trimmed(areas[size_t(n)]), tr1, tr2, tc1, tc2);
    auto kept = std::make_unique<TPage>();
    kept->Layout = g.Layout;
    kept->Dpi = g.Dpi;
    kept->Paper = g.Paper;
    kept->Settings = printer.Settings();
    kept->Index = n + 1;
    kept->Book = book.TableName();
    kept->Sheet = book.SheetName(book.Sheet());
    TPage& page = *FPages.emplace_back(std::move(kept));
    ++FPageCount;
    // The recording is painted in page pixels at the page's resolution. It is ended before OnPage,
    // so each kept page is complete when it is reported.
    QPainter body(page.Picture.get());
    const sheet::TPrintSettings& s = printer.Settings();
    auto inches = [&g](double v) { return int(std::lround(v * g.Dpi)); };
    // The printable rectangle is the paper inset by the margins, converted to pixels at the page's
    // resolution.
    const QRect printable = g.Paper.adjusted(inches(s.MarginLeft), inches(s.MarginTop), -inches(s.MarginRight), -inches(s.MarginBottom));
    if (cover) PaintCover(body, printable, g.Dpi, *cover);
    else printer.PaintFitted(body, printable, g.Dpi, block);
    body.end();
    if (OnPage) OnPage();
  }
}

void TPagedOutput::SetCover(const TCoverText& cover) { FCover = cover.Empty() ? nullptr : std::make_unique<TCoverText>(cover); }

bool TPagedOutput::EndDocument() {
  // RunEnded's number is used when it was set; otherwise it is the count of kept pages.
  const int last = FLastPage > 0 ? FLastPage : int(FPages.size());
  for (const std::unique_ptr<TPage>& page : FPages) {
    // The layout is set before the painter begins or the page is added, so each page gets its own
    // orientation.
    Device().setPageLayout(page->Layout);
    if (!FPainter) {
      FPainter = std::make_unique<QPainter>();
      // When the painter cannot begin, this returns false with the pages still kept.
      if (!FPainter->begin(&Device())) return false;
    } else {
      Device().newPage();
    }
    // A page recorded at 300 dpi is scaled by 600 / 300 = 2 to device pixels.
    const double factor = double(Resolution()) / page->Dpi;
    FPainter->save();
    FPainter->scale(factor, factor);
    // The recording's coordinates are device pixels here.
    page->Picture->Play(*FPainter);
    // The header and footer are drawn after the recording, in the same scaled coordinates,
    // numbered from the page's index out of the last page.
    sheet::view::PaintHeaderFooter(*FPainter, page->Paper, page->Dpi, page->Settings, page->Index, last, page->Book, page->Sheet);
    FPainter->restore();
  }
  FPages.clear();
  // Nothing drawn: an empty first page keeps the document valid.
  if (!FPainter) FPainter = std::make_unique<QPainter>(&Device());
  const bool ok = FPainter->isActive();
  FPainter->end();
  FPainter.reset();
  return ok;
}

QPageLayout TPdfOutput::Layout(bool landscape) const {
  const QSizeF mm = PdfSheetMillimetres(landscape);
  // The orientation is carried by the page size, with the sides swapped for landscape, so the
  // layout always says portrait and has no margins.
  return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QRectF TPdfOutput::DrawingArea(const QPageLayout&, bool landscape) const { return PdfDrawingArea(landscape); }

// Landscape pages are never scaled up; portrait pages use the PDF scale setting.
int TPdfOutput::DrawingScale(bool landscape) const { return landscape ? 1 : PdfScaleSetting(); }

int TPdfOutput::Resolution() const { return kResolution; }

bool TPdfOutput::Finish(QString& error) {
  // The writer compresses each stream through two 10 MiB buffers of which it uses a few pages.
  std::optional<sheet::TSparseHeapGrowth> sparse(std::in_place);
  if (!EndDocument()) {
    error = QStringLiteral("Le fichier PDF %1 n'a pas pu être dessiné").arg(QDir::toNativeSeparators(FPath));
    return false;
  }
  // The buffer is read only after the writer and the sparse-heap scope are gone.
  FWriter.reset();
  sparse.reset();
  QString reason;
  // The whole buffer is written to the path through the atomic writer.
  if (!text::WriteFileAtomic(FPath, FBuffer.data(), &reason)) {
    error = QStringLiteral("Le fichier PDF %1 n'a pas pu être écrit : %2").arg(QDir::toNativeSeparators(FPath), reason);
    return false;
  }
  return true;
}

QString ProposedPdfName(const QString& dossierName) { return dossierName + QStringLiteral(".pdf"); }

QString ProposedPdfFolder(const QString& dossierFile, const QString& dossiersFolder) {
  if (!dossierFile.isEmpty()) {
    const QFileInfo file(dossierFile);
    const QString folder = file.absolutePath();
    // A folder counts as an unpacked archive's when its path contains "/temp/" in any letter case,
    // or lies under the system's temporary folder.
    const bool unpacked = QDir::fromNativeSeparators(folder).contains(QLatin1String("/temp/"), Qt::CaseInsensitive) ||
                          folder.startsWith(QDir::tempPath());
    if (!unpacked && QFileInfo(folder).isWritable()) return folder;
  }
  return dossiersFolder;
}

QString PdfNotOpenedText(int result) {
  const QString second = result == 27 || result == 31
                             ? QStringLiteral("sans doute du fait d'une association de fichier incorrecte avec Acrobat Reader (erreur ")
                             : QStringLiteral("sans doute du fait d'un problème système (erreur ");
  return QStringLiteral("Le fichier PDF n'a pas pu être ouvert automatiquement,\r\n") + second + QString::number(result) +
         QStringLiteral(").\r\nVous pourrez cependant l'ouvrir dans la fenêtre suivante...");
}

} // namespace zelvane::print
