#pragma once
// What the shell asks of the analysis tools (dossier dialogs, masking, column fitting, valuation
// routines). The program fills the table at start-up; until an entry is filled, its default leaves a
// line in the debug trace, so the shell never links the tools.
#include <QString>

class QWidget;

#include <functional>
#include <vector>

namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::app {

class TMDIChildForm;
// One title of the go-to tree: level 0 is a top entry; Kind, Sheet and Row say where it leads,
// Type marks the entries that are not workbook titles (4 a valuation sheet).
struct TTreeTitle {
  QString Text;
  int Level = 0;
  int Kind = -1, Sheet = -1, Row = -1;
  int Type = 0;
};

struct IAnalysisTools {
  // A command of the menus and bars by item name: true when the tools took it.
  std::function<bool(const QString& name)> RunCommand;
  // The column fitting of a document window by its kind (F3, a tab shown, a resize).
  std::function<void(TMDIChildForm& window)> FitColumns;
  // The annual-tables fit on a view of the caller's own (a second view of the annual book).
  std::function<void(sheet::view::TBookView& view)> FitAnnualView;
  // The row-masking pass, after every recalculation.
  std::function<void()> ApplyRowMasking;
  // The valuation sheets' own masking pass.
  std::function<void()> ApplyEvaluationRowMasking;
  // The valuation titles of the go-to tree, appended to `titles`.
  std::function<void(std::vector<TTreeTitle>& titles)> FillValuationTree;
  // Rebuilds the go-to tree when its window exists (dossier loaded, display mode, masking).
  std::function<void()> FillGoToTree;
  // The page of a kind (1..5, 6 the valuation) became the current page: its go-to entry is selected.
  std::function<void(int kind)> GoToPageShown;
  // The error cells of the valuation book after a recalculation (the search window shows them).
  std::function<void()> ListEvaluationErrors;
  // The active cell of the current document window moved (the notes window follows it).
  std::function<void()> SelectionChanged;
  // The comments window was made: the tools add its library frame and the store of what is typed.
  std::function<void(QWidget* window)> CommentsWindowCreated;
  // The data check of the history after a recalculation.
  std::function<void()> RefreshDataCheck;
  // Row heights of the valuation sheets.
  std::function<void()> ApplyEvaluationRowHeights;
  // The controls over the cells of the history (and, unless historyOnly, of the valuation).
  std::function<void(bool historyOnly)> CreateSheetObjects;
  // After a full recalculation started by the user on the valuation: the method update window.
  std::function<void()> ShowMethodUpdate;
  // After a dossier load, unless "AlertesTraduction" is on: the go-to window is shown.
  std::function<void()> ShowGoToWindow;
  // The IAS/IFRS switch: the go-to window is hidden while the view is on over the history page.
  std::function<void(bool visible)> SetGoToWindowVisible;
};

// The one table; its entries start as the defaults.
IAnalysisTools& AnalysisTools();

} // namespace zelvane::app
