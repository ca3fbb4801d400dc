#pragma once
// The rows of coded parameters: a range of codes (by default "PARAM_CODES" of the parameter book),
// one code per row in the range's first column. The index is rebuilt whenever the book, its names or any cell of the code sheet
// changed since it was built; the first occurrence of a code from the top wins.
#include <QHash>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

namespace zelvane::sheet {
class TBook;
class TSheet;
class TWorkbook;
class TWorkspace;
} // namespace zelvane::sheet

namespace zelvane::params {

class TParamIndex {
public:
  explicit TParamIndex(QString range = QStringLiteral("PARAM_CODES")) : FRange(std::move(range)) {}
  struct TSlot {
    sheet::TSheet* Sheet = nullptr; // the sheet of the code range
    int Row = 0;                    // 0: the code is not in the range
    int FirstRow = 0;
    int LastRow = 0;
  };
  // Throws ESheetError when the range does not name a range of the book.
  TSlot Find(const std::shared_ptr<sheet::TBook>& book, const QString& code);
  // A write the caller made into a value cell of the code sheet leaves the index valid.
  void KeepAfterOwnWrite(const sheet::TSheet& sheet, std::uint64_t revisionBefore);
  void Clear() { FSheet = nullptr; FOwner.reset(); }

private:
  bool Current(const std::shared_ptr<sheet::TBook>& book) const;
  void Rebuild(const std::shared_ptr<sheet::TBook>& book);

  QString FRange;
  std::weak_ptr<sheet::TBook> FOwner; // the sheet pointer is only trusted while this book lives
  const sheet::TWorkbook* FBook = nullptr;
  sheet::TSheet* FSheet = nullptr;
  std::uint64_t FGeneration = 0;
  std::uint64_t FRevision = 0;
  int FFirstRow = 0, FLastRow = 0;
  QHash<QString, int> FRows;
};

} // namespace zelvane::params
