/*
 * Implements the cached map from code to row. Find checks that the cache still belongs to the same
 * live book, workspace generation and workbook, and to the code sheet's current revision.
 * Otherwise it rebuilds the map from the named range. KeepAfterOwnWrite lets a caller's own write
 * move the stored revision forward, so the next Find skips the rebuild.
 */
#include "main/params/ParamIndex.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"

namespace zelvane::params {

bool TParamIndex::Current(const std::shared_ptr<sheet::TBook>& book) const {
  // The two owner_before tests are both false only when both pointers share one control block. The
  // expiry test keeps FSheet from being used after that book is gone.
  const bool sameOwner = !FOwner.owner_before(book) && !book.owner_before(FOwner) && !FOwner.expired();
  return FSheet && sameOwner && FGeneration == book->Workspace().Generation() && FBook == &book->Workbook() &&
         FRevision == FSheet->Revision();
}

void TParamIndex::Rebuild(const std::shared_ptr<sheet::TBook>& owner) {
  const sheet::TBook& book = *owner;
  // Clear runs first so that a throw below leaves FSheet null. Current then returns false, and the
  // next Find tries the rebuild again.
  Clear();
  FRows.clear();
  sheet::TSheet* sheet = nullptr;
  sheet::TArea area;
  if (!book.Workbook().NameArea(FRange, sheet, area) || !sheet)
    throw sheet::ESheetError(QStringLiteral("The range %1 does not exist").arg(FRange));
  area.Normalise();
  FFirstRow = area.Row1;
  FLastRow = area.Row2;
  // Rows past the sheet's last used row are not read. FFirstRow and FLastRow still report the full
  // range.
  const int last = std::min(area.Row2, sheet->LastRow());
  FRows.reserve(last - area.Row1 + 1);
  for (int row = area.Row1; row <= last; ++row) {
    const QString code = sheet->Text(row, area.Col1);
    if (!FRows.contains(code)) FRows.insert(code, row);
  }
  FOwner = owner;
  FGeneration = book.Workspace().Generation();
  FBook = &book.Workbook();
  FSheet = sheet;
  FRevision = sheet->Revision();
}

TParamIndex::TSlot TParamIndex::Find(const std::shared_ptr<sheet::TBook>& book, const QString& code) {
  if (!Current(book)) Rebuild(book);
  const auto it = FRows.constFind(code);
  // An empty code always gives row 0, even though blank rows of the range are stored under "".
  return TSlot{FSheet, it == FRows.cend() || code.isEmpty() ? 0 : it.value(), FFirstRow, FLastRow};
}

void TParamIndex::KeepAfterOwnWrite(const sheet::TSheet& sheet, std::uint64_t revisionBefore) {
  // The revision is adopted only if nothing else changed the sheet before this write. The codes
  // are not re-read, so only value cells may be written this way.
  if (FSheet == &sheet && FRevision == revisionBefore) FRevision = sheet.Revision();
}

} // namespace zelvane::params
