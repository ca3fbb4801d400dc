/*
 * Turns the open dossier's state into visible, enabled and checked flags for the main window's
 * named controls. CurrentEnablingState gathers module flags, site switches, the dossier's mode and
 * save status and two parameters into a TEnablingState. EnableMenuItems then runs kRows over it in
 * order, writing each row's value into the TControlStates entry of every control the row names,
 * and adds the numbering check and the clipboard actions. The remaining functions format status
 * panel texts and read the history layout parameter.
 */
#include "main/window/MenuEnabling.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "shared/Books.h"

#include <functional>

namespace zelvane::app {

namespace {

// How a row's value lands: VisibleIsEnabled writes it to both flags, while EnabledIsVisible
// ignores the value and copies the control's Visible flag as earlier rows left it, or true when no
// row set it.
enum class TProp { Visible, Enabled, Checked, VisibleIsEnabled, EnabledIsVisible };

// Every control in a row gets the same property from Value; Value is null only for
// EnabledIsVisible, the one case that never calls it.
struct TRow {
  std::initializer_list<const char*> Controls;
  TProp Prop;
  bool (*Value)(const TEnablingState&);
};

bool HorF(const TEnablingState& s) { return s.H || s.F; }
bool HandN(const TEnablingState& s) { return s.H && s.N; }
bool ShowTabs(const TEnablingState& s) { return !s.SynthesisOnly; }

// Needs unsaved changes and writing allowed (not ReadOnly, or S set); without S the two named
// empty dossiers cannot be saved either. For instance, Modified with ReadOnly and no S gives false
// whatever the name.
bool SaveAllowed(const TEnablingState& s) {
  return s.Modified && (!s.ReadOnly || s.S) &&
         (s.S || (s.DossierName != QLatin1String("HISTORIQUE REEL SIMPLIFIE VIDE") &&
                  s.DossierName != QLatin1String("HISTORIQUE REEL NORMAL VIDE")));
}

// The table in its order; tabs are named like the other controls.
const TRow kRows[] = {
    {{"ckREF", "ckHauteurLignes"}, TProp::Visible, [](const TEnablingState& s) { return s.S; }},
    {{"A2jouteruneentreprisedanslabaseQEV1"}, TProp::Visible, [](const TEnablingState&) { return true; }},
    {{"Nafficherquelesretraitements1"}, TProp::Visible, [](const TEnablingState& s) { return s.H; }},
    {{"ChargeruneentrepriseCGA"}, TProp::Visible, [](const TEnablingState& s) { return s.S; }},
    {{"ChargerundossierMCC1", "ChargeruneentrepriseETAFI1"}, TProp::Visible, HandN},
    {{"ChargerundossierBeic"}, TProp::Visible, [](const TEnablingState& s) { return s.S && s.H && s.N; }},
    {{"ChargeruneentrepriseWINNERS1"}, TProp::Visible, HandN},
    {{"ChargeruneentrepriseBEICAccess1"}, TProp::Visible, [](const TEnablingState& s) { return s.S && s.H && s.N; }},
    {{"ChargeruneenytrepriuseNembra1"}, TProp::Visible, [](const TEnablingState& s) { return (s.Nembra || s.S) && s.H && s.N; }},
    {{"IASIFRS1"}, TProp::Visible, [](const TEnablingState& s) { return s.S && s.H && s.N; }},
    {{"MenuKorva32", "ChargeruneentreprisepartirdeKorva32bitparlenom1", "Partouslescritres1", "MenuKorva16", "MenuKorvannET"},
     TProp::VisibleIsEnabled, HandN},
    {{"mnKorvaNembra", "N40"}, TProp::Visible, [](const TEnablingState& s) { return s.Nembra || s.S; }},
    {{"MenuVers", "MenuExpertiser", "MenuOptions", "MenuEdition"}, TProp::Visible, HorF},
    {{"acImprimer", "acGraphiques"}, TProp::Enabled, HorF},
    {{"acAffichageTresorerie"}, TProp::Enabled, [](const TEnablingState& s) { return s.T; }},
    {{"acTableaux", "acCalc", "acShowToolbar", "acEuro"}, TProp::Enabled, HorF},
    {{"ebzoom", "UpDown1", "UpZoom", "cbF3Zoom"}, TProp::Enabled, HorF},
    {{"ExporterversExcel1", "Proprits1"}, TProp::Visible, HorF},
    {{"MenuHistorique"}, TProp::Visible, [](const TEnablingState& s) { return s.H && s.M != 1; }},
    {{"mnProportionner"}, TProp::Enabled, [](const TEnablingState& s) { return s.H; }},
    {{"mnMasquerHistorique"}, TProp::Visible, [](const TEnablingState& s) { return s.H && s.F; }},
    {{"Ajouterunfichierutilisateur2"}, TProp::Visible, [](const TEnablingState& s) { return s.S; }},
    {{"mnKorvaNembra"}, TProp::Visible, [](const TEnablingState& s) { return s.S; }},
    {{"mnMasquerPrevisionnel"}, TProp::Visible, [](const TEnablingState& s) { return s.H && s.F; }},
    {{"mnMasquerHistorique", "mnMasquerPrevisionnel"}, TProp::EnabledIsVisible, nullptr},
    {{"tsTresorerie"}, TProp::Visible, [](const TEnablingState& s) { return s.T && s.M != 2 && ShowTabs(s); }},
    {{"tsHistorique"}, TProp::Visible, [](const TEnablingState& s) { return s.H && s.M != 1 && ShowTabs(s); }},
    {{"tsComposantes", "tsFactGen"}, TProp::Visible, [](const TEnablingState& s) { return s.F && s.M != 2 && ShowTabs(s); }},
    // No empty tab: the module switched on at start ("ChargerTrevix") without the dossier's view.
    {{"tsTrevix"}, TProp::Visible, [](const TEnablingState& s) { return s.Trevix && s.TrevixWindow && ShowTabs(s); }},
    {{"tsEvaluation"}, TProp::Visible, [](const TEnablingState& s) { return s.Valuation; }},
    {{"MenuEnregistrerDossierSous"}, TProp::Enabled, [](const TEnablingState& s) { return HorF(s) && (!s.ReadOnly || s.S); }},
    {{"acSave"}, TProp::Enabled, SaveAllowed},
    {{"MenuScenarios"}, TProp::Visible, [](const TEnablingState& s) { return s.F && s.M != 2; }},
    {{"MenuTresorerie"}, TProp::Visible, [](const TEnablingState& s) { return s.T && s.M != 2; }},
    {{"MenuPropagerHisto"}, TProp::Visible, [](const TEnablingState& s) { return s.F && s.M != 2; }},
    // The choice is also the way out of the three-year plan to the scenarios.
    {{"MenuChoixScenario"}, TProp::Enabled, [](const TEnablingState& s) { return s.F; }},
};

// The parameter text is trimmed before parsing; ok turns false for an empty or non-integer text,
// and the returned 0 then means nothing.
int IntegerParam(const char* code, bool& ok) { return GetParamValue(QString::fromLatin1(code)).trimmed().toInt(&ok); }

} // namespace

// Linear search by name; an unknown name is appended with all three properties unset, so first
// assignment fixes the order. The returned reference lasts only until the next new name is
// appended, since the vector may reallocate.
TControlState& TControlStates::operator[](const QString& name) {
  for (auto& item : FItems)
    if (item.first == name) return item.second;
  FItems.emplace_back(name, TControlState{});
  return FItems.back().second;
}

// Same search without inserting: nullptr when nothing ever named the control.
const TControlState* TControlStates::Find(const QString& name) const {
  for (const auto& item : FItems)
    if (item.first == name) return &item.second;
  return nullptr;
}

TControlStates EnableMenuItems(const TEnablingState& s) {
  TControlStates states;
  // Only with s.F is the numbering check assigned; otherwise it keeps no value.
  if (s.F) {
    // Checked when the numbering parameter is 0; unchecked for 1 or anything not an integer.
    bool ok = false;
    const int n = s.NumberingParam.trimmed().toInt(&ok);
    states[QStringLiteral("mnAfficherNumerotation")].Checked = ok && n == 0;
  }
  // Rows run in table order and controls in listed order, so a later row for the same name
  // overwrites an earlier one, as the second mnKorvaNembra row does.
  for (const TRow& row : kRows)
    for (const char* control : row.Controls) {
      TControlState& state = states[QString::fromLatin1(control)];
      switch (row.Prop) {
      case TProp::Visible: state.Visible = row.Value(s); break;
      case TProp::Enabled: state.Enabled = row.Value(s); break;
      case TProp::Checked: state.Checked = row.Value(s); break;
      case TProp::VisibleIsEnabled:
        state.Enabled = row.Value(s);
        state.Visible = state.Enabled;
        break;
      // Relies on the Visible rows for these controls coming earlier in kRows.
      case TProp::EnabledIsVisible: state.Enabled = state.Visible.value_or(true); break;
      }
    }
  // Without a current document the clipboard actions get no value at all.
  if (s.HasCurrentDocument) {
    // Copy works from a document or graph window, paste and cut only from a document window; all
    // three also need H or F.
    states[QStringLiteral("acCopy")].Enabled = HorF(s) && (s.CurrentIsDocumentWindow || s.CurrentIsGraphWindow);
    const bool paste = HorF(s) && s.CurrentIsDocumentWindow;
    states[QStringLiteral("acPaste")].Enabled = paste;
    states[QStringLiteral("MenuCouper")].Enabled = paste;
  }
  return states;
}

// Reads the global module, site and dossier state at the moment of the call, so the result is a
// snapshot.
TEnablingState CurrentEnablingState(bool hasCurrentDocument) {
  const shared::TModules& m = shared::Modules();
  const TShellFlags& f = ShellFlags();
  TEnablingState s;
  s.H = m.HistoryModule;
  s.F = m.ForecastModule;
  s.T = m.TreasuryModule;
  s.Trevix = m.TrevixModule;
  s.TrevixWindow = ChildForms()[shared::ckVendorView] != nullptr;
  s.Valuation = m.ValuationModule;
  s.N = m.NormalHistory;
  s.S = f.MakerSite;
  s.Nembra = f.NembraSite;
  const TZelvane& z = Zelvane();
  s.M = z.DisplayMode;
  s.ReadOnly = z.ReadOnly;
  s.Modified = z.Modified;
  s.DossierName = z.DossierName;
  // Without the parameter book both parameter texts stay empty, which leaves the numbering check
  // off.
  if (shared::GetBookByIndex(shared::biParams)) {
    if (s.F) s.NumberingParam = GetParamValue(QString::fromLatin1(param::kParagraphNumbering));
    s.ScenarioChoiceParam = GetParamValue(QString::fromLatin1(param::kScenarioChoice));
  }
  // The graph workspace in front: its graph window is the current document.
  const bool graph = Outputs().GraphWindowCurrent && Outputs().GraphWindowCurrent();
  // A graph in front counts as a current document even when the window reports none, and then the
  // current one is not a document window: hasCurrentDocument true with a graph gives copy enabled
  // but paste and cut disabled.
  s.HasCurrentDocument = hasCurrentDocument || graph;
  s.CurrentIsDocumentWindow = hasCurrentDocument && !graph;
  s.CurrentIsGraphWindow = graph;
  return s;
}

QString ScreenMemoryText(int width, int height, quint64 physicalBytes) {
  // Whole mebibytes, truncated: 2147483648 bytes give 2048, 1.5 MiB gives 1; the unit is language
  // text 7412.
  return QStringLiteral("%1x%2 - %3 ").arg(width).arg(height).arg(physicalBytes / 1024 / 1024) + shared::LanguageText(7412, "Mo");
}

QString RecalcPanelText(bool automatic) {
  return automatic ? shared::LanguageText(7410, "Recalcul auto") : shared::LanguageText(7411, "Recalcul manuel");
}

int HistoryLayout() {
  bool ok = false;
  const int n = IntegerParam(param::kHistoryLayout, ok);
  return ok ? n : 0;
}

bool CerfaCodesHidden(int layout, const QString& hideParam) {
  // Layout 2 hides the column whatever hideParam says; layout 0 with " 1 " hides it, with "0" or
  // empty shows it.
  return layout != 0 || hideParam.trimmed() == QLatin1String("1");
}

} // namespace zelvane::app
