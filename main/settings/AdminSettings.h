#pragma once
// The administrator's settings of zelvane7.ini ("Administrateur" and the graphic layout of
// "Affichage"), held to the bounds of their controls.
#include <QString>

namespace zelvane::settings {

struct TAdminSettings {
  int AjustColManuel = 0;   // twips, -150..150
  int ValMinColLib = 1500;  // twips, 0..5000
  int CalcIter = 5;         // 1..
  bool Historique = true;
  bool CalcAdmin = false;
  bool Bench = false;
  bool DisplayTime = false;
  bool ChargerTrevix = false;
  int NbAnnee = 3;          // 3..10
  int TabX = 10;            // pixels, 0..40
  int TabY = 5;             // 0..40
  int EspLignes = 5;        // 0..20
  int EspGroupes = 10;      // 0..20
  int EpaissBt = 20;        // 15..30

  // Values that are not numbers take the defaults; numbers are held to the bounds.
  static TAdminSettings Read();
  // The two column-fitting keys alone (the others at their defaults), as a fit reads them each time.
  static TAdminSettings ReadColumnFitting();
  // "Historique" alone, as each history reset reads it.
  static bool ReadHistorique();
  // Every key in one rewrite ("calcAdmin" spelt so); false when the file cannot be written.
  bool Write() const;
  // The bounds of a setting's control.
  void Clamp();
};

// "ValMinColLib" as typed: the text without its thousands separators; nothing when no whole number.
bool ParseTwips(const QString& typed, int& value);

} // namespace zelvane::settings
