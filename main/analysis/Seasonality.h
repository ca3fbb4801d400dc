#pragma once
// The seasonality of the treasury items: the item table (SAISO_INFOS of the parameter book), the
// activation flags (column 3 of "Param Trésor" from row 19), the check of what is typed, the
// 100 % check of each year and the undo list of a seasonality window.
#include <QChar>
#include <QString>

#include <optional>
#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

struct TSeasonItem {
  QString Label;
  int FirstCol = 0, LastCol = 0;   // the item's block in the seasonality view
  int CheckFirst = 0, CheckLast = 0; // the block of the 100 % check
  bool HasSeasonality() const { return CheckLast == CheckFirst + 2; }
};
constexpr int kSeasonItemCount = 19;
// The 19 items of SAISO_INFOS (fewer when the range or its rows are missing).
std::vector<TSeasonItem> ReadSeasonItems(const sheet::TBook& params);

struct TFlagRows {
  int Seasonality = 0; // 0: the item has no seasonality flag
  int Adjustment = 0;
};
TFlagRows FlagRows(const std::vector<TSeasonItem>& items, int index);
// The sheet "Param Trésor" of the treasury book (its index; 0 when missing).
int FlagSheet(const sheet::TBook& treasury);
bool FlagOn(const sheet::TBook& treasury, int row);
void SetFlag(sheet::TBook& treasury, int row, bool on);

// What becomes of an entry typed into the seasonality view.
struct TSeasonEntry {
  bool Accepted = true;
  QString Text;    // the entry to store
  QString Message; // the box of a refused entry
};
// A single space is 0 in a cell of type 1, or an unlocked one of type -1 (`type`: the cell's value
// type, negative when a formula gives it); an entry that reads as a number, "%" signs aside, has
// its "." made the locale's decimal mark; "=" starts a formula; anything else is refused with the
// character that stops the reading.
TSeasonEntry CheckSeasonEntry(const QString& entry, int type, bool unlocked, QChar decimal);

// The year (1..4) whose months or total row `row` is in the seasonality view; 0 outside them.
int SeasonYear(int row);
// The twelve month rows of year `year` (1..4).
inline int FirstMonthRow(int year) { return 15 * year; }
inline int TotalRow(int year) { return 15 * year + 12; }

// The years of `item` whose total is not 100 % (|1 - total| > 2e-10), with their totals.
struct TYearTotal {
  int Year = 0;
  double Total = 0;
};
std::vector<TYearTotal> YearsOffHundred(const TSeasonItem& item, const sheet::TBook& treasury, int sheet);

// The first year total that is not 100 % (|1 - total| > 2e-10), in item then year order.
struct TFaultyTotal {
  int Item = 0; // the first item whose check block holds the column
  int Row = 0, Col = 0;
};
std::optional<TFaultyTotal> CheckTotals(const std::vector<TSeasonItem>& items, const sheet::TBook& treasury, int sheet);

// What a seasonality window changed, to put back on Annuler.
class TSeasonalityUndo {
public:
  // Records a cell before its first edit; false for a locked cell (it may not be edited).
  bool RecordCell(const sheet::TBook& book, int sheet, int row, int col);
  // Records the flags of an item before their first change.
  void RecordOption(const sheet::TBook& treasury, const TFlagRows& rows);
  // Writes back every recorded entry and flag, first recorded first.
  void Replay(sheet::TBook& book, int sheet);
  bool Empty() const { return FCells.empty() && FOptions.empty(); }

private:
  struct TCell {
    int Row, Col;
    QString Entry;
  };
  struct TOption {
    TFlagRows Rows;
    bool Seasonality, Adjustment;
  };
  std::vector<TCell> FCells;
  std::vector<TOption> FOptions;
};

} // namespace zelvane::analysis
