#pragma once
// Deleting dossier files and whole folders of dossiers from disk.
#include <QString>
#include <QStringList>

namespace zelvane::dossier {

// Why a folder may not be deleted as a whole (empty: it may): a file-system root, the home folder,
// the program, configuration or user data folder, a folder holding one of them, or a folder inside
// the program folder (its models and examples).
QString ProtectedFolderReason(const QString& folder);

// Deletes a folder and everything in it without following links (a link is removed, never its
// target) and without leaving the folder. The entries that could not be deleted; a protected folder
// is refused whole (`refused` receives the reason).
QStringList DeleteFolderTree(const QString& folder, QString* refused = nullptr);

// The delete dialog's "&Détruire": the whole folder of `fileName` when `wholeFolder`, else the file,
// each after its confirmation; the recent list is cleaned afterwards. A dossier shipped inside the
// program folder is refused with a message naming it. True when something was deleted.
bool DeleteDossier(const QString& fileName, bool wholeFolder);

} // namespace zelvane::dossier
