#include "main/dossier/ModuleProperties.h"

#include "main/params/DossierParams.h"
#include "shared/Books.h"

namespace zelvane::dossier {

TModuleProperties TModuleProperties::FromDossier(bool historyWindow, bool forecastWindow, bool valuationWindow) {
  const shared::TModules& m = shared::Modules();
  TModuleProperties p;
  p.Normal = m.NormalHistory;
  p.History = m.HistoryModule && historyWindow;
  p.Forecast = m.ForecastModule && forecastWindow;
  p.Valuation = m.ValuationModule && valuationWindow;
  p.HistoryClicked();
  return p;
}

void TModuleProperties::HistoryClicked() {
  VariantEnabled = History;
  if (!History) Forecast = true;
}

void TModuleProperties::ForecastClicked() {
  if (!Forecast) History = true;
  VariantEnabled = History;
}

void TModuleProperties::Accept() const {
  shared::TModules& m = shared::Modules();
  if (!m.HistoryModule && History) params::SetParamNumber(QString::number(10010004310LL), 0);
  if (!m.ForecastModule && Forecast) params::SetParamNumber(QString::number(10010004320LL), 0);
  m.HistoryModule = History;
  m.ForecastModule = Forecast;
  m.TreasuryModule = Forecast;
  m.ValuationModule = Valuation;
}

} // namespace zelvane::dossier
