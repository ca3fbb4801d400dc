/*
 * Maps registry keys onto sections of one INI file through TIniFile, building a fresh TIniFile on
 * FFileName for each call. KeyPath turns a key into the section name that every other method uses.
 * When the path comes out empty, reads give the default or nothing, writes and DeleteKey return
 * false, and DeleteValue returns true.
 */
#include "platform/ini/Registry.h"

#include "platform/ini/IniFile.h"

namespace zelvane::ini {

namespace {

// Values with outer blanks or quotes are kept whole by one pair of quotes, which reading strips.
QString Protect(const QString& value) {
  if (value.isEmpty()) return value;
  // For example, " a" becomes "\" a\"" and "'x'" becomes "\"'x'\"", so the read that strips one
  // pair gives back the value unchanged; "a b" is stored as it is.
  const bool needs = value.trimmed() != value || value.front() == u'"' || value.front() == u'\'' ||
                     value.back() == u'"' || value.back() == u'\'';
  return needs ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

} // namespace

TRegistry::TRegistry(QString fileName) : FFileName(std::move(fileName)) {}

QString TRegistry::KeyPath(const QString& key, const QString& subKey) {
  QStringList parts;
  for (const QString& whole : {key, subKey})
    for (const QString& p : whole.split(QLatin1Char('\\'), Qt::SkipEmptyParts))
      if (!p.trimmed().isEmpty()) parts << p.trimmed();
  return parts.join(QLatin1Char('\\'));
}

bool TRegistry::KeyExists(const QString& key) const {
  const QString path = KeyPath(key);
  return !path.isEmpty() && TIniFile(FFileName).SectionExists(path);
}

QStringList TRegistry::ValueNames(const QString& key) const {
  const QString path = KeyPath(key);
  return path.isEmpty() ? QStringList() : TIniFile(FFileName).ReadSection(path);
}

QList<QPair<QString, QString>> TRegistry::Values(const QString& key) const {
  QList<QPair<QString, QString>> out;
  const QString path = KeyPath(key);
  if (path.isEmpty()) return out;
  const TIniFile ini(FFileName);
  for (const QString& name : ini.ReadSection(path)) out.append({name, ini.ReadString(path, name, QString())});
  return out;
}

bool TRegistry::ValueExists(const QString& key, const QString& name) const {
  const QString path = KeyPath(key);
  return !path.isEmpty() && TIniFile(FFileName).ValueExists(path, name);
}

QString TRegistry::ReadString(const QString& key, const QString& name, const QString& defaultValue) const {
  const QString path = KeyPath(key);
  return path.isEmpty() ? defaultValue : TIniFile(FFileName).ReadString(path, name, defaultValue);
}

bool TRegistry::WriteString(const QString& key, const QString& name, const QString& value) {
  return WriteValues(key, {{name, value}});
}

bool TRegistry::WriteValues(const QString& key, const QList<QPair<QString, QString>>& values) {
  const QString path = KeyPath(key);
  // Every pair is checked before anything is written, so one bad name stops the whole batch.
  if (path.isEmpty() || path.contains(QLatin1Char('[')) || path.contains(QLatin1Char(']'))) return false;
  QList<TIniValue> out;
  for (const auto& [name, value] : values) {
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('='))) return false;
    out.append({path, name.trimmed(), Protect(value)});
  }
  // An empty list succeeds without touching the file.
  return out.isEmpty() || TIniFile(FFileName).WriteStrings(out);
}

bool TRegistry::DeleteValue(const QString& key, const QString& name) {
  const QString path = KeyPath(key);
  // An empty path has nothing to delete, so it counts as success.
  return path.isEmpty() || TIniFile(FFileName).DeleteKey(path, name);
}

bool TRegistry::DeleteKey(const QString& key) {
  const QString path = KeyPath(key);
  if (path.isEmpty()) return false;
  TIniFile ini(FFileName);
  // The trailing backslash keeps "Software\App" from erasing "Software\Apple".
  const QString below = path + QLatin1Char('\\');
  bool ok = true;
  for (const QString& section : ini.ReadSections())
    if (section.compare(path, Qt::CaseInsensitive) == 0 || section.startsWith(below, Qt::CaseInsensitive))
      ok = ini.EraseSection(section) && ok;
  return ok;
}

} // namespace zelvane::ini
