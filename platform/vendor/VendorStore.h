#pragma once
// The vendor library answered from a local store of year tables written by the export converter:
// one sub-folder per database, a company being its "<company>_<date>.zhf" tables. The store is
// setting "Tables" of section "addin" in korva32.ini, else "korva" in the user data folder.
#include "platform/vendor/CorvaneQuery.h"
#include "platform/vendor/VendorLibrary.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zelvane::vendor {

struct TVendorCompany {
  QString Id;   // first nine digits of its "-10" number, else its name
  QString Name;
};

class TVendorStore : public IVendorLibrary {
public:
  // The store named by the settings, looked up again at every call that needs it.
  TVendorStore();
  // A fixed store folder.
  explicit TVendorStore(QString storeFolder);
  ~TVendorStore() override;

  QString StoreFolder() const;
  static QString ConfiguredStoreFolder();

  // Chooses companies for the searches: indexes into the list given; none when cancelled.
  using TSearchHandler = std::function<QList<int>(const QList<TVendorCompany>& companies, bool single)>;
  void SetSearchHandler(TSearchHandler handler) { FSearch = std::move(handler); }
  // Companies of the current database by name.
  QList<TVendorCompany> Companies();
  // Indexes of the companies whose name or number contains `text`, without regard to case.
  static QList<int> Filter(const QList<TVendorCompany>& companies, const QString& text);

  bool Loaded() const override;
  int SelectDatabase() override { return 0; }
  int SetDatabase(const QString& name) override;
  QString GetDatabase() const override { return FDatabase; }
  int AddinSearchDialog() override;
  int AddinSingleSearch(int first, int second) override;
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
  struct TYearData;
  struct TCompany;
  struct TDatabase;
  TDatabase* Database(const QString& name);
  TYearData* Year(const QString& path);
  const TCompany* FindCompany(TDatabase& db, const QString& id);
  void ReadNumbers(TDatabase& db);
  bool NumberOfYear(const QString& path, QString& number);
  int Search(bool single);
  double Rate(const QString& currency);

  QString FFixedStore;
  QString FDatabase;
  TSearchHandler FSearch;
  QList<TVendorCompany> FChosen;
  // Everything read since the last SetDatabase: databases by folder, tables by path.
  QHash<QString, std::shared_ptr<TDatabase>> FDatabases;
  QHash<QString, TDatabase*> FByName; // as the callers name them
  QHash<QString, std::shared_ptr<TYearData>> FYears;
  QHash<QString, double> FRates;
  bool FRatesRead = false;
};

} // namespace zelvane::vendor
