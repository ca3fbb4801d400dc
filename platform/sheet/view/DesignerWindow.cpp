/*
 * Builds a main window around one book view of a book it does not own, with File, Format, Sheet
 * and Mode menus whose actions call the commands below. Each command that changes the book first
 * asks the user in a dialog, then goes through Run. Run ends any open cell edit, copies the view's
 * sheet and selection into the book and applies the change through the designer. If the change
 * throws ESheetError, Run shows the message and stops. After a change the view is moved back onto
 * a sheet that exists, and the book's views are refreshed. Designer mode is switched on in the
 * constructor, toggled from the Mode menu and switched off in the destructor.
 */
#include "platform/sheet/view/DesignerWindow.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/FormatDialog.h"
#include "platform/sheet/view/PageSetupDialog.h"

#include <QAction>
#include <QInputDialog>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <cmath>

namespace zelvane::sheet::view {

TDesignerWindow::TDesignerWindow(TBook& book, QWidget* parent) : QMainWindow(parent), FBook(book), FDesigner(book) {
  setWindowTitle(QStringLiteral("Workbook Designer - %1").arg(book.TableName()));
  // This matches FModeAction, which starts checked.
  FDesigner.SetDesignerMode(true);
  FView = new TBookView(this);
  FView->Attach(&book);
  FView->SetSheet(book.Sheet());
  FView->SetShowEditBar(true);
  FView->SetShowEditBarCellRef(true);
  FView->SetShowTabs(stBottom);
  // Errors the view reports go to the status bar for five seconds rather than to a dialog.
  FView->Events.Error = [this](const QString& m) { statusBar()->showMessage(m, 5000); };
  setCentralWidget(FView);

  QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
  file->addAction(QStringLiteral("Print pre&view"), this, &TDesignerWindow::Preview);
  file->addAction(QStringLiteral("&Print..."), QKeySequence::Print, this, &TDesignerWindow::Print);
  file->addSeparator();
  file->addAction(QStringLiteral("&Close"), QKeySequence::Close, this, &QWidget::close);

  QMenu* format = menuBar()->addMenu(QStringLiteral("F&ormat"));
  format->addAction(QStringLiteral("&Cells..."), QKeySequence(Qt::CTRL | Qt::Key_1), this, &TDesignerWindow::FormatCells);
  format->addAction(QStringLiteral("&Row height..."), this, &TDesignerWindow::RowHeight);
  format->addAction(QStringLiteral("C&olumn width..."), this, &TDesignerWindow::ColumnWidth);
  format->addAction(QStringLiteral("&Page setup..."), this, &TDesignerWindow::PageSetup);

  QMenu* sheet = menuBar()->addMenu(QStringLiteral("&Sheet"));
  sheet->addAction(QStringLiteral("&Insert..."), this, &TDesignerWindow::InsertSheet);
  sheet->addAction(QStringLiteral("&Rename..."), this, &TDesignerWindow::RenameSheet);
  sheet->addAction(QStringLiteral("&Delete"), this, &TDesignerWindow::DeleteSheet);

  QMenu* mode = menuBar()->addMenu(QStringLiteral("&Mode"));
  FModeAction = mode->addAction(QStringLiteral("&Designer mode"));
  FModeAction->setCheckable(true);
  FModeAction->setChecked(true);
  connect(FModeAction, &QAction::toggled, this, [this](bool on) {
    FDesigner.SetDesignerMode(on);
    // The static RefreshBook is given the book rather than this view, so the mode change reaches
    // the book's views beyond this window.
    TBookView::RefreshBook(&FBook);
  });
  resize(900, 600);
}

TDesignerWindow::~TDesignerWindow() {
  // The book is not left in designer mode once its window goes, and its views are repainted to
  // show that.
  FDesigner.SetDesignerMode(false);
  TBookView::RefreshBook(&FBook);
}

bool TDesignerWindow::Run(const std::function<void()>& change) {
  try {
    // An open cell edit is committed first; if EndEdit refuses the entry, the command is dropped
    // and nothing changes.
    if (FView->Editing() && !FView->EndEdit()) return false;
    // The designer works on the book's current sheet and selection, so the view's are copied in
    // before the change runs.
    FBook.SetSheet(FView->Sheet());
    FBook.SetSelection(FView->Selection());
    change();
  } catch (const ESheetError& e) {
    QMessageBox::warning(this, windowTitle(), e.Message());
    return false;
  }
  // A change may remove sheets or switch the book's sheet. The view then follows the book's sheet,
  // capped at NumSheets. Example: deleting sheet 3 of 3 leaves 2 sheets, DeleteSheet's lambda has
  // set the book to min(3, 2) = 2, and the view moves there.
  if (FView->Sheet() > FBook.NumSheets() || FView->Sheet() != FBook.Sheet()) FView->SetSheet(std::min(FBook.Sheet(), FBook.NumSheets()));
  TBookView::RefreshBook(&FBook);
  return true;
}

void TDesignerWindow::FormatCells() {
  // The dialog starts from the active cell's format, while Run applies the change to the view's
  // selection.
  TFormatDialog dialog(FBook.CellFormat(FView->Sheet(), FView->Row(), FView->Col()), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const TFormatChange change = dialog.Change();
  Run([&] { FDesigner.ApplyFormat(change); });
}

namespace {
// A size in points asked from the user, in twips; -1 when cancelled.
int AskTwips(QWidget* parent, const QString& title, const QString& label, int twips, double maxPoints) {
  bool ok = false;
  // Points are shown with two decimals, from 0 up to maxPoints; twips are points times 20, so 300
  // twips shows as 15.00.
  const double points = QInputDialog::getDouble(parent, title, label, twips / 20.0, 0, maxPoints, 2, &ok);
  // Rounds back to twips: 15.03 points gives 300.6, stored as 301. Cancel gives -1, which callers
  // treat as no change, while 0 is a valid answer.
  return ok ? int(std::lround(points * 20)) : -1;
}
} // namespace

void TDesignerWindow::RowHeight() {
  // The book's sheet is set first so that RowHeight reads the height on the view's sheet, not on
  // whichever sheet the book last had.
  FBook.SetSheet(FView->Sheet());
  const int twips = AskTwips(this, QStringLiteral("Row height"), QStringLiteral("Height (points)"), FBook.RowHeight(FView->Row()), 409);
  if (twips >= 0) Run([&] { FDesigner.SetSelectionRowHeight(twips); });
}

void TDesignerWindow::ColumnWidth() {
  FBook.SetSheet(FView->Sheet());
  // The column width is read from the view's sheet, set just above, and may go up to 1600 points.
  const int twips = AskTwips(this, QStringLiteral("Column width"), QStringLiteral("Width (points)"), FBook.ColWidthTwips(FView->Col()), 1600);
  if (twips >= 0) Run([&] { FDesigner.SetSelectionColWidth(twips); });
}

void TDesignerWindow::InsertSheet() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Insert sheet"), QStringLiteral("Name"), QLineEdit::Normal,
                                             QString(), &ok);
  // Unlike Rename, a blank name is not stopped here; it is passed on trimmed, with the view's
  // sheet as the position.
  if (ok) Run([&] { FDesigner.InsertSheet(FView->Sheet(), name.trimmed()); });
}

void TDesignerWindow::RenameSheet() {
  bool ok = false;
  const QString name = QInputDialog::getText(this, QStringLiteral("Rename sheet"), QStringLiteral("Name"), QLineEdit::Normal,
                                             FBook.SheetName(FView->Sheet()), &ok);
  // Cancel or a name that is blank after trimming leaves the sheet as it is.
  if (ok && !name.trimmed().isEmpty()) Run([&] { FDesigner.RenameSheet(FView->Sheet(), name.trimmed()); });
}

void TDesignerWindow::DeleteSheet() {
  // The index is taken before the question, so the sheet named in the question is the one deleted.
  const int sheet = FView->Sheet();
  if (QMessageBox::question(this, windowTitle(), QStringLiteral("Delete the sheet %1?").arg(FBook.SheetName(sheet))) !=
      QMessageBox::Yes)
    return;
  Run([&] {
    FDesigner.DeleteSheet(sheet);
    // Keeps the book's current sheet in range: after deleting the last sheet the book moves to the
    // new last one, otherwise the same index now shows the sheet that followed.
    FBook.SetSheet(std::min(sheet, FBook.NumSheets()));
  });
}

void TDesignerWindow::PageSetup() {
  FBook.SetSheet(FView->Sheet());
  // The sheet is set first so the dialog starts from the print settings the book gives for the
  // view's sheet.
  TPageSetupDialog dialog(FBook.Print(), this);
  if (dialog.exec() != QDialog::Accepted) return;
  const TPrintSettings settings = dialog.Settings();
  Run([&] { FDesigner.SetPageSetup(settings); });
}

void TDesignerWindow::Preview() { FView->FilePrintPreview(); }

void TDesignerWindow::Print() {
  try {
    // Printing does not go through Run, so its errors are caught here.
    TBookPrint(FBook, FView->Sheet()).Print(this, true);
  } catch (const ESheetError& e) {
    QMessageBox::warning(this, windowTitle(), e.Message());
  }
}

} // namespace zelvane::sheet::view
