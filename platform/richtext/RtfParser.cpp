// The RTF reader's parser: groups, control words and their dispatch by role.
#include "platform/richtext/RtfParser.h"

#include "platform/richtext/RtfReader.h"

namespace zelvane::richtext {

// Slot 0 is the main text, 1 the header and 2 the footer; a header or footer the parts lack is
// pointed at FDrop, so writes to it need no special case anywhere else.
void TRtfParser::Run() {
  FTargets.resize(3);
  FTargets[0].Doc = FParts.Main;
  // FDrop's content is thrown away, so it keeps no undo history.
  FDrop.setUndoRedoEnabled(false);
  FTargets[1].Doc = FParts.Header ? FParts.Header : &FDrop;
  FTargets[2].Doc = FParts.Footer ? FParts.Footer : &FDrop;
  for (auto& t : FTargets) {
    // Each document is emptied so that the read replaces its content; the cursor is made after the
    // clear and starts at position 0.
    t.Doc->clear();
    t.Cur = QTextCursor(t.Doc);
  }
  // 12 pt is the format that \plain returns to; the root state starts from it as well.
  FDefaultChr.setFontPointSize(12);
  TState root;
  root.Chr = FDefaultChr;
  // The root state is never popped (CloseGroup stops at one entry), so S() always has a state to
  // return.
  FStack.push_back(root);
  Parse();
  // The buffer and open tables must be finished before ApplyDefaultFont walks the fragments;
  // otherwise the last run of text would miss the default font.
  for (int i = 0; i < 3; ++i)
    FinishTarget(i);
  ApplyDefaultFont();
}

void TRtfParser::Parse() {
  const int n = FIn.size();
  // Control words and symbols advance FPos past their own name and parameter, so each turn of this
  // loop starts at a fresh token.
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

void TRtfParser::OpenGroup() {
  // Past MaxDepth, no state is pushed; FSkipDepth only counts braces so the matching closes are
  // used up. Once skipping has begun, inner groups are counted the same way.
  if (FSkipDepth > 0 || static_cast<int>(FStack.size()) >= TRtfReader::MaxDepth) {
    ++FSkipDepth; // too deep or inside a skipped group: count braces only
    return;
  }
  // A new group starts as a copy of its parent's state; FIgnorable is cleared because \* only
  // counts as the first word of the group it is in.
  FStack.push_back(FStack.back());
  FIgnorable = false;
}

void TRtfParser::CloseGroup() {
  if (FSkipDepth > 0) {
    --FSkipDepth;
    return;
  }
  if (FStack.size() <= 1)
    return; // stray closing brace
  // Each end-of-destination step below fires only when the parent has a different destination. For
  // example, in {\fonttbl{\f0 Arial;}} the inner brace leaves the parent still in the font table,
  // so the entry is not ended twice; the outer brace ends the last entry.
  const TState closing = FStack.back();
  FStack.pop_back();
  if (closing.Dest == dListDef && S().Dest != dListDef)
    S().ListType = closing.ListType; // the list definition holds for the paragraph
  if (closing.Dest == dPicture && S().Dest != dPicture)
    EndPicture();
  if (closing.Dest == dFontTable && S().Dest != dFontTable)
    EndFontEntry();
  // The field instruction is trimmed once its group has ended, so \fldrslt can test its start.
  if (closing.Dest == dFieldInst && S().Dest != dFieldInst)
    FFieldInst[closing.FieldDepth] = FFieldInst.value(closing.FieldDepth).trimmed();
  // Text collected in a text group, or before a change of target, is written before the parent's
  // state takes over again.
  if (closing.Dest == dNormal || closing.Dest == dFieldResult || closing.Target != S().Target)
    Flush();
  if (closing.Target != S().Target) {
    // End of a header or footer: its last paragraph keeps the format it had.
    TTarget& t = FTargets[closing.Target];
    // A header or footer has no \par after its last paragraph, so any open table is closed and the
    // group's paragraph format is applied here.
    if (t.Table)
      LeaveTable(t);
    ApplyParagraph(t, closing);
  }
}

// Reads an optional '-' and then digits; has is false when there are no digits, even if a '-' was
// used up. For example, "\fs24" gives 24, and "\b" gives 0 with has false.
long long TRtfParser::ReadNumber(bool& has) {
  has = false;
  bool neg = false;
  if (FPos < FIn.size() && FIn[FPos] == '-') {
    neg = true;
    ++FPos;
  }
  long long v = 0;
  int digits = 0;
  while (FPos < FIn.size() && FIn[FPos] >= '0' && FIn[FPos] <= '9') {
    // Growth stops once the value reaches 10^11, so a long run of digits cannot overflow; the
    // extra digits are still used up.
    if (v < 100000000000LL)
      v = v * 10 + (FIn[FPos] - '0');
    ++digits;
    ++FPos;
  }
  has = digits > 0;
  return neg ? -v : v;
}

void TRtfParser::ControlWord() {
  if (FPos >= FIn.size())
    return;
  const char c = FIn[FPos];
  // A backslash followed by a non-letter is a control symbol such as \' or \{.
  if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
    ++FPos;
    ControlSymbol(c);
    return;
  }
  const int start = FPos;
  // Names are cut at 32 letters; any letters left over are read as plain text.
  while (FPos < FIn.size() && FPos - start < 32 &&
         ((FIn[FPos] >= 'a' && FIn[FPos] <= 'z') || (FIn[FPos] >= 'A' && FIn[FPos] <= 'Z')))
    ++FPos;
  const QByteArray word = FIn.mid(start, FPos - start);
  bool has = false;
  const long long param = ReadNumber(has);
  // One space after a control word only ends the word and is not text.
  if (FPos < FIn.size() && FIn[FPos] == ' ')
    ++FPos;
  // \bin is followed by N raw bytes that may contain braces or backslashes. They are always jumped
  // over, even in skipped groups, and the length is clamped to the bytes that remain. Only picture
  // data under MaxPictureBytes is kept.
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

void TRtfParser::ControlSymbol(char c) {
  if (c == '\'') {
    // If fewer than two bytes remain, the rest of the input is used up.
    if (FPos + 2 > FIn.size()) {
      FPos = FIn.size();
      return;
    }
    bool ok = false;
    const int v = FIn.mid(FPos, 2).toInt(&ok, 16);
    FPos += 2;
    if (FSkipDepth > 0 || !ok)
      return;
    Char(static_cast<unsigned char>(v));
    return;
  }
  if (FSkipDepth > 0)
    return;
  switch (c) {
  // Marks the next control word as an ignorable destination; Word skips it if the word is unknown.
  case '*': FIgnorable = true; return;
  case '\\': case '{': case '}': Char(static_cast<unsigned char>(c)); return;
  // \~ is a non-breaking space, \_ a non-breaking hyphen, and \- an optional hyphen that is
  // dropped.
  case '~': Unicode(0x00A0); return;
  case '_': Unicode(0x2011); return;
  case '-': return;
  case '\r': case '\n': Paragraph(); return;
  case '\t': Unicode('\t'); return;
  default: return;
  }
}

// Text buffered under the old destination is written before the switch, so it is not lost or moved
// into the new destination.
void TRtfParser::Destination(TDest d) {
  Flush();
  S().Dest = d;
}

void TRtfParser::Word(const QByteArray& w, bool has, long long p) {
  TState& s = S();
  const bool ignorable = FIgnorable;
  FIgnorable = false;
  // ip is the parameter clamped to int range for the setters that take an int.
  const int ip = static_cast<int>(std::clamp<long long>(p, -2000000000LL, 2000000000LL));

  // Destinations.
  if (w == "fonttbl") { Destination(dFontTable); return; }
  if (w == "colortbl") { Destination(dColorTable); return; }
  if (w == "pict") { Destination(dPicture); FPicture = TPicture(); return; }
  if (w == "shppict") { return; } // keep the picture inside
  if (w == "pn") { Destination(dListDef); return; }
  if (w == "fldinst") {
    Destination(dFieldInst);
    // The stack depth tells this field's group level apart from those of nested fields;
    // FCurrentFieldDepth lets the \fldrslt that follows find this instruction.
    s.FieldDepth = static_cast<int>(FStack.size());
    FFieldInst[s.FieldDepth].clear();
    FCurrentFieldDepth = s.FieldDepth;
    return;
  }
  if (w == "fldrslt") {
    Destination(dFieldResult);
    // For example, an instruction of " page \* MERGEFORMAT" trims and uppercases to text starting
    // with "PAGE", so the result text becomes a page-number field.
    s.PageField = FFieldInst.value(FCurrentFieldDepth).trimmed().toUpper().startsWith("PAGE");
    return;
  }
  if (w == "field") { Flush(); return; }
  if (w == "header" || w == "headerl" || w == "headerr" || w == "headerf" || w == "footer" ||
      w == "footerl" || w == "footerr" || w == "footerf") {
    Flush();
    const bool header = w.startsWith("header");
    const bool first = w == "headerf" || w == "footerf";
    const int target = header ? 1 : 2;
    // \headerf and \footerf are always skipped, and so is every header or footer after the first
    // of its kind.
    if (first || FTargetsUsed[target]) {
      s.Dest = dSkip; // one header and one footer: the first one read wins
      return;
    }
    FTargetsUsed[target] = true;
    // The group's state is replaced with a fresh one, so formats from the main text do not carry
    // into the header or footer. The changed Target later makes CloseGroup finish it.
    TState fresh;
    fresh.Chr = FDefaultChr;
    fresh.Target = target;
    s = fresh;
    return;
  }
  static const char* skipped[] = {"stylesheet", "info", "listtable", "listoverridetable", "revtbl",
                                  "rsidtbl", "generator", "xmlnstbl", "nonshppict", "themedata",
                                  "colorschememapping", "latentstyles", "datastore", "pntext",
                                  "pntxta", "pntxtb", "footnote", "annotation", "object", "nesttableprops",
                                  "listtext", "fonttbl_", "filetbl", "mmathPr", "bkmkstart", "bkmkend"};
  // The content of these destinations is dropped along with any groups inside them.
  for (const char* k : skipped)
    if (w == k) {
      Destination(dSkip);
      return;
    }
  if (s.Dest == dSkip)
    return;

  if (s.Dest == dFontTable) {
    // \f starts a new font entry and ends the one before it; ignorable subgroups are skipped so
    // their text does not join the font name.
    if (w == "f") {
      EndFontEntry();
      FFontNumber = ip;
    } else if (ignorable) {
      Destination(dSkip);
      S().Dest = dSkip;
    }
    return;
  }
  if (s.Dest == dColorTable) {
    // Components are kept until the ';' handled in Char; an entry with no component becomes an
    // invalid colour, meaning "default".
    if (w == "red") { FRed = std::clamp(ip, 0, 255); FColorSet = true; }
    else if (w == "green") { FGreen = std::clamp(ip, 0, 255); FColorSet = true; }
    else if (w == "blue") { FBlue = std::clamp(ip, 0, 255); FColorSet = true; }
    return;
  }
  if (s.Dest == dListDef) {
    // Once \pnlvlblt has made the list bullets, later number words do not change it.
    if (w == "pnlvlblt") s.ListType = ltBullets;
    else if ((w == "pnlvlbody" || w == "pndec") && s.ListType != ltBullets) s.ListType = ltNumbers;
    return;
  }
  if (s.Dest == dPicture) {
    PictureWord(w, p, ip);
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
  // An unknown word after \* starts a skipped destination.
  if (ignorable) {
    Destination(dSkip);
    return;
  }

  // Each handler returns true when it claims the word; an unknown word that none of them claims is
  // ignored.
  if (DocumentWord(w, p, ip))
    return;
  if (CharacterWord(w, has, p, ip))
    return;
  if (ParagraphWord(w, p))
    return;
  TableWord(w, p, ip);
}

// The document's default font and page setup.
bool TRtfParser::DocumentWord(const QByteArray& w, long long p, int ip) {
  // Paper size is at least 1440 twips (one inch); margins and header or footer distances are 0 to
  // 14400. Page words are only read when the parts have a page setup.
  if (w == "deff") { FDefaultFont = ip; return true; }
  if (FParts.Page) {
    TPageSetup& pg = *FParts.Page;
    if (w == "paperw") { pg.Width = ClampTwips(p, 1440, MaxTwips); return true; }
    if (w == "paperh") { pg.Height = ClampTwips(p, 1440, MaxTwips); return true; }
    if (w == "margl") { pg.MarginL = ClampTwips(p, 0, 14400); return true; }
    if (w == "margr") { pg.MarginR = ClampTwips(p, 0, 14400); return true; }
    if (w == "margt") { pg.MarginT = ClampTwips(p, 0, 14400); return true; }
    if (w == "margb") { pg.MarginB = ClampTwips(p, 0, 14400); return true; }
    if (w == "headery") { pg.HeaderDistance = ClampTwips(p, 0, 14400); return true; }
    if (w == "footery") { pg.FooterDistance = ClampTwips(p, 0, 14400); return true; }
    // The start number is also kept in FFirstPage, the value given to page-number fields.
    if (w == "pgnstarts") { pg.FirstPageNumber = std::clamp(ip, 0, 32767); FFirstPage = pg.FirstPageNumber; return true; }
  }
  return false;
}

void TRtfParser::FinishTarget(int index) {
  TTarget& t = FTargets[index];
  // A target writing into FDrop needs no finishing.
  if (t.Doc == &FDrop)
    return;
  FBufferTarget = index;
  if (!FBuffer.isEmpty())
    FlushText(index, S());
  if (t.Table)
    LeaveTable(t);
  // Only the main text is given its last paragraph format here, and only when the cursor is not
  // inside a table; header and footer got theirs when their group closed.
  if (index == 0 && t.Cur.currentTable() == nullptr)
    ApplyParagraph(t, S());
}

} // namespace zelvane::richtext
