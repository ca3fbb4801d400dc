#pragma once
// Copies of the dossier's loaded workbooks, whole, into a folder as ".xlsx" files named after
// their model ("annuel.ztw.xlsx").
#include "shared/Books.h"

#include <QList>
#include <QPair>
#include <QString>

namespace zelvane::reports {

// (book index, file name) of each book to write for these modules, in writing order.
QList<QPair<int, QString>> WorkbookCopyNames(const shared::TModules& modules);
// Writes every loaded book of the list into Folder; the files written. The books keep their
// modified flags. Throws sheet::EBookFileError for a book that cannot be written (the ones before
// it are written).
QStringList WriteWorkbookCopies(const QString& folder, const shared::TModules& modules);

} // namespace zelvane::reports
