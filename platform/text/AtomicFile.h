#pragma once
// Whole-file writes through a temporary file and a rename. The temporary file is named
// "<name>.zvtmp-<process id>-<n>" in the folder of the file, so that one left by a killed process
// is known as ours and removed by the next write of the same file.
#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

namespace zelvane::text {

// Replaces Path with Data (or creates it). The file is either the old one or the new one, never
// a mix. An existing file keeps its permissions; a symbolic link is followed. False with Error set
// when the file cannot be written; the old file is then untouched and no temporary file remains.
bool WriteFileAtomic(const QString& path, const QByteArray& data, QString* error = nullptr);
// The same with the contents written by Write into the temporary file as they are made: false
// from Write (Error set by it) or an exception from it leaves the old file and no temporary file.
bool WriteFileAtomic(const QString& path, const std::function<bool(QFile& file, QString* error)>& write,
                     QString* error = nullptr);

// Removes the temporary files of Path left by processes that no longer run (or older than a day).
// Returns how many were removed.
int RemoveStaleTempFiles(const QString& path);

} // namespace zelvane::text
