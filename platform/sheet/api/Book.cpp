#include "platform/sheet/api/Book.h"
#include "platform/sheet/calc/Recalculator.h"
#include "platform/sheet/core/Entry.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/format/NumberFormat.h"
#include "platform/sheet/formula/Printer.h"
#include "platform/sheet/io/FormulaText.h"
#include "platform/text/FormatSettings.h"

#include <algorithm>
#include <bit>
#include <atomic>
#include <climits>
#include <exception>
#include <future>
#include <unordered_map>

namespace zelvane::sheet {

namespace {

std::atomic<int> GBookCounter{0};

QString ListSeparator() { return QString(text::FormatSettings().ListSeparator); }

// Parts of a list of references: split on the list separator and on "," outside quoted sheet names.
QStringList SplitReferences(const QString& text) {
  const QChar separator = text::FormatSettings().ListSeparator;
  QStringList parts;
  QString part;
  bool quoted = false;
  for (const QChar ch : text) {
    if (ch == QLatin1Char('\'')) quoted = !quoted;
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
  if (a.Col1 == 1 && a.Col2 == kMaxCols) return QStringLiteral("$%1:$%2").arg(a.Row1).arg(a.Row2);
  if (a.Row1 == 1 && a.Row2 == kMaxRows) return QStringLiteral("$%1:$%2").arg(ColumnLetters(a.Col1), ColumnLetters(a.Col2));
  return AreaName(a, true);
}

QString Unquote(QString s) {
  s = s.trimmed();
  if (s.size() >= 2 && s.startsWith(QLatin1Char('\'')) && s.endsWith(QLatin1Char('\'')))
    s = s.mid(1, s.size() - 2).replace(QLatin1String("''"), QLatin1String("'"));
  return s;
}

// Areas larger than this are limited to the cells in use when formats are applied cell by cell.
constexpr qint64 kLargeArea = 1 << 18;

} // namespace

// A number of one style shows one text, whatever its cell: its width is kept from one fit to the
// next (a recalculation changes few of the figures a fit measures) while the style's font and
// number format, the metrics and the regional settings stay as they were measured with.
struct TBook::TNumberWidths {
  static constexpr std::size_t kMaxPerStyle = 1 << 16; // beyond, the style starts again empty
  struct TStyleWidths {
    TFont Font;
    QString Code;
    std::unordered_map<std::uint64_t, int> Widths; // by the bits of the value; -1: an empty text
  };
  const IFontMetrics* Metrics = nullptr;
  text::TFormatSettings Settings;
  std::unordered_map<std::uint32_t, TStyleWidths> Styles;
};

TBook::TBook(std::shared_ptr<TWorkspace> space, const QString& tableName)
    : FSpace(space ? std::move(space) : std::make_shared<TWorkspace>()), FMetrics(std::make_shared<TApproxFontMetrics>()) {
  QString name = tableName;
  if (name.isEmpty())
    do name = QStringLiteral("Book%1").arg(++GBookCounter);
    while (FSpace->FindBook(name));
  FBook = &FSpace->AddBook(name);
  FBook->AddSheet(QStringLiteral("Sheet1"));
  FFormat.Attach(*FBook);
}

namespace {
void (*gBookDestroyed)(const TBook*) = nullptr;
} // namespace

void TBook::SetDestroyedHook(void (*hook)(const TBook*)) { gBookDestroyed = hook; }

TBook::~TBook() {
  if (gBookDestroyed) gBookDestroyed(this);
  if (FBook) FSpace->RemoveBook(*FBook);
}

// --- files

TBookFileType TBook::Read(const QString& path) { return ReadFiles({this}, {path}).front(); }

std::vector<TBookFileType> TBook::ReadFiles(const std::vector<TBook*>& books, const QStringList& paths,
                                            const std::function<void(std::size_t)>& then) {
  return TFilesRead(books, paths, false).Finish(then);
}

// Each file is read into a book of a workspace of its own, moved into the books' one when its
// turn comes.
struct TBook::TFilesRead::TState {
  struct TLoad {
    std::unique_ptr<TWorkspace> Space = std::make_unique<TWorkspace>();
    TWorkbook* Fresh = nullptr;
    TBookFormat Format;
    std::unique_ptr<TBookFileRead> File;
    std::exception_ptr Failed;
  };
  std::vector<TBook*> Books;
  TWorkspace* Home = nullptr;
  std::vector<TLoad> Loads;
  // Set once every file is prepared, when they are prepared aside.
  std::promise<void> Done;
  std::future<void> Prepared;

  // The book a formula of file I finds by a table name: the books before it as read, the others
  // as they are.
  TWorkbook* LinkedBook(std::size_t i, const QString& name, QString& kept) const {
    for (std::size_t j = 0; j < Books.size(); ++j)
      if (Books[j]->FBook->Name().compare(name, Qt::CaseInsensitive) == 0) {
        kept = Books[j]->FBook->Name();
        return j < i ? Loads[j].Fresh : Books[j]->FBook;
      }
    TWorkbook* book = Home->FindBook(name);
    if (book) kept = book->Name();
    return book;
  }
  // Every book's sheets made first: the formulas then find the sheets of the books they name.
  void PrepareAll() {
    std::atomic<std::size_t> firstFailed{Loads.size()};
    for (const auto step : {&TBookFileRead::Prepare, &TBookFileRead::PrepareCells})
      ForEachOnWorkers(Loads.size(), [&](std::size_t i) {
        if (i > firstFailed.load()) return; // an earlier file failed: this one stays unread
        try {
          ((*Loads[i].File).*step)();
        } catch (...) {
          Loads[i].Failed = std::current_exception();
          for (std::size_t f = firstFailed.load(); i < f && !firstFailed.compare_exchange_weak(f, i);) {
          }
        }
      }, kMostBookReaders);
  }
};

TBook::TFilesRead::TFilesRead(const std::vector<TBook*>& books, const QStringList& paths, bool aside)
    : FState(std::make_shared<TState>()) {
  TState& s = *FState;
  if (std::size_t(paths.size()) != books.size()) throw ESheetError(QStringLiteral("One file to read for each book"));
  if (books.empty()) return;
  s.Books = books;
  s.Home = &books.front()->Workspace();
  for (const TBook* book : books)
    if (&book->Workspace() != s.Home) throw ESheetError(QStringLiteral("The books read at once share one workspace"));
  s.Loads.resize(books.size());
  for (std::size_t i = 0; i < books.size(); ++i) {
    TState::TLoad& load = s.Loads[i];
    QString loading;
    do loading = books[i]->FBook->Name() + QStringLiteral("~%1").arg(++GBookCounter);
    while (s.Home->FindBook(loading));
    load.Fresh = &load.Space->AddBook(loading);
    load.Space->ReadApart(*s.Home, [state = FState.get(), i](const QString& name, QString& kept) { return state->LinkedBook(i, name, kept); });
    load.File = std::make_unique<TBookFileRead>(paths[int(i)], *load.Fresh, load.Format);
  }
  if (!aside) return;
  s.Prepared = s.Done.get_future();
  StartOnWorker([state = FState] {
    try {
      state->PrepareAll();
    } catch (...) {
      state->Done.set_exception(std::current_exception());
      return;
    }
    state->Done.set_value();
  }, WorkerThreads());
}

TBook::TFilesRead::~TFilesRead() {
  if (FState->Prepared.valid()) FState->Prepared.wait();
}

std::vector<TBookFileType> TBook::TFilesRead::Finish(const std::function<void(std::size_t)>& then) {
  TState& s = *FState;
  if (s.Prepared.valid()) s.Prepared.get();
  else s.PrepareAll();
  std::vector<TBookFileType> types;
  for (std::size_t i = 0; i < s.Loads.size(); ++i) {
    TState::TLoad& load = s.Loads[i];
    TBook& book = *s.Books[i];
    s.Home->TakeBook(*load.Space, *load.Fresh);
    try {
      if (load.Failed) std::rethrow_exception(load.Failed);
      types.push_back(load.File->Finish());
    } catch (...) {
      s.Home->RemoveBook(*load.Fresh);
      s.Loads.clear(); // the files after it stay unread
      throw;
    }
    load.File.reset();
    const QString name = book.FBook->Name();
    s.Home->RemoveBook(*book.FBook);
    book.FBook = load.Fresh;
    book.FBook->SetName(name);
    book.FNumberWidths.reset();
    book.FFormat = std::move(load.Format);
    book.FFormat.Attach(*book.FBook);
    book.FViews.clear();
    book.FFocusedObj = 0;
    book.FSheet = 1;
    book.FModified = false;
    if (then) then(i);
  }
  s.Loads.clear();
  return types;
}

void TBook::Write(const QString& path, TBookFileType type) {
  WriteBookFile(path, *FBook, FFormat, type);
  FModified = false;
}

QString TBook::TableName() const { return FBook->Name(); }

void TBook::SetTableName(const QString& name) {
  if (name.compare(FBook->Name(), Qt::CaseInsensitive) != 0 && FSpace->FindBook(name))
    throw ESheetError(QStringLiteral("A book named \"%1\" is already open").arg(name));
  FBook->SetName(name);
}

// --- sheets

int TBook::NumSheets() const { return FBook->SheetCount(); }

TSheet& TBook::SheetObject(int sheet) const {
  if (sheet < 1 || sheet > FBook->SheetCount())
    throw ESheetError(QStringLiteral("Sheet %1 does not exist (the book has %2)").arg(sheet).arg(FBook->SheetCount()));
  return FBook->Sheet(sheet);
}

void TBook::SetSheet(int sheet) {
  SheetObject(sheet);
  FSheet = sheet;
}

QString TBook::SheetName(int sheet) const { return SheetObject(sheet).Name(); }

void TBook::SetSheetName(int sheet, const QString& name) {
  SheetObject(sheet);
  FBook->RenameSheet(sheet, name);
  Changed();
}

void TBook::InsertSheets(int at, int count) {
  if (at < 1 || at > NumSheets() + 1) throw ESheetError(QStringLiteral("Cannot insert sheets at %1").arg(at));
  for (int i = 0; i < count; ++i) {
    int n = NumSheets() + 1;
    while (FBook->FindSheet(QStringLiteral("Sheet%1").arg(n))) ++n;
    FBook->InsertSheet(at + i, QStringLiteral("Sheet%1").arg(n));
  }
  Changed();
}

void TBook::DeleteSheets(int at, int count) {
  if (count < 1) return;
  if (at < 1 || at + count - 1 > NumSheets() || count >= NumSheets())
    throw ESheetError(QStringLiteral("Cannot delete sheets %1 to %2: a book keeps at least one sheet").arg(at).arg(at + count - 1));
  for (int i = 0; i < count; ++i) {
    TSheet& s = FBook->Sheet(at);
    FFormat.RemoveSheet(s);
    FViews.erase(&s);
    FBook->DeleteSheet(at);
  }
  FSheet = std::min(FSheet, NumSheets());
  Changed();
}

int TBook::FindSheet(const QString& name) const {
  TSheet* s = FBook->FindSheet(name);
  return s ? s->Index() : 0;
}

// --- selection

TBook::TSheetView& TBook::View() { return FViews[&CurrentSheet()]; }

const TBook::TSheetView& TBook::View() const {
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
  if (const TDefinedName* name = FBook->FindName(text, home)) {
    TSheet* target = nullptr;
    TArea area;
    if (FBook->NameArea(text, target, area, home) && target) {
      sheet = target->Index();
      areas.push_back(area);
      return true;
    }
    // A list of references: "S!$A$1:$B$2,S!$D$4"
    bool any = false;
    for (const QString& piece : name->Definition().split(QLatin1Char(','), Qt::SkipEmptyParts)) {
      if (FBook->FindName(piece.trimmed(), home)) return false; // no names within names
      if (!ResolveReference(piece, sheet, areas)) return false;
      any = true;
    }
    return any;
  }
  QString ref = text;
  const int bang = ref.lastIndexOf(QLatin1Char('!'));
  if (bang >= 0) {
    TSheet* s = FBook->FindSheet(Unquote(ref.left(bang)));
    if (!s) return false;
    sheet = s->Index();
    ref = ref.mid(bang + 1);
  }
  ref.replace(QLatin1String(".."), QLatin1String(":"));
  TArea area;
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
    if (oneSheet && areas.size() > 1 && sheet != before)
      throw ESheetError(QStringLiteral("\"%1\" names ranges of more than one sheet").arg(text.trimmed()));
  }
  return areas;
}

void TBook::SetSelection(const QString& selection) {
  int sheet = FSheet;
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
  return parts.join(ListSeparator());
}

int TBook::SelectionCount() const { return int(View().Selection.size()); }

TArea TBook::SelectionArea(int index) const {
  const auto& sel = View().Selection;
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
void TBook::SetFixedRows(int rows) { Extras().Layout.SetFrozen(std::clamp(rows, 0, kMaxRows - 1), FixedCols()); }
void TBook::SetFixedCols(int cols) { Extras().Layout.SetFrozen(FixedRows(), std::clamp(cols, 0, kMaxCols - 1)); }
int TBook::TopRow() const { return View().TopRow; }
int TBook::LeftCol() const { return View().LeftCol; }
void TBook::SetTopRow(int row) {
  const int top = std::clamp(row, 1, kMaxRows);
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

// --- cells

QString TBook::Text(int sheet, int row, int col) const { return SheetObject(sheet).Text(row, col); }
std::optional<TValue> TBook::CarriedValue(int sheet, int row, int col) const {
  const TSheet& s = SheetObject(sheet);
  const TSheetExtras* x = FFormat.FindSheet(s);
  return x ? x->Carried.Value(s, row, col) : std::nullopt;
}
QString TBook::CarriedText(int sheet, int row, int col) const {
  const std::optional<TValue> v = CarriedValue(sheet, row, col);
  if (!v) return {};
  const TCellSlot* slot = SheetObject(sheet).Slot(row, col);
  return FormatValue(*v, FFormat.Styles.Format(slot ? slot->Style : 0).NumberFormat);
}
bool TBook::Carries(int row, int col) const {
  const TSheetExtras* x = FFormat.FindSheet(CurrentSheet());
  return x && x->Carried.Linked(row, col);
}
double TBook::Number(int sheet, int row, int col) const { return SheetObject(sheet).Number(row, col); }
TValue TBook::Value(int sheet, int row, int col) const { return SheetObject(sheet).Value(row, col); }
QString TBook::Formula(int sheet, int row, int col) const { return SheetObject(sheet).Formula(row, col); }
QString TBook::Entry(int sheet, int row, int col) const { return SheetObject(sheet).Entry(row, col); }
int TBook::Type(int sheet, int row, int col) const { return SheetObject(sheet).CellType(row, col); }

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

void TBook::SetEntry(int sheet, int row, int col, const QString& entry) {
  TSheet& s = SheetObject(sheet);
  const TEntry e = ReadEntry(entry);
  s.SetEntry(row, col, entry);
  // A percentage or a date typed into a cell of the general format gives the cell that format.
  if (!e.FormatHint.isEmpty()) {
    TCellFormat f = FFormat.Styles.Format(s.Style(row, col));
    if (f.NumberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) {
      f.NumberFormat = e.FormatHint;
      s.SetStyle(row, col, FFormat.Styles.Intern(f));
    }
  }
  Changed();
}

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
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  const QStringList rows = text.split(QLatin1Char('\n'));
  const int row0 = Row(), col0 = Col();
  CheckCell(row0 + int(rows.size()) - 1, col0);
  for (int i = 0; i < rows.size(); ++i) {
    const QStringList cells = rows[i].split(QLatin1Char('\t'));
    CheckCell(row0 + i, col0 + int(cells.size()) - 1);
    for (int j = 0; j < cells.size(); ++j) {
      const TEntry e = ReadEntry(cells[j]);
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
  for (const QString& row : rows) cols = std::max(cols, int(row.count(QLatin1Char('\t'))) + 1);
  CheckPasteTarget(int(rows.size()), cols);
  SetClipValues(text);
}

// --- copy, paste and clear

TArea TBook::Clipped(const TArea& area) const {
  if (qint64(area.Rows()) * area.Cols() <= kLargeArea) return area;
  const TSheet& s = CurrentSheet();
  int rows = s.LastRow();
  for (int c = 1; c <= s.ColumnCount(); ++c) rows = std::max(rows, s.ColumnLength(c));
  const int cols = std::max(s.LastCol(), s.ColumnCount());
  TArea a = area;
  a.Row2 = std::max(a.Row1, std::min(a.Row2, rows));
  a.Col2 = std::max(a.Col1, std::min(a.Col2, cols));
  return a;
}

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

TBook::TClipboard& TBook::Clip() {
  static TClipboard clip;
  return clip;
}

namespace {
// A formula for the clipboard. References to other sheets name their book: pasted into another
// book they keep pointing to the source book, pasted into the same book they read back as its own.
QString ClipFormula(const TSheet& s, const TCellSlot& slot) {
  const TFormulaCell& fc = s.Book().Workspace().FormulaCells()[std::size_t(slot.Formula)];
  TFormula f = *fc.Formula;
  for (TSheetLink& l : f.Links)
    if (l.Book.isEmpty()) l.Book = s.Book().Name();
  return PrintFormula(f, &s, fc.Row, fc.Col, TFormulaDialect::Canonical());
}

// The cells of a source area that hold something.
template <typename Fn>
void ForUsedCells(const TSheet& s, const TArea& a, Fn fn) {
  for (int c = a.Col1, cn = std::min(a.Col2, s.ColumnCount()); c <= cn; ++c)
    for (int r = a.Row1, rn = std::min(a.Row2, s.ColumnLength(c)); r <= rn; ++r) {
      const TCellSlot* slot = s.Slot(r, c);
      if (slot && (slot->Kind != TValueKind::Empty || slot->Formula >= 0 || slot->Style != 0)) fn(r, c, *slot);
    }
}
} // namespace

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
  PasteClip(sheet, row, col, book.Copied(book.SheetObject(sourceSheet), src), what);
}

void TBook::ExchangeRanges(int sheet, const TArea& first, const TArea& second) {
  TArea a = first, b = second;
  a.Normalise();
  b.Normalise();
  if (a.Rows() != b.Rows() || a.Cols() != b.Cols()) throw ESheetError(QStringLiteral("The ranges to exchange differ in size"));
  TClipboard held = Copied(SheetObject(sheet), a);
  PasteClip(sheet, a.Row1, a.Col1, Copied(SheetObject(sheet), b), cwAll);
  PasteClip(sheet, b.Row1, b.Col1, std::move(held), cwAll);
}

void TBook::PasteClip(int sheet, int row, int col, TClipboard clip, int what) {
  const int saved = FSheet;
  SheetObject(sheet);
  FSheet = sheet;
  TSheetView& v = View();
  const TSheetView keep = v;
  v.Row = row;
  v.Col = col;
  // The copy goes through the clipboard's paste; the user's clipboard is put back afterwards.
  TClipboard& shared = Clip();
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
  const TArea a = Clipped(area);
  FSheet = saved;
  if (what == clAll || what == clContents) s.ClearContents(a);
  if (what == clAll || what == clFormats)
    ForUsedCells(s, a, [&](int r, int c, const TCellSlot& slot) {
      if (slot.Style) s.SetStyle(r, c, 0);
    });
  Changed();
}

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
  for (const TArea& a : View().Selection) CheckUnlocked(a, QStringLiteral("clear"));
  for (const TArea& a : View().Selection) ClearRange(FSheet, a, what);
}

void TBook::EditCopy() {
  TClipboard clip = Copied(CurrentSheet(), Clipped(SelectionArea()));
  clip.Valid = true;
  clip.Serial = Clip().Serial + 1;
  Clip() = std::move(clip);
}

void TBook::EditCut() {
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
  Paste(mode == psValues ? cwValues : mode == psFormats ? cwFormats : cwAll);
}

void TBook::CheckPasteTarget(int rows, int cols) const {
  CheckCell(Row() + rows - 1, Col() + cols - 1);
  CheckUnlocked(TArea{Row(), Col(), Row() + rows - 1, Col() + cols - 1}, QStringLiteral("paste"));
}

void TBook::Paste(int what) {
  const TClipboard& clip = Clip();
  if (clip.Rows == 0) return;
  CheckPasteTarget(clip.Rows, clip.Cols);
  TSheet& s = CurrentSheet();
  const int row0 = Row(), col0 = Col();
  const TArea target{row0, col0, row0 + clip.Rows - 1, col0 + clip.Cols - 1};
  // Formulas first checked, so that a formula that cannot live here changes nothing.
  std::vector<QString> formulas(clip.Cells.size());
  if (what & cwContents)
    for (std::size_t i = 0; i < clip.Cells.size(); ++i)
      if (!clip.Cells[i].Formula.isEmpty())
        formulas[i] = ShiftFormula(clip.Cells[i].Formula, row0 - clip.SourceRow, col0 - clip.SourceCol);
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
  TRecalcResult r = FBook->Recalc();
  if (FEventsEnabled && Events.RecalcDone) Events.RecalcDone(r);
  return r;
}

TRecalcResult TBook::RecalcAll() {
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

// --- names

void TBook::DefineName(const QString& name, const QString& definition) {
  FBook->DefineName(name, definition);
  Changed();
}

bool TBook::DeleteName(const QString& name, QString* reason) {
  const bool done = FBook->DeleteName(name, nullptr, reason);
  if (done) Changed();
  return done;
}

bool TBook::NameExists(const QString& name) const { return FBook->FindName(name, &CurrentSheet()) != nullptr; }

QStringList TBook::Names() const {
  QStringList list;
  for (const TDefinedName* n : FBook->Names()) list << n->Name();
  return list;
}

// --- protection and formats

void TBook::SetEnableProtection(bool on) {
  FFormat.ProtectionEnabled = on;
  Changed();
}

void TBook::GetProtection(bool& locked, bool& hidden) const {
  const TCellFormat f = CellFormat();
  locked = f.Locked;
  hidden = f.Hidden;
}

void TBook::SetProtection(bool locked, bool hidden) {
  ModifySelectionFormat([&](TCellFormat& f) {
    f.Locked = locked;
    f.Hidden = hidden;
  });
}

bool TBook::SelectionLocked() const {
  const TSheet& s = CurrentSheet();
  for (const TArea& area : View().Selection) {
    const TArea a = Clipped(area);
    for (int c = a.Col1; c <= a.Col2; ++c)
      for (int r = a.Row1; r <= a.Row2; ++r)
        if (FFormat.Styles.Format(s.Style(r, c)).Locked) return true;
  }
  return false;
}

TCellFormat TBook::CellFormat() const { return CellFormat(FSheet, Row(), Col()); }

TCellFormat TBook::CellFormat(int sheet, int row, int col) const {
  return FFormat.Styles.Format(SheetObject(sheet).Style(row, col));
}

void TBook::SetCellFormat(const TCellFormat& format) {
  const std::uint32_t style = FFormat.Styles.Intern(format);
  ForEachSelected([style](TSheet& s, int r, int c) { s.SetStyle(r, c, style); });
}

void TBook::SetCellFormat(int sheet, const TArea& area, const TCellFormat& format) {
  TSheet& s = SheetObject(sheet);
  const std::uint32_t style = FFormat.Styles.Intern(format);
  const int saved = FSheet;
  FSheet = sheet;
  const TArea a = Clipped(area);
  FSheet = saved;
  for (int c = a.Col1; c <= a.Col2; ++c)
    for (int r = a.Row1; r <= a.Row2; ++r) s.SetStyle(r, c, style);
  Changed();
}

void TBook::ForEachSelected(const std::function<void(TSheet&, int, int)>& fn) {
  TSheet& s = CurrentSheet();
  for (const TArea& area : View().Selection) {
    const TArea a = Clipped(area);
    for (int c = a.Col1; c <= a.Col2; ++c)
      for (int r = a.Row1; r <= a.Row2; ++r) fn(s, r, c);
  }
  Changed();
}

void TBook::ModifySelectionFormat(const std::function<void(TCellFormat&)>& change) {
  std::unordered_map<std::uint32_t, std::uint32_t> done; // old style -> new style
  ForEachSelected([&](TSheet& s, int r, int c) {
    const std::uint32_t old = s.Style(r, c);
    auto it = done.find(old);
    if (it == done.end()) {
      TCellFormat f = FFormat.Styles.Format(old);
      change(f);
      it = done.emplace(old, FFormat.Styles.Intern(f)).first;
    }
    if (it->second != old) s.SetStyle(r, c, it->second);
  });
}

void TBook::SetFontName(const QString& name) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Name = name; }); }
void TBook::SetFontSize(int twips) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.SizeTwips = std::clamp(twips, 20, 8190); }); }
void TBook::SetFontBold(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Bold = on; }); }
void TBook::SetFontItalic(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Italic = on; }); }
void TBook::SetFontUnderline(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Underline = on; }); }
void TBook::SetFontStrikeout(bool on) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Strikeout = on; }); }
void TBook::SetFontColor(std::uint32_t rgb) { ModifySelectionFormat([&](TCellFormat& f) { f.Font.Color = rgb; }); }

void TBook::SetPattern(int pattern, std::uint32_t foreground, std::uint32_t background) {
  ModifySelectionFormat([&](TCellFormat& f) { f.Fill = {std::clamp(pattern, 0, kFillPatternCount - 1), foreground, background}; });
}

void TBook::SetBorder(TBorderEdge edge, int style, std::uint32_t color) {
  if (edge < beLeft || edge > beBottom) throw ESheetError(QStringLiteral("No border edge %1").arg(int(edge)));
  ModifySelectionFormat([&](TCellFormat& f) { f.Borders[edge] = {std::clamp(style, 0, kBorderStyleCount - 1), color}; });
}

void TBook::SetHAlign(THorizontalAlign align) {
  ModifySelectionFormat([&](TCellFormat& f) { f.HAlign = std::clamp(int(align), 0, int(haDistributed)); });
}

void TBook::SetNumberFormat(const QString& code) {
  ModifySelectionFormat([&](TCellFormat& f) { f.NumberFormat = code.isEmpty() ? QStringLiteral("General") : code; });
}

void TBook::SetPaletteEntry(int index, std::uint32_t rgb) {
  if (index < 0 || index >= kPaletteSize) throw ESheetError(QStringLiteral("No palette entry %1").arg(index));
  FFormat.Palette.SetColor(index, rgb);
  Changed();
}

// --- rows and columns

int TBook::RowHeight(int row) const { return Extras().Layout.RowHeight(row); }

void TBook::SetRowHeight(int row1, int row2, int twips) {
  CheckCell(std::max(row1, row2), 1);
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) Extras().Layout.SetRowHeight(r, twips);
  Changed();
}

int TBook::DefaultRowHeight() const { return Extras().Layout.DefaultRowHeight(); }
void TBook::SetDefaultRowHeight(int twips) { Extras().Layout.SetDefaultRowHeight(twips); Changed(); }
bool TBook::RowHidden(int row) const { return Extras().Layout.RowHidden(row); }

void TBook::SetRowHidden(int row1, int row2, bool hidden) {
  CheckCell(std::max(row1, row2), 1);
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) Extras().Layout.SetRowHidden(r, hidden);
  Changed();
}

int TBook::RowOutlineLevel(int row) const { return Extras().Layout.RowOutline(row); }

void TBook::SetRowOutlineLevel(int row1, int row2, int level) {
  CheckCell(std::max(row1, row2), 1);
  for (int r = std::min(row1, row2); r <= std::max(row1, row2); ++r) Extras().Layout.SetRowOutline(r, level);
  Changed();
}

namespace {
int DigitWidth(const IFontMetrics& metrics) { return std::max(1, metrics.TextWidth(TFont{}, QStringLiteral("0"))); }
} // namespace

int TBook::ColWidth(int col) const {
  const int twips = ColWidthTwips(col);
  if (FColWidthUnits == cuTwips) return twips;
  return int((qint64(twips) * 256 + DigitWidth(*FMetrics) / 2) / DigitWidth(*FMetrics));
}

void TBook::SetColWidth(int col1, int col2, int width) {
  if (FColWidthUnits == cuTwips || width < 0)
    SetColWidthTwips(col1, col2, width);
  else
    SetColWidthTwips(col1, col2, int((qint64(width) * DigitWidth(*FMetrics) + 128) / 256));
}

int TBook::ColWidthTwips(int col) const { return Extras().Layout.ColWidth(col); }

void TBook::SetColWidthTwips(int col1, int col2, int twips) {
  CheckCell(1, std::max(col1, col2));
  for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) Extras().Layout.SetColWidth(c, twips);
  Changed();
}

bool TBook::ColHidden(int col) const { return Extras().Layout.ColHidden(col); }

void TBook::SetColHidden(int col1, int col2, bool hidden) {
  CheckCell(1, std::max(col1, col2));
  for (int c = std::min(col1, col2); c <= std::max(col1, col2); ++c) Extras().Layout.SetColHidden(c, hidden);
  Changed();
}

void TBook::SetFontMetrics(std::shared_ptr<IFontMetrics> metrics) {
  FMetrics = metrics ? std::move(metrics) : std::make_shared<TApproxFontMetrics>();
  FNumberWidths.reset();
}

void TBook::AutoFitCols(int row1, int col1, int row2, int col2, bool growOnly, bool numbersOnly) {
  TArea a{row1, col1, row2, col2};
  a.Normalise();
  CheckCell(a.Row2, a.Col2);
  const TSheet& s = CurrentSheet();
  TSheetLayout& layout = Extras().Layout;
  constexpr int kPadding = 90; // a few pixels each side
  std::vector<char> hidden; // of the rows from Row1, looked up once for all the columns
  if (!FNumberWidths || FNumberWidths->Metrics != FMetrics.get() || !(FNumberWidths->Settings == text::FormatSettings())) {
    FNumberWidths = std::make_unique<TNumberWidths>();
    FNumberWidths->Metrics = FMetrics.get();
    FNumberWidths->Settings = text::FormatSettings();
  }
  // The kept widths of each style met, checked once in the fit against its font and format.
  std::unordered_map<std::uint32_t, std::unordered_map<std::uint64_t, int>*> styleWidths;
  const auto widthsOf = [&](std::uint32_t style) -> std::unordered_map<std::uint64_t, int>& {
    auto [it, added] = styleWidths.try_emplace(style, nullptr);
    if (added) {
      TNumberWidths::TStyleWidths& kept = FNumberWidths->Styles[style];
      const TFont& font = FFormat.Styles.Format(style).Font;
      const QString code = FBook->NumberFormatOf ? FBook->NumberFormatOf(style) : QString();
      if (!(kept.Font == font) || kept.Code != code || kept.Widths.size() >= TNumberWidths::kMaxPerStyle) {
        kept.Font = font;
        kept.Code = code;
        kept.Widths.clear();
      }
      it->second = &kept.Widths;
    }
    return *it->second;
  };
  const auto measure = [&](int r, int c, std::uint32_t style) {
    const QString text = s.Text(r, c);
    return text.isEmpty() ? -1 : FMetrics->TextWidth(FFormat.Styles.Format(style).Font, text) + kPadding;
  };
  for (int c = a.Col1; c <= a.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    int widest = -1;
    const int rn = std::min(a.Row2, s.ColumnLength(c));
    for (int r = a.Row1 + int(hidden.size()); r <= rn; ++r) hidden.push_back(layout.RowHidden(r));
    for (int r = a.Row1; r <= rn; ++r) {
      if (hidden[std::size_t(r - a.Row1)]) continue;
      const bool number = std::abs(s.CellType(r, c)) == ctNumber;
      if (numbersOnly && !number) continue;
      const std::uint32_t style = s.Style(r, c);
      int width;
      if (number) {
        const auto [it, added] = widthsOf(style).try_emplace(std::bit_cast<std::uint64_t>(s.Number(r, c)), -1);
        if (added) it->second = measure(r, c, style);
        width = it->second;
      } else {
        width = measure(r, c, style);
      }
      widest = std::max(widest, width);
    }
    if (widest < 0) continue;
    if (!growOnly || widest > layout.ColWidth(c)) layout.SetColWidth(c, widest);
  }
  Changed();
}

TTwipsRect TBook::RangeRect(int row1, int col1, int row2, int col2) const {
  TArea a{row1, col1, row2, col2};
  a.Normalise();
  CheckCell(a.Row2, a.Col2);
  const TSheetLayout& layout = Extras().Layout;
  TTwipsRect rect;
  // Rows and columns at their defaults add up without a walk.
  auto sum = [](const std::map<int, TRowColInfo>& map, int first, int last, int deflt) {
    if (last < first) return 0ll;
    long long total = (long long)(last - first + 1) * deflt;
    for (auto it = map.lower_bound(first); it != map.end() && it->first <= last; ++it)
      total += (it->second.Hidden ? 0 : (it->second.Size < 0 ? deflt : it->second.Size)) - deflt;
    return total;
  };
  rect.X = int(sum(layout.Cols(), 1, a.Col1 - 1, layout.DefaultColWidth()));
  rect.Y = int(std::min<long long>(sum(layout.Rows(), 1, a.Row1 - 1, layout.DefaultRowHeight()), INT_MAX));
  rect.Width = int(std::min<long long>(sum(layout.Cols(), a.Col1, a.Col2, layout.DefaultColWidth()), INT_MAX));
  rect.Height = int(std::min<long long>(sum(layout.Rows(), a.Row1, a.Row2, layout.DefaultRowHeight()), INT_MAX));
  return rect;
}

// --- sheet objects

TSheetObject& TBook::Object(int id) const {
  TSheetObject* o = nullptr;
  const_cast<TBookFormat&>(FFormat).FindObject(id, &o);
  if (!o) throw ESheetError(QStringLiteral("No sheet object %1").arg(id));
  return *o;
}

int TBook::ObjCreate(int sheet, TSheetObjectKind kind, const QString& name, const TObjectRect& rect) {
  TSheet& s = SheetObject(sheet);
  TSheetObject o;
  o.Id = FFormat.NewObjectId();
  o.Kind = kind;
  o.Name = name;
  o.Rect = rect;
  FFormat.Sheet(s).Objects.Add(o);
  Changed();
  return o.Id;
}

void TBook::ObjDelete(int id) {
  Object(id);
  if (FFocusedObj == id) FFocusedObj = 0;
  for (int i = 1; i <= NumSheets(); ++i)
    if (FFormat.Sheet(FBook->Sheet(i)).Objects.Remove(id)) break;
  Changed();
}

int TBook::ObjFirst(int sheet) const {
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(sheet));
  return x ? x->Objects.First() : 0;
}

int TBook::ObjSheet(int id) const {
  Object(id);
  const TSheet* s = const_cast<TBookFormat&>(FFormat).FindObject(id, nullptr);
  return s ? s->Index() : 0;
}

int TBook::ObjNext(int id) const {
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(ObjSheet(id)));
  return x ? x->Objects.Next(id) : 0;
}

int TBook::ObjIdByName(int sheet, const QString& name) const {
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(sheet));
  if (!x) return 0;
  for (const TSheetObject& o : x->Objects.Objects())
    if (o.Name.compare(name, Qt::CaseInsensitive) == 0) return o.Id;
  return 0;
}

QString TBook::ObjName(int id) const { return Object(id).Name; }
void TBook::SetObjName(int id, const QString& name) { Object(id).Name = name; Changed(); }
TSheetObjectKind TBook::ObjKind(int id) const { return Object(id).Kind; }
int TBook::ObjValue(int id) const { return Object(id).Value; }

void TBook::SetObjValue(int id, int value) {
  TSheetObject& o = Object(id);
  if (o.Kind == TSheetObjectKind::CheckBox) value = value ? 1 : 0;
  if (!o.LinkedCell.isEmpty()) {
    int sheet = ObjSheet(id);
    std::vector<TArea> areas;
    if (!ResolveReference(o.LinkedCell, sheet, areas))
      throw ESheetError(QStringLiteral("The linked cell \"%1\" of object %2 does not exist").arg(o.LinkedCell, o.Name));
    SheetObject(sheet).SetNumber(areas.front().Row1, areas.front().Col1, value);
  }
  o.Value = value;
  Changed();
  if (FEventsEnabled && Events.ObjValueChanged) Events.ObjValueChanged(id, o.Name);
}

void TBook::ObjFocus(int id) {
  const TSheetObject& o = Object(id);
  if (FFocusedObj != id) ObjClearFocus();
  FFocusedObj = id;
  if (FEventsEnabled && Events.ObjGotFocus) Events.ObjGotFocus(id, o.Name);
}

void TBook::ObjClearFocus() {
  const int id = FFocusedObj;
  if (id == 0) return;
  FFocusedObj = 0;
  QString name;
  for (int i = 1; i <= NumSheets(); ++i)
    if (const TSheetExtras* x = FFormat.FindSheet(SheetObject(i)))
      if (const TSheetObject* o = x->Objects.Find(id)) name = o->Name;
  if (FEventsEnabled && Events.ObjLostFocus) Events.ObjLostFocus(id, name);
}

void TBook::Changed() {
  FModified = true;
  if (FEventsEnabled && Events.Modified) Events.Modified();
}

QString TBook::ObjLinkedCell(int id) const { return Object(id).LinkedCell; }
void TBook::SetObjLinkedCell(int id, const QString& reference) { Object(id).LinkedCell = reference; Changed(); }
QString TBook::ObjListSource(int id) const { return Object(id).ListSource; }
void TBook::SetObjListSource(int id, const QString& reference) { Object(id).ListSource = reference; Changed(); }

QStringList TBook::ObjListItems(int id) const {
  const TSheetObject& o = Object(id);
  QStringList items;
  if (o.ListSource.isEmpty()) return items;
  int sheet = ObjSheet(id);
  std::vector<TArea> areas;
  if (!ResolveReference(o.ListSource, sheet, areas)) return items;
  const TSheet& s = SheetObject(sheet);
  for (const TArea& a : areas)
    for (int r = a.Row1; r <= std::min(a.Row2, a.Row1 + 10000); ++r)
      for (int c = a.Col1; c <= a.Col2; ++c) items << s.Text(r, c);
  return items;
}

TObjectRect TBook::ObjRect(int id) const { return Object(id).Rect; }
void TBook::SetObjRect(int id, const TObjectRect& rect) { Object(id).Rect = rect; Changed(); }
bool TBook::ObjVisible(int id) const { return Object(id).Visible; }
void TBook::SetObjVisible(int id, bool visible) { Object(id).Visible = visible; Changed(); }

void TBook::ObjCell(int id, int& row, int& col) const {
  const TSheetObject& o = Object(id);
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(ObjSheet(id)));
  const TSheetLayout layout = x ? x->Layout : TSheetLayout{};
  row = 1;
  for (int y = 0; row < kMaxRows; ++row) {
    const int h = layout.RowHidden(row) ? 0 : layout.RowHeight(row);
    if (y + h > o.Rect.Top) break;
    y += h;
  }
  col = 1;
  for (int x0 = 0; col < kMaxCols; ++col) {
    const int w = layout.ColHidden(col) ? 0 : layout.ColWidth(col);
    if (x0 + w > o.Rect.Left) break;
    x0 += w;
  }
}

// --- page set-up

const TPrintSettings& TBook::Print() const { return Extras().Print; }
TPrintSettings& TBook::Print() { return Extras().Print; }

QString TBook::PrintRanges(const QString& text) {
  if (text.trimmed().isEmpty()) return QString();
  int sheet = FSheet;
  const std::vector<TArea> areas = ResolveReferences(text, sheet, true);
  FSheet = sheet;
  QStringList parts;
  for (const TArea& a : areas) parts << AbsoluteAreaText(a);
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
  p.FitWide = std::max(0, pagesWide);
  p.FitTall = std::max(0, pagesTall);
  Changed();
}

void TBook::SetPrintCenter(bool horizontally, bool vertically) {
  Print().CenterHorizontally = horizontally;
  Print().CenterVertically = vertically;
  Changed();
}

// --- editing

bool TBook::StartEdit() {
  if (FEventsEnabled && Events.StartEdit && !Events.StartEdit(Row(), Col())) return false;
  FEditing = true;
  return true;
}

bool TBook::EndEdit(const QString& text) {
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
  if (FEventsEnabled && Events.CancelEdit) Events.CancelEdit(Row(), Col());
}

} // namespace zelvane::sheet
