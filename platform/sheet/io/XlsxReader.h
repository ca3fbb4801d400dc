#pragma once
// Reads an OOXML workbook package into an empty book: cells with their cached values, formulas,
// styles, sizes, hidden flags, names, protection, frozen panes, page set-up and sheet objects.
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/io/CompiledSheet.h"
#include "platform/sheet/io/ZipPackage.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace zelvane::sheet {

class TWorkbook;

struct TReadLimits {
  TZipLimits Zip;
  // Cell storage a file may ask for (rows reserved over all columns of a sheet).
  qint64 MaxCellSlots = 16ll << 20;
  // Cells of all sheets together.
  qint64 MaxCells = 4ll << 20;
  // Sheets are read from the compiled cells the package keeps beside them, when they stand.
  bool TakeCompiled = true;
};

// Book must have no sheets. Throws EBookFileError naming FileName and the part at fault; the book
// may then hold part of the file and must be thrown away.
// CompiledSheets, when given, gets the number of sheets read from their compiled cells.
void ReadXlsx(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format,
              const TReadLimits& limits = {}, int* compiledSheets = nullptr);

// ReadXlsx in steps, for books read side by side. Prepare (on any thread) reads the package and
// makes the book's sheets; PrepareCells (on any thread, once the books its formulas name have
// their sheets) reads the names and cells, touching nothing of the workspace but the names and
// generation it reads; Finish (on the workspace's thread, the book in the workspace it stays in)
// numbers the book's formulas there and sets the rest. Data must outlive them.
class TXlsxRead {
public:
  TXlsxRead(const QByteArray& data, const QString& fileName, TWorkbook& book, TBookFormat& format,
            const TReadLimits& limits = {});
  ~TXlsxRead();
  TXlsxRead(const TXlsxRead&) = delete;
  TXlsxRead& operator=(const TXlsxRead&) = delete;
  void Prepare();
  void PrepareCells();
  void Finish();

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

// Reads the package from its XML as ReadXlsx does, into a workspace of its own, and gives the
// compiled cells of each sheet read in sheet order (by the sheet's part). Throws EBookFileError.
std::vector<std::pair<QString, TCompiledSheet>> CompileSheets(const QByteArray& data, const QString& fileName);

} // namespace zelvane::sheet
