#include "main/output/print/PdfOutput.h"

#include "main/output/print/ChapterSizes.h"
#include "main/output/print/CoverPage.h"
#include "main/output/print/PageFitting.h"
#include "main/output/print/PageStacking.h"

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

namespace zelvane::print {

namespace {
constexpr int kResolution = 600;
constexpr double kAreaWidth = 2380, kAreaHeight = 3410;
} // namespace

QSizeF PdfSheetMillimetres(bool landscape) { return landscape ? QSizeF(297, 210) : QSizeF(210, 297); }

QRectF PdfDrawingArea(bool landscape) {
  const QSizeF sheet = PdfSheetMillimetres(landscape);
  const QSizeF area = landscape ? QSizeF(kAreaHeight, kAreaWidth) : QSizeF(kAreaWidth, kAreaHeight);
  const double mm = std::min(sheet.width() / area.width(), sheet.height() / area.height());
  const QSizeF size = area * mm;
  return QRectF(QPointF((sheet.width() - size.width()) / 2, (sheet.height() - size.height()) / 2), size);
}

TPdfOutput::TPdfOutput(const QString& path) : FPath(path) {
  // The document grows in many small writes: room for a long one from the start.
  FBuffer.buffer().reserve(1 << 20);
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
  return QRectF(QPointF(0, 0), layout.fullRect(QPageLayout::Millimeter).size());
}

TPagedOutput::TGeometry TPagedOutput::Geometry(bool landscape) const {
  TGeometry g;
  g.Layout = Layout(landscape);
  const int dpi = Resolution();
  const QRectF area = DrawingArea(g.Layout, landscape);
  const double pixelsPerMm = dpi / 25.4;
  const QRect paper(int(std::lround(area.left() * pixelsPerMm)), int(std::lround(area.top() * pixelsPerMm)),
                    int(std::lround(area.width() * pixelsPerMm)), int(std::lround(area.height() * pixelsPerMm)));
  // A larger drawing on the same area: the page is drawn at a lower resolution.
  g.Dpi = double(dpi) / std::max(1, DrawingScale(landscape));
  g.Paper = QRect(paper.topLeft() * (g.Dpi / dpi), paper.size() * (g.Dpi / dpi));
  return g;
}

bool TPagedOutput::PrintableTwips(const sheet::TBook& book, QSizeF& size) const {
  const sheet::TPrintSettings& s = book.Print();
  const TGeometry g = Geometry(s.Landscape);
  size = QSizeF((g.Paper.width() / g.Dpi - s.MarginLeft - s.MarginRight) * 1440,
                (g.Paper.height() / g.Dpi - s.MarginTop - s.MarginBottom) * 1440);
  return size.width() > 0 && size.height() > 0;
}

void TPagedOutput::Output(sheet::TBook& book, int /*kind*/) {
  book.SetPrintCenter(true, false);
  // Each page is drawn at the book's print scale at most ("IM_EVAL2", "ZoomPDF"), smaller to fit
  // its paper.
  sheet::view::TPagePrinter printer(book, book.Sheet());
  const sheet::view::TRangeRenderer renderer(book, book.Sheet());
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const int count = int(areas.size());
  const TGeometry g = Geometry(book.Print().Landscape);
  const std::unique_ptr<TCoverText> cover = std::move(FCover);
  const std::vector<double> tops = std::exchange(FTops, {});
  // The element's pages at one scale.
  std::vector<double> scales;
  const TPageFitter fitter(book, book.Sheet());
  if (!cover) {
    std::vector<sheet::view::TPrintBlock> blocks;
    for (const sheet::TArea& area : areas) blocks.push_back(PageBlock(area, tr1, tr2, tc1, tc2));
    QSizeF room;
    if (PrintableTwips(book, room)) scales = fitter.ElementScales(blocks, room);
  }
  int index = 0;
  for (int n = 0; n < count; ++n) {
    const double top = cover || size_t(n) >= tops.size() || FPages.empty() ? -1 : tops[size_t(n)];
    const sheet::view::TPrintPage page{PageBlock(areas[size_t(n)], tr1, tr2, tc1, tc2)};
    if (top < 0) {
      auto kept = std::make_unique<TPage>();
      kept->Layout = g.Layout;
      kept->Dpi = g.Dpi;
      kept->Paper = g.Paper;
      kept->Settings = printer.Settings();
      kept->Index = ++index;
      kept->Book = book.TableName();
      kept->Sheet = book.SheetName(book.Sheet());
      FPages.push_back(std::move(kept));
      ++FPageCount;
    }
    TPage& kept = *FPages.back();
    TPage::TBody& drawn = kept.Bodies.emplace_back();
    QPainter body(drawn.Picture.get());
    const sheet::TPrintSettings& s = printer.Settings();
    auto inches = [&g](double v) { return int(std::lround(v * g.Dpi)); };
    const QRect printable = g.Paper.adjusted(inches(s.MarginLeft), inches(s.MarginTop), -inches(s.MarginRight), -inches(s.MarginBottom));
    if (cover) {
      PaintCover(body, printable, g.Dpi, *cover);
    } else {
      QRect target = printable.adjusted(0, top > 0 ? int(std::lround(top / 1440 * g.Dpi)) : 0, 0, 0);
      // A target as tall as the block at the element's scale: the fit to it is that scale.
      if (size_t(n) < scales.size())
        target.setHeight(std::min(target.height(), int(std::ceil(renderer.BlockTwips(page.Block).height() * scales[size_t(n)] * g.Dpi / 1440))));
      printer.PaintFitted(body, target, g.Dpi, page.Block);
      // Where PaintFitted drew the block: at its fit to the target, centred across, at the top.
      const QSizeF twips = renderer.BlockTwips(page.Block);
      drawn.Scale = printer.BlockScale(page.Block, QSizeF(target.size()) * (1440 / g.Dpi));
      const QSizeF size = twips * (drawn.Scale * g.Dpi / 1440);
      drawn.Drawn = QRectF(QPointF(target.left() + std::max(0.0, (target.width() - size.width()) / 2), target.top()), size);
      drawn.Points = DrawnPoints(fitter.SmallestFont(page.Block), drawn.Scale, g.Dpi);
      drawn.Chapter = int(FChapters.size()) - 1;
    }
    body.end();
    if (top < 0 && OnPage) OnPage();
  }
}

void TPagedOutput::SetCover(const TCoverText& cover) { FCover = cover.Empty() ? nullptr : std::make_unique<TCoverText>(cover); }

bool TPagedOutput::EndDocument() {
  const int last = FLastPage > 0 ? FLastPage : int(FPages.size());
  // The scale of each block: its chapter's one size of text.
  std::vector<TDrawnBlock> blocks;
  for (size_t p = 0; p < FPages.size(); ++p)
    for (const TPage::TBody& body : FPages[p]->Bodies) blocks.push_back({body.Chapter, int(p), body.Scale, body.Points});
  const std::vector<double> chapterScales = ChapterScales(blocks, FChapters);
  size_t block = 0;
  for (const std::unique_ptr<TPage>& page : FPages) {
    Device().setPageLayout(page->Layout);
    if (!FPainter) {
      FPainter = std::make_unique<QPainter>();
      if (!FPainter->begin(&Device())) return false;
    } else {
      Device().newPage();
    }
    const double factor = double(Resolution()) / page->Dpi;
    FPainter->save();
    FPainter->scale(factor, factor);
    // Stacked blocks at one scale, blocks of a chapter at its scale: each moved and shrunk to its place.
    std::vector<QRectF> drawn, placed;
    std::vector<double> scales, targets;
    for (const TPage::TBody& body : page->Bodies) {
      drawn.push_back(body.Drawn);
      scales.push_back(body.Scale);
      targets.push_back(chapterScales[block++]);
    }
    if (std::all_of(scales.begin(), scales.end(), [](double s) { return s > 0; })) {
      if (page->Bodies.size() > 1 && std::all_of(page->Bodies.begin(), page->Bodies.end(), [](const TPage::TBody& b) { return b.Chapter < 0; }))
        placed = AtOneScale(drawn, scales);
      else if (targets != scales)
        placed = AtScales(drawn, scales, targets);
    }
    // The recordings' coordinates are device pixels here.
    for (size_t i = 0; i < page->Bodies.size(); ++i) {
      FPainter->save();
      if (i < placed.size() && drawn[i].width() > 0) {
        FPainter->translate(placed[i].topLeft());
        FPainter->scale(placed[i].width() / drawn[i].width(), placed[i].width() / drawn[i].width());
        FPainter->translate(-drawn[i].topLeft());
      }
      page->Bodies[i].Picture->Play(*FPainter);
      FPainter->restore();
    }
    sheet::view::PaintHeaderFooter(*FPainter, page->Paper, page->Dpi, page->Settings, page->Index, last, page->Book, page->Sheet);
    FPainter->restore();
  }
  FPages.clear();
  FChapters.clear();
  // Nothing drawn: an empty first page keeps the document valid.
  if (!FPainter) FPainter = std::make_unique<QPainter>(&Device());
  const bool ok = FPainter->isActive();
  FPainter->end();
  FPainter.reset();
  return ok;
}

QPageLayout TPdfOutput::Layout(bool landscape) const {
  const QSizeF mm = PdfSheetMillimetres(landscape);
  return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

QRectF TPdfOutput::DrawingArea(const QPageLayout&, bool landscape) const { return PdfDrawingArea(landscape); }

int TPdfOutput::DrawingScale(bool landscape) const { return landscape ? 1 : PdfScaleSetting(); }

int TPdfOutput::Resolution() const { return kResolution; }

bool TPdfOutput::Finish(QString& error) {
  // The writer compresses each stream through two 10 MiB buffers of which it uses a few pages.
  std::optional<sheet::TSparseHeapGrowth> sparse(std::in_place);
  if (!EndDocument()) {
    error = QStringLiteral("Le fichier PDF %1 n'a pas pu être dessiné").arg(QDir::toNativeSeparators(FPath));
    return false;
  }
  FWriter.reset();
  sparse.reset();
  QString reason;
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
