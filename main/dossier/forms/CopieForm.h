#pragma once
// "Archivage de dossier" / "Restauration de dossier": folder trees, the file list and the options
// over `TDossierCopy`.
#include "main/dossier/DossierCopy.h"
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QTreeView;

namespace zelvane::dossier {

class TCopieForm : public app::TZelvaneForm {
  Q_OBJECT
public:
  TCopieForm(QWidget* owner, TDossierCopy::TMode mode);
  void Traduire() override;

  TDossierCopy Copy;
  QTreeView* DirSource;
  QListView* FilesSource;
  QTreeView* DirDest;
  QLineEdit* lDestPath;
  QCheckBox* cbDossier;
  QCheckBox* cbZip;
  QCheckBox* cbSelectAll; // every listed file of the source folder
  QLabel *Label1, *Label2, *Label4, *Label5, *Label7;
  QProgressBar* ProgressBar1;
  QPushButton *btCopier, *btAnnuler;

  void DirSourceFolderSelected(const QString& folder);
  void DirDestFolderSelected(const QString& folder);
  void ButtonEnable();
  // The files the list shows for the source folder.
  QStringList ListedFiles() const;
  void cbSelectAllClick();
  void btCopierClick();
  // The progress line: the path elided in the middle to the label's width, the whole text as tool tip.
  void ShowProgress(const QString& text);

protected:
  void resizeEvent(QResizeEvent* e) override;

private:
  QFileSystemModel *FDirs, *FFiles, *FDestDirs;
  QString FDestFolder;
  QString FProgressText;
  void ElideProgress();
};

} // namespace zelvane::dossier
