#pragma once
// Where the graph windows meet the reports: graphs in mosaic panes, the mosaic's hooks of the graph
// windows, the graph printing of btPrint, the chart pictures of the expert note and the freeing of
// every graph window when a dossier closes.
#include "main/output/reports/GraphPrint.h"
#include "main/output/reports/forms/MosaiqueForm.h"

#include <QSize>
#include <vector>

namespace zelvane::graphs::forms {
class TGraphForm;
}

namespace zelvane::reports::forms {

// The size a chart picture is drawn at before its quarter turn.
inline constexpr QSize kChartPictureSize{800, 560};

// No legend nor note, the title shown, wrapped and at 8 points (a graph in a pane or the detail).
void ShowTitleOnly(graphs::forms::TGraphForm& graph);
// A graph window for a mosaic pane: no legend nor note, its title shown and wrapped at 8 points,
// the break-even choice set, the mosaic's menu, made the current graph. Null when no graph can be made.
QWidget* CreatePaneGraph(const TGraphPaneRequest& request);
// The print list of btPrint: every docked graph window (one the display mode hides too), last
// first, a break-even graph as three entries (one per scenario, whose Show selects it); each
// entry's Show brings a window out of sight up to date; each window's last entry checked.
std::vector<TGraphPrintEntry> GraphPrintEntries();
// An unseen graph window of `kind` with its title, legend and note, drawn into `fileName` as a
// picture turned a quarter counter-clockwise; false when nothing was written.
bool SaveGraphPicture(int kind, const QString& fileName);
// Fills the mosaic's graph factory, the graph windows' hooks and the outputs' graph entries.
void InstallGraphLinks();

} // namespace zelvane::reports::forms
