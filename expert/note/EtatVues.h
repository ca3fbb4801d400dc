#pragma once
// What the views read of the main window and of the program start: administrator mode, report
// modes, "Afficher les notes", the text zoom, the zone and visualised-period switches, and the
// period table of the period dialog.
#include "expert/engine/analysis/ChoixPeriodes.h"

namespace zelvane::expert::note {

struct TEtatVues {
  bool SiteAdmin = false;
  bool ModeKestrane = false;
  bool GenereRapport = false;
  bool AfficherNotes = false;
  int Zoom = 100;                 // text zoom, percent
  bool ZonesAcceptabilite = true; // "Zones d'acceptabilité"
  bool VoirVisualisees = false;   // set when the consultation view is created
  TChoixPeriodes Periodes;        // the main window's period table and selection
};

TEtatVues& EtatVues();
// Back to the start values (tests).
void ResetEtatVues();

} // namespace zelvane::expert::note
