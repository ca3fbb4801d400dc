/*
 * Reads and writes the administrator keys of zelvane7.ini through TIniFile, opening the file anew
 * for each call. Read fills every field. ReadColumnFitting and ReadHistorique fetch only what a
 * column fit or a history reset needs. The readers that return a struct pass it through Clamp
 * first. Write puts back all fourteen keys in one call. ParseTwips turns the typed minimum column
 * width into a number for the dialog.
 */
#include "main/settings/AdminSettings.h"

#include "platform/ini/IniFile.h"

#include <algorithm>
#include <climits>

namespace zelvane::settings {

namespace {
// The single file both sections below are read from and written to.
const QString kMain = QStringLiteral("zelvane7.ini");
const QString kAdmin = QStringLiteral("Administrateur");
const QString kAffichage = QStringLiteral("Affichage");
} // namespace

TAdminSettings TAdminSettings::ReadColumnFitting() {
  const ini::TIniFile ini(kMain);
  TAdminSettings s;
  // The struct's own value is the fallback, so a missing key keeps the default (0 and 1500).
  s.AjustColManuel = ini.ReadInteger(kAdmin, QStringLiteral("AjustColManuel"), s.AjustColManuel);
  s.ValMinColLib = ini.ReadInteger(kAdmin, QStringLiteral("ValMinColLib"), s.ValMinColLib);
  s.Clamp();
  return s;
}

bool TAdminSettings::ReadHistorique() {
  // A default-constructed struct supplies the fallback, so an absent key gives true.
  return ini::TIniFile(kMain).ReadBool(kAdmin, QStringLiteral("Historique"), TAdminSettings{}.Historique);
}

TAdminSettings TAdminSettings::Read() {
  const ini::TIniFile ini(kMain);
  TAdminSettings s;
  // `d` holds the defaults as fallbacks while `s` is overwritten key by key.
  const TAdminSettings d;
  const auto integer = [&](const QString& section, const char* key, int def) { return ini.ReadInteger(section, QString::fromLatin1(key), def); };
  const auto flag = [&](const char* key, bool def) { return ini.ReadBool(kAdmin, QString::fromLatin1(key), def); };
  s.AjustColManuel = integer(kAdmin, "AjustColManuel", d.AjustColManuel);
  s.ValMinColLib = integer(kAdmin, "ValMinColLib", d.ValMinColLib);
  s.CalcIter = integer(kAdmin, "calcIter", d.CalcIter);
  s.Historique = flag("Historique", d.Historique);
  s.CalcAdmin = flag("CalcAdmin", d.CalcAdmin);
  s.Bench = flag("Bench", d.Bench);
  s.DisplayTime = flag("DisplayTime", d.DisplayTime);
  s.ChargerTrevix = flag("ChargerTrevix", d.ChargerTrevix);
  s.NbAnnee = integer(kAdmin, "NbAnnee", d.NbAnnee);
  // The five layout values come from "Affichage", not "Administrateur".
  s.TabX = integer(kAffichage, "TabX", d.TabX);
  s.TabY = integer(kAffichage, "TabY", d.TabY);
  s.EspLignes = integer(kAffichage, "EspLignes", d.EspLignes);
  s.EspGroupes = integer(kAffichage, "EspGroupes", d.EspGroupes);
  s.EpaissBt = integer(kAffichage, "EpaissBt", d.EpaissBt);
  // Runs after every read so out-of-range file values never reach callers: NbAnnee = 12 becomes
  // 10, EpaissBt = 3 becomes 15.
  s.Clamp();
  return s;
}

void TAdminSettings::Clamp() {
  AjustColManuel = std::clamp(AjustColManuel, -150, 150);
  ValMinColLib = std::clamp(ValMinColLib, 0, 5000);
  // Only the lower bound bites here: 0 or a negative count becomes 1.
  CalcIter = std::clamp(CalcIter, 1, INT_MAX);
  NbAnnee = std::clamp(NbAnnee, 3, 10);
  TabX = std::clamp(TabX, 0, 40);
  TabY = std::clamp(TabY, 0, 40);
  EspLignes = std::clamp(EspLignes, 0, 20);
  EspGroupes = std::clamp(EspGroupes, 0, 20);
  EpaissBt = std::clamp(EpaissBt, 15, 30);
}

bool TAdminSettings::Write() const {
  const auto n = [](int v) { return QString::number(v); };
  const auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
  // One WriteStrings call carries every key, and its result is the return value. Booleans go out
  // as "1" or "0" and numbers in decimal. Nothing is clamped here, so a caller's unclamped values
  // are written as they are.
  return ini::TIniFile(kMain).WriteStrings({
      {kAdmin, QStringLiteral("AjustColManuel"), n(AjustColManuel)},
      {kAdmin, QStringLiteral("ValMinColLib"), n(ValMinColLib)},
      {kAdmin, QStringLiteral("calcIter"), n(CalcIter)},
      {kAdmin, QStringLiteral("Historique"), b(Historique)},
      {kAdmin, QStringLiteral("calcAdmin"), b(CalcAdmin)},
      {kAdmin, QStringLiteral("Bench"), b(Bench)},
      {kAdmin, QStringLiteral("DisplayTime"), b(DisplayTime)},
      {kAdmin, QStringLiteral("ChargerTrevix"), b(ChargerTrevix)},
      {kAdmin, QStringLiteral("NbAnnee"), n(NbAnnee)},
      {kAffichage, QStringLiteral("TabX"), n(TabX)},
      {kAffichage, QStringLiteral("TabY"), n(TabY)},
      {kAffichage, QStringLiteral("EspLignes"), n(EspLignes)},
      {kAffichage, QStringLiteral("EspGroupes"), n(EspGroupes)},
      {kAffichage, QStringLiteral("EpaissBt"), n(EpaissBt)},
  });
}

// Drops spaces, dots, commas, no-break and narrow no-break spaces anywhere in the text, then
// parses the rest as an integer. "1 500" and "1.500" both give 1500. Text that is empty or not a
// number returns false and leaves `value` untouched. No bounds are applied; Clamp does that.
bool ParseTwips(const QString& typed, int& value) {
  QString digits;
  for (QChar c : typed.trimmed())
    if (!(c.isSpace() || c == u'.' || c == u',' || c == QChar(0x202F) || c == QChar(0x00A0))) digits += c;
  bool ok = false;
  const int v = digits.toInt(&ok);
  if (ok) value = v;
  return ok;
}

} // namespace zelvane::settings
