#pragma once
// Small workbooks laid out as the models are, for the dossier tests.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace zelvane::sheet {
class TBook;
class TWorkspace;
} // namespace zelvane::sheet

namespace zelvane::dossier::test {

// Row codes in the last used column, column codes in the last used row, labels in column 2,
// inputs (the coded rows and columns) unlocked.
struct TSheetSpec {
  QString Name;
  QStringList ColCodes; // from column 3 on
  QStringList RowCodes; // from row 1 on
};

std::shared_ptr<sheet::TBook> MakeBook(const std::shared_ptr<sheet::TWorkspace>& space, const QString& table,
                                       const std::vector<TSheetSpec>& sheets);

} // namespace zelvane::dossier::test
