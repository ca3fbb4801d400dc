#pragma once
// Formulas of the dossier's workbooks in code form: every reference to a cell of a known book is
// written "CELL(" column code ":" row code ")", so that it still finds its cell when the models
// gain or lose rows and columns. Works on the engine's canonical formula text (no leading "=").
#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <utility>
#include <vector>

namespace zelvane::sheet {
class TBook;
class TSheet;
} // namespace zelvane::sheet

namespace zelvane::dossier {

class TConvertClass {
public:
  static constexpr int kSlotCount = 9;

  TConvertClass() = default;

  // Registers the book of a slot (nullptr empties it); slots follow the book indexes of the
  // dossier. Forgets the codes read so far: call again whenever the books' code lines may change.
  void SetBook(int slot, sheet::TBook* book);
  sheet::TBook* Book(int slot) const;
  // Where the formula being translated lives; unqualified references point there.
  void SetCurrent(sheet::TBook* book, int sheet);

  // A1 references of registered books to code form. References that have no codes (a cell outside
  // the coded area, a column or row without a code, a book or sheet that is not registered) are
  // copied unchanged. A formula the engine could not have written is returned unchanged.
  QString FormulaToCodes(const QString& formula);
  // Code references back to A1. A code, book slot or sheet that cannot be found gives #REF! and is
  // listed in `Unresolved`; references of books that no slot names are copied unchanged.
  QString FormulaToRefs(const QString& formula);
  // The code references of the last `FormulaToRefs` that became #REF!, as written in the formula.
  const QStringList& Unresolved() const { return FUnresolved; }

  // 1 "A", 26 "Z", 27 "AA"; empty below 1.
  static QString ColumnLetters(int column);
  // Codes compared as runs of digits read as numbers, of any length: negative, 0 or positive.
  static int CompareCodes(const QString& a, const QString& b);
  // The slot of a book name between brackets ("''" read as "'"); -1 for a name no slot has.
  static int SlotOfBookName(const QString& name);

private:
  struct TTarget; // the book and sheet a reference points into
  // Sorted codes of one sheet's code row (columns) or code column (rows), built once.
  struct TCodeIndex {
    int Last = 0;
    int Extent = 0;
    std::vector<std::pair<QString, int>> Codes;
  };

  TTarget Resolve(bool qualified, bool hasBook, const QString& book, const QString& sheet) const;
  const TCodeIndex& Index(const sheet::TSheet& sheet, bool columns);
  int FindCode(const sheet::TSheet& sheet, bool columns, const QString& code);
  QString CellToCodes(const TTarget& target, const QString& reference);
  QString CodesToCell(const TTarget& target, const QString& columnCode, const QString& rowCode, bool& found);

  std::array<sheet::TBook*, kSlotCount> FBooks{};
  sheet::TBook* FCurrentBook = nullptr;
  int FCurrentSheet = 1;
  QHash<std::pair<const sheet::TSheet*, bool>, TCodeIndex> FIndexes;
  QStringList FUnresolved;
};

} // namespace zelvane::dossier
