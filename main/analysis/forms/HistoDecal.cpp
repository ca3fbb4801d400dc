/*
 * Dialog for reassigning which history year goes in each of the three columns N-2, N-1 and N. Each
 * column has a read-only editable list filled from the workbook's years plus a no-year item with
 * data 0. btRetablirClick rebuilds the lists from the history book, the two auto buttons shift the
 * current choices through ShiftTowardsOld and ShiftTowardsNew, and Ok checks for duplicates, asks
 * for confirmation and writes back through ApplyYears. Hooks for resetting a column and
 * recalculating fall back on the dossier services and the main window when none are supplied.
 */
#include "main/analysis/forms/HistoDecal.h"

#include "main/analysis/forms/DialogButtons.h"
#include "main/shell/DossierServices.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {
// Null when no history workbook is loaded; each caller returns early or falls back on a default in
// that case.
sheet::TBook* History() { return shared::GetBookByIndex(shared::biHistory).get(); }
// The item that empties a column (its data 0: no year of the workbook).
QString NoYear() { return shared::LanguageText(8308, "<Aucun exercice>"); }
} // namespace

THistoDecal::THistoDecal(QWidget* parent, TYearShiftHooks hooks) : TZelvaneForm(parent, 162), FHooks(std::move(hooks)) {
  setObjectName(QStringLiteral("HistoDecal"));
  setWindowTitle(shared::LanguageText(9786, "Décaler ou permuter les exercices"));
  // Empty hooks are filled with defaults so ApplyYears can call them without checks; hooks passed
  // in take precedence.
  if (!FHooks.ResetColumn) FHooks.ResetColumn = [](int column) { dossier::DossierServices().RazHistoColumn(column); };
  if (!FHooks.Recalculate)
    FHooks.Recalculate = [] {
      if (app::MainWindow()) app::MainWindow()->Recalculate();
    };
  auto* help = new QLabel(shared::LanguageText(
      9787, "Dans les 3 colonnes ci-dessous, vous pouvez choisir quel exercice doit figurer dans quelle colonne. \n\n"
            "Pour décaler tous les exercices d'une année, cliquez sur Décaler auto...\n\n"
            "Sinon choisissez pour chaque colonne l'exercice de votre choix dans les listes déroulantes.\n"
            "(un exercice unique par colonne)"));
  help->setObjectName(QStringLiteral("Label1"));
  help->setWordWrap(true);
  auto* grid = new QGridLayout;
  const char* columns[] = {"N-2", "N-1", "N"};
  for (int k = 0; k < 3; ++k) {
    grid->addWidget(new QLabel(shared::LanguageText(9788, "Historique %1").arg(QLatin1String(columns[k]))), 0, k);
    QComboBox* list = FLists[std::size_t(k)] = new QComboBox;
    list->setObjectName(QStringLiteral("ComboBox%1").arg(k + 1));
    list->setEditable(true);
    // Editable so that a text matching no item (a choice with no column) can be shown through
    // setEditText; read-only keeps the user to the list items.
    list->lineEdit()->setReadOnly(true); // typing is ignored
    grid->addWidget(list, 1, k);
  }
  auto* left = new QPushButton(shared::LanguageText(9789, "<< &Décaler auto"), this);
  left->setObjectName(QStringLiteral("Button4"));
  auto* right = new QPushButton(shared::LanguageText(9790, "Déca&ler auto >>"), this);
  right->setObjectName(QStringLiteral("Button3"));
  auto* reset = new QPushButton(shared::LanguageText(9791, "&Rétablir"), this);
  reset->setObjectName(QStringLiteral("btRetablir"));
  grid->addWidget(left, 2, 0);
  grid->addWidget(reset, 2, 1);
  grid->addWidget(right, 2, 2);
  QPushButton* ok = nullptr;
  QHBoxLayout* buttons = DialogButtons(*this, ok);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setText(QStringLiteral("Ok"));
  // Takes the cancel button that DialogButtons created under the name btAnnuler and renames it to
  // Button2.
  auto* cancel = findChild<QPushButton*>(QStringLiteral("btAnnuler"));
  cancel->setObjectName(QStringLiteral("Button2"));
  cancel->setText(shared::LanguageText(1, "&Annuler"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(help);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  connect(left, &QPushButton::clicked, this, &THistoDecal::Button4Click);
  connect(right, &QPushButton::clicked, this, &THistoDecal::Button3Click);
  connect(reset, &QPushButton::clicked, this, &THistoDecal::btRetablirClick);
  connect(ok, &QPushButton::clicked, this, &THistoDecal::Button1Click);
  // FormCreate runs on empty lists; btRetablirClick then loads the current years from the
  // workbook.
  FormCreate();
  btRetablirClick();
}

// Finds the row with code 17000 on sheet 1 of the history book and restores the previously active
// sheet, so callers see no sheet change. It falls back on 17 when there is no book or the code is
// not found (row <= 0).
int THistoDecal::ClosingRow() const {
  sheet::TBook* book = History();
  if (!book) return 17;
  const int keep = book->Sheet();
  book->SetSheet(1);
  const int row = shared::FindCodeRow(book, QStringLiteral("17000"));
  book->SetSheet(keep);
  return row > 0 ? row : 17;
}

void THistoDecal::Show(const TYearChoices& choices) {
  for (int k = 0; k < 3; ++k) {
    QComboBox* list = FLists[std::size_t(k)];
    const TYearChoice& c = choices[std::size_t(k)];
    // A choice with a column selects the item carrying that column. An empty choice selects the
    // no-year item (data 0). A choice with text but column 0 matches nothing and gives index -1,
    // so its text is put in the edit field instead.
    const int index = c.Column ? list->findData(c.Column) : c.Text.isEmpty() ? list->findData(0) : -1;
    list->setCurrentIndex(index);
    if (index < 0) list->setEditText(c.Text);
  }
}

void THistoDecal::btRetablirClick() {
  sheet::TBook* book = History();
  if (!book) return;
  QList<TYearChoice> items;
  // ReadYears returns the current choice of each column and also fills items with every year of
  // the workbook, read at the closing row.
  const TYearChoices choices = ReadYears(*book, ClosingRow(), &items);
  for (QComboBox* list : FLists) {
    list->clear();
    for (const TYearChoice& item : items) list->addItem(item.Text, item.Column);
    // Each list gets the same items plus a trailing no-year item with data 0, which Choices maps
    // back to an empty choice.
    list->addItem(NoYear(), 0);
  }
  Show(choices);
}

TYearChoices THistoDecal::Choices() const {
  TYearChoices choices;
  for (int k = 0; k < 3; ++k) {
    const QComboBox* list = FLists[std::size_t(k)];
    const int column = list->currentData().toInt();
    // Reverse of Show. No current index means free text with column 0. Data 0 means the no-year
    // item and gives a default choice. Anything else gives the column with its text.
    choices[std::size_t(k)] = list->currentIndex() < 0 ? TYearChoice{0, list->currentText()}
                              : column == 0            ? TYearChoice{}
                                                       : TYearChoice{column, list->currentText()};
  }
  return choices;
}

void THistoDecal::Button4Click() {
  TYearChoices choices = Choices();
  // The shift edits choices in place; when it returns a message, nothing is redisplayed and the
  // lists keep their state.
  if (const std::optional<QString> error = ShiftTowardsOld(choices)) return ui::ShowMessage(*error);
  Show(choices);
}

void THistoDecal::Button3Click() {
  TYearChoices choices = Choices();
  if (const std::optional<QString> error = ShiftTowardsNew(choices)) return ui::ShowMessage(*error);
  Show(choices);
}

void THistoDecal::Button1Click() {
  const TYearChoices choices = Choices();
  // Duplicates block the change before any confirmation; an empty message means the three columns
  // hold distinct years.
  if (const QString duplicate = DuplicateYearMessage(choices); !duplicate.isEmpty()) {
    ui::ShowMessage(duplicate);
    return;
  }
  if (ui::MessageDlg(shared::LanguageText(9792, "Etes-vous sûrs de vouloir modifier les exercices ?"), ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbNo) == ui::mrYes) {
    sheet::TBook* book = History();
    if (book) {
      // The dossier is marked modified before ApplyYears writes the years and calls the hooks.
      ui::TWaitCursor wait;
      app::Zelvane().SetModified(true);
      ApplyYears(*book, choices, ClosingRow(), FHooks);
    }
  }
  // Reached whether the user answers Yes or No, so No still closes the dialog as accepted, without
  // any change.
  accept();
}

} // namespace zelvane::analysis::forms
