#pragma once
// What the criteria and qualifier frames of the object editor do without a display: a factor's
// note table (a note per tranche, axis and level of exigence) and its qualifier table (the
// thresholds per level and the qualifier labels), filled from the factor and stored back into
// it, its element of objects.xml and, for the labels, lang.xml. Both find the element by the
// label of the factor they show.
#include "expert/editors/GridCells.h"
#include "expert/editors/KnowledgeBase.h"

namespace zelvane::expert {
class TFacteur;
}

namespace zelvane::expert::editors {

// Shared by both tables: the factor shown, its grid, the memo and the level of exigence.
class TFactorTable {
public:
  explicit TFactorTable(TKnowledgeBase& base) : FBase(base) {}
  virtual ~TFactorTable() = default;

  TFacteur* Facteur() const { return FFacteur; }
  TGridCells& Grille() { return FGrille; }
  const QStringList& Memo() const { return FMemo; }
  int ColonneNiveau() const { return FColonneNiveau; }
  // "EXIGENCE FAIBLE", "EXIGENCE MOYENNE", "EXIGENCE ELEVEE".
  static QString TexteNiveau(int niveau);
  // Leaving a cell that had `avant` when selected: a cell that must hold a number and does not
  // gets `avant` back, with a message. True when the cell stays as typed.
  virtual bool QuitteCellule(int row, int column, const QString& avant, QString& message);
  virtual bool EstNombre(int row, int column) const = 0;
  // Fills the table for a factor (21 qualifier entries).
  virtual void Affiche(TFacteur* f, int n = 21) = 0;
  // Stores the table into the factor and its element; false (nothing stored) with the reason.
  virtual bool Enregistre(QString& error) = 0;

protected:
  void Commence(TFacteur* f);
  // The factor's element of objects.xml, by the label it had when shown.
  pugi::xml_node Element();
  TKnowledgeBase& FBase;
  TFacteur* FFacteur = nullptr;
  QString FLabel;
  TGridCells FGrille;
  QStringList FMemo;
  int FColonneNiveau = 0;
};

class TCriteriaTable : public TFactorTable {
public:
  using TFactorTable::TFactorTable;
  // Names of the factor's fifteen note lists, in grid order (column k + 2).
  static const char* const kNotes[15];

  void Affiche(TFacteur* f, int n = 21) override;
  // Tranche limits and note lists into the factor and its element (objects.xml is saved by the
  // editor). A note cell that is not a number stops it, named, with nothing stored.
  bool Enregistre(QString& error) override;
  // Row of the factor's current tranche.
  int LigneTranche() const { return FLigneTranche; }
  bool EstNombre(int row, int column) const override { return row >= 2 && column >= 2; }

private:
  int FLigneTranche = -1;
};

class TQualifierTable : public TFactorTable {
public:
  using TFactorTable::TFactorTable;

  void Affiche(TFacteur* f, int n = 21) override;
  // Thresholds into the factor and its element, the labels into lang.xml, which is saved.
  bool Enregistre(QString& error) override;
  int LigneQualificatif() const { return FLigneQualificatif; }
  bool EstNombre(int row, int column) const override { return row >= 1 && column >= 2 && column <= 6; }
  // Besides the number check, a threshold typed in the level column must lie between the row's
  // Min and Max, bounds included; otherwise `avant` comes back (false).
  bool QuitteCellule(int row, int column, const QString& avant, QString& message) override;

private:
  int FLigneQualificatif = -1;
};

} // namespace zelvane::expert::editors
