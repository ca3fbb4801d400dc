#pragma once
// The threshold above which the data checks report a difference: a percentage in the dialog, a
// fraction in the dossier, and the typed text as the default for new dossiers.
#include <QString>

#include <functional>
#include <optional>

namespace zelvane::settings {

class TAnomalyThreshold {
public:
  // The dialog's text of a stored fraction (two decimals at most, the locale's separator).
  static QString Shown(double fraction);
  // The fraction of a typed percentage, "," or "." as separator; nothing for other text.
  static std::optional<double> Parse(const QString& typed);
  // OK: stores the fraction (`setParam`), writes the typed text as "Params"/"SeuilAnomalie" of the
  // main INI when `asDefault`, then `recalculate`. False (nothing written) for text that is no number.
  static bool Apply(const QString& typed, bool asDefault, const std::function<void(double)>& setParam,
                    const std::function<void()>& recalculate);
};

} // namespace zelvane::settings
