#include "expert/engine/conditions/ConditionHost.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/EngineSupport.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/analysis/Scenario.h"

#include <cmath>

namespace zelvane::expert {

namespace {

TFacteur& FacteurDe(TObjBase& o) {
  auto* f = dynamic_cast<TFacteur*>(&o);
  if (!f) throw EExpertError(o.Libelle + QStringLiteral(" n'est pas un TFacteur."));
  return *f;
}

int PeriodeALaPosition(int position) {
  const auto& p = Defs().PeriodesSelectionnees;
  if (position < 0 || position >= int(p.size()))
    throw EExpertError(QStringLiteral("la position %1 ne désigne aucune période analysée").arg(position));
  return p[std::size_t(position)];
}

} // namespace

void TExpertConditionHost::ProcessMessages() {
  if (PompeMessages) PompeMessages();
}

void TExpertConditionHost::ShowMessage(const QString& text) { MessageErreur(text); }

bool TExpertConditionHost::ScenarioHistorique() const { return Defs().bScenarioHistorique; }

int TExpertConditionHost::NbPeriodesSelectionnees() const { return Defs().NbPeriodesSelectionnees(); }

double TExpertConditionHost::NbrMois(int position) const {
  const TScenarios* s = Defs().Scenarios;
  const int periode = PeriodeALaPosition(position);
  if (!s || periode >= s->Count()) throw EExpertError(QStringLiteral("la période %1 n'existe pas").arg(periode + 1));
  return s->GetScenario(periode)->NbMois;
}

TObjBase& TExpertConditionHost::Objet(const QString& label) {
  TObjBase* o = DictionnaireModele() ? DictionnaireModele()->Find(label) : nullptr;
  if (!o) throw EExpertError(label + QStringLiteral(" n'existe pas dans le modèle"));
  return *o;
}

script::IConditionHost::TObjectKind TExpertConditionHost::FindObject(const QString& label) const {
  TObjBase* o = DictionnaireModele() ? DictionnaireModele()->Find(label) : nullptr;
  if (!o) return TObjectKind::Missing;
  return dynamic_cast<TFacteur*>(o) ? TObjectKind::Factor : TObjectKind::Object;
}

double TExpertConditionHost::ValeurSel(const QString& label, int position) {
  TObjBase& o = Objet(label);
  if (auto* e = dynamic_cast<TElementaire*>(&o)) return double(e->GetValeurSel(position));
  return double(o.GetValeur(PeriodeALaPosition(position)));
}

double TExpertConditionHost::Pire(const QString& label) { return double(FacteurDe(Objet(label)).GetPire(NiveauCourant())); }

double TExpertConditionHost::Meilleur(const QString& label) { return double(FacteurDe(Objet(label)).GetStd(NiveauCourant())); }

double TExpertConditionHost::NoteIntrinseque(const QString& label, int position) {
  TFacteur& f = FacteurDe(Objet(label));
  const int ancienne = f.PeriodeObjet;
  const Extended note = f.Note;
  f.SetPeriode(PeriodeALaPosition(position));
  const Extended resultat = f.CalcNote(axeIntrinseque);
  f.SetPeriode(ancienne);
  // The factor keeps the note of the last run.
  f.Note = note;
  return double(resultat);
}

script::IConditionHost::TGrowth TExpertConditionHost::TauxCroissance(const QString& label, int from, int to) {
  auto* e = dynamic_cast<TElementaire*>(&Objet(label));
  if (!e || !e->Profil) throw EExpertError(label + QStringLiteral(" n'a pas d'analyse de tendance"));
  TGrowth g;
  const Extended taux = e->Profil->GetTauxCroissance(from, to);
  g.Taux = double(taux);
  g.Capped = std::fabs(taux) == Extended(-NS);
  g.Ecart = IsNS(e->Profil->Ecart) ? 0 : double(e->Profil->Ecart);
  return g;
}

} // namespace zelvane::expert
