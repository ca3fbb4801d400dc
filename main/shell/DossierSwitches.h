#pragma once
// The dossier switches of the main window: each command flips its item's mark, writes its
// parameter, recalculates and, for some, marks the dossier modified.
#include <QString>
#include <functional>

namespace zelvane::app {

// The parameter switches by item name ("mnAfficherNumerotation", "mnColHistoDependantes",
// "MenuPropagerHisto", "ComptesannuelsselonHisto1", "mnInhiberMasquage"); `checked` is the mark
// after the flip. `recalculate` is the full recalculation. False for an unknown item.
bool ApplyDossierSwitch(const QString& item, bool checked, const std::function<void()>& recalculate);

// "Format CERFA" (0), "Format Rapport IFRS" (1), "Format BRISANT" (2): the previous layout is kept,
// the new one written; `recalculate` runs after.
void ApplyHistoryLayout(int layout, const std::function<void()>& recalculate);
// The layout text as it was before the last layout command.
QString& PreviousHistoryLayout();
// Raised while a just-opened dossier's settings are applied or during a company load's year loop.
bool& RecalcGuard();

} // namespace zelvane::app
