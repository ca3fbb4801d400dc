/*
 * Builds the reset dialog's choices from the host's modules and windows, tracks the check boxes
 * the dialog toggles, and carries out the checked resets through the host. Build makes a group of
 * column boxes for the history, one each for the forecast components and factors, and one of
 * valuation method sheets, plus the treasury flags. CheckAll, ToggleGroup and ToggleTreasury
 * change them, and OkEnabled tells whether anything is chosen. StepCount counts the host.Step
 * calls that Run makes for the same choices and modules, so the two must change together.
 */
#include "main/dossier/ResetChoices.h"
#include "shared/LanguageLibrary.h"

#include <algorithm>

namespace zelvane::dossier {

QString TResetChoices::WithoutExtension(const QString& name) {
  // The extension is cut only when the last dot comes after the last separator of either kind:
  // "bilan.zt7" gives "bilan", "C:/a.b/bilan" is left whole, and ".raz" gives an empty string.
  const int slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot > slash ? name.left(dot) : name;
}

TResetChoices TResetChoices::Build(IResetHost& host) {
  TResetChoices c;
  // Columns run from 1 to n, with n clamped to 0..kMaxColumns whatever the host reports.
  const int n = std::clamp(host.YearCount(), 0, kMaxColumns);
  if (host.HistoryModule()) {
    TGroup g{gkHistory, QStringLiteral("Historique"), host.HistoryWindow(), {}};
    for (int i = 1; i <= n; ++i) {
      TBox b;
      b.Caption = WithoutExtension(host.HistoryColumnName(i));
      b.Enabled = g.Enabled;
      // A history column is checked by default only when a file name is shown for it.
      b.Checked = !b.Caption.isEmpty();
      // A column nothing was loaded into still needs a name beside its box.
      if (b.Caption.isEmpty()) b.Caption = shared::LanguageText(9771, "Colonne %1").arg(i);
      b.Column = i;
      g.Boxes.push_back(b);
    }
    c.Groups.push_back(g);
  }
  if (host.ForecastModule()) {
    // Components boxes follow the components window and factors boxes the forecast book; both are
    // captioned by scenario, and neither group sets Checked here.
    const bool components = host.ComponentsWindow(), forecast = host.ForecastBook();
    for (auto [kind, caption, enabled] : {std::tuple{gkComponents, QStringLiteral("Composantes de l'activité"), components},
                                          std::tuple{gkFactors, QStringLiteral("Facteurs généraux"), forecast}}) {
      TGroup g{kind, caption, enabled, {}};
      for (int i = 1; i <= n; ++i) {
        TBox b;
        b.Caption = host.ScenarioCaption(i);
        b.Enabled = enabled;
        b.Column = i;
        g.Boxes.push_back(b);
      }
      c.Groups.push_back(g);
    }
  }
  if (host.ValuationModule()) {
    TGroup g{gkValuation, QStringLiteral("Evaluation"), host.HistoryWindow(), {}};
    if (host.ValuationWindow()) {
      const bool maker = host.MakerSite();
      for (const IResetHost::TMethod& m : host.ValuationMethods()) {
        // A method with an empty Shown is never listed; "1" lists it for everyone, and any other
        // value lists it only on the maker site, drawn blue, which makes Label1 visible.
        if (m.Shown.isEmpty() || (m.Shown != QLatin1String("1") && !maker)) continue;
        TBox b;
        b.Caption = m.Caption;
        b.Sheet = m.Sheet;
        b.SheetName = m.Name;
        b.Blue = m.Shown != QLatin1String("1");
        c.Label1Visible = c.Label1Visible || b.Blue;
        g.Boxes.push_back(b);
      }
    }
    c.Groups.push_back(g);
  }
  c.TreasuryVisible = host.TreasuryModule();
  // The treasury flags start all checked, and only when the treasury module is present.
  if (c.TreasuryVisible) c.Treasury.fill(true);
  return c;
}

TResetChoices::TGroup* TResetChoices::Find(TGroupKind kind) {
  for (TGroup& g : Groups)
    if (g.Kind == kind) return &g;
  return nullptr;
}

const TResetChoices::TGroup* TResetChoices::Find(TGroupKind kind) const {
  return const_cast<TResetChoices*>(this)->Find(kind);
}

void TResetChoices::CheckAll(bool on) {
  for (TGroup& g : Groups)
    for (TBox& b : g.Boxes)
      if (g.Kind != gkValuation || b.Enabled) b.Checked = on;
  if (TreasuryVisible) Treasury.fill(on);
  Parametres = on;
}

void TResetChoices::ToggleGroup(size_t group) {
  if (group >= Groups.size()) return;
  TGroup& g = Groups[group];
  const bool valuation = g.Kind == gkValuation;
  // All or nothing: if any counted box is checked the group is cleared, otherwise the whole group
  // is checked; in the valuation group, disabled boxes neither count nor change.
  const bool any = std::any_of(g.Boxes.begin(), g.Boxes.end(),
                               [valuation](const TBox& b) { return b.Checked && (!valuation || b.Enabled); });
  for (TBox& b : g.Boxes)
    if (!valuation || b.Enabled) b.Checked = !any;
}

void TResetChoices::ToggleTreasury() {
  // The treasury flags follow the same rule: with any flag on all go off, with none on all come
  // on.
  const bool none = std::none_of(Treasury.begin(), Treasury.end(), [](bool b) { return b; });
  Treasury.fill(none);
}

bool TResetChoices::OkEnabled() const {
  // Any checked box counts here, disabled valuation boxes included, unlike in CheckAll and
  // ToggleGroup.
  for (const TGroup& g : Groups)
    for (const TBox& b : g.Boxes)
      if (b.Checked) return true;
  return Parametres || std::any_of(Treasury.begin(), Treasury.end(), [](bool b) { return b; });
}

int TResetChoices::StepCount(IResetHost& host) const {
  int steps = 0;
  for (const TGroup& g : Groups)
    if (g.Kind != gkValuation || host.ValuationModule())
      steps += int(std::count_if(g.Boxes.begin(), g.Boxes.end(), [](const TBox& b) { return b.Checked; }));
  if (host.ForecastModule())
    steps += int(Treasury[tParams]) + int(Treasury[tSeasonality]) + int(Treasury[tReceipts] || Treasury[tDisbursements]);
  return steps + int(Parametres);
}

TResetChoices::TOutcome TResetChoices::Run(IResetHost& host) const {
  TOutcome out;
  const auto checked = [this](TGroupKind kind) {
    std::vector<const TBox*> boxes;
    // These are pointers into this object's own boxes, in group order; a group that is absent
    // gives an empty list.
    if (const TGroup* g = Find(kind))
      for (const TBox& b : g->Boxes)
        if (b.Checked) boxes.push_back(&b);
    return boxes;
  };
  // One progress step per counted choice; receipts and disbursements share one.
  if (host.ForecastModule()) {
    for (const TBox* b : checked(gkComponents)) {
      host.RazComponentsColumn(b->Column);
      host.Step();
    }
    for (const TBox* b : checked(gkFactors)) {
      host.RazFactorsColumn(b->Column);
      host.Step();
    }
    // Disbursements are reset before receipts, and the two share the single Step that StepCount
    // counts for them.
    if (Treasury[tDisbursements]) host.RazDisbursements();
    if (Treasury[tReceipts]) host.RazReceipts();
    if (Treasury[tDisbursements] || Treasury[tReceipts]) host.Step();
    if (Treasury[tParams]) {
      host.RazTreasuryParams();
      host.Step();
    }
    if (Treasury[tSeasonality]) {
      host.RazSeasonality();
      host.Step();
    }
  }
  // History columns are reset after the forecast and treasury resets, then the dossier parameters,
  // then the valuation sheets; the outcome flags record whether any history column or valuation
  // sheet was reset.
  if (host.HistoryModule())
    for (const TBox* b : checked(gkHistory)) {
      out.HistoryReset = true;
      host.RazHistoColumn(b->Column);
      host.Step();
    }
  if (Parametres) {
    host.RazDossierParams();
    host.Step();
  }
  if (host.ValuationModule())
    for (const TBox* b : checked(gkValuation)) {
      out.ValuationReset = true;
      host.RazValuationSheet(b->SheetName);
      host.Step();
    }
  return out;
}

} // namespace zelvane::dossier
