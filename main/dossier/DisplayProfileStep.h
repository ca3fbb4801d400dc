#pragma once
// The display profile of a new dossier without the dialog: a ".z5p" profile becomes the dossier's
// masking options, then the rows are masked.
#include <QString>

namespace zelvane::dossier {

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
