#pragma once
// The row height (twips) a font needs: a quarter more than the font, in whole points.
#include <algorithm>

namespace zelvane::sheet {

inline int FittingRowHeight(int fontTwips) { return (std::max(fontTwips, 0) * 5 / 4 + 14) / 15 * 15; }

} // namespace zelvane::sheet
