#pragma once
// The entry points of the dossier files, dossier lifecycle, styles and tools that the shell calls.
// Those subsystems install their implementation; until they do, the default writes one debug-trace
// line per call, and routes the user started say that they are not available yet.
#include <QString>
#include <QStringList>

namespace zelvane::app {

// The modules chosen in the properties dialog.
struct TModuleChoice {
  bool History = false;
  bool NormalHistory = true;
  bool Forecast = false;
  bool Valuation = false;
};

// What the reset dialog did (it runs the reset itself on OK).
struct TResetAnswer {
  bool Ok = false;
  bool IdentityReset = false; // "ckParametres"
  bool HistoryReset = false;
  bool ValuationReset = false;
};

class IDossierServices {
public:
  virtual ~IDossierServices() = default;

  // --- dossier files and lifecycle
  // Opens a dossier file (the open route of the main window); false when it did not load.
  virtual bool OpenDossier(const QString& path, bool userStarted);
  // The start window on its open page; false when there is none to show.
  virtual bool ShowStartWindow(bool userStarted);
  // Loads the default dossier at start-up.
  virtual void LoadDefaultDossier();
  // Reads the valuation part of the dossier file.
  virtual void LoadEvaluation();
  // Resets a history column (1..3) to its pristine values.
  virtual void RazHistoColumn(int column);
  virtual void ShowIdentityCard();
  // Restores a dossier archive (".ztz") already extracted into `folder`.
  virtual void RestoreArchive(const QString& archivePath, const QString& folder);

  // --- styles and tools of the workbooks
  virtual void ApplyStylesHistory();
  virtual void ApplyStyleModel(const QString& name);
  // The colours 0..14 of the current style model (empty: none known yet).
  virtual QList<unsigned> StyleColours();
  virtual void CreateSheetObjects(bool historyOnly);
  virtual void UpdateCompanyNameRows();

  // --- commands of the File, Edit, History and Administration menus
  // The start window in new-dossier mode, and on its example page.
  virtual void ShowNewDossierWindow();
  virtual void ShowExampleDossiers();
  // Whether the open dossier has a file of its own that Save may write.
  virtual bool DossierHasFile();
  // Save and Save as; false when nothing was saved (the user cancelled a dialog).
  virtual bool SaveDossier();
  virtual bool SaveDossierAs();
  // Archive (0) or restore (1) dialog.
  virtual void ArchiveDossier(int mode);
  virtual void DeleteDossier();
  // "Enregistrer Tout" of the administrator.
  virtual void SaveAll();
  // Reset files: save (0) or load (1) in place of the current data.
  virtual void RazFiles(int mode);
  // Archive or restore history years.
  virtual void ArchiveHistoryYears();
  // The recent dossiers, most recent first.
  virtual QStringList RecentDossiers();

  // --- module properties and reset
  // The properties dialog; on OK it has set the module flags and fills `choice`.
  virtual bool ShowPropertiesDialog(TModuleChoice& choice);
  virtual TResetAnswer ShowResetDialog();
  // Pristine content of a forecast column (1..3) of the components or general factors, of a part.
  virtual void RazComponentsColumn(int column);
  virtual void RazFactorsColumn(int column);
  virtual void RazPart(int part);
  // The identity card; true on OK.
  virtual bool ShowIdentityCardModal();
};

IDossierServices& DossierServices();
// Installs the implementation (nullptr: the default). The caller keeps ownership.
void SetDossierServices(IDossierServices* services);

// The box of a route the user started that a later version of the program brings.
void ShowNotAvailableYet(const QString& what);

} // namespace zelvane::app
