#pragma once
// The one table between the dossier subsystem and the program around it: the entry points the
// shell calls (open, start window, identity card, styles, ...) and what the dossier files call back
// (recalculation, document windows, recent files, the reset routines). The program installs one
// implementation; until it does, every call is harmless: the shell-side routes write one debug line,
// and routes the user started say that they are not available yet.
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::dossier {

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
  // The main window's File commands of the lifecycle: the start window on its wizard or example
  // page, Save (to the dossier's file, else as Save As), Save As, the delete window, the
  // properties (true on OK: the caller applies them), save all, the archive dialog.
  virtual bool ShowNewDossierWindow();
  virtual bool ShowExampleWindow();
  virtual bool SaveCommand();
  virtual bool SaveAsCommand();
  virtual void ShowDeleteWindow();
  virtual bool ShowProperties();
  virtual void ShowSaveAll();
  virtual void ShowArchiveDialog();
  // Archive (0) or restore (1) of dossier files.
  virtual void ArchiveDossier(int mode);
  // Reset files: save (0) or load (1) in place of the current data.
  virtual void RazFiles(int mode);
  // Archive or restore history years.
  virtual void ArchiveHistoryYears();
  // The recent dossiers, most recent first.
  virtual QStringList RecentDossierFiles();
  // The properties dialog; on OK it has set the module flags and fills `choice`.
  virtual bool ShowPropertiesDialog(TModuleChoice& choice);
  virtual TResetAnswer ShowResetDialog();
  // The identity card; true on OK.
  virtual bool ShowIdentityCardModal();
  // Loads the default dossier at start-up.
  virtual void LoadDefaultDossier();
  // Reads the valuation part of the dossier file.
  virtual void LoadEvaluation();
  virtual void ShowIdentityCard();
  // Restores a dossier archive (".ztz") into the empty folder `folder`; the first dossier file it
  // held ("" when there is none to open: what went wrong has been said).
  virtual QString RestoreArchive(const QString& archivePath, const QString& folder);

  // --- styles and tools of the workbooks
  virtual void ApplyStylesHistory();
  virtual void ApplyStyleModel(const QString& name);
  // The colours 0..14 of the current style model (empty: none known yet).
  virtual QList<unsigned> StyleColours();
  virtual void CreateSheetObjects(bool historyOnly);
  virtual void UpdateCompanyNameRows();
  // After a company load into the history: the multi-company window when it applies.
  virtual void OfferMultiCompanyDetection();

  // --- what the dossier files call in the program
  // Full recalculation of the open books.
  virtual void Recalculate();
  // Creates the document window of a kind when it does not exist.
  virtual void EnsureDocumentWindow(int kind);
  // The program's version text written into saved files.
  virtual QString VersionText();
  // A dossier file was opened or written: to the top of the recent list.
  virtual void AddRecentFile(const QString& path);

  // --- the main window around an open, a save or a new dossier
  // Blank panel in front and one level of the display lock (the dossier-loaded handler releases both).
  virtual void BeginDossierChange();
  // Puts back what BeginDossierChange took, when the change stops before anything was loaded.
  virtual void CancelDossierChange();
  // The mosaic frees its panes.
  virtual void ResetMosaic();
  // The mosaic window exists; its layout box shows `name` and the dossier's layout is copied in.
  virtual bool MosaicExists();
  virtual void LoadMosaicLayout(const QString& name);
  virtual void SetReadOnly(bool value);
  virtual void SetDossierName(const QString& name);
  virtual void SetModified(bool value);
  // The history variant (normal or simplified) of the open books; false when it did not switch.
  // `ask` off: no question (a dossier being opened brings its own variant).
  virtual bool SwitchHistoryMode(bool normal, bool ask = true);
  virtual void ApplyDossierSettings();
  virtual void StoreColumnCurrencies(int inIndex, int outIndex, int scale, const QList<int>& columns);
  virtual void UpdateApeStatusPanel();
  // Posts a message to the main window.
  virtual void PostMainMessage(unsigned message, int wParam, int lParam);
  // The progress dialog of long work.
  virtual void ProgressStart(const QString& caption, int steps);
  virtual void ProgressAddStep(const QString& text);
  virtual void ProgressStep();
  virtual void ProgressFinished();
  // Out of sight at once, before a message that ends the work (the run itself is finished after).
  virtual void ProgressClose();
  // The selection-change extras of the document windows run again (the save clears the flag that
  // suppresses them at its end).
  virtual void ClearSelectionExtrasSuppression();
  // The style model's format of locked history cells laid over a cell a reset put back.
  virtual void StyleLockedHistoryCell(sheet::TBook& book, int row, int col);
  // A question box: Yes / No / Cancel or OK / Cancel, as the ui layer answers.
  virtual int Ask(const QString& text, int type, unsigned buttons, int helpContext = 0);
  // The save-as dialog, starting in `folder` (empty: the folder of the current file); true when it saved.
  virtual bool ShowSaveAsDialog(const QString& folder = QString());
  // The renamed-dossier question: mrYes keep, mrOk replace, mrCancel.
  virtual int AskRenameChoice();

  // --- reset routines (column 1..3 where there is one)
  virtual void RazPart(int part);
  virtual void RazDossierParams();
  virtual void RazHistoColumn(int column);
  virtual void RazComponentsColumn(int column);
  virtual void RazFactorsColumn(int column);
  virtual void RazTreasuryParams();
  virtual void RazReceipts();
  virtual void RazDisbursements();
  virtual void RazSeasonality();

protected:
  // One debug line for a call nobody answers yet.
  static void Pending(const char* what, const QString& detail = QString());
};

// The program's mosaic as the default services reach it; empty entries do nothing.
struct TMosaicLink {
  std::function<void()> Reset;
  std::function<bool()> Exists;
  std::function<void(const QString& name)> LoadLayout;
};
TMosaicLink& MosaicLink();

IDossierServices& DossierServices();
// Installs the implementation (nullptr: the default). The caller keeps ownership.
void SetDossierServices(IDossierServices* services);

// The box of a route the user started that a later version of the program brings.
void ShowNotAvailableYet(const QString& what);

} // namespace zelvane::dossier
