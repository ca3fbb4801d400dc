#pragma once
// The module state of the open dossier in its parameters, written once a dossier is loaded.

namespace zelvane::app {

// Writes the module state into the dossier parameters and sets the display mode. A display-mode
// parameter that is not an integer raises (the caller's clean-up runs).
void SetParamValues(bool propagateHistoryChecked);

} // namespace zelvane::app
