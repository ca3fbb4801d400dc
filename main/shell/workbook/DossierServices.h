#pragma once
// The dossier subsystem's one service table, as the shell names it.
#include "main/shell/DossierServices.h"

namespace zelvane::app {

using dossier::DossierServices;
using dossier::IDossierServices;
using dossier::SetDossierServices;
using dossier::TModuleChoice;
using dossier::TResetAnswer;
using dossier::ShowNotAvailableYet;

} // namespace zelvane::app
