#pragma once
// The book facade: one workbook as the suite drives it — current sheet, selection and active cell,
// cell reads and writes, copy and paste, formats, protection, rows and columns, sheet objects,
// page set-up, files, recalculation and events.
//
// Rows and columns count from 1, sheets from 1. Operations that cannot be done (bad index, unknown
// name, reference that does not read) throw ESheetError and change nothing; formulas that do not
// parse throw EFormulaError. Cell operations without a sheet act on the current sheet (`Sheet`).
// Events go to the callbacks while `EventsEnabled` is on.
#include "platform/sheet/api/FontMetrics.h"
#include "platform/sheet/core/BookFormat.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/io/BookFile.h"

#include <QString>
#include <optional>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace zelvane::sheet {

// What a range copy or a special paste carries.
enum TCopyWhat : int {
  cwContents = 1, // values and formulas (relative references follow)
  cwValues = 2,   // the values only, formulas replaced by their results
  cwFormats = 4,  // the cell formats, protection included
  cwAll = cwContents | cwFormats,
};

// Paste-special modes.
enum TPasteSpecial : int { psAll = 1, psValues = 2, psFormats = 3 };

// What a range clear removes.
enum TClearWhat : int { clAll = 1, clFormats = 2, clContents = 3 };

// Units of the column widths read and written by ColWidth/SetColWidth.
enum TColWidthUnits : int { cuCharacters = 0, cuTwips = 1 }; // characters: 1/256 of the digit width

// A rectangle in twips from the top-left corner of the sheet.
struct TTwipsRect {
  int X = 0, Y = 0, Width = 0, Height = 0;
  bool operator==(const TTwipsRect&) const = default;
};

class TBook {
public:
  // A book of its own workspace, or of a shared one (the open books of a dossier). TableName is the
  // name other books' formulas use; a unique name is made when empty.
  explicit TBook(std::shared_ptr<TWorkspace> space = nullptr, const QString& tableName = QString());
  ~TBook();
  // Called at the start of every book's destruction (the views let go of the book).
  static void SetDestroyedHook(void (*hook)(const TBook*));
  TBook(const TBook&) = delete;
  TBook& operator=(const TBook&) = delete;

  TWorkspace& Workspace() const { return *FSpace; }
  TWorkbook& Workbook() const { return *FBook; }
  TBookFormat& Format() { return FFormat; }
  const TBookFormat& Format() const { return FFormat; }

  // --- files
  // Replaces the whole book by the file's content and returns its type. The file is never written.
  // On error (EBookFileError naming the file and part) the book keeps its previous content.
  TBookFileType Read(const QString& path);
  // Reads the files side by side, each into its book (books of one workspace), and leaves every
  // book as Read one after another in this order would: the formulas of a book find the books
  // before it as read, the others as they were. Then(i) is called once book i is read, in the
  // same order, and renames or deletes no sheet. A file that does not read raises its error once
  // the books before it are read and their Then called; its book and those after keep their
  // previous content.
  static std::vector<TBookFileType> ReadFiles(const std::vector<TBook*>& books, const QStringList& paths,
                                              const std::function<void(std::size_t)>& then = {});
  // ReadFiles begun when made and ended by Finish. Aside, the files are read on the worker threads
  // meanwhile, while the caller does what touches neither these books nor their workspace. Ended
  // without Finish, the reads are waited for and every book keeps its content.
  class TFilesRead {
  public:
    TFilesRead(const std::vector<TBook*>& books, const QStringList& paths, bool aside = true);
    ~TFilesRead();
    TFilesRead(const TFilesRead&) = delete;
    TFilesRead& operator=(const TFilesRead&) = delete;
    // As ReadFiles, once.
    std::vector<TBookFileType> Finish(const std::function<void(std::size_t)>& then = {});

  private:
    struct TState;
    std::shared_ptr<TState> FState;
  };
  // Saves atomically; clears the modified flag.
  void Write(const QString& path, TBookFileType type);
  void Write(const QString& path) { Write(path, FileTypeOfPath(path)); }

  QString TableName() const;
  void SetTableName(const QString& name);
  bool Modified() const { return FModified; }
  void SetModified(bool modified) { FModified = modified; }

  // --- sheets
  int NumSheets() const;
  int Sheet() const { return FSheet; }
  void SetSheet(int sheet);
  QString SheetName(int sheet) const;
  void SetSheetName(int sheet, const QString& name);
  // Inserts Count sheets named "FeuilN" before At (NumSheets() + 1 appends).
  void InsertSheets(int at, int count);
  void DeleteSheets(int at, int count);
  // 0 when there is none (no case).
  int FindSheet(const QString& name) const;
  TSheet& SheetObject(int sheet) const;
  TSheet& CurrentSheet() const { return SheetObject(FSheet); }

  // --- selection and active cell
  // A defined name, "Service!G17", "$A$1:$D$7", "a1..h16384", "A:C", "3:5", several joined by the
  // regional list separator or "," ("IM_TresTitre;a1..h16384"). Switches to the sheet named; the active
  // cell becomes the first cell of the first range. Unknown names throw ESheetError.
  void SetSelection(const QString& selection);
  void SetSelection(int row1, int col1, int row2, int col2);
  // "A1:D7" ranges joined by the regional list separator.
  QString Selection() const;
  int SelectionCount() const;
  TArea SelectionArea(int index = 0) const; // 0-based
  int SelStartRow() const { return SelectionArea().Row1; }
  int SelEndRow() const { return SelectionArea().Row2; }
  int SelStartCol() const { return SelectionArea().Col1; }
  int SelEndCol() const { return SelectionArea().Col2; }
  int Row() const;
  int Col() const;
  void SetRow(int row);
  void SetCol(int col);
  // Makes the cell active, and the selection that cell.
  void SetActiveCell(int row, int col);

  int LastRow() const;
  int LastCol() const;
  int MaxRow() const { return FMaxRow; }
  int MaxCol() const { return FMaxCol; }
  void SetMaxRow(int row);
  void SetMaxCol(int col);
  int MinRow() const { return FMinRow; }
  int MinCol() const { return FMinCol; }
  void SetMinRow(int row);
  void SetMinCol(int col);
  // Title rows and columns that stay in view (the frozen panes of the current sheet).
  int FixedRows() const;
  int FixedCols() const;
  void SetFixedRows(int rows);
  void SetFixedCols(int cols);
  int TopRow() const;
  int LeftCol() const;
  void SetTopRow(int row);
  void SetLeftCol(int col);

  // --- cells
  QString Text(int row, int col) const { return Text(FSheet, row, col); }
  QString Text(int sheet, int row, int col) const;
  // The text an empty cell shows of the value it carries (TCarriedCells), under the cell's number
  // format; empty when the cell carries nothing.
  QString CarriedText(int row, int col) const { return CarriedText(FSheet, row, col); }
  QString CarriedText(int sheet, int row, int col) const;
  std::optional<TValue> CarriedValue(int sheet, int row, int col) const;
  // Whether the cell of the current sheet shows a carried value while empty (TCarriedCells).
  bool Carries(int row, int col) const;
  void SetText(int row, int col, const QString& text) { SetText(FSheet, row, col, text); }
  void SetText(int sheet, int row, int col, const QString& text);
  double Number(int row, int col) const { return Number(FSheet, row, col); }
  double Number(int sheet, int row, int col) const;
  void SetNumber(int row, int col, double value) { SetNumber(FSheet, row, col, value); }
  void SetNumber(int sheet, int row, int col, double value);
  TValue Value(int row, int col) const { return Value(FSheet, row, col); }
  TValue Value(int sheet, int row, int col) const;
  void SetValue(int sheet, int row, int col, const TValue& value);
  // Canonical text without "="; empty when the cell holds no formula.
  QString Formula(int row, int col) const { return Formula(FSheet, row, col); }
  QString Formula(int sheet, int row, int col) const;
  void SetFormula(int row, int col, const QString& formula) { SetFormula(FSheet, row, col, formula); }
  void SetFormula(int sheet, int row, int col, const QString& formula);
  // As a user types it, in the regional settings.
  QString Entry(int row, int col) const { return Entry(FSheet, row, col); }
  QString Entry(int sheet, int row, int col) const;
  void SetEntry(int row, int col, const QString& entry) { SetEntry(FSheet, row, col, entry); }
  void SetEntry(int sheet, int row, int col, const QString& entry);
  // ctEmpty..ctError, negative when a formula gave the value.
  int Type(int row, int col) const { return Type(FSheet, row, col); }
  int Type(int sheet, int row, int col) const;
  // The selection's values as text: cells separated by tabs, rows by CR LF; setting writes them
  // from the active cell on, as constants.
  QString ClipValues() const;
  void SetClipValues(const QString& values);
  // The selection as an HTML table of the cells' display texts, for other programs.
  QString ClipHtml() const;
  // Text from another program (cells by tabs, rows by line ends) pasted from the active cell as
  // SetClipValues does; with protection on, a locked cell under it throws ESheetError "locked" and
  // nothing is pasted.
  void EditPasteText(const QString& text);

  // --- copy, paste and clear
  // Copies Source of (Book, SourceSheet) to the cells from (Row, Col) of Sheet. Between books, as
  // for pastes, relative references move and references to other sheets of the source book keep
  // pointing to that book.
  void CopyRange(int sheet, int row, int col, const TBook& book, int sourceSheet, const TArea& source, int what = cwAll);
  // Exchanges the contents and formats of two ranges of one size of a sheet; the references of
  // each move as a copy would move them. The user's clipboard is left as it was.
  void ExchangeRanges(int sheet, const TArea& first, const TArea& second);
  void ClearRange(int sheet, const TArea& area, TClearWhat what);
  // With protection on, clearing or cutting a locked cell throws ESheetError "locked" and changes nothing.
  void EditClear(TClearWhat what);
  // The clipboard is shared by the books of the process.
  void EditCopy();
  void EditCut();
  // Pastes at the active cell. With protection on, a paste over a locked cell throws ESheetError
  // whose message contains "locked", and nothing is pasted.
  void EditPaste();
  void EditPasteSpecial(TPasteSpecial mode);
  bool CanEditPaste() const;
  bool CanEditPasteSpecial() const;
  // Changes with every copy or cut of any book of the process (tells whether the system clipboard
  // still holds that copy).
  static quint64 ClipSerial() { return Clip().Serial; }
  void CancelCopy();

  // --- calculation
  TRecalcResult Recalc();
  TRecalcResult RecalcAll(); // every formula of the book
  bool AutoRecalc() const;
  void SetAutoRecalc(bool on);
  bool IterationEnabled() const;
  void SetIterationEnabled(bool on);
  int IterationMax() const;
  void SetIterationMax(int count);

  // --- names
  void DefineName(const QString& name, const QString& definition);
  bool DeleteName(const QString& name, QString* reason = nullptr);
  bool NameExists(const QString& name) const;
  QStringList Names() const;

  // --- protection
  bool EnableProtection() const { return FFormat.ProtectionEnabled; }
  void SetEnableProtection(bool on);
  // Flags of the active cell.
  void GetProtection(bool& locked, bool& hidden) const;
  // Sets the flags on every cell of the selection.
  void SetProtection(bool locked, bool hidden);
  // Whether any cell of the selection is locked.
  bool SelectionLocked() const;

  // --- formats
  // The format of the active cell, and a format applied to the whole selection.
  TCellFormat CellFormat() const;
  TCellFormat CellFormat(int sheet, int row, int col) const;
  void SetCellFormat(const TCellFormat& format);
  void SetCellFormat(int sheet, const TArea& area, const TCellFormat& format);
  // Changes part of the format of every cell of the selection.
  void ModifySelectionFormat(const std::function<void(TCellFormat&)>& change);
  QString FontName() const { return CellFormat().Font.Name; }
  int FontSize() const { return CellFormat().Font.SizeTwips; }
  bool FontBold() const { return CellFormat().Font.Bold; }
  bool FontItalic() const { return CellFormat().Font.Italic; }
  bool FontUnderline() const { return CellFormat().Font.Underline; }
  bool FontStrikeout() const { return CellFormat().Font.Strikeout; }
  std::uint32_t FontColor() const { return CellFormat().Font.Color; }
  void SetFontName(const QString& name);
  void SetFontSize(int twips);
  void SetFontBold(bool on);
  void SetFontItalic(bool on);
  void SetFontUnderline(bool on);
  void SetFontStrikeout(bool on);
  void SetFontColor(std::uint32_t rgb);
  void SetPattern(int pattern, std::uint32_t foreground, std::uint32_t background);
  void SetBorder(TBorderEdge edge, int style, std::uint32_t color);
  void SetHAlign(THorizontalAlign align);
  void SetNumberFormat(const QString& code);
  std::uint32_t PaletteEntry(int index) const { return FFormat.Palette.Color(index); }
  void SetPaletteEntry(int index, std::uint32_t rgb);

  // --- rows and columns (current sheet)
  int RowHeight(int row) const;                     // twips
  void SetRowHeight(int row1, int row2, int twips); // -1: the default height
  int DefaultRowHeight() const;
  void SetDefaultRowHeight(int twips);
  bool RowHidden(int row) const;
  void SetRowHidden(int row1, int row2, bool hidden);
  int RowOutlineLevel(int row) const;
  void SetRowOutlineLevel(int row1, int row2, int level);
  TColWidthUnits ColWidthUnits() const { return FColWidthUnits; }
  void SetColWidthUnits(TColWidthUnits units) { FColWidthUnits = units; }
  int ColWidth(int col) const; // in ColWidthUnits
  void SetColWidth(int col1, int col2, int width);
  int ColWidthTwips(int col) const;
  void SetColWidthTwips(int col1, int col2, int twips);
  bool ColHidden(int col) const;
  void SetColHidden(int col1, int col2, bool hidden);
  // Widens or narrows every visible column of the range to the widest text of its visible cells
  // in the range. GrowOnly keeps columns that are already wide enough; NumbersOnly measures the
  // cells that show a number (the ones that would show "#" when too narrow).
  void AutoFitCols(int row1, int col1, int row2, int col2, bool growOnly = false, bool numbersOnly = false);
  void SetFontMetrics(std::shared_ptr<IFontMetrics> metrics);
  // Position and size of a range over the visible rows and columns.
  TTwipsRect RangeRect(int row1, int col1, int row2, int col2) const;

  // --- sheet objects (every sheet of the book; identifiers are unique in the book)
  int ObjCreate(int sheet, TSheetObjectKind kind, const QString& name, const TObjectRect& rect);
  void ObjDelete(int id);
  int ObjFirst(int sheet) const;
  int ObjNext(int id) const;
  int ObjIdByName(int sheet, const QString& name) const; // 0 when none
  QString ObjName(int id) const;
  void SetObjName(int id, const QString& name);
  TSheetObjectKind ObjKind(int id) const;
  int ObjValue(int id) const;
  // Sets the value, writes it to the linked cell and raises the value-changed event.
  void SetObjValue(int id, int value);
  QString ObjLinkedCell(int id) const;
  void SetObjLinkedCell(int id, const QString& reference);
  QString ObjListSource(int id) const;
  void SetObjListSource(int id, const QString& reference);
  // The texts of a drop-down list's choices.
  QStringList ObjListItems(int id) const;
  TObjectRect ObjRect(int id) const;
  void SetObjRect(int id, const TObjectRect& rect);
  bool ObjVisible(int id) const;
  void SetObjVisible(int id, bool visible);
  // The sheet that holds the object.
  int ObjSheet(int id) const;
  // The object takes the focus (a click on it): the object that had it loses it (lost-focus
  // event), then the got-focus event.
  void ObjFocus(int id);
  // The focused object loses the focus (a click on a cell); nothing when none has it.
  void ObjClearFocus();
  int ObjFocused() const { return FFocusedObj; } // 0 when none
  // The cell under the object's top-left corner.
  void ObjCell(int id, int& row, int& col) const;

  // --- page set-up (current sheet)
  const TPrintSettings& Print() const;
  TPrintSettings& Print();
  // Ranges as the selection reads them: defined names and references joined by the regional list
  // separator ("IM_TresTitre;a1..h16384"), all on one sheet, which becomes the current sheet; the
  // setting goes to that sheet. Read back as absolute ranges joined by the list separator; empty
  // text clears.
  QString PrintArea() const;
  void SetPrintArea(const QString& area);
  QString PrintTitles() const;
  void SetPrintTitles(const QString& titles);
  void SetPrintHeader(const QString& header) { Print().Header = header; Changed(); }
  void SetPrintFooter(const QString& footer) { Print().Footer = footer; Changed(); }
  // Inches.
  void SetPrintMargins(double left, double right, double top, double bottom, double header, double footer);
  void SetPrintLandscape(bool on) { Print().Landscape = on; Changed(); }
  void SetPrintScale(int percent, bool fitToPage, int pagesWide, int pagesTall);
  void SetPrintCenter(bool horizontally, bool vertically);
  void SetPrintNoColor(bool on) { Print().BlackAndWhite = on; Changed(); }

  // --- editing and events
  struct TEvents {
    std::function<void()> SelChange;
    // Return false to refuse.
    std::function<bool(int row, int col)> StartEdit;
    // Text may be changed; return false to refuse the entry (the cell keeps its content).
    std::function<bool(int row, int col, QString& text)> EndEdit;
    std::function<void(int row, int col)> CancelEdit;
    std::function<void(int id, const QString& name)> ObjValueChanged;
    std::function<void(int id, const QString& name)> ObjGotFocus;
    std::function<void(int id, const QString& name)> ObjLostFocus;
    // Any change of the book's content, formats, sheets or settings (the modified flag is set).
    std::function<void()> Modified;
    std::function<void()> TopLeftChanged;
    std::function<void(const TRecalcResult&)> RecalcDone;
  };
  TEvents Events;
  // Views of the book report every change of their window information (scroll, resize, zoom,
  // sheet) while this is on.
  bool WantAllWindowInfoChanges() const { return FWantAllWindowInfoChanges; }
  void SetWantAllWindowInfoChanges(bool on) { FWantAllWindowInfoChanges = on; }
  bool EventsEnabled() const { return FEventsEnabled; }
  void SetEventsEnabled(bool on) { FEventsEnabled = on; }
  // A user's edit of the active cell: false when StartEdit refused it.
  bool StartEdit();
  // Ends the edit with the typed text: false when refused (EndEdit, or a locked cell under
  // protection, which throws ESheetError "locked" instead).
  bool EndEdit(const QString& text);
  void CancelEdit();

private:
  struct TSheetView {
    std::vector<TArea> Selection{TArea{}};
    int Row = 1, Col = 1;
    int TopRow = 1, LeftCol = 1;
  };
  struct TClipCell {
    int Row, Col; // offset from the copied area's corner
    TValue Value;
    QString Formula;
    TCellFormat Format;
  };
  struct TClipboard {
    std::vector<TClipCell> Cells;
    int Rows = 0, Cols = 0;
    int SourceRow = 0, SourceCol = 0;
    bool Valid = false;
    quint64 Serial = 0;
  };
  static TClipboard& Clip();
  // The used cells of Area of From (a sheet of this book).
  TClipboard Copied(const TSheet& from, const TArea& area) const;
  // Pastes `clip` at (row, col) of a sheet through the clipboard's paste, the clipboard put back.
  void PasteClip(int sheet, int row, int col, TClipboard clip, int what);

  TSheetView& View();
  const TSheetView& View() const;
  TSheetExtras& Extras() { return FFormat.Sheet(CurrentSheet()); }
  const TSheetExtras& Extras() const;
  void CheckCell(int row, int col) const;
  // Marks the book modified and tells the Modified handler.
  void Changed();
  void SelectionChanged();
  bool ResolveReference(const QString& part, int& sheet, std::vector<TArea>& areas) const;
  // References joined by the list separator (or ","); throws ESheetError on one that does not read,
  // and, with OneSheet, on ranges of several sheets.
  std::vector<TArea> ResolveReferences(const QString& text, int& sheet, bool oneSheet) const;
  QString PrintRanges(const QString& text);
  TArea Clipped(const TArea& area) const;
  void ForEachSelected(const std::function<void(TSheet&, int, int)>& fn);
  TSheetObject& Object(int id) const;
  void Paste(int what);
  void CheckPasteTarget(int rows, int cols) const;
  // With protection on, throws ESheetError "Cannot <action>: cell X is locked" for a locked cell of Area.
  void CheckUnlocked(const TArea& area, const QString& action) const;
  void AfterWrite();
  static QString ShiftFormula(const QString& canonical, int rows, int cols);

  std::shared_ptr<TWorkspace> FSpace;
  TWorkbook* FBook = nullptr;
  TBookFormat FFormat;
  std::shared_ptr<IFontMetrics> FMetrics;
  // Widths of formatted numbers kept from one auto-fit to the next (see BookInternal.h).
  struct TNumberWidths;
  std::unique_ptr<TNumberWidths> FNumberWidths;
  std::map<const TSheet*, TSheetView> FViews;
  int FSheet = 1;
  int FMaxRow = kMaxRows, FMaxCol = kMaxCols, FMinRow = 1, FMinCol = 1;
  TColWidthUnits FColWidthUnits = cuCharacters;
  bool FModified = false;
  bool FEventsEnabled = true;
  bool FEditing = false;
  int FFocusedObj = 0;
  bool FWantAllWindowInfoChanges = false;
};

} // namespace zelvane::sheet
