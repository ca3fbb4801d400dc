#pragma once
// "Envoyer un dossier par Email": a dossier picked in a folder tree, zipped with its files and
// sent to an SMTP server; each sending logged.
#include "main/output/reports/DossierMail.h"
#include "main/shell/ZelvaneForm.h"

#include <functional>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTreeView;
class QTreeWidget;

namespace zelvane::reports::forms {

class TSendByEmail : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TSendByEmail(QWidget* parent = nullptr);

  QTreeView* StShellTreeView1;
  QTreeWidget* ListeDossiers;
  QComboBox *cbDestinataire, *ComboBox1, *cbSecurite;
  QLineEdit *ebExpediteur, *ebSMTP, *ebPort, *ebUtilisateur, *ebSujet;
  QPlainTextEdit* Memo1;
  QPushButton *Button1, *Button2, *Button3;
  QProgressBar* Gauge;
  QLabel* StatusText;

  QString LogPath;  // "maillog.txt" of the user data folder
  QString CaFile;   // trusted authorities instead of the system's (tests)
  // Asked at each sending when a user name is set; empty: cancelled.
  std::function<QString()> AskPassword;
  // Shown when the server or the port is empty.
  std::function<void()> ShowInfos;

  // The folder shown in the tree; false when it does not exist.
  bool GoToFolder(const QString& folder);
  // Selects a dossier of the list by file name; false when it is not there.
  bool SelectDossier(const QString& fileName);
  QString SelectedDossier() const;
  TMailRequest Request() const;
  void UpdateSendButton();
  void Button1Click();
  // The log window's row put back into the dialog.
  void FillFromLog(const TMailLogLine& line);

protected:
  void showEvent(QShowEvent* e) override;

private:
  void ListFolder(const QString& folder);
  void SaveSettings() const;
  QFileSystemModel* FFolders;
  QString FFolder;
  bool FInfosAsked = false;
};

void ShowSendByEmail(QWidget* parent);

} // namespace zelvane::reports::forms
