#pragma once
// A view of a book: the cells of one sheet with their formats, headings, grid lines, frozen rows
// and columns, sheet tabs, scroll bars, the edit bar with the cell reference, the selection, the
// sheet objects; keyboard, mouse, in-cell and edit-bar editing, clipboard commands. Several views
// may show one book, each with its own sheet, selection, position and zoom.
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/RangeRenderer.h"
#include "platform/sheet/view/ViewGeometry.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class QLabel;
class QLineEdit;
class QMenu;
class QMimeData;
class QScrollBar;
class QTabBar;

namespace zelvane::sheet::view {

class TGridPane;

// Display modes of the selection and of the scroll bars.
enum TShowMode : int { smOff = 0, smOn = 1, smAuto = 2 };
// Where the sheet tabs are.
enum TShowTabs : int { stNone = 0, stBottom = 1, stTop = 2 };
// What changed in a view's window information.
enum TWindowInfoChange : int { wiScroll = 1, wiResize = 2, wiZoom = 3, wiSheet = 4 };

class TBookView : public QWidget {
  Q_OBJECT
public:
  explicit TBookView(QWidget* parent = nullptr);
  ~TBookView() override;

  // Shows a book (not owned; null detaches). The view starts on the book's current sheet and
  // active cell, with the frozen panes of each sheet; the book's column fitting then measures
  // the fonts as the view draws them.
  void Attach(TBook* book);
  TBook* Book() const { return FBook; }

  // --- position, per view
  int Sheet() const { return FSheet; }
  void SetSheet(int sheet);
  int Row() const { return State().Row; }
  int Col() const { return State().Col; }
  void SetActiveCell(int row, int col);
  void SetSelection(int row1, int col1, int row2, int col2);
  // A reference or a defined name, as the book reads it.
  void SetSelection(const QString& selection);
  QString Selection() const;
  const std::vector<TArea>& SelectionAreas() const { return State().Selection; }
  int TopRow() const { return State().TopRow; }
  int LeftCol() const { return State().LeftCol; }
  void SetTopRow(int row);
  void SetLeftCol(int col);
  // Scrolls so that the active cell is in view.
  void ShowActiveCell();

  // --- limits and frozen panes
  int MinRow() const { return FMinRow; }
  int MaxRow() const { return FMaxRow; }
  int MinCol() const { return FMinCol; }
  int MaxCol() const { return FMaxCol; }
  void SetMinRow(int row);
  void SetMaxRow(int row);
  void SetMinCol(int col);
  void SetMaxCol(int col);
  int FixedRow() const { return FFixedRow; }
  int FixedRows() const { return FFixedRows; }
  int FixedCol() const { return FFixedCol; }
  int FixedCols() const { return FFixedCols; }
  // The first row below the frozen block (the block may start below row 1).
  int FirstScrollRow() const { return FFixedRow + FFixedRows; }
  void SetFixedRow(int row);
  void SetFixedRows(int rows);
  void SetFixedCol(int col);
  void SetFixedCols(int cols);

  // --- display
  int ViewScale() const { return State().Scale; } // percent, per sheet
  void SetViewScale(int percent);
  int ShowSelections() const { return FShowSelections; }
  void SetShowSelections(int mode);
  int ShowTabs() const { return FShowTabs; }
  void SetShowTabs(int where);
  bool ShowRowHeading() const { return FShowRowHeading; }
  void SetShowRowHeading(bool on);
  bool ShowColHeading() const { return FShowColHeading; }
  void SetShowColHeading(bool on);
  bool ShowGridLines() const { return FShowGridLines; }
  void SetShowGridLines(bool on);
  int ShowHScrollBar() const { return FShowHScrollBar; }
  void SetShowHScrollBar(int mode);
  int ShowVScrollBar() const { return FShowVScrollBar; }
  void SetShowVScrollBar(int mode);
  bool ShowEditBar() const { return FShowEditBar; }
  void SetShowEditBar(bool on);
  bool ShowEditBarCellRef() const { return FShowEditBarCellRef; }
  void SetShowEditBarCellRef(bool on);
  // Black and white printing of the sheet shown.
  bool PrintNoColor() const;
  void SetPrintNoColor(bool on);
  QColor ExtraColor() const { return FExtraColor; } // beyond the last row and column
  void SetExtraColor(const QColor& color);
  QColor BackColor() const { return FBackColor; }
  void SetBackColor(const QColor& color);
  // Computed shares of a thousand per cent or more drawn in their short form (CompactShareText).
  bool CompactShares() const { return FCompactShares; }
  void SetCompactShares(bool on);
  // The text the view draws in a cell of its sheet (before any "#" of a figure too wide).
  QString ShownText(int row, int col) const;

  // --- keys
  bool AllowArrows() const { return FAllowArrows; }
  void SetAllowArrows(bool on) { FAllowArrows = on; }
  bool EnterMovesDown() const { return FEnterMovesDown; }
  void SetEnterMovesDown(bool on) { FEnterMovesDown = on; }
  // Enter that ends an entry moves down even where a plain Enter stays.
  bool EntryMovesDown() const { return FEntryMovesDown; }
  void SetEntryMovesDown(bool on) { FEntryMovesDown = on; }

  // --- geometry (pixels of this widget)
  THit HitTest(QPoint point) const;
  QRect RangeRect(int row1, int col1, int row2, int col2) const;
  // The same in twips of the screen (pixels x 1440 / pixels per inch).
  THit HitTestTwips(QPoint twips) const;
  QRect RangeRectTwips(int row1, int col1, int row2, int col2) const;
  long long RangeHeightTwips(int row1, int row2) const;
  long long RangeWidthTwips(int col1, int col2) const;
  int RangeHeightPixels(int row1, int row2) const;
  int RangeWidthPixels(int col1, int col2) const;
  // The last row and column in view.
  int BottomRow() const;
  int RightCol() const;
  const TViewGeometry& Geometry() const;

  // --- editing and clipboard (on this view's selection). Copies go to the system clipboard as
  // tab-separated text and HTML as well; a paste takes text another program put there after our
  // last copy, otherwise our own copy with its formulas and formats.
  bool Editing() const { return FEditing; }
  // Caret mode (F2, a double click, a click in the editor, an entry in the edit bar): the arrows
  // move inside the text. An entry begun by typing ends with an arrow, which moves to the next cell.
  bool CaretMode() const { return FEditing && (FCaretMode || FEditInBar); }
  // Starts editing the active cell in the cell; Text replaces the entry when given.
  bool StartEdit(const QString* text = nullptr);
  // Ends the edit with the text typed: false when it is refused (the editor stays open).
  bool EndEdit();
  void CancelEdit();
  QString EditText() const;
  // The line the entry is typed in: the edit bar's when the entry goes there, else the cell editor.
  QLineEdit* ActiveEditor() const { return FEditInBar ? FEditBar : FEditor; }
  void SetEditText(const QString& text);
  void EditCopy();
  void EditCut();
  void EditPaste();
  void EditPasteSpecial(TPasteSpecial mode);
  void EditClear(TClearWhat what);
  bool CanEditPaste() const;

  // Drops from another widget: accepted from tree views unless the DragOver handler decides; the
  // drop reports the cell under the point (pixels of the view; 0 outside the cells); false when
  // refused.
  bool AcceptsDrop(QObject* source, QPoint point);
  bool Drop(QObject* source, QPoint point);

  // --- the workbook designer
  bool AllowDesigner() const { return FAllowDesigner; }
  void SetAllowDesigner(bool on) { FAllowDesigner = on; }
  // Opens the designer window over the book when allowed (null otherwise); it closes itself, and
  // closes with this view.
  QWidget* ShowDesigner();

  // --- printing the sheet shown, as its page set-up says
  // With ShowDialog the print dialog chooses the printer (false when cancelled); otherwise the
  // default printer. "Nothing to print" and printer failures go to the Error event.
  bool FilePrint(bool showDialog);
  void FilePrintPreview();

  // Sets a sheet object's value as a user would: the veto may refuse, the changed event follows.
  bool ChangeObjectValue(int id, int value);
  // The drop-down list shown for an object (null when none is open).
  QMenu* ObjectMenu() const { return FObjectMenu; }

  // Puts this view's sheet and selection (or only its active cell) into the book, for the
  // book's own commands.
  void SyncBook(bool activeOnly = false) const;
  // Repaints every view of a book (after changes made outside the views).
  static void RefreshBook(const TBook* book);
  void Refresh();

  // --- events
  struct TEvents {
    std::function<void()> SelChange;
    std::function<void()> TopLeftChanged;
    std::function<void(int row, int col)> Click;    // 0 for a heading
    std::function<bool(int row, int col)> DblClick; // true: taken by the owner, no in-cell editing
    std::function<bool(int row, int col)> StartEdit; // false refuses
    // The text may be changed; false refuses and keeps the editor open.
    std::function<bool(int row, int col, QString& text)> EndEdit;
    std::function<void(int row, int col)> CancelEdit;
    // Before the view acts on a key, the book holding this view's sheet and selection; setting the
    // key to 0 swallows it, another key replaces it.
    std::function<void(int& key, Qt::KeyboardModifiers modifiers)> KeyDown;
    // False refuses the new value.
    std::function<bool(int id, const QString& name, int value)> ObjValueChanging;
    std::function<void(int id, const QString& name)> ObjValueChanged;
    std::function<void(int id, const QString& name)> ObjGotFocus;
    std::function<void(int id, const QString& name)> ObjLostFocus;
    std::function<void()> SheetChanged;
    // While the book wants all window-information changes.
    std::function<void(TWindowInfoChange what)> WindowInfoChanged;
    // Accept may be changed (it starts true for a tree view); the drop event follows an accepted one.
    std::function<void(QObject* source, int row, int col, bool& accept)> DragOver;
    std::function<void(QObject* source, int row, int col)> DragDrop;
    std::function<void(Qt::MouseButton button)> MouseDown; // before the view acts on the press
    std::function<void()> Enter;                             // the cells got the focus
    std::function<void()> Resized;
    // An operation the book refused ("locked" cells, bad formula); beeps when not set.
    std::function<void(const QString& message)> Error;
  };
  TEvents Events;

protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  friend class TGridPane;
  struct TSheetState {
    std::vector<TArea> Selection{TArea{}};
    int Row = 1, Col = 1;
    int AnchorRow = 1, AnchorCol = 1;
    int TopRow = 1, LeftCol = 1;
    int Scale = 100;
    bool FixedSet = false; // frozen panes set on this sheet through the view
    int FixedRow = 1, FixedRows = 0, FixedCol = 1, FixedCols = 0;
  };
  TSheetState& State();
  const TSheetState& State() const;
  const TSheet* CurrentSheetObject() const;

  void KeepSheet();
  void KeepFixedPanes();
  void LoadFixedPanes();
  void UpdateGeometry() const;
  void Relayout();
  void UpdateScrollBars();
  void UpdateEditBar();
  void UpdateTabs();
  void SelectionMoved(bool showCell = true);
  void SetTopLeft(int top, int left);
  void ReportError(const QString& message);
  QMimeData* SelectionMime() const;
  static void PublishCopy(QMimeData* mime); // takes it
  void WindowInfoChanged(TWindowInfoChange what);
  // The focused sheet object loses the focus (a click on the cells, the view left).
  void LeaveObject();
  bool ProtectedCell(int row, int col) const;
  void AfterChange();

  // Keys and mouse of the cells.
  void HandleKey(QKeyEvent* event);
  bool HandleEditorKey(QKeyEvent* event);
  void MoveActive(int dRow, int dCol, bool extend);
  int StepRow(int row, int delta) const;
  int StepCol(int col, int delta) const;
  void MousePress(QMouseEvent* event);
  void MouseMove(QMouseEvent* event);
  void MouseDouble(QMouseEvent* event);
  void Wheel(QWheelEvent* event);
  bool ObjectAt(QPoint point, int& id) const;
  void ObjectClicked(int id);
  void PlaceEditor();
  void CloseEditor();
  void SelectRefusedText();

  TBook* FBook = nullptr;
  int FSheet = 1;
  std::map<const TSheet*, TSheetState> FStates;
  int FMinRow = 1, FMaxRow = kMaxRows, FMinCol = 1, FMaxCol = kMaxCols;
  int FFixedRow = 1, FFixedRows = 0, FFixedCol = 1, FFixedCols = 0;
  bool FForwardingKey = false;
  int FShowSelections = smOn;
  int FShowTabs = stBottom;
  bool FShowRowHeading = true, FShowColHeading = true, FShowGridLines = true;
  bool FCompactShares = false;
  int FShowHScrollBar = smOn, FShowVScrollBar = smOn;
  bool FShowEditBar = false, FShowEditBarCellRef = false;
  QColor FExtraColor = QColor(192, 192, 192);
  QColor FBackColor = QColor(240, 240, 240);
  bool FAllowArrows = true, FEnterMovesDown = true, FEntryMovesDown = false;
  bool FAllowDesigner = false;

  bool FEditing = false;
  bool FEditInBar = false;
  bool FCaretMode = false;
  bool FDragging = false;
  QString FEditStart; // the entry when the edit began

  mutable TViewGeometry FGeometry;
  std::unique_ptr<TRangeRenderer> FRenderer;
  TGridPane* FGrid = nullptr;
  QScrollBar* FVScroll = nullptr;
  QScrollBar* FHScroll = nullptr;
  QTabBar* FTabs = nullptr;
  QWidget* FEditBarBox = nullptr;
  QLabel* FCellRef = nullptr;
  QLineEdit* FEditBar = nullptr;
  QLineEdit* FEditor = nullptr;
  QMenu* FObjectMenu = nullptr;
  bool FUpdating = false;
};

} // namespace zelvane::sheet::view
