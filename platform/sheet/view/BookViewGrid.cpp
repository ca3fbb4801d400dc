// The painting of a book view's cells, headings and selection.
#include "platform/sheet/view/BookViewGrid.h"

#include <QPainter>
#include <algorithm>
#include <vector>

namespace zelvane::sheet::view {

void TGridPane::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!FView->FBook) {
    p.fillRect(rect(), FView->FExtraColor);
    return;
  }
  // The sheet and geometry are brought up to date before any line positions are read.
  FView->KeepSheet();
  FView->UpdateGeometry();
  const TViewGeometry& g = FView->FGeometry;
  // The headings and the cells cover the corner up to the last row and column in view; the
  // extra colour goes only beyond them.
  auto end = [](const std::vector<TLine>& frozen, const std::vector<TLine>& lines, int start) {
    const std::vector<TLine>& last = lines.empty() ? frozen : lines;
    // The scrolling lines are used when there are any, else the frozen ones; the end is the last
    // line's Pos plus Size, or the heading size when there are none, e.g. a last column at 300
    // wide 64 gives 364.
    return last.empty() ? start : last.back().Pos + last.back().Size;
  };
  const int right = end(g.FrozenCols(), g.Cols(), g.HeadingWidth);
  const int bottom = end(g.FrozenRows(), g.Rows(), g.HeadingHeight);
  p.fillRect(QRect(right, 0, width() - right, height()), FView->FExtraColor);
  // The bottom strip stops at right, so the corner beyond both is filled only once.
  p.fillRect(QRect(0, bottom, right, height() - bottom), FView->FExtraColor);
  TRenderOptions options;
  options.GridLines = FView->FShowGridLines;
  options.CompactShares = FView->FCompactShares;
  const double f = g.PixelsPerTwip();
  const std::vector<TLine>* rowSets[2] = {&g.FrozenRows(), &g.Rows()};
  const std::vector<TLine>* colSets[2] = {&g.FrozenCols(), &g.Cols()};
  // The four panes (frozen or scrolling rows by frozen or scrolling columns) are painted
  // separately, and a pane with no lines is skipped.
  for (const auto* rs : rowSets)
    for (const auto* cs : colSets) {
      if (rs->empty() || cs->empty()) continue;
      // QRect's second corner is inclusive, hence the -1 on each end.
      const QRect pane(QPoint(cs->front().Pos, rs->front().Pos), QPoint(cs->back().Pos + cs->back().Size - 1, rs->back().Pos + rs->back().Size - 1));
      p.save();
      // The clip keeps cells and objects from spilling into a neighbouring pane; save and restore
      // drop it again.
      p.setClipRect(pane);
      FView->FRenderer->PaintCells(p, *rs, *cs, f, options);
      FView->FRenderer->PaintObjects(p, *rs, *cs, f, options);
      p.restore();
    }
  // Lines under the frozen rows and columns, filled: a long line drawn with a pen is split over
  // worker threads by the raster engine.
  if (!g.FrozenRows().empty()) p.fillRect(QRect(g.HeadingWidth, g.CellsTop() - 1, width() - g.HeadingWidth, 1), Qt::black);
  if (!g.FrozenCols().empty()) p.fillRect(QRect(g.CellsLeft() - 1, g.HeadingHeight, 1, height() - g.HeadingHeight), Qt::black);
  // Headings are painted after the cells, and the selection last, so it lies over the cells.
  PaintHeadings(p, g);
  PaintSelection(p, g);
}

void TGridPane::PaintHeadings(QPainter& p, const TViewGeometry& g) {
  // With both headings hidden there is nothing to draw.
  if (g.HeadingHeight <= 0 && g.HeadingWidth <= 0) return;
  const auto& state = FView->State();
  const QColor face(230, 230, 230), marked(200, 210, 225), line(160, 160, 160);
  TFont tf;
  QFont font = FView->FRenderer->FontOf(tf, g.PixelsPerTwip());
  p.setFont(font);
  // A row heading is marked when any selected area covers that row.
  auto selectedRow = [&](int r) {
    for (const TArea& a : state.Selection) if (r >= a.Row1 && r <= a.Row2) return true;
    return false;
  };
  auto selectedCol = [&](int c) {
    for (const TArea& a : state.Selection) if (c >= a.Col1 && c <= a.Col2) return true;
    return false;
  };
  TRangeRenderer& renderer = *FView->FRenderer;
  p.setPen(Qt::black);
  // A heading's face, its right and bottom edges (one pixel, filled: faster than a pen), its label.
  auto Heading = [&](const QRect& r, bool selected, const QString& text) {
    p.fillRect(r, selected ? marked : face);
    p.fillRect(QRect(r.right(), r.top(), 1, r.height()), line);
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), line);
    const QStaticText& st = renderer.CachedText(TRangeRenderer::kHeadingKey, text, font);
    // The label is centred: in a heading 64 wide with text 20 wide, it starts 22 pixels from the
    // left.
    p.drawStaticText(QPointF(r.left() + (r.width() - st.size().width()) / 2, r.top() + (r.height() - st.size().height()) / 2), st);
  };
  if (g.HeadingHeight > 0) {
    for (const auto* set : {&g.FrozenCols(), &g.Cols()})
      for (const TLine& c : *set) Heading(QRect(c.Pos, 0, c.Size, g.HeadingHeight), selectedCol(c.Index), ColumnLetters(c.Index));
  }
  if (g.HeadingWidth > 0) {
    for (const auto* set : {&g.FrozenRows(), &g.Rows()})
      for (const TLine& r : *set) Heading(QRect(0, r.Pos, g.HeadingWidth, r.Size), selectedRow(r.Index), QString::number(r.Index));
  }
  // The corner is painted after both heading strips, over the place where they meet.
  if (g.HeadingHeight > 0 && g.HeadingWidth > 0) {
    p.fillRect(QRect(0, 0, g.HeadingWidth, g.HeadingHeight), face);
    p.setPen(line);
    p.drawRect(QRect(0, 0, g.HeadingWidth - 1, g.HeadingHeight - 1));
  }
}

void TGridPane::PaintSelection(QPainter& p, const TViewGeometry& g) {
  const int mode = FView->FShowSelections;
  // In auto mode the selection shows only while the grid has focus or a cell is being edited.
  if (mode == smOff || (mode == smAuto && !hasFocus() && !FView->FEditing)) return;
  const auto& state = FView->State();
  p.save();
  // Clipping to the cell area keeps outlines off the headings.
  p.setClipRect(QRect(g.HeadingWidth, g.HeadingHeight, width(), height()));
  const QRect active = g.RangeRect(state.Row, state.Col, state.Row, state.Col);
  for (const TArea& a : state.Selection) {
    // Areas are cut at FMaxRow and FMaxCol, so a whole-column selection ends at the last row the
    // view shows.
    QRect r = g.RangeRect(a.Row1, a.Col1, std::min(a.Row2, FView->FMaxRow), std::min(a.Col2, FView->FMaxCol));
    if (r.isEmpty()) continue;
    // Only areas of more than one cell are shaded; the active cell is cut out of the shade so it
    // stays unshaded.
    if (a.Rows() > 1 || a.Cols() > 1) {
      QRegion shade(r);
      shade -= QRegion(active);
      p.setClipRegion(shade, Qt::ReplaceClip);
      p.fillRect(r, QColor(0, 60, 160, 50));
      // The cell-area clip is restored after the shade so the outline is not clipped to it.
      p.setClipRect(QRect(g.HeadingWidth, g.HeadingHeight, width(), height()));
    }
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    // Shrinking by one pixel keeps the 2-pixel outline inside the area's rectangle.
    p.drawRect(r.adjusted(0, 0, -1, -1));
  }
  // The active cell is outlined on its own, including when it is not inside any drawn area.
  if (!active.isEmpty()) {
    p.setPen(QPen(Qt::black, 2));
    p.drawRect(active.adjusted(0, 0, -1, -1));
  }
  p.restore();
}

} // namespace zelvane::sheet::view
