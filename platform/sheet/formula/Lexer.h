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

struct TToken {
  TTokenKind Kind = TTokenKind::End;
  int Pos = 0;        // 0-based start in the text
  QString Text;       // identifier, string content, error text, row range text, sheet name
  QString Book;       // sheet prefix: the book between brackets (may be empty)
  double Number = 0;
};

// The same with its texts as views into the formula text (or, for texts with doubled quotes, into
// copies the stream keeps): no text is copied for a token.
struct TTokenView {
  TTokenKind Kind = TTokenKind::End;
  int Pos = 0;
  QStringView Text;
  QStringView Book;
  double Number = 0;
};

// Tokens one at a time (a bad formula fails at its first bad token, however long the rest).
// Throws EFormulaError (empty Where, 1-based position) on characters that start no token.
// The text must outlive the stream; the tokens' texts last as long as both.
class TTokenStream {
public:
  TTokenStream(QStringView text, const TFormulaDialect& dialect);
  TTokenView Next(); // End once the text is used up

private:
  int ReadString(int i, TTokenView& tok);
  int ReadQuotedSheet(int i, TTokenView& tok, bool bookAllowed = true);
  int ReadBookPrefix(int i, TTokenView& tok);
  int ReadError(int i, TTokenView& tok);
  int ReadNumberOrRows(int i, TTokenView& tok);
  int ReadOperator(int i, TTokenView& tok);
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

// All tokens, the last one End.
std::vector<TToken> Tokenize(const QString& text, const TFormulaDialect& dialect);

// Characters of an unquoted sheet name run: letters (accents too), digits, "_", ".", "$", "'",
// "\\" and blank.
bool IsSheetNameChar(QChar c);

} // namespace zelvane::sheet
