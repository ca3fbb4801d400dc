#pragma once
// The display profile of a new dossier without the dialog: a ".z5p" profile becomes the dossier's
// masking options, then the rows are masked.
#include <QString>

#include <span>

namespace zelvane::dossier {

// The companion boxes of an option: "...même si non nul" (name + "2", flag 4) and "Seulement à
// l'impression" (name + "3", flag 8). A hidden companion exists but is never shown.
enum class TCompanion { None, Shown, Hidden };

// One option of the masking dialog: parameter 10010005419 + Id; Tab 0 "Historique", 1
// "Composantes", 2 "Facteurs généraux", 3 "Comptes annuels", 4 "Trésorerie".
struct TMaskingOption {
  int Id;
  const char* Box;
  int Tab;
  QString Label;
  TCompanion Even;
  TCompanion Print;
};

// The options in dialog order (the one table of the dialog and the new-dossier wizard).
std::span<const TMaskingOption> MaskingOptions();
// The built-in defaults of an option (when a profile name is not in the list), from its stored value.
int DefaultOptionValue(const TMaskingOption& option, int stored);

// The books the masking pass covers: child kind, sheet and level column.
struct TMaskedBook {
  int Kind, Sheet, LevelColumn;
};
inline constexpr TMaskedBook kMaskedBooks[] = {{1, 1, 22}, {2, 1, 40}, {3, 3, 40}, {5, 1, 51}, {4, 1, 24}};

// The masking threshold of the developer with masking inhibited.
inline constexpr int kDeveloperThreshold = -3;

// Hides every row of one book whose level cell holds a number below `threshold`, and every row the
// model's file hides (but at the developer's threshold, where the level alone decides; the
// history's company-name rows keep their state); rows whose level cell is empty or a text (the row
// of column codes) keep their state. Nothing when the dossier lacks the kind's module or book.
void MaskRowsOfBook(int kind, int sheet, int levelColumn, int threshold);

// The first entry of the profile list, which names no file.
QString DefaultProfileName();

// Writes the options of profile `name` (without "<" ">") into the dossier parameters as the
// dialog's "&Appliquer" does: 10010005400 the name, 10010006080 the products number and
// 10010005421..10010005466 the flags 2 (hide), 4 (even when not zero), 8 (only in print). A missing
// key keeps the dossier's value; the first entry (or an empty name) names no file; a name without a
// file applies the built-in defaults. Then the
// model is recalculated and the rows masked.
void ApplyDisplayProfile(const QString& name);

// Hides every row of the five masked books whose level cell holds a number below `threshold`
// (rows with an empty level cell keep their state); books of absent modules are skipped.
void ApplyRowMasking(int threshold = 0);

} // namespace zelvane::dossier
