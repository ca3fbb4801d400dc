/*
 * Decides side-pane and page-change behaviour from plain fact structs and writes the IAS/IFRS
 * switch into the history book. The decisions read nothing but their arguments.
 */
#include "main/shell/panes/SidePanes.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"

namespace zelvane::app {

TPageChangeDecision PageChangeDecision(const TPageChangeFacts& f) {
  TPageChangeDecision d;
  // Outside the history, or with imbalances not allowed, the change passes and the pane is left
  // alone.
  if (!f.HistoryCurrent || !f.ImbalancesAllowed) return d;
  if (f.Imbalances <= 0) d.Pane = TPaneAction::Hide;
  else if (!f.PaneShown) {
    d.Allow = false;
    d.Pane = TPaneAction::Show;
  } else if (f.HistoryOnly) d.Pane = TPaneAction::Hide;
  return d;
}

TSidePanelLayout SidePanelLayout(const TSidePanelFacts& f) {
  const bool ias = f.IasIfrsView && f.ActivePage == QLatin1String("tsHistorique");
  const bool eval = f.ActivePage == QLatin1String("tsEvaluation");
  const bool folded = f.ActivePage == QLatin1String("tsQev") || f.ActivePage == QLatin1String("tsMosaique");
  TSidePanelLayout l;
  l.Typology = l.IfrsDefs = ias;
  l.EvalDefs = eval;
  l.Comments = f.CommentsWanted;
  // Panel 1 opens only for the IAS/IFRS view on the history page; the "tsQev" and "tsMosaique"
  // pages fold both panels.
  l.Panel1Collapsed = folded || !ias;
  l.Panel2Collapsed = folded || !(eval || f.CommentsWanted);
  // The comments follow every document window, not only the valuation one.
  l.Panel2Visible = eval || f.CommentsWanted;
  return l;
}

bool WriteIfrsSwitch(sheet::TBook& history, bool on) {
  if (history.NumSheets() < 1) return false;
  const int sheetBefore = history.Sheet();
  history.SetSheet(1);
  const int row = shared::FindCodeRow(&history, QStringLiteral("3000"));
  const int col = shared::FindCodeColumn(&history, QStringLiteral("72000-38000"));
  if (row > 0 && col > 0) history.SetNumber(row, col, on ? 1 : -1);
  // The active sheet is restored whether or not the cell was written.
  history.SetSheet(sheetBefore);
  return row > 0 && col > 0;
}

// Example: height 5 with client height 900 gives 300; height 200 stays 200.
int IfrsLowerViewHeight(int height, int clientHeight) { return height < 10 ? clientHeight / 3 : height; }

} // namespace zelvane::app
