/*
 * Keeps numbered menu items in step with a recent-files list. The constructor hooks the list's
 * OnChanged to RebuildMenu, and the destructor unhooks it and removes the items. Each entry item
 * carries its 1-based number in a property, and the submenu holder carries -1, so RemoveMenuItems
 * finds exactly these among the menu's other actions. MRUGraphs creates one process-wide list of
 * graphs on first use.
 */
#include "main/settings/forms/MRUMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

namespace zelvane::settings::forms {

namespace {
const char* const kEntryProperty = "mruEntry";
} // namespace

TMRUMenu::TMRUMenu(TMRUFileList& list, QObject* parent) : QObject(parent), FList(list) {
  FList.OnChanged = [this] { RebuildMenu(); };
}

TMRUMenu::~TMRUMenu() {
  // Unhooking first keeps the list from calling back into a destroyed menu.
  FList.OnChanged = nullptr;
  RemoveMenuItems();
}

// Actions without the property, and a null action, read as 0.
int TMRUMenu::EntryNumber(const QAction* action) { return action ? action->property(kEntryProperty).toInt() : 0; }

void TMRUMenu::SetFileMenu(QMenu* menu, QAction* anchor) {
  // Items are removed from the old target before the menu and anchor change, since Target depends
  // on both.
  RemoveMenuItems();
  FMenu = menu;
  FAnchor = anchor;
  RebuildMenu();
}

void TMRUMenu::SetUseSubmenu(bool on) {
  if (on == FUseSubmenu) return;
  FUseSubmenu = on;
  RebuildMenu();
}

void TMRUMenu::SetSubmenuName(const QString& name) {
  if (name == FSubmenuName) return;
  FSubmenuName = name;
  // The name is visible only inside a submenu, so only then does a new name rebuild the menu.
  if (FUseSubmenu) RebuildMenu();
}

// The menu the entries go into: the anchor's own sub-menu, else the menu holding the anchor.
QMenu* TMRUMenu::Target() const {
  if (!FAnchor) return nullptr;
  return FAnchor->menu() ? FAnchor->menu() : FMenu.data();
}

void TMRUMenu::RemoveMenuItems() {
  QMenu* menu = Target();
  if (!menu) return;
  const QList<QAction*> actions = menu->actions();
  // The loop walks a copy of the actions list, since removing actions changes the menu.
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if (EntryNumber(*it) != 0) { // the entries, and the submenu holding them (-1)
      menu->removeAction(*it);
      (*it)->deleteLater(); // an entry may be the one whose click rebuilds the menu
    }
}

void TMRUMenu::RebuildMenu() {
  QMenu* menu = Target();
  if (!menu) return;
  RemoveMenuItems();
  const QStringList captions = FList.Captions();
  if (captions.isEmpty()) return;
  // With an anchor submenu the entries are appended at its end (null means append); otherwise they
  // go just above the anchor.
  QAction* before = FAnchor->menu() ? nullptr : FAnchor.data(); // no sub-items: just above the anchor
  QMenu* into = menu;
  if (FUseSubmenu) {
    auto* sub = new QMenu(FSubmenuName, menu);
    QAction* holder = sub->menuAction();
    holder->setProperty(kEntryProperty, -1); // removed with the entries
    menu->insertAction(before, holder);
    into = sub;
    before = nullptr;
  }
  for (int i = 0; i < captions.size(); ++i) {
    auto* item = new QAction(captions[i], into);
    item->setProperty(kEntryProperty, i + 1);
    // The number is 1-based: the third caption gets 3 and passes 3 to ItemClick.
    const int number = i + 1;
    connect(item, &QAction::triggered, this, [this, number] { FList.ItemClick(number); });
    into->insertAction(before, item);
  }
}

TMRUFileList& MRUGraphs() {
  // The list is created on the first call and never deleted; it is told it is being destroyed when
  // the application is about to quit.
  static TMRUFileList* list = [] {
    auto* l = new TMRUFileList;
    l->SetMaximum(15);
    l->RemoveOnClick = false;
    l->AutoSaveName = QStringLiteral("SOFTWARE\\MIRTOLAN\\ZELVANE 7\\7.0.0.0");
    l->AutoSaveKey = QStringLiteral("MRU graphs");
    l->Loaded();
    if (QCoreApplication* app = QCoreApplication::instance())
      QObject::connect(app, &QCoreApplication::aboutToQuit, [l] { l->Destroying(); });
    return l;
  }();
  return *list;
}

void AddGraphToMRU(const QString& fileName) { MRUGraphs().AddFile(fileName); }

} // namespace zelvane::settings::forms
