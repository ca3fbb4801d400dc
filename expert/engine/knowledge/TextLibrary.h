#pragma once
// The numbered texts of the expert program (diagnostics, qualifiers, profiles, zone comments):
// "expfra.lng" while the normality criterion is on, "expfra2.lng" otherwise, in the program
// folder. Same line format as the language libraries ("identifier=text").
#include <QString>

namespace zelvane::expert {

QString TextLibraryName(bool normalite);
// Loads the library of `normalite` from `folder`; false (and no texts) when it cannot be read.
bool LoadTextLibrary(const QString& folder, bool normalite);
void FreeTextLibrary();
bool TextLibraryLoaded();
// Text `id`; empty when the library has no such text.
QString GetTexte(int id);
// Qualifier word at position `q` (from 1) of the scale whose first word is text `first`; a position
// past the library's last word of the scale gives that last word, so a longer threshold list never
// leaves a sentence without its word. Empty only when the scale has no word at all.
QString QualificatifDuRang(int first, int q);

} // namespace zelvane::expert
