#pragma once
// The imports without a window: "import FILE OUT.zt7 [--kind K] [--return N] [--years LIST]"
// through the same readers, dictionary and row writer as the dialogs, and "expert-xml DOSSIER [OUT]".
#include <QStringList>
#include <QTextStream>

namespace zelvane::imports {

// True when Arguments name one of the two commands.
bool IsImportToolCommand(const QStringList& arguments);
// Exit code: 0 done, 1 refused or failed (message on Err), 2 bad arguments.
int RunImportTool(const QStringList& arguments, const QString& programFolder, QTextStream& out, QTextStream& err);

} // namespace zelvane::imports
