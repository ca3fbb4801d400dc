#pragma once
// The columns' widths during a print run: the books' columns as their model files give them, and
// the columns of a print area as wide as their printed numbers for one output.
#include "shared/Books.h"
#include "platform/sheet/api/Book.h"

#include <utility>
#include <vector>

namespace zelvane::print {

// The columns of every loaded book as its model file gives them, for the run: the page cutting and
// fitting then measure the same columns whatever widths the windows gave them on screen (their
// recalculations fit them again during the run). The windows' widths come back after the run.
class TModelColumnWidths {
public:
  TModelColumnWidths();
  TModelColumnWidths(const TModelColumnWidths&) = delete;
  TModelColumnWidths& operator=(const TModelColumnWidths&) = delete;
  void Apply();
  ~TModelColumnWidths();

private:
  // Widths given in characters or in twips, as the model reads and as the windows left them.
  struct TUnits {
    shared::TBookRef Book;
    sheet::TColWidthUnits Model, Screen;
  };
  std::vector<TUnits> FUnits;
  struct TColumn {
    shared::TBookRef Book;
    int Sheet, Col, Model, Screen;
  };
  std::vector<TColumn> FColumns;
};

// Every printed number fits its column in the print font (no "#" on paper): the columns of the
// print area grow to their widest number for the output and get their widths back after it.
class TPrintedWidths {
public:
  explicit TPrintedWidths(sheet::TBook& book);
  TPrintedWidths(const TPrintedWidths&) = delete;
  TPrintedWidths& operator=(const TPrintedWidths&) = delete;
  ~TPrintedWidths();

private:
  sheet::TBook& FBook;
  int FSheet;
  std::vector<std::pair<int, int>> FSaved;
};

} // namespace zelvane::print
