#pragma once
// The column titles of the dossier: which cells of "Param Sav" hold each title line, the company
// names of the history columns, and the dialog's reading and writing of them.
#include <QList>
#include <QString>

namespace zelvane::settings {

class IColumnTitlesHost {
public:
  virtual ~IColumnTitlesHost() = default;
  virtual int Years() = 0;                      // "NbAnnee", 3 to 10
  virtual int ParamRow(qint64 code) = 0;        // row of a parameter code on "Param Sav"
  virtual QString ParamCell(int row, int column) = 0;
  virtual void SetParamCell(int row, int column, const QString& text) = 0;
  virtual bool ScenarioMode() = 0;              // parameter 10010001200 not "0"
  virtual bool HasHistory() = 0;
  virtual bool HasForecast() = 0;
  virtual bool SeveralCompanies() = 0;          // row 5 of history sheet 1 visible
  virtual QString HistoryCell(int row, int column) = 0;
  virtual void SetHistCodeValue(const QString& code, int column, const QString& value) = 0;
  virtual void SetModified() = 0;
  virtual void RefreshGraphTitles() = 0;        // recalculated first
  virtual void FinishTitles() = 0;              // full recalculation, company-name rows, hourglass off
};

struct TColumnTitle {
  QString Line1, Line2;
  QString ShortName, LongName;  // history columns 1..3 with several companies
};

class TColumnTitles {
public:
  explicit TColumnTitles(IColumnTitlesHost& host) : FHost(host) {}

  // Row of title line `line` (1, 2) of column `f` (1..N).
  static int HistoryRow(int base, int years, int f, int line) { return base + (line - 1) * years + f - 1; }
  static int ForecastRow(int base, int years, bool scenarioMode, int f, int line) {
    return base + (scenarioMode ? 0 : 2 * years) + (line - 1) * years + f - 1;
  }

  QList<TColumnTitle> History();
  QList<TColumnTitle> Forecast();
  // The default names of history columns 1..3 ("Réinitialiser les noms").
  QList<TColumnTitle> DefaultNames();
  // OK: writes what the dialog shows; the closing recalculation runs on every way out.
  void Save(const QList<TColumnTitle>& history, const QList<TColumnTitle>& forecast);

private:
  int Years();
  IColumnTitlesHost& FHost;
};

} // namespace zelvane::settings
