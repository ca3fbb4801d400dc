/*
 * Reads and writes the preference keys of zelvane7.ini and the language key of the launcher's
 * file, and maps the valuation warning modes to the dialog's radio buttons and to the stored
 * default.
 */
#include "main/settings/Preferences.h"

#include "platform/ini/IniFile.h"
#include "shared/LanguageLibrary.h"

#include <algorithm>

namespace zelvane::settings {

namespace {
const QString kMain = QStringLiteral("zelvane7.ini");
const QString kLauncher6 = QStringLiteral("zelvanelauncher6.ini");
const QString kPreferences = QStringLiteral("Preferences");
const QString kConfig = QStringLiteral("ConfigVostrel");
const QString kAffichage = QStringLiteral("Affichage");
const QString kEvaluation = QStringLiteral("Evaluation");
} // namespace

TPreferences TPreferences::Read(const QString& lineWidthParam) {
  const ini::TIniFile ini(kMain);
  TPreferences p;
  p.IdentiteOnLoad = ini.ReadBool(kPreferences, QStringLiteral("IdentiteOnLoad"), true);
  p.StartupDialog = ini.ReadBool(kConfig, QStringLiteral("StartupDialog"), true);
  p.StartupLangueDossier = ini.ReadBool(kConfig, QStringLiteral("StartupLangueDossier"), true);
  // Order: the INI value, then the parameter when it parses as an integer, then clamped to 1..5;
  // INI 7 with an empty parameter gives 5, parameter " 2 " gives 2.
  p.LineWidth = ini.ReadInteger(kAffichage, QStringLiteral("EpaisseurLignesGraphiques"), 3);
  bool ok = false;
  const int param = lineWidthParam.trimmed().toInt(&ok);
  if (ok) p.LineWidth = param;
  p.LineWidth = std::clamp(p.LineWidth, 1, 5);
  // Negative stored tags become 0.
  p.CurrencyIn = std::max(0, ini.ReadInteger(kPreferences, QStringLiteral("cbDevisesIn_Tag"), 0));
  p.CurrencyOut = std::max(0, ini.ReadInteger(kPreferences, QStringLiteral("cbDevisesOut_Tag"), 0));
  // The language the program starts in, so that OK keeps it.
  const int language = shared::StoredInterfaceLanguage();
  // Any value outside 1..3 falls back to 1, French.
  p.Language = language >= 1 && language <= 3 ? language : 1;
  return p;
}

bool TPreferences::Write() const {
  // Booleans are written as "1" or "0".
  const auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
  const bool main = ini::TIniFile(kMain).WriteStrings({{kConfig, QStringLiteral("StartupDialog"), flag(StartupDialog)},
                                                       {kConfig, QStringLiteral("StartupLangueDossier"), flag(StartupLangueDossier)},
                                                       {kAffichage, QStringLiteral("EpaisseurLignesGraphiques"), QString::number(LineWidth)}});
  // Written whether or not the main file succeeded; the result needs both.
  const bool launcher = ini::TIniFile(kLauncher6).WriteInteger(QStringLiteral("general"), QStringLiteral("langue"), Language);
  return main && launcher;
}

bool TPreferences::WriteIdentiteOnLoad(bool on) {
  return ini::TIniFile(kMain).WriteBool(kPreferences, QStringLiteral("IdentiteOnLoad"), on);
}

bool TPreferences::WriteCurrencies(int in, int out) {
  return ini::TIniFile(kMain).WriteStrings({{kPreferences, QStringLiteral("cbDevisesIn_Tag"), QString::number(in)},
                                            {kPreferences, QStringLiteral("cbDevisesOut_Tag"), QString::number(out)}});
}

// Button 0 gives mode 1, button 1 mode 2, any other button mode 0; ButtonOfWarningMode inverts it,
// any other mode giving button 2, so the three buttons round-trip.
int WarningModeOfButton(int button) { return button == 0 ? 1 : button == 1 ? 2 : 0; }
int ButtonOfWarningMode(int mode) { return mode == 1 ? 0 : mode == 2 ? 1 : 2; }

std::optional<QString> StoredWarningDefault() {
  // Trimmed first, so a value of only spaces counts as no default.
  const QString v = ini::TIniFile(kMain).ReadString(kEvaluation, QStringLiteral("Radiobutton"), QString()).trimmed();
  if (v.isEmpty()) return std::nullopt;
  return v;
}

bool WriteWarningDefault(int mode) { return ini::TIniFile(kMain).WriteInteger(kEvaluation, QStringLiteral("Radiobutton"), mode); }

std::optional<bool> WarningDefaultChecked(int mode) {
  const std::optional<QString> stored = StoredWarningDefault();
  if (!stored) return std::nullopt;
  // Plain text comparison: stored "2" checks mode 2, but stored "02" does not.
  return *stored == QString::number(mode);
}

} // namespace zelvane::settings
