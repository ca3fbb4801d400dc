#pragma once
// The choice of the analysed periods: the period table kept by the main window, its default
// marks, the selection of a reference period, and the program-wide state written on OK.
#include <QString>
#include <functional>
#include <vector>

namespace zelvane::expert {

class TExpertBuilder;

struct ListPer {
  bool Vide = false;       // the five key figures of the period are all 0
  bool Visualisee = false; // shown without being analysed
  bool Analysee = false;   // takes part in the analysis
  QString NomScenario;
  QString MarqueScenarios; // "0" when the forecasts are one chain of years
};

class TChoixPeriodes {
public:
  std::vector<ListPer> ListePeriodes;
  int PeriodeSelection = 0;

  // First filling of the table from the builder's periods and values, with the default marks
  // and selection; nothing when the table is already filled. Then, for chained forecasts without
  // history, every period is selected in turn so that the last ends selected with all analysed.
  void Remplit(const TExpertBuilder& builder);
  // Selects period index `n` (0-based) as the reference: later periods leave the analysis.
  void Selectionne(int n, const TExpertBuilder& builder);
  // Writes PeriodeCourante, bScenarioHistorique, the analysed periods and bAnalyseTendance, runs
  // the model and computes every factor on each analysed period.
  void Valide(TExpertBuilder& builder);

  bool PrevisionIndependante(int i, const TExpertBuilder& builder) const;

  // The user toggles the "Choix" box of period `n`: an earlier period enters or leaves the
  // analysis (a second independent scenario only once `confirme` accepts it), the selected one
  // stays, a later one is refused with the message put in `refus`. True when the marks changed.
  bool BasculeChoix(int n, const TExpertBuilder& builder, const std::function<bool(const QString& question)>& confirme,
                    QString& refus);
  // The user toggles the "Visualisé" box of period `n`; an analysed period stays shown.
  bool BasculeVisu(int n);
  // A period of the selected period's scenario that could still be analysed.
  bool Selectionnable(int i, const TExpertBuilder& builder) const;

private:
  bool FSecondIndependantAccepte = false;
};

} // namespace zelvane::expert
