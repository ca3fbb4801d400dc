#pragma once
// The model builder: turns objects.xml into the object model, loads the dossier's values, and
// runs the analysis of the current period (objects, criteria, global score, export.log).
#include "expert/engine/model/Collections.h"
#include "expert/engine/analysis/Scenario.h"

#include <array>

namespace zelvane::expert {

class TCriteres;
class TAppreciation;
class TFacteur;

// One item of the main window's period menu as the builder fills it.
struct TMenuScenario {
  QString Caption;
  int Tag = 0;
  bool Visible = false;
};

class TExpertBuilder {
public:
  static inline const QString kExportLog = QStringLiteral("export.log");

  // Builds the whole model from objects.xml of the current data module and becomes
  // BuilderCourant. Throws EKnowledgeError when the knowledge base is incomplete.
  TExpertBuilder();
  ~TExpertBuilder();
  TExpertBuilder(const TExpertBuilder&) = delete;
  TExpertBuilder& operator=(const TExpertBuilder&) = delete;

  std::uint8_t Niveau = 1;
  TScenarios Scenarios;
  TSortedFacteursCollection Facteurs{50, false};
  TSortedFacteursCollection CollectionCriteres{4, true};
  TCriteres* Critere1 = nullptr;
  TCriteres* Critere2 = nullptr;
  TCriteres* Critere3 = nullptr;
  TCriteres* Critere4 = nullptr;
  std::array<std::array<Extended, 5>, 3> Zones{};
  TAppreciation* Appreciation = nullptr;
  QString NomDossier;
  bool NomScenarioUnique = true;
  bool ExercicesDouzeMois = true;
  std::array<TMenuScenario, 6> MenuScenarios;
  // Set by a run when the figures call for thousands (1) or millions (2); -1 otherwise.
  int UniteConseillee = -1;

  // Evaluates the model for PeriodeCourante and rewrites export.log. Throws EExpertError when
  // export.log cannot be written or an extended note entry cannot be read.
  void Run();
  void SetNiveau(std::uint8_t niveau);
  // The display unit (0 units, 1 thousands, 2 millions) and decimals, and the money divisor
  // that every period's currency gives under it.
  void AppliqueUnite(int unite, int decimales);
  void LoadScenarios();
  // The periods, PeriodeCourante on the last one, the values of every object, the dossier name.
  void Reload();
  // The periods and the values of every object; PeriodeCourante unchanged.
  void RechargeValeurs();

  QString ExportLogPath() const;
  // The lines export.log receives for the current results.
  QStringList ExportLines() const;
  TFacteur* Facteur(const QString& nom) const;

  // Editing the model. A built factor enters the dictionary and the factor list; throws
  // EKnowledgeError when its Libelle is in use.
  TFacteur* InsereFacteur(std::unique_ptr<TFacteur> facteur);
  // Takes the object out of the dictionary and the builder's lists, has every holder drop its
  // references, then frees it. False when the model has no such object.
  bool SupprimeObjet(const QString& nom);
  // Files the object under its new Libelle, then has every holder drop its references. Throws
  // EKnowledgeError when `ancien` is absent or `nouveau` in use.
  void RenommeObjet(const QString& ancien, const QString& nouveau);

private:
  std::array<std::unique_ptr<TCriteres>, 4> FCriteres;
  void ChargeToutesValeurs();
  void EcritExportLog() const;
  void ConseilleUnite();
};

// The builder of the running program; nullptr when none exists.
TExpertBuilder* BuilderCourant();
// Makes `builder` the current one again after a model was built beside it.
void SetBuilderCourant(TExpertBuilder* builder);
// Level of exigence of the current builder (1 without one).
std::uint8_t NiveauCourant();
// Zone threshold note`k` (1..5) of row `row` (1 appreciation, 2 criteria, 3 factors); 0 without a builder.
Extended SeuilZone(int row, int k);
// Zone 0, 1, 2, 4, 5 or 6 of a value against the thresholds of a row, each bound included.
int ZoneDeNote(Extended v, int row);
// Number of factors of the current model (every factor without a builder).
int NbFacteursModele();

} // namespace zelvane::expert
