#include "platform/sheet/io/XlsxWriter.h"
#include "platform/sheet/core/Workbook.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/io/BookFileError.h"
#include "platform/sheet/io/FormulaText.h"
#include "platform/sheet/io/XlsxCommon.h"
#include "platform/sheet/io/ZipPackage.h"

#include "platform/sheet/core/WorkerThreads.h"

#include <QHash>
#include <array>
#include <condition_variable>
#include <optional>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>

namespace zelvane::sheet {

using namespace xlsx;

namespace {

void Esc(std::string& out, std::string_view u) {
  // Runs of characters that stay as they are go in whole.
  static constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 256; ++c) plain[std::size_t(c)] = c != '&' && c != '<' && c != '>' && c != '"';
    return plain;
  }();
  std::size_t from = 0;
  for (std::size_t i = 0; i < u.size(); ++i) {
    const char c = u[i];
    if (kPlain[static_cast<unsigned char>(c)]) continue;
    out.append(u.data() + from, i - from);
    from = i + 1;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\r': out += "&#13;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      default: break; // not allowed in XML
    }
  }
  out.append(u.data() + from, u.size() - from);
}

void Esc(std::string& out, const QString& s) {
  const QByteArray u = s.toUtf8();
  Esc(out, std::string_view(u.constData(), std::size_t(u.size())));
}

void Num(std::string& out, double v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Int(std::string& out, long long v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

void Attr(std::string& out, const char* name, const QString& value) {
  out += ' ';
  out += name;
  out += "=\"";
  Esc(out, value);
  out += '"';
}

void AttrNum(std::string& out, const char* name, double value) {
  out += ' ';
  out += name;
  out += "=\"";
  Num(out, value);
  out += '"';
}

void AttrInt(std::string& out, const char* name, long long value) {
  out += ' ';
  out += name;
  out += "=\"";
  Int(out, value);
  out += '"';
}

void ColorElement(std::string& out, const char* name, std::uint32_t color) {
  if (color == kAutoColor) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "<%s rgb=\"FF%06X\"/>", name, unsigned(color & 0xFFFFFF));
  out += buf;
}

void CellRef(std::string& out, int row, int col) {
  char letters[4];
  int n = 0;
  while (col > 0) {
    const int r = (col - 1) % 26;
    letters[n++] = char('A' + r);
    col = (col - 1) / 26;
  }
  while (n > 0) out += letters[--n];
  Int(out, row);
}

const char* kXmlHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The file form of "Sheet!area" for names and print settings.
QString SheetAreaText(const QString& sheet, const QString& areas) {
  QStringList parts;
  QString quoted = sheet;
  quoted.replace(QLatin1Char('\''), QLatin1String("''"));
  for (const QString& a : areas.split(QLatin1Char(','), Qt::SkipEmptyParts))
    parts << CanonicalToFileFormula(QLatin1Char('\'') + quoted + QStringLiteral("'!") + a.trimmed(),
                                    [](const QString&, const QString&) { return 0; });
  return parts.join(QLatin1Char(','));
}

// About the bytes of text a cell takes (a formula cell with its value).
constexpr std::size_t kTextPerCell = 96;
// A cell whose formula is shared from the cell above ('<c r="B2" s="1"><f t="shared" si="1"/>' and
// its value).
constexpr std::size_t kTextPerSharedCell = 76;
// The text a piece of a sheet's rows is made to hold, about: the pieces of one sheet are written
// side by side.
constexpr std::size_t kPieceText = 96u << 10;

// A sheet's part: deflated whole once written (Whole), or, longer than a chunk, compressed as it is
// written (Packed).
struct TSheetPart {
  TDeflatedPart Whole;
  std::unique_ptr<TPartDeflater> Packed;
};

// A sheet's text compressed as its pieces come, in order. The text is handed to the compressor
// where the rows of a whole sheet's text written at once would be: at the first row's end past
// each chunk. The bytes thus do not depend on how the rows were cut into pieces.
class TSheetPacker {
public:
  // The next piece of text, with the ends of its rows (offsets in Text, in order).
  void Take(std::string_view text, const std::vector<std::uint32_t>& rowEnds) {
    // (room at once for what waits: less than a chunk and a row)
    if (FPending.capacity() == 0) FPending.reserve(kChunk + (64u << 10));
    std::size_t from = 0;
    for (const std::uint32_t end : rowEnds) {
      if (FPending.size() + (end - from) < kChunk) continue;
      const std::string_view upTo = text.substr(from, end - from);
      if (!FPacked) FPacked = std::make_unique<TPartDeflater>();
      if (FPending.empty()) {
        FPacked->Feed(upTo);
      } else {
        FPending += upTo;
        FPacked->Feed(FPending);
        FPending.clear();
      }
      from = end;
    }
    FPending += text.substr(from);
  }
  TSheetPart Finish() {
    TSheetPart part;
    if (FPacked) {
      FPacked->Feed(FPending);
      FPacked->Finish();
      part.Packed = std::move(FPacked);
    } else {
      part.Whole = DeflateWhole(FPending, 1);
    }
    FPending = std::string();
    return part;
  }

private:
  static constexpr std::size_t kChunk = TPartDeflater::kPiece;
  std::unique_ptr<TPartDeflater> FPacked;
  std::string FPending; // the text since the last cut
};

// What the pieces of one sheet share: the cells in row order, the runs of shared formulas and the
// rows each piece begins at.
struct TSheetPlan {
  const TSheet* Sheet = nullptr;
  int Index = 0; // 1-based
  const TSheetExtras* Extras = nullptr;
  int Cols = 0, MaxRow = 0;
  int FirstRow = 0, FirstCol = 0, LastCol = 0;
  std::size_t Total = 0; // cells
  std::size_t Room = 0;  // about the bytes of its text
  std::vector<std::uint32_t> Start; // Start[r - 1] .. Start[r]: row r's cells in Order
  std::vector<int> Order;           // their columns
  // The runs of cells down a column sharing one formula as read, in the order the rows meet them
  // (each one's shared index is its place here).
  struct TRun {
    int Row = 0, Col = 0, Last = 0;
  };
  std::vector<TRun> Runs;
  std::vector<std::vector<std::uint32_t>> ColumnRuns; // by column, the places of its runs in Runs
  std::vector<QString> Texts; // the texts of its cells without a formula, by column
  bool NamesBooks = false;    // a formula changed since it was read names another book
  std::vector<int> PieceRows; // the first row of each piece, then past the last
  struct TColumnName {
    char Text[4];
    std::size_t Length = 0;
  };
  std::vector<TColumnName> ColumnNames;
  std::size_t Pieces() const { return PieceRows.size() - 1; }
};

// A piece of a sheet's text being made or waiting to be compressed.
struct TPieceText {
  std::string Text;
  std::vector<std::uint32_t> RowEnds;
};

class TWriter {
public:
  TWriter(const TWorkbook& book, const TBookFormat& format, const QString& fileName)
      : FBook(book), FFormat(format), FFile(fileName) {}
  // Every part of the book handed to Sink through Zip, each sheet as soon as it is written and the
  // ones before it are handed on.
  void Run(TZipWriter& zip, const TZipWriter::TSink& sink);

private:
  std::string Styles();
  // The parts that go ahead of the sheets, added to Zip (the strings and books numbered).
  void AheadParts(TZipWriter& zip, bool anyObjects);
  // Every part up to the last sheet handed to Sink through Zip, the sheets' pieces made and
  // compressed side by side.
  void WriteSheets(TZipWriter& zip, const TZipWriter::TSink& sink, bool anyObjects);
  void PlanSheet(int index, TSheetPlan& plan) const;
  // Piece's rows of the sheet (the first piece also holds what comes before the rows, the last
  // what comes after).
  void SheetPiece(const TSheetPlan& plan, std::size_t piece, TPieceText& text);
  std::string Workbook();
  std::string SharedStrings();
  // Numbers the sheet's strings and the books its formulas name after the sheets before it.
  void NumberSheet(const TSheetPlan& plan);
  bool NamesBook(const TFormula& f) const {
    return !AsRead(f) && std::any_of(f.Links.begin(), f.Links.end(), [](const TSheetLink& l) { return !l.Book.isEmpty(); });
  }
  // A formula unchanged since it was read, saved with its text as read.
  bool AsRead(const TFormula& f) const {
    return !f.Source.empty() && f.SourceNames == FBook.Workspace().NameGeneration();
  }
  std::string Objects();
  int ExternalIndex(const QString& book, const QString& sheet);
  QString FileFormula(const QString& canonical) {
    return CanonicalToFileFormula(canonical, [this](const QString& b, const QString& s) { return ExternalIndex(b, s); });
  }

  const TWorkbook& FBook;
  const TBookFormat& FFormat;
  QString FFile;
  QHash<QString, int> FStringIndex;
  std::vector<QString> FStrings;
  std::size_t FStringRefs = 0;
  struct TExternal {
    QString Book;
    QStringList Sheets;
  };
  std::vector<TExternal> FExternals;
  std::mutex FLock; // shared strings and external books, filled by the sheets
  const TSheetExtras FNoExtras;
};

int TWriter::ExternalIndex(const QString& book, const QString& sheet) {
  const std::lock_guard<std::mutex> lock(FLock);
  for (std::size_t i = 0; i < FExternals.size(); ++i)
    if (FExternals[i].Book.compare(book, Qt::CaseInsensitive) == 0) {
      if (!FExternals[i].Sheets.contains(sheet, Qt::CaseInsensitive)) FExternals[i].Sheets << sheet;
      return int(i + 1);
    }
  FExternals.push_back({book, {sheet}});
  return int(FExternals.size());
}

std::string TWriter::Styles() {
  const TStyleTable& table = FFormat.Styles;
  std::vector<TFont> fonts;
  std::vector<TFill> fills{TFill{}, TFill{17, kAutoColor, kAutoColor}};
  std::vector<std::array<TBorderSide, 4>> borders{std::array<TBorderSide, 4>{}};
  std::map<QString, int> numFmts;
  auto indexOf = [](auto& list, const auto& item) {
    for (std::size_t i = 0; i < list.size(); ++i)
      if (list[i] == item) return int(i);
    list.push_back(item);
    return int(list.size() - 1);
  };
  struct TXf {
    int Font, Fill, Border, NumFmt;
  };
  std::vector<TXf> xfs;
  for (std::uint32_t i = 0; i < table.Count(); ++i) {
    const TCellFormat& f = table.Format(i);
    TXf x{indexOf(fonts, f.Font), f.Fill.Pattern == 0 ? 0 : indexOf(fills, f.Fill), indexOf(borders, f.Borders), 0};
    if (f.NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0 && !f.NumberFormat.isEmpty()) {
      auto it = numFmts.find(f.NumberFormat);
      if (it == numFmts.end()) it = numFmts.emplace(f.NumberFormat, 164 + int(numFmts.size())).first;
      x.NumFmt = it->second;
    }
    xfs.push_back(x);
  }
  std::string out = kXmlHead;
  out += "<styleSheet xmlns=\"";
  out += kMainNs;
  out += "\">";
  if (!numFmts.empty()) {
    out += "<numFmts count=\"" + std::to_string(numFmts.size()) + "\">";
    for (const auto& [code, id] : numFmts) {
      out += "<numFmt";
      AttrInt(out, "numFmtId", id);
      Attr(out, "formatCode", code);
      out += "/>";
    }
    out += "</numFmts>";
  }
  out += "<fonts count=\"" + std::to_string(fonts.size()) + "\">";
  for (const TFont& f : fonts) {
    out += "<font>";
    if (f.Bold) out += "<b/>";
    if (f.Italic) out += "<i/>";
    if (f.Strikeout) out += "<strike/>";
    if (f.Underline) out += "<u/>";
    out += "<sz";
    AttrNum(out, "val", TwipsToPoints(f.SizeTwips));
    out += "/>";
    ColorElement(out, "color", f.Color);
    out += "<name";
    Attr(out, "val", f.Name);
    out += "/></font>";
  }
  out += "</fonts><fills count=\"" + std::to_string(fills.size()) + "\">";
  for (const TFill& f : fills) {
    out += "<fill><patternFill patternType=\"";
    out += kFillPatternNames[std::clamp(f.Pattern, 0, kFillPatternCount - 1)];
    out += "\">";
    ColorElement(out, "fgColor", f.Foreground);
    ColorElement(out, "bgColor", f.Background);
    out += "</patternFill></fill>";
  }
  out += "</fills><borders count=\"" + std::to_string(borders.size()) + "\">";
  static const char* const edges[] = {"left", "right", "top", "bottom"};
  for (const auto& b : borders) {
    out += "<border>";
    for (int e = 0; e < 4; ++e) {
      out += '<';
      out += edges[e];
      if (b[e].Style > 0) {
        out += " style=\"";
        out += kBorderStyleNames[std::clamp(b[e].Style, 0, kBorderStyleCount - 1)];
        out += "\">";
        if (b[e].Color == kAutoColor)
          out += "<color auto=\"1\"/>";
        else
          ColorElement(out, "color", b[e].Color);
        out += "</";
        out += edges[e];
        out += '>';
      } else {
        out += "/>";
      }
    }
    out += "<diagonal/></border>";
  }
  out += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>";
  out += "<cellXfs count=\"" + std::to_string(xfs.size()) + "\">";
  for (std::uint32_t i = 0; i < xfs.size(); ++i) {
    const TCellFormat& f = table.Format(i);
    const TXf& x = xfs[i];
    out += "<xf";
    AttrInt(out, "numFmtId", x.NumFmt);
    AttrInt(out, "fontId", x.Font);
    AttrInt(out, "fillId", x.Fill);
    AttrInt(out, "borderId", x.Border);
    out += " xfId=\"0\"";
    if (i > 0) out += " applyNumberFormat=\"1\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" applyProtection=\"1\"";
    const bool align = f.HAlign != haGeneral || f.VAlign != vaBottom || f.WrapText;
    const bool prot = !f.Locked || f.Hidden;
    if (!align && !prot) {
      out += "/>";
      continue;
    }
    out += '>';
    if (align) {
      out += "<alignment";
      if (f.HAlign != haGeneral) {
        out += " horizontal=\"";
        out += kHAlignNames[std::clamp(f.HAlign, 0, 7)];
        out += '"';
      }
      if (f.VAlign != vaBottom) {
        out += " vertical=\"";
        out += kVAlignNames[std::clamp(f.VAlign, 0, 3)];
        out += '"';
      }
      if (f.WrapText) out += " wrapText=\"1\"";
      out += "/>";
    }
    if (prot) {
      out += "<protection";
      if (!f.Locked) out += " locked=\"0\"";
      if (f.Hidden) out += " hidden=\"1\"";
      out += "/>";
    }
    out += "</xf>";
  }
  out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>";
  if (!FFormat.Palette.IsDefault()) {
    out += "<colors><indexedColors>";
    const TPalette standard;
    for (int i = 0; i < 8 + kPaletteSize; ++i) {
      char buf[48];
      const std::uint32_t c = i < 8 ? standard.Color(i) : FFormat.Palette.Color(i - 8);
      std::snprintf(buf, sizeof buf, "<rgbColor rgb=\"FF%06X\"/>", unsigned(c));
      out += buf;
    }
    out += "</indexedColors></colors>";
  }
  out += "</styleSheet>";
  return out;
}

void TWriter::PlanSheet(int index, TSheetPlan& plan) const {
  const TSheet& sheet = FBook.Sheet(index);
  plan.Sheet = &sheet;
  plan.Index = index;
  const TSheetExtras* extras = FFormat.FindSheet(sheet);
  plan.Extras = extras ? extras : &FNoExtras;

  // Cells in row order: count per row, then place.
  const int cols = sheet.ColumnCount();
  int maxRow = 0;
  std::size_t total = 0;
  for (int c = 1; c <= cols; ++c) maxRow = std::max(maxRow, sheet.ColumnLength(c));
  std::vector<std::uint32_t>& start = plan.Start;
  start.assign(std::size_t(maxRow) + 2, 0);
  auto used = [](const TCellSlot* s) { return s && (s->Kind != TValueKind::Empty || s->Formula >= 0 || s->Style != 0); };
  // The text's room: a cell under a cell of its formula's shape writes no formula text.
  const auto& cellFormulas = sheet.Book().Workspace().FormulaCells();
  std::size_t room = 4096;
  for (int c = 1; c <= cols; ++c) {
    const TFormula* above = nullptr;
    int from = 0; // where the cells of Above's formula begin
    const auto endRun = [&](int last) {
      if (above && last > from && AsRead(*above)) plan.Runs.push_back({from, c, last});
    };
    const int n = sheet.ColumnLength(c);
    for (int r = 1; r <= n; ++r) {
      const TCellSlot* s = sheet.Slot(r, c);
      if (!used(s)) {
        endRun(r - 1);
        above = nullptr;
        continue;
      }
      ++start[std::size_t(r)];
      ++total;
      const TFormula* f = s->Formula >= 0 ? cellFormulas[std::size_t(s->Formula)].Formula.get() : nullptr;
      if (!f || f != above) {
        endRun(r - 1);
        from = r;
        if (f && !plan.NamesBooks) plan.NamesBooks = NamesBook(*f);
      }
      if (!f && s->Kind != TValueKind::Empty)
        if (const TValue v = sheet.SlotValue(*s); v.IsText()) plan.Texts.push_back(v.AsText());
      room += f && f == above ? kTextPerSharedCell : kTextPerCell;
      above = f;
    }
    endRun(n);
  }
  std::sort(plan.Runs.begin(), plan.Runs.end(),
            [](const TSheetPlan::TRun& a, const TSheetPlan::TRun& b) { return a.Row != b.Row ? a.Row < b.Row : a.Col < b.Col; });
  plan.ColumnRuns.resize(std::size_t(cols) + 1);
  for (std::size_t i = 0; i < plan.Runs.size(); ++i) plan.ColumnRuns[std::size_t(plan.Runs[i].Col)].push_back(std::uint32_t(i));
  for (std::size_t r = 1; r < start.size(); ++r) start[r] += start[r - 1];
  std::vector<int>& order = plan.Order;
  order.resize(total);
  std::vector<std::uint32_t> fill(start.begin(), start.end() - 1);
  for (int c = 1; c <= cols; ++c)
    for (int r = 1, n = sheet.ColumnLength(c); r <= n; ++r)
      if (used(sheet.Slot(r, c))) {
        order[fill[std::size_t(r) - 1]++] = c;
        if (!plan.FirstCol) plan.FirstCol = c;
        plan.LastCol = c;
      }
  for (int r = 1; r <= maxRow && !plan.FirstRow; ++r)
    if (start[std::size_t(r)] > start[std::size_t(r) - 1]) plan.FirstRow = r;
  plan.Cols = cols;
  plan.MaxRow = maxRow;
  plan.Total = total;
  plan.Room = room;

  plan.ColumnNames.resize(std::size_t(cols) + 1);
  for (int c = 1; c <= cols; ++c) {
    std::string name;
    CellRef(name, 1, c);
    name.pop_back(); // the row
    TSheetPlan::TColumnName& n = plan.ColumnNames[std::size_t(c)];
    n.Length = std::min(name.size(), sizeof n.Text);
    std::memcpy(n.Text, name.data(), n.Length);
  }

  // Pieces of about as many cells each.
  const std::size_t pieces = std::clamp<std::size_t>((room + kPieceText - 1) / kPieceText, 1, std::size_t(std::max(maxRow, 1)));
  plan.PieceRows.assign(1, 1);
  for (int r = 2, k = 1; r <= maxRow && std::size_t(k) < pieces; ++r)
    if (start[std::size_t(r) - 1] >= total * std::size_t(k) / pieces) {
      plan.PieceRows.push_back(r);
      ++k;
    }
  plan.PieceRows.push_back(std::max(maxRow, plan.PieceRows.back() - 1) + 1);
}

void TWriter::SheetPiece(const TSheetPlan& plan, std::size_t piece, TPieceText& text) {
  const TSheet& sheet = *plan.Sheet;
  const TSheetExtras& x = *plan.Extras;
  const TSheetLayout& layout = x.Layout;
  const int cols = plan.Cols;
  const auto& cellFormulas = sheet.Book().Workspace().FormulaCells();
  std::string& out = text.Text;
  out.clear();
  text.RowEnds.clear();
  out.reserve(std::min<std::size_t>(plan.Room, kPieceText) + (16u << 10));
  std::string source;

  if (piece == 0) {
    out += kXmlHead;
    out += "<worksheet xmlns=\"";
    out += kMainNs;
    out += "\" xmlns:r=\"";
    out += kRelNs;
    out += "\">";
    if (x.Print.FitToPage) out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
    out += "<dimension ref=\"";
    if (plan.Total) {
      CellRef(out, plan.FirstRow, plan.FirstCol);
      out += ':';
      CellRef(out, plan.MaxRow, plan.LastCol);
    } else {
      out += "A1";
    }
    out += "\"/><sheetViews><sheetView workbookViewId=\"0\"";
    if (plan.Index == 1) out += " tabSelected=\"1\"";
    if (layout.FrozenRows() || layout.FrozenCols()) {
      out += "><pane";
      if (layout.FrozenCols()) AttrInt(out, "xSplit", layout.FrozenCols());
      if (layout.FrozenRows()) AttrInt(out, "ySplit", layout.FrozenRows());
      out += " topLeftCell=\"";
      CellRef(out, layout.FrozenRows() + 1, layout.FrozenCols() + 1);
      out += "\" activePane=\"";
      out += layout.FrozenRows() && layout.FrozenCols() ? "bottomRight" : layout.FrozenRows() ? "bottomLeft" : "topRight";
      out += "\" state=\"frozen\"/></sheetView>";
    } else {
      out += "/>";
    }
    out += "</sheetViews><sheetFormatPr";
    AttrNum(out, "defaultRowHeight", TwipsToPoints(layout.DefaultRowHeight()));
    if (layout.DefaultRowHeight() != kDefaultRowHeight) out += " customHeight=\"1\"";
    if (layout.DefaultColWidth() != kDefaultColWidth) AttrNum(out, "defaultColWidth", TwipsToChars(layout.DefaultColWidth()));
    out += "/>";

    if (!layout.Cols().empty()) {
      out += "<cols>";
      auto it = layout.Cols().begin();
      while (it != layout.Cols().end()) {
        auto last = it;
        auto next = std::next(it);
        while (next != layout.Cols().end() && next->first == last->first + 1 && next->second == it->second) last = next++;
        const TRowColInfo& info = it->second;
        out += "<col";
        AttrInt(out, "min", it->first);
        AttrInt(out, "max", last->first);
        AttrNum(out, "width", TwipsToChars(info.Size < 0 ? layout.DefaultColWidth() : info.Size));
        out += info.Size >= 0 ? " customWidth=\"1\"" : " customWidth=\"0\"";
        if (info.Hidden) out += " hidden=\"1\"";
        if (info.Outline) AttrInt(out, "outlineLevel", info.Outline);
        out += "/>";
        it = next;
      }
      out += "</cols>";
    }

    out += "<sheetData>";
  }

  const int firstRow = plan.PieceRows[piece], endRow = plan.PieceRows[piece + 1];
  const bool lastPiece = piece + 1 == plan.Pieces();
  auto rowInfo = piece == 0 ? layout.Rows().begin() : layout.Rows().lower_bound(firstRow);
  const auto rowEnd = layout.Rows().end();
  auto openRow = [&](int r, bool empty) {
    out += "<row r=\"";
    Int(out, r);
    out += '"';
    if (rowInfo != rowEnd && rowInfo->first == r) {
      const TRowColInfo& info = rowInfo->second;
      if (info.Size >= 0) {
        AttrNum(out, "ht", TwipsToPoints(info.Size));
        out += " customHeight=\"1\"";
      }
      if (info.Hidden) out += " hidden=\"1\"";
      if (info.Outline) AttrInt(out, "outlineLevel", info.Outline);
      ++rowInfo;
    }
    out += empty ? "/>" : ">";
  };
  // Runs down a column of cells sharing one formula shape, each with its shared index.
  struct TSharedRun {
    const TFormula* Formula = nullptr;
    int Last = 0;
    std::size_t Index = 0;
    std::string Tag; // what each cell below the first writes
  };
  const auto startRun = [](TSharedRun& run, const TFormula* f, int last, std::size_t index) {
    run = {f, last, index, "><f t=\"shared\" si=\""};
    Int(run.Tag, static_cast<long long>(index));
    run.Tag += "\"/>";
  };
  // The runs begun above the piece that go on into it.
  const auto above = [&](const TSheetPlan::TRun& run) { return run.Row < firstRow; };
  std::size_t sharedCount = std::size_t(std::partition_point(plan.Runs.begin(), plan.Runs.end(), above) - plan.Runs.begin());
  std::vector<TSharedRun> runs(std::size_t(cols) + 1);
  for (int c = 1; c <= cols; ++c) {
    const std::vector<std::uint32_t>& list = plan.ColumnRuns[std::size_t(c)];
    const auto after = std::partition_point(list.begin(), list.end(), [&](std::uint32_t i) { return above(plan.Runs[i]); });
    if (after == list.begin()) continue;
    if (const TSheetPlan::TRun& run = plan.Runs[*(after - 1)]; run.Last >= firstRow)
      startRun(runs[std::size_t(c)], cellFormulas[std::size_t(sheet.Slot(run.Row, c)->Formula)].Formula.get(), run.Last, *(after - 1));
  }
  std::uint32_t lastStyle = 0;
  std::string styleText;
  for (int r = firstRow; r < endRow; ++r) {
    while (rowInfo != rowEnd && rowInfo->first < r) openRow(rowInfo->first, true);
    const std::uint32_t b = plan.Start[std::size_t(r) - 1], e = plan.Start[std::size_t(r)];
    if (b == e) continue;
    openRow(r, false);
    char rowDigits[16];
    const std::size_t rowLength = std::size_t(std::to_chars(rowDigits, rowDigits + sizeof rowDigits, r).ptr - rowDigits);
    for (std::uint32_t k = b; k < e; ++k) {
      const int c = plan.Order[k];
      const TCellSlot& s = *sheet.Slot(r, c);
      // The cell's reference from its column's letters and the row's digits, made once.
      const TSheetPlan::TColumnName& letters = plan.ColumnNames[std::size_t(c)];
      out.append("<c r=\"", 6);
      out.append(letters.Text, letters.Length);
      out.append(rowDigits, rowLength);
      out += '"';
      if (s.Style) {
        if (s.Style != lastStyle) {
          lastStyle = s.Style;
          styleText.clear();
          AttrInt(styleText, "s", s.Style);
        }
        out += styleText;
      }
      const TValue v = sheet.SlotValue(s);
      const bool nonFinite = v.IsNumber() && !std::isfinite(v.AsNumber());
      if (s.Formula >= 0) {
        if (v.IsText()) out += " t=\"str\"";
        else if (v.IsBoolean()) out += " t=\"b\"";
        else if (v.IsError() || nonFinite) out += " t=\"e\"";
        const TFormula& f = *cellFormulas[std::size_t(s.Formula)].Formula;
        TSharedRun& run = runs[std::size_t(c)];
        if (AsRead(f) && run.Formula == &f && r <= run.Last) {
          out += run.Tag;
        } else if (AsRead(f)) {
          // Cells below of the same shape share this cell's text: written once, as Excel does.
          if (sharedCount < plan.Runs.size() && plan.Runs[sharedCount].Row == r && plan.Runs[sharedCount].Col == c) {
            const int last = plan.Runs[sharedCount].Last;
            startRun(run, &f, last, sharedCount++);
            out += "><f t=\"shared\" ref=\"";
            CellRef(out, r, c);
            out += ':';
            CellRef(out, last, c);
            out += "\" si=\"";
            Int(out, run.Index);
            out += "\">";
          } else {
            out += "><f>";
          }
          source.clear();
          AppendShapeKeyText(f.Source, r, c, source);
          Esc(out, source);
          out += "</f>";
        } else {
          out += "><f>";
          Esc(out, FileFormula(sheet.Formula(r, c)));
          out += "</f>";
        }
        if (v.IsText()) {
          out += "<v>";
          Esc(out, v.AsText());
          out += "</v>";
        }
      } else if (v.IsText()) {
        out += " t=\"s\">";
        const std::lock_guard<std::mutex> lock(FLock);
        auto it = FStringIndex.find(v.AsText());
        int idx;
        if (it == FStringIndex.end()) {
          idx = int(FStrings.size());
          FStringIndex.insert(v.AsText(), idx);
          FStrings.push_back(v.AsText());
        } else {
          idx = it.value();
        }
        ++FStringRefs;
        out += "<v>";
        Int(out, idx);
        out += "</v>";
      } else if (v.IsBoolean()) {
        out += " t=\"b\">";
      } else if (v.IsError() || nonFinite) {
        out += " t=\"e\">";
      } else {
        out += '>';
      }
      if (nonFinite) {
        out += "<v>#NUM!</v>";
      } else if (v.IsNumber()) {
        out += "<v>";
        Num(out, v.AsNumber());
        out += "</v>";
      } else if (v.IsBoolean()) {
        out += v.AsBoolean() ? "<v>1</v>" : "<v>0</v>";
      } else if (v.IsError()) {
        out += "<v>";
        Esc(out, ErrorText(v.AsError()));
        out += "</v>";
      }
      out += "</c>";
    }
    out += "</row>";
    text.RowEnds.push_back(std::uint32_t(out.size()));
  }
  if (!lastPiece) {
    while (rowInfo != rowEnd && rowInfo->first < endRow) openRow(rowInfo->first, true);
    return;
  }
  while (rowInfo != rowEnd) openRow(rowInfo->first, true);
  out += "</sheetData>";

  if (FFormat.ProtectionEnabled) out += "<sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\"/>";
  const TPrintSettings& p = x.Print;
  if (p.CenterHorizontally || p.CenterVertically || p.GridLines) {
    out += "<printOptions";
    if (p.CenterHorizontally) out += " horizontalCentered=\"1\"";
    if (p.CenterVertically) out += " verticalCentered=\"1\"";
    if (p.GridLines) out += " gridLines=\"1\"";
    out += "/>";
  }
  out += "<pageMargins";
  AttrNum(out, "left", p.MarginLeft);
  AttrNum(out, "right", p.MarginRight);
  AttrNum(out, "top", p.MarginTop);
  AttrNum(out, "bottom", p.MarginBottom);
  AttrNum(out, "header", p.MarginHeader);
  AttrNum(out, "footer", p.MarginFooter);
  out += "/><pageSetup";
  if (p.PaperSize > 0) AttrInt(out, "paperSize", p.PaperSize);
  AttrInt(out, "scale", std::clamp(p.Scale, 10, 400));
  AttrInt(out, "fitToWidth", p.FitWide);
  AttrInt(out, "fitToHeight", p.FitTall);
  out += p.Landscape ? " orientation=\"landscape\"" : " orientation=\"portrait\"";
  if (p.BlackAndWhite) out += " blackAndWhite=\"1\"";
  out += "/>";
  if (!p.Header.isEmpty() || !p.Footer.isEmpty()) {
    out += "<headerFooter>";
    if (!p.Header.isEmpty()) {
      out += "<oddHeader>";
      Esc(out, p.Header);
      out += "</oddHeader>";
    }
    if (!p.Footer.isEmpty()) {
      out += "<oddFooter>";
      Esc(out, p.Footer);
      out += "</oddFooter>";
    }
    out += "</headerFooter>";
  }
  out += "</worksheet>";
}

// Shared strings are numbered in sheet and column order before the sheets are written side by
// side, so that two saves of one book give the same bytes. References to other books are numbered
// as the sheets meet them, cell by cell in the order they are written: the workbook part that
// lists the books goes out ahead of the sheets.
void TWriter::NumberSheet(const TSheetPlan& plan) {
  {
    const std::lock_guard<std::mutex> lock(FLock); // (the sheets before it are being written)
    for (const QString& text : plan.Texts)
      if (!FStringIndex.contains(text)) {
        FStringIndex.insert(text, int(FStrings.size()));
        FStrings.push_back(text);
      }
  }
  if (!plan.NamesBooks) return;
  const TSheet& sheet = *plan.Sheet;
  const auto& formulas = FBook.Workspace().FormulaCells();
  for (int r = 1; r <= plan.MaxRow; ++r)
    for (int c = 1; c <= plan.Cols; ++c) {
      const TCellSlot* s = sheet.Slot(r, c);
      if (s && s->Formula >= 0 && NamesBook(*formulas[std::size_t(s->Formula)].Formula)) FileFormula(sheet.Formula(r, c));
    }
}

std::string TWriter::SharedStrings() {
  std::string out = kXmlHead;
  out += "<sst xmlns=\"";
  out += kMainNs;
  out += "\" count=\"" + std::to_string(FStringRefs) + "\" uniqueCount=\"" + std::to_string(FStrings.size()) + "\">";
  for (const QString& s : FStrings) {
    const bool keep = !s.isEmpty() && (s.front().isSpace() || s.back().isSpace());
    out += keep ? "<si><t xml:space=\"preserve\">" : "<si><t>";
    Esc(out, s);
    out += "</t></si>";
  }
  out += "</sst>";
  return out;
}

std::string TWriter::Objects() {
  std::string out = kXmlHead;
  out += "<sheetObjects xmlns=\"";
  out += kObjectsNs;
  out += "\">";
  for (int i = 1; i <= FBook.SheetCount(); ++i) {
    const TSheet& sheet = FBook.Sheet(i);
    const TSheetExtras* x = FFormat.FindSheet(sheet);
    if (!x) continue;
    for (const TSheetObject& o : x->Objects.Objects()) {
      out += "<object";
      Attr(out, "sheet", sheet.Name());
      AttrInt(out, "id", o.Id);
      out += o.Kind == TSheetObjectKind::DropDown ? " kind=\"dropDown\"" : " kind=\"checkBox\"";
      Attr(out, "name", o.Name);
      if (!o.LinkedCell.isEmpty()) Attr(out, "link", o.LinkedCell);
      if (!o.ListSource.isEmpty()) Attr(out, "list", o.ListSource);
      if (!o.Text.isEmpty()) Attr(out, "text", o.Text);
      AttrInt(out, "value", o.Value);
      AttrInt(out, "left", o.Rect.Left);
      AttrInt(out, "top", o.Rect.Top);
      AttrInt(out, "right", o.Rect.Right);
      AttrInt(out, "bottom", o.Rect.Bottom);
      out += o.Visible ? " visible=\"1\"/>" : " visible=\"0\"/>";
    }
  }
  out += "</sheetObjects>";
  return out;
}

std::string TWriter::Workbook() {
  std::string out = kXmlHead;
  out += "<workbook xmlns=\"";
  out += kMainNs;
  out += "\" xmlns:r=\"";
  out += kRelNs;
  out += "\"><workbookPr/><bookViews><workbookView activeTab=\"0\"/></bookViews><sheets>";
  for (int i = 1; i <= FBook.SheetCount(); ++i) {
    out += "<sheet";
    Attr(out, "name", FBook.Sheet(i).Name());
    AttrInt(out, "sheetId", i);
    out += " r:id=\"rIdS";
    Int(out, i);
    out += "\"/>";
  }
  out += "</sheets>";
  std::string names;
  for (const TDefinedName* n : FBook.Names()) {
    names += "<definedName";
    Attr(names, "name", n->Name());
    if (n->Scope()) AttrInt(names, "localSheetId", FBook.SheetIndex(*n->Scope()) - 1);
    names += '>';
    Esc(names, FileFormula(n->Definition()));
    names += "</definedName>";
  }
  for (int i = 1; i <= FBook.SheetCount(); ++i) {
    const TSheetExtras* x = FFormat.FindSheet(FBook.Sheet(i));
    if (!x) continue;
    const QString& sheetName = FBook.Sheet(i).Name();
    if (!x->Print.PrintArea.isEmpty()) {
      names += "<definedName name=\"_xlnm.Print_Area\"";
      AttrInt(names, "localSheetId", i - 1);
      names += '>';
      Esc(names, SheetAreaText(sheetName, x->Print.PrintArea));
      names += "</definedName>";
    }
    if (!x->Print.PrintTitles.isEmpty()) {
      names += "<definedName name=\"_xlnm.Print_Titles\"";
      AttrInt(names, "localSheetId", i - 1);
      names += '>';
      Esc(names, SheetAreaText(sheetName, x->Print.PrintTitles));
      names += "</definedName>";
    }
  }
  if (!FExternals.empty()) {
    out += "<externalReferences>";
    for (std::size_t i = 1; i <= FExternals.size(); ++i) {
      out += "<externalReference r:id=\"rIdX";
      Int(out, long(i));
      out += "\"/>";
    }
    out += "</externalReferences>";
  }
  if (!names.empty()) out += "<definedNames>" + names + "</definedNames>";
  out += "<calcPr calcId=\"191029\"";
  out += FBook.AutoRecalc() ? " calcMode=\"auto\"" : " calcMode=\"manual\"";
  if (FBook.IterationEnabled()) out += " iterate=\"1\"";
  AttrInt(out, "iterateCount", FBook.IterationMax());
  AttrNum(out, "iterateDelta", FBook.IterationMaxChange());
  out += "/></workbook>";
  return out;
}

// How many threads write a book's sheets: the pieces share nothing but the book they read.
constexpr int kMostSheetWriters = 8;
// Sheets begun and not yet in the package, at most: each holds its compressor and its packed bytes.
constexpr std::size_t kMostOpenSheets = 5;

void TWriter::WriteSheets(TZipWriter& zip, const TZipWriter::TSink& sink, bool anyObjects) {
  // Each thread takes the next work: first the sheets' plans (the sheets planned are numbered in
  // order: their strings and the books they name, which their pieces wait for; once all are, the
  // parts that go ahead of the sheets are added); then the pieces of the sheets numbered, each
  // made into a text of the pool. A sheet begins when the one before it has a quarter of its
  // pieces taken, so that a few sheets (kMostOpenSheets at most) are compressed side by side. The
  // thread that brings the piece a sheet waits for compresses it and the ones after it that are
  // ready: a sheet's text is compressed in order while its next pieces are made. A sheet
  // compressed whole goes out once the ones before it have.
  const std::size_t count = std::size_t(FBook.SheetCount());
  const int threads = WorkerThreadsUpTo(kMostSheetWriters);
  const std::size_t mostTexts = std::size_t(threads) + 4;
  std::vector<TSheetPlan> plans(count);
  struct TSheetState {
    std::mutex Lock;
    std::vector<TPieceText*> Ready; // by piece, until compressed
    std::size_t Next = 0;           // the piece to compress next
    bool Busy = false;              // a thread is compressing
    TSheetPacker Packer;
  };
  std::vector<TSheetState> sheets(count);
  // The works, under Lock.
  std::mutex lock;
  std::condition_variable changed;
  bool numbering = false;    // a thread numbers the sheets planned
  std::size_t numbered = 0;  // the sheets numbered, whose pieces may be made
  std::size_t nextPlan = 0, planned = 0; // plans taken; the first sheets, all planned
  std::vector<char> planDone(count, 0);
  std::vector<std::size_t> firstKey(count + 1, 0), taken(count, 0); // a sheet's pieces' order; pieces taken
  std::size_t open = 0;                                               // the first sheet with pieces to take
  std::size_t handedOut = 0;                                          // the sheets in the package
  std::vector<std::unique_ptr<TPieceText>> texts;
  std::vector<TPieceText*> freeTexts;
  std::exception_ptr failure;
  std::size_t failedAt = count + 1; // the sheet that failed (count: the parts ahead of them)
  // The parts in the package, under OutLock.
  std::mutex outLock;
  bool aheadOut = false;
  std::vector<std::optional<TSheetPart>> written(count);
  std::size_t nextOut = 0;
  const auto partName = [](std::size_t i) { return QStringLiteral("xl/worksheets/sheet%1.xml").arg(i + 1); };
  const auto handOut = [&] { // under OutLock
    for (; aheadOut && nextOut < count && written[nextOut]; ++nextOut) {
      TSheetPart& done = *written[nextOut];
      if (done.Packed) zip.Add(partName(nextOut), std::move(*done.Packed));
      else zip.Add(partName(nextOut), std::move(done.Whole));
      written[nextOut].reset();
      zip.Flush(FFile, sink);
      const std::lock_guard guard(lock);
      handedOut = nextOut + 1;
      changed.notify_all();
    }
  };
  const auto fail = [&](std::size_t at, std::exception_ptr error) {
    const std::lock_guard guard(lock);
    if (at < failedAt) {
      failedAt = at;
      failure = std::move(error);
    }
    changed.notify_all();
  };
  // Compresses the sheet's pieces ready from the next on, unless a thread does already.
  const auto compress = [&](std::size_t s) {
    TSheetState& state = sheets[s];
    std::unique_lock guard(state.Lock);
    if (state.Busy) return;
    state.Busy = true;
    while (state.Next < state.Ready.size() && state.Ready[state.Next]) {
      TPieceText* text = std::exchange(state.Ready[state.Next], nullptr);
      guard.unlock();
      state.Packer.Take(text->Text, text->RowEnds);
      {
        const std::lock_guard poolGuard(lock);
        freeTexts.push_back(text);
        changed.notify_all();
      }
      guard.lock();
      ++state.Next;
    }
    state.Busy = false;
    if (state.Next < state.Ready.size()) return;
    guard.unlock();
    TSheetPart part = state.Packer.Finish();
    const std::lock_guard out(outLock);
    written[s] = std::move(part);
    handOut();
  };
  // The next piece in order among the sheets numbered and open (under Lock): its sheet, or Count.
  const auto nextPieceSheet = [&] {
    std::size_t best = count;
    for (std::size_t s = open; s < numbered && s < handedOut + kMostOpenSheets; ++s)
      if (taken[s] < plans[s].Pieces() && (best == count || firstKey[s] + taken[s] < firstKey[best] + taken[best])) best = s;
    return best;
  };
  // Once every sheet is numbered: the parts ahead of the sheets.
  const auto ahead = [&] {
    try {
      const std::lock_guard out(outLock);
      AheadParts(zip, anyObjects);
      zip.Flush(FFile, sink);
      aheadOut = true;
      handOut();
    } catch (...) {
      fail(count, std::current_exception());
    }
  };
  // Numbers the sheets planned in order, unless a thread does already (under Lock, held by Guard).
  const auto number = [&](std::unique_lock<std::mutex>& guard) {
    if (numbering) return;
    numbering = true;
    while (numbered < planned) {
      const std::size_t s = numbered;
      guard.unlock();
      try {
        NumberSheet(plans[s]);
      } catch (...) {
        fail(s, std::current_exception());
        guard.lock();
        return;
      }
      guard.lock();
      ++numbered;
      changed.notify_all();
    }
    numbering = false;
    if (numbered == count) {
      guard.unlock();
      ahead();
      guard.lock();
    }
  };
  if (count == 0) ahead();
  const auto work = [&] {
    for (;;) {
      std::unique_lock guard(lock);
      changed.wait(guard, [&] {
        return failure || nextPlan < count || open >= count ||
               (nextPieceSheet() < count && (!freeTexts.empty() || texts.size() < mostTexts));
      });
      if (failure) return;
      if (nextPlan < count) {
        const std::size_t s = nextPlan++;
        guard.unlock();
        try {
          PlanSheet(int(s) + 1, plans[s]);
          sheets[s].Ready.assign(plans[s].Pieces(), nullptr);
        } catch (...) {
          fail(s, std::current_exception());
          return;
        }
        guard.lock();
        planDone[s] = 1;
        for (; planned < count && planDone[planned]; ++planned)
          firstKey[planned + 1] = firstKey[planned] + (plans[planned].Pieces() + 3) / 4;
        changed.notify_all();
        number(guard);
        continue;
      }
      if (open >= count) return;
      // A text taken before the piece: the earliest piece taken is always made, and so frees its
      // text once compressed.
      if (freeTexts.empty()) {
        texts.push_back(std::make_unique<TPieceText>());
        freeTexts.push_back(texts.back().get());
      }
      TPieceText* text = freeTexts.back();
      freeTexts.pop_back();
      const std::size_t s = nextPieceSheet(), piece = taken[s]++;
      while (open < count && open < planned && taken[open] == plans[open].Pieces()) ++open;
      guard.unlock();
      try {
        try {
          SheetPiece(plans[s], piece, *text);
          {
            const std::lock_guard sheetGuard(sheets[s].Lock);
            sheets[s].Ready[piece] = text;
          }
          compress(s);
        } catch (const EBookFileError&) {
          throw;
        } catch (const std::runtime_error&) {
          throw EBookFileError(FFile, partName(s), QStringLiteral("cannot compress the part"));
        }
      } catch (...) {
        fail(s, std::current_exception());
        return;
      }
    }
  };
  ForEachOnWorkers(std::size_t(threads), [&](std::size_t) { work(); }, threads);
  if (failure) std::rethrow_exception(failure);
}

void TWriter::AheadParts(TZipWriter& zip, bool anyObjects) {
  std::string workbook = Workbook();
  const std::size_t sheetCount = std::size_t(FBook.SheetCount());

  std::string types = kXmlHead;
  types += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
           "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
           "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
           "<Override PartName=\"/xl/workbook.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
           "<Override PartName=\"/xl/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
           "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
  for (std::size_t i = 1; i <= sheetCount; ++i)
    types += "<Override PartName=\"/xl/worksheets/sheet" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
  for (std::size_t i = 1; i <= FExternals.size(); ++i)
    types += "<Override PartName=\"/xl/externalLinks/externalLink" + std::to_string(i) +
             ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml\"/>";
  types += "</Types>";
  zip.Add(QStringLiteral("[Content_Types].xml"), std::move(types));

  std::string rels = kXmlHead;
  rels += "<Relationships xmlns=\"";
  rels += kPkgRelNs;
  rels += "\"><Relationship Id=\"rId1\" Type=\"";
  rels += kRelOfficeDocument;
  rels += "\" Target=\"xl/workbook.xml\"/></Relationships>";
  zip.Add(QStringLiteral("_rels/.rels"), std::move(rels));

  std::string wbRels = kXmlHead;
  wbRels += "<Relationships xmlns=\"";
  wbRels += kPkgRelNs;
  wbRels += "\">";
  for (std::size_t i = 1; i <= sheetCount; ++i)
    wbRels += "<Relationship Id=\"rIdS" + std::to_string(i) + "\" Type=\"" + kRelWorksheet + "\" Target=\"worksheets/sheet" +
              std::to_string(i) + ".xml\"/>";
  wbRels += std::string("<Relationship Id=\"rIdStyles\" Type=\"") + kRelStyles + "\" Target=\"styles.xml\"/>";
  wbRels += std::string("<Relationship Id=\"rIdStrings\" Type=\"") + kRelSharedStrings + "\" Target=\"sharedStrings.xml\"/>";
  for (std::size_t i = 1; i <= FExternals.size(); ++i)
    wbRels += "<Relationship Id=\"rIdX" + std::to_string(i) + "\" Type=\"" + kRelExternalLink +
              "\" Target=\"externalLinks/externalLink" + std::to_string(i) + ".xml\"/>";
  if (anyObjects)
    wbRels += std::string("<Relationship Id=\"rIdObjects\" Type=\"") + kRelCustomXml + "\" Target=\"../customXml/item1.xml\"/>";
  wbRels += "</Relationships>";
  zip.Add(QStringLiteral("xl/_rels/workbook.xml.rels"), std::move(wbRels));
  zip.Add(QStringLiteral("xl/workbook.xml"), std::move(workbook));
  zip.Add(QStringLiteral("xl/styles.xml"), Styles());
}

void TWriter::Run(TZipWriter& zip, const TZipWriter::TSink& sink) {
  bool anyObjects = false;
  for (int i = 1; i <= FBook.SheetCount(); ++i)
    if (const TSheetExtras* x = FFormat.FindSheet(FBook.Sheet(i)); x && x->Objects.Count()) anyObjects = true;
  WriteSheets(zip, sink, anyObjects);
  zip.Add(QStringLiteral("xl/sharedStrings.xml"), SharedStrings());
  for (std::size_t i = 0; i < FExternals.size(); ++i) {
    std::string link = kXmlHead;
    link += "<externalLink xmlns=\"";
    link += kMainNs;
    link += "\"><externalBook xmlns:r=\"";
    link += kRelNs;
    link += "\" r:id=\"rId1\"><sheetNames>";
    for (const QString& s : FExternals[i].Sheets) {
      link += "<sheetName";
      Attr(link, "val", s);
      link += "/>";
    }
    link += "</sheetNames></externalBook></externalLink>";
    zip.Add(QStringLiteral("xl/externalLinks/externalLink%1.xml").arg(i + 1), std::move(link));
    std::string lr = kXmlHead;
    lr += "<Relationships xmlns=\"";
    lr += kPkgRelNs;
    lr += "\"><Relationship Id=\"rId1\" Type=\"";
    lr += kRelExternalPath;
    lr += "\"";
    Attr(lr, "Target", FExternals[i].Book);
    lr += " TargetMode=\"External\"/></Relationships>";
    zip.Add(QStringLiteral("xl/externalLinks/_rels/externalLink%1.xml.rels").arg(i + 1), std::move(lr));
  }
  if (anyObjects) zip.Add(QStringLiteral("customXml/item1.xml"), Objects());
}

} // namespace

QByteArray WriteXlsx(const TWorkbook& book, const TBookFormat& format, const QString& fileName) {
  QByteArray out;
  WriteXlsx(book, format, fileName, [&out](const char* data, std::size_t size) { out.append(data, qsizetype(size)); });
  return out;
}

void WriteXlsx(const TWorkbook& book, const TBookFormat& format, const QString& fileName, const TZipWriter::TSink& sink) {
  TZipWriter zip;
  TWriter(book, format, fileName).Run(zip, sink);
  zip.Finish(fileName, sink);
}

} // namespace zelvane::sheet
