#include "main/dossier/forms/ArchiveHistoDlg.h"
#include "main/shell/Zelvane.h"

#include "main/dossier/XmlZelvane.h"
#include "main/shell/MainWindowLink.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::dossier {

namespace {

QTableWidgetItem* CheckItem(bool checked) {
  auto* item = new QTableWidgetItem;
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
  item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  return item;
}

QTableWidgetItem* ReadOnly(const QString& text) {
  auto* item = new QTableWidgetItem(text);
  item->setFlags(Qt::ItemIsEnabled);
  return item;
}

bool Checked(const QTableWidget* grid, int row) { return grid->item(row, 0) && grid->item(row, 0)->checkState() == Qt::Checked; }

} // namespace

TArchiveHistoDlg::TArchiveHistoDlg(QWidget* owner, TXmlZelvane& file) : app::TZelvaneForm(owner, 161), FFile(file) {
  btAide()->hide();
  setWindowTitle(shared::LanguageText(9881, "Archiver/restaurer les exercices historiques"));
  Label1 = new QLabel(shared::LanguageText(9882, "Sélectionnez les exercices historiques que vous souhaitez conserver dans votre dossier en "
                                          "vue de récupérations ultérieures éventuelles :"),
                      this);
  Label1->setWordWrap(true);
  tsGrid1 = new QTableWidget(3, 4, this);
  const QString company = shared::LanguageText(9883, "Entreprise/Dossier"), comment = shared::LanguageText(9885, "Commentaire");
  tsGrid1->setHorizontalHeaderLabels({QString(), company, shared::LanguageText(9884, "Clôture le :"), comment});
  tsGrid1->setColumnWidth(0, 20);
  Button3 = new QPushButton(shared::LanguageText(9886, "Archiver"), this);
  Label2 = new QLabel(shared::LanguageText(9887, "Exercices déjà archivés dans le dossier :"), this);
  tsGrid2 = new QTableWidget(0, 6, this);
  tsGrid2->setHorizontalHeaderLabels(
      {QString(), shared::LanguageText(9888, "Restaurer en"), company, shared::LanguageText(9889, "Clôture le"), comment, shared::LanguageText(9890, "Archivé le")});
  tsGrid2->setColumnWidth(0, 20);
  for (QTableWidget* g : {tsGrid1, tsGrid2}) {
    g->horizontalHeader()->setStretchLastSection(true);
    g->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  }
  tsGrid1->setColumnWidth(1, 220);
  tsGrid1->setColumnWidth(2, 110);
  tsGrid2->setColumnWidth(1, 110);
  tsGrid2->setColumnWidth(2, 200);
  tsGrid2->setColumnWidth(3, 90);
  Button4 = new QPushButton(shared::LanguageText(9891, "Restaurer"), this);
  Button5 = new QPushButton(shared::LanguageText(6124, "Supprimer"), this);
  Button2 = new QPushButton(QStringLiteral("OK"), this);
  Button2->setDefault(true);
  Button1 = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Label1);
  layout->addWidget(tsGrid1);
  layout->addWidget(Button3, 0, Qt::AlignRight);
  layout->addWidget(Label2);
  layout->addWidget(tsGrid2);
  auto* archived = new QHBoxLayout;
  archived->addStretch();
  archived->addWidget(Button4);
  archived->addWidget(Button5);
  layout->addLayout(archived);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button2);
  buttons->addWidget(Button1);
  layout->addLayout(buttons);
  connect(Button3, &QPushButton::clicked, this, &TArchiveHistoDlg::Button3Click);
  connect(Button4, &QPushButton::clicked, this, &TArchiveHistoDlg::Button4Click);
  connect(Button5, &QPushButton::clicked, this, &TArchiveHistoDlg::Button5Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button1, &QPushButton::clicked, this, &QDialog::reject);
  resize(720, 480);
  FormShow();
}

void TArchiveHistoDlg::FormShow() {
  // The document of the dossier's file: read again when a save let it go.
  const TDossierState& state = DossierState();
  if (!FFile.Root() && state.DossierHasFile && state.CurrentDossierFile == FFile.FileName) try {
      FFile.OpenDocument();
    } catch (const std::exception& e) {
      ui::ShowMessage(QString::fromUtf8(e.what()));
    }
  std::array<THistoryArchive::TColumn, 3> columns;
  if (sheet::TBook* history = shared::Books()[shared::biHistory].get()) columns = THistoryArchive::Columns(*history, state.Name);
  for (int r = 0; r < 3; ++r) {
    tsGrid1->setItem(r, 0, CheckItem(false));
    tsGrid1->setItem(r, 1, ReadOnly(columns[size_t(r)].Name));
    tsGrid1->setItem(r, 2, ReadOnly(columns[size_t(r)].Closing));
    tsGrid1->setItem(r, 3, new QTableWidgetItem);
  }
  GetArchived();
}

void TArchiveHistoDlg::GetArchived() {
  FRows = THistoryArchive::Archived(FFile);
  tsGrid2->setRowCount(int(FRows.size()));
  for (int k = 0; k < int(FRows.size()); ++k) {
    const auto& a = FRows[size_t(k)];
    tsGrid2->setItem(k, 0, CheckItem(false));
    auto* combo = new QComboBox(tsGrid2);
    combo->addItem(QString());
    for (int column = 1; column <= 3; ++column) combo->addItem(shared::LanguageText(7321, "Colonne %1").arg(column));
    connect(combo, &QComboBox::activated, this, [this, k, combo](int target) {
      FRows = FromGrid2();
      THistoryArchive::ChooseTarget(FRows, size_t(k), target);
      combo->setCurrentIndex(FRows[size_t(k)].Target);
      tsGrid2->item(k, 0)->setCheckState(FRows[size_t(k)].Checked ? Qt::Checked : Qt::Unchecked);
    });
    tsGrid2->setCellWidget(k, 1, combo);
    tsGrid2->setItem(k, 2, ReadOnly(a.Name));
    tsGrid2->setItem(k, 3, ReadOnly(a.Closing));
    tsGrid2->setItem(k, 4, ReadOnly(a.Comment));
    tsGrid2->setItem(k, 5, ReadOnly(a.TimeStamp));
  }
}

std::vector<THistoryArchive::TArchived> TArchiveHistoDlg::FromGrid2() const {
  std::vector<THistoryArchive::TArchived> rows = FRows;
  for (int k = 0; k < int(rows.size()) && k < tsGrid2->rowCount(); ++k) {
    rows[size_t(k)].Checked = Checked(tsGrid2, k);
    if (auto* combo = qobject_cast<QComboBox*>(tsGrid2->cellWidget(k, 1))) rows[size_t(k)].Target = combo->currentIndex();
  }
  return rows;
}

void TArchiveHistoDlg::Button3Click() {
  std::array<THistoryArchive::TColumn, 3> columns;
  for (int r = 0; r < 3; ++r) {
    columns[size_t(r)].Checked = Checked(tsGrid1, r);
    columns[size_t(r)].Name = tsGrid1->item(r, 1)->text();
    columns[size_t(r)].Closing = tsGrid1->item(r, 2)->text();
    columns[size_t(r)].Comment = tsGrid1->item(r, 3) ? tsGrid1->item(r, 3)->text() : QString();
  }
  setCursor(Qt::WaitCursor);
  const auto result = THistoryArchive::Archive(FFile, columns);
  GetArchived();
  unsetCursor();
  ui::MessageDlg(THistoryArchive::ArchiveMessage(result),
                 result.Failures.isEmpty() ? ui::TMsgDlgType::mtInformation : ui::TMsgDlgType::mtError, ui::mbOK);
}

void TArchiveHistoDlg::Button4Click() {
  setCursor(Qt::WaitCursor);
  // The restored columns are the dossier's data now: the dossier has changes to save.
  if (THistoryArchive::Restore(FFile, FromGrid2()) > 0) app::Zelvane().SetModified(true);
  unsetCursor();
  if (app::MainWindow()) app::MainWindow()->Recalculate();
}

void TArchiveHistoDlg::Button5Click() {
  setCursor(Qt::WaitCursor);
  const auto result = THistoryArchive::Delete(FFile, FromGrid2());
  if (result.Done > 0) GetArchived();
  unsetCursor();
  if (!result.Failures.isEmpty()) ui::MessageDlg(result.Failures.join(QLatin1Char('\n')), ui::TMsgDlgType::mtError, ui::mbOK);
}

} // namespace zelvane::dossier
