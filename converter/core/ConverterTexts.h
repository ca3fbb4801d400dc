#pragma once
// The converter's texts, by identifier of its own language libraries in its folder.
#include "shared/LanguageLibrary.h"

#include <QString>

namespace zelvane::converter {

class TConverterTexts {
public:
  static inline const QString kNotTranslated = QStringLiteral("Non Traduit");
  // The library of `language` (1 French, 2 English, 3 German) from `folder`; false when absent.
  bool Load(const QString& folder, int language);
  // True when `folder` holds the library of `language`.
  static bool Installed(const QString& folder, int language);
  // `language` when its library is installed, else the first language whose library is; `language`
  // when none is.
  static int InstalledOr(const QString& folder, int language);
  void Free() { FLibrary.Free(); }
  // The text, "Non Traduit" when there is none.
  QString Text(int id) const { return FLibrary.Text(id, kNotTranslated); }

private:
  shared::TLanguageLibrary FLibrary;
};

} // namespace zelvane::converter
