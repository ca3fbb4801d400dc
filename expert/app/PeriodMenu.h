#pragma once
// The main window's six period items as the period choice leaves them: captions and tags from
// the builder, enabled for the analysed periods, the current one checked; choosing an item makes
// its period the analysed one and runs the model.
#include <QString>
#include <array>

namespace zelvane::expert {

class TExpertBuilder;

struct TPeriodMenuItem {
  QString Caption;
  int Tag = 0;
  bool Visible = false;
  bool Enabled = false;
  bool Checked = false;
};

class TPeriodMenu {
public:
  static std::array<TPeriodMenuItem, 6> Items(const TExpertBuilder& builder);
  // Makes `periode` the analysed period and runs the model; false (nothing changed) when the
  // period is not one of the analysed periods.
  static bool Choisit(TExpertBuilder& builder, int periode);
};

} // namespace zelvane::expert
