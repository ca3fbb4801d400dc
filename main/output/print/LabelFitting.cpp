#include "main/output/print/LabelFitting.h"

#include "main/output/print/PageFitting.h"
#include "main/output/print/PageOutput.h"
#include "main/output/print/WrappedLabels.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/PagePrinter.h"

#include <QSizeF>

#include <algorithm>

namespace zelvane::print {

void TLabelFitter::FitIdentityPage(sheet::TBook& book) {
  QSizeF printable;
  if (!FOutput.PrintableTwips(book, printable)) return;
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  if (areas.size() != 1) return;
  const sheet::TArea& area = areas.front();
  const TPageFitter fitter(book, book.Sheet());
  const int label = fitter.LabelColumn(area);
  // The page is drawn as wide as its paper: the columns' widths at the smallest size fill it.
  const double points = fitter.SmallestFont(sheet::view::TPrintBlock{area, -1, -1, -1, -1});
  const int room = int(printable.width() * (points > 0 ? points / kSmallestPrintedPoints : 1));
  FWrapped = std::make_unique<TWrappedLabels>(book);
  int used = 0;
  bool capped = false;
  for (int c = area.Col1; c <= area.Col2; ++c) {
    if (book.ColHidden(c)) continue;
    int width = fitter.TextWidth(area, c);
    if (c < label || width == 0) {
      used += book.ColWidthTwips(c);
      continue;
    }
    // The last column takes what is left; its longer texts wrap.
    if (c == area.Col2 && width > room - used) {
      width = std::max(room - used, kNarrowestWrappedColumn);
      capped = true;
    }
    FWrapped->SetColumnWidth(c, width);
    used += width;
  }
  if (capped) FWrapped->Wrap(area.Row1, area.Row2, area.Col2, area.Col2);
}

void TLabelFitter::WrapLabels(sheet::TBook& book) {
  if (FWrapped) { // wrapped when the element's pages were cut
    FWrapped->Reapply();
  } else {
    auto wrap = [&](bool beforeFigures, int extra = 0) {
      FWrapped.reset();
      FWrapped = std::make_unique<TWrappedLabels>(book);
      WidenLabels(book);
      if (const int label = extra > 0 ? LabelColumnOfAreas(book) : 0; label >= 1)
        FWrapped->SetColumnWidth(label, book.ColWidthTwips(label) + extra);
      FWrapped->SetStopAtFigures(beforeFigures);
      FWrapped->WrapPrintAreas();
    };
    wrap(true);
    // Labels kept out of the columns of figures where that costs no size of text; else they run over
    // the empty cells of their row as the sheet shows them.
    bool beforeFigures = true;
    if (FWrapped->WrappedBeforeFigures()) {
      const double points = Layout(book).Points;
      wrap(false);
      beforeFigures = Layout(book).Points <= points * 1.005;
      if (beforeFigures) wrap(true);
    }
    // Headings wrapped in their cells make their rows taller: the label column takes the room the
    // pages leave across at the element's size, where its labels then need fewer lines.
    if (FWrapped->WrappedHeadings()) WidenForLines(book, [&](int extra) { wrap(beforeFigures, extra); });
  }
  FWrapped->FitNarrowColumns();
  FWrapped->FitHeadings();
}

int TLabelFitter::LabelColumnOfAreas(const sheet::TBook& book) const {
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const std::vector<sheet::TArea> areas = printer.PrintAreas();
  if (areas.empty()) return 0;
  return tc2 >= tc1 && tc1 >= 1 ? tc1 : TPageFitter(book, book.Sheet()).LabelColumn(areas.front());
}

std::vector<sheet::view::TPrintBlock> TLabelFitter::Blocks(const sheet::TBook& book) {
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  int tr1, tr2, tc1, tc2;
  printer.Titles(tr1, tr2, tc1, tc2);
  const TPageFitter fitter(book, book.Sheet());
  std::vector<sheet::view::TPrintBlock> blocks;
  for (const sheet::TArea& area : printer.PrintAreas()) blocks.push_back(PageBlock(fitter.Trimmed(area), tr1, tr2, tc1, tc2));
  return blocks;
}

TLabelFitter::TLayout TLabelFitter::Layout(const sheet::TBook& book) const {
  TLayout layout;
  QSizeF printable;
  if (!FOutput.PrintableTwips(book, printable)) return layout;
  const TPageFitter fitter(book, book.Sheet());
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  const std::vector<sheet::view::TPrintBlock> blocks = Blocks(book);
  layout.Pages = int(blocks.size());
  layout.Points = 0;
  layout.Room = printable.width();
  for (size_t i = 0; i < blocks.size(); ++i) {
    const QSizeF size = fitter.BlockTwips(blocks[i]);
    layout.Tall = layout.Tall || size.height() * printable.width() > size.width() * printable.height();
    const double points = fitter.SmallestFont(blocks[i]);
    if (points <= 0) continue;
    const double drawn = printer.BlockScale(blocks[i], printable) * points;
    layout.Points = layout.Points > 0 ? std::min(layout.Points, drawn) : drawn;
    // The width the page leaves at the smallest size.
    layout.Room = std::min(layout.Room, printable.width() * points / kSmallestPrintedPoints - size.width());
  }
  return layout;
}

void TLabelFitter::WidenForLines(sheet::TBook& book, const std::function<void(int extra)>& wrap) {
  const TLayout base = Layout(book);
  if (base.Pages == 0 || !base.Tall || base.Room < 100) return;
  // A few widths up to the room (short of the whole room: the widest pages stay above the smallest
  // size): the one with the largest text.
  int best = 0;
  TLayout chosen = base;
  for (const double share : {0.5, 0.75, 0.97}) {
    const int extra = int(base.Room * share);
    wrap(extra);
    const TLayout layout = Layout(book);
    if (layout.Points > chosen.Points * 1.005) {
      best = extra;
      chosen = layout;
    }
  }
  if (best != int(base.Room * 0.97)) wrap(best);
}

void TLabelFitter::WidenLabels(sheet::TBook& book) {
  QSizeF printable;
  if (!FOutput.PrintableTwips(book, printable)) return;
  const std::vector<sheet::view::TPrintBlock> blocks = Blocks(book);
  if (blocks.empty()) return;
  const TPageFitter fitter(book, book.Sheet());
  const sheet::view::TPagePrinter printer(book, book.Sheet());
  const int label = LabelColumnOfAreas(book);
  // The room every page leaves beside its table at the size it prints at (its fit, the book's print
  // scale at most).
  double room = printable.width();
  int needed = 0;
  for (const sheet::view::TPrintBlock& block : blocks) {
    if (!block.HasTitleCols() && fitter.LabelColumn(block.Range) != label) return;
    const QSizeF size = fitter.BlockTwips(block);
    const double points = fitter.SmallestFont(block), scale = printer.BlockScale(block, printable);
    if (points <= 0 || size.width() <= 0 || scale * points < kSmallestPrintedPoints) return;
    room = std::min(room, printable.width() / scale - size.width());
    needed = std::max(needed, FWrapped->OneLineWidth(block.Range.Row1, block.Range.Row2, label));
  }
  const int width = book.ColWidthTwips(label);
  if (needed > width && room > 0) FWrapped->SetColumnWidth(label, width + int(std::min<double>(needed - width, room)));
}

} // namespace zelvane::print
