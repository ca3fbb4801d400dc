// Mathematical functions.
#include "platform/sheet/formula/functions/Functions.h"
#include "platform/sheet/formula/functions/Helpers.h"

#include <numbers>

namespace zelvane::sheet::fn {

namespace {

double RoundHalfAway(double x, int digits) {
  const double f = std::pow(10.0, digits);
  double y = x * f;
  // Guard against representation noise (2.675 * 100 = 267.49999...).
  y = std::round(y * (1 + 4 * std::numeric_limits<double>::epsilon()));
  return y / f;
}

} // namespace

/// SUM(number1, [number2], ...)
TEvalValue Sum(TCall& call) {
  // Plain ranges of numbers are summed straight from the cells.
  double s = 0;
  for (int i = 0; i < call.Count(); ++i) {
    if (call.IsMissing(i)) continue;
    TEvalValue v = call.Arg(i);
    if (v.IsRange()) {
      TEvaluator& ev = call.Evaluator();
      TSheet* sheet = v.Sheet();
      const TArea& a = v.Area();
      const int c2 = std::min(a.Col2, sheet->ColumnCount());
      for (int c = a.Col1; c <= c2; ++c) {
        const int r2 = std::min(a.Row2, sheet->ColumnLength(c));
        // (rows above the column's first slot are empty)
        for (int r = std::max(a.Row1, sheet->ColumnFirst(c)); r <= r2; ++r) {
          // A run of numbers straight down the column's slots, up to a cell that needs more.
          for (const TCellSlot* slot = sheet->Slot(r, c); r <= r2; ++r, ++slot) {
            if (slot->Kind != TValueKind::Number || ((slot->Flags & kSlotDirty) && slot->Formula >= 0)) break;
            s += slot->Number;
          }
          if (r > r2) break;
          const TValue cell = ev.CellValue(sheet, r, c);
          if (cell.IsNumber()) s += cell.AsNumber();
          else if (cell.IsError()) Raise(cell.AsError());
        }
      }
      continue;
    }
    if (v.IsArray()) {
      for (const TValue& c : v.Arr().Items) {
        if (c.IsNumber()) s += c.AsNumber();
        else if (c.IsError()) Raise(c.AsError());
      }
      continue;
    }
    double d;
    TErrorKind e = TErrorKind::Value;
    if (!CoerceNumber(v.Value(), d, e)) Raise(e);
    s += d;
  }
  return Result(s);
}

/// SUMIF(range, criterion, [sum_range])
TEvalValue SumIf(TCall& call) {
  TEvalValue sumRange = call.IsMissing(2) ? call.Arg(0) : call.Arg(2);
  double s = 0;
  TEvaluator& ev = call.Evaluator();
  ForMatches(call, 0, 1, [&](int r, int c) {
    TValue v = ItemAt(ev, sumRange, r, c);
    if (v.IsNumber()) s += v.AsNumber();
  });
  return Result(s);
}

/// SUMIFS(sum_range, criteria_range1, criterion1, [criteria_range2, criterion2], ...)
TEvalValue SumIfs(TCall& call) {
  if (call.Count() % 2 == 0) Raise(TErrorKind::Value);
  TEvalValue sumRange = call.Arg(0);
  double s = 0;
  TEvaluator& ev = call.Evaluator();
  ForMatches(call, 1, (call.Count() - 1) / 2, [&](int r, int c) {
    TValue v = ItemAt(ev, sumRange, r, c);
    if (v.IsNumber()) s += v.AsNumber();
  });
  return Result(s);
}

/// SUMPRODUCT(array1, [array2], ...)
TEvalValue SumProduct(TCall& call) {
  std::vector<std::shared_ptr<TArray>> arrays;
  for (int i = 0; i < call.Count(); ++i) {
    TEvalValue v = call.ArrayArg(i);
    if (v.IsError()) return v;
    arrays.push_back(call.Evaluator().ToArray(v));
    if (arrays.back()->Rows != arrays.front()->Rows || arrays.back()->Cols != arrays.front()->Cols)
      Raise(TErrorKind::Value);
  }
  double s = 0;
  const std::size_t n = arrays.front()->Items.size();
  for (std::size_t k = 0; k < n; ++k) {
    double p = 1;
    for (const auto& a : arrays) {
      const TValue& v = a->Items[k];
      if (v.IsError()) Raise(v.AsError());
      p *= v.IsNumber() ? v.AsNumber() : 0;
    }
    s += p;
  }
  return Result(s);
}

/// PRODUCT(number1, [number2], ...)
TEvalValue Product(TCall& call) {
  auto v = Numbers(call);
  if (v.empty()) return TEvalValue::Number(0);
  double p = 1;
  for (double d : v) p *= d;
  return Result(p);
}

/// ROUND(number, num_digits)
TEvalValue Round(TCall& call) { return Result(RoundHalfAway(Number(call, 0), Integer(call, 1))); }

/// ROUNDUP(number, num_digits)
TEvalValue RoundUp(TCall& call) {
  const double x = Number(call, 0);
  const double f = std::pow(10.0, Integer(call, 1));
  const double y = RoundHalfAway(x * f, 9); // drop noise before taking the ceiling
  return Result((x < 0 ? -std::ceil(-y) : std::ceil(y)) / f);
}

/// ROUNDDOWN(number, num_digits)
TEvalValue RoundDown(TCall& call) {
  const double x = Number(call, 0);
  const double f = std::pow(10.0, Integer(call, 1));
  const double y = RoundHalfAway(x * f, 9);
  return Result(std::trunc(y) / f);
}

/// INT(number)
TEvalValue Int(TCall& call) { return Result(std::floor(Number(call, 0))); }

/// TRUNC(number, [num_digits])
TEvalValue Trunc(TCall& call) {
  const double f = std::pow(10.0, call.IsMissing(1) ? 0 : Integer(call, 1));
  return Result(std::trunc(Number(call, 0) * f) / f);
}

/// ABS(number)
TEvalValue Abs(TCall& call) { return Result(std::fabs(Number(call, 0))); }

/// MOD(number, divisor)
TEvalValue Mod(TCall& call) {
  const double n = Number(call, 0), d = Number(call, 1);
  if (d == 0) Raise(TErrorKind::Div0);
  return Result(n - d * std::floor(n / d));
}

/// POWER(number, power)
TEvalValue Power(TCall& call) {
  const double x = Number(call, 0), y = Number(call, 1);
  if (x == 0 && y == 0) Raise(TErrorKind::Num);
  if (x == 0 && y < 0) Raise(TErrorKind::Div0);
  return Result(std::pow(x, y));
}

/// SQRT(number)
TEvalValue Sqrt(TCall& call) {
  const double x = Number(call, 0);
  if (x < 0) Raise(TErrorKind::Num);
  return Result(std::sqrt(x));
}

/// EXP(number)
TEvalValue Exp(TCall& call) { return Result(std::exp(Number(call, 0))); }

/// LN(number)
TEvalValue Ln(TCall& call) {
  const double x = Number(call, 0);
  if (x <= 0) Raise(TErrorKind::Num);
  return Result(std::log(x));
}

/// LOG(number, [base])
TEvalValue Log(TCall& call) {
  const double x = Number(call, 0), b = NumberOr(call, 1, 10);
  if (x <= 0 || b <= 0) Raise(TErrorKind::Num);
  if (b == 1) Raise(TErrorKind::Div0);
  return Result(std::log(x) / std::log(b));
}

/// LOG10(number)
TEvalValue Log10(TCall& call) {
  const double x = Number(call, 0);
  if (x <= 0) Raise(TErrorKind::Num);
  return Result(std::log10(x));
}

/// SIGN(number)
TEvalValue Sign(TCall& call) {
  const double x = Number(call, 0);
  return TEvalValue::Number(x > 0 ? 1 : x < 0 ? -1 : 0);
}

/// PI()
TEvalValue Pi(TCall&) { return TEvalValue::Number(std::numbers::pi); }

/// CEILING(number, significance)
TEvalValue Ceiling(TCall& call) {
  const double x = Number(call, 0), s = NumberOr(call, 1, 1);
  if (s == 0 || x == 0) return TEvalValue::Number(0);
  if (x > 0 && s < 0) Raise(TErrorKind::Num);
  const double q = RoundHalfAway(x / s, 9);
  return Result(std::ceil(q) * s);
}

/// FLOOR(number, significance)
TEvalValue Floor(TCall& call) {
  const double x = Number(call, 0), s = NumberOr(call, 1, 1);
  if (x == 0) return TEvalValue::Number(0);
  if (s == 0) Raise(TErrorKind::Div0);
  if (x > 0 && s < 0) Raise(TErrorKind::Num);
  const double q = RoundHalfAway(x / s, 9);
  return Result(std::floor(q) * s);
}

} // namespace zelvane::sheet::fn
