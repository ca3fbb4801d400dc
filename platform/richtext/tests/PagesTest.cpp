// Pages, pagination, pictures, fields, header and footer, printing and PDF.
#include "TestApp.h"
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextButtonBar.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/richtext/RtfWriter.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPrinter>
#include <QComboBox>
#include <QToolButton>
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace zelvane::richtext;

namespace {

void LongText(TRichTextDocument& doc, int paragraphs) {
  doc.SetLockWindowUpdate(true);
  for (int i = 0; i < paragraphs; ++i)
    doc.SetSelText(QString("Paragraphe %1 : ligne de texte assez longue pour la page.\r\n").arg(i + 1));
  doc.SetLockWindowUpdate(false);
}

// Page number of a header in a document of n one-line pages.
QString PdfText(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

TEST(Pages, PaginationOfALongDocument) {
  TRichTextDocument doc;
  doc.SetPageHeight(16837);
  doc.SetPageMarginT(1134);
  doc.SetPageMarginB(1134);
  LongText(doc, 200);
  const int pages = doc.CurrentPages();
  // A 10-point line is about 230 twips: 14569 twips of body hold about 60 lines.
  EXPECT_GE(pages, 3);
  EXPECT_LE(pages, 5);
  // Larger margins give more pages, a forced break one more.
  doc.SetPageMarginT(4000);
  doc.SetPageMarginB(4000);
  const int more = doc.CurrentPages();
  EXPECT_GT(more, pages);
  doc.SetSelStart(0);
  doc.SetSelText("\f");
  EXPECT_EQ(doc.CurrentPages(), more + 1);
  // The first page is then empty but for the empty paragraph.
  EXPECT_EQ(doc.PageOfPosition(doc.Text().indexOf("Paragraphe 1 ")), 2);
}

TEST(Pages, StartOfEachPage) {
  TRichTextDocument doc;
  doc.SetSelText("un\fdeux\r\nencore\ftrois");
  ASSERT_EQ(doc.CurrentPages(), 3);
  EXPECT_EQ(doc.PageStart(1), 0);
  EXPECT_EQ(doc.PageStart(2), doc.Text().indexOf("deux"));
  EXPECT_EQ(doc.PageStart(3), doc.Text().indexOf("trois"));
  EXPECT_EQ(doc.PageStart(9), doc.TextLength());
}

TEST(Pages, PageSetupIsKeptSane) {
  TRichTextDocument doc;
  const struct {
    int width, height, left, right;
    int expWidth, expLeft, expRight;
  } cases[] = {
      {11905, 16837, 1134, 1134, 11905, 1134, 1134},
      {0, 0, 0, 0, 1440, 0, 0},                // a page is at least an inch
      {11905, 16837, 20000, 500, 11905, 10465, 0}, // margins leave an inch of body
      {99999999, 16837, 1134, 1134, 31680, 1134, 1134},
  };
  for (const auto& c : cases) {
    doc.SetPageWidth(c.width);
    doc.SetPageHeight(c.height);
    doc.SetPageMarginL(c.left);
    doc.SetPageMarginR(c.right);
    EXPECT_EQ(doc.PageWidth(), c.expWidth) << c.width;
    EXPECT_EQ(doc.PageMarginL(), c.expLeft) << c.left;
    EXPECT_EQ(doc.PageMarginR(), c.expRight) << c.right;
    EXPECT_GE(doc.Page().BodyWidth(), 1440);
  }
}

TEST(Pages, InputPositionStacksPages) {
  TRichTextDocument doc;
  doc.SetPageHeight(16837);
  doc.SetPageMarginT(1134);
  doc.SetPageMarginL(1000);
  doc.SetSelText("premier");
  QPoint p = doc.RichTextInputPosition();
  EXPECT_EQ(p.y(), 567 + 1134); // the first line starts at the top margin
  EXPECT_GT(p.x(), 1000);
  doc.SetSelText("\fsecond");
  p = doc.RichTextInputPosition();
  // The position within the current page, as the note computes it.
  const int y = p.y() - 567 - (doc.CurrentPages() - 1) * (doc.PageHeight() + 567);
  EXPECT_EQ(doc.CurrentPages(), 2);
  EXPECT_EQ(y, 1134);
}

TEST(Pictures, FromFilesAtAScale) {
  QTemporaryDir dir;
  QImage image(96, 48, QImage::Format_RGB32); // 1 x 0.5 inch at 96 per inch
  image.fill(Qt::blue);
  image.setDotsPerMeterX(qRound(96 / 0.0254));
  image.setDotsPerMeterY(qRound(96 / 0.0254));
  const struct {
    const char* name;
    const char* format;
    int sx, sy;
  } cases[] = {{"a.png", "PNG", 100, 100}, {"b.jpg", "JPEG", 50, 80}, {"c.bmp", "BMP", 200, 65}};
  TRichTextDocument doc;
  for (const auto& c : cases) {
    const QString file = dir.filePath(c.name);
    ASSERT_TRUE(image.save(file, c.format));
    doc.RichTextInsertPicture(file, -1, c.sx, c.sy);
    EXPECT_EQ(doc.ObjectScaleX(), c.sx) << c.name;
    EXPECT_EQ(doc.ObjectScaleY(), c.sy) << c.name;
  }
  // The last picture scaled again, as after a paste.
  doc.SetObjectScaleX(65);
  doc.SetObjectScaleY(65);
  EXPECT_EQ(doc.ObjectScaleX(), 65);
  EXPECT_EQ(doc.Text().count(QChar(0xFFFC)), 3);
  // A missing file: error event and exception, the text unchanged.
  int errors = 0;
  QObject::connect(&doc, &TRichTextDocument::Error, [&] { ++errors; });
  EXPECT_THROW(doc.RichTextInsertPicture(dir.filePath("absent.jpg"), -1, 100, 100), ERichTextError);
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(doc.Text().count(QChar(0xFFFC)), 3);
}

TEST(Fields, PageNumbersInHeaderAndFooter) {
  QTemporaryDir dir;
  TRichTextDocument doc;
  doc.SetHeaderFooter(hfHeader | hfFooter);
  doc.RichTextSelectPart(ptHeader);
  doc.SetSelText("Rapport Durand\tPage ");
  doc.RichTextInsertField("Page");
  doc.SetRichTextFieldType(ftPageNumber);
  doc.SetRichTextFieldData(5);
  doc.SetSelText(" suite");
  EXPECT_EQ(doc.Text(), "Rapport Durand\tPage Page suite");
  doc.RichTextSelectPart(ptFooter);
  doc.SetSelText("Pied de page");
  doc.RichTextSelectPart(ptMainText);
  EXPECT_EQ(doc.SelectedPart(), ptMainText);
  doc.SetSelText("Corps page un\fCorps page deux\fCorps page trois");
  ASSERT_EQ(doc.CurrentPages(), 3);
  const QString file = dir.filePath("note.pdf");
  ASSERT_TRUE(doc.RichTextSaveFile(file, sfPdf));
  const QString text = PdfText(file);
  EXPECT_TRUE(text.contains("Corps page deux")) << text.toStdString();
  // The field counts from its start number on each page.
  EXPECT_TRUE(text.contains(QRegularExpression("Page 5 suite"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression("Page 7 suite"))) << text.toStdString();
  EXPECT_FALSE(text.contains("Page Page")) << text.toStdString();
  EXPECT_EQ(text.count("Pied de page"), 3);
  // Without headers and footers only the body is written.
  doc.SetHeaderFooter(0);
  ASSERT_TRUE(doc.RichTextSaveFile(file, sfPdf));
  EXPECT_FALSE(PdfText(file).contains("Pied de page"));
}

// The first line of a page is written on that page only: not also, clipped, at the foot of the
// page before.
TEST(Pages, APageFirstLineIsWrittenOnce) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  QTemporaryDir dir;
  TRichTextDocument doc;
  doc.SetSelText("Début\r\n");
  for (int size = 8; size <= 16; ++size) {
    doc.SetSelText("\f");
    doc.SetFontSize(size);
    doc.SetFontBold(size % 2);
    doc.SetSelText(QString("Titre %1\r\n\r\n").arg(size));
    doc.SetFontSize(10);
    doc.SetSelText("Texte de la page.\r\n");
  }
  const QString file = dir.filePath("pages.pdf");
  ASSERT_TRUE(doc.RichTextSaveFile(file, sfPdf));
  const QString text = PdfText(file);
  for (int size = 8; size <= 16; ++size) EXPECT_EQ(text.count(QString("Titre %1").arg(size)), 1) << text.toStdString();
}

TEST(Fields, PartDistancesAndActivation) {
  TRichTextDocument doc;
  doc.SetRichTextPartDistance(ptHeader, 400);
  doc.SetRichTextPartDistance(ptFooter, -5);
  EXPECT_EQ(doc.RichTextPartDistance(ptHeader), 400);
  EXPECT_EQ(doc.RichTextPartDistance(ptFooter), 0);
  doc.RichTextPartActivate(ptFooter);
  EXPECT_EQ(doc.ActivePart(), ptFooter);
  doc.RichTextPartActivate(0);
  EXPECT_EQ(doc.ActivePart(), 0);
}

TEST(Printing, PageOnAPainterAndPrintDevice) {
  TRichTextDocument doc;
  doc.SetFontSize(20);
  doc.SetSelText("Premiere\fSeconde");
  QImage page(qRound(doc.Renderer().PageSize().width()), qRound(doc.Renderer().PageSize().height()),
              QImage::Format_RGB32);
  page.fill(Qt::white);
  {
    QPainter painter(&page);
    doc.SetPrintDevice(&painter);
    EXPECT_TRUE(doc.RichTextPrintPage(2));
    EXPECT_FALSE(doc.RichTextPrintPage(3));
    EXPECT_FALSE(doc.RichTextPrintPage(0));
    doc.SetPrintDevice(nullptr);
  }
  // Something was drawn inside the body of the page.
  bool ink = false;
  for (int y = 0; y < page.height() && !ink; ++y)
    for (int x = 0; x < page.width() && !ink; ++x)
      ink = page.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_TRUE(ink);
  EXPECT_FALSE(doc.RichTextPrintPage(1)); // no device
}

TEST(Printing, ThroughQtsPrinter) {
  QTemporaryDir dir;
  TRichTextDocument doc;
  doc.SetSelText("Imprimé un\fImprimé deux\fImprimé trois");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("print.pdf"));
  ASSERT_TRUE(doc.Print(printer, 2, 3));
  const QString text = PdfText(dir.filePath("print.pdf"));
  EXPECT_FALSE(text.contains("Imprimé un")) << text.toStdString();
  EXPECT_TRUE(text.contains("Imprimé deux")) << text.toStdString();
  EXPECT_TRUE(text.contains("Imprimé trois")) << text.toStdString();
  EXPECT_FALSE(doc.Print(printer, 4, 9));

  // The printer keeps its own page and margins: a later reader of its printable area (the margin
  // check before the next print) sees the printer, not the document's last job.
  printer.setFullPage(false);
  printer.setPageSize(QPageSize(QPageSize::Letter));
  ASSERT_TRUE(printer.setPageMargins(QMarginsF(30, 30, 20, 25), QPageLayout::Millimeter));
  const QRectF avant = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  ASSERT_TRUE(doc.Print(printer, 1, 1));
  EXPECT_FALSE(printer.fullPage());
  EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::Letter);
  EXPECT_EQ(printer.pageLayout().paintRect(QPageLayout::Millimeter), avant);
}

TEST(Editor, TypingZoomAndReadOnly) {
  TRichTextEditor editor;
  TRichTextRuler ruler;
  TRichTextStatusBar status;
  editor.SetRulerHandle(&ruler);
  editor.SetStatusBarHandle(&status);
  editor.resize(600, 400);
  editor.show();
  TRichTextDocument& doc = editor.Document();
  QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
  QApplication::sendEvent(&editor, &a);
  QApplication::sendEvent(&editor, &enter);
  QApplication::sendEvent(&editor, &a);
  QApplication::sendEvent(&editor, &a);
  QApplication::sendEvent(&editor, &back);
  EXPECT_EQ(doc.Text(), "a\r\na");
  EXPECT_TRUE(status.text().contains("Ligne 2")) << status.text().toStdString();
  doc.SetZoomFactor(200);
  EXPECT_DOUBLE_EQ(editor.Scale(), 2.0);
  EXPECT_TRUE(status.text().contains("200")) << status.text().toStdString();
  doc.SetReadOnly(true);
  QApplication::sendEvent(&editor, &a);
  QApplication::sendEvent(&editor, &back);
  EXPECT_EQ(doc.Text(), "a\r\na");
  // A click on the first line puts the caret there.
  doc.SetZoomFactor(100);
  doc.SetReadOnly(false);
  const QRectF caret = editor.CaretRect();
  doc.SetSelStart(0);
  const int pos = editor.PositionAt(caret.center().toPoint() + QPoint(2, 0));
  EXPECT_EQ(pos, doc.TextLength());
  editor.grab(); // paints without failing
}

TEST(Pages, LockedUpdatesMeasureLikeUnlocked) {
  // The note tests the room left on the page while its updates are locked.
  TRichTextDocument locked, open;
  for (TRichTextDocument* d : {&locked, &open}) {
    LongText(*d, 90);
    if (d == &locked)
      d->SetLockWindowUpdate(true);
    d->SetSelText("\fTitre");
    const int t = d->RichTextInsertTable(3, 2, -1);
    d->SetRichTextCellText(t, 3, 2, "fin");
  }
  EXPECT_TRUE(locked.LockWindowUpdate());
  EXPECT_EQ(locked.CurrentPages(), open.CurrentPages());
  EXPECT_EQ(locked.RichTextInputPosition(), open.RichTextInputPosition());
  // Editing goes on after a measure, still locked, and after the lock is released.
  locked.SetSelStart(TRichTextDocument::EndPosition);
  locked.SetSelText("\fencore");
  open.SetSelStart(TRichTextDocument::EndPosition);
  open.SetSelText("\fencore");
  locked.SetLockWindowUpdate(false);
  EXPECT_EQ(locked.CurrentPages(), open.CurrentPages());
  EXPECT_EQ(locked.PageOfPosition(locked.TextLength()), open.CurrentPages());
}

TEST(Editor, ButtonBarFollowsAndSetsTheFormat) {
  TRichTextEditor editor;
  TRichTextButtonBar bar;
  editor.SetButtonBarHandle(&bar);
  TRichTextDocument& doc = editor.Document();
  doc.SetFontBold(1);
  doc.SetAlignment(alCenter);
  doc.SetSelText("titre");
  doc.SetSelStart(2);
  EXPECT_TRUE(bar.BoldButton()->isChecked());
  EXPECT_TRUE(bar.AlignButton(alCenter)->isChecked());
  bar.BoldButton()->setChecked(false);
  bar.SizeBox()->setCurrentText("14");
  doc.SetSelText("x");
  doc.SetSelStart(3);
  EXPECT_EQ(doc.FontBold(), 0);
  EXPECT_EQ(doc.FontSize(), 14);
  bar.AlignButton(alRight)->click();
  EXPECT_EQ(doc.Alignment(), alRight);
}

// A text written whole in a layout batch (tables split, pages broken) is laid out and written as the
// same text written with its updates locked.
TEST(Pages, ABatchLaysOutLikeALockedWriting) {
  TRichTextDocument batched, plain;
  for (TRichTextDocument* d : {&batched, &plain}) {
    d->SetLockWindowUpdate(true);
    if (d == &batched)
      d->BeginLayoutBatch();
    for (int part = 0; part < 3; ++part) {
      if (part > 0)
        d->SetSelText("\f");
      d->SetSelText(QStringLiteral("Partie %1\r\n").arg(part + 1));
      const int t = d->RichTextInsertTable(60, 3, -1);
      for (int r = 1; r <= 60; ++r)
        d->SetRichTextCellText(t, r, 1, QStringLiteral("ligne %1 de la partie %2").arg(r).arg(part + 1));
      ASSERT_GT(d->RichTextSplitTable(t, part == 1 ? 5 : 50), 0);
      d->SetSelStart(TRichTextDocument::EndPosition);
    }
    if (d == &batched)
      d->EndLayoutBatch();
    d->SetLockWindowUpdate(false);
  }
  EXPECT_GT(plain.CurrentPages(), 3);
  EXPECT_EQ(batched.CurrentPages(), plain.CurrentPages());
  EXPECT_EQ(batched.PageOfPosition(batched.TextLength()), plain.PageOfPosition(plain.TextLength()));
  EXPECT_EQ(TRtfWriter::Write(*batched.Main()), TRtfWriter::Write(*plain.Main()));
}
