#include "platform/richtext/PageRenderer.h"

#include "platform/richtext/RichTextTypes.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/PlatformTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextFrame>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <memory>

namespace zelvane::richtext {

TPageRenderer::TPageRenderer(const TDocumentParts& parts) : FParts(parts) {
  FFollow = QObject::connect(FParts.Main, &QTextDocument::contentsChange, FParts.Main,
                             [this](int from, int removed, int added) { FMap.Changed(from, removed, added); });
}

TPageRenderer::~TPageRenderer() { QObject::disconnect(FFollow); }

void TPageRenderer::CompleteLayout(QTextDocument& doc) {
  doc.documentLayout()->documentSize(); // lays out what is pending
  // The root frame always ends with a block, which has at least one line once laid out.
  const QTextBlock last = doc.lastBlock();
  if (last.isValid() && (!last.layout() || last.layout()->lineCount() == 0)) doc.markContentsDirty(0, doc.characterCount());
}

const std::vector<TPageSlice>& TPageRenderer::Pages() const {
  CompleteLayout(*FParts.Main);
  return FMap.Pages(*FParts.Main, BodyHeight());
}

int TPageRenderer::PageCount() const { return std::max(1, int(Pages().size())); }

QSizeF TPageRenderer::PageSize() const {
  return QSizeF(TwipsToPixels(FParts.Page->Width), TwipsToPixels(FParts.Page->Height));
}

double TPageRenderer::BodyHeight() const { return TwipsToPixels(FParts.Page->BodyHeight()); }

void TPageRenderer::PaintPart(QPainter& painter, const QTextDocument& part, int page, bool header) const {
  const TPageSetup& p = *FParts.Page;
  if (part.isEmpty())
    return;
  // Page-number fields show the number of this page.
  std::unique_ptr<QTextDocument> copy(part.clone());
  copy->setDocumentMargin(0);
  copy->documentLayout()->setPaintDevice(part.documentLayout()->paintDevice());
  copy->setTextWidth(TwipsToPixels(p.BodyWidth()));
  QList<std::tuple<int, int, QTextCharFormat>> fields;
  for (QTextBlock b = copy->begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextCharFormat f = it.fragment().charFormat();
      if (f.intProperty(prop::FieldType) == ftPageNumber)
        fields << std::make_tuple(it.fragment().position(), it.fragment().length(), f);
    }
  for (int i = fields.size() - 1; i >= 0; --i) {
    const auto& [pos, len, f] = fields[i];
    const int start = f.hasProperty(prop::FieldData) ? f.intProperty(prop::FieldData) : p.FirstPageNumber;
    QTextCursor c(copy.get());
    c.setPosition(pos);
    c.setPosition(pos + len, QTextCursor::KeepAnchor);
    c.insertText(QString::number(start + page - 1), f);
  }
  const double height = copy->size().height();
  const double y = header ? TwipsToPixels(p.HeaderDistance)
                          : TwipsToPixels(p.Height - p.FooterDistance) - height;
  painter.save();
  painter.translate(TwipsToPixels(p.MarginL), y);
  copy->drawContents(&painter);
  painter.restore();
}

void TPageRenderer::PaintFrames(QPainter& painter, const QRectF& clip) const {
  // Paragraph frame lines, which the text layout does not draw; none when no paragraph format has them.
  QTextDocument* d = FParts.Main;
  const QList<QTextFormat> formats = d->allFormats();
  if (std::none_of(formats.begin(), formats.end(), [](const QTextFormat& f) { return f.isBlockFormat() && (f.intProperty(prop::FrameStyle) & 0x0F); }))
    return;
  QAbstractTextDocumentLayout* layout = d->documentLayout();
  QTextBlock b = d->begin();
  QPen pen(Qt::black);
  pen.setWidthF(1.0);
  painter.setPen(pen);
  for (; b.isValid(); b = b.next()) {
    const int frame = b.blockFormat().intProperty(prop::FrameStyle);
    if (!(frame & 0x0F))
      continue;
    QRectF r = layout->blockBoundingRect(b);
    if (!r.intersects(clip))
      continue;
    const QTextBlockFormat f = b.blockFormat();
    const double gap = TwipsToPixels(f.intProperty(prop::FrameDistance));
    r = QRectF(r.left() + f.leftMargin() - gap, r.top() + f.topMargin() - gap,
               r.width() - f.leftMargin() - f.rightMargin() + 2 * gap,
               r.height() - f.topMargin() - f.bottomMargin() + 2 * gap);
    if (frame & fsLeft) painter.drawLine(r.topLeft(), r.bottomLeft());
    if (frame & fsRight) painter.drawLine(r.topRight(), r.bottomRight());
    if (frame & fsTop) painter.drawLine(r.topLeft(), r.topRight());
    if (frame & fsBottom) painter.drawLine(r.bottomLeft(), r.bottomRight());
  }
}

void TPageRenderer::PaintGrid(QPainter& painter, const QRectF& clip) const {
  QTextDocument* d = FParts.Main;
  QAbstractTextDocumentLayout* layout = d->documentLayout();
  QPen pen(QColor(160, 160, 160));
  pen.setStyle(Qt::DotLine);
  pen.setWidthF(0);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  for (QTextFrame* f : d->rootFrame()->childFrames()) {
    auto* t = qobject_cast<QTextTable*>(f);
    if (!t)
      continue;
    const QRectF tr = layout->frameBoundingRect(t);
    if (!tr.intersects(clip))
      continue;
    for (int r = 0; r < t->rows(); ++r)
      for (int c = 0; c < t->columns(); ++c) {
        const QTextTableCell cell = t->cellAt(r, c);
        const QTextBlock first = d->findBlock(cell.firstPosition());
        const QTextBlock last = d->findBlock(cell.lastPosition());
        QRectF cr = layout->blockBoundingRect(first).united(layout->blockBoundingRect(last));
        painter.drawRect(cr);
      }
  }
}

int TPageRenderer::PageAt(double layoutY) const { return TPageMap::PageIndexAt(Pages(), layoutY) + 1; }

QPointF TPageRenderer::LayoutToPage(const QPointF& layout, int& page) const {
  const std::vector<TPageSlice>& pages = Pages();
  const int k = TPageMap::PageIndexAt(pages, layout.y());
  page = k + 1;
  return QPointF(layout.x() + TwipsToPixels(FParts.Page->MarginL),
                 layout.y() - pages[size_t(k)].Origin() + TwipsToPixels(FParts.Page->MarginT));
}

QPointF TPageRenderer::PageToLayout(const QPointF& inPage, int page) const {
  const std::vector<TPageSlice>& pages = Pages();
  const size_t k = size_t(std::clamp(page - 1, 0, int(pages.size()) - 1));
  double y = pages[k].Origin() + std::clamp(inPage.y() - TwipsToPixels(FParts.Page->MarginT), 0.0, BodyHeight() - 1);
  // Below the page's last unit: still on this page, not on the next one's first line.
  if (k + 1 < pages.size()) y = std::min(y, pages[k + 1].Top - 0.1);
  return QPointF(inPage.x() - TwipsToPixels(FParts.Page->MarginL), std::max(y, pages[k].Top));
}

void TPageRenderer::PaintPage(QPainter& painter, int page, const TPaintOptions& options) const {
  const TPageSetup& p = *FParts.Page;
  QTextDocument* d = FParts.Main;
  const std::vector<TPageSlice>& pages = Pages();
  const size_t k = size_t(std::clamp(page - 1, 0, int(pages.size()) - 1));
  const TPageSlice& slice = pages[k];
  const double bodyW = TwipsToPixels(p.BodyWidth());
  const double top = slice.Origin();
  // The page's slice of the flow, with the bottom border of a row cut at its foot.
  const double bottom = k + 1 < pages.size() ? pages[k + 1].Top + slice.Tail : std::max(top + BodyHeight(), d->size().height());
  painter.save();
  painter.translate(TwipsToPixels(p.MarginL), TwipsToPixels(p.MarginT) - top);
  QRectF clip(0, top, bodyW, bottom - top);
  // A view draws only what it shows of the page.
  if (options.Visible.isValid())
    clip = clip.intersected(QRectF(0, top + options.Visible.top() - TwipsToPixels(p.MarginT), bodyW, options.Visible.height()));
  painter.setClipRect(clip.adjusted(-TwipsToPixels(p.MarginL), 0, TwipsToPixels(p.MarginR), 0));
  QAbstractTextDocumentLayout::PaintContext ctx;
  // A line touching the slice's edge belongs to the page before or after: left out, not drawn
  // clipped into this one.
  ctx.clip = clip.adjusted(0, 0.1, 0, -0.1);
  ctx.palette.setColor(QPalette::Text, Qt::black);
  ctx.cursorPosition = options.CursorPosition;
  ctx.selections = options.Selections;
  if (!clip.isEmpty()) {
    d->documentLayout()->draw(&painter, ctx);
    PaintFrames(painter, clip);
    if (options.GridLines)
      PaintGrid(painter, clip);
  }
  painter.restore();
  if ((p.HeaderFooter & hfHeader) && FParts.Header)
    PaintPart(painter, *FParts.Header, page, true);
  if ((p.HeaderFooter & hfFooter) && FParts.Footer)
    PaintPart(painter, *FParts.Footer, page, false);
}

void TPageRenderer::PaintPageOnDevice(QPainter& painter, int page) const {
  QPaintDevice* device = painter.device();
  const double sx = device ? device->logicalDpiX() / 96.0 : 1.0;
  const double sy = device ? device->logicalDpiY() / 96.0 : 1.0;
  painter.save();
  painter.scale(sx, sy);
  PaintPage(painter, page);
  painter.restore();
}

namespace {

QString PdfNotStarted() { return text::PlatformText(9560, "The PDF file cannot be started."); }

// A PDF text string: UTF-16 with its byte-order mark, in hexadecimal.
QByteArray PdfText(const QString& text) {
  QByteArray hex = "<FEFF";
  for (const QChar c : text) hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
  return hex + ">";
}

// The document information appended as an incremental update: a new information dictionary, its
// cross-reference section and a trailer pointing back to the previous one.
bool AppendInfo(QByteArray& pdf, const TPdfInfo& info) {
  const int at = pdf.lastIndexOf("startxref");
  const int trailer = pdf.lastIndexOf("trailer");
  if (at < 0 || trailer < 0) return false;
  const QByteArray previous = pdf.mid(at + 9).trimmed().split('\n').value(0).trimmed();
  const QByteArray tail = pdf.mid(trailer, at - trailer);
  auto entry = [&](const char* key) {
    const int k = tail.indexOf(key);
    if (k < 0) return QByteArray();
    int e = k + int(qstrlen(key));
    while (e < tail.size() && tail[e] == ' ') ++e;
    int end = e;
    while (end < tail.size() && tail[end] != '/' && tail[end] != '>') ++end;
    return tail.mid(e, end - e).trimmed();
  };
  const int size = entry("/Size").toInt();
  const QByteArray root = entry("/Root");
  if (size <= 0 || root.isEmpty() || previous.isEmpty()) return false;
  if (!pdf.endsWith('\n')) pdf += '\n';
  const qsizetype object = pdf.size();
  pdf += QByteArray::number(size) + " 0 obj\n<<";
  if (!info.Title.isEmpty()) pdf += " /Title " + PdfText(info.Title);
  if (!info.Author.isEmpty()) pdf += " /Author " + PdfText(info.Author);
  if (!info.Creator.isEmpty()) pdf += " /Creator " + PdfText(info.Creator);
  pdf += " /Producer " + PdfText(info.Creator.isEmpty() ? QStringLiteral("Qt") : info.Creator) + " >>\nendobj\n";
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 1\n0000000000 65535 f \n" + QByteArray::number(size) + " 1\n" +
         QByteArray::number(object).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<< /Size " + QByteArray::number(size + 1) + " /Root " + root + " /Info " + QByteArray::number(size) +
         " 0 R /Prev " + previous + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
  return true;
}

} // namespace

bool TPageRenderer::WritePdf(const QString& file, QString& error) const {
  QString why;
  const bool written = text::WriteFileAtomic(file, [&](QFile& out, QString* reason) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setTitle(FInfo.Title);
    pdf.setCreator(FInfo.Creator);
    const TPageSetup& p = *FParts.Page;
    pdf.setPageSize(QPageSize(QSizeF(p.Width / 20.0, p.Height / 20.0), QPageSize::Point));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(1200);
    QPainter painter;
    if (!painter.begin(&pdf)) {
      *reason = PdfNotStarted();
      return false;
    }
    const int pages = PageCount();
    const double scale = 1200.0 / 96.0;
    for (int i = 1; i <= pages; ++i) {
      painter.save();
      painter.scale(scale, scale);
      PaintPage(painter, i);
      painter.restore();
      if (i < pages)
        pdf.newPage();
    }
    painter.end();
    QByteArray bytes = buffer.data();
    if (!FInfo.Author.isEmpty()) AppendInfo(bytes, FInfo);
    return out.write(bytes) == bytes.size() && out.error() == QFileDevice::NoError;
  }, &why);
  if (!written) {
    error = why == PdfNotStarted() ? why : text::PlatformText(9552, "The file \"%1\" cannot be written: %2").arg(file, why);
    return false;
  }
  return true;
}

} // namespace zelvane::richtext
