#include "main/output/print/LeftOut.h"

#include "main/shell/document/PeriodColumns.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <algorithm>
#include <set>
#include <tuple>

namespace zelvane::print {

namespace {

// Rows that say how the model works (which columns hold what, flags its formulas read).
struct TInstruction {
  const char* Sheet;
  const char* Code;
};
constexpr TInstruction kInstructions[] = {
    {"Historique", "13000"},          // the change columns' note
    {"Historique", "827000"},         // consolidation mode per column, read by the checks
    {"Historique", "909300"},         // year with figures, a flag of the formulas
    {"Historique", "905000"},         // the checks' overall mark (1 when one fails), each check printed above it
    {"Historique", "800400"},         // the VAT rate the payment terms use without the 2058-C's VAT, a setting
    {"CorrectifsSIGBilan", "10000"},  // which columns hold amounts and corrections
};

// The row's code (the sheet's last used column) from its value, without formatting it.
QString CodeOf(const sheet::TBook& book, int row, int codeCol) {
  const sheet::TValue v = book.Value(row, codeCol);
  if (v.IsText()) return v.AsText();
  if (v.IsNumber()) return QString::number(qint64(v.AsNumber()));
  return QString();
}

using app::ColumnShows;
using app::Shown;
using app::shFigure;
using app::shNothing;
using app::shText;
using app::shZero;
using app::TShown;

// The history's period columns (coded 3000 to 5000) whose flag row says the year holds no balance
// sheet and no turnover.
void UnusedYears(const sheet::TBook& book, std::set<int>& columns) {
  const int flag = shared::FindCodeRow(&book, QStringLiteral("909300"));
  if (flag <= 0) return;
  for (const char* code : {"3000", "4000", "5000"}) {
    const int col = shared::FindCodeColumn(&book, QString::fromLatin1(code));
    if (col <= 0 || book.ColHidden(col)) continue;
    const sheet::TValue v = book.Value(flag, col);
    if (v.IsNumber() && v.AsNumber() == 0) columns.insert(col);
  }
  // A change between two years goes with either of them.
  for (const auto& [change, from, to] : {std::tuple{"6000", "3000", "4000"}, std::tuple{"7000", "4000", "5000"}}) {
    const int col = shared::FindCodeColumn(&book, QString::fromLatin1(change));
    if (col > 0 && (columns.count(shared::FindCodeColumn(&book, QString::fromLatin1(from))) ||
                    columns.count(shared::FindCodeColumn(&book, QString::fromLatin1(to)))))
      columns.insert(col);
  }
}

// The history's IAS/IFRS switch of a dossier not under IFRS; 0 when it is on or absent.
int IfrsSwitchOff(const sheet::TBook& book) {
  const int row = shared::FindCodeRow(&book, QStringLiteral("6000"));
  const int col = shared::FindCodeColumn(&book, QStringLiteral("72000-38000"));
  return row > 0 && col > 0 && book.Number(book.Sheet(), row, col) == 0 ? row : 0;
}

// A sheet with rows of instructions.
bool HoldsInstructions(const QString& sheet) {
  for (const TInstruction& i : kInstructions)
    if (sheet.compare(QString::fromUtf8(i.Sheet), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Each unused product of the activity components: its block from its heading (coded 110000 to
// 220000) to the next, when its turnover is zero in every column.
void UnusedProducts(const sheet::TBook& book, const std::set<int>& columns, std::set<int>& rows) {
  const int last = book.LastRow();
  std::vector<std::pair<long, int>> coded; // code, row
  const int codeCol = book.LastCol();
  for (int r = 1; r <= last; ++r) {
    bool ok = false;
    const long code = CodeOf(book, r, codeCol).toLong(&ok);
    if (ok && code >= 110000 && code < 230000) coded.emplace_back(code, r);
  }
  for (long head = 110000; head < 230000; head += 10000) {
    const auto turnover = std::find_if(coded.begin(), coded.end(), [head](const auto& c) { return c.first == head + 600; });
    if (turnover == coded.end()) continue;
    bool used = false;
    for (int c : columns) used = used || Shown(book, turnover->second, c) == shFigure;
    if (used) continue;
    for (const auto& [code, row] : coded)
      if (code >= head && code < head + 10000) rows.insert(row);
  }
}

// The history's columns of box codes among the kept ones: texts of one word and no number on the
// rows kept. A code says which box of the tax form the row reads, not a figure of the row.
std::set<int> CodeColumns(const sheet::TBook& book, const std::set<int>& columns, const std::set<int>& rows, const std::set<int>& rowsOut) {
  std::set<int> codes;
  for (int c : columns) {
    bool text = false, other = false;
    for (int r : rows) {
      if (rowsOut.count(r)) continue;
      const sheet::TValue v = book.Value(r, c);
      if (v.IsNumber()) other = true;
      else if (v.IsText() && !v.AsText().trimmed().isEmpty()) {
        const QString t = v.AsText().trimmed();
        if (t.size() > 8 || t.contains(u' ')) other = true;
        else text = true;
      }
      if (other) break;
    }
    if (text && !other) codes.insert(c);
  }
  return codes;
}

// The level the history's model gives a row (1 a form, 2 a section of it, 3 and over its rows); 0
// without one.
int LevelOf(const sheet::TBook& book, int levelCol, int row) {
  if (levelCol <= 0) return 0;
  const sheet::TValue v = book.Value(row, levelCol);
  return v.IsNumber() ? int(v.AsNumber()) : 0;
}

// The column of the rows' levels (a heading above its rows) in the tables that drop their headings
// left without rows; 0 for the others.
int RowLevelColumn(const sheet::TBook& book, int kind) {
  const char* code = kind == shared::ckTreasury ? "51000" : kind == shared::ckComponents || kind == shared::ckGeneralFactors ? "28000" : nullptr;
  return code ? shared::FindCodeColumn(&book, QString::fromLatin1(code)) : 0;
}

// The valuation's rows that speak to the model's maker: a check that passes (its mark, a cell
// formatted to show nothing for zero, left empty) and the summary mode's code, which the rule
// below it says in words.
void ValuationSettings(const sheet::TBook& book, const std::set<int>& rows, const std::vector<sheet::TArea>& areas, std::set<int>& rowsOut) {
  std::set<int> values;
  for (const sheet::TArea& a : areas)
    for (int c = std::max(3, a.Col1); c <= a.Col2; ++c)
      if (!book.ColHidden(c) && IsValuationValueColumn(book, c)) values.insert(c);
  for (int r : rows) {
    if (rowsOut.count(r)) continue;
    bool mark = false, empty = true;
    for (auto c = values.begin(); c != values.end() && empty; ++c) {
      empty = book.Text(r, *c).trimmed().isEmpty();
      mark = mark || book.CellFormat(book.Sheet(), r, *c).NumberFormat == QLatin1String("0;-0;");
    }
    if (mark && empty) rowsOut.insert(r);
  }
  if (book.SheetName(book.Sheet()) == QStringLiteral("SynthèseValorisations"))
    if (const int mode = shared::FindCodeRow(&book, QStringLiteral("90000")); mode > 0 && !book.RowHidden(mode)) rowsOut.insert(mode);
}

// The imposed overall rating left at -1 (the rating computed) in every year: a setting, not a
// figure of the company.
void ComputedRating(const sheet::TBook& book, const std::set<int>& columns, std::set<int>& rowsOut) {
  const int imposed = shared::FindCodeRow(&book, QStringLiteral("760600"));
  if (imposed <= 0 || book.RowHidden(imposed)) return;
  for (int c : columns)
    if (!book.Text(imposed, c).trimmed().isEmpty() && book.Number(book.Sheet(), imposed, c) != -1) return;
  rowsOut.insert(imposed);
}

} // namespace

bool IsValuationValueColumn(const sheet::TBook& book, int col) {
  if (col < 3) return false;
  const QString sheet = book.SheetName(book.Sheet());
  const char* control = sheet == QStringLiteral("ChoixMéthodes") ? "10000" : sheet == QStringLiteral("ChoixTauxParam") ? "11000" : nullptr;
  for (const char* code : {"26000", "30000", control})
    if (code && shared::FindCodeColumn(&book, QString::fromLatin1(code)) == col) return false;
  return true;
}

bool ShowsValuationValue(const sheet::TBook& book, const sheet::TArea& area, int bodyRow1) {
  std::vector<int> values;
  for (int c = std::max(3, area.Col1); c <= area.Col2; ++c)
    if (!book.ColHidden(c) && IsValuationValueColumn(book, c)) values.push_back(c);
  for (int r = std::max(area.Row1, bodyRow1); r <= area.Row2; ++r) {
    if (book.RowHidden(r)) continue;
    for (int c : values)
      if (!book.Text(r, c).trimmed().isEmpty()) return true;
  }
  return false;
}

bool IsInstructionRow(const sheet::TBook& book, int row) {
  const QString sheet = book.SheetName(book.Sheet());
  if (!HoldsInstructions(sheet)) return false;
  const QString code = CodeOf(book, row, book.LastCol());
  if (code.isEmpty()) return false;
  for (const TInstruction& i : kInstructions)
    if (code == QLatin1String(i.Code) && sheet.compare(QString::fromUtf8(i.Sheet), Qt::CaseInsensitive) == 0) return true;
  // The IAS/IFRS blocks of the history: rows without a label that carry a block's code.
  bool ok = false;
  const long number = code.toLong(&ok);
  return ok && number >= 910000 && number < 920000 && sheet.compare(QStringLiteral("Historique"), Qt::CaseInsensitive) == 0 &&
         book.Text(row, 1).trimmed().isEmpty();
}

TLeftOut LeftOutOf(const sheet::TBook& book, const TTable& table) {
  TLeftOut out;
  if (table.Areas.empty()) return out;
  if (table.Kind == shared::ckParams) {
    // The identity card's fields left empty: a label without its value.
    if (book.SheetName(book.Sheet()) != QStringLiteral("Identité")) return out;
    for (const sheet::TArea& a : table.Areas)
      for (int r = std::max(a.Row1, table.BodyRow1); r <= a.Row2; ++r) {
        if (book.RowHidden(r) || book.Text(r, a.Col1).trimmed().isEmpty()) continue;
        bool value = false;
        for (int c = a.Col1 + 1; c <= a.Col2 && !value; ++c) value = !book.ColHidden(c) && !book.Text(r, c).trimmed().isEmpty();
        if (!value) out.Rows.push_back(r);
      }
    return out;
  }
  std::set<int> rowsOut, colsOut;
  // The rows and columns of the areas, each once, in order; each area's labels stand in its first
  // column that holds a text in the body.
  std::set<int> rows, columns, labels;
  for (const sheet::TArea& a : table.Areas)
    for (int r = std::max(a.Row1, table.BodyRow1); r <= a.Row2; ++r)
      if (!book.RowHidden(r)) rows.insert(r);
  std::vector<int> labelOf;
  for (const sheet::TArea& a : table.Areas) {
    int label = 0;
    for (int c = a.Col1; c <= a.Col2; ++c) {
      if (book.ColHidden(c)) continue;
      if (!label)
        for (int r = std::max(a.Row1, table.BodyRow1); r <= a.Row2 && !label; ++r)
          if (rows.count(r) && Shown(book, r, c) == shText) label = c;
      if (label && c > label) columns.insert(c);
    }
    labelOf.push_back(label);
    labels.insert(label);
  }
  for (int l : labels) columns.erase(l);
  // The model's own rows, in the headings as in the body.
  int last = 0;
  for (const sheet::TArea& a : table.Areas) last = std::max(last, a.Row2);
  if (HoldsInstructions(book.SheetName(book.Sheet())))
    for (int r = 1; r <= last; ++r)
      if (!book.RowHidden(r) && IsInstructionRow(book, r)) rowsOut.insert(r);
  if (table.Kind == shared::ckHistory)
    if (const int ifrs = IfrsSwitchOff(book); ifrs > 0 && !book.RowHidden(ifrs)) rowsOut.insert(ifrs);

  // Period columns without a figure.
  const bool periods = table.Kind == shared::ckAnnual;
  if (table.Kind == shared::ckHistory) {
    UnusedYears(book, colsOut);
  } else if (periods) {
    const std::set<int> empty = app::EmptyPeriodColumns(book, table.Areas, table.BodyRow1, columns, rows, rowsOut);
    colsOut.insert(empty.begin(), empty.end());
  }
  // The valuation's columns that hold zeros and nothing else (corrections not typed).
  if (table.Kind == shared::ckValuation)
    for (int c : columns) {
      bool figure = false, zero = false;
      ColumnShows(book, c, rows, rowsOut, figure, zero);
      if (zero && !figure) colsOut.insert(c);
    }
  std::set<int> kept;
  for (int c : columns)
    if (!colsOut.count(c)) kept.insert(c);

  if (table.Kind == shared::ckComponents) UnusedProducts(book, kept, rowsOut);
  std::set<int> settings;
  if (table.Kind == shared::ckValuation) ValuationSettings(book, rows, table.Areas, settings);
  if (table.Kind == shared::ckGeneralFactors) ComputedRating(book, kept, settings);
  out.Unwritten.assign(settings.begin(), settings.end());
  rowsOut.insert(settings.begin(), settings.end());

  // Rows whose figures are all zero or empty, whatever box code they carry, and the labels left
  // alone at the end of an area. In the history, a form's or a section's heading stays when a row
  // with a figure follows it before the next heading of its level.
  if (table.Kind != shared::ckAnnual) {
    const bool history = table.Kind == shared::ckHistory;
    const int levelCol = history ? shared::FindCodeColumn(&book, QStringLiteral("60000")) : 0;
    const std::set<int> codes = history ? CodeColumns(book, kept, rows, rowsOut) : std::set<int>();
    for (size_t i = 0; i < table.Areas.size(); ++i) {
      const sheet::TArea& a = table.Areas[i];
      const int labelCol = labelOf[i];
      if (!labelCol) continue;
      bool valuedBelow = false;
      std::set<int> headings, valued;
      for (int r = a.Row2; r >= std::max(a.Row1, table.BodyRow1); --r) {
        if (!rows.count(r) || rowsOut.count(r)) continue;
        bool figure = false, zero = false, input = false, coded = false;
        for (int c : kept) {
          if (c < a.Col1 || c > a.Col2) continue;
          const TShown s = Shown(book, r, c);
          if (codes.count(c)) {
            coded = coded || s == shText;
            continue;
          }
          figure = figure || s == shFigure || s == shText;
          zero = zero || s == shZero;
          input = input || !book.CellFormat(book.Sheet(), r, c).Locked;
        }
        const bool label = Shown(book, r, labelCol) == shText;
        // A row of the forecast's inputs left empty says nothing; a heading row takes no input.
        input = input && table.Kind != shared::ckValuation;
        if (figure) {
          valuedBelow = true;
          valued.insert(r);
          continue;
        }
        if (!label) continue;
        const int level = LevelOf(book, levelCol, r);
        if (history && level >= 1 && level <= 2 && !zero && !coded) headings.insert(r);
        else if (zero || input || coded || (history && level >= 3) || (!valuedBelow && table.Kind != shared::ckValuation)) rowsOut.insert(r);
      }
      // A heading whose rows are all left out goes with them: the rows right under it (of a deeper
      // level) are left out down to a row above their level (a total, a heading) or the area's end.
      if (const int rowLevels = history ? 0 : RowLevelColumn(book, table.Kind); rowLevels > 0)
        for (int r = a.Row2; r >= std::max(a.Row1, table.BodyRow1); --r) {
          if (!rows.count(r) || rowsOut.count(r) || valued.count(r) || Shown(book, r, labelCol) != shText) continue;
          const int level = LevelOf(book, rowLevels, r);
          auto next = rows.upper_bound(r);
          if (next == rows.end() || *next > a.Row2 || !rowsOut.count(*next) || LevelOf(book, rowLevels, *next) <= level) continue;
          const int under = LevelOf(book, rowLevels, *next);
          while (next != rows.end() && *next <= a.Row2 && rowsOut.count(*next)) ++next;
          if (next == rows.end() || *next > a.Row2 || LevelOf(book, rowLevels, *next) < under) rowsOut.insert(r);
        }
      // Each heading with the rows under it down to the next heading of its level or above.
      for (int h : headings) {
        bool content = false;
        for (int r = h + 1; r <= a.Row2 && !content; ++r) {
          if (headings.count(r) && LevelOf(book, levelCol, r) <= LevelOf(book, levelCol, h)) break;
          content = valued.count(r) > 0;
        }
        if (!content) rowsOut.insert(h);
      }
    }
  }
  out.Rows.assign(rowsOut.begin(), rowsOut.end());
  out.Columns.assign(colsOut.begin(), colsOut.end());
  return out;
}

} // namespace zelvane::print
