#pragma once
// Access (Jet) .mdb files, read through a process of their own (zvmdbread) with bounded memory
// and time: table names, and whole tables as typed text. Filters run in the caller.
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <vector>

namespace zelvane::mdb {

enum class TMdbKind : std::uint8_t { Text = 0, Number = 1, Date = 2, Boolean = 3, Binary = 4 };

struct TMdbColumn {
  QString Name;
  TMdbKind Kind = TMdbKind::Text;
};

// Values as text: numbers with ".", dates "yyyy-MM-dd HH:mm:ss", booleans "1"/"0"; a null is a
// null QString.
struct TMdbTable {
  QString Name;
  std::vector<TMdbColumn> Columns;
  std::vector<QStringList> Rows;

  // Index of a column by name without regard to case; -1 when absent.
  int Column(const QString& name) const;
  // The value of a row's column by name; null when the column is absent.
  QString Value(const QStringList& row, const QString& column) const;
};

struct TMdbLimits {
  qint64 MaxRows = 2'000'000;
  qint64 MemoryBytes = 1ll << 30;
  int CpuSeconds = 60;
  int WallMs = 90000;
};

class EMdbError : public std::runtime_error {
public:
  EMdbError(const QString& path, const QString& problem);
  QString Path, Problem;
  QString Message() const; // names the file
};

QStringList ReadMdbTableNames(const QString& path, const TMdbLimits& limits = {});
// The table named (without regard to case); EMdbError when absent or unreadable.
TMdbTable ReadMdbTable(const QString& path, const QString& table, const TMdbLimits& limits = {});

// Typed readings of a value of a column kind; nullopt for a null or an unreadable value.
std::optional<double> MdbNumber(const QString& value);
std::optional<QDateTime> MdbDate(const QString& value);
// -1, 0, 1 comparing a stored value to a wanted one under the column's kind (dates and numbers
// as such, texts without regard to case); nullopt when either side does not read as the kind.
std::optional<int> MdbCompare(TMdbKind kind, const QString& stored, const QString& wanted);

} // namespace zelvane::mdb
