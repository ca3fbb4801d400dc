#pragma once
// The rows of a generated report: one record per written table row or comment box, in writing
// order, found again by table identifier and row number.
#include <QHash>
#include <QString>
#include <deque>

namespace zelvane::reports {

struct TReportRow {
  QString RowCode;
  int Row = 0;   // of the table, from 1
  int Table = 0; // the document's table identifier
  QString Sheet;
  QString Book;  // the workbook's file name property
  int Comment = 0; // 1 a comment box, 0 a data row
};

class TReportRows {
public:
  void Clear();
  void Add(const TReportRow& row);
  TReportRow* Find(int table, int row);
  const TReportRow* Find(int table, int row) const;
  // The comment box (comment 1) or the data row (comment 0) of a sheet row.
  const TReportRow* FindRow(const QString& code, const QString& sheet, const QString& book, int comment) const;
  // The rows of `table` below `row` move to `to`, numbered from 1.
  void Rekey(int table, int row, int to);
  const std::deque<TReportRow>& List() const { return FList; }
  int Count() const { return int(FList.size()); }

private:
  static QString Key(int table, int row) { return QString::number(table) + QLatin1Char('-') + QString::number(row); }
  std::deque<TReportRow> FList;
  QHash<QString, size_t> FIndex;
};

} // namespace zelvane::reports
