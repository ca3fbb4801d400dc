/*
 * Implements the scripted test library. Values are keyed by company, year choice and item, every
 * GetDataAccess call is recorded before the loaded check, and each search replaces the chosen list
 * that the GetCy… methods read.
 */
#include "platform/vendor/FakeVendorLibrary.h"

namespace zelvane::vendor {

QString TFakeVendorLibrary::Key(const QString& company, const QString& yearChoice, const QString& item) {
  // Matching ignores case throughout, and ignores blanks around the year and item: ("Acme", " 0y",
  // "ca ") and ("ACME", "0Y", "CA") give the same key.
  return company.toLower() + QLatin1Char('\n') + yearChoice.trimmed().toUpper() + QLatin1Char('\n') + item.trimmed().toUpper();
}

void TFakeVendorLibrary::SetValue(const QString& company, const QString& yearChoice, const QString& item,
                                  const QString& value) {
  FValues.insert(Key(company, yearChoice, item), value);
}

int TFakeVendorLibrary::SetDatabase(const QString& name) {
  if (!IsLoaded || !Databases.contains(name, Qt::CaseInsensitive)) return 0;
  FDatabase = name;
  return 1;
}

int TFakeVendorLibrary::AddinSearchDialog() {
  ++Searches;
  // Each search replaces the chosen companies; they are emptied unless the library is loaded and
  // the scripted answer is 1.
  FChosen = IsLoaded && SearchAnswer == 1 ? SearchResult : QList<TVendorCompany>();
  return IsLoaded ? SearchAnswer : 0;
}

int TFakeVendorLibrary::AddinSingleSearch(int, int) { return AddinSearchDialog(); }

QString TFakeVendorLibrary::GetCyId(int index) const {
  return index >= 0 && index < FChosen.size() ? FChosen[index].Id : QString();
}

QString TFakeVendorLibrary::GetCyLabel(int index) const {
  return index >= 0 && index < FChosen.size() ? FChosen[index].Name : QString();
}

QString TFakeVendorLibrary::GetCyLabelById(const QString& id) const {
  for (const TVendorCompany& c : FChosen)
    if (c.Id == id) return c.Name;
  return QString();
}

QString TFakeVendorLibrary::GetDataAccess(const QString& database, const QString& company, const QString& currency,
                                          int scale, const QString& yearChoice, const QString& item) {
  // Recorded even when not loaded, so tests can see calls made to an unloaded library.
  Requests.append({database, company, currency, scale, yearChoice, item});
  if (!IsLoaded) return QString();
  return FValues.value(Key(company, yearChoice, item), kNoData);
}

} // namespace zelvane::vendor
