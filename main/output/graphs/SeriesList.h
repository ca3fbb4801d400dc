#pragma once
// The series list of a graph window: "TOUS" first, then one item per series whose label neither
// contains "***" nor begins with "Series"; and what a check change does to the chart's series.
#include <QString>
#include <QStringList>
#include <vector>

namespace zelvane::chart {
class TChart;
}

namespace zelvane::graphs {

constexpr int kAllSeriesObject = 100;

struct TSeriesItem {
  QString Text;
  int Series = 0; // kAllSeriesObject for "TOUS"
  bool Checked = true;
};

// A series label the list and the legend show: neither a helper ("***") nor a default name.
bool IsListedSeries(const QString& label);

// The list for the chart's series labels (label i belongs to series i + 1), all checked.
std::vector<TSeriesItem> BuildSeriesList(const QStringList& labels);
std::vector<TSeriesItem> BuildSeriesList(const chart::TChart& chart);

// Item `current` changed its check: "TOUS" passes its state to every item; then the series follow
// their items; with none left checked the current series stays in the plot, hidden, so the axes
// remain. Repainting is off during the change and back on after.
void ApplySeriesCheck(std::vector<TSeriesItem>& items, int current, chart::TChart& chart);

} // namespace zelvane::graphs
