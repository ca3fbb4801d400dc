#pragma once
// A style model: the colours, fonts, sizes and font styles laid over the dossier workbooks, and
// which of its ten elements differ from the formatting the workbooks carry.
#include <QString>

#include <array>

namespace zelvane::settings {

inline constexpr int kStyleElements = 10;  // 0..9; 9 (empty rows) has a background only
inline constexpr int kTextElements = 9;    // 0..8
inline constexpr int kPaletteSize = 15;
inline constexpr int kBorderColour = 13;

struct TStyleModel {
  // 0x00BBGGRR: text colours of elements 0..8, backgrounds of elements 0..3 at 9..12, the border
  // colour at 13, the default background (elements 4..9) at 14.
  std::array<quint32, kPaletteSize> Palette{};
  std::array<QString, kTextElements> Font;
  std::array<int, kTextElements> Size{}; // points; element 0 has none
  std::array<std::array<bool, 3>, kTextElements> Style{}; // bold, italic, underline

  // The built-in model; "Réinitialiser" and a new "Standard" also make subtitles bold.
  static TStyleModel Defaults(bool subtitleBold = false);
  bool operator==(const TStyleModel&) const = default;
};

// The palette index of an element's background.
int BackgroundIndex(int element);

using TStyleFlags = std::array<bool, kStyleElements>;
// Elements whose background, font, text colour, styles or size differ between the model wanted
// and the one found in the workbooks; the border colour changes none.
TStyleFlags ChangedElements(const TStyleModel& wanted, const TStyleModel& applied);
bool AnyChanged(const TStyleFlags& flags);

} // namespace zelvane::settings
