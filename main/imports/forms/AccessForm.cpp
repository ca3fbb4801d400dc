/*
 * Lists the companies of a BEIC Access database and loads the chosen one into the history. Opening
 * a file fills the company grid from FDatabase. Each change of the current company row refills the
 * amounts grid from FDatabase, using that company's key. The load button stays disabled until a
 * database with at least one company is open. The load passes the current row's index to
 * FDatabase.Import with a kind-1 host and closes the window on success, and AccessForm() hands out
 * a single window for the whole process.
 */
#include "main/imports/forms/AccessForm.h"
#include "shared/LanguageLibrary.h"

#include "main/imports/ImportError.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/messages/ExceptionLog.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

// A top-level window kept above the others and left non-modal, so the main window stays usable
// while it is open.
TAccessForm::TAccessForm(QWidget* parent) : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TAccessForm"));
  setWindowTitle(shared::LanguageText(9200, "Charger une entreprise BEIC"));
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* open = new QPushButton(shared::LanguageText(9201, "Sélectionnez une base Access..."), this);
  layout->addWidget(open, 0, Qt::AlignLeft);
  Status = new QLabel(this);
  Status->setWordWrap(true);
  layout->addWidget(Status);
  Companies = new QTableWidget(0, 3, this);
  Companies->setHorizontalHeaderLabels({shared::LanguageText(9202, "Nom"), shared::LanguageText(9203, "Siren"), shared::LanguageText(9204, "Adresse")});
  Companies->setSelectionBehavior(QAbstractItemView::SelectRows);
  Companies->setSelectionMode(QAbstractItemView::SingleSelection);
  Companies->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Companies->horizontalHeader()->setStretchLastSection(true);
  layout->addWidget(Companies, 2);
  Amounts = new QTableWidget(0, 5, this);
  Amounts->setHorizontalHeaderLabels({shared::LanguageText(9205, "Exercice"), shared::LanguageText(9206, "Code Cerfa"), shared::LanguageText(9207, "Brut"),
                                      shared::LanguageText(9208, "Amortissements"), shared::LanguageText(9209, "Net")});
  Amounts->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(Amounts, 1);
  Button2 = new QPushButton(shared::LanguageText(9210, "Charger l'entreprise selectionnee"), this);
  // Stays disabled until OpenDatabase finds at least one company.
  Button2->setEnabled(false);
  layout->addWidget(Button2, 0, Qt::AlignRight);
  connect(open, &QPushButton::clicked, this, &TAccessForm::Button1Click);
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  // Fires on every change of current cell, including the one OpenDatabase sets, so the amounts
  // always follow the selected company.
  connect(Companies, &QTableWidget::currentCellChanged, this, [this] { ShowAmounts(); });
  resize(760, 560);
}

void TAccessForm::Button1Click() {
  const QString path = QFileDialog::getOpenFileName(this, QString(), QString(), shared::LanguageText(9211, "Base de donnees Access (*.mdb)"));
  if (!path.isEmpty()) OpenDatabase(path);
}

bool TAccessForm::OpenDatabase(const QString& path) {
  // Both grids and the load button are reset before opening, so a file that fails to open leaves
  // an empty window with only the error in the status line.
  Companies->setRowCount(0);
  Amounts->setRowCount(0);
  Button2->setEnabled(false);
  {
    const app::TReportedExceptions reported; // the status line tells a file that is no database
    try {
      FDatabase.Open(path);
    } catch (const EImportError& e) {
      Status->setText(e.Message());
      return false;
    }
  }
  // On success the status line shows the opened path in place of any earlier error.
  Status->setText(path);
  const QList<TBeicCompany> list = FDatabase.Companies();
  Companies->setRowCount(int(list.size()));
  for (int r = 0; r < list.size(); ++r) {
    Companies->setItem(r, 0, new QTableWidgetItem(list[r].Nom));
    Companies->setItem(r, 1, new QTableWidgetItem(list[r].Siren));
    Companies->setItem(r, 2, new QTableWidgetItem(list[r].Adresse));
  }
  // Selecting the first row triggers ShowAmounts for that company; an empty list leaves both grids
  // empty and the button disabled.
  if (!list.isEmpty()) Companies->setCurrentCell(0, 0);
  Button2->setEnabled(!list.isEmpty());
  return true;
}

void TAccessForm::ShowAmounts() {
  Amounts->setRowCount(0);
  // The grid row is matched by position against a freshly read company list; no current row (-1)
  // leaves the amounts grid empty.
  const int row = Companies->currentRow();
  const QList<TBeicCompany> list = FDatabase.Companies();
  if (row < 0 || row >= list.size()) return;
  const QList<QStringList> amounts = FDatabase.Amounts(list[row].Key);
  // Each amounts row fills the five columns: exercise, form code, gross, depreciation and net.
  Amounts->setRowCount(int(amounts.size()));
  for (int r = 0; r < amounts.size(); ++r)
    for (int c = 0; c < 5; ++c) Amounts->setItem(r, c, new QTableWidgetItem(amounts[r][c]));
}

bool TAccessForm::Button2Click() {
  const int row = Companies->currentRow();
  if (row < 0) return false;
  // Kind 1 directs the load at the history.
  TShellCompanyLoadHost host(1);
  TShellImportExtras extras;
  if (!FDatabase.Import(host, extras, row)) return false;
  // The window closes only after a successful import; on failure it stays open with the same
  // selection.
  close();
  return true;
}

TAccessForm& AccessForm() {
  // Created on the first call with the main window as parent and never rebuilt, so later calls
  // return the same window with its last database and selection.
  static TAccessForm* form = nullptr;
  if (!form) form = new TAccessForm(dynamic_cast<QWidget*>(app::MainWindow()));
  return *form;
}

} // namespace zelvane::imports::forms
