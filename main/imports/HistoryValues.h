#pragma once
// The row writer of every company load: the values of one history column, found by the codes of a
// code column, written into the cells of a sheet.
#include <QString>

#include <functional>
#include <memory>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::imports {

// The cells the writer works on (one sheet).
class IHistoryCells {
public:
  virtual ~IHistoryCells() = default;
  virtual QString CellText(int row, int column) = 0;
  virtual double CellNumber(int row, int column) = 0;
  virtual bool CellLocked(int row, int column) = 0;
  virtual void Unprotect(int row, int column) = 0;
  virtual void SetCellNumber(int row, int column, double value) = 0;
  virtual void SetCellText(int row, int column, const QString& text) = 0; // kept as text, never a formula
  // A closing date "dd/mm/yyyy" as the user types it: a date where the cells are a workbook's (no
  // text that only looks like one).
  virtual void SetCellDate(int row, int column, const QString& date) { SetCellText(row, column, date); }
  virtual void Recalc() = 0;
};

// Enters `date` into a cell of `book` as typed: a date that reads is a date, anything else text.
void EnterDate(sheet::TBook& book, int sheet, int row, int column, const QString& date);

// Cells of one sheet of a workbook.
class TBookHistoryCells : public IHistoryCells {
public:
  TBookHistoryCells(sheet::TBook& book, int sheet) : FBook(book), FSheet(sheet) {}
  QString CellText(int row, int column) override;
  double CellNumber(int row, int column) override;
  bool CellLocked(int row, int column) override;
  void Unprotect(int row, int column) override;
  void SetCellNumber(int row, int column, double value) override;
  void SetCellText(int row, int column, const QString& text) override;
  void SetCellDate(int row, int column, const QString& date) override { EnterDate(FBook, FSheet, row, column, date); }
  void Recalc() override;

private:
  sheet::TBook& FBook;
  int FSheet;
};

struct THistoryColumnJob {
  int FirstRow = 20;
  int LastRow = 0;
  int CodeColumn = 0;
  int Column = 0;               // the sheet column written
  bool ZeroMissing = true;      // a missing or "n.d." value enters 0 into an unlocked cell
  bool StripBlanks = false;     // blanks removed from a value before it is read
  int DeferAllBefore = 0;       // rows above this one treat every code as a computed total
};

struct THistoryColumnResult {
  int Written = 0;              // cells that took a value (zeros of missing values excluded)
  int Zeroed = 0;               // cells set to 0 for a missing value
  int Totals = 0;               // locked computed cells that took the value
  int NotNumbers = 0;           // computed cells whose value was no number: skipped
};

// The value of a code, as text ("." decimal separator); empty when the source has none.
using THistoryLookup = std::function<QString(const QString& code)>;

class THistoryValues {
public:
  // Writes one column. Rows whose code cell is empty or begins with "Div" are skipped; a code cell
  // may hold several codes joined by "/", the first one with a value wins. Locked cells take a
  // value only when their code has three characters ending in "N" (a computed total) and, after
  // every plain value is written and one recalculation, they still compute 0.
  static THistoryColumnResult WriteColumn(IHistoryCells& cells, const THistoryColumnJob& job,
                                          const THistoryLookup& lookup,
                                          const std::function<void(int row)>& onRow = {});

  // A number read with "." whatever the locale; infinities and NaN are no numbers.
  static bool ReadNumber(const QString& value, double& number);
  // A number when the value reads as one, else text.
  static void WriteEntry(IHistoryCells& cells, int row, int column, const QString& value);
  static bool NoValue(const QString& value);
  static bool IsTotalCode(const QString& code);
};

} // namespace zelvane::imports
