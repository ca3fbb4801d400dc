/*
 * Applies a style model's fonts, colours and borders to the program's workbooks. ApplyStyleModel
 * reads the model and the style last recorded in the parameter book's ranges, marks the elements
 * that differ, builds one TStyleFormat per element plus the marker, sets the palettes, then runs
 * one pass per book; each pass walks a codes column and formats each row by its level code through
 * a TCellWriter. The passes share FFormats and change its borders as they go, so their order
 * matters, and RecordAppliedStyle rebuilds fresh formats to record the new style.
 */
#include "main/settings/StyleApplication.h"

#include "main/settings/StyleModels.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/Sheet.h"
#include "shared/Books.h"

#include <QDebug>
#include <QGuiApplication>
#include <QScreen>
#include <unordered_map>

namespace zelvane::settings {

using sheet::TBook;
using sheet::TCellFormat;

namespace {

// A function-local static, so the override lasts across calls; SetColourDepth(std::nullopt) clears
// it and ColourDepth asks the screen again.
std::optional<int>& DepthOverride() {
  static std::optional<int> depth;
  return depth;
}

// One named range per style element, in element order; the first cell of each range holds that
// element's applied style.
const QString kRanges[kStyleElements] = {
    QStringLiteral("styEntete"),       QStringLiteral("styTitre1"),     QStringLiteral("styTitre2"),
    QStringLiteral("styTitre3"),       QStringLiteral("styColLibelles"), QStringLiteral("stySousTitre"),
    QStringLiteral("styCellNonModif"), QStringLiteral("styCellModif"),  QStringLiteral("styColPourcent"),
    QStringLiteral("styLigneVide")};

constexpr std::uint32_t kNoColour = 0xFFFFFFFFu; // an automatic fill: equal to no model colour

sheet::TBook* BookAt(int index) { return shared::GetBookByIndex(index).get(); }

} // namespace

// Formats the cells of one sheet, reusing the format made for a (cell format, style format) pair.
class TCellWriter {
public:
  TCellWriter(TBook& book, int sheet) : FBook(book), FSheet(book.SheetObject(sheet)) {}
  ~TCellWriter() {
    // The book is marked modified only when some cell's style really changed.
    if (FWritten) FBook.SetModified(true);
  }

  void Apply(int row, int col1, int col2, const TStyleFormat& format) {
    const std::uint64_t id = FormatId(format);
    for (int c = col1; c <= col2; ++c) {
      const std::uint32_t old = FSheet.Style(row, c);
      // The key pairs the cell's current style with the format's small id: style 5 with format 2
      // gives 0x502, so each pair is merged and interned once per writer; keys stay distinct while
      // the ids stay below 256.
      const std::uint64_t key = (std::uint64_t(old) << 8) | id;
      auto it = FDone.find(key);
      if (it == FDone.end()) {
        TCellFormat f = FBook.Format().Styles.Format(old);
        format.ApplyTo(f);
        it = FDone.emplace(key, FBook.Format().Styles.Intern(f)).first;
      }
      // A cell already holding the result is left alone and does not count as written.
      if (it->second != old) {
        FSheet.SetStyle(row, c, it->second);
        FWritten = true;
      }
    }
  }
  bool Locked(int row, int col) const { return FBook.Format().Styles.Format(FSheet.Style(row, col)).Locked; }
  // Bypasses the cache: each cell's own format gets the two flags, and cells that already have
  // them are skipped.
  void SetProtection(int row, int col1, int col2, bool locked, bool hidden) {
    for (int c = col1; c <= col2; ++c) {
      TCellFormat f = FBook.Format().Styles.Format(FSheet.Style(row, c));
      if (f.Locked == locked && f.Hidden == hidden) continue;
      f.Locked = locked;
      f.Hidden = hidden;
      FSheet.SetStyle(row, c, FBook.Format().Styles.Intern(f));
      FWritten = true;
    }
  }
  // The level code of a row: its integer value, 0 when empty or not a number.
  int Code(int row, int col) const {
    // A number is truncated by the int conversion, 4.7 giving 4; text " 5 " gives 5 and "x" gives
    // 0.
    const sheet::TValue v = FSheet.Value(row, col);
    if (v.IsNumber()) return int(v.AsNumber());
    bool ok = false;
    const int code = FSheet.Text(row, col).trimmed().toInt(&ok);
    return ok ? code : 0;
  }

private:
  // A small number per style format of the pass (a pass uses a few dozen at most).
  std::uint64_t FormatId(const TStyleFormat& format) {
    // Formats are told apart by address, so they must live as long as the writer, and two equal
    // formats at different addresses get two ids.
    for (std::size_t i = 0; i < FFormats.size(); ++i)
      if (FFormats[i] == &format) return i;
    FFormats.push_back(&format);
    return FFormats.size() - 1;
  }
  TBook& FBook;
  sheet::TSheet& FSheet;
  std::vector<const TStyleFormat*> FFormats;
  std::unordered_map<std::uint64_t, std::uint32_t> FDone;
  bool FWritten = false;
};

namespace {

// The walk of a pass: its header formatted, then every row of the codes range by level code.
struct TWalk {
  TBook* Book = nullptr;
  int Sheet = 1, CodeCol = 1, Row1 = 1, Row2 = 0;
};

TStyleFormat Marker() {
  // Only the font is set, so applying the marker after a row's format changes column 2's font and
  // keeps the rest.
  TStyleFormat f;
  f.FontName = QStringLiteral("Wingdings 3");
  return f;
}

// Every pass ends with one progress step, also when it had nothing to format.
struct TStepAtEnd {
  IStyleHost& Host;
  // The step runs in the destructor, so it also follows early returns and exceptions.
  ~TStepAtEnd() { Host.Step(); }
};

} // namespace

int ColourDepth() {
  if (DepthOverride()) return *DepthOverride();
  // The screen is asked only in a QGuiApplication; without one, or without a primary screen, the
  // depth is 24.
  const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::primaryScreen() : nullptr;
  return screen ? screen->depth() : 24;
}

void SetColourDepth(std::optional<int> depth) { DepthOverride() = depth; }

// Swaps the lowest and third bytes and drops the top one: 0x112233 gives 0x332211, and applying it
// twice gives back the 24-bit value.
std::uint32_t BookColour(quint32 c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }
// The automatic colour becomes kNoColour; any other colour keeps its low 24 bits, swapped.
quint32 ModelColour(std::uint32_t c) { return c == sheet::kAutoColor ? kNoColour : BookColour(c & 0xFFFFFF); }

std::vector<int> BorderEdges(int number) {
  // 1 left, 2 bottom, 3 right, -1 all four edges; any other number gives no edge, so SetBorder and
  // SetBorderColor then change nothing.
  switch (number) {
    case 1: return {sheet::beLeft};
    case 2: return {sheet::beBottom};
    case 3: return {sheet::beRight};
    case -1: return {sheet::beLeft, sheet::beRight, sheet::beTop, sheet::beBottom};
    default: return {};
  }
}

void TStyleFormat::SetBorder(int number, int style) {
  for (int e : BorderEdges(number)) BorderStyle[std::size_t(e)] = style;
}

void TStyleFormat::SetBorderColor(int number, std::uint32_t colour) {
  for (int e : BorderEdges(number)) BorderColor[std::size_t(e)] = colour;
}

void TStyleFormat::ApplyTo(TCellFormat& f) const {
  // Only the fields that hold a value overwrite the cell's format; the others keep what the cell
  // had.
  if (FontName) f.Font.Name = *FontName;
  if (SizeTwips) f.Font.SizeTwips = *SizeTwips;
  if (Bold) f.Font.Bold = *Bold;
  if (Italic) f.Font.Italic = *Italic;
  if (Underline) f.Font.Underline = *Underline;
  if (FontColor) f.Font.Color = *FontColor;
  if (Pattern) f.Fill.Pattern = *Pattern;
  if (Foreground) f.Fill.Foreground = *Foreground;
  for (std::size_t e = 0; e < 4; ++e) {
    if (BorderStyle[e]) f.Borders[e].Style = *BorderStyle[e];
    if (BorderColor[e]) f.Borders[e].Color = *BorderColor[e];
  }
}

bool IStyleHost::WindowExists(int kind) { return BookAt(shared::ChildKindToBookIndex(kind, -1)) != nullptr; }

TStyleApplication& StyleApplication() {
  static TStyleApplication application;
  return application;
}

int TStyleApplication::GetStyleStepCount() {
  const shared::TModules& m = shared::Modules();
  // One step per pass, two for the forecast module's two decision passes: all modules give 8, none
  // give 3 (balance sheet, annual, parameters).
  return 8 - (m.HistoryModule ? 0 : 1) - (m.ForecastModule ? 0 : 2) - (m.TreasuryModule ? 0 : 1) - (m.TrevixModule ? 0 : 1);
}

QList<unsigned> TStyleApplication::BookColours() const {
  QList<unsigned> colours;
  if (!FHasFormats) return colours;
  for (quint32 c : FModel.Palette) colours.append(BookColour(c));
  return colours;
}

TStyleModel TStyleApplication::ReadAppliedStyle(IStyleHost& host) const {
  TStyleModel applied;
  TBook* book = BookAt(shared::biParams);
  // Without the parameter book or its window the default-constructed model is returned.
  if (!book || !host.WindowExists(shared::ckParams)) return applied;
  for (int e = 0; e < kStyleElements; ++e) {
    host.SaveView(*book);
    book->SetSelection(kRanges[e]);
    // Restoring the view moves the active cell: the range's cell is taken before.
    const int sheet = book->Sheet(), row = book->SelStartRow(), col = book->SelStartCol();
    host.RestoreView(*book);
    const TCellFormat f = book->CellFormat(sheet, row, col);
    // A fill with pattern 0 reads as no colour, the same value ModelColour gives an automatic
    // colour.
    applied.Palette[std::size_t(BackgroundIndex(e))] = f.Fill.Pattern == 0 ? kNoColour : ModelColour(f.Fill.Foreground);
    // Elements from kTextElements on have only a background; text elements also give font, colour
    // (automatic as 0), bold, italic, underline and, except element 0, a size in points from
    // twips, 240 giving 12.
    if (e >= kTextElements) continue;
    applied.Font[std::size_t(e)] = f.Font.Name;
    applied.Palette[std::size_t(e)] = f.Font.Color == sheet::kAutoColor ? 0 : ModelColour(f.Font.Color);
    applied.Style[std::size_t(e)] = {f.Font.Bold, f.Font.Italic, f.Font.Underline};
    if (e >= 1) applied.Size[std::size_t(e)] = f.Font.SizeTwips / 20;
  }
  return applied;
}

void TStyleApplication::BuildFormats(const TStyleModel& model) {
  for (int e = 0; e < kStyleElements; ++e) {
    TStyleFormat f;
    f.Foreground = BookColour(model.Palette[std::size_t(BackgroundIndex(e))]);
    // Every element gets fill pattern 1 with its background colour.
    f.Pattern = 1;
    if (e < kTextElements) {
      const auto i = std::size_t(e);
      f.FontName = model.Font[i];
      f.FontColor = BookColour(model.Palette[i]);
      f.Bold = model.Style[i][0];
      f.Italic = model.Style[i][1];
      f.Underline = model.Style[i][2];
      // Points to twips: size 10 gives 200; element 0 keeps the cell's size, and elements 1 to 3
      // get a bottom border of style 1.
      if (e >= 1) f.SizeTwips = model.Size[i] * 20;
      if (e <= 3) f.SetBorder(2, 1);
    }
    FFormats[std::size_t(e)] = f;
  }
  FFormats[kMarker] = Marker();
  FModel = model;
  // The model is kept for the palettes and BookColours, and the passes check FHasFormats before
  // formatting.
  FHasFormats = true;
}

void TStyleApplication::SetPalettes(IStyleHost& host) const {
  const shared::TModules& m = shared::Modules();
  std::vector<TBook*> books;
  // The annual book only when its window exists, the others by module; missing books are skipped
  // below.
  if (host.WindowExists(shared::ckAnnual)) books.push_back(BookAt(shared::biAnnual));
  if (m.ForecastModule) books.push_back(BookAt(shared::biDecision));
  if (m.TreasuryModule) books.push_back(BookAt(shared::biTreasury));
  if (m.HistoryModule) books.push_back(BookAt(shared::biHistory));
  if (m.TrevixModule) books.push_back(BookAt(shared::biVendorView));
  for (TBook* book : books) {
    if (!book) continue;
    // Palette slots 2 onward take the model colours, slot 1 the border colour, slot 17 white.
    for (int n = 0; n < kPaletteSize; ++n) book->Format().Palette.SetColor(n + 2, BookColour(FModel.Palette[std::size_t(n)]));
    book->Format().Palette.SetColor(1, BookColour(FModel.Palette[kBorderColour]));
    book->Format().Palette.SetColor(17, 0xFFFFFF);
  }
}

void TStyleApplication::ApplyStyleModel(const QString& requested, IStyleHost& host) {
  // SetSelectionHandling(false) returns the previous setting, which the destructor puts back, with
  // bulk formatting and waiting turned off, on every way out, the early return included.
  struct TRestore {
    IStyleHost& Host;
    bool Handling;
    ~TRestore() {
      Host.SetBulkFormatting(false);
      Host.SetWaiting(false);
      Host.SetSelectionHandling(Handling);
    }
  } restore{host, host.SetSelectionHandling(false)};
  TStyleModels models;
  QString name = requested.isEmpty() ? models.Current() : requested;
  host.SetWaiting(true);
  host.AddStep(QStringLiteral("Modification du style"));
  // An open editor is only hidden; otherwise a screen with fewer colours than the model needs lets
  // the host choose another model, and that model is the one read.
  if (host.EditorOpen())
    host.HideEditor();
  else if (ColourDepth() < models.Depth(name))
    name = host.ChooseStyle(name);
  host.SetBulkFormatting(true);
  const TStyleModel model = models.Read(name);
  const TStyleModel applied = ReadAppliedStyle(host);
  // Compared before the formats are built: the palettes and tab colours follow the model even when
  // no element changed, but then the passes and the record do not run.
  FFlags = ChangedElements(model, applied);
  BuildFormats(model);
  SetPalettes(host);
  host.SetTabColours(*FFormats[0].Foreground, *FFormats[0].FontColor);
  if (!AnyChanged(FFlags)) return;
  // The passes run in this order and change the borders in FFormats as they go; the balance sheet
  // resets them first.
  const shared::TModules& m = shared::Modules();
  ApplyStylesBalanceSheet(host);
  if (m.ForecastModule) {
    ApplyStylesGeneralFactors(host);
    ApplyStylesComponents(host);
  }
  if (m.HistoryModule) ApplyStylesHistory(host);
  ApplyStylesAnnual(host);
  if (m.TreasuryModule) ApplyStylesTreasury(host);
  if (m.TrevixModule) ApplyStylesVendorBook(host);
  ApplyStylesParameters(host);
  RecordAppliedStyle(host, model);
}

void TStyleApplication::RecordAppliedStyle(IStyleHost& host, const TStyleModel& model) const {
  TBook* book = BookAt(shared::biParams);
  if (!book || !host.WindowExists(shared::ckParams)) return;
  // A fresh object gives the formats without the border changes the passes made.
  TStyleApplication fresh; // the passes left borders in the shared formats
  fresh.BuildFormats(model);
  host.SaveView(*book);
  for (int e = 0; e < kStyleElements; ++e) {
    if (!Changed(e)) continue;
    book->SetSelection(kRanges[e]);
    TCellWriter writer(*book, book->Sheet());
    // Only the first cell of each changed element's range is formatted, the cell ReadAppliedStyle
    // reads.
    writer.Apply(book->SelStartRow(), book->SelStartCol(), book->SelStartCol(), fresh.Format(e));
  }
  host.RestoreView(*book);
}

namespace {

TWalk StartWalk(TBook* book, const QString& header, const QString& codes, const TStyleFormat* headerFormat) {
  TWalk w;
  w.Book = book;
  if (!header.isEmpty()) {
    // The header range is selected even without a format; it is formatted across all of its areas
    // only when element 0 changed.
    book->SetSelection(header);
    if (headerFormat) {
      TCellWriter writer(*book, book->Sheet());
      for (int i = 0; i < book->SelectionCount(); ++i) {
        const sheet::TArea a = book->SelectionArea(i);
        for (int r = a.Row1; r <= a.Row2; ++r) writer.Apply(r, a.Col1, a.Col2, *headerFormat);
      }
    }
  }
  // The codes range gives the walk's sheet, code column and first and last rows.
  book->SetSelection(codes);
  w.Sheet = book->Sheet();
  w.CodeCol = book->SelStartCol();
  w.Row1 = book->SelStartRow();
  w.Row2 = book->SelEndRow();
  return w;
}

// "format k with the size of format 6" and the like, made once per pass.
std::array<TStyleFormat, 4> TitleVariants(const std::array<TStyleFormat, TStyleApplication::kFormats>& formats,
                                          const std::function<void(TStyleFormat&)>& change) {
  // Slot 0 stays an empty format; slots 1 to 3 copy FFormats as they are at the call, so later
  // changes to FFormats don't reach them.
  std::array<TStyleFormat, 4> v;
  for (std::size_t k = 1; k <= 3; ++k) {
    v[k] = formats[k];
    change(v[k]);
  }
  return v;
}

} // namespace

// What sets one pass apart from the others: its book and ranges, the columns of its empty rows,
// and what it does on title rows (element changed) and data rows beyond the labels.
struct TStyleApplication::TPassRules {
  int Book;
  QString Header, Codes;
  int EmptyCols;
  bool TitleRule;   // the titles' rule in black
  bool DataMarker;  // column 2 of data rows in the marker font
  // Title runs only for a changed title code; Data runs for every row with any other nonzero code
  // and checks its own formats.
  std::function<void(TCellWriter&, int row, int code)> Title;
  std::function<void(TCellWriter&, int row, int code)> Data;
};

void TStyleApplication::RunPass(IStyleHost& host, const TPassRules& rules) {
  TStepAtEnd step{host};
  TBook* book = BookAt(rules.Book);
  if (!book || !FHasFormats) return;
  // The changed titles' bottom border turns black here and stays so in FFormats for later passes.
  if (rules.TitleRule)
    for (int k = 1; k <= 3; ++k)
      if (Changed(k)) FFormats[std::size_t(k)].SetBorderColor(2, 0);
  const TWalk w = StartWalk(book, rules.Header, rules.Codes, Changed(0) ? &FFormats[0] : nullptr);
  const TStyleFormat marker = Marker();
  TCellWriter cells(*book, w.Sheet);
  for (int r = w.Row1; r <= w.Row2; ++r) {
    const int code = cells.Code(r, w.CodeCol);
    // Code 0 is an empty row: columns 1 to EmptyCols take element 9, 15 columns for the annual
    // book.
    if (code == 0) {
      if (Changed(9)) cells.Apply(r, 1, rules.EmptyCols, FFormats[9]);
    } else if (code >= 1 && code <= 3) {
      if (Changed(code)) rules.Title(cells, r, code);
    } else {
      // Other codes format columns 1 and 2 with their own element, column 2 then in the marker
      // font when DataMarker is set.
      if (Changed(code)) {
        cells.Apply(r, 1, 2, FFormats[std::size_t(code)]);
        if (rules.DataMarker) cells.Apply(r, 2, 2, marker);
      }
      rules.Data(cells, r, code);
    }
  }
}

void TStyleApplication::ApplyFigure(TCellWriter& cells, int row, int col, int lockedOdd, int lockedEven) {
  // Unlocked cells take element 7; locked ones take lockedOdd in odd columns and lockedEven in
  // even ones, so with 8 and 6 column 3 gets 8 and column 4 gets 6.
  const int k = !cells.Locked(row, col) ? 7 : col % 2 == 1 ? lockedOdd : lockedEven;
  if (Changed(k)) cells.Apply(row, col, col, FFormats[std::size_t(k)]);
}

void TStyleApplication::ApplyStylesBalanceSheet(IStyleHost& host) {
  // Bottom borders off for elements 4 to 10 and style 1 for titles, before any other pass.
  for (int k = 4; k <= 10; ++k) FFormats[std::size_t(k)].SetBorder(2, 0);
  for (int k = 1; k <= 3; ++k) FFormats[std::size_t(k)].SetBorder(2, 1);
  const auto sized = TitleVariants(FFormats, [&](TStyleFormat& f) { f.SizeTwips = FFormats[6].SizeTwips; });
  const TStyleFormat marker = Marker();
  RunPass(host, {shared::biAnnual, QString(), QStringLiteral("CodesTitresAnnuelsBil"), 15, false, true,
                 [&](TCellWriter& cells, int r, int code) {
                   // Whole row with the title format, then columns 3 to 15 again at element 6's
                   // size, locked and hidden, and column 2 in the marker font.
                   cells.Apply(r, 1, 15, FFormats[std::size_t(code)]);
                   cells.Apply(r, 3, 15, sized[std::size_t(code)]);
                   cells.SetProtection(r, 3, 15, true, true);
                   cells.Apply(r, 2, 2, marker);
                 },
                 [&](TCellWriter& cells, int r, int code) {
                   for (int c = 3; c <= 15; ++c) {
                     // Odd columns take element 8; on code 6 rows even columns take element 7 and
                     // are unlocked, else element 6.
                     if (c % 2 == 1) {
                       if (Changed(8)) cells.Apply(r, c, c, FFormats[8]);
                     } else if (code == 6) {
                       if (Changed(7)) cells.Apply(r, c, c, FFormats[7]);
                       cells.SetProtection(r, c, c, false, false);
                     } else if (Changed(6)) {
                       cells.Apply(r, c, c, FFormats[6]);
                     }
                   }
                 }});
}

void TStyleApplication::ApplyStylesAnnual(IStyleHost& host) {
  const auto sized = TitleVariants(FFormats, [&](TStyleFormat& f) { f.SizeTwips = FFormats[6].SizeTwips; });
  const TStyleFormat marker = Marker();
  RunPass(host, {shared::biAnnual, QStringLiteral("EnteteAnnuel"), QStringLiteral("CodesTitresAnnuels"), 15, true, true,
                 [&](TCellWriter& cells, int r, int code) {
                   cells.Apply(r, 1, 15, FFormats[std::size_t(code)]);
                   cells.Apply(r, 3, 15, sized[std::size_t(code)]);
                   cells.Apply(r, 2, 2, marker);
                 },
                 [&](TCellWriter& cells, int r, int) {
                   // Locked odd columns take element 8, locked even ones 6.
                   for (int c = 3; c <= 15; ++c) ApplyFigure(cells, r, c, 8, 6);
                 }});
}

void TStyleApplication::DecisionPass(IStyleHost& host, const QString& header, const QString& codes) {
  // The title rule turns black before the figures copy the title format.
  if (FHasFormats)
    for (int k = 1; k <= 3; ++k)
      if (Changed(k)) FFormats[std::size_t(k)].SetBorderColor(2, 0);
  const auto figures = TitleVariants(FFormats, [&](TStyleFormat& f) {
    f.SizeTwips = FFormats[6].SizeTwips;
    f.SetBorder(1, 1);
    f.SetBorder(3, 1);
  });
  const TStyleFormat marker = Marker();
  RunPass(host, {shared::biDecision, header, codes, 8, true, true,
                 [&](TCellWriter& cells, int r, int code) {
                   // Title rows: columns 1-2 with the title format, columns 3-8 at element 6's
                   // size with left and right borders.
                   cells.Apply(r, 1, 2, FFormats[std::size_t(code)]);
                   cells.Apply(r, 3, 8, figures[std::size_t(code)]);
                   cells.Apply(r, 2, 2, marker);
                 },
                 [&](TCellWriter& cells, int r, int) {
                   // Column 13 takes element 7 only when unlocked; locked figures use 6 in odd and
                   // 8 in even columns.
                   if (!cells.Locked(r, 13) && Changed(7)) cells.Apply(r, 13, 13, FFormats[7]);
                   for (int c = 3; c <= 8; ++c) ApplyFigure(cells, r, c, 6, 8);
                 }});
}

void TStyleApplication::ApplyStylesGeneralFactors(IStyleHost& host) {
  // General factors and components share the rules and differ in their ranges, each its own step.
  DecisionPass(host, QStringLiteral("EnteteFactGen"), QStringLiteral("CodesTitresDecis"));
}

void TStyleApplication::ApplyStylesComponents(IStyleHost& host) {
  DecisionPass(host, QStringLiteral("EnteteCompos"), QStringLiteral("CodesTitresCompos"));
}

void TStyleApplication::ApplyStylesHistory(IStyleHost& host) {
  const TStyleFormat marker = Marker();
  RunPass(host, {shared::biHistory, QStringLiteral("EnteteHisto"), QStringLiteral("CodesTitresHisto"), 5, true, false,
                 [&](TCellWriter& cells, int r, int code) {
                   cells.Apply(r, 1, 5, FFormats[std::size_t(code)]);
                   cells.Apply(r, 2, 2, marker);
                 },
                 [&](TCellWriter& cells, int r, int) {
                   // Column 11 like column 13 of the decision passes; every locked figure column
                   // takes element 6.
                   if (!cells.Locked(r, 11) && Changed(7)) cells.Apply(r, 11, 11, FFormats[7]);
                   for (int c = 3; c <= 5; ++c) ApplyFigure(cells, r, c, 6, 6);
                 }});
}

void TStyleApplication::StyleLockedHistoryCell(TBook& book, int row, int col) {
  // Nothing before BuildFormats has run or in a book without sheets; sheet 1 only.
  if (!FHasFormats || book.NumSheets() < 1) return;
  TCellWriter cells(book, 1);
  cells.Apply(row, col, col, FFormats[6]);
}

void TStyleApplication::ApplyStylesTreasury(IStyleHost& host) {
  const auto figures = TitleVariants(FFormats, [&](TStyleFormat& f) {
    f.SizeTwips = FFormats[6].SizeTwips;
    f.SetBorder(1, 1);
    f.SetBorder(3, 1);
  });
  // Joins keep only top and bottom borders, all four being set and then left and right cleared;
  // they cover columns 8-9, 20-21 and 32-33.
  auto joins = figures;
  for (TStyleFormat& f : joins) {
    f.SetBorder(-1, 1);
    f.SetBorder(3, 0);
    f.SetBorder(1, 0);
  }
  const TStyleFormat marker = Marker();
  RunPass(host, {shared::biTreasury, QStringLiteral("EnteteTres"), QStringLiteral("CodesTitresTres"), 44, false, true,
                 [&](TCellWriter& cells, int r, int code) {
                   const auto k = std::size_t(code);
                   cells.Apply(r, 1, 2, FFormats[k]);
                   cells.Apply(r, 3, 8, figures[k]);
                   for (int c : {8, 20, 32}) cells.Apply(r, c, c + 1, joins[k]);
                   cells.Apply(r, 2, 2, marker);
                 },
                 [&](TCellWriter& cells, int r, int) {
                   for (int c = 3; c <= 8; ++c) ApplyFigure(cells, r, c, 6, 8);
                   // The lock of column 9 picks one element for all of columns 9 to 44.
                   const int k = cells.Locked(r, 9) ? 6 : 7;
                   if (Changed(k)) cells.Apply(r, 9, 44, FFormats[std::size_t(k)]);
                 }});
}

void TStyleApplication::ApplyStylesVendorBook(IStyleHost& host) {
  RunPass(host, {shared::biVendorView, QStringLiteral("EnteteTrevix"), QStringLiteral("CodesTitresTrevix"), 7, false, false,
                 [&](TCellWriter& cells, int r, int code) { cells.Apply(r, 1, 7, FFormats[std::size_t(code)]); },
                 [&](TCellWriter& cells, int r, int) {
                   // Likewise column 5 picks the element for columns 5 to 7.
                   const int k = cells.Locked(r, 5) ? 6 : 7;
                   if (Changed(k)) cells.Apply(r, 5, 7, FFormats[std::size_t(k)]);
                 }});
}

void TStyleApplication::ApplyStylesParameters(IStyleHost& host) {
  TStepAtEnd step{host};
  TBook* book = BookAt(shared::biParams);
  if (!book || !FHasFormats) return;
  // A failing selection is logged and the pass goes on.
  try {
    book->SetSheet(1);
    book->SetSelection(1, 1, 3, 7);
  } catch (const std::exception& e) {
    qDebug() << "ApplyStylesParameters:" << e.what();
  }
  // Only header rows 1 to 3, columns 1 to 7, and only when element 0 changed; the step is still
  // counted.
  if (!Changed(0)) return;
  TCellWriter cells(*book, 1);
  for (int r = 1; r <= 3; ++r) cells.Apply(r, 1, 7, FFormats[0]);
}

} // namespace zelvane::settings
