// The package writer's sheets: each planned, its strings and books numbered, and its pieces of text
// made.
#include "platform/sheet/io/XlsxWriterInternal.h"
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace zelvane::sheet::xlsxwrite {

namespace {

// About the bytes of text a cell takes (a formula cell with its value).
constexpr std::size_t kTextPerCell = 96;
// A cell whose formula is shared from the cell above ('<c r="B2" s="1"><f t="shared" si="1"/>' and
// its value).
constexpr std::size_t kTextPerSharedCell = 76;
// The text a piece of a sheet's rows is made to hold, about: the pieces of one sheet are written
// side by side.
constexpr std::size_t kPieceText = 96u << 10;

} // namespace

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

} // namespace zelvane::sheet::xlsxwrite
