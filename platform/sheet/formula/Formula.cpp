#include "platform/sheet/formula/Formula.h"

#include <QHash>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zelvane::sheet {

namespace {

// Adds sign * (row, col) to the coordinates that move with the cell.
void MoveRelative(TFormula& f, int row, int col) {
  for (TNode& n : f.Nodes) {
    if ((n.Kind != TNodeKind::Ref && n.Kind != TNodeKind::Area) || (n.Flags & kRefDeleted)) continue;
    if (n.Kind == TNodeKind::Ref) n.R.Row2 = n.R.Row, n.R.Col2 = n.R.Col;
    if (RelativeRow1(n)) n.R.Row += row;
    if (RelativeCol1(n)) n.R.Col += col;
    if (RelativeRow2(n)) n.R.Row2 += row;
    if (RelativeCol2(n)) n.R.Col2 += col;
  }
}

std::uint64_t Mix(std::uint64_t h, std::uint64_t v) {
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

} // namespace

void AnchorFormula(TFormula& f, int row, int col) {
  if (f.Flags & kFormulaAnchored) return;
  MoveRelative(f, -row, -col);
  f.Flags |= kFormulaAnchored;
}

void UnanchorFormula(TFormula& f, int row, int col) {
  if (!(f.Flags & kFormulaAnchored)) return;
  MoveRelative(f, row, col);
  f.Flags &= ~kFormulaAnchored;
}

bool SameShape(const TFormula& a, const TFormula& b) {
  if (a.Root != b.Root || (a.Flags & ~kFormulaInterned) != (b.Flags & ~kFormulaInterned) ||
      a.Nodes.size() != b.Nodes.size() || a.Args != b.Args || a.Strings != b.Strings || a.Links.size() != b.Links.size())
    return false;
  // Byte for byte: equal bytes are equal nodes (the reverse may miss, which only shares less).
  if (std::memcmp(a.Nodes.data(), b.Nodes.data(), a.Nodes.size() * sizeof(TNode)) != 0) return false;
  for (std::size_t i = 0; i < a.Links.size(); ++i) {
    const TSheetLink& x = a.Links[i];
    const TSheetLink& y = b.Links[i];
    if (x.Target != y.Target || x.Deleted != y.Deleted || x.Book != y.Book || x.Sheet != y.Sheet) return false;
  }
  return true;
}

std::uint64_t ReferenceHash(std::uint32_t node, std::int32_t row, std::int32_t col, std::int32_t row2, std::int32_t col2) {
  auto spread = [](std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdULL;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ULL;
    return x ^ (x >> 33);
  };
  const std::uint64_t first = std::uint64_t(std::uint32_t(row)) << 32 | std::uint32_t(col);
  const std::uint64_t second = std::uint64_t(std::uint32_t(row2)) << 32 | std::uint32_t(col2);
  return spread(spread(first + node * 0x9e3779b97f4a7c15ULL) ^ second);
}

std::uint64_t ShapeHash(const TFormula& f) {
  std::uint64_t h = Mix(f.Nodes.size(), f.Root);
  // Four words of a node mixed side by side, then together. The coordinates of references are
  // hashed apart and added, so that a formula made by moving references can add up its hash.
  static_assert(sizeof(TNode) == 32 && offsetof(TNode, R) == 8);
  std::uint64_t lane[4] = {h, h + 1, h + 2, h + 3};
  std::uint64_t references = 0;
  const auto* bytes = reinterpret_cast<const unsigned char*>(f.Nodes.data());
  for (std::size_t i = 0; i < f.Nodes.size(); ++i) {
    std::uint64_t w[4];
    std::memcpy(w, bytes + i * sizeof(TNode), sizeof w);
    const TNode& n = f.Nodes[i];
    if (n.Kind == TNodeKind::Ref || n.Kind == TNodeKind::Area) {
      references += ReferenceHash(std::uint32_t(i), n.R.Row, n.R.Col, n.R.Row2, n.R.Col2);
      w[1] = w[2] = 0;
    }
    for (int k = 0; k < 4; ++k) lane[k] = Mix(lane[k], w[k]);
  }
  for (std::uint64_t l : lane) h = Mix(h, l);
  for (std::uint32_t a : f.Args) h = Mix(h, a);
  for (const QString& s : f.Strings) h = Mix(h, qHash(s));
  for (const TSheetLink& l : f.Links) h = Mix(h, qHash(l.Sheet) ^ qHash(l.Book));
  return h + references;
}

namespace {

// Characters as the formula lexer sees them: identifiers (cells, names, functions, sheets) run
// over letters, digits and "_.$\\"; anything beyond ASCII counts as part of a run, which can only
// make a run longer and so keep more text as it is. Sheet names run over spaces and quotes too.
enum : std::uint8_t { kIdent = 1, kSheetName = 2, kLetter = 4, kDigit = 8, kQuoting = 16, kKeepsCorner = 32 };

constexpr std::array<std::uint8_t, 128> MakeCharClasses() {
  std::array<std::uint8_t, 128> t{};
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = t[c + 32] = kIdent | kSheetName | kLetter;
  for (int c = '0'; c <= '9'; ++c) t[c] = kIdent | kSheetName | kDigit;
  for (char c : {'_', '.', '$', '\\'}) t[std::size_t(c)] = kIdent | kSheetName;
  t[' '] = kSheetName | kKeepsCorner;
  t['\''] = kSheetName | kQuoting;
  t['"'] = t['['] = kQuoting;
  t[':'] = kKeepsCorner;
  return t;
}
constexpr std::array<std::uint8_t, 128> kCharClasses = MakeCharClasses();

template <class Ch>
std::uint8_t CharClass(Ch c) {
  const unsigned u = unsigned(c);
  return u < 128 ? kCharClasses[u] : std::uint8_t(kIdent | kSheetName);
}
// A byte of UTF-8 text: one look-up, the bytes of other characters as letters of a name.
constexpr std::array<std::uint8_t, 256> MakeByteClasses() {
  std::array<std::uint8_t, 256> t{};
  for (std::size_t u = 0; u < 256; ++u) t[u] = u < 128 ? kCharClasses[u] : std::uint8_t(kIdent | kSheetName);
  return t;
}
constexpr std::array<std::uint8_t, 256> kByteClasses = MakeByteClasses();
template <>
std::uint8_t CharClass(unsigned char c) { return kByteClasses[c]; }

struct TCellWord {
  bool AbsCol = false, AbsRow = false;
  int Col = 0, Row = 0;
};

// "$AB$12" as the parser reads a cell: up to three letters within the sheet, a row within it.
template <class Ch>
bool CellWord(const Ch* s, std::size_t n, TCellWord& w) {
  std::size_t i = 0;
  w = {};
  if (i < n && s[i] == Ch('$')) w.AbsCol = true, ++i;
  const std::size_t ls = i;
  while (i < n && (CharClass(s[i]) & kLetter)) {
    if (i - ls == 3) return false; // more letters than a column has
    w.Col = w.Col * 26 + ((int(s[i]) | 0x20) - 'a' + 1);
    ++i;
  }
  if (i == ls || w.Col > kMaxCols) return false;
  if (i < n && s[i] == Ch('$')) w.AbsRow = true, ++i;
  const std::size_t ds = i;
  long long r = 0;
  while (i < n && (CharClass(s[i]) & kDigit)) {
    r = r * 10 + (int(s[i]) - '0');
    if (r > kMaxRows) return false;
    ++i;
  }
  w.Row = int(r);
  return i > ds && i == n && r >= 1;
}

// 1 for a column ("AB"), 2 for a row ("12") without "$", as whole columns or rows are written.
template <class Ch>
int LineWord(const Ch* s, std::size_t n) {
  std::size_t letters = 0, digits = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t k = CharClass(s[i]);
    letters += (k & kLetter) != 0;
    digits += (k & kDigit) != 0;
  }
  if (n == 0) return 0;
  return letters == n ? 1 : digits == n ? 2 : 0;
}

// The key is written into a buffer of the thread with room for the longest key a text can give:
// a character takes up to 3 bytes, a cell word of 2 characters up to 2 + 2 * 12, a whole line of
// 1 character up to 1 + 2 + 11.
constexpr std::size_t kKeyBytesPerChar = 16;

template <class Ch>
char* PutChar(char* p, Ch c) {
  const unsigned u = unsigned(c);
  if (u >= 5 && u < 128) {
    *p++ = char(u);
    return p;
  }
  *p++ = '\x03';
  *p++ = char(u & 0xFF);
  *p++ = char((u >> 8) & 0xFF);
  return p;
}

// "$12" for an absolute coordinate, "-3" for an offset from the cell.
char* PutCoordinate(char* p, bool absolute, int value) {
  if (absolute) *p++ = '$';
  return std::to_chars(p, p + 12, value).ptr;
}

// Where ShapeKey writes the coordinates of cells: as text into the key, or apart (with the places
// of the row numbers that move, when asked).
struct TCoordinatesInKey {
  char* Put(char* p, bool absolute, int value) { return PutCoordinate(p, absolute, value); }
  void MovingRow(std::size_t, std::size_t, int) {}
};
struct TCoordinatesApart {
  std::vector<int>& Coordinates;
  std::vector<TRowNumber>* Rows = nullptr;
  char* Put(char* p, bool absolute, int value) {
    if (absolute) *p++ = '$';
    Coordinates.push_back(value);
    return p;
  }
  void MovingRow(std::size_t offset, std::size_t length, int row) {
    if (Rows) Rows->push_back({std::uint32_t(offset), std::uint32_t(length), row});
  }
};

template <class Ch, class Sink>
bool ShapeKey(const Ch* s, std::size_t n, int row, int col, std::string& key, Sink sink) {
  thread_local std::vector<char> buffer;
  if (buffer.size() < kKeyBytesPerChar * n + kKeyBytesPerChar) buffer.resize(kKeyBytesPerChar * n + kKeyBytesPerChar);
  char* const begin = buffer.data();
  char* p = begin;
  bool pending = false; // a cell followed by ":" waits for the other corner
  TCellWord corner;
  std::size_t i = 0;
  while (i < n) {
    const Ch c = s[i];
    const std::uint8_t kind = CharClass(c);
    if (kind & kQuoting) {
      // Texts, quoted sheet names and book names as they are.
      const Ch close = c == Ch('[') ? Ch(']') : c;
      p = PutChar(p, s[i++]);
      while (i < n && s[i] != close) p = PutChar(p, s[i++]);
      if (i < n) p = PutChar(p, s[i++]);
      pending = false;
      continue;
    }
    if (!(kind & kIdent)) {
      if (!(kind & kKeepsCorner)) pending = false;
      p = PutChar(p, s[i++]);
      continue;
    }
    std::size_t j = i + 1;
    while (j < n && (CharClass(s[j]) & kIdent)) ++j;
    // Not a cell: a sheet name before "!", a function before "(", a number or a name.
    std::size_t e = j;
    while (e < n && (CharClass(s[e]) & kSheetName)) ++e;
    std::size_t k = j;
    while (k < n && s[k] == Ch(' ')) ++k;
    TCellWord w;
    const bool cell = (e >= n || s[e] != Ch('!')) && (k >= n || s[k] != Ch('(')) && (i == 0 || s[i - 1] != Ch(']')) &&
                      CellWord(s + i, j - i, w);
    if (!cell) {
      // Whole columns and rows ("B:C", "2:5") move with the cell unless fixed by "$": the key
      // holds them as written and the cell's column (row), so that only that column (row) shares.
      std::size_t before = i;
      while (before > 0 && s[before - 1] == Ch(' ')) --before;
      const bool ranged = (k < n && s[k] == Ch(':')) || (before > 0 && s[before - 1] == Ch(':'));
      const int line = ranged ? LineWord(s + i, j - i) : 0;
      for (; i < j; ++i) p = PutChar(p, s[i]);
      if (line) {
        *p++ = '\x04';
        p = PutCoordinate(p, false, line == 1 ? col : row);
        *p++ = '\x04';
      }
      pending = false;
      continue;
    }
    if (pending && (w.AbsCol != corner.AbsCol || w.AbsRow != corner.AbsRow)) {
      key.clear();
      return false;
    }
    *p++ = '\x01';
    p = sink.Put(p, w.AbsCol, w.AbsCol ? w.Col : w.Col - col);
    *p++ = '\x02';
    p = sink.Put(p, w.AbsRow, w.AbsRow ? w.Row : w.Row - row);
    if (!w.AbsRow) {
      std::size_t digits = j;
      while (digits > i && (CharClass(s[digits - 1]) & kDigit)) --digits;
      sink.MovingRow(digits, j - digits, w.Row);
    }
    i = j;
    pending = k < n && s[k] == Ch(':');
    corner = w;
  }
  key.assign(begin, std::size_t(p - begin));
  return true;
}

// False when the coordinate falls outside the sheet.
bool AppendNumber(std::string& out, std::string_view key, std::size_t& i, int base, bool letters) {
  bool absolute = false;
  if (i < key.size() && key[i] == '$') absolute = true, ++i;
  long long v = 0;
  bool negative = false;
  if (i < key.size() && key[i] == '-') negative = true, ++i;
  while (i < key.size() && key[i] >= '0' && key[i] <= '9') v = v * 10 + (key[i++] - '0');
  if (negative) v = -v;
  if (!absolute) v += base;
  if (absolute) out += '$';
  if (!letters) {
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
    return v >= 1 && v <= kMaxRows;
  }
  char buf[8];
  int n = 0;
  for (long long c = v; c > 0 && n < 8; c = (c - 1) / 26) buf[n++] = char('A' + (c - 1) % 26);
  while (n > 0) out += buf[--n];
  return v >= 1 && v <= kMaxCols;
}

} // namespace

bool AppendShapeKeyText(std::string_view key, int row, int col, std::string& out) {
  bool inside = true;
  std::size_t i = 0;
  while (i < key.size()) {
    const char c = key[i];
    if (c == '\x01') {
      ++i;
      inside &= AppendNumber(out, key, i, col, true);
      if (i < key.size() && key[i] == '\x02') ++i;
      inside &= AppendNumber(out, key, i, row, false);
    } else if (c == '\x03') {
      if (i + 1 < key.size()) out += key[i + 1];
      i += 3;
    } else if (c == '\x04') {
      // the cell's column or row after a whole column or row: not part of the text
      const std::size_t close = key.find('\x04', i + 1);
      i = close == std::string_view::npos ? key.size() : close + 1;
    } else {
      out += c;
      ++i;
    }
  }
  return inside;
}

bool FormulaShapeKey(QStringView text, int row, int col, std::string& key) {
  return ShapeKey(text.utf16(), std::size_t(text.size()), row, col, key, TCoordinatesInKey{});
}

bool FormulaShapeKey(std::string_view utf8, int row, int col, std::string& key) {
  return ShapeKey(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), row, col, key, TCoordinatesInKey{});
}

bool FormulaPatternKey(QStringView text, int row, int col, std::string& pattern, std::vector<int>& coordinates) {
  coordinates.clear();
  return ShapeKey(text.utf16(), std::size_t(text.size()), row, col, pattern, TCoordinatesApart{coordinates});
}

void ShapeKeyOfPattern(std::string_view pattern, std::span<const int> coordinates, std::string& key) {
  key.resize(pattern.size() + coordinates.size() * 11);
  char* p = key.data();
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size();) {
    const char c = pattern[i];
    if (c == '\x03') { // an escaped character: its two bytes may be anything
      const std::size_t n = std::min<std::size_t>(3, pattern.size() - i);
      std::memcpy(p, pattern.data() + i, n);
      p += n, i += n;
      continue;
    }
    *p++ = c, ++i;
    if ((c == '\x01' || c == '\x02') && next < coordinates.size()) {
      if (i < pattern.size() && pattern[i] == '$') *p++ = '$', ++i;
      p = std::to_chars(p, p + 11, coordinates[next++]).ptr;
    }
  }
  key.resize(std::size_t(p - key.data()));
}

bool FormulaPatternKey(std::string_view utf8, int row, int col, std::string& pattern, std::vector<int>& coordinates,
                       std::vector<TRowNumber>* rows) {
  coordinates.clear();
  if (rows) rows->clear();
  return ShapeKey(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), row, col, pattern,
                  TCoordinatesApart{coordinates, rows});
}

bool MovedByRows(std::string_view before, const std::vector<TRowNumber>& rows, int by, std::string_view text) {
  // Digits stand for digits: the runs of names and cells, and so every token, stay where they were.
  std::size_t from = 0, at = 0;
  const auto same = [&](std::size_t length) { // (pieces of a few bytes: compared in place, eight at a time)
    if (text.size() - at < length) return false;
    const char* const a = text.data() + at;
    const char* const b = before.data() + from;
    const auto alike = [&](std::size_t k, auto word) {
      decltype(word) x, y;
      std::memcpy(&x, a + k, sizeof x);
      std::memcpy(&y, b + k, sizeof y);
      return x == y;
    };
    // (the last word of a piece read over the one before it when they overlap)
    if (length >= 8) {
      for (std::size_t k = 0; k + 8 < length; k += 8)
        if (!alike(k, std::uint64_t())) return false;
      if (!alike(length - 8, std::uint64_t())) return false;
    } else if (length >= 4) {
      if (!alike(0, std::uint32_t()) || !alike(length - 4, std::uint32_t())) return false;
    } else {
      for (std::size_t k = 0; k < length; ++k)
        if (a[k] != b[k]) return false;
    }
    at += length;
    return true;
  };
  for (const TRowNumber& n : rows) {
    if (!same(n.Offset - from)) return false;
    // The text's row there, read as the lexer reads it (a digit more than a row has ends in a
    // digit that the rest of Before, starting past the row, does not match).
    long long row = 0;
    const std::size_t first = at;
    while (at < text.size() && at - first < 8 && text[at] >= '0' && text[at] <= '9') row = row * 10 + (text[at++] - '0');
    if (at == first || row != (long long)n.Row + by || row < 1 || row > kMaxRows) return false;
    from = n.Offset + n.Length;
  }
  return text.size() - at == before.size() - from && same(before.size() - from);
}

} // namespace zelvane::sheet
