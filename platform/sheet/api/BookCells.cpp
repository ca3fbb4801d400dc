// The book facade's cells: values and entries, the clipboard, copy, paste and clear, calculation
// and editing.
#include "platform/sheet/api/Book.h"
#include "platform/sheet/calc/Recalculator.h"
#include "platform/sheet/core/Entry.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/format/NumberFormat.h"
#include "platform/sheet/formula/Printer.h"
#include "platform/sheet/io/FormulaText.h"

#include <algorithm>

namespace zelvane::sheet {

namespace {

// Areas larger than this are limited to the cells in use when formats are applied cell by cell.
constexpr qint64 kLargeArea = 1 << 18;

} // namespace

// --- cells

QString TBook::Text(int sheet, int row, int col) const { return SheetObject(sheet).Text(row, col); }
// Sheets with no extras carry nothing and give nullopt; SheetObject throws on a bad sheet index
// before the lookup.
std::optional<TValue> TBook::CarriedValue(int sheet, int row, int col) const {
  const TSheet& s = SheetObject(sheet);
  const TSheetExtras* x = FFormat.FindSheet(s);
  return x ? x->Carried.Value(s, row, col) : std::nullopt;
}
// The carried value is shown under the number format of the cell's own style; a cell with no slot
// uses style 0.
QString TBook::CarriedText(int sheet, int row, int col) const {
  const std::optional<TValue> v = CarriedValue(sheet, row, col);
  if (!v) return {};
  const TCellSlot* slot = SheetObject(sheet).Slot(row, col);
  return FormatValue(*v, FFormat.Styles.Format(slot ? slot->Style : 0).NumberFormat);
}
// Reads only whether the cell of the current sheet is linked to a carried value, not what the
// value is.
bool TBook::Carries(int row, int col) const {
  const TSheetExtras* x = FFormat.FindSheet(CurrentSheet());
  return x && x->Carried.Linked(row, col);
}
double TBook::Number(int sheet, int row, int col) const { return SheetObject(sheet).Number(row, col); }
TValue TBook::Value(int sheet, int row, int col) const { return SheetObject(sheet).Value(row, col); }
QString TBook::Formula(int sheet, int row, int col) const { return SheetObject(sheet).Formula(row, col); }
QString TBook::Entry(int sheet, int row, int col) const { return SheetObject(sheet).Entry(row, col); }
int TBook::Type(int sheet, int row, int col) const { return SheetObject(sheet).CellType(row, col); }

// Each writer calls SheetObject first, so a bad sheet index throws before anything changes;
// Changed then sets the modified flag and raises Modified.
void TBook::SetText(int sheet, int row, int col, const QString& text) {
  SheetObject(sheet).SetText(row, col, text);
  Changed();
}

void TBook::SetNumber(int sheet, int row, int col, double value) {
  SheetObject(sheet).SetNumber(row, col, value);
  Changed();
}

void TBook::SetValue(int sheet, int row, int col, const TValue& value) {
  SheetObject(sheet).SetValue(row, col, value);
  Changed();
}

void TBook::SetFormula(int sheet, int row, int col, const QString& formula) {
  SheetObject(sheet).SetFormula(row, col, formula);
  Changed();
}

// The entry is read here only for its format hint; the sheet stores the typed text itself through
// its own SetEntry.
void TBook::SetEntry(int sheet, int row, int col, const QString& entry) {
  TSheet& s = SheetObject(sheet);
  const TEntry e = ReadEntry(entry);
  s.SetEntry(row, col, entry);
  // A percentage or a date typed into a cell of the general format gives the cell that format.
  if (!e.FormatHint.isEmpty()) {
    TCellFormat f = FFormat.Styles.Format(s.Style(row, col));
    // A cell that already has a number format other than "General" (any case) keeps it; only
    // general cells take the hint.
    if (f.NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
      f.NumberFormat = e.FormatHint;
      // Intern gives the style index of the changed format, so cells with identical formats share
      // one style.
      s.SetStyle(row, col, FFormat.Styles.Intern(f));
    }
  }
  Changed();
}

// Only the first selection area is used, and a very large one is cut to the used cells by Clipped;
// for example a 2×2 selection gives "a\tb\r\nc\td".
QString TBook::ClipValues() const {
  const TArea a = Clipped(SelectionArea());
  const TSheet& s = CurrentSheet();
  QStringList rows;
  for (int r = a.Row1; r <= a.Row2; ++r) {
    QStringList cells;
    for (int c = a.Col1; c <= a.Col2; ++c) cells << EntryText(s.Value(r, c));
    rows << cells.join(QLatin1Char('\t'));
  }
  return rows.join(QStringLiteral("\r\n"));
}

void TBook::SetClipValues(const QString& values) {
  TSheet& s = CurrentSheet();
  QString text = values;
  // CR LF becomes LF and one trailing line end is dropped, so "1\t2\r\n" is one row and not a
  // second empty one.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  const QStringList rows = text.split(QLatin1Char('\n'));
  const int row0 = Row(), col0 = Col();
  // Bounds are checked before writing: first the last row in the first column, then each row's
  // rightmost cell before that row is written.
  CheckCell(row0 + int(rows.size()) - 1, col0);
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList cells = rows[i].split(QLatin1Char('\t'));
    CheckCell(row0 + i, col0 + int(cells.size()) - 1);
    for (int j = 0; j < cells.size(); ++j) {
      const TEntry e = ReadEntry(cells[j]);
      // Values only: a formula text is stored as plain text, an empty field clears the cell, and
      // anything else is stored as the value ReadEntry parsed.
      if (e.IsFormula) // values only: a formula text stays text
        s.SetText(row0 + i, col0 + j, cells[j]);
      else if (e.Value.IsEmpty())
        s.ClearContents(row0 + i, col0 + j);
      else
        s.SetValue(row0 + i, col0 + j, e.Value);
    }
  }
  Changed();
}

// Display texts are HTML-escaped, and number cells are right-aligned so other programs keep their
// alignment.
QString TBook::ClipHtml() const {
  const TArea a = Clipped(SelectionArea());
  QString html = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><table>");
  for (int r = a.Row1; r <= a.Row2; ++r) {
    html += QStringLiteral("<tr>");
    for (int c = a.Col1; c <= a.Col2; ++c) {
      const bool number = Value(r, c).IsNumber();
      html += number ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>");
      html += Text(r, c).toHtmlEscaped() + QStringLiteral("</td>");
    }
    html += QStringLiteral("</tr>");
  }
  return html + QStringLiteral("</table></body></html>");
}

void TBook::EditPasteText(const QString& text) {
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);
  const QStringList rows = t.split(QLatin1Char('\n'));
  int cols = 1;
  // The target width is the widest row, counted as tabs plus one; "a\tb\nc" gives 2 rows and 2
  // columns, so the bounds and lock checks cover the whole target before SetClipValues writes
  // anything.
  for (const QString& row : rows) cols = std::max(cols, int(row.count(QLatin1Char('\t'))) + 1);
  CheckPasteTarget(int(rows.size()), cols);
  SetClipValues(text);
}

// --- copy, paste and clear

TArea TBook::Clipped(const TArea& area) const {
  // Areas of up to kLargeArea cells (262144) are returned unchanged; larger ones are cut to the
  // used extent of the current sheet, the rows taken from LastRow and every column's length.
  if (qint64(area.Rows()) * area.Cols() <= kLargeArea) return area;
  const TSheet& s = CurrentSheet();
  int rows = s.LastRow();
  for (int c = 1; c <= s.ColumnCount(); ++c) rows = std::max(rows, s.ColumnLength(c));
  const int cols = std::max(s.LastCol(), s.ColumnCount());
  TArea a = area;
  // Row2 and Col2 never drop below Row1 and Col1, so the area keeps at least one row and one
  // column; with 40 used rows and 5 used columns, A1:Z100000 becomes A1:E40.
  a.Row2 = std::max(a.Row1, std::min(a.Row2, rows));
  a.Col2 = std::max(a.Col1, std::min(a.Col2, cols));
  return a;
}

// The canonical text is turned into file form, where each book name becomes an index (1, 2, … in
// order of first appearance, repeats reusing theirs), shifted there, then turned back with the
// same list of names.
QString TBook::ShiftFormula(const QString& canonical, int rows, int cols) {
  std::vector<QString> books;
  const QString file = CanonicalToFileFormula(canonical, [&books](const QString& b, const QString&) {
    for (std::size_t i = 0; i < books.size(); ++i)
      if (books[i] == b) return int(i + 1);
    books.push_back(b);
    return int(books.size());
  });
  return FileToCanonicalFormula(ShiftFileFormula(file, rows, cols), books);
}

// A function-local static: a single clipboard that every book of the process shares.
TBook::TClipboard& TBook::Clip() {
  static TClipboard clip;
  return clip;
}

namespace {
// A formula for the clipboard. References to other sheets name their book: pasted into another
// book they keep pointing to the source book, pasted into the same book they read back as its own.
QString ClipFormula(const TSheet& s, const TCellSlot& slot) {
  // The formula is copied, and sheet links without a book name are given this book's name; it is
  // printed relative to its own cell (fc.Row, fc.Col).
  const TFormulaCell& fc = s.Book().Workspace().FormulaCells()[std::size_t(slot.Formula)];
  TFormula f = *fc.Formula;
  for (TSheetLink& l : f.Links)
    if (l.Book.isEmpty()) l.Book = s.Book().Name();
  return PrintFormula(f, &s, fc.Row, fc.Col, TFormulaDialect::Canonical());
}

// The cells of a source area that hold something.
template <typename Fn>
void ForUsedCells(const TSheet& s, const TArea& a, Fn fn) {
  // Each column stops at its length and the loop stops at the column count, so a huge area costs
  // only the used cells; a slot counts when it has a value, a formula or a non-zero style.
  for (int c = a.Col1, cn = std::min(a.Col2, s.ColumnCount()); c <= cn; ++c)
    for (int r = a.Row1, rn = std::min(a.Row2, s.ColumnLength(c)); r <= rn; ++r) {
      const TCellSlot* slot = s.Slot(r, c);
      if (slot && (slot->Kind != TValueKind::Empty || slot->Formula >= 0 || slot->Style != 0)) fn(r, c, *slot);
    }
}
} // namespace

// Offsets are taken from the area's top-left corner, and Rows and Cols keep the full area size
// even when few cells are used; Valid and Serial keep their defaults, and EditCopy sets them.
TBook::TClipboard TBook::Copied(const TSheet& from, const TArea& area) const {
  TClipboard clip;
  clip.Rows = area.Rows();
  clip.Cols = area.Cols();
  clip.SourceRow = area.Row1;
  clip.SourceCol = area.Col1;
  ForUsedCells(from, area, [&](int r, int c, const TCellSlot& slot) {
    clip.Cells.push_back({r - area.Row1, c - area.Col1, from.SlotValue(slot),
                          slot.Formula >= 0 ? ClipFormula(from, slot) : QString(), FFormat.Styles.Format(slot.Style)});
  });
  return clip;
}

void TBook::CopyRange(int sheet, int row, int col, const TBook& book, int sourceSheet, const TArea& source, int what) {
  TArea src = source;
  src.Normalise();
  // The source book makes the copy, so the formats come from that book's styles; they are interned
  // into this book's styles when pasted.
  PasteClip(sheet, row, col, book.Copied(book.SheetObject(sourceSheet), src), what);
}

void TBook::ExchangeRanges(int sheet, const TArea& first, const TArea& second) {
  TArea a = first, b = second;
  a.Normalise();
  b.Normalise();
  // Second's copy is taken before the paste onto first, so both ranges are read before either is
  // changed.
  if (a.Rows() != b.Rows() || a.Cols() != b.Cols()) throw ESheetError(QStringLiteral("The ranges to exchange differ in size"));
  TClipboard held = Copied(SheetObject(sheet), a);
  PasteClip(sheet, a.Row1, a.Col1, Copied(SheetObject(sheet), b), cwAll);
  PasteClip(sheet, b.Row1, b.Col1, std::move(held), cwAll);
}

void TBook::PasteClip(int sheet, int row, int col, TClipboard clip, int what) {
  const int saved = FSheet;
  // Validates the sheet index before FSheet is touched.
  SheetObject(sheet);
  FSheet = sheet;
  TSheetView& v = View();
  const TSheetView keep = v;
  v.Row = row;
  v.Col = col;
  // The copy goes through the clipboard's paste; the user's clipboard is put back afterwards.
  TClipboard& shared = Clip();
  // The given copy is swapped into the shared clipboard, because Paste reads only that; restore
  // swaps it back and restores the view and the current sheet, whether Paste returns or throws.
  std::swap(shared, clip);
  auto restore = [&] {
    std::swap(shared, clip);
    v = keep;
    FSheet = saved;
  };
  try {
    Paste(what);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

void TBook::ClearRange(int sheet, const TArea& area, TClearWhat what) {
  TSheet& s = SheetObject(sheet);
  const int saved = FSheet;
  FSheet = sheet;
  // FSheet is switched only while Clipped runs, because Clipped measures the current sheet.
  const TArea a = Clipped(area);
  FSheet = saved;
  if (what == clAll || what == clContents) s.ClearContents(a);
  if (what == clAll || what == clFormats)
    ForUsedCells(s, a, [&](int r, int c, const TCellSlot& slot) {
      if (slot.Style) s.SetStyle(r, c, 0);
    });
  Changed();
}

// Every cell of the clipped area of the current sheet is checked, column by column; the message
// names the first locked cell found.
void TBook::CheckUnlocked(const TArea& area, const QString& action) const {
  if (!FFormat.ProtectionEnabled) return;
  const TSheet& s = CurrentSheet();
  const TArea a = Clipped(area);
  for (int c = a.Col1; c <= a.Col2; ++c)
    for (int r = a.Row1; r <= a.Row2; ++r)
      if (FFormat.Styles.Format(s.Style(r, c)).Locked)
        throw ESheetError(QStringLiteral("Cannot %1: cell %2 is locked").arg(action, CellName(r, c)));
}

void TBook::EditClear(TClearWhat what) {
  // Every area is checked before any is cleared, so a locked cell anywhere in the selection
  // changes nothing.
  for (const TArea& a : View().Selection) CheckUnlocked(a, QStringLiteral("clear"));
  for (const TArea& a : View().Selection) ClearRange(FSheet, a, what);
}

void TBook::EditCopy() {
  TClipboard clip = Copied(CurrentSheet(), Clipped(SelectionArea()));
  clip.Valid = true;
  // The serial goes up by one with each copy, which is what ClipSerial reports.
  clip.Serial = Clip().Serial + 1;
  Clip() = std::move(clip);
}

void TBook::EditCut() {
  // The lock check comes before the copy, so a refused cut also leaves the clipboard as it was.
  CheckUnlocked(SelectionArea(), QStringLiteral("cut"));
  EditCopy();
  ClearRange(FSheet, SelectionArea(), clAll);
}

bool TBook::CanEditPaste() const { return Clip().Valid; }
bool TBook::CanEditPasteSpecial() const { return Clip().Valid; }
void TBook::CancelCopy() {}

void TBook::EditPaste() {
  if (!Clip().Valid) return;
  Paste(cwAll);
}

void TBook::EditPasteSpecial(TPasteSpecial mode) {
  if (!Clip().Valid) return;
  // psValues maps to cwValues and psFormats to cwFormats; any other mode pastes everything.
  Paste(mode == psValues ? cwValues : mode == psFormats ? cwFormats : cwAll);
}

void TBook::CheckPasteTarget(int rows, int cols) const {
  // The bounds check runs before the lock check, so a paste running off the sheet fails there
  // first.
  CheckCell(Row() + rows - 1, Col() + cols - 1);
  CheckUnlocked(TArea{Row(), Col(), Row() + rows - 1, Col() + cols - 1}, QStringLiteral("paste"));
}

void TBook::Paste(int what) {
  const TClipboard& clip = Clip();
  // Only an empty clipboard stops the paste here; callers check Valid first.
  if (clip.Rows == 0) return;
  CheckPasteTarget(clip.Rows, clip.Cols);
  TSheet& s = CurrentSheet();
  const int row0 = Row(), col0 = Col();
  const TArea target{row0, col0, row0 + clip.Rows - 1, col0 + clip.Cols - 1};
  // Formulas first checked, so that a formula that cannot live here changes nothing.
  std::vector<QString> formulas(clip.Cells.size());
  // Formulas are moved by the offset from the source corner: copied from B2 and pasted at D5, they
  // shift by 3 rows and 2 columns. All of them are shifted before any write, so a failure leaves
  // the sheet unchanged.
  if (what & cwContents)
    for (std::size_t i = 0; i < clip.Cells.size(); ++i)
      if (!clip.Cells[i].Formula.isEmpty())
        formulas[i] = ShiftFormula(clip.Cells[i].Formula, row0 - clip.SourceRow, col0 - clip.SourceCol);
  // The target is cleared before writing, so cells the copy left empty end up empty, and with
  // formats their styles go back to 0.
  if (what & (cwContents | cwValues)) s.ClearContents(Clipped(target));
  if (what & cwFormats)
    ForUsedCells(s, Clipped(target), [&](int r, int c, const TCellSlot& slot) {
      if (slot.Style) s.SetStyle(r, c, 0);
    });
  for (std::size_t i = 0; i < clip.Cells.size(); ++i) {
    const TClipCell& cell = clip.Cells[i];
    const int r = row0 + cell.Row, c = col0 + cell.Col;
    if ((what & cwContents) && !formulas[i].isEmpty()) {
      s.SetFormula(r, c, formulas[i]);
      // The copied result is stored in the new formula cell, so it shows a value before the next
      // recalculation.
      if (TCellSlot* slot = s.MutableSlot(r, c)) s.StoreValue(*slot, cell.Value);
    } else if ((what & (cwContents | cwValues)) && !cell.Value.IsEmpty()) {
      s.SetValue(r, c, cell.Value);
    }
    if (what & cwFormats) s.SetStyle(r, c, FFormat.Styles.Intern(cell.Format));
  }
  Changed();
}

// --- calculation

TRecalcResult TBook::Recalc() {
  // RecalcDone is raised only while events are enabled; the result is returned either way.
  TRecalcResult r = FBook->Recalc();
  if (FEventsEnabled && Events.RecalcDone) Events.RecalcDone(r);
  return r;
}

TRecalcResult TBook::RecalcAll() {
  // A recalculator over the whole workspace runs every formula of this book, not only those
  // waiting to be recalculated.
  TRecalculator calc(*FSpace);
  TRecalcResult r = calc.Run(FBook, true);
  if (FEventsEnabled && Events.RecalcDone) Events.RecalcDone(r);
  return r;
}

bool TBook::AutoRecalc() const { return FBook->AutoRecalc(); }
void TBook::SetAutoRecalc(bool on) { FBook->SetAutoRecalc(on); }
bool TBook::IterationEnabled() const { return FBook->IterationEnabled(); }
void TBook::SetIterationEnabled(bool on) { FBook->SetIterationEnabled(on); }
int TBook::IterationMax() const { return FBook->IterationMax(); }
void TBook::SetIterationMax(int count) { FBook->SetIterationMax(count); }

// --- editing

bool TBook::StartEdit() {
  // A refusing handler leaves FEditing as it was.
  if (FEventsEnabled && Events.StartEdit && !Events.StartEdit(Row(), Col())) return false;
  FEditing = true;
  return true;
}

bool TBook::EndEdit(const QString& text) {
  // The editing flag is cleared first, so it is also off when the lock check throws or the handler
  // refuses; the handler may rewrite the entry text before it is stored.
  FEditing = false;
  if (FFormat.ProtectionEnabled && CellFormat().Locked)
    throw ESheetError(QStringLiteral("Cell %1 is locked").arg(CellName(Row(), Col())));
  QString entry = text;
  if (FEventsEnabled && Events.EndEdit && !Events.EndEdit(Row(), Col(), entry)) return false;
  SetEntry(Row(), Col(), entry);
  return true;
}

void TBook::CancelEdit() {
  FEditing = false;
  // Only the handler is told; the cell is not touched.
  if (FEventsEnabled && Events.CancelEdit) Events.CancelEdit(Row(), Col());
}

} // namespace zelvane::sheet
