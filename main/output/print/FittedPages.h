#pragma once
// The pages of one output fitted to the output's paper and stacked down it.
#include "main/output/print/PageFitting.h"

#include <QString>

#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

class IPageOutput;
class TPageCounter;
class TPageStacker;

// The pages of the print area as the output's paper takes them, on the side the book's page set-up
// gives (the run's): each area drawn as large as the page allows with body text of at least
// `points` (0: each area fitted whole to its page), the areas too large for that cut into groups of
// columns (with the row labels) or of rows. The pages with few rows then go under the page before
// where they fit (all the pages that fit with `stackAll`); areas fitted whole are not stacked. The run counts the pages added; the print
// area, titles and orientation come back after the output.
class TFittedPages {
public:
  TFittedPages(sheet::TBook& book, const IPageOutput& output, TPageCounter& counter, TPageStacker& stacker, bool stackAll,
               bool followOn = false, bool keepSide = false, double points = kSmallestPrintedPoints);
  TFittedPages(const TFittedPages&) = delete;
  TFittedPages& operator=(const TFittedPages&) = delete;
  // Each area's top on its page (twips), -1 for an area that starts a page.
  const std::vector<double>& Tops() const { return FTops; }
  ~TFittedPages();

private:
  void Fit(const IPageOutput& output, TPageCounter& counter);
  // With `followOn` the first page goes under the stacker's page wherever it fits whole.
  void Stack(const IPageOutput& output, TPageCounter& counter, TPageStacker& stacker, bool stackAll, bool followOn);

  sheet::TBook& FBook;
  QString FArea, FTitles;
  bool FLandscape, FKeepSide;
  double FPoints;
  int FLabel = 0, FLabelWidth = 0;
  std::vector<double> FTops;
};

} // namespace zelvane::print
