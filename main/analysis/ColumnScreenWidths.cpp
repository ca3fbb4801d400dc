#include "main/analysis/ColumnScreenWidths.h"

#include "main/analysis/ColumnFitting.h"
#include "main/shell/document/CellCommands.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/QtFontMetrics.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <bit>
#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace zelvane::analysis {

namespace {

constexpr int kLabelPadding = 90; // as the auto-fit leaves around a text

// The height (twips) a label takes wrapped in `width` twips, with a few pixels above and below.
int MeasureWrappedLabel(const sheet::TFont& font, const QString& text, int width) {
  constexpr int kMargin = 45;
  QFont q(font.Name);
  q.setPixelSize(std::max(1, font.SizeTwips)); // at 1440 pixels per inch, pixels are twips
  q.setBold(font.Bold);
  q.setItalic(font.Italic);
  // A little narrower than the cell: the screen's font breaks a line no later than this one does.
  const double wrapAt = std::max(1.0, (width - kLabelPadding) * 0.94);
  return int(std::ceil(QFontMetricsF(q).boundingRect(QRectF(0, 0, wrapAt, 1e7), Qt::TextWordWrap, text).height())) + kMargin;
}

// The same, kept per font, text and width: each recalculation fits the same long labels again.
int WrappedLabelHeight(const sheet::TFont& font, const QString& text, int width) {
  constexpr qsizetype kMaxKept = 4096;
  static QHash<QString, int> heights;
  static std::mutex guard;
  const QString key = QStringLiteral("%1|%2|%3|%4|%5|").arg(font.Name).arg(font.SizeTwips).arg(int(font.Bold)).arg(int(font.Italic)).arg(width) + text;
  const std::lock_guard lock(guard);
  if (const auto it = heights.constFind(key); it != heights.cend()) return *it;
  if (heights.size() >= kMaxKept) heights.clear();
  const int height = MeasureWrappedLabel(font, text, width);
  heights.insert(key, height);
  return height;
}

void SetLabelWrap(sheet::TBook& book, int sheet, int row, bool wrap) {
  sheet::TCellFormat format = book.CellFormat(sheet, row, 1);
  format.WrapText = wrap;
  book.SetCellFormat(sheet, sheet::TArea{row, 1, row, 1}, format);
}

// The widest share a column shows, either sign: up to "-999,9%"; beyond, in a view that shortens
// them, "<-999%" (CompactShareText).
const QStringList& ShareSamples() {
  static const QStringList samples{QStringLiteral("-999,9%"), QStringLiteral("<-999%")};
  return samples;
}

} // namespace

// The labels (column 1) show whole as far as they can: column 1 grows to the widest label of a shown
// row, less the empty frozen columns after it the label runs into, up to half the window.
void KeepLabelsWhole(sheet::TBook& book, const sheet::view::TBookView& view, int lastCol, int available) {
  if (book.ColHidden(1) || book.LastRow() < 1 || lastCol < 2) return;
  const long long wp = view.RangeWidthPixels(1, lastCol); // the view's twips per pixel
  const long long wt = book.RangeRect(1, 1, 1, lastCol).Width;
  if (wp <= 0 || wt <= 0) return;
  const int current = book.ColWidthTwips(1);
  const int frozen = std::min(book.FixedCols(), lastCol);
  const int others = frozen >= 2 ? book.RangeRect(1, 2, 1, frozen).Width : 0;
  book.AutoFitCols(1, 1, book.LastRow(), 1);
  const int needed = book.ColWidthTwips(1) - others;
  const int cap = int(std::max<long long>(available / 2 * wt / wp - others, current));
  book.SetColWidthTwips(1, 1, std::clamp(needed, current, cap));
}

// A label that the label column cannot show on one line wraps in its row, which grows to its lines;
// a label an earlier fit wrapped that fits on one line again goes back to one line, its row to the
// height its fonts need.
void WrapLongLabels(sheet::TBook& book) {
  if (book.ColHidden(1)) return;
  static const sheet::view::TQtFontMetrics metrics; // widths kept per text: the fits measure the same labels
  const int sheet = book.Sheet(), width = book.ColWidthTwips(1);
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r) || std::abs(book.Type(r, 1)) != sheet::ctText) continue;
    const QString text = book.Text(r, 1);
    if (text.isEmpty()) continue;
    int room = width; // on one line the label runs into the empty frozen cells after it
    for (int next = 2; next <= book.FixedCols() && book.Text(r, next).isEmpty(); ++next) room += book.ColWidthTwips(next);
    const sheet::TCellFormat& format = book.Format().Styles.Format(book.CurrentSheet().Style(r, 1));
    const bool wrapped = format.WrapText;
    if (metrics.TextWidth(format.Font, text) + kLabelPadding > room) {
      const int height = std::max(app::RowHeightForFonts(book, r), WrappedLabelHeight(format.Font, text, width));
      if (!wrapped) SetLabelWrap(book, sheet, r, true);
      if (book.RowHeight(r) != height) book.SetRowHeight(r, r, height);
    } else if (wrapped) {
      SetLabelWrap(book, sheet, r, false);
      app::FitRowToItsFonts(book, r);
    }
  }
}

bool ShowsNothing(const sheet::TBook& book, int col) {
  for (int r = 1; r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && !book.Text(r, col).isEmpty()) return false;
  return true;
}

// A year column's least width: its closing date, in the font of the range's row, and a figure of
// tens of millions in the font of the first figure row, so that the first import widens nothing.
int YearWidth(sheet::TBook& book, int col, int dateRow, int from) {
  static const sheet::view::TQtFontMetrics metrics;
  auto fontAt = [&](int r) { return book.Format().Styles.Format(book.CurrentSheet().Style(r, col)).Font; };
  int width = metrics.TextWidth(fontAt(dateRow), QStringLiteral("31/12/2024"));
  for (int r = std::max(from, 1); r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && !book.CellFormat(book.Sheet(), r, col).Locked) {
      width = std::max(width, metrics.TextWidth(fontAt(r), QStringLiteral("-99 999 999")));
      break;
    }
  return width + kLabelPadding;
}

// A figure column's least width: a figure of tens of millions in the widest font of its shown
// figures below row `from` (shares aside); 0 when it shows none. The results an entry brings then
// move no column.
int FigureWidth(sheet::TBook& book, int col, int from) {
  static const sheet::view::TQtFontMetrics metrics;
  std::unordered_map<std::uint32_t, bool> seen;
  int width = 0;
  for (int r = std::max(from, 1); r <= book.LastRow(); ++r) {
    if (book.RowHidden(r) || std::abs(book.Type(r, col)) != sheet::ctNumber) continue;
    const std::uint32_t style = book.CurrentSheet().Style(r, col);
    if (!seen.try_emplace(style, true).second) continue;
    const sheet::TCellFormat& format = book.Format().Styles.Format(style);
    if (format.NumberFormat.contains(u'%')) continue;
    width = std::max(width, metrics.TextWidth(format.Font, QStringLiteral("-99 999 999")) + kLabelPadding);
  }
  return width;
}

// The width (twips) a share takes in the column, from the first of its shown cells below row `from`
// formatted in per cent; 0 when none is.
int ShareWidth(sheet::TBook& book, int col, int from) {
  static const sheet::view::TQtFontMetrics metrics;
  for (int r = std::max(from, 1); r <= book.LastRow(); ++r) {
    if (book.RowHidden(r)) continue;
    const sheet::TCellFormat& format = book.Format().Styles.Format(book.CurrentSheet().Style(r, col));
    // Room for a share with its sign, as an entry may turn one negative.
    if (format.NumberFormat.contains(u'%')) {
      int width = 0;
      for (const QString& sample : ShareSamples()) width = std::max(width, metrics.TextWidth(format.Font, sample));
      return width + kLabelPadding;
    }
  }
  return 0;
}

// Each shown column c1..c2 grows until the view, at its scale, draws every figure of its shown rows
// whole (not as "#"), a share below row `sharesFrom` with room for the widest share, and a wrapped
// heading within its row (on one line when its lines do not fit). The twips a text is fitted in are not
// enough on screen: its font's pixel size is rounded at the view's zoom and the glyphs hinted.
// Returns whether a column grew.
bool GrowToScreen(sheet::TBook& book, const sheet::view::TBookView& view, int c1, int c2, int sharesFrom) {
  const double f = view.Geometry().PixelsPerTwip();
  if (f <= 0) return false;
  struct TStyleWidths {
    QFont Font;
    std::unique_ptr<QFontMetricsF> Metrics;
    std::unordered_map<std::uint64_t, double> Numbers; // per value
    QHash<QString, double> Texts;
    double Share = -1; // the widest share sample
  };
  std::unordered_map<std::uint32_t, TStyleWidths> styles;
  auto of = [&](std::uint32_t style) -> TStyleWidths& {
    auto [it, added] = styles.try_emplace(style);
    if (added) {
      it->second.Font = ScreenFont(book.Format().Styles.Format(style).Font, f);
      it->second.Metrics = std::make_unique<QFontMetricsF>(it->second.Font);
    }
    return it->second;
  };
  auto widthOf = [&](std::uint32_t style, const QString& text) {
    TStyleWidths& w = of(style);
    auto it = w.Texts.constFind(text);
    if (it != w.Texts.cend()) return *it;
    return *w.Texts.insert(text, w.Metrics->horizontalAdvance(text));
  };
  auto numberWidth = [&](std::uint32_t style, int r, int c) {
    TStyleWidths& w = of(style);
    const auto [it, added] = w.Numbers.try_emplace(std::bit_cast<std::uint64_t>(book.Number(r, c)), 0.0);
    if (added) it->second = w.Metrics->horizontalAdvance(view.ShownText(r, c));
    return it->second;
  };
  auto shareWidth = [&](std::uint32_t style) {
    TStyleWidths& w = of(style);
    if (w.Share < 0)
      for (const QString& sample : ShareSamples()) w.Share = std::max(w.Share, w.Metrics->horizontalAdvance(sample));
    return w.Share;
  };
  struct TWrapped {
    int Row;
    std::uint32_t Style;
    QString Text;
  };
  bool grew = false;
  for (int c = std::max(c1, 1); c <= c2; ++c) {
    if (book.ColHidden(c)) continue;
    double needed = 0;
    std::vector<TWrapped> wrapped;
    for (int r = 1; r <= book.LastRow(); ++r) {
      if (book.RowHidden(r)) continue;
      const std::uint32_t style = book.CurrentSheet().Style(r, c);
      const sheet::TCellFormat& format = book.Format().Styles.Format(style);
      const int type = std::abs(book.Type(r, c));
      if (type == sheet::ctNumber) {
        needed = std::max(needed, numberWidth(style, r, c));
        if (r > sharesFrom && format.NumberFormat.contains(u'%')) needed = std::max(needed, shareWidth(style));
      } else if (type == sheet::ctText && format.WrapText) {
        const QString text = book.Text(r, c);
        if (!text.trimmed().isEmpty()) wrapped.push_back({r, style, text});
      } else if (type != sheet::ctText && r > sharesFrom && format.NumberFormat.contains(u'%')) {
        needed = std::max(needed, shareWidth(style));
      }
    }
    // The text's box in the fewest pixels the column takes wherever it is scrolled.
    auto textBox = [&] { return view.Geometry().LeastTextPixels(c); };
    auto grow = [&](int textPixels) {
      const int missing = textPixels - textBox();
      if (missing <= 0) return false;
      book.SetColWidthTwips(c, c, book.ColWidthTwips(c) + std::max(1, int(std::ceil(missing / f))));
      grew = true;
      return true;
    };
    for (int round = 0; round < 8 && grow(int(std::ceil(needed))); ++round) {
    }
    // A wrapped text whose lines the row cannot hold goes on one line, a pixel at a time: the
    // layout breaks a line a little before its words' advance says.
    for (const TWrapped& w : wrapped) {
      const QFontMetricsF& m = *of(w.Style).Metrics;
      const int height = int(book.RowHeight(w.Row) * f); // the row's pixels, wherever it is scrolled
      if (height <= 0) continue;
      // Well within its cell on one line: no layout needed.
      if (widthOf(w.Style, w.Text) * 1.05 + 2 < textBox()) continue;
      for (int round = 0; round < 64; ++round) {
        const int box = std::max(1, textBox());
        if (m.boundingRect(QRectF(0, 0, box, 1e7), Qt::TextWordWrap, w.Text).height() <= height) break;
        if (m.boundingRect(QRectF(0, 0, 1e7, 1e7), Qt::TextWordWrap, w.Text).height() > height) break; // not one line either
        grow(round == 0 ? std::max(box + 1, int(std::ceil(m.horizontalAdvance(w.Text)))) : box + 1);
      }
    }
  }
  return grew;
}

// The pixels the widest word of a shown label (column 1) takes in the view, with its cell's margins:
// narrower, the label column would cut it whatever the wrap.
int WidestLabelWord(const sheet::TBook& book, const sheet::view::TBookView& view) {
  const double f = view.Geometry().PixelsPerTwip();
  if (f <= 0) return 0;
  QHash<std::uint32_t, QFontMetricsF> metrics;
  double widest = 0;
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r) || std::abs(book.Type(r, 1)) != sheet::ctText) continue;
    const std::uint32_t style = book.CurrentSheet().Style(r, 1);
    auto it = metrics.find(style);
    if (it == metrics.end()) it = metrics.insert(style, QFontMetricsF(ScreenFont(book.Format().Styles.Format(style).Font, f)));
    for (const QString& word : book.Text(r, 1).split(u' ', Qt::SkipEmptyParts)) widest = std::max(widest, it->horizontalAdvance(word));
  }
  return int(std::ceil(widest)) + 2 * sheet::view::CellPadPixels(f) + 1;
}

} // namespace zelvane::analysis
