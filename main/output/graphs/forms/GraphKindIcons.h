#pragma once
// The pictures of the graph choice dialog, drawn at run time: a small drawing of what each graph
// kind shows (lines, grouped bars or stacked bars).
#include <QIcon>

namespace zelvane::graphs::forms {

enum class TGraphGlyph { Lines, Bars, StackedBars };

// The drawing of kind 1..11: lines for the line kinds, grouped bars for the margins, stacked bars
// for the costs and the balance sheets.
TGraphGlyph GraphKindGlyph(int kind);
// A 40 x 24 picture (with its 80 x 48 form for dense screens).
QIcon GraphKindIcon(int kind);

} // namespace zelvane::graphs::forms
