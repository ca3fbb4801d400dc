#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/core/CellAddress.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvane::sheet {

double LeadingNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  if (i < text.size() && text[i] == '+') ++i;
  double d = 0;
  const auto r = std::from_chars(text.data() + i, text.data() + text.size(), d);
  return r.ec == std::errc() ? d : 0;
}

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Characters a scan stops at, by byte: one look-up a byte in the loops over names and values.
enum : std::uint8_t { kEndsName = 1, kEndsValue = 2, kEndsText = 4 };
constexpr std::array<char, 4> kValueStops{'"', '\'', '<', '&'};
constexpr std::array<char, 3> kTextStops{'<', '&', '\r'};
constexpr std::array<std::uint8_t, 256> MakeStops() {
  std::array<std::uint8_t, 256> t{};
  for (const char c : {' ', '\t', '\r', '\n', '>', '/', '='}) t[std::uint8_t(c)] |= kEndsName;
  for (const char c : kValueStops) t[std::uint8_t(c)] |= kEndsValue;
  for (const char c : kTextStops) t[std::uint8_t(c)] |= kEndsText;
  return t;
}
constexpr std::array<std::uint8_t, 256> kStops = MakeStops();
bool Stops(char c, std::uint8_t what) { return kStops[std::uint8_t(c)] & what; }

// The first byte of [i, end) that stops a text (What: kEndsText) or a value (kEndsValue), end
// when none: sixteen bytes at a time, the texts of formulas being tens of bytes long.
template <std::uint8_t What>
std::size_t SkipTo(const char* b, std::size_t i, std::size_t end) {
#if defined(__SSE2__)
  static_assert(What == kEndsText || What == kEndsValue);
  constexpr auto& stops = []() -> const auto& {
    if constexpr (What == kEndsText) return kTextStops;
    else return kValueStops;
  }();
  for (; i + 16 <= end; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    __m128i hit = _mm_setzero_si128();
    for (const char c : stops) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(v, _mm_set1_epi8(c)));
    if (const unsigned m = unsigned(_mm_movemask_epi8(hit))) return i + std::size_t(std::countr_zero(m));
  }
#endif
  while (i < end && !Stops(b[i], What)) ++i;
  return i;
}

// Names are a few characters: looked at in place, without a call.
std::string_view LocalName(std::string_view qname) {
  for (std::size_t i = 0; i < qname.size(); ++i)
    if (qname[i] == ':') return qname.substr(i + 1);
  return qname;
}

template <std::size_t N>
bool Is(std::string_view name, const char (&literal)[N]) {
  return name.size() == N - 1 && std::memcmp(name.data(), literal, N - 1) == 0;
}

void AppendUtf8(std::string& out, unsigned long cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | (cp >> 6));
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | (cp >> 12));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | (cp >> 18));
    out += char(0x80 | ((cp >> 12) & 0x3F));
    out += char(0x80 | ((cp >> 6) & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

// Numbers of attributes as atoi and strtoul read them; plain digits without a call.
bool PlainDigits(std::string_view v) {
  if (v.empty() || v.size() > 9) return false;
  for (const char c : v)
    if (c < '0' || c > '9') return false;
  return true;
}
int DigitsValue(std::string_view v) {
  int n = 0;
  for (const char c : v) n = n * 10 + (c - '0');
  return n;
}
int ToInt(std::string_view v) { return PlainDigits(v) ? DigitsValue(v) : std::atoi(std::string(v).c_str()); }
std::uint32_t ToUnsigned(std::string_view v) {
  return PlainDigits(v) ? std::uint32_t(DigitsValue(v)) : std::uint32_t(std::strtoul(std::string(v).c_str(), nullptr, 10));
}

// "AB12" -> row 12, col 28; false when malformed. The text ends at its first NUL.
bool ParseCellRef(std::string_view ref, int& row, int& col) {
  const char* s = ref.data();
  const char* const end = s + ref.size();
  col = 0;
  row = 0;
  int letters = 0;
  if (s < end && *s == '$') ++s;
  while (s < end && ((*s >= 'A' && *s <= 'Z') || (*s >= 'a' && *s <= 'z'))) {
    col = col * 26 + ((*s | 0x20) - 'a' + 1);
    if (++letters > 3) return false;
    ++s;
  }
  if (s < end && *s == '$') ++s;
  int digits = 0;
  while (s < end && *s >= '0' && *s <= '9') {
    row = row * 10 + (*s - '0');
    if (++digits > 7) return false;
    ++s;
  }
  return (s == end || *s == '\0') && letters > 0 && digits > 0;
}

class TScanner {
public:
  TScanner(const char* base, std::size_t begin, std::size_t end, std::atomic<std::int64_t>* budget)
      : B(base), P(begin), E(end), FBudget(budget) {}
  ~TScanner() {
    if (FBudget) FBudget->fetch_add(FBudgetLeft);
  }
  TScanner(const TScanner&) = delete;
  TScanner& operator=(const TScanner&) = delete;

  void Run(TSheetData& out) {
    while (true) {
      SkipMisc();
      if (P >= E) return;
      if (Starts("</")) Fail("unexpected end tag");
      Item(out);
    }
  }

  // The content of an element read a window at a time: the window is [P, E) of Base.
  void Rebase(const char* base, std::size_t begin, std::size_t end) {
    B = base;
    P = begin;
    E = end;
  }
  std::size_t Position() const { return P; }
  // Reads every whole item of the window; true once at Close (the element's end tag, P on it).
  // False where the window ends, P at the start of the item cut there, none of it kept. Final:
  // nothing follows the window, and an item cut there is an EScanError.
  bool RunWindow(TSheetData& out, std::string_view close, bool final) {
    while (true) {
      const std::size_t at = P, rows = out.Rows.size(), cells = out.Cells.size(), text = out.Text.size();
      const TTextSpan badRef = out.BadRef;
      try {
        SkipMisc();
        if (P >= E) return false;
        if (Starts("</")) {
          if (std::size_t(E - P) >= close.size() && std::memcmp(B + P, close.data(), close.size()) == 0) return true;
          Fail("unexpected end tag");
        }
        Item(out);
      } catch (const EScanError&) {
        if (final) throw;
        // (cut by the window's end, or wrong: read again with what follows)
        out.Rows.resize(rows);
        if (FBudget) FBudgetLeft += std::int64_t(out.Cells.size() - cells);
        out.Cells.resize(cells);
        out.Text.resize(text);
        out.BadRef = badRef;
        P = at;
        return false;
      }
    }
  }

private:
  // An element of the sheet's data whose start is at P.
  void Item(TSheetData& out) {
    const TTag tag = StartTag();
    if (Is(LocalName(tag.Name), "row")) Row(tag, out);
    else SkipContent(tag);
  }

  // A value is read in place unless it holds entities: then it is decoded into Decoded.
  struct TAttr {
    std::string_view Name;
    std::string_view Raw;
    std::string Decoded;
    bool HasEntities = false;
    std::string_view Value() const { return HasEntities ? std::string_view(Decoded) : Raw; }
  };
  // Attributes of the last start tag read are in FAttrs; callers use them before reading on.
  struct TTag {
    std::string_view Name;
    bool Empty = false;
  };

  [[noreturn]] void Fail(const char* what) const { throw EScanError(P, what); }
  bool Starts(const char* s) const {
    const std::size_t n = std::strlen(s);
    return P + n <= E && std::memcmp(B + P, s, n) == 0;
  }
  void Expect(char c) {
    if (P >= E || B[P] != c) Fail("malformed tag");
    ++P;
  }
  void SkipSpace() {
    while (P < E && IsSpace(B[P])) ++P;
  }
  void SkipPast(const char* end) {
    const std::size_t n = std::strlen(end);
    while (P + n <= E) {
      if (std::memcmp(B + P, end, n) == 0) {
        P += n;
        return;
      }
      ++P;
    }
    Fail("unterminated markup");
  }
  // Blanks, comments, processing instructions and stray text between elements.
  void SkipMisc() {
    while (P < E) {
      if (B[P] != '<') {
        ++P;
      } else if (P + 1 < E && B[P + 1] != '!' && B[P + 1] != '?') {
        return; // a tag, as nearly always
      } else if (Starts("<!--")) {
        SkipPast("-->");
      } else if (Starts("<?")) {
        SkipPast("?>");
      } else {
        return;
      }
    }
  }

  std::string_view Name() {
    const std::size_t start = P;
    while (P < E && !Stops(B[P], kEndsName)) ++P;
    if (P == start) Fail("missing name");
    return std::string_view(B + start, P - start);
  }

  // Raw text as it is, or with its line ends made "\n" as an XML parser does.
  void AppendRaw(std::size_t from, std::size_t to, std::string& out) const {
    if (!FLineEnds || !std::memchr(B + from, '\r', to - from)) {
      out.append(B + from, to - from);
      return;
    }
    for (std::size_t i = from; i < to; ++i) {
      if (B[i] != '\r') out += B[i];
      else if (i + 1 >= to || B[i + 1] != '\n') out += '\n';
    }
  }

  // Text from From to To, entities decoded.
  void Decode(std::size_t from, std::size_t to, std::string& out) const {
    for (std::size_t i = from; i < to;) {
      const void* amp = std::memchr(B + i, '&', to - i);
      const std::size_t stop = amp ? std::size_t(static_cast<const char*>(amp) - B) : to;
      AppendRaw(i, stop, out);
      i = stop;
      if (i >= to) break;
      const void* semi = std::memchr(B + i, ';', std::min<std::size_t>(to - i, 12));
      if (!semi) throw EScanError(i, "bad character reference");
      const std::size_t s = std::size_t(static_cast<const char*>(semi) - B);
      const std::string_view ent(B + i + 1, s - i - 1);
      if (ent == "lt") out += '<';
      else if (ent == "gt") out += '>';
      else if (ent == "amp") out += '&';
      else if (ent == "quot") out += '"';
      else if (ent == "apos") out += '\'';
      else if (ent.size() > 1 && ent[0] == '#') {
        char* stop = nullptr;
        const std::string digits(ent.substr(ent[1] == 'x' ? 2 : 1));
        const unsigned long cp = std::strtoul(digits.c_str(), &stop, ent[1] == 'x' ? 16 : 10);
        if (digits.empty() || *stop || cp == 0 || cp > 0x10FFFF) throw EScanError(i, "bad character reference");
        AppendUtf8(out, cp);
      } else {
        throw EScanError(i, "unknown entity");
      }
      i = s + 1;
    }
  }

  TTag StartTag() {
    Expect('<');
    TTag tag;
    tag.Name = Name();
    FAttrCount = 0;
    while (true) {
      SkipSpace();
      if (P >= E) Fail("unterminated tag");
      if (B[P] == '/') {
        ++P;
        Expect('>');
        tag.Empty = true;
        return tag;
      }
      if (B[P] == '>') {
        ++P;
        return tag;
      }
      if (FAttrCount == FAttrs.size()) FAttrs.emplace_back();
      TAttr& a = FAttrs[FAttrCount++];
      a.Name = Name();
      if (P + 1 < E && B[P] == '=' && (B[P + 1] == '"' || B[P + 1] == '\'')) {
        ++P; // name="value", as nearly always
      } else {
        SkipSpace();
        Expect('=');
        SkipSpace();
      }
      if (P >= E || (B[P] != '"' && B[P] != '\'')) Fail("attribute value without quotes");
      const char q = B[P++];
      const std::size_t start = P;
      // Values are short: one pass finds the closing quote, a "<" and the entities.
      bool lt = false, entities = false;
      while (true) {
        P = SkipTo<kEndsValue>(B, P, E);
        if (P >= E || B[P] == q) break;
        lt |= B[P] == '<';
        entities |= B[P] == '&';
        ++P;
      }
      if (P >= E) Fail("unterminated attribute value");
      if (lt) Fail("\"<\" in an attribute value");
      a.HasEntities = entities;
      if (entities) {
        a.Decoded.clear();
        Decode(start, P, a.Decoded);
      } else {
        a.Raw = std::string_view(B + start, P - start);
      }
      ++P;
    }
  }

  // "</name>" at At, as an end tag nearly always is written.
  bool PlainEndTagAt(std::size_t at, std::string_view name) const {
    const std::size_t n = name.size();
    return at + n + 3 <= E && B[at] == '<' && B[at + 1] == '/' && std::memcmp(B + at + 2, name.data(), n) == 0 && B[at + 2 + n] == '>';
  }  // The same for a name of one letter, compared in place.
  bool PlainEndTagAt(std::size_t at, char name) const {
    return at + 4 <= E && B[at] == '<' && B[at + 1] == '/' && B[at + 2] == name && B[at + 3] == '>';
  }


  void EndTag(std::string_view name) {
    if (PlainEndTagAt(P, name)) {
      P += name.size() + 3;
      return;
    }
    if (!Starts("</")) Fail("end tag expected");
    P += 2;
    if (Name() != name) Fail("end tag does not match");
    SkipSpace();
    Expect('>');
  }

  // The text content of an element whose start tag was read, up to its end tag.
  void Text(const TTag& tag, std::string& out) {
    if (tag.Empty) return;
    // Plain text straight up to the end tag, as nearly always: taken in one pass.
    std::size_t i = P;
    i = SkipTo<kEndsText>(B, i, E);
    if (PlainEndTagAt(i, tag.Name)) {
      out.append(B + P, i - P);
      P = i + tag.Name.size() + 3;
      return;
    }
    while (true) {
      const void* lt = std::memchr(B + P, '<', E - P);
      if (!lt) Fail("unterminated element");
      const std::size_t at = std::size_t(static_cast<const char*>(lt) - B);
      Decode(P, at, out);
      P = at;
      if (Starts("<![CDATA[")) {
        const std::size_t start = P + 9;
        P = start;
        SkipPast("]]>");
        AppendRaw(start, P - 3, out);
      } else if (Starts("<!--")) {
        SkipPast("-->");
      } else if (Starts("</")) {
        EndTag(tag.Name);
        return;
      } else {
        Fail("markup inside a text element");
      }
    }
  }

  // Skips the content of an element whose start tag was read; TextOf collects the text of the
  // descendant elements with that local name (inline strings). Walked with a stack of its own:
  // any depth of nesting reads without growing the call stack.
  void SkipContent(const TTag& tag, const char* textOf = nullptr, std::string* text = nullptr) {
    if (tag.Empty) return;
    FOpen.clear();
    FOpen.push_back({tag.Name, textOf != nullptr});
    while (!FOpen.empty()) {
      const void* lt = std::memchr(B + P, '<', E - P);
      if (!lt) Fail("unterminated element");
      P = std::size_t(static_cast<const char*>(lt) - B);
      if (Starts("<!--")) SkipPast("-->");
      else if (Starts("<?")) SkipPast("?>");
      else if (Starts("<![CDATA[")) SkipPast("]]>");
      else if (Starts("</")) {
        EndTag(FOpen.back().Name);
        FOpen.pop_back();
      } else {
        const TTag child = StartTag();
        const std::string_view local = LocalName(child.Name);
        const bool collect = FOpen.back().Collect;
        if (collect && local == textOf) Text(child, *text);
        // phonetic runs are not part of the text
        else if (!child.Empty) FOpen.push_back({child.Name, collect && !Is(local, "rPh")});
      }
    }
  }

  std::optional<std::string_view> Find(std::string_view name) const {
    for (std::size_t i = 0; i < FAttrCount; ++i)
      if (FAttrs[i].Name == name) return FAttrs[i].Value();
    return std::nullopt;
  }

  // Each child element of an element whose start tag was read, up to its end tag: Each takes the
  // child's start tag and reads on past the child. Plain, when given, may read a child first in a
  // form of its own (true), or leave it (false).
  template <class F>
  void Children(const TTag& tag, const char* unterminated, F&& each) {
    Children(tag, unterminated, [] { return false; }, each);
  }
  template <class Plain, class F>
  void Children(const TTag& tag, const char* unterminated, Plain&& plain, F&& each) {
    if (tag.Empty) return;
    while (true) {
      SkipMisc();
      if (P >= E) Fail(unterminated);
      if (Starts("</")) {
        EndTag(tag.Name);
        return;
      }
      if (!plain()) each(StartTag());
    }
  }

  void Row(const TTag& tag, TSheetData& out) {
    TRawRow row;
    if (const auto r = Find("r")) row.Row = ToInt(*r);
    if (const auto h = Find("ht")) row.Height = LeadingNumber(*h);
    if (const auto c = Find("customHeight")) row.CustomHeight = *c == "1" || *c == "true";
    if (const auto c = Find("hidden")) row.Hidden = *c == "1" || *c == "true";
    if (const auto o = Find("outlineLevel")) row.Outline = ToInt(*o);
    out.Rows.push_back(row);
    const std::size_t rowIndex = out.Rows.size() - 1;
    Children(
        tag, "unterminated row", [&] { return PlainCell(rowIndex, out); },
        [&](const TTag& child) {
          if (Is(LocalName(child.Name), "c")) Cell(child, rowIndex, out);
          else SkipContent(child);
        });
  }

  static TRawType TypeOf(std::string_view t) {
    if (t == "s") return TRawType::Shared;
    if (t == "str") return TRawType::Str;
    if (t == "inlineStr") return TRawType::Inline;
    if (t == "b") return TRawType::Boolean;
    if (t == "e") return TRawType::Error;
    if (t == "d") return TRawType::Date;
    return TRawType::Number;
  }

  // Appends the text of an element to the sheet's text and gives its place.
  TTextSpan Span(TSheetData& out, std::size_t start) const {
    if (out.Text.size() > 0xFFFFFFFFu) Fail("the sheet holds too much text");
    return {std::uint32_t(start), std::uint32_t(out.Text.size() - start)};
  }

  void CellAttribute(std::string_view name, std::string_view value, TRawCell& cell, TSheetData& out) const {
    if (Is(name, "r")) {
      cell.BadRef = false;
      if (ParseCellRef(value, cell.Row, cell.Col) && cell.Col <= kMaxCols && cell.Row <= kMaxRows) return;
      cell.Row = cell.Col = 0;
      if (value.empty()) return; // as if not given
      cell.BadRef = true;
      if (out.BadRef.Length) return;
      const std::size_t start = out.Text.size();
      out.Text += value;
      out.BadRef = Span(out, start);
    } else if (Is(name, "s")) {
      cell.Xf = ToUnsigned(value);
    } else if (Is(name, "t")) {
      cell.Type = TypeOf(value);
    }
  }

  // A cell written the plain way, <c r="B2" s="1" t="s"><f>text</f><v>text</v></c> or <c .../>,
  // its attributes in double quotes without references: read in one pass. False, nothing read,
  // for any other form.
  bool PlainCell(std::size_t rowIndex, TSheetData& out) {
    const std::size_t textBegin = out.Text.size();
    const TTextSpan badRef = out.BadRef;
    const auto other = [&] {
      out.Text.resize(textBegin);
      out.BadRef = badRef;
      return false;
    };
    std::size_t i = P;
    if (i + 3 > E || B[i] != '<' || B[i + 1] != 'c' || (B[i + 2] != ' ' && B[i + 2] != '>' && B[i + 2] != '/')) return false;
    i += 2;
    TRawCell cell;
    cell.RowIndex = std::uint32_t(rowIndex);
    while (i < E && B[i] == ' ') {
      const std::size_t name = ++i;
      while (i < E && !Stops(B[i], kEndsName)) ++i;
      if (i == name || i + 1 >= E || B[i] != '=' || B[i + 1] != '"') return other();
      const std::size_t value = i += 2;
      i = SkipTo<kEndsValue>(B, i, E);
      if (i >= E || B[i] != '"') return other();
      CellAttribute(std::string_view(B + name, value - 2 - name), std::string_view(B + value, i - value), cell, out);
      ++i;
    }
    if (i + 1 < E && B[i] == '/' && B[i + 1] == '>') {
      i += 2;
    } else {
      if (i >= E || B[i] != '>') return other();
      ++i;
      while (true) {
        if (i + 2 >= E || B[i] != '<') return other();
        if (B[i + 1] == '/') {
          if (!PlainEndTagAt(i, 'c')) return other();
          i += 4;
          break;
        }
        const bool value = B[i + 1] == 'v';
        if ((!value && B[i + 1] != 'f') || B[i + 2] != '>') return other();
        std::size_t j = i + 3;
        bool decode = false; // references ("&gt;") or line ends
        while (true) {
          j = SkipTo<kEndsText>(B, j, E);
          if (j >= E || B[j] == '<') break;
          decode = true;
          ++j;
        }
        if (!PlainEndTagAt(j, value ? 'v' : 'f')) return other();
        const std::size_t start = out.Text.size();
        if (decode) Decode(i + 3, j, out.Text);
        else if (j > i + 3) out.Text.append(B + i + 3, j - i - 3); // (formulas saved without their result: <v></v>)
        (value ? cell.HasValue : cell.HasFormula) = true;
        (value ? cell.Value : cell.Formula) = Span(out, start);
        i = j + 4;
      }
    }
    P = i;
    AddCell(cell, out);
    return true;
  }

  void Cell(const TTag& tag, std::size_t rowIndex, TSheetData& out) {
    TRawCell cell;
    cell.RowIndex = std::uint32_t(rowIndex);
    for (std::size_t i = 0; i < FAttrCount; ++i) CellAttribute(FAttrs[i].Name, FAttrs[i].Value(), cell, out);
    Children(tag, "unterminated cell", [&](const TTag& child) {
      const std::string_view local = LocalName(child.Name);
      const std::size_t start = out.Text.size();
      if (Is(local, "v")) {
        cell.HasValue = true;
        Text(child, out.Text);
        cell.Value = Span(out, start);
      } else if (Is(local, "f")) {
        cell.HasFormula = true;
        if (const auto t = Find("t")) cell.SharedFormula = *t == "shared";
        if (const auto si = Find("si")) cell.SharedIndex = ToInt(*si);
        Text(child, out.Text);
        cell.Formula = Span(out, start);
      } else if (Is(local, "is")) {
        cell.HasInline = true;
        SkipContent(child, "t", &out.Text);
        cell.Value = Span(out, start);
      } else {
        SkipContent(child);
      }
    });
    AddCell(cell, out);
  }

  void AddCell(const TRawCell& cell, TSheetData& out) {
    if (FBudget) {
      if (FBudgetLeft == 0) {
        // Cells are taken from the shared budget a batch at a time; what is left goes back.
        constexpr std::int64_t kBatch = 4096;
        const std::int64_t before = FBudget->fetch_sub(kBatch);
        FBudgetLeft = std::clamp<std::int64_t>(before, 0, kBatch);
        if (FBudgetLeft < kBatch) FBudget->fetch_add(kBatch - FBudgetLeft);
        if (FBudgetLeft == 0) throw ECellLimit();
      }
      --FBudgetLeft;
    }
    out.Cells.push_back(cell);
  }

public:
  // The items of a shared-strings part: the text of each <si>, its own <t> or else the <t> of its
  // runs, without phonetic runs. Line ends in texts are read as "\n".
  void SharedStrings(std::string& text, std::vector<TTextSpan>& items) {
    FLineEnds = true;
    SkipMisc();
    if (P >= E) Fail("no root element");
    std::string runs;
    const auto add = [&](std::size_t start) {
      if (text.size() > 0xFFFFFFFFu) Fail("too much text");
      items.push_back({std::uint32_t(start), std::uint32_t(text.size() - start)});
    };
    // <si><t>text</t></si>, text without references, as nearly always: read in one pass.
    const auto plain = [&] {
      constexpr std::string_view open = "<si><t>";
      if (std::size_t(E - P) < open.size() || std::memcmp(B + P, open.data(), open.size()) != 0) return false;
      std::size_t j = P + open.size();
      j = SkipTo<kEndsText>(B, j, E);
      if (!PlainEndTagAt(j, "t") || !PlainEndTagAt(j + 4, "si")) return false;
      const std::size_t start = text.size();
      text.append(B + P + open.size(), j - P - open.size());
      add(start);
      P = j + 9;
      return true;
    };
    Children(StartTag(), "unterminated element", plain, [&](const TTag& item) {
      if (!Is(LocalName(item.Name), "si")) {
        SkipContent(item);
        return;
      }
      const std::size_t start = text.size();
      bool own = false; // a <t> of the item itself: its runs do not count
      runs.clear();
      Children(item, "unterminated element", [&](const TTag& child) {
        const std::string_view local = LocalName(child.Name);
        if (Is(local, "t") && !own) {
          own = true;
          Text(child, text);
        } else if (Is(local, "r") && !own) {
          SkipContent(child, "t", &runs);
        } else {
          SkipContent(child);
        }
      });
      if (!own) text += runs;
      add(start);
    });
  }

private:
  const char* B;
  std::size_t P, E;
  bool FLineEnds = false;
  std::vector<TAttr> FAttrs;
  std::size_t FAttrCount = 0;
  // The elements SkipContent is inside of, and whether it collects their text.
  struct TOpen {
    std::string_view Name;
    bool Collect = false;
  };
  std::vector<TOpen> FOpen;
  std::atomic<std::int64_t>* FBudget;
  std::int64_t FBudgetLeft = 0;
};

// "<sheetData" or "<x:sheetData" followed by a blank, "/" or ">".
bool IsSheetDataTag(const char* data, std::size_t size, std::size_t at, std::size_t& tagStart) {
  std::size_t i = at;
  if (i > 0 && data[i - 1] == ':') {
    while (i > 0 && data[i - 1] != '<' && data[i - 1] != ' ' && data[i - 1] != '>') --i;
  }
  if (i == 0 || data[i - 1] != '<') return false;
  const std::size_t after = at + 9;
  if (after >= size || !(IsSpace(data[after]) || data[after] == '/' || data[after] == '>')) return false;
  tagStart = i - 1;
  return true;
}

} // namespace

bool FindSheetData(const char* data, std::size_t size, std::size_t& outerBegin, std::size_t& outerEnd,
                   std::size_t& innerBegin, std::size_t& innerEnd) {
  const std::string_view text(data, size);
  std::size_t at = text.find("sheetData");
  while (at != std::string_view::npos && !IsSheetDataTag(data, size, at, outerBegin)) at = text.find("sheetData", at + 9);
  if (at == std::string_view::npos) return false;
  const std::size_t gt = text.find('>', at);
  if (gt == std::string_view::npos) return false;
  const std::string_view qname = text.substr(outerBegin + 1, at + 9 - outerBegin - 1);
  if (data[gt - 1] == '/') {
    innerBegin = innerEnd = gt + 1;
    outerEnd = gt + 1;
    return true;
  }
  innerBegin = gt + 1;
  const std::string close = "</" + std::string(qname);
  const std::size_t end = text.rfind(close);
  if (end == std::string_view::npos || end < innerBegin) return false;
  const std::size_t endGt = text.find('>', end);
  if (endGt == std::string_view::npos) return false;
  innerEnd = end;
  outerEnd = endGt + 1;
  return true;
}

void ReserveSheetData(TSheetData& data, std::size_t bytes) {
  // A cell of a short number takes some 32 bytes of the part (<c r="B12"><v>20.5</v></c>): the
  // list is not grown for such a sheet. Room reserved and not filled is never touched.
  data.Cells.reserve(data.Cells.size() + bytes / 32);
  // Formulas can take more than half a part's bytes: grown once, not twice.
  data.Text.reserve(data.Text.size() + bytes / 8 * 5);
}

void ScanSheetData(const char* base, std::size_t begin, std::size_t end, TSheetData& out,
                   std::atomic<std::int64_t>* cellBudget) {
  ReserveSheetData(out, end - begin);
  TScanner(base, begin, end, cellBudget).Run(out);
}

bool ScanSheetPart(const TPartPieces& read, std::size_t partSize, std::string& window, TSheetData& out, std::string& outer,
                   std::atomic<std::int64_t>* cellBudget) {
  if (window.size() < kScanWindow) window.resize(kScanWindow);
  // The window holds [begin, end) of the part from Base on; Final once the part is all read.
  std::size_t begin = 0, end = 0;
  bool final = false;
  const auto fill = [&] {
    if (begin > 0) {
      std::memmove(window.data(), window.data() + begin, end - begin);
      end -= begin;
      begin = 0;
    } else if (end == window.size()) {
      window.resize(window.size() * 2); // an item longer than the window
    }
    while (!final && end < window.size()) {
      const std::size_t n = read(window.data() + end, window.size() - end);
      final = n == 0;
      end += n;
    }
  };
  const auto rest = [&](std::string& to) { // the part from Begin to its end
    while (true) {
      to.append(window.data() + begin, end - begin);
      begin = end;
      if (final) return;
      fill();
    }
  };
  // The element's start tag, found as FindSheetData finds it: the window then holds the part from
  // its start, grown as needed.
  std::size_t outerBegin = 0, at = 0, gt = std::string::npos, from = 0;
  while (true) {
    fill();
    const std::string_view text(window.data(), end);
    bool more = false;
    for (at = text.find("sheetData", from); at != std::string_view::npos; at = text.find("sheetData", at + 9)) {
      if (at + 9 >= end && !final) {
        more = true; // (what follows the name decides)
        break;
      }
      if (IsSheetDataTag(window.data(), end, at, outerBegin)) break;
    }
    if (at != std::string_view::npos && !more) {
      gt = text.find('>', at);
      if (gt != std::string_view::npos || final) break;
      more = true;
    }
    if (!more && final) break;
    from = at != std::string_view::npos ? at : (end > 9 ? end - 9 : 0);
  }
  if (at == std::string::npos || gt == std::string::npos) { // no such element: the whole part is the rest
    rest(outer);
    return true;
  }
  outer.assign(window.data(), outerBegin);
  if (window[gt - 1] == '/') { // <sheetData/>
    begin = gt + 1;
    rest(outer);
    return true;
  }
  const std::string close = "</" + std::string(window.data() + outerBegin + 1, at + 9 - outerBegin - 1);
  const std::size_t cellsBefore = out.Cells.size();
  // Dropped for the part to be read whole: its cells go back to the budget.
  const auto whole = [&] {
    if (cellBudget) cellBudget->fetch_add(std::int64_t(out.Cells.size() - cellsBefore));
    out = TSheetData();
    outer.clear();
    return false;
  };
  ReserveSheetData(out, partSize);
  begin = gt + 1;
  try {
    TScanner scanner(window.data(), begin, end, cellBudget);
    while (true) {
      scanner.Rebase(window.data(), begin, end);
      if (scanner.RunWindow(out, close, final)) break;
      if (final) return whole(); // never closed
      begin = scanner.Position();
      fill();
    }
    begin = scanner.Position();
  } catch (const EScanError&) {
    return whole(); // read whole, it tells the same error
  } catch (const ECellLimit&) {
    std::string drained; // a damaged part is told first, as when read whole
    rest(drained);
    throw;
  }
  // The element ends at the last such end tag of the part, as FindSheetData takes it.
  std::string tail;
  rest(tail);
  const std::size_t endGt = tail.find('>');
  if (tail.find(close, 1) != std::string::npos || endGt == std::string::npos) return whole();
  outer.append(tail, endGt + 1);
  return true;
}

void ScanSharedStrings(const char* data, std::size_t size, std::string& text, std::vector<TTextSpan>& items) {
  text.reserve(size / 2);
  TScanner(data, 0, size, nullptr).SharedStrings(text, items);
}

} // namespace zelvane::sheet
