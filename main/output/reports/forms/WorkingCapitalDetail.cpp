/*
 * Shows a modal window that borrows the annual-accounts book of the main window. A second book
 * view on sheet 1 hides the rows marked as detail in a code column, beside a graph. TKeptBook
 * records the book's active cell, top row, row visibility and column widths on entry, and its
 * destructor restores them. done() tears down once: it detaches the view, restores the book,
 * recalculates and releases the mosaic's annual positions. A static flag prevents a second window
 * from opening while one is up.
 */
#include "main/output/reports/forms/WorkingCapitalDetail.h"
#include "shared/LanguageLibrary.h"

#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/output/reports/forms/GraphLinks.h"
#include "main/output/reports/forms/MosaiqueForm.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "platform/chart/Chart.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

namespace {
// The flag is set in the constructor and cleared in the destructor.
bool& OpenFlag() {
  static bool open = false;
  return open;
}
sheet::TBook* AnnualBook() {
  app::TMDIChildForm* window = app::ChildForms()[shared::ckAnnual];
  // This is null when no annual child form exists or it has no book.
  return window ? window->Book() : nullptr;
}
} // namespace

std::vector<int> DetailHiddenRows(const sheet::TBook& book) {
  std::vector<int> rows;
  const int column = shared::FindCodeColumn(&book, QStringLiteral("27000-1000"));
  // A column of 0 or less means the code column is absent, so no row is hidden.
  if (column <= 0) return rows;
  const int last = book.LastRow();
  for (int row = 1; row <= last; ++row)
    if (book.Number(1, row, column) == 1.0) rows.push_back(row);
  return rows;
}

// What the window changes in the shared annual book, given back on every way out.
struct TfrmBFRH::TKeptBook {
  explicit TKeptBook(sheet::TBook& book) : Book(book), Sheet(book.Sheet()) {
    // The state is read on sheet 1, then the active sheet is set back, so constructing TKeptBook
    // leaves the book as it was.
    book.SetSheet(1);
    Row = book.Row();
    Col = book.Col();
    TopRow = book.TopRow();
    LastRow = book.LastRow();
    LastCol = book.LastCol();
    for (int r = 1; r <= LastRow; ++r) Hidden.push_back(book.RowHidden(r));
    for (int c = 1; c <= LastCol; ++c) Widths.push_back(book.ColWidthTwips(c));
    book.SetSheet(Sheet);
  }
  ~TKeptBook() {
    Book.SetSheet(1);
    // Hidden and Widths are indexed from 0 for rows and columns counted from 1; only rows 1 to
    // LastRow and columns 1 to LastCol, as saved, are restored.
    for (int r = 1; r <= LastRow; ++r) Book.SetRowHidden(r, r, Hidden[r - 1]);
    for (int c = 1; c <= LastCol; ++c) Book.SetColWidthTwips(c, c, Widths[c - 1]);
    // A saved value of 0 means none was known, so that part is left unchanged.
    if (Row > 0 && Col > 0) Book.SetActiveCell(Row, Col);
    if (TopRow > 0) Book.SetTopRow(TopRow);
    Book.SetSheet(Sheet);
  }
  sheet::TBook& Book;
  int Sheet, Row = 0, Col = 0, TopRow = 0, LastRow = 0, LastCol = 0;
  std::vector<bool> Hidden;
  std::vector<int> Widths;
};

TfrmBFRH::TfrmBFRH(QWidget* parent) : app::TZelvaneForm(parent) {
  setObjectName(QStringLiteral("frmBFRH"));
  setWindowTitle(shared::LanguageText(8326, "Détails du Besoin en Fonds de Roulement Hors Exploitation"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  // The form is not deleted on close because ShowWorkingCapitalDetail owns it on the stack.
  setAttribute(Qt::WA_DeleteOnClose, false);
  OpenFlag() = true;
  // The mosaic keeps its annual positions while this window is open; done() releases them.
  if (TMosaiqueForm* mosaic = MosaiqueForm()) mosaic->KeepAnnualPositions(true);

  auto* layout = new QVBoxLayout(this);
  FSplitter = new QSplitter(Qt::Horizontal, this);
  RzSizePanel1 = new QWidget(FSplitter);
  RzSizePanel1->setObjectName(QStringLiteral("RzSizePanel1"));
  RzSizePanel2 = new QWidget(FSplitter);
  RzSizePanel2->setObjectName(QStringLiteral("RzSizePanel2"));
  auto* left = new QVBoxLayout(RzSizePanel1);
  left->setContentsMargins(0, 0, 0, 0);
  F1 = new sheet::view::TBookView(RzSizePanel1);
  F1->setObjectName(QStringLiteral("F1"));
  left->addWidget(F1);
  auto* right = new QVBoxLayout(RzSizePanel2);
  right->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FSplitter, 1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  btFermer = new QPushButton(shared::LanguageText(8327, "Fermer"), this);
  btFermer->setObjectName(QStringLiteral("btFermer"));
  btFermer->setDefault(true);
  connect(btFermer, &QPushButton::clicked, this, &QDialog::reject);
  bottom->addWidget(btFermer);
  layout->addLayout(bottom);

  // Over the main window's client area, less its status bar.
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  if (main) {
    int height = main->height();
    if (auto* window = qobject_cast<QMainWindow*>(main); window && window->statusBar() && window->statusBar()->isVisible())
      height -= window->statusBar()->height();
    // The height is kept at a minimum of 200 pixels.
    setGeometry(QRect(main->mapToGlobal(QPoint(0, 0)), QSize(main->width(), std::max(height, 200))));
  } else {
    resize(1200, 700);
  }
  // The graph a third of the width, the table the rest.
  FSplitter->setStretchFactor(0, 2);
  FSplitter->setStretchFactor(1, 1);
  // With a width of 900, the table gets 600 and the graph 300; the 2:1 stretch factors keep that
  // ratio on resize.
  FSplitter->setSizes({width() - width() / 3, width() / 3});

  if (sheet::TBook* book = AnnualBook()) {
    // The book's state is saved before the view attaches and rows are hidden below.
    FKept = std::make_unique<TKeptBook>(*book);
    F1->Attach(book);
    F1->SetShowEditBar(false);
    F1->SetSheet(1);
    book->SetSheet(1);
    // Rows are hidden on the shared book itself, so the main view sees them too until TKeptBook
    // restores it.
    for (int row : DetailHiddenRows(*book)) book->SetRowHidden(row, row, true);
    const bool mosaicPage = app::ShellFlags().MosaicActive && MosaiqueForm();
    // The zoom comes from the mosaic when it is active, otherwise from the main window, and is 100
    // when neither exists.
    const int zoom = mosaicPage ? MosaiqueForm()->Zoom() : (app::MainWindow() ? app::MainWindow()->MainZoom() : 100);
    F1->SetViewScale(app::ScaleZoomToScreen(zoom));
  }
  // Resizing the left panel refits the columns through eventFilter.
  RzSizePanel1->installEventFilter(this);

  // If CreateGraph returns null, the right panel stays empty.
  FGraph = graphs::forms::CreateGraph(5, RzSizePanel2);
  if (FGraph) {
    FGraph->setMinimumSize(120, 120); // the tool bar folds rather than widen the panel
    right->addWidget(FGraph);
    ShowTitleOnly(*FGraph);
    FGraph->show();
  }
  FitColumns();
  if (sheet::TBook* book = AnnualBook()) app::GoToFirstDataCell(*book);
}

TfrmBFRH::~TfrmBFRH() { OpenFlag() = false; }

graphs::forms::TGraphForm* TfrmBFRH::Graph() const { return FGraph; }

void TfrmBFRH::FitColumns() {
  if (app::ShellFlags().AdministratorMode || !F1->Book() || F1->width() <= 0) return;
  if (app::AnalysisTools().FitAnnualView) app::AnalysisTools().FitAnnualView(*F1);
}

void TfrmBFRH::showEvent(QShowEvent* event) {
  app::TZelvaneForm::showEvent(event);
  // The sizes are set again here because the window's final width is known only once it is shown.
  FSplitter->setSizes({width() - width() / 3, width() / 3});
  FitColumns();
}

bool TfrmBFRH::eventFilter(QObject* watched, QEvent* event) {
  // FClosed stops refitting once done() has detached the view.
  if (watched == RzSizePanel1 && event->type() == QEvent::Resize && !FClosed) FitColumns();
  return app::TZelvaneForm::eventFilter(watched, event);
}

void TfrmBFRH::done(int result) {
  // The guard makes the teardown run only once, even if done() is called again.
  if (!FClosed) {
    FClosed = true;
    RzSizePanel1->removeEventFilter(this);
    F1->Attach(nullptr);
    FKept.reset();
    // The dossier is recalculated after the book's state has been restored.
    if (app::MainWindow()) app::MainWindow()->Recalculate();
    if (TMosaiqueForm* mosaic = MosaiqueForm()) mosaic->KeepAnnualPositions(false);
  }
  app::TZelvaneForm::done(result);
}

void ShowWorkingCapitalDetail() {
  // A call while the window is open, or when there is no annual book, does nothing.
  if (OpenFlag()) return;
  if (!AnnualBook()) return;
  QWidget* main = app::MainWindow() ? app::MainWindow()->Widget() : nullptr;
  TfrmBFRH form(main);
  form.exec();
}

bool WorkingCapitalDetailOpen() { return OpenFlag(); }

} // namespace zelvane::reports::forms
