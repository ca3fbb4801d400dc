#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/io/SheetDataScannerXml.h"
#include "platform/sheet/core/CellAddress.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

class TScanner : public TXmlScanner {
public:
  TScanner(const char* base, std::size_t begin, std::size_t end, std::atomic<std::int64_t>* budget)
      : TXmlScanner(base, begin, end), FBudget(budget) {}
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
