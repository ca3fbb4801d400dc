#pragma once
// Where the pages put a table's rows, worked out from each cell's lines at its column's width,
// without laying the document out: a row that does not fit its page goes whole to the next, as
// the page map cuts the flow. Places count pages stacked without gaps: page n holds
// [(n - 1) * page height, n * page height).
// Tables of collapsed borders, or of separate borders with neither table border nor cell spacing.
#include <QString>
#include <map>
#include <tuple>
#include <vector>

class QTextDocument;
class QTextTable;
class QTextBlock;
class QTextOption;

namespace zelvane::richtext {

// A line of a block as the page layout puts it.
struct TFlowLine {
  double Step = 0;   // what the line adds to the flow
  double Height = 0; // what must fit above the page bottom
  bool Last = false; // of its paragraph, which ends no higher than its bottom
};

class TTableFlow {
public:
  struct TRowPlace {
    double Top = 0, Bottom = 0; // of the row's texts, in layout pixels
  };
  // `pageHeight`: of the body, in layout pixels.
  TTableFlow(const QTextDocument& doc, double pageHeight);
  // The rows of `table` laid out from `y`, the end of what comes before; `y` becomes its end.
  std::vector<TRowPlace> Place(QTextTable& table, double& y) const;
  // Where what breaks the page before it goes after `y`, the end of what comes before: the top of
  // the next page, or `y` on a page still empty.
  double NextPage(double y) const;
  // The page (from 1) holding `y`, and its top.
  int PageOf(double y) const;
  double PageTop(double y) const;
  // The height of the lines of an empty or one-line block.
  double LineHeight(const QTextBlock& block) const;

private:
  // The lines of a block at a width; a block of one run is laid out once for its text, formats and
  // width, texts coming back in a table (amounts, dashes, empty cells).
  const std::vector<TFlowLine>& Lines(const QTextBlock& block, double width, const QTextOption& base) const;

  const QTextDocument& FDoc;
  double FPage; // page height, in the layout's 1/64 pixel steps
  mutable std::map<std::tuple<QString, int, int, double>, std::vector<TFlowLine>> FLines;
  mutable std::vector<TFlowLine> FUnkept; // the lines of a block of several runs
};

} // namespace zelvane::richtext
