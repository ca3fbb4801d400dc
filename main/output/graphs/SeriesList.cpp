/*
 * Builds a graph window's series list from the chart's labels and turns a check change into the
 * chart series' Excluded and Hidden flags. Each item keeps its label's series number (label index
 * + 1), so skipped helper labels leave gaps instead of shifting numbers, and ApplySeriesCheck
 * reaches the chart series through that number.
 */
#include "main/output/graphs/SeriesList.h"

#include "main/output/graphs/GraphLabels.h"
#include "platform/chart/Chart.h"

namespace zelvane::graphs {

bool IsListedSeries(const QString& label) {
  return !label.contains(QStringLiteral("***")) && !label.startsWith(QStringLiteral("Series"));
}

std::vector<TSeriesItem> BuildSeriesList(const QStringList& labels) {
  std::vector<TSeriesItem> items{{AllSeriesText(), kAllSeriesObject, true}};
  for (int i = 0; i < labels.size(); ++i) {
    const QString& label = labels[i];
    if (!IsListedSeries(label)) continue;
    // Series count from 1, so labels {"A", "*** x", "B"} give items for series 1 and 3, after the
    // all-series item.
    items.push_back({label, i + 1, true});
  }
  return items;
}

std::vector<TSeriesItem> BuildSeriesList(const chart::TChart& chart) {
  QStringList labels;
  for (int i = 1; i <= chart.SeriesCount(); ++i) labels << chart.SeriesLabel(i);
  return BuildSeriesList(labels);
}

void ApplySeriesCheck(std::vector<TSeriesItem>& items, int current, chart::TChart& chart) {
  if (current < 0 || current >= int(items.size())) return;
  // The destructor turns repainting back on at every exit, the early return included.
  struct TRepaint {
    chart::TChart& C;
    ~TRepaint() { C.SetRepaint(true); }
  } repaint{chart};
  chart.SetRepaint(false);
  if (current == 0) {
    for (std::size_t i = 1; i < items.size(); ++i) {
      items[i].Checked = items[0].Checked;
      chart::TSeries& s = chart.Series(items[i].Series);
      s.Excluded = !items[i].Checked;
      s.Hidden = false;
    }
  }
  int checked = 0;
  for (std::size_t i = 1; i < items.size(); ++i) checked += items[i].Checked ? 1 : 0;
  // The item whose series the rules touch: the current one, or the last one after "TOUS".
  const int at = current >= 1 ? current : int(items.size()) - 1;
  if (at < 1) return;
  chart::TSeries& s = chart.Series(items[at].Series);
  if (checked >= 1) {
    // A series hidden while nothing was checked comes back fully shown, not excluded, once any
    // item is checked again.
    if (s.Hidden) {
      s.Hidden = false;
      s.Excluded = false;
    } else {
      s.Excluded = !items[at].Checked;
    }
  } else {
    s.Excluded = false;
    s.Hidden = true;
  }
}

} // namespace zelvane::graphs
