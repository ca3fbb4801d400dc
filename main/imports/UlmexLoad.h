#pragma once
// The load of one international record into the history: its three latest years by closing date,
// the latest in history column 3, values found by the codes of the history column "80000-7000".
#include "main/imports/CompanyLoad.h"
#include "main/imports/UlmexExport.h"

namespace zelvane::imports {

class TUlmexLoad {
public:
  explicit TUlmexLoad(ICompanyLoadHost& host) : FHost(host) {}
  // False when the user did not confirm or the record has no year.
  bool LoadRecord(const TUlmexRecord& record);

private:
  ICompanyLoadHost& FHost;
};

} // namespace zelvane::imports
