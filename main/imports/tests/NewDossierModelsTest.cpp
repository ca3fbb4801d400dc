// An import into a new dossier opens the parameters' and the history's models alone: the dossier
// it writes and what it says are those of an import that opens every model, for every kind of
// source, both history variants, both views.
#include "main/dossier/DossierLoadForTool.h"
#include "main/imports/tests/EdiWriter.h"
#include "main/imports/tests/TestFiles.h"
#include "main/imports/tool/ImportTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;

namespace {

// The program folder comes from a compile-time macro; it locates the example dossiers and is
// handed to RunImportTool as the tool's program folder.
const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

using imports::testing::Write;

// One import's outcome: the tool's exit code, the bytes of the dossier it wrote, and its standard
// output and error text. Dossier stays empty when no target file could be opened.
struct TImported {
  int Code = -1;
  QByteArray Dossier;
  QString Said;
};

// The import of `arguments` (the source first) into "dossier.zt7" of a folder of its own.
TImported Import(const QTemporaryDir& dir, const QString& folder, QStringList arguments, dossier::TToolBooks models) {
  // Each call gets its own folder, so the imports of one case never read or overwrite one
  // another's dossier.
  const QString target = QDir(dir.filePath(folder)).filePath(QStringLiteral("dossier.zt7"));
  // The target goes in right after the source, and "import" is prepended after that: {returns,
  // "--return", "2"} becomes {"import", returns, target, "--return", "2"}.
  arguments.insert(1, target);
  arguments.prepend(QStringLiteral("import"));
  QString said;
  // Both streams write into one string, so comparing Said covers the tool's messages and its
  // errors together, in the order they were written.
  QTextStream out(&said), err(&said);
  TImported r;
  r.Code = imports::RunImportTool(arguments, kProgramDir, out, err, models);
  out.flush();
  QFile file(target);
  if (file.open(QIODevice::ReadOnly)) r.Dossier = file.readAll();
  // The folders differ between the two ways of importing, so any message that names the target
  // path only compares equal once the path is replaced.
  r.Said = said.replace(dir.filePath(folder), QStringLiteral("DIR"));
  return r;
}

TEST(NewDossierModels, AnImportNeedsTheParametersAndTheHistoryAlone) {
  const QString example = kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
  const QString simplifiedExample = kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse simplifiée.zt7");
  // The example dossiers are produced outside this test; without them, two of the six cases could
  // not run.
  if (!QFileInfo::exists(example) || !QFileInfo::exists(simplifiedExample)) GTEST_SKIP() << "no example dossier built";
  static int argc = 1;
  static char name[] = "main_imports_tool_tests";
  static char* argv[] = {name};
  // The statics keep argc and argv alive as long as the application object, and an application
  // made by an earlier test is reused rather than built twice.
  static QGuiApplication* app = qApp ? static_cast<QGuiApplication*>(qApp) : new QGuiApplication(argc, argv);
  (void)app;
  QTemporaryDir dir;
  // Both variables are set before the first import, so configuration and data are read and written
  // under the temporary folder.
  qputenv("ZELVANE_CONFIG_DIR", dir.filePath(QStringLiteral("config")).toLocal8Bit());
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toLocal8Bit());

  imports::testing::TEdiReturn latest, earlier, simplified;
  latest.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")},
                    {QStringLiteral("2052"), QStringLiteral("FL"), QStringLiteral("98000")},
                    {QStringLiteral("2052"), QStringLiteral("FS"), QStringLiteral("41000")}};
  // The earlier return is the latest one with a 2022 closing and FL at 91000 instead of 98000.
  earlier = latest;
  earlier.Closing = QStringLiteral("20221231");
  earlier.Amounts[1].Amount = QStringLiteral("91000");
  simplified.Amounts = {{QStringLiteral("2033B"), QStringLiteral("210"), QStringLiteral("64000")}};
  const imports::testing::TEdiWriter writer({QString(), QStringLiteral("UNOC"), true});
  const QString returns = Write(dir, "liasses.edi", writer.Interchange({latest, earlier}));
  const QString simplifiedReturn = Write(dir, "simplifiee.edi", writer.Interchange({simplified}));
  const QString vendor = Write(dir, "vendor.txt",
                               "\"NOM\",\"ALPHA INDUSTRIE\"\n\"DATECLOT\",\"31/12/2023\"\n\"MOIS\",\"12\"\n"
                               "\"VILLE\",\"GRENOBLE\"\n\"AA\",\"100\"\n\"FL\",\"5000\"\n");
  // Six sources, each run with and without the IAS/IFRS view, give twelve iterations; folders are
  // numbered from 1 to 12.
  const QStringList cases[] = {
      {returns},
      {returns, QStringLiteral("--return"), QStringLiteral("2")},
      {simplifiedReturn},
      {vendor, QStringLiteral("--kind"), QStringLiteral("vendor")},
      {example, QStringLiteral("--kind"), QStringLiteral("dossier")},
      {simplifiedExample, QStringLiteral("--kind"), QStringLiteral("dossier")},
  };
  int n = 0;
  for (const QStringList& c : cases)
    for (const bool ifrs : {false, true}) {
      SCOPED_TRACE(c.join(u' ').toStdString() + (ifrs ? " IAS/IFRS" : ""));
      // The view is a process-wide setting, so it holds for all three imports of the iteration and
      // is reset after the loop.
      dossier::SetToolIasIfrsView(ifrs);
      const QString folder = QString::number(++n);
      // Each way once more at the end: what a first import leaves behind must not make them agree.
      const TImported all = Import(dir, folder + QStringLiteral("all"), c, dossier::TToolBooks::All);
      const TImported two = Import(dir, folder + QStringLiteral("two"), c, dossier::TToolBooks::ParametersAndHistory);
      const TImported allAgain = Import(dir, folder + QStringLiteral("again"), c, dossier::TToolBooks::All);
      ASSERT_EQ(all.Code, 0) << all.Said.toStdString();
      // A dossier of at least 10000 bytes rules out a failed or empty import passing the equality
      // checks below.
      ASSERT_GT(all.Dossier.size(), 10000);
      EXPECT_EQ(all.Dossier, allAgain.Dossier);
      EXPECT_EQ(two.Code, all.Code);
      EXPECT_EQ(two.Said, all.Said);
      // Compared through a bool, a mismatch reports only the short message rather than both
      // dossiers' bytes.
      EXPECT_TRUE(two.Dossier == all.Dossier) << "the dossiers differ";
    }
  dossier::SetToolIasIfrsView(false);
}

} // namespace
