#pragma once
// How the note writes its words in zone and trend colours: made readable on white paper where
// they would not read.
#include "expert/engine/EngineSupport.h"

#include <QString>

namespace zelvane::expert {

// The contrast of a colour (a Windows reference, 0x00BBGGRR) against white, from 1 to 21.
double ContrasteSurBlanc(unsigned couleur);
// The colour darkened, its hue and saturation kept, until it reads at 3:1 at least on white (the
// contrast bold words need); a colour that reads as it is.
unsigned LisibleSurBlanc(unsigned couleur);

} // namespace zelvane::expert
