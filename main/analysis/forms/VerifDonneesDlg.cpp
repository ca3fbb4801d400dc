/*
 * Lists the problems found in the entered data and formulas of the history document, one row per
 * problem; a double click on a row jumps to its cell. The window is a single stay-on-top tool
 * window that registers itself when constructed. Refresh scans the shown history sheet and shows
 * the window when problems exist. An application-wide event filter hides the window while a modal
 * window is up and shows it again afterwards, with FHeldBack recording that the hide was
 * automatic.
 */
#include "main/analysis/forms/VerifDonneesDlg.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

// Null once the window is destroyed, so Instance then returns null.
QPointer<TVerifDonneesDlg>& VerifDonneesDlgWindow() {
  static QPointer<TVerifDonneesDlg> window;
  return window;
}

// The caption of the main window's page that shows the history.
QString HistoryPageCaption() {
  // Searches every tab widget of the main window for the page that holds the widget named
  // tsHistorique, and falls back to a fixed caption.
  app::IMainWindow* main = app::MainWindow();
  if (main && main->Widget())
    for (const QTabWidget* pages : main->Widget()->findChildren<QTabWidget*>())
      for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->objectName() == QLatin1String("tsHistorique")) return pages->tabText(i);
  return QStringLiteral("Historique");
}

} // namespace

TVerifDonneesDlg* TVerifDonneesDlg::Instance() { return VerifDonneesDlgWindow(); }

TVerifDonneesDlg::TVerifDonneesDlg(QWidget* owner) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("VerifDonneesDlg"));
  setWindowTitle(QStringLiteral("Vérification des données et formules"));
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
  VerifDonneesDlgWindow() = this;
  auto* label = new QLabel(QStringLiteral("ZELVANE à repéré certaines valeurs saisies ou résultats de formule qui sont incorrects :"), this);
  label->setWordWrap(true);
  FList = new QTreeWidget(this);
  FList->setObjectName(QStringLiteral("ReportView"));
  FList->setRootIsDecorated(false);
  FList->setHeaderLabels({QStringLiteral("Feuille"), QStringLiteral("Cellule"), QStringLiteral("Problème")});
  FList->header()->setStretchLastSection(true);
  FList->setColumnWidth(0, 120);
  FList->setColumnWidth(1, 240);
  auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
  close->setObjectName(QStringLiteral("btFermer"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FList, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  layout->addLayout(buttons);
  btAide()->hide();
  resize(640, 320);
  // Clearing FHeldBack keeps a later closing of a modal window from bringing back a window the
  // user closed.
  connect(close, &QPushButton::clicked, this, [this] {
    FHeldBack = false;
    hide();
  });
  connect(FList, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { ReportViewDblClick(FList->indexOfTopLevelItem(item)); });
  FormCreate();
  // A stay-on-top window would cover the modal questions asked while it shows.
  qApp->installEventFilter(this);
}

TVerifDonneesDlg::~TVerifDonneesDlg() = default;

bool TVerifDonneesDlg::eventFilter(QObject* watched, QEvent* event) {
  if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && watched != this && watched->isWidgetType()) {
    const auto* widget = static_cast<QWidget*>(watched);
    // Queued so the check runs after the show or hide has finished and activeModalWidget reflects
    // it.
    if (widget->isWindow() && widget->isModal()) QMetaObject::invokeMethod(this, [this] { FollowModalWindows(); }, Qt::QueuedConnection);
  }
  return TZelvaneForm::eventFilter(watched, event);
}

void TVerifDonneesDlg::FollowModalWindows() {
  const QWidget* modal = QApplication::activeModalWidget();
  if (modal && modal != this && isVisible()) {
    FHeldBack = true;
    hide();
  } else if (!modal && FHeldBack) {
    FHeldBack = false;
    show();
  }
}

void TVerifDonneesDlg::ShowBesideQuestions() {
  const QWidget* modal = QApplication::activeModalWidget();
  // If a modal question is already open when problems are found, the window waits hidden, and
  // FollowModalWindows shows it once the last modal window closes.
  if (modal && modal != this) {
    FHeldBack = true;
    hide();
  } else {
    show();
  }
}

void TVerifDonneesDlg::Refresh() {
  // In developer mode the list is left as it was, not even cleared.
  if (app::ShellFlags().DeveloperMode) return;
  FList->clear();
  FProblems.clear();
  if (!shared::Modules().HistoryModule) return;
  app::TMDIChildForm* history = app::ChildForms()[shared::ckHistory];
  if (!history || !history->Book()) return;
  // Scans the sheet the view shows, or the saved position when the window has no view.
  const int sheet = history->F1Book() ? history->F1Book()->Sheet() : history->ViewPosition().Sheet;
  FProblems = ScanDataProblems(*history->Book(), sheet, shared::ckHistory);
  const QString page = HistoryPageCaption();
  // Rows are added in FProblems order, so a row's top-level index is the index of its problem.
  for (const TDataProblem& p : FProblems) new QTreeWidgetItem(FList, {page, p.Label, p.Problem});
  if (!FProblems.empty()) ShowBesideQuestions();
}

void TVerifDonneesDlg::ReportViewDblClick(int index) {
  // Out-of-range indexes, such as -1 for an item that is not at top level, are ignored.
  if (index < 0 || index >= int(FProblems.size())) return;
  const TDataProblem& p = FProblems[size_t(index)];
  app::TMDIChildForm* window = app::GetChildForm(p.Kind);
  if (!window) return;
  window->ShowDocument(false);
  if (sheet::view::TBookView* view = window->F1Book()) {
    view->SetActiveCell(p.Row, p.Col);
    view->ShowActiveCell();
  }
}

} // namespace zelvane::analysis::forms
