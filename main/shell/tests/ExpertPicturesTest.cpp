// The pictures the expert program asks for: named ranges under their title rows into JPEG files.
#include "main/shell/document/ExpertPictures.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::app {
namespace {

// Creates one QGuiApplication on first call, since rendering needs one. The statics keep argc and
// argv alive for the application's whole life.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "expert_pictures";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

// Rows 1..2 titles, rows 3..10 the range over columns A..C (column widths in twips).
std::shared_ptr<sheet::TBook> PictureBook(int colB, int colC) {
  // Column A keeps its default width while B and C get the given widths. Every row is 300 twips
  // high.
  auto book = std::make_shared<sheet::TBook>();
  book->SetSheetName(1, QStringLiteral("Sheet1"));
  for (int r = 1; r <= 10; ++r) book->SetText(r, 1, QStringLiteral("Ligne %1").arg(r));
  book->SetColWidthTwips(2, 2, colB);
  book->SetColWidthTwips(3, 3, colC);
  book->SetRowHeight(1, 10, 300);
  book->Workbook().DefineName(QStringLiteral("IM_TitreComptesAnnuels"), QStringLiteral("Sheet1!$A$1:$C$2"));
  book->Workbook().DefineName(QStringLiteral("IM_Titre1"), QStringLiteral("Sheet1!$A$1:$C$1"));
  book->Workbook().DefineName(QStringLiteral("IM_synthesedossportrait"), QStringLiteral("Sheet1!$A$3:$C$10"));
  return book;
}

TEST(ExpertPictures, GeometryOfARangePicture) {
  EnsureApplication();
  struct TCase {
    const char* what;
    int colB, colC;
    const char* title;
    int hiddenFrom; // rows hiddenFrom..10 hidden (0: none)
    // The expected pixel sizes are twips over 15, rounded. For example 11905/15 gives 794,
    // (5000+5000+4000)/15 gives 933, and (1 title row + 8 rows)×300/15 gives 180. With rows 8..10
    // hidden, (1 + 5 rows)×300/15 gives 120.
    int labelTwips, titleRows, markedRow, widthPx, heightPx;
  } cases[] = {
      // 11905 - 2000 - 1905 = 8000 twips of labels: 21 cm wide; 2 title rows of 300 over 8 rows of 300.
      {"two title rows", 2000, 1905, "IM_TitreComptesAnnuels", 0, 8000, 1, 10, 794, 180},
      {"one title row gives none", 2000, 1905, "IM_Titre1", 0, 8000, 0, 10, 794, 160},
      {"wide columns keep 5000 twips of labels", 5000, 4000, "IM_TitreComptesAnnuels", 0, 5000, 1, 10, 933, 180},
      {"hidden last rows: the last visible row is marked", 2000, 1905, "IM_TitreComptesAnnuels", 8, 8000, 1, 7, 794, 120},
  };
  for (const TCase& c : cases) {
    auto book = PictureBook(c.colB, c.colC);
    if (c.hiddenFrom) book->SetRowHidden(c.hiddenFrom, 10, true);
    // The width of A, the border of column B on the marked row, the selection and the modified
    // flag are taken before rendering. They are compared afterwards to prove the renderer restores
    // the book.
    const int widthBefore = book->ColWidthTwips(1);
    const auto border = book->CellFormat(1, c.markedRow, 2).Borders;
    book->SetSelection(QStringLiteral("B2"));
    book->SetModified(false);
    TRangePictureLayout layout;
    const QImage image = RenderRangeBitmap(*book, QStringLiteral("IM_synthesedossportrait"), QString::fromLatin1(c.title), &layout);
    ASSERT_FALSE(image.isNull()) << c.what;
    EXPECT_EQ(layout.LabelTwips, c.labelTwips) << c.what;
    EXPECT_EQ(layout.TitleRows, c.titleRows) << c.what;
    EXPECT_EQ(layout.MarkedRow, c.markedRow) << c.what;
    EXPECT_EQ(image.size(), QSize(c.widthPx, c.heightPx)) << c.what;
    // The book as it was.
    EXPECT_EQ(book->ColWidthTwips(1), widthBefore) << c.what;
    EXPECT_EQ(book->CellFormat(1, c.markedRow, 2).Borders, border) << c.what;
    EXPECT_EQ(book->Selection(), QStringLiteral("B2")) << c.what;
    EXPECT_EQ(book->RowHidden(10), c.hiddenFrom != 0) << c.what;
    EXPECT_FALSE(book->Modified()) << c.what;
  }
  auto book = PictureBook(2000, 1905);
  // An unknown range name yields a null image.
  EXPECT_TRUE(RenderRangeBitmap(*book, QStringLiteral("absent"), QStringLiteral("IM_Titre1")).isNull());
}

TEST(ExpertPictures, RequestsWriteTheirJpegFiles) {
  EnsureApplication();
  auto book = PictureBook(2000, 1905);
  // WriteExpertPictures reads from the shared annual-book slot, so the book is placed there. It is
  // cleared at the end so later tests do not see it.
  shared::Books()[shared::biAnnual] = book;
  QTemporaryDir dir;
  const struct {
    int request;
    QStringList files;
  } cases[] = {{1, {"synthese.jpg"}}, {2, {}}, {6, {}}, {7, {}}, {16, {}}, {0, {}}};
  for (const auto& c : cases) {
    QStringList expected;
    for (const QString& f : c.files) expected << QDir(dir.path()).filePath(f);
    EXPECT_EQ(WriteExpertPictures(c.request, dir.path()), expected) << c.request;
  }
  const QImage written(dir.filePath("synthese.jpg"));
  EXPECT_EQ(written.width(), 894); // (9500 + 3905 twips) / 15: the annual accounts' label column
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"synthese.jpg"}); // no temporary file left
  // The column width changed for the label column is put back after writing.
  EXPECT_EQ(book->ColWidthTwips(1), PictureBook(2000, 1905)->ColWidthTwips(1));
  shared::Books()[shared::biAnnual] = nullptr;
}

} // namespace
} // namespace zelvane::app
