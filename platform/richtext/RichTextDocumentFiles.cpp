// Saving, loading and printing of the rich-text document.
#include "platform/richtext/NativeFormat.h"
#include "platform/text/FileRead.h"
#include <cerrno>
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/PlatformTexts.h"

#include <QFile>
#include <QPrinter>
#include <QTextBlock>
#include <QTextFrame>

namespace zelvane::richtext {

namespace {

int HighestFieldId(const QTextDocument& doc) {
  int id = 0;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      id = std::max(id, it.fragment().charFormat().intProperty(prop::FieldId));
  return id;
}

int HighestTableId(QTextFrame* frame) {
  int id = 0;
  for (QTextFrame* f : frame->childFrames()) {
    id = std::max(id, f->format().intProperty(prop::TableId));
    id = std::max(id, HighestTableId(f));
  }
  return id;
}

} // namespace

QByteArray TRichTextDocument::RichTextSaveToMemory() const {
  return TNativeFormat::Save(const_cast<TRichTextDocument*>(this)->Parts());
}

// Undo and redo are switched off in all three parts while the content is replaced, so the loaded
// text does not become undoable steps. Each part gets its earlier setting back whatever the
// outcome. Id counters, cursors and input formats are reset only after a successful read.
bool TRichTextDocument::RichTextLoadFromMemory(const QByteArray& data) {
  TDocumentParts parts = Parts();
  // One saved undo setting per part, indexed like FDocs.
  bool undo[3];
  for (int i = 0; i < 3; ++i) {
    undo[i] = FDocs[i]->isUndoRedoEnabled();
    FDocs[i]->setUndoRedoEnabled(false);
  }
  QString error;
  bool ok = false;
  bool waiting = false;
  // Native data is tried first, then RTF. Anything else leaves ok false and carries a message, and
  // the parts are left as Parts() returned them.
  if (TNativeFormat::LooksNative(data)) {
    ok = TNativeFormat::Load(data, parts, error);
  } else if (TRtfReader::LooksLikeRtf(data)) {
    // Read with the layout waiting, then laid out once: laying out each table again after every
    // cell read takes minutes on a long report. The header and footer of an RTF file are kept,
    // the page setup too.
    waiting = !FLayoutSuspended;
    // waiting is true only when this call started the suspension, so only that case lays out again
    // further down. A suspension begun by a caller is left in place.
    SuspendLayout();
    const TRtfReader::TResult r = TRtfReader::Read(data, parts);
    ok = r.Ok;
    error = r.Error;
    // Header and footer bits are only ever added here, never cleared. An RTF file with a header
    // but no footer sets hfHeader and keeps any hfFooter bit already set.
    if (ok && (!FDocs[1]->isEmpty() || !FDocs[2]->isEmpty()))
      FPage.HeaderFooter |= (FDocs[1]->isEmpty() ? 0 : hfHeader) | (FDocs[2]->isEmpty() ? 0 : hfFooter);
  } else {
    error = text::PlatformText(9550, "The data is not a document that can be read.");
  }
  // This runs after a failed read too, so margins and undo settings are always back before the
  // error is reported.
  for (int i = 0; i < 3; ++i) {
    FDocs[i]->setDocumentMargin(0);
    FDocs[i]->setUndoRedoEnabled(undo[i]);
  }
  // The single layout pass after the RTF read happens only if this call suspended layout and
  // FLocked is not set.
  if (waiting && !FLocked)
    EnsureLayout();
  if (!ok) {
    ReportError(2, error);
    return false;
  }
  // The cached table pointers belong to the replaced content, so the map is emptied. Table() fills
  // it again by searching the stored ids.
  FTables.clear();
  int tables = 0, fields = 0;
  for (QTextDocument* d : FDocs) {
    tables = std::max(tables, HighestTableId(d->rootFrame()));
    fields = std::max(fields, HighestFieldId(*d));
  }
  // Both counters only grow. With loaded tables up to id 7 and FNextTableId at 3, the next new
  // table gets 8. A lower loaded maximum leaves the counter as it was, so an id is never handed
  // out twice.
  FNextTableId = std::max(FNextTableId, tables + 1);
  FFieldCount = std::max(FFieldCount, fields);
  UpdatePageSize();
  // Each part's cursor goes back to its start, and typing there uses the default format again.
  for (int i = 0; i < 3; ++i) {
    FCursor[i] = QTextCursor(FDocs[i]);
    FInput[i] = FDefaultFormat;
  }
  SetCursor(Cursor());
  return true;
}

// PDF is written by the renderer after an up-to-date layout. Every other format first builds the
// whole byte array, so an unknown format fails before any file is touched.
bool TRichTextDocument::RichTextSaveFile(const QString& file, int format) {
  if (format == sfPdf) {
    EnsureLayout();
    QString error;
    if (!FRenderer->WritePdf(file, error)) {
      ReportError(3, error);
      return false;
    }
    return true;
  }
  QByteArray data;
  switch (format) {
  case sfRtf:
  // RTF and Word document both use the RTF writer.
  case sfWordDocument: data = TRtfWriter::Write(Parts()); break;
  case sfNative: data = RichTextSaveToMemory(); break;
  case sfPlainText: {
    // Text() reads the selected part, so FPart is set to 0 (the main text) for the read and put
    // back afterwards. Plain text therefore always saves the body, whichever part is selected.
    const int part = FPart;
    FPart = 0;
    data = Text().toUtf8();
    FPart = part;
    break;
  }
  default:
    ReportError(4, text::PlatformText(9551, "Unknown file format %1.").arg(format));
    return false;
  }
  QString why;
  // The bytes go to WriteFileAtomic in one call, and its reason text is put into the message.
  if (!text::WriteFileAtomic(file, data, &why)) {
    ReportError(3, text::PlatformText(9552, "The file \"%1\" cannot be written: %2").arg(file, why));
    return false;
  }
  return true;
}

bool TRichTextDocument::RichTextLoadFile(const QString& file, int format) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    // errno is taken right after the failed open, before building the message can change it.
    const int code = errno;
    ReportError(2, text::PlatformText(9553, "The file \"%1\" cannot be read: %2").arg(file, text::FileErrorText(in, code)));
    return false;
  }
  const QByteArray data = in.readAll();
  // Plain text is decoded as UTF-8 into a cleared document. Any other format value is not checked
  // here: RichTextLoadFromMemory recognises native or RTF data by its content.
  if (format == sfPlainText) {
    RichTextClear();
    SetText(QString::fromUtf8(data));
    return true;
  }
  if (!RichTextLoadFromMemory(data)) {
    // RichTextLoadFromMemory has already reported its own error; this second report puts
    // FLastError's text together with the file name.
    ReportError(2, text::PlatformText(9553, "The file \"%1\" cannot be read: %2").arg(file, FLastError));
    return false;
  }
  return true;
}

// Pages count from 1. A fromPage below 1 becomes 1, a toPage of 0 or less means the last page, and
// a larger toPage is cut to the page count. With 5 pages, Print(p, 0, 9) prints pages 1 to 5. A
// range that ends up empty returns false before the printer is touched.
bool TRichTextDocument::Print(QPrinter& printer, int fromPage, int toPage) {
  const int pages = CurrentPages();
  fromPage = std::max(1, fromPage);
  toPage = toPage <= 0 ? pages : std::min(toPage, pages);
  if (fromPage > toPage)
    return false;
  // The job prints whole pages of the document's size; the printer keeps its own page and margins
  // for whoever reads them next.
  const bool fullPage = printer.fullPage();
  const QPageLayout layout = printer.pageLayout();
  // Puts back the printer's full-page setting and page layout on every exit after they were
  // changed, including when the painter cannot start.
  const auto restore = [&] {
    printer.setFullPage(fullPage);
    printer.setPageLayout(layout);
  };
  printer.setFullPage(true);
  // Twips become inches at 1440 per inch: 12240 by 15840 twips gives 8.5 by 11 inches.
  printer.setPageSize(QPageSize(QSizeF(FPage.Width / 1440.0, FPage.Height / 1440.0), QPageSize::Inch));
  QPainter painter;
  if (!painter.begin(&printer)) {
    restore();
    ReportError(5, text::PlatformText(9554, "The printer cannot be started."));
    return false;
  }
  // FPrintDevice holds the print painter only while the pages are drawn. Its earlier value is put
  // back before the painter ends.
  QPainter* previous = FPrintDevice;
  FPrintDevice = &painter;
  for (int p = fromPage; p <= toPage; ++p) {
    RichTextPrintPage(p);
    // A new page is started only between pages, so no blank sheet follows the last one.
    if (p < toPage)
      printer.newPage();
  }
  FPrintDevice = previous;
  painter.end();
  restore();
  return true;
}

} // namespace zelvane::richtext
