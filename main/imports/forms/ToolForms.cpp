/*
 * Two tool windows over the open document. TImporterDLG browses folders for .zt7 dossier files.
 * Choosing a file reads its history column dates into three combo boxes, and Import loads the
 * chosen columns under a progress host, then recalculates and marks the dossier modified.
 * SelectFolder and SelectFile each reset what depends on them, so after a file change the import
 * button comes on only once its history has been read. TfConvertisseur applies a conversion factor
 * to the selected cells of the current document, as values or as formulas; Convertisseur keeps it
 * as one modeless window.
 */
#include "main/imports/forms/ToolForms.h"

#include "main/imports/forms/FolderTree.h"
#include "main/imports/AnotherDossier.h"
#include "main/imports/ImportError.h"
#include "main/imports/ValueConverter.h"
#include "main/imports/forms/CompanyLoadHost.h"
#include "main/shell/FolderTreeFollow.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/messages/ExceptionLog.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelvane::imports::forms {

// ------------------------------------------------------------------------------------------------
// Another dossier

TImporterDLG::TImporterDLG(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("TImporterDLG"));
  setWindowTitle(shared::LanguageText(8545, "Importation de données à partir d'un dossier ZELVANE 7"));
  auto* layout = new QVBoxLayout(this);
  auto* browse = new QHBoxLayout;
  // TFolderTreeFollow takes *FFolders on the next line, so NewFolderTree must have set FFolders by
  // then.
  StShellTreeView1 = NewFolderTree(this, FFolders);
  FTreeFollow = new app::TFolderTreeFollow(*StShellTreeView1, *FFolders);
  // Only names ending in .zt7, in any letter case, are listed.
  FFiles = new TFolderFiles([](const QString& name) { return name.endsWith(QLatin1String(".zt7"), Qt::CaseInsensitive); }, this);
  StShellListView1 = NewFileList(this, FFiles);
  browse->addWidget(StShellTreeView1, 1);
  browse->addWidget(StShellListView1, 2);
  layout->addLayout(browse, 1);
  FileError = new QLabel(this);
  FileError->setWordWrap(true);
  FileError->setStyleSheet(QStringLiteral("color: #a00000"));
  // The red line stays hidden until SelectFile has an error to show.
  FileError->hide();
  layout->addWidget(FileError);
  auto* grid = new QGridLayout;
  for (int k = 0; k < 3; ++k) {
    cbHisto[k] = new QComboBox(this);
    cbHisto[k]->setObjectName(QStringLiteral("cbHisto%1").arg(k + 1));
    grid->addWidget(new QLabel(shared::LanguageText(8546, "Colonne %1").arg(k + 1), this), k, 0);
    grid->addWidget(cbHisto[k], k, 1);
  }
  layout->addLayout(grid);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  Button1 = new QPushButton(shared::LanguageText(8547, "Importer"), this);
  auto* cancel = new QPushButton(shared::LanguageText(1, "Annuler"), this);
  buttons->addWidget(Button1);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(Button1, &QPushButton::clicked, this, [this] {
    if (Import()) accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(StShellTreeView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { SelectFolder(FFolders->filePath(i)); });
  connect(StShellListView1->selectionModel(), &QItemSelectionModel::currentChanged, this,
          [this](const QModelIndex& i) { SelectFile(FFiles->FilePath(i)); });
  resize(760, 520);
  // The start folder comes from the ini file. It falls back to the home folder when the key is
  // absent or the folder no longer exists.
  const QString start = shared::ReadIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), QDir::homePath());
  SelectFolder(QDir(start).exists() ? start : QDir::homePath());
}

void TImporterDLG::ClearLists() {
  for (QComboBox* cb : cbHisto) {
    cb->clear();
    // Index 0 is "<aucun>" and index 1 is "<effacer>"; a file's dates follow from index 2, which
    // is why SelectFile selects k + 2.
    cb->addItems({shared::LanguageText(8548, "<aucun>"), shared::LanguageText(8549, "<effacer>")});
    cb->setCurrentIndex(0);
    cb->setEnabled(false);
  }
  Button1->setEnabled(false);
}

void TImporterDLG::SelectFolder(const QString& folder) {
  // Choosing the current folder again returns early. This ends the round trip when FTreeFollow
  // moves the tree and the tree's signal calls back here.
  if (folder.isEmpty() || QDir(folder) == QDir(FFolder)) return;
  FFolder = folder;
  FFiles->ShowFolder(*StShellListView1, folder);
  // The tree shows the folder: its first row would otherwise become current with the focus.
  if (StShellTreeView1->currentIndex() != FFolders->index(QDir::cleanPath(folder))) FTreeFollow->Follow(folder);
  // A new folder has no file chosen, so the boxes are reset and the import is disabled.
  SelectFile(QString());
}

void TImporterDLG::SelectFile(const QString& path) {
  FFile = path;
  ClearLists();
  FileError->hide();
  if (path.isEmpty()) return;
  const app::TReportedExceptions reported; // the red line tells a file that is no dossier
  try {
    const TDossierColumns columns = ReadDossierColumns(path);
    if (!columns.HasHistory) {
      FileError->setText(shared::LanguageText(8550, "Le dossier %1 n'a pas d'historique.").arg(path));
      FileError->show();
      return;
    }
    for (int k = 0; k < 3; ++k) {
      cbHisto[k]->addItems(columns.Dates);
      // Column k starts on the k-th date of the file: with dates D1, D2 and D3, column 1 shows D1
      // and column 3 shows D3.
      cbHisto[k]->setCurrentIndex(k + 2);
      cbHisto[k]->setEnabled(true);
    }
    Button1->setEnabled(true);
  } catch (const EImportError& e) {
    FileError->setText(e.Message());
    FileError->show();
  }
}

bool TImporterDLG::Import() {
  // The enabled state of Button1 also records that the file was read and has a history.
  if (FFile.isEmpty() || !Button1->isEnabled()) return false;
  std::array<int, 3> items{};
  // Combo indexes are passed unchanged: 0 is none, 1 is clear, and 2 and up are the file's dates
  // in order.
  for (int k = 0; k < 3; ++k) items[k] = cbHisto[k]->currentIndex();
  TShellCompanyLoadHost host(1);
  host.StartProgress(shared::LanguageText(8551, "Chargement du dossier"), 3);
  try {
    LoadDossierColumns(FFile, items);
  } catch (const EImportError& e) {
    // The progress is ended here because the finishing steps below are skipped on failure.
    host.FinishProgress();
    ui::ShowMessage(e.Message());
    return false;
  }
  host.Recalc();
  host.FinalFormatting(1); // finish the load, recalculate, end the progress
  // The dossier is marked modified only after a load that succeeded.
  host.SetModified();
  return true;
}

// ------------------------------------------------------------------------------------------------
// Value converter

TfConvertisseur::TfConvertisseur(QWidget* parent) : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("TfConvertisseur"));
  setWindowTitle(shared::LanguageText(8552, "Convertisseur"));
  // A modeless tool window kept on top, so cells can be selected in the document while it stays
  // open.
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(shared::LanguageText(8553, "Valeur de conversion :"), this));
  // The default factor text uses a decimal comma, and ReadConversion parses it.
  Edit1 = new QLineEdit(QStringLiteral("6,55957"), this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  row->addWidget(Edit1);
  layout->addLayout(row);
  rbValue = new QRadioButton(shared::LanguageText(8554, "Remplacer le contenu de la cellule par le résultat de la conversion"), this);
  rbFormula = new QRadioButton(shared::LanguageText(8555, "Transformer le contenu de la cellule par la formule de conversion"), this);
  // Formula mode is the default; the two radios share the dialog as parent, so checking one
  // unchecks the other.
  rbFormula->setChecked(true);
  layout->addWidget(rbValue);
  layout->addWidget(new QLabel(shared::LanguageText(8556, "Exemple : ancienne valeur : 10000  -> nouvelle valeur :1524\n"
                                              "ou ancienne valeur : =(500*2)  -> nouvelle valeur :1524 "), this));
  layout->addWidget(rbFormula);
  layout->addWidget(new QLabel(shared::LanguageText(8557, "Exemple : ancienne valeur : 10000  -> nouvelle valeur :=(1000)/6,55957"), this));
  auto* buttons = new QHBoxLayout;
  auto* apply = new QPushButton(shared::LanguageText(8542, "Appliquer"), this);
  apply->setDefault(true);
  auto* close = new QPushButton(shared::LanguageText(8558, "Fermer"), this);
  auto* recalc = new QPushButton(shared::LanguageText(8559, "Recalculer"), this);
  buttons->addWidget(apply);
  buttons->addWidget(close);
  buttons->addWidget(recalc);
  layout->addLayout(buttons);
  connect(apply, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Fermer only hides the window; Convertisseur keeps handing out the same instance.
  connect(close, &QPushButton::clicked, this, &QWidget::hide);
  connect(recalc, &QPushButton::clicked, this, [] {
    // Recalculation goes through the main window when there is one; otherwise the button does
    // nothing.
    if (app::IMainWindow* main = app::MainWindow()) main->Recalculate();
  });
}

// Reads the factor and mode, then converts the selection of the current document. Returns true
// only when at least one cell changed.
bool TfConvertisseur::Button1Click() {
  TConversion conversion;
  QString error;
  // A factor that does not parse shows ReadConversion's message and converts nothing.
  if (!ReadConversion(Edit1->text(), rbFormula->isChecked(), conversion, error)) {
    ui::ShowMessage(error);
    return false;
  }
  app::IMainWindow* main = app::MainWindow();
  app::TMDIChildForm* document = main ? main->CurrentDocument() : nullptr;
  sheet::TBook* book = document ? document->Book() : nullptr;
  if (!book) return false; // not a document window
  const TConversionResult result = ConvertSelection(*book, conversion);
  // The dossier is marked modified only when something was converted. Locked cells are counted and
  // reported, not converted.
  if (result.Converted > 0) app::Zelvane().SetModified(true);
  if (result.Locked > 0)
    ui::ShowMessage(shared::LanguageText(8560, "%1 cellule(s) protégée(s) n'ont pas été converties.").arg(result.Locked));
  return result.Converted > 0;
}

void TfConvertisseur::keyPressEvent(QKeyEvent* event) {
  // Escape hides the window instead of QDialog's default reject, like the Fermer button.
  if (event->key() == Qt::Key_Escape) hide();
  else QDialog::keyPressEvent(event);
}

// Created on the first call with the main window as parent, then returned on every later call with
// its last factor and mode still set.
TfConvertisseur& Convertisseur() {
  static TfConvertisseur* form = nullptr;
  if (!form) {
    form = new TfConvertisseur(dynamic_cast<QWidget*>(app::MainWindow()));
    // Without a main window it has no parent and keeps its default position.
    if (QWidget* main = form->parentWidget()) {
      // At the main window's bottom left.
      form->adjustSize();
      // Its left edge sits 3 pixels inside the main window's left edge, and its bottom lines up
      // with the main window's bottom.
      form->move(main->geometry().left() + 3, main->geometry().bottom() - form->height());
    }
  }
  return *form;
}

} // namespace zelvane::imports::forms
