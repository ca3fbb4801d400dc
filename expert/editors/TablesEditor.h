#pragma once
// What the appreciation tables editor does without a display: per criterion and for the global
// appreciation, the note of each qualifier row at the three levels of exigence and the two
// stretch tables, pushed into the model at each cell change and written into objects.xml.
#include "expert/editors/GridCells.h"
#include "expert/editors/KnowledgeBase.h"

#include <array>

namespace zelvane::expert {
class TExpertBuilder;
class TObjBase;
} // namespace zelvane::expert

namespace zelvane::expert::editors {

class TTablesEditor {
public:
  static constexpr int kPages = 5; // the criteria of codes 1 to 4, then the global appreciation
  struct TPage {
    QString Titre;
    TObjBase* Objet = nullptr; // the criterion or the appreciation; null when none has the page
    TGridCells Gauche{22, 4}, Droite{52, 4};
  };

  TTablesEditor(TKnowledgeBase& base, TExpertBuilder& builder);

  TPage& Page(int i) { return FPages.at(std::size_t(i)); }
  // Column of the level of exigence in the left grids (3 "Ind", 2 "Moy", 1 "Exig").
  int ColonneNiveau() const;
  // Whether a left-grid label names the qualifier of a criterion (criteria pages) or of the
  // global appreciation (its page).
  bool EstQualificatif(int page, const QString& text) const;

  // The grids into the texts of each criterion and of the global appreciation.
  void LitGrilles();
  // A cell left: a number cell that does not read gets `avant` back (false, with a message);
  // else the grids go into the model and the analysis runs again.
  bool QuitteCellule(int page, bool droite, int row, int column, const QString& avant, QString& message);
  // "Valider": the grids into the model and into objects.xml, each criterion into the item of
  // its own code, which is saved.
  bool Valider(QString& error);

private:
  struct TTextes {
    QString *Exig, *Moy, *Ind, *Pos, *Neg;
  };
  TTextes Textes(int page) const;
  TKnowledgeBase& FBase;
  TExpertBuilder& FBuilder;
  std::array<TPage, kPages> FPages;
};

} // namespace zelvane::expert::editors
