#pragma once
// Two tools over the open dossier: history columns from another dossier file (TImporterDLG) and
// the value converter of the selected cells (TfConvertisseur, long-lived, modeless).
#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QLabel;
class QTreeView;

namespace zelvane::app {
class TFolderTreeFollow;
}

namespace zelvane::imports::forms {

class TFolderFiles;

class TImporterDLG : public QDialog {
  Q_OBJECT
public:
  explicit TImporterDLG(QWidget* parent = nullptr);
  void SelectFolder(const QString& folder);
  void SelectFile(const QString& path); // empty: no file
  bool Import();                        // false with a message shown

  QTreeView* StShellTreeView1 = nullptr;
  QTreeView* StShellListView1 = nullptr;
  std::array<QComboBox*, 3> cbHisto{};
  QLabel* FileError = nullptr;
  QPushButton* Button1 = nullptr;

private:
  void ClearLists();
  QFileSystemModel* FFolders = nullptr;
  app::TFolderTreeFollow* FTreeFollow = nullptr;
  TFolderFiles* FFiles = nullptr;
  QString FFolder, FFile;
};

class TfConvertisseur : public QDialog {
  Q_OBJECT
public:
  explicit TfConvertisseur(QWidget* parent = nullptr);
  // "Appliquer": false when nothing was converted (message shown for a bad factor).
  bool Button1Click();

  QLineEdit* Edit1 = nullptr;
  QRadioButton* rbValue = nullptr;
  QRadioButton* rbFormula = nullptr;

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// The long-lived converter of the main window.
TfConvertisseur& Convertisseur();

} // namespace zelvane::imports::forms
