#pragma once
// A scripted vendor library for tests: databases it accepts, the companies its searches choose,
// values by company, year and item, and a record of every value asked for.
#include "platform/vendor/CorvaneQuery.h"
#include "platform/vendor/VendorLibrary.h"
#include "platform/vendor/VendorStore.h"

#include <QHash>
#include <QList>
#include <QStringList>

namespace zelvane::vendor {

struct TDataRequest {
  QString Database, Company, Currency;
  int Scale = 0;
  QString YearChoice, Item;
};

class TFakeVendorLibrary : public IVendorLibrary {
public:
  bool IsLoaded = true;
  QStringList Databases;                // accepted by SetDatabase, without regard to case
  int SearchAnswer = 1;                 // what both searches return
  QList<TVendorCompany> SearchResult;   // the companies they choose
  QList<TDataRequest> Requests;         // every GetDataAccess, in order
  int Searches = 0;

  // The answer to (company, year choice, item); "n.d." when not set.
  void SetValue(const QString& company, const QString& yearChoice, const QString& item, const QString& value);

  bool Loaded() const override { return IsLoaded; }
  int SelectDatabase() override { return 0; }
  int SetDatabase(const QString& name) override;
  QString GetDatabase() const override { return FDatabase; }
  int AddinSearchDialog() override;
  int AddinSingleSearch(int, int) override;
  int GetCyCount() const override { return static_cast<int>(FChosen.size()); }
  QString GetCyId(int index) const override;
  QString GetCyLabel(int index) const override;
  QString GetCyLabelById(const QString& id) const override;
  QString GetItemLabelById(const QString&) const override { return QString(); }
  QString GetDataAccess(const QString& database, const QString& company, const QString& currency, int scale,
                        const QString& yearChoice, const QString& item) override;
  int Corvane_Open(int& handle, const QString&, const QString& database) override { return FQuery.Open(handle, database); }
  int Corvane_Evaluate(int handle, const QString& query, int& rows, int& columns) override {
    return FQuery.Evaluate(handle, query, rows, columns);
  }
  QString Corvane_GetRow(int handle, int row) override { return FQuery.GetRow(handle, row); }
  QString Corvane_GetCell(int handle, int row, int column) override { return FQuery.GetCell(handle, row, column); }
  int Corvane_Close(int handle) override { return FQuery.Close(handle); }

private:
  TCorvaneQuery FQuery{*this};
  static QString Key(const QString& company, const QString& yearChoice, const QString& item);
  QString FDatabase;
  QList<TVendorCompany> FChosen;
  QHash<QString, QString> FValues;
};

} // namespace zelvane::vendor
