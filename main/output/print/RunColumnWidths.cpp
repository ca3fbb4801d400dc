/*
 * Makes two scoped changes to column widths for a print run. TModelColumnWidths reads, at
 * construction, each loaded book's model file from the program folder and records the model's
 * width for each column. Apply sets those widths and notes the screen width of each column it
 * changes; the destructor puts the screen widths and units back. TPrintedWidths autofits the
 * columns of the print area when it is built and restores them when it is destroyed.
 */
#include "main/output/print/RunColumnWidths.h"

#include "main/shell/workbook/DossierSwitches.h"
#include "platform/sheet/view/PagePrinter.h"
#include "platform/sheet/view/QtFontMetrics.h"
#include "platform/ini/Folders.h"

#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace zelvane::print {

using namespace shared;

TModelColumnWidths::TModelColumnWidths() {
  for (int index = 0; index < shared::kBookCount; ++index) {
    const TBookRef book = GetBookByIndex(index);
    const QString name = shared::ModelFileName(index, Modules().NormalHistory);
    const QString path = ini::ProgramFolder() + u'/' + name;
    // A book is skipped when it is not loaded, has no model name, or its model file is missing.
    if (!book || name.isEmpty() || !QFileInfo(path).isFile()) continue;
    try {
      sheet::TBook model(std::make_shared<sheet::TWorkspace>(), name);
      model.Read(path);
      FUnits.push_back({book, model.ColWidthUnits(), book->ColWidthUnits()});
      // Only sheets present in both the book and its model are covered.
      for (int s = 1; s <= std::min(book->NumSheets(), model.NumSheets()); ++s) {
        model.SetSheet(s);
        // A Screen value of -1 means the column has not been changed yet.
        for (int c = 1; c <= model.LastCol(); ++c) FColumns.push_back({book, s, c, model.ColWidthTwips(c), -1});
      }
    } catch (const std::exception&) { // a model that does not read keeps the widths on screen
    }
  }
}

void TModelColumnWidths::Apply() {
  for (const TUnits& u : FUnits) u.Book->SetColWidthUnits(u.Model);
  for (TColumn& col : FColumns) {
    const int current = col.Book->Sheet();
    // Column widths are read and set on the active sheet, so Apply switches to the column's sheet
    // and back.
    if (current != col.Sheet) col.Book->SetSheet(col.Sheet);
    const int width = col.Book->ColWidthTwips(col.Col);
    if (width != col.Model) {
      // Only the first change is recorded, so calling Apply again keeps the original screen width.
      if (col.Screen < 0) col.Screen = width;
      col.Book->SetColWidthTwips(col.Col, col.Col, col.Model);
    }
    if (current != col.Sheet) col.Book->SetSheet(current);
  }
}

TModelColumnWidths::~TModelColumnWidths() {
  // Restores the columns in reverse order, and only those Apply changed. A failure on one column
  // does not stop the others.
  for (auto it = FColumns.rbegin(); it != FColumns.rend(); ++it)
    if (it->Screen >= 0) try {
        const int current = it->Book->Sheet();
        it->Book->SetSheet(it->Sheet);
        it->Book->SetColWidthTwips(it->Col, it->Col, it->Screen);
        it->Book->SetSheet(current);
      } catch (...) {
      }
  for (const TUnits& u : FUnits) u.Book->SetColWidthUnits(u.Screen);
}

TPrintedWidths::TPrintedWidths(sheet::TBook& book) : FBook(book), FSheet(book.Sheet()) {
  // The Qt font metrics are set before the autofit, so the fit measures text in the print font.
  book.SetFontMetrics(std::make_shared<sheet::view::TQtFontMetrics>());
  for (const sheet::TArea& a : sheet::view::TPagePrinter(book, FSheet).PrintAreas()) {
    for (int c = a.Col1; c <= a.Col2; ++c)
      if (std::none_of(FSaved.begin(), FSaved.end(), [c](const auto& s) { return s.first == c; }))
        FSaved.emplace_back(c, book.ColWidthTwips(c));
    book.AutoFitCols(a.Row1, a.Col1, a.Row2, a.Col2, true, true);
  }
}

TPrintedWidths::~TPrintedWidths() {
  try {
    FBook.SetSheet(FSheet);
    for (const auto& [col, twips] : FSaved)
      if (FBook.ColWidthTwips(col) != twips) FBook.SetColWidthTwips(col, col, twips);
  } catch (...) {
  }
}

} // namespace zelvane::print
