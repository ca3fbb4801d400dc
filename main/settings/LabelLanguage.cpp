#include "main/settings/LabelLanguage.h"

namespace zelvane::settings {

void ApplyLabelLanguage(ILabelLanguageHost& host, TLanguageScope scope) {
  const int s = static_cast<int>(scope);
  if (s & 2) host.ReloadInterface();
  if (s & 1) host.CopyLanguageColumn(host.LanguageIndex());
}

QStringList PreviewLabels(ILabelLanguageHost& host) {
  struct TRestore {
    ILabelLanguageHost& Host;
    int Index;
    ~TRestore() {
      try {
        Host.CopyLanguageColumn(Index);
        Host.RecalcCurrent();
      } catch (...) {
      }
    }
  } restore{host, host.LanguageIndex()};
  QStringList labels;
  for (int i = 1; i <= 3; ++i) {
    host.CopyLanguageColumn(i);
    host.RecalcCurrent();
    labels << host.CurrentRowLabel();
  }
  return labels;
}

QString VendorLanguageCode(int index) {
  switch (index) {
  case 2: return QStringLiteral("3");
  case 3: return QStringLiteral("4");
  default: return QStringLiteral("1");
  }
}

bool TranslationOkEnabled(int current, int chosen, int indbil, bool angloSaxon) {
  return chosen != current || (indbil == 0 && angloSaxon) || (indbil == 1 && !angloSaxon);
}

} // namespace zelvane::settings
