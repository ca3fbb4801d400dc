#pragma once
// A BEIC Access database: its companies, their amounts by year and box code, their months; the
// import of a company's three most recent years into the history.
#include "main/imports/CompanyLoad.h"
#include "main/imports/ImportIntoDossier.h"
#include "platform/mdb/MdbReader.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zelvane::imports {

struct TBeicCompany {
  QString Key, Nom, Siren, Adresse;
};

struct TBeicYears {
  QStringList Columns; // three "yyyymm" entries, oldest first, "" for a column without a year
  QStringList Older;   // years left out
};

class TBeicDatabase {
public:
  // Throws EImportError naming the file.
  void Open(const QString& path);
  void SetTables(mdb::TMdbTable societe, mdb::TMdbTable produits, mdb::TMdbTable elements, const QString& path);
  const QString& Path() const { return FPath; }
  QList<TBeicCompany> Companies() const;
  // The company's amount rows: year, box code, gross, depreciation, net.
  QList<QStringList> Amounts(const QString& key) const;
  TBeicYears Years(const QString& key) const;

  // Asks the confirmation, then writes company Index. False when cancelled.
  bool Import(ICompanyLoadHost& host, IImportExtras& extras, int index) const;

private:
  QString Field(const QStringList& row, const char* column) const;
  mdb::TMdbTable FSociete, FProduits, FElements;
  QString FPath;
};

// "yyyymm..." → the last day of that month, "dd/MM/yyyy".
QString BeicClosingDate(const QString& entry);

} // namespace zelvane::imports
