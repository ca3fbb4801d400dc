#include "platform/sheet/formula/Evaluator.h"

#include "platform/sheet/core/Entry.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/FunctionTable.h"
#include "platform/text/NumberText.h"

#include <cmath>

namespace zelvane::sheet {

namespace {
struct TDepthGuard {
  int& D;
  explicit TDepthGuard(int& d) : D(d) { ++D; }
  ~TDepthGuard() { --D; }
};

TValue Num(double d) {
  if (!std::isfinite(d)) return TValue::Error(TErrorKind::Num);
  return TValue::Number(d);
}
} // namespace

bool CoerceNumber(const TValue& v, double& out, TErrorKind& error) {
  switch (v.Kind()) {
  case TValueKind::Empty: out = 0; return true;
  case TValueKind::Number:
  case TValueKind::Boolean: out = v.AsNumber(); return true;
  case TValueKind::Error: error = v.AsError(); return false;
  case TValueKind::Text:
    if (TextToNumber(v.AsText(), out)) return true;
    error = TErrorKind::Value;
    return false;
  }
  error = TErrorKind::Value;
  return false;
}

bool TextToNumber(const QString& text, double& out) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  if (text::TryStrToFloat(t, out) || text::TryStrToFloat(t, out, text::EnglishFormatSettings())) return true;
  const TEntry e = ReadEntry(t);
  if (e.IsFormula || !e.Value.IsNumber()) return false;
  out = e.Value.AsNumber();
  return true;
}

QString CoerceText(const TValue& v) {
  switch (v.Kind()) {
  case TValueKind::Empty: return {};
  case TValueKind::Number: return text::FloatToStr(v.AsNumber());
  case TValueKind::Boolean: return v.AsBoolean() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
  case TValueKind::Text: return v.AsText();
  case TValueKind::Error: return ErrorText(v.AsError());
  }
  return {};
}

int CompareValues(const TValue& a0, const TValue& b0) {
  TValue a = a0, b = b0;
  if (a.IsEmpty()) a = b.IsText() ? TValue::Text(QString()) : b.IsBoolean() ? TValue::Boolean(false) : TValue::Number(0);
  if (b.IsEmpty()) b = a.IsText() ? TValue::Text(QString()) : a.IsBoolean() ? TValue::Boolean(false) : TValue::Number(0);
  auto rank = [](const TValue& v) { return v.IsNumber() ? 0 : v.IsText() ? 1 : 2; };
  if (rank(a) != rank(b)) return rank(a) < rank(b) ? -1 : 1;
  if (a.IsText()) {
    int c = a.AsText().compare(b.AsText(), Qt::CaseInsensitive);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  return a.AsNumber() < b.AsNumber() ? -1 : a.AsNumber() > b.AsNumber() ? 1 : 0;
}

TEvalValue TCall::Arg(int i) {
  if (IsMissing(i)) return TEvalValue();
  return Ev.Eval(F, F.Args[N.ArgStart + std::uint32_t(i)]);
}

TEvalValue TCall::ArrayArg(int i) {
  const bool was = Ev.ArrayMode();
  Ev.SetArrayMode(true);
  TEvalValue v = Arg(i);
  Ev.SetArrayMode(was);
  return v;
}

QDateTime TEvaluator::Now() const { return FSpace.Now(); }

TValue TEvaluator::CellValue(TSheet* sheet, int row, int col) {
  const TCellSlot* s = sheet->Slot(row, col);
  if (!s) return {};
  if ((s->Flags & kSlotDirty) && s->Formula >= 0 && FHook) {
    (*FHook)(s->Formula);
    s = sheet->Slot(row, col);
  }
  return sheet->SlotValue(*s);
}

TValue TEvaluator::ToScalar(const TEvalValue& v) {
  switch (v.Kind()) {
  case TEvalValue::TKind::Value: return v.Value();
  case TEvalValue::TKind::Array:
    return v.Arr().Items.empty() ? TValue::Error(TErrorKind::Value) : v.Arr().Items[0];
  case TEvalValue::TKind::Range: {
    const TArea& a = v.Area();
    if (a.Row1 == a.Row2 && a.Col1 == a.Col2) return CellValue(v.Sheet(), a.Row1, a.Col1);
    if (a.Col1 == a.Col2 && FRow >= a.Row1 && FRow <= a.Row2) return CellValue(v.Sheet(), FRow, a.Col1);
    if (a.Row1 == a.Row2 && FCol >= a.Col1 && FCol <= a.Col2) return CellValue(v.Sheet(), a.Row1, FCol);
    return TValue::Error(TErrorKind::Value);
  }
  }
  return {};
}

std::shared_ptr<TArray> TEvaluator::ToArray(const TEvalValue& v) {
  if (v.IsArray()) return std::make_shared<TArray>(v.Arr());
  auto a = std::make_shared<TArray>();
  if (v.IsValue()) {
    a->Rows = a->Cols = 1;
    a->Items.push_back(v.Value());
    return a;
  }
  TArea area = v.Area();
  // Whole columns and rows stop at the used extent.
  area.Row2 = std::min(area.Row2, std::max(area.Row1, v.Sheet()->LastRow()));
  area.Col2 = std::min(area.Col2, std::max(area.Col1, v.Sheet()->LastCol()));
  a->Rows = area.Rows();
  a->Cols = area.Cols();
  a->Items.reserve(std::size_t(a->Rows) * a->Cols);
  for (int r = area.Row1; r <= area.Row2; ++r)
    for (int c = area.Col1; c <= area.Col2; ++c) a->Items.push_back(CellValue(v.Sheet(), r, c));
  return a;
}

bool TEvaluator::FastNumber(const TFormula& f, std::uint32_t node, double& out) {
  const TNode& n = f.Nodes[node];
  switch (n.Kind) {
  case TNodeKind::Number: out = n.Number; return true;
  case TNodeKind::Ref: {
    if (n.Flags & kRefDeleted) return false;
    const TSheet* sheet = n.Link < 0 ? &FSheet : f.Links[n.Link].Target;
    if (!sheet) return false;
    int row = n.R.Row, col = n.R.Col;
    if (f.Flags & kFormulaAnchored) {
      if (!(n.Flags & kAbsRow)) row += FRow;
      if (!(n.Flags & kAbsCol)) col += FCol;
    }
    const TCellSlot* s = sheet->Slot(row, col);
    if (!s) { out = 0; return true; }
    if ((s->Flags & kSlotDirty) && s->Formula >= 0) return false;
    if (s->Kind == TValueKind::Number) { out = s->Number; return true; }
    if (s->Kind == TValueKind::Empty) { out = 0; return true; }
    return false;
  }
  case TNodeKind::Paren: return FastNumber(f, f.Args[n.ArgStart], out);
  case TNodeKind::Unary:
    if (!FastNumber(f, f.Args[n.ArgStart], out)) return false;
    if (n.Op == '-') out = -out;
    return true;
  case TNodeKind::Percent:
    if (!FastNumber(f, f.Args[n.ArgStart], out)) return false;
    out /= 100;
    return true;
  case TNodeKind::Binary: {
    const TBinaryOp op = TBinaryOp(n.Op);
    if (op > TBinaryOp::Div) return false;
    double x, y;
    if (!FastNumber(f, f.Args[n.ArgStart], x) || !FastNumber(f, f.Args[n.ArgStart + 1], y)) return false;
    switch (op) {
    case TBinaryOp::Add: out = x + y; break;
    case TBinaryOp::Sub: out = x - y; break;
    case TBinaryOp::Mul: out = x * y; break;
    default:
      if (y == 0) return false;
      out = x / y;
      break;
    }
    return std::isfinite(out);
  }
  default: return false;
  }
}

bool TEvaluator::FastCondition(const TFormula& f, std::uint32_t node, bool& out) {
  const TNode& n = f.Nodes[node];
  if (n.Kind == TNodeKind::Binary && TBinaryOp(n.Op) >= TBinaryOp::Eq) {
    double x, y;
    if (!FastNumber(f, f.Args[n.ArgStart], x) || !FastNumber(f, f.Args[n.ArgStart + 1], y)) return false;
    switch (TBinaryOp(n.Op)) {
    case TBinaryOp::Eq: out = x == y; break;
    case TBinaryOp::Ne: out = x != y; break;
    case TBinaryOp::Lt: out = x < y; break;
    case TBinaryOp::Le: out = x <= y; break;
    case TBinaryOp::Gt: out = x > y; break;
    default: out = x >= y; break;
    }
    return true;
  }
  double d;
  if (!FastNumber(f, node, d)) return false;
  out = d != 0;
  return true;
}

bool TCall::FastCondition(int i, bool& out) {
  if (IsMissing(i) || Ev.ArrayMode()) return false;
  return Ev.FastCondition(F, F.Args[N.ArgStart + std::uint32_t(i)], out);
}

TValue TEvaluator::Evaluate(const TFormula& formula) {
  double d;
  if (FastNumber(formula, formula.Root, d)) return TValue::Number(d);
  TEvalValue v = Eval(formula, formula.Root);
  TValue r = ToScalar(v);
  if (r.IsEmpty()) return TValue::Number(0);
  return r;
}

TEvalValue TEvaluator::Eval(const TFormula& f, std::uint32_t node) {
  const TNode& n = f.Nodes[node];
  TDepthGuard guard(*FDepth);
  switch (n.Kind) {
  case TNodeKind::Number: return TEvalValue::Number(n.Number);
  case TNodeKind::String: return TValue::Text(f.Strings[n.I.Index]);
  case TNodeKind::Boolean: return TValue::Boolean(n.Number != 0);
  case TNodeKind::Error: return TEvalValue::Error(TErrorKind(n.Op));
  case TNodeKind::Ref:
  case TNodeKind::Area: return EvalRef(f, n);
  case TNodeKind::Name: return EvalName(f, n);
  case TNodeKind::Func: return EvalFunc(f, n);
  case TNodeKind::Missing: return TEvalValue();
  case TNodeKind::Paren: return Eval(f, f.Args[n.ArgStart]);
  case TNodeKind::Range: return EvalRange(f, n);
  case TNodeKind::Unary:
  case TNodeKind::Percent: {
    TEvalValue a = Eval(f, f.Args[n.ArgStart]);
    auto apply = [&](const TValue& v) -> TValue {
      double d;
      TErrorKind e = TErrorKind::Value;
      if (!CoerceNumber(v, d, e)) return TValue::Error(e);
      if (n.Kind == TNodeKind::Percent) return Num(d / 100);
      return Num(n.Op == '-' ? -d : d);
    };
    if (FArrayMode && (a.IsArray() || (a.IsRange() && (a.Area().Rows() > 1 || a.Area().Cols() > 1)))) {
      auto arr = ToArray(a);
      for (auto& item : arr->Items) item = apply(item);
      return TEvalValue::Array(arr);
    }
    return apply(ToScalar(a));
  }
  case TNodeKind::Binary: {
    double d;
    if (!FArrayMode && FastNumber(f, node, d)) return TEvalValue::Number(d);
    return EvalBinary(f, n);
  }
  }
  return TEvalValue::Error(TErrorKind::Value);
}

TEvalValue TEvaluator::EvalRef(const TFormula& f, const TNode& n) {
  if (n.Flags & kRefDeleted) return TEvalValue::Error(TErrorKind::Ref);
  TSheet* sheet = &FSheet;
  if (n.Link >= 0) {
    sheet = f.Links[n.Link].Target;
    if (!sheet) return TEvalValue::Error(TErrorKind::Ref);
  }
  return TEvalValue::Range(sheet, NodeArea(f, n, FRow, FCol));
}

TEvalValue TEvaluator::EvalName(const TFormula& f, const TNode& n) {
  const TDefinedName* name = FSheet.Book().FindName(f.Strings[n.I.Index], &FSheet);
  if (!name) return TEvalValue::Error(TErrorKind::Name);
  if (*FDepth >= kMaxEvalDepth) return TEvalValue::Error(TErrorKind::Ref); // names defined through each other
  const TFormula& def = name->Formula();
  return Eval(def, def.Root);
}

TEvalValue TEvaluator::EvalRange(const TFormula& f, const TNode& n) {
  TEvalValue a = Eval(f, f.Args[n.ArgStart]);
  TEvalValue b = Eval(f, f.Args[n.ArgStart + 1]);
  if (a.IsError()) return a;
  if (b.IsError()) return b;
  if (!a.IsRange() || !b.IsRange() || a.Sheet() != b.Sheet()) return TEvalValue::Error(TErrorKind::Value);
  TArea r{std::min(a.Area().Row1, b.Area().Row1), std::min(a.Area().Col1, b.Area().Col1),
          std::max(a.Area().Row2, b.Area().Row2), std::max(a.Area().Col2, b.Area().Col2)};
  return TEvalValue::Range(a.Sheet(), r);
}

namespace {

TValue BinaryScalar(TBinaryOp op, const TValue& a, const TValue& b) {
  switch (op) {
  case TBinaryOp::Concat:
    if (a.IsError()) return a;
    if (b.IsError()) return b;
    return TValue::Text(CoerceText(a) + CoerceText(b));
  case TBinaryOp::Eq:
  case TBinaryOp::Ne:
  case TBinaryOp::Lt:
  case TBinaryOp::Le:
  case TBinaryOp::Gt:
  case TBinaryOp::Ge: {
    if (a.IsError()) return a;
    if (b.IsError()) return b;
    const int c = CompareValues(a, b);
    bool r = false;
    switch (op) {
    case TBinaryOp::Eq: r = c == 0; break;
    case TBinaryOp::Ne: r = c != 0; break;
    case TBinaryOp::Lt: r = c < 0; break;
    case TBinaryOp::Le: r = c <= 0; break;
    case TBinaryOp::Gt: r = c > 0; break;
    default: r = c >= 0; break;
    }
    return TValue::Boolean(r);
  }
  default: break;
  }
  double x, y;
  TErrorKind e = TErrorKind::Value;
  if (!CoerceNumber(a, x, e)) return TValue::Error(e);
  if (!CoerceNumber(b, y, e)) return TValue::Error(e);
  switch (op) {
  case TBinaryOp::Add: return Num(x + y);
  case TBinaryOp::Sub: return Num(x - y);
  case TBinaryOp::Mul: return Num(x * y);
  case TBinaryOp::Div:
    if (y == 0) return TValue::Error(TErrorKind::Div0);
    return Num(x / y);
  case TBinaryOp::Pow:
    if (x == 0 && y == 0) return TValue::Error(TErrorKind::Num);
    if (x == 0 && y < 0) return TValue::Error(TErrorKind::Div0);
    return Num(std::pow(x, y));
  default: return TValue::Error(TErrorKind::Value);
  }
}

} // namespace

TEvalValue TEvaluator::EvalBinary(const TFormula& f, const TNode& n) {
  const TBinaryOp op = TBinaryOp(n.Op);
  TEvalValue a = Eval(f, f.Args[n.ArgStart]);
  TEvalValue b = Eval(f, f.Args[n.ArgStart + 1]);
  // Numbers on both sides: the common case, kept short.
  if (a.IsValue() && b.IsValue() && a.Value().IsNumber() && b.Value().IsNumber()) {
    const double x = a.Value().AsNumber(), y = b.Value().AsNumber();
    switch (op) {
    case TBinaryOp::Add: return Num(x + y);
    case TBinaryOp::Sub: return Num(x - y);
    case TBinaryOp::Mul: return Num(x * y);
    default: break;
    }
  }
  auto multi = [](const TEvalValue& v) {
    return v.IsArray() || (v.IsRange() && (v.Area().Rows() > 1 || v.Area().Cols() > 1));
  };
  if (FArrayMode && (multi(a) || multi(b))) {
    auto x = ToArray(a), y = ToArray(b);
    auto r = std::make_shared<TArray>();
    r->Rows = std::max(x->Rows, y->Rows);
    r->Cols = std::max(x->Cols, y->Cols);
    r->Items.reserve(std::size_t(r->Rows) * r->Cols);
    auto at = [](const TArray& m, int i, int j) -> TValue {
      if (m.Rows == 1 && m.Cols == 1) return m.Items[0];
      if (m.Rows == 1) i = 0;
      if (m.Cols == 1) j = 0;
      if (i >= m.Rows || j >= m.Cols) return TValue::Error(TErrorKind::NA);
      return m.At(i, j);
    };
    for (int i = 0; i < r->Rows; ++i)
      for (int j = 0; j < r->Cols; ++j) r->Items.push_back(BinaryScalar(op, at(*x, i, j), at(*y, i, j)));
    return TEvalValue::Array(r);
  }
  return BinaryScalar(op, ToScalar(a), ToScalar(b));
}

TEvalValue TEvaluator::EvalFunc(const TFormula& f, const TNode& n) {
  if (n.Flags & kUnknownFunc) return TEvalValue::Error(TErrorKind::Name);
  TCall call(*this, f, n);
  try {
    return FunctionInfo(n.I.Func).Impl(call);
  } catch (const EValueError& e) {
    return TEvalValue::Error(e.Kind);
  }
}

} // namespace zelvane::sheet
