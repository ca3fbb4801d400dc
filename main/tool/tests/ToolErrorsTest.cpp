// A dossier or a model that does not read is told as it always was, though the models of a
// command begin before its application starts: same words, same exit code, no crash.
#include "ToolTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zelvane::tool::tests::kProgramDir;
using zelvane::tool::tests::NormalExample;

using zelvane::tool::tests::RunTool;

// A copy of the program whose forecast model is not a workbook: the program folder's files linked
// but the tool, copied (its folder is the one it runs from), and that model.
QString ToolWithBrokenModel(const QTemporaryDir& dir) {
  const QString folder = dir.filePath(QStringLiteral("program"));
  QDir().mkpath(folder);
  for (const QFileInfo& entry : QDir(kProgramDir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
    if (entry.fileName() != QLatin1String("zvdossier") && entry.fileName() != QLatin1String("decis.ztw"))
      QFile::link(entry.absoluteFilePath(), folder + u'/' + entry.fileName());
  QFile::copy(kProgramDir + QStringLiteral("/zvdossier"), folder + QStringLiteral("/zvdossier"));
  QFile model(folder + QStringLiteral("/decis.ztw"));
  if (model.open(QIODevice::WriteOnly)) model.write(QByteArray("\0Kxx not a workbook", 19));
  return folder;
}

TEST(ZvdossierErrors, ADossierOrAModelThatDoesNotReadIsToldAsBefore) {
  const QString example = NormalExample();
  if (example.isEmpty()) GTEST_SKIP() << "examples not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString missing = dir.filePath(QStringLiteral("missing.zt7"));
  const QString broken = dir.filePath(QStringLiteral("broken.zt7"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a dossier");
  }
  const QString program = ToolWithBrokenModel(dir);
  const QString tool = kProgramDir + QStringLiteral("/zvdossier"), brokenTool = program + QStringLiteral("/zvdossier");
  const QString noModel = example + QStringLiteral(" : ") + program + QStringLiteral("/decis.ztw: not a workbook file");
  const QString pdf = dir.filePath(QStringLiteral("out.pdf")), xml = dir.filePath(QStringLiteral("out.xml"));
  struct TCase {
    QString Tool;
    QStringList Arguments;
    QString Told;
  };
  const TCase cases[] = {
      {tool, {QStringLiteral("load"), missing},
       QStringLiteral("Le fichier %1 n'existe pas à l'endroit spécifié.").arg(missing)},
      {tool, {QStringLiteral("pdf"), missing, pdf}, QStringLiteral("Le fichier %1 n'existe pas à l'endroit spécifié.").arg(missing)},
      {tool, {QStringLiteral("load"), broken}, QStringLiteral("broken.zt7 : ligne 1, colonne 14 : le document n'a pas d'élément racine.")},
      {tool, {QStringLiteral("expert-xml"), broken, xml},
       QStringLiteral("broken.zt7 : ligne 1, colonne 14 : le document n'a pas d'élément racine.")},
      {brokenTool, {QStringLiteral("load"), example}, noModel},
      {brokenTool, {QStringLiteral("expert-xml"), example, xml}, noModel},
      {brokenTool, {QStringLiteral("pdf"), example, pdf}, noModel},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Arguments.join(u' ').toStdString());
    const auto run = RunTool(c.Tool, c.Arguments, dir);
    EXPECT_EQ(run.Code, 1) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(c.Told)) << run.Err.toStdString();
  }
  EXPECT_FALSE(QFileInfo::exists(pdf));
  EXPECT_FALSE(QFileInfo::exists(xml));
}

} // namespace

namespace {

// The usage names every command the tool has, on the standard output for "--help", on the error
// output with code 2 for arguments that make no command.
TEST(ZvdossierUsage, NamesEveryCommand) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString tool = kProgramDir + QStringLiteral("/zvdossier");
  const zelvane::tool::tests::TToolRun help = RunTool(tool, {QStringLiteral("--help")}, dir);
  EXPECT_EQ(help.Code, 0);
  const zelvane::tool::tests::TToolRun wrong = RunTool(tool, {QStringLiteral("nothing")}, dir);
  EXPECT_EQ(wrong.Code, 2);
  EXPECT_EQ(wrong.Err, help.Out);
  for (const char* command : {"load FILE", "resave IN OUT", "pdf DOSSIER OUT.pdf", "import FILE OUT.zt7", "expert-xml DOSSIER",
                              "capture-raz FOLDER", "example SOURCE OUT", "write-models FOLDER"})
    EXPECT_TRUE(help.Out.contains(QStringLiteral("zvdossier ") + QString::fromLatin1(command))) << command << "\n" << help.Out.toStdString();
  EXPECT_TRUE(help.Out.contains(QStringLiteral("--ias-ifrs")));
}

} // namespace
