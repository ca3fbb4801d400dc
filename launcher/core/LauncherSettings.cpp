#include "launcher/core/LauncherSettings.h"

#include "launcher/core/LauncherLanguage.h"
#include "platform/ini/Folders.h"
#include "shared/LanguageSetting.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::launcher {

namespace {

QString Absolute(const QString& path, const QString& folder) {
  if (path.isEmpty()) return path;
  return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

} // namespace

QList<TApplicationEntry> LoadApplications(const ini::TIniFile& ini, const QString& launcherFolder) {
  QList<TApplicationEntry> out;
  const int count = ini.ReadInteger(kGeneral, QStringLiteral("NbApplis"), 0);
  for (int n = 1; n <= count; ++n) {
    const QString section = QString::number(n);
    const QString path = Absolute(ini.ReadString(section, QStringLiteral("path"), QString()), launcherFolder);
    if (path.isEmpty() || !QFileInfo(path).isFile()) continue;
    TApplicationEntry e;
    e.Path = path;
    e.Name = ini.ReadString(section, QStringLiteral("Nom"), QString());
    e.Caption = e.Name;
    e.IconId = ini.ReadInteger(section, QStringLiteral("ID"), 0);
    if (e.IconId == kMainApplicationIconId) e.Caption += QStringLiteral(" Historique/Prévision");
    e.Parameters = ShortPathParameter(ini.ReadString(section, QStringLiteral("Parametres"), QString()), launcherFolder);
    out << e;
  }
  return out;
}

QString ShownCaption(const TApplicationEntry& entry, const TLauncherTexts& texts) {
  if (entry.IconId == kMainApplicationIconId) return entry.Name + u' ' + texts.TextOr(1300, QStringLiteral("Historique/Prévision"));
  if (entry.IconId == kConverterIconId && entry.Name == QLatin1String("Convertisseur Korva"))
    return texts.TextOr(1301, entry.Name);
  return entry.Name;
}

QString ShortPathParameter(const QString& parameters, const QString& launcherFolder) {
  if (!parameters.toUpper().contains(QStringLiteral("ZELVEAOW"))) return parameters;
  QString path = parameters.trimmed();
  if (path.size() >= 2 && path.startsWith(u'"') && path.endsWith(u'"')) path = path.mid(1, path.size() - 2);
  path = Absolute(path, launcherFolder);
  return QLatin1Char('"') + path.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
}

int ReadLanguage(ini::TIniFile& ini) {
  const int language = ini.ReadInteger(kGeneral, QStringLiteral("Langue"), 1);
  if (language >= 1 && language <= 3) return language;
  ini.WriteInteger(kGeneral, QStringLiteral("Langue"), 1);
  return 1;
}

bool ReadShowTips(const ini::TIniFile& ini) { return ini.ReadBool(kGeneral, QStringLiteral("ShowTipOffAtStartup"), true); }

void WriteShowTips(ini::TIniFile& ini, bool show) { ini.WriteBool(kGeneral, QStringLiteral("ShowTipOffAtStartup"), show); }

QString InstallUserIni(const QString& launcherFolder) {
  const QString user = ini::FindFileNoCase(ini::ConfigFolder(), kLauncherIni);
  const QString shipped = ini::FindFileNoCase(launcherFolder, kLauncherIni);
  // A copy without the list (the main program may have written its language first) takes the
  // shipped keys it lacks; what it holds stays.
  ini::TIniFile to(user);
  if (QFileInfo::exists(shipped) && !to.ValueExists(kGeneral, QStringLiteral("NbApplis"))) {
    const ini::TIniFile from(shipped);
    QList<ini::TIniValue> values;
    for (const QString& section : from.ReadSections())
      for (const QString& key : from.ReadSection(section)) {
        if (to.ValueExists(section, key)) continue;
        QString value = from.ReadString(section, key, QString());
        const bool isPath = key.compare(QStringLiteral("path"), Qt::CaseInsensitive) == 0 ||
                            section.compare(QStringLiteral("PathFichierExe"), Qt::CaseInsensitive) == 0;
        if (isPath) value = Absolute(value, launcherFolder);
        values.append({section, key, value});
      }
    to.WriteStrings(values);
  }
  shared::MoveOldLanguageSetting();
  return user;
}

TRegistration ReadRegistration(const ini::TIniFile& ini) {
  const QString section = QStringLiteral("Enregistrement");
  return {ini.ReadString(section, QStringLiteral("Name"), QString()), ini.ReadString(section, QStringLiteral("Company"), QString())};
}

TDebugMailSettings ReadDebugMailSettings(const ini::TIniFile& ini) {
  const QString section = QStringLiteral("DebugMail");
  TDebugMailSettings s;
  s.Address = ini.ReadString(section, QStringLiteral("Adresse"), QString()).trimmed();
  s.Server = ini.ReadString(section, QStringLiteral("Serveur"), QString()).trimmed();
  s.Port = ini.ReadInteger(section, QStringLiteral("Port"), 25);
  s.Sender = ini.ReadString(section, QStringLiteral("Expediteur"), QString()).trimmed();
  s.Security = ini.ReadString(section, QStringLiteral("Securite"), s.Security).trimmed();
  return s;
}

} // namespace zelvane::launcher
