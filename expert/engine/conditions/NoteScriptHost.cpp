#include "expert/engine/conditions/NoteScriptHost.h"

#include "expert/engine/analysis/AnalyseTrans.h"
#include "expert/engine/EngineSupport.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/analysis/Scenario.h"

namespace zelvane::expert {

namespace {

// The element's analysis; made when the run has not made one.
TAnalyseTrans& Profil(TObjBase* o) {
  auto* e = dynamic_cast<TElementaire*>(o);
  if (!e) throw EExpertError((o ? o->Libelle : QString()) + QStringLiteral(" n'a pas d'analyse de tendance"));
  if (!e->Profil) AnalyseProfil(*e);
  return *e->Profil;
}

// Runs `read` with the element on `scenario`, then sets its period back.
template <class F>
auto APeriode(TObjBase* o, int scenario, F read) {
  const int ancienne = o->PeriodeObjet;
  const Extended note = dynamic_cast<TElementaire*>(o) ? static_cast<TElementaire*>(o)->Note : 0;
  o->SetPeriode(scenario);
  auto result = read();
  o->SetPeriode(ancienne);
  if (auto* e = dynamic_cast<TElementaire*>(o)) e->Note = note;
  return result;
}

} // namespace

TObjBase* TExpertNoteScriptHost::Element(const QString& code) {
  const TDictionnaireModele* d = DictionnaireModele();
  if (!d) return nullptr;
  if (TObjBase* o = d->Find(code)) return o;
  if (TObjBase* o = TrouveParCode(code)) return o;
  // A code written without its dashes.
  QString bare = code;
  bare.remove(QLatin1Char('-'));
  TObjBase* found = nullptr;
  d->Iterate([&](const QString&, TObjBase* o) {
    if (!bare.isEmpty() && QString(o->Code).remove(QLatin1Char('-')) == bare) found = o;
    return found == nullptr;
  });
  return found;
}

int TExpertNoteScriptHost::NbPeriodesSelectionnees() const { return Defs().NbPeriodesSelectionnees(); }

int TExpertNoteScriptHost::ScenarioOfPosition(int position) const {
  const auto& p = Defs().PeriodesSelectionnees;
  return position >= 0 && position < int(p.size()) ? p[std::size_t(position)] : 0;
}

double TExpertNoteScriptHost::TauxCroissance(const QString& code, int from, int to) {
  return double(Profil(Element(code)).GetTauxCroissance(from, to));
}

QString TExpertNoteScriptHost::QualifTendance(const QString& code, int from, int to) {
  return Profil(Element(code)).GetQualifTendance(from, to);
}

QString TExpertNoteScriptHost::QualifTendance(const QString& code, int from, int to, bool feminin) {
  TAnalyseTrans& profil = Profil(Element(code));
  profil.Feminin = feminin;
  const QString mot = profil.GetQualifTendance(from, to);
  profil.Feminin = true;
  return mot;
}

int TExpertNoteScriptHost::ClasseTendance(const QString& code, int from, int to) {
  return Profil(Element(code)).GetClasseTendance(from, to);
}

QString TExpertNoteScriptHost::MotEvolution(const QString& code, int from, int to) {
  return Profil(Element(code)).GetMotEvolution(from, to);
}

int TExpertNoteScriptHost::NbrMois(int scenario) const {
  const TScenarios* s = Defs().Scenarios;
  return s && scenario >= 0 && scenario < s->Count() ? s->GetScenario(scenario)->NbMois : 12;
}

QString TExpertNoteScriptHost::Qualificatif(const QString& code, int scenario) {
  TObjBase* o = Element(code);
  return APeriode(o, scenario, [o] { return o->GetQualificatif(); });
}

double TExpertNoteScriptHost::Valeur(const QString& code, int scenario) {
  TObjBase* o = Element(code);
  return APeriode(o, scenario, [o] { return double(o->GetValeurCourante()); });
}

void TExpertNoteScriptHost::InputBox(const QString& caption, const QString& prompt, const QString& value) {
  if (Saisie)
    Saisie(caption, prompt, value);
  else
    TraceDebug(caption + QStringLiteral(" : ") + prompt + QStringLiteral(" ") + value);
}

} // namespace zelvane::expert
