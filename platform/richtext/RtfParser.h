/*
 * Reads RTF bytes in a single pass and keeps a stack of group states; the state on top, S(),
 * decides where each byte and control word goes: a font or colour table, a picture, a field
 * instruction, a skipped group, or visible text. Text goes into one of three targets (main text,
 * header, footer) through that target's cursor. It is first collected in FBuffer and written out
 * when its format or target changes, or when a paragraph, cell, picture or group boundary calls
 * Flush. Cell definitions and picture data build up in the shared fields FCellDef and FPicture
 * over many control words and are used when a row opens or a picture group closes. Run sets up the
 * three targets and the root state before parsing, so the other methods can rely on a non-empty
 * stack.
 */
#pragma once
// The RTF reader's parser: one pass over the bytes with a stack of group states, writing into the
// three texts of a document. Its parts live in RtfParser*.cpp by role.
#include "platform/richtext/DocumentParts.h"
#include "platform/richtext/TextFormats.h"

#include <QByteArray>
#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <vector>

namespace zelvane::richtext {

class TRtfParser {
public:
  // FIn is kept as a reference, so the byte array passed in must outlive the parser.
  TRtfParser(const QByteArray& rtf, const TDocumentParts& parts) : FIn(rtf), FParts(parts) {}

  void Run();

private:
  static constexpr int MaxTwips = 31680; // 22 inches
  static constexpr int MaxPictureBytes = 64 << 20;

  // With no bounds given, the value is clamped to plus or minus MaxTwips; the long long argument
  // keeps oversized parameters from wrapping before the clamp.
  static int ClampTwips(long long v, int lo = -MaxTwips, int hi = MaxTwips) {
    return static_cast<int>(std::clamp<long long>(v, lo, hi));
  }

  enum TDest { dNormal, dFontTable, dColorTable, dSkip, dPicture, dFieldInst, dFieldResult, dListDef };

  struct TCellDef {
    int Right = 0;
    // Border widths in twips, ordered left, top, right, bottom; -1 means "not given" and is not
    // applied, and 0 comes from \brdrnone.
    int Borders[4] = {-1, -1, -1, -1};
    int Back = -1; // colour index
    int VAlign = 0;
    // Cell padding in twips, ordered like the \clpadl, \clpadt, \clpadr and \clpadb words; -1
    // leaves the cell's padding as it is.
    int Pad[4] = {-1, -1, -1, -1};
  };

  struct TState {
    TDest Dest = dNormal;
    // Index into FTargets: 0 main text, 1 header, 2 footer.
    int Target = 0;
    QTextCharFormat Chr;
    QTextBlockFormat Blk;
    // Fixed TabSlots entries, of which the first TabCount are filled by \tx and \tb.
    QList<TTabStop> Tabs = QList<TTabStop>(TabSlots);
    int TabCount = 0;
    int PendingTabType = ttLeft;
    int Frame = 0;
    int FrameDistance = 0;
    int ListType = 0;
    bool InTable = false;
    int Uc = 1;
    int BorderSide = -1;     // paragraph border being defined (0 l, 1 t, 2 r, 3 b)
    int CellBorderSide = -1; // cell border being defined
    bool PageField = false;
    int FieldDepth = -1;
    bool Hidden = false; // "\v": hidden text, not read
  };

  struct TTarget {
    QTextDocument* Doc = nullptr;
    QTextCursor Cur;
    QTextTable* Table = nullptr;
    int Row = 0;
    int Col = 0;
    bool RowOpen = false; // content written into the current row
    // Set once a row has more cell marks than columns, so the following text goes into the last
    // cell.
    bool PastLastCell = false;
    // The \cellx definitions read since the last \trowd; each one becomes a column when the next
    // row opens.
    QList<TCellDef> RowDef;
    int RowLeft = 0;
    QTextList* List = nullptr;
    int ListType = 0;
    bool PageBreak = false;
    bool Touched = false;
  };

  struct TPicture {
    QByteArray Data;
    QString Kind;
    int PicW = 0, PicH = 0, GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
    // Hex digits are paired into bytes: Pending holds the high nibble until the low one arrives.
    bool HighNibble = true;
    char Pending = 0;
  };

  TState& S() { return FStack.back(); }
  // The target of the innermost group, which is where text is written now.
  TTarget& T() { return FTargets[S().Target]; }

  // Groups and control words (RtfParser.cpp).
  void Parse();
  void OpenGroup();
  void CloseGroup();
  long long ReadNumber(bool& has);
  void ControlWord();
  void ControlSymbol(char c);
  void Destination(TDest d);
  void Word(const QByteArray& w, bool has, long long p);
  bool DocumentWord(const QByteArray& w, long long p, int ip);
  void FinishTarget(int index);

  // Text, fonts and colours (RtfParserText.cpp).
  void Char(unsigned char c);
  void Unicode(char32_t u);
  void AddText(const QString& text);
  void FlushText(int target, const TState& state);
  void Flush();
  void EndFontEntry();
  void SetFont(int number);
  void ApplyDefaultFont();
  QColor Color(long long index) const;
  bool CharacterWord(const QByteArray& w, bool has, long long p, int ip);

  // Paragraphs (RtfParserParagraphs.cpp).
  QTextBlockFormat BlockFormat(const TState& s) const;
  void ApplyParagraph(TTarget& t, const TState& s);
  void Paragraph();
  void PageBreak();
  bool ParagraphWord(const QByteArray& w, long long p);

  // Tables (RtfParserTables.cpp).
  void EnsureCell();
  void ApplyRowDef(TTarget& t);
  void Cell();
  void Row();
  void LeaveTable(TTarget& t);
  void TableWord(const QByteArray& w, long long p, int ip);

  // Pictures (RtfParserPictures.cpp).
  void PictureHex(char c);
  void EndPicture();
  void PictureWord(const QByteArray& w, long long p, int ip);

  const QByteArray& FIn;
  TDocumentParts FParts;
  // Receives everything meant for a header or footer the document parts do not have; its content
  // is never used.
  QTextDocument FDrop;
  int FPos = 0;
  // Number of braces open inside a group skipped for depth; while it is above zero, only braces
  // and \bin are acted on.
  int FSkipDepth = 0;
  bool FIgnorable = false;
  int FUnicodeSkip = 0;
  char16_t FHighSurrogate = 0;
  std::vector<TState> FStack;
  std::vector<TTarget> FTargets;
  // The main text counts as used from the start, so only the header and footer slots can be
  // claimed.
  bool FTargetsUsed[3] = {true, false, false};
  QTextCharFormat FDefaultChr;
  QMap<int, QString> FFonts;
  int FDefaultFont = 0;
  int FFontNumber = -1;
  QString FFontName;
  QList<QColor> FColors;
  // Colour components collected until the ';' that ends a colour table entry.
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  TCellDef FCellDef;
  TPicture FPicture;
  // Field instruction text keyed by the stack depth of its \fldinst group, so nested fields keep
  // their instructions apart.
  QMap<int, QString> FFieldInst;
  int FCurrentFieldDepth = -1;
  bool FFieldOpen = false;
  int FFieldCount = 0;
  int FFirstPage = 1;
  // The pending run of text; FBufferFormat and FBufferTarget are the format and target it will be
  // written with.
  QString FBuffer;
  QTextCharFormat FBufferFormat;
  int FBufferTarget = 0;
};

} // namespace zelvane::richtext
