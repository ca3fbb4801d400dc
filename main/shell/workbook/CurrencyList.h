#pragma once
// The currency list of the dossiers ("devises.xml"): root "Devises", one "Devise" per currency in
// list order with the attributes Code (its position), Libelle, Symbole, Montant (amount worth one
// reference unit; written with ".", read with "." or ",") and Multiplicateur (units quoted in rate
// texts). Dossiers keep currencies by position, so codes stay positions: the 20 fixed codes of the
// currency menu are never deleted, and only the last entry beyond them can be.
#include <QString>
#include <vector>

namespace zelvane::app {

struct TCurrency {
  int Code = 0;
  QString Libelle;
  QString Symbole;
  double Montant = 0;
  int Multiplicateur = 1;
  bool operator==(const TCurrency&) const = default;
};

inline constexpr int kFixedCurrencies = 20;

class TCurrencyList {
public:
  // False with a message naming the file and the fault; the list is then empty. Codes that are not
  // their positions are taken as positions (a line of the trace names the file).
  bool Load(const QString& path, QString& error);
  // Writes the whole list atomically; false with a message naming the file.
  bool Save(const QString& path, QString& error) const;
  int Count() const { return int(FItems.size()); }
  // Null outside the list.
  const TCurrency* At(int position) const;
  TCurrency* At(int position);
  // A new entry at the end: "Nom de la devise", "Symbole", amount 0, unit 1; returns its position.
  int Add();
  // Whether the entry can go: only the last one beyond the fixed codes.
  bool CanDelete(int position) const { return position >= kFixedCurrencies && position == Count() - 1; }
  bool Delete(int position);
  // The code of the last entry whose symbol is exactly `symbol`; -1 when none.
  int GetDeviseCode(const QString& symbol) const;
  // Multiplicateur(out) × Montant(in) / Montant(out), six significant digits; "0" when a currency
  // is unknown or its amount is 0.
  QString ConversionRateText(int inIndex, int outIndex) const;
  bool operator==(const TCurrencyList&) const = default;

private:
  std::vector<TCurrency> FItems;
};

// The one list of the process, loaded from the user's copy or the shipped file on first use.
TCurrencyList& Currencies();
// Where an edited list is kept: "devises.xml" of the user data folder.
QString UserCurrencyFile();
// The name a person reads: a fixed currency still under its shipped name in the interface
// language, any other name as the user wrote it.
QString ShownName(const TCurrency& currency);
// The shipped name of fixed code `code` in the interface language; empty outside them.
QString FixedCurrencyName(int code);
// Reads a "Montant" text with "." or "," as decimal mark; false when it is not a number.
bool ReadAmount(const QString& text, double& value);

} // namespace zelvane::app
