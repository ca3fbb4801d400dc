/*
 * Dialog that saves the dossier's blanked-cell set under a profile name, loads a profile back, or
 * gives every blanked cell its colour back. Profiles are read and written through
 * TBlankCellProfiles, and the current set comes from app::BlankCells(). After a reset or a load,
 * the book of every open child window is redrawn. The last constructed instance is held in a
 * guarded pointer that becomes null when the dialog is destroyed, so Instance() is null before
 * creation and after deletion.
 */
#include "main/analysis/forms/BlankCellsForm.h"

#include "main/analysis/BlankCellProfiles.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::analysis::forms {

namespace {

QPointer<TBlankCellsForm>& BlankCellsFormWindow() {
  static QPointer<TBlankCellsForm> window;
  return window;
}

// Callback handed to ResetBlankCells, which restores the colours of the given cells.
void Restore(const app::TBlankCellColl& cells) { app::RestoreBlankCellColors(cells); }

// The dossier's views drawn again at once (the dialog stays open over them).
void RefreshWindows() {
  // Closed windows and windows without a book are skipped.
  for (const auto& window : app::ChildForms())
    if (window && window->Book()) sheet::view::TBookView::RefreshBook(window->Book());
}

} // namespace

TBlankCellsForm* TBlankCellsForm::Instance() { return BlankCellsFormWindow(); }

TBlankCellsForm::TBlankCellsForm(QWidget* owner) : TZelvaneForm(owner) {
  setObjectName(QStringLiteral("BlankCellsForm"));
  setWindowTitle(QStringLiteral("Cellules masquées"));
  // Registered before the widgets exist, so Instance() already answers during construction.
  BlankCellsFormWindow() = this;
  FNames = new QComboBox(this);
  FNames->setObjectName(QStringLiteral("ComboBox1"));
  FName = new QLineEdit(this);
  FName->setObjectName(QStringLiteral("Edit1"));
  FLoad = new QPushButton(QStringLiteral("&Charger"), this);
  FLoad->setObjectName(QStringLiteral("btCharger"));
  FSave = new QPushButton(QStringLiteral("&Sauver"), this);
  FSave->setObjectName(QStringLiteral("btSauver"));
  auto* reset = new QPushButton(QStringLiteral("&Réinitialiser"), this);
  reset->setObjectName(QStringLiteral("btReinitialiser"));
  auto* close = new QPushButton(QStringLiteral("&Fermer"), this);
  close->setObjectName(QStringLiteral("btFermer"));
  auto* loadLabel = new QLabel(QStringLiteral("&Charger un profil existant :"), this);
  loadLabel->setBuddy(FNames);
  auto* saveLabel = new QLabel(QStringLiteral("&Enregistrer les choix actuels dans le profil :"), this);
  saveLabel->setBuddy(FName);
  auto* grid = new QGridLayout;
  grid->addWidget(loadLabel, 0, 0, 1, 2);
  grid->addWidget(FNames, 1, 0);
  grid->addWidget(FLoad, 1, 1);
  grid->addWidget(saveLabel, 2, 0, 1, 2);
  grid->addWidget(FName, 3, 0);
  grid->addWidget(FSave, 3, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(reset);
  buttons->addStretch();
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  btAide()->hide();
  connect(FLoad, &QPushButton::clicked, this, &TBlankCellsForm::btChargerClick);
  connect(FSave, &QPushButton::clicked, this, &TBlankCellsForm::btSauverClick);
  connect(reset, &QPushButton::clicked, this, &TBlankCellsForm::btReinitialiserClick);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Load is enabled only while a profile is selected; index -1 means none.
  connect(FNames, &QComboBox::currentIndexChanged, this, [this](int i) { FLoad->setEnabled(i >= 0); });
  // Save needs a name that is not blank after trimming. The button is disabled below because the
  // field starts empty.
  connect(FName, &QLineEdit::textChanged, this, [this](const QString& t) { FSave->setEnabled(!t.trimmed().isEmpty()); });
  FSave->setEnabled(false);
  FillNames();
  FormCreate();
}

TBlankCellsForm::~TBlankCellsForm() = default;

void TBlankCellsForm::FillNames() {
  // The selection is kept by text across the reload. A name that is no longer listed gives index
  // -1, which disables Load.
  const QString current = FNames->currentText();
  FNames->clear();
  FNames->addItems(TBlankCellProfiles::Names());
  FNames->setCurrentIndex(FNames->findText(current));
  FLoad->setEnabled(FNames->currentIndex() >= 0);
}

void TBlankCellsForm::btReinitialiserClick() {
  ResetBlankCells(Restore);
  RefreshWindows();
}

void TBlankCellsForm::btSauverClick() {
  QString error;
  // On failure the error is shown and the list is left as it was. On success the list is refilled,
  // so a new profile name appears in it.
  if (!TBlankCellProfiles::Save(FName->text(), app::BlankCells(), &error)) {
    ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  FillNames();
}

void TBlankCellsForm::btChargerClick() {
  if (FNames->currentIndex() < 0) return;
  app::TBlankCellColl cells;
  QString error;
  if (!TBlankCellProfiles::Load(FNames->currentText(), &cells, &error)) { // the dossier's cells stay as they are
    ui::MessageDlg(error, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // Only after the profile was read are the current blanked cells reset, then the profile's cells
  // applied.
  ResetBlankCells(Restore);
  BlankCellsFrom(cells, [](int kind) -> sheet::TBook* {
    // Maps a window kind stored in the profile to that child window's book. Kinds outside 0..8,
    // and kinds with no open window, give null.
    app::TMDIChildForm* window = kind >= 0 && kind <= 8 ? app::ChildForms()[size_t(kind)].data() : nullptr;
    return window ? window->Book() : nullptr;
  });
  RefreshWindows();
}

} // namespace zelvane::analysis::forms
