/*
 * Writes one international record into the open dossier: after the user confirms, it fills up to
 * three history columns from the record's newest years, sets the consolidation codes and names the
 * dossier after the company.
 */
#include "main/imports/UlmexLoad.h"

#include "main/imports/ImportIntoDossier.h"

namespace zelvane::imports {

// A record without years still names the dossier and empties its columns.
bool TUlmexLoad::LoadRecord(const TUlmexRecord& record) {
  // Nothing is touched when the user cancels, so the false return leaves the dossier as it was.
  if (!FHost.AskOkCancel(TImportIntoDossier::Confirmation(FHost.ParamValue(10010000060))))
    return false;
  FHost.PrepareDossier(1);
  struct TFlags {
    ICompanyLoadHost& Host;
    // Runs on every exit, exceptions included, so the host never stays busy or with selection
    // suppressed.
    ~TFlags() {
      Host.SetImportInProgress(false);
      Host.SetSelectionSuppressed(false);
      Host.SetHourglass(false);
    }
  } flags{FHost};
  FHost.SetHourglass(true);
  FHost.SetSelectionSuppressed(true);
  FHost.SetImportInProgress(true);
  FHost.SetModified();
  int codeColumn = FHost.FindCodeColumn(QStringLiteral("80000-7000"));
  const int lastRow = FHost.LastRow();
  const int closingRow = FHost.ClosingDateRow();
  const bool consolidated = record.Consolidation == QLatin1String("C");
  // All three columns are cleared first, so a record with fewer than three years leaves the older
  // columns empty.
  for (int h = 1; h <= 3; ++h) FHost.ResetHistoryColumn(h);
  for (int i = 0; i < 3 && i < record.Accounts.size(); ++i) {
    const TUlmexAccounts& year = record.Accounts[i];
    // The newest year (i = 0) goes to history column 3, sheet column 5; the third newest goes to
    // history column 1, sheet column 3.
    const int h = 3 - i, c = h + 2;
    FHost.SetCellText(closingRow, c, year.ClosingDate);
    THistoryValues::WriteEntry(FHost, closingRow + 1, c, year.Months);
    // Without the code column, only the closing date and the months are written.
    if (codeColumn <= 0) continue;
    THistoryColumnJob job;
    job.FirstRow = 1;
    job.LastRow = lastRow;
    job.CodeColumn = codeColumn;
    job.Column = c;
    job.ZeroMissing = false;
    THistoryValues::WriteColumn(FHost, job, [&](const QString& code) {
      const QString v = year.Value(code);
      // A value of NA is written as empty.
      return v == QLatin1String("NA") ? QString() : v;
    });
  }
  // Consolidation C writes 1 in every history column; anything else writes 0.
  for (int h = 1; h <= 3; ++h) FHost.SetHistCodeValue(QStringLiteral("Div1030"), h, consolidated ? QStringLiteral("1") : QStringLiteral("0"));
  FHost.SetHistCodeValue(QStringLiteral("Div1040"), 1, consolidated ? QStringLiteral("1") : QStringLiteral("0"));
  FHost.SetParamValue(10010000060, record.Name);
  FHost.SetDossierName(record.Name);
  FHost.SetImportInProgress(false);
  FHost.FinalFormatting(1);
  return true;
}

} // namespace zelvane::imports
