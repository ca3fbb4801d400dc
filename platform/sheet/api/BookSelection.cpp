// The book facade's selection and view, references and defined names, and page set-up.
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/text/FormatSettings.h"

#include <algorithm>

namespace zelvane::sheet {

namespace {

QString ListSeparator() { return QString(text::FormatSettings().ListSeparator); }

// Parts of a list of references: split on the list separator and on "," outside quoted sheet names.
QStringList SplitReferences(const QString& text) {
  const QChar separator = text::FormatSettings().ListSeparator;
  QStringList parts;
  QString part;
  bool quoted = false;
  for (const QChar ch : text) {
    // A quote toggles quoting. A doubled '' inside a sheet name toggles twice, so the text stays
    // quoted.
    if (ch == QLatin1Char('\'')) quoted = !quoted;
    // Both the regional separator and "," split the text. Blank parts are dropped.
    if (!quoted && (ch == separator || ch == QLatin1Char(','))) {
      if (!part.trimmed().isEmpty()) parts << part;
      part.clear();
    } else {
      part += ch;
    }
  }
  if (!part.trimmed().isEmpty()) parts << part;
  return parts;
}

// "$A$1:$H$40", whole rows "$1:$3" and whole columns "$A:$B".
QString AbsoluteAreaText(const TArea& a) {
  // A full-width area is written as whole rows; for example, rows 3..5 across every column give
  // "$3:$5".
  if (a.Col1 == 1 && a.Col2 == kMaxCols) return QStringLiteral("$%1:$%2").arg(a.Row1).arg(a.Row2);
  if (a.Row1 == 1 && a.Row2 == kMaxRows) return QStringLiteral("$%1:$%2").arg(ColumnLetters(a.Col1), ColumnLetters(a.Col2));
  return AreaName(a, true);
}

QString Unquote(QString s) {
  s = s.trimmed();
  // Strips the outer quotes and turns each doubled quote back into one.
  if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')))
    s = s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
  return s;
}

} // namespace

// --- selection

TBook::TSheetView& TBook::View() { return FViews[&CurrentSheet()]; }

const TBook::TSheetView& TBook::View() const {
  // A sheet with no view reads as a shared empty view, so const reads never add entries. The
  // non-const View() creates one instead.
  static const TSheetView none;
  auto it = FViews.find(&CurrentSheet());
  return it == FViews.end() ? none : it->second;
}

const TSheetExtras& TBook::Extras() const {
  static const TSheetExtras none;
  const TSheetExtras* x = FFormat.FindSheet(CurrentSheet());
  return x ? *x : none;
}

bool TBook::ResolveReference(const QString& part, int& sheet, std::vector<TArea>& areas) const {
  const QString text = part.trimmed();
  if (text.isEmpty()) return false;
  TSheet* home = &SheetObject(sheet);
  // Defined names are tried before cell references.
  if (const TDefinedName* name = FBook->FindName(text, home)) {
    TSheet* target = nullptr;
    TArea area;
    // A name covering one area moves sheet to the area's sheet.
    if (FBook->NameArea(text, target, area, home) && target) {
      sheet = target->Index();
      areas.push_back(area);
      return true;
    }
    // A list of references: "S!$A$1:$B$2,S!$D$4"
    bool any = false;
    for (const QString& piece : name->Definition().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      // A piece that is itself a name fails the whole reference.
      if (FBook->FindName(piece.trimmed(), home)) return false; // no names within names
      if (!ResolveReference(piece, sheet, areas)) return false;
      any = true;
    }
    return any;
  }
  QString ref = text;
  // The text is split at the last "!", and whatever comes before it is unquoted as a sheet name.
  const int bang = ref.lastIndexOf(QLatin1Char('!'));
  if (bang >= 0) {
    TSheet* s = FBook->FindSheet(Unquote(ref.left(bang)));
    if (!s) return false;
    sheet = s->Index();
    ref = ref.mid(bang + 1);
  }
  // ".." is accepted as the range operator, the same as ":".
  ref.replace(QLatin1String(".."), QLatin1String(":"));
  TArea area;
  // Upper-casing lets lower-case references such as "a1:b2" parse.
  if (!ParseAreaName(ref.toUpper(), area)) return false;
  areas.push_back(area);
  return true;
}

std::vector<TArea> TBook::ResolveReferences(const QString& text, int& sheet, bool oneSheet) const {
  std::vector<TArea> areas;
  for (const QString& part : SplitReferences(text)) {
    const int before = sheet;
    if (!ResolveReference(part, sheet, areas))
      throw ESheetError(QStringLiteral("\"%1\" is neither a defined name nor a reference").arg(part.trimmed()));
    // The first part may move to another sheet. Any later part that moves fails; for example,
    // "A1,S2!B2" throws.
    if (oneSheet && areas.size() > 1 && sheet != before)
      throw ESheetError(QStringLiteral("\"%1\" names ranges of more than one sheet").arg(text.trimmed()));
  }
  return areas;
}

void TBook::SetSelection(const QString& selection) {
  int sheet = FSheet;
  // The current sheet changes only after the whole selection resolves.
  const std::vector<TArea> areas = ResolveReferences(selection, sheet, false);
  if (areas.empty()) throw ESheetError(QStringLiteral("Nothing to select in \"%1\"").arg(selection));
  FSheet = sheet;
  TSheetView& v = View();
  v.Selection = areas;
  v.Row = areas.front().Row1;
  v.Col = areas.front().Col1;
  SelectionChanged();
}

void TBook::SetSelection(int row1, int col1, int row2, int col2) {
  TArea a{row1, col1, row2, col2};
  a.Normalise();
  // Both corners are checked after normalising.
  CheckCell(a.Row1, a.Col1);
  CheckCell(a.Row2, a.Col2);
  TSheetView& v = View();
  v.Selection = {a};
  v.Row = a.Row1;
  v.Col = a.Col1;
  SelectionChanged();
}

QString TBook::Selection() const {
  QStringList parts;
  for (const TArea& a : View().Selection) parts << AreaName(a);
  // The text joins areas with the regional list separator, the same separator SplitReferences
  // accepts.
  return parts.join(ListSeparator());
}

int TBook::SelectionCount() const { return int(View().Selection.size()); }

TArea TBook::SelectionArea(int index) const {
  const auto& sel = View().Selection;
  // The message counts ranges from 1, while index counts from 0.
  if (index < 0 || index >= int(sel.size())) throw ESheetError(QStringLiteral("The selection has no range %1").arg(index + 1));
  return sel[std::size_t(index)];
}

int TBook::Row() const { return View().Row; }
int TBook::Col() const { return View().Col; }
void TBook::SetRow(int row) { SetActiveCell(row, Col()); }
void TBook::SetCol(int col) { SetActiveCell(Row(), col); }

void TBook::SetActiveCell(int row, int col) {
  CheckCell(row, col);
  TSheetView& v = View();
  v.Row = row;
  v.Col = col;
  // Setting the active cell collapses the selection to that one cell.
  v.Selection = {TArea{row, col, row, col}};
  SelectionChanged();
}

void TBook::SelectionChanged() {
  if (FEventsEnabled && Events.SelChange) Events.SelChange();
}

void TBook::CheckCell(int row, int col) const {
  if (row < 1 || row > kMaxRows || col < 1 || col > kMaxCols)
    throw ESheetError(QStringLiteral("Row %1, column %2 is outside the sheet").arg(row).arg(col));
}

int TBook::LastRow() const { return CurrentSheet().LastRow(); }
int TBook::LastCol() const { return CurrentSheet().LastCol(); }
void TBook::SetMaxRow(int row) { FMaxRow = std::clamp(row, 1, kMaxRows); }
void TBook::SetMaxCol(int col) { FMaxCol = std::clamp(col, 1, kMaxCols); }
void TBook::SetMinRow(int row) { FMinRow = std::clamp(row, 1, kMaxRows); }
void TBook::SetMinCol(int col) { FMinCol = std::clamp(col, 1, kMaxCols); }
int TBook::FixedRows() const { return Extras().Layout.FrozenRows(); }
int TBook::FixedCols() const { return Extras().Layout.FrozenCols(); }
// Frozen rows are clamped to 0..kMaxRows-1. The current frozen column count is kept.
void TBook::SetFixedRows(int rows) { Extras().Layout.SetFrozen(std::clamp(rows, 0, kMaxRows - 1), FixedCols()); }
void TBook::SetFixedCols(int cols) { Extras().Layout.SetFrozen(FixedRows(), std::clamp(cols, 0, kMaxCols - 1)); }
int TBook::TopRow() const { return View().TopRow; }
int TBook::LeftCol() const { return View().LeftCol; }
void TBook::SetTopRow(int row) {
  const int top = std::clamp(row, 1, kMaxRows);
  // An unchanged top row raises no event.
  if (top == View().TopRow) return;
  View().TopRow = top;
  if (FEventsEnabled && Events.TopLeftChanged) Events.TopLeftChanged();
}

void TBook::SetLeftCol(int col) {
  const int left = std::clamp(col, 1, kMaxCols);
  if (left == View().LeftCol) return;
  View().LeftCol = left;
  if (FEventsEnabled && Events.TopLeftChanged) Events.TopLeftChanged();
}

// --- names

void TBook::DefineName(const QString& name, const QString& definition) {
  FBook->DefineName(name, definition);
  Changed();
}

bool TBook::DeleteName(const QString& name, QString* reason) {
  // Changed fires only when the name was actually deleted.
  const bool done = FBook->DeleteName(name, nullptr, reason);
  if (done) Changed();
  return done;
}

// The lookup is scoped to the current sheet.
bool TBook::NameExists(const QString& name) const { return FBook->FindName(name, &CurrentSheet()) != nullptr; }

QStringList TBook::Names() const {
  QStringList list;
  for (const TDefinedName* n : FBook->Names()) list << n->Name();
  return list;
}

// --- page set-up

const TPrintSettings& TBook::Print() const { return Extras().Print; }
TPrintSettings& TBook::Print() { return Extras().Print; }

QString TBook::PrintRanges(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  int sheet = FSheet;
  // All parts must lie on one sheet. The current sheet then moves to that sheet.
  const std::vector<TArea> areas = ResolveReferences(text, sheet, true);
  FSheet = sheet;
  QStringList parts;
  for (const TArea& a : areas) parts << AbsoluteAreaText(a);
  // Stored joined by ","; PrintArea and PrintTitles swap in the list separator when read.
  return parts.join(QLatin1Char(','));
}

QString TBook::PrintArea() const { return QString(Print().PrintArea).replace(QLatin1Char(','), ListSeparator()); }
QString TBook::PrintTitles() const { return QString(Print().PrintTitles).replace(QLatin1Char(','), ListSeparator()); }

void TBook::SetPrintArea(const QString& area) {
  const QString ranges = PrintRanges(area);
  Print().PrintArea = ranges;
  Changed();
}

void TBook::SetPrintTitles(const QString& titles) {
  const QString ranges = PrintRanges(titles);
  Print().PrintTitles = ranges;
  Changed();
}

void TBook::SetPrintMargins(double left, double right, double top, double bottom, double header, double footer) {
  TPrintSettings& p = Print();
  // A margin outside [0, 100) becomes 0; for example, -1 gives 0 and 150 gives 0.
  auto ok = [](double v) { return v >= 0 && v < 100 ? v : 0; };
  p.MarginLeft = ok(left);
  p.MarginRight = ok(right);
  p.MarginTop = ok(top);
  p.MarginBottom = ok(bottom);
  p.MarginHeader = ok(header);
  p.MarginFooter = ok(footer);
  Changed();
}

void TBook::SetPrintScale(int percent, bool fitToPage, int pagesWide, int pagesTall) {
  TPrintSettings& p = Print();
  p.Scale = std::clamp(percent, 10, 400);
  p.FitToPage = fitToPage;
  // Negative page counts become 0.
  p.FitWide = std::max(0, pagesWide);
  p.FitTall = std::max(0, pagesTall);
  Changed();
}

void TBook::SetPrintCenter(bool horizontally, bool vertically) {
  Print().CenterHorizontally = horizontally;
  Print().CenterVertically = vertically;
  Changed();
}

} // namespace zelvane::sheet
