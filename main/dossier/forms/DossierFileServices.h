#pragma once
// The dossier files as the shell reaches them: opening a dossier, the valuation part, history
// column resets; installed at start-up with the reset store and the formula windows.
#include "main/dossier/RAZZelvane.h"

#include <memory>
#include <vector>

class QWidget;

namespace zelvane::dossier {

class TXmlZelvane;

class TDossierFileServices : public TResetServices {
public:
  bool OpenDossier(const QString& path, bool userStarted) override;
  QString RestoreArchive(const QString& archivePath, const QString& folder) override;
  bool ShowStartWindow(bool userStarted) override;
  bool ShowNewDossierWindow() override;
  bool ShowExampleWindow() override;
  bool SaveCommand() override;
  bool SaveAsCommand() override;
  void ShowDeleteWindow() override;
  bool ShowProperties() override;
  void ShowSaveAll() override;
  void ShowArchiveDialog() override;
  void ArchiveDossier(int mode) override;
  void RazFiles(int mode) override;
  void ArchiveHistoryYears() override;
  QStringList RecentDossierFiles() override;
  bool ShowPropertiesDialog(TModuleChoice& choice) override;
  TResetAnswer ShowResetDialog() override;
  bool ShowIdentityCardModal() override;
  void LoadEvaluation() override;
  void Recalculate() override;
  void CreateSheetObjects(bool historyOnly) override;
  void EnsureDocumentWindow(int kind) override;
  void AddRecentFile(const QString& path) override;
  void ShowIdentityCard() override;
  void ApplyDossierSettings() override;
  void ApplyStylesHistory() override;
  void UpdateCompanyNameRows() override;
  void OfferMultiCompanyDetection() override;
  void ApplyStyleModel(const QString& name) override;
  QList<unsigned> StyleColours() override;
  void StyleLockedHistoryCell(sheet::TBook& book, int row, int col) override;

  void BeginDossierChange() override;
  void CancelDossierChange() override;
  // The open dossier closes: its mosaic is emptied and its graph windows freed.
  void ResetMosaic() override;
  void SetReadOnly(bool value) override;
  void SetDossierName(const QString& name) override;
  void SetModified(bool value) override;
  bool SwitchHistoryMode(bool normal, bool ask = true) override;
  void StoreColumnCurrencies(int inIndex, int outIndex, int scale, const QList<int>& columns) override;
  void UpdateApeStatusPanel() override;
  void PostMainMessage(unsigned message, int wParam, int lParam) override;
  void ProgressStart(const QString& caption, int steps) override;
  void ProgressAddStep(const QString& text) override;
  void ProgressStep() override;
  void ProgressFinished() override;
  void ProgressClose() override;
  void ClearSelectionExtrasSuppression() override;
  bool ShowSaveAsDialog(const QString& folder) override;
  int AskRenameChoice() override;
};

// Reads the reset files, installs the reset routines, the formula windows and the services.
// Returns the windows that live until the program ends (the old-formula list, the data-recovery
// error window), for the program's list of long-lived forms.
std::vector<std::unique_ptr<QWidget>> InstallDossierFiles();

} // namespace zelvane::dossier
