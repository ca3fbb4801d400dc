#include "platform/sheet/formula/Lexer.h"

#include "platform/sheet/core/SheetError.h"
#include "platform/text/FormatSettings.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace zelvane::sheet {

TFormulaDialect TFormulaDialect::Regional() {
  const auto& fs = text::FormatSettings();
  TFormulaDialect d;
  d.Decimal = fs.DecimalSeparator;
  d.ListSeparator = fs.ListSeparator;
  if (d.ListSeparator == d.Decimal) d.ListSeparator = d.Decimal == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char(',');
  return d;
}

namespace {

// The ASCII characters of identifiers and of sheet names, looked up in a table.
constexpr unsigned char kIdentChar = 1, kSheetNameChar = 2;
constexpr auto kAsciiClass = [] {
  std::array<unsigned char, 128> t{};
  for (int c = 0; c < 128; ++c) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (alnum || c == '_' || c == '.' || c == '$' || c == '\\') t[std::size_t(c)] |= kIdentChar | kSheetNameChar;
    if (c == ' ' || c == '\'') t[std::size_t(c)] |= kSheetNameChar;
  }
  return t;
}();

inline bool IsIdentChar(QChar c) {
  if (c.unicode() < 128) return kAsciiClass[c.unicode()] & kIdentChar;
  return c.isLetterOrNumber();
}

inline bool InSheetName(QChar c) {
  if (c.unicode() < 128) return kAsciiClass[c.unicode()] & kSheetNameChar;
  return c.isLetterOrNumber();
}

} // namespace

bool IsSheetNameChar(QChar c) { return InSheetName(c); }

namespace {

[[noreturn]] void Fail(const QString& problem, int pos) { throw EFormulaError(QString(), problem, pos + 1); }

} // namespace

TTokenStream::TTokenStream(QStringView text, const TFormulaDialect& dialect) : T(text), D(dialect), N(int(text.size())) {}

int TTokenStream::RunEnd(int i) {
  if (i >= FRunStart && i < FRunEnd) return FRunEnd;
  int j = i;
  while (j < N && InSheetName(T[j])) ++j;
  if (j > i) FRunStart = i, FRunEnd = j;
  return j;
}

QStringView TTokenStream::Keep(QString text) {
  FKept.push_back(std::move(text)); // moving a QString keeps its characters where they are
  return FKept.back();
}

TTokenView TTokenStream::Next() {
  int& i = Pos;
  while (i < N && T[i].isSpace()) ++i;
  TTokenView tok;
  tok.Pos = i;
  if (i >= N) return tok;
  const QChar c = T[i];
  if (c == QLatin1Char('"')) {
    i = ReadString(i, tok);
  } else if (c == QLatin1Char('\'')) {
    i = ReadQuotedSheet(i, tok);
  } else if (c == QLatin1Char('[')) {
    i = ReadBookPrefix(i, tok);
  } else if (c == QLatin1Char('#')) {
    i = ReadError(i, tok);
  } else if (int run = 0; IsIdentChar(c) && (run = RunEnd(i)) < N && T[run] == QLatin1Char('!')) {
    tok.Kind = TTokenKind::SheetPrefix;
    tok.Text = T.mid(i, run - i);
    i = run + 1;
  } else if (c.isDigit() || (c == D.Decimal && i + 1 < N && T[i + 1].isDigit())) {
    i = ReadNumberOrRows(i, tok);
  } else if (c == QLatin1Char('$') && i + 1 < N && T[i + 1].isDigit()) {
    i = ReadNumberOrRows(i, tok);
  } else if (IsIdentChar(c)) {
    int j = i;
    while (j < N && IsIdentChar(T[j])) ++j;
    tok.Kind = TTokenKind::Ident;
    tok.Text = T.mid(i, j - i);
    i = j;
  } else {
    i = ReadOperator(i, tok);
  }
  return tok;
}

// A text between double quotes; a doubled quote stands for one.
int TTokenStream::ReadString(int i, TTokenView& tok) {
  tok.Kind = TTokenKind::String;
  int j = i + 1;
  while (j < N && T[j] != QLatin1Char('"')) ++j;
  if (j + 1 >= N || T[j + 1] != QLatin1Char('"')) {
    if (j >= N) Fail(QStringLiteral("A text is not closed by a double quote"), i);
    tok.Text = T.mid(i + 1, j - i - 1);
    return j + 1;
  }
  QString s = T.mid(i + 1, j - i - 1).toString();
  while (true) {
    if (j >= N) Fail(QStringLiteral("A text is not closed by a double quote"), i);
    if (T[j] == QLatin1Char('"')) {
      if (j + 1 < N && T[j + 1] == QLatin1Char('"')) {
        s += QLatin1Char('"');
        j += 2;
        continue;
      }
      tok.Text = Keep(std::move(s));
      return j + 1;
    }
    s += T[j++];
  }
}

// 'Sheet name'! or '[book]Sheet'!; after a book prefix only the sheet name is quoted.
int TTokenStream::ReadQuotedSheet(int i, TTokenView& tok, bool bookAllowed) {
  int j = i + 1;
  bool doubled = false;
  while (true) {
    if (j >= N) Fail(QStringLiteral("A quoted sheet name is not closed"), i);
    if (T[j] == QLatin1Char('\'')) {
      if (j + 1 < N && T[j + 1] == QLatin1Char('\'')) {
        doubled = true;
        j += 2;
        continue;
      }
      break;
    }
    ++j;
  }
  QStringView s = T.mid(i + 1, j - i - 1);
  if (doubled) s = Keep(s.toString().replace(QStringLiteral("''"), QStringLiteral("'")));
  if (j + 1 >= N || T[j + 1] != QLatin1Char('!')) Fail(QStringLiteral("A quoted sheet name must be followed by \"!\""), i);
  tok.Kind = TTokenKind::SheetPrefix;
  if (bookAllowed && s.startsWith(QLatin1Char('['))) {
    const qsizetype close = s.indexOf(QLatin1Char(']'));
    if (close < 0) Fail(QStringLiteral("A book name is not closed by \"]\""), i);
    if (close == 1) Fail(QStringLiteral("A book name is empty"), i);
    tok.Book = s.mid(1, close - 1);
    s = s.mid(close + 1);
  }
  if (s.isEmpty()) Fail(QStringLiteral("A sheet name is missing before \"!\""), i);
  tok.Text = s;
  return j + 2;
}

// [book]Sheet! or [book]'Sheet'!
int TTokenStream::ReadBookPrefix(int i, TTokenView& tok) {
  const int close = int(T.indexOf(QLatin1Char(']'), i));
  if (close < 0) Fail(QStringLiteral("A book name is not closed by \"]\""), i);
  const QStringView book = T.mid(i + 1, close - i - 1);
  if (book.isEmpty()) Fail(QStringLiteral("A book name is empty"), i);
  int j = close + 1;
  if (j < N && T[j] == QLatin1Char('\'')) {
    j = ReadQuotedSheet(j, tok, false);
    tok.Book = book;
    return j;
  }
  const int e = j < N ? RunEnd(j) : N;
  if (e == j || e >= N || T[e] != QLatin1Char('!'))
    Fail(QStringLiteral("A reference to another book needs a sheet: [%1]Sheet!A1").arg(book), i);
  tok.Kind = TTokenKind::SheetPrefix;
  tok.Book = book;
  tok.Text = T.mid(j, e - j);
  return e + 1;
}

int TTokenStream::ReadError(int i, TTokenView& tok) {
  static constexpr QStringView texts[] = {u"#NULL!", u"#DIV/0!", u"#VALUE!", u"#REF!", u"#NAME?", u"#NUM!", u"#N/A"};
  for (const QStringView e : texts) {
    if (T.mid(i).startsWith(e, Qt::CaseInsensitive)) {
      tok.Kind = TTokenKind::Error;
      tok.Text = e;
      return i + int(e.size());
    }
  }
  Fail(QStringLiteral("Unknown error value at \"%1\"").arg(T.mid(i, 8)), i);
}

int TTokenStream::ReadNumberOrRows(int i, TTokenView& tok) {
  // A whole-row range: [$]digits:[$]digits
  int j = i;
  if (j < N && T[j] == QLatin1Char('$')) ++j;
  int d1 = j;
  while (j < N && T[j].isDigit()) ++j;
  if (j > d1 && j < N && T[j] == QLatin1Char(':')) {
    int k = j + 1;
    if (k < N && T[k] == QLatin1Char('$')) ++k;
    int d2 = k;
    while (k < N && T[k].isDigit()) ++k;
    if (k > d2 && (k >= N || !IsIdentChar(T[k]))) {
      tok.Kind = TTokenKind::RowRange;
      tok.Text = T.mid(i, k - i);
      return k;
    }
  }
  if (T[i] == QLatin1Char('$')) Fail(QStringLiteral("Unexpected \"$\""), i);
  // A whole number of a few digits, as most are, is its value exactly.
  {
    long long whole = 0;
    int k = i;
    while (k < N && k - i < 15 && T[k].unicode() >= '0' && T[k].unicode() <= '9') whole = whole * 10 + (T[k++].unicode() - '0');
    const bool more = k < N && (T[k].isDigit() || T[k] == D.Decimal || T[k] == QLatin1Char('E') || T[k] == QLatin1Char('e'));
    if (k > i && !more) {
      tok.Kind = TTokenKind::Number;
      tok.Number = double(whole);
      return k;
    }
  }
  // Digits, decimal separator and exponent into a plain buffer, read without locale.
  std::string s;
  j = i;
  while (j < N && T[j].isDigit()) s += char(T[j++].unicode());
  if (j < N && T[j] == D.Decimal) {
    s += '.';
    ++j;
    while (j < N && T[j].isDigit()) s += char(T[j++].unicode());
  }
  if (j < N && (T[j] == QLatin1Char('E') || T[j] == QLatin1Char('e'))) {
    int k = j + 1;
    if (k < N && (T[k] == QLatin1Char('+') || T[k] == QLatin1Char('-'))) ++k;
    if (k < N && T[k].isDigit()) {
      s += 'e';
      if (T[j + 1] == QLatin1Char('-')) s += '-';
      j = k;
      while (j < N && T[j].isDigit()) s += char(T[j++].unicode());
    }
  }
  if (s.front() == '.') s.insert(s.begin(), '0');
  tok.Kind = TTokenKind::Number;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), tok.Number);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(tok.Number))
    Fail(QStringLiteral("Bad number \"%1\"").arg(T.mid(i, j - i)), i);
  return j;
}

int TTokenStream::ReadOperator(int i, TTokenView& tok) {
  const QChar c = T[i];
  const QChar n = i + 1 < N ? T[i + 1] : QChar();
  auto one = [&](TTokenKind k) { tok.Kind = k; return i + 1; };
  if (c == D.ListSeparator) return one(TTokenKind::Comma);
  switch (c.unicode()) {
  case '+': return one(TTokenKind::Plus);
  case '-': return one(TTokenKind::Minus);
  case '*': return one(TTokenKind::Star);
  case '/': return one(TTokenKind::Slash);
  case '^': return one(TTokenKind::Caret);
  case '&': return one(TTokenKind::Amp);
  case '=': return one(TTokenKind::Eq);
  case '%': return one(TTokenKind::Percent);
  case ':': return one(TTokenKind::Colon);
  case '(': return one(TTokenKind::LParen);
  case ')': return one(TTokenKind::RParen);
  case '<':
    if (n == QLatin1Char('>')) { tok.Kind = TTokenKind::Ne; return i + 2; }
    if (n == QLatin1Char('=')) { tok.Kind = TTokenKind::Le; return i + 2; }
    return one(TTokenKind::Lt);
  case '>':
    if (n == QLatin1Char('=')) { tok.Kind = TTokenKind::Ge; return i + 2; }
    return one(TTokenKind::Gt);
  default: break;
  }
  Fail(QStringLiteral("Unexpected \"%1\"").arg(c), i);
}

std::vector<TToken> Tokenize(const QString& text, const TFormulaDialect& dialect) {
  TTokenStream stream(text, dialect);
  std::vector<TToken> out;
  do {
    const TTokenView t = stream.Next();
    out.push_back({t.Kind, t.Pos, t.Text.toString(), t.Book.toString(), t.Number});
  } while (out.back().Kind != TTokenKind::End);
  return out;
}

} // namespace zelvane::sheet
