/*
 * Lets listeners hold back a scroll: each scroll step is reported through OnHScroll and OnVScroll
 * first, and when a handler sets dontScroll the bars are moved back and the contents stay where
 * they were.
 */
#include "main/analysis/forms/MyScollBox.h"

#include <QScrollBar>

namespace zelvane::analysis::forms {

TMyScollBox::TMyScollBox(QWidget* parent) : QScrollArea(parent) { setFrameShape(QFrame::NoFrame); }

void TMyScollBox::ScrollByX(int delta) { horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta); }

// FReporting stops a scroll started from inside a handler from being reported again; that scroll
// goes straight through.
void TMyScollBox::scrollContentsBy(int dx, int dy) {
  if (!FReporting) {
    FReporting = true;
    bool dontScroll = false;
    if (dx) emit OnHScroll(horizontalScrollBar()->value(), dontScroll);
    // Once a horizontal handler has refused, the vertical move is not reported.
    if (dy && !dontScroll) emit OnVScroll(verticalScrollBar()->value(), dontScroll);
    FReporting = false;
    // The bars have already moved when this runs, so adding dx and dy puts them back: a bar moved
    // from 10 to 30 gives dx = -20, and 30 - 20 = 10; the blockers keep this restore from being
    // reported.
    if (dontScroll) {
      const QSignalBlocker block(horizontalScrollBar());
      const QSignalBlocker blockV(verticalScrollBar());
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() + dx);
      verticalScrollBar()->setValue(verticalScrollBar()->value() + dy);
      return;
    }
  }
  QScrollArea::scrollContentsBy(dx, dy);
}

} // namespace zelvane::analysis::forms
