#pragma once
// Splits formula text into tokens, in the canonical or a regional dialect.
#include <QChar>
#include <QString>
#include <QStringView>
#include <vector>

namespace zelvane::sheet {

// Canonical: "." for decimals, "," between arguments. Regional: the settings' separators.
struct TFormulaDialect {
  QChar Decimal = QLatin1Char('.');
  QChar ListSeparator = QLatin1Char(',');
  static TFormulaDialect Canonical() { return {}; }
  static TFormulaDialect Regional();
};

enum class TTokenKind {
  End, Number, String, Error, Ident, RowRange, SheetPrefix,
  Plus, Minus, Star, Slash, Caret, Amp, Eq, Ne, Lt, Le, Gt, Ge, Percent, Colon,
  LParen, RParen, Comma,
};

// Texts are views into the formula text (or, for texts with doubled quotes, into copies the
// stream keeps): no text is copied for a token.
struct TToken {
  TTokenKind Kind = TTokenKind::End;
  int Pos = 0;        // 0-based start in the text
  QStringView Text;   // identifier, string content, error text, row range text, sheet name
  QStringView Book;   // sheet prefix: the book between brackets (may be empty)
  double Number = 0;
};

// Tokens one at a time (a bad formula fails at its first bad token, however long the rest).
// Throws EFormulaError (empty Where, 1-based position) on characters that start no token.
// The text must outlive the stream; the tokens' texts last as long as both.
class TTokenStream {
public:
  TTokenStream(QStringView text, const TFormulaDialect& dialect);
  TToken Next(); // End once the text is used up

private:
  int ReadString(int i, TToken& tok);
  int ReadQuotedSheet(int i, TToken& tok, bool bookAllowed = true);
  int ReadBookPrefix(int i, TToken& tok);
  int ReadError(int i, TToken& tok);
  int ReadNumberOrRows(int i, TToken& tok);
  int ReadOperator(int i, TToken& tok);
  // End of the run of sheet-name characters that starts at i (i itself when there is none).
  int RunEnd(int i);
  QStringView Keep(QString text);

  QStringView T;
  TFormulaDialect D;
  int N;
  int Pos = 0;
  int FRunStart = -1, FRunEnd = -1; // the last run measured: every start inside it ends there
  std::vector<QString> FKept;
};

// Characters of an unquoted sheet name run: letters (accents too), digits, "_", ".", "$", "'",
// "\\" and blank.
bool IsSheetNameChar(QChar c);

} // namespace zelvane::sheet
