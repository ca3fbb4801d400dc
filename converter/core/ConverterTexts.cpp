#include "converter/core/ConverterTexts.h"

namespace zelvane::converter {

bool TConverterTexts::Load(const QString& folder, int language) {
  FLibrary.Free();
  return FLibrary.LoadIndex(folder, language);
}

bool TConverterTexts::Installed(const QString& folder, int language) {
  return !shared::TLanguageLibrary::LibraryPath(folder, language).isEmpty();
}

int TConverterTexts::InstalledOr(const QString& folder, int language) {
  if (Installed(folder, language)) return language;
  for (int other = 1; other <= 3; ++other)
    if (Installed(folder, other)) return other;
  return language;
}

} // namespace zelvane::converter
