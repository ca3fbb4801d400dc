/*
 * Builds the flat list behind the go-to tree, each entry holding its title and the index of its
 * parent, so a parent is always appended before its children. The workbook kinds that are shown
 * each add a top entry followed by the rows marked 1, 2 or 3 in their title range. The valuation
 * titles come from the analysis tools with their own levels. Fixed entries open and close the
 * list. AppendTitleRows moves the book's sheet and selection to read the range and restores both
 * when it leaves.
 */
#include "main/analysis/GoToTree.h"

#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "main/settings/forms/FormText.h"

#include <algorithm>
#include <array>

namespace zelvane::analysis {

namespace {

// One entry per workbook kind: the named range holding its title rows, plus the language id and
// French fallback of its top entry.
struct TSource {
  int Kind;
  const char* Range;
  int LabelId;
  const char* Label;
};
constexpr TSource kSources[] = {
    {1, "CodesTitresHisto", 5305, "Historique"},
    {2, "CodesTitresCompos", 5303, "Composantes de l'activité"},
    {3, "CodesTitresDecis", 5304, "Facteurs généraux"},
    {4, "CodesTitresAnnuels", 5300, "Comptes annuels"},
    {5, "CodesTitresTres", 5301, "Trésorerie"},
};

// Kinds 1, 2, 3 and 5 need their module loaded; display mode 1 hides kind 1, and mode 2 hides
// kinds 2, 3 and 5. Kind 4 and any other kind always show.
bool KindShown(int kind) {
  const shared::TModules& m = shared::Modules();
  const int mode = app::ShellFlags().DisplayMode;
  switch (kind) {
  case 1: return m.HistoryModule && mode != 1;
  case 2:
  case 3: return m.ForecastModule && mode != 2;
  case 5: return m.TreasuryModule && mode != 2;
  default: return true;
  }
}

// Appends entries of levels 1..3 below `top`. An entry goes under the nearest open title of a lower
// level; one with no such title goes to the top. A "3" straight after a "1" goes under that "1":
// under the last "2" or at the top it would stand outside its own title (the models' totals that
// follow a title of level 1), a plainly wrong tree.
class TLevelStack {
public:
  // Slot 0 holds the top entry's index, and slots 1..3 hold the last open entry of each level,
  // with -1 when that level is closed.
  explicit TLevelStack(int top) { FLast.fill(-1), FLast[0] = top; }
  // Level 1 always goes under the top. Level 2 or 3 searches upward for the nearest open level:
  // after a "1" at index 5 and a "2" at 6, a "3" gets 6; after a "1" at 5 alone, a "3" gets 5. The
  // result is -1 when no lower level is open, and for any level outside 1..3.
  int ParentOf(int level) const {
    if (level < 1 || level > 3) return -1;
    if (level == 1) return FLast[0];
    for (int above = level - 1; above >= 1; --above)
      if (FLast[above] >= 0) return FLast[above];
    return -1;
  }
  void Added(int level, int index) {
    if (level < 1 || level > 3) return;
    FLast[level] = index;
    // Opening a level closes every deeper one, so a later "3" cannot attach to a "2" that came
    // before the new title.
    for (int deeper = level + 1; deeper <= 3; ++deeper) FLast[deeper] = -1;
  }

private:
  std::array<int, 4> FLast{};
};

} // namespace

void AppendTitleRows(int kind, std::vector<TGoToEntry>& out) {
  const TSource* source = nullptr;
  for (const TSource& s : kSources)
    if (s.Kind == kind) source = &s;
  if (!source) return;
  // With no book or no such range, nothing is appended, not even the top entry.
  const shared::TBookRef book = shared::GetBookByIndex(shared::ChildKindToBookIndex(kind, -1));
  if (!book || !book->NameExists(QString::fromLatin1(source->Range))) return;
  const int sheetBefore = book->Sheet();
  const QString selectionBefore = book->Selection();
  book->SetSelection(QString::fromLatin1(source->Range));
  // The sheet is read after the selection because selecting the range may change sheets.
  const int sheet = book->Sheet();
  const sheet::TArea area = book->SelectionArea();
  // The destructor puts back the sheet and then the selection on every exit from here on,
  // including an exception.
  struct TRestore {
    sheet::TBook& Book;
    int Sheet;
    QString Selection;
    ~TRestore() {
      Book.SetSheet(Sheet);
      Book.SetSelection(Selection);
    }
  } restore{*book, sheetBefore, selectionBefore};
  // For kind 5, the last row of the range is left out.
  const int lastRow = kind == 5 ? area.Row2 - 1 : area.Row2;

  const int top = int(out.size());
  // The top entry points at row 1 of the range's sheet and has no parent; its index anchors the
  // stack.
  out.push_back({app::TTreeTitle{settings::forms::Tr(source->LabelId, source->Label), 0, kind, sheet, 1, gtNone}, -1});
  TLevelStack stack(top);
  for (int row = area.Row1; row <= lastRow; ++row) {
    if (book->RowHidden(row)) continue;
    const QString marker = book->Text(sheet, row, area.Col1).trimmed();
    const int level = marker == QLatin1String("1") ? 1 : marker == QLatin1String("2") ? 2 : marker == QLatin1String("3") ? 3 : 0;
    if (!level) continue;
    const int parent = stack.ParentOf(level);
    // An entry for which ParentOf finds no parent, such as a "2" before any "1", is stored at
    // level 0 with parent -1, at the top of the tree.
    out.push_back({app::TTreeTitle{book->Text(sheet, row, 1), parent < 0 ? 0 : level, kind, sheet, row, gtNone}, parent});
    stack.Added(level, int(out.size()) - 1);
  }
}

std::vector<TGoToEntry> GoToEntries(bool statisticsLoaded) {
  std::vector<TGoToEntry> out;
  out.push_back({app::TTreeTitle{shared::LanguageText(8575, "Fiche d'identité"), 0, -1, -1, -1, gtNone}, -1});
  for (const TSource& s : kSources)
    if (KindShown(s.Kind)) AppendTitleRows(s.Kind, out);
  if (shared::Modules().ValuationModule) {
    std::vector<app::TTreeTitle> titles;
    app::AnalysisTools().FillValuationTree(titles);
    // Levels are clamped to 0..3. Level 0 sits at the top, and any other level takes the last
    // entry exactly one level up as its parent, or -1 when that level is closed. Each entry then
    // closes the levels deeper than its own.
    std::vector<int> last(4, -1);
    for (const app::TTreeTitle& t : titles) {
      const int level = std::clamp(t.Level, 0, 3);
      const int parent = level == 0 ? -1 : last[level - 1];
      out.push_back({t, parent});
      last[level] = int(out.size()) - 1;
      for (int deeper = level + 1; deeper <= 3; ++deeper) last[deeper] = -1;
    }
  }
  out.push_back({app::TTreeTitle{shared::LanguageText(7803, "Mosaïque"), 0, -1, -1, -1, gtMosaic}, -1});
  // The "QEV" entry is added only when the statistics are loaded.
  if (statisticsLoaded) out.push_back({app::TTreeTitle{QStringLiteral("QEV"), 0, -1, -1, -1, gtStatistics}, -1});
  out.push_back({app::TTreeTitle{shared::LanguageText(8664, "Graphiques"), 0, -1, -1, -1, gtGraphs}, -1});
  return out;
}

} // namespace zelvane::analysis
