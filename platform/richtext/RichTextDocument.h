#pragma once
// The rich-text document and its selection-based interface: properties apply at the input
// position or to the selection and hold for text inserted after. Positions count a paragraph
// end as two characters ("\r\n"); lengths are twips and colours Windows colour integers.
#include "platform/richtext/DocumentParts.h"
#include "platform/richtext/PageSetup.h"
#include "platform/richtext/RichTextTypes.h"

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <memory>

class QPainter;
class QPrinter;

namespace zelvane::richtext {

class TPageRenderer;

struct TCellPosition {
  int Table = 0; // 0 when the input position is not in a table
  int Row = 0;
  int Column = 0;
};

class TRichTextDocument : public QObject {
  Q_OBJECT
public:
  static constexpr int EndPosition = 2147483647;
  static constexpr int MaxTableColumns = 63;
  static constexpr int MaxTableRows = 32767;

  explicit TRichTextDocument(QObject* parent = nullptr);
  ~TRichTextDocument() override;

  // Texts and page.
  QTextDocument* Main() { return FDocs[0]; }
  QTextDocument* Header() { return FDocs[1]; }
  QTextDocument* Footer() { return FDocs[2]; }
  const QTextDocument* Main() const { return FDocs[0]; }
  QTextDocument* Current() { return FDocs[FPart]; }
  const QTextDocument* Current() const { return FDocs[FPart]; }
  const TPageSetup& Page() const { return FPage; }
  void SetPage(const TPageSetup& page);
  TDocumentParts Parts();
  TPageRenderer& Renderer() { return *FRenderer; }

  // Selection.
  int SelStart() const;
  void SetSelStart(int pos);
  int SelLength() const;
  void SetSelLength(int length);
  QString SelText() const;
  void SetSelText(const QString& text);
  QByteArray RTFSelText() const;
  void SetRTFSelText(const QByteArray& rtf);
  QString Text() const;
  void SetText(const QString& text);
  int TextLength() const;
  // Finds text from a position (case-insensitive unless `matchCase`); selects it, brings its
  // paragraph to the top of the view and returns its start, or -1.
  int RichTextFind(const QString& text, int from = 0, bool matchCase = false);

  // Character format.
  QString FontName() const;
  void SetFontName(const QString& name);
  int FontSize() const;
  void SetFontSize(int points);
  int FontBold() const;
  void SetFontBold(int on);
  int FontItalic() const;
  void SetFontItalic(int on);
  int FontUnderline() const;
  void SetFontUnderline(int on);
  int ForeColor() const;
  void SetForeColor(int color);
  int TextBkColor() const;
  void SetTextBkColor(int color);
  int BaseLine() const;
  void SetBaseLine(int twips);

  // Paragraph format.
  int Alignment() const;
  void SetAlignment(int alignment);
  int IndentL() const;
  void SetIndentL(int twips);
  int IndentR() const;
  void SetIndentR(int twips);
  int IndentT() const;
  void SetIndentT(int twips);
  int IndentB() const;
  void SetIndentB(int twips);
  int IndentFL() const;
  void SetIndentFL(int twips);
  int LineSpacingT() const;
  void SetLineSpacingT(int twips);
  int FrameStyle() const;
  void SetFrameStyle(int style);
  int FrameDistance() const;
  void SetFrameDistance(int twips);
  int ListType() const;
  void SetListType(int type);
  int TabCurrent() const { return FTabCurrent; }
  void SetTabCurrent(int n);
  int TabPos() const;
  void SetTabPos(int twips);
  int TabType() const;
  void SetTabType(int type);

  // Page.
  int PageWidth() const { return FPage.Width; }
  void SetPageWidth(int twips);
  int PageHeight() const { return FPage.Height; }
  void SetPageHeight(int twips);
  int PageMarginL() const { return FPage.MarginL; }
  void SetPageMarginL(int twips);
  int PageMarginT() const { return FPage.MarginT; }
  void SetPageMarginT(int twips);
  int PageMarginR() const { return FPage.MarginR; }
  void SetPageMarginR(int twips);
  int PageMarginB() const { return FPage.MarginB; }
  void SetPageMarginB(int twips);
  int CurrentPages() const;
  int HeaderFooter() const { return FPage.HeaderFooter; }
  void SetHeaderFooter(int flags);
  // Input position in twips from the document's top, pages stacked 567 twips apart.
  QPoint RichTextInputPosition() const;
  // Page (from 1) of a position, and the position of the first character of a page.
  int PageOfPosition(int pos) const;
  int PageStart(int page) const;

  // View settings kept for the editor.
  int ViewMode() const { return FViewMode; }
  void SetViewMode(int mode);
  int ScrollBars() const { return FScrollBars; }
  void SetScrollBars(int bars);
  int ZoomFactor() const { return FZoom; }
  void SetZoomFactor(int percent);
  bool ControlChars() const { return FControlChars; }
  void SetControlChars(bool on);
  bool TableGridLines() const { return FGridLines; }
  void SetTableGridLines(bool on);
  bool LockWindowUpdate() const { return FLocked; }
  void SetLockWindowUpdate(bool on);
  // The main text's changes between the two reach its layout as one edit, laid out in one pass when
  // the last End is called. The layout is first completed on the text as it is (meant for a text
  // about to be written whole); a complete first layout of a long text runs in growing steps that
  // each start again from its top, about twice the work.
  void BeginLayoutBatch();
  void EndLayoutBatch();
  // The batch's changes so far reach the layout, and the document finds its tables again (a cursor
  // does not know the tables made during a batch); the batch goes on.
  void LayoutBatchPoint();
  int ScrollPosY() const { return FScrollPosY; }
  void SetScrollPosY(int twips);
  // Read-only refuses the user's editing (keys, cut and paste); the program still writes.
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool on);
  bool UndoEnabled() const;
  void SetUndoEnabled(bool on);
  void Undo();
  void Redo();

  // Tables (rows and columns from 1; row or column 0 = all in attributes).
  int RichTextInsertTable(int rows, int columns, int position = -1);
  // A table whose cells never stay empty: they do not carry the input format for text typed into
  // them, which keeps the cell formats the layout copies small.
  int RichTextInsertFilledTable(int rows, int columns);
  QString RichTextCellText(int table, int row, int column) const;
  void SetRichTextCellText(int table, int row, int column, const QString& text);
  int RichTextCellAttribute(int table, int row, int column, int attribute) const;
  void SetRichTextCellAttribute(int table, int row, int column, int attribute, int value);
  int RichTextCellStart(int table, int row, int column) const;
  int RichTextCellLength(int table, int row, int column) const;
  int RichTextRowCount(int table) const;
  int RichTextColumnCount(int table) const;
  // Rows below (2) or above (1) the input position's row.
  bool RichTextAppendRow(int where, int count);
  bool RichTextDeleteTable();
  // Deletes rows from the input position's row down; the whole table when none would remain.
  bool RichTextDeleteRow(int count = 1);
  // Moves the rows after the input position's row into a new table; its id, -1 when nothing to split.
  int RichTextSplitTable();
  // The same cut below row `row` (from 1) of `table`, the caret put in that row's first cell.
  int RichTextSplitTable(int table, int row);
  // A one-row table holding a copy of row `row` (from 1) of `table`, its formats and column widths,
  // inserted just before table `before`; its identifier, -1 when either table is missing.
  int RichTextCopyRowBefore(int table, int row, int before);
  TCellPosition RichTextCellAtInput() const;
  QTextTable* Table(int id) const;

  // Pictures and objects.
  void RichTextInsertPicture(const QString& file, int position, int scaleX, int scaleY);
  void InsertImage(const QImage& image, int position, int scaleX, int scaleY);
  int ObjectScaleX() const;
  void SetObjectScaleX(int percent);
  int ObjectScaleY() const;
  void SetObjectScaleY(int percent);
  // 1 cut, 2 copy, 3 paste.
  void RichTextClipboard(int action);

  // Fields.
  int RichTextInsertField(const QString& text);
  int FieldCurrent() const { return FFieldCurrent; }
  void SetFieldCurrent(int id) { FFieldCurrent = id; }
  int RichTextFieldType() const;
  void SetRichTextFieldType(int type);
  int RichTextFieldData() const;
  void SetRichTextFieldData(int data);

  // Parts: 1 header, 4 footer, 0 or 16 main text.
  void RichTextSelectPart(int part);
  int SelectedPart() const;
  void RichTextPartActivate(int part);
  int ActivePart() const { return FActivePart; }
  int RichTextPartDistance(int part) const;
  void SetRichTextPartDistance(int part, int twips);

  // Document and files.
  void RichTextClear();
  QByteArray RichTextSaveToMemory() const;
  bool RichTextLoadFromMemory(const QByteArray& data);
  // Saves through a temporary file; false and the Error event on failure.
  bool RichTextSaveFile(const QString& file, int format);
  bool RichTextLoadFile(const QString& file, int format);
  QString LastError() const { return FLastError; }

  // Printing: the painter of a printer job; a page is drawn at the device's resolution.
  QPainter* PrintDevice() const { return FPrintDevice; }
  void SetPrintDevice(QPainter* painter) { FPrintDevice = painter; }
  bool RichTextPrintPage(int page);
  bool Print(QPrinter& printer, int fromPage, int toPage);

  // Positions in the text of the current part: outside (paragraph end = 2) and inside.
  int ToOutside(const QTextDocument& doc, int inside) const;
  int ToInside(const QTextDocument& doc, int outside) const;
  QTextCursor& Cursor() { return FCursor[FPart]; }
  const QTextCursor& Cursor() const { return FCursor[FPart]; }
  // The main text's layout, made again when it was suspended by LockWindowUpdate.
  void EnsureLayout() const;
  void SuspendLayout() const;
  // A table at the input position, its cells with the input format or not.
  int InsertTable(int rows, int columns, bool inputFormat);
  // The rows of `t` after row `row` (from 0) into a new table; the caret is in `t`.
  int SplitTable(QTextTable* t, int row);
  int PageOfInside(int inside) const;
  // Moves the input position inside the current part and takes the format found there.
  void SetCursor(const QTextCursor& cursor);

signals:
  void Changed();
  void PosChange();
  void Error(int number, const QString& description);
  void ViewChanged();

private:
  void InsertPlainText(QTextCursor& cursor, const QString& text);
  void MergeChar(const QTextCharFormat& format);
  void MergeBlock(const QTextBlockFormat& format);
  template <typename F> void ForEachBlock(F&& fn);
  QTextCharFormat ReadCharFormat() const;
  void SetTabSlot(int twips, int type, bool setPos);
  void UpdatePageSize();
  void ReportError(int number, const QString& text);
  static void Reset(QTextDocument* doc);
  QTextTableCell Cell(int table, int row, int column) const;
  QList<QTextTableCell> Cells(int table, int row, int column) const;
  int TableIdOf(QTextTable* table);
  QTextCursor ImageCursor() const;
  void SetImageScale(int percent, bool horizontal);
  int ImageScale(bool horizontal) const;

  QTextDocument* FDocs[3];
  QTextCursor FCursor[3];
  QTextCharFormat FInput[3];
  int FPart = 0;
  int FActivePart = 0;
  TPageSetup FPage;
  std::unique_ptr<TPageRenderer> FRenderer;
  QTextCharFormat FDefaultFormat;
  int FTabCurrent = 1;
  int FFieldCurrent = 0;
  int FFieldCount = 0;
  int FViewMode = 2;
  int FScrollBars = 3;
  int FZoom = 100;
  bool FControlChars = false;
  bool FGridLines = false;
  bool FLocked = false;
  mutable bool FLayoutSuspended = false;
  int FBatch = 0;          // nested layout batches
  QTextCursor FBatchEdit;  // holds the batch's edit open
  int FScrollPosY = 0;
  bool FReadOnly = false;
  QPainter* FPrintDevice = nullptr;
  QString FLastError;
  mutable QHash<int, QPointer<QTextTable>> FTables;
  int FNextTableId = 1;
};

} // namespace zelvane::richtext
