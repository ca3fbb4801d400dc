#pragma once
// Opening a dossier file as the open dossier: the save question for the current one, the header,
// the history variant, the load, the settings the dossier carries, the dossier-loaded message.
#include <QString>
#include <QStringList>

namespace zelvane::dossier {

// The three model dossiers shipped in "dossiers ZELVANE" of the program folder, as written there.
const QStringList& ModelDossierFileNames();
// The full name contains one of the model-dossier names, ignoring case.
bool IsModelDossier(const QString& fileName);
// The file lies inside the program folder (models, examples): opened without a file of its own.
bool IsShippedDossier(const QString& fileName);

// The report's text written nowhere, then the save question about the modified current dossier:
// true to go on (saved, or not wanted); false when the user cancelled or the save did not happen.
bool SettleModifiedDossier();

// The main window's Save: to the dossier's own file, else through the save-as dialog. True when saved.
bool SaveCommand();

// Opens `fileName` as the open dossier. False when nothing changed (cancelled question, declined
// history switch). A missing or unreadable file raises (ui::EAbort after the header reader's message,
// EDossierFileError) with the open dossier as it was; a failure during the load raises after the
// dossier-loaded message, the dossier without a file and marked modified.
bool OpenDossier(const QString& fileName, bool withFormulas);

} // namespace zelvane::dossier
