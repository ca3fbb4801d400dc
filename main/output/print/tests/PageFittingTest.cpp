// The fit of printed areas to a page of a given printable size: each area whole on its page.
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
// 300 twips, 10-point text.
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

} // namespace

// Printable 10000 x 14000 twips: each area is one page, fitted whole to it at its book's print
// scale at most ("ZoomPDF", a valuation block's row of "IM_EVAL2"), however wide or tall; its
// trailing columns that show nothing take no room.
TEST(PageFitting, EachAreaIsOnePageFittedWhole) {
  const struct {
    const char* Name;
    int Rows, Figures, EmptyColumns, Percent;
    const char* Drawn; // the block drawn on the page
    double Scale;
  } cases[] = {
      {"fits", 10, 4, 0, 100, "A1:E10", 1.0},
      {"too wide: the whole width at a smaller scale", 10, 20, 0, 100, "A1:U10", 10000.0 / 34000},
      {"too tall: the whole height at a smaller scale", 60, 4, 0, 100, "A1:E60", 14000.0 / 18000},
      {"narrow: its book's scale at most", 5, 1, 0, 100, "A1:B5", 1.0},
      {"narrow at 400 %: as wide as the page", 5, 1, 0, 400, "A1:B5", 10000.0 / 5500},
      {"halved by its book's scale", 10, 4, 0, 50, "A1:E10", 0.5},
      {"empty trailing columns take no room", 10, 4, 5, 100, "A1:E10", 1.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto book = MakeTable(c.Rows, c.Figures);
    book->SetPrintScale(c.Percent, true, 1, 1);
    const TPageFitter fitter(*book, 1);
    const sheet::TArea area = fitter.Trimmed(sheet::TArea{1, 1, c.Rows, 1 + c.Figures + c.EmptyColumns});
    EXPECT_EQ(sheet::AreaName(area), QString::fromLatin1(c.Drawn));
    EXPECT_NEAR(sheet::view::TPagePrinter(*book, 1).BlockScale(sheet::view::TPrintBlock{area}, QSizeF(10000, 14000)), c.Scale, c.Scale * 0.01);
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
