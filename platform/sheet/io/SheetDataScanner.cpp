#include "platform/sheet/io/SheetDataScanner.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace zelvane::sheet {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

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
      const TTag tag = StartTag();
      if (Is(LocalName(tag.Name), "row")) Row(tag, out);
      else SkipContent(tag);
    }
  }

private:
  struct TAttr {
    std::string_view Name;
    std::string Value;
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
    while (P < E && !IsSpace(B[P]) && B[P] != '>' && B[P] != '/' && B[P] != '=') ++P;
    if (P == start) Fail("missing name");
    return std::string_view(B + start, P - start);
  }

  // Text from From to To, entities decoded.
  void Decode(std::size_t from, std::size_t to, std::string& out) const {
    for (std::size_t i = from; i < to;) {
      const void* amp = std::memchr(B + i, '&', to - i);
      const std::size_t stop = amp ? std::size_t(static_cast<const char*>(amp) - B) : to;
      out.append(B + i, stop - i);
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
      a.Value.clear();
      a.Name = Name();
      SkipSpace();
      Expect('=');
      SkipSpace();
      if (P >= E || (B[P] != '"' && B[P] != '\'')) Fail("attribute value without quotes");
      const char q = B[P++];
      const std::size_t start = P;
      // Values are short: one pass finds the closing quote, a "<" and the entities.
      bool lt = false, entities = false;
      while (P < E && B[P] != q) {
        lt |= B[P] == '<';
        entities |= B[P] == '&';
        ++P;
      }
      if (P >= E) Fail("unterminated attribute value");
      if (lt) Fail("\"<\" in an attribute value");
      if (entities) Decode(start, P, a.Value);
      else a.Value.assign(B + start, P - start);
      ++P;
    }
  }

  void EndTag(std::string_view name) {
    if (!Starts("</")) Fail("end tag expected");
    P += 2;
    if (Name() != name) Fail("end tag does not match");
    SkipSpace();
    Expect('>');
  }

  // The text content of an element whose start tag was read, up to its end tag.
  void Text(const TTag& tag, std::string& out) {
    if (tag.Empty) return;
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
        out.append(B + start, P - 3 - start);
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
  // descendant elements with that local name (inline strings).
  void SkipContent(const TTag& tag, const char* textOf = nullptr, std::string* text = nullptr) {
    if (tag.Empty) return;
    while (true) {
      const void* lt = std::memchr(B + P, '<', E - P);
      if (!lt) Fail("unterminated element");
      P = std::size_t(static_cast<const char*>(lt) - B);
      if (Starts("<!--")) SkipPast("-->");
      else if (Starts("<?")) SkipPast("?>");
      else if (Starts("<![CDATA[")) SkipPast("]]>");
      else if (Starts("</")) {
        EndTag(tag.Name);
        return;
      } else {
        const TTag child = StartTag();
        const std::string_view local = LocalName(child.Name);
        if (textOf && local == textOf) Text(child, *text);
        else if (textOf && Is(local, "rPh")) SkipContent(child); // phonetic runs are not part of the text
        else SkipContent(child, textOf, text);
      }
    }
  }

  const std::string* Find(std::string_view name) const {
    for (std::size_t i = 0; i < FAttrCount; ++i)
      if (FAttrs[i].Name == name) return &FAttrs[i].Value;
    return nullptr;
  }

  void Row(const TTag& tag, TSheetData& out) {
    TRawRow row;
    if (const std::string* r = Find("r")) row.Row = std::atoi(r->c_str());
    if (const std::string* h = Find("ht")) row.Height = std::strtod(h->c_str(), nullptr);
    if (const std::string* c = Find("customHeight")) row.CustomHeight = *c == "1" || *c == "true";
    if (const std::string* c = Find("hidden")) row.Hidden = *c == "1" || *c == "true";
    if (const std::string* o = Find("outlineLevel")) row.Outline = std::atoi(o->c_str());
    out.Rows.push_back(row);
    const std::size_t rowIndex = out.Rows.size() - 1;
    if (tag.Empty) return;
    while (true) {
      SkipMisc();
      if (P >= E) Fail("unterminated row");
      if (Starts("</")) {
        EndTag(tag.Name);
        return;
      }
      const TTag child = StartTag();
      if (Is(LocalName(child.Name), "c")) Cell(child, rowIndex, out);
      else SkipContent(child);
    }
  }

  static TRawType TypeOf(const std::string& t) {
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

  void Cell(const TTag& tag, std::size_t rowIndex, TSheetData& out) {
    TRawCell cell;
    cell.RowIndex = std::uint32_t(rowIndex);
    for (std::size_t i = 0; i < FAttrCount; ++i) {
      const TAttr& a = FAttrs[i];
      if (Is(a.Name, "r")) {
        const std::size_t start = out.Text.size();
        out.Text += a.Value;
        cell.Ref = Span(out, start);
      } else if (Is(a.Name, "s")) {
        cell.Xf = std::uint32_t(std::strtoul(a.Value.c_str(), nullptr, 10));
      } else if (Is(a.Name, "t")) {
        cell.Type = TypeOf(a.Value);
      }
    }
    if (!tag.Empty)
      while (true) {
        SkipMisc();
        if (P >= E) Fail("unterminated cell");
        if (Starts("</")) {
          EndTag(tag.Name);
          break;
        }
        const TTag child = StartTag();
        const std::string_view local = LocalName(child.Name);
        const std::size_t start = out.Text.size();
        if (Is(local, "v")) {
          cell.HasValue = true;
          Text(child, out.Text);
          cell.Value = Span(out, start);
        } else if (Is(local, "f")) {
          cell.HasFormula = true;
          if (const std::string* t = Find("t")) cell.SharedFormula = *t == "shared";
          if (const std::string* si = Find("si")) cell.SharedIndex = std::atoi(si->c_str());
          Text(child, out.Text);
          cell.Formula = Span(out, start);
        } else if (Is(local, "is")) {
          cell.HasInline = true;
          SkipContent(child, "t", &out.Text);
          cell.Value = Span(out, start);
        } else {
          SkipContent(child);
        }
      }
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

  const char* B;
  std::size_t P, E;
  std::vector<TAttr> FAttrs;
  std::size_t FAttrCount = 0;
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

void ScanSheetData(const char* base, std::size_t begin, std::size_t end, TSheetData& out,
                   std::atomic<std::int64_t>* cellBudget) {
  out.Cells.reserve(out.Cells.size() + (end - begin) / 48);
  out.Text.reserve(out.Text.size() + (end - begin) / 2);
  TScanner(base, begin, end, cellBudget).Run(out);
}

} // namespace zelvane::sheet
