/*
 * Reads RTF bytes into Qt text documents: a main body, optional header and footer documents, and
 * an optional page setup. Read checks the input with LooksLikeRtf and hands it to a TParser, which
 * scans the input byte by byte. The parser keeps a stack of TState copies, one per open brace
 * group, so formatting set inside a group is undone when the group closes. Each TState names a
 * destination (body text, font table, colour table, picture, field parts, list definition or
 * skipped) and a target index into three TTarget slots, each with its own document and cursor.
 * Text is gathered in a buffer and written with one insertText call whenever target or character
 * format changes, or at a paragraph, cell, group or destination boundary, while tables, lists,
 * pictures and page-number fields are built as their control words arrive.
 */
#include "platform/richtext/RtfReader.h"

#include "platform/richtext/TextFormats.h"
#include "platform/text/Encoding.h"
#include "platform/text/PlatformTexts.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <algorithm>
#include <cstring>

namespace zelvane::richtext {

namespace {

// Upper bound for twip values read from the input; at 1440 twips per inch, 31680 is the 22 inches
// noted.
constexpr int MaxTwips = 31680;      // 22 inches
// Cap on decoded picture bytes (64 << 20 = 67108864); hex digits and \bin data past it are
// dropped.
constexpr int MaxPictureBytes = 64 << 20;

// Narrows a 64-bit parameter to an int within [lo, hi], e.g. ClampTwips(-50, 0) gives 0 and
// ClampTwips(40000) gives 31680.
int ClampTwips(long long v, int lo = -MaxTwips, int hi = MaxTwips) {
  return static_cast<int>(std::clamp<long long>(v, lo, hi));
}

// Where text and control words go: dNormal and dFieldResult produce visible text, the two table
// destinations collect names or colours, dPicture collects hex bytes, dFieldInst collects
// instruction text, dListDef records the list kind and dSkip drops everything.
enum TDest { dNormal, dFontTable, dColorTable, dSkip, dPicture, dFieldInst, dFieldResult, dListDef };

// Layout for one cell, filled by cell words and closed by \cellx; -1 in Borders, Back and Pad
// means not set, so ApplyRowDef leaves that part of the cell format alone.
struct TCellDef {
  int Right = 0;
  int Borders[4] = {-1, -1, -1, -1};
  int Back = -1; // colour index
  int VAlign = 0;
  int Pad[4] = {-1, -1, -1, -1};
};

// Formatting and parsing state for one brace group; OpenGroup pushes a full copy of the enclosing
// state, so every change made inside a group is undone when CloseGroup pops it.
struct TState {
  TDest Dest = dNormal;
  // Index into FTargets: 0 body, 1 header, 2 footer.
  int Target = 0;
  QTextCharFormat Chr;
  QTextBlockFormat Blk;
  // Fixed-size tab table filled in order by \tx and \tb; TabCount is the next free slot.
  QList<TTabStop> Tabs = QList<TTabStop>(TabSlots);
  int TabCount = 0;
  // Alignment from \tqr, \tqc or \tqdec for the next tab position, reset to ttLeft after each
  // position.
  int PendingTabType = ttLeft;
  int Frame = 0;
  int FrameDistance = 0;
  int ListType = 0;
  bool InTable = false;
  int Uc = 1;
  int BorderSide = -1;     // paragraph border being defined (0 l, 1 t, 2 r, 3 b)
  int CellBorderSide = -1; // cell border being defined
  bool PageField = false;
  // Stack depth at which \fldinst appeared; it keys FFieldInst so nested fields keep separate
  // instruction texts.
  int FieldDepth = -1;
  bool Hidden = false; // "\v": hidden text, not read
};

// Output slot for one document: its cursor, the table being filled with the cursor's row and
// column, the cell layout for coming rows, and the list that consecutive list paragraphs join.
struct TTarget {
  QTextDocument* Doc = nullptr;
  QTextCursor Cur;
  QTextTable* Table = nullptr;
  int Row = 0;
  int Col = 0;
  bool RowOpen = false; // content written into the current row
  // Set after a cell mark in the last column, so further text is appended to that cell instead of
  // a new one.
  bool PastLastCell = false;
  QList<TCellDef> RowDef;
  int RowLeft = 0;
  QTextList* List = nullptr;
  int ListType = 0;
  // Makes the paragraph finished by the next ApplyParagraph start a new page; cleared once used.
  bool PageBreak = false;
  // Set once anything was written; ApplyDefaultFont skips targets left untouched.
  bool Touched = false;
};

// Picture being collected: Data holds the decoded bytes, Kind the format named by its blip word,
// sizes are twips and scales are percent.
struct TPicture {
  QByteArray Data;
  QString Kind;
  int PicW = 0, PicH = 0, GoalW = 0, GoalH = 0, ScaleX = 100, ScaleY = 100;
  // Two hex digits make one byte: Pending keeps the high nibble until the low one arrives.
  bool HighNibble = true;
  char Pending = 0;
};

class TParser {
public:
  // Only a reference to rtf is kept, so the input must outlive the parser.
  TParser(const QByteArray& rtf, const TDocumentParts& parts) : FIn(rtf), FParts(parts) {}

  // Header and footer slots without a caller document write into the private FDrop document, so
  // their content is parsed but not kept.
  void Run() {
    FTargets.resize(3);
    FTargets[0].Doc = FParts.Main;
    FDrop.setUndoRedoEnabled(false);
    FTargets[1].Doc = FParts.Header ? FParts.Header : &FDrop;
    FTargets[2].Doc = FParts.Footer ? FParts.Footer : &FDrop;
    for (auto& t : FTargets) {
      // Each document is cleared before parsing, so the caller's existing content is replaced.
      t.Doc->clear();
      t.Cur = QTextCursor(t.Doc);
    }
    // 12 pt is the base character format; \plain and each new header or footer group go back to
    // it.
    FDefaultChr.setFontPointSize(12);
    TState root;
    root.Chr = FDefaultChr;
    // The root state sits at the bottom of the stack and CloseGroup never pops it, so S() always
    // has a state to return.
    FStack.push_back(root);
    Parse();
    // Buffered text is written and open tables are closed in each target before the default font
    // is merged, since ApplyDefaultFont only looks at text already in the documents.
    for (int i = 0; i < 3; ++i)
      FinishTarget(i);
    ApplyDefaultFont();
  }

private:
  TState& S() { return FStack.back(); }
  TTarget& T() { return FTargets[S().Target]; }

  // Dispatches on single bytes: braces open and close groups, a backslash starts a control word or
  // symbol, bare line breaks are ignored, and any other byte is text unless inside a too-deep
  // group.
  void Parse() {
    const int n = FIn.size();
    while (FPos < n) {
      const char c = FIn[FPos];
      if (c == '{') {
        ++FPos;
        OpenGroup();
      } else if (c == '}') {
        ++FPos;
        CloseGroup();
      } else if (c == '\\') {
        ++FPos;
        ControlWord();
      } else if (c == '\r' || c == '\n') {
        ++FPos;
      } else {
        ++FPos;
        if (FSkipDepth == 0)
          Char(static_cast<unsigned char>(c));
      }
    }
  }

  void OpenGroup() {
    // Past TRtfReader::MaxDepth states no copy is pushed; braces are only counted in FSkipDepth
    // until they balance, so the whole too-deep group is dropped.
    if (FSkipDepth > 0 || static_cast<int>(FStack.size()) >= TRtfReader::MaxDepth) {
      ++FSkipDepth; // too deep or inside a skipped group: count braces only
      return;
    }
    FStack.push_back(FStack.back());
    // A \* applies only to the control word right after it, so a new group starts with the flag
    // cleared.
    FIgnorable = false;
  }

  void CloseGroup() {
    if (FSkipDepth > 0) {
      --FSkipDepth;
      return;
    }
    if (FStack.size() <= 1)
      return; // stray closing brace
    // Copied before the pop because pop_back destroys the state and S() then refers to the parent
    // group.
    const TState closing = FStack.back();
    FStack.pop_back();
    // Each check compares with the parent's destination, so the end action runs once, when the
    // outermost group of that destination closes, and not for its nested subgroups.
    if (closing.Dest == dListDef && S().Dest != dListDef)
      S().ListType = closing.ListType; // the list definition holds for the paragraph
    if (closing.Dest == dPicture && S().Dest != dPicture)
      EndPicture();
    if (closing.Dest == dFontTable && S().Dest != dFontTable)
      EndFontEntry();
    if (closing.Dest == dFieldInst && S().Dest != dFieldInst)
      FFieldInst[closing.FieldDepth] = FFieldInst.value(closing.FieldDepth).trimmed();
    // Buffered text carries the inner group's format, so it is written out before the parent's
    // format takes over; leaving a header or footer group flushes as well.
    if (closing.Dest == dNormal || closing.Dest == dFieldResult || closing.Target != S().Target)
      Flush();
    if (closing.Target != S().Target) {
      // End of a header or footer: its last paragraph keeps the format it had.
      TTarget& t = FTargets[closing.Target];
      if (t.Table)
        LeaveTable(t);
      ApplyParagraph(t, closing);
    }
  }

  // Reads an optional minus sign and decimal digits; has is false when no digit follows, e.g. for
  // a bare \b. Digits past 10^11 are still consumed but no longer added, so the value cannot
  // overflow.
  long long ReadNumber(bool& has) {
    has = false;
    bool neg = false;
    if (FPos < FIn.size() && FIn[FPos] == '-') {
      neg = true;
      ++FPos;
    }
    long long v = 0;
    int digits = 0;
    while (FPos < FIn.size() && FIn[FPos] >= '0' && FIn[FPos] <= '9') {
      if (v < 100000000000LL)
        v = v * 10 + (FIn[FPos] - '0');
      ++digits;
      ++FPos;
    }
    has = digits > 0;
    return neg ? -v : v;
  }

  // Reads a control word of up to 32 letters plus an optional numeric parameter; one space after
  // it is a delimiter and is consumed, e.g. "\fs24 Hi" gives word fs, parameter 24, and text
  // starting at H.
  void ControlWord() {
    if (FPos >= FIn.size())
      return;
    const char c = FIn[FPos];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    const int start = FPos;
    while (FPos < FIn.size() && FPos - start < 32 &&
           ((FIn[FPos] >= 'a' && FIn[FPos] <= 'z') || (FIn[FPos] >= 'A' && FIn[FPos] <= 'Z')))
      ++FPos;
    const QByteArray word = FIn.mid(start, FPos - start);
    bool has = false;
    const long long param = ReadNumber(has);
    if (FPos < FIn.size() && FIn[FPos] == ' ')
      ++FPos;
    // \bin is handled even inside too-deep groups because its raw bytes may contain braces and
    // backslashes; the byte count, clamped to what is left of the input, is always jumped over,
    // and the bytes are kept only in a picture.
    if (word == "bin") {
      const long long len = std::clamp<long long>(has ? param : 0, 0, FIn.size() - FPos);
      if (FSkipDepth == 0 && S().Dest == dPicture && FPicture.Data.size() + len < MaxPictureBytes)
        FPicture.Data.append(FIn.mid(FPos, static_cast<int>(len)));
      FPos += static_cast<int>(len);
      return;
    }
    if (FSkipDepth > 0)
      return;
    Word(word, has, param);
  }

  // Handles a backslash followed by a non-letter.
  void ControlSymbol(char c) {
    if (c == '\'') {
      // \'hh is one byte in hex; a truncated escape ends parsing.
      if (FPos + 2 > FIn.size()) {
        FPos = FIn.size();
        return;
      }
      bool ok = false;
      const int v = FIn.mid(FPos, 2).toInt(&ok, 16);
      FPos += 2;
      if (FSkipDepth > 0 || !ok)
        return;
      // The byte goes through Char, so inside the colour table or a picture it acts as a plain
      // byte, and above 0x7F it is decoded as Windows-1252.
      Char(static_cast<unsigned char>(v));
      return;
    }
    if (FSkipDepth > 0)
      return;
    switch (c) {
    // Marks the next control word as optional; Word skips the group when it does not handle that
    // word.
    case '*': FIgnorable = true; return;
    case '\\': case '{': case '}': Char(static_cast<unsigned char>(c)); return;
    case '~': Unicode(0x00A0); return;
    case '_': Unicode(0x2011); return;
    // \- is an optional hyphen and produces nothing.
    case '-': return;
    // A backslash before a line break acts as \par.
    case '\r': case '\n': Paragraph(); return;
    case '\t': Unicode('\t'); return;
    default: return;
    }
  }

  // Text ------------------------------------------------------------------------------------
  void Char(unsigned char c) {
    if (FUnicodeSkip > 0) {
      --FUnicodeSkip;
      return;
    }
    TState& s = S();
    if (s.Dest == dPicture) {
      PictureHex(static_cast<char>(c));
      return;
    }
    // In the colour table only semicolons matter: each ends an entry, and an entry without colour
    // words becomes an invalid QColor, which Color and ApplyRowDef treat as no colour.
    if (s.Dest == dColorTable) {
      if (c == ';') {
        FColors << (FColorSet ? QColor(FRed, FGreen, FBlue) : QColor());
        FRed = FGreen = FBlue = 0;
        FColorSet = false;
      }
      return;
    }
    if (c < 0x80) {
      Unicode(c);
      return;
    }
    // Bytes above 0x7F are taken as Windows-1252, with U+FFFD when the conversion yields nothing.
    const QString u = zelvane::text::Windows1252ToUnicode(QByteArray(1, static_cast<char>(c)));
    Unicode(u.isEmpty() ? QChar(0xFFFD).unicode() : u.at(0).unicode());
  }

  void Unicode(char32_t u) {
    TState& s = S();
    // Font names are built character by character; a semicolon ends the current font table entry.
    if (s.Dest == dFontTable) {
      if (u == ';')
        EndFontEntry();
      else
        FFontName += QString::fromUcs4(&u, 1);
      return;
    }
    if (s.Dest == dFieldInst) {
      FFieldInst[s.FieldDepth] += QString::fromUcs4(&u, 1);
      return;
    }
    // Hidden text and text in any other destination are dropped.
    if ((s.Dest != dNormal && s.Dest != dFieldResult) || s.Hidden)
      return;
    // Control characters other than tab are dropped; line breaks inside a paragraph come from
    // \line as U+2028.
    if (u == 0 || (u < 0x20 && u != '\t'))
      return;
    // Surrogate halves, code points above U+10FFFF, U+2029 and the characters Qt uses for frame
    // and object markers (U+FDD0, U+FDD1, U+FFFC) become U+FFFD, so plain text cannot be taken for
    // such a marker or a paragraph end.
    if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC ||
        u == 0x2029)
      u = 0xFFFD;
    AddText(QString::fromUcs4(&u, 1));
  }

  // Appends to the text buffer; a change of target or character format first writes out what is
  // buffered, so each insertText call covers one run of equal format.
  void AddText(const QString& text) {
    TState& s = S();
    // Opens a table row when this text is the first content of a table paragraph.
    EnsureCell();
    QTextCharFormat f = s.Chr;
    // The first text of a page-number field result starts a fresh run, so FlushText marks exactly
    // that run as the field.
    if (s.PageField && !FFieldOpen) {
      FlushText(s.Target, s);
      FFieldOpen = true;
    }
    if (!FBuffer.isEmpty() && (FBufferTarget != s.Target || FBufferFormat != f))
      FlushText(FBufferTarget, s);
    FBufferTarget = s.Target;
    FBufferFormat = f;
    FBuffer += text;
  }

  // Writes the buffered run with its format at the cursor of FBufferTarget.
  void FlushText(int target, const TState& state) {
    Q_UNUSED(state);
    if (FBuffer.isEmpty())
      return;
    TTarget& t = FTargets[FBufferTarget];
    QTextCharFormat f = FBufferFormat;
    // A run opened as a page-number field gets a new field id, the page-number type and the first
    // page number from \pgnstarts; the flag is then cleared so only this run is marked.
    if (FFieldOpen) {
      f.setProperty(prop::FieldId, ++FFieldCount);
      f.setProperty(prop::FieldType, int(ftPageNumber));
      f.setProperty(prop::FieldData, FFirstPage);
      FFieldOpen = false;
    }
    t.Cur.insertText(FBuffer, f);
    t.Touched = true;
    FBuffer.clear();
    Q_UNUSED(target);
  }

  void Flush() { FlushText(FBufferTarget, S()); }

  // Paragraphs ------------------------------------------------------------------------------
  QTextBlockFormat BlockFormat(const TState& s) const {
    QTextBlockFormat b = s.Blk;
    QList<TTabStop> tabs = s.Tabs;
    SetTabStops(b, tabs);
    if (s.Frame) {
      b.setProperty(prop::FrameStyle, s.Frame);
      b.setProperty(prop::FrameDistance, s.FrameDistance);
    }
    return b;
  }

  // Sets the format of the paragraph at the cursor and hooks it into a list. A list paragraph
  // joins the target's current list when the type matches and the block directly follows the
  // list's last item, otherwise it starts a new list; e.g. three \pndec paragraphs in a row form
  // one decimal list, but a plain paragraph between them resets t.List, so the next one starts a
  // new list.
  void ApplyParagraph(TTarget& t, const TState& s) {
    QTextBlockFormat b = BlockFormat(s);
    if (t.PageBreak) {
      b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      t.PageBreak = false;
    }
    t.Cur.setBlockFormat(b);
    QTextBlock block = t.Cur.block();
    if (s.ListType) {
      if (t.List && t.ListType == s.ListType && t.List->count() > 0 &&
          t.List->item(t.List->count() - 1).next() == block) {
        t.List->add(block);
      } else {
        QTextListFormat lf;
        lf.setStyle(s.ListType == ltNumbers ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc);
        lf.setIndent(0);
        t.List = t.Cur.createList(lf);
        t.ListType = s.ListType;
      }
    } else {
      t.List = nullptr;
      t.ListType = 0;
    }
  }

  // Ends the current paragraph; the new block starts with the same paragraph and character format,
  // so properties carry on until \pard or \plain.
  void Paragraph() {
    TState& s = S();
    if (s.Dest != dNormal && s.Dest != dFieldResult)
      return;
    EnsureCell();
    Flush();
    TTarget& t = T();
    ApplyParagraph(t, s);
    t.Cur.insertBlock(BlockFormat(s), s.Chr);
    t.Touched = true;
  }

  void PageBreak() {
    TState& s = S();
    if (s.Dest != dNormal)
      return;
    TTarget& t = T();
    if (t.Table)
      return; // no page break inside a table cell
    Flush();
    // The break starts a new paragraph on the next page; an empty paragraph just takes the break.
    if (t.Cur.block().length() > 1) {
      ApplyParagraph(t, s);
      t.Cur.insertBlock(BlockFormat(s), s.Chr);
    }
    // Applied by the next ApplyParagraph, i.e. to the paragraph that now holds the cursor.
    t.PageBreak = true;
    t.Touched = true;
  }

  // Tables ----------------------------------------------------------------------------------
  void EnsureCell() {
    TState& s = S();
    if (s.Dest != dNormal && s.Dest != dFieldResult)
      return;
    TTarget& t = T();
    if (!s.InTable) {
      if (t.Table)
        LeaveTable(t);
      return;
    }
    if (t.Table && t.RowOpen) {
      if (t.PastLastCell) {
        // Text after the last cell mark of a row goes into the last cell.
        t.PastLastCell = false;
        Flush();
        t.Cur.insertText(QStringLiteral(" "));
      }
      return;
    }
    Flush();
    const int cols = std::clamp<int>(t.RowDef.size(), 1, TRtfReader::MaxColumns);
    if (t.Table && t.Table->columns() != cols)
      LeaveTable(t);
    if (!t.Table) {
      // The table follows the last paragraph: text not yet ended keeps its paragraph, and the
      // empty paragraph opened by the last paragraph end gives way to the table.
      const QTextBlock b = t.Cur.block();
      if (b.length() > 1) {
        ApplyParagraph(t, s);
      } else if (b.previous().isValid() && t.Doc->characterAt(b.position() - 1) == QChar::ParagraphSeparator &&
                 !QTextCursor(b.previous()).currentTable() && !t.PageBreak) {
        t.Cur.deletePreviousChar();
      }
      QTextTableFormat tf;
      // Table borders, spacing, padding and margins are zeroed, so only the cell formats from the
      // row definition draw borders and padding.
      tf.setBorder(0);
      tf.setCellSpacing(0);
      tf.setCellPadding(0);
      tf.setBorderCollapse(true);
      tf.setMargin(0);
      tf.setAlignment(Qt::AlignLeft);
      t.Table = t.Cur.insertTable(1, cols, tf);
      t.Row = 0;
    } else {
      t.Table->appendRows(1);
      t.Row = t.Table->rows() - 1;
    }
    t.Col = 0;
    t.RowOpen = true;
    t.PastLastCell = false;
    ApplyRowDef(t);
    t.Cur = t.Table->cellAt(t.Row, 0).firstCursorPosition();
    t.Touched = true;
  }

  // Column widths are the distances between successive right edges, starting from \trleft, at
  // least 15 twips: e.g. trleft 0 with cellx 2000 and 5000 gives 2000 and 3000. Widths and the
  // left margin are set only for the first row, so later rows share its widths, while borders,
  // shading, alignment and padding are set per cell.
  void ApplyRowDef(TTarget& t) {
    QTextTableFormat tf = t.Table->format();
    QList<QTextLength> widths;
    int left = t.RowLeft;
    for (int c = 0; c < t.Table->columns(); ++c) {
      const TCellDef def = c < t.RowDef.size() ? t.RowDef[c] : TCellDef{};
      const int w = std::clamp(def.Right - left, 15, MaxTwips);
      left = std::max(left, def.Right);
      widths << QTextLength(QTextLength::FixedLength, TwipsToPixels(w));
      QTextTableCell cell = t.Table->cellAt(t.Row, c);
      QTextTableCellFormat cf = cell.format().toTableCellFormat();
      for (int side = 0; side < 4; ++side)
        if (def.Borders[side] >= 0)
          SetCellBorder(cf, side, def.Borders[side]);
      // Colour index 0 and indexes outside the colour table leave the background unset.
      if (def.Back > 0 && def.Back < FColors.size() && FColors[def.Back].isValid())
        cf.setBackground(FColors[def.Back]);
      if (def.VAlign == 1)
        cf.setVerticalAlignment(QTextCharFormat::AlignMiddle);
      else if (def.VAlign == 2)
        cf.setVerticalAlignment(QTextCharFormat::AlignBottom);
      if (def.Pad[0] >= 0) cf.setLeftPadding(TwipsToPixels(def.Pad[0]));
      if (def.Pad[1] >= 0) cf.setTopPadding(TwipsToPixels(def.Pad[1]));
      if (def.Pad[2] >= 0) cf.setRightPadding(TwipsToPixels(def.Pad[2]));
      if (def.Pad[3] >= 0) cf.setBottomPadding(TwipsToPixels(def.Pad[3]));
      cell.setFormat(cf);
    }
    if (t.Row == 0) {
      tf.setColumnWidthConstraints(widths);
      // A negative \trleft is not applied as a margin.
      tf.setLeftMargin(TwipsToPixels(std::max(0, t.RowLeft)));
      t.Table->setFormat(tf);
    }
  }

  // Ends a cell: its last paragraph gets the state's paragraph format and the cursor moves to the
  // next cell.
  void Cell() {
    TState& s = S();
    if (s.Dest != dNormal)
      return;
    if (!s.InTable)
      s.InTable = true; // a cell mark outside \intbl still belongs to a table
    EnsureCell();
    Flush();
    TTarget& t = T();
    t.Cur.setBlockFormat(BlockFormat(s));
    // With two defined columns, the first \cell moves to column 1 and the second one stays there
    // and sets PastLastCell; text after it then goes into column 1 behind a space.
    if (t.Col + 1 < t.Table->columns()) {
      ++t.Col;
      t.Cur = t.Table->cellAt(t.Row, t.Col).firstCursorPosition();
    } else {
      // More cells than defined: the rest goes into the last cell.
      t.Cur = t.Table->cellAt(t.Row, t.Col).lastCursorPosition();
      t.PastLastCell = true;
    }
  }

  // Closes the row; the cursor waits at the end of the last cell until the next table text makes
  // EnsureCell append a row.
  void Row() {
    TTarget& t = T();
    if (S().Dest != dNormal || !t.Table)
      return;
    Flush();
    t.RowOpen = false;
    t.Cur = t.Table->cellAt(t.Row, t.Table->columns() - 1).lastCursorPosition();
  }

  // Moves the cursor just past the table and forgets the table; the row definition stays for a
  // later table.
  void LeaveTable(TTarget& t) {
    Flush();
    if (!t.Table)
      return;
    t.Cur = QTextCursor(t.Doc);
    t.Cur.setPosition(t.Table->lastPosition() + 1);
    t.Table = nullptr;
    t.RowOpen = false;
  }

  // Fonts and colours -----------------------------------------------------------------------
  void EndFontEntry() {
    if (FFontNumber >= 0) {
      QString name = FFontName.trimmed();
      if (name.endsWith(';'))
        name.chop(1);
      if (!name.isEmpty() && !FFonts.contains(FFontNumber))
        FFonts.insert(FFontNumber, name);
    }
    FFontName.clear();
  }

  // An unknown font number clears the family, so the default font is merged in at the end.
  void SetFont(int number) {
    if (FFonts.contains(number))
      S().Chr.setFontFamilies({FFonts.value(number)});
    else
      S().Chr.clearProperty(QTextFormat::FontFamilies);
  }

  // Text without a font of its own takes the document's default font.
  void ApplyDefaultFont() {
    // \deff picks the entry; nothing happens when it names no known font.
    const QString def = FFonts.value(FDefaultFont);
    if (def.isEmpty())
      return;
    QTextCharFormat m;
    m.setFontFamilies({def});
    for (auto& t : FTargets) {
      if (!t.Touched || t.Doc == &FDrop)
        continue;
      // Ranges are collected first and merged afterwards, since merging formats while walking
      // fragments can split or join the fragments being walked.
      QList<QPair<int, int>> ranges;
      for (QTextBlock b = t.Doc->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
          const QTextFragment frag = it.fragment();
          if (!frag.charFormat().hasProperty(QTextFormat::FontFamilies))
            ranges << qMakePair(frag.position(), frag.position() + frag.length());
        }
      }
      QTextCursor c(t.Doc);
      for (const auto& r : ranges) {
        c.setPosition(r.first);
        c.setPosition(r.second, QTextCursor::KeepAnchor);
        c.mergeCharFormat(m);
      }
    }
  }

  // Index 0 and out-of-range indexes give an invalid colour, which callers treat as clearing the
  // colour.
  QColor Color(long long index) const {
    if (index <= 0 || index >= FColors.size())
      return QColor();
    return FColors[static_cast<int>(index)];
  }

  // Pictures --------------------------------------------------------------------------------
  void PictureHex(char c) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (v < 0 || FPicture.Data.size() >= MaxPictureBytes)
      return;
    if (FPicture.HighNibble) {
      FPicture.Pending = static_cast<char>(v << 4);
      FPicture.HighNibble = false;
    } else {
      FPicture.Data.append(static_cast<char>(FPicture.Pending | v));
      FPicture.HighNibble = true;
    }
  }

  // Runs when the outermost picture group closes; the picture state is reset first, so a failed
  // decode leaves nothing behind. PNG and JPEG data load directly, DIB data gets a BMP file
  // header, and other kinds are dropped.
  void EndPicture() {
    TPicture p = FPicture;
    FPicture = TPicture();
    QImage image;
    if (p.Kind == "png" || p.Kind == "jpeg") {
      image.loadFromData(p.Data);
    } else if (p.Kind == "dib" && p.Data.size() > 40) {
      // A device-independent bitmap lacks the file header of a BMP file.
      QByteArray bmp("BM");
      // BMP file size: the 14-byte file header plus the DIB.
      const quint32 size = 14 + p.Data.size();
      quint32 headerSize = 0;
      std::memcpy(&headerSize, p.Data.constData(), 4);
      quint32 colors = 0;
      quint16 bits = 0;
      // Bit count sits at offset 14 and the palette colour count at offset 32 of a
      // BITMAPINFOHEADER.
      std::memcpy(&bits, p.Data.constData() + 14, 2);
      std::memcpy(&colors, p.Data.constData() + 32, 4);
      // A zero colour count with 8 or fewer bits means a full palette, e.g. 8 bits gives 256
      // entries.
      if (bits <= 8 && colors == 0)
        colors = 1u << bits;
      // Pixel data starts after the file header, the info header and 4 bytes per palette entry,
      // e.g. 14 + 40 + 256 * 4 = 1078; header size and colour count are capped so the offset stays
      // small.
      const quint32 offset = 14 + std::min<quint32>(headerSize, 1024) + std::min<quint32>(colors, 256) * 4;
      bmp.append(reinterpret_cast<const char*>(&size), 4);
      // Four reserved bytes.
      bmp.append(QByteArray(4, '\0'));
      bmp.append(reinterpret_cast<const char*>(&offset), 4);
      bmp.append(p.Data);
      image.loadFromData(bmp, "BMP");
    }
    if (image.isNull())
      return; // metafiles and bad data are left out
    // Size in twips: the image's own size or, when both are given, the goal size, then scaled by
    // the percent factors and capped at MaxTwips, e.g. goal 2880x1440 at 50% gives 1440x720.
    QSizeF size = ImageSizeTwips(image);
    if (p.GoalW > 0 && p.GoalH > 0)
      size = QSizeF(p.GoalW, p.GoalH);
    size = QSizeF(size.width() * std::clamp(p.ScaleX, 1, 1000) / 100.0,
                  size.height() * std::clamp(p.ScaleY, 1, 1000) / 100.0);
    size = QSizeF(std::min(size.width(), double(MaxTwips)), std::min(size.height(), double(MaxTwips)));
    EnsureCell();
    Flush();
    TTarget& t = T();
    QTextImageFormat f = AddImage(*t.Doc, image, size.width(), size.height());
    // The image keeps the baseline offset of the surrounding text.
    f.setProperty(prop::BaseLine, S().Chr.property(prop::BaseLine));
    t.Cur.insertImage(f);
    t.Touched = true;
  }

  // Control words ---------------------------------------------------------------------------
  void Destination(TDest d) {
    Flush();
    S().Dest = d;
  }

  void Word(const QByteArray& w, bool has, long long p) {
    TState& s = S();
    const bool ignorable = FIgnorable;
    FIgnorable = false;
    // Clamped to plus or minus 2 billion so int conversions cannot overflow.
    const int ip = static_cast<int>(std::clamp<long long>(p, -2000000000LL, 2000000000LL));

    // Destinations.
    if (w == "fonttbl") { Destination(dFontTable); return; }
    if (w == "colortbl") { Destination(dColorTable); return; }
    if (w == "pict") { Destination(dPicture); FPicture = TPicture(); return; }
    if (w == "shppict") { return; } // keep the picture inside
    if (w == "pn") { Destination(dListDef); return; }
    if (w == "fldinst") {
      Destination(dFieldInst);
      s.FieldDepth = static_cast<int>(FStack.size());
      FFieldInst[s.FieldDepth].clear();
      FCurrentFieldDepth = s.FieldDepth;
      return;
    }
    if (w == "fldrslt") {
      Destination(dFieldResult);
      // The result is a page-number field when the trimmed instruction of the latest \fldinst
      // starts with PAGE in any case, e.g. "page \* MERGEFORMAT".
      s.PageField = FFieldInst.value(FCurrentFieldDepth).trimmed().toUpper().startsWith("PAGE");
      return;
    }
    if (w == "field") { Flush(); return; }
    // A header or footer group replaces the whole state with a fresh one on target 1 or 2; when
    // the group closes, CloseGroup restores the body state.
    if (w == "header" || w == "headerl" || w == "headerr" || w == "headerf" || w == "footer" ||
        w == "footerl" || w == "footerr" || w == "footerf") {
      Flush();
      const bool header = w.startsWith("header");
      const bool first = w == "headerf" || w == "footerf";
      const int target = header ? 1 : 2;
      // \headerf and \footerf are skipped as well.
      if (first || FTargetsUsed[target]) {
        s.Dest = dSkip; // one header and one footer: the first one read wins
        return;
      }
      FTargetsUsed[target] = true;
      TState fresh;
      fresh.Chr = FDefaultChr;
      fresh.Target = target;
      s = fresh;
      return;
    }
    // These groups are dropped along with all their content.
    static const char* skipped[] = {"stylesheet", "info", "listtable", "listoverridetable", "revtbl",
                                    "rsidtbl", "generator", "xmlnstbl", "nonshppict", "themedata",
                                    "colorschememapping", "latentstyles", "datastore", "pntext",
                                    "pntxta", "pntxtb", "footnote", "annotation", "object", "nesttableprops",
                                    "listtext", "fonttbl_", "filetbl", "mmathPr", "bkmkstart", "bkmkend"};
    for (const char* k : skipped)
      if (w == k) {
        Destination(dSkip);
        return;
      }
    if (s.Dest == dSkip)
      return;

    // In the font table \f ends the previous entry and starts a new one; an unknown \* word skips
    // its subgroup and other words are ignored.
    if (s.Dest == dFontTable) {
      if (w == "f") {
        EndFontEntry();
        FFontNumber = ip;
      } else if (ignorable) {
        Destination(dSkip);
        S().Dest = dSkip;
      }
      return;
    }
    // Each colour word sets one channel, clamped to 0..255, and marks the entry as set.
    if (s.Dest == dColorTable) {
      if (w == "red") { FRed = std::clamp(ip, 0, 255); FColorSet = true; }
      else if (w == "green") { FGreen = std::clamp(ip, 0, 255); FColorSet = true; }
      else if (w == "blue") { FBlue = std::clamp(ip, 0, 255); FColorSet = true; }
      return;
    }
    // Bullets win over numbers: once \pnlvlblt is seen, \pnlvlbody or \pndec no longer change the
    // type.
    if (s.Dest == dListDef) {
      if (w == "pnlvlblt") s.ListType = ltBullets;
      else if ((w == "pnlvlbody" || w == "pndec") && s.ListType != ltBullets) s.ListType = ltNumbers;
      return;
    }
    // Metafiles get a kind of their own, but EndPicture loads only png, jpeg and dib.
    if (s.Dest == dPicture) {
      if (w == "pngblip") FPicture.Kind = "png";
      else if (w == "jpegblip") FPicture.Kind = "jpeg";
      else if (w == "dibitmap") FPicture.Kind = "dib";
      else if (w == "wmetafile" || w == "emfblip") FPicture.Kind = "meta";
      else if (w == "picw") FPicture.PicW = ClampTwips(p, 0);
      else if (w == "pich") FPicture.PicH = ClampTwips(p, 0);
      else if (w == "picwgoal") FPicture.GoalW = ClampTwips(p, 0);
      else if (w == "pichgoal") FPicture.GoalH = ClampTwips(p, 0);
      else if (w == "picscalex") FPicture.ScaleX = std::clamp(ip, 1, 1000);
      else if (w == "picscaley") FPicture.ScaleY = std::clamp(ip, 1, 1000);
      return;
    }

    // Unicode.
    if (w == "uc") { s.Uc = std::clamp(ip, 0, 10); return; }
    if (w == "u") {
      int v = ip;
      if (v < 0)
        v += 65536;
      v = std::clamp(v, 0, 0xFFFF);
      FUnicodeSkip = s.Uc;
      // Characters beyond 16 bits come as two halves.
      if (v >= 0xD800 && v <= 0xDBFF) {
        // The high half is kept until the low half arrives.
        FHighSurrogate = static_cast<char16_t>(v);
        return;
      }
      if (v >= 0xDC00 && v <= 0xDFFF && FHighSurrogate) {
        const char32_t full = 0x10000 + ((FHighSurrogate - 0xD800) << 10) + (v - 0xDC00);
        FHighSurrogate = 0;
        const int skip = FUnicodeSkip;
        FUnicodeSkip = 0;
        Unicode(full);
        FUnicodeSkip = skip;
        return;
      }
      FHighSurrogate = 0;
      const int skip = FUnicodeSkip;
      FUnicodeSkip = 0;
      Unicode(static_cast<char32_t>(v));
      FUnicodeSkip = skip;
      return;
    }
    // Any word reaching this point after \* makes the rest of its group skipped.
    if (ignorable) {
      Destination(dSkip);
      return;
    }

    // Document.
    if (w == "deff") { FDefaultFont = ip; return; }
    // Page words only take effect when the caller passed a page setup; otherwise they match
    // nothing further.
    if (FParts.Page) {
      TPageSetup& pg = *FParts.Page;
      // Paper from 1 to 22 inches; margins and header and footer distances up to 10 inches (14400
      // twips).
      if (w == "paperw") { pg.Width = ClampTwips(p, 1440, MaxTwips); return; }
      if (w == "paperh") { pg.Height = ClampTwips(p, 1440, MaxTwips); return; }
      if (w == "margl") { pg.MarginL = ClampTwips(p, 0, 14400); return; }
      if (w == "margr") { pg.MarginR = ClampTwips(p, 0, 14400); return; }
      if (w == "margt") { pg.MarginT = ClampTwips(p, 0, 14400); return; }
      if (w == "margb") { pg.MarginB = ClampTwips(p, 0, 14400); return; }
      if (w == "headery") { pg.HeaderDistance = ClampTwips(p, 0, 14400); return; }
      if (w == "footery") { pg.FooterDistance = ClampTwips(p, 0, 14400); return; }
      if (w == "pgnstarts") { pg.FirstPageNumber = std::clamp(ip, 0, 32767); FFirstPage = pg.FirstPageNumber; return; }
    }

    // Characters.
    QTextCharFormat& c = s.Chr;
    // A flag word with no parameter or a nonzero one turns on; \b0 turns off.
    const bool on = !has || p != 0;
    if (w == "plain") {
      c = FDefaultChr;
      s.Hidden = false;
      return;
    }
    if (w == "v") { s.Hidden = on; return; }
    if (w == "b") { c.setFontWeight(on ? QFont::Bold : QFont::Normal); return; }
    if (w == "i") { c.setFontItalic(on); return; }
    if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") { c.setFontUnderline(on); return; }
    if (w == "ulnone") { c.setFontUnderline(false); return; }
    if (w == "strike") { c.setFontStrikeOut(on); return; }
    // \fs counts half points: \fs24 gives 12 pt, and without a parameter 24 is used.
    if (w == "fs") { c.setFontPointSize(std::clamp(has ? p : 24, 2LL, 3276LL) / 2.0); return; }
    if (w == "f") { SetFont(ip); return; }
    if (w == "cf") {
      const QColor col = Color(p);
      if (col.isValid()) c.setForeground(col);
      else c.clearForeground();
      return;
    }
    if (w == "cb" || w == "highlight" || w == "chcbpat") {
      const QColor col = Color(p);
      if (col.isValid()) c.setBackground(col);
      else c.clearBackground();
      return;
    }
    if (w == "up" || w == "dn") {
      const int tw = ClampTwips((has ? p : 6) * 10, -14400, 14400) * (w == "dn" ? -1 : 1);
      if (tw == 0) {
        c.clearProperty(prop::BaseLine);
        c.setVerticalAlignment(QTextCharFormat::AlignNormal);
      } else {
        c.setProperty(prop::BaseLine, tw);
        const double pt = c.fontPointSize() > 0 ? c.fontPointSize() : 12.0;
        c.setBaselineOffset(tw / 20.0 / pt * 100.0);
      }
      return;
    }
    if (w == "super") { c.setVerticalAlignment(QTextCharFormat::AlignSuperScript); return; }
    if (w == "sub") { c.setVerticalAlignment(QTextCharFormat::AlignSubScript); return; }
    if (w == "nosupersub") { c.setVerticalAlignment(QTextCharFormat::AlignNormal); return; }

    // Special characters.
    if (w == "par") { Paragraph(); return; }
    if (w == "line") { Unicode(0x2028); return; }
    if (w == "tab") { Unicode('\t'); return; }
    if (w == "page") { PageBreak(); return; }
    if (w == "emdash") { Unicode(0x2014); return; }
    if (w == "endash") { Unicode(0x2013); return; }
    if (w == "bullet") { Unicode(0x2022); return; }
    if (w == "lquote") { Unicode(0x2018); return; }
    if (w == "rquote") { Unicode(0x2019); return; }
    if (w == "ldblquote") { Unicode(0x201C); return; }
    if (w == "rdblquote") { Unicode(0x201D); return; }
    // Inserts a page-number field run with placeholder text 1; PageField is set only for this
    // AddText call.
    if (w == "chpgn") { FFieldOpen = false; s.PageField = true; AddText(QStringLiteral("1")); s.PageField = false; return; }

    // Paragraphs.
    QTextBlockFormat& b = s.Blk;
    // Resets paragraph properties, tabs, borders, list type and table membership, after writing
    // out buffered text.
    if (w == "pard") {
      Flush();
      b = QTextBlockFormat();
      s.Tabs = QList<TTabStop>(TabSlots);
      s.TabCount = 0;
      s.PendingTabType = ttLeft;
      s.Frame = 0;
      s.FrameDistance = 0;
      s.ListType = 0;
      s.InTable = false;
      s.BorderSide = -1;
      return;
    }
    if (w == "ql") { b.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute); return; }
    if (w == "qr") { b.setAlignment(Qt::AlignRight | Qt::AlignAbsolute); return; }
    if (w == "qc") { b.setAlignment(Qt::AlignHCenter); return; }
    if (w == "qj") { b.setAlignment(Qt::AlignJustify); return; }
    if (w == "li") { b.setLeftMargin(TwipsToPixels(ClampTwips(p))); return; }
    if (w == "ri") { b.setRightMargin(TwipsToPixels(ClampTwips(p))); return; }
    if (w == "fi") { b.setTextIndent(TwipsToPixels(ClampTwips(p))); return; }
    if (w == "sb") { b.setTopMargin(TwipsToPixels(ClampTwips(p, 0))); return; }
    if (w == "sa") { b.setBottomMargin(TwipsToPixels(ClampTwips(p, 0))); return; }
    if (w == "sl") {
      // Exact or minimal line heights are not kept; a spacing above single is kept as added space.
      const int tw = ClampTwips(p < 0 ? -p : p, 0);
      const double pt = s.Chr.fontPointSize() > 0 ? s.Chr.fontPointSize() : 12.0;
      // Single spacing is taken as 1.15 times the font size: at 12 pt that is 276 twips, so \sl480
      // gives 204 twips of added height; within 20 twips of single nothing is set.
      const double extra = tw - pt * 20 * 1.15;
      if (extra > 20)
        b.setLineHeight(TwipsToPixels(extra), QTextBlockFormat::LineDistanceHeight);
      return;
    }
    if (w == "pagebb") { b.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore); return; }
    if (w == "tqr") { s.PendingTabType = ttRight; return; }
    if (w == "tqc") { s.PendingTabType = ttCenter; return; }
    if (w == "tqdec") { s.PendingTabType = ttDecimal; return; }
    // Each position fills the next tab slot with the pending alignment; positions of 0 or below
    // and tabs beyond TabSlots are dropped.
    if (w == "tx" || w == "tb") {
      if (s.TabCount < TabSlots && p > 0) {
        s.Tabs[s.TabCount].Pos = ClampTwips(p, 1);
        s.Tabs[s.TabCount].Type = s.PendingTabType;
        ++s.TabCount;
      }
      s.PendingTabType = ttLeft;
      return;
    }
    // Border words turn on frame sides, record the side in BorderSide and end any cell border, so
    // a following \brdrw no longer applies to a cell.
    if (w == "box") { s.Frame |= fsBox | fsLeft | fsRight | fsTop | fsBottom; s.BorderSide = 4; return; }
    if (w == "brdrl") { s.Frame |= fsLeft; s.BorderSide = 0; s.CellBorderSide = -1; return; }
    if (w == "brdrt") { s.Frame |= fsTop; s.BorderSide = 1; s.CellBorderSide = -1; return; }
    if (w == "brdrr") { s.Frame |= fsRight; s.BorderSide = 2; s.CellBorderSide = -1; return; }
    if (w == "brdrb") { s.Frame |= fsBottom; s.BorderSide = 3; s.CellBorderSide = -1; return; }
    if (w == "brsp") { s.FrameDistance = ClampTwips(p, 0, 1440); return; }
    // \ls without a \pn definition gives a bullet list.
    if (w == "ls") { if (!s.ListType) s.ListType = ltBullets; return; }

    // Tables.
    if (w == "intbl") { s.InTable = true; return; }
    // Starts a new row definition; cell words then accumulate in FCellDef until each \cellx closes
    // one.
    if (w == "trowd") {
      TTarget& t = T();
      t.RowDef.clear();
      t.RowLeft = 0;
      FCellDef = TCellDef();
      return;
    }
    if (w == "trleft") { T().RowLeft = ClampTwips(p, -MaxTwips, MaxTwips); return; }
    // Closes the cell definition with its right edge; definitions beyond MaxColumns are dropped
    // but FCellDef is still reset.
    if (w == "cellx") {
      TTarget& t = T();
      if (t.RowDef.size() < TRtfReader::MaxColumns) {
        FCellDef.Right = ClampTwips(p);
        t.RowDef << FCellDef;
      }
      FCellDef = TCellDef();
      s.CellBorderSide = -1;
      return;
    }
    // A cell border word gives that side a default width of 15 twips, which \brdrw may change and
    // \brdrnone clears.
    if (w == "clbrdrl") { s.CellBorderSide = 0; FCellDef.Borders[0] = 15; s.BorderSide = -1; return; }
    if (w == "clbrdrt") { s.CellBorderSide = 1; FCellDef.Borders[1] = 15; s.BorderSide = -1; return; }
    if (w == "clbrdrr") { s.CellBorderSide = 2; FCellDef.Borders[2] = 15; s.BorderSide = -1; return; }
    if (w == "clbrdrb") { s.CellBorderSide = 3; FCellDef.Borders[3] = 15; s.BorderSide = -1; return; }
    if (w == "brdrw") {
      if (s.CellBorderSide >= 0)
        FCellDef.Borders[s.CellBorderSide] = ClampTwips(p, 0, 1440);
      return;
    }
    if (w == "brdrnone" || w == "brdrnil") {
      if (s.CellBorderSide >= 0)
        FCellDef.Borders[s.CellBorderSide] = 0;
      return;
    }
    // The colour index is stored as read; ApplyRowDef checks its range.
    if (w == "clcbpat") { FCellDef.Back = ip; return; }
    if (w == "clvertalt") { FCellDef.VAlign = 0; return; }
    if (w == "clvertalc") { FCellDef.VAlign = 1; return; }
    if (w == "clvertalb") { FCellDef.VAlign = 2; return; }
    if (w == "clpadl") { FCellDef.Pad[0] = ClampTwips(p, 0, 1440); return; }
    if (w == "clpadt") { FCellDef.Pad[1] = ClampTwips(p, 0, 1440); return; }
    if (w == "clpadr") { FCellDef.Pad[2] = ClampTwips(p, 0, 1440); return; }
    if (w == "clpadb") { FCellDef.Pad[3] = ClampTwips(p, 0, 1440); return; }
    if (w == "cell" || w == "nestcell") { Cell(); return; }
    if (w == "row" || w == "nestrow") { Row(); return; }
  }

  // Finishes one target after parsing: writes any buffered text into it, closes an open table and,
  // for the body only, applies the format of the state left on the stack to the last paragraph.
  void FinishTarget(int index) {
    TTarget& t = FTargets[index];
    if (t.Doc == &FDrop)
      return;
    FBufferTarget = index;
    if (!FBuffer.isEmpty())
      FlushText(index, S());
    if (t.Table)
      LeaveTable(t);
    if (index == 0 && t.Cur.currentTable() == nullptr)
      ApplyParagraph(t, S());
  }

  const QByteArray& FIn;
  TDocumentParts FParts;
  // Throwaway document for header or footer content when the caller supplied none.
  QTextDocument FDrop;
  int FPos = 0;
  // Unbalanced braces inside a too-deep group; while nonzero, input is ignored except for \bin
  // lengths.
  int FSkipDepth = 0;
  // Set by \* and consumed by the next control word.
  bool FIgnorable = false;
  int FUnicodeSkip = 0;
  char16_t FHighSurrogate = 0;
  std::vector<TState> FStack;
  std::vector<TTarget> FTargets;
  // The body slot starts used; a header or footer slot is marked by its first group, so later ones
  // are skipped.
  bool FTargetsUsed[3] = {true, false, false};
  QTextCharFormat FDefaultChr;
  QMap<int, QString> FFonts;
  int FDefaultFont = 0;
  // Font number of the entry being read; -1 until the first \f.
  int FFontNumber = -1;
  QString FFontName;
  QList<QColor> FColors;
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  TCellDef FCellDef;
  TPicture FPicture;
  QMap<int, QString> FFieldInst;
  // Stack depth of the latest \fldinst, used by \fldrslt to find its instruction.
  int FCurrentFieldDepth = -1;
  // Set when the next written run is a page-number field result.
  bool FFieldOpen = false;
  int FFieldCount = 0;
  int FFirstPage = 1;
  // Pending text run with its format and target, written out by FlushText.
  QString FBuffer;
  QTextCharFormat FBufferFormat;
  int FBufferTarget = 0;
};

} // namespace

// True when the data starts with {\rtf after optional spaces, tabs and line breaks, e.g. "
// \r\n{\rtf1" passes.
bool TRtfReader::LooksLikeRtf(const QByteArray& bytes) {
  int i = 0;
  while (i < bytes.size() && (bytes[i] == ' ' || bytes[i] == '\r' || bytes[i] == '\n' || bytes[i] == '\t'))
    ++i;
  return bytes.mid(i, 5) == "{\\rtf";
}

// Fails with a message, before any document is cleared, when no main document is given or the data
// does not look like RTF; otherwise the default-constructed result is returned after parsing.
TRtfReader::TResult TRtfReader::Read(const QByteArray& rtf, const TDocumentParts& parts) {
  TResult result;
  if (!parts.Main)
    return {false, text::PlatformText(9556, "No document to read into.")};
  if (!LooksLikeRtf(rtf)) {
    result.Ok = false;
    result.Error = text::PlatformText(9557, "The data is not in RTF format.");
    return result;
  }
  TParser parser(rtf, parts);
  parser.Run();
  return result;
}

} // namespace zelvane::richtext
