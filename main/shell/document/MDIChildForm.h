#pragma once
// A document window: one workbook of the dossier in two views (the lower one collapsed until the
// user drags the divider), inside the main window's tab of its kind or a mosaic pane.
#include "main/shell/document/SheetViewMemory.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "main/shell/ZelvaneForm.h"
#include "platform/sheet/io/BookFile.h"

#include <vector>

class QMenu;
class QSplitter;
class QToolButton;

namespace zelvane::sheet::view {
class TBookView;
}

namespace zelvane::app {

class TMDIChildForm : public TZelvaneForm {
  Q_OBJECT
public:
  TMDIChildForm(QWidget* parent, bool inMainWindow, int kind);
  ~TMDIChildForm() override;

  void Traduire() override {}
  virtual void InitBookView();

  int Kind() const { return FKind; }
  int BookIndex() const { return FBookIndex; }
  bool Saved() const { return FSaved; }
  void SetSaved(bool saved) { FSaved = saved; }
  sheet::TBookFileType FileType() const { return FFileType; }
  void SetFileType(sheet::TBookFileType type) { FFileType = type; }
  sheet::view::TBookView* F1Book() const { return FF1Book; }
  sheet::view::TBookView* F2Book() const { return FF2Book; }
  // The dossier book of the window's index.
  sheet::TBook* Book() const;
  QWidget* Panel1() const { return FPanel1; }
  QToolButton* SpeedButton1() const { return FSpeedButton1; }
  QSplitter* Splitter2() const { return FSplitter2; }
  QMenu* pmMenu1() const { return FpmMenu1; }
  TViewPosition& ViewPosition() { return FViewPosition; }
  bool InMosaic() const { return FInMosaic; }
  void SetInMosaic(bool on) { FInMosaic = on; }
  // A sheet object's change recalculates the model only while armed (from the first show on).
  bool ObjectRecalcArmed() const { return FObjectRecalcArmed; }
  void SetObjectRecalcArmed(bool armed) { FObjectRecalcArmed = armed; }

  // Saves the book into "models/" of the user data folder (asking first when it was changed);
  // type -1 keeps the type it was read with. False when nothing was written.
  bool SaveBook(int fileType = -1);
  static QString SavedModelPath(const QString& tableName);
  void SetZoom(int percent, bool keep);
  // The zoom the last `SetZoom` gave the views (percent, after the screen's adjustment); 0 before.
  int Zoom() const { return FZoom; }
  // The zoom a column fit chose for the main view's first sheet when given `given`: `SetZoom` of
  // that zoom shows it there, the fit not being run again.
  void KeepFittedZoom(int given, int fitted) {
    FFittedGiven = given;
    FFittedZoom = fitted;
  }
  // Virtual: the save reaches it without linking the window code into a program with no window.
  virtual void ShowDocument(bool mosaic);
  // The window in front, its main view on the cell (virtual for the same reason).
  virtual void ShowCell(int sheet, int row, int col);
  bool IsShown();
  // The divider's double click: collapse the lower view, or give it back its height.
  void Splitter2DblClick();
  // Sends the column-fitting key to the main view.
  void FitColumns();
  // Column fits run in this window since it was made.
  int FitCount() const { return FFitCount; }
  // The fit after an entry moves nothing under the mouse: the label column keeps its width, the
  // view its active cell and scroll position.
  void RefitAfterEntry();
  bool RefittingAfterEntry() const { return FRefittingAfterEntry; }

  // Handlers of the views' events that later work fills.
  // The main window follows the active cell (tool buttons, assistant bar); in developer mode the
  // view comes back to where it stood on a sheet it returns to.
  virtual void F1BookSelChange();
  // A scroll runs the selection change (the assistant bar follows the cell).
  void F1BookTopLeftChanged();
  // The view whose event runs the selection change, null when the program runs it.
  sheet::view::TBookView* SelectionSender() const { return FSelectionSender; }
  const TSheetViewMemory& SheetMemory() const { return FSheetMemory; }
  // The active cell at the last selection change.
  int CurrentRow() const { return FCurrentRow; }
  int CurrentCol() const { return FCurrentCol; }
  // Cell entry: the editing flags, the percent sign kept, the model's rules for what is typed.
  virtual bool F1BookStartEdit(int row, int col);
  virtual bool F1BookEndEdit(int row, int col, QString& text);
  virtual void F1BookCancelEdit(int row, int col);
  // Delete/Backspace/Clear on an amount cell store 0; F1, F3, F8, F11.
  virtual void F1BookKeyDown(int& key);
  virtual void F1BookObjValueChanged(int id, const QString& name);
  virtual void F1BookObjGotFocus(int id, const QString& name);

signals:
  // The "x" of the title strip (a mosaic pane removes the window).
  void RemoveFromMosaic();

protected:
  bool WindowMessage(TWindowMessageEvent& message) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void BindView(sheet::view::TBookView* view, bool main);
  // The valuation zoom into its service cell, the valuation recalculated, its row heights applied.
  void ValuationZoom(int zoom);

  int FKind;
  int FBookIndex = 0;
  bool FShown = true;
  bool FSaved = true;
  int FCurrentRow = 0, FCurrentCol = 0;
  TSheetViewMemory FSheetMemory;
  bool FSelChangeDetached = false; // the selection change moves the view itself
  sheet::view::TBookView* FSelectionSender = nullptr;
  bool FInMosaic = false;
  bool FObjectRecalcArmed = false;
  bool FEntryTaken = false;          // an entry was typed since the last fit asked for
  bool FRefittingAfterEntry = false;
  int FFitCount = 0;
  int FZoom = 0;
  int FFittedGiven = 0, FFittedZoom = 0;
  sheet::TBookFileType FFileType = sheet::TBookFileType::Ztw;
  int FLowerPaneHeight = 200;
  TViewPosition FViewPosition;
  QWidget* FPanel1;
  QToolButton* FSpeedButton1;
  QSplitter* FSplitter2;
  QMenu* FpmMenu1;
  sheet::view::TBookView* FF1Book;
  sheet::view::TBookView* FF2Book;
};

} // namespace zelvane::app
