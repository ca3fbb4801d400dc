#pragma once
// A dossier loaded without the program's windows, for the window-less commands.
#include <QString>

namespace zelvane::dossier {

// Loads a dossier file into the books as the tool does (models of `programFolder`, full
// recalculation); errors raise EDossierFileError or the engine's error.
void LoadDossierForTool(const QString& file, const QString& programFolder);

} // namespace zelvane::dossier
