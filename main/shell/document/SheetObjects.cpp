/*
 * Handles the sheet-object events of the document windows. A value change on the history's block
 * box is checked first by HistoryBlockRefusal. When that check gives a value to put back, it goes
 * to the host's PostRefusal, and ObjectChangeRefused is expected to follow: it shows the model's
 * explanation and sets the box back. Any other change updates the valuation option flag and the
 * method choice text, then recalculates when the host reports automatic recalculation. Several
 * functions switch the book's current sheet and restore it, but ObjectChangeRefused and
 * ObjectGotFocus leave sheet 1 current.
 */
#include "main/shell/document/SheetObjects.h"

#include "main/shell/AnalysisTools.h"
#include "main/shell/messages/DebugTrace.h"
#include "main/shell/workbook/Recalculation.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/WaitCursor.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::app {

// A book with no sheet never refuses. A value of 0 checks row "365000-5800" and any other value
// checks row "365000-9200", but only 0 and 1 can give a refusal. A value of 2 with figures still
// gives nothing.
std::optional<int> HistoryBlockRefusal(sheet::TBook& history, int value) {
  if (history.NumSheets() < 1) return std::nullopt;
  const int sheetBefore = history.Sheet();
  history.SetSheet(1);
  const int row = shared::FindCodeRow(&history, value == 0 ? QStringLiteral("365000-5800") : QStringLiteral("365000-9200"));
  bool figures = false;
  for (const char* code : {"3000", "4000", "5000"}) {
    const int col = shared::FindCodeColumn(&history, QString::fromLatin1(code));
    // A row or column not found (0 or less) counts as no figure. A cell counts only when its type,
    // sign dropped, is a number and its value is not 0. One such cell in any of the three columns
    // is enough.
    if (row > 0 && col > 0 && std::abs(history.Type(1, row, col)) == sheet::ctNumber && history.Number(1, row, col) != 0) figures = true;
  }
  // The caller's current sheet comes back before any return, so the lookups leave the book as it
  // was.
  history.SetSheet(sheetBefore);
  if (value == 0 && figures) return 1;
  if (value == 1 && figures) return 0;
  return std::nullopt;
}

bool IsAdviceBox(const QString& name) { return name.endsWith(kAdviceBoxSuffix, Qt::CaseInsensitive); }

void KeepMethodChoiceText(sheet::TBook& book, int id) {
  const int sheet = book.ObjSheet(id);
  // Only check boxes on the sheet named "ChoixMéthodes" are handled; every other object returns
  // here before the sheet is switched.
  if (book.ObjKind(id) != sheet::TSheetObjectKind::CheckBox || book.SheetName(sheet) != QStringLiteral("ChoixMéthodes")) return;
  const int shown = book.Sheet();
  book.SetSheet(sheet);
  int row = 0, col = 0;
  book.ObjCell(id, row, col);
  // A code not found gives 0. A header of 0 writes nothing, and a column of 0 never equals the
  // box's column.
  const int choice = shared::FindCodeColumn(&book, QStringLiteral("10000"));
  const int header = shared::FindCodeRow(&book, QStringLiteral("62000-2000"));
  // The methods' choices are read as the texts "TRUE" and "FALSE"; the box wrote a number.
  if (choice == col && header > 0 && row > header) book.SetText(sheet, row, col, book.ObjValue(id) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
  book.SetSheet(shown);
}

// The history box's value is read from the history book, not from `book`. A refused change returns
// before the method text and the recalculation, so nothing is recalculated for it.
void ObjectValueChanged(sheet::TBook& book, int kind, const QString& name, int id, const TObjectHost& host) {
  TShellFlags& f = ShellFlags();
  if (!f.ObjectEvents) return;
  if (name == kValuationOptionObject) {
    if (const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation); valuation && valuation->NumSheets() >= 1)
      valuation->SetSheet(1);
    f.ValuationOptionChecked = book.ObjValue(id) == 1;
  } else if (name == kHistoryBlockObject) {
    const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
    if (history)
      if (const std::optional<int> putBack = HistoryBlockRefusal(*history, history->ObjValue(id))) {
        if (host.PostRefusal) host.PostRefusal(*putBack, id);
        return;
      }
  }
  if (kind == shared::ckValuation) KeepMethodChoiceText(book, id);
  // Recalculation needs both the host's RecalcAuto and a true answer from it. The document is
  // marked modified before the recalculation, and the evaluation rows are masked after it.
  if (host.RecalcAuto && host.RecalcAuto()) {
    ui::TWaitCursor wait;
    Zelvane().SetModified(true);
    if (host.Recalculate) host.Recalculate();
    AnalysisTools().ApplyEvaluationRowMasking();
  }
}

// The label comes from column 2 of the "hist.langues" sheet: row "1294000" when putting back 1,
// else row "1295000". With the sheet or row missing, an empty message is still shown.
void ObjectChangeRefused(int putBack, int objectId) {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) return;
  const int languages = shared::FindSheetIndexNoCase(history.get(), QStringLiteral("hist.langues"));
  QString label;
  if (languages >= 1 && languages <= history->NumSheets()) {
    const int sheetBefore = history->Sheet();
    history->SetSheet(languages);
    const int row = shared::FindCodeRow(history.get(), putBack == 1 ? QStringLiteral("1294000") : QStringLiteral("1295000"));
    if (row > 0) label = history->Text(languages, row, 2);
    history->SetSheet(sheetBefore);
  }
  ui::ShowMessage(label);
  // The box lives on sheet 1, which stays current after the value is put back. The recalculation
  // then follows the restored value.
  history->SetSheet(1);
  history->SetObjValue(objectId, putBack);
  history->Recalc();
}

// Advice boxes and windows other than valuation stop here, after the trace. Sheet 1 is made
// current and is not restored.
void ObjectGotFocus(sheet::TBook& book, int kind, const QString& name, int id) {
  DebugTrace(QStringLiteral("F1BookObjGotFocus %1 %2").arg(name).arg(id));
  if (kind != shared::ckValuation || IsAdviceBox(name)) return;
  ShellFlags().ValuationOptionFocused = name == kValuationOptionObject;
  book.SetSheet(1);
  int row = 0, col = 0;
  book.ObjCell(id, row, col);
  // The method's key is the text in the object's row at the sheet's last column, and its name
  // comes from column 3. An unknown key changes nothing.
  const QString key = book.Text(1, row, book.LastCol());
  if (TMethObj* method = ValuationMethods().Find(key)) {
    method->ChangedByUser = true;
    // A box value of 1 marks the method as not retained; any other value marks it as retained.
    method->Retained = book.ObjValue(id) != 1;
    method->Name = book.Text(1, row, 3);
  }
}

} // namespace zelvane::app
