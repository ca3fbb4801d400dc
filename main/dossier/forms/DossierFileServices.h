#pragma once
// The dossier files as the shell reaches them: opening a dossier, the valuation part, history
// column resets; installed at start-up with the reset store and the formula windows.
#include "main/shell/DossierServices.h"

#include <memory>
#include <vector>

class QWidget;

namespace zelvane::dossier {

class TXmlZelvane;

class TDossierFileServices : public app::IDossierServices {
public:
  bool OpenDossier(const QString& path, bool userStarted) override;
  void LoadEvaluation() override;
  void RazHistoColumn(int column) override;
  void ShowIdentityCard() override;
};

// The dossier file object of the program, from start to exit.
TXmlZelvane& DossierFile();

// Reads the reset files, installs the reset routines, the formula windows and the services.
// Returns the windows that live until the program ends (the old-formula list, the data-recovery
// error window), for the program's list of long-lived forms.
std::vector<std::unique_ptr<QWidget>> InstallDossierFiles();

} // namespace zelvane::dossier
