#pragma once
// A workbook: ordered sheets, defined names and its calculation settings. A workbook lives in a
// TWorkspace (TWorkspace::AddBook) and is known there by its table name ("histo.ztw"), the name
// formulas of other books use: [histo.ztw]Bilan!C12.
//
// Sheets are numbered from 1. Sheet names are unique without regard to case; a name may hold
// spaces and accents but none of []:*?/\ and at most 31 characters. Operations that cannot be done
// (bad index, bad or duplicate name) throw ESheetError and change nothing. Deleting a sheet turns
// the references of other formulas to it into #REF!.
#include "platform/sheet/core/DefinedName.h"
#include "platform/sheet/core/Sheet.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace zelvane::sheet {

// What a sheet name may not hold, and its longest length (the rules of the xlsx format).
inline constexpr QStringView kSheetNameForbidden = u"[]:*?/\\!";
inline constexpr int kSheetNameMaxLength = 31;

class TWorkspace;
struct TRecalcResult;

class TWorkbook {
public:
  TWorkbook(TWorkspace& space, const QString& name);
  ~TWorkbook();
  TWorkbook(const TWorkbook&) = delete;
  TWorkbook& operator=(const TWorkbook&) = delete;

  TWorkspace& Workspace() const { return *FSpace; }
  const QString& Name() const { return FName; }
  // Renames the book in its workspace; formulas naming the new name now find it.
  void SetName(const QString& name);

  // --- sheets
  int SheetCount() const { return int(FSheets.size()); }
  TSheet& Sheet(int index) const; // throws ESheetError
  TSheet* FindSheet(const QString& name) const;
  int SheetIndex(const TSheet& sheet) const; // 1-based, 0 when not in the book
  TSheet& AddSheet(const QString& name);
  TSheet& InsertSheet(int index, const QString& name); // index 1..SheetCount()+1
  // Destroys the sheet: references to it that callers hold become invalid.
  void DeleteSheet(int index);
  void RenameSheet(int index, const QString& name);
  void MoveSheet(int from, int to);
  // Empty when the name can be used for a new sheet, else the reason.
  QString CheckSheetName(const QString& name, const TSheet* except = nullptr) const;

  // --- defined names
  // Defines or redefines a name; Definition is canonical formula text ("Bilan!$C$5:$C$9", "0.2*A1").
  // Scope null makes a book-level name; a scope must be a sheet of this book. Throws EFormulaError
  // for a bad name, scope or definition.
  void DefineName(const QString& name, const QString& definition, TSheet* scope = nullptr);
  // False (and Reason set) when the name does not exist or a formula uses it; the name is kept then.
  bool DeleteName(const QString& name, TSheet* scope = nullptr, QString* reason = nullptr);
  // The sheet-level name of Scope first, then the book-level one.
  const TDefinedName* FindName(const QString& name, const TSheet* scope = nullptr) const;
  // Names in the order they were defined.
  std::vector<const TDefinedName*> Names() const;
  // The sheet and area a name refers to, when its definition is a plain reference.
  bool NameArea(const QString& name, TSheet*& sheet, TArea& area, const TSheet* scope = nullptr) const;
  // The sheet and area a reference text names, read from this book: "[admin.ztw]P!$A$1:$F$9",
  // "P!A1:B2", "A1" (on Scope, else the first sheet), "A:C", or a defined name. False when the text
  // names no range (bad text, sheet or book not open, a name that is not a plain range).
  bool ResolveReference(const QString& text, TSheet*& sheet, TArea& area, TSheet* scope = nullptr) const;
  // Whether any formula of the workspace uses the name.
  bool IsNameUsed(const TDefinedName& name) const;

  // --- calculation settings
  bool IterationEnabled() const { return FIterationEnabled; }
  void SetIterationEnabled(bool on);
  int IterationMax() const { return FIterationMax; }
  void SetIterationMax(int count);
  double IterationMaxChange() const { return FIterationMaxChange; }
  void SetIterationMaxChange(double change);
  bool AutoRecalc() const { return FAutoRecalc; }
  void SetAutoRecalc(bool on) { FAutoRecalc = on; }

  // Recalculates the formulas of this book that wait for it; see TWorkspace::Recalc.
  TRecalcResult Recalc();

  // The number-format code of a style index, for TSheet::Text; "General" until the style table sets it.
  std::function<QString(std::uint32_t style)> NumberFormatOf;

  // Approximate bytes held by the cells of the book (benchmarks).
  std::size_t MemoryUsage() const;

private:
  friend class TWorkspace;
  TWorkspace* FSpace;
  QString FName;
  std::vector<std::unique_ptr<TSheet>> FSheets;
  std::vector<std::unique_ptr<TDefinedName>> FNames;
  bool FIterationEnabled = false;
  int FIterationMax = 100;
  double FIterationMaxChange = 0.001;
  bool FAutoRecalc = false;
};

} // namespace zelvane::sheet
