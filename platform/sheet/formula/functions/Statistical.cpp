// Statistical functions.
#include "platform/sheet/formula/functions/Functions.h"
#include "platform/sheet/formula/functions/Helpers.h"

#include <algorithm>

namespace zelvane::sheet::fn {

namespace {

double Mean(const std::vector<double>& v) {
  double s = 0;
  for (double d : v) s += d;
  return s / double(v.size());
}

double Variance(TCall& call) {
  auto v = Numbers(call);
  if (v.size() < 2) Raise(TErrorKind::Div0);
  const double m = Mean(v);
  double s = 0;
  for (double d : v) s += (d - m) * (d - m);
  return s / double(v.size() - 1);
}

// The numbers of a range or array argument (texts and booleans of ranges ignored).
std::vector<double> RangeNumbers(TCall& call, int i) {
  std::vector<double> out;
  TEvalValue v = call.Arg(i);
  if (v.IsValue()) {
    double d;
    TErrorKind e = TErrorKind::Value;
    if (!CoerceNumber(v.Value(), d, e)) Raise(e);
    out.push_back(d);
    return out;
  }
  ForEachCell(call.Evaluator(), v, [&](int, int, const TValue& c) {
    if (c.IsError()) Raise(c.AsError());
    if (c.IsNumber()) out.push_back(c.AsNumber());
  });
  return out;
}

TEvalValue Kth(TCall& call, bool largest) {
  auto v = RangeNumbers(call, 0);
  const double k = std::ceil(Number(call, 1));
  if (v.empty() || k < 1 || k > double(v.size())) Raise(TErrorKind::Num);
  const std::size_t i = std::size_t(k) - 1;
  if (largest) std::nth_element(v.begin(), v.begin() + i, v.end(), std::greater<>());
  else std::nth_element(v.begin(), v.begin() + i, v.end());
  return TEvalValue::Number(v[i]);
}

} // namespace

/// AVERAGE(number1, [number2], ...)
TEvalValue Average(TCall& call) {
  auto v = Numbers(call);
  if (v.empty()) Raise(TErrorKind::Div0);
  return Result(Mean(v));
}

/// AVERAGEIF(range, criterion, [average_range])
TEvalValue AverageIf(TCall& call) {
  TEvalValue avgRange = call.IsMissing(2) ? call.Arg(0) : call.Arg(2);
  double s = 0;
  int n = 0;
  TEvaluator& ev = call.Evaluator();
  ForMatches(call, 0, 1, [&](int r, int c) {
    TValue v = ItemAt(ev, avgRange, r, c);
    if (v.IsNumber()) { s += v.AsNumber(); ++n; }
  });
  if (n == 0) Raise(TErrorKind::Div0);
  return Result(s / n);
}

/// MIN(number1, [number2], ...)
TEvalValue Min(TCall& call) {
  // Folded as they come: no list of them for two or three cells.
  bool any = false;
  double m = 0;
  ForEachNumber(call, 0, [&](double d) {
    if (!any || d < m) m = d;
    any = true;
  });
  return TEvalValue::Number(m);
}

/// MAX(number1, [number2], ...)
TEvalValue Max(TCall& call) {
  bool any = false;
  double m = 0;
  ForEachNumber(call, 0, [&](double d) {
    if (!any || d > m) m = d;
    any = true;
  });
  return TEvalValue::Number(m);
}

/// COUNT(value1, [value2], ...)
TEvalValue Count(TCall& call) {
  double n = 0;
  for (int i = 0; i < call.Count(); ++i) {
    if (call.IsMissing(i)) continue;
    TEvalValue v = call.Arg(i);
    if (v.IsValue()) {
      double d;
      TErrorKind e;
      const TValue& s = v.Value();
      if (s.IsNumber() || s.IsBoolean() || (s.IsText() && CoerceNumber(s, d, e))) ++n;
      continue;
    }
    ForEachCell(call.Evaluator(), v, [&](int, int, const TValue& c) { if (c.IsNumber()) ++n; });
  }
  return TEvalValue::Number(n);
}

/// COUNTA(value1, [value2], ...)
TEvalValue CountA(TCall& call) {
  double n = 0;
  for (int i = 0; i < call.Count(); ++i) {
    if (call.IsMissing(i)) continue;
    TEvalValue v = call.Arg(i);
    if (v.IsValue()) {
      if (!v.Value().IsEmpty()) ++n;
      continue;
    }
    ForEachCell(call.Evaluator(), v, [&](int, int, const TValue& c) { if (!c.IsEmpty()) ++n; });
  }
  return TEvalValue::Number(n);
}

/// COUNTBLANK(range)
TEvalValue CountBlank(TCall& call) {
  TEvalValue v = call.Arg(0);
  if (!v.IsRange()) Raise(TErrorKind::Value);
  double filled = 0;
  ForEachCell(call.Evaluator(), v, [&](int, int, const TValue& c) {
    if (!c.IsEmpty() && !(c.IsText() && c.AsText().isEmpty())) ++filled;
  });
  return TEvalValue::Number(double(v.Area().Rows()) * v.Area().Cols() - filled);
}

/// COUNTIF(range, criterion)
TEvalValue CountIf(TCall& call) {
  TEvalValue range = call.Arg(0);
  if (!range.IsRange() && !range.IsArray()) Raise(TErrorKind::Value);
  TCriterion crit(ScalarOrError(call, 1));
  double n = 0;
  ForEachCell(call.Evaluator(), range, [&](int, int, const TValue& c) { if (crit.Matches(c)) ++n; });
  // Cells beyond the used extent are empty: they count for criteria that match empty cells.
  if (range.IsRange() && crit.Matches(TValue())) {
    const TArea& a = range.Area();
    const int lr = std::max(a.Row1, range.Sheet()->LastRow()), lc = std::max(a.Col1, range.Sheet()->LastCol());
    const double used = double(std::min(a.Row2, lr) - a.Row1 + 1) * (std::min(a.Col2, lc) - a.Col1 + 1);
    n += double(a.Rows()) * a.Cols() - used;
  }
  return TEvalValue::Number(n);
}

/// COUNTIFS(criteria_range1, criterion1, [criteria_range2, criterion2], ...)
TEvalValue CountIfs(TCall& call) {
  if (call.Count() % 2 != 0) Raise(TErrorKind::Value);
  double n = 0;
  ForMatches(call, 0, call.Count() / 2, [&](int, int) { ++n; });
  return TEvalValue::Number(n);
}

/// MEDIAN(number1, [number2], ...)
TEvalValue Median(TCall& call) {
  auto v = Numbers(call);
  if (v.empty()) Raise(TErrorKind::Num);
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return TEvalValue::Number(n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

/// STDEV(number1, [number2], ...)
TEvalValue StDev(TCall& call) { return Result(std::sqrt(Variance(call))); }

/// VAR(number1, [number2], ...)
TEvalValue Var(TCall& call) { return Result(Variance(call)); }

/// LARGE(array, k)
TEvalValue Large(TCall& call) { return Kth(call, true); }

/// SMALL(array, k)
TEvalValue Small(TCall& call) { return Kth(call, false); }

/// RANK(number, ref, [order])
TEvalValue Rank(TCall& call) {
  const double x = Number(call, 0);
  auto v = RangeNumbers(call, 1);
  const bool ascending = NumberOr(call, 2, 0) != 0;
  bool found = false;
  double rank = 1;
  for (double d : v) {
    if (d == x) found = true;
    else if (ascending ? d < x : d > x) ++rank;
  }
  if (!found) Raise(TErrorKind::NA);
  return TEvalValue::Number(rank);
}

} // namespace zelvane::sheet::fn
