#pragma once
// A recent-files list shown as numbered items of a menu: after the sub-items of the anchor item, or
// just above the anchor in its menu when it has none; optionally inside a submenu.
#include "main/settings/MRUFileList.h"

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace zelvane::settings::forms {

class TMRUMenu : public QObject {
  Q_OBJECT
public:
  explicit TMRUMenu(TMRUFileList& list, QObject* parent = nullptr);
  ~TMRUMenu() override;
  // The anchor item and the menu holding it; setting it removes the items from the old place.
  void SetFileMenu(QMenu* menu, QAction* anchor);
  bool UseSubmenu() const { return FUseSubmenu; }
  void SetUseSubmenu(bool on);
  QString SubmenuName() const { return FSubmenuName; }
  void SetSubmenuName(const QString& name);
  void RebuildMenu();
  void RemoveMenuItems();
  // The entry number an item carries (0: not an entry item).
  static int EntryNumber(const QAction* action);

private:
  QMenu* Target() const;
  TMRUFileList& FList;
  QPointer<QMenu> FMenu;
  QPointer<QAction> FAnchor;
  bool FUseSubmenu = false;
  QString FSubmenuName = QStringLiteral("Reopen");
};

// The main window's recent graphs: 15 entries, kept in the registry, offered by no control.
TMRUFileList& MRUGraphs();
void AddGraphToMRU(const QString& fileName);

} // namespace zelvane::settings::forms
