/*
 * Tests TColumnTitles against a fake host: the rows read and written for each number of years and
 * forecast mode, the company names used when there are several companies, and that the finishing
 * step still runs when a write throws.
 */
#include "main/settings/ColumnTitles.h"
#include "main/settings/tests/FakeTitlesHost.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace zelvane::settings;

namespace {

// Titles at N = 3 and 10 in both forecast modes: what is read comes from the rows of the mode, and
// what OK writes lands there too.
TEST(ColumnTitlesTest, RowsByYearsAndMode) {
  for (int n : {3, 10})
    for (bool scenario : {true, false}) {
      SCOPED_TRACE(QStringLiteral("N=%1 scenario=%2").arg(n).arg(scenario).toStdString());
      TFakeTitlesHost host;
      host.N = n;
      host.Scenario = scenario;
      const int forecastBase = 200 + (scenario ? 0 : 2 * n);
      host.Param[{100 + n + n - 1, 3}] = "H2-last";
      host.Param[{forecastBase, 3}] = "P1-first";
      host.Param[{forecastBase + n + 1, 3}] = "P2-second";
      TColumnTitles titles(host);
      const auto history = titles.History();
      auto forecast = titles.Forecast();
      ASSERT_EQ(history.size(), n);
      ASSERT_EQ(forecast.size(), n);
      EXPECT_EQ(history[n - 1].Line2, "H2-last");
      EXPECT_EQ(forecast[0].Line1, "P1-first");
      EXPECT_EQ(forecast[1].Line2, "P2-second");
      forecast[n - 1].Line2 = "new";
      titles.Save(history, forecast);
      EXPECT_EQ((host.Param[{forecastBase + 2 * n - 1, 3}]), "new");
      // With a single company, no company names are written.
      EXPECT_TRUE(host.Codes.empty());  // one company: no names written
      EXPECT_EQ(host.Finished, 1);
    }
}

TEST(ColumnTitlesTest, CompanyNamesWithSeveralCompanies) {
  TFakeTitlesHost host;
  host.N = 5;
  host.Several = true;
  for (int f = 1; f <= 3; ++f) {
    // Company f seeds history entry f-1, so company 3 becomes history[2]. Only three companies are
    // seeded, which leaves history[3] empty.
    host.Hist[{6 - f, f + 2}] = QStringLiteral("C%1").arg(f);
    host.Hist[{6 - f, 1}] = QStringLiteral("Company %1").arg(f);
    // With N=5, the default short names are at rows 305 to 307 and the long names at rows 300 to
    // 302, all in column 1.
    host.Param[{300 + 5 + f - 1, 1}] = QStringLiteral("D%1").arg(f);
    host.Param[{300 + f - 1, 1}] = QStringLiteral("Default %1").arg(f);
  }
  TColumnTitles titles(host);
  auto history = titles.History();
  EXPECT_EQ(history[2].ShortName, "C3");
  EXPECT_EQ(history[0].LongName, "Company 1");
  EXPECT_TRUE(history[3].ShortName.isEmpty());
  const auto defaults = titles.DefaultNames();
  EXPECT_EQ(defaults[1].ShortName, "D2");
  EXPECT_EQ(defaults[1].LongName, "Default 2");
  history[1].ShortName = defaults[1].ShortName;
  titles.Save(history, {});
  EXPECT_EQ((host.Codes[{"Div1020", 2}]), "D2");
  EXPECT_EQ((host.Codes[{"Div1010", 3}]), "Company 3");
  // Six writes: a short name and a long name for each of the three seeded companies.
  EXPECT_EQ(host.Codes.size(), 6u);
}

// When the write throws, the host's Finished step still runs once, while Graphs is never reached.
TEST(ColumnTitlesTest, RecalculationAlsoAfterAFailedWrite) {
  TFakeTitlesHost host;
  host.Fail = true;
  TColumnTitles titles(host);
  EXPECT_THROW(titles.Save(titles.History(), titles.Forecast()), std::runtime_error);
  EXPECT_EQ(host.Finished, 1);
  EXPECT_EQ(host.Graphs, 0);
}

} // namespace
