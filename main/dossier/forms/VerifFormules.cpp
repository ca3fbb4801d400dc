#include "main/dossier/forms/VerifFormules.h"
#include "shared/LanguageLibrary.h"

#include "main/dossier/FormulaChecks.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "platform/sheet/api/Book.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabWidget>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace zelvane::dossier {

TVerifFormules::TVerifFormules(QWidget* parent) : TZelvaneForm(parent) {
  setWindowTitle(shared::LanguageText(8471, "Vérification d'anciennes formules"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setMinimumSize(550, 220);
  auto* layout = new QVBoxLayout(this);
  for (const QString& text :
       {shared::LanguageText(8523, "Votre dossier, sauvegardé avec une version précédente de ZELVANE 6, contient des formules dans les lignes "
                       "suivantes, qui sont peut-être en décalage avec le dossier d'origine."),
        shared::LanguageText(8472, "Si votre dossier comporte des erreurs, vérifiez les formules dans chacune des lignes suivantes :")}) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    layout->addWidget(l);
  }
  lbFormules = new QListWidget(this);
  lbFormules->setToolTip(shared::LanguageText(8524, "Cliquez sur un libellé pour afficher la ligne correspondante dans ZELVANE 7\n\n"
                                        "Les libellés en gris clair se trouvent dans des feuilles masquées, mais accessibles."));
  layout->addWidget(lbFormules);
  for (const QString& text :
       {shared::LanguageText(8473, "Vous pouvez à tout moment réafficher cette fenêtre en appuyant sur Ctrl-Alt-V"),
        shared::LanguageText(8474, "Si des difficultés subsistent, n'hésitez pas à contacter le support de ZELVANE."),
        shared::LanguageText(8525, "Pour vous éviter ce travail de correction, vous pouvez également recharger ce même dossier en sélectionnant "
                       "\"valeurs\" au lieu de \"formules\".")}) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    layout->addWidget(l);
  }
  auto* close = new QPushButton(shared::LanguageText(8403, "&Fermer"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(close);
  buttons->addWidget(btAide());
  layout->addLayout(buttons);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  connect(lbFormules, &QListWidget::currentRowChanged, this, &TVerifFormules::lbFormulesClick);
  FormCreate();
}

namespace {
const QString kEntryName = QStringLiteral("mnVerifierlesformules");

// The tab of the main window's tab strip that holds the window is hidden; outside a tab strip, the
// window itself is not shown.
bool TabHidden(const QWidget& window) {
  for (const QWidget* page = &window; page; page = page->parentWidget())
    if (auto* stack = qobject_cast<const QStackedWidget*>(page->parentWidget()))
      if (auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget())) {
        const int index = tabs->indexOf(const_cast<QWidget*>(page));
        return index >= 0 && !tabs->isTabVisible(index);
      }
  return !window.isVisible();
}
} // namespace

void TVerifFormules::InstallEntries(QWidget& mainWindow) {
  FMainWindow = &mainWindow;
  // An entry the menus made already is used as it is; the key is the window's own.
  QAction* entry = mainWindow.findChild<QAction*>(kEntryName);
  if (!entry) {
    entry = new QAction(QStringLiteral("&Vérifier les formules\tCtrl+Alt+V"), &mainWindow);
    entry->setObjectName(kEntryName);
    if (auto* edition = mainWindow.findChild<QMenu*>(QStringLiteral("MenuEdition")))
      edition->addAction(entry);
    else
      mainWindow.addAction(entry);
  }
  entry->setShortcut(QKeySequence());
  entry->setVisible(!FormulaFindings().IsEmpty());
  connect(entry, &QAction::triggered, this, &TVerifFormules::ShowIfNotEmpty);
  auto* key = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_V), &mainWindow);
  key->setContext(Qt::WindowShortcut);
  connect(key, &QShortcut::activated, this, &TVerifFormules::ShowFromKey);
}

void TVerifFormules::ShowIfNotEmpty() {
  FillList();
  if (!FormulaFindings().IsEmpty()) show();
}

void TVerifFormules::ShowFromKey() {
  FillList();
  show();
  raise();
}

void TVerifFormules::FillList() {
  if (FMainWindow)
    for (QAction* entry : FMainWindow->findChildren<QAction*>())
      if (entry->objectName().startsWith(kEntryName)) entry->setVisible(!FormulaFindings().IsEmpty());
  lbFormules->clear();
  const auto hidden = [](int kind) {
    const app::TMDIChildForm* window = app::ChildForms()[size_t(kind)];
    return !window || TabHidden(*window);
  };
  for (const TFormulaFindings::TItem& item : FormulaFindings().Items()) {
    auto* row = new QListWidgetItem(item.Heading ? item.Text : QStringLiteral("    ") + item.Text, lbFormules);
    QFont font = row->font();
    font.setBold(item.Heading);
    row->setFont(font);
    if (TFormulaFindings::IsHidden(item.Finding, hidden)) row->setForeground(QApplication::palette().color(QPalette::Disabled, QPalette::Text));
  }
}

void TVerifFormules::lbFormulesClick(int index) {
  const auto& items = FormulaFindings().Items();
  if (index < 0 || size_t(index) >= items.size() || items[size_t(index)].Heading) return;
  const TFormules& f = items[size_t(index)].Finding;
  app::TMDIChildForm* window = app::GetChildForm(f.Kind);
  if (!window || !window->Book()) return;
  window->Book()->SetSheet(f.Sheet);
  window->Book()->SetActiveCell(f.Row, f.Col);
  window->show();
  window->activateWindow();
}

} // namespace zelvane::dossier
