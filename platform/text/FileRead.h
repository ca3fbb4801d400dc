#pragma once
// Reading files from outside: only regular files (a pipe, a device or a folder would block the
// reader or never end), and never more than a limit the caller sets for the kind of file, checked
// before anything is read.
#include <QByteArray>
#include <QString>

class QFile;
class QFileDevice;

namespace zelvane::text {

// Limits far above the largest real file of each kind.
constexpr qint64 kMaxXmlFileBytes = qint64(256) << 20;    // a dossier, a knowledge file
constexpr qint64 kMaxImportFileBytes = qint64(64) << 20;  // a tax return, a company list, an export
constexpr qint64 kMaxSettingsFileBytes = qint64(16) << 20; // an INI file

// Opens Path for reading into File when it is a regular file of at most MaxBytes; false with
// Error (the reason, in French, without the path) otherwise. Never blocks on a pipe.
bool OpenRegularFile(QFile& file, const QString& path, qint64 maxBytes, QString* error = nullptr);
// The whole of such a file.
bool ReadRegularFile(const QString& path, qint64 maxBytes, QByteArray& data, QString* error = nullptr);
// Whether Path names something other than a regular file (a link is followed): what a save must
// not replace. False when nothing is there.
bool IsOtherThanRegularFile(const QString& path);

// "ce n'est pas un fichier ordinaire ..." and "fichier trop volumineux ...".
QString NotRegularFileText();
QString TooLargeFileText(qint64 size, qint64 maxBytes);
// The reason a file operation failed, in the program's language: from Error (the errno the
// failure left; 0 when unknown) where it names one, else from the file's error kind; a kind
// without words of its own gives Qt's text as a detail.
QString FileErrorText(const QFileDevice& file, int error = 0);

} // namespace zelvane::text
