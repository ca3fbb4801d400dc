/*
 * Scans the chosen sheets of each book cell by cell, row after row, and collects the cells whose
 * value, formula text or error kind matches the query. SearchValues switches each book to the
 * sheet it scans and puts back the sheet it found on every way out: the end of the book, a stop
 * from `onRow`, or the hit count passing the limit. The helpers turn the limit and number fields
 * into values and map a hit to the document window kind that shows it.
 */
#include "main/analysis/ValueSearch.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/text/NumberText.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <cstdlib>

namespace zelvane::analysis {

namespace {

// With `Equal` the whole cell text must match; otherwise a substring is enough, so "ven" matches
// "Ventes" when case is ignored.
bool TextMatches(const QString& cell, const TSearchQuery& q) {
  const Qt::CaseSensitivity cs = q.CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
  return q.Equal ? cell.compare(q.Text, cs) == 0 : cell.contains(q.Text, cs);
}

// The number as the formula text writes it.
QString NumberText(double value) { return QString::number(value, 'g', 15); }

} // namespace

// A text that is not a whole number, or is zero or less, falls back to 5000: " 200 " gives 200,
// while "0" and "abc" give 5000.
int SearchLimit(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok && n > 0 ? n : 5000;
}

double ReadSearchNumber(const QString& text, double fallback) {
  double v = 0;
  return text::ReadInvariantAmount(text, v) ? v : fallback;
}

// Books outside the listed indexes go to the parameters window, like the parameters book itself.
int HitWindowKind(const TSearchHit& hit) {
  switch (hit.BookIndex) {
  case shared::biParams: return shared::ckParams;
  case shared::biHistory: return shared::ckHistory;
  case shared::biDecision: return hit.Sheet == 3 ? shared::ckGeneralFactors : shared::ckComponents;
  case shared::biAnnual: return shared::ckAnnual;
  case shared::biTreasury: return shared::ckTreasury;
  case shared::biValuation: return shared::ckValuation;
  case shared::biVendorView: return shared::ckVendorView;
  case shared::biPersonnel: return shared::ckPersonnel;
  default: return shared::ckParams;
  }
}

TSearchResult SearchValues(const std::vector<TSearchScope>& scopes, const TSearchQuery& q, const std::function<bool()>& onRow) {
  TSearchResult result;
  // The range is closed at both ends: Value 100, Minus 2 and Plus 3 accept 98 through 103.
  const double low = q.Value - q.Minus, high = q.Value + q.Plus;
  // The query number in the same 15-significant-digit form is what a formula's text is searched
  // for.
  const QString numberText = NumberText(q.Value);
  for (const TSearchScope& scope : scopes) {
    const shared::TBookRef book = shared::GetBookByIndex(scope.BookIndex);
    if (!book) continue;
    const QString file = QFileInfo(book->TableName()).fileName();
    // An empty sheet list becomes 1..NumSheets; listed sheets outside that range are skipped
    // below.
    std::vector<int> sheets = scope.Sheets;
    if (sheets.empty())
      for (int s = 1; s <= book->NumSheets(); ++s) sheets.push_back(s);
    const int sheetBefore = book->Sheet();
    for (int s : sheets) {
      if (s < 1 || s > book->NumSheets()) continue;
      book->SetSheet(s);
      const QString sheetName = book->SheetName(s);
      const int lastRow = book->LastRow(), lastCol = book->LastCol();
      for (int row = 1; row <= lastRow; ++row) {
        // The callback runs before each row, the first included, so a stop always falls between
        // two rows.
        if (onRow && !onRow()) {
          result.Stopped = true;
          book->SetSheet(sheetBefore);
          return result;
        }
        for (int col = 1; col <= lastCol; ++col) {
          // The sign of the type code is ignored, so both signs of one kind count alike; empty
          // cells never match in any mode.
          const int type = std::abs(book->Type(s, row, col));
          if (type == sheet::ctEmpty) continue;
          bool hit = false;
          QString value;
          switch (q.Mode) {
          case TSearchQuery::TMode::Error:
            hit = type == sheet::ctError;
            if (hit) value = book->Text(s, row, col);
            break;
          case TSearchQuery::TMode::Number:
            // With Result checked, only number cells are examined, even for a formula match; with
            // Result off, any non-empty cell's formula can match.
            if (q.Result && type != sheet::ctNumber) continue;
            if (type == sheet::ctNumber) {
              const double n = book->Number(s, row, col);
              hit = low <= n && n <= high;
              if (hit) value = NumberText(n);
            }
            // A substring test on the number's text, so searching 5 also finds a formula holding
            // 15 or 0.5.
            if (!hit && q.Content && book->Formula(s, row, col).contains(numberText)) {
              hit = true;
              value = book->Text(s, row, col);
            }
            break;
          case TSearchQuery::TMode::Text:
            // With Result checked and Content off, only text cells are compared; with Content on,
            // every non-empty cell is tried on its shown text, then on its formula.
            if (q.Result && type != sheet::ctText && !q.Content) continue;
            value = book->Text(s, row, col);
            hit = TextMatches(value, q);
            if (!hit && q.Content) {
              const QString formula = book->Formula(s, row, col);
              hit = TextMatches(formula, q);
            }
            break;
          }
          if (!hit) continue;
          // The address is the sheet name, "!", the column's letters and the row number.
          result.Hits.push_back({scope.BookIndex, s, row, col, file,
                                 sheetName + QLatin1Char('!') + sheet::ColumnLetters(col) + QString::number(row), value,
                                 book->Formula(s, row, col)});
          // The check follows the push, so a search that passes the limit returns Limit + 1 hits.
          if (int(result.Hits.size()) > q.Limit) {
            result.LimitExceeded = true;
            book->SetSheet(sheetBefore);
            return result;
          }
        }
      }
    }
    book->SetSheet(sheetBefore);
  }
  return result;
}

} // namespace zelvane::analysis
