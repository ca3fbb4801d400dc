#pragma once
// The object model's base: TObjBase (every model object), TElementaire (a figure of the dossier)
// and TControle (a figure with diagnostic settings). Values are loaded per period from expert.xml.
#include "expert/engine/ExpertDefs.h"

#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace pugi {
class xml_node;
}

namespace zelvane::expert {

class TZoneAcceptabilite;
class TAnalyseTrans;
class TXMLElementaireType;
class TXMLControleType;

// The two values of one period: V from column Vn of the object's row, R from column Rn.
struct ChampRec {
  Extended V = 0;
  Extended R = 0;
};
using TabChampRec = std::vector<ChampRec>;

// One entry of the weighting table of a factor.
struct TPonderation {
  Extended Valeur = 0;
};
using TTabPonderation = std::array<TPonderation, 15>;

class TObjBase {
public:
  explicit TObjBase(const QString& code = QString());
  virtual ~TObjBase();
  TObjBase(const TObjBase&) = delete;
  TObjBase& operator=(const TObjBase&) = delete;

  // Published properties and fields.
  QString Code;          // with every "-" removed, the CODE of the object's expert.xml row
  QString Libelle;       // name; key of the model dictionary
  QString LibelleLangue; // label in the current language
  std::optional<TabChampRec> Valeurs; // unassigned until the values are loaded
  std::uint8_t Decalage = 0;          // 0: values in V, else in R
  std::uint8_t PeriodeObjet = 0;
  bool NonSignificatif = false;
  bool LuDuPaquet = false; // the values were read from the object's expert.xml row
  QString Mask;
  int MultiplyBy = 0;

  virtual QString GetMask() const;
  virtual QString GetLibelle() const;
  virtual QString GetLibelleLangue() const;
  // The period's V (R when Decalage is set); loads the values first when they are unassigned.
  // A monetary elementary value is given in the display unit; NS stays NS.
  // Throws EExpertError when they cannot be loaded or the period does not exist.
  virtual Extended GetValeur(int index);
  // Stores the period and computes the object when its values are loaded.
  virtual void SetPeriode(int index);
  virtual void Calcule() = 0;
  virtual int GetZone() = 0;
  virtual QString GetQualificatif() = 0;
  virtual Extended GetValeurCourante();
  virtual QString GetValeurStr();

  void SetLongueur(int n);
  // Stores into the period's V, or its R when Decalage is set.
  void SetValeur(int index, Extended value);
  // Loads every period's V and R from the current data module; false when the object's row is
  // absent (all values 0). Throws EKnowledgeError when the code is not a number.
  bool ChargeValeurs();
  void SetLibelleLangue(const QString& text) { LibelleLangue = text; }

  // Colour (Windows colour reference) of a zone 0..6 or a trend class 7..23.
  static unsigned GetCouleur(int classe, bool noirEtBlanc);
  int GetSmiley();

  // The code as the integer of its expert.xml row.
  long long CodeEntier() const;
  // A code in the one form every comparison uses: blanks and "-" removed.
  static QString CodeNormal(const QString& code);
  // Whether the object's code is `code`, both in that form.
  bool ACode(const QString& code) const { return CodeNormal(Code) == CodeNormal(code); }

protected:
  const ChampRec& Record(int index);
  // Whether an empty cell of the object's row reads as not significant rather than 0 (a ratio the
  // dossier leaves empty has no figure).
  virtual bool VideNonSignificatif() const { return false; }
};

class TElementaire : public TObjBase {
public:
  TElementaire();
  // From an `elementaire` item of objects.xml.
  explicit TElementaire(const TXMLElementaireType& node);
  ~TElementaire() override;

  // The first `elementaire` of objects.xml named `nom`; an empty object when there is none.
  static std::unique_ptr<TElementaire> CreateFromName(const QString& nom);

  Extended Note = 0;
  Extended ValeurMin = 0, ValeurMax = 0;
  int TransversFavo = 0;
  bool IsMonetaire = false;
  std::unique_ptr<TZoneAcceptabilite> Zone;
  int NbUtilisations = 0;
  QChar CarDecimales = QLatin1Char('0');
  std::uint16_t TypeTransvers = 0;
  std::unique_ptr<TAnalyseTrans> Profil;

  QString GetMask() const override;
  Extended GetValeur(int index) override;
  void Calcule() override {}
  int GetZone() override { return 3; }
  QString GetQualificatif() override { return QString(); }
  QString GetValeurStr() override;
  virtual void Pondere(TTabPonderation& tab) {}
  virtual bool CalcMinMax();

  void SetNote(Extended value) { Note = value; }
  // Value at position `rang` of the analysed periods.
  Extended GetValeurSel(int rang);
  QString FormatValeur(bool avecUnite, Extended x);
  QString FormatValeurCompacte(bool avecUnite, Extended x);
  // The money unit of the period of PeriodeObjet; empty without periods.
  QString UniteMonetaire() const;

protected:
  void LoadElementaire(const TXMLElementaireType& node);

private:
  QString FormatAvec(QChar carDecimales, bool avecUnite, Extended x);
};

// The mask a number of `e` is written with: `mask`, else the element's own; for a monetary
// element shown in thousands or millions with decimals chosen, the mask is cut before its first
// "." and "." followed by that many `pad` characters ("0" pads, "#" drops trailing zeros) is
// appended.
QString AdjustMask(const TObjBase* e, const QString& mask, QChar pad);

// A percentage as the note, its annex and its charts write it, whatever the element's own mask:
// one decimal, no-break spaces between thousands and before "%" ("54,0 %").
QString TextePourcentage(double pourcent);
// The figures of a percentage without its sign, as a table cell of the note writes them ("54,0").
QString ChiffresPourcentage(double pourcent);

class TControle : public TElementaire {
public:
  TControle() = default;
  // From a `controle` item, or a `facteur` item (factors are controls).
  explicit TControle(const TXMLControleType& node);

  std::uint16_t PreoccupantId = 0, PreoccupantDiag = 0, PreoccupantHint = 0;
  std::uint16_t BloquantId = 0, BloquantDiag = 0, BloquantHint = 0;
  std::uint16_t isNS = 0;
  bool Ajustement = false;
};

} // namespace zelvane::expert
