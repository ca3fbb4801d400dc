#include "main/output/print/PdfOutput.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/PagePrinter.h"
#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>

namespace zelvane::print {

namespace {
constexpr double kUnitMm = 210.0 / 2380.0;
constexpr int kResolution = 600;
} // namespace

QSizeF PdfPageMillimetres(bool landscape, int pdfScale) {
  if (landscape) return QSizeF(3410 * kUnitMm, 2380 * kUnitMm);
  return QSizeF(2380 * pdfScale * kUnitMm, 3410 * pdfScale * kUnitMm);
}

TPdfOutput::TPdfOutput(const QString& path) : FPath(path) {
  FBuffer.open(QIODevice::WriteOnly);
  FWriter = std::make_unique<QPdfWriter>(&FBuffer);
  FWriter->setResolution(kResolution);
  FWriter->setCreator(QStringLiteral("ZELVANE 7"));
  FWriter->setTitle(QFileInfo(path).completeBaseName());
}

TPagedOutput::~TPagedOutput() = default;

void TPagedOutput::EndPainter() {
  if (FPainter && FPainter->isActive()) FPainter->end();
  FPainter.reset();
}

void TPagedOutput::Output(sheet::TBook& book, int /*kind*/) {
  book.SetPrintCenter(true, false);
  sheet::view::TPagePrinter printer(book, book.Sheet());
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const int count = int(areas.size());
  const int dpi = Resolution();
  for (int n = 0; n < count; ++n) {
    const QPageLayout layout = Layout(book.Print().Landscape);
    Device().setPageLayout(layout);
    if (!FPainter) {
      FPainter = std::make_unique<QPainter>();
      if (!FPainter->begin(&Device())) throw std::runtime_error("cannot draw the pages");
    } else {
      Device().newPage();
    }
    sheet::view::TPrintPage page{sheet::view::TPrintBlock{areas[size_t(n)], tr1, tr2, tc1, tc2}};
    if (page.Block.HasTitleRows() && areas[size_t(n)].Row1 <= tr2) page.Block.TitleRow2 = -1;
    if (page.Block.HasTitleCols() && areas[size_t(n)].Col1 <= tc2) page.Block.TitleCol2 = -1;
    const QSizeF inches = layout.fullRect(QPageLayout::Inch).size();
    const QRect paper(0, 0, int(inches.width() * dpi), int(inches.height() * dpi));
    FPainter->save();
    printer.PaintPage(*FPainter, paper, dpi, page, n + 1, count);
    FPainter->restore();
    ++FPages;
    if (OnPage) OnPage();
  }
}

bool TPagedOutput::EndDocument() {
  // Nothing drawn: an empty first page keeps the document valid.
  if (!FPainter) FPainter = std::make_unique<QPainter>(&Device());
  const bool ok = FPainter->isActive();
  FPainter->end();
  FPainter.reset();
  return ok;
}

QPageLayout TPdfOutput::Layout(bool landscape) const {
  const QSizeF mm = PdfPageMillimetres(landscape, landscape ? 1 : PdfScaleSetting());
  return QPageLayout(QPageSize(mm, QPageSize::Millimeter), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

int TPdfOutput::Resolution() const { return kResolution; }

bool TPdfOutput::Finish(QString& error) {
  EndDocument();
  FWriter.reset();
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

} // namespace zelvane::print
