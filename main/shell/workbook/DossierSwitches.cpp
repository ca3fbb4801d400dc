/*
 * Maps the main window's switches and choices onto dossier parameters and the shared books. Menu
 * check items go through the kSwitches table, which fixes, per item, the parameter code, the
 * written value, and when the recalculation and the modified mark happen. The other functions
 * change cells, hidden columns or the selection of a book fetched by index. Most of them skip
 * quietly when that book is missing or has too few sheets, and some put the active sheet back
 * afterwards. RecalcGuard and PreviousHistoryLayout are process-wide state shared with the
 * callers.
 */
#include "main/shell/workbook/DossierSwitches.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <cmath>
#include <exception>

namespace zelvane::app {

namespace {

// thRecalc only recalculates. The two others also mark the dossier as modified after the
// recalculation, and the guarded one skips its recalculation while RecalcGuard is up.
enum TThen { thRecalc, thRecalcThenModified, thGuardedRecalcThenModified };

struct TSwitch {
  const char* Item;
  const char* Code;
  bool ModifiedFirst;
  TThen Then;
  QString (*Value)(bool checked);
};

QString Bool(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

const TSwitch kSwitches[] = {
    {"mnAfficherNumerotation", param::kParagraphNumbering, true, thRecalc, [](bool checked) { return Bool(!checked); }},
    {"mnColHistoDependantes", param::kDependentHistoryColumns, false, thRecalcThenModified, Bool},
    {"MenuPropagerHisto", param::kHistoryPropagation, false, thGuardedRecalcThenModified, Bool},
    {"ComptesannuelsselonHisto1", param::kCompanyLoadPending, false, thRecalc, [](bool checked) { return Bool(!checked); }},
    {"mnInhiberMasquage", param::kRowMaskingOff, false, thRecalc, Bool},
};

} // namespace

QString& PreviousHistoryLayout() {
  static QString text;
  return text;
}

bool& RecalcGuard() {
  static bool guard = false;
  return guard;
}

bool ApplyDossierSwitch(const QString& item, bool checked, const std::function<void()>& recalculate) {
  for (const TSwitch& s : kSwitches) {
    if (item != QLatin1String(s.Item)) continue;
    if (s.ModifiedFirst) Zelvane().SetModified(true);
    SetParamValue(QString::fromLatin1(s.Code), s.Value(checked));
    // The recalculation runs after the parameter is written, so it sees the new value. It runs
    // only when a callback is given and the item is not a guarded one with the guard up.
    if (recalculate && !(s.Then == thGuardedRecalcThenModified && RecalcGuard())) recalculate();
    if (s.Then != thRecalc) Zelvane().SetModified(true);
    return true;
  }
  // False for an item not in the table, leaving the caller to handle it.
  return false;
}

void ApplyHistoryLayout(int layout, const std::function<void()>& recalculate) {
  Zelvane().SetModified(true);
  // The old layout is kept before it is overwritten, so a caller can compare or go back.
  PreviousHistoryLayout() = GetParamValue(QString::fromLatin1(param::kHistoryLayout));
  SetParamInt(QString::fromLatin1(param::kHistoryLayout), layout);
  if (recalculate) recalculate();
}

void HideAnnualColumnsOfDisplayMode(int mode) {
  const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
  if (!annual || annual->NumSheets() < 1) return;
  const int sheet = annual->Sheet();
  annual->SetSheet(1);
  // Mode 1 hides columns 4–9, mode 2 hides columns 10–15, and mode 0 shows both. The active sheet
  // is restored afterwards.
  annual->SetColHidden(4, 9, mode == 1);
  annual->SetColHidden(10, 15, mode == 2);
  annual->SetSheet(sheet);
}

// A masked history takes precedence. Both marks set gives 1, not 2.
int DisplayModeOfMarks(bool historyMasked, bool forecastMasked) { return historyMasked ? 1 : forecastMasked ? 2 : 0; }

bool ApplyCerfaCodes(bool hidden) {
  // Without the history module, nothing is written and the caller gets false.
  if (!shared::Modules().HistoryModule) return false;
  SetParamBool(QString::fromLatin1(param::kCerfaCodesHidden), hidden);
  if (const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory); history && history->NumSheets() >= 1) {
    history->SetSheet(1);
    // Only column 2 of sheet 1 is hidden or shown. The history book is left on sheet 1.
    history->SetColHidden(2, 2, hidden);
    history->Recalc();
  }
  return true;
}

void ApplyCerfaTab(bool shown) {
  const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
  if (!annual || annual->NumSheets() < 2) return;
  annual->SetEntry(2, 3, 2, shown ? QStringLiteral("1") : QStringLiteral("0"));
  annual->Recalc();
}

std::array<bool, 12> ProductItemsEnabled() {
  std::array<bool, 12> enabled{};
  const shared::TBookRef decision = shared::GetBookByIndex(shared::biDecision);
  if (!shared::Modules().ForecastModule || !decision || decision->NumSheets() < 1) return enabled;
  // The rounded value of sheet 1, row 2, column 29 sets the first enabled product. For example, 5
  // enables products 5–12. Any value below 1 enables all twelve, and a value above 12 enables
  // none.
  const double shown = std::round(decision->Number(1, 2, 29));
  for (int tag = 1; tag <= 12; ++tag) enabled[std::size_t(tag - 1)] = shown < 1 || (shown <= 12 && tag >= shown);
  return enabled;
}

void ApplyProductCount(int count) {
  if (const shared::TBookRef decision = shared::GetBookByIndex(shared::biDecision); decision && decision->NumSheets() >= 1)
    decision->SetSheet(1);
  // The decision book is moved to sheet 1 before the parameter is written. The parameter is
  // written even when the book is missing.
  SetParamInt(QString::fromLatin1(param::kProductCount), count);
}

bool TickValuationMethods() {
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  if (!valuation || valuation->NumSheets() < 1) return false;
  const int sheetBefore = valuation->Sheet();
  valuation->SetSheet(1);
  const int col = shared::FindCodeColumn(valuation.get(), QStringLiteral("10000"));
  const int first = shared::FindCodeRow(valuation.get(), QStringLiteral("59000"));
  // The cells start at the row coded 59000 and stop before the last row, which holds the column
  // codes. Only the non-empty cells in the column coded 10000 become "TRUE". The function still
  // returns true when either code is not found.
  if (col > 0 && first > 0)
    for (int row = first; row < valuation->LastRow(); ++row)
      if (!valuation->Text(row, col).isEmpty()) valuation->SetEntry(row, col, QStringLiteral("TRUE"));
  valuation->SetSheet(sheetBefore);
  return true;
}

namespace {
// The first cell of the range "HistoriqueAnticipe" selected on the valuation book.
shared::TBookRef SelectAnticipatedHistory() {
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  if (!valuation) return nullptr;
  try {
    // Selecting an unknown name throws. The error is traced and treated as the range being absent.
    valuation->SetSelection(QStringLiteral("HistoriqueAnticipe"));
  } catch (const std::exception& e) {
    DebugTrace(QStringLiteral("HistoriqueAnticipe: %1").arg(QString::fromUtf8(e.what())));
    return nullptr;
  }
  return valuation;
}
} // namespace

bool ApplyAnticipatedHistory(bool checked) {
  const shared::TBookRef valuation = SelectAnticipatedHistory();
  if (!valuation) return false;
  // The selection has just made the range's first cell active, so the value goes there.
  valuation->SetNumber(valuation->Row(), valuation->Col(), checked ? 1 : 0);
  return true;
}

std::optional<bool> AnticipatedHistoryChecked() {
  const shared::TBookRef valuation = SelectAnticipatedHistory();
  if (!valuation) return std::nullopt;
  // Any value that rounds to nonzero counts as checked. Nullopt means the range could not be
  // reached.
  return std::round(valuation->Number(valuation->Row(), valuation->Col())) != 0;
}

} // namespace zelvane::app
