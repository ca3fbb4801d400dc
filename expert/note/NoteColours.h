#pragma once
// How the note writes its words: zone and trend colours made readable on white paper, one colour
// for each qualifier word; the typographic rule for units and percent signs is the views' own.
#include "expert/engine/EngineSupport.h"

#include <QString>
#include <map>

namespace zelvane::expert {

// The contrast of a colour (a Windows reference, 0x00BBGGRR) against white, from 1 to 21.
double ContrasteSurBlanc(unsigned couleur);
// The colour darkened, its hue and saturation kept, until it reads at 4.5:1 at least on white;
// a darker colour as it is.
unsigned LisibleSurBlanc(unsigned couleur);

// The colour each qualifier word was first written in: the same word keeps it through the note.
class TCouleursMots {
public:
  // The colour to write `mot` in, `couleur` made readable when the word is new.
  unsigned Couleur(const QString& mot, unsigned couleur);
  void Vide() { FMots.clear(); }

private:
  std::map<QString, unsigned> FMots;
};


} // namespace zelvane::expert
