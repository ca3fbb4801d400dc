#pragma once
// Fills the shell's table of outputs with the graph windows: the choice dialog of "&Graphiques",
// printing and copying of the current graph, titles and refreshes after recalculations, and the
// main window's graph tab strip.
namespace zelvane::graphs::forms {

void InstallGraphs();

} // namespace zelvane::graphs::forms
