// The rich-text document: its three documents (body, header, footer), positions and selection, text,
// view settings, layout batches, undo and clearing.
#include "platform/richtext/RichTextDocument.h"

#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/SuspendedLayout.h"
#include "platform/richtext/TextFormats.h"
#include "platform/text/Encoding.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <algorithm>

namespace zelvane::richtext {

namespace {

// Layout at 96 pixels per inch whatever the screen, so that pages do not depend on it.
QImage& LayoutDevice() {
  static QImage device = [] {
    QImage image(1, 1, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(96 / 0.0254));
    image.setDotsPerMeterY(qRound(96 / 0.0254));
    return image;
  }();
  return device;
}

bool IsSeparator(QChar c) {
  const ushort u = c.unicode();
  return u == 0x2029 || u == 0xFDD0 || u == 0xFDD1;
}

} // namespace

TRichTextDocument::TRichTextDocument(QObject* parent) : QObject(parent) {
  FDefaultFormat.setFontFamilies({QStringLiteral("Arial")});
  FDefaultFormat.setFontPointSize(10);
  for (int i = 0; i < 3; ++i) {
    FDocs[i] = new QTextDocument(this);
    Reset(FDocs[i]);
    FCursor[i] = QTextCursor(FDocs[i]);
    FInput[i] = FDefaultFormat;
    connect(FDocs[i], &QTextDocument::contentsChanged, this, &TRichTextDocument::Changed);
  }
  FDocs[0]->setUndoRedoEnabled(true);
  FRenderer = std::make_unique<TPageRenderer>(Parts());
  UpdatePageSize();
}

TRichTextDocument::~TRichTextDocument() = default;

void TRichTextDocument::Reset(QTextDocument* doc) {
  doc->setDocumentMargin(0);
  doc->documentLayout()->setPaintDevice(&LayoutDevice());
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(10);
  // Latin text needs no shaping; skipping it makes layout several times faster.
  font.setStyleStrategy(QFont::PreferNoShaping);
  doc->setDefaultFont(font);
  doc->setUndoRedoEnabled(false);
}

TDocumentParts TRichTextDocument::Parts() {
  TDocumentParts p;
  p.Main = FDocs[0];
  p.Header = FDocs[1];
  p.Footer = FDocs[2];
  p.Page = &FPage;
  return p;
}

void TRichTextDocument::SetPage(const TPageSetup& page) {
  FPage = page;
  UpdatePageSize();
}

void TRichTextDocument::UpdatePageSize() {
  FPage.Width = std::clamp(FPage.Width, 1440, 31680);
  FPage.Height = std::clamp(FPage.Height, 1440, 31680);
  // Margins leave at least an inch of body.
  FPage.MarginL = std::clamp(FPage.MarginL, 0, FPage.Width - 1440);
  FPage.MarginR = std::clamp(FPage.MarginR, 0, FPage.Width - 1440 - FPage.MarginL);
  FPage.MarginT = std::clamp(FPage.MarginT, 0, FPage.Height - 1440);
  FPage.MarginB = std::clamp(FPage.MarginB, 0, FPage.Height - 1440 - FPage.MarginT);
  // The main text is laid out as one flow of the body's width, without a page height: a change
  // then only moves what follows it; the renderer's page map cuts the flow into pages.
  const double width = TwipsToPixels(FPage.BodyWidth());
  for (QTextDocument* d : FDocs)
    if (d->textWidth() != width || d->pageSize().height() >= 0)
      d->setTextWidth(width);
  FRenderer->Invalidate();
  emit ViewChanged();
}

// Positions --------------------------------------------------------------------------------

int TRichTextDocument::ToOutside(const QTextDocument& doc, int inside) const {
  inside = std::clamp(inside, 0, std::max(0, doc.characterCount() - 1));
  return inside + doc.findBlock(inside).blockNumber();
}

int TRichTextDocument::ToInside(const QTextDocument& doc, int outside) const {
  const int last = std::max(0, doc.characterCount() - 1);
  if (outside <= 0)
    return 0;
  // The block k holding the position is the last one with position + k <= outside.
  int lo = 0, hi = doc.blockCount() - 1;
  while (lo < hi) {
    const int mid = (lo + hi + 1) / 2;
    const QTextBlock b = doc.findBlockByNumber(mid);
    if (b.position() + mid <= outside)
      lo = mid;
    else
      hi = mid - 1;
  }
  const QTextBlock b = doc.findBlockByNumber(lo);
  return std::min({outside - lo, b.position() + b.length() - 1, last});
}

int TRichTextDocument::TextLength() const {
  const QTextDocument& d = *Current();
  return ToOutside(d, d.characterCount() - 1);
}

void TRichTextDocument::SetCursor(const QTextCursor& cursor) {
  Cursor() = cursor;
  QTextCharFormat found = cursor.charFormat();
  if (found.isImageFormat() || found.isTableCellFormat())
    found = CharacterPart(found); // in an empty cell the format found is the cell's
  QTextCharFormat f = FDefaultFormat;
  f.merge(found);
  FInput[FPart] = f;
  // Fields do not spread to the text typed after them.
  FInput[FPart].clearProperty(prop::FieldId);
  FInput[FPart].clearProperty(prop::FieldType);
  FInput[FPart].clearProperty(prop::FieldData);
  emit PosChange();
}

int TRichTextDocument::SelStart() const { return ToOutside(*Current(), Cursor().selectionStart()); }

void TRichTextDocument::SetSelStart(int pos) {
  QTextCursor c(Current());
  c.setPosition(ToInside(*Current(), pos));
  SetCursor(c);
}

int TRichTextDocument::SelLength() const {
  return ToOutside(*Current(), Cursor().selectionEnd()) - ToOutside(*Current(), Cursor().selectionStart());
}

void TRichTextDocument::SetSelLength(int length) {
  const int start = SelStart();
  const long long end = std::clamp<long long>(static_cast<long long>(start) + std::max(0, length), 0, EndPosition);
  QTextCursor c(Current());
  c.setPosition(ToInside(*Current(), start));
  c.setPosition(ToInside(*Current(), static_cast<int>(end)), QTextCursor::KeepAnchor);
  Cursor() = c;
  emit PosChange();
}

QString TRichTextDocument::SelText() const {
  const QTextCursor& c = Cursor();
  QString out;
  const QTextDocument& d = *Current();
  for (int i = c.selectionStart(); i < c.selectionEnd(); ++i) {
    const QChar ch = d.characterAt(i);
    if (IsSeparator(ch))
      out += QStringLiteral("\r\n");
    else if (ch.unicode() == 0x2028)
      out += QChar('\v');
    else
      out += ch;
  }
  return out;
}

QString TRichTextDocument::Text() const {
  const QString raw = Current()->toRawText();
  QString out;
  out.reserve(raw.size() + raw.size() / 16);
  for (const QChar ch : raw) {
    if (IsSeparator(ch))
      out += QStringLiteral("\r\n");
    else if (ch.unicode() == 0x2028)
      out += QChar('\v');
    else
      out += ch;
  }
  return out;
}

void TRichTextDocument::SetText(const QString& text) {
  QTextCursor c(Current());
  c.select(QTextCursor::Document);
  c.removeSelectedText();
  InsertPlainText(c, text);
  SetCursor(c);
}

void TRichTextDocument::InsertPlainText(QTextCursor& c, const QString& text) {
  const QTextCharFormat f = FInput[FPart];
  c.beginEditBlock();
  if (c.hasSelection())
    c.removeSelectedText();
  QString run;
  auto flush = [&] {
    if (run.isEmpty())
      return;
    // A list item's marker is drawn in its paragraph's own format: the first text typed into an
    // empty item gives it, so that every marker of a list has the size of its text.
    if (c.block().length() == 1 && c.block().textList())
      c.setBlockCharFormat(f);
    c.insertText(run, f);
    run.clear();
  };
  auto newBlock = [&](bool pageBreak) {
    QTextBlockFormat b = c.blockFormat();
    b.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    if (pageBreak && !c.currentTable() && c.block().length() == 1 && c.block().previous().isValid()) {
      // An empty paragraph just takes the break.
      b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      c.setBlockFormat(b);
      return;
    }
    c.insertBlock(b, f);
    if (pageBreak && !c.currentTable()) {
      b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      c.setBlockFormat(b);
    }
  };
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text.at(i);
    switch (ch.unicode()) {
    case '\r':
      flush();
      if (i + 1 < text.size() && text.at(i + 1) == QChar('\n'))
        ++i;
      newBlock(false);
      break;
    case '\n':
      flush();
      newBlock(false);
      break;
    case '\f':
      flush();
      newBlock(true);
      break;
    case '\v':
      run += QChar(0x2028);
      break;
    case 0x2029: case 0xFDD0: case 0xFDD1: case 0xFFFC:
      break;
    default:
      if (ch.unicode() >= 0x20 || ch == QChar('\t'))
        run += ch;
    }
  }
  flush();
  c.endEditBlock();
}

void TRichTextDocument::SetSelText(const QString& text) {
  QTextCursor& c = Cursor();
  InsertPlainText(c, text);
  emit PosChange();
}

QByteArray TRichTextDocument::RTFSelText() const {
  const QTextCursor& c = Cursor();
  QTextDocument tmp;
  Reset(&tmp);
  if (c.hasSelection()) {
    QTextCursor t(&tmp);
    t.insertFragment(c.selection());
    CopyImageResources(*Current(), tmp);
  }
  return TRtfWriter::Write(tmp);
}

void TRichTextDocument::SetRTFSelText(const QByteArray& rtf) {
  QTextDocument tmp;
  Reset(&tmp);
  TDocumentParts parts;
  parts.Main = &tmp;
  const TRtfReader::TResult r = TRtfReader::Read(rtf, parts);
  QTextCursor& c = Cursor();
  if (!r.Ok) {
    // Not RTF: taken as plain text.
    InsertPlainText(c, zelvane::text::DecodeText(rtf));
    emit PosChange();
    return;
  }
  CopyImageResources(tmp, *Current());
  c.beginEditBlock();
  if (c.hasSelection())
    c.removeSelectedText();
  c.insertFragment(QTextDocumentFragment(&tmp));
  c.endEditBlock();
  SetCursor(c);
}

int TRichTextDocument::RichTextFind(const QString& text, int from, bool matchCase) {
  if (text.isEmpty())
    return -1;
  const QTextDocument::FindFlags flags = matchCase ? QTextDocument::FindCaseSensitively : QTextDocument::FindFlags();
  QTextCursor found = Current()->find(text, ToInside(*Current(), from), flags);
  if (found.isNull())
    return -1;
  SetCursor(found);
  const int start = SelStart();
  EnsureLayout();
  // The found paragraph goes to the top of the view.
  const QRectF r = Current()->documentLayout()->blockBoundingRect(found.block());
  FScrollPosY = PixelsToTwips(r.top());
  emit ViewChanged();
  return start;
}

// View settings ------------------------------------------------------------------------------

void TRichTextDocument::SetViewMode(int mode) { FViewMode = mode; emit ViewChanged(); }
void TRichTextDocument::SetScrollBars(int bars) { FScrollBars = std::clamp(bars, 0, 3); emit ViewChanged(); }
void TRichTextDocument::SetZoomFactor(int percent) { FZoom = std::clamp(percent, 10, 400); emit ViewChanged(); }
void TRichTextDocument::SetControlChars(bool on) {
  FControlChars = on;
  // Marks of spaces, tabs and paragraph ends.
  for (QTextDocument* d : FDocs) {
    QTextOption option = d->defaultTextOption();
    QTextOption::Flags flags = option.flags();
    flags.setFlag(QTextOption::ShowTabsAndSpaces, on);
    flags.setFlag(QTextOption::ShowLineAndParagraphSeparators, on);
    option.setFlags(flags);
    d->setDefaultTextOption(option);
  }
  FRenderer->Invalidate();
  emit ViewChanged();
}
void TRichTextDocument::SetTableGridLines(bool on) { FGridLines = on; emit ViewChanged(); }
void TRichTextDocument::SetLockWindowUpdate(bool on) {
  FLocked = on;
  if (on)
    SuspendLayout();
  if (!on) {
    EnsureLayout();
    emit ViewChanged();
  }
}

void TRichTextDocument::BeginLayoutBatch() {
  if (FBatch++ > 0)
    return;
  EnsureLayout();
  FDocs[0]->pageCount();
  FBatchEdit = QTextCursor(FDocs[0]);
  FBatchEdit.beginEditBlock();
}

void TRichTextDocument::EndLayoutBatch() {
  if (FBatch == 0 || --FBatch > 0)
    return;
  FBatchEdit.endEditBlock();
  FBatchEdit = QTextCursor();
}

void TRichTextDocument::LayoutBatchPoint() {
  if (FBatch == 0)
    return;
  FBatchEdit.endEditBlock();
  FBatchEdit.beginEditBlock();
}

void TRichTextDocument::SuspendLayout() const {
  // Changes made while locked are laid out once, when needed: laying out a document after
  // each small change costs far more than laying it out whole. A batch's edit already waits.
  if (FLayoutSuspended || FBatch > 0)
    return;
  QTextDocument* d = FDocs[0];
  // It keeps the layout's device, so that lines measured meanwhile have the fonts of the layout.
  auto* suspended = new TSuspendedLayout(d);
  suspended->setPaintDevice(&LayoutDevice());
  d->setDocumentLayout(suspended); // the document deletes its previous layout
  FLayoutSuspended = true;
}

void TRichTextDocument::EnsureLayout() const {
  if (!FLayoutSuspended)
    return;
  QTextDocument* d = FDocs[0];
  // Without a page size (a null one: an invalid size still lays out) the new layout does nothing
  // until it has its device; giving the size back then starts the one full layout.
  const QSizeF size = d->pageSize();
  d->setPageSize(QSizeF(0, 0));
  d->setDocumentLayout(nullptr); // a new full layout is made on demand
  d->documentLayout()->setPaintDevice(&LayoutDevice());
  d->setPageSize(size);
  TPageRenderer::CompleteLayout(*d);
  FRenderer->Invalidate();
  FLayoutSuspended = false;
}
void TRichTextDocument::SetScrollPosY(int twips) { FScrollPosY = std::max(0, twips); emit ViewChanged(); }
void TRichTextDocument::SetReadOnly(bool on) { FReadOnly = on; emit ViewChanged(); }
bool TRichTextDocument::UndoEnabled() const { return FDocs[0]->isUndoRedoEnabled(); }
void TRichTextDocument::SetUndoEnabled(bool on) { FDocs[0]->setUndoRedoEnabled(on); }
void TRichTextDocument::Undo() {
  Current()->undo(&Cursor());
  SetCursor(Cursor());
}
void TRichTextDocument::Redo() {
  Current()->redo(&Cursor());
  SetCursor(Cursor());
}

// Document -----------------------------------------------------------------------------------

void TRichTextDocument::RichTextClear() {
  const bool undo = FDocs[0]->isUndoRedoEnabled();
  FDocs[0]->clear();
  Reset(FDocs[0]);
  FDocs[0]->setUndoRedoEnabled(undo);
  UpdatePageSize();
  FCursor[0] = QTextCursor(FDocs[0]);
  FInput[0] = FDefaultFormat;
  FTables.clear();
  emit PosChange();
}

void TRichTextDocument::ReportError(int number, const QString& text) {
  FLastError = text;
  emit Error(number, text);
}

bool TRichTextDocument::RichTextPrintPage(int page) {
  if (!FPrintDevice || page < 1 || page > CurrentPages())
    return false;
  FRenderer->PaintPageOnDevice(*FPrintDevice, page);
  return true;
}

} // namespace zelvane::richtext
