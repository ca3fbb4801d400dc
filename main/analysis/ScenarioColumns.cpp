/*
 * Copies and swaps scenario columns in the coded ranges COMPOS_CODES and DECIS_CODES, and swaps
 * scenario titles in the parameter book. Each range is found by selecting its name, so every call
 * moves the book's selection. Only rows that have a code and whose two cells involved are unlocked
 * are touched. OrderExchanges turns a wanted order into pairwise exchanges that ApplyScenarioOrder
 * performs, and ReplacedByCopy counts what a copy would overwrite. Progress callbacks are called
 * only when set.
 */
#include "main/analysis/ScenarioColumns.h"

#include "main/params/DossierParams.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "main/settings/forms/FormText.h"

#include <QScopeGuard>

#include <exception>
#include <vector>

namespace zelvane::analysis {

namespace {

using settings::forms::Tr;

const QString kComponents = QStringLiteral("COMPOS_CODES");
const QString kFactors = QStringLiteral("DECIS_CODES");
const QString kInternalError = QStringLiteral("Erreur interne ZELVANE 7 ");

struct TCodedRows {
  int Sheet = 0, FirstRow = 0, LastRow = 0, CodeCol = 0;
};

// The rows of a named range of the book; throws ESheetError when the name is missing.
TCodedRows RowsOf(sheet::TBook& book, const QString& range) {
  // The code column is the first column of the selection, and the sheet is the one the selection
  // made current.
  book.SetSelection(range);
  return {book.Sheet(), book.SelStartRow(), book.SelEndRow(), book.SelStartCol()};
}

bool Locked(const sheet::TBook& book, int sheet, int row, int col) { return book.CellFormat(sheet, row, col).Locked; }

// Runs `fn` on each coded row whose cells of columns c1 and c2 are unlocked.
template <typename Fn>
void ForTakingPart(sheet::TBook& book, const TCodedRows& rows, int c1, int c2, Fn&& fn) {
  for (int row = rows.FirstRow; row <= rows.LastRow; ++row) {
    // Skips rows without a code or with either cell locked.
    if (book.Text(rows.Sheet, row, rows.CodeCol).isEmpty()) continue;
    if (Locked(book, rows.Sheet, row, c1) || Locked(book, rows.Sheet, row, c2)) continue;
    fn(row);
  }
}

bool CopyRange(sheet::TBook& book, const QString& range, int n, int m, const QString& line, const TScenarioProgress& progress) {
  try {
    const TCodedRows rows = RowsOf(book, range);
    if (progress.AddStep) progress.AddStep(line);
    // Scenario n sits in column 2n+1, so n 0 and m 2 give columns 1 and 5. There is one progress
    // step per row copied.
    const int cn = 2 * n + 1, cm = 2 * m + 1;
    ForTakingPart(book, rows, cn, cm, [&](int r) {
      if (progress.Step) progress.Step();
      book.CopyRange(rows.Sheet, r, cm, book, rows.Sheet, sheet::TArea{r, cn, r, cn});
    });
  } catch (const std::exception&) {
    ui::ShowMessage(kInternalError);
    return false;
  }
  return true;
}

bool SwapRange(sheet::TBook& book, const QString& range, int a, int b, const QString& title, bool components,
               const TScenarioProgress& progress) {
  // The guard lasts for the whole function, including the error path.
  shared::TProtectionGuard unprotected(book);
  int row = 0;
  const int ca = ScenarioColumn(a), cb = ScenarioColumn(b);
  try {
    const TCodedRows rows = RowsOf(book, range);
    if (progress.AddStep)
      progress.AddStep(QStringLiteral("%1 (%2 %3 <=> %4)").arg(title, Tr(2703, "Scénario")).arg(a).arg(b));
    ForTakingPart(book, rows, ca, cb, [&](int r) {
      // The last row reached goes into the error message. Component errors also name both columns;
      // factor errors name the book's current column.
      row = r;
      book.ExchangeRanges(rows.Sheet, sheet::TArea{r, ca, r, ca}, sheet::TArea{r, cb, r, cb});
    });
  } catch (const std::exception&) {
    ui::ShowMessage(components ? QStringLiteral("%1%2 %3 %4").arg(kInternalError).arg(row).arg(ca).arg(cb)
                               : QStringLiteral("%1%2 %3").arg(kInternalError).arg(row).arg(book.Col()));
    return false;
  }
  return true;
}

} // namespace

bool CopyComponentsScenario(sheet::TBook& book, int n, int m, const TScenarioProgress& progress) {
  return CopyRange(book, kComponents, n, m, Tr(2008, "Copie de scénario en cours (Composantes de l'activité)..."), progress);
}

bool CopyFactorsScenario(sheet::TBook& book, int n, int m, const TScenarioProgress& progress) {
  return CopyRange(book, kFactors, n, m, Tr(2007, "Copie de scénario en cours (Facteurs généraux)... "), progress);
}

bool SwapComponentsScenarios(sheet::TBook& book, int a, int b, const TScenarioProgress& progress) {
  return SwapRange(book, kComponents, a, b, Tr(2006, "Réagencement des composantes de l'activité"), true, progress);
}

bool SwapFactorsScenarios(sheet::TBook& book, int a, int b, const TScenarioProgress& progress) {
  return SwapRange(book, kFactors, a, b, Tr(2005, "Réagencement des facteurs généraux"), false, progress);
}

void SwapScenarioTitles(sheet::TBook& params, int a, int b) {
  const int r0 = params::GetParamRow(QStringLiteral("10010000700"));
  const int s = shared::FindSheetIndexNoCase(&params, QStringLiteral("Param Sav"));
  // Does nothing when the parameter row is missing or the sheet index exceeds the sheet count.
  if (r0 == 0 || s > params.NumSheets()) return;
  for (int block = 0; block < 4; ++block) {
    // Four blocks of kScenarioCount rows follow the parameter row; in each block, the rows of a
    // and b swap their column 3 text.
    const int ra = r0 + a + block * kScenarioCount, rb = r0 + b + block * kScenarioCount;
    const QString first = params.Text(s, ra, 3);
    params.SetText(s, ra, 3, params.Text(s, rb, 3));
    params.SetText(s, rb, 3, first);
  }
}

// Works like a selection sort from the identity order: each mismatched position swaps in the later
// position holding the wanted scenario. For {2,0,1}, (0,2) gives {2,1,0}, then (1,2) gives
// {2,0,1}. The identity gives no exchanges.
std::vector<std::pair<int, int>> OrderExchanges(const TScenarioOrder& order) {
  std::vector<std::pair<int, int>> exchanges;
  TScenarioOrder current{0, 1, 2};
  for (int p = 0; p < kScenarioCount; ++p) {
    if (current[std::size_t(p)] == order[std::size_t(p)]) continue;
    for (int q = p + 1; q < kScenarioCount; ++q)
      if (current[std::size_t(q)] == order[std::size_t(p)]) {
        std::swap(current[std::size_t(p)], current[std::size_t(q)]);
        exchanges.emplace_back(p, q);
        break;
      }
  }
  return exchanges;
}

// The day rows move with their scenario as every other row: the kept "Jours" ranges are not put
// over the live ones, which would wipe the days typed since they were kept.
void ApplyScenarioOrder(sheet::TBook& forecast, sheet::TBook& params, const TScenarioOrder& order,
                        const TScenarioProgress& progress) {
  // Exchanges run in order because each assumes the layout the previous one left; each swaps
  // components, factors and titles, with two progress steps.
  for (const auto& [p, q] : OrderExchanges(order)) {
    SwapComponentsScenarios(forecast, p, q, progress);
    if (progress.Step) progress.Step();
    SwapFactorsScenarios(forecast, p, q, progress);
    SwapScenarioTitles(params, p, q);
    if (progress.Step) progress.Step();
  }
}

std::vector<std::pair<int, int>> ReplacedByCopy(sheet::TBook& forecast, int source, const std::vector<int>& targets, bool components,
                                                bool factors) {
  std::vector<std::pair<int, int>> replaced;
  for (int m : targets) {
    int count = 0;
    for (const QString& range : {kComponents, kFactors}) {
      // Unchosen ranges and names missing from the book are skipped, so RowsOf is not called on
      // them.
      if (!(range == kComponents ? components : factors) || !forecast.NameExists(range)) continue;
      const TCodedRows rows = RowsOf(forecast, range);
      const int cn = 2 * source + 1, cm = 2 * m + 1;
      ForTakingPart(forecast, rows, cn, cm, [&](int r) {
        const QString target = forecast.Entry(rows.Sheet, r, cm);
        // A target row counts when its entry is non-empty and differs from the source's; blank
        // targets do not count.
        if (!target.isEmpty() && target != forecast.Entry(rows.Sheet, r, cn)) ++count;
      });
    }
    // Only targets with at least one such row are returned, as a (target, count) pair such as (2,
    // 5).
    if (count > 0) replaced.emplace_back(m, count);
  }
  return replaced;
}

// Only the targets' columns are written: the kept "Jours" ranges are not put over the live ones,
// which would wipe the days typed in the source since they were kept; the days are copied as
// every other row of the factors.
void CopyScenario(sheet::TBook& forecast, int source, const std::vector<int>& targets, bool components, bool factors,
                  const TScenarioProgress& progress) {
  // One guard covers all targets; for each target, components are copied before factors.
  const shared::TProtectionGuard unprotected(forecast);
  for (int m : targets) {
    if (components) CopyComponentsScenario(forecast, source, m, progress);
    if (factors) CopyFactorsScenario(forecast, source, m, progress);
  }
}

} // namespace zelvane::analysis
