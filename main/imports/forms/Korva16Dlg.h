#pragma once
// The import dialog family: a folder tree, the folder's files, what the file holds and the year
// of each history column. The base reads the vendor's text export; ETAFI, Winners, BEIC and
// EDI-TDFC dialogs override the reading (FileImportForms).
#include "main/imports/FileInfos.h"
#include "main/imports/ImportIntoDossier.h"
#include "main/shell/FolderTreeFollow.h"
#include "main/shell/ZelvaneForm.h"

#include <QString>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeView;

namespace zelvane::imports::forms {

// The shell's side of the import: flags, parameters reset, the vendor window, the trace.
class TShellImportExtras : public IImportExtras {
public:
  bool VendorMode() override;
  void ResetDossierParams() override;
  void SetBulkUpdate(bool on) override;
  void ShowVendorWindow() override;
  void CheckMultiCompany() override;
  void Trace(const QString& text) override;
  void Warn(const QString& text) override;
  void WarnWithList(const QString& text, const QString& list) override;
};

class TKorva16Dlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TKorva16Dlg(QWidget* parent = nullptr);

  // Fills the dictionary from Path (empty: no file, the company cleared). Throws EImportError.
  virtual void ReadInfosFromCurrentFile(const QString& path);
  // Shows what the dictionary holds and preselects the years.
  virtual void ShowFileInfos();
  // The confirmation, then the chosen years into the dossier. False when cancelled.
  virtual bool ImportIntoDossier(bool confirmed = false);
  // Texts the family shares: the folder step naming the software, a file-type filter, all files.
  static QString FolderStep(const QString& software);
  static QString FilesFilter(const QString& kind, const QString& pattern);
  static QString AllFilesFilter();

  // Widgets read by tests.
  QLineEdit* edChemin = nullptr; // a folder or file path, typed or pasted
  QTreeView* twRepertoires = nullptr;
  QTreeView* lwFichiers = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QLineEdit* Nom = nullptr;
  QLineEdit* Court = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  QLabel* StaticText1 = nullptr;
  QLabel* FileError = nullptr;
  std::array<QComboBox*, 5> cb{};
  QCheckBox* CheckBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

  void SelectFolder(const QString& folder);
  void SelectFile(const QString& path);
  // The typed path: a folder is listed, a file is listed in its folder and chosen.
  void GoToTypedPath();
  QString CurrentFile() const { return FCurrentFile; }
  TImportChoice Choice() const;

protected:
  // Which files the list shows under the current filter item.
  virtual bool FilterItem(const QString& fileName) const;
  virtual QString IniSection() const { return QStringLiteral("Korva16"); }
  virtual void ListFilled();
  virtual void ItemSelected(const QString& path);
  // Where the file's own dates put its years, for a dossier whose columns have none yet.
  virtual TColumnDates FileColumnDates() const { return {}; }
  void Refilter();
  void UpdateOk();
  void Button1Click();
  QString CurrentFolder() const;
  void SetFileError(const QString& message);
  // Runs Read, then shows the file's infos; a file it refuses or that gives no company and year is
  // told in the red line.
  void ReadShown(const std::function<void()>& read);
  // The folder remembered under Section (the start folder of the dialog).
  static QString StartFolder(const QString& section);
  // Enter in the path field lists what it names and goes no further: the years are still to choose.
  bool eventFilter(QObject* watched, QEvent* event) override;

  TFileInfos FInfos;
  QFileSystemModel* FFolders = nullptr;
  QFileSystemModel* FFiles = nullptr;
  QString FCurrentFile;
  QString FTypedFile; // a typed file: chosen again when its folder's listing comes
  bool FFillingYears = false;
  QLabel* FLabel1 = nullptr;
  app::TFolderTreeFollow* FTreeFollow = nullptr; // the chosen folder is kept in view as the rows come
};

// Opens the dialog of an import item; false for other items.
bool RunImportCommand(const QString& name);
// Fills the shell's import hook.
void InstallImportCommands();

} // namespace zelvane::imports::forms
