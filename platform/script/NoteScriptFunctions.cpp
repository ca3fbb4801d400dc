#include "platform/script/NoteScriptFunctions.h"

#include <cmath>

namespace zelvane::script {

namespace {

using TValueArgs = std::vector<TValue>;
using T = TValueType;

TScriptParameter Param(const char* name, TValueType type) { return {QString::fromLatin1(name), type}; }

// From the last but one to the last analysed position for "N-1", else from the first to the last.
std::pair<int, int> GrowthPositions(const QString& periode, int count) {
  const int last = std::max(count - 1, 0);
  return {periode == QLatin1String("N-1") ? std::max(count - 2, 0) : 0, last};
}

void MissingFactor(INoteScriptHost& host, const QString& caption, const QString& code) {
  QString value = code;
  host.InputBox(caption, QStringLiteral("Ce facteur n'existe pas"), value.replace(QLatin1Char('\''), QLatin1String("''")));
}

} // namespace

int PeriodIndex(const QString& periode, const INoteScriptHost& host) {
  const int count = host.NbPeriodesSelectionnees();
  int position;
  if (periode == QLatin1String("1"))
    position = 0;
  else if (periode == QLatin1String("N"))
    position = count - 1;
  else if (periode == QLatin1String("N-1"))
    position = count - 2;
  else
    return 0;
  // With too few periods the first one stands in.
  return count > 0 ? host.ScenarioOfPosition(std::max(position, 0)) : 0;
}

void RegisterNoteScriptFunctions(TScriptUnit& unit, INoteScriptHost& host) {
  INoteScriptHost* h = &host;
  unit.AddConstant(QStringLiteral("RapportCourt"), TValue(true));

  unit.AddFunction(QStringLiteral("TauxCroissance"), {Param("Facteur", T::String), Param("Periode", T::String)},
                   T::Float, [h](const TValueArgs& a) {
                     if (!h->ElementExists(a[0].AsString()))
                       return TValue(0.0);
                     const auto [from, to] = GrowthPositions(a[1].AsString(), h->NbPeriodesSelectionnees());
                     return TValue(h->TauxCroissance(a[0].AsString(), from, to));
                   });
  unit.AddFunction(QStringLiteral("Sign"), {Param("Valeur", T::Float)}, T::Integer, [](const TValueArgs& a) {
    const double v = a[0].AsFloat();
    return TValue(qint64(v > 0 ? 1 : v < 0 ? -1 : 0));
  });
  unit.AddFunction(QStringLiteral("QualifTendance"), {Param("Facteur", T::String), Param("Periode", T::String)},
                   T::String, [h](const TValueArgs& a) {
                     if (!h->ElementExists(a[0].AsString()))
                       return TValue(QString());
                     const auto [from, to] = GrowthPositions(a[1].AsString(), h->NbPeriodesSelectionnees());
                     return TValue(h->QualifTendance(a[0].AsString(), from, to));
                   });
  unit.AddFunction(QStringLiteral("NbrMois"), {Param("Periode", T::String)}, T::Integer, [h](const TValueArgs& a) {
    return TValue(qint64(h->NbrMois(PeriodIndex(a[0].AsString(), *h))));
  });
  unit.AddFunction(QStringLiteral("Qualificatif"), {Param("Facteur", T::String), Param("Periode", T::String)},
                   T::String, [h](const TValueArgs& a) {
                     if (!h->ElementExists(a[0].AsString())) {
                       MissingFactor(*h, QStringLiteral("Fonction DansIntervalle"), a[0].AsString());
                       return TValue(QString());
                     }
                     return TValue(h->Qualificatif(a[0].AsString(), PeriodIndex(a[1].AsString(), *h)));
                   });
  unit.AddFunction(QStringLiteral("DansIntervalle"),
                   {Param("Facteur", T::String), Param("Periode", T::String), Param("Min", T::Float), Param("Max", T::Float)},
                   T::Boolean, [h](const TValueArgs& a) {
                     if (!h->ElementExists(a[0].AsString())) {
                       MissingFactor(*h, QStringLiteral("Fonction DansIntervalle"), a[0].AsString());
                       return TValue(false);
                     }
                     const double v = h->Valeur(a[0].AsString(), PeriodIndex(a[1].AsString(), *h));
                     return TValue(a[2].AsFloat() <= v && v <= a[3].AsFloat());
                   });
  unit.AddFunction(QStringLiteral("NotZero"), {Param("Facteur", T::String), Param("Periode", T::String)}, T::Boolean,
                   [h](const TValueArgs& a) {
                     if (!h->ElementExists(a[0].AsString())) {
                       MissingFactor(*h, QStringLiteral("Fonction Diff"), a[0].AsString());
                       return TValue(false);
                     }
                     return TValue(h->Valeur(a[0].AsString(), PeriodIndex(a[1].AsString(), *h)) != 0);
                   });
  unit.AddFunction(QStringLiteral("EstVrai"), {Param("Nom", T::String)}, T::Boolean, [h](const TValueArgs& a) {
    return TValue(a[0].AsString() == QStringLiteral("Métaphore") && h->MetaphoreChecked() && !h->ModeKestrane());
  });
}

} // namespace zelvane::script
