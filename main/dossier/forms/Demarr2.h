#pragma once
// The start window: a task bar, the new-dossier wizard, the open page (recent dossiers and a folder
// browser), the example dossiers and the welcome text. The rules live in the dossier library.
#include "main/dossier/NewDossier.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/StartWindowRules.h"
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTextBrowser;
class QTextEdit;
class QTimer;
class QTreeView;
class QTreeWidget;

namespace zelvane::ui {
class TFolderViewModel;
}

namespace zelvane::dossier {

class TDemarr2 : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TDemarr2(QWidget* parent = nullptr);

  void FormCreate() override;
  // The buttons and the first two tasks in the interface language.
  void Traduire() override;
  // Task bar item 0, 1, 2 (the page of the same index in front).
  void TaskClick(int item);
  // The recent list, refilled on every showing.
  void FillRecentList();
  // The two views of the recent list: "Complète" (default) and "Simplifié".
  void SetRecentView(bool complete);
  // The shown columns of the recent list wide enough for what they hold (the dates whole).
  void FitRecentColumns();
  // Opens the selected recent row or file-list entry with the "formules"/"valeurs" choice.
  void OpenSelectedDossier();
  // Sizes `form` to the screen it is on.
  static void ZoomForm(QWidget* form, bool keepHeight);
  // The task bar hidden, the page control in its place.
  void HideTaskBar();
  // The OK button's idle rule.
  void UpdateOk();
  TStartWindowSelection Selection() const;
  TNewDossierChoices WizardChoices() const;
  // Wizard navigation; step 0..2.
  void ShowWizardStep(int step);
  void btSuivantClick();
  void btPrecedentClick();

  QListWidget* OvcLookOutBar1;
  QStackedWidget* pgMain;
  // Wizard
  QStackedWidget* FSteps;
  QCheckBox *ckHisto, *ckPrevis, *ckEvaluation, *ckTrevix, *ckPerso;
  QRadioButton *rbNormal, *rbSimplifie;
  QComboBox* cbProfilFIR;
  QPushButton* btDirect;
  QTreeView* StShellTreeView3;
  QLineEdit *ebDirectory, *ebdossier, *ebConsultant, *ebOrganisme;
  QLabel* FSummary;
  QPushButton *btPrecedent, *btSuivant;
  // Open page
  QTabWidget* pgDossiers;
  QTreeWidget* rvLastFiles;
  QTreeView* tvFiles;
  QListWidget* tvListView;
  QLabel *lbDossier, *lbConsultant, *lbModifie;
  QRadioButton *rbFormules, *rbValeurs;
  QPushButton* Button3;
  QCheckBox* CheckBox2; // delete mode only
  // Examples and welcome
  QTreeView* StShellTreeView2;
  QTextEdit* mmExemple;
  QTextBrowser* reAccueil;
  QPushButton *Button1, *Button2, *Button4;

protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  // OK: open, or (delete mode) delete.
  virtual void OkClick();
  bool FDeleteMode = false;

private:
  void BuildWizard(QWidget* page);
  void BuildOpenPage(QWidget* page);
  void BuildExamplePage(QWidget* page);
  void PrepareBrowseTree();
  void PrepareWizardTree();
  // A folders-only tree from the browse root, on Current (empty: the start folder); the folder shown.
  static QString ShowFolderTree(QTreeView& tree, QFileSystemModel& model, const QString& current);
  void ReadHeaderOf(const QString& path);
  QString SelectedBrowsedFile() const;
  QString SelectedExample() const;
  void Finish(); // "Terminer"

  QWidget* FTaskPanel;
  QList<TRecentRow> FRows;
  // Made while the window shows: the folders a view listed are watched while it has its model.
  ui::TFolderViewModel *FBrowseFolders, *FWizardFolders, *FExamples;
  QTimer* FIdle;
  bool FSelectionValid = false;
  bool FCompleteView = true;
};

// The start window of the program, created on first use.
TDemarr2& StartWindow();
// The start window as the open dialog; its modal result.
int ShowOpenDossierWindow(const QString& fileName);
// The start window on the wizard ("Créer un nouveau dossier") or on the examples.
int ShowNewDossierPage();
int ShowExamplePage();

} // namespace zelvane::dossier
