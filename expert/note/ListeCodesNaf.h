#pragma once
// The activity codes of the two nomenclatures as the code list window shows them: the lists
// compiled into the program, the items (division line, code, label) of one nomenclature, the
// search on codes or names, and the codes of a division.
#include <QString>
#include <QStringList>
#include <vector>

namespace zelvane::expert::note {

struct TCodeNaf {
  QString Groupe;  // the whole line of the code's division, or its two first characters
  QString Code;
  QString Libelle;
};

class TListeCodesNaf {
public:
  enum TListe { lDivisions2003, lClasses2003, lDivisions2008, lSousClasses2008 };
  // The lines of a list, in nomenclature order.
  static const QStringList& Lignes(TListe liste);
  // The label of a code of NAF 2008 (`naf2008`) or NAF 2003, dots and case ignored; empty when unknown.
  static QString LibelleDe(const QString& code, bool naf2008);

  // Fills the items of NAF 2008 (`naf2008`) or NAF 2003, in nomenclature order.
  void Remplit(bool naf2008);
  bool Naf2008() const { return FNaf2008; }
  const std::vector<TCodeNaf>& Items() const { return FItems; }
  // Item indexes in the order of a sort column: 0 code, 1 label.
  std::vector<int> Ordre(int colonne) const;
  // The first item, walking `ordre` from position `depuis` forward (or backward), whose text in
  // `colonne` contains `texte` without regard to case; -1 when none.
  int Cherche(const QString& texte, int colonne, const std::vector<int>& ordre, int depuis, bool enAvant) const;
  // Item index of a code (dots and case ignored); -1 when none.
  int IndexDe(const QString& code) const;
  // The codes whose two first characters are those of `code`, in item order.
  QStringList CodesDivision(const QString& code) const;

  static void AjouteCodeNaf(const QString& ligne, const QStringList& divisions, std::vector<TCodeNaf>& items);

private:
  std::vector<TCodeNaf> FItems;
  bool FNaf2008 = true;
};

} // namespace zelvane::expert::note
