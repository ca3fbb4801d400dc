/*
 * Rewrites formula references between A1 addresses and "CELL(column code:row code)". The codes are
 * read from a sheet's last used row (column codes) and last used column (row codes). Books sit in
 * slots set by SetBook, and SetCurrent gives the book and sheet of unqualified references.
 * FormulaToCodes writes codes only where they lead back to the same cell. FormulaToRefs turns
 * codes back into addresses, or "#REF!", listing what failed in FUnresolved. Code lookups use
 * sorted indexes cached per sheet and direction.
 */
#include "main/dossier/ConvertClass.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/formula/Lexer.h"
#include "shared/Books.h"

#include <algorithm>

namespace zelvane::dossier {

namespace {

using sheet::TToken;
using sheet::TTokenKind;

// "CELL" is written in front of each code pair and is the only function name FormulaToRefs reads
// back.
const QString kCell = QStringLiteral("CELL");
const QString kRef = QStringLiteral("#REF!");

// "$C$12" -> column 3, row 12; false when the text is not a single cell address.
bool ReadCellAddress(const QString& text, int& column, int& row) {
  const int n = int(text.size());
  int i = 0;
  if (i < n && text[i] == u'$') ++i;
  const int letters = i;
  while (i < n && text[i].unicode() < 128 && text[i].isLetter()) ++i;
  // At most three ASCII letters are taken. The "$", letters, "$", digits sequence must use the
  // whole text, so "A1B" and "A1:B2" are refused.
  if (i == letters || i - letters > 3) return false;
  column = sheet::ColumnNumber(text.mid(letters, i - letters));
  if (i < n && text[i] == u'$') ++i;
  const int digits = i;
  // The digit loop stops once the value passes kMaxRows. That keeps the long long from overflowing
  // and leaves i short of n, so the address is refused.
  long long r = 0;
  while (i < n && text[i].isDigit() && r <= sheet::kMaxRows) r = r * 10 + text[i++].digitValue();
  if (i == digits || i != n || r < 1 || r > sheet::kMaxRows || column < 1) return false;
  row = int(r);
  return true;
}

// Codes are digits and "-": what the code form can carry and read back.
bool IsCodeText(const QString& code) {
  if (code.isEmpty()) return false;
  return std::all_of(code.begin(), code.end(), [](QChar c) { return (c >= u'0' && c <= u'9') || c == u'-'; });
}

// "(" code ":" code ")" from `open` (the "(" after "CELL"); the position after ")" or -1.
int ReadCodePair(const QString& text, int open, QString& columnCode, QString& rowCode) {
  const int n = int(text.size());
  auto readCode = [&](int i, QString& code) {
    const int start = i;
    while (i < n && ((text[i] >= u'0' && text[i] <= u'9') || text[i] == u'-')) ++i;
    code = text.mid(start, i - start);
    return i;
  };
  // Either code may come out empty, as in "CELL(:)". Such a pair still parses here and becomes
  // "#REF!" later, because FindCode refuses empty codes.
  if (open >= n || text[open] != u'(') return -1;
  int i = readCode(open + 1, columnCode);
  if (i >= n || text[i] != u':') return -1;
  i = readCode(i + 1, rowCode);
  if (i >= n || text[i] != u')') return -1;
  return i + 1;
}

// The digits of a run without leading zeros (empty for zero).
QStringView Significant(QStringView digits) {
  // Example: "0070" gives "70", and "000" gives an empty view.
  int i = 0;
  while (i < digits.size() && digits[i] == u'0') ++i;
  return digits.mid(i);
}

} // namespace

// Found carries the sheet. Missing means no book or no such sheet. UnknownBook means a qualifier
// named a book no slot matches.
struct TConvertClass::TTarget {
  enum TKind { Found, Missing, UnknownBook } Kind = Missing;
  const sheet::TSheet* Sheet = nullptr;
};

void TConvertClass::SetBook(int slot, sheet::TBook* book) {
  if (slot < 0 || slot >= kSlotCount) return;
  FBooks[size_t(slot)] = book;
  // Cached indexes are keyed by sheet address, so all of them are dropped whenever a slot changes.
  FIndexes.clear();
}

sheet::TBook* TConvertClass::Book(int slot) const { return slot >= 0 && slot < kSlotCount ? FBooks[size_t(slot)] : nullptr; }

void TConvertClass::SetCurrent(sheet::TBook* book, int sheet) {
  FCurrentBook = book;
  FCurrentSheet = sheet;
}

QString TConvertClass::ColumnLetters(int column) {
  QString out;
  // Bijective base 26: 28 gives 'B' from 27 % 26 = 1, then c = 27 / 26 = 1 gives 'A', so "AB".
  // Zero or a negative number gives "".
  for (long long c = column; c > 0; c = (c - 1) / 26) out.prepend(QChar(u'A' + int((c - 1) % 26)));
  return out;
}

// Compares digit runs; the single character after each run is skipped without being compared.
// "2-01" and "2-1" compare equal, and "1" sorts before "1-2" because it ends first.
int TConvertClass::CompareCodes(const QString& a, const QString& b) {
  int i = 0, j = 0;
  const int na = int(a.size()), nb = int(b.size());
  while (true) {
    const int sa = i, sb = j;
    while (i < na && a[i] >= u'0' && a[i] <= u'9') ++i;
    while (j < nb && b[j] >= u'0' && b[j] <= u'9') ++j;
    // Runs compared as whole numbers: by significant length, then digit by digit.
    const QStringView da = Significant(QStringView(a).mid(sa, i - sa));
    const QStringView db = Significant(QStringView(b).mid(sb, j - sb));
    if (da.size() != db.size()) return da.size() < db.size() ? -1 : 1;
    if (const int c = da.compare(db); c != 0) return c < 0 ? -1 : 1;
    ++i;
    ++j;
    const bool endA = i >= na, endB = j >= nb;
    if (endA && endB) return 0;
    if (endB) return 1;
    if (endA) return -1;
  }
}

int TConvertClass::SlotOfBookName(const QString& name) {
  // Doubled quotes are turned back into single ones before matching each slot's model file name.
  const QString wanted = QString(name).replace(QStringLiteral("''"), QStringLiteral("'"));
  if (wanted.isEmpty()) return -1;
  for (int slot = 0; slot < kSlotCount; ++slot)
    if (shared::ModelFileName(slot, true) == wanted) return slot;
  return -1;
}

// Unqualified references use the current book and sheet. A qualifier without a book looks its
// sheet up by name in the current book; one with a book first maps the name to a slot.
TConvertClass::TTarget TConvertClass::Resolve(bool qualified, bool hasBook, const QString& book, const QString& sheet) const {
  TTarget t;
  sheet::TBook* b = FCurrentBook;
  if (qualified && hasBook) {
    const int slot = SlotOfBookName(book);
    if (slot < 0) {
      t.Kind = TTarget::UnknownBook;
      return t;
    }
    b = FBooks[size_t(slot)];
  }
  if (!b) return t;
  const int index = qualified ? b->FindSheet(sheet) : FCurrentSheet;
  if (index < 1 || index > b->NumSheets()) return t;
  t.Kind = TTarget::Found;
  t.Sheet = &b->SheetObject(index);
  return t;
}

const TConvertClass::TCodeIndex& TConvertClass::Index(const sheet::TSheet& sheet, bool columns) {
  TCodeIndex& index = FIndexes[{&sheet, columns}];
  const int last = columns ? sheet.LastRow() : sheet.LastCol();
  const int extent = columns ? sheet.LastCol() : sheet.LastRow();
  // The cached list is reused only while the code line and its length are unchanged. A sheet whose
  // code line is 0 is rebuilt on every call.
  if (index.Last == last && index.Extent == extent && last > 0) return index;
  index = TCodeIndex{last, extent, {}};
  // The last column (or row) holds the codes themselves and is never a target.
  for (int i = 1; i < extent; ++i) {
    QString code = columns ? sheet.Text(last, i) : sheet.Text(i, last);
    if (IsCodeText(code)) index.Codes.emplace_back(std::move(code), i);
  }
  // Codes that compare equal, such as "7" and "007", end up next to each other, so equal_range
  // returns them together.
  std::stable_sort(index.Codes.begin(), index.Codes.end(),
                   [](const auto& x, const auto& y) { return CompareCodes(x.first, y.first) < 0; });
  return index;
}

int TConvertClass::FindCode(const sheet::TSheet& sheet, bool columns, const QString& code) {
  if (!IsCodeText(code)) return 0;
  const TCodeIndex& index = Index(sheet, columns);
  // Binary search for the codes that compare equal, then the first one written exactly alike.
  auto [from, to] = std::equal_range(index.Codes.begin(), index.Codes.end(), std::pair<QString, int>(code, 0),
                                     [](const auto& x, const auto& y) { return CompareCodes(x.first, y.first) < 0; });
  // Example: with "12500" in column 4 and "012500" in column 9, both compare equal, and looking up
  // "012500" returns 9. When the same text appears twice, the lower position wins. 0 means not
  // found.
  int found = 0;
  for (auto it = from; it != to; ++it)
    if (it->first == code && (found == 0 || it->second < found)) found = it->second;
  return found;
}

QString TConvertClass::CellToCodes(const TTarget& target, const QString& reference) {
  int column = 0, row = 0;
  if (target.Kind != TTarget::Found || !ReadCellAddress(reference, column, row)) return reference;
  const sheet::TSheet& s = *target.Sheet;
  const int lastRow = s.LastRow(), lastCol = s.LastCol();
  // The code row and code column themselves, and anything past them, keep their address.
  if (column >= lastCol || row >= lastRow) return reference;
  // Example: if columns 3 and 7 both carry code "300", a reference to column 7 stays an address,
  // because the lookup returns 3.
  const QString columnCode = s.Text(lastRow, column);
  const QString rowCode = s.Text(row, lastCol);
  // Only codes that lead back to this very cell are written.
  if (FindCode(s, true, columnCode) != column || FindCode(s, false, rowCode) != row) return reference;
  return kCell + u'(' + columnCode + u':' + rowCode + u')';
}

QString TConvertClass::CodesToCell(const TTarget& target, const QString& columnCode, const QString& rowCode, bool& found) {
  found = false;
  if (target.Kind != TTarget::Found) return kRef;
  const int column = FindCode(*target.Sheet, true, columnCode);
  const int row = FindCode(*target.Sheet, false, rowCode);
  // No "$" is written: column 3, row 12 comes back as "C12".
  if (column == 0 || row == 0) return kRef;
  found = true;
  return ColumnLetters(column) + QString::number(row);
}

namespace {

// The tokens of a canonical formula, the last one End; false when the engine could not have written it.
bool ReadTokens(const QString& formula, std::vector<TToken>& tokens) {
  try {
    tokens = sheet::Tokenize(formula, sheet::TFormulaDialect::Canonical());
    return true;
  } catch (const sheet::EFormulaError&) {
    return false;
  }
}

// The first token at or after `position`.
size_t TokenAt(const std::vector<TToken>& tokens, size_t from, int position) {
  while (tokens[from].Kind != TTokenKind::End && tokens[from].Pos < position) ++from;
  // The End token closes the list, so the scan stops there when no token starts at or after
  // `position`.
  return from;
}

} // namespace

QString TConvertClass::FormulaToCodes(const QString& formula) {
  std::vector<TToken> tokens;
  if (!ReadTokens(formula, tokens)) return formula;
  const TTarget current = Resolve(false, false, QString(), QString());
  QString out;
  out.reserve(formula.size() + 16);
  // `copied` marks how far `formula` has been written out. Text between translated references is
  // copied verbatim.
  int copied = 0;
  TTarget target = current;
  auto isReference = [&](size_t k) {
    int c = 0, r = 0;
    // The "(" check keeps a function name such as "LOG10" from being read as a cell address.
    // tokens[k + 1] exists because End closes the list.
    return tokens[k].Kind == TTokenKind::Ident && tokens[k + 1].Kind != TTokenKind::LParen && ReadCellAddress(tokens[k].Text, c, r);
  };
  auto translate = [&](size_t k) {
    out += QStringView(formula).mid(copied, tokens[k].Pos - copied);
    out += CellToCodes(target, tokens[k].Text);
    copied = tokens[k].Pos + int(tokens[k].Text.size());
  };
  for (size_t k = 0; tokens[k].Kind != TTokenKind::End; ++k) {
    const TToken& t = tokens[k];
    if (t.Kind == TTokenKind::SheetPrefix) {
      target = Resolve(true, !t.Book.isEmpty(), t.Book, t.Text);
      continue;
    }
    if (isReference(k)) {
      translate(k);
      // Both ends of a range live in the book and sheet written before the first.
      if (tokens[k + 1].Kind == TTokenKind::Colon && isReference(k + 2)) {
        translate(k + 2);
        k += 2;
      }
    }
    // A sheet prefix reaches only the reference right after it; any other token restores the
    // current sheet.
    target = current;
  }
  out += QStringView(formula).mid(copied);
  return out;
}

QString TConvertClass::FormulaToRefs(const QString& formula) {
  FUnresolved.clear();
  std::vector<TToken> tokens;
  if (!ReadTokens(formula, tokens)) return formula;
  const TTarget current = Resolve(false, false, QString(), QString());
  QString out;
  out.reserve(formula.size());
  int copied = 0;
  int prefixStart = -1;
  TTarget target = current;

  // One end of a reference at token k: a code reference "CELL(c:r)" or a name or cell as written.
  struct TEnd {
    int Start = -1, End = -1;
    bool Coded = false;
    QString ColumnCode, RowCode;
  };
  auto readEnd = [&](size_t k) {
    TEnd e;
    const TToken& t = tokens[k];
    if (t.Kind != TTokenKind::Ident) return e;
    e.Start = t.Pos;
    if (tokens[k + 1].Kind == TTokenKind::LParen) {
      // A name followed by "(" is a function call unless it is CELL with a readable code pair.
      // Such tokens give no end and are left as written.
      if (t.Text != kCell) return TEnd{};
      e.End = ReadCodePair(formula, tokens[k + 1].Pos, e.ColumnCode, e.RowCode);
      e.Coded = e.End >= 0;
      return e.Coded ? e : TEnd{};
    }
    e.End = t.Pos + int(t.Text.size());
    return e;
  };

  for (size_t k = 0; tokens[k].Kind != TTokenKind::End; ++k) {
    const TToken& t = tokens[k];
    if (t.Kind == TTokenKind::SheetPrefix) {
      target = Resolve(true, !t.Book.isEmpty(), t.Book, t.Text);
      prefixStart = t.Pos;
      continue;
    }
    const TEnd first = readEnd(k);
    if (first.End >= 0) {
      // A second end joined by ":" lives in the same book and sheet.
      size_t last = TokenAt(tokens, k, first.End);
      TEnd second;
      if (tokens[last].Kind == TTokenKind::Colon) second = readEnd(last + 1);
      const int end = second.End >= 0 ? second.End : first.End;
      // References without a coded end, or whose qualifier names an unknown book, stay in place.
      // `copied` is not moved, so they go out with the next copied span.
      if ((first.Coded || second.Coded) && target.Kind != TTarget::UnknownBook) {
        bool found = true;
        auto cell = [&](const TEnd& e) {
          if (!e.Coded) return formula.mid(e.Start, e.End - e.Start);
          bool ok = false;
          QString text = CodesToCell(target, e.ColumnCode, e.RowCode, ok);
          found = found && ok;
          return text;
        };
        QString translated = cell(first);
        if (second.End >= 0) translated += formula.mid(first.End, second.Start - first.End) + cell(second);
        // An error stands for the whole reference, qualifier and range included.
        const int start = found || prefixStart < 0 ? first.Start : prefixStart;
        if (!found) {
          FUnresolved << formula.mid(start, end - start);
          translated = kRef;
        }
        out += QStringView(formula).mid(copied, start - copied);
        out += translated;
        copied = end;
      }
      // k lands just before `end`, so the loop's increment resumes after the reference, past the
      // tokens inside "CELL(...)".
      k = TokenAt(tokens, k, end) - 1;
    }
    target = current;
    prefixStart = -1;
  }
  out += QStringView(formula).mid(copied);
  return out;
}

} // namespace zelvane::dossier
