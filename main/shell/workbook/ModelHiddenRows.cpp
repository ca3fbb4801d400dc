#include "main/shell/workbook/ModelHiddenRows.h"

#include "platform/sheet/api/Book.h"

#include <map>
#include <set>
#include <vector>

namespace zelvane::app {

namespace {

// A book is known by its address and the content it was read into (a book read again, or a new book
// at the address of one gone, no longer matches).
struct TNoted {
  const sheet::TBook* Book;
  const sheet::TWorkbook* Content;
  std::map<int, std::set<int>> Rows; // sheet -> hidden rows
};

std::vector<TNoted>& Noted() {
  static std::vector<TNoted> noted;
  return noted;
}

const TNoted* Find(const sheet::TBook& book) {
  for (const TNoted& n : Noted())
    if (n.Book == &book && n.Content == &book.Workbook()) return &n;
  return nullptr;
}

} // namespace

void NoteModelHiddenRows(const sheet::TBook& book) {
  std::vector<TNoted>& noted = Noted();
  std::erase_if(noted, [&](const TNoted& n) { return n.Book == &book || n.Content == &book.Workbook(); });
  TNoted entry{&book, &book.Workbook(), {}};
  for (int s = 1; s <= book.NumSheets(); ++s)
    if (const sheet::TSheetExtras* extras = book.Format().FindSheet(book.Workbook().Sheet(s)))
      for (const auto& [row, info] : extras->Layout.Rows())
        if (info.Hidden) entry.Rows[s].insert(row);
  noted.push_back(std::move(entry));
  if (noted.size() > 64) noted.erase(noted.begin()); // the oldest books are long gone
}

bool ModelHidesRow(const sheet::TBook& book, int sheet, int row) {
  const TNoted* n = Find(book);
  if (!n) return false;
  const auto it = n->Rows.find(sheet);
  return it != n->Rows.end() && it->second.count(row) > 0;
}

} // namespace zelvane::app
