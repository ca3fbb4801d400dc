#include "expert/engine/analysis/ChoixPeriodes.h"

#include "expert/engine/knowledge/DataModule.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/ModelDictionary.h"

namespace zelvane::expert {

namespace {

bool PeriodeVide(int periode) {
  const TDictionnaireModele* d = DictionnaireModele();
  for (const char* nom : {"Chiffre d'affaires HT", "Produits d'exploitation", "Excédent brut d'exploitation",
                          "Résultat de l'exercice", "Total du bilan"}) {
    TObjBase* o = d ? d->Find(QString::fromUtf8(nom)) : nullptr;
    try {
      if (o && o->GetValeur(periode) != 0) return false;
    } catch (const std::exception&) {
    }
  }
  return true;
}

} // namespace

bool TChoixPeriodes::PrevisionIndependante(int i, const TExpertBuilder& builder) const {
  if (i < 0 || i >= int(ListePeriodes.size()) || i >= builder.Scenarios.Count()) return false;
  return !builder.Scenarios.GetScenario(i)->Historique && ListePeriodes[std::size_t(i)].MarqueScenarios != QLatin1String("0");
}

void TChoixPeriodes::Remplit(const TExpertBuilder& builder) {
  const TScenarios& s = builder.Scenarios;
  const int n = s.Count();
  if (ListePeriodes.empty()) {
    const QString marque = DataModuleRef().GetLibelle(299999983);
    for (int i = 0; i < n; ++i) {
      ListPer p;
      p.NomScenario = s.GetScenario(i)->NomScenario;
      p.MarqueScenarios = marque;
      // One entry per period, addressed by its index: an unavailable period is an empty one.
      p.Vide = !s.GetScenario(i)->Charge || PeriodeVide(i);
      ListePeriodes.push_back(p);
    }
    int independants = 0;
    for (int i = 0; i < n; ++i) {
      ListPer& p = ListePeriodes[std::size_t(i)];
      if (p.Vide) continue;
      const bool independante = PrevisionIndependante(i, builder);
      if (independante && independants >= 2) continue;
      if (s.GetScenario(i)->Historique) {
        p.Analysee = true;
        p.Visualisee = false;
        continue;
      }
      if (independante) ++independants;
      if (independants >= 2) {
        p.Analysee = true;
        p.Visualisee = false;
      }
    }
    if (n > 0 && (s.GetScenario(0)->Historique || ListePeriodes[0].Vide)) {
      for (int i = n - 1; i >= 0; --i)
        if (!ListePeriodes[std::size_t(i)].Vide && ListePeriodes[std::size_t(i)].Analysee) {
          PeriodeSelection = i;
          break;
        }
    } else if (n >= 2) {
      for (int i : {0, n - 1}) {
        ListePeriodes[std::size_t(i)].Visualisee = true;
        ListePeriodes[std::size_t(i)].Analysee = false;
      }
      ListePeriodes[std::size_t(n - 2)].Analysee = true;
      ListePeriodes[std::size_t(n - 2)].Visualisee = false;
      PeriodeSelection = n - 2;
    }
  }
  if (n > 0 && !ListePeriodes.empty() && ListePeriodes[0].MarqueScenarios == QLatin1String("0") && !s.GetScenario(0)->Historique)
    for (int i = 0; i < n; ++i)
      if (!ListePeriodes[std::size_t(i)].Vide) Selectionne(i, builder);
}

void TChoixPeriodes::Selectionne(int n, const TExpertBuilder& builder) {
  if (n < 0 || n >= int(ListePeriodes.size()) || ListePeriodes[std::size_t(n)].Vide) return;
  const int k = PeriodeSelection;
  // Moving from one independent forecast to another, unless a second one was accepted: the
  // one left goes out of the analysis and stays shown; the new one is selected below (the
  // dialog checks its radio button again from PeriodeSelection).
  if (k != n && PrevisionIndependante(k, builder) && PrevisionIndependante(n, builder) && !FSecondIndependantAccepte &&
      k < int(ListePeriodes.size())) {
    ListePeriodes[std::size_t(k)].Analysee = false;
    ListePeriodes[std::size_t(k)].Visualisee = true;
  }
  for (int i = n + 1; i < int(ListePeriodes.size()); ++i) {
    ListPer& p = ListePeriodes[std::size_t(i)];
    if (p.Vide) continue;
    p.Analysee = false;
    p.Visualisee = true;
  }
  ListePeriodes[std::size_t(n)].Analysee = true;
  ListePeriodes[std::size_t(n)].Visualisee = false;
  PeriodeSelection = n;
}

void TChoixPeriodes::Valide(TExpertBuilder& builder) {
  TExpertDefs& defs = Defs();
  defs.PeriodeCourante = PeriodeSelection;
  defs.bScenarioHistorique = defs.bHistoriquePresent && PeriodeSelection < 3;
  defs.PeriodesSelectionnees.clear();
  for (int i = 0; i < int(ListePeriodes.size()); ++i)
    if (ListePeriodes[std::size_t(i)].Analysee) defs.PeriodesSelectionnees.push_back(i);
  defs.bAnalyseTendance = !defs.PeriodesSelectionnees.empty();
  builder.Run();
  for (TObjBase* f : builder.Facteurs) {
    for (int p : defs.PeriodesSelectionnees) f->SetPeriode(p);
    f->SetPeriode(defs.PeriodeCourante);
  }
}

bool TChoixPeriodes::BasculeChoix(int n, const TExpertBuilder& builder,
                                  const std::function<bool(const QString& question)>& confirme, QString& refus) {
  refus.clear();
  if (n < 0 || n >= int(ListePeriodes.size()) || ListePeriodes[std::size_t(n)].Vide) return false;
  const int sel = PeriodeSelection;
  if (n == sel) return false;
  if (n > sel) {
    const QString titre = sel >= 0 && sel < builder.Scenarios.Count() ? builder.Scenarios.GetScenario(sel)->GetTitre() : QString();
    refus = QStringLiteral("Vous ne pouvez inclure dans l'analyse une période postérieure à la période Sélectionnée \"") + titre +
            QStringLiteral("\"");
    return false;
  }
  int previsionsAnalysees = 0;
  for (int i = 0; i < int(ListePeriodes.size()) && i < builder.Scenarios.Count(); ++i)
    if (ListePeriodes[std::size_t(i)].Analysee && !builder.Scenarios.GetScenario(i)->Historique) ++previsionsAnalysees;
  if (previsionsAnalysees < 2) FSecondIndependantAccepte = false;
  ListPer& p = ListePeriodes[std::size_t(n)];
  if (!p.Analysee && PrevisionIndependante(sel, builder) && !FSecondIndependantAccepte && PrevisionIndependante(n, builder)) {
    if (!confirme || !confirme(QStringLiteral("Un scénario indépendant a déjà été sélectionné : êtes-vous sûr de vouloir en inclure "
                                              "un autre dans l'analyse chronologique ?")))
      return false;
    FSecondIndependantAccepte = true;
  }
  p.Analysee = !p.Analysee;
  p.Visualisee = !p.Analysee;
  return true;
}

bool TChoixPeriodes::BasculeVisu(int n) {
  if (n < 0 || n >= int(ListePeriodes.size())) return false;
  ListPer& p = ListePeriodes[std::size_t(n)];
  if (p.Vide || p.Analysee) return false;
  p.Visualisee = !p.Visualisee;
  return true;
}

bool TChoixPeriodes::Selectionnable(int i, const TExpertBuilder& builder) const {
  const int sel = PeriodeSelection;
  if (i == sel || i < 0 || i >= int(ListePeriodes.size()) || sel < 0 || sel >= int(ListePeriodes.size())) return false;
  const ListPer& p = ListePeriodes[std::size_t(i)];
  return !p.Vide && !p.Analysee && p.NomScenario == ListePeriodes[std::size_t(sel)].NomScenario && !PrevisionIndependante(i, builder);
}

} // namespace zelvane::expert
