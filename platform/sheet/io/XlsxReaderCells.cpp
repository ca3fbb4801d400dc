// The package reader's cells: cached values, cells placed and measured, formulas compiled and
// sheets read.
#include "platform/sheet/io/XlsxReaderInternal.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/FormulaPattern.h"
#include "platform/sheet/formula/Parser.h"
#include "platform/sheet/io/FormulaText.h"
#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <pugixml.hpp>
#include <algorithm>
#include <charconv>
#include <memory>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace zelvane::sheet::xlsxread {

TValue TReader::CachedValue(const TRawCell& c, const TSheetData& data) const {
  const std::string_view v = data.View(c.Value);
  const auto text = [&v] { return QString::fromUtf8(v.data(), qsizetype(v.size())); };
  if (c.Type == TRawType::Inline || c.HasInline) return TValue::Text(text());
  if (c.Type == TRawType::Str) return c.HasValue ? TValue::Text(text()) : TValue();
  if (!c.HasValue) return {};
  // A formula saved without its result (an empty number) has none yet, not an empty text.
  if (c.HasFormula && c.Type == TRawType::Number && v.empty()) return {};
  switch (c.Type) {
    case TRawType::Shared: {
      std::size_t i = 0;
      const auto r = std::from_chars(v.data(), v.data() + v.size(), i);
      if (r.ec != std::errc() || i >= FStrings.size()) return {};
      return TValue::Text(FStrings[i]);
    }
    case TRawType::Boolean: return TValue::Boolean(v == "1" || v == "true");
    case TRawType::Error: {
      const TErrorKind e = ErrorFromText(text());
      return TValue::Error(e == TErrorKind::None ? TErrorKind::Value : e);
    }
    case TRawType::Date: return TValue::Text(text());
    default: break;
  }
  double d = 0;
  if (!ReadNumber(v, d)) return TValue::Text(text());
  return TValue::Number(d);
}

void TReader::PlaceCells(const QString& part, TParsed& parsed) const {
  const TSheetData& data = parsed.Data;
  parsed.RowNumbers.resize(data.Rows.size());
  int nextRow = 1;
  for (std::size_t i = 0; i < data.Rows.size(); ++i) {
    const int row = data.Rows[i].Row ? data.Rows[i].Row : nextRow;
    if (row < 1 || row > kMaxRows) Fail(part, QStringLiteral("row %1 is outside the sheet").arg(data.Rows[i].Row));
    parsed.RowNumbers[i] = row;
    nextRow = row + 1;
  }
  std::size_t currentRow = std::size_t(-1);
  int nextCol = 1;
  std::pair<int, int> before{0, 0};
  for (TRawCell& c : parsed.Data.Cells) {
    if (c.RowIndex != currentRow) {
      currentRow = c.RowIndex;
      nextCol = 1;
    }
    if (!c.Col) {
      if (c.BadRef) // (the first such cell of the part)
        Fail(part, QStringLiteral("cell reference \"%1\" is not a cell of the sheet").arg(QString::fromStdString(std::string(data.View(data.BadRef).substr(0, 16)))));
      c.Row = parsed.RowNumbers[c.RowIndex];
      c.Col = nextCol;
    }
    nextCol = c.Col + 1;
    const std::pair<int, int> place{c.Row, c.Col};
    if (place <= before) parsed.Ordered = false;
    before = place;
  }
}

// The depth of each column, held to the storage limit.
void TReader::MeasureColumns(const QString& part, TParsed& parsed) const {
  std::vector<int>& columnRows = parsed.ColumnRows;
  std::vector<int>& firstRows = parsed.ColumnFirstRows;
  qint64 slotCount = 0;
  for (const TRawCell& c : parsed.Data.Cells) {
    if (!Stored(c)) continue;
    const int cr = c.Row, col = c.Col;
    if (int(columnRows.size()) < col) columnRows.resize(col, 0), firstRows.resize(col, 0);
    if (!firstRows[col - 1] || cr < firstRows[col - 1]) firstRows[col - 1] = cr;
    if (columnRows[col - 1] < cr) {
      slotCount += cr - columnRows[col - 1];
      columnRows[col - 1] = cr;
      if (slotCount > FLimits.MaxCellSlots)
        Fail(part, QStringLiteral("the sheet's dimensions are too large (cell %1)").arg(CellName(cr, col)));
    }
  }
}

std::shared_ptr<TFormula> TReader::TFormulaCompiler::Compile(std::size_t i, std::uint64_t& hash) {
  hash = 0;
  const TSheetData& data = FParsed.Data;
  const TRawCell& c = data.Cells[i];
  if (!c.HasFormula) return nullptr;
  const int row = c.Row, col = c.Col;
  std::string_view f = data.View(c.Formula);
  // A shared formula's cell takes the first cell's text moved to it; its own text, when it
  // fits the sheet, is read as any other.
  bool moved = false;
  if (c.SharedFormula) {
    if (!f.empty()) {
      NoteShared(i);
    } else if (auto it = FShared.find(c.SharedIndex); it != FShared.end()) {
      TShared& first = it->second;
      if (!first.Keyed && !FormulaShapeKey(first.Text, first.Row, first.Col, first.Key)) first.Key.clear();
      first.Keyed = true;
      // (a key keeps whole rows and columns as written: such texts are moved by ShiftFileFormula)
      FSharedText.clear();
      if (!first.Key.empty() && first.Key.find('\x04') == std::string::npos && AppendShapeKeyText(first.Key, row, col, FSharedText))
        f = FSharedText, moved = true;
    }
  }
  if (std::size_t(col) < FLastOfColumn.size()) {
    const TLastShape& last = FLastOfColumn[std::size_t(col)];
    if (!last.Text.empty() && !f.empty() && MovedByRows(last.Text, last.Rows, row - last.Row, f)) return last.Formula;
  }
  const bool keyed = !f.empty() && FormulaPatternKey(f, row, col, FPattern, FCoordinates, &FRows);
  const std::string_view held = moved ? std::string_view() : f; // a text the part holds while it is read
  const std::string* pattern = nullptr;
  TPatternShapes* shapes = nullptr;
  TFormulaPattern* known = nullptr;
  TLastShape* last = nullptr;
  if (keyed) {
    if (std::size_t(col) >= FLastOfColumn.size()) FLastOfColumn.resize(std::size_t(col) + 1);
    last = &FLastOfColumn[std::size_t(col)];
    if (last->Formula && *last->Pattern == FPattern && *last->Coordinates == FCoordinates) {
      if (last->Text.empty()) Remember(*last, last->Pattern, last->Coordinates, last->Formula, held, row);
      return last->Formula;
    }
    const auto place = FPatterns.try_emplace(FPattern).first;
    pattern = &place->first;
    shapes = &place->second;
    auto it = shapes->Shapes.find(FCoordinates);
    if (it != shapes->Shapes.end()) {
      Remember(*last, pattern, &it->first, it->second, held, row);
      return it->second;
    }
    known = shapes->Pattern.get();
    if (known && known->Usable() && known->Fits(FCoordinates)) {
      auto formula = std::make_shared<TFormula>(known->Formula());
      known->Write(FCoordinates, *formula);
      hash = known->Hash(FCoordinates);
      Remember(*last, pattern, Keep(*shapes, formula), formula, held, row);
      return formula;
    }
  }
  QString text = QString::fromUtf8(f.data(), qsizetype(f.size()));
  if (c.SharedFormula && !moved) {
    if (text.isEmpty()) {
      auto it = FShared.find(c.SharedIndex);
      if (it == FShared.end())
        FReader.Fail(FPart, QStringLiteral("cell %1 uses a shared formula that is not defined").arg(CellName(row, col)));
      const TShared& first = it->second;
      text = ShiftFileFormula(QString::fromUtf8(first.Text.data(), qsizetype(first.Text.size())), row - first.Row, col - first.Col);
    }
  }
  if (text.isEmpty()) return nullptr;
  try {
    std::shared_ptr<TFormula> formula = ParseSharedFormula(FileToCanonicalFormula(text, FReader.FExternalBooks),
                                                           TParseContext(&FSheet, row, col, TFormulaDialect::Canonical()));
    AnchorFormula(*formula, row, col);
    if (keyed) {
      if (!known) shapes->Pattern = std::make_unique<TFormulaPattern>(*formula, FCoordinates);
      Remember(*last, pattern, Keep(*shapes, formula), formula, held, row);
    }
    return formula;
  } catch (const EFormulaError& e) {
    FReader.Fail(FPart, QStringLiteral("the formula of cell %1 does not read: %2 (%3)").arg(CellName(row, col), e.Problem(), text));
  }
}

std::shared_ptr<TFormula> TReader::TFormulaCompiler::FromPattern(std::size_t i, const TCompiledSheet& compiled, std::int32_t group,
                                                                 std::uint64_t& hash) {
  const TCompiledSheet::TGroupShape& shape = compiled.GroupShapes[std::size_t(group)];
  if (shape.Pattern < 0) return nullptr;
  if (FPatternsOfFile.size() <= std::size_t(shape.Pattern)) FPatternsOfFile.resize(compiled.Patterns.size(), nullptr);
  TPatternShapes*& shapes = FPatternsOfFile[std::size_t(shape.Pattern)];
  // (the table the texts of the pattern are compiled into: its first text compiles the pattern)
  if (!shapes) shapes = &FPatterns.try_emplace(compiled.Patterns[std::size_t(shape.Pattern)]).first->second;
  const TFormulaPattern* known = shapes->Pattern.get();
  const std::span<const int> coordinates(compiled.Coordinates.data() + shape.First, shape.Count);
  const TRawCell& c = FParsed.Data.Cells[i];
  if (!known || !known->Usable() || !known->Fits(coordinates) || !known->Within(coordinates, c.Row, c.Col)) return nullptr;
  auto formula = std::make_shared<TFormula>(known->Formula());
  known->Write(coordinates, *formula);
  hash = known->Hash(coordinates);
  KeepSource(*formula, compiled.Patterns[std::size_t(shape.Pattern)], coordinates);
  return formula;
}

void TReader::CompileFormulas(TSheet& sheet, const QString& part, TParsed& parsed) const {
  TFormulaCompiler compiler(*this, sheet, part, parsed);
  parsed.Formulas.resize(parsed.Data.Cells.size());
  parsed.Hashes.assign(parsed.Data.Cells.size(), 0);
  for (std::size_t i = 0; i < parsed.Data.Cells.size(); ++i) parsed.Formulas[i] = compiler.Compile(i, parsed.Hashes[i]);
}

void TReader::ReserveColumns(TSheet& sheet, const TParsed& parsed) {
  for (std::size_t c = 0; c < parsed.ColumnRows.size(); ++c)
    if (parsed.ColumnRows[c]) sheet.ReserveRows(int(c) + 1, parsed.ColumnFirstRows[c], parsed.ColumnRows[c]);
}

void TReader::PlaceSheetCells(TSheet& sheet, const QString& part, TParsed& parsed, const TCompiledSheet* groups,
                              TCompiledSheet* record) const {
  ReserveColumns(sheet, parsed);
  const TSheetData& data = parsed.Data;
  TFormulaCompiler compiler(*this, sheet, part, parsed);
  parsed.PlacedFormulas.reserve(std::size_t(std::count_if(data.Cells.begin(), data.Cells.end(), [](const TRawCell& c) { return c.HasFormula; })));
  std::size_t written = 0;
  int lastRow = 0, lastCol = 0;
  std::vector<std::shared_ptr<TFormula>> ofGroup(groups ? groups->GroupCount : 0);
  // A group is the cells holding one formula of the sheet (a formula made anew for a shape the
  // sheet holds is dropped: its place may serve the next); its first text gives its pattern, when
  // it has its own text.
  std::unordered_map<const TFormula*, std::int32_t> groupOf;
  std::unordered_map<std::string, std::int32_t> patternOf;
  std::string pattern;
  std::vector<int> coordinates;
  const auto recordGroup = [&](std::size_t i, const TFormula* held) {
    const TRawCell& c = data.Cells[i];
    const auto [it, added] = groupOf.try_emplace(held, std::int32_t(groupOf.size()));
    record->Groups[i] = it->second;
    if (!added) return;
    TCompiledSheet::TGroupShape shape;
    if (c.Formula.Length > 0 && FormulaPatternKey(data.View(c.Formula), c.Row, c.Col, pattern, coordinates)) {
      shape.Pattern = patternOf.try_emplace(pattern, std::int32_t(patternOf.size())).first->second;
      if (std::size_t(shape.Pattern) == record->Patterns.size()) record->Patterns.push_back(pattern);
      shape.First = std::uint32_t(record->Coordinates.size());
      shape.Count = std::uint32_t(coordinates.size());
      record->Coordinates.insert(record->Coordinates.end(), coordinates.begin(), coordinates.end());
    }
    record->GroupShapes.push_back(shape);
  };
  for (std::size_t i = 0; i < data.Cells.size(); ++i) {
    const TRawCell& c = data.Cells[i];
    if (!Stored(c)) continue;
    const int cr = c.Row, col = c.Col;
    const std::uint32_t style = StyleOf(c);
    TValue value = CachedValue(c, data);
    TCellSlot* slot = nullptr;
    std::uint64_t hash = 0;
    std::shared_ptr<TFormula> compiled;
    std::int32_t g = -1;
    if (groups) {
      g = groups->Groups[i];
      // (a shared formula's own text is met as the part's reader meets it, for the cells after)
      const bool sharedText = c.SharedFormula && c.Formula.Length > 0;
      if (g >= 0 && ofGroup[std::size_t(g)]) {
        compiled = ofGroup[std::size_t(g)];
        if (sharedText) compiler.NoteShared(i);
      } else if (c.HasFormula) {
        if (g >= 0 && (compiled = compiler.FromPattern(i, *groups, g, hash)) && sharedText) compiler.NoteShared(i);
        if (!compiled) compiled = compiler.Compile(i, hash);
      }
    } else {
      compiled = compiler.Compile(i, hash);
    }
    const bool formula = compiled != nullptr;
    if (formula) {
      slot = &sheet.EnsureSlot(cr, col);
      TWorkspace::PlaceFormula(parsed.PlacedFormulas, sheet, *slot, cr, col, std::move(compiled), hash);
      // (the formula the sheet holds serves the group's other cells)
      if (g >= 0 && !ofGroup[std::size_t(g)]) ofGroup[std::size_t(g)] = parsed.PlacedFormulas.back();
      if (record) recordGroup(i, parsed.PlacedFormulas.back().get());
    } else if (!value.IsEmpty()) {
      // As a cell set to a number that is not finite.
      if (value.IsNumber() && !std::isfinite(value.AsNumber())) value = TValue::Error(TErrorKind::Num);
      slot = &sheet.EnsureSlot(cr, col);
    } else if (style) {
      slot = &sheet.EnsureSlot(cr, col);
    }
    if (!slot) continue;
    if (formula || !value.IsEmpty()) {
      sheet.StoreValue(*slot, value);
      ++written;
      lastRow = std::max(lastRow, cr);
      lastCol = std::max(lastCol, col);
    }
    slot->Style = style;
  }
  sheet.NoteCellsPlaced(written, lastRow, lastCol);
  parsed.Written = written;
  if (record) record->GroupCount = std::uint32_t(groupOf.size());
}

void TReader::SetSheetCells(TSheet& sheet, TParsed& parsed) {
  ReserveColumns(sheet, parsed);
  const TSheetData& data = parsed.Data;
  for (std::size_t i = 0; i < data.Cells.size(); ++i) {
    const TRawCell& c = data.Cells[i];
    if (!Stored(c)) continue;
    const int cr = c.Row, col = c.Col;
    const std::uint32_t style = StyleOf(c);
    const TValue value = CachedValue(c, data);
    if (parsed.Formulas[i]) {
      sheet.SetCompiledFormula(cr, col, std::move(parsed.Formulas[i]));
      if (TCellSlot* slot = sheet.MutableSlot(cr, col)) sheet.StoreValue(*slot, value);
    } else if (!value.IsEmpty()) {
      sheet.SetValue(cr, col, value);
    }
    if (style) sheet.SetStyle(cr, col, style);
  }
}

void TReader::ReadSheet(TSheet& sheet, const QString& part, TParsed& parsed) {
  const pugi::xml_node root = parsed.Doc->document_element();
  const TSheetData& data = parsed.Data;
  TSheetExtras& extras = FFormat.Sheet(sheet);
  TSheetLayout& layout = extras.Layout;

  if (pugi::xml_node pr = Child(root, "sheetPr"))
    if (pugi::xml_node ps = Child(pr, "pageSetUpPr")) extras.Print.FitToPage = BoolAttr(ps, "fitToPage", false);
  if (pugi::xml_node views = Child(root, "sheetViews"))
    if (pugi::xml_node view = Child(views, "sheetView"))
      if (pugi::xml_node pane = Child(view, "pane"))
        if (std::strncmp(pane.attribute("state").value(), "frozen", 6) == 0)
          layout.SetFrozen(int(AttrNumber(pane.attribute("ySplit"))), int(AttrNumber(pane.attribute("xSplit"))));
  if (pugi::xml_node fp = Child(root, "sheetFormatPr")) {
    if (pugi::xml_attribute h = fp.attribute("defaultRowHeight")) layout.SetDefaultRowHeight(PointsToTwips(AttrNumber(h)));
    if (pugi::xml_attribute w = fp.attribute("defaultColWidth")) layout.SetDefaultColWidth(CharsToTwips(AttrNumber(w)));
  }
  if (pugi::xml_node cols = Child(root, "cols"))
    for (pugi::xml_node c = cols.first_child(); c; c = c.next_sibling()) {
      const int first = c.attribute("min").as_int(), last = c.attribute("max").as_int();
      if (first < 1 || last < first || first > kMaxCols)
        Fail(part, QStringLiteral("a column range %1..%2 is outside the sheet").arg(first).arg(last));
      TRowColInfo info;
      if (pugi::xml_attribute w = c.attribute("width"); w && BoolAttr(c, "customWidth", true)) info.Size = CharsToTwips(AttrNumber(w));
      info.Hidden = BoolAttr(c, "hidden", false);
      info.Outline = std::clamp(c.attribute("outlineLevel").as_int(), 0, 7);
      if (info.IsDefault()) continue;
      for (int i = first; i <= std::min(last, kMaxCols); ++i) layout.SetColInfo(i, info);
    }

  for (std::size_t i = 0; i < data.Rows.size(); ++i) {
    const TRawRow& r = data.Rows[i];
    const int row = parsed.RowNumbers[i];
    TRowColInfo info;
    if (r.Height >= 0 && r.CustomHeight) info.Size = PointsToTwips(r.Height);
    info.Hidden = r.Hidden;
    info.Outline = std::clamp(r.Outline, 0, 7);
    if (!info.IsDefault()) layout.SetRowInfo(row, info);
  }
  if (pugi::xml_node prot = Child(root, "sheetProtection"))
    if (BoolAttr(prot, "sheet", false)) FAnyProtected = true;
  TPrintSettings& print = extras.Print;
  if (pugi::xml_node po = Child(root, "printOptions")) {
    print.CenterHorizontally = BoolAttr(po, "horizontalCentered", false);
    print.CenterVertically = BoolAttr(po, "verticalCentered", false);
    print.GridLines = BoolAttr(po, "gridLines", false);
  }
  if (pugi::xml_node pm = Child(root, "pageMargins")) {
    print.MarginLeft = AttrNumber(pm.attribute("left"), print.MarginLeft);
    print.MarginRight = AttrNumber(pm.attribute("right"), print.MarginRight);
    print.MarginTop = AttrNumber(pm.attribute("top"), print.MarginTop);
    print.MarginBottom = AttrNumber(pm.attribute("bottom"), print.MarginBottom);
    print.MarginHeader = AttrNumber(pm.attribute("header"), print.MarginHeader);
    print.MarginFooter = AttrNumber(pm.attribute("footer"), print.MarginFooter);
  }
  if (pugi::xml_node ps = Child(root, "pageSetup")) {
    print.Landscape = std::strcmp(ps.attribute("orientation").value(), "landscape") == 0;
    print.Scale = std::clamp(ps.attribute("scale").as_int(100), 10, 400);
    print.FitWide = std::max(0, ps.attribute("fitToWidth").as_int(1));
    print.FitTall = std::max(0, ps.attribute("fitToHeight").as_int(1));
    print.BlackAndWhite = BoolAttr(ps, "blackAndWhite", false);
    print.PaperSize = std::max(0, ps.attribute("paperSize").as_int(0));
  }
  if (pugi::xml_node hf = Child(root, "headerFooter")) {
    print.Header = Str(Child(hf, "oddHeader").child_value());
    print.Footer = Str(Child(hf, "oddFooter").child_value());
  }
}

} // namespace zelvane::sheet::xlsxread
