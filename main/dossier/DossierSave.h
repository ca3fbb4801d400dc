#pragma once
// Writing the open dossier to its file: the save route, the renamed-dossier question, the dossier
// name rules, the free-space warning and the accept step of the save-as dialog.
#include <QString>
#include <functional>

namespace zelvane::dossier {

// Below this many bytes available to the user, the save asks first.
constexpr qint64 kMinFreeSpace = 1457664;

// Asked before a dossier file already on disk is written over by another dossier.
inline const QString kDossierExistsText = QStringLiteral("Le dossier existe déjà dans ce répertoire. Voulez-vous le remplacer ?");

// Free bytes the file system grants the user in `folder`, and the mount point holding it
// (-1 when unknown). Replaceable for tests.
struct TFreeSpace {
  qint64 Bytes = -1;
  QString MountPoint;
};
std::function<TFreeSpace(const QString& folder)>& FreeSpaceProbe();

// "1.457.664": thousands separated by ".".
QString ThousandsText(qint64 value);

// The dossier name makes the file name: empty when acceptable, else the message saying why not
// ("/", control characters, "." or ".." alone, empty).
QString DossierNameError(const QString& name);

// `folder` lies inside `root`, both taken as canonical paths (a folder not yet created is taken
// through its nearest existing parent).
bool FolderInsideRoot(const QString& folder, const QString& root);
// "RestrictPath" of "ConfigVostrel", and its root ("RootPath", default the program folder).
bool RestrictPath();
QString RestrictRoot();
// The refusal of a folder outside the root.
QString OutsideRootText();
// kDossierExistsText in the interface language.
QString DossierExistsText();

// The folder + "/" + name + ".zt7" file of a dossier.
QString DossierFilePath(const QString& folder, const QString& name);

// The save route of the Save command and the wizard: at once, or through the save-as dialog when
// "AdvSave" of "Preferences" is on. True when the dossier was written.
bool SaveDossierOrPrompt(const QString& fileName);

// Writes the open dossier to the folder of CurrentDossierFile under the dossier's name. False when
// nothing was written (cancelled question, declined disk warning, failed write); a failed write
// leaves the previous file and CurrentDossierFile as they were.
bool SaveDossierFile();

// The "&Ok" of the save-as dialog: checks the name, the root and an existing target (the replace
// question), stores the consultant and firm, names the dossier and saves. False: the dialog stays.
bool AcceptSaveAs(const QString& directory, const QString& dossierName, const QString& consultant, const QString& firm);
// Its two halves: what is asked while the dialog is still up (false: it stays), then the write
// once it has gone (false: nothing written, the dossier as it was).
bool CheckSaveAs(const QString& directory, const QString& dossierName);
bool SaveAsTo(const QString& directory, const QString& dossierName, const QString& consultant, const QString& firm);

} // namespace zelvane::dossier
