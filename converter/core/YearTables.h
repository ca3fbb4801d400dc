#pragma once
// The year tables: one Paradox table per company and fiscal year, "<company>_<date>.zhf", with
// the records Code, TypeCell1, ValeurNum1, ValeurText1 and Formule1 and a primary index on Code.
#include "converter/core/ExportFile.h"
#include "platform/paradox/ParadoxTable.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace zelvane::converter {

class EBadNumber : public std::runtime_error {
public:
  explicit EBadNumber(const std::string& value) : std::runtime_error(value) {}
};

// Fills year tables in memory, record by record. One per thread.
class TYearTables {
public:
  TYearTables();

  static const paradox::TTableDef& Definition();
  static constexpr int kCodeLength = 15;
  static constexpr char kExtension[] = ".zhf";
  static QString TablePath(const QString& name, const QString& folder);

  // False when `folder` cannot take year tables (missing, not a folder, not writable).
  static bool FolderUsable(const QString& folder);
  // False when `name` cannot be the name of a table file.
  static bool NameUsable(const QString& name);

  // The records that follow go into `table`, emptied first.
  void Start(paradox::TParadoxTable& table);
  // The records that follow go into `table`, as it is.
  void Select(paradox::TParadoxTable& table) { FTable = &table; }
  // Stores one record by its code (cut to 15 characters), replacing a record of the same code.
  // A numeric value that is not a decimal number throws EBadNumber.
  void SaveKey(std::string_view code, std::string_view value, TCellKind kind);

  // Opens an existing table for viewing; nullopt when its file is missing or unreadable.
  static std::optional<paradox::TParadoxTable> OpenTable(const QString& name, const QString& folder);

private:
  paradox::TParadoxTable* FTable = nullptr;
  paradox::TParadoxTable FLayout;
  paradox::TRecordBuffer FNumeric; // TypeCell1 1, no text
  paradox::TRecordBuffer FText;
};

} // namespace zelvane::converter
