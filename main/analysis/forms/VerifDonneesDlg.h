#pragma once
// "Vérification des données et formules": the suspicious entry cells of the history after each
// recalculation; a double click goes to the cell.
#include "main/analysis/DataCheck.h"
#include "main/shell/ZelvaneForm.h"

class QTreeWidget;

namespace zelvane::analysis::forms {

class TVerifDonneesDlg : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TVerifDonneesDlg(QWidget* owner);
  ~TVerifDonneesDlg() override;
  static TVerifDonneesDlg* Instance();

  // Nothing in developer mode; else the list again, shown when not empty.
  void Refresh();
  void ReportViewDblClick(int index);
  QTreeWidget* ReportView() const { return FList; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  // Shows the window unless a modal window is open; then it waits until the last one closes.
  void ShowBesideQuestions();
  void FollowModalWindows();

  QTreeWidget* FList;
  std::vector<TDataProblem> FProblems;
  bool FHeldBack = false; // to show once no modal window is open
};

} // namespace zelvane::analysis::forms
