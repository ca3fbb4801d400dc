#pragma once
// The folder tree of the import windows (folders only, names without the size and date columns)
// and the list of one folder's files beside it.
#include <QSortFilterProxyModel>

#include <functional>

class QAbstractItemView;
class QFileSystemModel;
class QTreeView;
class QWidget;

namespace zelvane::imports::forms {

QTreeView* NewFolderTree(QWidget* parent, QFileSystemModel*& model);

// The files of one folder whose names pass a test, over a model of folders and files.
class TFolderFiles : public QSortFilterProxyModel {
public:
  TFolderFiles(std::function<bool(const QString&)> pass, QObject* parent);
  QFileSystemModel* Files() const { return FFiles; }
  // Lists Folder in View; the rows the former folder hid (this one among them) are filtered anew.
  void ShowFolder(QAbstractItemView& view, const QString& folder);
  // The file of a row of this model; empty for no row or a folder.
  QString FilePath(const QModelIndex& index) const;
  QModelIndex IndexOf(const QString& path) const;
  void Refresh() { invalidateFilter(); }
  // Size, type and date in the interface language (the file system model speaks the system's).
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
  bool filterAcceptsRow(int row, const QModelIndex& parent) const override;

private:
  QFileSystemModel* FFiles;
  std::function<bool(const QString&)> FPass;
};

// The list of Files' folder: name, size and type whole, the date after them.
QTreeView* NewFileList(QWidget* parent, TFolderFiles* files);

} // namespace zelvane::imports::forms
