/*
 * Builds and runs the graph print dialog. SetEntries fills a checkable list from the entries, and
 * UpdatePrintButton keeps the print button and "&Tous" in step with the ticks. btImprimerClick
 * turns the ticked rows into a job, asks for a printer through AskPrinter and hands the job to
 * PrintGraphPages. PrintGraphEntries keeps one dialog across calls in a static QPointer, so a
 * dialog destroyed with its parent is made again on the next call. PrintGraphs makes entries with
 * no Show step from bare charts, then goes the same way.
 */
#include "main/output/reports/forms/GraphPrintDlg.h"

#include "platform/chart/Chart.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

namespace {

QString LanguageText(int id, const char* fallback) { return shared::LanguageText(id, fallback); }

} // namespace

TGraphPrint::TGraphPrint(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("GraphPrint"));
  setWindowTitle(shared::LanguageText(8426, "Impression des graphiques"));
  // The default printer question is the standard print dialog over this one; AskPrinter is a
  // public member, so it can be replaced before btImprimerClick runs.
  AskPrinter = [this](QPrinter& printer) {
    QPrintDialog dialog(&printer, this);
    return dialog.exec() == QDialog::Accepted;
  };
  auto* layout = new QVBoxLayout(this);
  // The dialog takes the size of its content, so the adjustSize in PrintGraphEntries gives its
  // final size before it is moved under the anchor.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CheckListBox1 = new QListWidget(this);
  CheckListBox1->setMinimumWidth(320);
  layout->addWidget(CheckListBox1);
  CheckBox1 = new QCheckBox(LanguageText(5884, "&Tous"), this);
  ckMosaique = new QCheckBox(shared::LanguageText(8427, "Mosaïque"), this);
  ckVignette = new QCheckBox(shared::LanguageText(8428, "Vignette"), this);
  auto* options = new QHBoxLayout;
  options->addWidget(CheckBox1);
  options->addWidget(ckMosaique);
  options->addWidget(ckVignette);
  layout->addLayout(options);
  btImprimer = new QPushButton(LanguageText(5885, "&Imprimer..."), this);
  btImprimer->setDefault(true);
  // Stays off until an entry is ticked; UpdatePrintButton is what turns it on.
  btImprimer->setEnabled(false);
  Button3 = new QPushButton(LanguageText(5886, "&Annuler"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btImprimer);
  buttons->addWidget(Button3);
  layout->addLayout(buttons);
  connect(CheckListBox1, &QListWidget::itemChanged, this, &TGraphPrint::UpdatePrintButton);
  // Tied to clicked, not toggled: the setChecked in UpdatePrintButton emits no clicked, so keeping
  // "&Tous" in step never ticks or unticks the whole list. Each setCheckState emits itemChanged
  // and runs UpdatePrintButton once per row.
  connect(CheckBox1, &QCheckBox::clicked, this, [this](bool on) {
    for (int i = 0; i < CheckListBox1->count(); ++i) CheckListBox1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
  });
  connect(btImprimer, &QPushButton::clicked, this, &TGraphPrint::btImprimerClick);
  connect(Button3, &QPushButton::clicked, this, &QDialog::reject);
}

void TGraphPrint::SetEntries(std::vector<TGraphPrintEntry> entries) {
  FEntries = std::move(entries);
  // Without the blocker, itemChanged would run UpdatePrintButton for each row while the list is
  // half built; the single call at the end does it once for the full list.
  const QSignalBlocker block(CheckListBox1);
  CheckListBox1->clear();
  for (const TGraphPrintEntry& e : FEntries) {
    auto* item = new QListWidgetItem(e.Text, CheckListBox1);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
  }
  UpdatePrintButton();
}

void TGraphPrint::UpdatePrintButton() {
  int checked = 0;
  // The bool comparison adds 0 or 1, so checked is the number of ticked rows.
  for (int i = 0; i < CheckListBox1->count(); ++i) checked += CheckListBox1->item(i)->checkState() == Qt::Checked;
  btImprimer->setEnabled(checked > 0);
  // "&Tous" shows ticked only when every entry is.
  CheckBox1->setChecked(checked > 0 && checked == CheckListBox1->count());
}

TGraphPrintJob TGraphPrint::Job() const {
  TGraphPrintJob job;
  // Row i matches FEntries[i] because SetEntries adds the rows in entry order; the bound on both
  // sizes keeps the index inside FEntries.
  for (int i = 0; i < CheckListBox1->count() && i < int(FEntries.size()); ++i)
    if (CheckListBox1->item(i)->checkState() == Qt::Checked) job.Entries.push_back(FEntries[size_t(i)]);
  job.Mosaic = ckMosaique->isChecked();
  job.Thumbnails = ckVignette->isChecked();
  job.Parts = print::LoadPrintOptions().Parts;
  job.ApplicationTitle = ui::ApplicationTitle();
  return job;
}

void TGraphPrint::btImprimerClick() {
  const TGraphPrintJob job = Job();
  // The dialog is closed before the printer question, so exec in PrintGraphEntries returns
  // Rejected whether or not anything prints.
  reject();
  if (job.Entries.empty()) return;
  QPrinter printer(QPrinter::HighResolution);
  // Landscape is set before the printer dialog as its starting choice, and set again after it
  // because the analyst can change it there; the pages are always printed in landscape.
  printer.setPageOrientation(QPageLayout::Landscape);
  if (!AskPrinter || !AskPrinter(printer)) return;
  printer.setPageOrientation(QPageLayout::Landscape);
  // The print job's name joins the application title and the first ticked entry, e.g. title
  // "Zelvane" and entry "Bilan" give "Zelvane - Bilan".
  if (!job.Entries.empty()) printer.setDocName(job.ApplicationTitle + QStringLiteral(" - ") + job.Entries.front().Text);
  QWidget* main = parentWidget() ? parentWidget()->window() : nullptr;
  // Drawing of the main window stops while pages print; the catch turns it back on before
  // rethrowing, so an exception from PrintGraphPages never leaves the window frozen.
  if (main) main->setUpdatesEnabled(false);
  try {
    PrintGraphPages(printer, job);
  } catch (...) {
    if (main) main->setUpdatesEnabled(true);
    throw;
  }
  if (main) main->setUpdatesEnabled(true);
}

void PrintGraphEntries(std::vector<TGraphPrintEntry> entries, QWidget* parent, QWidget* anchor) {
  // One dialog for all calls; the QPointer turns null if the parent destroys it, and the next call
  // makes a new one.
  static QPointer<TGraphPrint> dialog;
  if (!dialog) dialog = new TGraphPrint(parent);
  dialog->SetEntries(std::move(entries));
  // The dialog's top-left corner goes to the anchor's bottom-left corner in screen coordinates,
  // after adjustSize has settled its size.
  if (anchor) {
    dialog->adjustSize();
    dialog->move(anchor->mapToGlobal(QPoint(0, anchor->height())));
  }
  dialog->exec();
}

void PrintGraphs(const std::vector<chart::TChart*>& charts, QWidget* parent) {
  std::vector<TGraphPrintEntry> entries;
  for (chart::TChart* c : charts) {
    if (!c) continue;
    // The caption is the title of the chart's top-level window when the chart is not a window
    // itself; when that is empty, the chart's own title text is used.
    QString caption = c->window() && c->window() != c ? c->window()->windowTitle() : QString();
    if (caption.isEmpty()) caption = c->Title().Text;
    // No Show step: these charts are printed as they are.
    entries.push_back({caption, c, {}});
  }
  PrintGraphEntries(std::move(entries), parent);
}

} // namespace zelvane::reports::forms
