#pragma once
// What a print run leaves out of the tables it prints: the areas with no figure, and the rows a
// reader does without, hidden for one output and shown again after it.
#include "main/output/print/LeftOut.h"

#include <QString>

#include <vector>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::print {

// The areas of the print area just set and the first row under their titles.
TTable PrintedTable(const sheet::TBook& book, int kind);

// The areas of the print area that show no figure under their titles (labels alone) are left out
// of it; the number of areas left out. The treasury's months print whatever they hold.
int DropEmptyAreas(sheet::TBook& book, int kind);

// Rows a reader of the page does without, hidden for the output or its count: what `LeftOutOf`
// leaves out of every table. In the annual accounts: the balance sheet in the presentation the dossier
// does not use, whose rows the model leaves at zero. In the treasury and valuation pages: the runs
// of blank rows down to their first row, so that the few rows of a block are drawn under their
// title, not a page of white below it, and short blocks stack on one page.
class TRowsLeftOut {
public:
  TRowsLeftOut(sheet::TBook& book, int kind);
  TRowsLeftOut(sheet::TBook& book, const TTable& table);
  TRowsLeftOut(const TRowsLeftOut&) = delete;
  TRowsLeftOut& operator=(const TRowsLeftOut&) = delete;
  ~TRowsLeftOut();

private:
  // The heading rows above a table keep one blank row of each run, those of the annual tables none:
  // no band of white between the chapter's bar and its table.
  void CloseUpHeadings(sheet::TBook& book, const TTable& table);
  // The identity page names its number by its length and prints the capital with its thousands and
  // currency; the cells get their entries back after the output.
  void ShowIdentity(sheet::TBook& book);
  // The runs of blank rows of the print areas (and of the title rows) down to their first row.
  void HideBlankRuns(sheet::TBook& book);

  struct TText {
    int Sheet, Row, Col;
    QString Entry;
  };
  sheet::TBook* FBook = nullptr;
  std::vector<TText> FTexts;
  THiddenCells FRows;
};

} // namespace zelvane::print
