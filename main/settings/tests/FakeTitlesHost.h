/*
 * A test double for IColumnTitlesHost that keeps parameter and history cells in maps keyed by
 * (row, column), and hist-code writes in a map keyed by (code, field). Public flags set by the
 * test drive the mode queries, Fail makes SetParamCell throw, and two counters record graph
 * refreshes and finishes.
 */
#pragma once
// The column titles' host over plain maps: parameter rows 100 (history), 200 (forecast), 300 (names).
#include "main/settings/ColumnTitles.h"

#include <map>
#include <stdexcept>

namespace zelvane::settings {

class TFakeTitlesHost : public IColumnTitlesHost {
public:
  int N = 3;
  bool Scenario = true, Several = false, History = true, Forecast = true, Fail = false;
  std::map<std::pair<int, int>, QString> Param, Hist;
  std::map<std::pair<QString, int>, QString> Codes;
  int Finished = 0, Graphs = 0;
  int Years() override { return N; }
  int ParamRow(qint64 code) override {
    // Three fixed codes map to rows, and any other code gives -1.
    return code == 10010004220 ? 100 : code == 10010000700 ? 200 : code == 10010005980 ? 300 : -1;
  }
  // operator[] inserts an empty entry for a missing key, so a cell that was never set reads as an
  // empty string.
  QString ParamCell(int r, int c) override { return Param[{r, c}]; }
  void SetParamCell(int r, int c, const QString& t) override {
    // Throws before writing, so a failed call leaves Param unchanged.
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

} // namespace zelvane::settings
