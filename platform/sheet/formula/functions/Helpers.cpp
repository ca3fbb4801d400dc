#include "platform/sheet/formula/functions/Helpers.h"

#include "platform/text/NumberText.h"

namespace zelvane::sheet::fn {

TValue ScalarOrError(TCall& call, int i) {
  return call.Evaluator().ToScalar(call.Arg(i));
}

TValue Scalar(TCall& call, int i) {
  TValue v = ScalarOrError(call, i);
  if (v.IsError()) Raise(v.AsError());
  return v;
}

double Number(TCall& call, int i) {
  TValue v = Scalar(call, i);
  double d;
  TErrorKind e = TErrorKind::Value;
  if (!CoerceNumber(v, d, e)) Raise(e);
  return d;
}

double NumberOr(TCall& call, int i, double missing) { return call.IsMissing(i) ? missing : Number(call, i); }

QString Text(TCall& call, int i) { return CoerceText(Scalar(call, i)); }

QString TextOr(TCall& call, int i, const QString& missing) { return call.IsMissing(i) ? missing : Text(call, i); }

bool Boolean(TCall& call, int i) {
  TValue v = Scalar(call, i);
  if (v.IsText()) {
    if (v.AsText().compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) return true;
    if (v.AsText().compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) return false;
    Raise(TErrorKind::Value);
  }
  return v.AsNumber() != 0;
}

bool BooleanOr(TCall& call, int i, bool missing) { return call.IsMissing(i) ? missing : Boolean(call, i); }

int Integer(TCall& call, int i) {
  double d = Number(call, i);
  if (d > 2147483647.0 || d < -2147483648.0) Raise(TErrorKind::Num);
  return int(std::trunc(d));
}

std::vector<double> Numbers(TCall& call, int from) {
  std::vector<double> out;
  ForEachNumber(call, from, [&](double d) { out.push_back(d); });
  return out;
}

void Dimensions(const TEvalValue& v, int& rows, int& cols) {
  if (v.IsRange()) {
    rows = v.Area().Rows();
    cols = v.Area().Cols();
  } else if (v.IsArray()) {
    rows = v.Arr().Rows;
    cols = v.Arr().Cols;
  } else {
    rows = cols = 1;
  }
}

TValue ItemAt(TEvaluator& ev, const TEvalValue& v, int r, int c) {
  if (v.IsRange()) return ev.CellValue(v.Sheet(), v.Area().Row1 + r, v.Area().Col1 + c);
  if (v.IsArray()) return v.Arr().At(r, c);
  return v.Value();
}

bool WildcardMatch(const QString& pattern, const QString& text) {
  // Iterative matcher with one back-tracking point for "*".
  int p = 0, t = 0, star = -1, mark = 0;
  const int np = int(pattern.size()), nt = int(text.size());
  while (t < nt) {
    if (p < np && pattern[p] == QLatin1Char('~') && p + 1 < np) {
      if (pattern[p + 1].toLower() == text[t].toLower()) { p += 2; ++t; continue; }
    } else if (p < np && pattern[p] == QLatin1Char('*')) {
      star = p++;
      mark = t;
      continue;
    } else if (p < np && (pattern[p] == QLatin1Char('?') || pattern[p].toLower() == text[t].toLower())) {
      ++p;
      ++t;
      continue;
    }
    if (star < 0) return false;
    p = star + 1;
    t = ++mark;
  }
  while (p < np && pattern[p] == QLatin1Char('*')) ++p;
  return p == np;
}

TCriterion::TCriterion(const TValue& criterion) {
  if (!criterion.IsText()) {
    FValue = criterion;
    return;
  }
  QString s = criterion.AsText();
  static const std::pair<const char*, TOp> ops[] = {{"<=", TOp::Le}, {">=", TOp::Ge}, {"<>", TOp::Ne},
                                                    {"<", TOp::Lt},  {">", TOp::Gt},  {"=", TOp::Eq}};
  for (const auto& [text, op] : ops) {
    if (s.startsWith(QLatin1String(text))) {
      FOp = op;
      s = s.mid(int(qstrlen(text)));
      break;
    }
  }
  double d;
  if (s.isEmpty()) FValue = TValue();
  else if (text::TryStrToFloat(s, d) || text::TryStrToFloat(s, d, text::EnglishFormatSettings())) FValue = TValue::Number(d);
  else if (s.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0) FValue = TValue::Boolean(true);
  else if (s.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0) FValue = TValue::Boolean(false);
  else if (ErrorFromText(s) != TErrorKind::None) FValue = TValue::Error(ErrorFromText(s));
  else {
    FValue = TValue::Text(s);
    FWildcard = (FOp == TOp::Eq || FOp == TOp::Ne) &&
                (s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')) || s.contains(QLatin1Char('~')));
  }
}

bool TCriterion::Matches(const TValue& v) const {
  if (FValue.IsEmpty()) {
    // "" or "=" matches empty cells; "<>" matches anything not empty.
    const bool empty = v.IsEmpty() || (v.IsText() && v.AsText().isEmpty());
    return FOp == TOp::Ne ? !empty : FOp == TOp::Eq ? empty : false;
  }
  if (FWildcard) {
    const bool m = v.IsText() && WildcardMatch(FValue.AsText(), v.AsText());
    return FOp == TOp::Eq ? m : !m;
  }
  // Different kinds never match (a text "1" is not the number 1), except for "<>".
  const bool sameKind = (FValue.IsNumber() && v.IsNumber()) || (FValue.IsText() && v.IsText()) ||
                        (FValue.IsBoolean() && v.IsBoolean()) || (FValue.IsError() && v.IsError());
  if (!sameKind) return FOp == TOp::Ne;
  if (FValue.IsError()) return (FValue.AsError() == v.AsError()) == (FOp == TOp::Eq);
  const int c = CompareValues(v, FValue);
  switch (FOp) {
  case TOp::Eq: return c == 0;
  case TOp::Ne: return c != 0;
  case TOp::Lt: return c < 0;
  case TOp::Le: return c <= 0;
  case TOp::Gt: return c > 0;
  case TOp::Ge: return c >= 0;
  }
  return false;
}

} // namespace zelvane::sheet::fn
