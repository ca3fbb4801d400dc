// The pages of one printed area on a page of a given printable size, at least 8 points of text.
#include "main/output/print/PageFitting.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/CellAddress.h"
#include "platform/ui/tests/LaptopScreen.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::print;

namespace {

// Labels in column A (4000 twips), figures in the next `figures` columns (1500 twips each), rows of
// 300 twips, 10-point text: the least scale is 0.8.
std::unique_ptr<sheet::TBook> MakeTable(int rows, int figures) {
  auto book = std::make_unique<sheet::TBook>();
  book->SetColWidthTwips(1, 1, 4000);
  book->SetColWidthTwips(2, 1 + figures, 1500);
  for (int r = 1; r <= rows; ++r) {
    book->SetRowHeight(r, r, 300);
    book->SetText(r, 1, QStringLiteral("ligne %1").arg(r));
    for (int c = 2; c <= 1 + figures; ++c) book->SetNumber(r, c, r * 100 + c);
  }
  return book;
}

struct TFitCase {
  const char* Name;
  int Rows, Figures;
  QStringList Pages; // each page's range, "+A" when column A repeats on its left
  int Heading = 0;   // a row with its label alone
  int Notes = 0;     // the first of the last rows, each with its label alone (the table's notes)
};

} // namespace

// Printable 10000 x 14000 twips: 12500 x 17500 twips of the sheet at the least scale.
TEST(PageFitting, Cases) {
  const TFitCase cases[] = {
      {"fits: one page", 10, 4, {"A1:E10"}},
      {"too wide: groups of columns under the labels", 10, 20, {"B1:F10+A", "G1:K10+A", "L1:P10+A", "Q1:U10+A"}},
      {"too tall: groups of rows of even heights", 60, 4, {"A1:E30", "A31:E60"}},
      {"empty trailing columns left out", 10, 4, {"A1:E10"}},
      {"too tall: a heading at a group's foot goes with its rows", 60, 4, {"A1:E29", "A30:E60"}, 30},
      {"too tall: a block under its heading goes whole to the next group", 60, 4, {"A1:E25", "A26:E60"}, 26},
      {"too wide: the notes under the table once, under its last group", 10, 20, {"B1:F8+A", "G1:K8+A", "L1:P8+A", "Q1:U10+A"}, 0, 9},
      {"fits: the notes on its one page", 10, 4, {"A1:E10"}, 0, 9},
  };
  for (const TFitCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto book = MakeTable(c.Rows, c.Figures);
    if (c.Heading > 0)
      for (int col = 2; col <= 1 + c.Figures; ++col) book->SetText(c.Heading, col, QString());
    for (int row = c.Notes; c.Notes > 0 && row <= c.Rows; ++row)
      for (int col = 2; col <= 1 + c.Figures; ++col) book->SetText(row, col, QString());
    const int lastColumn = QLatin1String(c.Name).startsWith(QLatin1String("empty")) ? 1 + c.Figures + 5 : 1 + c.Figures;
    const TPageFitter fitter(*book, 1);
    EXPECT_DOUBLE_EQ(fitter.SmallestFont(sheet::view::TPrintBlock{sheet::TArea{1, 1, c.Rows, lastColumn}}), 10);
    QStringList pages;
    for (const sheet::view::TPrintPage& page : fitter.Pages(sheet::view::TPrintBlock{sheet::TArea{1, 1, c.Rows, lastColumn}}, QSizeF(10000, 14000)))
      pages << sheet::AreaName(page.Block.Range) + (page.Block.HasTitleCols() ? QStringLiteral("+") + sheet::ColumnLetters(page.Block.TitleCol1) : QString());
    EXPECT_EQ(pages, c.Pages);
  }
}

// A width kept for one font is never the width of another with the same text: each font and size
// measures as its metrics do, asked in any order and again.
TEST(PageFitting, KeptWidthsFollowTheirFont) {
  ui::test::LaptopApplication();
  QFont regular(QStringLiteral("DejaVu Sans"));
  regular.setPixelSize(16);
  QFont bold = regular;
  bold.setBold(true);
  QFont larger = regular;
  larger.setPixelSize(24);
  QFont italic = regular;
  italic.setItalic(true);
  const QString texts[] = {QStringLiteral("Chiffre d'affaires net"), QStringLiteral("Umsatzerlöse"), QStringLiteral("Chiffre d'affaires")};
  for (int pass = 0; pass < 2; ++pass)
    for (const QFont& font : {regular, bold, larger, italic})
      for (const QString& text : texts) EXPECT_DOUBLE_EQ(TextAdvance(font, text), QFontMetricsF(font).horizontalAdvance(text)) << text.toStdString();
  EXPECT_LT(TextAdvance(regular, texts[0]), TextAdvance(bold, texts[0]));
  EXPECT_LT(TextAdvance(regular, texts[0]), TextAdvance(larger, texts[0]));
}
