#pragma once
// The vendor's company-accounts access library behind one interface: the entry points the
// programs call, a process-wide instance and its replacement by tests.
#include <QString>

#include <memory>

namespace zelvane::vendor {

// Answer of GetDataAccess when a value is unavailable.
inline const QString kNoData = QStringLiteral("n.d.");

class IVendorLibrary {
public:
  virtual ~IVendorLibrary() = default;

  // False: every entry point answers as when the library could not be loaded.
  virtual bool Loaded() const = 0;

  virtual int SelectDatabase() = 0;
  // 1 when the database exists and becomes the current one.
  virtual int SetDatabase(const QString& name) = 0;
  virtual QString GetDatabase() const = 0;

  // The multi-company search and the single-company search; 1 when the user chose companies,
  // which GetCyCount, GetCyId and GetCyLabel then describe.
  virtual int AddinSearchDialog() = 0;
  virtual int AddinSingleSearch(int first, int second) = 0;
  virtual int GetCyCount() const = 0;
  virtual QString GetCyId(int index) const = 0;
  virtual QString GetCyLabel(int index) const = 0;
  virtual QString GetCyLabelById(const QString& id) const = 0;
  virtual QString GetItemLabelById(const QString& item) const = 0;

  // The value of `item` for `company` in the year `yearChoice` ("0Y" the latest, "-1Y" the one
  // before…), numbers divided by 10^scale; empty or "n.d." when unavailable.
  virtual QString GetDataAccess(const QString& database, const QString& company, const QString& currency, int scale,
                                const QString& yearChoice, const QString& item) = 0;

  // Query access; 0 on success for Open, -1 when unavailable.
  virtual int Corvane_Open(int& handle, const QString& login, const QString& database) = 0;
  virtual int Corvane_Evaluate(int handle, const QString& query, int& rows, int& columns) = 0;
  // Fields in double quotes separated by ";".
  virtual QString Corvane_GetRow(int handle, int row) = 0;
  virtual QString Corvane_GetCell(int handle, int row, int column) = 0;
  virtual int Corvane_Close(int handle) = 0;
};

// The process-wide library: the table store reader unless a test put another in place.
IVendorLibrary& VendorLibrary();
// Makes `library` the process-wide one (nullptr: back to the table store reader).
void SetVendorLibrary(std::unique_ptr<IVendorLibrary> library);

} // namespace zelvane::vendor
