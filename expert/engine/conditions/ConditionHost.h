#pragma once
// The expert program's side of the condition functions: its settings and its model.
#include "platform/script/Conditions.h"

#include <functional>

namespace zelvane::expert {

class TObjBase;

class TExpertConditionHost : public script::IConditionHost {
public:
  // Settings of the windows and the report that the functions read; the program keeps them.
  bool bDeveloppement = false;        // "Développement" check box
  bool NouveauRapport = false;        // hidden "Nouveau Rapport" check box
  double SeuilTresFavorableNote = 0;  // held by the note generation
  double SeuilTresDefavorableNote = 0;
  script::TDisplayOptions Options;    // the display-conditions dialog
  int RapportCourtNum = 0;
  bool bRapportLong = false;
  bool bGenereRapport = false;
  bool bDefinition = false;
  // The shared flag read by the note generation.
  bool bConditionVraie = false;
  // Lets the window messages run; nothing without a display.
  std::function<void()> PompeMessages;

  void ProcessMessages() override;
  void ShowMessage(const QString& text) override;
  void SetConditionVraie(bool value) override { bConditionVraie = value; }
  bool BatchWithoutDefinition() const override { return bGenereRapport && !bDefinition; }

  bool Developpement() const override { return bDeveloppement; }
  bool Mirtolan() const override { return NouveauRapport; }
  bool ScenarioHistorique() const override;
  int NbPeriodesSelectionnees() const override;
  double NbrMois(int position) const override;
  double SeuilTresFavorable() const override { return SeuilTresFavorableNote; }
  double SeuilTresDefavorable() const override { return SeuilTresDefavorableNote; }
  script::TDisplayOptions DisplayOptions() const override { return Options; }
  double RapportCorvane() const override { return RapportCourtNum; }
  bool RapportLong() const override { return bRapportLong; }

  TObjectKind FindObject(const QString& label) const override;
  double ValeurSel(const QString& label, int position) override;
  double Pire(const QString& label) override;
  double Meilleur(const QString& label) override;
  double NoteIntrinseque(const QString& label, int position) override;
  TGrowth TauxCroissance(const QString& label, int from, int to) override;

private:
  static TObjBase& Objet(const QString& label);
};

} // namespace zelvane::expert
