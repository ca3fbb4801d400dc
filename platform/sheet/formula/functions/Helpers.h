#pragma once
// Argument handling shared by the function families. Helpers throw EValueError; the call turns
// it into the function's error result.
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/formula/Evaluator.h"

#include <QString>
#include <cmath>
#include <vector>

namespace zelvane::sheet::fn {

[[noreturn]] inline void Raise(TErrorKind e) { throw EValueError{e}; }

inline TValue Result(double d) {
  if (!std::isfinite(d)) return TValue::Error(TErrorKind::Num);
  return TValue::Number(d);
}

// One value out of the argument (implicit intersection for ranges); errors are raised.
TValue Scalar(TCall& call, int i);
// The same without raising errors.
TValue ScalarOrError(TCall& call, int i);
double Number(TCall& call, int i);
double NumberOr(TCall& call, int i, double missing);
QString Text(TCall& call, int i);
QString TextOr(TCall& call, int i, const QString& missing);
bool Boolean(TCall& call, int i);
bool BooleanOr(TCall& call, int i, bool missing);
int Integer(TCall& call, int i); // truncated

// Numbers of all arguments as SUM reads them: direct arguments coerced (text that is no number
// gives #VALUE!), numbers only from ranges and arrays; errors raised.
std::vector<double> Numbers(TCall& call, int from = 0);
// The same numbers given to f one by one, in the same order.
template <class F>
void ForEachNumber(TCall& call, int from, F f);

// Cells of a range, by position from 0, with their values (empty for missing cells).
// Whole columns and rows stop at the sheet's used extent.
template <class F>
void ForEachCell(TEvaluator& ev, const TEvalValue& v, F f) {
  if (v.IsValue()) {
    f(0, 0, v.Value());
    return;
  }
  if (v.IsArray()) {
    const TArray& a = v.Arr();
    for (int r = 0; r < a.Rows; ++r)
      for (int c = 0; c < a.Cols; ++c) f(r, c, a.At(r, c));
    return;
  }
  TArea area = v.Area();
  TSheet* sheet = v.Sheet();
  area.Row2 = std::min(area.Row2, std::max(area.Row1, sheet->LastRow()));
  area.Col2 = std::min(area.Col2, std::max(area.Col1, sheet->LastCol()));
  for (int c = area.Col1; c <= area.Col2; ++c)
    for (int r = area.Row1; r <= area.Row2; ++r) f(r - area.Row1, c - area.Col1, ev.CellValue(sheet, r, c));
}

template <class F>
void ForEachNumber(TCall& call, int from, F f) {
  for (int i = from; i < call.Count(); ++i) {
    if (call.IsMissing(i)) continue;
    TEvalValue v = call.Arg(i);
    if (v.IsValue()) {
      const TValue& s = v.Value();
      if (s.IsEmpty()) continue;
      double d;
      TErrorKind e = TErrorKind::Value;
      if (!CoerceNumber(s, d, e)) Raise(e);
      f(d);
      continue;
    }
    ForEachCell(call.Evaluator(), v, [&](int, int, const TValue& c) {
      if (c.IsError()) Raise(c.AsError());
      if (c.IsNumber()) f(c.AsNumber());
    });
  }
}

// Rows and columns of a range or array (a value is 1 x 1).
void Dimensions(const TEvalValue& v, int& rows, int& cols);
// The item at (r, c), from 0, of a range, array or value.
TValue ItemAt(TEvaluator& ev, const TEvalValue& v, int r, int c);

// A COUNTIF-style criterion: "=x", "<>x", "<x", "<=x", ">x", ">=x", wildcards * ? ~ in texts.
class TCriterion {
public:
  explicit TCriterion(const TValue& criterion);
  bool Matches(const TValue& v) const;

private:
  enum class TOp { Eq, Ne, Lt, Le, Gt, Ge } FOp = TOp::Eq;
  TValue FValue;
  bool FWildcard = false;
};

// SUMIF/AVERAGEIF/COUNTIFS walk: calls f(r, c) for every position where all criteria match.
template <class F>
void ForMatches(TCall& call, int firstPair, int pairs, F f) {
  struct TPair { TEvalValue Range; TCriterion Crit; };
  std::vector<TPair> ps;
  int rows = 0, cols = 0;
  for (int k = 0; k < pairs; ++k) {
    TEvalValue range = call.Arg(firstPair + 2 * k);
    if (range.IsError()) Raise(range.Value().AsError());
    int r, c;
    Dimensions(range, r, c);
    if (range.IsRange()) {
      r = std::min(r, std::max(0, range.Sheet()->LastRow() - range.Area().Row1 + 1));
      c = std::min(c, std::max(0, range.Sheet()->LastCol() - range.Area().Col1 + 1));
    }
    if (k == 0) { rows = r; cols = c; }
    else { rows = std::max(rows, r); cols = std::max(cols, c); }
    ps.push_back({range, TCriterion(ScalarOrError(call, firstPair + 2 * k + 1))});
  }
  TEvaluator& ev = call.Evaluator();
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      bool all = true;
      for (const auto& p : ps)
        if (!p.Crit.Matches(ItemAt(ev, p.Range, r, c))) { all = false; break; }
      if (all) f(r, c);
    }
}


// Wildcard match without case: "*" any run, "?" one character, "~" escapes.
bool WildcardMatch(const QString& pattern, const QString& text);

} // namespace zelvane::sheet::fn
