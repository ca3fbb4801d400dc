#include "platform/archive/ZipArchive.h"
#include "platform/text/FileRead.h"
#include "platform/text/PlatformTexts.h"
#include <cerrno>

#include "platform/text/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cstdint>
#include <cstdio>
#include <iconv.h>
#include <sys/stat.h>
#include <zip.h>

namespace zelvane::archive {

namespace {

QString ZipError(zip_t* z) { return QString::fromUtf8(zip_strerror(z)); }

QString OpenError(int code) {
  zip_error_t e;
  zip_error_init_with_code(&e, code);
  const QString text = QString::fromUtf8(zip_error_strerror(&e));
  zip_error_fini(&e);
  return text;
}

// Older archives store names in the OEM code page without the UTF-8 mark.
QString FromOem(const QByteArray& raw) {
  iconv_t cd = iconv_open("UTF-8", "CP850");
  if (cd == iconv_t(-1)) return QString::fromLatin1(raw);
  QByteArray out(raw.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(raw.constData());
  size_t inLeft = size_t(raw.size()), outLeft = size_t(out.size());
  char* o = out.data();
  const size_t r = iconv(cd, &in, &inLeft, &o, &outLeft);
  iconv_close(cd);
  if (r == size_t(-1)) return QString::fromLatin1(raw);
  out.truncate(out.size() - int(outLeft));
  return QString::fromUtf8(out);
}

QString EntryName(zip_t* z, zip_uint64_t i) {
  const char* raw = zip_get_name(z, i, ZIP_FL_ENC_RAW);
  const char* strict = zip_get_name(z, i, ZIP_FL_ENC_STRICT);
  if (!raw || !strict) return {};
  // Unchanged by the strict reading: marked UTF-8 or plain ASCII.
  if (qstrcmp(raw, strict) == 0) return QString::fromUtf8(strict);
  return FromOem(QByteArray(raw));
}

// Whether a path below `root` (both absolute) crosses a link among the parts that exist.
bool CrossesLink(const QString& root, const QString& relative) {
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

bool TZipArchive::SafeEntryName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || name.contains(QLatin1Char(':')))
    return false;
  for (const QString& part : QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/')))
    if (part == QLatin1String("..")) return false;
  return true;
}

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
  zip_error_t zerror;
  zip_error_init(&zerror);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &zerror);
  zip_t* z = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &zerror) : nullptr;
  if (!z) {
    error = QStringLiteral("%1 : %2").arg(archive, QString::fromUtf8(zip_error_strerror(&zerror)));
    if (buffer) zip_source_free(buffer);
    zip_error_fini(&zerror);
    return false;
  }
  zip_error_fini(&zerror);
  zip_source_keep(buffer);
  struct TRelease {
    zip_source_t* Source;
    ~TRelease() { zip_source_free(Source); }
  } release{buffer};
  for (const auto& [file, entry] : files) {
    zip_source_t* src = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
    if (!src || zip_file_add(z, entry.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (src) zip_source_free(src);
      error = QStringLiteral("%1 : %2").arg(file, ZipError(z));
      zip_discard(z);
      return false;
    }
  }
  if (zip_close(z) < 0) {
    error = QStringLiteral("%1 : %2").arg(archive, ZipError(z));
    zip_discard(z);
    return false;
  }
  zip_stat_t st;
  zip_stat_init(&st);
  QByteArray bytes;
  if (zip_source_stat(buffer, &st) == 0 && (st.valid & ZIP_STAT_SIZE) && zip_source_open(buffer) == 0) {
    bytes.resize(qsizetype(st.size));
    const zip_int64_t read = zip_source_read(buffer, bytes.data(), st.size);
    zip_source_close(buffer);
    if (read != zip_int64_t(st.size)) bytes.clear();
  }
  if (bytes.isEmpty()) {
    error = QStringLiteral("%1 : l'archive n'a pas pu être construite").arg(archive);
    return false;
  }
  QString why;
  if (!text::WriteFileAtomic(archive, bytes, &why)) {
    error = why;
    return false;
  }
  return true;
}

bool TZipArchive::List(const QString& archive, QStringList& entries, QString& error) {
  entries.clear();
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  if (!z) {
    error = QStringLiteral("%1 : %2").arg(archive, OpenError(code));
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) entries << EntryName(z, zip_uint64_t(i));
  zip_discard(z);
  return true;
}

bool TZipArchive::Extract(const QString& archive, const QString& target, QString& error) {
  const TExtractResult r = ExtractChecked(archive, target, {});
  if (!r.Refusal.isEmpty()) error = r.Refusal;
  else if (!r.Failures.isEmpty()) error = r.Failures.join(QLatin1Char('\n'));
  return r.Ok();
}

bool TZipArchive::Entries(const QString& archive, QList<TEntry>& entries, QString& error) {
  entries.clear();
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  if (!z) {
    error = QStringLiteral("%1 : %2").arg(archive, OpenError(code));
    return false;
  }
  const zip_int64_t n = zip_get_num_entries(z, 0);
  for (zip_int64_t i = 0; i < n; ++i) {
    TEntry e;
    e.Name = EntryName(z, zip_uint64_t(i));
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE))
      e.Size = st.size > zip_uint64_t(INT64_MAX) ? INT64_MAX : qint64(st.size);
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(z, zip_uint64_t(i), 0, &opsys, &attributes) == 0 && opsys == ZIP_OPSYS_UNIX)
      e.Link = S_ISLNK(attributes >> 16);
    e.Folder = e.Name.endsWith(QLatin1Char('/'));
    entries << e;
  }
  zip_discard(z);
  return true;
}

QString TZipArchive::ListRefusal(const QString& archive, const QList<TEntry>& entries, const TExtractOptions& options) {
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
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  if (!z) {
    result.Refusal = QStringLiteral("%1 : %2").arg(archive, OpenError(code));
    return result;
  }
  for (int i = 0; i < entries.size(); ++i) {
    const TEntry& e = entries.at(i);
    const QString path = root + QLatin1Char('/') + e.Name;
    if (e.Folder) {
      if (!QDir().mkpath(path)) result.Failures << QStringLiteral("%1 : le dossier ne peut être créé").arg(path);
      continue;
    }
    if (QFileInfo::exists(path) && options.Overwrite && !options.Overwrite(path)) {
      result.Kept << path;
      continue;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f) {
      result.Failures << QStringLiteral("%1 : %2").arg(path, ZipError(z));
      continue;
    }
    QString why;
    const bool written = text::WriteFileAtomic(path, [&](QFile& out, QString* reason) {
      char buffer[65536];
      zip_int64_t read = 0;
      qint64 done = 0;
      while ((read = zip_fread(f, buffer, sizeof buffer)) > 0) {
        done += read;
        // Never more than the entry declared.
        if (done > e.Size || out.write(buffer, read) != read) break;
      }
      if (read == 0) return true;
      *reason = QStringLiteral("%1 : extraction incomplète").arg(path);
      return false;
    }, &why);
    zip_fclose(f);
    if (written) result.Written << path;
    else result.Failures << (why.startsWith(path) ? why : QStringLiteral("%1 : %2").arg(path, why));
  }
  zip_discard(z);
  return result;
}

QByteArray TSelfExtractor::Stub(const QString& language) {
  QByteArray ask = "Extract into folder [.]: ", done = "Files extracted into", fail = "Extraction failed.";
  if (language.compare(QLatin1String("Fra"), Qt::CaseInsensitive) == 0) {
    ask = "Dossier de destination [.] : ";
    done = "Fichiers extraits dans";
    fail = "L'extraction a échoué.";
  } else if (language.compare(QLatin1String("Ger"), Qt::CaseInsensitive) == 0) {
    ask = "Zielordner [.]: ";
    done = "Dateien entpackt nach";
    fail = "Entpacken fehlgeschlagen.";
  }
  return "#!/bin/sh\n"
         "# Self-extracting archive: the zip follows this script.\n"
         "printf '%s' '" + ask + "'\n"
         "read dest || dest=.\n"
         "[ -n \"$dest\" ] || dest=.\n"
         "mkdir -p \"$dest\" && unzip -o \"$0\" -d \"$dest\" >/dev/null 2>&1\n"
         "if [ -n \"$(ls -A \"$dest\" 2>/dev/null)\" ]; then echo \"" + done + " $dest\"; exit 0; fi\n"
         "echo '" + fail + "' >&2\n"
         "exit 1\n";
}

bool TSelfExtractor::Write(const QString& zip, const QString& program, const QString& language, QString& error) {
  QFile in(zip);
  if (!in.open(QIODevice::ReadOnly)) {
    const int code = errno;
    error = text::PlatformText(9520, "%1 : %2").arg(zip, text::FileErrorText(in, code));
    return false;
  }
  QString why;
  const QFileDevice::Permissions executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                              QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
  if (!text::WriteFileAtomic(program, Stub(language) + in.readAll(), &why, executable)) {
    error = why;
    return false;
  }
  QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser);
  return true;
}

} // namespace zelvane::archive
