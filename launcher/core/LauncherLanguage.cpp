#include "launcher/core/LauncherLanguage.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::launcher {

TAvailableLanguages AvailableLanguages(const QString& launcherFolder) {
  TAvailableLanguages a{};
  for (int i = 1; i <= 3; ++i) a[i] = !shared::TLanguageLibrary::LibraryPath(launcherFolder, i).isEmpty();
  return a;
}

int DefaultLanguage(const TAvailableLanguages& available) {
  for (int i = 3; i >= 1; --i)
    if (available[i]) return i;
  return 0;
}

int HandedOnLanguage() {
  bool ok = false;
  const int language = qEnvironmentVariable(shared::kInterfaceLanguageVariable).trimmed().toInt(&ok);
  return ok && language >= 1 && language <= 3 ? language : 0;
}

TLanguageChoice ChooseLanguage(int requested, const TAvailableLanguages& available) {
  TLanguageChoice choice;
  const int fallback = DefaultLanguage(available);
  if (fallback == 0) return choice;
  int language = requested >= 1 && requested <= 3 ? requested : 1;
  for (int i = 1; i <= 3; ++i) {
    choice.Enabled[i] = available[i];
    if (!available[i] && language == i) language = fallback;
  }
  if (language == 1 && !choice.Enabled[1]) language = 2;
  if (language == 2 && !choice.Enabled[2]) language = 3;
  choice.Language = language;
  return choice;
}

QString NoLibraryText(int language) {
  switch (language) {
  case 2: return QStringLiteral("No language library is available; please reinstall the application.");
  case 3: return QStringLiteral("Keine Sprachbibliothek ist verfügbar; bitte installieren Sie die Anwendung neu.");
  default: return QStringLiteral("Aucune DLL de langues n'est disponible veuillez réinstaller l'application.");
  }
}

QString ExtLangCode(int language) {
  switch (language) {
  case 2: return QStringLiteral("GB");
  case 3: return QStringLiteral("RFA");
  default: return QStringLiteral("FR");
  }
}

void SaveActiveLanguage(ini::TIniFile& launcherIni, int language, const QString& launcherFolder) {
  launcherIni.WriteInteger(QStringLiteral("General"), QStringLiteral("Langue"), language);
  const QString program = launcherIni.ReadString(QStringLiteral("PathFichierExe"), QStringLiteral("3"), QString()).trimmed();
  if (program.isEmpty()) return;
  const QString folder = QFileInfo(QDir(launcherFolder).absoluteFilePath(program)).absolutePath();
  if (!QFileInfo(folder).isDir()) return;
  ini::TIniFile(QDir(folder).filePath(QStringLiteral("zeao.ini")))
      .WriteString(QStringLiteral("FExtLang"), QStringLiteral("Extlang"), ExtLangCode(language));
}

bool TLauncherTexts::Load(const QString& launcherFolder, int language) {
  return FLibrary.LoadIndex(launcherFolder, language);
}

} // namespace zelvane::launcher
