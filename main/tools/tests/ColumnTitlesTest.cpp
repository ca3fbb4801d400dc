#include "main/tools/ColumnTitles.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

using namespace zelvane::tools;

namespace {

class TFakeTitlesHost : public IColumnTitlesHost {
public:
  int N = 3;
  bool Scenario = true, Several = false, History = true, Forecast = true, Fail = false;
  std::map<std::pair<int, int>, QString> Param, Hist;
  std::map<std::pair<QString, int>, QString> Codes;
  int Finished = 0, Graphs = 0;
  int Years() override { return N; }
  int ParamRow(qint64 code) override {
    return code == 10010004220 ? 100 : code == 10010000700 ? 200 : code == 10010005980 ? 300 : -1;
  }
  QString ParamCell(int r, int c) override { return Param[{r, c}]; }
  void SetParamCell(int r, int c, const QString& t) override {
    if (Fail) throw std::runtime_error("protected");
    Param[{r, c}] = t;
  }
  bool ScenarioMode() override { return Scenario; }
  bool HasHistory() override { return History; }
  bool HasForecast() override { return Forecast; }
  bool SeveralCompanies() override { return Several; }
  QString HistoryCell(int r, int c) override { return Hist[{r, c}]; }
  void SetHistCodeValue(const QString& code, int f, const QString& v) override { Codes[{code, f}] = v; }
  void SetModified() override {}
  void RefreshGraphTitles() override { ++Graphs; }
  void FinishTitles() override { ++Finished; }
};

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
      EXPECT_TRUE(host.Codes.empty());  // one company: no names written
      EXPECT_EQ(host.Finished, 1);
    }
}

TEST(ColumnTitlesTest, CompanyNamesWithSeveralCompanies) {
  TFakeTitlesHost host;
  host.N = 5;
  host.Several = true;
  for (int f = 1; f <= 3; ++f) {
    host.Hist[{6 - f, f + 2}] = QStringLiteral("C%1").arg(f);
    host.Hist[{6 - f, 1}] = QStringLiteral("Company %1").arg(f);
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
  EXPECT_EQ(host.Codes.size(), 6u);
}

TEST(ColumnTitlesTest, RecalculationAlsoAfterAFailedWrite) {
  TFakeTitlesHost host;
  host.Fail = true;
  TColumnTitles titles(host);
  EXPECT_THROW(titles.Save(titles.History(), titles.Forecast()), std::runtime_error);
  EXPECT_EQ(host.Finished, 1);
  EXPECT_EQ(host.Graphs, 0);
}

} // namespace
