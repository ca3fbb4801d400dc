#pragma once
// Zip archives: write a new archive from files, list its entries, extract it into a folder.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace zelvane::archive {

class TZipArchive {
public:
  // Writes `archive` anew with each (file, entry name); the archive is written under a temporary
  // name and renamed once complete, so a failure leaves an existing archive as it was.
  static bool Create(const QString& archive, const QList<QPair<QString, QString>>& files, QString& error);
  // The entry names, in archive order.
  static bool List(const QString& archive, QStringList& entries, QString& error);
  // Extracts every entry below `target`. An entry whose name would leave the folder (absolute,
  // "..") is refused and nothing is extracted.
  static bool Extract(const QString& archive, const QString& target, QString& error);
  // Whether an entry name stays inside the folder it is extracted to.
  static bool SafeEntryName(const QString& name);
};

// A self-extracting program: a POSIX shell stub followed by the zip archive. Run, it asks
// (in the stub's language) for a folder, "." by default, and unpacks the archive there.
class TSelfExtractor {
public:
  // language: "Fra", "Eng" or "Ger" (anything else: "Eng"). Written through a temporary file,
  // executable by its owner.
  static bool Write(const QString& zip, const QString& program, const QString& language, QString& error);
  static QByteArray Stub(const QString& language);
};

} // namespace zelvane::archive
