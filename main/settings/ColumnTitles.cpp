/*
 * Reads and writes the column titles through IColumnTitlesHost. Each title line is located by
 * HistoryRow or ForecastRow from the row of a parameter code on "Param Sav". History and Forecast
 * produce one entry per year, and Save writes them back to the same positions. DefaultNames reads
 * the three stock company names.
 */
#include "main/settings/ColumnTitles.h"

#include <algorithm>

namespace zelvane::settings {

namespace {
constexpr qint64 kHistoryTitles = 10010004220;
constexpr qint64 kForecastTitles = 10010000700;
constexpr qint64 kDefaultNames = 10010005980;
constexpr int kTitleColumn = 3;
} // namespace

// The host's year count is held to 3..10 before any row arithmetic uses it.
int TColumnTitles::Years() { return std::clamp(FHost.Years(), 3, 10); }

QList<TColumnTitle> TColumnTitles::History() {
  QList<TColumnTitle> out;
  if (!FHost.HasHistory()) return out;
  // Rows run line by line: with 5 years, column 2's second line is at base + 5 + 1.
  const int n = Years(), base = FHost.ParamRow(kHistoryTitles);
  const bool names = FHost.SeveralCompanies();
  for (int f = 1; f <= n; ++f) {
    TColumnTitle t{FHost.ParamCell(HistoryRow(base, n, f, 1), kTitleColumn),
                   FHost.ParamCell(HistoryRow(base, n, f, 2), kTitleColumn)};
    // Only the first three columns carry company names. Column f reads row 6 - f, the short name
    // in column f + 2 and the long one in column 1, so f = 1 reads row 5, column 3.
    if (names && f <= 3) {
      t.ShortName = FHost.HistoryCell(6 - f, f + 2);
      t.LongName = FHost.HistoryCell(6 - f, 1);
    }
    out << t;
  }
  return out;
}

QList<TColumnTitle> TColumnTitles::Forecast() {
  QList<TColumnTitle> out;
  if (!FHost.HasForecast()) return out;
  const int n = Years(), base = FHost.ParamRow(kForecastTitles);
  const bool scenario = FHost.ScenarioMode();
  for (int f = 1; f <= n; ++f)
    out << TColumnTitle{FHost.ParamCell(ForecastRow(base, n, scenario, f, 1), kTitleColumn),
                        FHost.ParamCell(ForecastRow(base, n, scenario, f, 2), kTitleColumn)};
  return out;
}

QList<TColumnTitle> TColumnTitles::DefaultNames() {
  QList<TColumnTitle> out;
  // Long names sit in rows base..base+2 and short names five rows lower, all in column 1.
  const int base = FHost.ParamRow(kDefaultNames);
  for (int f = 1; f <= 3; ++f) {
    TColumnTitle t;
    t.ShortName = FHost.ParamCell(base + 5 + f - 1, 1);
    t.LongName = FHost.ParamCell(base + f - 1, 1);
    out << t;
  }
  return out;
}

void TColumnTitles::Save(const QList<TColumnTitle>& history, const QList<TColumnTitle>& forecast) {
  // The guard's destructor calls FinishTitles after RefreshGraphTitles, or as soon as any host
  // call throws, so the closing recalculation always runs.
  struct TFinish {
    IColumnTitlesHost& Host;
    ~TFinish() { Host.FinishTitles(); }
  } finish{FHost};
  FHost.SetModified();
  const int n = Years();
  if (FHost.HasHistory()) {
    const int base = FHost.ParamRow(kHistoryTitles);
    const bool names = FHost.SeveralCompanies();
    // Bounded by both the year count and the list size, so a shorter list leaves the remaining
    // rows as they were.
    for (int f = 1; f <= n && f <= history.size(); ++f) {
      const TColumnTitle& t = history[f - 1];
      FHost.SetParamCell(HistoryRow(base, n, f, 1), kTitleColumn, t.Line1);
      FHost.SetParamCell(HistoryRow(base, n, f, 2), kTitleColumn, t.Line2);
      if (names && f <= 3) {
        // Names are written through the history codes Div1020 and Div1010, not through the cells
        // History reads them from.
        FHost.SetHistCodeValue(QStringLiteral("Div1020"), f, t.ShortName);
        FHost.SetHistCodeValue(QStringLiteral("Div1010"), f, t.LongName);
      }
    }
  }
  if (FHost.HasForecast()) {
    const int base = FHost.ParamRow(kForecastTitles);
    const bool scenario = FHost.ScenarioMode();
    for (int f = 1; f <= n && f <= forecast.size(); ++f) {
      // Outside scenario mode ForecastRow skips 2 * years rows: with 5 years, column 1's first
      // line is base + 10.
      FHost.SetParamCell(ForecastRow(base, n, scenario, f, 1), kTitleColumn, forecast[f - 1].Line1);
      FHost.SetParamCell(ForecastRow(base, n, scenario, f, 2), kTitleColumn, forecast[f - 1].Line2);
    }
  }
  FHost.RefreshGraphTitles();
}

} // namespace zelvane::settings
