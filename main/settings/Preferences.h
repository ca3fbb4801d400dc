#pragma once
// The user's preferences kept in zelvane7.ini (and the next start's language in the launcher's
// INI file), and the valuation warning mode of the open dossier.
#include <QString>
#include <optional>

namespace zelvane::settings {

struct TPreferences {
  bool IdentiteOnLoad = true;       // "Preferences" "IdentiteOnLoad"
  bool StartupDialog = true;        // "ConfigVostrel" "StartupDialog"
  bool StartupLangueDossier = true; // "ConfigVostrel" "StartupLangueDossier"
  int LineWidth = 3;                // "Affichage" "EpaisseurLignesGraphiques", 1..5
  int CurrencyIn = 0;               // "Preferences" "cbDevisesIn_Tag"
  int CurrencyOut = 0;              // "Preferences" "cbDevisesOut_Tag"
  int Language = 1;                 // "General" "Langue" of zelvanelauncher7.ini: 1 French, 2 English, 3 German

  // Unreadable values take the defaults; `lineWidthParam` (the dossier's parameter) wins when it
  // holds a number.
  static TPreferences Read(const QString& lineWidthParam = QString());
  // Every key but "IdentiteOnLoad" (written when its box is clicked) and the currencies.
  bool Write() const;
  static bool WriteIdentiteOnLoad(bool on);
  static bool WriteCurrencies(int in, int out);
};

// The valuation warning modes of the three radio buttons: 1, 2, 0.
int WarningModeOfButton(int button); // button 0..2
int ButtonOfWarningMode(int mode);   // other modes: the third button
// "Evaluation" "Radiobutton": the default for new dossiers; nothing when empty.
std::optional<QString> StoredWarningDefault();
bool WriteWarningDefault(int mode);
// Whether "Par défaut" is checked for a mode; nothing (the box keeps its state) without a stored default.
std::optional<bool> WarningDefaultChecked(int mode);

} // namespace zelvane::settings
