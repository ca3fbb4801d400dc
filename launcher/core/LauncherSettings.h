#pragma once
// The launcher's INI file "zelvanelauncher7.ini": the suite's programs, the language, the tips
// switch, and the settings of the support and debug mails.
#include "platform/ini/IniFile.h"
#include "shared/LanguageSetting.h"
#include "shared/SupportSettings.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace zelvane::launcher {

using shared::kLauncherIni;
inline const QString kGeneral = QStringLiteral("General");

// The picture "ID" of the main application.
constexpr int kMainApplicationIconId = 5;
constexpr int kConverterIconId = 2;

struct TApplicationEntry {
  QString Caption;    // the French caption
  QString Path;       // absolute
  int IconId = 0;
  QString Parameters; // a text holding "ZELVEAOW" is one path, kept as one argument
  QString Name;       // "Nom" as the file gives it
};

// Sections "1" to "NbApplis" in order; a section whose program file does not exist is left out.
// A relative "path" is taken from `launcherFolder`.
QList<TApplicationEntry> LoadApplications(const ini::TIniFile& ini, const QString& launcherFolder);

// The caption in the launcher's language: the main program's kind and the shipped converter's
// name from the language files, any other name as the file gives it.
class TLauncherTexts;
QString ShownCaption(const TApplicationEntry& entry, const TLauncherTexts& texts);

// "Langue" of "General"; a value outside 1..3 becomes 1 and is written back.
int ReadLanguage(ini::TIniFile& ini);
bool ReadShowTips(const ini::TIniFile& ini);
void WriteShowTips(ini::TIniFile& ini, bool show);

// The user's copy of the launcher's INI file in the configuration folder. On first run it is made
// from the file shipped in `launcherFolder`, with relative program paths made absolute, so that
// the other programs reading it find the same programs; a language an older version kept in
// zelvanelauncher6.ini is moved into it. Returns the path of the user's copy.
QString InstallUserIni(const QString& launcherFolder);

// Registered user shown on the splash: "Enregistrement" "Name" and "Company".
struct TRegistration {
  QString Name;
  QString Company;
};
TRegistration ReadRegistration(const ini::TIniFile& ini);

// A parameter text that names the teaching module's folder ("ZELVEAOW" in any case) is a path:
// relative to `launcherFolder` when not absolute, quoted so that blanks never split it.
QString ShortPathParameter(const QString& parameters, const QString& launcherFolder);

// Support mail and web site (shared with the main program's about box).
using shared::ContactAddress;
using shared::ReadSupportSettings;
using shared::TSupportSettings;
using shared::WebSiteAddress;

// Debug e-mail: "DebugMail" "Adresse", "Serveur", "Port", "Expediteur", "Securite". None is set by
// default.
struct TDebugMailSettings {
  QString Address;
  QString Server;
  int Port = 25; // also when the key cannot be read as an integer
  QString Sender;
  QString Security = QStringLiteral("STARTTLS"); // "STARTTLS", "SSL/TLS" or "Aucune" (clear text, chosen)
};
TDebugMailSettings ReadDebugMailSettings(const ini::TIniFile& ini);

} // namespace zelvane::launcher
