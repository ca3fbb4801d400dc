#pragma once
// The run-time folders of the suite: the program folder (read only), the configuration
// folder (where INI files named bare live) and the user data folder.
#include <QString>

namespace zelvane::ini {

// Folder of the running executable, without trailing separator. ZELVANE_PROGRAM_DIR overrides it
// (tests and tools that are not in the program folder use it).
QString ProgramFolder();
// Overrides the program folder for this process (tests; programs in a sub-folder of the program folder).
void SetProgramFolder(const QString& folder);

// $ZELVANE_CONFIG_DIR, else $XDG_CONFIG_HOME/zelvane, else ~/.config/zelvane. Created on demand.
QString ConfigFolder();
// The same folder, not created.
QString ConfigFolderPath();
// $XDG_DATA_HOME/zelvane, else ~/.local/share/zelvane. Created on demand.
QString UserDataFolder();

// "Zelvane" in the user's documents folder (the desktop's user folders, else ~/Documents): where
// dossiers go unless the user chose another place. Created on first use.
QString DossiersFolder();
// The same folder, not created.
QString DossiersFolderPath();
// The path is the program folder or lies inside it (shipped models, templates and examples).
bool InProgramFolder(const QString& path);

// The file named `name` inside `folder`, matched without regard to case; the exact
// join when no entry matches.
QString FindFileNoCase(const QString& folder, const QString& name);

// Where an INI file lives. A name with a folder part is used as given. A bare name lives in the
// configuration folder; for reading, a shipped file of the program folder serves while the user
// has no copy of their own.
QString IniPathForRead(const QString& name);
QString IniPathForWrite(const QString& name);

// A file shipped in the program folder, unless the user keeps a copy in the user data folder.
QString ShippedFilePath(const QString& name);

} // namespace zelvane::ini
