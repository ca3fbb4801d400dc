#pragma once
// The launcher's interface language: which library to load, its texts, and where the choice is kept.
#include "platform/ini/IniFile.h"
#include "shared/LanguageLibrary.h"

#include <QString>
#include <array>

namespace zelvane::launcher {

// The text of an identifier that the loaded library lacks, or of any identifier without a library.
inline const QString kMissingText = QStringLiteral("ERROR !!");

// Which libraries exist beside the launcher: index 1 French, 2 English, 3 German (element 0 unused).
using TAvailableLanguages = std::array<bool, 4>;
TAvailableLanguages AvailableLanguages(const QString& launcherFolder);

// The highest index whose library exists; 0 when none does.
int DefaultLanguage(const TAvailableLanguages& available);

struct TLanguageChoice {
  int Language = 0;                        // 0: no library at all
  std::array<bool, 4> Enabled{};           // menu items of the three languages
};
// The interface language (1 to 3) of the program of the suite that started the launcher; 0 when none.
int HandedOnLanguage();

// The language to load at start for the language of the INI file.
TLanguageChoice ChooseLanguage(int requested, const TAvailableLanguages& available);

// "FR", "GB" or "RFA": the teaching module's code of a language index.
QString ExtLangCode(int language);

// Stores the language in the launcher's INI file and hands it on to the teaching module's "zeao.ini"
// (in the folder of "PathFichierExe" "3", when that key is set).
void SaveActiveLanguage(ini::TIniFile& launcherIni, int language, const QString& launcherFolder);

// The message when no library exists beside the launcher, in the language of the INI file.
QString NoLibraryText(int language);

// The texts of the loaded library.
class TLauncherTexts {
public:
  // False when the library of `language` cannot be loaded; every text then reads "ERROR !!".
  bool Load(const QString& launcherFolder, int language);
  void Free() { FLibrary.Free(); }
  QString Text(int id) const { return FLibrary.Text(id, kMissingText); }
  // The text of `id`, or the built-in French `french` when the library has none.
  QString TextOr(int id, const QString& french) const { return FLibrary.Text(id, french); }

private:
  shared::TLanguageLibrary FLibrary;
};

} // namespace zelvane::launcher
