#pragma once
// The check boxes and lists the model books carry on their sheets: a change of the history's
// block choice refused while the other block holds figures, the valuation option followed, the
// valuation method marked as the user's once its box is touched, and the recalculation after any
// change.
#include <QString>
#include <functional>
#include <optional>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::app {

inline const QString kHistoryBlockObject = QStringLiteral("histo365000-300");
inline const QString kValuationOptionObject = QStringLiteral("eval1-62000");
// The boxes that show a method's recommendation over its cell of "ChoixMéthodes" end so; they
// follow the model and a click leaves them as they are.
inline const QString kAdviceBoxSuffix = QStringLiteral("-advice");
bool IsAdviceBox(const QString& name);

// The history block box at `value`: the value to put back when the block it leaves holds a number
// other than 0 (row "365000-5800" when unchecked, "365000-9200" when checked; columns "3000",
// "4000", "5000" of sheet 1); nothing when the change stands.
std::optional<int> HistoryBlockRefusal(sheet::TBook& history, int value);

struct TObjectHost {
  std::function<void(int putBack, int objectId)> PostRefusal;
  std::function<bool()> RecalcAuto;
  std::function<void()> Recalculate;
};

// A method's box of "ChoixMéthodes" (below the row coded "62000-2000", over the column coded
// "10000") writes its choice into that cell as the text "TRUE" or "FALSE"; other objects are left.
void KeepMethodChoiceText(sheet::TBook& book, int id);
// A sheet object of a window of `kind` changed value (nothing while the object events are off).
void ObjectValueChanged(sheet::TBook& book, int kind, const QString& name, int id, const TObjectHost& host);
// The refused change: the model's explanation, then the box back at `putBack`.
void ObjectChangeRefused(int putBack, int objectId);
// A sheet object took the focus (only the valuation window acts).
void ObjectGotFocus(sheet::TBook& book, int kind, const QString& name, int id);

} // namespace zelvane::app
