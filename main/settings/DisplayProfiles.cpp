/*
 * Lists and resolves ".z5p" display profiles from the program folder and the user folder. Every
 * lookup searches the program folder first and compares names without regard to case, so both
 * Names and ProfilePath give a shipped profile priority. CheckSave combines ProfilePath and
 * IsReference to tell a dialog whether a save creates, replaces or hits a reference file.
 */
#include "main/settings/DisplayProfiles.h"

#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace zelvane::settings {

namespace {

// Profile names of a folder with the file of each.
QList<QPair<QString, QString>> Profiles(const QString& folder) {
  QList<QPair<QString, QString>> out;
  const QDir dir(folder);
  // Hidden and system files count too. The extension matches in any case, and the name is the
  // complete base name, so "a.b.Z5P" gives "a.b".
  for (const QFileInfo& f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name))
    if (f.suffix().compare(QLatin1String("z5p"), Qt::CaseInsensitive) == 0) out.append({f.completeBaseName(), f.filePath()});
  return out;
}

QString Find(const QList<QPair<QString, QString>>& profiles, const QString& name) {
  for (const auto& [n, path] : profiles)
    if (n.compare(name, Qt::CaseInsensitive) == 0) return path;
  return QString();
}

} // namespace

const QString TDisplayProfiles::kExtension = QStringLiteral(".z5p");

QString TDisplayProfiles::UserFolder() { return ini::UserDataFolder() + QStringLiteral("/profiles"); }

bool TDisplayProfiles::ValidName(const QString& name) {
  // Length is checked on the untrimmed name, blankness on the trimmed one.
  if (name.trimmed().isEmpty() || name.size() > kMaxNameLength || name.startsWith(QLatin1Char('.'))) return false;
  return std::none_of(name.begin(), name.end(), [](QChar c) {
    return c == u'/' || c == u'\\' || c.category() == QChar::Other_Control;
  });
}

QStringList TDisplayProfiles::Names() {
  QStringList names;
  // The program folder comes first, so its spelling wins over a user file differing only in case;
  // invalid names are skipped.
  for (const QString& folder : {ini::ProgramFolder(), UserFolder()})
    for (const auto& [name, path] : Profiles(folder))
      if (ValidName(name) && !names.contains(name, Qt::CaseInsensitive)) names << name;
  std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  return names;
}

QString TDisplayProfiles::ProfilePath(const QString& name) {
  if (!ValidName(name)) return QString();
  if (const QString shipped = Find(Profiles(ini::ProgramFolder()), name); !shipped.isEmpty()) return shipped;
  if (const QString own = Find(Profiles(UserFolder()), name); !own.isEmpty()) return own;
  // A new profile takes the typed spelling in the user folder.
  return UserFolder() + QLatin1Char('/') + name + kExtension;
}

bool TDisplayProfiles::IsReference(const QString& path) {
  // Appending "/x" makes absolutePath yield the program folder itself, so any file directly in it
  // is a reference. Otherwise the file's own marker decides.
  if (QFileInfo(path).absolutePath() == QFileInfo(ini::ProgramFolder() + QStringLiteral("/x")).absolutePath()) return true;
  return ini::TIniFile(path).ReadInteger(QStringLiteral("DevelopperSimplifierDlg\\oxProfil"), QStringLiteral("Reference"), 0) == 1;
}

TDisplayProfiles::TSaveCheck TDisplayProfiles::CheckSave(const QString& typed, QString* path) {
  const QString name = typed.trimmed();
  const QString file = ProfilePath(name);
  if (path) *path = file;
  if (file.isEmpty()) return TSaveCheck::Invalid;
  // A missing file means New; an existing one is Reference or Replace according to IsReference.
  if (!QFileInfo::exists(file)) return TSaveCheck::New;
  return IsReference(file) ? TSaveCheck::Reference : TSaveCheck::Replace;
}

} // namespace zelvane::settings
