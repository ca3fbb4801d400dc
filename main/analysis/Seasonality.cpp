/*
 * Reads the seasonality item table from the SAISO_INFOS range, places each item's activation flags
 * in the treasury book, checks text typed into the seasonality view and checks that each year's
 * total is 100 %. FlagRows derives the flag rows from the items ReadSeasonItems returns, and
 * FlagOn and SetFlag read and write those rows on the sheet FlagSheet finds. TSeasonalityUndo
 * keeps the first entry of each edited cell and the first state of each item's flags, so that
 * Replay can restore them: cells first, then flags.
 */
#include "main/analysis/Seasonality.h"

#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/LanguageLibrary.h"

#include <QRegularExpression>

#include <cmath>

namespace zelvane::analysis {

namespace {

constexpr int kFirstFlagRow = 19;
constexpr int kFlagCol = 3;

// int() truncates toward zero, so 2.9 reads 2 and -2.9 reads -2.
int Whole(const sheet::TBook& book, int sheet, int row, int col) { return int(book.Number(sheet, row, col)); }

// The length of the longest start of `text` that can still begin a number ("." or "," as the mark).
int NumberPrefix(const QString& text) {
  // The loop shortens the text one character at a time until the start matches. The pattern
  // accepts the empty text, so the result is at least 0. Example: "12a" fails at length 3 and "12"
  // matches, giving 2.
  static const QRegularExpression viable(QStringLiteral("^\\s*[+-]?\\d*([.,]\\d*)?([eE][+-]?\\d*)?$"));
  int n = int(text.size());
  while (n > 0 && !viable.match(text.left(n)).hasMatch()) --n;
  return n;
}

bool ReadsAsNumber(const QString& text, QChar decimal) {
  QString copy = text.trimmed();
  if (decimal != u'.') copy.replace(decimal, u'.');
  bool ok = false;
  const double value = copy.toDouble(&ok);
  // Infinite or NaN results are refused, along with text that does not read as a number.
  return ok && !copy.isEmpty() && std::isfinite(value);
}

} // namespace

std::vector<TSeasonItem> ReadSeasonItems(const sheet::TBook& params) {
  std::vector<TSeasonItem> items;
  sheet::TSheet* sheet = nullptr;
  sheet::TArea area;
  if (!params.Workbook().NameArea(QStringLiteral("SAISO_INFOS"), sheet, area) || !sheet) return items;
  area.Normalise();
  const int s = params.FindSheet(sheet->Name());
  const int c = area.Col1;
  // Each of the kSeasonItemCount rows from the range's first row is read, whatever the range's
  // height. The label is in the first column and the block bounds are at offsets 1, 2, 5 and 6.
  for (int i = 0; i < kSeasonItemCount; ++i) {
    const int r = area.Row1 + i;
    items.push_back({params.Text(s, r, c), Whole(params, s, r, c + 1), Whole(params, s, r, c + 2),
                     Whole(params, s, r, c + 5), Whole(params, s, r, c + 6)});
  }
  return items;
}

TFlagRows FlagRows(const std::vector<TSeasonItem>& items, int index) {
  int row = kFirstFlagRow;
  // An item with seasonality takes two rows (seasonality, then adjustment) and any other item
  // takes one. Example: item 0 has seasonality and item 1 has not, so index 2 starts at 19 + 2 + 1
  // = 22 and gets {22, 23} if it has seasonality.
  for (int i = 0; i < index && i < int(items.size()); ++i) row += items[std::size_t(i)].HasSeasonality() ? 2 : 1;
  if (index >= 0 && index < int(items.size()) && items[std::size_t(index)].HasSeasonality()) return {row, row + 1};
  // An item without seasonality, or an index outside the list, gets only an adjustment row.
  return {0, row};
}

int FlagSheet(const sheet::TBook& treasury) {
  const int s = shared::FindSheetIndexNoCase(&treasury, QString::fromUtf8("Param Trésor"));
  // An index past NumSheets counts as missing; the 0 returned then makes FlagOn and SetFlag do
  // nothing.
  return s <= treasury.NumSheets() ? s : 0;
}

bool FlagOn(const sheet::TBook& treasury, int row) {
  const int s = FlagSheet(treasury);
  // abs accepts the number type whether it was typed or comes from a formula; only exactly 1
  // counts as on.
  return s > 0 && row > 0 && std::abs(treasury.Type(s, row, kFlagCol)) == sheet::ctNumber &&
         treasury.Number(s, row, kFlagCol) == 1.0;
}

void SetFlag(sheet::TBook& treasury, int row, bool on) {
  const int s = FlagSheet(treasury);
  if (s > 0 && row > 0) treasury.SetNumber(s, row, kFlagCol, on ? 1.0 : 0.0);
}

TSeasonEntry CheckSeasonEntry(const QString& entry, int type, bool unlocked, QChar decimal) {
  if (entry == QLatin1String(" ") && (type == 1 || (unlocked && type == -1))) return {true, QStringLiteral("0"), {}};
  if (entry.isEmpty() || entry.startsWith(u'=')) return {true, entry, {}};
  QString copy = entry;
  copy.remove(u'%');
  if (ReadsAsNumber(copy, decimal)) {
    QString text = entry;
    text.replace(u'.', decimal);
    return {true, text, {}};
  }
  // N: the first character that stops the reading, counted in the copy without "%".
  const int n = NumberPrefix(copy) + 1;
  // The character is taken from the entry itself; when n is past the entry's end it is empty.
  const QString character = n <= entry.size() ? QString(entry.at(n - 1)) : QString();
  return {false, entry,
          shared::LanguageText(8359, "La valeur saisie n'est pas correcte\rModifiez le caractère n° %1 : \"%2\"").arg(QString::number(n), character)};
}

int SeasonYear(int row) {
  const int year = row / 15;
  // Rows 15..27 are year 1 (twelve months, then the total at 27). Row 28 also divides to year 1
  // but lies past TotalRow(1), so it gives 0.
  return year >= 1 && year <= 4 && row <= TotalRow(year) ? year : 0;
}

std::vector<TYearTotal> YearsOffHundred(const TSeasonItem& item, const sheet::TBook& treasury, int sheet) {
  std::vector<TYearTotal> off;
  if (!item.HasSeasonality()) return off;
  for (int y = 1; y <= 4; ++y) {
    const double total = treasury.Number(sheet, TotalRow(y), item.CheckFirst);
    if (std::abs(1.0 - total) > 2e-10) off.push_back({y, total});
  }
  return off;
}

std::optional<TFaultyTotal> CheckTotals(const std::vector<TSeasonItem>& items, const sheet::TBook& treasury, int sheet) {
  for (const TSeasonItem& item : items) {
    if (!item.HasSeasonality()) continue;
    const int e = item.CheckFirst;
    for (int y = 1; y <= 4; ++y) {
      const int row = TotalRow(y);
      if (std::abs(1.0 - treasury.Number(sheet, row, e)) <= 2e-10) continue;
      // The owner is the first item whose check block contains the column. The current item's own
      // block always does, so the index found is at most the current item's.
      int owner = 0;
      for (int i = 0; i < int(items.size()); ++i)
        if (items[std::size_t(i)].CheckFirst <= e && e <= items[std::size_t(i)].CheckLast) {
          owner = i;
          break;
        }
      return TFaultyTotal{owner, row, e};
    }
  }
  return std::nullopt;
}

bool TSeasonalityUndo::RecordCell(const sheet::TBook& book, int sheet, int row, int col) {
  // With protection off, locked cells are recorded as well.
  if (book.EnableProtection() && book.CellFormat(sheet, row, col).Locked) return false;
  for (const TCell& c : FCells)
    if (c.Row == row && c.Col == col) return true;
  FCells.push_back({row, col, book.Entry(sheet, row, col)});
  return true;
}

void TSeasonalityUndo::RecordOption(const sheet::TBook& treasury, const TFlagRows& rows) {
  // Items are told apart by their adjustment row, which every item has.
  for (const TOption& o : FOptions)
    if (o.Rows.Adjustment == rows.Adjustment) return;
  // The seasonality flag is read only when the item has one; otherwise false is stored and Replay
  // never writes it.
  FOptions.push_back({rows, rows.Seasonality > 0 && FlagOn(treasury, rows.Seasonality), FlagOn(treasury, rows.Adjustment)});
}

void TSeasonalityUndo::Replay(sheet::TBook& book, int sheet) {
  {
    // The guard lives only inside the braces, so the flags are written after it has ended.
    shared::TProtectionGuard unprotected(book);
    for (const TCell& c : FCells) book.SetEntry(sheet, c.Row, c.Col, c.Entry);
  }
  for (const TOption& o : FOptions) {
    if (o.Rows.Seasonality > 0) SetFlag(book, o.Rows.Seasonality, o.Seasonality);
    SetFlag(book, o.Rows.Adjustment, o.Adjustment);
  }
}

} // namespace zelvane::analysis
