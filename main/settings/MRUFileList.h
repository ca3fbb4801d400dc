#pragma once
// A most-recently-used list kept in the per-user registry; the menu that shows it sits on top
// and is told through OnChanged whenever the entries change.
#include <QString>
#include <QStringList>

#include <functional>

namespace zelvane::settings {

class TMRUFileList {
public:
  TMRUFileList();

  int Maximum() const { return FMaximum; }
  // Equal: nothing. Lower: the entries beyond it are dropped from the end. Higher: stored only.
  void SetMaximum(int value);
  bool RemoveOnClick = true;
  bool AutoSave = true;
  QString AutoSaveName = QStringLiteral("\\Software\\My Application");
  QString AutoSaveKey = QStringLiteral("MRU Items");
  // Called after every change of the entries (the menu rebuilds from Captions()).
  std::function<void()> OnChanged;
  // A chosen entry, with its 1-based number.
  std::function<void(int, const QString&)> OnMRUItemClick;

  // Most recent first.
  const QStringList& Items() const { return FItems; }
  // "&1 first", "&2 second", ... in list order.
  QStringList Captions() const;

  // To the top; an entry equal without regard to case moves up with its stored spelling.
  void AddFile(const QString& fileName);
  // Entry `number` (1-based) was chosen: reported, and removed when RemoveOnClick is on.
  void ItemClick(int number);

  // Entries "F<n>" of the key in the order of n; other names are ignored. Not cut to Maximum.
  void LoadFromRegistry();
  // The key is erased, then the entries are written as F0, F1, ... Nothing when a name is empty.
  bool SaveToRegistry() const;

  // AutoSave hooks of the owning window: load once it is built, save when it goes away.
  void Loaded();
  void Destroying() const;

private:
  void Changed();
  QString KeyPath() const;

  int FMaximum = 5;
  QStringList FItems;
};

} // namespace zelvane::settings
