#pragma once
// The company load's host over the dossier's books, without windows: the history book (kind 1) or
// the vendor-base view (kind 7). The dialogs, the progress window and the main window's marks are
// left to the classes above it (the program's host, the tool's).
#include "main/imports/CompanyLoad.h"

#include <QList>
#include <utility>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::imports {

// The vendor's remote-access mode: "remote" of "api" in korva32.ini, read at start-up.
bool& RemoteAccessMode();
// The main window's tag: 1 once a company selection was confirmed by the last load.
int& CompanyLoadTag();

class TBookCompanyLoadHost : public ICompanyLoadHost {
public:
  explicit TBookCompanyLoadHost(int kind) : FKind(kind) {}

  bool HistoryAllowed() override;
  int HistoryEndRow() override;
  int FindCodeColumn(const QString& code) override;
  void PrepareDossier(int kind) override;
  void SetParamValue(qint64 code, const QString& value) override;
  QString ParamValue(qint64 code) override;
  void ClearIdentityParams() override;
  void SetHistCodeValue(const QString& code, int column, const QString& value) override;
  QString HistCodeValue(const QString& code, int column) override;
  void SetCountry(int family) override;
  int LastRow() override;
  QString CellText(int row, int column) override;
  double CellNumber(int row, int column) override;
  bool CellLocked(int row, int column) override;
  bool CellHidden(int row, int column) override;
  void Unprotect(int row, int column) override;
  void SetCellNumber(int row, int column, double value) override;
  void SetCellText(int row, int column, const QString& text) override;
  void SetCellDate(int row, int column, const QString& date) override;
  void Recalc() override;
  void RestorePresentation() override;
  void SetDossierName(const QString& name) override;
  void SetModified() override;
  void ResetDossierParts() override;
  bool IdentityOnLoad() override;
  void ShowIdentity() override;
  void ResetHistoryColumn(int column) override;
  void StoreColumnCurrency(int column, const QString& currency, int scale) override;
  void KeepYear(const TExercice& year, const QString& unit, const QString& yearText) override;
  void SetMainTag(int tag) override { CompanyLoadTag() = tag; }
  void SetRemoteAccess(bool on) override { RemoteAccessMode() = on; }
  bool RemoteAccess() override { return RemoteAccessMode(); }
  void FinalFormatting(int kind) override;
  void SetSelectionSuppressed(bool on) override;
  void SetImportInProgress(bool on) override;

  // What the window keeps per loaded year: currency, unit label, year text.
  struct TKeptYear {
    QString Currency, Unit, YearText;
  };
  const QList<TKeptYear>& KeptYears() const { return FKept; }

protected:
  // The main window's display held still while the load's end formats the books (on), let go (off).
  virtual void FreezeMainWindow(bool on) {}

private:
  // The sheet the load works on: history sheet 1, or "Comptes" of the vendor view.
  sheet::TBook* Book();
  // Locked, hidden.
  std::pair<bool, bool> Protection(int row, int column);
  int FKind;
  QList<TKeptYear> FKept;
};

} // namespace zelvane::imports
