#pragma once
// Automatic page cutting of a printed range: blocks of whole rows that fit the paper, cut at the rows
// the model marks in its code column ("1" a forced break before the row, "0" an allowed one).
#include <QString>
#include <QStringList>
#include <vector>

#include <functional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

// What the cutting needs to know of the book and the run.
struct TCutContext {
  int BookIndex = -1;          // shared::TBookIndex of the book
  bool GeneralFactors = false; // the general-factors window (cutting on sheet 3)
  bool Landscape = false;
  int LastColumn = 15;         // block's last column for the valuation book
  bool AutoRowHeights = true;  // the main window's automatic row heights
  double Margins = -1; // top and bottom margins of the run's pages (inches); below 0 the book's
};

// Row heights before measuring: history heights (82000), annual heights (30000) on the annual
// book's sheet 1 for the other books, nothing for the valuation book.
void PrepareRowHeights(sheet::TBook& book, const TCutContext& context);

class TPageCutter {
public:
  TPageCutter(sheet::TBook& book, const TCutContext& context) : FBook(book), FContext(context) {}
  // CutPages: the page references of RangeName, cut at the markers of the column coded CodeText.
  // Throws ESheetError when the range does not exist.
  QStringList CutPages(const QString& rangeName, const QString& codeText);
  // The page height limit of the last cut (twips).
  int Limit() const { return FLimit; }
  // Called with the range's rows, its label column and its last column once the row heights are
  // set and before they are measured: the rows may grow (labels wrapped on paper).
  std::function<void(int first, int end, int labelColumn, int lastColumn)> BeforeMeasure;

private:
  void AddPageRange(int first, int last);
  int Height(int first, int last) const;
  bool Blank(int row) const;
  void MeasureRows(int first, int end);

  sheet::TBook& FBook;
  TCutContext FContext;
  int FFirstCol = 1, FLastCol = 15, FLimit = 0;
  // Tops of the range's rows from its first row (twips), so that a block's height is one subtraction.
  int FTopsFirst = 0;
  std::vector<long long> FTops;
  QStringList FPages;
};

// The rows after the last break (PS the page start, LC the last allowed break, S and E the range):
// one page down to the last filled visible row when it fits or nothing was cut yet, else two pages
// cut at LC.
void AddFinalPage(int ps, int lc, int first, int end, int limit, const std::function<int(int, int)>& height,
                  const std::function<bool(int)>& blank, const std::function<void(int, int)>& add);

// The page list joined with the list separator, as a print area.
QString JoinPages(const QStringList& pages);

} // namespace zelvane::print
