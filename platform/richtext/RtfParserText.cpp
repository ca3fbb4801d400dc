// The RTF reader's parser: text, fonts, colours and character formats.
#include "platform/richtext/RtfParser.h"

#include "platform/text/Encoding.h"

#include <QTextBlock>

namespace zelvane::richtext {

void TRtfParser::Char(unsigned char c) {
  if (FUnicodeSkip > 0) {
    --FUnicodeSkip;
    return;
  }
  TState& s = S();
  if (s.Dest == dPicture) {
    PictureHex(static_cast<char>(c));
    return;
  }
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
  const QString u = zelvane::text::Windows1252ToUnicode(QByteArray(1, static_cast<char>(c)));
  Unicode(u.isEmpty() ? QChar(0xFFFD).unicode() : u.at(0).unicode());
}

// Routes each character by destination: a font name, a field instruction, or visible text. Hidden
// text and text in other destinations is dropped.
void TRtfParser::Unicode(char32_t u) {
  TState& s = S();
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
  if ((s.Dest != dNormal && s.Dest != dFieldResult) || s.Hidden)
    return;
  // Control characters other than tab are dropped.
  if (u == 0 || (u < 0x20 && u != '\t'))
    return;
  // Surrogates, values beyond Unicode and Qt's own separator and object characters (U+2029,
  // U+FFFC) become U+FFFD, so they cannot form stray paragraphs or images in the document.
  if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFDD0 || u == 0xFDD1 || u == 0xFFFC ||
      u == 0x2029)
    u = 0xFFFD;
  AddText(QString::fromUcs4(&u, 1));
}

// Text goes into the buffer as long as its format and target stay the same; any change writes the
// old run first.
void TRtfParser::AddText(const QString& text) {
  TState& s = S();
  EnsureCell();
  QTextCharFormat f = s.Chr;
  // The first text of a page field writes out the text before it, so the field result is a run of
  // its own, which FlushText then marks.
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

// The buffer is written into the target it was collected for. If a page field is open, the run
// gets a new field id, the page-number type and the first page number, and the field is then
// closed.
void TRtfParser::FlushText(int target, const TState& state) {
  Q_UNUSED(state);
  if (FBuffer.isEmpty())
    return;
  TTarget& t = FTargets[FBufferTarget];
  QTextCharFormat f = FBufferFormat;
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

void TRtfParser::Flush() { FlushText(FBufferTarget, S()); }

// The name is trimmed and loses its trailing ';'. Only the first definition of a font number is
// kept, and the collected name is always cleared.
void TRtfParser::EndFontEntry() {
  if (FFontNumber >= 0) {
    QString name = FFontName.trimmed();
    if (name.endsWith(';'))
      name.chop(1);
    if (!name.isEmpty() && !FFonts.contains(FFontNumber))
      FFonts.insert(FFontNumber, name);
  }
  FFontName.clear();
}

// An unknown font number clears the family, so ApplyDefaultFont later gives that text the default
// font.
void TRtfParser::SetFont(int number) {
  if (FFonts.contains(number))
    S().Chr.setFontFamilies({FFonts.value(number)});
  else
    S().Chr.clearProperty(QTextFormat::FontFamilies);
}

// Text without a font of its own takes the document's default font.
void TRtfParser::ApplyDefaultFont() {
  const QString def = FFonts.value(FDefaultFont);
  if (def.isEmpty())
    return;
  QTextCharFormat m;
  m.setFontFamilies({def});
  for (auto& t : FTargets) {
    if (!t.Touched || t.Doc == &FDrop)
      continue;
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

// Index 0 (automatic colour) and indexes outside the table give an invalid colour, which callers
// read as "use the default".
QColor TRtfParser::Color(long long index) const {
  if (index <= 0 || index >= FColors.size())
    return QColor();
  return FColors[static_cast<int>(index)];
}

// Character formats and special characters.
bool TRtfParser::CharacterWord(const QByteArray& w, bool has, long long p, int ip) {
  TState& s = S();
  QTextCharFormat& c = s.Chr;
  // A word with no parameter, or a nonzero one, turns the property on; for example, \b0 turns bold
  // off.
  const bool on = !has || p != 0;
  if (w == "plain") {
    c = FDefaultChr;
    s.Hidden = false;
    return true;
  }
  if (w == "v") { s.Hidden = on; return true; }
  if (w == "b") { c.setFontWeight(on ? QFont::Bold : QFont::Normal); return true; }
  if (w == "i") { c.setFontItalic(on); return true; }
  if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") { c.setFontUnderline(on); return true; }
  if (w == "ulnone") { c.setFontUnderline(false); return true; }
  if (w == "strike") { c.setFontStrikeOut(on); return true; }
  // The size is in half points: \fs24 gives 12 pt, and a missing parameter also gives 12 pt; the
  // range is 1 to 1638 pt.
  if (w == "fs") { c.setFontPointSize(std::clamp(has ? p : 24, 2LL, 3276LL) / 2.0); return true; }
  if (w == "f") { SetFont(ip); return true; }
  if (w == "cf") {
    const QColor col = Color(p);
    if (col.isValid()) c.setForeground(col);
    else c.clearForeground();
    return true;
  }
  if (w == "cb" || w == "highlight" || w == "chcbpat") {
    const QColor col = Color(p);
    if (col.isValid()) c.setBackground(col);
    else c.clearBackground();
    return true;
  }
  if (w == "up" || w == "dn") {
    // The value is in half points, so it is multiplied by 10 to get twips; a missing parameter
    // gives 60 twips. At 12 pt, 60 twips gives an offset of 60 / 20 / 12 * 100 = 25 percent; \dn
    // gives the negative.
    const int tw = ClampTwips((has ? p : 6) * 10, -14400, 14400) * (w == "dn" ? -1 : 1);
    if (tw == 0) {
      c.clearProperty(prop::BaseLine);
      c.setVerticalAlignment(QTextCharFormat::AlignNormal);
    } else {
      c.setProperty(prop::BaseLine, tw);
      const double pt = c.fontPointSize() > 0 ? c.fontPointSize() : 12.0;
      c.setBaselineOffset(tw / 20.0 / pt * 100.0);
    }
    return true;
  }
  if (w == "super") { c.setVerticalAlignment(QTextCharFormat::AlignSuperScript); return true; }
  if (w == "sub") { c.setVerticalAlignment(QTextCharFormat::AlignSubScript); return true; }
  if (w == "nosupersub") { c.setVerticalAlignment(QTextCharFormat::AlignNormal); return true; }

  // Special characters.
  if (w == "par") { Paragraph(); return true; }
  if (w == "line") { Unicode(0x2028); return true; }
  if (w == "tab") { Unicode('\t'); return true; }
  if (w == "page") { PageBreak(); return true; }
  if (w == "emdash") { Unicode(0x2014); return true; }
  if (w == "endash") { Unicode(0x2013); return true; }
  if (w == "bullet") { Unicode(0x2022); return true; }
  if (w == "lquote") { Unicode(0x2018); return true; }
  if (w == "rquote") { Unicode(0x2019); return true; }
  if (w == "ldblquote") { Unicode(0x201C); return true; }
  if (w == "rdblquote") { Unicode(0x201D); return true; }
  // Inserts "1" as a page-number field run, with the field flag set only while it is added.
  if (w == "chpgn") { FFieldOpen = false; s.PageField = true; AddText(QStringLiteral("1")); s.PageField = false; return true; }
  return false;
}

} // namespace zelvane::richtext
