#pragma once
// The row labels of an output laid out for its paper: wrapped where they do not fit, widened where
// the pages leave room, and the identity page's columns as wide as their texts.
#include <functional>
#include <memory>
#include <vector>

namespace zelvane::sheet {
class TBook;
namespace view {
struct TPrintBlock;
}
}

namespace zelvane::print {

class IPageOutput;
class TWrappedLabels;

// Works on the run's wrapped labels: the labels it wraps stay wrapped until the run drops them.
class TLabelFitter {
public:
  TLabelFitter(const IPageOutput& output, std::unique_ptr<TWrappedLabels>& wrapped) : FOutput(output), FWrapped(wrapped) {}

  // The identity page as wide as the printable width: its label and value columns as wide as
  // their texts in the print font, the values wrapped within their column where the whole page
  // would print under the smallest size.
  void FitIdentityPage(sheet::TBook& book);
  // The labels of the print areas wrapped where they do not fit, unless the cut did it; the
  // headings the model wraps as tall as their lines.
  void WrapLabels(sheet::TBook& book);

private:
  // The label column of the print areas as wide as its labels on one line where every page has
  // that room beside its figures at the size it prints at: they need not wrap.
  void WidenLabels(sheet::TBook& book);
  // The pages of the book's print area, one an area, each without its trailing columns that show nothing.
  static std::vector<sheet::view::TPrintBlock> Blocks(const sheet::TBook& book);
  // The column of the print areas' row labels (the first title column when they repeat some).
  int LabelColumnOfAreas(const sheet::TBook& book) const;
  // The pages of the print area as they stand, their smallest text as each page prints it
  // (points), and the width (twips) every page leaves beside its table at the smallest size.
  struct TLayout {
    int Pages = 0;
    double Points = 0, Room = 0;
    bool Tall = false; // an area whose height limits its fit to the page
  };
  TLayout Layout(const sheet::TBook& book) const;
  // The labels wrapped again (`wrap` with the twips added to the label column) at a few widths up to
  // the room the pages leave across; the one with the largest text is kept.
  void WidenForLines(sheet::TBook& book, const std::function<void(int extra)>& wrap);

  const IPageOutput& FOutput;
  std::unique_ptr<TWrappedLabels>& FWrapped;
};

} // namespace zelvane::print
