#pragma once
// The history preview: "HIST1" cut into pages, shown page by page, and printed page by page. One
// form for the life of the program.
#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;
class QSpinBox;

namespace zelvane::print::forms {

class TPrintPreviewForm : public QDialog {
  Q_OBJECT
public:
  explicit TPrintPreviewForm(QWidget* parent = nullptr);
  // Rebuilds the pages and shows the form (not modally).
  void PreviewHistory();
  const QStringList& Pages() const { return FPages; }
  int CurrentPage() const; // 1-based
  void SetCurrentPage(int page);
  void Print();

  QPushButton* btPrevious = nullptr;
  QPushButton* btNext = nullptr;
  QPushButton* btPrint = nullptr;
  QPushButton* btFermer = nullptr;
  QSpinBox* edPage = nullptr;
  QLabel* lbTotal = nullptr;
  QLabel* lbReference = nullptr;

protected:
  void keyPressEvent(QKeyEvent* event) override;

private:
  class TPageArea;
  TPageArea* FArea = nullptr;
  QStringList FPages;
};

// The one form, made on first use.
TPrintPreviewForm& PrintPreviewForm();

} // namespace zelvane::print::forms
