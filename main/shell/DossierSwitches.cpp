/*
 * Maps main-window menu items to dossier parameters through one table. Each entry says how the
 * mark becomes the parameter's text, and whether the dossier is marked modified before the write,
 * after the recalculation, or both.
 */
#include "main/shell/DossierSwitches.h"

#include "main/shell/DossierParams.h"
#include "main/shell/ParamCodes.h"
#include "main/shell/Zelvane.h"

namespace zelvane::app {

namespace {

enum TThen { thRecalc, thRecalcThenModified, thGuardedRecalcThenModified };

struct TSwitch {
  const char* Item;
  const char* Code;
  bool ModifiedFirst;
  TThen Then;
  QString (*Value)(bool checked);
};

QString Bool(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Two entries store the inverse of the mark, so a checked item writes "0".
const TSwitch kSwitches[] = {
    {"mnAfficherNumerotation", param::kParagraphNumbering, true, thRecalc, [](bool checked) { return Bool(!checked); }},
    {"mnColHistoDependantes", param::kDependentHistoryColumns, false, thRecalcThenModified, Bool},
    {"MenuPropagerHisto", param::kHistoryPropagation, false, thGuardedRecalcThenModified, Bool},
    {"ComptesannuelsselonHisto1", param::kCompanyLoadPending, false, thRecalc, [](bool checked) { return Bool(!checked); }},
    {"mnInhiberMasquage", param::kRowMaskingOff, false, thRecalc, Bool},
};

} // namespace

QString& PreviousHistoryLayout() {
  static QString text;
  return text;
}

bool& RecalcGuard() {
  static bool guard = false;
  return guard;
}

// Linear search by exact item name; the first match handles the command.
bool ApplyDossierSwitch(const QString& item, bool checked, const std::function<void()>& recalculate) {
  for (const TSwitch& s : kSwitches) {
    if (item != QLatin1String(s.Item)) continue;
    if (s.ModifiedFirst) Zelvane().SetModified(true);
    SetParamValue(QString::fromLatin1(s.Code), s.Value(checked));
    // While RecalcGuard is raised, the guarded switch still writes its parameter and marks the
    // dossier modified, but skips the recalculation.
    if (recalculate && !(s.Then == thGuardedRecalcThenModified && RecalcGuard())) recalculate();
    if (s.Then != thRecalc) Zelvane().SetModified(true);
    return true;
  }
  return false;
}

void ApplyHistoryLayout(int layout, const std::function<void()>& recalculate) {
  Zelvane().SetModified(true);
  // Read before the write, so PreviousHistoryLayout holds the text of the old layout.
  PreviousHistoryLayout() = GetParamValue(QString::fromLatin1(param::kHistoryLayout));
  SetParamInt(QString::fromLatin1(param::kHistoryLayout), layout);
  if (recalculate) recalculate();
}

} // namespace zelvane::app
