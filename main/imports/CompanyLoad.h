#pragma once
// Loading companies' identity and accounts from the vendor database into the history (kind 1) or
// the vendor-database view (kind 7): the whole routine, over the document window it fills.
#include "main/imports/HistoryValues.h"
#include "main/imports/YearSelection.h"
#include "platform/vendor/VendorLibrary.h"

#include <QString>

namespace zelvane::imports {

// What the routine needs from the main window, the document window, its workbooks and dialogs.
// Cells are addressed on the sheet the load works on (history sheet 1, or "Comptes").
class ICompanyLoadHost : public IHistoryCells {
public:

  // Workbook and dossier.
  virtual bool HistoryAllowed() = 0;                           // administrator "Historique"
  virtual int HistoryEndRow() = 0;                             // first row of "histo_end"
  virtual int FindCodeColumn(const QString& code) = 0;         // history column holding `code`
  virtual void PrepareDossier(int kind) = 0;                   // history module on, windows, forecast hiding
  virtual void SetParamValue(qint64 code, const QString& value) = 0;
  virtual QString ParamValue(qint64 code) = 0;
  virtual void ClearIdentityParams() = 0;                      // column 3 of the identity rows
  virtual void SetHistCodeValue(const QString& code, int column, const QString& value) = 0;
  virtual QString HistCodeValue(const QString& code, int column) = 0;
  virtual void SetCountry(int family) = 0;                     // kind 7: "Choix et menus" row 1 column 2
  virtual int LastRow() = 0;
  virtual bool CellHidden(int row, int column) = 0;
  virtual void RestorePresentation() = 0;                      // parameter 10010006270 as last kept, recalculated
  virtual void SetDossierName(const QString& name) = 0;
  virtual void SetModified() = 0;
  virtual void ResetDossierParts() = 0;                        // forecast, treasury, valuation parts
  virtual void ResetHistoryColumn(int column) = 0;
  virtual void StoreColumnCurrency(int column, const QString& currency, int scale) = 0;
  virtual void KeepYear(const TExercice& year, const QString& unit, const QString& yearText) = 0;
  virtual void SetMainTag(int tag) = 0;
  virtual void SetRemoteAccess(bool on) = 0;
  virtual bool RemoteAccess() = 0;
  virtual bool ResetDuringLoad() = 0;                          // load options dialog (shown when asked)
  virtual void FinalFormatting(int kind) = 0;                  // finish load, recalculations, checks

  // Flags and feedback.
  virtual void SetHourglass(bool on) = 0;
  virtual void SetSelectionSuppressed(bool on) = 0;
  virtual void SetImportInProgress(bool on) = 0;
  virtual void StartProgress(const QString& caption, int steps) = 0;
  virtual void ProgressLine(const QString& text) = 0;
  virtual void ProgressStep() = 0;
  virtual void FinishProgress() = 0;
  virtual void SetGauge(bool on) = 0;

  // Dialogs. ChooseCountry: index in the country list, -1 for Cancel.
  virtual int ChooseCountry() = 0;
  virtual bool AskOkCancel(const QString& warning) = 0;
  virtual bool AskYesNo(const QString& question) = 0;
  virtual void ShowError(const QString& message) = 0;
  // Shows the selection modally; true for OK.
  virtual bool SelectYears(TYearSelection& selection) = 0;

  // The load from company data sources.
  virtual int ClosingDateRow() { return 17; }               // the row coded "17000"
  virtual bool IdentityOnLoad() { return true; }             // "IdentiteOnLoad" of "Preferences"
  virtual void ShowIdentity() {}
  virtual void ShowImbalances() {}                           // the imbalance pane as the history now says
};

class TCompanyLoad {
public:
  TCompanyLoad(ICompanyLoadHost& host, vendor::IVendorLibrary& library) : FHost(host), FLibrary(library) {}

  bool BrisantMode = false;    // the Brisant command sets it for its call
  QString PreselectedId;       // company chosen in the vendor software (Preselected)

  // True when the year loop was entered.
  bool LoadKorvaCompanies(int kind, bool preselected, bool singleSearch);

  // The selection kept until the next load.
  const TYearSelection& Selection() const { return FSelection; }
  // The country text of the last kind-7 load.
  const QString& CountryText() const { return FCountryText; }

  // A value as written into a cell: a number read with "." when it is one, else text.
  static bool ReadNumber(const QString& value, double& number);
  static QString UnitLabel(int scale);

private:
  void LoadYear(int kind, const TExercice& year, int firstDataColumn, int codeColumn, int years, int lastRow,
                const QString& database);
  void WriteEntry(int row, int column, const QString& value);
  void ReleaseAfterFailure();
  void WriteIdentity(const TExercice& year, const QString& database);
  QString Get(const QString& database, const TExercice& year, int scale, const QString& item);

  ICompanyLoadHost& FHost;
  vendor::IVendorLibrary& FLibrary;
  TYearSelection FSelection;
  QString FCountryText;
  int FLastCodeColumn = 55;
  int FEndRow = 0;
  int FLoaded = 0;
  bool FResetDuringLoad = true;
};

} // namespace zelvane::imports
