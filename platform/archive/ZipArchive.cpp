#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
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
    }
  const QString temp = archive + QStringLiteral(".tmp");
  QFile::remove(temp);
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(temp).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
  if (!z) {
    error = QStringLiteral("%1 : %2").arg(archive, OpenError(code));
    return false;
  }
  for (const auto& [file, entry] : files) {
    zip_source_t* src = zip_source_file(z, QFile::encodeName(file).constData(), 0, -1);
    if (!src || zip_file_add(z, entry.toUtf8().constData(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
      if (src) zip_source_free(src);
      error = QStringLiteral("%1 : %2").arg(file, ZipError(z));
      zip_discard(z);
      QFile::remove(temp);
      return false;
    }
  }
  if (zip_close(z) < 0) {
    error = QStringLiteral("%1 : %2").arg(archive, ZipError(z));
    zip_discard(z);
    QFile::remove(temp);
    return false;
  }
  QFile::remove(archive);
  if (!QFile::rename(temp, archive)) {
    error = QStringLiteral("%1 : le fichier ne peut être renommé").arg(archive);
    QFile::remove(temp);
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
  for (zip_int64_t i = 0; i < n; ++i) entries << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
  zip_discard(z);
  return true;
}

bool TZipArchive::Extract(const QString& archive, const QString& target, QString& error) {
  QStringList entries;
  if (!List(archive, entries, error)) return false;
  for (const QString& e : entries)
    if (!SafeEntryName(e)) {
      error = QStringLiteral("%1 : l'entrée \"%2\" sortirait du dossier cible").arg(archive, e);
      return false;
    }
  int code = 0;
  zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &code);
  if (!z) {
    error = QStringLiteral("%1 : %2").arg(archive, OpenError(code));
    return false;
  }
  const QDir dir(target);
  bool ok = true;
  for (int i = 0; i < entries.size() && ok; ++i) {
    const QString path = dir.filePath(entries.at(i));
    if (entries.at(i).endsWith(QLatin1Char('/'))) {
      ok = QDir().mkpath(path);
      continue;
    }
    QDir().mkpath(QFileInfo(path).absolutePath());
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    QSaveFile out(path);
    if (!f || !out.open(QIODevice::WriteOnly)) {
      error = QStringLiteral("%1 : %2").arg(path, f ? out.errorString() : ZipError(z));
      if (f) zip_fclose(f);
      ok = false;
      break;
    }
    char buffer[65536];
    zip_int64_t read = 0;
    while ((read = zip_fread(f, buffer, sizeof buffer)) > 0) out.write(buffer, read);
    zip_fclose(f);
    if (read < 0 || !out.commit()) {
      error = QStringLiteral("%1 : extraction incomplète").arg(path);
      ok = false;
    }
  }
  zip_discard(z);
  return ok;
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
    error = QStringLiteral("%1 : %2").arg(zip, in.errorString());
    return false;
  }
  QSaveFile out(program);
  if (!out.open(QIODevice::WriteOnly) || out.write(Stub(language)) < 0 || out.write(in.readAll()) < 0 || !out.commit()) {
    error = QStringLiteral("%1 : %2").arg(program, out.errorString());
    return false;
  }
  QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser);
  return true;
}

} // namespace zelvane::archive
