/*
 * Keeps the program-wide list of valuation methods in step with the sheet "ChoixMéthodes".
 * LoadValuationMethods scans the rows after the "62000-2000" code row, adding new methods and
 * refreshing the others. KeepSavedChoices marks as user-fixed each method whose retained cell
 * (column 10) disagrees with the recommendation in column 11. Both skip methods already marked
 * ChangedByUser. KeepSavedChoices only reaches methods with a row, such as those a load has set.
 */
#include "main/params/ValuationMethods.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::params {

TMethObj* TMethodList::Find(const QString& key) {
  for (auto& item : FItems)
    if (item.first == key) return &item.second;
  return nullptr;
}

TMethObj* TMethodList::FindByName(const QString& name) {
  for (auto& item : FItems)
    if (item.second.Name == name) return &item.second;
  return nullptr;
}

void TMethodList::Add(const QString& key, const TMethObj& method) { FItems.emplace_back(key, method); }

TMethodList& ValuationMethods() {
  static TMethodList list;
  return list;
}

void LoadValuationMethods() {
  const shared::TBookRef book = shared::GetBookByIndex(shared::biValuation);
  if (!book) return;
  const int sheet = book->FindSheet(QStringLiteral("ChoixMéthodes"));
  if (sheet < 1) return;
  const int sheetBefore = book->Sheet();
  // LastRow and the row reads below act on the active sheet, so the sheet is switched here and the
  // previous one restored at the end.
  book->SetSheet(sheet);
  const int first = shared::FindCodeRow(book.get(), QStringLiteral("62000-2000"));
  const int last = book->LastRow() - 1;
  // When the code row is not found (first <= 0), the loop does not run. The last used row is
  // excluded.
  for (int row = first + 1; first > 0 && row <= last; ++row) {
    if (book->Text(row, 11).isEmpty()) continue;
    const QString key = shared::GetRowCode(book.get(), row);
    const QString name = book->Text(row, 3);
    const bool retained = book->Text(row, 10) == QLatin1String("TRUE");
    if (TMethObj* method = ValuationMethods().Find(key)) {
      if (!method->ChangedByUser) {
        method->Row = row;
        method->Retained = retained;
        method->Name = name;
      }
    } else {
      // ChangedByUser starts false, and Preconisation stays empty until KeepSavedChoices sets it.
      ValuationMethods().Add(key, TMethObj{row, retained, name, false, {}});
    }
  }
  book->SetSheet(sheetBefore);
}

void KeepSavedChoices() {
  const shared::TBookRef book = shared::GetBookByIndex(shared::biValuation);
  if (!book) return;
  const int sheet = book->FindSheet(QStringLiteral("ChoixMéthodes"));
  if (sheet < 1) return;
  for (auto& [key, method] : ValuationMethods().Items()) {
    if (method.ChangedByUser || method.Row < 1) continue;
    const QString advice = book->Text(sheet, method.Row, 11).trimmed();
    const bool recommended = advice.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    // Only "TRUE" or "FALSE", ignoring case and spaces, count as a recommendation. With "TRUE", a
    // retained cell other than exactly "TRUE" differs from it and fixes the method.
    if (!recommended && advice.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0) continue; // no recommendation
    if ((book->Text(sheet, method.Row, 10) == QLatin1String("TRUE")) == recommended) continue;
    method.ChangedByUser = true;
    method.Preconisation = advice;
  }
}

} // namespace zelvane::params
