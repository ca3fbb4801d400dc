#include "expert/app/FrmTraduire.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::expert {

TfrmTraduire::TfrmTraduire(const TLanguageTable& table, const QStringList& captions, QWidget* parent)
    : QDialog(parent), FTable(table) {
  setWindowTitle(QStringLiteral("Traduire"));
  QStringList sources = captions + table.Sources();
  sources.removeAll(QString());
  sources.removeDuplicates();
  FGrid = new QTableWidget(int(sources.size()), TLanguageTable::NbLangues, this);
  FGrid->setHorizontalHeaderLabels(table.Names());
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  for (int r = 0; r < sources.size(); ++r) {
    auto* source = new QTableWidgetItem(sources[r]);
    source->setFlags(source->flags() & ~Qt::ItemIsEditable);
    FGrid->setItem(r, 0, source);
    for (int l = 2; l <= TLanguageTable::NbLangues; ++l)
      FGrid->setItem(r, l - 1, new QTableWidgetItem(table.Translation(sources[r], l)));
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FGrid);
  layout->addWidget(buttons);
  resize(720, 480);
}

TLanguageTable TfrmTraduire::Table() const {
  TLanguageTable t = FTable;
  for (int r = 0; r < FGrid->rowCount(); ++r)
    for (int l = 2; l <= TLanguageTable::NbLangues; ++l) {
      const QString text = FGrid->item(r, l - 1)->text();
      // A new caption with no translation is not stored.
      if (!text.isEmpty() || !t.Translation(FGrid->item(r, 0)->text(), l).isEmpty())
        t.SetTranslation(FGrid->item(r, 0)->text(), l, text);
    }
  return t;
}

} // namespace zelvane::expert
