#pragma once
// Trend analysis of an object's values over the analysed periods: growth rates, trend classes,
// qualifier words and verbs of a change, and the sentence describing the time profile.
#include "expert/engine/knowledge/QualifsXml.h"

#include <QStringList>
#include <vector>

namespace zelvane::expert {

class TElementaire;

// The scale of trends of the chosen sensitivity, with the qualifier words of Qualifs.xml.
struct TEchelle {
  qualifs::TEchelleTendances Seuils;
  QStringList FavorableMasculin, FavorableFeminin, DefavorableMasculin, DefavorableFeminin;
  bool Chargee = false;
};
TEchelle& Echelle();
// Loads the scale of sensitivity 1 "Elevé", 2 "Moyen" or 3 "Faible" from Qualifs.xml of the
// current data module. Throws EKnowledgeError when the file lacks a list.
void ChargeSeuilsTendance(int sensibilite = 2);
// Appends a tab and each threshold of one direction, in the shortest decimal form.
void GetSeuilsTendance(bool defavorable, QString& text);

class TAnalyseTrans {
public:
  // Analyses the object's values over PeriodesSelectionnees (loads the scale when needed).
  explicit TAnalyseTrans(TElementaire* objet);
  virtual ~TAnalyseTrans() = default;

  struct TPoint {
    Extended Valeur = 0;
    QChar Classe;          // "m", "d", "s"; none for the last point
    bool QuasiStable = false;
  };

  TElementaire* Objet;
  std::vector<TPoint> Points;
  int NbZerosDebut = 0, NbZerosFin = 0, NbPoints = 0;
  bool NonNul = true;
  int NbMontees = 0, NbDescentes = 0, NbStables = 0;
  std::uint8_t TypeProfil = 0;
  int Dominance = 0;
  Extended ValeurMax = 0;
  Extended SeuilSignif = 0;
  Extended Tolerance = 0;
  Extended VariationMax = 0;
  Extended TauxStocke = 0;
  Extended Ecart = NS;
  Extended Taux = NS;
  bool ValeursNS = false;
  bool Feminin = true;
  int TransversFavo = 0;
  bool IsMonetaire = false;
  std::uint16_t TypeTransvers = 0;
  QString Mask;
  int MultiplyBy = 0;

  // Growth in percent between two analysed positions; 0 when a value is not significant; the
  // signed size of NS when the change reaches the scale's limit (Taux keeps the true rate).
  Extended GetTauxCroissance(int de, int a);
  QString GetQualifTendance(int de, int a);
  QString GetMotEvolution(int de, int a);
  int GetClasseTendance(int de, int a);
  QString TexteProfil();

  // Class 7..23 of a band's class number for the sign of the stored rate; 13 for others.
  static int ClasseDeNote(int note, bool positif);
  // Text number of the fluctuation amplitude; 0 when there is none.
  static int TexteAmplitude(Extended variationMax);

private:
  int FN = 0;
  QString Mot(Extended x);
  QString TitrePosition(int position) const;
  QString TauxTexte() const;
  void Classifie();
};

// A new time-profile analysis of the object (the previous one is freed); its sentence.
QString AnalyseProfil(TElementaire& objet);

} // namespace zelvane::expert
