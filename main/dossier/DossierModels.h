#pragma once
// Opening the model workbooks of a dossier without the main window: every model file of the
// program folder into its book slot, in one shared workspace.
#include <QString>
#include <QStringList>

namespace zelvane::dossier {

// Opens the models found in `folder` (the history model of the variant asked), replacing the
// books of the slots; slots whose model file does not exist are emptied, and the slot of index
// `leftEmpty` too. Returns the files opened. A model that does not read raises its error.
QStringList OpenDossierModels(const QString& folder, bool normalHistory, int leftEmpty = -1);

} // namespace zelvane::dossier
