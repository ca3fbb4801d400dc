#include "platform/sheet/view/PagePrinter.h"
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/SymbolFont.h"
#include "platform/sheet/core/SheetError.h"
#include "TestApp.h"

#include "platform/text/FormatSettings.h"

#include <QPainter>
#include <QFileInfo>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;

namespace {

// A1:D5 with a red fill on B2, a bottom border on C2, "Total" in C3, 1234 in D4, a hidden row 5.
struct Fixture {
  TBook Book;
  Fixture() {
    test::App();
    Book.SetActiveCell(2, 2);
    Book.SetPattern(1, 0xFF0000, kAutoColor);
    Book.SetActiveCell(2, 3);
    Book.SetBorder(beBottom, 2, 0x0000FF);
    Book.SetText(3, 3, "Total");
    Book.SetNumber(4, 4, 1234);
    Book.SetText(1, 1, "Title");
    Book.SetActiveCell(1, 1);
    Book.SetPattern(1, 0x00FF00, kAutoColor);
  }
};

// Cells at 96 dpi, 100 %: columns of 87 px, rows of 17 px.
QRect Cell(int row, int col) { return QRect((col - 1) * 87, (row - 1) * 17, 87, 17); }

bool HasDarkPixel(const QImage& image, const QRect& r) {
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) return true;
  return false;
}

} // namespace

TEST(RangeRenderer, KnownCellsLandWhereTheyBelong) {
  Fixture f;
  const QImage image = RenderRangeImage(f.Book, 1, TPrintBlock{TArea{1, 1, 5, 4}});
  EXPECT_EQ(image.size(), QSize(4 * 87, 5 * 17));
  EXPECT_EQ(QColor(image.pixel(Cell(2, 2).center())), QColor(Qt::red));
  EXPECT_EQ(QColor(image.pixel(Cell(1, 1).center())), QColor(Qt::green));
  EXPECT_EQ(QColor(image.pixel(Cell(2, 1).center())), QColor(Qt::white));
  // The border is on the last pixel rows of C2.
  EXPECT_EQ(QColor(image.pixel(Cell(2, 3).center().x(), Cell(2, 3).bottom())), QColor(Qt::blue));
  // Text is in its cell: "Total" left in C3, 1234 right in D4.
  const QRect c3 = Cell(3, 3), d4 = Cell(4, 4);
  EXPECT_TRUE(HasDarkPixel(image, c3.adjusted(0, 0, -c3.width() / 2, 0)));
  EXPECT_TRUE(HasDarkPixel(image, d4.adjusted(d4.width() / 2, 0, 0, 0)));
  EXPECT_FALSE(HasDarkPixel(image, d4.adjusted(0, 0, -d4.width() / 2, 0)));
  EXPECT_FALSE(HasDarkPixel(image, Cell(2, 4)));
}

TEST(RangeRenderer, HiddenRowsScaleAndTitles) {
  Fixture f;
  f.Book.SetRowHidden(2, 2, true);
  // Title row 1 above rows 3..4; at 200 % everything doubles.
  const QImage image = RenderRangeImage(f.Book, 1, TPrintBlock{TArea{3, 1, 4, 4}, 1, 1}, 200);
  EXPECT_EQ(image.size(), QSize(4 * 174, 3 * 34));
  EXPECT_EQ(QColor(image.pixel(160, 3)), QColor(Qt::green));                  // the title row
  EXPECT_EQ(QColor(image.pixel(87 * 2 + 40, 34 + 10)).rgb(), QColor(Qt::white).rgb()); // B3, not the hidden B2
  EXPECT_TRUE(HasDarkPixel(image, QRect(2 * 174, 34, 174, 34)));              // "Total" in C3
}

// Thin and hair borders on all four edges take the cell's edge pixels (one pixel wide while the
// line is no wider), whatever the zoom.
TEST(RangeRenderer, ThinBordersOnTheEdgePixels) {
  for (int style : {1, 7})
    for (int scale : {50, 75, 100, 200}) {
      SCOPED_TRACE(QStringLiteral("style %1 at %2 %").arg(style).arg(scale).toStdString());
      Fixture f;
      f.Book.SetActiveCell(3, 2);
      for (TBorderEdge edge : {beLeft, beRight, beTop, beBottom}) f.Book.SetBorder(edge, style, 0x0000FF);
      const QImage image = RenderRangeImage(f.Book, 1, TPrintBlock{TArea{1, 1, 5, 4}}, scale);
      const double px = PixelsPerTwip(96, scale);
      TRangeRenderer renderer(f.Book, 1);
      const auto rows = TAxis(renderer.Layout(), true).Lay(1, 5, 0, 1 << 29, px);
      const auto cols = TAxis(renderer.Layout(), false).Lay(1, 4, 0, 1 << 29, px);
      const QRect b3(cols[1].Pos, rows[2].Pos, cols[1].Size, rows[2].Size);
      const QPoint c = b3.center();
      auto blue = [&](int x, int y) { return QColor(image.pixel(x, y)) == QColor(Qt::blue); };
      EXPECT_TRUE(blue(b3.left(), c.y()) && blue(b3.right(), c.y()) && blue(c.x(), b3.top()) && blue(c.x(), b3.bottom()));
      EXPECT_FALSE(blue(b3.left() - 1, c.y()) || blue(b3.right() + 1, c.y()) || blue(c.x(), b3.top() - 1) ||
                   blue(c.x(), b3.bottom() + 1));
      if ((style == 1 ? 15 : 8) * px <= 1.0)
        EXPECT_FALSE(blue(b3.left() + 1, c.y()) || blue(b3.right() - 1, c.y()) || blue(c.x(), b3.top() + 1) ||
                     blue(c.x(), b3.bottom() - 1));
    }
}

TEST(RangeRenderer, BlackAndWhiteDropsColours) {
  Fixture f;
  TRenderOptions options{false};
  options.NoColor = true;
  const QImage image = RenderRangeImage(f.Book, 1, TPrintBlock{TArea{1, 1, 5, 4}}, 100, 96, options);
  EXPECT_EQ(QColor(image.pixel(Cell(2, 2).center())), QColor(Qt::white));
  EXPECT_EQ(QColor(image.pixel(Cell(2, 3).center().x(), Cell(2, 3).bottom())), QColor(Qt::black));
}

// A renderer that keeps fonts and display texts between paints draws what a fresh one draws
// after the values, the styles, the style table or the regional settings change.
TEST(RangeRenderer, RepaintShowsChangedValues) {
  Fixture f;
  f.Book.SetNumber(4, 2, 1.5);
  const TPrintBlock block{TArea{1, 1, 5, 4}};
  const QSize size(4 * 87, 5 * 17);
  auto paint = [&](TRangeRenderer& renderer) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    renderer.PaintBlock(p, QPoint(0, 0), PixelsPerTwip(96, 100), block, TRenderOptions());
    return image;
  };
  TRangeRenderer kept(f.Book, 1);
  paint(kept);
  const zelvane::text::TFormatSettings saved = zelvane::text::FormatSettings();
  const std::function<void()> changes[] = {
      [&] { f.Book.SetNumber(4, 4, 98765); },
      [&] { f.Book.SetText(3, 3, "Sum"); },
      [&] { f.Book.SetText(3, 3, "Average"); f.Book.SetText(1, 1, "Sum"); },
      [&] { f.Book.SetActiveCell(4, 4); f.Book.SetFontBold(true); },
      [&] {
        zelvane::text::TFormatSettings s = saved;
        s.DecimalSeparator = s.DecimalSeparator == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.');
        zelvane::text::SetFormatSettings(s);
      },
      [&] { // the style table emptied and filled again: the same indices in other fonts
        TStyleTable& styles = f.Book.Format().Styles;
        const std::uint32_t count = styles.Count();
        styles.Clear();
        for (std::uint32_t i = 1; i < count; ++i) {
          TCellFormat format;
          format.Font.SizeTwips = 200 + 60 * int(i);
          format.Font.Italic = true;
          styles.Intern(format);
        }
      },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SCOPED_TRACE(i);
    changes[i]();
    TRangeRenderer fresh(f.Book, 1);
    EXPECT_EQ(paint(kept), paint(fresh));
  }
  zelvane::text::SetFormatSettings(saved);
}

TEST(RangeRenderer, AccentsOnCapitalsKeepTheirRoomAtDefaultRowHeight) {
  test::App();
  // The pixels an accent adds to a capital: dark in "ÈÉÊ" and not in "EEE" drawn the same way.
  auto accentPixels = [](int sizeTwips, bool bold, int rowTwips, int valign) {
    TBook book;
    book.SetText(1, 1, QString::fromUtf8("ÈÉÊ"));
    book.SetText(2, 1, "EEE");
    book.SetSelection(1, 1, 2, 1);
    book.SetFontName("Arial");
    book.SetFontSize(sizeTwips);
    book.SetFontBold(bold);
    book.ModifySelectionFormat([valign](TCellFormat& f) { f.VAlign = valign; });
    book.SetRowHeight(1, 2, rowTwips);
    const QImage accented = RenderRangeImage(book, 1, TPrintBlock{TArea{1, 1, 1, 1}});
    const QImage plain = RenderRangeImage(book, 1, TPrintBlock{TArea{2, 1, 2, 1}});
    int n = 0;
    for (int y = 0; y < accented.height(); ++y)
      for (int x = 0; x < accented.width(); ++x)
        if (qGray(accented.pixel(x, y)) < 140 && qGray(plain.pixel(x, y)) >= 140) ++n;
    return n;
  };
  struct Case { int Size; bool Bold; int Row; int VAlign; } cases[] = {
      {220, true, 255, vaBottom}, // the model's headings: 11 pt bold in a default row
      {200, false, 255, vaBottom},
      {220, true, 255, vaCenter},
      {240, true, 255, vaBottom},
  };
  for (const Case& c : cases) {
    const int roomy = accentPixels(c.Size, c.Bold, 600, c.VAlign);
    ASSERT_GT(roomy, 4);
    EXPECT_GE(accentPixels(c.Size, c.Bold, c.Row, c.VAlign), roomy - 1) << c.Size << " twips in a row of " << c.Row;
  }
}

TEST(SymbolFont, ArrowCharactersByCode) {
  // Letters, Latin-1 and Windows-1252 bytes, the private-use alias; characters without an arrow stay.
  const std::pair<char16_t, char32_t> cases[] = {
      {u'p', 0x25B2}, {u'q', 0x25BC}, {u't', 0x25C0}, {u'u', 0x25B6}, {u'!', 0x2B60}, {u'A', 0x2B91},
      {u'\u00C6', 0x1F846}, {u'\u00F0', 0x1F897}, {u'\u20AC', 0x1F783}, {u'\u0153', 0x1F803}, {u'\uF070', 0x25B2},
      {u' ', 0}, {u'\u007F', 0}, {u'\u00F1', 0}, {u'\u00FF', 0}, {u'\u25B2', 0}, {u'\u4E2D', 0}};
  for (const auto& [c, arrow] : cases) EXPECT_EQ(ArrowSymbol(c), arrow) << int(c);
  EXPECT_EQ(ArrowSymbolText(QString::fromUtf8("p 1é")), QString::fromUcs4(U"\u25B2 \u2B64\U0001F890"));
  EXPECT_TRUE(IsArrowSymbolFont(" wingdings 3"));
  EXPECT_FALSE(IsArrowSymbolFont("Wingdings"));
}

TEST(RangeRenderer, ArrowFontCellsDrawTheirArrows) {
  test::App();
  // "p" in the arrow font is drawn as the arrow itself, not as the letter of a substituted font.
  TBook book;
  book.SetText(1, 1, "p");
  book.SetText(2, 1, QString::fromUtf8("\u25B2"));
  book.SetText(3, 1, "p");
  book.SetSelection(1, 1, 2, 1);
  book.SetFontName("Wingdings 3");
  book.SetFontSize(240);
  book.SetSelection(3, 1, 3, 1);
  book.SetFontName("Arial");
  book.SetFontSize(240);
  book.SetRowHeight(1, 3, 400);
  auto image = [&](int row) { return RenderRangeImage(book, 1, TPrintBlock{TArea{row, 1, row, 1}}); };
  const QImage marker = image(1);
  ASSERT_TRUE(HasDarkPixel(marker, marker.rect()));
  EXPECT_EQ(marker, image(2));
  EXPECT_NE(marker, image(3));
}

TEST(PagePrinter, HeaderCodes) {
  const THeaderText h = ParseHeader(QStringLiteral("&L&10&Babc&C&8&R&8Page &P+9"), 3, 5, "b.ztw", "S");
  ASSERT_EQ(h.Sections[0].size(), 1u);
  EXPECT_EQ(h.Sections[0][0].Text, "abc");
  EXPECT_EQ(h.Sections[0][0].SizePoints, 10);
  EXPECT_TRUE(h.Sections[0][0].Bold);
  EXPECT_TRUE(h.Sections[1].empty());
  ASSERT_EQ(h.Sections[2].size(), 1u);
  EXPECT_EQ(h.Sections[2][0].Text, "Page 12");
  EXPECT_EQ(h.Sections[2][0].SizePoints, 8);
  EXPECT_FALSE(h.Sections[2][0].Bold);
  const THeaderText t = ParseHeader(QStringLiteral("&A of &F, &P/&N && more&"), 2, 7, "b.ztw", "Bilan");
  ASSERT_EQ(t.Sections[1].size(), 1u);
  EXPECT_EQ(t.Sections[1][0].Text, "Bilan of b.ztw, 2/7 & more&");
}

TEST(PagePrinter, PagesOfThePrintArea) {
  Fixture f;
  for (int r = 1; r <= 200; ++r) f.Book.SetNumber(r, 1, r);
  const QSizeF a4(11906, 16838);
  struct Case { QString Area; bool Fit; int Pages; } cases[] = {
      {"$A$1:$D$5,$A$10:$B$12", false, 2}, // every range starts a page
      {"$A$1:$D$200", true, 1},            // fitted to one page
      {"$A$1:$D$200", false, 4},           // 200 rows of 255 twips on 13958 twips: 54 a page
      {"", false, 4},                      // the used area
  };
  for (const Case& c : cases) {
    f.Book.SetPrintArea(c.Area);
    f.Book.SetPrintScale(100, c.Fit, 1, 1);
    TPagePrinter printer(f.Book, 1);
    EXPECT_EQ(int(printer.Pages(a4).size()), c.Pages) << c.Area.toStdString() << c.Fit;
  }
  // Title rows repeat on every page and take room from it.
  f.Book.SetPrintArea("$A$1:$D$200");
  f.Book.SetPrintTitles("$1:$2");
  f.Book.SetPrintScale(100, false, 1, 1);
  const auto pages = TPagePrinter(f.Book, 1).Pages(a4);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(pages[0].Block.TitleRow2, -1); // the range begins with its titles
  EXPECT_EQ(pages[1].Block.TitleRow1, 1);
  EXPECT_EQ(pages[1].Block.TitleRow2, 2);
  EXPECT_EQ(pages[0].Block.Range.Row2 + 1, pages[1].Block.Range.Row1);
}

TEST(PagePrinter, PagesWithNothingToPrintAreLeftOut) {
  // Printed values in A1 and A300 only; rows 100..250 hidden, columns E..K hidden, values there.
  Fixture f;
  f.Book.SetNumber(300, 1, 1);
  f.Book.SetNumber(120, 2, 5);  // in hidden rows
  f.Book.SetNumber(2, 8, 7);    // in a hidden column
  f.Book.SetNumber(1, 20, 9);   // a wide used area
  f.Book.SetText(301, 20, "");  // an empty text prints nothing
  f.Book.SetRowHidden(100, 250, true);
  f.Book.SetColHidden(5, 11, true);
  f.Book.SetColHidden(20, 20, true);
  const QSizeF a4(11906, 16838);
  struct Case { const char* Area; int Pages; } cases[] = {
      {"", 2},                   // A1:T301: the top-left page and the page of A300
      {"$E$1:$K$300", 0},        // hidden columns only
      {"$A$100:$D$250", 0},      // hidden rows only
      {"$A$1:$D$5,$F$20:$G$30", 1},
      {"$T$1:$T$301", 0},
  };
  for (const Case& c : cases) {
    f.Book.SetPrintArea(c.Area);
    EXPECT_EQ(int(TPagePrinter(f.Book, 1).Pages(a4).size()), c.Pages) << c.Area;
  }
  // A fill or a border alone prints; in black and white a fill does not.
  f.Book.SetPrintArea("$A$290:$B$299");
  f.Book.SetActiveCell(295, 2);
  f.Book.SetPattern(1, 0xFF0000, kAutoColor);
  EXPECT_EQ(TPagePrinter(f.Book, 1).Pages(a4).size(), 1u);
  f.Book.SetPrintNoColor(true);
  EXPECT_EQ(TPagePrinter(f.Book, 1).Pages(a4).size(), 0u);
  f.Book.SetBorder(beTop, 1, 0);
  EXPECT_EQ(TPagePrinter(f.Book, 1).Pages(a4).size(), 1u);
}

TEST(PagePrinter, FitScaleNeverExceedsThePrintScale) {
  Fixture f;
  f.Book.SetPrintScale(400, true, 1, 1);
  TPagePrinter printer(f.Book, 1);
  const TPrintBlock block{TArea{1, 1, 4, 4}};
  // 4 columns of 1305 twips into 10440: 2x, under 400 %.
  EXPECT_NEAR(printer.BlockScale(block, QSizeF(10440, 100000)), 2.0, 1e-9);
  f.Book.SetPrintScale(150, true, 1, 1);
  EXPECT_NEAR(TPagePrinter(f.Book, 1).BlockScale(block, QSizeF(10440, 100000)), 1.5, 1e-9);
}

TEST(PagePrinter, PrintsPdfPages) {
  Fixture f;
  f.Book.SetPrintArea("$A$1:$D$5,$A$10:$B$12");
  f.Book.SetNumber(11, 2, 5);
  f.Book.SetPrintFooter("&CPage &P");
  QTemporaryDir dir;
  const QString path = dir.filePath("out.pdf");
  {
    QPdfWriter writer(path);
    writer.setResolution(300);
    EXPECT_EQ(TPagePrinter(f.Book, 1).Print(writer), 2);
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray pdf = file.readAll();
  EXPECT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page(?!s)"))), 2);
}

TEST(BookPrint, PrintsTheSheetOrSaysThereIsNothingToPrint) {
  Fixture f;
  f.Book.SetPrintArea("$A$1:$D$5,$A$10:$B$12");
  f.Book.SetNumber(11, 2, 5);
  QTemporaryDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("p.pdf"));
  EXPECT_EQ(TBookPrint(f.Book, 1).PrintTo(printer), 2);
  EXPECT_GT(QFileInfo(dir.filePath("p.pdf")).size(), 0);

  // A print area of empty cells, and an empty sheet.
  f.Book.SetPrintArea("$F$20:$G$30");
  QPrinter again(QPrinter::HighResolution);
  again.setOutputFormat(QPrinter::PdfFormat);
  again.setOutputFileName(dir.filePath("q.pdf"));
  try {
    TBookPrint(f.Book, 1).PrintTo(again);
    ADD_FAILURE() << "printed an empty area";
  } catch (const ESheetError& e) {
    EXPECT_EQ(e.Message(), "Nothing to print");
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("q.pdf")));
  TBook empty;
  EXPECT_THROW(TBookPrint(empty, 1).PrintTo(again), ESheetError);

  // A file that cannot be written is a failure, not pages printed.
  f.Book.SetPrintArea("");
  QPrinter nowhere(QPrinter::HighResolution);
  nowhere.setOutputFormat(QPrinter::PdfFormat);
  nowhere.setOutputFileName(dir.filePath("missing/folder/p.pdf"));
  EXPECT_THROW(TBookPrint(f.Book, 1).PrintTo(nowhere), ESheetError);
  QPrinter noFile(QPrinter::HighResolution);
  noFile.setOutputFormat(QPrinter::PdfFormat); // what Qt gives when there is no printer at all
  EXPECT_THROW(TBookPrint(f.Book, 1).PrintTo(noFile), ESheetError);
}

TEST(BookPrint, PreviewShowsThePagesOfThePrintSettings) {
  Fixture f;
  for (int r = 1; r <= 200; ++r) f.Book.SetNumber(r, 1, r);
  f.Book.SetPrintArea("$A$1:$D$200");
  f.Book.SetPrintScale(100, false, 1, 1);
  std::unique_ptr<QPrintPreviewDialog> dialog(TBookPrint(f.Book, 1).MakePreview(nullptr));
  dialog->printer()->setPageSize(QPageSize(QPageSize::A4));
  dialog->show();
  QApplication::processEvents();
  auto* preview = dialog->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(preview, nullptr);
  preview->updatePreview();
  EXPECT_EQ(preview->pageCount(), 4);
  f.Book.SetPrintScale(100, true, 1, 1); // fit to one page
  preview->updatePreview();
  EXPECT_EQ(preview->pageCount(), 1);
  dialog->close();
}
