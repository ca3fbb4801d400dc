/*
 * Connects a print run to the main program, with a fallback to the base host when there is no main
 * window. RunStarted records each document view and the current tab, opens the progress box, sets
 * the wait cursor and locks main-window updates unless the run is a PDF. PageDone repaints between
 * pages. RunEnded undoes those steps. AfterRun switches to user mode and then restores the
 * recorded views, so KeepWhatIsShown's record must be taken in RunStarted before AfterRun uses it.
 * TPrinterOutput asks for the printer at most once per run and turns a failed job into an error
 * text, while TPreviewOutput hands each book to the engine's preview.
 */
#include "main/output/print/forms/ShellPrintHost.h"

#include "main/output/print/forms/PrnDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/TitleBlock.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>

namespace zelvane::print::forms {

using namespace app;

TShellPrintHost::TShellPrintHost(QWidget* dialog, bool pdf) : FDialog(dialog), FPdf(pdf) {}
TShellPrintHost::~TShellPrintHost() = default;

// Without the main window (a dialog opened on a dossier loaded alone) a loaded book counts, as for
// the element list.
bool TShellPrintHost::WindowOpen(int kind) {
  if (!MainWindow()) return IPrintHost::WindowOpen(kind);
  // The range check keeps the kind inside the nine window slots, so kind 9 or -1 gives false
  // instead of indexing past them.
  return kind >= 0 && kind < 9 && ChildForms()[size_t(kind)] != nullptr;
}

void TShellPrintHost::Recalculate() {
  if (IMainWindow* main = MainWindow()) main->Recalculate();
  else IPrintHost::Recalculate();
}

// The main window's "Hauteur lignes" box (ticked unless the window has none).
bool TShellPrintHost::AutoRowHeights() {
  // The box is found by object name; with no main window or no such box, heights count as
  // automatic.
  QWidget* main = MainWindow() ? MainWindow()->Widget() : nullptr;
  const QCheckBox* box = main ? main->findChild<QCheckBox*>(QStringLiteral("ckHauteurLignes")) : nullptr;
  return !box || box->isChecked();
}

void TShellPrintHost::SaveViewPosition(int kind) {
  // Only an open window of that kind with a book saves its position.
  if (TMDIChildForm* window = WindowOpen(kind) ? ChildForms()[size_t(kind)].data() : nullptr)
    if (sheet::TBook* book = window->Book()) app::SaveViewPosition(*book, window->ViewPosition());
}

void TShellPrintHost::ShowActiveSheet(int kind) {
  if (TMDIChildForm* window = WindowOpen(kind) ? ChildForms()[size_t(kind)].data() : nullptr)
    if (window->Book() && window->F1Book()) window->F1Book()->SetSheet(window->Book()->Sheet());
}

void TShellPrintHost::KeepWhatIsShown() {
  // Cleared first so a second run never replays the views of the first.
  FShown.clear();
  // -1 means no main window, and ShowAgain then leaves the tabs alone.
  FTabKind = MainWindow() ? MainWindow()->CurrentTabKind() : -1;
  for (const auto& window : ChildForms())
    if (window && window->Book() && window->F1Book()) {
      const sheet::view::TBookView& view = *window->F1Book();
      // The book's sheet and the view's sheet are kept apart because they can differ, along with
      // the active cell and the top-left visible cell.
      FShown.push_back({window, window->Book()->Sheet(), view.Sheet(), view.Row(), view.Col(), view.TopRow(), view.LeftCol()});
    }
}

// The run moves the books' selections and sheets, and the return to user mode sets every view up
// afresh (first data cell, top of the sheet): each view is put back as the user left it.
void TShellPrintHost::ShowAgain() {
  for (const TShown& shown : FShown) {
    // QPointer turns null when its window is destroyed, so a window closed during the run is
    // skipped.
    if (!shown.Window || !shown.Window->Book() || !shown.Window->F1Book()) continue;
    sheet::view::TBookView& view = *shown.Window->F1Book();
    // Sheets are reset only when they changed.
    if (view.Sheet() != shown.Sheet) view.SetSheet(shown.Sheet);
    if (shown.Window->Book()->Sheet() != shown.BookSheet) shown.Window->Book()->SetSheet(shown.BookSheet);
    view.SetActiveCell(shown.Row, shown.Col);
    view.SetTopRow(shown.Top);
    view.SetLeftCol(shown.Left);
  }
  FShown.clear();
  // The tab is selected again only if the run left another one current.
  if (MainWindow() && FTabKind >= 0 && MainWindow()->CurrentTabKind() != FTabKind) MainWindow()->SelectKindTab(FTabKind);
}

void TShellPrintHost::RunStarted() {
  KeepWhatIsShown();
  FTitleRows = std::make_unique<app::TTitleRowsShown>();
  FProgress = std::make_unique<TPrnDlg>(FDialog);
  FProgress->show();
  // Lets the box paint before the run starts while ignoring clicks and keys.
  QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  ui::BeginWaitCursor();
  // FLocked records whether RunEnded has an update lock to release.
  if (!FPdf && MainWindow()) {
    LockWindowUpdateNested(MainWindow()->Widget());
    FLocked = true;
  }
}

void TShellPrintHost::RunEnded() {
  FProgress.reset();
  FTitleRows.reset();
  if (FDialog) FDialog->repaint();
  // The F3 press is queued, so the current view handles it once control returns to the event loop.
  if (IMainWindow* main = MainWindow())
    if (TMDIChildForm* current = main->CurrentDocument())
      if (current->F1Book()) QApplication::postEvent(current->F1Book(), new QKeyEvent(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier));
  if (FLocked) LockWindowUpdateNested(nullptr);
  FLocked = false;
  if (MainWindow() && MainWindow()->Widget()) MainWindow()->Widget()->repaint();
  ui::EndWaitCursor();
}

void TShellPrintHost::AfterRun() {
  SwitchToUserMode();
  ShowAgain();
}

void TShellPrintHost::PageDone() {
  // repaint draws at once, without waiting for the event loop, so both windows stay drawn during
  // the run.
  if (FDialog) FDialog->repaint();
  if (FProgress) FProgress->repaint();
}

void TShellPrintHost::ShowError(const QString& message) { ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK); }

int TShellPrintHost::ValuationViewScale() {
  TMDIChildForm* window = ChildForms()[shared::ckValuation];
  // 100 percent when there is no valuation window or view.
  return window && window->F1Book() ? window->F1Book()->ViewScale() : 100;
}

void TShellPrintHost::SetValuationViewScale(int percent) {
  TMDIChildForm* window = ChildForms()[shared::ckValuation];
  if (window && window->F1Book()) window->F1Book()->SetViewScale(percent);
}

void TPrinterOutput::Output(sheet::TBook& book, int kind) {
  if (FCancelled) return;
  if (FAsk) {
    // Cleared before the dialog opens, so a rejected dialog is never shown again; FCancelled then
    // makes every later output of the run return at once.
    FAsk = false;
    QPrintDialog dialog(&FPrinter, FParent);
    if (dialog.exec() != QDialog::Accepted) {
      FCancelled = true;
      return;
    }
  }
  if (!FPrinter.isValid()) throw sheet::ESheetError(QStringLiteral("There is no printer to print on"));
  TPagedOutput::Output(book, kind);
}

QPagedPaintDevice& TPrinterOutput::Device() { return FPrinter; }

QPageLayout TPrinterOutput::Layout(bool landscape) const {
  // The paper comes from the printer, the orientation from each call, and the margins are zero.
  return QPageLayout(FPrinter.pageLayout().pageSize(), landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

int TPrinterOutput::Resolution() const { return FPrinter.resolution(); }

QString TPrinterOutput::Finish() {
  // A cancelled run or one with no page ends no job and reports nothing.
  if (FCancelled || PageCount() == 0) return QString();
  const bool drawn = EndDocument();
  // Success needs both a finished document and a printer not in error.
  if (drawn && FPrinter.printerState() != QPrinter::Error) return QString();
  // A file output is named by its path, otherwise by the printer's name, and "?" is used when both
  // are empty.
  const QString name = FPrinter.outputFileName().isEmpty() ? FPrinter.printerName() : QDir::toNativeSeparators(FPrinter.outputFileName());
  return shared::LanguageText(6111, "L'impression sur « %1 » a échoué : l'imprimante ne peut pas être ouverte. Rien n'a été imprimé.\r"
                                    "Vérifiez l'imprimante ou choisissez-en une autre avec « Changer d'imprimante... ».")
      .arg(name.isEmpty() ? QStringLiteral("?") : name);
}

void TPreviewOutput::Output(sheet::TBook& book, int) {
  // The selection becomes the print area before the engine previews the current sheet; the kind is
  // unused.
  book.SetSelection(book.PrintArea());
  book.SetPrintScale(400, true, 1, 1);
  sheet::view::TBookPrint(book, book.Sheet()).Preview(FParent);
}

} // namespace zelvane::print::forms
