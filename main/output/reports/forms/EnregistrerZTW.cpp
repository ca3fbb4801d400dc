/*
 * Builds a small dialog that writes every loaded workbook into a chosen folder. The folder edit
 * starts at the dossiers folder and "..." fills it through AskFolder. Ok hands the trimmed folder
 * and the current modules to WriteWorkbookCopies, and the dialog closes only when that succeeds.
 */
#include "main/output/reports/forms/EnregistrerZTW.h"
#include "shared/LanguageLibrary.h"

#include "main/output/reports/WorkbookCopies.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelvane::reports::forms {

// With no parent given, the active window owns the dialog.
TfrmEnregistrerZTW::TfrmEnregistrerZTW(QWidget* parent) : TZelvaneForm(parent ? parent : QApplication::activeWindow()) {
  setObjectName(QStringLiteral("frmEnregistrerZTW"));
  setWindowTitle(shared::LanguageText(8543, "Enregistrer les *.ZTW ...."));
  // AskFolder is a replaceable function, so a caller can supply the folder some other way than
  // through the folder dialog.
  AskFolder = [this](const QString& current) { return QFileDialog::getExistingDirectory(this, windowTitle(), current); };
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(shared::LanguageText(8544, "Enregistrez tous les .ztw avec leurs données actuelles dans le répertoire suivant :"), this));
  edDossier = new QLineEdit(ini::DossiersFolder(), this);
  btParcourir = new QPushButton(QStringLiteral("..."), this);
  auto* row = new QHBoxLayout;
  row->addWidget(edDossier, 1);
  row->addWidget(btParcourir);
  layout->addLayout(row);
  btOk = new QPushButton(QStringLiteral("Ok"), this);
  btOk->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btOk);
  layout->addLayout(buttons);
  connect(btParcourir, &QPushButton::clicked, this, [this] {
    const QString folder = AskFolder(edDossier->text());
    // An empty answer, as from a cancelled dialog, leaves the edit unchanged.
    if (!folder.isEmpty()) edDossier->setText(folder);
  });
  connect(btOk, &QPushButton::clicked, this, &TfrmEnregistrerZTW::btOkClick);
  resize(520, sizeHint().height());
  FormCreate();
}

// A sheet error, including the missing-folder one, is shown and keeps the dialog open; the wait
// cursor ends with the try block, before the message appears.
void TfrmEnregistrerZTW::btOkClick() {
  try {
    ui::TWaitCursor wait;
    WriteWorkbookCopies(edDossier->text().trimmed(), shared::Modules());
  } catch (const sheet::ESheetError& e) {
    ui::MessageDlg(e.Message(), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  accept();
}

void ShowEnregistrerZTW(QWidget* parent) {
  TfrmEnregistrerZTW dialog(parent);
  dialog.exec();
}

} // namespace zelvane::reports::forms
