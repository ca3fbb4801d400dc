/*
 * Sets up the two views of a document window for its kind, and switches between user and developer
 * mode. ApplyKindView picks the kind's TInfoRec records, and ApplyChildView applies each record to
 * both views through ApplyToView. ApplyToView bounds the visible area at the record's end marker,
 * freezes title rows and columns, hides headings, tabs and some rows or columns, then places the
 * active cell at the first scrolling row. Selection events are off during this work, so the
 * selection moves it makes do not run the window's handlers. The mode switches set the developer
 * flag and re-apply every window's view under a locked window update.
 */
#include "main/shell/document/KindViews.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainCommands.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/document/TitleBlock.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <QScopeGuard>
#include <exception>

namespace zelvane::app {

namespace {

// One view of the window; false when the end marker is missing or the book refused a setting.
void ApplyToView(TMDIChildForm& window, sheet::view::TBookView& view, sheet::TBook& book, const TInfoRec& record) {
  const bool dev = ShellFlags().DeveloperMode;
  const int kind = window.Kind();
  view.SetEnterMovesDown(false);
  view.SetEntryMovesDown(true); // a typed value is followed by the cell below, as in any spreadsheet
  int sheet = record.Sheet;
  // The vendor view ignores the record's sheet and uses the sheet named "Présentation".
  if (kind == shared::ckVendorView) sheet = shared::FindSheetIndexNoCase(&book, QStringLiteral("Présentation"));
  view.SetSheet(sheet);
  book.SetSheet(sheet);
  book.SetEnableProtection(!dev);
  view.SetShowTabs(dev ? sheet::view::stBottom : sheet::view::stNone);
  view.SetMinRow(1);
  view.SetMinCol(1);
  if (!record.End.isEmpty()) {
    try {
      // Selecting the end marker puts the book's active cell on the first cell outside the data
      // area, which bounds the view below.
      book.SetSelection(record.End);
    } catch (const std::exception&) {
      ui::ShowMessage(QStringLiteral("le champs ") + record.End + QStringLiteral(" dans ") + book.TableName() +
                      QStringLiteral(" n'existe pas"));
      // A missing marker stops the set-up here, and the view keeps only what was set so far.
      return;
    }
  } else {
    // Without a marker, the last used cell plays the part of the end marker.
    book.SetActiveCell(std::max(book.LastRow(), 1), std::max(book.LastCol(), 1));
  }
  // In user mode the data area ends one before the marker: a marker at row 120, column 15 allows
  // rows up to 119 and columns up to 14. Developer mode opens 16384 rows and 256 columns.
  view.SetMaxRow(dev ? 16384 : std::max(book.Row() - 1, 1));
  // The book takes the same row limit as the view.
  book.SetMaxRow(view.MaxRow());
  view.SetMaxCol(dev ? 256 : std::max(book.Col() - 1, 1));
  view.SetFixedRow(1);
  view.SetFixedCol(1);
  // Developer mode freezes no rows or columns.
  view.SetFixedCols(dev ? 0 : record.FixedCols);
  view.SetFixedRows(dev ? 0 : record.FixedRows);
  // With sheet headers hidden, the title rows are not frozen but scrolled past: the view starts at
  // row FixedRows, or at least row 1. A failure here is ignored.
  if (MainWindow() && !MainWindow()->SheetHeadersShown()) {
    view.SetFixedRows(0);
    try {
      view.SetMinRow(std::max(record.FixedRows, 1));
    } catch (const std::exception&) {
    }
  }
  // The active cell starts just inside the frozen block. The history record's 16 rows and 2
  // columns give (17, 3).
  view.SetActiveCell(record.FixedRows + 1, record.FixedCols + 1);
  view.SetShowColHeading(dev);
  view.SetShowGridLines(false);
  view.SetShowRowHeading(dev);
  view.SetExtraColor(view.BackColor());
  // The forecast's shares of a thousand per cent or more (a turnover still small) in their short
  // form: their columns keep one width whatever is typed.
  view.SetCompactShares(!dev && (kind == shared::ckComponents || kind == shared::ckGeneralFactors));
  // Only the annual, treasury and valuation kinds get a horizontal scroll bar, shown when needed.
  // The bar is off for all other kinds.
  view.SetShowHScrollBar(kind == shared::ckAnnual || kind == shared::ckTreasury || kind == shared::ckValuation ? sheet::view::smAuto
                                                                                                                 : sheet::view::smOff);
  // `hide` is true in user mode, so each case below hides in user mode and shows again in
  // developer mode.
  const bool hide = !dev;
  switch (kind) {
  case shared::ckPersonnel:
    for (int col : {3, 7, 8}) book.SetColHidden(col, col, hide);
    book.SetEnableProtection(hide);
    break;
  case shared::ckTreasury:
    // Treasury rows 168..170 are left as they are on the maker site.
    if (!ShellFlags().MakerSite) book.SetRowHidden(168, 170, hide);
    break;
  case shared::ckAnnual:
    if (dev) book.SetRowHidden(2, 4, false);
    else DossierServices().UpdateCompanyNameRows();
    break;
  case shared::ckHistory:
    if (dev) book.SetRowHidden(3, 5, false);
    else DossierServices().UpdateCompanyNameRows();
    break;
  case shared::ckGeneralFactors:
    // The rows of the "BilanDivers" name are found through the selection, which moves the book's
    // selection.
    book.SetSelection(QStringLiteral("BilanDivers"));
    book.SetRowHidden(book.SelStartRow(), book.SelEndRow(), hide);
    break;
  default: break;
  }
  FitTitleBlock(window, view, book, dev);
  // On the screen only, the block starts at its first filled row and the scrolling part at its
  // first filled row; the title rows stay within reach of the keys when no empty row is left out.
  const bool titled = kind == shared::ckComponents || kind == shared::ckGeneralFactors || kind == shared::ckTreasury ||
                     kind == shared::ckAnnual || kind == shared::ckHistory;
  // FilledTitleRows narrows the frozen block to its filled rows. MinRow is raised only when it
  // lies past the first scrolling row.
  if (titled && !dev && view.FixedRows() > 0) {
    const TTitleRows rows = FilledTitleRows(book, sheet, view.FixedRow(), view.FixedRows(), view.MaxRow(), view.MaxCol(), true);
    view.SetFixedRow(rows.FixedRow);
    view.SetFixedRows(rows.FixedRows);
    if (rows.MinRow > view.FirstScrollRow()) view.SetMinRow(rows.MinRow);
  }
  // The view opens at the first scrolling row, or at MinRow if that is later, in the first column
  // that is not frozen, and is scrolled to show that cell.
  const int row = view.FirstScrollRow(), col = view.FixedCols() + 1;
  view.SetActiveCell(std::max(row, view.MinRow()), col);
  view.SetTopRow(std::max(row, view.MinRow()));
  view.SetLeftCol(col);
  view.ShowActiveCell();
}

} // namespace

void ApplyChildView(TMDIChildForm& window, const TInfoRec& view) {
  sheet::TBook* book = window.Book();
  if (!book) return;
  // F1Book is set up before F2Book. Because the catch sits inside the loop, an error in one view's
  // set-up neither stops the other nor skips restoring SelectionEvents.
  for (sheet::view::TBookView* v : {window.F1Book(), window.F2Book()}) {
    const bool events = ShellFlags().SelectionEvents;
    ShellFlags().SelectionEvents = false;
    try {
      ApplyToView(window, *v, *book, view);
    } catch (const std::exception&) {
      // this view keeps what it had; the other one is still set up
    }
    ShellFlags().SelectionEvents = events;
  }
}

// The scope guard restores the flag whatever happens. ApplyChildView toggles the flag inside and
// each time sets it back to false.
void ApplyKindView(TMDIChildForm& window) {
  const bool events = ShellFlags().SelectionEvents;
  ShellFlags().SelectionEvents = false;
  const auto restore = qScopeGuard([events] { ShellFlags().SelectionEvents = events; });
  switch (window.Kind()) {
  case shared::ckHistory: ApplyChildView(window, kHistoryView); break;
  case shared::ckComponents: ApplyChildView(window, kComponentsView); break;
  case shared::ckGeneralFactors: ApplyChildView(window, kGeneralFactorsView); break;
  case shared::ckAnnual:
    // The annual window takes two records in turn. The accounts record, applied last, leaves its
    // sheet and limits on the views.
    ApplyChildView(window, kAnnualTaxFormsView);
    ApplyChildView(window, kAnnualAccountsView);
    break;
  case shared::ckTreasury: ApplyChildView(window, kTreasuryView); break;
  case shared::ckVendorView: ApplyChildView(window, kVendorView); break;
  case shared::ckValuation:
    if (shared::Modules().ValuationModule) {
      // The valuation records are rebuilt first, then each is applied in turn. F1Book is
      // afterwards brought back to sheet 1.
      RebuildValuationViewList();
      for (const TInfoRec& record : ValuationViewList()) ApplyChildView(window, record);
      window.F1Book()->SetSheet(1);
      // The method choice opens on its title: column A is a margin, its cell frame a lone box.
      window.F1Book()->SetActiveCell(1, 2);
      window.F1Book()->SetLeftCol(1);
      FitValuationSheetLimits(window);
    }
    break;
  default: break;
  }
}

namespace {
template <typename Fn>
void ForEachChild(Fn&& fn) {
  // Every live TMDIChildForm of the application is visited, found among all its widgets.
  for (QWidget* w : QApplication::allWidgets())
    if (auto* child = qobject_cast<TMDIChildForm*>(w)) fn(*child);
}
} // namespace

namespace {
// Sets the mode, its parameter and marks, and re-applies the view of every document window.
void ApplyMode(bool developer) {
  // The flag and the stored parameter are set before the views are re-applied, because ApplyToView
  // reads DeveloperMode.
  ShellFlags().DeveloperMode = developer;
  SetParamInt(param::kDeveloperMode, developer ? 1 : 0);
  if (MainWindow()) MainWindow()->ShowDeveloperMode(developer);
  // SuppressSelectionExtras holds during the re-application. Exceptions are swallowed so the flag
  // is always cleared afterwards.
  ShellFlags().SuppressSelectionExtras = true;
  try {
    ForEachChild([](TMDIChildForm& child) { ApplyKindView(child); });
    if (!developer) DossierServices().UpdateCompanyNameRows();
    else if (MainWindow()) MainWindow()->ShowPresentationRows();
  } catch (const std::exception&) {
  }
  ShellFlags().SuppressSelectionExtras = false;
  // One selection change on the current document afterwards brings the main window up to date.
  if (MainWindow() && MainWindow()->CurrentDocument()) MainWindow()->CurrentDocument()->F1BookSelChange();
}

QWidget* MainWidget() { return MainWindow() ? MainWindow()->Widget() : nullptr; }
} // namespace

void SwitchToUserMode() {
  // Window updates stay locked for the whole switch; passing nullptr unlocks them.
  LockWindowUpdateNested(MainWidget());
  ApplyMode(false);
  // Leaving developer mode keeps administrator rights only on the maker site. The administration
  // menu then depends on those rights and on the screen width.
  ShellFlags().AdministratorMode = ShellFlags().MakerSite;
  if (MainWindow()) {
    const QWidget* widget = MainWindow()->Widget();
    const int width = widget && widget->screen() ? widget->screen()->size().width() : 0;
    MainWindow()->ShowAdministrationMenu(AdministrationMenuVisible(ShellFlags().AdministratorMode, width));
  }
  if (MainWindow()) MainWindow()->Recalculate(); // leaving developer mode recalculates once
  LockWindowUpdateNested(nullptr);
}

void SwitchToDeveloperMode() {
  // Developer mode is refused without administrator mode.
  if (!ShellFlags().AdministratorMode) return;
  LockWindowUpdateNested(MainWidget());
  ApplyMode(true);
  if (MainWindow()) MainWindow()->ShowAdministrationMenu(ShellFlags().AdministratorMode);
  LockWindowUpdateNested(nullptr);
}

} // namespace zelvane::app
