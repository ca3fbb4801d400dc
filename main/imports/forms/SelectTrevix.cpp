/*
 * Lets the user edit a TYearSelection, held by reference, before a Korva company load, and choose
 * a country. Changes to the dossier name, scale and currency combos are written straight into the
 * selection. Year combo changes go through the selection's Choose, and identity clicks go through
 * SelectIdentity. ShowChoices then copies the selection back into every combo and radio button,
 * with FChanging stopping the copy from feeding back. Because edits are written as they happen,
 * changes made before Cancel remain in the selection. SelectYears and ChooseCountry run the
 * dialogs modally over the main window.
 */
#include "main/imports/forms/SelectTrevix.h"

#include "main/shell/workbook/CurrencyList.h"
#include "main/shell/MainWindowLink.h"
#include "main/settings/forms/FormButtons.h"
#include "main/settings/forms/FormText.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

using settings::forms::OkCancelRow;
using settings::forms::TOkCancel;
using settings::forms::Tr;

TSelectTrevix::TSelectTrevix(TYearSelection& selection, QWidget* parent) : TZelvaneForm(parent), FSelection(selection) {
  setObjectName(QStringLiteral("SelectTrevix"));
  setWindowTitle(shared::LanguageText(9270, "Chargement d'entreprise(s) Korva"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(shared::LanguageText(9271, "1. Choisissez (si nécessaire) le nom du dossier dans la liste ci-dessous :"), this));
  FName = new QComboBox(this);
  FName->setObjectName(QStringLiteral("cbNom"));
  FName->addItems(selection.Names());
  // The stored index is clamped into the list, so NameIndex 7 with three names selects index 2.
  FName->setCurrentIndex(std::clamp(selection.NameIndex, 0, std::max(0, FName->count() - 1)));
  // Connected after the first selection is set, so the clamped value is not written back during
  // construction.
  connect(FName, &QComboBox::currentIndexChanged, this, [this](int i) { FSelection.NameIndex = i; });
  layout->addWidget(FName);
  layout->addWidget(new QLabel(shared::LanguageText(9272, "2. Pour la fiche d'identité du dossier (nom, adresse, forme juridique...)  :"), this));
  FIdentity = new QButtonGroup(this);
  auto* keep = new QRadioButton(shared::LanguageText(9273, "conserver les données en cours :"), this);
  keep->setObjectName(QStringLiteral("RadioButton1"));
  keep->setToolTip(shared::LanguageText(9274, "Cliquez ici pour conserver les informations diverses en cours dans le dossier"));
  // The keep button gets -2 because frame buttons use ids 0 and up. The click handler maps -2 to
  // identity -1, and ShowChoices maps a negative identity back to -2.
  FIdentity->addButton(keep, -2);
  layout->addWidget(keep);
  layout->addWidget(new QLabel(shared::LanguageText(9275, "ou bien charger celles d'une entreprise ci-dessous :"), this));
  layout->addWidget(new QLabel(shared::LanguageText(9276, "3. Affectez à chaque colonne l'exercice de votre choix :"), this));
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("Panel1"));
  scroll->setWidgetResizable(true);
  auto* frames = new QWidget;
  auto* framesLayout = new QVBoxLayout(frames);
  for (int i = 0; i < selection.Frames().size(); ++i) {
    const TCompanyFrame& f = selection.Frames()[i];
    auto* box = new QGroupBox(frames);
    box->setObjectName(QStringLiteral("FrameDvd%1").arg(i));
    auto* grid = new QGridLayout(box);
    auto* identity = new QRadioButton(box);
    identity->setToolTip(shared::LanguageText(9277, "Cochez cette case pour charger les informations diverses de cette entreprise dans le dossier"));
    FIdentity->addButton(identity, i);
    grid->addWidget(identity, 0, 0);
    auto* name = new QLineEdit(f.Name, box);
    name->setObjectName(QStringLiteral("Nom"));
    name->setReadOnly(true);
    name->setStyleSheet(QStringLiteral("background: #FFFFE0"));
    grid->addWidget(name, 0, 1, 1, 3);
    grid->addWidget(new QLabel(shared::LanguageText(9278, "Nom court : %1").arg(f.ShortName), box), 0, 4, 1, 2);
    auto* memo = new QPlainTextEdit(f.Info.join(QLatin1Char('\n')), box);
    memo->setObjectName(QStringLiteral("Memo1"));
    memo->setReadOnly(true);
    memo->setMaximumHeight(80);
    grid->addWidget(memo, 1, 0, 1, 6);
    grid->addWidget(new QLabel(f.Consolidation, box), 2, 0, 1, 6);
    QList<QComboBox*> combos;
    // Every frame gets kColumns combos, even hidden ones, because ShowChoices indexes all of them.
    for (int n = 1; n <= TYearSelection::kColumns; ++n) {
      auto* label = new QLabel(shared::LanguageText(9279, "Colonne %1").arg(n), box);
      auto* combo = new QComboBox(box);
      combo->setObjectName(QStringLiteral("cb%1").arg(n));
      for (const TYearItem& item : f.Items) combo->addItem(item.Text);
      // The grid column wraps every three: n = 1, 2, 3 give 0, 2, 4, and n = 4 gives 0 again.
      // Combos past column 3 are hidden, so they never show in the same cell.
      grid->addWidget(label, 3, 2 * (n - 1) % 6);
      grid->addWidget(combo, 4, 2 * (n - 1) % 6, 1, 2);
      if (n > 3) {
        label->hide();
        combo->hide();
      }
      // The lambda captures the frame index and the 1-based column, so cb1Change knows which
      // choice moved.
      connect(combo, &QComboBox::currentIndexChanged, this, [this, i, n](int item) { cb1Change(i, n, item); });
      combos << combo;
    }
    FYears << combos;
    framesLayout->addWidget(box);
  }
  framesLayout->addStretch();
  scroll->setWidget(frames);
  layout->addWidget(scroll, 1);
  // Display of each column: scale and currency (columns 1 to 3 shown).
  auto* display = new QGroupBox(shared::LanguageText(9280, "Affichage"), this);
  display->setObjectName(QStringLiteral("gbAffichage"));
  auto* displayLayout = new QGridLayout(display);
  for (int n = 1; n <= TYearSelection::kColumns; ++n) {
    FScales[n - 1] = new QComboBox(display);
    FScales[n - 1]->setObjectName(QStringLiteral("cbMulti%1").arg(n));
    FScales[n - 1]->addItems({QStringLiteral("x 1"), QStringLiteral("/ 1 000"), QStringLiteral("/ 1 000 000"), QStringLiteral("/ 1 000 000 000")});
    // Clamped to 0..3, matching the four scale entries.
    FScales[n - 1]->setCurrentIndex(std::clamp(selection.ScaleIndex[n - 1], 0, 3));
    FCurrencies[n - 1] = new QComboBox(display);
    FCurrencies[n - 1]->setObjectName(QStringLiteral("cbDevises%1").arg(n));
    for (int c = 0; c < app::Currencies().Count(); ++c) {
      const app::TCurrency* currency = app::Currencies().At(c);
      // Each item shows the name and the symbol separated by a tab, and stores the symbol as data;
      // findData and the change handler match on that symbol.
      FCurrencies[n - 1]->addItem(app::ShownName(*currency) + QLatin1Char('\t') + currency->Symbole, currency->Symbole);
    }
    // An unknown currency leaves the first item shown but does not write it into the selection.
    if (const int at = FCurrencies[n - 1]->findData(selection.CurrencyOf[n - 1]); at >= 0) FCurrencies[n - 1]->setCurrentIndex(at);
    // A -1 index, which a cleared combo reports, is stored as 0.
    connect(FScales[n - 1], &QComboBox::currentIndexChanged, this, [this, n](int i) { FSelection.ScaleIndex[n - 1] = std::max(0, i); });
    connect(FCurrencies[n - 1], &QComboBox::currentIndexChanged, this, [this, n](int i) {
      if (i >= 0) FSelection.CurrencyOf[n - 1] = FCurrencies[n - 1]->itemData(i).toString();
    });
    displayLayout->addWidget(new QLabel(shared::LanguageText(9279, "Colonne %1").arg(n), display), 0, n - 1);
    displayLayout->addWidget(FScales[n - 1], 1, n - 1);
    displayLayout->addWidget(FCurrencies[n - 1], 2, n - 1);
    if (n > 3) {
      FScales[n - 1]->hide();
      FCurrencies[n - 1]->hide();
      // The caption label has no stored pointer, so it is found again through its grid cell to be
      // hidden.
      displayLayout->itemAtPosition(0, n - 1)->widget()->hide();
    }
  }
  layout->addWidget(display);
  auto* ok = new QPushButton(QStringLiteral("&Ok"), this);
  ok->setObjectName(QStringLiteral("Button1"));
  ok->setDefault(true);
  auto* cancel = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  connect(ok, &QPushButton::clicked, this, &TSelectTrevix::Button1Click);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(FIdentity, &QButtonGroup::idClicked, this, [this](int id) {
    // Any negative id, meaning the keep button, selects no identity frame.
    FSelection.SelectIdentity(id < 0 ? -1 : id);
    ShowChoices();
  });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (QPushButton* b : {ok, cancel, btAide()}) buttons->addWidget(b);
  layout->addLayout(buttons);
  resize(720, 640);
  // The first sync makes the combos match the selection's stored choices.
  ShowChoices();
  // A newly created dialog keeps its own captions (Traduire runs on the retranslate message only).
}

void TSelectTrevix::Traduire() {
  setWindowTitle(Tr(6006, "Paramètres Trevix"));
  // Widgets are found by object name, so renaming "gbAffichage" or "Button1" makes these updates
  // skip silently.
  if (auto* group = findChild<QGroupBox*>(QStringLiteral("gbAffichage"))) group->setTitle(Tr(6008, "Affichage"));
  if (auto* ok = findChild<QPushButton*>(QStringLiteral("Button1"))) ok->setText(Tr(6009, "&Ok"));
}

void TSelectTrevix::ShowChoices() {
  FChanging = true;
  // FChanging is set first, because each setCurrentIndex below emits currentIndexChanged; without
  // it, cb1Change would call Choose again and reenter ShowChoices.
  for (int i = 0; i < FYears.size(); ++i)
    for (int n = 1; n <= TYearSelection::kColumns; ++n) FYears[i][n - 1]->setCurrentIndex(FSelection.Frames()[i].Choice[n - 1]);
  if (QAbstractButton* b = FIdentity->button(FSelection.IdentityFrame < 0 ? -2 : FSelection.IdentityFrame)) b->setChecked(true);
  FName->setCurrentIndex(std::clamp(FSelection.NameIndex, 0, std::max(0, FName->count() - 1)));
  FChanging = false;
}

void TSelectTrevix::cb1Change(int frame, int column, int item) {
  if (FChanging) return;
  // Choose may change other frames' choices, so every combo is refreshed before any warning is
  // shown.
  const QString message = FSelection.Choose(frame, column, item);
  ShowChoices();
  if (!message.isEmpty()) ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
}

void TSelectTrevix::Button1Click() {
  // OK is accepted only when CheckCount returns an empty warning.
  const QString warning = FSelection.CheckCount();
  if (!warning.isEmpty()) {
    ui::MessageDlg(warning, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  accept();
}

TSelectPays::TSelectPays(QWidget* parent) : TZelvaneForm(parent) {
  setObjectName(QStringLiteral("SelectPays"));
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("ListePays"));
  FList->addItems({QStringLiteral("France"), QStringLiteral("Belgique"), QStringLiteral("Luxembourg"), QStringLiteral("Grande-Bretagne"),
                   QStringLiteral("Irelande")});
  FList->setCurrentRow(0);
  const TOkCancel buttons = OkCancelRow(this, "OK", "Annuler");
  connect(buttons.Ok, &QPushButton::clicked, this, &TSelectPays::OKClick);
  btAide()->hide();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FList);
  layout->addLayout(buttons.Row);
  FormCreate();
}

void TSelectPays::Traduire() {
  setWindowTitle(Tr(6000, "Choix du pays"));
  const std::pair<int, const char*> names[] = {{6002, "France"}, {6001, "Belgique"}, {6130, "Luxembourg"}, {6003, "Grande-Bretagne"}, {6131, "Irlande"}};
  // The names follow the list rows in order; the bound of 5 matches the array's size.
  for (int i = 0; i < FList->count() && i < 5; ++i) FList->item(i)->setText(Tr(names[i].first, names[i].second));
  // The buttons are looked up by the object names "OK" and "Annuler".
  findChild<QPushButton*>(QStringLiteral("OK"))->setText(Tr(6004, "O&K"));
  findChild<QPushButton*>(QStringLiteral("Annuler"))->setText(Tr(6005, "Annuler"));
}

void TSelectPays::OKClick() {
  // A row must be both current and selected.
  if (FList->currentRow() < 0 || FList->selectedItems().isEmpty()) {
    ui::MessageDlg(QStringLiteral("Vous devez sélectionner un pays!"), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  accept();
}

bool SelectYears(TYearSelection& selection) {
  TSelectTrevix dialog(selection, app::MainWindowWidget());
  return dialog.exec() == QDialog::Accepted;
}

int ChooseCountry() {
  TSelectPays dialog(app::MainWindowWidget());
  // The result is the row in list order, France 0 through Irlande 4, or -1 when the dialog is
  // cancelled.
  return dialog.exec() == QDialog::Accepted ? dialog.ListePays()->currentRow() : -1;
}

} // namespace zelvane::imports::forms
