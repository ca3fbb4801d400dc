#pragma once
// Formula text to a compiled formula.
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/formula/Lexer.h"

#include <QString>
#include <memory>

namespace zelvane::sheet {

class TSheet;
class TWorkbook;

struct TParseContext {
  TSheet* Home = nullptr; // the formula's sheet (may be null for a name of a book without sheets)
  int Row = 1;
  int Col = 1;
  TFormulaDialect Dialect;
  TWorkbook* Book = nullptr; // defaults to Home's book
  QString Where;             // defaults to the cell's name
  bool NameMode = false;     // a defined name: references without a sheet get the home sheet
  TParseContext() = default;
  TParseContext(TSheet* home, int row, int col, TFormulaDialect dialect)
      : Home(home), Row(row), Col(col), Dialect(dialect) {}
};

// Deepest nesting of parentheses and function calls, and tallest tree, that a formula may have.
constexpr int kMaxFormulaNesting = 255;
constexpr int kMaxFormulaHeight = 1024;
constexpr int kMaxArguments = 255;

// A leading "=" is skipped. Throws EFormulaError naming the cell and the problem.
std::unique_ptr<TFormula> ParseFormula(const QString& text, const TParseContext& context);
// The same, made to be shared by cells.
std::shared_ptr<TFormula> ParseSharedFormula(const QString& text, const TParseContext& context);
// The same into a formula whose room is reused (what it held goes): many texts parsed one after
// the other allocate next to nothing.
void ParseFormulaInto(const QString& text, const TParseContext& context, TFormula& formula);

} // namespace zelvane::sheet
