#pragma once
// "Intitulés des colonnes": the title lines of the history and forecast columns, and the company
// names of the history columns when the history holds several companies.
#include "main/shell/ZelvaneForm.h"
#include "main/settings/ColumnTitles.h"

#include <QList>

class QLineEdit;
class QTabWidget;

namespace zelvane::settings::forms {

// The dossier's books and parameters as the titles see them.
class TShellColumnTitlesHost : public IColumnTitlesHost {
public:
  int Years() override;
  int ParamRow(qint64 code) override;
  QString ParamCell(int row, int column) override;
  void SetParamCell(int row, int column, const QString& text) override;
  bool ScenarioMode() override;
  bool HasHistory() override;
  bool HasForecast() override;
  bool SeveralCompanies() override;
  QString HistoryCell(int row, int column) override;
  void SetHistCodeValue(const QString& code, int column, const QString& value) override;
  void SetModified() override;
  void RefreshGraphTitles() override;
  void FinishTitles() override;
};

class TParametresGenerauxDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TParametresGenerauxDlg(IColumnTitlesHost& host, QWidget* parent = nullptr);
  void Traduire() override;
  void btOkClick();
  void Label7Click(); // "Réinitialiser les noms"
  // The edits in creation order: per history column line 1, line 2 (short, long names for the
  // first three with several companies), then line 1, line 2 per forecast column.
  const QList<QLineEdit*>& Edits() const { return FEdits; }
  QTabWidget* Pages() const { return FPages; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QLineEdit* AddEdit(QWidget* parent, int left, int top, int width, const QString& text, bool limited = true);
  IColumnTitlesHost& FHost;
  TColumnTitles FTitles;
  QTabWidget* FPages;
  QList<QLineEdit*> FEdits;
  QList<QLineEdit*> FHistoryLines, FForecastLines, FShortNames, FLongNames;
  int FLongLeft = 0;
};

} // namespace zelvane::settings::forms
