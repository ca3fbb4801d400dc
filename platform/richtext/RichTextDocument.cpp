#include "platform/richtext/RichTextDocument.h"

#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/richtext/SuspendedLayout.h"
#include "platform/richtext/TextFormats.h"
#include "platform/text/Encoding.h"
#include "platform/text/PlatformTexts.h"

#include <QAbstractTextDocumentLayout>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextList>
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
  const QSizeF body(TwipsToPixels(FPage.BodyWidth()), TwipsToPixels(FPage.BodyHeight()));
  if (FDocs[0]->pageSize() != body)
    FDocs[0]->setPageSize(body);
  for (int i = 1; i < 3; ++i)
    if (FDocs[i]->textWidth() != body.width())
      FDocs[i]->setTextWidth(body.width());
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

// Character format ---------------------------------------------------------------------------

QTextCharFormat TRichTextDocument::ReadCharFormat() const {
  const QTextCursor& c = Cursor();
  if (!c.hasSelection())
    return FInput[FPart];
  QTextCursor t(c.document());
  t.setPosition(c.selectionStart() + 1);
  QTextCharFormat f = FDefaultFormat;
  f.merge(t.charFormat());
  return f;
}

void TRichTextDocument::MergeChar(const QTextCharFormat& format) {
  QTextCursor& c = Cursor();
  if (c.hasSelection())
    c.mergeCharFormat(format);
  FInput[FPart].merge(format);
}

QString TRichTextDocument::FontName() const {
  const QStringList f = ReadCharFormat().fontFamilies().toStringList();
  return f.isEmpty() ? QStringLiteral("Arial") : f.first();
}

void TRichTextDocument::SetFontName(const QString& name) {
  if (name.trimmed().isEmpty())
    return;
  QTextCharFormat f;
  f.setFontFamilies({name});
  MergeChar(f);
}

int TRichTextDocument::FontSize() const {
  const double pt = ReadCharFormat().fontPointSize();
  return pt > 0 ? qRound(pt) : 10;
}

void TRichTextDocument::SetFontSize(int points) {
  QTextCharFormat f;
  f.setFontPointSize(std::clamp(points, 1, 1638));
  MergeChar(f);
}

int TRichTextDocument::FontBold() const { return ReadCharFormat().fontWeight() >= QFont::Bold ? 1 : 0; }
void TRichTextDocument::SetFontBold(int on) {
  QTextCharFormat f;
  f.setFontWeight(on ? QFont::Bold : QFont::Normal);
  MergeChar(f);
}
int TRichTextDocument::FontItalic() const { return ReadCharFormat().fontItalic() ? 1 : 0; }
void TRichTextDocument::SetFontItalic(int on) {
  QTextCharFormat f;
  f.setFontItalic(on != 0);
  MergeChar(f);
}
int TRichTextDocument::FontUnderline() const { return ReadCharFormat().fontUnderline() ? 1 : 0; }
void TRichTextDocument::SetFontUnderline(int on) {
  QTextCharFormat f;
  f.setFontUnderline(on != 0);
  MergeChar(f);
}

int TRichTextDocument::ForeColor() const {
  const QTextCharFormat f = ReadCharFormat();
  return f.foreground().style() == Qt::NoBrush ? 0 : ColorToWin(f.foreground().color());
}
void TRichTextDocument::SetForeColor(int color) {
  QTextCharFormat f;
  f.setForeground(ColorFromWin(color));
  MergeChar(f);
}

int TRichTextDocument::TextBkColor() const {
  const QTextCharFormat f = ReadCharFormat();
  return f.background().style() == Qt::NoBrush ? 0xFFFFFF : ColorToWin(f.background().color());
}
void TRichTextDocument::SetTextBkColor(int color) {
  QTextCharFormat f;
  f.setBackground(ColorFromWin(color));
  MergeChar(f);
}

int TRichTextDocument::BaseLine() const { return ReadCharFormat().intProperty(prop::BaseLine); }
void TRichTextDocument::SetBaseLine(int twips) {
  twips = std::clamp(twips, -1440, 1440);
  QTextCharFormat f;
  f.setProperty(prop::BaseLine, twips);
  const double pt = FontSize();
  f.setBaselineOffset(twips / 20.0 / pt * 100.0);
  MergeChar(f);
}

// Paragraph format ---------------------------------------------------------------------------

void TRichTextDocument::MergeBlock(const QTextBlockFormat& format) { Cursor().mergeBlockFormat(format); }

template <typename F> void TRichTextDocument::ForEachBlock(F&& fn) {
  QTextCursor& c = Cursor();
  QTextDocument* d = Current();
  QTextBlock b = d->findBlock(c.selectionStart());
  const QTextBlock last = d->findBlock(c.selectionEnd());
  c.beginEditBlock();
  while (b.isValid()) {
    QTextCursor bc(b);
    QTextBlockFormat f = b.blockFormat();
    fn(f);
    bc.setBlockFormat(f);
    if (b == last)
      break;
    b = b.next();
  }
  c.endEditBlock();
}

int TRichTextDocument::Alignment() const {
  const Qt::Alignment a = Cursor().blockFormat().alignment();
  if (a & Qt::AlignJustify)
    return alJustify;
  if (a & Qt::AlignHCenter)
    return alCenter;
  if (a & Qt::AlignRight)
    return alRight;
  return alLeft;
}

void TRichTextDocument::SetAlignment(int alignment) {
  QTextBlockFormat f;
  switch (alignment) {
  case alRight: f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
  case alCenter: f.setAlignment(Qt::AlignHCenter); break;
  case alJustify: f.setAlignment(Qt::AlignJustify); break;
  default: f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
  }
  MergeBlock(f);
}

namespace {
int ClampIndent(int twips) { return std::clamp(twips, -31680, 31680); }
} // namespace

int TRichTextDocument::IndentL() const { return PixelsToTwips(Cursor().blockFormat().leftMargin()); }
void TRichTextDocument::SetIndentL(int twips) {
  QTextBlockFormat f;
  f.setLeftMargin(TwipsToPixels(ClampIndent(twips)));
  MergeBlock(f);
}
int TRichTextDocument::IndentR() const { return PixelsToTwips(Cursor().blockFormat().rightMargin()); }
void TRichTextDocument::SetIndentR(int twips) {
  QTextBlockFormat f;
  f.setRightMargin(TwipsToPixels(ClampIndent(twips)));
  MergeBlock(f);
}
int TRichTextDocument::IndentT() const { return PixelsToTwips(Cursor().blockFormat().topMargin()); }
void TRichTextDocument::SetIndentT(int twips) {
  QTextBlockFormat f;
  f.setTopMargin(TwipsToPixels(std::clamp(twips, 0, 31680)));
  MergeBlock(f);
}
int TRichTextDocument::IndentB() const { return PixelsToTwips(Cursor().blockFormat().bottomMargin()); }
void TRichTextDocument::SetIndentB(int twips) {
  QTextBlockFormat f;
  f.setBottomMargin(TwipsToPixels(std::clamp(twips, 0, 31680)));
  MergeBlock(f);
}
int TRichTextDocument::IndentFL() const { return PixelsToTwips(Cursor().blockFormat().textIndent()); }
void TRichTextDocument::SetIndentFL(int twips) {
  QTextBlockFormat f;
  f.setTextIndent(TwipsToPixels(ClampIndent(twips)));
  MergeBlock(f);
}
int TRichTextDocument::LineSpacingT() const {
  const QTextBlockFormat f = Cursor().blockFormat();
  return f.lineHeightType() == QTextBlockFormat::LineDistanceHeight ? PixelsToTwips(f.lineHeight()) : 0;
}
void TRichTextDocument::SetLineSpacingT(int twips) {
  QTextBlockFormat f;
  twips = std::clamp(twips, 0, 14400);
  if (twips == 0)
    f.setLineHeight(0, QTextBlockFormat::SingleHeight);
  else
    f.setLineHeight(TwipsToPixels(twips), QTextBlockFormat::LineDistanceHeight);
  MergeBlock(f);
}

int TRichTextDocument::FrameStyle() const { return Cursor().blockFormat().intProperty(prop::FrameStyle); }
void TRichTextDocument::SetFrameStyle(int style) {
  ForEachBlock([&](QTextBlockFormat& f) {
    const int bits = ApplyFrameStyle(f.intProperty(prop::FrameStyle), style);
    if (bits)
      f.setProperty(prop::FrameStyle, bits);
    else
      f.clearProperty(prop::FrameStyle);
  });
}
int TRichTextDocument::FrameDistance() const { return Cursor().blockFormat().intProperty(prop::FrameDistance); }
void TRichTextDocument::SetFrameDistance(int twips) {
  QTextBlockFormat f;
  f.setProperty(prop::FrameDistance, std::clamp(twips, 0, 1440));
  MergeBlock(f);
}

int TRichTextDocument::ListType() const {
  QTextList* list = Cursor().currentList();
  if (!list)
    return ltNone;
  return list->format().style() == QTextListFormat::ListDecimal ? ltNumbers : ltBullets;
}

void TRichTextDocument::SetListType(int type) {
  QTextCursor& c = Cursor();
  c.beginEditBlock();
  if (type != ltBullets && type != ltNumbers) {
    QTextDocument* d = Current();
    QTextBlock b = d->findBlock(c.selectionStart());
    const QTextBlock last = d->findBlock(c.selectionEnd());
    while (b.isValid()) {
      if (QTextList* l = b.textList())
        l->remove(b);
      QTextCursor bc(b);
      QTextBlockFormat f = b.blockFormat();
      f.setIndent(0);
      bc.setBlockFormat(f);
      if (b == last)
        break;
      b = b.next();
    }
  } else {
    QTextListFormat lf;
    lf.setStyle(type == ltNumbers ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
    lf.setIndent(0);
    if (QTextList* l = c.currentList())
      l->setFormat(lf);
    else
      c.createList(lf);
  }
  c.endEditBlock();
}

void TRichTextDocument::SetTabCurrent(int n) { FTabCurrent = std::clamp(n, 1, TabSlots); }

int TRichTextDocument::TabPos() const { return TabStops(Cursor().blockFormat())[FTabCurrent - 1].Pos; }
int TRichTextDocument::TabType() const {
  const TTabStop t = TabStops(Cursor().blockFormat())[FTabCurrent - 1];
  return t.Pos > 0 ? t.Type : ttLeft;
}

void TRichTextDocument::SetTabSlot(int value, int type, bool setPos) {
  ForEachBlock([&](QTextBlockFormat& f) {
    QList<TTabStop> stops = TabStops(f);
    if (setPos)
      stops[FTabCurrent - 1].Pos = std::clamp(value, 0, 31680);
    else
      stops[FTabCurrent - 1].Type = std::clamp(type, 1, 4);
    SetTabStops(f, stops);
  });
}
void TRichTextDocument::SetTabPos(int twips) { SetTabSlot(twips, 0, true); }
void TRichTextDocument::SetTabType(int type) { SetTabSlot(0, type, false); }

// Page ---------------------------------------------------------------------------------------

void TRichTextDocument::SetPageWidth(int twips) { FPage.Width = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageHeight(int twips) { FPage.Height = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginL(int twips) { FPage.MarginL = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginT(int twips) { FPage.MarginT = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginR(int twips) { FPage.MarginR = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginB(int twips) { FPage.MarginB = twips; UpdatePageSize(); }

int TRichTextDocument::CurrentPages() const {
  EnsureLayout();
  const int pages = FRenderer->PageCount();
  if (FLocked)
    SuspendLayout();
  return pages;
}

void TRichTextDocument::SetHeaderFooter(int flags) {
  FPage.HeaderFooter = flags & (hfHeader | hfFooter | 2 | 8);
  emit ViewChanged();
}

int TRichTextDocument::PageOfInside(int inside) const {
  const QTextDocument& d = *FDocs[0];
  const QTextBlock b = d.findBlock(inside);
  const QRectF r = d.documentLayout()->blockBoundingRect(b);
  double y = r.top();
  if (QTextLayout* l = b.layout(); l && l->lineCount() > 0) {
    const QTextLine line = l->lineForTextPosition(inside - b.position());
    if (line.isValid())
      y += line.y();
  }
  return FRenderer->PageAt(y);
}

int TRichTextDocument::PageOfPosition(int pos) const {
  EnsureLayout();
  const int page = PageOfInside(ToInside(*FDocs[0], pos));
  if (FLocked)
    SuspendLayout();
  return page;
}

int TRichTextDocument::PageStart(int page) const {
  if (page <= 1)
    return 0;
  EnsureLayout();
  if (page > FRenderer->PageCount()) {
    if (FLocked)
      SuspendLayout();
    return ToOutside(*FDocs[0], FDocs[0]->characterCount() - 1);
  }
  const double h = FDocs[0]->pageSize().height();
  int inside = FDocs[0]->documentLayout()->hitTest(QPointF(0, (page - 1) * h + 0.5), Qt::FuzzyHit);
  // The hit may fall on the last line of the page before: step to the first one on this page.
  QTextCursor c(FDocs[0]);
  c.setPosition(std::max(0, inside));
  while (PageOfInside(c.position()) < page && !c.atEnd())
    c.movePosition(QTextCursor::NextBlock);
  inside = c.position();
  if (FLocked)
    SuspendLayout();
  return ToOutside(*FDocs[0], inside);
}

QPoint TRichTextDocument::RichTextInputPosition() const {
  EnsureLayout();
  const QTextDocument& d = *FDocs[0];
  const QTextCursor& c = FCursor[0];
  const QTextBlock b = c.block();
  const QRectF r = d.documentLayout()->blockBoundingRect(b);
  double x = r.left(), y = r.top();
  if (QTextLayout* l = b.layout(); l && l->lineCount() > 0) {
    const int inBlock = c.position() - b.position();
    const QTextLine line = l->lineForTextPosition(inBlock);
    if (line.isValid()) {
      y += line.y();
      x += line.cursorToX(inBlock);
    }
  }
  const double h = d.pageSize().height();
  const int page = FRenderer->PageAt(y) - 1;
  const double within = std::max(0.0, y - page * h);
  if (FLocked)
    SuspendLayout();
  return QPoint(FPage.MarginL + PixelsToTwips(x),
                567 + page * (FPage.Height + 567) + FPage.MarginT + PixelsToTwips(within));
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

// Pictures -----------------------------------------------------------------------------------

void TRichTextDocument::RichTextInsertPicture(const QString& file, int position, int scaleX, int scaleY) {
  QImage image;
  if (!image.load(file)) {
    const QString text = text::PlatformText(9555, "The picture \"%1\" cannot be read.").arg(file);
    ReportError(1, text);
    throw ERichTextError(text.toStdString());
  }
  InsertImage(image, position, scaleX, scaleY);
  QTextCursor c = ImageCursor();
  if (!c.isNull()) {
    QTextImageFormat f = c.charFormat().toImageFormat();
    f.setProperty(prop::PictureFile, file);
    c.setCharFormat(f);
  }
}

void TRichTextDocument::InsertImage(const QImage& image, int position, int scaleX, int scaleY) {
  if (image.isNull())
    return;
  if (position >= 0)
    SetSelStart(position);
  const QSizeF natural = ImageSizeTwips(image);
  scaleX = std::clamp(scaleX, 1, 1000);
  scaleY = std::clamp(scaleY, 1, 1000);
  QTextCursor& c = Cursor();
  c.beginEditBlock();
  if (c.hasSelection())
    c.removeSelectedText();
  QTextImageFormat f = AddImage(*Current(), image, std::min(natural.width() * scaleX / 100.0, 31680.0),
                                std::min(natural.height() * scaleY / 100.0, 31680.0));
  if (FInput[FPart].hasProperty(prop::BaseLine)) {
    f.setProperty(prop::BaseLine, FInput[FPart].property(prop::BaseLine));
    f.setBaselineOffset(FInput[FPart].baselineOffset());
  }
  c.insertImage(f);
  c.endEditBlock();
  emit PosChange();
}

QTextCursor TRichTextDocument::ImageCursor() const {
  const QTextCursor& c = Cursor();
  const int at = c.hasSelection() ? c.selectionStart() : c.position() - 1;
  if (at < 0)
    return QTextCursor();
  QTextCursor t(c.document());
  t.setPosition(at);
  t.setPosition(at + 1, QTextCursor::KeepAnchor);
  if (!t.charFormat().isImageFormat())
    return QTextCursor();
  return t;
}

int TRichTextDocument::ImageScale(bool horizontal) const {
  const QTextCursor c = ImageCursor();
  if (c.isNull())
    return 100;
  const QTextImageFormat f = c.charFormat().toImageFormat();
  const QImage image = Current()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  const QSizeF natural = ImageSizeTwips(image);
  const double size = TwipsToPixels(horizontal ? natural.width() : natural.height());
  return size > 0 ? qRound((horizontal ? f.width() : f.height()) / size * 100) : 100;
}

int TRichTextDocument::ObjectScaleX() const { return ImageScale(true); }
int TRichTextDocument::ObjectScaleY() const { return ImageScale(false); }

void TRichTextDocument::SetImageScale(int percent, bool horizontal) {
  QTextCursor c = ImageCursor();
  if (c.isNull())
    return;
  percent = std::clamp(percent, 1, 1000);
  QTextImageFormat f = c.charFormat().toImageFormat();
  const QImage image = Current()->resource(QTextDocument::ImageResource, QUrl(f.name())).value<QImage>();
  const QSizeF natural = ImageSizeTwips(image);
  if (horizontal)
    f.setWidth(TwipsToPixels(natural.width() * percent / 100.0));
  else
    f.setHeight(TwipsToPixels(natural.height() * percent / 100.0));
  c.setCharFormat(f);
}

void TRichTextDocument::SetObjectScaleX(int percent) { SetImageScale(percent, true); }
void TRichTextDocument::SetObjectScaleY(int percent) { SetImageScale(percent, false); }

void TRichTextDocument::RichTextClipboard(int action) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard)
    return;
  QTextCursor& c = Cursor();
  if ((action == 1 || action == 2) && c.hasSelection()) {
    auto* mime = new QMimeData;
    mime->setText(SelText());
    mime->setData(QStringLiteral("text/rtf"), RTFSelText());
    clipboard->setMimeData(mime);
    if (action == 1 && !FReadOnly) {
      c.removeSelectedText();
      emit PosChange();
    }
  } else if (action == 3 && !FReadOnly) {
    const QMimeData* mime = clipboard->mimeData();
    if (!mime)
      return;
    if (mime->hasImage()) {
      InsertImage(qvariant_cast<QImage>(mime->imageData()), -1, 100, 100);
    } else if (mime->hasFormat(QStringLiteral("text/rtf"))) {
      SetRTFSelText(mime->data(QStringLiteral("text/rtf")));
    } else if (mime->hasFormat(QStringLiteral("application/rtf"))) {
      SetRTFSelText(mime->data(QStringLiteral("application/rtf")));
    } else if (mime->hasText()) {
      SetSelText(mime->text());
    }
  }
}

// Fields -------------------------------------------------------------------------------------

int TRichTextDocument::RichTextInsertField(const QString& text) {
  QTextCursor& c = Cursor();
  QTextCharFormat f = FInput[FPart];
  // The highest id of every part, so that ids stay unique after loading.
  f.setProperty(prop::FieldId, ++FFieldCount);
  f.setProperty(prop::FieldType, int(ftText));
  f.setProperty(prop::FieldData, 0);
  QString t = text;
  t.remove(QChar('\r')).remove(QChar('\n')).remove(QChar('\f'));
  if (t.isEmpty())
    t = QStringLiteral(" ");
  if (c.hasSelection())
    c.removeSelectedText();
  c.insertText(t, f);
  FFieldCurrent = FFieldCount;
  return FFieldCurrent;
}

namespace {
// Applies a change to every fragment of a field.
template <typename F> bool ForField(QTextDocument& doc, int id, F&& fn) {
  QList<QPair<int, int>> ranges;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
    for (auto it = b.begin(); !it.atEnd(); ++it)
      if (it.fragment().charFormat().intProperty(prop::FieldId) == id)
        ranges << qMakePair(it.fragment().position(), it.fragment().position() + it.fragment().length());
  QTextCursor c(&doc);
  for (const auto& r : ranges) {
    c.setPosition(r.first);
    c.setPosition(r.second, QTextCursor::KeepAnchor);
    QTextCharFormat f = c.charFormat();
    fn(f);
    c.setCharFormat(f);
  }
  return !ranges.isEmpty();
}

QTextCharFormat FieldFormat(const QTextDocument* const* docs, int id) {
  for (int i = 0; i < 3; ++i)
    for (QTextBlock b = docs[i]->begin(); b.isValid(); b = b.next())
      for (auto it = b.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().intProperty(prop::FieldId) == id)
          return it.fragment().charFormat();
  return QTextCharFormat();
}
} // namespace

int TRichTextDocument::RichTextFieldType() const {
  const QTextDocument* docs[] = {FDocs[0], FDocs[1], FDocs[2]};
  return FieldFormat(docs, FFieldCurrent).intProperty(prop::FieldType);
}

void TRichTextDocument::SetRichTextFieldType(int type) {
  for (QTextDocument* d : FDocs)
    ForField(*d, FFieldCurrent, [&](QTextCharFormat& f) {
      f.setProperty(prop::FieldType, type);
      if (type == ftPageNumber && !f.hasProperty(prop::FieldData))
        f.setProperty(prop::FieldData, 1);
    });
}

int TRichTextDocument::RichTextFieldData() const {
  const QTextDocument* docs[] = {FDocs[0], FDocs[1], FDocs[2]};
  return FieldFormat(docs, FFieldCurrent).intProperty(prop::FieldData);
}

void TRichTextDocument::SetRichTextFieldData(int data) {
  for (QTextDocument* d : FDocs)
    ForField(*d, FFieldCurrent, [&](QTextCharFormat& f) { f.setProperty(prop::FieldData, data); });
  if (RichTextFieldType() == ftPageNumber)
    FPage.FirstPageNumber = data;
}

// Parts --------------------------------------------------------------------------------------

void TRichTextDocument::RichTextSelectPart(int part) {
  FPart = part == ptHeader ? 1 : part == ptFooter ? 2 : 0;
  emit PosChange();
}

int TRichTextDocument::SelectedPart() const { return FPart == 1 ? ptHeader : FPart == 2 ? ptFooter : ptMainText; }

void TRichTextDocument::RichTextPartActivate(int part) {
  FActivePart = part == ptHeader || part == ptFooter ? part : 0;
  emit ViewChanged();
}

int TRichTextDocument::RichTextPartDistance(int part) const {
  if (part == ptHeader)
    return FPage.HeaderDistance;
  if (part == ptFooter)
    return FPage.FooterDistance;
  return 0;
}

void TRichTextDocument::SetRichTextPartDistance(int part, int twips) {
  twips = std::clamp(twips, 0, 14400);
  if (part == ptHeader)
    FPage.HeaderDistance = twips;
  else if (part == ptFooter)
    FPage.FooterDistance = twips;
  emit ViewChanged();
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
