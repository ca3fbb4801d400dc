#pragma once
// "Chercher": numbers within a tolerance, texts or error values across the dossier's books; a
// double click on a hit goes to its cell. Also lists the valuation book's errors after a
// recalculation.
#include "main/analysis/ValueSearch.h"
#include "main/settings/MRUFileList.h"
#include "main/shell/ZelvaneForm.h"

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QTableWidget;

namespace zelvane::ui {
class TFnpNumericEdit;
}

namespace zelvane::analysis::forms {

class TChercherValue : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TChercherValue(QWidget* owner);
  ~TChercherValue() override;
  static TChercherValue* Instance();
  static TChercherValue* ShowWindow(QWidget* owner);

  // The query as the fields stand.
  TSearchQuery Query() const;
  void Button1Click(); // "&Chercher"
  void ListEvaluationErrors();
  void sgDblClick(int row);
  // Up/Down ±10, Page Up/Down ±0.10 on a numeric field; Moins and Plus never below 0.
  static double StepValue(double value, int key, bool nonNegative);

  ui::TFnpNumericEdit* NumEdit() const { return FNum; }
  ui::TFnpNumericEdit* Moins() const { return FMinus; }
  ui::TFnpNumericEdit* Plus() const { return FPlus; }
  QLineEdit* TextEdit() const { return FText; }
  QLineEdit* MaxLines() const { return FMaxLines; }
  QRadioButton* rbValeur() const { return FrbValeur; }
  QRadioButton* rbTexte() const { return FrbTexte; }
  QRadioButton* rbRef() const { return FrbRef; }
  QTableWidget* sg() const { return FGrid; }
  const std::vector<TSearchHit>& Hits() const { return FHits; }
  void SetScope(int scope); // 0 current sheet, 1 current file, 2 all

protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

private:
  // The hits in the grid; past the limit, the message that says the search stopped.
  void ShowResults(const TSearchResult& result);
  void UpdateValueCaption();
  void ShowRecent(QLineEdit* field, const QPoint& at);
  void SaveSettings() const;
  std::vector<TSearchScope> Scopes() const;

  ui::TFnpNumericEdit *FNum, *FMinus, *FPlus;
  QLineEdit *FText, *FMaxLines;
  QRadioButton *FrbValeur, *FrbTexte, *FrbRef, *FScope[3];
  QCheckBox *FResult, *FContent, *FCase;
  QRadioButton *FEqual, *FPartial;
  QTableWidget* FGrid;
  QProgressBar* FGauge;
  settings::TMRUFileList FRecentNumbers, FRecentTexts;
  std::vector<TSearchHit> FHits;
  bool FRunning = false;
};

} // namespace zelvane::analysis::forms
