#include "main/shell/document/TitleBlock.h"

#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QPointer>

#include <algorithm>
#include <set>
#include <vector>

namespace zelvane::app {

namespace {

// The rows a window hid, on one sheet of its book.
struct THidden {
  QPointer<TMDIChildForm> Window;
  sheet::TBook* Book = nullptr;
  int Sheet = 0;
  std::set<int> Rows;
};

std::vector<THidden>& HiddenRows() {
  static std::vector<THidden> rows;
  return rows;
}

// The windows gone and their books with them.
void Forget() {
  auto& all = HiddenRows();
  all.erase(std::remove_if(all.begin(), all.end(), [](const THidden& h) { return !h.Window || h.Window->Book() != h.Book; }), all.end());
}

THidden& EntryOf(TMDIChildForm& window, sheet::TBook& book, int sheet) {
  auto& all = HiddenRows();
  for (THidden& h : all)
    if (h.Window == &window && h.Book == &book && h.Sheet == sheet) return h;
  all.push_back(THidden{&window, &book, sheet, {}});
  return all.back();
}

void SetRows(sheet::TBook& book, int sheet, const std::set<int>& rows, bool hidden) {
  if (rows.empty()) return;
  const int current = book.Sheet();
  if (current != sheet) book.SetSheet(sheet);
  {
    const shared::TProtectionGuard unprotected(book);
    for (int r : rows)
      if (book.RowHidden(r) != hidden) book.SetRowHidden(r, r, hidden);
  }
  if (current != sheet) book.SetSheet(current);
}

// The rows shown for an output; a count, so that nested outputs show them once.
int& ShownCount() {
  static int count = 0;
  return count;
}

} // namespace

void FitTitleBlock(TMDIChildForm& window, sheet::view::TBookView& view, sheet::TBook& book, bool developer) {
  const int kind = window.Kind();
  if (kind != shared::ckComponents && kind != shared::ckGeneralFactors && kind != shared::ckTreasury && kind != shared::ckAnnual &&
      kind != shared::ckHistory)
    return;
  Forget();
  const int sheet = book.Sheet();
  THidden& entry = EntryOf(window, book, sheet);
  if (developer) {
    SetRows(book, sheet, entry.Rows, false);
    entry.Rows.clear();
    return;
  }
  if (ShownCount() > 0) return; // an output is laying its pages out
  // The first row stays: the widths are measured on it.
  for (int r = 2; r <= view.FixedRows(); ++r) {
    if (book.RowHidden(r)) continue;
    bool empty = true;
    for (int c = 1; empty && c <= std::min(book.LastCol(), view.MaxCol()); ++c)
      if (!book.ColHidden(c) && book.ColWidthTwips(c) > 0)
        empty = book.Entry(sheet, r, c).isEmpty() && book.CellFormat(sheet, r, c).Locked;
    if (empty) entry.Rows.insert(r);
  }
  SetRows(book, sheet, entry.Rows, true);
}

TTitleRowsShown::TTitleRowsShown() {
  if (ShownCount()++ > 0) return;
  Forget();
  for (THidden& h : HiddenRows()) SetRows(*h.Book, h.Sheet, h.Rows, false);
}

TTitleRowsShown::~TTitleRowsShown() {
  if (--ShownCount() > 0) return;
  try {
    Forget();
    for (THidden& h : HiddenRows()) SetRows(*h.Book, h.Sheet, h.Rows, true);
  } catch (...) {
  }
}

} // namespace zelvane::app
