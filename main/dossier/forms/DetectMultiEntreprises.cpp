#include "main/dossier/forms/DetectMultiEntreprises.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace zelvane::dossier {

QString TProgramMultiCompanyHost::ParamText(qint64 code, int offset) { return params::GetParamTextAt(QString::number(code), offset); }
void TProgramMultiCompanyHost::SetParamInt(qint64 code, int value) { app::SetParamInt(QString::number(code), value); }
bool TProgramMultiCompanyHost::HistoryModule() { return shared::Modules().HistoryModule; }
int TProgramMultiCompanyHost::YearCount() { return app::FiscalYearCount(); }

bool TProgramMultiCompanyHost::HistoryRowHidden(int row) {
  sheet::TBook* history = shared::Books()[shared::biHistory].get();
  if (!history) return true;
  const int keep = history->Sheet();
  history->SetSheet(1);
  const bool hidden = history->RowHidden(row);
  history->SetSheet(keep);
  return hidden;
}

void TProgramMultiCompanyHost::SetHistCode(const QString& name, int column, const QVariant& value) {
  app::SetHistCodeValue(name, value, column);
}

// The history's rows follow the company numbers once recalculated.
void TProgramMultiCompanyHost::RecalculateHistory() {
  if (sheet::TBook* history = shared::Books()[shared::biHistory].get()) history->Recalc();
  UpdateCompanyNameRows();
}

void OfferMultiCompanyDetection() {
  TProgramMultiCompanyHost program;
  if (!TMultiCompany::ShouldOffer(program)) return;
  // One window for the program's life: only its tag carries over.
  static QPointer<TDetectMultiEntreprises> window;
  if (!window) window = new TDetectMultiEntreprises(app::MainWindow() ? app::MainWindow()->Widget() : nullptr);
  window->exec();
}

// The menu item "Colonnes dépendantes dans l'historique" follows parameter 10010006240.
void TProgramMultiCompanyHost::IndependentColumns() { shared::Modules().ValuationModule = false; }

void TProgramMultiCompanyHost::FullRecalculation() {
  if (app::MainWindow()) app::MainWindow()->Recalculate();
}

TDetectMultiEntreprises::TDetectMultiEntreprises(QWidget* owner, IMultiCompanyHost* host)
    : QDialog(owner), FHost(host ? *host : FProgramHost) {
  setWindowTitle(shared::LanguageText(8320, "Détection automatique de données multi-entreprises"));
  setFixedHeight(371);
  setMinimumWidth(661);
  Label3 = new QLabel(shared::LanguageText(8321, "Les identificateurs SIREN des entreprises dans les 3 colonnes historiques ne sont pas identiques."), this);
  Label1 = new QLabel(shared::LanguageText(8322,
                                          "Dans ce cas, ZELVANE déduit que les colonnes contiennent des données d'entreprises différentes (comparaison/be"
                                          "nchmarking d'entreprises), et affiche donc dans l'entête pour chaque colonne le nom des entreprises correspond"
                                          "antes.\n\nDans cette situation particulière :\n - le module ZELVANE-Evaluation, qui n'évalue que les données d"
                                          "'une même entreprise, est donc désactivé et n'est plus affiché.\n - les 3 colonnes sont rendues indépendantes "
                                          "(les reports d'une année sur l'autre sont inhibés)\n\nSi vous estimez que ZELVANE se trompe en détectant des e"
                                          "ntreprises différentes, vous pouvez corriger les noms et/ou SIREN qui apparaissent dans chaque colonne afin qu"
                                          "'il y ait partout les mêmes informations."), this);
  Label1->setWordWrap(true);
  Label2 = new QLabel(shared::LanguageText(8323, "Corrigez les informations ci-dessous, s'il s'agit d'une seule et même entreprise :"), this);
  tsGrid1 = new QTableWidget(2, 4, this);
  const QString history = shared::LanguageText(8324, "Historique %1");
  tsGrid1->setHorizontalHeaderLabels({QString(), history.arg(1), history.arg(2), history.arg(3)});
  tsGrid1->verticalHeader()->hide();
  for (int r = 0; r < 2; ++r) {
    auto* title = new QTableWidgetItem(r == 0 ? shared::LanguageText(8325, "Nom ") : QStringLiteral("Siret"));
    title->setFlags(Qt::ItemIsEnabled);
    title->setBackground(Qt::lightGray);
    tsGrid1->setItem(r, 0, title);
  }
  Button1 = new QPushButton(shared::LanguageText(0, "Ok"), this);
  Button1->setDefault(true);
  Button2 = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  auto* layout = new QVBoxLayout(this);
  for (QWidget* w : std::initializer_list<QWidget*>{Label3, Label1, Label2, tsGrid1}) layout->addWidget(w);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(Button1);
  buttons->addWidget(Button2);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, &TDetectMultiEntreprises::Button1Click);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
}

void TDetectMultiEntreprises::showEvent(QShowEvent* event) {
  FormShow();
  QDialog::showEvent(event);
}

void TDetectMultiEntreprises::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  const int third = (tsGrid1->viewport()->width() - tsGrid1->columnWidth(0)) / 3;
  for (int c = 1; c <= 3; ++c) tsGrid1->setColumnWidth(c, third);
}

void TDetectMultiEntreprises::FormShow() {
  const auto columns = TMultiCompany::Read(FHost);
  for (int k = 0; k < 3; ++k) {
    tsGrid1->setItem(0, k + 1, new QTableWidgetItem(columns[size_t(k)].Name));
    tsGrid1->setItem(1, k + 1, new QTableWidgetItem(columns[size_t(k)].Siret));
  }
}

void TDetectMultiEntreprises::Button1Click() {
  std::array<TMultiCompany::TColumn, 3> columns;
  for (int k = 0; k < 3; ++k) {
    const QTableWidgetItem* name = tsGrid1->item(0, k + 1);
    const QTableWidgetItem* siret = tsGrid1->item(1, k + 1);
    columns[size_t(k)] = {name ? name->text() : QString(), siret ? siret->text() : QString()};
  }
  TMultiCompany::Confirm(FHost, columns);
  accept();
}

} // namespace zelvane::dossier
