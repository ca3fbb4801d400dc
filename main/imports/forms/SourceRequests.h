#pragma once
// Loads asked by other programs through company data sources: the vendor software's list of
// registration numbers, and the sources named by the load message.
#include "main/imports/DataObj.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace zelvane::imports::forms {

// The texts of the first column of the history's "hist_codes" range, then the vendor codes of its
// first sheet.
QStringList HistoryCodes();
// The selection dialog over the opened sources, then their load; the sources are freed after.
bool LoadFromSources(std::vector<std::unique_ptr<TDataObj>> sources);
// Source 0: the vendor database, one source per registration number of `companies`.
bool RunSourceRequest(int source, qint64 identifier, const QStringList& companies);

} // namespace zelvane::imports::forms
