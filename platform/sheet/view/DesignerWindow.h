#pragma once
// The workbook designer: a window over a book where, in designer mode, a model author changes cell
// formats, sheets, row heights, column widths and the page set-up, and previews and prints. The
// logic is TBookDesigner; the book's other views are repainted after each change.
#include "platform/sheet/api/BookDesigner.h"

#include <QMainWindow>

class QAction;

namespace zelvane::sheet::view {

class TBookView;

class TDesignerWindow : public QMainWindow {
  Q_OBJECT
public:
  // Starts in designer mode. The book is not owned and must outlive the window.
  explicit TDesignerWindow(TBook& book, QWidget* parent = nullptr);
  ~TDesignerWindow() override;

  TBookDesigner& Designer() { return FDesigner; }
  TBookView* View() const { return FView; }
  QAction* DesignerModeAction() const { return FModeAction; }

  // The commands, each on the view's sheet and selection; failures are shown in a message box.
  void FormatCells();
  void RowHeight();
  void ColumnWidth();
  void InsertSheet();
  void RenameSheet();
  void DeleteSheet();
  void PageSetup();
  void Preview();
  void Print();

private:
  // Puts the view's sheet and selection into the book, runs Change, reports a refusal, repaints.
  bool Run(const std::function<void()>& change);

  TBook& FBook;
  TBookDesigner FDesigner;
  TBookView* FView = nullptr;
  QAction* FModeAction = nullptr;
};

} // namespace zelvane::sheet::view
