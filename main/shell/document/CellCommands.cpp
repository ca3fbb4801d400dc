/*
 * Cell commands of the document windows: copy and paste that respect protection, blanking a cell
 * or a whole view's cells, fitting row heights, and restyling unlocked input cells. Paste records
 * the selection's formats first and writes them back afterwards, so the cell formats are not taken
 * from the clipboard. Blanking keeps the BlankCells list in step with the font colour it sets.
 * Several of these functions change the book's current sheet or selection.
 */
#include "main/shell/document/CellCommands.h"

#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/F1Cell.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellFormat.h"
#include "platform/sheet/core/RowFit.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <algorithm>
#include <cmath>

namespace zelvane::app {

namespace {
constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kBlack = 0x000000;

// An entry outside the style palette gives black.
std::uint32_t PaletteColour(int entry) {
  const QList<unsigned> palette = DossierServices().StyleColours();
  return entry >= 0 && entry < palette.size() ? palette[entry] : kBlack;
}

// Five kinds have a view record; any other kind gets null, and HideCells then does nothing.
const TInfoRec* ViewRecord(int kind) {
  switch (kind) {
  case shared::ckHistory: return &kHistoryView;
  case shared::ckComponents: return &kComponentsView;
  case shared::ckGeneralFactors: return &kGeneralFactorsView;
  case shared::ckAnnual: return &kAnnualAccountsView;
  case shared::ckTreasury: return &kTreasuryView;
  default: return nullptr;
  }
}

// The formats of the selected cells, put back after a paste.
struct TFormatSnapshot {
  int Sheet;
  sheet::TArea Area;
  std::vector<sheet::TCellFormat> Formats;
};
// Formats are stored row by row, left to right; PutFormats walks the same order with one index, so
// both must cover the same area.
TFormatSnapshot TakeFormats(const sheet::TBook& book) {
  TFormatSnapshot s{book.Sheet(), book.SelectionArea(), {}};
  for (int r = s.Area.Row1; r <= s.Area.Row2; ++r)
    for (int c = s.Area.Col1; c <= s.Area.Col2; ++c) s.Formats.push_back(book.CellFormat(s.Sheet, r, c));
  return s;
}
void PutFormats(sheet::TBook& book, const TFormatSnapshot& s) {
  std::size_t i = 0;
  for (int r = s.Area.Row1; r <= s.Area.Row2; ++r)
    for (int c = s.Area.Col1; c <= s.Area.Col2; ++c) book.SetCellFormat(s.Sheet, sheet::TArea{r, c, r, c}, s.Formats[i++]);
}
} // namespace

QString ProtectedCellMessage() { return shared::LanguageText(8701, "Vous ne pouvez pas modifier une cellule protégée"); }

QString ProtectedPasteMessage() {
  return shared::LanguageText(8702, "Vous ne pouvez pas copier/coller vers une cellule protégée ou un champ contenant une telle cellule.");
}

// Returns whether the copied selection was locked, which PasteCells later receives as
// copiedLocked.
bool CopyCells(sheet::TBook& book) {
  book.EditCopy();
  bool locked = false, hidden = false;
  book.GetProtection(locked, hidden);
  return locked;
}

bool SelectionEditable(sheet::TBook& book, int kind) {
  bool locked = false, hidden = false;
  book.GetProtection(locked, hidden);
  // Developer mode and the params window skip the protection check.
  if (!ShellFlags().DeveloperMode && locked && kind != shared::ckParams) {
    ui::MessageDlg(ProtectedCellMessage(), ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  return true;
}

TPasteResult PasteCells(sheet::TBook& book, int kind, bool copiedLocked) {
  // The dossier is marked modified even when the paste is refused.
  Zelvane().SetModified(true);
  if (!SelectionEditable(book, kind)) return TPasteResult::Refused;
  const TFormatSnapshot formats = TakeFormats(book);
  TPasteResult result = TPasteResult::Nothing;
  try {
    // Without paste special, a plain paste is tried when it is possible. With paste special, a
    // locked source pastes values only, unless MakerSite is set.
    if (!book.CanEditPasteSpecial()) {
      if (book.CanEditPaste()) {
        book.EditPaste();
        result = TPasteResult::Pasted;
      }
    } else if (ShellFlags().MakerSite || !copiedLocked) {
      book.EditPaste();
      result = TPasteResult::Pasted;
    } else {
      book.EditPasteSpecial(sheet::psValues);
      result = TPasteResult::PastedSpecial;
    }
  } catch (const sheet::ESheetError& e) {
    // The message is shown only when the error text mentions "locked"; any sheet error ends as
    // Nothing.
    if (QString::fromUtf8(e.what()).contains(QLatin1String("locked"), Qt::CaseInsensitive))
      ui::MessageDlg(ProtectedPasteMessage(), ui::TMsgDlgType::mtInformation, ui::mbOK);
    result = TPasteResult::Nothing;
  }
  // The formats are put back in every outcome, including after an error, because the snapshot was
  // taken before the paste.
  PutFormats(book, formats);
  return result;
}

std::uint32_t ShownFontColour(const sheet::TBook& book, int sheet, int row, int col) {
  const std::uint32_t c = book.CellFormat(sheet, row, col).Font.Color;
  // An automatic font colour counts as black when it is compared with the fill.
  return c == sheet::kAutoColor ? kBlack : c;
}

std::uint32_t ShownFillColour(const sheet::TBook& book, int sheet, int row, int col) {
  const sheet::TFill fill = book.CellFormat(sheet, row, col).Fill;
  // No pattern or an automatic foreground shows as white.
  if (fill.Pattern == 0 || fill.Foreground == sheet::kAutoColor) return kWhite;
  return fill.Foreground;
}

QString TitleCodesRange(int kind) {
  switch (kind) {
  case shared::ckHistory: return QStringLiteral("CodesTitresHisto");
  case shared::ckComponents: return QStringLiteral("CodesTitresCompos");
  case shared::ckGeneralFactors: return QStringLiteral("CodesTitresDecis");
  case shared::ckAnnual: return QStringLiteral("CodesTitresAnnuels");
  case shared::ckTreasury: return QStringLiteral("CodesTitresTres");
  default: return QString();
  }
}

void ToggleBlankCell(sheet::TBook& book, int kind) {
  const int sheet = book.Sheet(), row = book.Row(), col = book.Col();
  const sheet::TCellFormat format = book.CellFormat(sheet, row, col);
  const std::uint32_t font = ShownFontColour(book, sheet, row, col);
  const std::uint32_t fill = ShownFillColour(book, sheet, row, col);
  const TBlankCell record{kind, sheet, row, col};
  std::vector<TBlankCell>& list = BlankCells();
  sheet::TCellFormat changed = format;
  // A cell is blank when its shown font colour equals its shown fill. Here they differ, so the
  // font takes the fill colour and the record is added once.
  if (font != fill) {
    changed.Font.Color = fill;
    if (std::find(list.begin(), list.end(), record) == list.end()) list.push_back(record);
  } else {
    int level = 0;
    const QString range = TitleCodesRange(kind);
    if (!range.isEmpty() && book.NameExists(range)) {
      TF1Cell keep(book);
      book.SetSelection(range);
      // The level is the number in the cursor's row, in the first column of the kind's title-codes
      // range.
      level = int(std::lround(book.Number(row, book.SelStartCol())));
    }
    int entry = 7;
    // Unblanking: a locked cell at level 1, 2 or 3 takes palette entry 1, 2 or 3, level 5 takes
    // entry 10, and any other level takes entry 6. An unlocked cell takes entry 7.
    if (format.Locked) entry = level == 1 ? 1 : level == 2 ? 2 : level == 3 ? 3 : level == 5 ? 10 : 6;
    changed.Font.Color = PaletteColour(entry);
    list.erase(std::remove(list.begin(), list.end(), record), list.end());
  }
  book.SetCellFormat(sheet, sheet::TArea{row, col, row, col}, changed);
}

// Toggles each non-empty cell whose locked state equals calculated, so cells already blanked are
// restored.
void HideCells(sheet::TBook& book, int kind, bool calculated) {
  const TInfoRec* view = ViewRecord(kind);
  if (!view) return;
  book.SetSheet(view->Sheet);
  book.SetEnableProtection(false);
  book.SetSelection(view->End);
  // The End cell's row and column are exclusive bounds; the fixed rows and columns are skipped.
  const int endRow = book.Row(), endCol = book.Col();
  for (int r = view->FixedRows + 1; r < endRow; ++r)
    for (int c = view->FixedCols + 1; c < endCol; ++c) {
      if (book.Entry(r, c).isEmpty() || book.CellFormat(view->Sheet, r, c).Locked != calculated) continue;
      book.SetActiveCell(r, c);
      ToggleBlankCell(book, kind);
    }
  book.SetEnableProtection(false);
}

namespace {
// RowHeightForFonts of the rows 1..last of the book's current sheet (index 0 unused), found
// column after column: each column's cells lie together.
std::vector<int> RowHeightsForFonts(const sheet::TBook& book, int last) {
  const sheet::TSheet& cells = book.CurrentSheet();
  const sheet::TStyleTable& styles = book.Format().Styles;
  // Caches the font size of each style index (−1 until read); a style beyond the table's count is
  // read again each time.
  std::vector<int> sizes(styles.Count(), -1); // font size of each style, when looked up
  auto size = [&](std::uint32_t style) {
    if (style >= sizes.size()) return styles.Format(style).Font.SizeTwips;
    int& known = sizes[style];
    if (known < 0) known = styles.Format(style).Font.SizeTwips;
    return known;
  };
  const int lastCol = book.LastCol();
  std::vector<int> twips(std::size_t(last) + 1, 0), withSlot(std::size_t(last) + 1, 0);
  // Each row's value becomes the largest font size among its cells that have slots, and withSlot
  // counts those cells.
  for (int c = 1; c <= lastCol; ++c)
    for (int r = std::max(1, cells.ColumnFirst(c)), end = std::min(last, cells.ColumnLength(c)); r <= end; ++r) {
      twips[std::size_t(r)] = std::max(twips[std::size_t(r)], size(cells.Slot(r, c)->Style));
      ++withSlot[std::size_t(r)];
    }
  for (int r = 1; r <= last; ++r) {
    int& t = twips[std::size_t(r)];
    if (withSlot[std::size_t(r)] < lastCol) t = std::max(t, size(0)); // a cell without a slot has the default style
    // The font size becomes a fitting height, never below the default row height.
    t = std::max(book.DefaultRowHeight(), sheet::FittingRowHeight(t));
  }
  return twips;
}
} // namespace

// The height column is found by its code. From row 2 on, each visible row with an empty height
// cell and a non-wrapping first column gets its font-fitted height. A numeric height cell sets
// that number as the height; other text leaves the row unchanged.
void ApplyRowHeights(sheet::TBook& book, int sheet, const QString& code) {
  if (sheet < 1 || sheet > book.NumSheets()) return;
  book.SetSheet(sheet);
  const int col = shared::FindCodeColumn(&book, code);
  if (col < 1) return;
  const sheet::TStyleTable& styles = book.Format().Styles;
  const int last = book.LastRow();
  const std::vector<int> fonts = RowHeightsForFonts(book, last);
  for (int r = 2; r <= last; ++r) {
    if (book.RowHidden(r)) continue;
    const int type = std::abs(book.Type(sheet, r, col));
    // No height given: the default, or taller when the row's fonts need it (titles); a wrapped
    // label's row keeps the height the column fitting gave its lines.
    const bool given = !book.Text(sheet, r, col).isEmpty();
    if (!given && !styles.Format(book.CurrentSheet().Style(r, 1)).WrapText) book.SetRowHeight(r, r, fonts[std::size_t(r)]);
    else if (given && type == sheet::ctNumber) book.SetRowHeight(r, r, int(std::lround(book.Number(sheet, r, col))));
  }
}

int RowHeightForFonts(const sheet::TBook& book, int row) {
  // The styles read in place: no copy of each cell's format.
  const sheet::TSheet& cells = book.CurrentSheet();
  const sheet::TStyleTable& styles = book.Format().Styles;
  int twips = 0;
  // Every column up to LastCol is read, so the largest font anywhere in the row gets room.
  for (int c = 1, last = book.LastCol(); c <= last; ++c) twips = std::max(twips, styles.Format(cells.Style(row, c)).Font.SizeTwips);
  return std::max(book.DefaultRowHeight(), sheet::FittingRowHeight(twips));
}

void FitRowToItsFonts(sheet::TBook& book, int row) { book.SetRowHeight(row, row, RowHeightForFonts(book, row)); }

void ApplyAllRowHeights() {
  // Each entry gives the book index, the sheet, and the code of the column that holds the row
  // heights; sheets 1 and 3 of the decision book are both fitted.
  const int sheets[][3] = {{shared::biHistory, 1, 82000}, {shared::biAnnual, 1, 30000}, {shared::biDecision, 1, 60000}, {shared::biDecision, 3, 60000}};
  for (const auto& [bookIndex, sheet, code] : sheets)
    if (const shared::TBookRef book = shared::GetBookByIndex(bookIndex)) {
      TF1Cell keep(*book);
      ApplyRowHeights(*book, sheet, QString::number(code));
    }
}

// Copies the given font's name, colour, size and styles onto the unlocked cells of the sheet
// reached through each named area, and returns the number of cells changed.
int StyleInputCells(const sheet::TFont& font) {
  struct TArea {
    int Kind;
    const char* Range;
  };
  const TArea areas[] = {{shared::ckComponents, "DECIS_CODES"}, {shared::ckGeneralFactors, "COMPOS_CODES"}, {shared::ckHistory, "HIST_CODES"},
                         {shared::ckTreasury, "FLX_DECAISS"}, {shared::ckTreasury, "FLX_ENCAISS"}};
  int restyled = 0;
  for (const TArea& area : areas) {
    const shared::TBookRef book = shared::GetBookByIndex(shared::ChildKindToBookIndex(area.Kind, -1));
    // An area whose book is not open or whose name is not defined is skipped.
    if (!book || !book->NameExists(QString::fromLatin1(area.Range))) continue;
    TF1Cell keep(*book);
    // Selecting the named range makes its sheet current; the loops then cover the used part of
    // that sheet.
    book->SetSelection(QString::fromLatin1(area.Range));
    const int sheet = book->Sheet();
    // The used part of the sheet only (the control's maximum is millions of cells).
    for (int c = 1; c <= book->LastCol(); ++c)
      for (int r = 1; r <= book->LastRow(); ++r) {
        sheet::TCellFormat format = book->CellFormat(sheet, r, c);
        if (format.Locked) continue;
        format.Font.Name = font.Name;
        format.Font.Color = font.Color;
        format.Font.SizeTwips = font.SizeTwips;
        format.Font.Bold = font.Bold;
        format.Font.Italic = font.Italic;
        format.Font.Strikeout = font.Strikeout;
        format.Font.Underline = font.Underline;
        book->SetCellFormat(sheet, sheet::TArea{r, c, r, c}, format);
        // Counted per area, so an unlocked cell on a sheet reached through two areas is restyled
        // and counted once for each.
        ++restyled;
      }
  }
  return restyled;
}

} // namespace zelvane::app
