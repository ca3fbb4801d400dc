// Labels and titles laid out again for the paper while a book prints, and put back after.
#include "main/output/print/WrappedLabels.h"
#include "main/shell/document/CellCommands.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/RangeRenderer.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>

#include <cmath>
#include <memory>

using namespace zelvane;
using namespace zelvane::print;

// A label the model wraps already gets on paper a row as tall as its lines: a row laid out for two
// lines does not cut the first of three; a row tall enough keeps its height; both come back after.
TEST(WrappedLabels, ALabelTheModelWrapsKeepsEachOfItsLines) {
  ui::test::LaptopApplication();
  auto book = std::make_unique<sheet::TBook>();
  book->SetColWidthTwips(1, 1, 2600);
  book->SetColWidthTwips(2, 2, 1500);
  const QString growth = QStringLiteral("Croissance du volume sur la période précédente (%, années enchaînées, volume non saisi)");
  book->SetText(1, 1, growth);
  book->SetText(2, 1, QStringLiteral("Volume retenu"));
  for (int r = 1; r <= 2; ++r) {
    book->SetNumber(r, 2, 100);
    sheet::TCellFormat format = book->CellFormat(1, r, 1);
    format.WrapText = true;
    book->SetCellFormat(1, sheet::TArea{r, 1, r, 1}, format);
  }
  const int fonts = app::RowHeightForFonts(*book, 2);
  book->SetRowHeight(1, 1, 2 * fonts);
  book->SetRowHeight(2, 2, 2 * fonts);
  {
    TWrappedLabels wrapped(*book);
    wrapped.Wrap(1, 2, 1, 2);
    EXPECT_GE(book->RowHeight(1), 3 * fonts * 9 / 10) << "three lines at least";
    EXPECT_EQ(book->RowHeight(2), 2 * fonts);
  }
  EXPECT_EQ(book->RowHeight(1), 2 * fonts);
}

// Labels a window wrapped for its own column width: on paper they are laid out again for the
// paper's width (a label that fits goes back to one line, its row to its fonts' height; a long one
// wraps with its row as tall as its lines), and the window gets its wraps and heights back after.
TEST(WrappedLabels, LabelsTheWindowWrappedWrapAgainForThePaper) {
  ui::test::LaptopApplication();
  auto book = std::make_unique<sheet::TBook>();
  book->SetColWidthTwips(1, 1, 5000);
  book->SetColWidthTwips(2, 3, 1500);
  for (int r = 1; r <= 3; ++r) {
    book->SetText(r, 1, QStringLiteral("Zeile %1").arg(r));
    for (int c = 2; c <= 3; ++c) book->SetNumber(r, c, r * 100 + c);
  }
  const QString longLabel = QStringLiteral("Abziehbarer Betrag der erworbenen Ansprüche der Arbeitnehmer: Zuführung des "
                                           "Geschäftsjahres und Auflösung der Rückstellungen für Urlaubsentgelte");
  book->SetText(1, 1, longLabel);
  book->SetText(2, 1, QStringLiteral("Kasse"));
  const int fonts = app::RowHeightForFonts(*book, 3);
  for (int r : {1, 2}) {
    sheet::TCellFormat format = book->CellFormat(1, r, 1);
    format.WrapText = true;
    book->SetCellFormat(1, sheet::TArea{r, 1, r, 1}, format);
    book->SetRowHeight(r, r, 1200);
  }
  {
    TWrappedLabels wrapped(*book);
    wrapped.Unwrap(1, 3, 1);
    wrapped.Wrap(1, 3, 1, 3);
    EXPECT_TRUE(book->CellFormat(1, 1, 1).WrapText);
    EXPECT_GT(book->RowHeight(1), fonts);
    EXPECT_NE(book->RowHeight(1), 1200);
    EXPECT_FALSE(book->CellFormat(1, 2, 1).WrapText);
    EXPECT_EQ(book->RowHeight(2), fonts);
    EXPECT_FALSE(book->CellFormat(1, 3, 1).WrapText);
  }
  for (int r : {1, 2}) {
    EXPECT_TRUE(book->CellFormat(1, r, 1).WrapText) << r;
    EXPECT_EQ(book->RowHeight(r), 1200) << r;
  }
  EXPECT_FALSE(book->CellFormat(1, 3, 1).WrapText);
}

// Titles in large fonts hold their text on paper: a title row's text on a fill shrinks to the fill
// it has (not into the unfilled column after it); a heading that would take three lines of its
// cell keeps to two. Their sizes come back after.
TEST(WrappedLabels, TitlesInLargeFontsHoldTheirText) {
  ui::test::LaptopApplication();
  auto book = std::make_unique<sheet::TBook>();
  book->SetColWidthTwips(1, 1, 4000);
  book->SetColWidthTwips(2, 2, 300); // a gap without fill
  book->SetColWidthTwips(3, 4, 1500);
  const QString title = QString::fromUtf8("KOMPONENTEN DER TÄTIGKEIT");
  const QString heading = QStringLiteral("TOTAL DES PRODUITS ET SERVICES DE L'ENTREPRISE");
  book->SetText(1, 1, title);
  book->SetText(3, 1, heading);
  book->SetText(4, 1, QStringLiteral("Umsatz"));
  for (int c = 3; c <= 4; ++c) book->SetNumber(4, c, 1000 * c);
  const struct {
    int Row, Twips;
  } sizes[] = {{1, 280}, {3, 360}};
  for (const auto& s : sizes) {
    sheet::TCellFormat format = book->CellFormat(1, s.Row, 1);
    format.Font.SizeTwips = s.Twips;
    format.Fill = sheet::TFill{1, 0x80FFFF, 0x80FFFF};
    for (int c : {1, 3, 4}) book->SetCellFormat(1, sheet::TArea{s.Row, c, s.Row, c}, format);
  }
  book->SetPrintArea("$A$2:$D$4");
  book->SetPrintTitles("$1:$1");
  const sheet::view::TRangeRenderer renderer(*book, 1);
  const auto metrics = [&](int row) { return QFontMetricsF(renderer.FontOf(book->CellFormat(1, row, 1).Font, 0.1)); };
  // Width and lines in twips of the cell, less its margins.
  const auto width = [&](int row) { return metrics(row).horizontalAdvance(book->Text(row, 1)) * 10; };
  const auto lines = [&](int row) {
    const QFontMetricsF m = metrics(row);
    return int(std::lround(m.boundingRect(QRectF(0, 0, (4000 - 60) * 0.1, 1e6), Qt::TextWordWrap, book->Text(row, 1)).height() / m.lineSpacing()));
  };
  ASSERT_GT(width(1), 4000) << "the title runs past its cell as the sheet shows it";
  ASSERT_GT(lines(3), 2) << "the heading takes three lines as the sheet shows it";
  {
    TWrappedLabels wrapped(*book);
    wrapped.Wrap(2, 4, 1, 4);
    wrapped.FitHeadings();
    EXPECT_LE(width(1), 4000 - 60) << book->CellFormat(1, 1, 1).Font.SizeTwips;
    EXPECT_LE(lines(3), 2) << book->CellFormat(1, 3, 1).Font.SizeTwips;
    EXPECT_GE(book->RowHeight(3), 2 * metrics(3).lineSpacing() * 10) << "the row holds both lines";
    EXPECT_GE(book->CellFormat(1, 1, 1).Font.SizeTwips, 200) << "not below body text";
  }
  for (const auto& s : sizes) EXPECT_EQ(book->CellFormat(1, s.Row, 1).Font.SizeTwips, s.Twips) << s.Row;
}
