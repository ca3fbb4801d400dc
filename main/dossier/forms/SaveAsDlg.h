#pragma once
// The save-as dialog "Enregistrer le dossier sous" on its base `TOuvreDlg`.
#include "main/shell/ZelvaneForm.h"

#include <QRect>

class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace zelvane::app {
class TFolderTreeFollow;
}

namespace zelvane::dossier {

class TNameColumnFit;

// The dialog base: " >>" after the details button's caption; three hooks, the first fills the
// list of dossier elements.
class TOuvreDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TOuvreDlg(QWidget* parent = nullptr);
  void Traduire() override;
  virtual void FillElements() {}
  virtual void Hook2() {}
  virtual void Hook3() {}
  QPushButton* btDetails;
};

class TSaveAsDlg : public TOuvreDlg {
  Q_OBJECT
public:
  // `folder`: where the tree starts (empty: the folder of the current dossier file).
  explicit TSaveAsDlg(const QString& folder = QString(), QWidget* parent = nullptr);
  void FillElements() override;
  // "&Ok": false keeps the dialog open.
  bool OkClick();
  // Shown until the dossier is written under the chosen name (true) or the user cancels; after a
  // failed write the dialog comes back with what was typed.
  bool Run();
  void done(int result) override;

  QLineEdit *ebDossier, *ebConsultant, *ebOrganisme, *ebDirectory;
  QTreeView* rztDirectory;
  QTreeWidget* rztListeDossiers;
  QPushButton *btOk, *btAnnuler;

private:
  void SelectFolder(const QString& folder);
  QFileSystemModel* FModel;
  app::TFolderTreeFollow* FTreeFollow;
  QRect FShownGeometry; // where the dialog stood when it ended
  TNameColumnFit* FNameFit;
};

} // namespace zelvane::dossier
