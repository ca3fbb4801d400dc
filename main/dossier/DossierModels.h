#pragma once
// Opening the model workbooks of a dossier without the main window: every model file of the
// program folder into its book slot, in one shared workspace.
#include <QString>
#include <QStringList>

#include <functional>

namespace zelvane::dossier {

// Opens the models found in `folder` (the history model of the variant asked) into the book slots
// `wanted` takes (unset: every slot), replacing their books; the other slots, and those whose model
// file does not exist, are emptied. Returns the files opened. A model that does not read raises
// its error.
QStringList OpenDossierModels(const QString& folder, bool normalHistory, const std::function<bool(int slot)>& wanted = {});

} // namespace zelvane::dossier
