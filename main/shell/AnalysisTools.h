#pragma once
// What the shell asks of the analysis tools (dossier dialogs, masking, column fitting, valuation
// routines). The program fills the table at start-up; until an entry is filled, its default leaves a
// line in the debug trace, so the shell never links the tools.
#include <QString>

#include <functional>

namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::app {

class TMDIChildForm;

struct IAnalysisTools {
  // A command of the menus and bars by item name: true when the tools took it.
  std::function<bool(const QString& name)> RunCommand;
  // The column fitting of a document window by its kind (F3, a tab shown, a resize).
  std::function<void(TMDIChildForm& window)> FitColumns;
  // The annual-tables fit on a view of the caller's own (a second view of the annual book).
  std::function<void(sheet::view::TBookView& view)> FitAnnualView;
};

// The one table; its entries start as the defaults.
IAnalysisTools& AnalysisTools();

} // namespace zelvane::app
