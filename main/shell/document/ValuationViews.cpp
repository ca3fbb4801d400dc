#include "main/shell/document/ValuationViews.h"

#include "main/shell/document/MDIChildForm.h"
#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

namespace zelvane::app {

namespace {
std::vector<TInfoRec>& List() {
  static std::vector<TInfoRec> list;
  return list;
}
} // namespace

std::vector<TValuationViewEntry>& ValuationViewTable() {
  static std::vector<TValuationViewEntry> table;
  return table;
}

TInfoRec ValuationViewRecord(const TValuationViewEntry& entry) {
  // An index outside 1..26 gives an end that names no cell: applying it says so.
  const QChar letter = entry.EndCol >= 1 && entry.EndCol <= 26 ? QChar(char16_t(u'a' + entry.EndCol - 1)) : QChar(u'?');
  return TInfoRec{entry.Sheet, letter + QString::number(entry.EndRow), entry.FixedCols, entry.FixedRows};
}

const std::vector<TInfoRec>& ValuationViewList() { return List(); }

void RebuildValuationViewList() {
  List().clear();
  for (const TValuationViewEntry& entry : ValuationViewTable()) List().push_back(ValuationViewRecord(entry));
}

std::optional<TInfoRec> ValuationViewOf(int sheet) {
  const std::vector<TInfoRec>& list = List();
  if (list.empty()) return std::nullopt;
  for (auto it = list.rbegin(); it != list.rend(); ++it)
    if (it->Sheet == sheet) return *it;
  return list.front();
}

void FollowValuationSheet(TMDIChildForm& window) {
  sheet::view::TBookView* view = window.F1Book();
  const sheet::TBook* book = window.Book();
  if (ShellFlags().DeveloperMode || window.Kind() != shared::ckValuation || !view || !book) return;
  if (book->SheetName(view->Sheet()) != QLatin1String("APNNE") || !view->ShowColHeading()) return;
  if (const std::optional<TInfoRec> record = ValuationViewOf(view->Sheet())) ApplyChildView(window, *record);
}

} // namespace zelvane::app
