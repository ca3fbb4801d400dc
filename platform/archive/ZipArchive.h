#pragma once
// Zip archives: write a new archive from files, list its entries, extract it into a folder.
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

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

  struct TEntry {
    QString Name; // UTF-8 names as stored; names without the UTF-8 mark read in the OEM code page (850)
    qint64 Size = 0; // declared uncompressed size
    bool Link = false;
    bool Folder = false;
  };
  static bool Entries(const QString& archive, QList<TEntry>& entries, QString& error);

  struct TExtractOptions {
    qint64 MaxTotalSize = qint64(1) << 30; // declared sizes added up; more refuses the archive
    qsizetype MaxEntries = 10000;          // more entries refuse the archive
    // Asked for each file that already exists (its path); false keeps it. Unset: overwritten.
    std::function<bool(const QString& path)> Overwrite;
  };
  struct TExtractResult {
    QString Refusal;      // the archive was refused before anything was written (names the entry)
    QStringList Written;  // paths written
    QStringList Kept;     // existing files the overwrite question kept
    QStringList Failures; // "path : reason" of each file that could not be written
    bool Ok() const { return Refusal.isEmpty() && Failures.isEmpty(); }
  };
  // Why the entry list refuses the archive before anything is taken or written (too many
  // entries, a file name given twice); empty when it does not.
  static QString ListRefusal(const QString& archive, const QList<TEntry>& entries, const TExtractOptions& options);
  // Checks every entry first (names, links, folders of the target that are links, total size),
  // then writes each file through a temporary file; a failed file does not stop the others.
  static TExtractResult ExtractChecked(const QString& archive, const QString& target, const TExtractOptions& options);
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
