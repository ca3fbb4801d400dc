// Text, selection and format properties of the rich-text document.
#include "TestApp.h"
#include "platform/richtext/RichTextDocument.h"

#include <QTextBlock>
#include <gtest/gtest.h>

using namespace zelvane::richtext;

namespace {

class DocumentTest : public ::testing::Test {
protected:
  void SetUp() override { test::EnsureApp(); }
  TRichTextDocument doc;
};

} // namespace

// Line ends split paragraphs, and \f also ends one and reads back as \r\n, while ~ and \v stay in
// the text. The four blocks are "Titre", an empty one, "un~deux\vfin" and "page2\ttab".
TEST_F(DocumentTest, ControlCharactersOfInsertedText) {
  doc.SetSelText("Titre\r\n\r\nun~deux");
  doc.SetSelStart(TRichTextDocument::EndPosition);
  doc.SetSelText("\vfin\fpage2\ttab");
  EXPECT_EQ(doc.Text(), "Titre\r\n\r\nun~deux\vfin\r\npage2\ttab");
  EXPECT_EQ(doc.Main()->blockCount(), 4);
  // The page break starts the paragraph that follows it on a new page.
  EXPECT_EQ(doc.Main()->lastBlock().blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_AlwaysBefore);
  EXPECT_EQ(doc.CurrentPages(), 2);
}

TEST_F(DocumentTest, PositionsCountParagraphEndsAsTwoCharacters) {
  doc.SetSelText("abc\r\ndef\r\n");
  EXPECT_EQ(doc.TextLength(), 10);
  EXPECT_EQ(doc.SelStart(), 10);
  // Two characters back from the start of the empty paragraph is the end of "def".
  doc.SetSelStart(doc.SelStart() - 2);
  doc.SetSelText(" ");
  EXPECT_EQ(doc.Text(), "abc\r\ndef \r\n");
  // The middle of a paragraph end reads as its start.
  doc.SetSelStart(4);
  EXPECT_EQ(doc.SelStart(), 3);
  doc.SetSelStart(5);
  // From 5, three characters span exactly "def".
  doc.SetSelLength(3);
  EXPECT_EQ(doc.SelText(), "def");
}

TEST_F(DocumentTest, OutOfRangeSelectionIsClamped) {
  doc.SetSelText("hello");
  const struct {
    int start, length, expStart, expLength;
  } cases[] = {
      {TRichTextDocument::EndPosition, 0, 5, 0},
      {-3, 2, 0, 2},
      {0, 65535, 0, 5},
      {0, 65000, 0, 5},
      {2, -4, 2, 0},
      {4, TRichTextDocument::EndPosition, 4, 1},
  };
  // The start is clamped to 0 through 5 first, then the length to what is left after it: from 4
  // only one character remains, and a negative length gives an empty selection.
  for (const auto& c : cases) {
    doc.SetSelStart(c.start);
    doc.SetSelLength(c.length);
    EXPECT_EQ(doc.SelStart(), c.expStart) << c.start << "," << c.length;
    EXPECT_EQ(doc.SelLength(), c.expLength) << c.start << "," << c.length;
  }
}

// Formats set with an empty selection apply to the text inserted after them. Each SetSelText
// leaves the caret after what it inserted, so the second run follows the first.
TEST_F(DocumentTest, CharacterFormatHoldsForTextInsertedAfter) {
  doc.SetFontName("Times New Roman");
  doc.SetFontSize(14);
  doc.SetFontBold(1);
  doc.SetForeColor(0x000080); // Windows red is 0x0000FF; 0x80 is maroon
  doc.SetSelText("gras");
  doc.SetFontBold(0);
  doc.SetFontItalic(1);
  doc.SetSelText(" italique");
  // Position 1 falls inside "gras", and 7 inside " italique", which starts at 4.
  doc.SetSelStart(1);
  EXPECT_EQ(doc.FontBold(), 1);
  EXPECT_EQ(doc.FontItalic(), 0);
  EXPECT_EQ(doc.FontSize(), 14);
  EXPECT_EQ(doc.FontName(), "Times New Roman");
  EXPECT_EQ(doc.ForeColor(), 0x000080);
  doc.SetSelStart(7);
  EXPECT_EQ(doc.FontBold(), 0);
  EXPECT_EQ(doc.FontItalic(), 1);
}

TEST_F(DocumentTest, FormatOfASelectionChangesOnlyTheSelection) {
  doc.SetSelText("un deux trois");
  doc.SetSelStart(3);
  doc.SetSelLength(4);
  doc.SetFontUnderline(1);
  doc.SetTextBkColor(12632256);
  EXPECT_EQ(doc.FontUnderline(), 1);
  EXPECT_EQ(doc.TextBkColor(), 12632256);
  // Collapsing the selection makes each caret read one character's format: 1 is in "un", 9 in
  // "trois" and 5 in "deux".
  doc.SetSelLength(0);
  doc.SetSelStart(1);
  EXPECT_EQ(doc.FontUnderline(), 0);
  doc.SetSelStart(9);
  EXPECT_EQ(doc.FontUnderline(), 0);
  doc.SetSelStart(5);
  EXPECT_EQ(doc.FontUnderline(), 1);
}

TEST_F(DocumentTest, ParagraphPropertiesKeepTheirTwips) {
  doc.SetSelText("a\r\nb");
  const struct {
    const char* name;
    void (TRichTextDocument::*set)(int);
    int (TRichTextDocument::*get)() const;
    int value;
  } cases[] = {
      {"IndentL", &TRichTextDocument::SetIndentL, &TRichTextDocument::IndentL, 283},
      {"IndentR", &TRichTextDocument::SetIndentR, &TRichTextDocument::IndentR, 566},
      {"IndentT", &TRichTextDocument::SetIndentT, &TRichTextDocument::IndentT, 198},
      {"IndentB", &TRichTextDocument::SetIndentB, &TRichTextDocument::IndentB, 200},
      {"IndentFL", &TRichTextDocument::SetIndentFL, &TRichTextDocument::IndentFL, -3400},
      {"LineSpacingT", &TRichTextDocument::SetLineSpacingT, &TRichTextDocument::LineSpacingT, 284},
      {"FrameDistance", &TRichTextDocument::SetFrameDistance, &TRichTextDocument::FrameDistance, 100},
      {"Alignment", &TRichTextDocument::SetAlignment, &TRichTextDocument::Alignment, alJustify},
      {"Alignment", &TRichTextDocument::SetAlignment, &TRichTextDocument::Alignment, alRight},
      {"Alignment", &TRichTextDocument::SetAlignment, &TRichTextDocument::Alignment, alCenter},
  };
  // Each setter acts on the paragraph at the caret, which is "b" after the insertion. Every twips
  // value, including a negative first-line indent, reads back unchanged; Alignment is set three
  // times and ends centred.
  for (const auto& c : cases) {
    (doc.*c.set)(c.value);
    EXPECT_EQ((doc.*c.get)(), c.value) << c.name;
  }
  // Only the paragraph at the caret changed.
  doc.SetSelStart(0);
  EXPECT_EQ(doc.IndentL(), 0);
  EXPECT_EQ(doc.Alignment(), alLeft);
  // A new paragraph keeps the format of the one it was split from.
  doc.SetSelStart(TRichTextDocument::EndPosition);
  doc.SetSelText("\r\nc");
  EXPECT_EQ(doc.IndentL(), 283);
}

TEST_F(DocumentTest, FrameStyleAddsAndRemovesSides) {
  doc.SetSelText("x");
  const struct {
    int set, expected;
  } steps[] = {
      {3840, 0},                                        // clears every side
      {143, fsBox | fsLeft | fsRight | fsTop | fsBottom}, // frame around the paragraph
      {2048, fsBox | fsLeft | fsRight | fsTop},          // bottom line removed
      {3840, 0},
      {8, fsBottom},                                     // line under a header
      {4, fsBottom | fsTop},
      {1024, fsBottom},
  };
  // The low byte of each value adds sides and bits 8 to 11 remove them: 2048 removes bit 8, the
  // bottom line, and 1024 removes bit 4, the top line that 4 added. Clearing every side with 3840
  // also drops the box.
  for (const auto& s : steps) {
    doc.SetFrameStyle(s.set);
    EXPECT_EQ(doc.FrameStyle(), s.expected) << s.set;
  }
}

TEST_F(DocumentTest, TabStopsBySlot) {
  doc.SetSelText("a\tb\tc");
  // Slots are numbered from 1; slot 2 is set before slot 1 and keeps the default left type.
  doc.SetTabCurrent(2);
  doc.SetTabPos(4500);
  doc.SetTabCurrent(1);
  doc.SetTabPos(3700);
  doc.SetTabType(ttRight);
  EXPECT_EQ(doc.TabPos(), 3700);
  EXPECT_EQ(doc.TabType(), ttRight);
  doc.SetTabCurrent(2);
  EXPECT_EQ(doc.TabPos(), 4500);
  EXPECT_EQ(doc.TabType(), ttLeft);
  const QList<QTextOption::Tab> tabs = doc.Main()->firstBlock().blockFormat().tabPositions();
  ASSERT_EQ(tabs.size(), 2);
  EXPECT_LT(tabs[0].position, tabs[1].position); // sorted for the layout
  // Clearing the 14 slots from the last leaves none.
  for (int n = 14; n >= 1; --n) {
    doc.SetTabCurrent(n);
    doc.SetTabPos(0);
  }
  // With no slot left above 0, the Qt tab list is empty.
  EXPECT_TRUE(doc.Main()->firstBlock().blockFormat().tabPositions().isEmpty());
}

TEST_F(DocumentTest, ListTypes) {
  doc.SetSelText("un\r\ndeux");
  doc.SetListType(ltBullets);
  EXPECT_EQ(doc.ListType(), ltBullets);
  // The paragraph split from a bulleted one stays bulleted; ltNone then acts on "trois" only, and
  // "un" at position 0 was never in the list.
  doc.SetSelText("\r\ntrois");
  EXPECT_EQ(doc.ListType(), ltBullets); // a new paragraph stays in the list
  doc.SetListType(ltNone);
  EXPECT_EQ(doc.ListType(), ltNone);
  doc.SetSelStart(0);
  EXPECT_EQ(doc.ListType(), ltNone);
  doc.SetListType(ltNumbers);
  EXPECT_EQ(doc.ListType(), ltNumbers);
}

TEST_F(DocumentTest, EventsOnTextAndPositionChanges) {
  int changed = 0, moved = 0;
  QObject::connect(&doc, &TRichTextDocument::Changed, [&] { ++changed; });
  QObject::connect(&doc, &TRichTextDocument::PosChange, [&] { ++moved; });
  doc.SetSelText("abc");
  EXPECT_GE(changed, 1);
  // Counting from here leaves out the caret moves made by the insertion.
  const int before = moved;
  doc.SetSelStart(1);
  EXPECT_GT(moved, before);
}

TEST_F(DocumentTest, UndoCanBeSwitchedOff) {
  doc.SetSelText("abc");
  doc.Undo();
  EXPECT_EQ(doc.Text(), "");
  doc.SetUndoEnabled(false);
  doc.SetSelText("xyz");
  // With undo off, the insertion leaves nothing to undo, so the text stays.
  doc.Undo();
  EXPECT_EQ(doc.Text(), "xyz");
}

TEST_F(DocumentTest, FindSelectsTheTextFromAPosition) {
  doc.SetSelText("Fin du texte\r\nMéthode DCF\r\nFin");
  // Offsets count each \r\n as two: "Fin du texte" takes 0 to 11, "Méthode DCF" 14 to 24, and the
  // last "Fin" starts at 27. Starting at 1 skips the match at 0, and the search ignores case
  // unless the third argument is true.
  EXPECT_EQ(doc.RichTextFind("fin", 1), 27);
  EXPECT_EQ(doc.SelText(), "Fin");
  EXPECT_EQ(doc.RichTextFind("absent"), -1);
  EXPECT_EQ(doc.RichTextFind("fin", 0, true), -1) << "case kept";
  EXPECT_EQ(doc.RichTextFind("Fin", 1, true), 27);
}

TEST_F(DocumentTest, ClearKeepsHeaderAndPage) {
  doc.SetPageMarginT(1134);
  doc.RichTextSelectPart(ptHeader);
  doc.SetSelText("entete");
  doc.RichTextSelectPart(ptMainText);
  doc.SetSelText("corps");
  // Clear empties the main text only; the top margin and the header text stay.
  doc.RichTextClear();
  EXPECT_EQ(doc.Text(), "");
  EXPECT_EQ(doc.PageMarginT(), 1134);
  doc.RichTextSelectPart(ptHeader);
  EXPECT_EQ(doc.Text(), "entete");
}

TEST_F(DocumentTest, PlainAndRtfSelectionRoundTrip) {
  doc.SetFontBold(1);
  doc.SetSelText("gras");
  doc.SetFontBold(0);
  doc.SetSelText(" normal");
  doc.SetSelStart(0);
  // A length past the end selects up to the end, here all eleven characters.
  doc.SetSelLength(65535);
  const QByteArray rtf = doc.RTFSelText();
  TRichTextDocument other;
  other.SetSelText("[]");
  other.SetSelStart(1);
  // Inserted at 1, inside "[]": position 2 falls in "gras", and 8 in " normal", which starts at 5.
  other.SetRTFSelText(rtf);
  EXPECT_EQ(other.Text(), "[gras normal]");
  other.SetSelStart(2);
  EXPECT_EQ(other.FontBold(), 1);
  other.SetSelStart(8);
  EXPECT_EQ(other.FontBold(), 0);
}

TEST_F(DocumentTest, ClipboardCopyAndPaste) {
  doc.SetSelText("copie");
  doc.SetSelStart(0);
  doc.SetSelLength(5);
  doc.SetFontItalic(1);
  // As the text shows, 2 leaves it unchanged, 3 inserts at the caret what 2 took, and 1 removes
  // the selection. Position 7 lies in the pasted copy, so the italic travelled with it.
  doc.RichTextClipboard(2);
  doc.SetSelStart(TRichTextDocument::EndPosition);
  doc.RichTextClipboard(3);
  EXPECT_EQ(doc.Text(), "copiecopie");
  doc.SetSelStart(7);
  EXPECT_EQ(doc.FontItalic(), 1);
  doc.SetSelStart(0);
  doc.SetSelLength(5);
  doc.RichTextClipboard(1);
  EXPECT_EQ(doc.Text(), "copie");
}

TEST_F(DocumentTest, ReadOnlyRefusesClipboardChanges) {
  doc.SetSelText("abc");
  doc.SetReadOnly(true);
  doc.SetSelStart(0);
  doc.SetSelLength(3);
  // The code that removed the selection in the previous test leaves the text as it was while the
  // document is read-only.
  doc.RichTextClipboard(1);
  EXPECT_EQ(doc.Text(), "abc");
}
