#pragma once
// A factor: a ratio or indicator computed from its components, filtered for significance, cut
// into tranches, noted per criterion axis at the level of exigence, placed in a zone and
// described by a diagnostic sentence.
#include "expert/engine/model/Collections.h"

namespace zelvane::expert {

class TXMLFacteurType;

// Axes: 0 Intrinseque (the factor's own note), 1 Viabilite, 2 Realisme, 3 Securite, 4 Rentabilite.
enum TAxe : std::uint8_t { axeIntrinseque = 0, axeViabilite = 1, axeRealisme = 2, axeSecurite = 3, axeRentabilite = 4 };

class TFacteur : public TControle {
public:
  TFacteur();
  // From a `facteur` item; component and filter names resolve against the model dictionary.
  explicit TFacteur(const TXMLFacteurType& node);
  ~TFacteur() override;
  // The first `facteur` of objects.xml named `nom`; an empty factor when there is none.
  static std::unique_ptr<TFacteur> CreateFromName(const QString& nom);

  int HViabiliteCoeff = 0, ViabiliteCoeff = 0, HRealismeCoeff = 0, RealismeCoeff = 0;
  int HSecuriteCoeff = 0, SecuriteCoeff = 0, HRentabiliteCoeff = 0, RentabiliteCoeff = 0;
  bool Historique = false;
  bool MasquerSiNS = false;
  bool NoDiagnostic = false;
  bool AcceptabiliteOn = false;
  bool MasquerSiZero = false;
  std::uint8_t IndiceQualificatif = 0;
  std::uint8_t ElementNeutre = 0;
  std::uint8_t FormuleId = 0;
  QString ValeurIndStr, ValeurMaxStr, ValeurMinStr;
  QString NomAbrege;
  QString Formule;
  QString ValeurExigStr, ValeurMoyStr;
  TCategorie Categorie = TCategorie::Divers;
  std::unique_ptr<TComposantes> Filtres;
  std::array<QString, 15> NotesStr;
  std::unique_ptr<TSortedComposantes> Composantes;
  std::uint16_t QualificatifId = 0;
  std::uint16_t FiltresId = 0;
  std::uint16_t Qualificatif = 0;
  std::array<Extended, 3> Pire{};
  std::array<Extended, 3> Std{};
  QString TranchesStr;
  bool ConsultFact = false;

  bool GetAppreciationGlobale() const { return FAppreciationGlobale; }
  void SetAppreciationGlobale(bool value) { FAppreciationGlobale = value; }

  Extended GetStd(int niveau) const { return Std.at(std::size_t(niveau)); }
  void SetStd(int niveau, Extended value) { Std.at(std::size_t(niveau)) = value; }
  Extended GetPire(int niveau) const { return Pire.at(std::size_t(niveau)); }
  void SetPire(int niveau, Extended value) { Pire.at(std::size_t(niveau)) = value; }
  QString GetNotesStr(int index) const { return NotesStr.at(std::size_t(index)); }
  void SetNotesStr(int index, const QString& text);
  void SetTranchesStr(const QString& text);
  void SetValeurIndStr(const QString& text);
  void SetValeurMoyStr(const QString& text);
  void SetValeurExigStr(const QString& text);
  void SetValeurMaxStr(const QString& text);
  void SetValeurMinStr(const QString& text);

  // The ";"-separated component names; a name missing from the dictionary is made from
  // objects.xml and ends the list. The use counts of the old components go down and those of
  // the new ones up. Throws EExpertError, naming the factors, when a component would make the
  // factor depend on itself; the components are then unchanged.
  void SetComposantesStr(const QString& text, bool reuse);
  // The same for the filters (the factor itself may be one of them); uses are not counted.
  void SetFiltresStr(const QString& text);

  void SetPeriode(int index) override;
  void Calcule() override;
  int GetZone() override;
  QString GetQualificatif() override;
  void Pondere(TTabPonderation& tab) override;

  int GetTranche();
  Extended CalcNote(int axe);
  int GetCoeff(int axe, int defaut) const;
  QString GetDiagnostic();
  // Qualifier word `index` (0-based) of the factor's lang.xml entry in the current language.
  QString GetQualificatifTexte(int index) const;
  QString GetDefinition() const;

  // Index of the note list of an axis at a level of exigence.
  static int IndexNotes(int axe, int niveau);
  // The diagnostic thresholds of the current level.
  QString ValeursNiveau() const;

  // The fixed formulas and the filter test (public for the tests).
  Extended CalcFormule();
  void AppliqueFiltres();
  // The formula text over the components, evaluated left to right.
  Extended CalcFormuleTexte();

protected:
  bool VideNonSignificatif() const override { return true; }

private:
  bool FAppreciationGlobale = false;
  // Throws when `composantes` (or `filtres`) would lead back to this factor.
  void RefuseCycle(const TComposantes* composantes, const TComposantes* filtres) const;
  Extended Composante(int index) const; // NS when the position does not exist
  Extended Filtre(int index) const;
  QString QualificatifDe(const QString& nom) const;
  QString ValeurStrDe(const QString& nom) const;
};

} // namespace zelvane::expert
