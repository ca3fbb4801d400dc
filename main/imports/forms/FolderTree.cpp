/*
 * Builds the two views of the import windows: a tree of folders only, over a file system model
 * rooted at the file system root, and a file list over TFolderFiles, a filter proxy that owns a
 * second file system model. The proxy keeps every row outside the listed folder, so the rows
 * leading down to that folder exist, and inside the listed folder it keeps only files whose names
 * pass the supplied test. ShowFolder moves the source root, filters again and points the view at
 * the mapped root. data replaces the size, type and date texts of file rows with texts in the
 * interface language.
 */
#include "main/imports/forms/FolderTree.h"
#include "platform/ui/FolderModel.h"

#include "platform/text/DateText.h"
#include "shared/LanguageLibrary.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>

namespace zelvane::imports::forms {

QTreeView* NewFolderTree(QWidget* parent, QFileSystemModel*& model) {
  model = ui::NewFolderModel(parent);
  model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
  model->setRootPath(QDir::rootPath());
  auto* tree = new QTreeView(parent);
  tree->setModel(model);
  // Every column after the name (size, type, date) is hidden, so the tree shows names only.
  for (int c = 1; c < model->columnCount(); ++c) tree->hideColumn(c);
  tree->header()->hide();
  return tree;
}

TFolderFiles::TFolderFiles(std::function<bool(const QString&)> pass, QObject* parent)
    : QSortFilterProxyModel(parent), FFiles(ui::NewFolderModel(this)), FPass(std::move(pass)) {
  // Folders stay in the model: the path down to the listed folder must have its rows.
  FFiles->setFilter(QDir::Files | QDir::AllDirs | QDir::NoDotAndDotDot);
  setSourceModel(FFiles);
}

void TFolderFiles::ShowFolder(QAbstractItemView& view, const QString& folder) {
  // setRootPath returns the folder's index. Refresh must follow because filterAcceptsRow compares
  // each parent with the root path, which has just changed.
  const QModelIndex root = FFiles->setRootPath(folder);
  Refresh();
  // The view's root must be a proxy index, so the source index is mapped before it is set.
  view.setRootIndex(mapFromSource(root));
}

QString TFolderFiles::FilePath(const QModelIndex& index) const {
  const QModelIndex source = mapToSource(index);
  return source.isValid() && !FFiles->isDir(source) ? FFiles->filePath(source) : QString();
}

QModelIndex TFolderFiles::IndexOf(const QString& path) const { return mapFromSource(FFiles->index(path)); }

QVariant TFolderFiles::data(const QModelIndex& index, int role) const {
  const QModelIndex source = mapToSource(index);
  // Only the display texts of columns 1 to 3 of file rows are replaced; the name column, folder
  // rows and every other role come from the source model.
  if (role != Qt::DisplayRole || index.column() < 1 || index.column() > 3 || !source.isValid() || FFiles->isDir(source))
    return QSortFilterProxyModel::data(index, role);
  const QFileInfo file = FFiles->fileInfo(source);
  switch (index.column()) {
  case 1: {
    // The size uses German number formatting when the language index is 3 and French formatting
    // otherwise, with one decimal.
    const QLocale locale = shared::LanguageIndex() == 3 ? QLocale(QLocale::German) : QLocale(QLocale::French);
    return locale.formattedDataSize(file.size(), 1, QLocale::DataSizeTraditionalFormat);
  }
  case 2: {
    const QString suffix = file.suffix().toUpper();
    return suffix.isEmpty() ? shared::LanguageText(9702, "Fichier") : shared::LanguageText(9701, "Fichier %1").arg(suffix);
  }
  default: return text::FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), file.lastModified());
  }
}

bool TFolderFiles::filterAcceptsRow(int row, const QModelIndex& parent) const {
  const QModelIndex index = FFiles->index(row, 0, parent);
  // Any row whose parent is not the listed folder is kept: those are the folders on the path down
  // to it.
  if (parent != FFiles->index(FFiles->rootPath())) return true; // the path down to the folder
  // Inside the listed folder, subfolders are dropped and the test receives the bare file name, not
  // its path.
  return !FFiles->isDir(index) && FPass(FFiles->fileName(index));
}

QTreeView* NewFileList(QWidget* parent, TFolderFiles* files) {
  auto* list = new QTreeView(parent);
  list->setModel(files);
  list->setRootIsDecorated(false);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  // Name, size and type whole; the date takes the rest.
  for (int c = 0; c < 3; ++c) list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
  return list;
}

} // namespace zelvane::imports::forms
