/*
 * Turns a sheet's print settings into pages and paints them. Pages reads the print areas and the
 * repeated titles from the settings' text and picks a scale for each area. It then cuts the area's
 * rows and columns into runs that fit the printable size and keeps each row-by-column piece that
 * has something to print. Print sets the device's orientation and zero margins and computes the
 * pages from the full paper size in twips. It paints each page's body through the range renderer,
 * then its header and footer from the codes in the settings' Header and Footer text. Sizes stay in
 * twips until painting, where the device's logical DPI turns them into pixels; RenderRangeImage
 * uses the same renderer to draw one block into an image.
 */
#include "platform/sheet/view/PagePrinter.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zelvane::sheet::view {

namespace {

// There are 1440 twips to the inch; the settings give margins in inches, and they are multiplied
// by this.
constexpr double kTwipsPerInch = 1440.0;

// "Bilan!$A$1:$H$40" -> the area, sheet qualifier and "$" dropped.
bool ReadArea(QString text, TArea& area) {
  text = text.trimmed();
  // Only the text after the last '!' is kept, so a sheet name is dropped even if it holds a '!'
  // itself.
  const int bang = text.lastIndexOf(QLatin1Char('!'));
  if (bang >= 0) text = text.mid(bang + 1);
  text.remove(QLatin1Char('$'));
  // A '..' range separator is accepted as well: "A1..H40" reads as A1:H40.
  text.replace(QLatin1String(".."), QLatin1String(":"));
  return ParseAreaName(text, area);
}

QStringList SplitAreas(const QString& text) {
  // Areas may be separated by commas or semicolons; empty pieces, such as one after a trailing
  // comma, are skipped.
  static const QRegularExpression separators(QStringLiteral("[,;]"));
  return text.split(separators, Qt::SkipEmptyParts);
}

} // namespace

// Cuts lines first..last greedily into runs whose scaled sizes fit in room, starting a new run at
// the line that would overflow. Example: sizes 300, 300 and 300 at scale 1 with a room of 700: 600
// fits, 900 exceeds 700.5, so the runs are the first two lines and then the third.
std::vector<std::pair<int, int>> CutLines(const TAxis& axis, int first, int last, double room, double scale) {
  std::vector<std::pair<int, int>> parts;
  int start = first;
  double run = 0;
  for (int i = first; i <= last; ++i) {
    const double s = axis.Size(i) * scale;
    // The run > 0 test gives every run at least one line, even a line larger than room on its own;
    // the extra 0.5 absorbs rounding.
    if (run > 0 && run + s > room + 0.5) {
      parts.push_back({start, i - 1});
      start = i;
      run = 0;
    }
    run += s;
  }
  parts.push_back({start, last});
  return parts;
}

// Reads header or footer codes into three sections, left, centre and right, each holding a list of
// runs. Plain text goes into the run in progress, and each style, size or section code closes that
// run first, so every run has one style throughout.
THeaderText ParseHeader(const QString& text, int page, int pages, const QString& book, const QString& sheet) {
  THeaderText out;
  int section = 1; // centre until a section code
  THeaderRun run;
  auto flush = [&] {
    if (!run.Text.isEmpty()) out.Sections[section].push_back(run);
    run.Text.clear();
  };
  for (int i = 0; i < text.size(); ++i) {
    const QChar ch = text[i];
    // A '&' as the last character has no code after it and is printed as itself.
    if (ch != QLatin1Char('&') || i + 1 >= text.size()) {
      run.Text += ch;
      continue;
    }
    const QChar code = text[++i].toUpper();
    // "&" followed by digits sets the point size of what follows, clamped to 1..409: "&14Total"
    // gives "Total" at 14 points.
    if (code.isDigit()) {
      int j = i;
      while (j < text.size() && text[j].isDigit()) ++j;
      flush();
      run.SizePoints = std::clamp(text.mid(i, j - i).toInt(), 1, 409);
      // i is left on the last digit, so the loop's ++i moves past the number.
      i = j - 1;
      continue;
    }
    switch (code.unicode()) {
    case 'L': case 'C': case 'R': {
      flush();
      section = code == QLatin1Char('L') ? 0 : code == QLatin1Char('C') ? 1 : 2;
      // A section code also resets the size and every style to the values THeaderRun is built
      // with.
      run = THeaderRun{};
      break;
    }
    // Style codes toggle: "&B" turns bold on and a second "&B" turns it off.
    case 'B': flush(); run.Bold = !run.Bold; break;
    case 'I': flush(); run.Italic = !run.Italic; break;
    case 'U': flush(); run.Underline = !run.Underline; break;
    case 'S': flush(); run.Strikeout = !run.Strikeout; break;
    case 'P': {
      int number = page;
      int j = i + 1;
      // &P may carry an offset: on page 3, "&P+10" prints 13 and "&P-1" prints 2. A sign with no
      // digits after it is not consumed and prints as text.
      if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
        int k = j + 1;
        while (k < text.size() && text[k].isDigit()) ++k;
        if (k > j + 1) {
          const int n = text.mid(j + 1, k - j - 1).toInt();
          number += text[j] == QLatin1Char('+') ? n : -n;
          i = k - 1;
        }
      }
      run.Text += QString::number(number);
      break;
    }
    case 'N': run.Text += QString::number(pages); break;
    case 'D': run.Text += QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")); break;
    case 'T': run.Text += QTime::currentTime().toString(QStringLiteral("HH:mm")); break;
    case 'F': run.Text += book; break;
    case 'A': run.Text += sheet; break;
    // "&&" prints one ampersand.
    case '&': run.Text += QLatin1Char('&'); break;
    default: break; // unknown codes print nothing
    }
  }
  flush();
  return out;
}

TPagePrinter::TPagePrinter(const TBook& book, int sheet) : FBook(&book), FSheet(sheet), FRenderer(book, sheet) {
  // The settings come from the sheet's extras if it has any; otherwise FSettings keeps the values
  // it is built with.
  const TSheetExtras* extras = book.Format().FindSheet(book.SheetObject(sheet));
  if (extras) FSettings = extras->Print;
}

std::vector<TArea> TPagePrinter::PrintAreas() const {
  std::vector<TArea> areas;
  const TSheet& sheet = FBook->SheetObject(FSheet);
  // Pieces that do not parse as an area are skipped.
  for (const QString& part : SplitAreas(FSettings.PrintArea)) {
    TArea a;
    if (!ReadArea(part, a)) continue;
    // Whole rows or columns stop at the used area.
    a.Row2 = std::min(a.Row2, std::max(a.Row1, sheet.LastRow()));
    a.Col2 = std::min(a.Col2, std::max(a.Col1, sheet.LastCol()));
    areas.push_back(a);
  }
  // With no readable print area, the used range from row 1, column 1 to the last used cell prints;
  // a sheet whose LastRow or LastCol is 0 gets no area and so no pages.
  if (areas.empty() && sheet.LastRow() > 0 && sheet.LastCol() > 0) areas.push_back(TArea{1, 1, sheet.LastRow(), sheet.LastCol()});
  return areas;
}

// Reads the repeated titles from PrintTitles; a row2 or col2 of -1 means there are none. A piece
// spanning every column gives title rows, a piece spanning every row gives title columns, and
// other pieces are ignored. When several pieces of a kind are given, the last one wins.
void TPagePrinter::Titles(int& row1, int& row2, int& col1, int& col2) const {
  row1 = col1 = 0;
  row2 = col2 = -1;
  for (const QString& part : SplitAreas(FSettings.PrintTitles)) {
    TArea a;
    if (!ReadArea(part, a)) continue;
    if (a.Col1 == 1 && a.Col2 == kMaxCols) {
      row1 = a.Row1;
      row2 = a.Row2;
    } else if (a.Row1 == 1 && a.Row2 == kMaxRows) {
      col1 = a.Col1;
      col2 = a.Col2;
    }
  }
}

double TPagePrinter::BlockScale(const TPrintBlock& block, QSizeF printable) const {
  // The scale is a percentage clamped to 10..400, so 75 becomes 0.75.
  double scale = std::clamp(FSettings.Scale, 10, 400) / 100.0;
  if (FSettings.FitToPage) {
    const QSizeF size = FRenderer.BlockTwips(block);
    // Fitting only shrinks the scale: a printable width of 10800 twips with FitWide 1 and a block
    // 14400 twips wide gives 0.75, which is used if it is below the set scale. A FitWide or
    // FitTall of 0 leaves that direction unfitted.
    if (FSettings.FitWide > 0 && size.width() > 0) scale = std::min(scale, printable.width() * FSettings.FitWide / size.width());
    if (FSettings.FitTall > 0 && size.height() > 0) scale = std::min(scale, printable.height() * FSettings.FitTall / size.height());
  }
  // The floor of 0.01 keeps the scale positive even when the margins leave no printable room.
  return std::max(scale, 0.01);
}

std::vector<TPrintPage> TPagePrinter::Pages(QSizeF paper) const {
  // Paper sizes are in twips while margins are in inches: margins of 0.75 inch on each side take
  // 2160 twips off the width.
  const QSizeF printable(paper.width() - (FSettings.MarginLeft + FSettings.MarginRight) * kTwipsPerInch,
                         paper.height() - (FSettings.MarginTop + FSettings.MarginBottom) * kTwipsPerInch);
  int tr1, tr2, tc1, tc2;
  Titles(tr1, tr2, tc1, tc2);
  const TSheetLayout& layout = FRenderer.Layout();
  TAxis rows(layout, true), cols(layout, false);
  std::vector<TPrintPage> pages;
  for (const TArea& area : PrintAreas()) {
    const TPrintBlock whole{area, tr1, tr2, tc1, tc2};
    const double scale = BlockScale(whole, printable);
    // The room taken by repeated titles is taken off every page of the area, scaled like the
    // cells.
    const double titleH = whole.HasTitleRows() ? double(rows.Span(tr1, tr2)) * scale : 0;
    const double titleW = whole.HasTitleCols() ? double(cols.Span(tc1, tc2)) * scale : 0;
    // The room is at least 1 twip, so titles or margins that fill the page still give one line per
    // page instead of a negative room.
    const auto rowParts = CutLines(rows, area.Row1, area.Row2, std::max(1.0, printable.height() - titleH), scale);
    const auto colParts = CutLines(cols, area.Col1, area.Col2, std::max(1.0, printable.width() - titleW), scale);
    // Pages go down the row runs of one column band before moving right to the next band.
    for (const auto& c : colParts)
      for (const auto& r : rowParts) {
        TPrintPage page{whole};
        page.Block.Range = TArea{r.first, c.first, r.second, c.second};
        // Titles that the page shows itself are not repeated above it.
        if (page.Block.HasTitleRows() && r.first <= tr2) page.Block.TitleRow2 = -1;
        if (page.Block.HasTitleCols() && c.first <= tc2) page.Block.TitleCol2 = -1;
        // Pieces with nothing to print are dropped, so page numbers count only the pages that
        // print.
        if (HasContent(page.Block.Range)) pages.push_back(page);
      }
  }
  return pages;
}

// Returns true when a visible cell in range holds a value (text only if it is not empty), has a
// fill pattern (ignored in black and white) or has a border on any side, or when a visible object
// is anchored to a cell in range.
bool TPagePrinter::HasContent(const TArea& range) const {
  const TSheet& sheet = FBook->SheetObject(FSheet);
  const TSheetLayout& layout = FRenderer.Layout();
  const TStyleTable& styles = FBook->Format().Styles;
  for (int c = range.Col1; c <= range.Col2; ++c) {
    if (layout.ColHidden(c)) continue;
    for (int r = range.Row1; r <= range.Row2; ++r) {
      const TCellSlot* slot = sheet.Slot(r, c);
      // Cells without a slot and cells in hidden rows are passed over; hidden columns were skipped
      // above.
      if (!slot || layout.RowHidden(r)) continue;
      if (slot->Kind == TValueKind::Text ? !sheet.Value(r, c).AsText().isEmpty() : slot->Kind != TValueKind::Empty) return true;
      const TCellFormat& f = styles.Format(slot->Style);
      if (!FSettings.BlackAndWhite && f.Fill.Pattern != 0) return true;
      for (const TBorderSide& b : f.Borders)
        if (b.Style != 0) return true;
    }
  }
  // Objects are walked from ObjFirst until ObjNext gives 0, and each one counts by the cell that
  // ObjCell gives for it.
  for (int id = FBook->ObjFirst(FSheet); id != 0; id = FBook->ObjNext(id)) {
    if (!FBook->ObjVisible(id)) continue;
    int row = 0, col = 0;
    FBook->ObjCell(id, row, col);
    if (row >= range.Row1 && row <= range.Row2 && col >= range.Col1 && col <= range.Col2) return true;
  }
  return false;
}

void TPagePrinter::PaintFitted(QPainter& p, const QRect& target, double dpi, const TPrintBlock& block) {
  // At 600 dpi one pixel is 2.4 twips; the target is converted to twips so that BlockScale
  // compares it with the block's twips.
  const double twipsPerPixel = kTwipsPerInch / dpi;
  const double scale = BlockScale(block, QSizeF(target.width() * twipsPerPixel, target.height() * twipsPerPixel));
  // PixelsPerTwip takes the scale as a percentage.
  const double f = PixelsPerTwip(dpi, scale * 100);
  const QSizeF size = FRenderer.BlockTwips(block) * f;
  QPoint origin = target.topLeft();
  // Centring only adds space: a block larger than the target stays at the top-left corner and is
  // clipped.
  if (FSettings.CenterHorizontally) origin.rx() += std::max(0, int((target.width() - size.width()) / 2));
  if (FSettings.CenterVertically) origin.ry() += std::max(0, int((target.height() - size.height()) / 2));
  TRenderOptions options;
  options.GridLines = FSettings.GridLines;
  options.NoColor = FSettings.BlackAndWhite;
  // save and restore keep this clip from cutting the header and footer, which are painted later
  // with the same painter.
  p.save();
  p.setClipRect(target, Qt::IntersectClip);
  FRenderer.PaintBlock(p, origin, f, block, options);
  p.restore();
}

namespace {

void PaintHeaderText(QPainter& p, const QRect& band, double dpi, const THeaderText& header, bool top) {
  for (int s = 0; s < 3; ++s) {
    const auto& runs = header.Sections[s];
    if (runs.empty()) continue;
    // Measure the section, then place it left, centred or right.
    std::vector<QFont> fonts;
    double width = 0, height = 0;
    for (const THeaderRun& run : runs) {
      QFont font(QStringLiteral("Arial"));
      // Converts points to pixels at the device's dpi: 10 points at 600 dpi is 83.3, rounded to
      // 83.
      font.setPixelSize(std::max(1, int(std::lround(run.SizePoints * dpi / 72.0))));
      font.setBold(run.Bold);
      font.setItalic(run.Italic);
      font.setUnderline(run.Underline);
      font.setStrikeOut(run.Strikeout);
      QFontMetricsF fm(font);
      width += fm.horizontalAdvance(run.Text);
      height = std::max(height, fm.height());
      fonts.push_back(font);
    }
    // The left section starts at the band's left edge, the centre one is centred on its middle and
    // the right one ends at its right edge; each section is placed on its own.
    double x = s == 0 ? band.left() : s == 1 ? band.center().x() - width / 2 : band.right() - width;
    // A header hangs from the band's top and a footer sits on its bottom, measured by the tallest
    // run in the section.
    const double y = top ? band.top() : band.bottom() - height;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      p.setFont(fonts[i]);
      p.setPen(Qt::black);
      QFontMetricsF fm(fonts[i]);
      // drawText places text on its baseline, so the ascent is added to the top.
      p.drawText(QPointF(x, y + fm.ascent()), runs[i].Text);
      x += fm.horizontalAdvance(runs[i].Text);
    }
  }
}

} // namespace

void PaintHeaderFooter(QPainter& p, const QRect& paper, double dpi, const TPrintSettings& settings, int index, int count,
                       const QString& book, const QString& sheet) {
  auto inches = [dpi](double v) { return int(std::lround(v * dpi)); };
  // The band runs from the header margin down to the footer margin rather than between the cell
  // margins, and is inset by the left and right page margins.
  const QRect band = paper.adjusted(inches(settings.MarginLeft), inches(settings.MarginHeader), -inches(settings.MarginRight),
                                    -inches(settings.MarginFooter));
  if (!settings.Header.isEmpty()) PaintHeaderText(p, band, dpi, ParseHeader(settings.Header, index, count, book, sheet), true);
  if (!settings.Footer.isEmpty()) PaintHeaderText(p, band, dpi, ParseHeader(settings.Footer, index, count, book, sheet), false);
}

void TPagePrinter::PaintBody(QPainter& p, const QRect& paper, double dpi, const TPrintPage& page) {
  auto inches = [dpi](double v) { return int(std::lround(v * dpi)); };
  const QRect printable = paper.adjusted(inches(FSettings.MarginLeft), inches(FSettings.MarginTop), -inches(FSettings.MarginRight),
                                         -inches(FSettings.MarginBottom));
  PaintFitted(p, printable, dpi, page.Block);
}

void TPagePrinter::PaintPage(QPainter& p, const QRect& paper, double dpi, const TPrintPage& page, int index, int count) {
  // The body is painted first, then the header and footer.
  PaintBody(p, paper, dpi, page);
  PaintHeaderFooter(p, paper, dpi, FSettings, index, count, FBook->TableName(), FBook->SheetName(FSheet));
}

int TPagePrinter::Print(QPagedPaintDevice& device) {
  device.setPageOrientation(FSettings.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The device's margins are zeroed so the settings' margins are the only ones, and fullRectPoints
  // then covers the whole paper.
  device.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
  const QRectF full = device.pageLayout().fullRectPoints();
  // Points are converted to twips by multiplying by 20.
  const std::vector<TPrintPage> pages = Pages(QSizeF(full.width() * 20, full.height() * 20));
  // Returns 0 when nothing prints, before the painter starts, and -1 if the painter cannot begin.
  if (pages.empty()) return 0;
  QPainter p(&device);
  if (!p.isActive()) return -1;
  const double dpi = device.logicalDpiX();
  // The paper size in device pixels: a width of 595 points at 300 dpi gives 2479.
  const QRect paper(0, 0, int(std::lround(full.width() / 72.0 * dpi)), int(std::lround(full.height() / 72.0 * dpi)));
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) device.newPage();
    // Page numbers for the header and footer count from 1, and the total is passed alongside.
    PaintPage(p, paper, dpi, pages[i], int(i) + 1, int(pages.size()));
  }
  return int(pages.size());
}

QImage RenderRangeImage(const TBook& book, int sheet, const TPrintBlock& block, double scale, double dpi, const TRenderOptions& options) {
  TRangeRenderer renderer(book, sheet);
  const double f = PixelsPerTwip(dpi, scale);
  const QSizeF twips = renderer.BlockTwips(block);
  // The image is at least 1 by 1 pixel, so an empty block still gives a valid image.
  QImage image(std::max(1, int(std::lround(twips.width() * f))), std::max(1, int(std::lround(twips.height() * f))),
               QImage::Format_RGB32);
  // Converts dpi to dots per metre: 96 dpi gives 3780.
  image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
  image.setDotsPerMeterY(int(std::lround(dpi / 0.0254)));
  // The pixels of a new QImage are not initialised, so the image is filled with white before the
  // block is painted.
  image.fill(Qt::white);
  QPainter p(&image);
  renderer.PaintBlock(p, QPoint(0, 0), f, block, options);
  return image;
}

} // namespace zelvane::sheet::view
