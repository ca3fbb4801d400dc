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
constexpr std::uint32_t kVersion = 3;
const QString kPrefix = QStringLiteral("zelvane/compiled/");
constexpr std::size_t kHeaderBytes = 48, kRowBytes = 17, kLeastCellBytes = 4;

// A cell: its flags, its type, then what the flags say follows (numbers as variable-length
// integers); its texts follow each other in the text block, in the cells' order.
constexpr std::uint8_t kHasValue = 1, kHasFormula = 2, kHasInline = 4, kSharedFormula = 8;
constexpr std::uint8_t kFormulaText = 16, kInGroup = 32, kNextRow = 64, kNewXf = 128;
constexpr std::uint8_t kCustomHeight = 1, kHidden = 2;

template <class T> void Put(std::string& out, T v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); }
void PutVar(std::string& out, std::uint64_t v) {
  while (v >= 0x80) {
    out += char(std::uint8_t(v) | 0x80);
    v >>= 7;
  }
  out += char(v);
}
// A coordinate (an offset may be negative) as an unsigned number: 0, -1, 1, -2... as 0, 1, 2, 3...
std::uint64_t ZigZag(int v) { return v < 0 ? 2 * (std::uint64_t(-std::int64_t(v)) - 1) + 1 : 2 * std::uint64_t(v); }
int UnZigZag(std::uint64_t u) { return u & 1 ? int(-std::int64_t(u / 2) - 1) : int(u / 2); }

class TBytes {
public:
  explicit TBytes(std::string_view b) : FBytes(b) {}
  template <class T> bool Get(T& v) {
    if (FBytes.size() - FAt < sizeof v) return false;
    std::memcpy(&v, FBytes.data() + FAt, sizeof v);
    FAt += sizeof v;
    return true;
  }
  bool GetVar(std::uint64_t& v) {
    if (FAt < FBytes.size() && !(FBytes[FAt] & 0x80)) { // (most are below 128)
      v = std::uint8_t(FBytes[FAt++]);
      return true;
    }
    v = 0;
    for (int shift = 0; shift < 64 && FAt < FBytes.size(); shift += 7) {
      const std::uint8_t b = std::uint8_t(FBytes[FAt++]);
      v |= std::uint64_t(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  // A variable-length integer no larger than Max.
  template <class T> bool GetVar(T& v, std::uint64_t max) {
    std::uint64_t x = 0;
    if (!GetVar(x) || x > max) return false;
    v = T(x);
    return true;
  }
  bool Take(std::size_t n, std::string& out) {
    if (FBytes.size() - FAt < n) return false;
    out.assign(FBytes.data() + FAt, n);
    FAt += n;
    return true;
  }
  std::size_t Left() const { return FBytes.size() - FAt; }
  bool AtEnd() const { return FAt == FBytes.size(); }

private:
  std::string_view FBytes;
  std::size_t FAt = 0;
};

} // namespace

QString CompiledPartOf(const QString& sheetPart) { return kPrefix + sheetPart + QStringLiteral(".bin"); }

bool IsCompiledPart(const QString& part) { return part.startsWith(kPrefix); }

std::string EncodeCompiledSheet(const TCompiledSheet& sheet) {
  const TSheetData& data = sheet.Data;
  std::string text, cells;
  cells.reserve(data.Cells.size() * 6);
  std::vector<char> seen(sheet.GroupCount, 0);
  std::uint32_t rowIndex = 0, xf = 0;
  int col = 0;
  for (std::size_t i = 0; i < data.Cells.size(); ++i) {
    const TRawCell& c = data.Cells[i];
    const std::int32_t g = sheet.Groups[i];
    const bool first = g >= 0 && !seen[std::size_t(g)];
    if (first) seen[std::size_t(g)] = 1;
    // Only the formula texts the reader compiles are kept.
    const bool formulaText = first || (c.SharedFormula && c.Formula.Length > 0);
    const bool nextRow = i == 0 || c.RowIndex != rowIndex;
    std::uint8_t flags = (c.HasValue ? kHasValue : 0) | (c.HasFormula ? kHasFormula : 0) | (c.HasInline ? kHasInline : 0) |
                         (c.SharedFormula ? kSharedFormula : 0) | (formulaText ? kFormulaText : 0) | (g >= 0 ? kInGroup : 0) |
                         (nextRow ? kNextRow : 0) | (c.Xf != xf ? kNewXf : 0);
    cells += char(flags);
    cells += char(c.Type);
    if (nextRow) {
      PutVar(cells, c.RowIndex - (i == 0 ? 0 : rowIndex));
      rowIndex = c.RowIndex;
      col = 0;
    }
    PutVar(cells, std::uint32_t(c.Col - col));
    col = c.Col;
    if (c.Xf != xf) PutVar(cells, xf = c.Xf);
    PutVar(cells, c.Value.Length);
    text += data.View(c.Value);
    if (formulaText) {
      PutVar(cells, c.Formula.Length);
      text += data.View(c.Formula);
    }
    if (c.SharedFormula) PutVar(cells, std::uint32_t(c.SharedIndex));
    if (g >= 0) PutVar(cells, std::uint32_t(g));
  }
  // The groups' patterns, then each group's pattern and coordinates.
  PutVar(cells, sheet.Patterns.size());
  for (const std::string& p : sheet.Patterns) {
    PutVar(cells, p.size());
    cells += p;
  }
  const auto shapeOf = [&](std::uint32_t g) { return g < sheet.GroupShapes.size() ? sheet.GroupShapes[g] : TCompiledSheet::TGroupShape(); };
  std::uint64_t coordinates = 0;
  for (std::uint32_t g = 0; g < sheet.GroupCount; ++g) coordinates += shapeOf(g).Pattern < 0 ? 0 : shapeOf(g).Count;
  PutVar(cells, coordinates);
  for (std::uint32_t g = 0; g < sheet.GroupCount; ++g) {
    const TCompiledSheet::TGroupShape shape = shapeOf(g);
    PutVar(cells, std::uint64_t(std::int64_t(shape.Pattern) + 1));
    if (shape.Pattern < 0) continue;
    PutVar(cells, shape.Count);
    for (std::uint32_t k = 0; k < shape.Count; ++k) PutVar(cells, ZigZag(sheet.Coordinates[shape.First + k]));
  }
  std::string out;
  out.reserve(kHeaderBytes + data.Rows.size() * kRowBytes + cells.size() + text.size() + sheet.Outer.size());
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
  out += cells;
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
  if (rows > in.Left() / kRowBytes || cells > in.Left() / kLeastCellBytes || out.GroupCount > cells || textSize > in.Left() ||
      outerSize > in.Left())
    return false;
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
  out.Groups.assign(cells, -1);
  std::vector<char> seen(out.GroupCount, 0);
  std::uint64_t offset = 0;
  std::uint32_t rowIndex = 0, xf = 0;
  int col = 0;
  const auto span = [&](TTextSpan& s) {
    std::uint32_t length = 0;
    if (!in.GetVar(length, textSize - offset)) return false;
    s = {std::uint32_t(offset), length};
    offset += length;
    return true;
  };
  for (std::size_t i = 0; i < cells; ++i) {
    TRawCell& c = data.Cells[i];
    std::uint8_t flags = 0, type = 0;
    if (!in.Get(flags) || !in.Get(type) || type > std::uint8_t(TRawType::Date)) return false;
    if (flags & kNextRow) {
      std::uint32_t step = 0;
      if (!in.GetVar(step, rows) || (i > 0 && step == 0)) return false;
      rowIndex += step;
      col = 0;
    } else if (i == 0) {
      return false;
    }
    std::uint32_t colStep = 0;
    // In sheet order, each cell once: the reader places them straight into their slots.
    if (rowIndex >= rows || !in.GetVar(colStep, std::uint64_t(kMaxCols - col)) || colStep == 0) return false;
    col += int(colStep);
    if ((flags & kNewXf) && !in.GetVar(xf, 0xffffffffu)) return false;
    c.RowIndex = rowIndex;
    c.Row = data.Rows[rowIndex].Row;
    c.Col = col;
    c.Xf = xf;
    c.Type = TRawType(type);
    c.HasValue = flags & kHasValue;
    c.HasFormula = flags & kHasFormula;
    c.HasInline = flags & kHasInline;
    c.SharedFormula = flags & kSharedFormula;
    if (!span(c.Value) || ((flags & kFormulaText) && !span(c.Formula))) return false;
    if (c.SharedFormula && !in.GetVar(c.SharedIndex, 0x7fffffffu)) return false;
    if (flags & kInGroup) {
      std::uint32_t group = 0;
      if (!c.HasFormula || out.GroupCount == 0 || !in.GetVar(group, std::uint64_t(out.GroupCount) - 1)) return false;
      if (!seen[group]) {
        // A group is compiled from its first cell's text.
        if (!(flags & kFormulaText) && !c.SharedFormula) return false;
        seen[group] = 1;
      }
      out.Groups[i] = std::int32_t(group);
    }
  }
  std::size_t patterns = 0;
  if (!in.GetVar(patterns, in.Left())) return false;
  out.Patterns.resize(patterns);
  for (std::string& p : out.Patterns) {
    std::size_t length = 0;
    if (!in.GetVar(length, in.Left()) || !in.Take(length, p)) return false;
  }
  // (each coordinate takes a byte at least; none moves a cell farther than the sheet is long)
  std::size_t coordinates = 0, next = 0;
  if (!in.GetVar(coordinates, in.Left())) return false;
  out.GroupShapes.assign(out.GroupCount, {});
  out.Coordinates.resize(coordinates);
  for (TCompiledSheet::TGroupShape& shape : out.GroupShapes) {
    std::uint32_t pattern = 0;
    if (!in.GetVar(pattern, patterns)) return false;
    shape.Pattern = std::int32_t(pattern) - 1;
    if (shape.Pattern < 0) continue;
    if (!in.GetVar(shape.Count, coordinates - next)) return false;
    shape.First = std::uint32_t(next);
    for (std::uint32_t k = 0; k < shape.Count; ++k) {
      std::uint64_t v = 0;
      if (!in.GetVar(v, 2 * std::uint64_t(kMaxRows))) return false;
      out.Coordinates[next++] = UnZigZag(v);
    }
  }
  if (next != coordinates) return false;
  if (offset != textSize || !in.Take(std::size_t(textSize), data.Text) || !in.Take(std::size_t(outerSize), out.Outer) || !in.AtEnd())
    return false;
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
