// The RTF reader's parser: paragraphs, their formats, lists and page breaks.
#include "platform/richtext/RtfParser.h"

#include <QTextBlock>

namespace zelvane::richtext {

// Copies the state's block format, adds its tab stops, and adds the frame properties only when
// some border word was read.
QTextBlockFormat TRtfParser::BlockFormat(const TState& s) const {
  QTextBlockFormat b = s.Blk;
  QList<TTabStop> tabs = s.Tabs;
  SetTabStops(b, tabs);
  if (s.Frame) {
    b.setProperty(prop::FrameStyle, s.Frame);
    b.setProperty(prop::FrameDistance, s.FrameDistance);
  }
  return b;
}

// Sets the format of the paragraph under the cursor. A pending page break is applied to this
// paragraph and then cleared, so it is used only once.
void TRtfParser::ApplyParagraph(TTarget& t, const TState& s) {
  QTextBlockFormat b = BlockFormat(s);
  if (t.PageBreak) {
    b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    t.PageBreak = false;
  }
  t.Cur.setBlockFormat(b);
  QTextBlock block = t.Cur.block();
  if (s.ListType) {
    // The block joins the open list only when the list types match and the list's last item is the
    // block just before this one; otherwise a new list is started, so a paragraph between two
    // lists splits them.
    if (t.List && t.ListType == s.ListType && t.List->count() > 0 &&
        t.List->item(t.List->count() - 1).next() == block) {
      t.List->add(block);
    } else {
      QTextListFormat lf;
      lf.setStyle(s.ListType == ltNumbers ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
      lf.setIndent(0);
      t.List = t.Cur.createList(lf);
      t.ListType = s.ListType;
    }
  } else {
    // A paragraph that is not in a list ends list continuation.
    t.List = nullptr;
    t.ListType = 0;
  }
}

// Ends the current paragraph: EnsureCell first, so a \par inside a row lands in its cell, then
// Flush so the buffered text is in this paragraph before its format is set. The new block starts
// with the state's own formats.
void TRtfParser::Paragraph() {
  TState& s = S();
  if (s.Dest != dNormal && s.Dest != dFieldResult)
    return;
  EnsureCell();
  Flush();
  TTarget& t = T();
  ApplyParagraph(t, s);
  t.Cur.insertBlock(BlockFormat(s), s.Chr);
  t.Touched = true;
}

// Only sets a flag; the next ApplyParagraph turns it into a break-before on the paragraph that
// follows.
void TRtfParser::PageBreak() {
  TState& s = S();
  if (s.Dest != dNormal)
    return;
  TTarget& t = T();
  if (t.Table)
    return; // no page break inside a table cell
  Flush();
  // The break starts a new paragraph on the next page; an empty paragraph just takes the break.
  if (t.Cur.block().length() > 1) {
    ApplyParagraph(t, s);
    t.Cur.insertBlock(BlockFormat(s), s.Chr);
  }
  t.PageBreak = true;
  t.Touched = true;
}

// Paragraph formats: alignment, indents, spacing, tab stops, borders and lists.
bool TRtfParser::ParagraphWord(const QByteArray& w, long long p) {
  TState& s = S();
  QTextBlockFormat& b = s.Blk;
  // \pard resets every paragraph property, including list and table membership, but not character
  // formats.
  if (w == "pard") {
    Flush();
    b = QTextBlockFormat();
    s.Tabs = QList<TTabStop>(TabSlots);
    s.TabCount = 0;
    s.PendingTabType = ttLeft;
    s.Frame = 0;
    s.FrameDistance = 0;
    s.ListType = 0;
    s.InTable = false;
    s.BorderSide = -1;
    return true;
  }
  if (w == "ql") { b.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); return true; }
  if (w == "qr") { b.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); return true; }
  if (w == "qc") { b.setAlignment(Qt::AlignHCenter); return true; }
  if (w == "qj") { b.setAlignment(Qt::AlignJustify); return true; }
  if (w == "li") { b.setLeftMargin(TwipsToPixels(ClampTwips(p))); return true; }
  if (w == "ri") { b.setRightMargin(TwipsToPixels(ClampTwips(p))); return true; }
  if (w == "fi") { b.setTextIndent(TwipsToPixels(ClampTwips(p))); return true; }
  if (w == "sb") { b.setTopMargin(TwipsToPixels(ClampTwips(p, 0))); return true; }
  if (w == "sa") { b.setBottomMargin(TwipsToPixels(ClampTwips(p, 0))); return true; }
  if (w == "sl") {
    // Exact or minimal line heights are not kept; a spacing above single is kept as added space.
    const int tw = ClampTwips(p < 0 ? -p : p, 0);
    const double pt = s.Chr.fontPointSize() > 0 ? s.Chr.fontPointSize() : 12.0;
    const double extra = tw - pt * 20 * 1.15;
    if (extra > 20)
      b.setLineHeight(TwipsToPixels(extra), QTextBlockFormat::LineDistanceHeight);
    return true;
  }
  if (w == "pagebb") { b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); return true; }
  if (w == "tqr") { s.PendingTabType = ttRight; return true; }
  if (w == "tqc") { s.PendingTabType = ttCenter; return true; }
  if (w == "tqdec") { s.PendingTabType = ttDecimal; return true; }
  // A tab stop takes the type set by the \tqr, \tqc or \tqdec before it, and the type resets to
  // left after each stop. Stops beyond TabSlots and positions of 0 or less are dropped.
  if (w == "tx" || w == "tb") {
    if (s.TabCount < TabSlots && p > 0) {
      s.Tabs[s.TabCount].Pos = ClampTwips(p, 1);
      s.Tabs[s.TabCount].Type = s.PendingTabType;
      ++s.TabCount;
    }
    s.PendingTabType = ttLeft;
    return true;
  }
  // BorderSide 4 stands for all four sides.
  if (w == "box") { s.Frame |= fsBox | fsLeft | fsRight | fsTop | fsBottom; s.BorderSide = 4; return true; }
  if (w == "brdrl") { s.Frame |= fsLeft; s.BorderSide = 0; s.CellBorderSide = -1; return true; }
  if (w == "brdrt") { s.Frame |= fsTop; s.BorderSide = 1; s.CellBorderSide = -1; return true; }
  if (w == "brdrr") { s.Frame |= fsRight; s.BorderSide = 2; s.CellBorderSide = -1; return true; }
  if (w == "brdrb") { s.Frame |= fsBottom; s.BorderSide = 3; s.CellBorderSide = -1; return true; }
  if (w == "brsp") { s.FrameDistance = ClampTwips(p, 0, 1440); return true; }
  // A list override alone gives bullets, unless a \pn definition has already set the type.
  if (w == "ls") { if (!s.ListType) s.ListType = ltBullets; return true; }
  return false;
}

} // namespace zelvane::richtext
