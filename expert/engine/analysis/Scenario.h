#pragma once
// The periods of the dossier, read from the special rows of expert.xml.
#include <QString>
#include <memory>
#include <vector>

namespace zelvane::expert {

class TScenario {
public:
  // Period number n (1 to 6), from column Vn of the special rows of the current data module.
  // Throws EKnowledgeError when the month count row holds no integer.
  explicit TScenario(int n);

  int Numero = 0;
  bool Historique = false;
  QString Devise;        // currency label: "EUR", "K EUR", "M EUR"
  int NbMois = 12;
  QString Titre;
  QString Annee;
  QString NomScenario;
  QString DateCloture;   // dd/mm/yyyy, historical periods only
  bool Charge = false;
  bool Flag299999957 = false;
  bool Consolide = false; // consolidated accounts (code 299999930 "1")
  QString Libelle;
  QString CodeNaf2003;
  QString CodeNaf2008;
  QString Activite;

  QString GetTitre() const;
  QString GetTitreAbrege() const;
  // The unit text of the period under UniteAffichage; sets DiviseurMonetaire.
  QString GetUniteMonetaire() const;
  // The activity, completed from the dossier's activity row when the period has none.
  QString GetActivite();

  // "Plan de reprise" gives "P.D.R"; a name of one word stays as it is.
  static QString NomAbrege(const QString& nom);
  // The last four-digit year from 1900 to 2099 of a text (the closing one of "2022-2023") that is
  // not part of a longer number; empty when there is none.
  static QString AnneeDe(const QString& text);
};

class TScenarios {
public:
  int Count() const { return int(FItems.size()); }
  TScenario* GetScenario(int index) const { return FItems.at(std::size_t(index)).get(); }
  void Add(std::unique_ptr<TScenario> scenario) { FItems.push_back(std::move(scenario)); }
  void Clear() { FItems.clear(); }
  // Empties the list and reads periods 1 to `count` from the current data module.
  void Load(int count);
  // Every period recomputes its money unit under UniteAffichage, which sets DiviseurMonetaire
  // (the last period wins); 1 without periods.
  void AppliqueUnite() const;

private:
  std::vector<std::unique_ptr<TScenario>> FItems;
};

} // namespace zelvane::expert
