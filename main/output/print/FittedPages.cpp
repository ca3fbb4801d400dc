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
                           bool followOn, bool keepSide)
    : FBook(book), FArea(book.PrintArea()), FTitles(book.Print().PrintTitles), FLandscape(book.Print().Landscape), FKeepSide(keepSide) {
  Fit(output, counter);
  Stack(output, counter, stacker, stackAll, followOn);
}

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
  // areas are too wide for their page (on the side kept, the cut laid the labels out for it).
  if (!FKeepSide) {
    QSizeF printable;
    const TPageFitter& measure = fitter;
    if (!areas.empty() && output.PrintableTwips(book, printable)) {
      const int label = tc2 >= tc1 ? tc1 : measure.LabelColumn(areas.front());
      bool wide = false;
      for (const sheet::TArea& area : areas) {
        const sheet::view::TPrintBlock block{area, tr1, tr2, tc1, tc2};
        const double points = measure.SmallestFont(block);
        wide = wide || (points > 0 && measure.BlockTwips(block).width() * kSmallestPrintedPoints / points > printable.width());
        if (wide) break;
      }
      int width = 0;
      if (wide)
        for (const sheet::TArea& area : areas) width = std::max(width, measure.LabelWidth(area, label));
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
    bool Cut = false; // an area cut into groups of columns
  };
  auto fit = [&](bool landscape, TFit& out) {
    book.SetPrintLandscape(landscape);
    QSizeF printable;
    if (!output.PrintableTwips(book, printable)) return false;
    for (const sheet::TArea& area : areas) {
      const std::vector<sheet::view::TPrintPage> pages = fitter.Pages(sheet::view::TPrintBlock{area, tr1, tr2, tc1, tc2}, printable);
      for (const sheet::view::TPrintPage& page : pages) {
        out.Pages << sheet::AreaName(page.Block.Range);
        if (page.Block.Range.Col2 != fitter.Trimmed(area).Col2 || page.Block.Range.Col1 != area.Col1) out.Cut = true;
        if (tc2 < tc1 && page.Block.HasTitleCols()) {
          out.Labels1 = page.Block.TitleCol1;
          out.Labels2 = page.Block.TitleCol2;
        }
      }
    }
    return !out.Pages.isEmpty();
  };
  TFit chosen;
  if (!fit(FLandscape, chosen)) {
    book.SetPrintLandscape(FLandscape);
    return;
  }
  bool landscape = FLandscape;
  if (chosen.Cut && !FKeepSide) {
    TFit other;
    if (fit(!FLandscape, other) && other.Pages.size() < chosen.Pages.size()) {
      chosen = other;
      landscape = !FLandscape;
    }
  }
  book.SetPrintLandscape(landscape);
  book.SetPrintArea(JoinPages(chosen.Pages));
  if (chosen.Labels2 >= chosen.Labels1 && chosen.Labels1 >= 1) {
    QStringList titles;
    titles << QStringLiteral("%1:%2").arg(sheet::ColumnLetters(chosen.Labels1), sheet::ColumnLetters(chosen.Labels2));
    if (tr2 >= tr1 && tr1 >= 1) titles << QStringLiteral("%1:%2").arg(tr1).arg(tr2);
    book.SetPrintTitles(JoinPages(titles));
  }
  counter.AddRangePages(int(chosen.Pages.size()) - int(areas.size()));
}

void TFittedPages::Stack(const IPageOutput& output, TPageCounter& counter, TPageStacker& stacker, bool stackAll, bool followOn) {
  QSizeF printable;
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
  for (const sheet::TArea& area : printer.PrintAreas()) blocks.push_back(PageBlock(area, tr1, tr2, tc1, tc2));
  const std::vector<double> scales = fitter.ElementScales(blocks, printable);
  for (size_t i = 0; i < blocks.size(); ++i) {
    const sheet::view::TPrintBlock& block = blocks[i];
    const double top = stacker.Place(fitter.BlockTwips(block).height() * scales[i], fitter.FilledRows(block, kShortPageRows),
                                     printable.height(), FBook.Print().Landscape, stackAll || (followOn && i == 0));
    FTops.push_back(top);
    stacked += top >= 0 ? 1 : 0;
  }
  counter.AddRangePages(-stacked);
}

} // namespace zelvane::print
