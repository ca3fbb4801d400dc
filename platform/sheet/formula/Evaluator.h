#pragma once
// Evaluates a compiled formula in the context of its cell.
#include "platform/sheet/formula/EvalValue.h"
#include "platform/sheet/formula/Formula.h"

#include <QDateTime>
#include <functional>

namespace zelvane::sheet {

class TSheet;
class TWorkspace;
class TEvaluator;

// An error value raised inside a function; the call gives it as its result.
struct EValueError {
  TErrorKind Kind;
};

// The arguments of one function call, evaluated on demand.
class TCall {
public:
  TCall(TEvaluator& ev, const TFormula& f, const TNode& node) : Ev(ev), F(f), N(node) {}
  int Count() const { return int(N.ArgCount); }
  bool IsMissing(int i) const { return i >= Count() || F.Child(N, std::uint32_t(i)).Kind == TNodeKind::Missing; }
  // The argument as it evaluates: a value, a range or an array.
  TEvalValue Arg(int i);
  // The argument evaluated element by element (ranges and operators give arrays).
  TEvalValue ArrayArg(int i);
  TEvaluator& Evaluator() { return Ev; }
  // The argument as a condition, when plain numbers and comparisons of numbers decide it.
  bool FastCondition(int i, bool& out);

private:
  TEvaluator& Ev;
  const TFormula& F;
  const TNode& N;
};

class TEvaluator {
public:
  // Called before a cell holding a formula that waits for recalculation is read.
  using TDemandHook = std::function<void(std::int32_t formulaId)>;

  TEvaluator(TWorkspace& space, TSheet& sheet, int row, int col) : FSpace(space), FSheet(sheet), FRow(row), FCol(col) {}
  void SetDemandHook(const TDemandHook* hook) { FHook = hook; }
  // Nesting of evaluation shared by the evaluators of one recalculation (cells computed on
  // demand and names nest inside the formula being computed); keeps the stack bounded.
  void SetDepthCounter(int* depth) { FDepth = depth; }
  int Depth() const { return *FDepth; }

  // The value the cell takes: ranges reduce to one cell, arrays to their first item, empty to 0.
  TValue Evaluate(const TFormula& formula);
  TEvalValue Eval(const TFormula& f, std::uint32_t node);

  // A cell's value, computing it first when it waits for recalculation.
  TValue CellValue(TSheet* sheet, int row, int col);
  // A value out of a range or array: the cell in the formula's row or column for a range
  // (implicit intersection), the first item of an array.
  TValue ToScalar(const TEvalValue& v);
  // Element by element view of any result.
  std::shared_ptr<TArray> ToArray(const TEvalValue& v);

  TWorkspace& Space() const { return FSpace; }
  TSheet& Sheet() const { return FSheet; }
  int Row() const { return FRow; }
  int Col() const { return FCol; }
  bool ArrayMode() const { return FArrayMode; }
  void SetArrayMode(bool on) { FArrayMode = on; }
  QDateTime Now() const;

  // Plain number arithmetic over numbers and numeric cells, without building values; false when
  // the node needs the general path (texts, errors, ranges, functions, cells waiting).
  bool FastNumber(const TFormula& f, std::uint32_t node, double& out);
  bool FastCondition(const TFormula& f, std::uint32_t node, bool& out);

private:
  TEvalValue EvalRef(const TFormula& f, const TNode& n);
  TEvalValue EvalName(const TFormula& f, const TNode& n);
  TEvalValue EvalBinary(const TFormula& f, const TNode& n);
  TEvalValue EvalRange(const TFormula& f, const TNode& n);
  TEvalValue EvalFunc(const TFormula& f, const TNode& n);

  TWorkspace& FSpace;
  TSheet& FSheet;
  int FRow, FCol;
  const TDemandHook* FHook = nullptr;
  bool FArrayMode = false;
  int FOwnDepth = 0;
  int* FDepth = &FOwnDepth;
};

// Deepest evaluation nesting; a name evaluated deeper gives #REF!.
constexpr int kMaxEvalDepth = 3000;

// Shared coercions of operators and functions.
// Number of a value: booleans 1/0, empty 0, text read as a number; false (Error set) otherwise.
bool CoerceNumber(const TValue& v, double& out, TErrorKind& error);
// A text as a number: the regional form, the canonical one ("12.5"), then what a user may type
// (thousands, "%", currency, dates).
bool TextToNumber(const QString& text, double& out);
// Text of a value: numbers in the regional form of the general format.
QString CoerceText(const TValue& v);
// Spreadsheet comparison: numbers < texts < booleans, texts without case; empty as 0 or "".
int CompareValues(const TValue& a, const TValue& b);

} // namespace zelvane::sheet
