#pragma once
// Page numbering of a print run and the page set-up of a workbook: header and footer strings from the
// six parts, margins, centring and the scale of the "ZoomPDF" table.
#include "main/output/print/PrintOptions.h"

#include <QString>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

// The run's counters: the last page number used, the chapter number, and the areas of the range just
// prepared. Complete numbering counts what the complete dossier would print; continuous numbering
// counts what is printed.
class TPageCounter {
public:
  TPageCounter(int firstPage, bool continuous, bool covers)
      : FContinuous(continuous), FCovers(covers), FPageCounter(firstPage - 1) {}

  // A cover of `areas` areas (a chapter cover numbers the chapter); true when it counted.
  bool CountCover(bool printed, bool chapter, int areas = 1);
  // The identity page: one page.
  void CountIdentity(bool printed, int areas = 1);
  // Any other element: its areas.
  void CountElement(bool printed, int areas);

  // The areas of the range just prepared, once its print area is set.
  void SetRangePages(int areas) { FRangePages = areas; }
  // The output of the range just prepared gives `extra` pages more than its areas.
  void AddRangePages(int extra) {
    FRangePages += extra;
    FPageCounter += extra;
  }

  int PageCounter() const { return FPageCounter; }
  int ChapterCounter() const { return FChapterCounter; }
  int RangePages() const { return FRangePages; }
  // The number added to "&P" on the pages of the range just prepared.
  int PageOffset() const { return FPageCounter - FRangePages; }
  // The first page number of the range just prepared.
  int FirstPageOfRange() const { return PageOffset() + 1; }

private:
  bool FContinuous, FCovers;
  int FPageCounter;
  int FChapterCounter = 0;
  int FRangePages = 0;
};

// The areas of a print area: its references separated by the list separator (the whole text).
int CountAreas(const QString& printArea);

// "&B", "&I", "&U", "&S" for the style bits set, in that order.
QString InsereStyle(int style);
// The part's text as printed: a date part a non-breaking space and today's date; "&" doubled.
QString GetPartText(const TPartText& part);
// What the page set-up knows of the page when it builds the strings.
struct THeaderContext {
  int PageOffset = 0;  // PageCounter − RangePages
  QString PrintArea;   // of the book, as the engine returns it
  QString SheetName;
};
// "&L&" size styles text "&C&" … "&R&" … for the three parts from `first` (ptHeaderLeft or ptFooterLeft).
QString BuildHeaderFooter(const std::array<TPartText, ptCount>& parts, TPart first, const THeaderContext& context);

// The settings a page set-up writes, built without a book.
struct TPageSetup {
  QString Header, Footer;
  double Top = 0, Bottom = 0, Left = 0, Right = 0, HeaderMargin = 0, FooterMargin = 0; // inches
  bool CentreHorizontally = false, CentreVertically = false;
};
TPageSetup MakePageSetup(const TPrintOptions& options, const THeaderContext& context);

// The print scale of a book from the "ZoomPDF" table of the parameter book (400 when the book has no
// row, the table is missing or holds no number). Leaves the parameter book on its sheet.
int ZoomPdfScale(const sheet::TBook* book);

// InitBook: the page set-up of the book's current sheet for the range just counted.
void InitBook(sheet::TBook& book, const TPrintOptions& options, const TPageCounter& counter);

} // namespace zelvane::print
