// The pictures the expert program asks for: named ranges under their title into JPEG files.
#include "main/shell/commands/ExpertPictures.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::app {
namespace {

TEST(ExpertPictures, NamedRangesUnderTheirTitleIntoJpegFiles) {
  static int argc = 1;
  static char name[] = "expert_pictures";
  static char* argv[] = {name, nullptr};
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  auto book = std::make_shared<sheet::TBook>();
  for (int r = 1; r <= 6; ++r) book->SetText(r, 1, QStringLiteral("Ligne %1").arg(r));
  book->Workbook().DefineName(QStringLiteral("IM_TitreComptesAnnuels"), QStringLiteral("Sheet1!$A$1:$B$1"));
  book->Workbook().DefineName(QStringLiteral("IM_synthesedossportrait"), QStringLiteral("Sheet1!$A$2:$B$6"));
  book->SetSheetName(1, QStringLiteral("Sheet1"));
  const QImage body = RenderNamedRange(*book, QStringLiteral("none"), QStringLiteral("IM_synthesedossportrait"));
  const QImage both = RenderNamedRange(*book, QStringLiteral("IM_TitreComptesAnnuels"), QStringLiteral("IM_synthesedossportrait"));
  ASSERT_FALSE(body.isNull());
  EXPECT_GT(both.height(), body.height());
  EXPECT_TRUE(RenderNamedRange(*book, QStringLiteral("IM_TitreComptesAnnuels"), QStringLiteral("absent")).isNull());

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
  EXPECT_FALSE(QImage(dir.filePath("synthese.jpg")).isNull());
  EXPECT_FALSE(QFile::exists(dir.filePath("synthese.jpg.tmp")));
  shared::Books()[shared::biAnnual] = nullptr;
}

} // namespace
} // namespace zelvane::app
