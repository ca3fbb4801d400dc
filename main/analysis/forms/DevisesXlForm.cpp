/*
 * Shows the currency list held by a TCurrencyEditor in a five-column table and sends every edit
 * back through that editor. Grid rows are 0-based and editor rows 1-based, and grid column c maps
 * to editor column c + 1, with column 0 showing only a flag icon. Each edit, accepted or refused,
 * refills its row from the editor, so the table always shows what the editor holds. FFilling keeps
 * those refills from re-entering CellChanged. Ok writes the editor's list to the user currency
 * file only when it differs from app::Currencies().
 */
#include "main/analysis/forms/DevisesXlForm.h"

#include "main/analysis/forms/CurrencyFlags.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

// The "Multiplicateur" cells are chosen from the quotation units.
class TMultiplierDelegate : public QStyledItemDelegate {
public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The combo offers TCurrencyEditor::Multipliers(). The chosen text is written back to the cell,
  // which raises cellChanged, so it goes through CellChanged's validation like typed text.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->addItems(TCurrencyEditor::Multipliers());
    return box;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
  }
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    model->setData(index, static_cast<QComboBox*>(editor)->currentText());
  }
};

} // namespace

TDevisesXlForm::TDevisesXlForm(QWidget* parent) : TZelvaneForm(parent), FEditor(app::Currencies()) {
  setObjectName(QStringLiteral("DevisesXlForm"));
  setWindowTitle(shared::LanguageText(8563, "Modifier les devises"));
  Grid = new QTableWidget(0, 5, this);
  Grid->setObjectName(QStringLiteral("Grid"));
  QStringList titles;
  for (int c = TCurrencyEditor::colImage; c <= TCurrencyEditor::colMultiplicateur; ++c) titles << TCurrencyEditor::ColumnTitle(c);
  Grid->setHorizontalHeaderLabels(titles);
  // Widths are in grid order: the flag column, then the four text columns. Column 4 is the one
  // edited through the combo delegate.
  const int widths[] = {37, 91, 195, 50, 76};
  for (int c = 0; c < 5; ++c) Grid->setColumnWidth(c, widths[c]);
  Grid->setItemDelegateForColumn(4, new TMultiplierDelegate(Grid));
  Grid->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid->setMinimumSize(490, 320);
  btAjouter = new QPushButton(shared::LanguageText(8569, "Ajouter"), this);
  btAjouter->setObjectName(QStringLiteral("btAjouter"));
  btSupprimer = new QPushButton(shared::LanguageText(8570, "Supprimer"), this);
  btSupprimer->setObjectName(QStringLiteral("btSupprimer"));
  btOk = new QPushButton(QStringLiteral("Ok"), this);
  btOk->setObjectName(QStringLiteral("btOk"));
  btOk->setDefault(true);
  btAnnuler = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  btAnnuler->setObjectName(QStringLiteral("btAnnuler"));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(btAjouter);
  buttons->addWidget(btSupprimer);
  buttons->addStretch();
  buttons->addWidget(btOk);
  buttons->addWidget(btAnnuler);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Grid);
  layout->addLayout(buttons);
  connect(btAjouter, &QPushButton::clicked, this, &TDevisesXlForm::AjouterClick);
  connect(btSupprimer, &QPushButton::clicked, this, &TDevisesXlForm::SupprimerClick);
  connect(btOk, &QPushButton::clicked, this, &TDevisesXlForm::OkClick);
  connect(btAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(Grid, &QTableWidget::cellChanged, this, &TDevisesXlForm::CellChanged);
  Fill();
  FormCreate();
}

int TDevisesXlForm::CurrentPosition() const { return Grid->currentRow(); }

void TDevisesXlForm::Fill() {
  Grid->setRowCount(FEditor.List().Count());
  for (int r = 0; r < Grid->rowCount(); ++r) FillRow(r);
}

void TDevisesXlForm::FillRow(int r) {
  FFilling = true;
  // Example: grid row 0, column 2 reads editor row 1, column 3.
  const int row = r + 1;
  for (int c = 0; c < 5; ++c) {
    auto* item = new QTableWidgetItem;
    if (c == 0) item->setIcon(CurrencyFlagIcon(FEditor.CellText(row, TCurrencyEditor::colImage).toInt()));
    else item->setText(FEditor.CellText(row, c + 1));
    if (c == 1 || c == 4) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The flag column is never editable. The other columns are editable only where the editor
    // allows edits on that 1-based row.
    if (c > 0 && TCurrencyEditor::RowEditable(row)) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    Grid->setItem(r, c, item);
  }
  FFilling = false;
}

void TDevisesXlForm::CellChanged(int r, int c) {
  if (FFilling || c == 0) return;
  // SetCell returns an empty string when it accepts the value, else the message to show. In both
  // cases the row is refilled, so a refused entry is replaced by what the editor holds.
  const QString message = FEditor.SetCell(r + 1, c + 1, Grid->item(r, c)->text());
  if (!message.isEmpty()) ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK);
  FillRow(r);
}

void TDevisesXlForm::AjouterClick() {
  // Add returns the new row's 1-based number, which is also the new row count. With 3 currencies
  // it returns 4: the grid grows to 4 rows, and grid row 3 is filled and made current.
  const int row = FEditor.Add();
  Grid->setRowCount(row);
  FillRow(row - 1);
  Grid->setCurrentCell(row - 1, 0);
}

void TDevisesXlForm::SupprimerClick() {
  const int r = Grid->currentRow();
  if (r < 0) return;
  // CanDelete takes the 0-based position, while Delete takes the 1-based row. When the list
  // refuses, the text Delete returns is shown as information and the grid is left as it was.
  if (!FEditor.List().CanDelete(r)) {
    ui::MessageDlg(FEditor.Delete(r + 1), ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  if (ui::MessageDlgCaption(shared::LanguageText(8571, "Suppression devise"), shared::LanguageText(8572, "Etes-vous sûr de vouloir supprimer cette devise ?"),
                            ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  FEditor.Delete(r + 1);
  Grid->setRowCount(FEditor.List().Count());
}

void TDevisesXlForm::OkClick() {
  // An unchanged list closes the dialog without writing. A failed commit shows its error and keeps
  // the dialog open.
  if (!(FEditor.List() == app::Currencies())) {
    QString error;
    if (!FEditor.Commit(app::UserCurrencyFile(), error)) {
      ui::MessageDlg(error, ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
  }
  accept();
}

} // namespace zelvane::analysis::forms
