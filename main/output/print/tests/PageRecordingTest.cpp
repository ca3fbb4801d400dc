// A page kept as its painter's calls and played on a PDF gives the page a picture played there gives.
#include "main/output/print/PageRecording.h"
#include "main/output/print/tests/PrintTestSupport.h"

#include "platform/ui/tests/LaptopScreen.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPicture>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace zelvane::print;

namespace {

// Both pages are written at this resolution, so the drawings' coordinates and the 83-pixel font
// below are pixels of the PDF writer.
constexpr int kRecordedDpi = 600;

using TRecordedDrawing = std::function<void(QPainter&)>;

// One A4 page of the drawing: straight from a picture, or from a recording.
void WriteRecordedPdf(const QString& file, const TRecordedDrawing& draw, bool recorded) {
  QPdfWriter writer(file);
  writer.setResolution(kRecordedDpi);
  QPainter painter(&writer);
  if (recorded) {
    TPageRecording recording;
    QPainter body(&recording);
    draw(body);
    // Ending the inner painter first completes the recording or picture before it is played onto
    // the page.
    body.end();
    recording.Play(painter);
  } else {
    QPicture picture;
    QPainter body(&picture);
    draw(body);
    body.end();
    // Scaling by the picture's resolution over the writer's makes the picture land at the same
    // size as the recording played straight onto the writer.
    painter.scale(double(picture.logicalDpiX()) / writer.logicalDpiX(), double(picture.logicalDpiY()) / writer.logicalDpiY());
    painter.drawPicture(0, 0, picture);
  }
}

// Renders every page with pdftoppm at 100 dpi in gray and returns the image stream it writes to
// standard output, waiting up to a minute; if the tool cannot run, the result is empty and the
// size check below fails.
QByteArray RenderedGray(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-gray"), file});
  p.waitForFinished(60000);
  return p.readAllStandardOutput();
}

} // namespace

TEST(PageRecording, PlaysAsAPicture) {
  zelvane::ui::test::LaptopApplication();
  QFont cell(QStringLiteral("Arial"));
  // 83 pixels at 600 dpi is about 10 points (83 / 600 × 72 ≈ 9.96).
  cell.setPixelSize(83);
  QFont bold = cell;
  bold.setBold(true);
  bold.setUnderline(true);
  struct TCase {
    const char* Name;
    TRecordedDrawing Draw;
  } cases[] = {
      {"texts of a cell row",
       [&](QPainter& p) {
         p.setFont(cell);
         // Text goes through both a rectangle with alignment and a bare baseline point, so both
         // drawText forms are compared.
         p.drawText(QRect(200, 200, 2000, 120), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Chiffre d'affaires net"));
         p.setFont(bold);
         p.setPen(Qt::darkBlue);
         p.drawText(QPointF(2400, 300), QStringLiteral("1 200 000"));
       }},
      {"a label cut at its cell's edge",
       [&](QPainter& p) {
         p.save();
         // The label runs well past the 700-twip clip; restore drops the clip so the text after it
         // prints whole.
         p.setClipRect(QRect(200, 400, 700, 120), Qt::IntersectClip);
         p.setFont(cell);
         p.drawText(QPointF(220, 500), QStringLiteral("Dettes fournisseurs et comptes rattachés"));
         p.restore();
         p.drawText(QPointF(220, 800), QStringLiteral("après la coupe"));
       }},
      {"lines, fills and shapes",
       [&](QPainter& p) {
         p.fillRect(QRect(100, 100, 3000, 400), QColor(230, 230, 250));
         p.fillRect(QRect(100, 600, 3000, 400), QBrush(Qt::black, Qt::Dense6Pattern));
         p.setPen(QPen(Qt::red, 12, Qt::DashLine, Qt::FlatCap));
         p.drawLine(QPointF(100, 1100), QPointF(3100, 1100));
         p.setPen(QPen(Qt::black, 5));
         p.setBrush(Qt::yellow);
         p.drawEllipse(QRectF(500, 1200, 600, 300));
         QPainterPath tick;
         tick.moveTo(1500, 1300);
         tick.lineTo(1600, 1450);
         tick.lineTo(1800, 1200);
         p.setBrush(Qt::NoBrush);
         p.drawPath(tick);
         p.drawPolygon(QPolygonF({QPointF(2000, 1200), QPointF(2400, 1200), QPointF(2200, 1500)}));
       }},
      {"a block moved and shrunk",
       [&](QPainter& p) {
         // The transform must carry into the recording, so the word-wrapped text is drawn moved
         // and shrunk.
         p.translate(300, 900);
         p.scale(0.6, 0.6);
         p.setFont(cell);
         p.drawText(QRect(0, 0, 3000, 300), Qt::TextWordWrap, QStringLiteral("Une étiquette longue qui passe à la ligne dans sa case"));
       }},
  };
  QTemporaryDir dir;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The same two files are overwritten for each case.
    const QString picture = dir.filePath(QStringLiteral("picture.pdf")), recorded = dir.filePath(QStringLiteral("recorded.pdf"));
    WriteRecordedPdf(picture, c.Draw, false);
    WriteRecordedPdf(recorded, c.Draw, true);
    const std::vector<test::TPdfPage> a = test::ReadPdf(picture), b = test::ReadPdf(recorded);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(b.size(), 1u);
    // Every case but the shapes one draws text, so an empty text layer there would make the
    // comparison below trivial.
    EXPECT_FALSE(a[0].Text.trimmed().isEmpty() && std::string(c.Name) != "lines, fills and shapes");
    EXPECT_EQ(b[0].Text.toStdString(), a[0].Text.toStdString());
    ASSERT_EQ(b[0].Words.size(), a[0].Words.size());
    for (size_t i = 0; i < a[0].Words.size(); ++i) {
      EXPECT_EQ(b[0].Words[i].Text, a[0].Words[i].Text);
      // Each word's box on the recorded page must match the picture's within 0.01 on every edge.
      EXPECT_NEAR(b[0].Words[i].X1, a[0].Words[i].X1, 0.01);
      EXPECT_NEAR(b[0].Words[i].Y1, a[0].Words[i].Y1, 0.01);
      EXPECT_NEAR(b[0].Words[i].X2, a[0].Words[i].X2, 0.01);
      EXPECT_NEAR(b[0].Words[i].Y2, a[0].Words[i].Y2, 0.01);
    }
    const QByteArray image = RenderedGray(picture);
    EXPECT_GT(image.size(), 1000);
    // The rendered pages must be equal byte for byte, which covers fills, lines and clipping that
    // the text checks miss.
    EXPECT_TRUE(RenderedGray(recorded) == image) << "the pages differ when rendered";
  }
}
