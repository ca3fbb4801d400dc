#pragma once
// The dossier parameters under the shell's names: the one parameter layer of main/params.
#include "main/params/DossierParams.h"

namespace zelvane::app {

using params::FiscalYearCount;
using params::GetParamNumber;
using params::GetParamRow;
using params::GetParamValue;
using params::GetScenarioTitle;
using params::ParamNumberText;
using params::SetParamBool;
using params::SetParamInt;
using params::SetParamNumber;
using params::SetParamValue;

} // namespace zelvane::app
