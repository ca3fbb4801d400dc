#pragma once
// The load of chosen fiscal years from company data sources into the history, and its common end.
#include "main/imports/CompanyLoad.h"
#include "main/imports/DataObj.h"

namespace zelvane::imports {

class TSourceLoad {
public:
  explicit TSourceLoad(ICompanyLoadHost& host) : FHost(host) {}

  // Writes the years chosen in `selection` (each with its own source). False when nothing was
  // loaded (too many years, or a source failed: its message was shown).
  bool LoadSelectedCompanies(const TYearSelection& selection);
  // Pristine formulas, excluded cells, consolidation parameter, recalculation, gauge off.
  void FinishSourceLoad();

  // Rows whose computed value could not take a source's figure (no number), last load.
  int SkippedValues() const { return FSkipped; }

private:
  void LoadYear(const TExercice& year, int codeColumn, int lastRow);
  void WriteIdentity(TDataObj& source);
  ICompanyLoadHost& FHost;
  int FSkipped = 0;
};

} // namespace zelvane::imports
