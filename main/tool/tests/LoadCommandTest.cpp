// zvdossier load prints the file as it reads once its load is done; a file whose body does not
// read fails as its load fails, after the load's own steps (the temporary files that killed
// saves left beside it are removed at the open).
#include "ToolTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

namespace {

using zelvane::tool::tests::kProgramDir;
using zelvane::tool::tests::NormalExample;

zelvane::tool::tests::TToolRun Load(const QTemporaryDir& dir, const QString& dossier) {
  return zelvane::tool::tests::RunTool(kProgramDir + QStringLiteral("/zvdossier"), {QStringLiteral("load"), dossier}, dir);
}

TEST(ZvdossierLoad, ABodyThatDoesNotReadFailsAfterTheOpensOwnSteps) {
  const QString example = NormalExample();
  if (example.isEmpty()) GTEST_SKIP() << "examples not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile source(example);
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  const QByteArray whole = source.readAll();
  const QByteArray headerEnd = "</Paramètres>";
  const qsizetype at = whole.indexOf(headerEnd);
  ASSERT_GT(at, 0);
  struct TCase {
    const char* What;
    QByteArray Content;
    int Code;
  } cases[] = {
      {"whole", whole, 0},
      // The header reads (the models it names are chosen), the rest does not.
      {"body cut", whole.left(at + headerEnd.size()) + "\n<Historique><Historique><data><C3000", 1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    const QString dossier = dir.filePath(QString::fromLatin1(c.What) + QStringLiteral(".zt7"));
    // A save killed long ago by a process that runs no more.
    const QString stale = dossier + QStringLiteral(".zvtmp-999999999-1");
    for (const auto& [path, data] : {std::pair{dossier, c.Content}, std::pair{stale, QByteArray("<zelvane>")}}) {
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      ASSERT_EQ(f.write(data), data.size());
    }
    const auto r = Load(dir, dossier);
    EXPECT_EQ(r.Code, c.Code) << r.Err.toStdString();
    EXPECT_FALSE(QFile::exists(stale));
    if (c.Code == 0) {
      EXPECT_TRUE(r.Out.startsWith(QStringLiteral("Fichier\t") + dossier + u'\n')) << r.Out.left(200).toStdString();
      EXPECT_TRUE(r.Out.contains(QStringLiteral("\nHistoNormal\tTrue\n")));
      EXPECT_TRUE(r.Out.contains(QStringLiteral("\nHistorique\tHistorique\t")));
    } else {
      EXPECT_TRUE(r.Out.isEmpty()) << r.Out.left(200).toStdString();
      EXPECT_TRUE(r.Err.contains(QFileInfo(dossier).fileName())) << r.Err.toStdString();
    }
  }
}

} // namespace
