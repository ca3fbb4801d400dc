#pragma once
// "Remise à zéro" and the reset files dialog, over `TResetChoices` and the reset store.
#include "main/dossier/ResetChoices.h"
#include "main/shell/ZelvaneForm.h"

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QVBoxLayout;

namespace zelvane::dossier {

// The program's dossier for the reset dialog.
class TProgramResetHost : public IResetHost {
public:
  bool HistoryModule() override;
  bool ForecastModule() override;
  bool TreasuryModule() override;
  bool ValuationModule() override;
  bool MakerSite() override;
  bool HistoryWindow() override;
  bool ComponentsWindow() override;
  bool ForecastBook() override;
  bool ValuationWindow() override;
  int YearCount() override;
  QString HistoryColumnName(int column) override;
  QString ScenarioCaption(int index) override;
  std::vector<TMethod> ValuationMethods() override;
  void RazComponentsColumn(int column) override;
  void RazFactorsColumn(int column) override;
  void RazDisbursements() override;
  void RazReceipts() override;
  void RazTreasuryParams() override;
  void RazSeasonality() override;
  void RazHistoColumn(int column) override;
  void RazDossierParams() override;
  void RazValuationSheet(const QString& sheetName) override;
  void Step() override;
};

class TRemiseAZeroDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TRemiseAZeroDlg(QWidget* owner, IResetHost* host = nullptr);
  void Traduire() override;
  void btOkClick();
  void MiseAJourBoutons();

  TResetChoices Choices;
  TResetChoices::TOutcome Outcome;
  QLabel *stSelectionElementsRAZ, *Label1;
  QGroupBox *gbSelectionElementsRAZ, *gbTresorerie, *gbDivers;
  QPushButton *btTresorerie, *btdivers, *btTous, *btAucun, *btOk, *btAnnuler;
  QCheckBox *ckParametresTresorerie, *ckEncaissements, *ckDecaissements, *ckSaisonnalite, *ckParametres;
  // The run-time boxes of each group, in `Choices.Groups` order.
  std::vector<std::vector<QCheckBox*>> GroupBoxes;

private:
  void FromControls();
  void ToControls();
  TProgramResetHost FProgramHost;
  IResetHost& FHost;
};

// "Enregistrer les fichiers de remise à zéro": mode 0 captures the chosen parts into their reset
// files, mode 1 restores them from the store.
class TRAZSave : public QDialog {
  Q_OBJECT
public:
  explicit TRAZSave(QWidget* owner = nullptr);
  void SetMode(int mode);
  void Button1Click();
  QLabel* Label1;
  QCheckBox *ckHisto, *ckDecis, *ckEval, *ckTres, *ckAdmin;
  QPushButton *Button1, *Button2;
  // The parts of the checked boxes, in the order they are run.
  std::vector<int> CheckedParts() const;

private:
  int FMode = 0;
};

} // namespace zelvane::dossier
