#pragma once
// Whole-file writes through a temporary file and a rename: the suite's one way of writing a file.
// The temporary file is named "<name>.zvtmp-<host>-<process id>-<n>" in the folder of the file, so
// that one left by a killed process is known as ours, and whose, and removed by the next write of
// the same file.
#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <functional>

class QFile;

namespace zelvane::text {

// Whether a write waits for the data and the rename to reach the disk. Unsynced is for files that
// are harmless to lose in a power cut (a lock file, recreated on each open): still atomic, only
// not durable.
enum class TSync { Synced, Unsynced };

// Replaces Path with Data (or creates it). The file is either the old one or the new one, never
// a mix. An existing file keeps its permissions; a new one gets NewFilePermissions (none given:
// the usual ones of a new file). A symbolic link at Path is never followed: the write is refused
// with a message naming it. False with Error set when the file cannot be written; the old file is
// then untouched and no temporary file remains.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr,
                     QFileDevice::Permissions newFilePermissions = {}, TSync sync = TSync::Synced);
// The same with the contents written by Write into the temporary file as they are made: false
// from Write (Error set by it) or an exception from it leaves the old file and no temporary file.
bool WriteFileAtomic(const QString& path, const std::function<bool(QFile& file, QString* error)>& write,
                     QString* error = nullptr, QFileDevice::Permissions newFilePermissions = {},
                     TSync sync = TSync::Synced);

// Removes the temporary files of Path left by processes that no longer run on this host (or older
// than a day). Returns how many were removed.
int RemoveStaleTempFiles(const QString& path);

// Makes an existing file readable and writable by its owner alone (a mode that cannot be changed
// is left as it is).
void RestrictToOwner(const QString& path);

// The message of a refused write through a symbolic link.
QString LinkRefusal(const QString& path);

// The reason of a failed file operation, from its errno: "disque plein", "accès refusé" or
// "dossier en lecture seule" (KnownErrnoText; empty for any other); ErrnoText gives a text for any
// errno. The words are the program's language's (PlatformText), French without one.
QString KnownErrnoText(int error);
QString ErrnoText(int error);
// The reason a new file could not be made at `file`: ErrnoText, but a folder that is there and
// takes no new file (a system folder such as /proc answers "no such file") is not called missing.
QString NewFileErrnoText(int error, const QString& file);

// The host name the temporary files and lock files carry.
QString HostName();
// Whether a process of this host runs (one ended but not yet reaped does not).
bool ProcessRuns(qint64 pid);

} // namespace zelvane::text
