#pragma once
// Changing the modules of an open dossier, resetting parts of it to their pristine content, and the
// advice to reset the valuation inputs of a dossier that needs it.
#include "main/shell/workbook/DossierServices.h"

#include <functional>

namespace zelvane::app {

struct TModuleHost {
  std::function<bool(int kind)> WindowExists;
  std::function<void(int kind)> CreateWindow;
  std::function<void()> PostDossierLoaded; // the complete dossier-loaded handling
  std::function<void()> Recalculate;
  std::function<void()> FullRecalculation; // F9 without a sender
  std::function<void()> ProcessEvents;
};

// The module parameters from the module flags.
void WriteModuleParams();

// The properties command; false when the dialog was cancelled.
bool Proprits1Click(const TModuleHost& host);
// The reset command.
void MenuRAZClick(const TModuleHost& host, const std::function<void()>& postHistoryResetAdvice);
// The valuation reset advice; false when the user declined it.
bool ValuationResetAdvice(const TModuleHost& host);
// Whether a dossier just read from a file of format version `fileVersion` needs that advice: the
// valuation module on, a version below 2.2 and "0" in the valuation's first sheet at row "50000",
// column "6000". The valuation book is left on its sheet.
bool ValuationResetNeeded(double fileVersion);

} // namespace zelvane::app
