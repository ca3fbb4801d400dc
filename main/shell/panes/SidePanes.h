#pragma once
// What the main window's side panes and its page changes do, decided over plain facts so that it
// runs without a display: leaving the history while it shows imbalances, which side panes show on
// which page, and the IAS/IFRS switch cell of the history book.
#include <QString>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

// The information panel, as the page change sees it.
class IInfoPanel {
public:
  virtual ~IInfoPanel() = default;
  // Entries of the imbalance list.
  virtual int ImbalanceCount() const = 0;
  virtual bool ImbalancesShown() const = 0;
  virtual void ShowImbalances(bool show) = 0;
  // "Lorsque l'historique est actif".
  virtual bool ImbalancesWithHistoryOnly() const = 0;
  virtual void ShowDefinitions(bool show) = 0;
  // After a recalculation of the history: the list rebuilt. Whether the pane shows is the caller's.
  virtual void HistoryRecalculated(bool imbalancesAllowed) = 0;
  // The information modes: the row information of the active cell, the definitions-wanted box.
  virtual void SetRatioDefinition(const QString&, bool /*workbookWindow*/) {}
  virtual bool DefinitionsShown() const { return false; }
  virtual void SetDefinitionsWanted(bool) {}
  // The imbalance pane's option: "Lorsque l'historique est actif" (true) or "Masqué" (false).
  virtual void SetImbalanceDisplay(bool /*withHistory*/) {}
};

struct TPageChangeFacts {
  bool HistoryCurrent = false;    // the current document is the history window
  bool ImbalancesAllowed = false; // "&Autoriser l'affichage des déséquilibres" checked
  int Imbalances = 0;             // entries of the imbalance list
  bool PaneShown = false;
  bool HistoryOnly = true;        // the pane shows with the history only
};

enum class TPaneAction { Keep, Show, Hide };

struct TPageChangeDecision {
  bool Allow = true;
  TPaneAction Pane = TPaneAction::Keep;
};

// A page change asked while the history shows imbalances is refused once and shows the pane.
TPageChangeDecision PageChangeDecision(const TPageChangeFacts& facts);

struct TSidePanelFacts {
  bool IasIfrsView = false;  // the IAS/IFRS view is switched on
  QString ActivePage;        // object name of the active tab
  bool CommentsWanted = false;
};

struct TSidePanelLayout {
  bool Typology = false, IfrsDefs = false; // the two panes of the IAS/IFRS panel
  bool EvalDefs = false, Comments = false; // the two panes of the valuation/comments panel
  bool Panel1Collapsed = true, Panel2Collapsed = true;
  bool Panel2Visible = false;
};

TSidePanelLayout SidePanelLayout(const TSidePanelFacts& facts);

// Writes 1 (view on) or -1 (off) on sheet 1 of the history book at the row coded "3000" and the
// column coded "72000-38000"; false, writing nothing, when a code is missing. The book's sheet is
// put back.
bool WriteIfrsSwitch(sheet::TBook& history, bool on);

// The lower history view's height after the view is switched on: a third of the window's client
// height when the view is less than 10 pixels high.
int IfrsLowerViewHeight(int height, int clientHeight);

} // namespace zelvane::app
