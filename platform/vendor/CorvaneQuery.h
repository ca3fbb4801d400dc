#pragma once
// The query access of the vendor library over its value access: handles, queries of the form
//   select f, g(n) TH EUR, … where siret=NNNNNNNNN
// and answer rows of quoted fields. A field's "(n)" below 1000 counts years back from the latest,
// from 1000 names a calendar year (the year closed in it); a field without one is of the latest year.
// Scale ("TH", "MIL", "BIL") and currency words follow the field as GetDataAccess takes them.
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace zelvane::vendor {

class IVendorLibrary;

struct TCorvaneField {
  QString Name;              // as written in the query
  QString Code;              // store code it reads
  std::optional<int> Year;   // "(n)", nullopt when absent
  int Scale = 0;
  QString Currency;
};

struct TCorvaneStatement {
  std::vector<TCorvaneField> Fields;
  QString Siren;
};

class TCorvaneQuery {
public:
  explicit TCorvaneQuery(IVendorLibrary& library) : FLibrary(library) {}

  // Parses a query; nullopt (and `error`) when it is not one the library answers.
  static std::optional<TCorvaneStatement> Parse(const QString& query, QString* error = nullptr);
  // The store code of a field name ("nom" -11, "dateclot" -80 …; others are codes themselves).
  static QString StoreCode(const QString& name);
  // `"a";"b"`: every value quoted, quotes doubled inside.
  static QString QuoteRow(const QStringList& values);
  // The values of a quoted row; nullopt when it is not one.
  static std::optional<QStringList> SplitRow(const QString& row);

  int Open(int& handle, const QString& database);
  // 0 on success; -1 for an unknown handle or a query the library does not answer.
  int Evaluate(int handle, const QString& query, int& rows, int& columns);
  QString GetRow(int handle, int row) const;
  QString GetCell(int handle, int row, int column) const;
  int Close(int handle);

private:
  struct TSession {
    QString Database;
    QStringList Rows;
    std::vector<QStringList> Cells;
  };
  QString Value(const QString& database, const TCorvaneField& field, const QString& siren,
                QHash<int, QString>& yearChoices);
  IVendorLibrary& FLibrary;
  QHash<int, TSession> FSessions;
  int FNext = 1;
};

} // namespace zelvane::vendor
