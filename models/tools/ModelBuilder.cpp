// The model builder's steps: the book prepared and its codes placed, then filled; the code column
// and line written; the values checked once recalculated.
#include "models/tools/ModelBuilder.h"

#include "models/tools/ModelBuilderParts.h"
#include "models/tools/ModelError.h"

#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/SheetError.h"

#include <algorithm>
#include <functional>

namespace zelvane::model {

using namespace zelvane::sheet;
using namespace zelvane::model::builder;

// Throws EModelError at the given source line. An empty File in Pos falls back to the model's
// source file, so Fail({}, ...) still names the model. Callers such as MapOf rely on it never
// returning.
void TModelBuilder::Fail(const TSourcePos& pos, const QString& problem) const {
  throw EModelError(pos.File.isEmpty() ? FModel.SourceFile : pos.File, pos.Line, problem);
}

// Gives 0 both for an unknown sheet and for an unknown code; Reference treats a row or column
// below 1 as a bad position.
int TModelBuilder::RowOf(const QString& sheet, const QString& code) const {
  auto s = FSheets.find(sheet);
  if (s == FSheets.end()) return 0;
  auto r = s->second.Rows.find(code);
  return r == s->second.Rows.end() ? 0 : r->second;
}

int TModelBuilder::ColumnOf(const QString& sheet, const QString& code) const {
  auto s = FSheets.find(sheet);
  if (s == FSheets.end()) return 0;
  auto c = s->second.Cols.find(code);
  return c == s->second.Cols.end() ? 0 : c->second;
}

// The return after Fail is reached only when the sheet was found, because Fail always throws.
const TModelBuilder::TSheetMap& TModelBuilder::MapOf(const QString& name, const TSourcePos& pos) const {
  auto s = FSheets.find(name);
  if (s == FSheets.end()) Fail(pos, QStringLiteral("unknown sheet %1").arg(name));
  return s->second;
}

// The one-book path. Books that read each other's codes instead call Prepare on every book, then
// Fill on each.
TWorkbook& TModelBuilder::Build(TWorkspace& space, TBookFormat& format) {
  Prepare(space, format);
  Fill();
  return *FBook;
}

// Resets the maps of a previous run, so the same builder may prepare again. The book name is
// checked before anything is added to the space.
TWorkbook& TModelBuilder::Prepare(TWorkspace& space, TBookFormat& format) {
  FFormat = &format;
  FSheets.clear();
  FSources.clear();
  FLabelRows.clear();
  if (space.FindBook(FModel.TableName)) Fail({}, QStringLiteral("book %1 already in the workspace").arg(FModel.TableName));
  FBook = &space.AddBook(FModel.TableName);
  format.Clear();
  format.Attach(*FBook);
  format.ProtectionEnabled = FModel.Protect;
  // An Iteration of 0 or less leaves the book's iteration setting as the engine has it.
  if (FModel.Iteration > 0) {
    FBook->SetIterationEnabled(true);
    FBook->SetIterationMax(FModel.Iteration);
  }
  // FSheets is keyed by name, so this loop and every later one go in name order, not source order.
  for (const auto& s : FModel.Sheets) {
    TSheetMap map;
    map.Model = &s;
    map.Sheet = &FBook->AddSheet(s.Name);
    FSheets[s.Name] = map;
  }
  // Rows and columns first, so that formulas may name codes further down or on later sheets.
  for (auto& [name, map] : FSheets) Layout(map);
  return *FBook;
}

// Language sheets are filled before the other sheets. Codes are written once all cells are set,
// and names go last, through absolute references such as $B$15.
void TModelBuilder::Fill() {
  for (auto& [name, map] : FSheets)
    if (map.Model->IsLanguageSheet) FillLanguageSheet(map);
  for (auto& [name, map] : FSheets)
    if (!map.Model->IsLanguageSheet) FillSheet(map, *FFormat);
  for (auto& [name, map] : FSheets) WriteCodes(map);
  for (const auto& n : FModel.Names) {
    const TSheetMap& map = MapOf(n.Sheet, n.Pos);
    QString text = Quoted(n.Sheet) + '!' + Reference(n.Range, map, n.Pos, true);
    try {
      FBook->DefineName(n.Name, text);
    } catch (const ESheetError& e) {
      Fail(n.Pos, QStringLiteral("name %1: %2").arg(n.Name, QString::fromUtf8(e.what())));
    }
  }
}

// Places rows (already numbered by the parser), finds the code column and the code line.
void TModelBuilder::Layout(TSheetMap& map) {
  const TModelSheet& s = *map.Model;
  int lastCol = 0, lastRow = 0;
  // The furthest used column and row are tracked so that the code column and line land just beyond
  // them.
  for (const auto& c : s.Columns) {
    lastCol = std::max(lastCol, c.Index);
    if (!c.Code.isEmpty()) map.Cols[c.Code] = c.Index;
  }
  std::vector<const TModelColumn*> periods;
  for (const auto& c : s.Columns)
    if (c.Role == TColumnRole::Period) periods.push_back(&c);
  // Periods stays left to right; Expand's -n and +n column offsets count along it.
  std::sort(periods.begin(), periods.end(), [](auto* a, auto* b) { return a->Index < b->Index; });
  for (auto* p : periods) map.Periods.push_back(p->Index);
  for (const auto& r : s.Rows) {
    lastRow = std::max(lastRow, r.SheetRow);
    if (r.Code.isEmpty()) continue;
    // A repeated row code fails, since look-ups by code must be unique.
    if (map.Rows.count(r.Code)) Fail(r.Pos, QStringLiteral("row code %1 used twice on sheet %2").arg(r.Code, s.Name));
    map.Rows[r.Code] = r.SheetRow;
  }
  // Codes ascend down the code column and along the code line.
  {
    std::vector<const TModelRow*> rows;
    for (const auto& r : s.Rows)
      if (!r.Code.isEmpty()) rows.push_back(&r);
    // The order check is strict: a code that equals the one above it fails as well as a smaller
    // one.
    std::stable_sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->SheetRow < b->SheetRow; });
    for (std::size_t i = 1; i < rows.size(); ++i)
      if (CompareCodes(rows[i - 1]->Code, rows[i]->Code) >= 0)
        Fail(rows[i]->Pos, QStringLiteral("row code %1 must follow %2 in ascending order").arg(rows[i]->Code, rows[i - 1]->Code));
    std::vector<const TModelColumn*> cols;
    for (const auto& c : s.Columns)
      if (!c.Code.isEmpty()) cols.push_back(&c);
    std::sort(cols.begin(), cols.end(), [](auto* a, auto* b) { return a->Index < b->Index; });
    for (std::size_t i = 1; i < cols.size(); ++i)
      if (CompareCodes(cols[i - 1]->Code, cols[i]->Code) >= 0)
        Fail(cols[i]->Pos, QStringLiteral("column code %1 must follow %2 in ascending order").arg(cols[i]->Code, cols[i - 1]->Code));
  }
  // Tax-form boxes give Expand's {#BOX} references their row.
  for (const auto& r : s.Rows) {
    if (r.Box.isEmpty()) continue;
    if (map.Boxes.count(r.Box)) Fail(r.Pos, QStringLiteral("box %1 used twice on sheet %2").arg(r.Box, s.Name));
    map.Boxes[r.Box] = r.SheetRow;
  }
  // PlaceFigures reads map.Rows, so it must run after the row codes are recorded.
  PlaceFigures(map);
  // The language sheet ends at the fixed kLangCode column. Its rows are the title rows, one per
  // text, and one per label and one per hint on every other sheet. For example, 10 texts and 3
  // labelled rows, one with a hint, give kLangTitleRow + 3 + 10 + 4.
  if (s.IsLanguageSheet) {
    lastCol = kLangCode - 1;
    lastRow = kLangTitleRow + 3 + int(FModel.Texts.size());
    for (const auto& [n, other] : FSheets)
      if (other.Model != &s)
        for (const auto& r : other.Model->Rows)
          lastRow += (r.Labels.isEmpty() ? 0 : 1) + (r.Hints.isEmpty() ? 0 : 1);
  }
  // Cells may lie anywhere before the code line and column; positions by code only need codes.
  for (const auto& c : s.Cells) {
    TArea a;
    // Only references that parse as areas push the code line and column out. A cell reaching
    // kMaxRows or kMaxCols would leave no room for them.
    if (ParseAreaName(c.Ref, a)) {
      if (a.Row2 >= kMaxRows || a.Col2 >= kMaxCols) Fail(c.Pos, QStringLiteral("cell %1 leaves no room for the codes").arg(c.Ref));
      lastRow = std::max(lastRow, a.Row2);
      lastCol = std::max(lastCol, a.Col2);
    }
  }
  // The code column and code line sit one past the last used column and row.
  map.CodeCol = lastCol + 1;
  map.CodeRow = lastRow + 1;
}
// Row codes in the code column, column codes on the code line (their order is checked by Layout);
// every row and column between the first code and the code line or column gets one, derived from
// the code before it.
void TModelBuilder::WriteCodes(TSheetMap& map) {
  TSheet& sh = *map.Sheet;
  const TModelSheet& s = *map.Model;
  // On the language sheet only column codes are written, on its code line.
  if (s.IsLanguageSheet) {
    for (const auto& [code, col] : map.Cols) sh.SetText(map.CodeRow, col, code);
    return;
  }
  // Codes[k] for positions 1 .. Count - 1, written through Put.
  auto fill = [](const std::map<int, QString>& codes, int count, const std::function<void(int, const QString&)>& put) {
    QString previous;
    int derived = 0;
    for (int k = 1; k < count; ++k) {
      auto c = codes.find(k);
      if (c != codes.end()) {
        previous = c->second;
        derived = 0;
        put(k, previous);
      } else if (!previous.isEmpty()) {
        put(k, previous + '-' + QString::number(++derived));
      }
    }
  };
  // Keyed by position, so fill walks the codes in sheet order.
  std::map<int, QString> rowCodes, colCodes;
  for (const auto& r : s.Rows)
    if (!r.Code.isEmpty()) rowCodes[r.SheetRow] = r.Code;
  for (const auto& c : s.Columns)
    if (!c.Code.isEmpty()) colCodes[c.Index] = c.Code;
  fill(rowCodes, map.CodeRow, [&](int row, const QString& code) {
    // A derived code that an explicit row also carries would make look-ups ambiguous.
    if (!rowCodes.count(row) && map.Rows.count(code))
      Fail(s.Pos, QStringLiteral("row %1 of sheet %2 would repeat the code %3").arg(row).arg(s.Name, code));
    sh.SetText(row, map.CodeCol, code);
  });
  fill(colCodes, map.CodeCol, [&](int col, const QString& code) {
    if (!colCodes.count(col) && map.Cols.count(code))
      Fail(s.Pos, QStringLiteral("column %1 of sheet %2 would repeat the code %3").arg(ColumnLetters(col), s.Name, code));
    sh.SetText(map.CodeRow, col, code);
  });
}
// FSources holds every cell set through SetFormula. The map is ordered by sheet pointer, then row
// and column, so "first" means first in that order. The message gives the address, the shown value
// and the formula.
void TModelBuilder::CheckValues() const {
  for (const auto& [where, pos] : FSources) {
    const auto& [sheet, row, col] = where;
    TValue v = sheet->Value(row, col);
    if (!v.IsError()) continue;
    Fail(pos, QStringLiteral("%1!%2%3 gives %4 (%5)")
                  .arg(sheet->Name(), ColumnLetters(col)).arg(row)
                  .arg(sheet->Text(row, col), sheet->Formula(row, col)));
  }
}

} // namespace zelvane::model
