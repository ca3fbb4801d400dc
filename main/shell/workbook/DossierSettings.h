#pragma once
// The settings a just-opened dossier carries, applied to the main window: the graph percentage
// mode, the dossier's label language, the history propagation and CERFA-code switches, the report
// parts.
#include <QString>
#include <functional>

namespace zelvane::app {

struct TDossierSettingsHost {
  // Sets the mark of the check item, then runs its command once with the recalculation guard up
  // (the command flips the mark back and applies it).
  std::function<void(const QString& item, bool checked)> CheckAndExecute;
  // The full label-language switch (labels and interface) to a language index.
  std::function<void(int language)> SwitchLanguage;
  // Every part of the report choice selected.
  std::function<void()> SelectAllReportParts;
};

// Graphs show percentages (parameter 10010006210 of the dossier).
bool& GraphPercentageMode();

void ApplyDossierSettings(const TDossierSettingsHost& host);

} // namespace zelvane::app
