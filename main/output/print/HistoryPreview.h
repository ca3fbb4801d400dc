#pragma once
// The pages of the history preview: "HIST1" cut at its markers (column coded "66000-7000") into
// blocks of columns 1 to 5 no taller than 16837 twips, with the rows after the last break as a
// final page, cut as the print run cuts it.
#include <QRect>
#include <QStringList>

class QPainter;

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

inline constexpr int kPreviewPageHeight = 16837;

// Sets the history book up for the preview (view scale, print area cleared, column 1 width, scale) and
// returns the page references. Throws ESheetError when "HIST1" is missing.
QStringList HistoryPreviewPages(sheet::TBook& book);

// Prepares the book to draw one preview page: print area the page, the rows down to the closing-date
// row (coded 17000) as titles, top and bottom margins 0.78 inch, fit to one page.
void PrepareHistoryPreviewPage(sheet::TBook& book, const QString& page);

// Draws one page of the preview (4016 × 5599 units, 1/480 inch each) stretched over Target.
void PaintHistoryPreviewPage(QPainter& painter, const QRect& target, sheet::TBook& book, const QString& page);
inline constexpr int kPreviewUnitsWide = 4016, kPreviewUnitsTall = 5599;

} // namespace zelvane::print
