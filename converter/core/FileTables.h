#pragma once
// One export file read and turned into its year tables in memory: all the work on a file that does
// not depend on the files before it, so that several files can be prepared at once. Naming the
// tables and writing them is left to the run.
#include "converter/core/ExportFile.h"
#include "converter/core/TableWriter.h"

#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zelvane::converter {

class TFileTables {
public:
  enum class TState { Missing, NeedsSeparator, Ready };
  // Asked every few thousand lines; false stops the work on the file.
  using TKeepGoing = std::function<bool()>;

  // Bounds of the work on one file: longer lines or more fiscal years make it too large to convert.
  static constexpr qsizetype kMaxLineBytes = 1 << 20;
  static constexpr int kMaxYears = 1000;

  // Reads the file. Ready: line 1 tells the separator and the tables are built with it (or the file
  // is too large). NeedsSeparator: the file is read and waits for Build with the separator chosen.
  TState Load(const QString& path, TTableWriter& writer, const TKeepGoing& keepGoing = {});
  // Builds the year tables with `separator`, each year until the first value that is not a number.
  void Build(char separator, TTableWriter& writer, const TKeepGoing& keepGoing = {});

  // The separator line 1 tells (Ready only).
  char Separator() const { return FSeparator; }
  // After Build: the fiscal years (0 or less: none), the company and each year's closing date and
  // month count as written in the file (Windows-1252), from year 1.
  int YearCount() const { return FYears; }
  int LineCount() const { return FLineCount; }
  const QString& Company() const { return FCompany; }
  const std::string& Date(int year) const { return FDates.at(static_cast<size_t>(year - 1)); }
  const std::string& Months(int year) const { return FMonths.at(static_cast<size_t>(year - 1)); }

  // The first value of a numeric line that is not a number, years in order, then lines.
  struct TBadNumber {
    int Year = 0; // from 1
    int Line = 0; // from 0
    std::string Code;
    std::string Value;
  };
  const std::optional<TBadNumber>& BadNumber() const { return FBadNumber; }
  // Why the file is not converted when it is too large: a line (from 0) and its length in bytes, or
  // Line -1 and the number of fiscal years.
  struct TTooLarge {
    int Line = -1;
    qint64 Size = 0;
  };
  const std::optional<TTooLarge>& TooLarge() const { return FTooLarge; }
  // True when the work on the file was stopped before it was done.
  bool Stopped() const { return FStopped; }
  // One table per year, up to the year before a bad number.
  TTableWriter::TTables& Tables() { return FTables; }

private:
  void Drop(TTableWriter& writer);
  TExportFile FFile;
  char FSeparator = '\0';
  int FYears = 0;
  int FLineCount = 0;
  QString FCompany;
  std::vector<std::string> FDates;
  std::vector<std::string> FMonths;
  std::optional<TBadNumber> FBadNumber;
  std::optional<TTooLarge> FTooLarge;
  bool FStopped = false;
  TTableWriter::TTables FTables;
};

} // namespace zelvane::converter
