#pragma once
// The mode flags of the main application, read by most of the shell.
namespace zelvane::app {

struct TShellFlags {
  bool DeveloperMode = false;
  bool AdministratorMode = false;
  bool MakerSite = false;         // "SiteMirtolan" of "Administrateur"
  bool NembraSite = false;
  bool StartingUp = true;         // until the first dossier has been formatted
  bool Closing = false;
  bool Strict = false;            // "AlertesTraduction": a missing window raises
  bool BulkOperation = false;
  bool PrintRunInProgress = false; // a print run: column fitting uses the printer's page width
  bool DemonstrationMode = false; // the exception log records nothing
  bool MosaicActive = false;
  bool SelectionEvents = true;    // off while views are being set up
  bool SuppressSelectionExtras = false;
  bool IterationOn = true;        // becomes the books' IterationEnabled
  int DisplayMode = 0;            // 0 whole dossier, 1 history masked, 2 forecast masked
  // Recalculation
  bool RecalcSuspended = false;   // around the identity sheet
  bool CalcAdmin = false;         // "CalcAdmin" of "Administrateur": more parameter-book passes
  bool LayoutRefresh = true;      // off during the passes
  bool CellChangeHandling = true; // of the document windows, off during the passes
  bool LabelSwitchInProgress = false;
  bool ValuationAdviceOff1 = false; // the two switches that suppress the valuation advice
  bool ValuationAdviceOff2 = false;
  bool YearLengthAdvicePending = false; // set when a dossier is loaded
  bool RecalcAuto = false;        // "Recalcul automatique"
  bool Editing = false;           // between the start and the end or cancel of a cell edit
  // Sheet objects
  bool ObjectEvents = true;             // off while the recalculation runs
  bool ValuationOptionChecked = false;  // "eval1-62000" checked
  bool ValuationOptionFocused = false;  // "eval1-62000" has the focus
};

TShellFlags& ShellFlags();

} // namespace zelvane::app
