// RTF reading and writing, the own format and files.
#include "TestApp.h"
#include "platform/richtext/NativeFormat.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RtfReader.h"
#include "platform/richtext/RtfWriter.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextTable>
#include <gtest/gtest.h>

using namespace zelvane::richtext;

int FuzzRtf(const uint8_t* data, size_t size);

namespace {

QByteArray ReadFile(const QString& name) {
  QFile f(name);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// A document with some of everything: formats, a list, tabs, a frame, a table, a picture,
// a header with a page-number field.
void Fill(TRichTextDocument& doc) {
  doc.SetPageMarginL(1134);
  doc.SetPageMarginT(1417);
  doc.SetFontName("Arial");
  doc.SetFontSize(11);
  doc.SetAlignment(alCenter);
  doc.SetFontBold(1);
  doc.SetForeColor(0x800000); // navy
  doc.SetSelText("Titre");
  doc.SetFontBold(0);
  doc.SetForeColor(0);
  doc.SetSelText("\r\n");
  doc.SetAlignment(alJustify);
  doc.SetIndentL(283);
  doc.SetIndentFL(-283);
  doc.SetTabCurrent(1);
  doc.SetTabPos(283);
  doc.SetFontItalic(1);
  doc.SetSelText("Définition");
  doc.SetFontItalic(0);
  doc.SetSelText(" texte\tavec tab~\v€ 1 234,5\r\n");
  doc.SetIndentL(0);
  doc.SetIndentFL(0);
  doc.SetTabPos(0);
  doc.SetAlignment(alLeft);
  doc.SetListType(ltBullets);
  doc.SetSelText("point\r\n");
  doc.SetListType(ltNone);
  doc.SetFrameStyle(143);
  doc.SetFrameDistance(100);
  doc.SetSelText("encadré\r\n");
  doc.SetFrameStyle(3840);
  const int t = doc.RichTextInsertTable(2, 2, -1);
  doc.SetRichTextCellAttribute(t, 0, 0, caAllBorders, 15);
  doc.SetRichTextCellAttribute(t, 1, 0, caBackColor, 12632256);
  doc.SetRichTextCellAttribute(t, 0, 1, caWidth, 3000);
  doc.SetRichTextCellAttribute(t, 2, 2, caVertAlign, 1);
  doc.SetRichTextCellText(t, 1, 1, "Période");
  doc.SetRichTextCellText(t, 1, 2, "Valeur");
  doc.SetRichTextCellText(t, 2, 1, "2024");
  doc.SetRichTextCellText(t, 2, 2, "12,5 %");
  doc.SetSelStart(TRichTextDocument::EndPosition);
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(Qt::red);
  doc.InsertImage(image, -1, 50, 200);
  doc.SetSelText("\r\nfin");
  doc.SetHeaderFooter(hfHeader | hfFooter);
  doc.RichTextSelectPart(ptHeader);
  doc.SetSelText("Page ");
  doc.RichTextInsertField("Page");
  doc.SetRichTextFieldType(ftPageNumber);
  doc.SetRichTextFieldData(3);
  doc.RichTextSelectPart(ptFooter);
  doc.SetSelText("pied");
  doc.RichTextSelectPart(ptMainText);
}

} // namespace

TEST(RtfWriter, CharacterFormatShape) {
  TRichTextDocument doc;
  doc.SetFontName("Verdana");
  doc.SetFontSize(10);
  doc.SetForeColor(0x0000FF);
  doc.SetSelText("Le ratio mesure");
  doc.SetForeColor(0);
  doc.SetSelText(" la marge");
  const QByteArray rtf = TRtfWriter::Write(*doc.Main());
  // Font 0 is the first text's font, colour 1 the first text's colour.
  EXPECT_TRUE(rtf.contains("{\\f0\\fnil Verdana;}")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("{\\colortbl;\\red255\\green0\\blue0;")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\plain\\f0\\fs20\\cf1 Le ratio mesure")) << rtf.constData();
  EXPECT_TRUE(rtf.contains("\\plain\\f0\\fs20\\cf2  la marge")) << rtf.constData();
}

// A table that starts a page (a report's repeated heading) starts it in the RTF too: its first
// paragraph carries the break, the rows after it do not.
// "Avant", then a table of two rows ("Exercice", "Ventes") ending the text: the table's id.
int TextThenTable(TRichTextDocument& doc) {
  test::EnsureApp();
  doc.SetSelText("Avant");
  doc.SetSelStart(TRichTextDocument::EndPosition);
  const int id = doc.RichTextInsertTable(2, 2);
  doc.SetRichTextCellText(id, 1, 1, "Exercice");
  doc.SetRichTextCellText(id, 2, 1, "Ventes");
  return id;
}

TEST(RtfWriter, TableStartingAPageCarriesTheBreak) {
  TRichTextDocument doc;
  const int id = TextThenTable(doc);
  QTextTable* table = doc.Table(id);
  QTextTableFormat f = table->format();
  f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  table->setFormat(f);
  const QByteArray rtf = TRtfWriter::Write(*doc.Main());
  EXPECT_EQ(rtf.count("\\pagebb"), 1) << rtf.constData();
  const qsizetype brk = rtf.indexOf("\\pagebb");
  EXPECT_LT(rtf.indexOf("\\trowd"), brk);
  EXPECT_LT(brk, rtf.indexOf("Exercice"));
}

// Between a table and a table that starts a page, the empty paragraph takes the break: a word
// processor gives it a line, which under a table filling its page would make a blank page.
TEST(RtfWriter, EmptyParagraphAboveATableStartingAPageTakesTheBreak) {
  test::EnsureApp();
  TRichTextDocument doc;
  doc.SetSelStart(TRichTextDocument::EndPosition);
  const int first = doc.RichTextInsertTable(2, 2);
  doc.SetRichTextCellText(first, 2, 1, "Terrains");
  doc.SetSelStart(TRichTextDocument::EndPosition);
  const int second = doc.RichTextInsertTable(1, 2);
  doc.SetRichTextCellText(second, 1, 1, "Exercice");
  QTextTable* table = doc.Table(second);
  QTextTableFormat f = table->format();
  f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
  table->setFormat(f);
  // The tables stand one paragraph apart.
  const QTextBlock between = doc.Main()->findBlock(doc.Table(first)->lastPosition() + 1);
  ASSERT_EQ(between.length(), 1);
  ASSERT_EQ(between.next().position(), table->firstPosition());
  const QByteArray rtf = TRtfWriter::Write(*doc.Main());
  EXPECT_EQ(rtf.count("\\pagebb"), 1) << rtf.constData();
  const qsizetype brk = rtf.indexOf("\\pagebb");
  EXPECT_LT(rtf.indexOf("Terrains"), brk);
  EXPECT_LT(rtf.lastIndexOf("\\row", brk), brk); // after the first table's rows
  EXPECT_LT(brk, rtf.indexOf("\\trowd", brk));   // before the second table
  // That paragraph is one point high: no word processor gives it a line of its own.
  EXPECT_TRUE(rtf.mid(brk, rtf.indexOf("\\trowd", brk) - brk).contains("\\sl-20")) << rtf.constData();
  // Read back, the page still breaks once, before the second table's heading.
  TRichTextDocument read;
  ASSERT_TRUE(read.RichTextLoadFromMemory(rtf));
  const QString plain = read.Main()->toPlainText();
  ASSERT_TRUE(plain.contains(QStringLiteral("Exercice")));
  int breaks = 0;
  for (QTextBlock b = read.Main()->begin(); b.isValid(); b = b.next())
    breaks += (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
  for (QTextFrame* frame : read.Main()->rootFrame()->childFrames())
    breaks += (frame->frameFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ? 1 : 0;
  EXPECT_EQ(breaks, 1);
}

// The paragraph a text ends with under its last table holds a hidden space only: a word processor
// then gives it no room, where a table filling its last page would push it onto a blank page.
// Hidden text reads back as nothing.
TEST(RtfWriter, ParagraphUnderTheLastTableTakesNoRoom) {
  TRichTextDocument doc;
  TextThenTable(doc);
  const QByteArray rtf = TRtfWriter::Write(*doc.Main());
  const qsizetype last = rtf.lastIndexOf("\\row");
  ASSERT_GT(last, 0);
  const QByteArray tail = rtf.mid(last + 4);
  const qsizetype hidden = tail.indexOf("\\v ");
  ASSERT_GE(hidden, 0) << tail.constData();
  EXPECT_EQ(tail.mid(hidden + 3).trimmed(), QByteArray("}")) << tail.constData();
  TRichTextDocument read;
  ASSERT_TRUE(read.RichTextLoadFromMemory(rtf));
  EXPECT_EQ(read.Main()->lastBlock().text(), QString());
  EXPECT_EQ(read.Main()->toPlainText().simplified(), QStringLiteral("Avant Exercice Ventes"));
  ASSERT_TRUE(read.RichTextLoadFromMemory("{\\rtf1\\ansi Vu {\\v cach\\'e9 }fin\\v  sous\\v0 , \\v rien\\plain  lu}"));
  EXPECT_EQ(read.Main()->toPlainText(), QStringLiteral("Vu fin,  lu"));
}

TEST(RtfWriter, OutputIsWellFormed) {
  // What word processors need: balanced groups, one header, and rows whose cell marks match
  // their cell definitions.
  TRichTextDocument doc;
  Fill(doc);
  const QByteArray rtf = TRtfWriter::Write(doc.Parts());
  int depth = 0;
  for (int i = 0; i < rtf.size(); ++i) {
    if (rtf[i] == '\\') {
      ++i; // an escaped character never opens or closes a group
      continue;
    }
    if (rtf[i] == '{')
      ++depth;
    else if (rtf[i] == '}')
      --depth;
    if (i > 0 && i < rtf.size() - 3) {
      EXPECT_GE(depth, 1) << "group closed early at " << i;
    }
  }
  EXPECT_EQ(depth, 0);
  EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
  EXPECT_EQ(rtf.count("{\\header "), 1);
  EXPECT_EQ(rtf.count("{\\footer "), 1);
  const QRegularExpression row(QStringLiteral("\\\\trowd(.*?)\\\\row"), QRegularExpression::DotMatchesEverythingOption);
  int rows = 0;
  for (auto it = row.globalMatch(QString::fromLatin1(rtf)); it.hasNext(); ++rows) {
    const QString body = it.next().captured(1);
    EXPECT_EQ(body.count("\\cellx"), body.count(QRegularExpression("\\\\cell(?!x)"))) << body.toStdString();
  }
  EXPECT_EQ(rows, 2);
}

TEST(RtfWriter, DefinitionSizeAndColourEditsReadBack) {
  // What the note does to a definition: the two size digits after "\plain\f0\fs" replaced by
  // a smaller size followed by "\i", and "\cf1" removed for black and white.
  TRichTextDocument def;
  def.SetFontSize(10);
  def.SetForeColor(0x008000);
  def.SetSelText("Définition du facteur");
  QByteArray rtf = TRtfWriter::Write(*def.Main());
  const QByteArray key = "\\plain\\f0\\fs";
  for (int at = rtf.indexOf(key); at >= 0; at = rtf.indexOf(key, at + 1))
    rtf.replace(at + key.size(), 2, "16\\i");
  rtf.replace("\\cf1", "");
  TRichTextDocument note;
  note.SetSelText("avant ");
  note.SetRTFSelText(rtf);
  note.SetSelStart(8);
  EXPECT_EQ(note.FontSize(), 8);
  EXPECT_EQ(note.FontItalic(), 1);
  EXPECT_EQ(note.ForeColor(), 0);
  EXPECT_EQ(note.Text(), "avant Définition du facteur");
}

TEST(RtfRoundTrip, EverythingReadsBack) {
  TRichTextDocument doc;
  Fill(doc);
  TRichTextDocument back;
  ASSERT_TRUE(back.RichTextLoadFromMemory(TRtfWriter::Write(doc.Parts())));
  EXPECT_EQ(back.Text(), doc.Text());
  EXPECT_EQ(back.Page(), doc.Page());
  // Formats at a few places.
  back.SetSelStart(1);
  EXPECT_EQ(back.FontBold(), 1);
  EXPECT_EQ(back.ForeColor(), 0x800000);
  EXPECT_EQ(back.Alignment(), alCenter);
  back.SetSelStart(9);
  EXPECT_EQ(back.FontItalic(), 1);
  EXPECT_EQ(back.IndentL(), 283);
  EXPECT_EQ(back.IndentFL(), -283);
  EXPECT_EQ(back.Alignment(), alJustify);
  EXPECT_EQ(back.TabPos(), 283);
  back.SetSelStart(back.Text().indexOf("point") + 1);
  EXPECT_EQ(back.ListType(), ltBullets);
  back.SetSelStart(back.Text().indexOf("encadr") + 1);
  EXPECT_EQ(back.FrameStyle() & 0x0F, 0x0F);
  EXPECT_EQ(back.FrameDistance(), 100);
  // The table.
  back.SetSelStart(back.Text().indexOf("Valeur"));
  const TCellPosition cell = back.RichTextCellAtInput();
  ASSERT_NE(cell.Table, 0);
  EXPECT_EQ(back.RichTextCellText(cell.Table, 2, 2), "12,5 %");
  EXPECT_EQ(back.RichTextCellAttribute(cell.Table, 1, 1, caWidth), 3000);
  EXPECT_EQ(back.RichTextCellAttribute(cell.Table, 1, 2, caBackColor), 12632256);
  EXPECT_EQ(back.RichTextCellAttribute(cell.Table, 2, 1, caBackColor), 16777215);
  EXPECT_EQ(back.RichTextCellAttribute(cell.Table, 2, 2, caAllBorders), 15);
  EXPECT_EQ(back.RichTextCellAttribute(cell.Table, 2, 2, caVertAlign), 1);
  // The picture at its scale.
  back.SetSelStart(back.Text().indexOf(QChar(0xFFFC)));
  back.SetSelLength(1);
  EXPECT_EQ(back.ObjectScaleX(), 50);
  EXPECT_EQ(back.ObjectScaleY(), 200);
  // Header with its page field, footer.
  EXPECT_EQ(back.HeaderFooter(), hfHeader | hfFooter);
  back.RichTextSelectPart(ptHeader);
  EXPECT_EQ(back.Text(), "Page Page");
  back.RichTextSelectPart(ptFooter);
  EXPECT_EQ(back.Text(), "pied");
}

TEST(OwnFormat, FaithfulRoundTrip) {
  TRichTextDocument doc;
  Fill(doc);
  const QByteArray saved = doc.RichTextSaveToMemory();
  TRichTextDocument back;
  ASSERT_TRUE(back.RichTextLoadFromMemory(saved));
  // Saving again gives the same bytes, and the same RTF.
  EXPECT_EQ(back.RichTextSaveToMemory(), saved);
  EXPECT_EQ(TRtfWriter::Write(back.Parts()), TRtfWriter::Write(doc.Parts()));
  back.SetSelStart(9);
  EXPECT_EQ(back.TabPos(), 283);
  EXPECT_EQ(back.Main()->findBlockByNumber(1).blockFormat().tabPositions().size(), 1);
  back.RichTextSelectPart(ptHeader);
  back.SetFieldCurrent(1);
  EXPECT_EQ(back.RichTextFieldType(), ftPageNumber);
  EXPECT_EQ(back.RichTextFieldData(), 3);
}

TEST(OwnFormat, DamagedDataLeavesTheDocument) {
  TRichTextDocument doc;
  Fill(doc);
  const QByteArray saved = doc.RichTextSaveToMemory();
  TRichTextDocument target;
  target.SetSelText("garder");
  int errors = 0;
  QObject::connect(&target, &TRichTextDocument::Error, [&] { ++errors; });
  for (const QByteArray& bad : {saved.left(saved.size() / 2), saved.left(12), QByteArray("ZVRTDOC"),
                                QByteArray("n'importe quoi"), QByteArray()}) {
    EXPECT_FALSE(target.RichTextLoadFromMemory(bad));
    EXPECT_EQ(target.Text(), "garder");
  }
  EXPECT_EQ(errors, 5);
  // A corrupted byte in the middle gives an error or a document, never a crash.
  for (int i = 20; i < saved.size(); i += 97) {
    QByteArray damaged = saved;
    damaged[i] = static_cast<char>(damaged[i] ^ 0x5A);
    TRichTextDocument d;
    d.RichTextLoadFromMemory(damaged);
  }
}

TEST(RtfReader, CommonWordProcessorInput) {
  const QByteArray rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\froman\\fcharset0 Times New Roman;}{\\f1\\fswiss Arial;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;}{\\*\\generator Writer;}{\\stylesheet{\\s1 Normal;}}"
      "{\\info{\\title x}}\\paperw11906\\paperh16838\\margl1418\\margr1418\\margt1134\\margb1134"
      "\\viewkind4\\uc1\\pard\\sa200\\sl276\\slmult1\\f1\\fs22 caf\\'e9 \\u8364? {\\b gras}\\cf1  rouge\\cf0\\par"
      "{\\*\\unknowndest ignor\\'e9}\\pard\\qc\\page centr\\'e9\\par}";
  TRichTextDocument doc;
  ASSERT_TRUE(doc.RichTextLoadFromMemory(rtf));
  EXPECT_EQ(doc.Text(), "café € gras rouge\r\ncentré\r\n");
  EXPECT_EQ(doc.PageMarginL(), 1418);
  EXPECT_EQ(doc.CurrentPages(), 2);
  doc.SetSelStart(1);
  EXPECT_EQ(doc.FontName(), "Arial");
  EXPECT_EQ(doc.FontSize(), 11);
  doc.SetSelStart(9);
  EXPECT_EQ(doc.FontBold(), 1);
  doc.SetSelStart(13);
  EXPECT_EQ(doc.FontBold(), 0);
  EXPECT_EQ(doc.ForeColor(), 0x0000FF);
  doc.SetSelStart(20);
  EXPECT_EQ(doc.Alignment(), alCenter);
}

TEST(RtfReader, CharactersBeyondWindows1252SurviveTheRoundTrip) {
  TRichTextDocument doc;
  const QString text = QString::fromUtf8("Zürich – ≥ 10 % Ω 😀 {x} \\ fin");
  doc.SetSelText(text);
  TRichTextDocument back;
  ASSERT_TRUE(back.RichTextLoadFromMemory(TRtfWriter::Write(doc.Parts())));
  EXPECT_EQ(back.Text(), text);
}

TEST(RtfReader, HostileInputNeverCrashes) {
  QByteArray deep = "{\\rtf1 ";
  for (int i = 0; i < 5000; ++i)
    deep += "{\\b ";
  deep += "profond";
  QByteArray wide = "{\\rtf1\\trowd";
  for (int i = 0; i < 200; ++i)
    wide += "\\cellx" + QByteArray::number(100 * (i + 1));
  wide += "\\pard\\intbl a\\cell b\\cell\\row}";
  const struct {
    const char* name;
    QByteArray data;
    const char* text; // expected text, or null when only survival matters
  } cases[] = {
      {"unbalanced close", "{\\rtf1 a}}}}b\\par}", nullptr},
      {"unclosed", "{\\rtf1 {{{\\b texte", "texte"},
      {"deep nesting", deep, nullptr},
      {"huge numbers", "{\\rtf1\\fs99999999999999999999\\li-99999999999999\\paperw999999999999 x\\par}", "x\r\n"},
      {"huge \\bin", "{\\rtf1{\\pict\\bin999999999999 abc}}", nullptr},
      {"bad picture", "{\\rtf1 a{\\pict\\pngblip zz00ffgg}b}", "ab"},
      {"truncated hex", "{\\rtf1 \\'e", nullptr},
      {"cells without rows", "{\\rtf1 a\\cell b\\cell\\row c\\intbl\\cell}", nullptr},
      {"too many columns", wide, nullptr},
      {"row without cells", "{\\rtf1\\trowd\\row\\intbl\\row x}", nullptr},
      {"unicode surrogate", "{\\rtf1\\u-10000?\\u55296?x}", nullptr},
      {"frame marks", "{\\rtf1 a\\u65020?\\u-1072?b\\u8233?}", nullptr},
      {"nested header", "{\\rtf1{\\header{\\footer{\\header x}}}y}", nullptr},
      {"field in table", "{\\rtf1\\trowd\\cellx100\\intbl{\\field{\\*\\fldinst PAGE}{\\fldrslt 1}}\\cell\\row}", nullptr},
      {"page break in cell", "{\\rtf1\\trowd\\cellx100\\intbl a\\page b\\cell\\row}", nullptr},
  };
  for (const auto& c : cases) {
    TRichTextDocument doc;
    doc.RichTextLoadFromMemory(c.data);
    if (c.text) {
      EXPECT_EQ(doc.Text(), QString::fromUtf8(c.text)) << c.name;
    }
    // The result can still be written, saved and paginated.
    TRichTextDocument again;
    EXPECT_TRUE(again.RichTextLoadFromMemory(TRtfWriter::Write(doc.Parts()))) << c.name;
    EXPECT_TRUE(again.RichTextLoadFromMemory(doc.RichTextSaveToMemory())) << c.name;
    EXPECT_GE(doc.CurrentPages(), 1) << c.name;
  }
}

TEST(RtfReader, FuzzCorpusStillReads) {
  // Inputs found by fuzzing the reader, kept as regression cases.
  const QDir dir(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/rtf_fuzzer"));
  const QStringList files = dir.entryList(QDir::Files);
  ASSERT_FALSE(files.isEmpty());
  for (const QString& name : files) {
    const QByteArray data = ReadFile(dir.filePath(name));
    QTextDocument main, header, footer;
    TPageSetup page;
    TDocumentParts parts{&main, &header, &footer, &page};
    TRtfReader::Read(data, parts);
    QString error;
    QTextDocument copy;
    TDocumentParts second{&copy, nullptr, nullptr, nullptr};
    TRtfReader::Read(TRtfWriter::Write(parts), second);
    TNativeFormat::Load(TNativeFormat::Save(parts), second, error);
    SUCCEED() << name.toStdString();
  }
}

TEST(Files, SaveFormatsAndFailures) {
  QTemporaryDir dir;
  TRichTextDocument doc;
  Fill(doc);
  const struct {
    int format;
    const char* name;
    const char* head;
  } cases[] = {{sfRtf, "note.rtf", "{\\rtf1"}, {sfWordDocument, "note.doc", "{\\rtf1"},
               {sfPdf, "note.pdf", "%PDF"}, {sfNative, "note.txw", "ZVRTDOC"}};
  for (const auto& c : cases) {
    const QString file = dir.filePath(c.name);
    ASSERT_TRUE(doc.RichTextSaveFile(file, c.format)) << c.name;
    EXPECT_TRUE(ReadFile(file).startsWith(c.head)) << c.name;
    if (c.format != sfPdf) {
      TRichTextDocument back;
      ASSERT_TRUE(back.RichTextLoadFile(file, c.format)) << c.name;
      EXPECT_EQ(back.Text(), doc.Text()) << c.name;
    }
  }
  // A folder that does not exist: failure reported, nothing left behind.
  int errors = 0;
  QObject::connect(&doc, &TRichTextDocument::Error, [&] { ++errors; });
  EXPECT_FALSE(doc.RichTextSaveFile(dir.filePath("absent/note.rtf"), sfRtf));
  EXPECT_FALSE(doc.RichTextSaveFile(dir.filePath("absent/note.pdf"), sfPdf));
  EXPECT_EQ(errors, 2);
  // A file that is not a document leaves the document as it was, and the file too.
  const QString junk = dir.filePath("junk.doc");
  QFile f(junk);
  f.open(QIODevice::WriteOnly);
  f.write("\xD0\xCF\x11\xE0 binary");
  f.close();
  const QString before = doc.Text();
  EXPECT_FALSE(doc.RichTextLoadFile(junk, sfWordDocument));
  EXPECT_EQ(doc.Text(), before);
  EXPECT_EQ(ReadFile(junk), QByteArray("\xD0\xCF\x11\xE0 binary"));
  EXPECT_FALSE(doc.LastError().isEmpty());
}

// The fuzz harness itself, built with the tests, over its seeds and the inputs it found.
TEST(RtfReader, FuzzHarnessReplaysItsCorpus) {
  zelvane::ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/fuzz-corpus/rtf_fuzzer"), FuzzRtf);
}
