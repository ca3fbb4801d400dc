/*
 * Cuts the history range "HIST1" into preview pages and draws one of them. HistoryPreviewPages
 * sets the history book up (sheet 1, no print area, a wide column 1, print scale) and walks the
 * rows. A marker of "1" forces a break, and a marker of "0" is a point where a page may end.
 * PaintHistoryPreviewPage calls PrepareHistoryPreviewPage and then paints the first print area at
 * a dpi derived from the target's width.
 */
#include "main/output/print/HistoryPreview.h"

#include "main/output/print/PageCutting.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/PagePrinter.h"

#include <QPainter>
#include "shared/BookLookups.h"

namespace zelvane::print {

QStringList HistoryPreviewPages(sheet::TBook& book) {
  QStringList pages;
  // The book is left changed: sheet 1, print area cleared, column 1 widened, the scale set and the
  // selection on the last page added.
  book.SetSheet(1);
  // With no marker column (0 or less) no row breaks, and all the rows reach AddFinalPage.
  const int marker = shared::FindCodeColumn(&book, QStringLiteral("66000-7000"));
  book.SetSelection(QStringLiteral("HIST1"));
  const int first = book.SelStartRow(), end = book.SelEndRow();
  book.SetPrintArea(QString());
  book.SetColWidth(1, 1, 7000);
  book.SetPrintScale(400, true, 1, 1);
  // The height of rows a to b over columns 1 to 5; 0 when b < a.
  auto height = [&](int a, int b) { return b < a ? 0 : book.RangeRect(a, 1, b, 5).Height; };
  auto blank = [&](int row) { return book.RowHidden(row) || book.Text(row, 1).trimmed().isEmpty(); };
  auto add = [&](int a, int b) {
    book.SetSelection(a, 1, b, 5);
    pages << book.Selection();
  };
  // ps is the current page's first row, and lc is the last row where the page may end.
  int ps = first, lc = first;
  for (int b = first + 1; b <= end; ++b) {
    const QString m = marker > 0 ? book.Text(b, marker) : QString();
    // A forced break: the page ends just before b, and b starts the next page.
    if (m == QLatin1String("1")) {
      add(ps, b - 1);
      lc = b;
      ps = b;
    } else if (m == QLatin1String("0")) {
      // While rows ps to b-1 fit in the height, b-1 becomes the latest break point. Once they no
      // longer fit, the page closes at lc, the next page starts after it, and b becomes its break
      // point.
      if (height(ps, b - 1) <= kPreviewPageHeight) lc = b - 1;
      else {
        add(ps, lc);
        ps = lc + 1;
        lc = b;
      }
    }
  }
  // The rows after the last break, as the print run's cutting adds them.
  AddFinalPage(ps, lc, first, end, kPreviewPageHeight, height, blank, add);
  return pages;
}

void PrepareHistoryPreviewPage(sheet::TBook& book, const QString& page) {
  book.SetSheet(1);
  book.SetPrintArea(page);
  // When the code row is not found, row 1 is still used as the title row.
  const int dates = std::max(1, shared::FindCodeRow(&book, QStringLiteral("17000")));
  book.SetPrintTitles(QStringLiteral("1:%1").arg(dates));
  book.SetPrintScale(400, true, 1, 1);
  const sheet::TPrintSettings& p = book.Print();
  // Only the top and bottom margins change; left, right, header and footer keep the book's values.
  book.SetPrintMargins(p.MarginLeft, p.MarginRight, 0.78, 0.78, p.MarginHeader, p.MarginFooter);
}

void PaintHistoryPreviewPage(QPainter& p, const QRect& target, sheet::TBook& book, const QString& page) {
  PrepareHistoryPreviewPage(book, page);
  sheet::view::TPagePrinter printer(book, book.Sheet());
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  if (areas.empty()) return;
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  sheet::view::TPrintPage one{sheet::view::TPrintBlock{areas.front(), tr1, tr2, tc1, tc2}};
  // When the area begins inside the title rows, the repeated titles are switched off so those rows
  // are not drawn twice.
  if (one.Block.HasTitleRows() && areas.front().Row1 <= tr2) one.Block.TitleRow2 = -1;
  // The target's width spans 4016/480 inches, so a 1004-pixel target gives 120 dpi.
  const double dpi = target.width() / (kPreviewUnitsWide / 480.0);
  p.save();
  p.translate(target.topLeft());
  // After the translate the page is drawn at the origin, as page 1 of 1.
  printer.PaintPage(p, QRect(QPoint(0, 0), target.size()), dpi, one, 1, 1);
  p.restore();
}

} // namespace zelvane::print
