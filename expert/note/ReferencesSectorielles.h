#pragma once
// The sector references of the consultation view: the nomenclature chosen from the company's
// activity codes, the statistics of that nomenclature, the chosen sector and its name, the status
// text of the company's codes and its activity line. The panel's widgets only mirror this state.
#include "expert/note/ListeCodesNaf.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace zelvane::expert {
class TScenario;
namespace secteurs {
class TXMLAccesseur;
}
} // namespace zelvane::expert

namespace zelvane::expert::note {

class TReferencesSectorielles {
public:
  TReferencesSectorielles();
  ~TReferencesSectorielles();

  // Program-wide state of the references.
  bool Naf2003 = true;
  QString CodeSecteur;
  bool PremierChoixNaf = true;
  bool GenereRapport = false;
  bool ModeKestrane = false;
  // Panel state.
  bool References = true;   // "Références sectorielles"
  bool HorsExtremes = true; // "Hors valeurs extrêmes"
  QStringList CodesListe;   // ComboBox1
  int IndexListe = -1;
  QString NomSecteur;       // Label3 and its hint
  QString Statut;           // the main window's status pane
  QString Activite;         // Label6
  // The code list window's items (its nomenclature follows this one).
  TListeCodesNaf Liste;
  // The chart must be drawn again (a factor is shown); the synthesis note is out of date.
  std::function<void()> OnRedessine;

  const secteurs::TXMLAccesseur* Accesseur() const { return FAccesseur.get(); }
  static bool Significatif(const QString& code) { return code.trimmed().size() >= 3; }
  int HauteurPanneau() const { return References ? 67 : 25; }
  int MargeHautGraphique() const { return References ? 40 : 10; }

  // From the company's codes of the current period: NAF 2008, else NAF 2003, else unchanged.
  void ChoixNomenclatureNaf(TScenario* scenario);
  // Applies the nomenclature (rb2008Click); in report mode only the first call acts.
  void ChoisitNomenclature(bool naf2003, TScenario* scenario);
  void AfficheCodesApe(TScenario* scenario);
  // A code of the list selected (-1: none).
  void ComboBox1Click(int index);
  void CkQEVClick(bool coche);
  void HorsExtremesClick(bool coche);
  void AfficheActivite(TScenario* scenario);
  // A code chosen in the code list window: the list of its division, the code selected.
  void SelectionneSecteur(const QString& code);

private:
  void ChargeStatistiques();
  std::unique_ptr<secteurs::TXMLAccesseur> FAccesseur;
  bool FMessageMontre = false;
};

} // namespace zelvane::expert::note
