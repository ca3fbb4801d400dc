#include "platform/ui/FolderModel.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QEvent>
#include <QMutexLocker>
#include <QTreeView>

namespace zelvane::ui {

namespace {
// What Qt's provider tells entries apart by, but for the content of a file (its suffix instead).
QString KindOf(const QFileInfo& info) {
  if (info.isRoot()) return QStringLiteral("root");
  QString kind = !info.isDir() ? QStringLiteral("file.") + info.suffix().toLower()
                 : info.absoluteFilePath() == QDir::homePath() ? QStringLiteral("home")
                                                               : QStringLiteral("dir");
  if (info.isSymLink()) kind.prepend(QStringLiteral("link "));
  return kind;
}
} // namespace

template <class T, class TAsk>
T TFolderIconProvider::Cached(QHash<QString, T>& answers, const QFileInfo& info, TAsk ask) const {
  const QString kind = KindOf(info);
  QMutexLocker lock(&FLock);
  auto it = answers.constFind(kind);
  if (it == answers.constEnd()) {
    ++FLookups;
    it = answers.insert(kind, ask());
  }
  return *it;
}

QIcon TFolderIconProvider::icon(const QFileInfo& info) const {
  return Cached(FIcons, info, [&] { return QAbstractFileIconProvider::icon(info); });
}

QString TFolderIconProvider::type(const QFileInfo& info) const {
  return Cached(FTypes, info, [&] { return QAbstractFileIconProvider::type(info); });
}

int TFolderIconProvider::Lookups() const {
  QMutexLocker lock(&FLock);
  return FLookups;
}

TFolderIconProvider& FolderIcons() {
  // Never freed: a model's thread may still ask while the program ends.
  static auto* icons = new TFolderIconProvider;
  return *icons;
}

QFileSystemModel* NewFolderModel(QObject* parent) {
  auto* model = new QFileSystemModel(parent);
  model->setIconProvider(&FolderIcons());
  return model;
}

TFolderViewModel::TFolderViewModel(QTreeView& view, TSetUp setUp) : QObject(&view), FView(view), FSetUp(std::move(setUp)) {
  view.installEventFilter(this);
  view.window()->installEventFilter(this);
}

QFileSystemModel& TFolderViewModel::Prepare() {
  if (!FModel) {
    FModel = NewFolderModel(this);
    FView.setModel(FModel);
    FSetUp(*FModel, FCurrent);
  }
  return *FModel;
}

void TFolderViewModel::Release() {
  if (!FModel) return;
  if (const QModelIndex current = FView.currentIndex(); current.isValid()) FCurrent = FModel->filePath(current);
  FView.setModel(nullptr);
  delete FModel.data();
}

bool TFolderViewModel::eventFilter(QObject* watched, QEvent* event) {
  // A minimised window keeps its model.
  if (watched == &FView && event->type() == QEvent::Show) Prepare();
  else if (watched == FView.window() && event->type() == QEvent::Hide && !event->spontaneous()) Release();
  return QObject::eventFilter(watched, event);
}

} // namespace zelvane::ui
