#pragma once
// The folder models of the dialogs. QFileSystemModel asks its icon provider for the icon and the
// type of every entry of a watched folder each time that folder changes; Qt's provider looks each
// entry up in the MIME database and the icon theme, probing files on disk, so that a busy folder
// (/tmp) keeps the program busy while a dialog shows it. This provider asks Qt's once per kind of
// entry and keeps the answer: the root, the home folder, a folder, a file of a suffix, each as a
// link or not (a file without a suffix takes the answer of the first one seen).
#include <QAbstractFileIconProvider>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QPointer>

#include <functional>

class QFileSystemModel;
class QTreeView;

namespace zelvane::ui {

class TFolderIconProvider : public QAbstractFileIconProvider {
public:
  using QAbstractFileIconProvider::icon;
  QIcon icon(const QFileInfo& info) const override;
  QString type(const QFileInfo& info) const override;
  // How many times Qt's provider was asked.
  int Lookups() const;

private:
  // The answer kept for the kind of Info, asked of Qt the first time.
  template <class T, class TAsk>
  T Cached(QHash<QString, T>& answers, const QFileInfo& info, TAsk ask) const;

  mutable QMutex FLock; // the model asks from its own thread too
  mutable QHash<QString, QIcon> FIcons;
  mutable QHash<QString, QString> FTypes;
  mutable int FLookups = 0;
};

// A QFileSystemModel with the program's shared provider.
QFileSystemModel* NewFolderModel(QObject* parent);
// The shared provider.
TFolderIconProvider& FolderIcons();

// The model of a folder view in a window kept between uses: made when the view shows (or when
// asked), dropped with what hangs on it when the window hides, so that the hidden window watches no
// folder. The view's current entry is handed to the next model.
class TFolderViewModel : public QObject {
public:
  // SetUp readies a new model on the view: its filters, root, columns, current entry (Current, the
  // former model's; empty the first time).
  using TSetUp = std::function<void(QFileSystemModel& model, const QString& current)>;
  TFolderViewModel(QTreeView& view, TSetUp setUp);
  QFileSystemModel* Model() const { return FModel; }
  // Makes the model when there is none.
  QFileSystemModel& Prepare();
  void Release();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QTreeView& FView;
  TSetUp FSetUp;
  QPointer<QFileSystemModel> FModel;
  QString FCurrent;
};

} // namespace zelvane::ui
