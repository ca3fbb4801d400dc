#include "main/analysis/ValuationSheets.h"

#include "main/shell/document/SheetObjects.h"

#include "main/analysis/RowMasking.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/BookFormat.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <exception>

namespace zelvane::analysis {

namespace {

// Twips from the sheet's edge to the fractional position `units` along rows or columns.
template <typename TSize>
int UnitsToTwips(double units, TSize size) {
  if (units <= 0) return 0;
  const int whole = int(std::floor(units));
  long long twips = 0;
  for (int i = 1; i <= whole; ++i) twips += size(i);
  twips += std::llround((units - whole) * size(whole + 1));
  return int(twips);
}

template <typename TSize>
double TwipsToUnits(int twips, TSize size) {
  double units = 0;
  int line = 1;
  for (int left = twips; left > 0; ++line) {
    const int s = size(line);
    if (s <= 0) {
      units += 1;
      continue;
    }
    if (left < s) return units + double(left) / s;
    left -= s;
    units += 1;
  }
  return units;
}

// The rows and columns of the sheet holding object `id` as the view lays them out: hidden ones
// take no room.
struct TShownSizes {
  const sheet::TBook& Book;
  const sheet::TSheetLayout* Layout;
  TShownSizes(const sheet::TBook& book, int id) : Book(book) {
    const sheet::TSheetExtras* extras = book.Format().FindSheet(book.SheetObject(book.ObjSheet(id)));
    Layout = extras ? &extras->Layout : nullptr;
  }
  int Row(int r) const { return Layout ? (Layout->RowHidden(r) ? 0 : Layout->RowHeight(r)) : Book.RowHeight(r); }
  int Col(int c) const { return Layout ? (Layout->ColHidden(c) ? 0 : Layout->ColWidth(c)) : Book.ColWidthTwips(c); }
};

// The prefix of the objects' names: the book's file name up to its first ".".
QString NamePrefix(const sheet::TBook& book) {
  const QString name = QFileInfo(book.TableName()).fileName();
  const int dot = name.indexOf(QLatin1Char('.'));
  return dot < 0 ? name : name.left(dot);
}

// One line of an object range, its cells as texts from the range's first column.
struct TRangeLines {
  int Sheet = 0;
  std::vector<QStringList> Lines;
};

TRangeLines ReadRange(sheet::TBook& book, const QString& name, int width) {
  TRangeLines out;
  if (!book.NameExists(name)) return out;
  try {
    book.SetSelection(name);
  } catch (const std::exception& e) {
    qDebug().noquote() << QStringLiteral("%1: %2").arg(name, QString::fromUtf8(e.what()));
    return out;
  }
  out.Sheet = book.Sheet();
  const sheet::TArea area = book.SelectionArea();
  for (int r = area.Row1; r <= area.Row2; ++r) {
    QStringList cells;
    for (int c = 0; c < width; ++c) cells << book.Text(out.Sheet, r, area.Col1 + c).trimmed();
    out.Lines.push_back(cells);
  }
  return out;
}

// The sheet named by a line (exact name, then without regard to case), 0 when none.
int LineSheet(const sheet::TBook& book, const QString& name) {
  if (name.isEmpty()) return 0;
  if (const int s = book.FindSheet(name); s >= 1) return s;
  const int s = shared::FindSheetIndexNoCase(&book, name);
  return s >= 1 && s <= book.NumSheets() ? s : 0;
}

// Replaces an object of the same name on the sheet by a new one.
int RemakeObject(sheet::TBook& book, int sheet, sheet::TSheetObjectKind kind, const QString& name) {
  if (const int old = book.ObjIdByName(sheet, name)) book.ObjDelete(old);
  return book.ObjCreate(sheet, kind, name, sheet::TObjectRect{});
}

QString CellReference(int row, int col) {
  QString letters;
  for (int c = col; c > 0; c = (c - 1) / 26) letters.prepend(QChar(char16_t(u'A' + (c - 1) % 26)));
  return QStringLiteral("$%1$%2").arg(letters).arg(row);
}

// The row and column of a reference as `CellReference` writes it ("$J$77"); false for another form.
bool ParseCellReference(const QString& reference, int& row, int& col) {
  static const QRegularExpression form(QStringLiteral("^\\$([A-Z]{1,3})\\$([0-9]{1,7})$"));
  const QRegularExpressionMatch m = form.match(reference.toUpper());
  if (!m.hasMatch()) return false;
  col = 0;
  for (const QChar c : m.captured(1)) col = col * 26 + (c.unicode() - u'A' + 1);
  row = m.captured(2).toInt();
  return row >= 1;
}

} // namespace

int& HistoryLastList() {
  static int id = 0;
  return id;
}

TCellRect ObjectCellRect(const sheet::TBook& book, int id) {
  const sheet::TObjectRect t = book.ObjRect(id);
  auto rows = [&](int r) { return book.RowHeight(r); };
  auto cols = [&](int c) { return book.ColWidthTwips(c); };
  return {TwipsToUnits(t.Left, cols), TwipsToUnits(t.Top, rows), TwipsToUnits(t.Right, cols), TwipsToUnits(t.Bottom, rows)};
}

void SetObjectCellRect(sheet::TBook& book, int id, const TCellRect& rect, bool shownOnly) {
  // Shown only: the twips the view lays out, where hidden rows and columns take no room.
  const TShownSizes sizes(book, id);
  auto rows = [&](int r) { return shownOnly ? sizes.Row(r) : book.RowHeight(r); };
  auto cols = [&](int c) { return shownOnly ? sizes.Col(c) : book.ColWidthTwips(c); };
  book.SetObjRect(id, sheet::TObjectRect{UnitsToTwips(rect.X1, cols), UnitsToTwips(rect.Y1, rows), UnitsToTwips(rect.X2, cols),
                                         UnitsToTwips(rect.Y2, rows)});
}

int ListBottom(const sheet::TBook& book, int row, const QString& rowCode, int sizing) {
  int start = rowCode == QLatin1String("9000-1000") ? row + 1 : row + sizing;
  if (sizing == kHistorySizing) return start + 5;
  const int last = book.LastRow();
  while (start < last && book.RowHidden(start)) ++start;
  return start;
}

int MakeDropDowns(sheet::TBook& book, int sizing) {
  const TRangeLines range = ReadRange(book, QStringLiteral("ListesBox"), 7);
  const QString prefix = NamePrefix(book);
  int made = 0;
  for (const QStringList& line : range.Lines) {
    const int s = LineSheet(book, line[0]);
    if (!s) {
      if (!line[0].isEmpty()) qDebug().noquote() << QStringLiteral("ListesBox: no sheet \"%1\"").arg(line[0]);
      continue;
    }
    book.SetSheet(s);
    const int row = shared::FindCodeRow(&book, line[1]);
    const int left = shared::FindCodeColumn(&book, line[2]), right = shared::FindCodeColumn(&book, line[3]);
    const int sourceRow = shared::FindCodeRow(&book, line[4]), sourceCol = shared::FindCodeColumn(&book, line[5]);
    const int valueCol = shared::FindCodeColumn(&book, line[6]);
    if (row < 1 || left < 1 || right < 1 || sourceRow < 1 || sourceCol < 1 || valueCol < 1) {
      qDebug().noquote() << QStringLiteral("ListesBox: unknown code on \"%1\" (%2)").arg(line[0], line.join(QLatin1Char(' ')));
      continue;
    }
    book.SetActiveCell(row, left);
    const int id = RemakeObject(book, s, sheet::TSheetObjectKind::DropDown, prefix + line[1]);
    SetObjectCellRect(book, id, {double(left - 1), double(row - 1), double(right), double(ListBottom(book, row, line[1], sizing))});
    if (sizing == kHistorySizing) HistoryLastList() = id;
    book.SetObjLinkedCell(id, CellReference(row, valueCol));
    book.SetObjListSource(id, book.Text(s, sourceRow, sourceCol).trimmed());
    ++made;
  }
  return made;
}

static bool IsTrueText(const QString& text) {
  return text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 || text.compare(QLatin1String("VRAI"), Qt::CaseInsensitive) == 0;
}

static bool CellChecked(const sheet::TBook& book, int sheet, int row, int col) {
  if (std::abs(book.Type(sheet, row, col)) == sheet::ctNumber) return book.Number(sheet, row, col) != 0;
  return IsTrueText(book.Text(sheet, row, col).trimmed());
}

// A check box named `name` over column `col` of `row` (an inset past the middle of the column
// crosses the edges: the box keeps the column), ticked as `valueCol` of the row holds, quietly.
static int PlaceCheckBox(sheet::TBook& book, int sheet, int row, int col, int valueCol, const QString& name, double inset) {
  const int id = RemakeObject(book, sheet, sheet::TSheetObjectKind::CheckBox, name);
  const double x1 = col - 1 + inset, x2 = col - inset;
  SetObjectCellRect(book, id, {std::min(x1, x2), row - 0.9, std::max(x1, x2), row - 0.1}, true);
  const bool events = book.EventsEnabled();
  book.SetEventsEnabled(false);
  book.SetObjValue(id, CellChecked(book, sheet, row, valueCol) ? 1 : 0);
  book.SetEventsEnabled(events);
  return id;
}

// A box over the recommendation beside a choice: the column coded "11000" of a row whose cell there
// holds "TRUE" or "FALSE"; `SyncCheckBoxes` ticks it as the cell holds.
static int MakeAdviceBox(sheet::TBook& book, int sheet, int row, const QString& name, double inset) {
  const int col = shared::FindCodeColumn(&book, QStringLiteral("11000"));
  if (col < 1) return 0;
  const QString held = book.Text(sheet, row, col).trimmed();
  if (!IsTrueText(held) && held.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0 &&
      held.compare(QLatin1String("FAUX"), Qt::CaseInsensitive) != 0)
    return 0;
  // Linked to the cell it shows: the window refuses its clicks, so nothing writes through the link.
  const int id = PlaceCheckBox(book, sheet, row, col, col, name + app::kAdviceBoxSuffix, inset);
  book.SetObjLinkedCell(id, CellReference(row, col));
  return id;
}

int MakeCheckBoxes(sheet::TBook& book, double inset) {
  const TRangeLines range = ReadRange(book, QStringLiteral("CasesACocher"), 4);
  const QString prefix = NamePrefix(book);
  int made = 0;
  for (const QStringList& line : range.Lines) {
    const int s = LineSheet(book, line[0]);
    if (!s) continue;
    book.SetSheet(s);
    const int row = shared::FindCodeRow(&book, line[1]);
    const int col = shared::FindCodeColumn(&book, line[2]), valueCol = shared::FindCodeColumn(&book, line[3]);
    if (row < 1 || col < 1 || valueCol < 1) {
      qDebug().noquote() << QStringLiteral("CasesACocher: unknown code on \"%1\" (%2)").arg(line[0], line.join(QLatin1Char(' ')));
      continue;
    }
    book.SetActiveCell(row, col);
    const QString name = prefix + QString::number(s) + QLatin1Char('-') + line[1];
    // The box shows what its cell holds, before the link (which would write the cell) is set.
    const int id = PlaceCheckBox(book, s, row, col, valueCol, name, inset);
    book.SetObjLinkedCell(id, CellReference(row, valueCol));
    // A reset writes a method's choice as 1 or 0, which the count does not read.
    if (const QString held = book.Text(s, row, valueCol); held != QLatin1String("TRUE") && held != QLatin1String("FALSE")) {
      app::KeepMethodChoiceText(book, id);
    }
    ++made;
    if (MakeAdviceBox(book, s, row, name, inset)) ++made;
  }
  return made;
}

// Each object of a kind linked to a cell of its sheet shows the value `of` reads from that cell,
// without writing the cell; the number of objects changed.
template <typename Of>
static int SyncObjects(sheet::TBook& book, sheet::TSheetObjectKind kind, Of&& of) {
  int changed = 0;
  const bool events = book.EventsEnabled();
  book.SetEventsEnabled(false);
  for (int s = 1; s <= book.NumSheets(); ++s)
    for (int id = book.ObjFirst(s); id; id = book.ObjNext(id)) {
      int row = 0, col = 0;
      const QString link = book.ObjLinkedCell(id);
      if (book.ObjKind(id) != kind || !ParseCellReference(link, row, col)) continue;
      const int value = of(s, id, row, col);
      if (book.ObjValue(id) == value) continue;
      // Unlinked for the while: the object follows its cell and does not write it (as a number).
      book.SetObjLinkedCell(id, QString());
      book.SetObjValue(id, value);
      book.SetObjLinkedCell(id, link);
      ++changed;
    }
  book.SetEventsEnabled(events);
  return changed;
}

int SyncCheckBoxes(sheet::TBook& book) {
  return SyncObjects(book, sheet::TSheetObjectKind::CheckBox, [&](int s, int, int row, int col) { return CellChecked(book, s, row, col) ? 1 : 0; });
}

int SyncDropDowns(sheet::TBook& book) {
  return SyncObjects(book, sheet::TSheetObjectKind::DropDown, [&](int s, int id, int row, int col) {
    const double held = book.Number(s, row, col);
    const int count = int(book.ObjListItems(id).size());
    return std::isfinite(held) && held >= 1 && held <= count && held == std::floor(held) ? int(held) : 0;
  });
}

void CreateValuationObjects(sheet::TBook& valuation) {
  if (valuation.NumSheets() < 1) return;
  valuation.SetSheet(1);
  double inset = 0;
  if (const int service = valuation.FindSheet(QStringLiteral("service")); service >= 1) inset = valuation.Number(service, 4, 9);
  if (!std::isfinite(inset) || inset < 0 || inset > 1) inset = 0;
  MakeDropDowns(valuation, kValuationSizing);
  MakeCheckBoxes(valuation, inset);
}

void ApplyEvaluationRowHeights(sheet::TBook& valuation) {
  for (const app::TEvaluationSheet& r : app::EvaluationSheetTable()) {
    if (r.Sheet < 1 || r.Sheet > valuation.NumSheets()) continue;
    valuation.SetSheet(r.Sheet);
    for (int row = 2; row <= r.BottomRow; ++row) {
      if (valuation.RowHidden(row)) continue;
      const int type = std::abs(valuation.Type(r.Sheet, row, 29));
      // No height given: the default, or taller when the row's fonts need it (titles); a height
      // given, never less than the fonts need.
      if (type == sheet::ctEmpty) {
        app::FitRowToItsFonts(valuation, row);
      } else if (type == sheet::ctNumber) {
        const int twips = int(std::lround(valuation.Number(r.Sheet, row, 29)));
        if (twips <= 0) continue;
        app::FitRowToItsFonts(valuation, row);
        if (valuation.RowHeight(row) < twips) valuation.SetRowHeight(row, row, twips);
      }
    }
  }
}

void ApplyEvaluationRowMasking(sheet::TBook& valuation, int threshold) {
  for (const app::TEvaluationSheet& r : app::EvaluationSheetTable()) {
    if (r.Sheet < 1 || r.Sheet > valuation.NumSheets()) continue;
    try {
      valuation.SetSheet(r.Sheet);
      // The row of column codes (the sheet's last) has no level: it stays as the model has it.
      const int last = std::min(r.BottomRow, valuation.LastRow() - 1);
      for (int row = 1; row <= last; ++row) {
        const int type = std::abs(valuation.Type(r.Sheet, row, 31));
        if (type == sheet::ctEmpty) continue;
        const bool hide = type == sheet::ctNumber && valuation.Number(r.Sheet, row, 31) < threshold;
        if (valuation.RowHidden(row) != hide) valuation.SetRowHidden(row, row, hide);
      }
    } catch (const std::exception& e) {
      qDebug().noquote() << QStringLiteral("ApplyEvaluationRowMasking, sheet %1: %2").arg(r.Sheet).arg(QString::fromUtf8(e.what()));
    }
  }
  RepositionDropDowns(valuation);
  SyncDropDowns(valuation);
  SyncCheckBoxes(valuation);
}

void RepositionDropDowns(sheet::TBook& valuation) {
  for (const app::TEvaluationSheet& r : app::EvaluationSheetTable()) {
    if (r.Sheet < 1 || r.Sheet > valuation.NumSheets()) continue;
    valuation.SetSheet(r.Sheet);
    for (int id = valuation.ObjFirst(r.Sheet); id; id = valuation.ObjNext(id)) {
      if (valuation.ObjKind(id) != sheet::TSheetObjectKind::DropDown) continue;
      const bool shown = MoveListBottom(valuation, id);
      if (valuation.ObjVisible(id) != shown) valuation.SetObjVisible(id, shown);
    }
  }
}

bool MoveListBottom(sheet::TBook& book, int id) {
  TCellRect rect = ObjectCellRect(book, id);
  const bool shown = !book.RowHidden(int(std::lround(rect.Y1 + 1)));
  if (shown) {
    rect.Y2 = RowAfterVisibleRows(book, int(std::lround(rect.Y1)) + 5);
    SetObjectCellRect(book, id, rect);
  }
  return shown;
}

void MoveHistoryLastList(sheet::TBook& history) {
  const int id = HistoryLastList();
  if (!id) return;
  try {
    if (history.ObjKind(id) != sheet::TSheetObjectKind::DropDown) return;
    const int sheet = history.Sheet(), own = history.ObjSheet(id);
    if (own != sheet) history.SetSheet(own);
    MoveListBottom(history, id);
    if (own != sheet) history.SetSheet(sheet);
  } catch (const std::exception& e) {
    // a list of a book since closed or remade is no longer there
    qDebug().noquote() << QStringLiteral("history list %1: %2").arg(id).arg(QString::fromUtf8(e.what()));
  }
}

void FillValuationTree(sheet::TBook& valuation, std::vector<app::TTreeTitle>& titles) {
  // The branch answers the valuation page's selection; its rows lead to their sheet and row.
  titles.push_back(app::TTreeTitle{shared::LanguageText(7107, "Evaluation"), 0, shared::ckValuation, 1, 1, 0});
  bool level2 = false;
  for (const app::TEvaluationSheet& r : app::EvaluationSheetTable()) {
    if (r.Sheet < 1 || r.Sheet > valuation.NumSheets()) continue;
    valuation.SetSheet(r.Sheet);
    int col = shared::FindCodeColumn(&valuation, QStringLiteral("27000"));
    int markRow = shared::FindCodeRow(&valuation, QStringLiteral("1000"));
    if (col < 1 || markRow < 1) col = 27, markRow = 1; // "AA1"
    if (valuation.Text(r.Sheet, markRow, col).trimmed() != QLatin1String("1")) continue;
    const int last = valuation.LastRow();
    for (int j = 1; j <= last; ++j) {
      const QString mark = valuation.Text(r.Sheet, j, col).trimmed();
      if (mark.isEmpty() || (j >= 2 && valuation.RowHidden(j))) continue;
      int level = 0;
      if (mark == QLatin1String("1")) level = 1;
      else if (mark == QLatin1String("2")) level = 2, level2 = true;
      else if (mark == QLatin1String("3")) level = level2 ? 3 : 0;
      else continue;
      titles.push_back(app::TTreeTitle{valuation.Text(r.Sheet, j, 2), level, shared::ckValuation, r.Sheet, j, 4});
    }
  }
}

bool FillValuationViewTable(sheet::TBook& valuation) {
  std::vector<app::TValuationViewEntry>& table = app::ValuationViewTable();
  const TRangeLines range = ReadRange(valuation, QStringLiteral("VuesEvaluation"), 5);
  if (!range.Sheet) return false;
  table.clear();
  for (const QStringList& line : range.Lines) {
    bool ok[5];
    int n[5];
    for (int i = 0; i < 5; ++i) n[i] = line[i].toInt(&ok[i]);
    if (!(ok[0] && ok[1] && ok[2] && ok[3] && ok[4]) || n[0] < 1 || n[0] > valuation.NumSheets()) continue;
    table.push_back(app::TValuationViewEntry{std::int16_t(n[0]), std::int16_t(n[1]), std::int16_t(n[2]), n[3], n[4]});
  }
  app::RebuildValuationViewList();
  return true;
}

} // namespace zelvane::analysis
