#include "converter/core/FileTables.h"

#include "converter/core/YearTables.h"
#include "platform/text/Encoding.h"

#include <QFileInfo>

namespace zelvane::converter {

namespace {
// Lines between two looks at whether to go on.
constexpr int kLinesBetweenChecks = 4096;

// Fields first .. first + count - 1 of a line (none when `line` is -1), as owned strings.
std::vector<std::string> FieldsOf(const TExportFile& file, int line, int first, int count, char sep) {
  std::vector<std::string> fields(static_cast<size_t>(count));
  if (line < 0) return fields;
  std::vector<std::string_view> views(static_cast<size_t>(count));
  TExportFile::TFieldStore store;
  TExportFile::Split(file.Line(line), first, count, sep, views.data(), store);
  for (size_t i = 0; i < views.size(); ++i) fields[i] = std::string(views[i]);
  return fields;
}
} // namespace

TFileTables::TState TFileTables::Load(const QString& path, TTableWriter& writer, const TKeepGoing& keepGoing) {
  if (!QFileInfo(path).isFile() || !FFile.Load(path)) return TState::Missing;
  for (int j = 0; j < FFile.LineCount(); ++j)
    if (static_cast<qsizetype>(FFile.Line(j).size()) > kMaxLineBytes) {
      FTooLarge = TTooLarge{j, static_cast<qint64>(FFile.Line(j).size())};
      FFile.Clear();
      return TState::Ready;
    }
  const auto proposed = FFile.ProposedSeparator();
  if (!proposed) return TState::NeedsSeparator;
  FSeparator = *proposed;
  Build(FSeparator, writer, keepGoing);
  return TState::Ready;
}

void TFileTables::Drop(TTableWriter& writer) {
  writer.Recycle(FTables);
  FFile.Clear();
}

void TFileTables::Build(char sep, TTableWriter& writer, const TKeepGoing& keepGoing) {
  if (FTooLarge) return;
  FYears = FFile.YearCount(sep);
  FLineCount = FFile.LineCount();
  if (FYears <= 0) return Drop(writer);
  if (FYears > kMaxYears) {
    FTooLarge = TTooLarge{-1, FYears};
    return Drop(writer);
  }
  const size_t years = static_cast<size_t>(FYears);
  FCompany = text::Windows1252ToUnicode(QByteArray::fromStdString(TExportFile::Field(FFile.Line(0), 1, sep)));
  FDates = FieldsOf(FFile, FFile.FindLine("DATECLOT"), 3, FYears, sep);
  FMonths = FieldsOf(FFile, FFile.FindLine("MOIS"), 3, FYears, sep);

  TYearTables records;
  for (size_t i = 0; i < years; ++i) {
    FTables.push_back(writer.NewTable());
    records.Start(*FTables[i]);
    records.SaveKey("Div20", FMonths[i], TCellKind::Text);
    records.SaveKey("Div10", FDates[i], TCellKind::Text);
  }

  // Each line is cut once and feeds every year; a year stops taking values at its first bad one.
  std::vector<std::optional<TBadNumber>> bad(years);
  std::vector<std::string_view> fields(1 + years);
  TExportFile::TFieldStore store;
  for (int j = 0; j < FLineCount; ++j) {
    if (keepGoing && j % kLinesBetweenChecks == kLinesBetweenChecks - 1 && !keepGoing()) {
      FStopped = true;
      return Drop(writer);
    }
    store.clear();
    if (TExportFile::Split(FFile.Line(j), 2, 1 + FYears, sep, fields.data(), store) != TCellKind::Numeric) continue;
    const std::string_view code = fields[0];
    // A code that starts with a null byte is empty for the table, like an empty code.
    if (code.empty() || code.front() == '\0') continue;
    for (size_t i = 0; i < years; ++i) {
      const std::string_view value = fields[1 + i];
      if (value.empty() || bad[i]) continue;
      try {
        records.Select(*FTables[i]);
        records.SaveKey(code, value, TCellKind::Numeric);
      } catch (const EBadNumber&) {
        bad[i] = TBadNumber{static_cast<int>(i) + 1, j, std::string(code), std::string(value)};
      }
    }
  }
  for (size_t i = 0; i < years; ++i)
    if (bad[i]) {
      FBadNumber = std::move(bad[i]);
      TTableWriter::TTables unused;
      for (size_t k = i; k < years; ++k) unused.push_back(std::move(FTables[k]));
      FTables.resize(i);
      writer.Recycle(unused);
      break;
    }
  FFile.Clear();
}

} // namespace zelvane::converter
