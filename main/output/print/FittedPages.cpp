/*
 * Fits one output's print areas to the paper for the length of an object's life. The constructor
 * records the book's print area, titles and orientation. It then runs Fit, which may narrow the
 * label column, cuts each area into pages and writes them back as the print area. Next it runs
 * Stack, which places each page on the shared stacker, or breaks the stacker when areas are fitted
 * whole. The counter is raised by the pages the cut adds and lowered by those stacked. The
 * destructor puts back what was recorded and the label column's width.
 */
#include "main/output/print/FittedPages.h"

#include "main/output/print/PageCutting.h"
#include "main/output/print/PageFitting.h"
#include "main/output/print/PageOutput.h"
#include "main/output/print/PageSetup.h"
#include "main/output/print/PageStacking.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/view/PagePrinter.h"

#include <QSizeF>
#include <QStringList>

#include <algorithm>

namespace zelvane::print {

TFittedPages::TFittedPages(sheet::TBook& book, const IPageOutput& output, TPageCounter& counter, TPageStacker& stacker, bool stackAll,
                           bool followOn, bool keepSide, double points)
    : FBook(book), FArea(book.PrintArea()), FTitles(book.Print().PrintTitles), FLandscape(book.Print().Landscape), FKeepSide(keepSide),
      FPoints(points) {
  // The members above were read before Fit changes the book, so the destructor can restore them.
  Fit(output, counter);
  // Areas fitted whole print each on a page of its own.
  if (FPoints > 0) Stack(output, counter, stacker, stackAll, followOn);
  else stacker.Break();
}

// The label width is restored only when Fit narrowed it (FLabel stays 0 otherwise).
TFittedPages::~TFittedPages() {
  FBook.SetPrintArea(FArea);
  FBook.SetPrintTitles(FTitles);
  FBook.SetPrintLandscape(FLandscape);
  if (FLabel > 0) FBook.SetColWidthTwips(FLabel, FLabel, FLabelWidth);
}

void TFittedPages::Fit(const IPageOutput& output, TPageCounter& counter) {
  sheet::TBook& book = FBook;
  sheet::view::TPagePrinter printer(book, book.Sheet());
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const TPageFitter fitter(book, book.Sheet());
  // A label column wider than its labels of figures gives its room to the figures when the
  // areas are too wide for their page (on the side kept, the cut laid the labels out for it; areas
  // fitted whole keep their labels' column).
  if (!FKeepSide && FPoints > 0) {
    QSizeF printable;
    const TPageFitter& measure = fitter;
    // With no area or no printable size nothing is narrowed.
    if (!areas.empty() && output.PrintableTwips(book, printable)) {
      // The label column is the first title column when the book has some, else the one the fitter
      // finds in the first area.
      const int label = tc2 >= tc1 ? tc1 : measure.LabelColumn(areas.front());
      bool wide = false;
      for (const sheet::TArea& area : areas) {
        const sheet::view::TPrintBlock block{area, tr1, tr2, tc1, tc2};
        const double points = measure.SmallestFont(block);
        // Width at FPoints: a 12000-twip block whose smallest font is 8 pt, drawn with 6-point
        // text, takes 9000 twips; that is wide only if the printable width is less.
        wide = wide || (points > 0 && measure.BlockTwips(block).width() * FPoints / points > printable.width());
        if (wide) break;
      }
      int width = 0;
      if (wide)
        for (const sheet::TArea& area : areas) width = std::max(width, measure.LabelWidth(area, label));
      // The column is only ever narrowed, never widened; a measured width of 0 leaves it as it is.
      if (wide && width > 0 && width < book.ColWidthTwips(label)) {
        FLabel = label;
        FLabelWidth = book.ColWidthTwips(label);
        book.SetColWidthTwips(label, label, width);
      }
    }
  }
  struct TFit {
    QStringList Pages;
    int Labels1 = 0, Labels2 = -1;
  };
  auto fit = [&](TFit& out) {
    QSizeF printable;
    if (!output.PrintableTwips(book, printable)) return false;
    for (const sheet::TArea& area : areas) {
      const std::vector<sheet::view::TPrintPage> pages = fitter.Pages(sheet::view::TPrintBlock{area, tr1, tr2, tc1, tc2}, printable, FPoints);
      for (const sheet::view::TPrintPage& page : pages) {
        out.Pages << sheet::AreaName(page.Block.Range);
        // Label columns are taken from the pages only when the book has no title columns; the last
        // such page wins.
        if (tc2 < tc1 && page.Block.HasTitleCols()) {
          out.Labels1 = page.Block.TitleCol1;
          out.Labels2 = page.Block.TitleCol2;
        }
      }
    }
    return !out.Pages.isEmpty();
  };
  TFit chosen;
  // With no printable size or no page, the book and the counter are left untouched.
  if (!fit(chosen)) return;
  book.SetPrintArea(JoinPages(chosen.Pages));
  if (chosen.Labels2 >= chosen.Labels1 && chosen.Labels1 >= 1) {
    QStringList titles;
    titles << QStringLiteral("%1:%2").arg(sheet::ColumnLetters(chosen.Labels1), sheet::ColumnLetters(chosen.Labels2));
    // When label columns become titles, the book's title rows are kept next to them.
    if (tr2 >= tr1 && tr1 >= 1) titles << QStringLiteral("%1:%2").arg(tr1).arg(tr2);
    book.SetPrintTitles(JoinPages(titles));
  }
  // Only the pages beyond one per area are added: 3 areas cut into 5 pages add 2.
  counter.AddRangePages(int(chosen.Pages.size()) - int(areas.size()));
}

void TFittedPages::Stack(const IPageOutput& output, TPageCounter& counter, TPageStacker& stacker, bool stackAll, bool followOn) {
  QSizeF printable;
  // Without a printable size nothing is placed and no tops are recorded; the break makes the next
  // output start a fresh page.
  if (!output.PrintableTwips(FBook, printable)) {
    stacker.Break();
    return;
  }
  const sheet::view::TPagePrinter printer(FBook, FBook.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const TPageFitter fitter(FBook, FBook.Sheet());
  int stacked = 0;
  std::vector<sheet::view::TPrintBlock> blocks;
  // The blocks come from the print area that Fit has just written.
  for (const sheet::TArea& area : printer.PrintAreas()) blocks.push_back(PageBlock(area, tr1, tr2, tc1, tc2));
  const std::vector<double> scales = fitter.ElementScales(blocks, printable, FPoints);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const sheet::view::TPrintBlock& block = blocks[i];
    // The block's height is scaled to the size it is drawn at. Every block may go under the page
    // before with stackAll, but only the first with followOn.
    const double top = stacker.Place(fitter.BlockTwips(block).height() * scales[i], fitter.FilledRows(block, kShortPageRows),
                                     printable.height(), FBook.Print().Landscape, stackAll || (followOn && i == 0));
    FTops.push_back(top);
    // A top of 0 or more means the block shares a page, so one page fewer is counted.
    stacked += top >= 0 ? 1 : 0;
  }
  counter.AddRangePages(-stacked);
}

} // namespace zelvane::print
