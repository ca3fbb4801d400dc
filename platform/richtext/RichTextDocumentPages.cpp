// The rich-text document's pages: size and margins, page counts and positions, and the header and
// footer parts.
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/PageRenderer.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace zelvane::richtext {

// Page ---------------------------------------------------------------------------------------

void TRichTextDocument::SetPageWidth(int twips) { FPage.Width = twips; UpdatePageSize(); }
// Each page setter stores the twips value unchecked and recomputes the page size at once.
void TRichTextDocument::SetPageHeight(int twips) { FPage.Height = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginL(int twips) { FPage.MarginL = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginT(int twips) { FPage.MarginT = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginR(int twips) { FPage.MarginR = twips; UpdatePageSize(); }
void TRichTextDocument::SetPageMarginB(int twips) { FPage.MarginB = twips; UpdatePageSize(); }

// Like each page query here, this lays out before asking the renderer, then suspends layout again
// when FLocked is set.
int TRichTextDocument::CurrentPages() const {
  EnsureLayout();
  const int pages = FRenderer->PageCount();
  if (FLocked)
    SuspendLayout();
  return pages;
}

void TRichTextDocument::SetHeaderFooter(int flags) {
  // Only the header and footer bits, plus bits 2 and 8, are kept; any other bits are dropped.
  FPage.HeaderFooter = flags & (hfHeader | hfFooter | 2 | 8);
  emit ViewChanged();
}

// Takes a position in the main text's own numbering. Its y is the block's top plus the offset of
// the line holding it, and the renderer maps that y to a page.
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
  // Positions given by callers are converted to the document's own numbering before the lookup.
  const int page = PageOfInside(ToInside(*FDocs[0], pos));
  if (FLocked)
    SuspendLayout();
  return page;
}

int TRichTextDocument::PageStart(int page) const {
  // Page 1 or lower starts at 0. A page past the last one returns the end of the main text.
  if (page <= 1)
    return 0;
  EnsureLayout();
  if (page > FRenderer->PageCount()) {
    if (FLocked)
      SuspendLayout();
    return ToOutside(*FDocs[0], FDocs[0]->characterCount() - 1);
  }
  const int inside = FRenderer->Pages()[size_t(page - 1)].Position;
  if (FLocked)
    SuspendLayout();
  return ToOutside(*FDocs[0], inside);
}

// Returns the main text's caret position in twips. x is the left margin plus the layout x. Pages
// are stacked with a 567-twip gap above each. On page 2 of height 16838 with MarginT 1440, 100
// twips below the margin gives 567 + 17405 + 1440 + 100 = 19512.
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
  int page = 1;
  // within is the distance below the top margin on the caret's page, never negative.
  const double within = std::max(0.0, FRenderer->LayoutToPage(QPointF(x, y), page).y() - TwipsToPixels(FPage.MarginT));
  if (FLocked)
    SuspendLayout();
  return QPoint(FPage.MarginL + PixelsToTwips(x),
                567 + (page - 1) * (FPage.Height + 567) + FPage.MarginT + PixelsToTwips(within));
}

// Parts --------------------------------------------------------------------------------------

void TRichTextDocument::RichTextSelectPart(int part) {
  // Any part value other than header or footer selects the main text.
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
  // Held to 0 through 14400 twips. Other parts change nothing, but the view is still notified.
  twips = std::clamp(twips, 0, 14400);
  if (part == ptHeader)
    FPage.HeaderDistance = twips;
  else if (part == ptFooter)
    FPage.FooterDistance = twips;
  emit ViewChanged();
}

} // namespace zelvane::richtext
