#pragma once
// The menus, actions and tabs of the main window kept in step with the open dossier: the enabling
// table evaluated over a plain state, the module state written back into the dossier parameters,
// and the decisions of the idle processing. The main window applies the results to its controls.
#include "main/shell/MenuTranslations.h"
#include "main/shell/ModuleParams.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace zelvane::app {

// What the enabling table reads.
struct TEnablingState {
  bool H = false, F = false, T = false, Trevix = false, Valuation = false, N = true;
  bool TrevixWindow = false; // the vendor-database window exists (the dossier has the view)
  bool S = false;      // maker site
  bool Nembra = false; // Nembra site
  int M = 0;           // display mode
  bool ReadOnly = false;
  bool Modified = false;
  QString DossierName;
  bool SynthesisOnly = false;   // "Afficher seulement la synthèse du dossier" checked
  QString NumberingParam;       // 10010006090
  QString ScenarioChoiceParam;  // 10010001200
  bool HasCurrentDocument = false;
  bool CurrentIsDocumentWindow = false;
  bool CurrentIsGraphWindow = false;
};

struct TControlState {
  std::optional<bool> Visible, Enabled, Checked;
};

// Control name → its assigned properties, in the order of first assignment.
class TControlStates {
public:
  TControlState& operator[](const QString& name);
  const TControlState* Find(const QString& name) const;
  const std::vector<std::pair<QString, TControlState>>& Items() const { return FItems; }

private:
  std::vector<std::pair<QString, TControlState>> FItems;
};

// The enabling table, row by row (a later row overwrites an earlier one).
TControlStates EnableMenuItems(const TEnablingState& s);
// The state of the open dossier (module flags, switches, dossier context and two parameters); the
// main window tells whether it has a current document (the table never asks the window).
TEnablingState CurrentEnablingState(bool hasCurrentDocument);


// Status panel 8: "1280x1024 - 2048 Mo".
QString ScreenMemoryText(int width, int height, quint64 physicalBytes);
// The status bar's recalculation panel: "Recalcul auto" or "Recalcul manuel".
QString RecalcPanelText(bool automatic);

// History layout of parameter 10010006270 (0 when it is not an integer).
int HistoryLayout();
// Whether column 2 (the CERFA codes) of the history is hidden for a layout: hidden unless the
// layout is 0; with layout 0 as parameter 10010005410 says.
bool CerfaCodesHidden(int layout, const QString& hideParam);

} // namespace zelvane::app
