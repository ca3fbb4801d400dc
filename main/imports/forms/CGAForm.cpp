/*
 * Browses a management centre's member database held in CgaStore and starts the load of one
 * member. The store's "dbo_societe" table fills the upper grid. The selected row's member code and
 * closing date look up one row of the filiars table for the lower grid. Opening another database
 * reloads the store and both grids, while the SIRET search only moves the current row, which in
 * turn refreshes the lower grid. The load button hands the member code to source request 14.
 */
#include "main/imports/forms/CGAForm.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/CgaStore.h"
#include "main/imports/forms/SourceRequests.h"
#include "main/shell/MainWindowLink.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"

#include <QFileDialog>
#include <QPointer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

namespace {

// Rebuilds a grid from a table's column names and the given rows; clear() drops the old items and
// headers first, and each row fills only as many cells as it has values, so a short row leaves its
// last cells empty.
void Fill(QTableWidget& grid, const mdb::TMdbTable& table, const std::vector<const QStringList*>& rows) {
  grid.clear();
  grid.setColumnCount(int(table.Columns.size()));
  QStringList headers;
  for (const auto& c : table.Columns) headers << c.Name;
  grid.setHorizontalHeaderLabels(headers);
  grid.setRowCount(int(rows.size()));
  for (int r = 0; r < int(rows.size()); ++r)
    for (int c = 0; c < rows[size_t(r)]->size(); ++c) grid.setItem(r, c, new QTableWidgetItem(rows[size_t(r)]->at(c)));
}

} // namespace

TCGAForm::TCGAForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TCGAForm"));
  setWindowTitle(shared::LanguageText(9220, "Charger une entreprise CGA"));
  auto* layout = new QVBoxLayout(this);
  auto* bar = new QHBoxLayout;
  auto* choose = new QPushButton(shared::LanguageText(9221, "Choisir une base de données..."), this);
  choose->setObjectName(QStringLiteral("Button1"));
  auto* search = new QPushButton(shared::LanguageText(9222, "Rechercher SIRET :"), this);
  search->setObjectName(QStringLiteral("Button3"));
  FEdit = new QLineEdit(this);
  FEdit->setObjectName(QStringLiteral("Edit1"));
  auto* load = new QPushButton(shared::LanguageText(9223, "Charger l'entreprise sélectionnée"), this);
  load->setObjectName(QStringLiteral("Button2"));
  bar->addWidget(choose);
  bar->addWidget(search);
  bar->addWidget(FEdit);
  bar->addStretch();
  bar->addWidget(load);
  layout->addLayout(bar);
  FSociete = new QTableWidget(this);
  FSociete->setObjectName(QStringLiteral("DBGrid1"));
  FSociete->setSelectionBehavior(QAbstractItemView::SelectRows);
  FSociete->setSelectionMode(QAbstractItemView::SingleSelection);
  FSociete->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FFiliars = new QTableWidget(this);
  FFiliars->setObjectName(QStringLiteral("DBGrid2"));
  FFiliars->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(FSociete, 3);
  layout->addWidget(FFiliars, 2);
  connect(choose, &QPushButton::clicked, this, &TCGAForm::Button1Click);
  connect(load, &QPushButton::clicked, this, &TCGAForm::Button2Click);
  connect(search, &QPushButton::clicked, this, &TCGAForm::Button3Click);
  connect(FSociete, &QTableWidget::currentCellChanged, this, [this] { ShowFiliars(); });
  resize(960, 600);
  // Shows whatever CgaStore already holds, so a rebuilt dialog shows the last database read
  // without asking for a file.
  ShowSociete();
}

bool TCGAForm::OpenBase(const QString& path) {
  try {
    // The wait cursor lives inside the try, so it is gone before the error box appears.
    ui::TWaitCursor wait;
    CgaStore().Load(path);
  } catch (const mdb::EMdbError& e) {
    ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // The grids are refilled only after a successful read.
  ShowSociete();
  return true;
}

void TCGAForm::Button1Click() {
  const QString path =
      QFileDialog::getOpenFileName(this, shared::LanguageText(9224, "Choisir une base de données"), QString(), shared::LanguageText(9225, "Base de données (*.mdb)"));
  if (!path.isEmpty()) OpenBase(path);
}

void TCGAForm::Button3Click() {
  // A negative row means no match, and the selection is left as it was.
  const int row = CgaStore().FindSiret(FEdit->text());
  if (row >= 0) FSociete->setCurrentCell(row, 0);
}

QString TCGAForm::SelectedMember() const {
  const int row = FSociete->currentRow();
  const auto& rows = CgaStore().Societe().Rows;
  // The column is looked up by name; a table without "Code_adh", or no current row, gives an empty
  // code.
  const int member = CgaStore().Societe().Column(QStringLiteral("Code_adh"));
  return row >= 0 && row < int(rows.size()) && member >= 0 ? rows[size_t(row)].value(member).trimmed() : QString();
}

void TCGAForm::Button2Click() {
  const QString member = SelectedMember();
  bool ok = false;
  // The code goes through a number conversion, so " 1234 " trimmed to "1234" gives 1234; an empty
  // or non-numeric code stops here without a message.
  const qint64 code = member.toDouble(&ok);
  if (!ok) return;
  // The main window's load of source 14, called directly.
  RunSourceRequest(14, code, {});
}

void TCGAForm::ShowSociete() {
  std::vector<const QStringList*> rows;
  // Pointers into the store's rows avoid copying them; they are used only within this call.
  for (const QStringList& row : CgaStore().Societe().Rows) rows.push_back(&row);
  Fill(*FSociete, CgaStore().Societe(), rows);
  // Selecting the first row triggers ShowFiliars through the cell signal; the explicit call below
  // still covers an empty table, where no row becomes current.
  if (!rows.empty()) FSociete->setCurrentCell(0, 0);
  ShowFiliars();
}

void TCGAForm::ShowFiliars() {
  std::vector<const QStringList*> rows;
  const int row = FSociete->currentRow();
  const mdb::TMdbTable& s = CgaStore().Societe();
  const int date = s.Column(QStringLiteral("dateclot"));
  // At most one detail row is shown: the filiars row matching both the member code and the row's
  // "dateclot" value; with no match, no row or no date column, the lower grid keeps only its
  // headers.
  if (row >= 0 && row < int(s.Rows.size()) && date >= 0)
    if (const QStringList* detail = CgaStore().FiliarsRow(SelectedMember(), s.Rows[size_t(row)].value(date))) rows.push_back(detail);
  Fill(*FFiliars, CgaStore().Filiars(), rows);
}

TCGAForm& CGAForm() {
  // QPointer turns null when the dialog is destroyed, so the next call builds a new one; otherwise
  // the same dialog is reused.
  static QPointer<TCGAForm> form;
  if (!form) form = new TCGAForm(dynamic_cast<QWidget*>(app::MainWindow()));
  return *form;
}

} // namespace zelvane::imports::forms
