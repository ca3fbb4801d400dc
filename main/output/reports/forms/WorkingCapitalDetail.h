#pragma once
// The detail of the non-operating working-capital requirement: a second view of the annual
// accounts showing only the rows of that detail, beside the detailed balance-sheet graph. Shown
// modally over the main window from a balance graph; closing it recalculates the dossier.
#include "main/shell/ZelvaneForm.h"

#include <QPointer>
#include <memory>
#include <vector>

class QPushButton;
class QSplitter;

namespace zelvane::sheet {
class TBook;
namespace view {
class TBookView;
}
} // namespace zelvane::sheet

namespace zelvane::graphs::forms {
class TGraphForm;
}

namespace zelvane::reports::forms {

// The rows of sheet 1 of `book` the detail hides: 1 to the last used row, numbered exactly 1 in
// the column coded "27000-1000" (none without that column).
std::vector<int> DetailHiddenRows(const sheet::TBook& book);

class TfrmBFRH : public app::TZelvaneForm {
  Q_OBJECT
public:
  explicit TfrmBFRH(QWidget* parent = nullptr);
  ~TfrmBFRH() override;

  sheet::view::TBookView* F1 = nullptr;
  QWidget* RzSizePanel1 = nullptr;
  QWidget* RzSizePanel2 = nullptr;
  QPushButton* btFermer = nullptr;
  graphs::forms::TGraphForm* Graph() const;
  // The annual fit on F1, outside administrator mode.
  void FitColumns();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void done(int result) override;

private:
  struct TKeptBook;
  std::unique_ptr<TKeptBook> FKept;
  QPointer<graphs::forms::TGraphForm> FGraph;
  QSplitter* FSplitter = nullptr;
  bool FClosed = false;
};

// The window shown modally and freed; nothing without an annual-accounts book.
void ShowWorkingCapitalDetail();
bool WorkingCapitalDetailOpen();

} // namespace zelvane::reports::forms
