// Character and paragraph formats of the rich-text document: fonts, colours, alignment, indents,
// spacing, frames, lists and tab stops.
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/TextFormats.h"

#include <QTextBlock>
#include <QTextList>
#include <algorithm>

namespace zelvane::richtext {

// Character format ---------------------------------------------------------------------------

QTextCharFormat TRichTextDocument::ReadCharFormat() const {
  // With no selection, the answer is the current part's pending input format, so a change made
  // without a selection shows up before any text is typed. With a selection, the format at
  // selectionStart + 1 is read. A cursor reports the character before it, so this is the first
  // selected character. It is merged over FDefaultFormat so that unset properties read as the
  // defaults.
  const QTextCursor& c = Cursor();
  if (!c.hasSelection())
    return FInput[FPart];
  QTextCursor t(c.document());
  t.setPosition(c.selectionStart() + 1);
  QTextCharFormat f = FDefaultFormat;
  f.merge(t.charFormat());
  return f;
}

// A selection is formatted directly. The part's input format is always merged as well, so text
// typed next carries the change.
void TRichTextDocument::MergeChar(const QTextCharFormat& format) {
  QTextCursor& c = Cursor();
  if (c.hasSelection())
    c.mergeCharFormat(format);
  FInput[FPart].merge(format);
}

QString TRichTextDocument::FontName() const {
  const QStringList f = ReadCharFormat().fontFamilies().toStringList();
  // When no family is set, Arial is reported.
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
  // An unset size reads as 0 and is reported as 10 points. Other sizes are rounded by qRound, so
  // 10.5 reads as 11.
  return pt > 0 ? qRound(pt) : 10;
}

void TRichTextDocument::SetFontSize(int points) {
  QTextCharFormat f;
  // Sizes are held to 1 through 1638 points, so 0 or a negative value becomes 1 point.
  f.setFontPointSize(std::clamp(points, 1, 1638));
  MergeChar(f);
}

// Any weight at or above Bold reads as bold, while the setter writes exactly Bold or Normal.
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
  // A foreground with no brush was never set and reads as 0. Otherwise the colour is converted
  // with ColorToWin.
  return f.foreground().style() == Qt::NoBrush ? 0 : ColorToWin(f.foreground().color());
}
void TRichTextDocument::SetForeColor(int color) {
  QTextCharFormat f;
  f.setForeground(ColorFromWin(color));
  MergeChar(f);
}

int TRichTextDocument::TextBkColor() const {
  const QTextCharFormat f = ReadCharFormat();
  // A background with no brush reads as 0xFFFFFF rather than 0.
  return f.background().style() == Qt::NoBrush ? 0xFFFFFF : ColorToWin(f.background().color());
}
void TRichTextDocument::SetTextBkColor(int color) {
  QTextCharFormat f;
  f.setBackground(ColorFromWin(color));
  MergeChar(f);
}

int TRichTextDocument::BaseLine() const { return ReadCharFormat().intProperty(prop::BaseLine); }
void TRichTextDocument::SetBaseLine(int twips) {
  // The offset is held within one inch up or down. It is stored twice: the raw twips go into
  // BaseLine for reading back, and a percentage of the current font size goes to Qt's baseline
  // offset. For example, 120 twips at 12 pt is 6 pt, which is 50 percent. The size is read before
  // the merge, so a later change of font size keeps the percentage, not the twips.
  twips = std::clamp(twips, -1440, 1440);
  QTextCharFormat f;
  f.setProperty(prop::BaseLine, twips);
  const double pt = FontSize();
  f.setBaselineOffset(twips / 20.0 / pt * 100.0);
  MergeChar(f);
}

// Paragraph format ---------------------------------------------------------------------------

void TRichTextDocument::MergeBlock(const QTextBlockFormat& format) { Cursor().mergeBlockFormat(format); }

// Calls fn with each block's own current format, from the block at selectionStart to the block at
// selectionEnd inclusive, and writes the result back. Unlike MergeBlock, this lets a change depend
// on what each block already has. The edit block makes the whole pass one undo step.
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
    // The loop stops at the block that holds selectionEnd. Without a selection, that is the
    // caret's block alone.
    if (b == last)
      break;
    b = b.next();
  }
  c.endEditBlock();
}

int TRichTextDocument::Alignment() const {
  // Only the block under the cursor is read. The checks run from justify to right, and anything
  // else, including no alignment set, reads as left.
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
  // AlignAbsolute keeps left and right fixed, whatever the text direction.
  case alRight: f.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); break;
  case alCenter: f.setAlignment(Qt::AlignHCenter); break;
  case alJustify: f.setAlignment(Qt::AlignJustify); break;
  default: f.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); break;
  }
  MergeBlock(f);
}

namespace {
// 31680 twips is 22 inches, the limit used for indents and widths throughout.
int ClampIndent(int twips) { return std::clamp(twips, -31680, 31680); }
} // namespace

// Block margins are held in pixels, so every getter and setter here converts through twips.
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
  // Space above and below may not be negative, unlike the left, right and first-line indents.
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
  // Only the LineDistanceHeight type reports a value. Single spacing and other height types read
  // as 0.
  return f.lineHeightType() == QTextBlockFormat::LineDistanceHeight ? PixelsToTwips(f.lineHeight()) : 0;
}
void TRichTextDocument::SetLineSpacingT(int twips) {
  QTextBlockFormat f;
  // The value is held to 0 through 14400 twips. Zero means single spacing; a positive value is set
  // as a LineDistanceHeight in pixels.
  twips = std::clamp(twips, 0, 14400);
  if (twips == 0)
    f.setLineHeight(0, QTextBlockFormat::SingleHeight);
  else
    f.setLineHeight(TwipsToPixels(twips), QTextBlockFormat::LineDistanceHeight);
  MergeBlock(f);
}

int TRichTextDocument::FrameStyle() const { return Cursor().blockFormat().intProperty(prop::FrameStyle); }
void TRichTextDocument::SetFrameStyle(int style) {
  // This works block by block because ApplyFrameStyle combines the new style with the bits each
  // block already has. A result of 0 removes the property instead of storing 0.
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
  // Held to 0 through 1440 twips.
  f.setProperty(prop::FrameDistance, std::clamp(twips, 0, 1440));
  MergeBlock(f);
}

int TRichTextDocument::ListType() const {
  QTextList* list = Cursor().currentList();
  if (!list)
    return ltNone;
  // A decimal list reads as numbers; every other list style reads as bullets.
  return list->format().style() == QTextListFormat::ListDecimal ? ltNumbers : ltBullets;
}

void TRichTextDocument::SetListType(int type) {
  QTextCursor& c = Cursor();
  c.beginEditBlock();
  // Any type other than bullets or numbers takes each block of the selection out of its list and
  // sets its indent to 0, all within one edit block.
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
    // If the cursor is already in a list, that whole list changes style. Otherwise a new list is
    // made at the cursor.
    if (QTextList* l = c.currentList())
      l->setFormat(lf);
    else
      c.createList(lf);
  }
  c.endEditBlock();
}

// Slots are numbered 1 to TabSlots, and the getters and setters index with FTabCurrent - 1.
void TRichTextDocument::SetTabCurrent(int n) { FTabCurrent = std::clamp(n, 1, TabSlots); }

int TRichTextDocument::TabPos() const { return TabStops(Cursor().blockFormat())[FTabCurrent - 1].Pos; }
int TRichTextDocument::TabType() const {
  const TTabStop t = TabStops(Cursor().blockFormat())[FTabCurrent - 1];
  // An empty slot, with a position of 0 or less, reports a left tab whatever type is stored.
  return t.Pos > 0 ? t.Type : ttLeft;
}

// Changes one field of the current slot in every selected block and keeps the other field and the
// other slots. Positions are held to 0 through 31680 twips and types to 1 through 4.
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

} // namespace zelvane::richtext
