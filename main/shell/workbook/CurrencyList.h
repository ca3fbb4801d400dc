#pragma once
// The currency list of the dossiers ("devises.xml"): root "Devises", one "Devise" per currency in
// list order with the attributes Code, Libelle, Symbole, Montant (amount worth one reference unit,
// in the regional number form) and Multiplicateur (units quoted in rate texts).
#include <QString>
#include <vector>

namespace zelvane::app {

struct TCurrency {
  int Code = 0;
  QString Libelle;
  QString Symbole;
  double Montant = 0;
  int Multiplicateur = 1;
};

class TCurrencyList {
public:
  // False with a message naming the file and the fault; the list is then empty.
  bool Load(const QString& path, QString& error);
  int Count() const { return int(FItems.size()); }
  // Null outside the list.
  const TCurrency* At(int position) const;
  // The code of the last entry whose symbol is exactly `symbol`; 0 when none.
  int GetDeviseCode(const QString& symbol) const;
  // Multiplicateur(out) × Montant(in) / Montant(out), six significant digits; "0" when a currency
  // is unknown or its amount is 0.
  QString ConversionRateText(int inIndex, int outIndex) const;

private:
  std::vector<TCurrency> FItems;
};

// The list the shell reads, loaded from the user's copy or the shipped file on first use.
TCurrencyList& Currencies();

} // namespace zelvane::app
