#pragma once
// Where the page layout puts a table's rows, worked out from each cell's lines at its column's
// width, without laying the document out: a row that does not fit its page goes whole to the next.
// Tables of collapsed borders, or of separate borders with neither table border nor cell spacing.
#include <vector>

class QTextDocument;
class QTextTable;
class QTextBlock;

namespace zelvane::richtext {

class TTableFlow {
public:
  struct TRowPlace {
    double Top = 0, Bottom = 0; // of the row's texts, in layout pixels
  };
  explicit TTableFlow(const QTextDocument& doc);
  // The rows of `table` laid out from `y`, the end of what comes before; `y` becomes its end.
  std::vector<TRowPlace> Place(QTextTable& table, double& y) const;
  // The top of the page after the one holding `y`.
  double NextPage(double y) const;
  // The height of the lines of an empty or one-line block.
  double LineHeight(const QTextBlock& block) const;

private:
  const QTextDocument& FDoc;
  double FPage; // page height, in the layout's 1/64 pixel steps
};

} // namespace zelvane::richtext
