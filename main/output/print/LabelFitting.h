#pragma once
// The row labels of an output laid out for its paper: wrapped where they do not fit, widened where
// the pages leave room, and the identity page's columns as wide as their texts.
#include <functional>
#include <memory>

namespace zelvane::sheet {
class TBook;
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
  // The smallest text of the print area's pages at the element's one scale, in points; 0 when none.
  double ElementPoints(const sheet::TBook& book) const { return Layout(book).Points; }

private:
  // The label column of the print areas as wide as its labels on one line where every page has
  // that room beside its figures at the size it prints at: they need not wrap.
  void WidenLabels(sheet::TBook& book);
  // The pages of the book's print area on the output's paper as it stands.
  int PrintedPages(const sheet::TBook& book) const;
  // The column of the print areas' row labels (the first title column when they repeat some).
  int LabelColumnOfAreas(const sheet::TBook& book) const;
  // The pages of the print area as they stand, their smallest text at the element's one scale
  // (points), and the width (twips) every page leaves beside its table at the smallest size.
  struct TLayout {
    int Pages = 0;
    double Points = 0, Room = 0;
    bool Tall = false; // an area cut into groups of rows
  };
  TLayout Layout(const sheet::TBook& book) const;
  // The labels wrapped again (`wrap` with the twips added to the label column) at a few widths up to
  // the room the pages leave across; the one with the fewest pages, then the largest text, is kept.
  void WidenForLines(sheet::TBook& book, const std::function<void(int extra)>& wrap);

  const IPageOutput& FOutput;
  std::unique_ptr<TWrappedLabels>& FWrapped;
};

} // namespace zelvane::print
