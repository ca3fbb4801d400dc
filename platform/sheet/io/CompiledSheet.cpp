#include "platform/sheet/io/CompiledSheet.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/io/BookBytes.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/XlsxReader.h"
#include "platform/sheet/io/ZipPackage.h"

#include <cstring>
#include <memory>

namespace zelvane::sheet {

namespace {

constexpr char kMagic[4] = {'Z', 'V', 'C', 'S'};
// Raised whenever the form or the reader's use of it changes: files of another form are left to
// the part itself.
constexpr std::uint32_t kVersion = 1;
const QString kPrefix = QStringLiteral("zelvane/compiled/");

constexpr std::uint8_t kHasValue = 1, kHasFormula = 2, kHasInline = 4, kSharedFormula = 8;
constexpr std::uint8_t kCustomHeight = 1, kHidden = 2;

template <class T> void Put(std::string& out, T v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }

class TBytes {
public:
  explicit TBytes(std::string_view b) : FBytes(b) {}
  template <class T> bool Get(T& v) {
    if (FBytes.size() - FAt < sizeof v) return false;
    std::memcpy(&v, FBytes.data() + FAt, sizeof v);
    FAt += sizeof v;
    return true;
  }
  bool Take(std::size_t n, std::string& out) {
    if (FBytes.size() - FAt < n) return false;
    out.assign(FBytes.data() + FAt, n);
    FAt += n;
    return true;
  }
  bool AtEnd() const { return FAt == FBytes.size(); }

private:
  std::string_view FBytes;
  std::size_t FAt = 0;
};

bool Within(const TTextSpan& s, std::size_t size) { return s.Offset <= size && s.Length <= size - s.Offset; }

} // namespace

QString CompiledPartOf(const QString& sheetPart) { return kPrefix + sheetPart + QStringLiteral(".bin"); }

bool IsCompiledPart(const QString& part) { return part.startsWith(kPrefix); }

std::string EncodeCompiledSheet(const TCompiledSheet& sheet) {
  const TSheetData& data = sheet.Data;
  // The texts kept, one after the other: values, and the formulas the reader compiles.
  std::string text;
  std::vector<TTextSpan> values(data.Cells.size()), formulas(data.Cells.size());
  std::vector<char> seen(sheet.GroupCount, 0);
  const auto keep = [&](const TTextSpan& s) {
    TTextSpan kept{std::uint32_t(text.size()), s.Length};
    text += data.View(s);
    return kept;
  };
  for (std::size_t i = 0; i < data.Cells.size(); ++i) {
    const TRawCell& c = data.Cells[i];
    values[i] = keep(c.Value);
    const std::int32_t g = sheet.Groups[i];
    const bool first = g >= 0 && !seen[std::size_t(g)];
    if (first) seen[std::size_t(g)] = 1;
    if (first || (c.SharedFormula && c.Formula.Length > 0)) formulas[i] = keep(c.Formula);
  }
  std::string out;
  out.reserve(64 + data.Rows.size() * 17 + data.Cells.size() * 42 + text.size() + sheet.Outer.size());
  out.append(kMagic, 4);
  Put(out, kVersion);
  Put(out, sheet.SourceCrc);
  Put(out, sheet.SourceSize);
  Put(out, std::uint32_t(data.Rows.size()));
  Put(out, std::uint32_t(data.Cells.size()));
  Put(out, sheet.GroupCount);
  Put(out, std::uint64_t(text.size()));
  Put(out, std::uint64_t(sheet.Outer.size()));
  for (const TRawRow& r : data.Rows) {
    Put(out, std::int32_t(r.Row));
    Put(out, r.Height);
    Put(out, std::int32_t(r.Outline));
    Put(out, std::uint8_t((r.CustomHeight ? kCustomHeight : 0) | (r.Hidden ? kHidden : 0)));
  }
  for (std::size_t i = 0; i < data.Cells.size(); ++i) {
    const TRawCell& c = data.Cells[i];
    Put(out, c.RowIndex);
    Put(out, c.Xf);
    Put(out, std::int32_t(c.Row));
    Put(out, std::int32_t(c.Col));
    Put(out, values[i].Offset);
    Put(out, values[i].Length);
    Put(out, formulas[i].Offset);
    Put(out, formulas[i].Length);
    Put(out, std::int32_t(c.SharedIndex));
    Put(out, std::uint8_t(c.Type));
    Put(out, std::uint8_t((c.HasValue ? kHasValue : 0) | (c.HasFormula ? kHasFormula : 0) | (c.HasInline ? kHasInline : 0) |
                          (c.SharedFormula ? kSharedFormula : 0)));
    Put(out, sheet.Groups[i]);
  }
  out += text;
  out += sheet.Outer;
  return out;
}

bool DecodeCompiledSheet(std::string_view bytes, TCompiledSheet& out) {
  TBytes in(bytes);
  char magic[4];
  std::uint32_t version = 0, rows = 0, cells = 0;
  std::uint64_t textSize = 0, outerSize = 0;
  if (!in.Get(magic) || std::memcmp(magic, kMagic, 4) != 0 || !in.Get(version) || version != kVersion) return false;
  if (!in.Get(out.SourceCrc) || !in.Get(out.SourceSize) || !in.Get(rows) || !in.Get(cells) || !in.Get(out.GroupCount) ||
      !in.Get(textSize) || !in.Get(outerSize))
    return false;
  // (each row and cell takes bytes: counts beyond the bytes are a damaged file, not a large one)
  if (rows > bytes.size() / 17 || cells > bytes.size() / 42 || out.GroupCount > cells) return false;
  TSheetData& data = out.Data;
  data = TSheetData();
  data.Rows.resize(rows);
  int lastRow = 0;
  for (TRawRow& r : data.Rows) {
    std::int32_t row = 0, outline = 0;
    std::uint8_t flags = 0;
    if (!in.Get(row) || !in.Get(r.Height) || !in.Get(outline) || !in.Get(flags)) return false;
    if (row <= lastRow || row > kMaxRows) return false;
    r.Row = lastRow = row;
    r.Outline = outline;
    r.CustomHeight = flags & kCustomHeight;
    r.Hidden = flags & kHidden;
  }
  data.Cells.resize(cells);
  out.Groups.resize(cells);
  std::vector<char> seen(out.GroupCount, 0);
  std::pair<int, int> before{0, 0};
  for (std::size_t i = 0; i < cells; ++i) {
    TRawCell& c = data.Cells[i];
    std::int32_t row = 0, col = 0, shared = 0, group = 0;
    std::uint8_t type = 0, flags = 0;
    if (!in.Get(c.RowIndex) || !in.Get(c.Xf) || !in.Get(row) || !in.Get(col) || !in.Get(c.Value.Offset) || !in.Get(c.Value.Length) ||
        !in.Get(c.Formula.Offset) || !in.Get(c.Formula.Length) || !in.Get(shared) || !in.Get(type) || !in.Get(flags) || !in.Get(group))
      return false;
    if (c.RowIndex >= rows || data.Rows[c.RowIndex].Row != row || col < 1 || col > kMaxCols) return false;
    if (type > std::uint8_t(TRawType::Date) || !Within(c.Value, textSize) || !Within(c.Formula, textSize)) return false;
    // In sheet order, each cell once: the reader places them straight into their slots.
    if (std::pair{row, col} <= before) return false;
    before = {row, col};
    c.Row = row;
    c.Col = col;
    c.SharedIndex = shared;
    c.Type = TRawType(type);
    c.HasValue = flags & kHasValue;
    c.HasFormula = flags & kHasFormula;
    c.HasInline = flags & kHasInline;
    c.SharedFormula = flags & kSharedFormula;
    if (group < -1 || group >= std::int32_t(out.GroupCount) || (group >= 0 && !c.HasFormula)) return false;
    if (group >= 0 && !seen[std::size_t(group)]) {
      // A group is compiled from its first cell's text.
      if (c.Formula.Length == 0 && !c.SharedFormula) return false;
      seen[std::size_t(group)] = 1;
    }
    out.Groups[i] = group;
  }
  if (!in.Take(std::size_t(textSize), data.Text) || !in.Take(std::size_t(outerSize), out.Outer) || !in.AtEnd()) return false;
  return true;
}

void WriteCompiledSheets(const QString& path) {
  std::unique_ptr<TLargeBlock> keep;
  const QByteArray data = ReadBookBytes(path, keep);
  std::vector<std::pair<QString, TCompiledSheet>> sheets = CompileSheets(data, path);
  TZipReader in(data, path);
  TZipWriter zip;
  for (const QString& part : in.Parts())
    if (!IsCompiledPart(part)) zip.Add(part, in.Read(part).toStdString());
  for (const auto& [part, sheet] : sheets) {
    std::string bytes = EncodeCompiledSheet(sheet);
    // (a sheet the reader would not take from them is left to its part)
    if (TCompiledSheet check; DecodeCompiledSheet(bytes, check)) zip.Add(CompiledPartOf(part), std::move(bytes));
  }
  WriteBookBytesAtomic(path, [&](const TBookSink& sink) { zip.Finish(path, sink); }, true);
}

} // namespace zelvane::sheet
