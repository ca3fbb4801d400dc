#include "main/output/print/WrappedLabels.h"

#include "main/output/print/PageFitting.h"
#include "main/shell/document/CellCommands.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/PagePrinter.h"
#include "shared/BookLookups.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zelvane::print {

namespace {
constexpr double kPixelsPerTwip = 0.1;
constexpr int kPadding = 30;    // each side of a cell's text, as it is drawn
constexpr double kSlack = 0.95; // a page's own scale lays text out a little wider

// The lines a text takes wrapped in a cell of the width given, as a page lays it out.
int WrappedLines(const QFont& font, const QString& text, int cellTwips) {
  const double lineRoom = std::max(1.0, (cellTwips - 2 * kPadding) * kSlack * kPixelsPerTwip);
  const QString key = QString::number(lineRoom, 'g', 17) + QChar(0) + text;
  return KeptMeasure<int>(font, key, [&] {
    const QFontMetricsF metrics(font);
    const QRectF laid = metrics.boundingRect(QRectF(0, 0, lineRoom, 1e6), Qt::TextWordWrap, text);
    return std::max(1, int(std::lround(laid.height() / metrics.lineSpacing())));
  });
}

// The row height those lines ask, in twips.
int LinesHeight(const QFont& font, int lines) {
  return int(std::ceil(lines * QFontMetricsF(font).lineSpacing() / kPixelsPerTwip)) + 2 * kPadding;
}

// A title's font no smaller than body text.
constexpr int kSmallestTitleTwips = 200;

// The largest size, from the font's own down to the smallest title size, at which the text takes at
// most `lines` lines of a cell `cellTwips` wide (one line: its whole width within `room`); the
// font's own when it needs no shrinking or when nothing larger than the floor holds it.
int FittingSize(const sheet::view::TRangeRenderer& renderer, sheet::TFont font, const QString& text, int cellTwips, int room, int lines) {
  const int own = font.SizeTwips;
  for (int size = own; size >= std::min(own, kSmallestTitleTwips); size -= 10) {
    font.SizeTwips = size;
    const QFont face = renderer.FontOf(font, kPixelsPerTwip);
    const bool fits = lines <= 1 ? TextAdvance(face, text) / kPixelsPerTwip + 2 * kPadding <= room * kSlack
                                 : WrappedLines(face, text, cellTwips) <= lines;
    if (fits) return size;
  }
  return std::min(own, kSmallestTitleTwips);
}
} // namespace

void TWrappedLabels::Shrink(int row, int column, sheet::TCellFormat& format, int sizeTwips) {
  if (sizeTwips >= format.Font.SizeTwips) return;
  FSizes.push_back({row, column, format.Font.SizeTwips});
  format.Font.SizeTwips = sizeTwips;
  FBook.SetCellFormat(FSheet, sheet::TArea{row, column, row, column}, format);
}

TWrappedLabels::~TWrappedLabels() {
  if (FCells.empty() && FHeights.empty() && FWidths.empty() && FUnwrapped.empty() && FSizes.empty() && FAligned.empty()) return;
  try {
    const int sheet = FBook.Sheet();
    FBook.SetSheet(FSheet);
    shared::TProtectionGuard unprotected(FBook);
    for (const auto& [row, col] : FCells) {
      sheet::TCellFormat f = FBook.CellFormat(FSheet, row, col);
      f.WrapText = false;
      FBook.SetCellFormat(FSheet, sheet::TArea{row, col, row, col}, f);
    }
    for (const auto& [row, col] : FUnwrapped) {
      sheet::TCellFormat f = FBook.CellFormat(FSheet, row, col);
      f.WrapText = true;
      FBook.SetCellFormat(FSheet, sheet::TArea{row, col, row, col}, f);
    }
    for (const TAlign& aligned : FAligned) {
      sheet::TCellFormat f = FBook.CellFormat(FSheet, aligned.Row, aligned.Col);
      f.VAlign = aligned.VAlign;
      FBook.SetCellFormat(FSheet, sheet::TArea{aligned.Row, aligned.Col, aligned.Row, aligned.Col}, f);
    }
    for (const TSize& size : FSizes) {
      sheet::TCellFormat f = FBook.CellFormat(FSheet, size.Row, size.Col);
      f.Font.SizeTwips = size.Twips;
      FBook.SetCellFormat(FSheet, sheet::TArea{size.Row, size.Col, size.Row, size.Col}, f);
    }
    for (auto it = FHeights.rbegin(); it != FHeights.rend(); ++it) FBook.SetRowHeight(it->Row, it->Row, it->Height);
    for (auto it = FWidths.rbegin(); it != FWidths.rend(); ++it) FBook.SetColWidthTwips(it->first, it->first, it->second);
    FBook.SetSheet(sheet);
  } catch (...) {
  }
}

void TWrappedLabels::Wrap(int row1, int row2, int column, int lastColumn) {
  if (column < 1 || row2 < row1) return;
  FSheet = FBook.Sheet();
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::view::TRangeRenderer renderer(FBook, FSheet);
  const sheet::TSheetLayout& layout = renderer.Layout();
  if (layout.ColHidden(column) || FBook.ColWidthTwips(column) < kNarrowestWrappedColumn) return;
  const auto& styles = FBook.Format().Styles;
  const int own = FBook.ColWidthTwips(column);
  // The columns of figures: a label does not run into them, even on a row that leaves them empty.
  int figures = lastColumn + 1;
  for (int r = row1; r <= row2; ++r) {
    if (layout.RowHidden(r)) continue;
    for (int c = column + 1; c < figures; ++c)
      if (!layout.ColHidden(c) && sheet.Value(r, c).IsNumber()) figures = c;
  }
  // A row without a figure anywhere: a heading.
  auto heading = [&](int r) {
    for (int c = 1, last = sheet.LastCol(); c <= last; ++c)
      if (c != column && !layout.ColHidden(c) && sheet.Value(r, c).IsNumber()) return false;
    return true;
  };
  std::unique_ptr<shared::TProtectionGuard> unprotected;
  for (int r = row1; r <= row2; ++r) {
    if (layout.RowHidden(r)) continue;
    const sheet::TCellSlot* slot = sheet.Slot(r, column);
    if (!slot || slot->Kind != sheet::TValueKind::Text) continue;
    const QString text = sheet.Value(r, column).AsText().trimmed();
    if (text.isEmpty()) continue;
    sheet::TCellFormat format = styles.Format(slot->Style);
    if (format.HAlign != sheet::haGeneral && format.HAlign != sheet::haLeft) continue;
    if (format.WrapText) {
      // A label its model wraps already: its row as tall as its lines, none cut at the top.
      if (heading(r)) {
        if (!unprotected) unprotected = std::make_unique<shared::TProtectionGuard>(FBook);
        Shrink(r, column, format, FittingSize(renderer, format.Font, text, own, own, kHeadingLines));
      }
      const QFont face = renderer.FontOf(format.Font, kPixelsPerTwip);
      const int height = FBook.RowHeight(r);
      const int needed = LinesHeight(face, WrappedLines(face, text, own));
      if (needed > height) {
        if (!unprotected) unprotected = std::make_unique<shared::TProtectionGuard>(FBook);
        FHeights.push_back({r, height, needed});
        FBook.SetRowHeight(r, r, needed);
      }
      continue;
    }
    // The room: the cell and the empty cells after it up to the figures, as a left-aligned text is
    // drawn.
    int room = own, beyond = own;
    bool against = false; // the next cell holds something
    for (int c = column + 1; c <= lastColumn; ++c) {
      if (layout.ColHidden(c)) continue;
      const sheet::TCellSlot* next = sheet.Slot(r, c);
      if (next && !(next->Kind == sheet::TValueKind::Empty && next->Formula < 0)) {
        against = beyond == own;
        break;
      }
      beyond += FBook.ColWidthTwips(c);
      if (c < figures) room = beyond;
    }
    // A heading (no figure anywhere on its row) stays in its cell: it wraps, its row grows.
    if (!FStopAtFigures && !heading(r)) room = beyond;
    QFont face = renderer.FontOf(format.Font, kPixelsPerTwip);
    const double width = TextAdvance(face, text) / kPixelsPerTwip + 2 * kPadding;
    if (width <= room * kSlack) continue;
    int lines = WrappedLines(face, text, own);
    if (lines <= 1) continue;
    FWrappedBeforeFigures = FWrappedBeforeFigures || width <= beyond * kSlack;
    FWrappedHeadings = FWrappedHeadings || (width <= beyond * kSlack && heading(r));
    if (!unprotected) unprotected = std::make_unique<shared::TProtectionGuard>(FBook);
    // A heading in a large font keeps to a few lines: its font shrinks first.
    if (lines > kHeadingLines && heading(r)) {
      Shrink(r, column, format, FittingSize(renderer, format.Font, text, own, own, kHeadingLines));
      face = renderer.FontOf(format.Font, kPixelsPerTwip);
      lines = WrappedLines(face, text, own);
    }
    format.WrapText = true;
    // A label about as wide as its cell may still be drawn on one line there, against the next
    // cell's text: it stands at the top of its row, apart from the row's figures.
    if (against && width <= own * 1.02 && format.VAlign != sheet::vaTop) {
      FAligned.push_back({r, column, format.VAlign});
      format.VAlign = sheet::vaTop;
    }
    FBook.SetCellFormat(FSheet, sheet::TArea{r, column, r, column}, format);
    FCells.emplace_back(r, column);
    const int height = FBook.RowHeight(r);
    const int needed = LinesHeight(face, lines);
    if (needed > height) {
      FHeights.push_back({r, height, needed});
      FBook.SetRowHeight(r, r, needed);
    }
  }
}

void TWrappedLabels::Unwrap(int row1, int row2, int column) {
  if (column < 1 || row2 < row1) return;
  FSheet = FBook.Sheet();
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const auto& styles = FBook.Format().Styles;
  std::unique_ptr<shared::TProtectionGuard> unprotected;
  for (int r = row1; r <= row2; ++r) {
    const sheet::TCellSlot* slot = FBook.RowHidden(r) ? nullptr : sheet.Slot(r, column);
    if (!slot || slot->Kind != sheet::TValueKind::Text) continue;
    sheet::TCellFormat format = styles.Format(slot->Style);
    if (!format.WrapText) continue;
    if (!unprotected) unprotected = std::make_unique<shared::TProtectionGuard>(FBook);
    format.WrapText = false;
    FBook.SetCellFormat(FSheet, sheet::TArea{r, column, r, column}, format);
    FUnwrapped.emplace_back(r, column);
    const int height = FBook.RowHeight(r), fonts = app::RowHeightForFonts(FBook, r);
    if (height != fonts) {
      FHeights.push_back({r, height, fonts});
      FBook.SetRowHeight(r, r, fonts);
    }
  }
}

void TWrappedLabels::FitHeadings() {
  const sheet::view::TPagePrinter printer(FBook, FBook.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  if (tr1 < 1 || tr2 < tr1 || areas.empty()) return;
  int col1 = areas.front().Col1, col2 = areas.front().Col2;
  for (const sheet::TArea& a : areas) {
    col1 = std::min(col1, a.Col1);
    col2 = std::max(col2, a.Col2);
  }
  FSheet = FBook.Sheet();
  const sheet::TSheet& sheet = FBook.SheetObject(FSheet);
  const sheet::view::TRangeRenderer renderer(FBook, FSheet);
  const sheet::TSheetLayout& layout = renderer.Layout();
  const auto& styles = FBook.Format().Styles;
  std::unique_ptr<shared::TProtectionGuard> unprotected;
  if (tc1 >= 1 && tc2 >= tc1) col1 = std::min(col1, tc1);
  // The filled cells after a title's own that stay empty: the room its fill gives it.
  const auto filledRoom = [&](int r, int c, const sheet::TFill& fill) {
    int room = FBook.ColWidthTwips(c);
    for (int n = c + 1; n <= col2; ++n) {
      if (layout.ColHidden(n)) continue;
      const sheet::TCellSlot* next = sheet.Slot(r, n);
      if (!next || !(next->Kind == sheet::TValueKind::Empty && next->Formula < 0) || !(styles.Format(next->Style).Fill == fill)) break;
      room += FBook.ColWidthTwips(n);
    }
    return room;
  };
  for (int r = tr1; r <= tr2; ++r) {
    if (layout.RowHidden(r)) continue;
    int needed = 0;
    for (int c = col1; c <= col2; ++c) {
      const sheet::TCellSlot* slot = sheet.Slot(r, c);
      if (layout.ColHidden(c) || !slot || slot->Kind != sheet::TValueKind::Text) continue;
      const sheet::TCellFormat format = styles.Format(slot->Style); // a copy: a shrink adds a style
      const QString text = sheet.Value(r, c).AsText().trimmed();
      if (text.isEmpty()) continue;
      // A title on a fill stays on it: its font shrinks to the fill's width.
      if (!format.WrapText && format.Fill.Pattern != 0 && (format.HAlign == sheet::haGeneral || format.HAlign == sheet::haLeft)) {
        const int room = filledRoom(r, c, format.Fill);
        const int size = FittingSize(renderer, format.Font, text, room, room, 1);
        if (size < format.Font.SizeTwips) {
          if (!unprotected) unprotected = std::make_unique<shared::TProtectionGuard>(FBook);
          sheet::TCellFormat smaller = format;
          Shrink(r, c, smaller, size);
        }
      }
      if (!format.WrapText) continue;
      const QFont face = renderer.FontOf(format.Font, kPixelsPerTwip);
      double word = 0;
      for (const QString& w : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) word = std::max(word, TextAdvance(face, w));
      const int wide = int(std::ceil((word / kPixelsPerTwip + 2 * kPadding) / kSlack));
      if (FBook.ColWidthTwips(c) < wide) SetColumnWidth(c, wide);
      needed = std::max(needed, LinesHeight(face, WrappedLines(face, text, FBook.ColWidthTwips(c))));
    }
    const int height = FBook.RowHeight(r);
    if (needed <= height) continue;
    if (!unprotected) unprotected = std::make_unique<shared::TProtectionGuard>(FBook);
    FHeights.push_back({r, height, needed});
    FBook.SetRowHeight(r, r, needed);
  }
}

int TWrappedLabels::OneLineWidth(int row1, int row2, int column) const {
  const int sheetIndex = FBook.Sheet();
  const sheet::TSheet& sheet = FBook.SheetObject(sheetIndex);
  const sheet::view::TRangeRenderer renderer(FBook, sheetIndex);
  const sheet::TSheetLayout& layout = renderer.Layout();
  const auto& styles = FBook.Format().Styles;
  double widest = 0;
  for (int r = row1; r <= row2; ++r) {
    const sheet::TCellSlot* slot = layout.RowHidden(r) ? nullptr : sheet.Slot(r, column);
    if (!slot || slot->Kind != sheet::TValueKind::Text) continue;
    const sheet::TCellFormat& format = styles.Format(slot->Style);
    const QString text = sheet.Value(r, column).AsText().trimmed();
    if (format.WrapText || text.isEmpty() || (format.HAlign != sheet::haGeneral && format.HAlign != sheet::haLeft)) continue;
    widest = std::max(widest, TextAdvance(renderer.FontOf(format.Font, kPixelsPerTwip), text) / kPixelsPerTwip);
  }
  return widest > 0 ? int(std::ceil((widest + 2 * kPadding) / kSlack)) : 0;
}

void TWrappedLabels::SetColumnWidth(int column, int twips) {
  FSheet = FBook.Sheet();
  const int width = FBook.ColWidthTwips(column);
  if (width == twips) return;
  const shared::TProtectionGuard unprotected(FBook);
  FWidths.emplace_back(column, width);
  FBook.SetColWidthTwips(column, column, twips);
}

void TWrappedLabels::Reapply() {
  if (FHeights.empty() || FBook.Sheet() != FSheet) return;
  std::unique_ptr<shared::TProtectionGuard> unprotected;
  for (const TRow& row : FHeights)
    if (FBook.RowHeight(row.Row) != row.Wrapped) {
      if (!unprotected) unprotected = std::make_unique<shared::TProtectionGuard>(FBook);
      FBook.SetRowHeight(row.Row, row.Row, row.Wrapped);
    }
}

void TWrappedLabels::EachPrintArea(const std::function<void(const sheet::TArea&, int, int, const TPageFitter&)>& fn) {
  const sheet::view::TPagePrinter printer(FBook, FBook.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const TPageFitter fitter(FBook, FBook.Sheet());
  for (const sheet::TArea& area : printer.PrintAreas()) {
    const bool titles = tc1 >= 1 && tc2 >= tc1 && area.Col1 > tc2;
    fn(area, titles ? tc1 : 0, titles ? tc2 : -1, fitter);
  }
}

void TWrappedLabels::WrapPrintAreas() {
  EachPrintArea([this](const sheet::TArea& area, int tc1, int tc2, const TPageFitter& fitter) {
    // Without title columns the page ends at the area's last column that shows something.
    const sheet::TArea labels = tc1 >= 1 ? sheet::TArea{area.Row1, tc1, area.Row2, tc2} : fitter.Trimmed(area);
    Wrap(area.Row1, area.Row2, fitter.LabelColumn(labels), labels.Col2);
  });
}

void TWrappedLabels::FitNarrowColumns() {
  EachPrintArea([this](const sheet::TArea& area, int tc1, int tc2, const TPageFitter& fitter) {
    const sheet::TArea printed{area.Row1, tc1 >= 1 ? tc1 : area.Col1, area.Row2, area.Col2};
    for (int c = printed.Col1; c <= printed.Col2; ++c) {
      if (tc1 >= 1 && c > tc2 && c < area.Col1) continue;
      const int width = FBook.ColWidthTwips(c);
      if (FBook.ColHidden(c) || width >= kNarrowestWrappedColumn) continue;
      const int needed = fitter.StoppedTextWidth(printed, c);
      if (needed > width) SetColumnWidth(c, needed);
    }
  });
}

} // namespace zelvane::print
