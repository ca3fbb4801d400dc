/*
 * Writes one history column of a sheet from looked-up values and reads and writes cells through
 * IHistoryCells, with TBookHistoryCells mapping those calls onto one workbook sheet. WriteColumn
 * walks the rows, reads each row's code cell, asks the lookup for a value and writes plain cells
 * at once. Locked computed cells are held back and filled only after one recalculation, when they
 * still compute 0. ReadNumber, NoValue and IsTotalCode decide how a value and a code are treated.
 */
#include "main/imports/HistoryValues.h"

#include "platform/sheet/api/Book.h"
#include "platform/text/DateText.h"

#include <QDebug>
#include <QLocale>

#include <cmath>
#include <vector>

namespace zelvane::imports {

QString TBookHistoryCells::CellText(int row, int column) { return FBook.Text(FSheet, row, column); }
double TBookHistoryCells::CellNumber(int row, int column) { return FBook.Number(FSheet, row, column); }
bool TBookHistoryCells::CellLocked(int row, int column) { return FBook.CellFormat(FSheet, row, column).Locked; }

void TBookHistoryCells::Unprotect(int row, int column) {
  // Lock and hide are both cleared on the single-cell area so a deferred total can be written.
  sheet::TCellFormat format = FBook.CellFormat(FSheet, row, column);
  format.Locked = false;
  format.Hidden = false;
  FBook.SetCellFormat(FSheet, sheet::TArea{row, column, row, column}, format);
}

void TBookHistoryCells::SetCellNumber(int row, int column, double value) { FBook.SetNumber(FSheet, row, column, value); }
void EnterDate(sheet::TBook& book, int sheet, int row, int column, const QString& date) {
  QDate read;
  // A text that parses is entered as the date formatted back; anything else, the untrimmed text
  // included, stays text.
  if (text::TryStrToDate(date.trimmed(), read) && read.isValid()) book.SetEntry(sheet, row, column, text::DateToStr(read));
  else book.SetText(sheet, row, column, date);
}

void TBookHistoryCells::SetCellText(int row, int column, const QString& text) { FBook.SetText(FSheet, row, column, text); }
void TBookHistoryCells::Recalc() { FBook.Recalc(); }

bool THistoryValues::ReadNumber(const QString& value, double& number) {
  bool ok = false;
  // The C locale reads "." as the decimal separator whatever the user's locale.
  number = QLocale::c().toDouble(value.trimmed(), &ok);
  return ok && std::isfinite(number);
}

bool THistoryValues::NoValue(const QString& value) {
  const QString v = value.trimmed();
  return v.isEmpty() || v == QLatin1String("n.d.");
}

// "FAN" is a total code; "FA" and "FANN" are not.
bool THistoryValues::IsTotalCode(const QString& code) { return code.size() == 3 && code[2] == QLatin1Char('N'); }

void THistoryValues::WriteEntry(IHistoryCells& cells, int row, int column, const QString& value) {
  double number = 0;
  if (ReadNumber(value, number))
    cells.SetCellNumber(row, column, number);
  else
    cells.SetCellText(row, column, value);
}

THistoryColumnResult THistoryValues::WriteColumn(IHistoryCells& cells, const THistoryColumnJob& job,
                                                 const THistoryLookup& lookup, const std::function<void(int)>& onRow) {
  THistoryColumnResult result;
  struct TLate {
    int Row;
    double Number;
  };
  // Locked cells waiting for the recalculation, with the number each would take.
  std::vector<TLate> late;
  const int c = job.Column;
  for (int r = job.FirstRow; r <= job.LastRow; ++r) {
    if (onRow) onRow(r);
    const QString codes = cells.CellText(r, job.CodeColumn);
    // Rows whose codes begin with "Div" carry descriptive values and are never written.
    if (codes.trimmed().isEmpty() || codes.startsWith(QLatin1String("Div"))) continue;
    const bool locked = cells.CellLocked(r, c);
    for (QString code : codes.split(QLatin1Char('/'))) {
      code = code.trimmed();
      if (code.isEmpty()) continue;
      QString value = lookup(code);
      if (job.StripBlanks) value.remove(QLatin1Char(' ')).remove(QChar(0xA0));
      // A missing value moves on to the next code, so a later code may overwrite the zero; each
      // missing code counts in Zeroed.
      if (NoValue(value)) {
        if (job.ZeroMissing && !locked) {
          cells.SetCellNumber(r, c, 0);
          ++result.Zeroed;
        }
        continue;
      }
      if (locked) {
        // Locked cells other than totals, or above DeferAllBefore, keep their content; a zero is
        // never deferred.
        if (IsTotalCode(code) || r < job.DeferAllBefore) {
          double number = 0;
          if (!ReadNumber(value, number)) {
            ++result.NotNumbers;
            qDebug().noquote() << "history load: value of" << code << "row" << r << "is no number, skipped";
          } else if (number != 0) {
            late.push_back({r, number});
          }
        }
      } else if (code == QLatin1String("-41")) {
        cells.SetCellText(r, c, value);
        ++result.Written;
      } else {
        WriteEntry(cells, r, c, value);
        ++result.Written;
      }
      // The first code with a value ends the row, locked or not.
      break;
    }
  }
  if (late.empty()) return result;
  // Totals judged once their detail rows hold the new values.
  cells.Recalc();
  for (const TLate& l : late)
    if (cells.CellNumber(l.Row, c) == 0) {
      cells.Unprotect(l.Row, c);
      cells.SetCellNumber(l.Row, c, l.Number);
      ++result.Totals;
    }
  return result;
}

} // namespace zelvane::imports
