/*
 * Builds the built-in style model and compares two models element by element, to find which
 * elements must be formatted again.
 */
#include "main/settings/StyleModel.h"

#include <algorithm>

namespace zelvane::settings {

TStyleModel TStyleModel::Defaults(bool subtitleBold) {
  TStyleModel m;
  m.Palette.fill(0x000000);
  m.Palette[7] = 0xFF0000;
  for (int i = 9; i <= 12; ++i) m.Palette[i] = 0xFFFF80;
  m.Palette[14] = 0xFFFFFF;
  m.Font.fill(QStringLiteral("Arial"));
  m.Size = {0, 16, 14, 12, 10, 10, 10, 10, 10};
  m.Style[5][0] = subtitleBold;
  return m;
}

// Elements 0..3 have their own backgrounds at palette 9..12 (element 2 → 11). Every other element,
// 9 included, shares index 14.
int BackgroundIndex(int element) { return element >= 0 && element <= 3 ? 9 + element : 14; }

TStyleFlags ChangedElements(const TStyleModel& wanted, const TStyleModel& applied) {
  TStyleFlags flags{};
  for (int e = 0; e < kStyleElements; ++e) {
    const int bg = BackgroundIndex(e);
    bool changed = wanted.Palette[bg] != applied.Palette[bg];
    // Element 9 is compared on its background alone. Element 0 skips the size test because it has
    // no size.
    if (!changed && e < kTextElements)
      changed = wanted.Font[e] != applied.Font[e] || wanted.Palette[e] != applied.Palette[e] ||
                wanted.Style[e] != applied.Style[e] || (e >= 1 && wanted.Size[e] != applied.Size[e]);
    flags[e] = changed;
  }
  return flags;
}

bool AnyChanged(const TStyleFlags& flags) { return std::any_of(flags.begin(), flags.end(), [](bool f) { return f; }); }

} // namespace zelvane::settings
