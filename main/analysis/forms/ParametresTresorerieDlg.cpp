/*
 * A four-page dialog for the treasury parameters. Load fills each control from ReadTreasuryParams
 * and the treasury book. OK gathers every control into one TTreasuryParams and writes it with
 * WriteTreasuryParams. The display page also acts at once while the dialog is visible: the factor
 * list, the automatic or manual column choice, the column count and the annual-totals box each
 * store their own setting, or hide columns, and then refit the treasury window. Traduire finds
 * most controls again by the object names given here, so those names must stay in step.
 */
#include "main/analysis/forms/ParametresTresorerieDlg.h"

#include "main/analysis/DocumentFitting.h"
#include "main/analysis/TreasuryParamsModel.h"
#include "main/analysis/forms/DialogButtons.h"
#include "main/settings/forms/FormText.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/WaitCursor.h"
#include "shared/Books.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>

namespace zelvane::analysis::forms {

using settings::forms::Tr;

namespace {

QRadioButton* Radio(QWidget* parent, const char* name) {
  auto* b = new QRadioButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

// The button group makes the two buttons exclusive of each other, whichever widget they end up
// parented to. It is a child of the group box, so it is deleted with it.
QGroupBox* Pair(const char* name, QRadioButton* a, QRadioButton* b) {
  auto* group = new QGroupBox;
  group->setObjectName(QString::fromLatin1(name));
  auto* layout = new QHBoxLayout(group);
  layout->addWidget(a);
  layout->addWidget(b);
  auto* exclusive = new QButtonGroup(group);
  exclusive->addButton(a);
  exclusive->addButton(b);
  return group;
}

// With wrapping, stepping past the maximum goes back to the minimum: a delay of 48 stepped up
// becomes 0.
QSpinBox* UpDown(const char* name, int maximum, int minimum = 0) {
  auto* s = new QSpinBox;
  s->setObjectName(QString::fromLatin1(name));
  s->setRange(minimum, maximum);
  s->setWrapping(true);
  return s;
}

} // namespace

TParametresTresorerieDlg::TParametresTresorerieDlg(QWidget* parent) : TZelvaneForm(parent, 182) {
  setObjectName(QStringLiteral("ParametresTresorerieDlg"));
  FPages = new QTabWidget(this);
  FPages->setObjectName(QStringLiteral("PageControl1"));

  auto* mode = new QWidget;
  auto* modeLayout = new QVBoxLayout(mode);
  FrbNouvelle = Radio(mode, "rbNouvelle");
  FrbAncienne = Radio(mode, "rbAncienne");
  FrbNormatifs = Radio(mode, "rbNormatifs");
  Frb12iemeMois = Radio(mode, "rb12iemeMois");
  FrbAchats = Radio(mode, "rbAchats");
  FrbVentes = Radio(mode, "rbVentes");
  modeLayout->addWidget(Pair("gbActivite", FrbNouvelle, FrbAncienne));
  modeLayout->addWidget(Pair("gbSoldes", FrbNormatifs, Frb12iemeMois));
  modeLayout->addWidget(Pair("gbStocks", FrbAchats, FrbVentes));
  modeLayout->addStretch();
  FPages->addTab(mode, QString());

  auto* sensitivity = new QWidget;
  auto* grid = new QGridLayout(sensitivity);
  FudDelaiMonteeChargeComm = UpDown("udDelaiMonteeChargeComm", 48);
  FudTauxProdPremierMois = UpDown("udTauxProdPremierMois", 100);
  FudDelaiResorptionSousProd = UpDown("udDelaiResorptionSousProd", 48);
  FudTauxCroissMonteeCharge = UpDown("udTauxCroissMonteeCharge", 1000);
  FcbMois = new QComboBox;
  FcbMois->setObjectName(QStringLiteral("cbMois"));
  const QWidget* fields[] = {FudDelaiMonteeChargeComm, FudTauxProdPremierMois, FudDelaiResorptionSousProd,
                             FudTauxCroissMonteeCharge, FcbMois};
  // Label i is named lbSensibilite{i+1}, and Traduire gives it translation id 2209 + i, so this
  // order has to match the fields array.
  for (int i = 0; i < 5; ++i) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("lbSensibilite%1").arg(i + 1));
    label->setBuddy(const_cast<QWidget*>(fields[i]));
    grid->addWidget(label, i, 0);
    grid->addWidget(const_cast<QWidget*>(fields[i]), i, 1);
  }
  grid->setRowStretch(5, 1);
  FPages->addTab(sensitivity, QString());

  auto* items = new QWidget;
  auto* itemsLayout = new QGridLayout(items);
  auto* itemsLabel = new QLabel;
  itemsLabel->setObjectName(QStringLiteral("lbPriseEnCharge"));
  itemsLayout->addWidget(itemsLabel, 0, 0, 1, 2);
  // Each box takes its object name from the item entry at the same index. The boxes fill columns
  // of 11 rows from row 1, so box 11 starts the second column, and the Tous/Aucun row goes to row
  // 12 below them.
  for (std::size_t i = 0; i < FItems.size(); ++i) {
    FItems[i] = new QCheckBox;
    FItems[i]->setObjectName(QString::fromLatin1(TreasuryItems()[i].Name));
    itemsLayout->addWidget(FItems[i], 1 + int(i % 11), int(i / 11));
  }
  if (!FItems.empty()) itemsLabel->setBuddy(FItems[0]); // its "&" underlines the shortcut instead of showing
  auto* all = new QPushButton;
  all->setObjectName(QStringLiteral("btTous"));
  auto* none = new QPushButton;
  none->setObjectName(QStringLiteral("btAucun"));
  auto* allNone = new QHBoxLayout;
  allNone->addStretch();
  allNone->addWidget(all);
  allNone->addWidget(none);
  itemsLayout->addLayout(allNone, 12, 0, 1, 2);
  connect(all, &QPushButton::clicked, this, &TParametresTresorerieDlg::btTousClick);
  connect(none, &QPushButton::clicked, this, &TParametresTresorerieDlg::btAucunClick);
  FPages->addTab(items, QString());

  auto* display = new QWidget;
  auto* displayLayout = new QVBoxLayout(display);
  auto* factorLabel = new QLabel;
  factorLabel->setObjectName(QStringLiteral("lbFacteur"));
  FlbFactMult = new QListWidget;
  FlbFactMult->setObjectName(QStringLiteral("lbFactMult"));
  FlbFactMult->setMaximumHeight(120);
  factorLabel->setBuddy(FlbFactMult);
  FckTotAnnuels = new QCheckBox;
  FckTotAnnuels->setObjectName(QStringLiteral("ckTotAnnuels"));
  auto* columns = new QGroupBox;
  columns->setObjectName(QStringLiteral("gbColonnes"));
  FckAuto = Radio(columns, "ckAuto");
  FckManuel = Radio(columns, "ckManuel");
  // Between 1 and 36 visible month columns.
  FUpDown1 = UpDown("UpDown1", 36, 1);
  auto* columnsLayout = new QHBoxLayout(columns);
  columnsLayout->addWidget(FckAuto);
  columnsLayout->addWidget(FckManuel);
  columnsLayout->addWidget(FUpDown1);
  displayLayout->addWidget(factorLabel);
  displayLayout->addWidget(FlbFactMult);
  displayLayout->addWidget(FckTotAnnuels);
  displayLayout->addWidget(columns);
  displayLayout->addStretch();
  FPages->addTab(display, QString());

  QPushButton* ok = nullptr;
  // Traduire later finds the buttons by the names btOk and btAnnuler.
  QHBoxLayout* buttons = DialogButtons(*this, ok);
  connect(ok, &QPushButton::clicked, this, &TParametresTresorerieDlg::btOkClick);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FPages);
  layout->addLayout(buttons);

  // Load runs before the handlers below are connected, so filling the controls stores no setting
  // and refits nothing.
  FormCreate();
  Load();
  // The new row passed by the signal is ignored; the handler reads currentRow itself.
  connect(FlbFactMult, &QListWidget::currentRowChanged, this, [this] { lbFactMultClick(); });
  connect(FckAuto, &QRadioButton::clicked, this, &TParametresTresorerieDlg::ckAutoClick);
  connect(FckManuel, &QRadioButton::clicked, this, &TParametresTresorerieDlg::ckManuelClick);
  connect(FUpDown1, &QSpinBox::valueChanged, this, [this] { UpDown1Click(); });
  connect(FckTotAnnuels, &QCheckBox::clicked, this, &TParametresTresorerieDlg::ckTotAnnuelsClick);
}

void TParametresTresorerieDlg::Traduire() {
  setWindowTitle(Tr(2200, "Paramètres de trésorerie"));
  FPages->setTabText(0, Tr(2201, "Mode de construction"));
  FPages->setTabText(1, Tr(2208, "Analyse de sensibilité"));
  FPages->setTabText(2, Tr(2240, "Prises en charge"));
  FPages->setTabText(3, Tr(6093, "Affichage"));
  FrbNouvelle->setText(Tr(2202, "&Nouvelle"));
  FrbAncienne->setText(Tr(2203, "&Ancienne"));
  FrbNormatifs->setText(Tr(2204, "N&ormatifs"));
  Frb12iemeMois->setText(Tr(2205, "A&u 12ème mois"));
  FrbAchats->setText(Tr(2206, "A&chats"));
  FrbVentes->setText(Tr(2207, "&Ventes"));
  findChild<QGroupBox*>(QStringLiteral("gbActivite"))->setTitle(Tr(2214, " Activité "));
  findChild<QGroupBox*>(QStringLiteral("gbSoldes"))->setTitle(Tr(2215, " Soldes annuels "));
  findChild<QGroupBox*>(QStringLiteral("gbStocks"))->setTitle(Tr(2216, " Stocks en fonction des "));
  for (int i = 0; i < 5; ++i)
    findChild<QLabel*>(QStringLiteral("lbSensibilite%1").arg(i + 1))->setText(Tr(2209 + i, ""));
  findChild<QLabel*>(QStringLiteral("lbPriseEnCharge"))->setText(Tr(2217, "&Prise en charge de :"));
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->setText(Tr(TreasuryItems()[i].CaptionId, ""));
  findChild<QPushButton*>(QStringLiteral("btTous"))->setText(Tr(7, "T&ous"));
  findChild<QPushButton*>(QStringLiteral("btAucun"))->setText(Tr(6, "A&ucun"));
  findChild<QLabel*>(QStringLiteral("lbFacteur"))->setText(Tr(6072, "&Facteur multiplicateur/diviseur des résultats de la trésorerie :"));
  FckTotAnnuels->setText(Tr(6070, "Afficher les colonnes des totaux annuels"));
  findChild<QGroupBox*>(QStringLiteral("gbColonnes"))->setTitle(Tr(6094, "Nombre de colonnes mensuelles visibles"));
  FckAuto->setText(Tr(6095, "Automatique"));
  FckManuel->setText(Tr(6096, "Manuel :"));
  findChild<QPushButton*>(QStringLiteral("btOk"))->setText(Tr(0, "O&k"));
  findChild<QPushButton*>(QStringLiteral("btAnnuler"))->setText(Tr(1, "Annuler"));
}

void TParametresTresorerieDlg::Load() {
  // The wait cursor lasts until Load returns.
  ui::TWaitCursor wait;
  FPages->setCurrentIndex(0);
  const TTreasuryParams p = ReadTreasuryParams();
  (p.NewActivity ? FrbNouvelle : FrbAncienne)->setChecked(true);
  (p.Normative ? FrbNormatifs : Frb12iemeMois)->setChecked(true);
  (p.StocksOnPurchases ? FrbAchats : FrbVentes)->setChecked(true);
  FudDelaiMonteeChargeComm->setValue(p.RampUpDelay);
  FudTauxProdPremierMois->setValue(p.FirstMonthRate);
  FudDelaiResorptionSousProd->setValue(p.AbsorptionDelay);
  FudTauxCroissMonteeCharge->setValue(p.GrowthRate);
  // Months use translation ids 2241 to 2252, in the same order as StartMonth.
  for (int m = 0; m < 12; ++m) FcbMois->addItem(Tr(2241 + m, ""));
  // A stored month outside 0..11 leaves nothing selected; OK then stores 0.
  FcbMois->setCurrentIndex(p.StartMonth >= 0 && p.StartMonth < 12 ? p.StartMonth : -1);
  for (std::size_t i = 0; i < FItems.size(); ++i) FItems[i]->setChecked(p.Items[i]);
  // The box is checked only when the treasury module is on, the treasury book exists and its
  // column 3 is not hidden. Otherwise it stays unchecked.
  if (shared::Modules().TreasuryModule)
    if (const shared::TBookRef book = shared::GetBookByIndex(shared::biTreasury))
      FckTotAnnuels->setChecked(!book->ColHidden(3));
  for (const QString& text : TreasuryFactorTexts(Tr(6071, "aucun"))) FlbFactMult->addItem(text);
  // An out-of-range factor index leaves no row selected; OK then stores 0.
  FlbFactMult->setCurrentRow(p.FactorIndex >= 0 && p.FactorIndex < FlbFactMult->count() ? p.FactorIndex : -1);
  FckAuto->setChecked(p.Automatic);
  FckManuel->setChecked(!p.Automatic);
  FUpDown1->setValue(p.MonthColumns);
  // The column count can be edited only in manual mode.
  FUpDown1->setEnabled(FckManuel->isChecked());
}

void TParametresTresorerieDlg::ShowDisplayPage() { FPages->setCurrentIndex(3); }

void TParametresTresorerieDlg::FitTreasury() {
  // Nothing is refitted unless a treasury document window is open.
  if (app::TMDIChildForm* window = app::ChildForms()[shared::ckTreasury]) FitDocumentColumns(*window);
}

void TParametresTresorerieDlg::lbFactMultClick() {
  // The row is below 0 when nothing is selected.
  if (!isVisible() || FlbFactMult->currentRow() < 0) return;
  SetTreasuryFactor(FlbFactMult->currentRow());
  if (const shared::TBookRef book = shared::GetBookByIndex(shared::biTreasury)) {
    book->Recalc();
    book->Recalc();
  }
  FitTreasury();
}

void TParametresTresorerieDlg::ckAutoClick() {
  // Changes act only while the dialog is shown.
  if (!isVisible()) return;
  FUpDown1->setEnabled(false);
  SetTreasuryAutomatic(true);
  FitTreasury();
}

void TParametresTresorerieDlg::ckManuelClick() {
  if (!isVisible()) return;
  FUpDown1->setEnabled(true);
  SetTreasuryAutomatic(false);
  FitTreasury();
}

void TParametresTresorerieDlg::UpDown1Click() {
  if (!isVisible()) return;
  SetTreasuryMonthColumns(FUpDown1->value());
  FitTreasury();
}

void TParametresTresorerieDlg::ckTotAnnuelsClick() {
  if (!isVisible()) return;
  if (const shared::TBookRef book = shared::GetBookByIndex(shared::biTreasury)) {
    // A failure inside the book is only traced, so the window is still refitted below.
    try {
      book->SetSheet(1);
      // Load reads this state back from column 3 alone.
      book->SetColHidden(3, 8, !FckTotAnnuels->isChecked());
    } catch (const std::exception& e) {
      app::DebugTrace(QString::fromUtf8(e.what()));
    }
  }
  FitTreasury();
  // After the refit, the active cell is scrolled back into view.
  if (app::TMDIChildForm* window = app::ChildForms()[shared::ckTreasury]) window->F1Book()->ShowActiveCell();
}

void TParametresTresorerieDlg::btTousClick() {
  // Tous and Aucun only change the boxes; nothing is stored until OK.
  for (QCheckBox* box : FItems) box->setChecked(true);
}

void TParametresTresorerieDlg::btAucunClick() {
  for (QCheckBox* box : FItems) box->setChecked(false);
}

void TParametresTresorerieDlg::btOkClick() {
  ui::TWaitCursor wait;
  TTreasuryParams p;
  p.NewActivity = FrbNouvelle->isChecked();
  p.Normative = FrbNormatifs->isChecked();
  p.StocksOnPurchases = FrbAchats->isChecked();
  p.RampUpDelay = FudDelaiMonteeChargeComm->value();
  p.FirstMonthRate = FudTauxProdPremierMois->value();
  p.AbsorptionDelay = FudDelaiResorptionSousProd->value();
  p.GrowthRate = FudTauxCroissMonteeCharge->value();
  // max turns "no selection" (-1) into 0; the factor row below works the same way.
  p.StartMonth = std::max(0, FcbMois->currentIndex());
  for (std::size_t i = 0; i < FItems.size(); ++i) p.Items[i] = FItems[i]->isChecked();
  p.FactorIndex = std::max(0, FlbFactMult->currentRow());
  p.MonthColumns = FUpDown1->value();
  p.Automatic = FckAuto->isChecked();
  // All display settings are written again here together with the rest, so OK stores the values
  // the controls show at that moment.
  WriteTreasuryParams(p);
  accept();
}

} // namespace zelvane::analysis::forms
