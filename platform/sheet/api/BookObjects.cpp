// The book facade's sheet objects: controls by id, their values, linked cells and lists, focus.
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"

#include <algorithm>

namespace zelvane::sheet {

// --- sheet objects

TSheetObject& TBook::Object(int id) const {
  // FindObject is non-const, hence the cast. Every accessor below goes through here, so an unknown
  // id always throws.
  TSheetObject* o = nullptr;
  const_cast<TBookFormat&>(FFormat).FindObject(id, &o);
  if (!o) throw ESheetError(QStringLiteral("No sheet object %1").arg(id));
  return *o;
}

int TBook::ObjCreate(int sheet, TSheetObjectKind kind, const QString& name, const TObjectRect& rect) {
  TSheet& s = SheetObject(sheet);
  TSheetObject o;
  // Ids come from one book-wide counter rather than a per-sheet one.
  o.Id = FFormat.NewObjectId();
  o.Kind = kind;
  o.Name = name;
  o.Rect = rect;
  FFormat.Sheet(s).Objects.Add(o);
  Changed();
  return o.Id;
}

void TBook::ObjDelete(int id) {
  // Called only to throw on an unknown id before anything changes.
  Object(id);
  if (FFocusedObj == id) FFocusedObj = 0;
  // Stops at the first sheet whose list held the id.
  for (int i = 1; i <= NumSheets(); ++i)
    if (FFormat.Sheet(FBook->Sheet(i)).Objects.Remove(id)) break;
  Changed();
}

int TBook::ObjFirst(int sheet) const {
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(sheet));
  // A sheet with no extras has no objects, so the result is 0.
  return x ? x->Objects.First() : 0;
}

int TBook::ObjSheet(int id) const {
  Object(id);
  const TSheet* s = const_cast<TBookFormat&>(FFormat).FindObject(id, nullptr);
  return s ? s->Index() : 0;
}

int TBook::ObjNext(int id) const {
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(ObjSheet(id)));
  return x ? x->Objects.Next(id) : 0;
}

int TBook::ObjIdByName(int sheet, const QString& name) const {
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(sheet));
  if (!x) return 0;
  // Names match without regard to case; the first match wins.
  for (const TSheetObject& o : x->Objects.Objects())
    if (o.Name.compare(name, Qt::CaseInsensitive) == 0) return o.Id;
  return 0;
}

QString TBook::ObjName(int id) const { return Object(id).Name; }
void TBook::SetObjName(int id, const QString& name) { Object(id).Name = name; Changed(); }
TSheetObjectKind TBook::ObjKind(int id) const { return Object(id).Kind; }
int TBook::ObjValue(int id) const { return Object(id).Value; }

void TBook::SetObjValue(int id, int value) {
  TSheetObject& o = Object(id);
  // For a check box, any nonzero value is stored as 1.
  if (o.Kind == TSheetObjectKind::CheckBox) value = value ? 1 : 0;
  if (!o.LinkedCell.isEmpty()) {
    int sheet = ObjSheet(id);
    std::vector<TArea> areas;
    // The linked cell is written before o.Value, so a bad reference throws and leaves the object's
    // value unchanged.
    if (!ResolveReference(o.LinkedCell, sheet, areas))
      throw ESheetError(QStringLiteral("The linked cell \"%1\" of object %2 does not exist").arg(o.LinkedCell, o.Name));
    // Only the top-left cell of the first resolved area receives the value.
    SheetObject(sheet).SetNumber(areas.front().Row1, areas.front().Col1, value);
  }
  o.Value = value;
  Changed();
  if (FEventsEnabled && Events.ObjValueChanged) Events.ObjValueChanged(id, o.Name);
}

void TBook::ObjFocus(int id) {
  const TSheetObject& o = Object(id);
  // Moving focus to another object first clears the old focus, which fires its lost-focus event
  // before the new got-focus event.
  if (FFocusedObj != id) ObjClearFocus();
  FFocusedObj = id;
  if (FEventsEnabled && Events.ObjGotFocus) Events.ObjGotFocus(id, o.Name);
}

void TBook::ObjClearFocus() {
  const int id = FFocusedObj;
  if (id == 0) return;
  FFocusedObj = 0;
  QString name;
  // The name is looked up across all sheets. It stays empty if no sheet still holds the id.
  for (int i = 1; i <= NumSheets(); ++i)
    if (const TSheetExtras* x = FFormat.FindSheet(SheetObject(i)))
      if (const TSheetObject* o = x->Objects.Find(id)) name = o->Name;
  if (FEventsEnabled && Events.ObjLostFocus) Events.ObjLostFocus(id, name);
}

void TBook::Changed() {
  FModified = true;
  // Every change sets FModified, even while events are off.
  if (FEventsEnabled && Events.Modified) Events.Modified();
}

QString TBook::ObjLinkedCell(int id) const { return Object(id).LinkedCell; }
void TBook::SetObjLinkedCell(int id, const QString& reference) { Object(id).LinkedCell = reference; Changed(); }
QString TBook::ObjListSource(int id) const { return Object(id).ListSource; }
void TBook::SetObjListSource(int id, const QString& reference) { Object(id).ListSource = reference; Changed(); }

QStringList TBook::ObjListItems(int id) const {
  const TSheetObject& o = Object(id);
  QStringList items;
  if (o.ListSource.isEmpty()) return items;
  int sheet = ObjSheet(id);
  std::vector<TArea> areas;
  if (!ResolveReference(o.ListSource, sheet, areas)) return items;
  const TSheet& s = SheetObject(sheet);
  // Items are read row by row. Each area is capped at 10,001 rows.
  for (const TArea& a : areas)
    for (int r = a.Row1; r <= std::min(a.Row2, a.Row1 + 10000); ++r)
      for (int c = a.Col1; c <= a.Col2; ++c) items << s.Text(r, c);
  return items;
}

TObjectRect TBook::ObjRect(int id) const { return Object(id).Rect; }
void TBook::SetObjRect(int id, const TObjectRect& rect) { Object(id).Rect = rect; Changed(); }
bool TBook::ObjVisible(int id) const { return Object(id).Visible; }
void TBook::SetObjVisible(int id, bool visible) { Object(id).Visible = visible; Changed(); }

void TBook::ObjCell(int id, int& row, int& col) const {
  const TSheetObject& o = Object(id);
  const TSheetExtras* x = FFormat.FindSheet(SheetObject(ObjSheet(id)));
  // A sheet without extras is measured with a default layout.
  const TSheetLayout layout = x ? x->Layout : TSheetLayout{};
  row = 1;
  // Walks down the rows, adding their heights, until the row whose span contains Top. For example,
  // with every row 255 twips high and Top at 600: row 1 spans 0..255, row 2 spans 255..510, and
  // row 3 spans 510..765, so row 3 is chosen. The walk stops at kMaxRows.
  for (int y = 0; row < kMaxRows; ++row) {
    const int h = layout.RowHidden(row) ? 0 : layout.RowHeight(row);
    if (y + h > o.Rect.Top) break;
    y += h;
  }
  col = 1;
  for (int x0 = 0; col < kMaxCols; ++col) {
    const int w = layout.ColHidden(col) ? 0 : layout.ColWidth(col);
    if (x0 + w > o.Rect.Left) break;
    x0 += w;
  }
}

} // namespace zelvane::sheet
