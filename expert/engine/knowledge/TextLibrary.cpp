#include "expert/engine/knowledge/TextLibrary.h"

#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"

#include <QDir>

namespace zelvane::expert {

namespace {
shared::TLanguageLibrary& Library() {
  static shared::TLanguageLibrary library;
  return library;
}
} // namespace

QString TextLibraryName(bool normalite) {
  return normalite ? QStringLiteral("expfra.lng") : QStringLiteral("expfra2.lng");
}

bool LoadTextLibrary(const QString& folder, bool normalite) {
  Library().Free();
  return Library().Load(ini::FindFileNoCase(folder, TextLibraryName(normalite)));
}

void FreeTextLibrary() { Library().Free(); }
bool TextLibraryLoaded() { return Library().IsLoaded(); }
QString GetTexte(int id) { return Library().Text(id, QString()); }

QString QualificatifDuRang(int first, int q) {
  for (int k = q; k >= 1; --k) {
    const QString word = GetTexte(first + k - 1);
    if (!word.trimmed().isEmpty()) return word.trimmed();
  }
  return {};
}

} // namespace zelvane::expert
