#pragma once
// What the book facade's files share: the kept widths of the numbers a column fit measures.
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"

#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace zelvane::sheet {

// A number of one style shows one text, whatever its cell: its width is kept from one fit to the
// next (a recalculation changes few of the figures a fit measures) while the style's font and
// number format, the metrics and the regional settings stay as they were measured with.
struct TBook::TNumberWidths {
  static constexpr std::size_t kMaxPerStyle = 1 << 16; // beyond, the style starts again empty
  struct TStyleWidths {
    TFont Font;
    QString Code;
    std::unordered_map<std::uint64_t, int> Widths; // by the bits of the value; -1: an empty text
  };
  const IFontMetrics* Metrics = nullptr;
  text::TFormatSettings Settings;
  std::unordered_map<std::uint32_t, TStyleWidths> Styles;
};

} // namespace zelvane::sheet
