/*
 * Turns the run's print options and page counts into a workbook's page set-up. The counter methods
 * advance the last page number and the chapter number and record the areas of the range just
 * prepared, so that PageOffset and FirstPageOfRange describe that range. BuildHeaderFooter
 * assembles the three-section header or footer codes from the parts, and MakePageSetup adds the
 * margins in inches and the centring flags. InitBook writes all of this, plus the "ZoomPDF" scale,
 * onto the book's current sheet, so the range must be counted before InitBook reads the counter.
 */
#include "main/output/print/PageSetup.h"

#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <algorithm>
#include <cmath>

namespace zelvane::print {

bool TPageCounter::CountCover(bool printed, bool chapter, int areas) {
  FRangePages = areas;
  // Complete numbering counts a cover only when covers are part of the run, printed or not.
  // Continuous numbering counts it only when it is printed. The range's areas are recorded even
  // when nothing is counted, so PageOffset stays right.
  const bool counts = (!FContinuous && FCovers) || (printed && FContinuous);
  if (!counts) return false;
  FPageCounter += 1;
  // The chapter number advances only for a chapter cover that counted.
  if (chapter) ++FChapterCounter;
  return true;
}

void TPageCounter::CountIdentity(bool printed, int areas) {
  FRangePages = areas;
  // Complete numbering reserves the identity page's number even when it is not printed.
  if (!FContinuous || printed) FPageCounter += 1;
}

void TPageCounter::CountElement(bool printed, int areas) {
  FRangePages = areas;
  // Every area is one page, so an element of 3 areas at counter 9 moves it to 12. PageOffset is
  // then 9, and its pages print as 10, 11 and 12.
  if (!FContinuous || printed) FPageCounter += areas;
}

int CountAreas(const QString& printArea) {
  // A blank print area has no areas, rather than one empty reference.
  if (printArea.trimmed().isEmpty()) return 0;
  int n = 0;
  // The separator comes from the current format settings. Empty parts are skipped, so with ";" as
  // separator, "A1:B2;;C3:D4;" counts 2.
  for (const QString& part : printArea.split(text::FormatSettings().ListSeparator))
    if (!part.trimmed().isEmpty()) ++n;
  return n;
}

QString InsereStyle(int style) {
  QString s;
  if (style & PartStyle::Bold) s += QStringLiteral("&B");
  if (style & PartStyle::Italic) s += QStringLiteral("&I");
  if (style & PartStyle::Underline) s += QStringLiteral("&U");
  if (style & PartStyle::Strikeout) s += QStringLiteral("&S");
  return s;
}

namespace {
// A "&" of a part's text prints as typed: read as a code it would lose the text after it.
QString Escaped(QString text) { return text.replace(QLatin1Char('&'), QStringLiteral("&&")); }
} // namespace

QString GetPartText(const TPartText& part) {
  if (part.Style & PartStyle::Date) return QChar(0xA0) + TodayText();
  return Escaped(part.Text);
}

QString BuildHeaderFooter(const std::array<TPartText, ptCount>& parts, TPart first, const THeaderContext& context) {
  // Each section code is followed by the part's font size: the trailing "&" joins the number
  // appended below, as in "&L&10".
  static const char* const kSections[3] = {"&L&", "&C&", "&R&"};
  QString out;
  for (int i = 0; i < 3; ++i) {
    const TPartText& part = parts[size_t(first + i)];
    QString text = GetPartText(part);
    // These three checks run in order, so when several bits are set, the area name wins over the
    // page number, which wins over the sheet title.
    if (part.Style & PartStyle::SheetTitle) text = Escaped(context.SheetName);
    // "&P" is the page within the range; adding the offset gives the run's number, so "&P+9"
    // prints 10 on the range's first page.
    if (part.Style & PartStyle::PageNumber) text = shared::LanguageText(7510, "Page") + QStringLiteral(" &P+") + QString::number(context.PageOffset);
    if (part.Style & PartStyle::AreaName) text = Escaped(context.PrintArea);
    out += QLatin1String(kSections[i]) + QString::number(PartStyle::Size(part.Style)) + InsereStyle(part.Style) + text;
  }
  return out;
}

TPageSetup MakePageSetup(const TPrintOptions& o, const THeaderContext& context) {
  TPageSetup s;
  s.Header = BuildHeaderFooter(o.Parts, ptHeaderLeft, context);
  s.Footer = BuildHeaderFooter(o.Parts, ptFooterLeft, context);
  // The options hold margins in millimetres, and the page set-up wants inches: 19 mm gives 0.748.
  auto inches = [&o](TMargin m) { return o.Margins[m] / 25.4; };
  s.Top = inches(mgTop);
  s.Bottom = inches(mgBottom);
  s.Left = inches(mgLeft);
  s.Right = inches(mgRight);
  s.HeaderMargin = inches(mgHeader);
  s.FooterMargin = inches(mgFooter);
  s.CentreHorizontally = o.CentreHorizontally;
  s.CentreVertically = o.CentreVertically;
  return s;
}

int ZoomPdfScale(const sheet::TBook* book) {
  using namespace shared;
  const TBookRef params = GetBookByIndex(biParams);
  if (!book || !params) return 400;
  int row = -1;
  // Each known book has its own row of the table. The history book uses row 0 or 1 by the module
  // setting, and the parameter book itself gets row 5 unless it is on sheet 15.
  if (book == GetBookByIndex(biHistory).get()) row = Modules().NormalHistory ? 0 : 1;
  else if (book == GetBookByIndex(biAnnual).get()) row = 2;
  else if (book == GetBookByIndex(biDecision).get()) row = 3;
  else if (book == GetBookByIndex(biTreasury).get()) row = 4;
  else if (book == params.get() && params->Sheet() != 15) row = 5;
  if (row < 0) return 400;
  // Selecting the named table can change the parameter book's sheet. The sheet is restored after
  // the try block, also when reading throws.
  const int keep = params->Sheet();
  int scale = 400;
  try {
    params->SetSelection(QStringLiteral("ZoomPDF"));
    const sheet::TArea area = params->SelectionArea();
    // The scale sits one column right of the table's first column, on the book's row.
    const sheet::TValue v = params->CurrentSheet().Value(area.Row1 + row, area.Col1 + 1);
    if (v.IsNumber()) scale = int(std::lround(v.AsNumber()));
  } catch (const std::exception&) {
  }
  params->SetSheet(keep);
  // A read 0 prints at 10, and 500 at 400.
  return std::clamp(scale, 10, 400);
}

void InitBook(sheet::TBook& book, const TPrintOptions& options, const TPageCounter& counter) {
  // The header context takes the counter's offset for the range just counted and the current
  // sheet's name.
  const TPageSetup s = MakePageSetup(options, THeaderContext{counter.PageOffset(), book.PrintArea(), book.SheetName(book.Sheet())});
  book.SetPrintHeader(s.Header);
  book.SetPrintFooter(s.Footer);
  book.SetPrintMargins(s.Left, s.Right, s.Top, s.Bottom, s.HeaderMargin, s.FooterMargin);
  book.SetPrintCenter(s.CentreHorizontally, s.CentreVertically);
  book.SetPrintScale(ZoomPdfScale(&book), true, 1, 1);
}

} // namespace zelvane::print
