#pragma once
// The module choices of the dossier properties dialog: its two rules keep history or forecast, and
// OK unmasks a module newly added and sets the module flags.
namespace zelvane::dossier {

struct TModuleProperties {
  bool History = false, Normal = true, Forecast = false, Valuation = false;
  bool VariantEnabled = false;

  // From the dossier: a module counts when its flag is on and its window exists.
  static TModuleProperties FromDossier(bool historyWindow, bool forecastWindow, bool valuationWindow);
  // History rule: the variant follows the box; unchecking history checks forecast.
  void HistoryClicked();
  // Forecast rule: unchecking forecast checks history.
  void ForecastClicked();
  // OK: clears the masked parameter of a module added, then sets the module flags.
  void Accept() const;
};

} // namespace zelvane::dossier
