#pragma once
// The folder tree of the import windows: folders only, names without the size and date columns.
class QFileSystemModel;
class QTreeView;
class QWidget;

namespace zelvane::imports::forms {

QTreeView* NewFolderTree(QWidget* parent, QFileSystemModel*& model);

} // namespace zelvane::imports::forms
