#include "platform/ui/FolderTreeFollow.h"

#include <QDir>
#include <QEvent>
#include <QFileSystemModel>
#include <QScrollBar>
#include <QTimer>
#include <QTreeView>

namespace zelvane::ui {

TFolderTreeFollow::TFolderTreeFollow(QTreeView& tree, QFileSystemModel& model) : QObject(&tree), FTree(tree), FModel(model) {
  // The follow ends with its model (a model dropped while its window is hidden).
  connect(&model, &QObject::destroyed, this, [this] {
    FFollowing = false;
    deleteLater();
  });
  connect(&model, &QFileSystemModel::directoryLoaded, this, [this] { ScrollLater(); });
  connect(&model, &QAbstractItemModel::rowsInserted, this, [this] { ScrollLater(); });
  connect(&model, &QAbstractItemModel::layoutChanged, this, [this] { ScrollLater(); });
  connect(tree.verticalScrollBar(), &QAbstractSlider::actionTriggered, this, [this] { FFollowing = false; });
  tree.installEventFilter(this);
  tree.viewport()->installEventFilter(this);
}

void TFolderTreeFollow::Follow(const QString& folder) {
  const QModelIndex index = folder.isEmpty() ? QModelIndex() : FModel.index(QDir::cleanPath(folder));
  FFolder = index;
  FFollowing = index.isValid();
  if (!FFollowing) return;
  if (FTree.currentIndex() != index) FTree.setCurrentIndex(index);
  Scroll();
}

bool TFolderTreeFollow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
  case QEvent::Wheel:
  case QEvent::KeyPress: FFollowing = false; break;
  case QEvent::Show:
  case QEvent::Resize: ScrollLater(); break;
  default: break;
  }
  return QObject::eventFilter(watched, event);
}

// After the model's own queued work of the same turn (its sort comes as a zero timer too).
void TFolderTreeFollow::ScrollLater() {
  if (!FFollowing || FQueued) return;
  FQueued = true;
  QTimer::singleShot(0, this, [this] {
    FQueued = false;
    Scroll();
  });
}

void TFolderTreeFollow::Scroll() {
  if (!FFollowing || !FTree.isVisible()) return;
  if (!FFolder.isValid() || FTree.currentIndex() != QModelIndex(FFolder)) {
    FFollowing = false; // another row was made current
    return;
  }
  FTree.scrollTo(FFolder, QAbstractItemView::PositionAtCenter);
}

} // namespace zelvane::ui
