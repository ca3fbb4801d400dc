#pragma once
// The dossier switches of the main window: each command flips its item's mark, writes its
// parameter, recalculates and, for some, marks the dossier modified.
#include <QString>
#include <array>
#include <functional>
#include <optional>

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

// The display mode the two marks give after a flip: 1 history masked, 2 forecast masked, else 0.
int DisplayModeOfMarks(bool historyMasked, bool forecastMasked);
// The annual tables' columns of the display mode on its first sheet: a masked history hides
// columns 4 to 9, a masked forecast 10 to 15; the current sheet is kept. Nothing without the book.
void HideAnnualColumnsOfDisplayMode(int mode);
// "Masquer les codes CERFA" with its new mark: parameter 10010005410, column 2 of the history's
// first sheet, the history book's own recalculation. False (nothing done) without the history.
bool ApplyCerfaCodes(bool hidden);
// The CERFA tax-form tab: the annual book's switch (sheet 2, row 3, column 2) and its recalculation.
void ApplyCerfaTab(bool shown);
// The products pop-up: which items (Tag 1..12) are enabled for the count the decision book shows.
std::array<bool, 12> ProductItemsEnabled();
// The number of products and services shown (the caller recalculates).
void ApplyProductCount(int count);
// Ticks every valuation method that has a method cell; false without the valuation book.
bool TickValuationMethods();
// "Evaluation : Historique anticipé": the cell "HistoriqueAnticipe"; false without the valuation book.
bool ApplyAnticipatedHistory(bool checked);
// The mark of that item: the rounded number of the cell is not 0; nothing without the book.
std::optional<bool> AnticipatedHistoryChecked();

} // namespace zelvane::app
