#pragma once
// The dossier file tool of the support desk: loads a dossier as the program does and prints it,
// or loads and saves it again.
#include <QStringList>
#include <QTextStream>

namespace zelvane::tool {

// "load FILE", "resave IN OUT [--force]" (OUT's lock held from the load to the save; refused,
// naming the holder or the change, over a dossier another program has open or that changed on
// disk meanwhile, unless forced, which is said), "capture-raz FOLDER" (the reset files of the
// models) or
// "example SOURCE OUT" (an example dossier from its source), with the
// models of `programFolder`. Exit code: 0 done, 1 the
// file was refused or not written, 2 bad arguments.
int RunDossierTool(const QStringList& arguments, const QString& programFolder, QTextStream& out, QTextStream& err);

} // namespace zelvane::tool
