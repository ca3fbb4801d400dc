/*
 * Applies a just-opened dossier's parameters to the main window through the host's callbacks. Any
 * callback left empty is skipped.
 */
#include "main/shell/workbook/DossierSettings.h"

#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ParamCodes.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"


namespace zelvane::app {

namespace {

// The parameter as a whole number; 0 when it is not one.
int ParamWholeNumber(const char* code) {
  bool ok = false;
  const int n = GetParamValue(QString::fromLatin1(code)).trimmed().toInt(&ok);
  // A missing or non-numeric parameter reads as 0. For the two check items below, this means
  // checked.
  return ok ? n : 0;
}

} // namespace

bool& GraphPercentageMode() {
  static bool on = false;
  return on;
}

void ApplyDossierSettings(const TDossierSettingsHost& host) {
  // Only the exact text "1" turns the mode on.
  GraphPercentageMode() = GetParamValue(QString::fromLatin1(param::kGraphPercentages)) == QLatin1String("1");

  const int language = ParamWholeNumber(param::kDossierLanguage);
  // The switch runs only if the ini setting allows it (on by default). The dossier's language must
  // also be in 1–3, differ from the current one and have a host callback.
  if (shared::ReadIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), true) &&
      language != shared::LanguageIndex() && language >= 1 && language <= 3 && host.SwitchLanguage)
    host.SwitchLanguage(language);

  if (host.CheckAndExecute) {
    // The marks are inverted. A parameter of 0 checks the item, and any nonzero value unchecks it.
    host.CheckAndExecute(QStringLiteral("MenuPropagerHisto"), ParamWholeNumber(param::kHistoryPropagation) == 0);
    host.CheckAndExecute(QStringLiteral("acCerfa2"), ParamWholeNumber(param::kCerfaCodesHidden) == 0);
  }
  if (host.SelectAllReportParts) host.SelectAllReportParts();
}

} // namespace zelvane::app
