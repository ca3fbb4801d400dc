#pragma once
// The XML reading under the sheet data scanner: tags, attributes, texts and entities, read in place.
#include "platform/sheet/io/SheetDataScanner.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelvane::sheet {

// Read by the scanner's file alone, and whole in this header: its loops stay inlined.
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

// The XML reading of a part held in memory, [P, E) of B, for the scanner built on it.
class TXmlScanner {
protected:
  TXmlScanner(const char* base, std::size_t begin, std::size_t end) : B(base), P(begin), E(end) {}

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
};

} // namespace

} // namespace zelvane::sheet
