// Lookup and reference functions.
#include "platform/sheet/formula/functions/Functions.h"
#include "platform/sheet/formula/functions/Helpers.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/formula/Parser.h"

namespace zelvane::sheet::fn {

namespace {

bool SameClass(const TValue& a, const TValue& b) {
  return (a.IsNumber() && b.IsNumber()) || (a.IsText() && b.IsText()) || (a.IsBoolean() && b.IsBoolean());
}

bool HasWildcards(const TValue& x) {
  if (!x.IsText()) return false;
  const QString& t = x.AsText();
  return t.contains(QLatin1Char('*')) || t.contains(QLatin1Char('?')) || t.contains(QLatin1Char('~'));
}

// `wildcards` is HasWildcards(x), worked out once per search.
bool ExactMatch(const TValue& x, bool wildcards, const TValue& item) {
  if (!SameClass(x, item)) return false;
  if (wildcards) return WildcardMatch(x.AsText(), item.AsText());
  // Same class and neither empty: compared in place, as CompareValues would.
  if (x.IsNumber()) return x.AsNumber() == item.AsNumber();
  if (x.IsText()) return x.AsText().compare(item.AsText(), Qt::CaseInsensitive) == 0;
  return CompareValues(x, item) == 0;
}

// Position (from 0) in a vector of n items read by get(i); -1 when not found.
// Type 1: the last item <= x in ascending data; -1: the last item >= x in descending data; 0: exact.
template <class G>
int Find(const TValue& x, int n, int type, G get) {
  if (type == 0) {
    const bool wildcards = HasWildcards(x);
    for (int i = 0; i < n; ++i)
      if (ExactMatch(x, wildcards, get(i))) return i;
    return -1;
  }
  // Binary search as the common spreadsheet programs do; items of another type are passed over.
  int lo = 0, hi = n - 1, found = -1;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int probe = mid;
    TValue v = get(probe);
    while (!SameClass(x, v) && probe < hi) v = get(++probe);
    if (!SameClass(x, v)) {
      hi = mid - 1;
      continue;
    }
    const int c = CompareValues(v, x);
    if (type > 0 ? c <= 0 : c >= 0) {
      found = probe;
      lo = probe + 1;
    } else {
      hi = mid - 1;
    }
  }
  return found;
}

// Rows/columns of a reference, clipped to the used extent for whole rows and columns.
void UsedDimensions(const TEvalValue& v, int& rows, int& cols) {
  Dimensions(v, rows, cols);
  if (v.IsRange()) {
    rows = std::min(rows, std::max(1, v.Sheet()->LastRow() - v.Area().Row1 + 1));
    cols = std::min(cols, std::max(1, v.Sheet()->LastCol() - v.Area().Col1 + 1));
  }
}

TEvalValue Reference(TCall& call, int i) {
  TEvalValue v = call.Arg(i);
  if (v.IsError()) Raise(v.Value().AsError());
  return v;
}

TEvalValue TableLookup(TCall& call, bool vertical) {
  TValue x = Scalar(call, 0);
  TEvalValue table = Reference(call, 1);
  const int index = Integer(call, 2);
  const bool approx = BooleanOr(call, 3, true);
  int rows, cols;
  UsedDimensions(table, rows, cols);
  if (index < 1) Raise(TErrorKind::Value);
  if (index > (vertical ? cols : rows)) Raise(TErrorKind::Ref);
  TEvaluator& ev = call.Evaluator();
  auto key = [&](int k) { return vertical ? ItemAt(ev, table, k, 0) : ItemAt(ev, table, 0, k); };
  const int pos = Find(x, vertical ? rows : cols, approx ? 1 : 0, key);
  if (pos < 0) Raise(TErrorKind::NA);
  return vertical ? ItemAt(ev, table, pos, index - 1) : ItemAt(ev, table, index - 1, pos);
}

} // namespace

/// INDEX(reference, row_num, [column_num])
TEvalValue Index(TCall& call) {
  TEvalValue ref = Reference(call, 0);
  int rows, cols;
  Dimensions(ref, rows, cols);
  int r = Integer(call, 1);
  int c = call.IsMissing(2) ? 0 : Integer(call, 2);
  if (call.Count() < 3 || call.IsMissing(2)) {
    // One index into a single row or column.
    if (rows == 1 && cols > 1) { c = r; r = 1; }
    else if (cols == 1) c = 1;
  }
  if (r < 0 || c < 0 || r > rows || c > cols) Raise(TErrorKind::Ref);
  if (ref.IsRange()) {
    const TArea& a = ref.Area();
    TArea out{r ? a.Row1 + r - 1 : a.Row1, c ? a.Col1 + c - 1 : a.Col1, r ? a.Row1 + r - 1 : a.Row2, c ? a.Col1 + c - 1 : a.Col2};
    return TEvalValue::Range(ref.Sheet(), out);
  }
  if (r == 0 || c == 0) Raise(TErrorKind::Value);
  return ItemAt(call.Evaluator(), ref, r - 1, c - 1);
}

/// MATCH(lookup_value, lookup_array, [match_type])
TEvalValue Match(TCall& call) {
  TValue x = Scalar(call, 0);
  TEvalValue arr = Reference(call, 1);
  const double t = NumberOr(call, 2, 1);
  const int type = t > 0 ? 1 : t < 0 ? -1 : 0;
  int rows, cols;
  UsedDimensions(arr, rows, cols);
  if (rows > 1 && cols > 1) Raise(TErrorKind::NA);
  TEvaluator& ev = call.Evaluator();
  const bool down = cols == 1;
  const int pos = Find(x, down ? rows : cols, type, [&](int k) { return down ? ItemAt(ev, arr, k, 0) : ItemAt(ev, arr, 0, k); });
  if (pos < 0) Raise(TErrorKind::NA);
  return TEvalValue::Number(pos + 1);
}

/// VLOOKUP(lookup_value, table_array, col_index_num, [range_lookup])
TEvalValue VLookup(TCall& call) { return TableLookup(call, true); }

/// HLOOKUP(lookup_value, table_array, row_index_num, [range_lookup])
TEvalValue HLookup(TCall& call) { return TableLookup(call, false); }

/// LOOKUP(lookup_value, lookup_vector, [result_vector])
TEvalValue Lookup(TCall& call) {
  TValue x = Scalar(call, 0);
  TEvalValue look = Reference(call, 1);
  int rows, cols;
  UsedDimensions(look, rows, cols);
  TEvaluator& ev = call.Evaluator();
  // The array form searches the first row of a wide array, else the first column.
  const bool across = cols > rows;
  const int n = across ? cols : rows;
  const int pos = Find(x, n, 1, [&](int k) { return across ? ItemAt(ev, look, 0, k) : ItemAt(ev, look, k, 0); });
  if (pos < 0) Raise(TErrorKind::NA);
  if (call.IsMissing(2)) return across ? ItemAt(ev, look, rows - 1, pos) : ItemAt(ev, look, pos, cols - 1);
  TEvalValue result = Reference(call, 2);
  int rr, rc;
  Dimensions(result, rr, rc);
  return rr == 1 && rc > 1 ? ItemAt(ev, result, 0, pos) : ItemAt(ev, result, pos, 0);
}

/// OFFSET(reference, rows, cols, [height], [width])
TEvalValue Offset(TCall& call) {
  TEvalValue ref = Reference(call, 0);
  if (!ref.IsRange()) Raise(TErrorKind::Value);
  const TArea& a = ref.Area();
  const int dr = Integer(call, 1), dc = Integer(call, 2);
  const int h = call.IsMissing(3) ? a.Rows() : Integer(call, 3);
  const int w = call.IsMissing(4) ? a.Cols() : Integer(call, 4);
  if (h < 1 || w < 1) Raise(TErrorKind::Ref);
  const long long r1 = (long long)a.Row1 + dr, c1 = (long long)a.Col1 + dc;
  const long long r2 = r1 + h - 1, c2 = c1 + w - 1;
  if (r1 < 1 || c1 < 1 || r2 > kMaxRows || c2 > kMaxCols) Raise(TErrorKind::Ref);
  return TEvalValue::Range(ref.Sheet(), {int(r1), int(c1), int(r2), int(c2)});
}

/// INDIRECT(ref_text, [a1])
TEvalValue Indirect(TCall& call) {
  const QString t = Text(call, 0).trimmed();
  if (!BooleanOr(call, 1, true) || t.isEmpty()) Raise(TErrorKind::Ref);
  TEvaluator& ev = call.Evaluator();
  std::unique_ptr<TFormula> f;
  try {
    f = ParseFormula(t, TParseContext(&ev.Sheet(), ev.Row(), ev.Col(), TFormulaDialect::Canonical()));
  } catch (const EFormulaError&) {
    Raise(TErrorKind::Ref);
  }
  const TNode& root = f->Nodes[f->Root];
  if (root.Kind != TNodeKind::Ref && root.Kind != TNodeKind::Area && root.Kind != TNodeKind::Name) Raise(TErrorKind::Ref);
  TEvalValue v = ev.Eval(*f, f->Root);
  if (!v.IsRange()) Raise(TErrorKind::Ref);
  return v;
}

/// ROW([reference])
TEvalValue Row(TCall& call) {
  if (call.IsMissing(0)) return TEvalValue::Number(call.Evaluator().Row());
  TEvalValue r = Reference(call, 0);
  if (!r.IsRange()) Raise(TErrorKind::Value);
  return TEvalValue::Number(r.Area().Row1);
}

/// COLUMN([reference])
TEvalValue Column(TCall& call) {
  if (call.IsMissing(0)) return TEvalValue::Number(call.Evaluator().Col());
  TEvalValue r = Reference(call, 0);
  if (!r.IsRange()) Raise(TErrorKind::Value);
  return TEvalValue::Number(r.Area().Col1);
}

/// ROWS(array)
TEvalValue Rows(TCall& call) {
  int rows, cols;
  Dimensions(Reference(call, 0), rows, cols);
  return TEvalValue::Number(rows);
}

/// COLUMNS(array)
TEvalValue Columns(TCall& call) {
  int rows, cols;
  Dimensions(Reference(call, 0), rows, cols);
  return TEvalValue::Number(cols);
}

/// ADDRESS(row_num, column_num, [abs_num], [a1], [sheet_text])
TEvalValue Address(TCall& call) {
  const int r = Integer(call, 0), c = Integer(call, 1);
  const int abs = call.IsMissing(2) ? 1 : Integer(call, 2);
  const bool a1 = BooleanOr(call, 3, true);
  if (r < 1 || r > kMaxRows || c < 1 || c > kMaxCols || abs < 1 || abs > 4) Raise(TErrorKind::Value);
  const bool absRow = abs == 1 || abs == 2, absCol = abs == 1 || abs == 3;
  QString s;
  if (a1) {
    s = (absCol ? QStringLiteral("$") : QString()) + ColumnLetters(c) + (absRow ? QStringLiteral("$") : QString()) + QString::number(r);
  } else {
    s = QLatin1Char('R') + (absRow ? QString::number(r) : QStringLiteral("[%1]").arg(r)) + QLatin1Char('C') +
        (absCol ? QString::number(c) : QStringLiteral("[%1]").arg(c));
  }
  if (!call.IsMissing(4)) {
    QString sheet = Text(call, 4);
    bool plain = !sheet.isEmpty();
    for (QChar ch : sheet)
      if (!ch.isLetterOrNumber() && ch != QLatin1Char('_') && ch != QLatin1Char('.')) plain = false;
    if (!plain) sheet = QLatin1Char('\'') + sheet.replace(QLatin1Char('\''), QLatin1String("''")) + QLatin1Char('\'');
    s = sheet + QLatin1Char('!') + s;
  }
  return TValue::Text(s);
}

} // namespace zelvane::sheet::fn
