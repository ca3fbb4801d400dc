#include "expert/app/PeriodMenu.h"

#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/ExpertDefs.h"

#include <algorithm>

namespace zelvane::expert {

namespace {

bool Analysee(int periode) {
  const std::vector<int>& p = Defs().PeriodesSelectionnees;
  return std::find(p.begin(), p.end(), periode) != p.end();
}

} // namespace

std::array<TPeriodMenuItem, 6> TPeriodMenu::Items(const TExpertBuilder& builder) {
  std::array<TPeriodMenuItem, 6> items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TMenuScenario& m = builder.MenuScenarios[i];
    TPeriodMenuItem& item = items[i];
    item.Caption = m.Caption;
    item.Tag = m.Tag;
    item.Visible = m.Visible;
    item.Enabled = Analysee(m.Tag);
    item.Checked = m.Visible && m.Tag == Defs().PeriodeCourante;
  }
  return items;
}

bool TPeriodMenu::Choisit(TExpertBuilder& builder, int periode) {
  if (!Analysee(periode) || periode >= builder.Scenarios.Count()) return false;
  Defs().PeriodeCourante = periode;
  builder.Run();
  return true;
}

} // namespace zelvane::expert
