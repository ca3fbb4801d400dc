/*
 * Looks up companies in the Nembra service and collects up to kMaxCompanies of them for loading.
 * Chercher opens a TNembraObj for the 9-digit SIREN, loads its first year and shows its details.
 * The source stays in FSearched until Ajouter moves it into FSources and adds a list row. FSources
 * and the list rows are kept in the same order, so Enlever removes both by the same index. Charger
 * hands every collected source to LoadFromSources and accepts the dialog. FCurrent points at the
 * last searched source while this dialog still owns it.
 */
#include "main/imports/forms/NembraForm.h"

#include "main/imports/forms/SourceRequests.h"
#include "main/shell/HelpPages.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/LanguageLibrary.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

TfrmNembra::TfrmNembra(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TfrmNembra"));
  setWindowTitle(shared::LanguageText(9240, "Chargement d'une entreprise NEMBRA"));
  // Letters typed into either number are discarded.
  const auto digits = [this](int count) {
    // The count limits the pattern, for example "[0-9]{0,9}". The lower bound of 0 lets a partial
    // or empty number be typed.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(count)), this);
  };
  FEdit1 = new QLineEdit(this);
  FEdit1->setObjectName(QStringLiteral("Edit1"));
  FEdit1->setMaxLength(9);
  FEdit1->setValidator(digits(9));
  FEdit2 = new QLineEdit(this);
  FEdit2->setObjectName(QStringLiteral("Edit2"));
  FEdit2->setMaxLength(5);
  FEdit2->setValidator(digits(5));
  FChercher = new QPushButton(shared::LanguageText(9241, "Chercher"), this);
  // Stays disabled until Edit1Change sees all 9 digits.
  FChercher->setEnabled(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(shared::LanguageText(9242, "Entrez un code SIREN"), this), 0, 0);
  grid->addWidget(FEdit1, 0, 1);
  grid->addWidget(new QLabel(shared::LanguageText(9243, "(9 chiffres)"), this), 0, 2);
  grid->addWidget(FEdit2, 1, 1);
  grid->addWidget(new QLabel(shared::LanguageText(9244, "(facultatif : 5 chiffres \"Etablissement\")"), this), 1, 2);
  grid->addWidget(FChercher, 0, 3);

  auto* result = new QFormLayout;
  FLabel4 = new QLabel(this);
  FNom = new QLabel(this);
  FAdresse = new QLabel(this);
  FExercices = new QLabel(this);
  for (QLabel* l : {FLabel4, FNom, FAdresse, FExercices}) {
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  }
  result->addRow(shared::LanguageText(9245, "Type de compte :"), FLabel4);
  result->addRow(shared::LanguageText(9246, "Nom :"), FNom);
  result->addRow(shared::LanguageText(9247, "Adresse :"), FAdresse);
  result->addRow(shared::LanguageText(9248, "Exercices disponibles :"), FExercices);

  FAjouter = new QPushButton(shared::LanguageText(9249, "Ajouter >>"), this);
  FEnlever = new QPushButton(shared::LanguageText(9250, "<< Enlever"), this);
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lbEntreprises"));
  auto* middle = new QVBoxLayout;
  middle->addStretch();
  middle->addWidget(FAjouter);
  middle->addWidget(FEnlever);
  middle->addStretch();
  auto* lists = new QHBoxLayout;
  lists->addLayout(result, 3);
  lists->addLayout(middle);
  lists->addWidget(FList, 2);

  FCharger = new QPushButton(shared::LanguageText(9251, "Charger"), this);
  FCharger->setDefault(true);
  FAnnuler = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  auto* help = new QPushButton(shared::LanguageText(9252, "Aide"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(help);
  buttons->addStretch();
  buttons->addWidget(FCharger);
  buttons->addWidget(FAnnuler);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(lists);
  layout->addLayout(buttons);
  resize(720, 360);

  connect(FEdit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
  connect(FChercher, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(FAjouter, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(FEnlever, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(FCharger, &QPushButton::clicked, this, [this] { Button4Click(); });
  connect(FAnnuler, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [] { app::OpenHelpPage(QStringLiteral("nembra.html")); });
  // At start Ajouter, Enlever and Charger are all disabled, because nothing has been searched or
  // listed.
  UpdateButtons();
}

TfrmNembra::~TfrmNembra() = default;

// The validator admits only digits, so a length of 9 means a full SIREN.
void TfrmNembra::Edit1Change() { FChercher->setEnabled(FEdit1->text().size() == 9); }

void TfrmNembra::ClearLabels() {
  for (QLabel* l : {FLabel4, FNom, FAdresse, FExercices}) l->clear();
}

void TfrmNembra::UpdateButtons() {
  // Ajouter needs a searched source that has not yet been moved into the list.
  FAjouter->setEnabled(FSearched != nullptr);
  FEnlever->setEnabled(FList->count() > 0);
  FCharger->setEnabled(FList->count() > 0);
}

void TfrmNembra::Button1Click() {
  // Guards calls made while the button is disabled, such as a direct call.
  if (FEdit1->text().size() != 9) return;
  ui::TWaitCursor wait;
  ClearLabels();
  // The previous unlisted source is destroyed here, so FCurrent is cleared next to avoid pointing
  // at freed memory.
  FSearched.reset();
  FCurrent = nullptr;
  // Buttons are updated before the query, so Ajouter is off while a failed or simplified lookup
  // leaves nothing to add.
  UpdateButtons();
  try {
    auto source = std::make_unique<TNembraObj>();
    // Currency and unit are set before Open.
    source->SetDevise(QStringLiteral("EUR"));
    source->SetUnite(0);
    source->Open(FEdit1->text());
    if (source->Exercices.isEmpty())
      throw EDataSource(shared::LanguageText(9253, "Pas d'exercice disponible pour l'entreprise %1").arg(source->Siren));
    // The first year is loaded so that Simplifie and the account label can be read.
    source->LoadExercice(source->Exercices.first());
    if (source->Simplifie) {
      ui::ShowMessage(shared::LanguageText(9254, "Cette entreprise a des comptes simplifiés.\r\nElle ne peut pas être chargée dans la version actuelle de ZELVANE"));
      // Returns without keeping the source, which is destroyed with the local pointer; the labels
      // stay cleared and the buttons were already updated.
      return;
    }
    FLabel4->setText(source->Xml.GetAccountsLabel());
    FNom->setText(source->Nom);
    FAdresse->setText(source->Adresse + QLatin1Char(' ') + source->GetCodePostal() + QLatin1Char(' ') + source->GetVille());
    FExercices->setText(source->ExercicesText());
    // Only the owning pointer moves, so FCurrent stays valid after Ajouter moves the source into
    // FSources.
    FSearched = std::move(source);
    FCurrent = FSearched.get();
  } catch (const EDataSource& e) {
    ClearLabels();
    ui::ShowMessage(e.Message);
  }
  UpdateButtons();
}

void TfrmNembra::Button2Click() {
  if (!FSearched) return;
  // The fourth company is refused with a message and stays in FSearched.
  if (FList->count() >= kMaxCompanies) {
    ui::ShowMessage(shared::LanguageText(9255, "Vous ne pouvez pas charger plus de 3 entreprises, veuillez supprimer au moins une entreprise avec le bouton \"Enlever\""));
    return;
  }
  // The row shows the name, or the SIREN when the name is empty.
  FList->addItem(FSearched->Nom.isEmpty() ? FSearched->Siren : FSearched->Nom);
  // The move empties FSearched, which disables Ajouter, so one search cannot be added twice.
  FSources.push_back(std::move(FSearched));
  UpdateButtons();
}

void TfrmNembra::Button3Click() {
  const int row = FList->currentRow();
  // Returns when no row is selected or the row has no matching source.
  if (row < 0 || row >= int(FSources.size())) return;
  delete FList->takeItem(row);
  // FCurrent is cleared before erase destroys the source it may point at.
  if (FSources[size_t(row)].get() == FCurrent) FCurrent = nullptr;
  FSources.erase(FSources.begin() + row);
  UpdateButtons();
}

void TfrmNembra::Button4Click() {
  if (FSources.empty()) return;
  // The dialog is hidden while the load runs and is accepted only after LoadFromSources returns.
  hide();
  std::vector<std::unique_ptr<TDataObj>> sources;
  // Ownership passes to a vector of the base TDataObj; the emptied pointers are then dropped along
  // with the list rows.
  for (auto& s : FSources) sources.push_back(std::move(s));
  FSources.clear();
  FList->clear();
  FCurrent = nullptr;
  LoadFromSources(std::move(sources));
  accept();
}

} // namespace zelvane::imports::forms
