#include "platform/sheet/io/FormulaText.h"
#include "platform/sheet/core/CellAddress.h"

namespace zelvane::sheet {

namespace {

bool IsBareSheetChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char(' ') ||
         c == QLatin1Char('$');
}

bool IsPlainFileName(const QString& name) {
  if (name.isEmpty()) return false;
  const QChar f = name[0];
  if (!((f >= QLatin1Char('A') && f <= QLatin1Char('Z')) || (f >= QLatin1Char('a') && f <= QLatin1Char('z')) ||
        f == QLatin1Char('_')))
    return false;
  for (QChar c : name)
    if (!((c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('_') || c == QLatin1Char('.')))
      return false;
  // Names that read as a cell (AB12) or a R1C1 address need quotes.
  int i = 0;
  while (i < name.size() && name[i].isLetter()) ++i;
  if (i > 0 && i < name.size() && i <= 3) {
    bool digits = true;
    for (int j = i; j < name.size(); ++j) digits = digits && name[j].isDigit();
    if (digits) return false;
  }
  if (name.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
      name.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0)
    return false;
  const QString u = name.toUpper();
  if (u.startsWith(QLatin1Char('R')) || u.startsWith(QLatin1Char('C'))) {
    bool rc = true;
    for (QChar c : u) rc = rc && (c == QLatin1Char('R') || c == QLatin1Char('C') || c.isDigit());
    if (rc) return false;
  }
  return true;
}

QString Quote(const QString& s) {
  QString q = s;
  q.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + q + QLatin1Char('\'');
}

// Reads a quoted name starting at text[i] == '\''; returns the index after the closing quote.
int ReadQuoted(const QString& text, int i, QString& name) {
  name.clear();
  const QStringView t(text);
  int j = i + 1;
  while (true) {
    const qsizetype q = t.indexOf(QLatin1Char('\''), j);
    if (q < 0) {
      name += t.mid(j);
      return -1;
    }
    name += t.mid(j, q - j);
    if (q + 1 < t.size() && t[q + 1] == QLatin1Char('\'')) {
      name += QLatin1Char('\'');
      j = int(q) + 2;
      continue;
    }
    return int(q) + 1;
  }
}

int ReadString(const QString& text, int i) {
  int j = i + 1;
  while (j < text.size()) {
    if (text[j] == QLatin1Char('"')) {
      if (j + 1 < text.size() && text[j + 1] == QLatin1Char('"')) {
        j += 2;
        continue;
      }
      return j + 1;
    }
    ++j;
  }
  return int(text.size());
}

void AppendCanonicalPrefix(QString& out, QStringView book, QStringView sheet) {
  bool bare = !sheet.isEmpty() && !sheet[0].isSpace() && !sheet.back().isSpace();
  for (QChar c : sheet) bare = bare && IsBareSheetChar(c);
  if (!bare) out += QLatin1Char('\'');
  const auto quoted = [&](QStringView part) {
    if (bare) {
      out += part;
      return;
    }
    for (qsizetype from = 0;;) {
      const qsizetype q = part.indexOf(QLatin1Char('\''), from);
      out += part.mid(from, q < 0 ? -1 : q - from);
      if (q < 0) break;
      out += QLatin1String("''");
      from = q + 1;
    }
  };
  if (!book.isEmpty()) {
    out += QLatin1Char('[');
    quoted(book);
    out += QLatin1Char(']');
  }
  quoted(sheet);
  out += bare ? QLatin1String("!") : QLatin1String("'!");
}

QString BookOf(const QString& inBrackets, const std::vector<QString>& books) {
  bool ok = false;
  const int n = inBrackets.toInt(&ok);
  if (ok && n >= 1 && n <= int(books.size())) return books[n - 1];
  if (ok && n == 0) return QString(); // [0]: this book
  return ok ? inBrackets : TableNameOfTarget(inBrackets);
}

// Splits "[book]Sheet" into its parts.
void SplitBook(const QString& prefix, QString& book, QString& sheet) {
  book.clear();
  sheet = prefix;
  if (prefix.startsWith(QLatin1Char('['))) {
    const int close = prefix.indexOf(QLatin1Char(']'));
    if (close > 0) {
      book = prefix.mid(1, close - 1);
      sheet = prefix.mid(close + 1);
    }
  }
}

} // namespace

QString TableNameOfTarget(const QString& target) {
  QString t = target;
  t.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const int slash = t.lastIndexOf(QLatin1Char('/'));
  return slash >= 0 ? t.mid(slash + 1) : t;
}

QString FileToCanonicalFormula(const QString& text, const std::vector<QString>& books) {
  // Most formulas need nothing: no quoted or external sheet, no blank, no "_xlfn." prefix.
  bool plain = !text.startsWith(QLatin1Char('='));
  for (QChar c : text)
    if (c == QLatin1Char('\'') || c == QLatin1Char('[') || c == QLatin1Char('_') || c.isSpace()) {
      plain = false;
      break;
    }
  if (plain) return text;
  QString out;
  out.reserve(text.size());
  const QStringView view(text);
  const int n = int(text.size());
  int i = 0;
  if (i < n && text[i] == QLatin1Char('=')) ++i;
  const auto special = [](QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'') || c == QLatin1Char('[') || c == QLatin1Char('_') || c.isSpace();
  };
  while (i < n) {
    if (!special(text[i])) { // a run of characters copied as they are
      int j = i + 1;
      while (j < n && !special(text[j])) ++j;
      out += view.mid(i, j - i);
      i = j;
      continue;
    }
    const QChar c = text[i];
    if (c == QLatin1Char('"')) {
      const int e = ReadString(text, i);
      out += view.mid(i, e - i);
      i = e;
    } else if (c == QLatin1Char('\'')) {
      QString name;
      const int e = ReadQuoted(text, i, name);
      if (e < 0 || e >= n || text[e] != QLatin1Char('!')) { // not a sheet prefix: leave it to the parser
        out += view.mid(i);
        break;
      }
      QString book, sheet;
      SplitBook(name, book, sheet);
      AppendCanonicalPrefix(out, book.isEmpty() ? QString() : BookOf(book, books), sheet);
      i = e + 1;
    } else if (c == QLatin1Char('[')) {
      const int close = text.indexOf(QLatin1Char(']'), i);
      int j = close + 1;
      while (close > 0 && j < n && text[j] != QLatin1Char('!') && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('_') || text[j] == QLatin1Char('.')))
        ++j;
      if (close < 0 || j >= n || text[j] != QLatin1Char('!')) {
        out += c;
        ++i;
        continue;
      }
      AppendCanonicalPrefix(out, BookOf(text.mid(i + 1, close - i - 1), books), view.mid(close + 1, j - close - 1));
      i = j + 1;
    } else if (c.isSpace()) {
      ++i;
    } else if (c == QLatin1Char('_') && (view.mid(i, 6).compare(QLatin1String("_xlfn."), Qt::CaseInsensitive) == 0 ||
                                         view.mid(i, 6).compare(QLatin1String("_xlws."), Qt::CaseInsensitive) == 0) &&
               (i == 0 || !(text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('.')))) {
      i += 6;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

QString CanonicalToFileFormula(const QString& text,
                               const std::function<int(const QString& book, const QString& sheet)>& bookIndex) {
  if (!text.contains(QLatin1Char('!')) && !text.startsWith(QLatin1Char('='))) return text;
  QString out;
  out.reserve(text.size() + 8);
  const int n = int(text.size());
  int copied = 0;
  int i = 0;
  if (i < n && text[i] == QLatin1Char('=')) copied = i = 1;
  while (i < n) {
    const QChar c = text[i];
    if (c == QLatin1Char('"')) {
      i = ReadString(text, i);
    } else if (c == QLatin1Char('\'')) {
      QString name;
      const int e = ReadQuoted(text, i, name);
      if (e < 0 || e >= n || text[e] != QLatin1Char('!')) break;
      QString book, sheet;
      SplitBook(name, book, sheet);
      out += text.mid(copied, i - copied);
      const QString b = book.isEmpty() ? QString() : QStringLiteral("[%1]").arg(bookIndex(book, sheet));
      out += IsPlainFileName(sheet) ? b + sheet + QLatin1Char('!') : Quote(b + sheet) + QLatin1Char('!');
      copied = i = e + 1;
    } else if (c == QLatin1Char('[')) {
      // "[book]Sheet!" or "[book]'Sheet'!": the book runs to the first "]", as the formula reads it
      // (a book name may hold "[").
      const int close = int(text.indexOf(QLatin1Char(']'), i));
      if (close < 0) break;
      const QString book = text.mid(i + 1, close - i - 1);
      QString sheet;
      int e = close + 1;
      if (e < n && text[e] == QLatin1Char('\'')) {
        e = ReadQuoted(text, e, sheet);
      } else {
        while (e < n && IsBareSheetChar(text[e]) && text[e] != QLatin1Char('!')) ++e;
        sheet = text.mid(close + 1, e - close - 1);
      }
      if (e < 0 || e >= n || text[e] != QLatin1Char('!') || sheet.isEmpty()) {
        i = close + 1;
        continue;
      }
      out += text.mid(copied, i - copied);
      const QString b = QStringLiteral("[%1]").arg(bookIndex(book, sheet));
      out += IsPlainFileName(sheet) ? b + sheet + QLatin1Char('!') : Quote(b + sheet) + QLatin1Char('!');
      copied = i = e + 1;
    } else if (c == QLatin1Char('#')) {
      // error literals end with "!" or "?"
      int j = i + 1;
      while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('/'))) ++j;
      i = j < n && (text[j] == QLatin1Char('!') || text[j] == QLatin1Char('?')) ? j + 1 : j;
    } else if (c == QLatin1Char('!')) {
      int start = i;
      while (start > copied && IsBareSheetChar(text[start - 1]) && text[start - 1] != QLatin1Char('$')) --start;
      // A run may not start with a blank: the blanks belong to the name only inside it.
      QString book;
      int prefixStart = start;
      if (start > copied && text[start - 1] == QLatin1Char(']')) {
        const int open = text.lastIndexOf(QLatin1Char('['), start - 1);
        if (open >= copied) {
          book = text.mid(open + 1, start - 1 - open - 1);
          prefixStart = open;
        }
      }
      const QString sheet = text.mid(start, i - start);
      out += text.mid(copied, prefixStart - copied);
      const QString b = book.isEmpty() ? QString() : QStringLiteral("[%1]").arg(bookIndex(book, sheet));
      out += IsPlainFileName(sheet) ? b + sheet + QLatin1Char('!') : Quote(b + sheet) + QLatin1Char('!');
      copied = i = i + 1;
    } else {
      ++i;
    }
  }
  out += text.mid(copied);
  return out;
}

namespace {

struct TRefPart {
  bool AbsCol = false, AbsRow = false;
  int Col = 0, Row = 0; // 0 when the part has none
};

// "$AB$12", "AB12", "$AB", "12"; false when the run is none of these.
bool ParseRefPart(const QString& run, TRefPart& part) {
  int i = 0;
  const int n = int(run.size());
  part = {};
  if (i < n && run[i] == QLatin1Char('$')) {
    part.AbsCol = true;
    ++i;
  }
  int letters = 0;
  int col = 0;
  while (i < n && run[i].isLetter() && run[i].unicode() < 128) {
    col = col * 26 + (run[i].toUpper().unicode() - 'A' + 1);
    ++letters;
    ++i;
    if (letters > 3) return false;
  }
  if (letters == 0) {
    // a row number alone: "$12" or "12"
    part.AbsRow = part.AbsCol;
    part.AbsCol = false;
  } else {
    part.Col = col;
    if (i < n && run[i] == QLatin1Char('$')) {
      part.AbsRow = true;
      ++i;
    }
  }
  int digits = 0;
  int row = 0;
  while (i < n && run[i].isDigit()) {
    row = row * 10 + run[i].digitValue();
    if (++digits > 7) return false;
    ++i;
  }
  if (i != n) return false;
  part.Row = row;
  if (letters == 0 && digits == 0) return false;
  if (letters > 0 && digits == 0 && part.AbsRow) return false;
  if (part.Col > kMaxCols || part.Row > kMaxRows) return false;
  return true;
}

QString PrintRefPart(const TRefPart& p) {
  QString s;
  if (p.Col) {
    if (p.AbsCol) s += QLatin1Char('$');
    s += ColumnLetters(p.Col);
  }
  if (p.Row) {
    if (p.AbsRow) s += QLatin1Char('$');
    s += QString::number(p.Row);
  }
  return s;
}

bool IsRunChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('.') || c == QLatin1Char('$'); }

} // namespace

QString ShiftFileFormula(const QString& text, int rows, int cols) {
  if (rows == 0 && cols == 0) return text;
  QString out;
  const int n = int(text.size());
  int i = 0;
  while (i < n) {
    const QChar c = text[i];
    if (c == QLatin1Char('"')) {
      const int e = ReadString(text, i);
      out += text.mid(i, e - i);
      i = e;
      continue;
    }
    if (c == QLatin1Char('\'')) {
      QString name;
      const int e = ReadQuoted(text, i, name);
      if (e < 0) {
        out += text.mid(i);
        break;
      }
      out += text.mid(i, e - i);
      i = e;
      continue;
    }
    if (c == QLatin1Char('[')) {
      const int close = text.indexOf(QLatin1Char(']'), i);
      const int e = close < 0 ? n : close + 1;
      out += text.mid(i, e - i);
      i = e;
      continue;
    }
    if (c == QLatin1Char('#')) { // error literal
      int j = i + 1;
      while (j < n && (text[j].isLetterOrNumber() || text[j] == QLatin1Char('/'))) ++j;
      if (j < n && (text[j] == QLatin1Char('!') || text[j] == QLatin1Char('?'))) ++j;
      out += text.mid(i, j - i);
      i = j;
      continue;
    }
    if (!IsRunChar(c)) {
      out += c;
      ++i;
      continue;
    }
    int j = i;
    while (j < n && IsRunChar(text[j])) ++j;
    const QString run = text.mid(i, j - i);
    const bool prevDigitContext = i > 0 && (text[i - 1].isLetterOrNumber() || text[i - 1] == QLatin1Char('.'));
    const bool isFunctionOrSheet = j < n && (text[j] == QLatin1Char('(') || text[j] == QLatin1Char('!'));
    TRefPart a;
    if (prevDigitContext || isFunctionOrSheet || !ParseRefPart(run, a)) {
      out += run;
      i = j;
      continue;
    }
    // Whole rows or columns come in pairs around ":".
    const bool partial = a.Col == 0 || a.Row == 0;
    TRefPart b;
    int k = j;
    bool pair = false;
    if (partial && k < n && text[k] == QLatin1Char(':')) {
      int m = k + 1;
      while (m < n && IsRunChar(text[m])) ++m;
      if (ParseRefPart(text.mid(k + 1, m - k - 1), b) && (b.Col == 0) == (a.Col == 0) && (b.Row == 0) == (a.Row == 0)) {
        pair = true;
        k = m;
      }
    }
    if (partial && !pair) { // a plain number or name
      out += run;
      i = j;
      continue;
    }
    bool lost = false;
    auto shift = [&](TRefPart& p) {
      if (p.Col) {
        if (!p.AbsCol) p.Col += cols;
        if (p.Col < 1 || p.Col > kMaxCols) lost = true;
      }
      if (p.Row) {
        if (!p.AbsRow) p.Row += rows;
        if (p.Row < 1 || p.Row > kMaxRows) lost = true;
      }
    };
    shift(a);
    if (pair) shift(b);
    if (lost)
      out += QLatin1String("#REF!");
    else
      out += pair ? PrintRefPart(a) + QLatin1Char(':') + PrintRefPart(b) : PrintRefPart(a);
    i = pair ? k : j;
  }
  return out;
}

} // namespace zelvane::sheet
