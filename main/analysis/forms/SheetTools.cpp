/*
 * Provides two dialogs that work on sheet books. The names dialog lists the defined names of one
 * book as checkable items and shows the definition of the clicked name. It deletes the checked
 * names, and any name the book refuses to drop is greyed out and reported. The whole-entry dialog
 * loads the full entry of the active cell of the current document window into a one-line editor.
 * On O&k it writes the entry back once the cell's typing rules accept it, then recalculates the
 * book and marks the document modified.
 */
#include "main/analysis/forms/SheetTools.h"

#include "main/analysis/forms/FormSupport.h"

#include "main/analysis/DefinedNames.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellEntry.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

TNamesForm::TNamesForm(QWidget* owner, sheet::TBook* book) : TZelvaneForm(owner), FBook(book) {
  setObjectName(QStringLiteral("NamesForm"));
  setWindowTitle(shared::LanguageText(9186, "Détruire nom de champs"));
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("CheckListBox1"));
  FMemo = new QPlainTextEdit(this);
  FMemo->setObjectName(QStringLiteral("Memo1"));
  FMemo->setReadOnly(true);
  FMemo->setMaximumHeight(60);
  auto* label = new QLabel(shared::LanguageText(9187, "&Cochez les noms de champs que vous voulez supprimer :"), this);
  label->setBuddy(FList);
  auto button = [this](int id, const char* caption) { return new QPushButton(shared::LanguageText(id, caption), this); };
  QPushButton *all = button(9188, "&Tous"), *none = button(9189, "&Aucun"), *sort = button(9190, "&Tri alpha"), *del = button(9191, "&Détuire"),
              *cancel = button(9192, "&Annuler");
  del->setObjectName(QStringLiteral("btDetruire"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FList, 1);
  layout->addWidget(FMemo);
  auto* row = new QHBoxLayout;
  for (QPushButton* b : {all, none, sort}) row->addWidget(b);
  row->addStretch();
  for (QPushButton* b : {del, cancel}) row->addWidget(b);
  layout->addLayout(row);
  btAide()->hide();
  resize(420, 420);
  // With no book the list stays empty and deletion does nothing.
  if (FBook)
    for (const QString& name : FBook->Names()) {
      auto* item = new QListWidgetItem(name, FList);
      item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
      item->setCheckState(Qt::Unchecked);
    }
  // A plain click only shows the definition; a click with Ctrl held also toggles the check, except
  // on greyed items.
  connect(FList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    if (FBook) FMemo->setPlainText(NameDefinition(*FBook, item->text()));
    if ((QGuiApplication::keyboardModifiers() & Qt::ControlModifier) && (item->flags() & Qt::ItemIsEnabled))
      item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
  });
  connect(all, &QPushButton::clicked, this, [this] { SetAllChecked(true); });
  connect(none, &QPushButton::clicked, this, [this] { SetAllChecked(false); });
  connect(sort, &QPushButton::clicked, this, &TNamesForm::SortAlpha);
  connect(del, &QPushButton::clicked, this, &TNamesForm::btDetruireClick);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  FormCreate();
}

// Greyed items, names refused earlier, keep their check state.
void TNamesForm::SetAllChecked(bool on) {
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->flags() & Qt::ItemIsEnabled) FList->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TNamesForm::SortAlpha() { FList->sortItems(); }

// Only the enabled checked names go to DeleteNames, in one call; the names it returns are the
// refused ones, and they stay in the list.
void TNamesForm::btDetruireClick() {
  if (!FBook) return;
  QStringList checked;
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->checkState() == Qt::Checked && (FList->item(i)->flags() & Qt::ItemIsEnabled)) checked << FList->item(i)->text();
  const QStringList refused = DeleteNames(*FBook, checked);
  // Walks backwards because takeItem shifts every later index down by one; takeItem hands the item
  // over, so it is deleted here.
  for (int i = FList->count() - 1; i >= 0; --i) {
    QListWidgetItem* item = FList->item(i);
    if (!checked.contains(item->text())) continue;
    // A greyed item is skipped by SetAllChecked and by later deletions; one message is shown for
    // each refused name.
    if (refused.contains(item->text())) {
      item->setFlags(item->flags() & ~Qt::ItemIsEnabled); // grey
      ui::ShowMessage(QStringLiteral("Le nom ") + item->text() + QStringLiteral(" est utilisé."));
    } else {
      delete FList->takeItem(i);
    }
  }
}

TEntreeEntiereDlg::TEntreeEntiereDlg(QWidget* owner) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("EntreeEntiereDlg"));
  FMemo = new QLineEdit(this); // one line: no line breaks
  FMemo->setObjectName(QStringLiteral("Memo1"));
  FMemo->setMinimumWidth(480);
  auto* label = new QLabel(this);
  label->setObjectName(QStringLiteral("Label1"));
  label->setBuddy(FMemo);
  FOk = new QPushButton(this);
  FOk->setObjectName(QStringLiteral("btOk"));
  FOk->setDefault(true);
  auto* cancel = new QPushButton(this);
  cancel->setObjectName(QStringLiteral("btAnnuler"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(FMemo);
  auto* row = new QHBoxLayout;
  row->addStretch();
  for (QPushButton* b : {FOk, cancel, btAide()}) row->addWidget(b);
  layout->addLayout(row);
  // accept runs only when the entry was stored, so a refused entry leaves the dialog open for
  // correction.
  connect(FOk, &QPushButton::clicked, this, [this] {
    if (btOkClick()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Without a document window the editor and O&k are disabled, so btOkClick can only be reached by
  // a direct call, where it returns false.
  if (app::TMDIChildForm* window = CurrentDocumentWindow()) {
    sheet::view::TBookView* view = window->F1Book();
    FMemo->setText(window->Book()->Entry(view->Sheet(), view->Row(), view->Col()));
  } else {
    FMemo->setEnabled(false);
    FOk->setEnabled(false);
  }
  FormCreate();
}

void TEntreeEntiereDlg::Traduire() {
  setWindowTitle(Tr(5400, "Entrée entière"));
  if (auto* l = findChild<QLabel*>(QStringLiteral("Label1"))) l->setText(Tr(5401, "&Modifiez ci-dessous l'entrée de la cellule sélectionnée :"));
  FOk->setText(Tr(0, "O&k"));
  if (auto* b = findChild<QPushButton*>(QStringLiteral("btAnnuler"))) b->setText(Tr(1, "Annuler"));
  btAide()->setText(Tr(2, "A&ide"));
}

bool TEntreeEntiereDlg::btOkClick() {
  app::TMDIChildForm* window = CurrentDocumentWindow();
  if (!window) return false;
  sheet::TBook& book = *window->Book();
  sheet::view::TBookView* view = window->F1Book();
  view->SyncBook(true);
  QString text = FMemo->text();
  if (!text.startsWith(u'=')) { // a constant follows the typing rules of the cell
    // An entry beginning with = is a formula and skips this check. A message can come with an
    // accepted entry, so it is shown before Accepted is tested.
    const app::TEntryCell cell = app::EntryCellOf(book, window->Kind(), app::MainWindow()->HistoryDateRow());
    const app::TEntryResult r = app::CheckCellEntry(cell, text, text::FormatSettings().DecimalSeparator, app::ShellFlags().DeveloperMode);
    if (!r.Message.isEmpty()) ui::ShowMessage(r.Message);
    if (!r.Accepted) return false;
  }
  // A failure while storing is shown and returns false, leaving the book unrecalculated and the
  // document unmarked.
  try {
    book.SetEntry(view->Sheet(), view->Row(), view->Col(), text);
  } catch (const std::exception& e) {
    ui::ShowMessage(QString::fromUtf8(e.what()));
    return false;
  }
  book.Recalc();
  app::Zelvane().SetModified(true);
  return true;
}

} // namespace zelvane::analysis::forms
