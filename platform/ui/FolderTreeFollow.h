#pragma once
// A folder tree kept on the folder the program chose for it. QFileSystemModel lists each folder
// later and sorts it later still, so the chosen row moves down as the folders above it fill: the
// tree is scrolled to it again after each listing, until the user takes the tree in hand (a click,
// a key, the wheel, the scroll bar).
#include <QObject>
#include <QPersistentModelIndex>

class QFileSystemModel;
class QTreeView;

namespace zelvane::ui {

class TFolderTreeFollow : public QObject {
public:
  TFolderTreeFollow(QTreeView& tree, QFileSystemModel& model);
  // Makes the folder's row current and brings it into view, now and after each listing to come; a
  // folder the model cannot name ends the following.
  void Follow(const QString& folder);
  bool Following() const { return FFollowing; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void ScrollLater();
  void Scroll();

  QTreeView& FTree;
  QFileSystemModel& FModel;
  QPersistentModelIndex FFolder;
  bool FFollowing = false;
  bool FQueued = false;
};

} // namespace zelvane::ui
