#pragma once
// The report-writing options: which parts of the note are written, which factors are listed,
// colours and bold, chart size, report length, pictures of the main application; kept in
// section "ConditionsAffichage" of the settings file.
#include "expert/note/CriteresNote.h"
#include "expert/note/NoteGenerator.h"
#include "platform/richtext/MiseEnPage.h"
#include "platform/script/Conditions.h"

#include <QString>
#include <array>

namespace zelvane::expert {

class TExpertConditions;

// The note's page set-up, kept in its own section of the settings file.
using richtext::TMiseEnPage;
inline const QString kMiseEnPageSection = QStringLiteral("TfrmMiseEnPage");
// The note's page set-up of a settings file; keys it lacks keep the dialog's defaults (every
// header and footer part empty).
inline TMiseEnPage LitMiseEnPageNote(const QString& iniPath) { return TMiseEnPage::Lit(iniPath, kMiseEnPageSection); }

struct TOptionsRedaction {
  script::TDisplayOptions Affichage; // "Critères", the two evolutions, the factor filters, "Sommaire", "Graphiques", "Définitions"
  int TailleGraphique = 50;
  bool Complet = true; // "complet", else "court (4-6 pages)"
  bool Couleurs = true, Gras = true, CouleursEvolution = true, GrasEvolution = true;
  bool NoirEtBlanc = false;
  bool Inclure = false;          // "Inclure la sélection des tableaux et graphiques"
  bool NePasAfficher = false;    // "Ne pas afficher cette fenêtre avant la création du rapport"
  bool AnnuelDebut = true;       // annual pictures at the beginning ("Début") or the end
  bool Annexes = false;          // "Annexes": the five annex pictures can be chosen
  // Pictures 1 to 15 of the main application (index 0 unused); history ones off by default.
  std::array<bool, 16> Images{false, true, true, true, true, true, true, true, false, false, false, false, false, false, false, true};

  // "Critères" and "Inclure…" start from their defaults at each run.
  static TOptionsRedaction Lit(const QString& iniPath);
  bool Ecrit(const QString& iniPath) const;

  // "Exercice courant / début de la période" needs more than two analysed periods.
  void AppliqueRegles(int periodesAnalysees);
  // The options where the note reads them: conditions, the walk, the criteria lists.
  void Applique(TExpertConditions& conditions, TNoteGenerator& generator) const;
  TNoteOptions Note() const;
  TCriteresOptions Criteres() const;

  // The memory warning when the picture option is chosen on a small machine; empty otherwise.
  static QString AvertissementMemoire(unsigned long long octets);
};

} // namespace zelvane::expert
