#pragma once
// Deleting defined names of a book: names in use by a formula, and the names the program itself
// selects, are refused and named.
#include <QString>
#include <QStringList>

namespace zelvane::sheet {
class TBook;
}

namespace zelvane::analysis {

// True for a name the program selects (code ranges, title ranges, checks of the recalculation …).
bool IsProgramName(const QString& name);
// The definition text of a name ("" when none).
QString NameDefinition(const sheet::TBook& book, const QString& name);
// Deletes `names` from the last to the first; returns the names refused (in use or the program's).
QStringList DeleteNames(sheet::TBook& book, const QStringList& names);

} // namespace zelvane::analysis
