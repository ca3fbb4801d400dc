/*
 * Builds zip archives from files in memory and writes them atomically, lists and describes the
 * entries of an existing archive, and extracts them under a folder. It also writes a shell
 * self-extractor. Reading goes through TArchiveFile, which maps the archive and hands its bytes to
 * TZipDirectory; names are decoded as UTF-8 or from code page 850. ExtractChecked first gathers
 * entries with Entries and refuses the archive on any bad name, link, duplicate, count or size.
 * Only then does it reopen the archive and unpack each file, so a refusal writes nothing. Create
 * writes 32-bit zip records only and refuses archives too large for them.
 */
#include "platform/archive/ZipArchive.h"
#include "platform/archive/ZipDirectory.h"
#include "platform/text/FileRead.h"
#include "platform/text/PlatformTexts.h"
#include <cerrno>

#include "platform/text/AtomicFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <libdeflate.h>
#include <memory>
#include <sys/stat.h>

namespace zelvane::archive {

namespace {

// An archive file mapped whole (read when it cannot be mapped) and its directory.
class TArchiveFile {
public:
  // False, with Error, when the file cannot be read or is not a zip archive.
  bool Open(const QString& archive, QString& error) {
    FFile.setFileName(archive);
    if (!FFile.open(QIODevice::ReadOnly)) {
      error = QStringLiteral("%1 : %2").arg(archive, text::FileErrorText(FFile, errno));
      return false;
    }
    const qint64 size = FFile.size();
    // An empty file is not mapped: data stays null, and the directory gets size 0, which it
    // reports as not a zip archive.
    const char* data = size > 0 ? reinterpret_cast<const char*>(FFile.map(0, size)) : nullptr;
    if (!data && size > 0) {
      // When mapping fails the whole file is read into FBytes, which then owns the bytes the
      // directory points at.
      FBytes = FFile.readAll();
      data = FBytes.constData();
    }
    FDirectory = std::make_unique<TZipDirectory>(data, data ? std::size_t(size) : 0);
    if (!FDirectory->Error().isEmpty()) {
      error = QStringLiteral("%1 : %2").arg(archive, FDirectory->Error());
      return false;
    }
    return true;
  }
  const TZipDirectory& Directory() const { return *FDirectory; }

private:
  // FFile and FBytes are declared before FDirectory, so they are destroyed after it; the directory
  // keeps pointers into the mapping or into FBytes.
  QFile FFile;
  QByteArray FBytes;
  std::unique_ptr<TZipDirectory> FDirectory;
};

// Older archives store names in the OEM code page without the UTF-8 mark.
QString FromOem(const QByteArray& raw) {
  // When the converter cannot be opened or the bytes do not convert, the name is read as Latin-1
  // instead.
  iconv_t cd = iconv_open("UTF-8", "CP850");
  if (cd == iconv_t(-1)) return QString::fromLatin1(raw);
  // Four output bytes per input byte is the most UTF-8 needs for any character, so the conversion
  // cannot run out of room.
  QByteArray out(raw.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(raw.constData());
  size_t inLeft = size_t(raw.size()), outLeft = size_t(out.size());
  char* o = out.data();
  const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == size_t(-1)) return QString::fromLatin1(raw);
  // outLeft is the unused room at the end; dropping it leaves just the converted bytes.
  out.truncate(out.size() - int(outLeft));
  return QString::fromUtf8(out);
}

// A name of bytes below 0x80 reads the same either way, so only non-ASCII names without the UTF-8
// flag go through code page 850.
QString EntryName(const TZipEntry& entry) {
  // Marked UTF-8 or plain ASCII: read as UTF-8.
  if (entry.Utf8 || std::all_of(entry.Name.begin(), entry.Name.end(), [](char c) { return uchar(c) < 0x80; }))
    return QString::fromUtf8(entry.Name);
  return FromOem(entry.Name);
}

// A file's bytes as an archive entry: deflated when that makes them smaller, dated with the
// file's time, with its Unix permissions.
struct TPackedFile {
  QByteArray Data;
  std::uint32_t Crc = 0;
  std::uint64_t Size = 0;
  unsigned Method = 0, Time = 0, Date = 0;
  std::uint32_t Attributes = 0;
};

// Reads the whole file into memory and takes its CRC-32 over the unpacked bytes; false with error
// only when the file cannot be opened or read.
bool PackFile(const QString& file, TPackedFile& packed, QString& error) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("%1 : %2").arg(file, text::FileErrorText(in, errno));
    return false;
  }
  const QByteArray bytes = in.readAll();
  if (in.error() != QFileDevice::NoError) {
    error = QStringLiteral("%1 : %2").arg(file, in.errorString());
    return false;
  }
  packed.Size = std::uint64_t(bytes.size());
  packed.Crc = libdeflate_crc32(0, bytes.constData(), std::size_t(bytes.size()));
  // If the level 6 compressor cannot be allocated, the file is simply stored.
  const std::unique_ptr<libdeflate_compressor, void (*)(libdeflate_compressor*)> deflater(libdeflate_alloc_compressor(6),
                                                                                           libdeflate_free_compressor);
  if (deflater && !bytes.isEmpty()) {
    // The buffer gets the worst-case deflated size, so the compressor cannot run out of room.
    packed.Data.resize(qsizetype(libdeflate_deflate_compress_bound(deflater.get(), std::size_t(bytes.size()))));
    const std::size_t n = libdeflate_deflate_compress(deflater.get(), bytes.constData(), std::size_t(bytes.size()),
                                                      packed.Data.data(), std::size_t(packed.Data.size()));
    // Deflated output is kept only when strictly smaller: a 100-byte file that deflates to 100
    // bytes is stored as is. An empty file is stored with no data.
    if (n > 0 && n < std::size_t(bytes.size())) {
      packed.Data.truncate(qsizetype(n));
      packed.Method = TZipDirectory::kDeflated;
    }
  }
  if (packed.Method != TZipDirectory::kDeflated) {
    packed.Data = bytes;
    packed.Method = TZipDirectory::kStored;
  }
  const QDateTime when = QFileInfo(file).lastModified();
  const QDate day = when.date();
  const QTime time = when.time();
  // DOS fields: years since 1980 in 7 bits (1980 to 2107), month, day; hour, minute, seconds
  // halved. For 15 March 2024 at 13:45:30, Date = (44<<9)|(3<<5)|15 = 22639 and Time =
  // (13<<11)|(45<<5)|15 = 28079. Outside that range Time stays 0.
  if (day.year() >= 1980 && day.year() <= 2107) {
    packed.Date = unsigned(((day.year() - 1980) << 9) | (day.month() << 5) | day.day());
    packed.Time = unsigned((time.hour() << 11) | (time.minute() << 5) | (time.second() / 2));
  } else {
    packed.Date = (1 << 5) | 1; // 1 January 1980
  }
  struct stat st;
  // The Unix mode goes in the high 16 bits of the external attributes, where Entries reads it
  // back; if stat fails, a regular file with mode 0644 is recorded.
  packed.Attributes = ::stat(QFile::encodeName(file).constData(), &st) == 0 ? std::uint32_t(st.st_mode) << 16
                                                                              : std::uint32_t(S_IFREG | 0644) << 16;
  return true;
}

// Whether a path below `root` (both absolute) crosses a link among the parts that exist.
bool CrossesLink(const QString& root, const QString& relative) {
  // With root /t and "a/b/c", the loop tests /t/a, /t/a/b and /t/a/b/c. The link test comes first,
  // so a dangling link still counts. The first missing part ends the walk, since nothing below it
  // exists yet.
  QString path = root;
  for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    path += QLatin1Char('/') + part;
    const QFileInfo info(path);
    if (info.isSymLink()) return true;
    if (!info.exists()) return false;
  }
  return false;
}

} // namespace

// Refused: empty names, a leading / or \, any colon (as in C:), and any .. part once backslashes
// read as slashes. "a\..\b" is refused; "a..b" is accepted.
bool TZipArchive::SafeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
    return false;
  for (const QString& part : QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')))
    if (part == QLatin1String("..")) return false;
  return true;
}

// Every pair is checked before any file is read, so a bad name or an unreadable file fails with
// nothing packed or written.
bool TZipArchive::Create(const QString& archive, const QList<QPair<QString, QString>>& files, QString& error) {
  for (const auto& [file, entry] : files)
    if (!SafeEntryName(entry)) {
      error = QStringLiteral("Nom d'entrée refusé : %1").arg(entry);
      return false;
    } else if (!QFileInfo(file).isFile() || !QFileInfo(file).isReadable()) {
      error = QStringLiteral("%1 : fichier introuvable ou illisible").arg(file);
      return false;
    }
  // Made in memory, then written through the atomic writer: an older archive stays until the
  // new one is whole.
  QByteArray bytes, central;
  // The end record holds the entry count in 16 bits.
  std::uint16_t count = 0;
  for (const auto& [file, entry] : files) {
    TPackedFile packed;
    if (!PackFile(file, packed, error)) return false;
    const QByteArray name = entry.toUtf8();
    // Only 32-bit fields are written, so the size and the offset past this local header (30 bytes
    // plus the name) stay below 0xFFFFFFFF, which Read takes as pointing into a zip64 field.
    if (packed.Size >= 0xFFFFFFFFu || std::uint64_t(bytes.size()) + std::uint64_t(packed.Data.size()) + 30 + name.size() >= 0xFFFFFFFFu ||
        count == 0xFFFF) {
      error = QStringLiteral("%1 : l'archive serait trop grande").arg(archive);
      return false;
    }
    // What the local header and the directory entry share: from the version needed to the name's length.
    auto describe = [&](QByteArray& out) {
      // Version 2.0 is needed; flag bit 11 is set because names come from toUtf8.
      ZipPut16(out, 20);
      ZipPut16(out, 0x0800); // UTF-8 names
      ZipPut16(out, packed.Method);
      ZipPut16(out, packed.Time);
      ZipPut16(out, packed.Date);
      ZipPut32(out, packed.Crc);
      ZipPut32(out, std::uint32_t(packed.Data.size()));
      ZipPut32(out, std::uint32_t(packed.Size));
      ZipPut16(out, unsigned(name.size()));
    };
    // Offset of this local header, recorded in the directory entry.
    const std::uint32_t at = std::uint32_t(bytes.size());
    ZipPut32(bytes, 0x04034b50);
    describe(bytes);
    ZipPut16(bytes, 0);
    bytes += name;
    bytes += packed.Data;
    ZipPut32(central, 0x02014b50);
    // High byte 3 marks Unix, so Entries reads Attributes as a Unix mode.
    ZipPut16(central, (3 << 8) | 20); // written on Unix
    describe(central);
    // Extra length, comment length, disk number and internal attributes, all zero.
    ZipPut16(central, 0);
    ZipPut16(central, 0);
    ZipPut16(central, 0);
    ZipPut16(central, 0);
    ZipPut32(central, packed.Attributes);
    ZipPut32(central, at);
    central += name;
    ++count;
  }
  const std::uint32_t centralAt = std::uint32_t(bytes.size());
  // The directory plus the 22-byte end record must also stay under 32-bit offsets.
  if (std::uint64_t(centralAt) + std::uint64_t(central.size()) + 22 >= 0xFFFFFFFFu) {
    error = QStringLiteral("%1 : l'archive serait trop grande").arg(archive);
    return false;
  }
  bytes += central;
  // End record: disk numbers 0, count on this disk and in all, directory size and start, no
  // comment.
  ZipPut32(bytes, 0x06054b50);
  ZipPut16(bytes, 0);
  ZipPut16(bytes, 0);
  ZipPut16(bytes, count);
  ZipPut16(bytes, count);
  ZipPut32(bytes, std::uint32_t(central.size()));
  ZipPut32(bytes, centralAt);
  ZipPut16(bytes, 0);
  QString why;
  if (!text::WriteFileAtomic(archive, bytes, &why)) {
    error = why;
    return false;
  }
  return true;
}

bool TZipArchive::List(const QString& archive, QStringList& entries, QString& error) {
  entries.clear();
  TArchiveFile file;
  if (!file.Open(archive, error)) return false;
  for (const TZipEntry& entry : file.Directory().Entries()) entries << EntryName(entry);
  return true;
}

bool TZipArchive::Extract(const QString& archive, const QString& target, QString& error) {
  // Default options: 10000 entries, 1 GiB of declared sizes, and existing files overwritten
  // because Overwrite is unset.
  const TExtractResult r = ExtractChecked(archive, target, {});
  // A refusal takes precedence; otherwise each file's failure goes on its own line.
  if (!r.Refusal.isEmpty()) error = r.Refusal;
  else if (!r.Failures.isEmpty()) error = r.Failures.join(QLatin1Char('\n'));
  return r.Ok();
}

bool TZipArchive::Entries(const QString& archive, QList<TEntry>& entries, QString& error) {
  entries.clear();
  TArchiveFile file;
  if (!file.Open(archive, error)) return false;
  for (const TZipEntry& entry : file.Directory().Entries()) {
    TEntry e;
    e.Name = EntryName(entry);
    // Sizes above INT64_MAX are clamped so the signed Size never turns negative.
    e.Size = entry.Size > std::uint64_t(INT64_MAX) ? INT64_MAX : qint64(entry.Size);
    // Only entries made on Unix can be links, judged from the file type bits in the high half of
    // the external attributes.
    if ((entry.MadeBy >> 8) == 3) e.Link = S_ISLNK(entry.Attributes >> 16);
    e.Folder = e.Name.endsWith(QLatin1Char('/'));
    entries << e;
  }
  return true;
}

QString TZipArchive::ListRefusal(const QString& archive, const QList<TEntry>& entries, const TExtractOptions& options) {
  // The count is checked before the names, so an oversized list is refused without building the
  // set.
  if (entries.size() > options.MaxEntries)
    return QStringLiteral("%1 : l'archive compte %2 entrées, plus que les %3 admises ; rien n'a été extrait.")
        .arg(archive)
        .arg(entries.size())
        .arg(options.MaxEntries);
  // Two entries of one name would write one file twice, the second over the first.
  QSet<QString> seen;
  seen.reserve(entries.size());
  for (const TEntry& e : entries) {
    if (e.Folder) continue;
    // Names compare after cleanPath, so "a/./b" and "a/b" are the same file; folders are skipped,
    // since making one twice does no harm.
    const QString name = QDir::cleanPath(e.Name);
    if (seen.contains(name))
      return QStringLiteral("%1 : l'entrée \"%2\" figure deux fois dans l'archive ; rien n'a été extrait.").arg(archive, e.Name);
    seen.insert(name);
  }
  return {};
}

TZipArchive::TExtractResult TZipArchive::ExtractChecked(const QString& archive, const QString& target,
                                                        const TExtractOptions& options) {
  TExtractResult result;
  QList<TEntry> entries;
  QString error;
  if (!Entries(archive, entries, error)) {
    result.Refusal = error;
    return result;
  }
  if (result.Refusal = ListRefusal(archive, entries, options); !result.Refusal.isEmpty()) return result;
  const QString root = QDir(target).absolutePath();
  qint64 total = 0;
  // Every entry is judged before anything is written. The order is name, link entry, link in the
  // target, then the running size total. With MaxTotalSize 1 MiB, entries of 600 KiB and 500 KiB
  // are refused at the second.
  for (const TEntry& e : entries) {
    QString why;
    if (!SafeEntryName(e.Name)) why = QStringLiteral("sortirait du dossier cible");
    else if (e.Link) why = QStringLiteral("est un lien");
    else if (CrossesLink(root, e.Name)) why = QStringLiteral("passerait par un lien du dossier cible");
    else if ((total += e.Size) > options.MaxTotalSize || e.Size < 0)
      why = QStringLiteral("porterait la taille décompressée au-delà de %1 octets").arg(options.MaxTotalSize);
    if (!why.isEmpty()) {
      result.Refusal = QStringLiteral("%1 : l'entrée \"%2\" %3 ; rien n'a été extrait.").arg(archive, e.Name, why);
      return result;
    }
  }
  // The archive is opened again for the data, since Entries closed its own copy.
  TArchiveFile file;
  if (!file.Open(archive, result.Refusal)) return result;
  const TZipDirectory& directory = file.Directory();
  // entries was built in directory order, so index i names the same entry in directory.Entries().
  for (int i = 0; i < entries.size(); ++i) {
    const TEntry& e = entries.at(i);
    const QString path = root + QLatin1Char('/') + e.Name;
    if (e.Folder) {
      if (!QDir().mkpath(path)) result.Failures << QStringLiteral("%1 : le dossier ne peut être créé").arg(path);
      continue;
    }
    // An existing file is kept only when Overwrite is set and answers false.
    if (QFileInfo::exists(path) && options.Overwrite && !options.Overwrite(path)) {
      result.Kept << path;
      continue;
    }
    // Parent folders are made even without folder entries; a failure here surfaces when the write
    // fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const TZipEntry& entry = directory.Entries()[std::size_t(i)];
    std::string_view stored;
    QByteArray bytes;
    bool whole = directory.Stored(entry, stored);
    // The buffer takes the declared size before Unpack fills it. Unpack fails unless the data
    // gives exactly that size and CRC.
    if (whole) bytes.resize(qsizetype(entry.Size));
    whole = whole && TZipDirectory::Unpack(entry, stored, bytes.data());
    if (!whole) {
      result.Failures << QStringLiteral("%1 : extraction incomplète").arg(path);
      continue;
    }
    QString why;
    // A failure is recorded as "path : reason" and the next file goes on.
    if (text::WriteFileAtomic(path, bytes, &why)) result.Written << path;
    else result.Failures << (why.startsWith(path) ? why : QStringLiteral("%1 : %2").arg(path, why));
  }
  return result;
}

// The script asks for a folder, "." on an empty answer or end of input. It checks for unzip, makes
// the folder and runs unzip -o on itself, overwriting files. On failure it shows unzip's messages
// without progress lines, then the exit code.
QByteArray TSelfExtractor::Stub(const QString& language) {
  QByteArray ask = "Extract into folder [.]: ", done = "Files extracted into", fail = "Extraction failed.",
             missing = "unzip is not installed.", code = "unzip ended with code";
  // The match ignores case, so "fra" picks French. Each text is single-quoted later: L'extraction
  // becomes 'L'\''extraction'.
  if (language.compare(QLatin1String("Fra"), Qt::CaseInsensitive) == 0) {
    ask = "Dossier de destination [.] : ";
    done = "Fichiers extraits dans";
    fail = "L'extraction a échoué.";
    missing = "unzip n'est pas installé.";
    code = "unzip s'est terminé avec le code";
  } else if (language.compare(QLatin1String("Ger"), Qt::CaseInsensitive) == 0) {
    ask = "Zielordner [.]: ";
    done = "Dateien entpackt nach";
    fail = "Entpacken fehlgeschlagen.";
    missing = "unzip ist nicht installiert.";
    code = "unzip endete mit Code";
  }
  // Each text between single quotes, its own apostrophes closed, escaped and reopened.
  const auto quote = [](QByteArray t) -> QByteArray { return "'" + t.replace("'", "'\\''") + "'"; };
  // Success is unzip's own result: 0, or 1 for its warning about this script ahead of the archive.
  // Anything else names what failed: unzip missing, the folder, or unzip's messages and code.
  return "#!/bin/sh\n"
         "# Self-extracting archive: the zip follows this script.\n"
         "printf '%s' " + quote(ask) + "\n"
         "read dest || dest=.\n"
         "[ -n \"$dest\" ] || dest=.\n"
         "if ! command -v unzip >/dev/null 2>&1; then echo " + quote(fail) + " >&2; echo " + quote(missing) + " >&2; exit 1; fi\n"
         "if ! mkdir -p \"$dest\"; then echo " + quote(fail) + " >&2; exit 1; fi\n"
         "out=$(unzip -o \"$0\" -d \"$dest\" 2>&1)\n"
         "status=$?\n"
         "if [ \"$status\" -le 1 ]; then echo " + quote(done) + " \"$dest\"; exit 0; fi\n"
         "echo " + quote(fail) + " >&2\n"
         "printf '%s\\n' \"$out\" | grep -v '^ *\\(inflating\\|extracting\\|creating\\|Archive\\):' >&2\n"
         "echo " + quote(code) + " \"$status\" >&2\n"
         "exit 1\n";
}

bool TSelfExtractor::Write(const QString& zip, const QString& program, const QString& language, QString& error) {
  QFile in(zip);
  if (!in.open(QIODevice::ReadOnly)) {
    // errno is saved at once, before any other call can change it.
    const int code = errno;
    error = text::PlatformText(9520, "%1 : %2").arg(zip, text::FileErrorText(in, code));
    return false;
  }
  QString why;
  const QFileDevice::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  // The program holds the stub followed by the zip bytes unchanged, written with write for the
  // owner and read and execute for all.
  if (!text::WriteFileAtomic(program, Stub(language) + in.readAll(), &why, executable)) {
    error = why;
    return false;
  }
  QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser);
  return true;
}

} // namespace zelvane::archive
