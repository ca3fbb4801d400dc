// zvdossier and the IAS/IFRS view: "--ias-ifrs" prints the dossier as the program's "IAS-IFRS" shows
// it, restatements included; without it, as a program just started, without them. The analysis on
// the restated figures is the dossier's own switch, said on the printed page whatever the view.
#include "ToolTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

using zelvane::tool::tests::kProgramDir;
using zelvane::tool::tests::NormalExample;

// The text of `zvdossier pdf DOSSIER OUT [extra]`'s pages through pdftotext; empty when it failed.
QString PrintedText(const QTemporaryDir& dir, const QString& dossier, const QString& name, const QStringList& extra,
                    const QString& leading = QString()) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("ZELVANE_CONFIG_DIR"), dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
  const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
  QProcess p;
  p.setProcessEnvironment(env);
  const QStringList lead = leading.isEmpty() ? QStringList{} : QStringList{leading};
  p.start(kProgramDir + QStringLiteral("/zvdossier"), lead + QStringList{QStringLiteral("pdf"), dossier, pdf} + extra);
  if (!p.waitForFinished(240000) || p.exitCode() != 0) {
    ADD_FAILURE() << name.toStdString() << ": " << p.readAllStandardError().toStdString();
    return {};
  }
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  text.waitForFinished(60000);
  return QString::fromUtf8(text.readAllStandardOutput());
}

// The figures printed on the line that starts with `label` (thousands grouped with blanks).
QString LineOf(const QString& text, const QString& label) {
  for (const QString& line : text.split(QLatin1Char('\n')))
    if (line.trimmed().startsWith(label)) return line.simplified();
  return {};
}

// The label and its figures over every group of columns its table is printed in (lines whose
// label merely starts with it left aside).
QString RowOf(const QString& text, const QString& label) {
  static const QRegularExpression figures(QStringLiteral("^( [-\\d][\\d ,]*)?$"));
  QString row = label;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    const QString rest = line.simplified().mid(label.size());
    if (line.trimmed().startsWith(label) && figures.match(rest).hasMatch()) row += rest;
  }
  return row;
}

TEST(ZvdossierIasIfrsView, TheOptionShowsTheRestatementsAndTheSwitchSaysTheAnalysisIsRestated) {
  const QString example = NormalExample();
  if (example.isEmpty()) GTEST_SKIP() << "examples not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString plain = PrintedText(dir, example, QStringLiteral("plain"), {});
  const QString view = PrintedText(dir, example, QStringLiteral("view"), {QStringLiteral("--ias-ifrs")});
  // The option may stand anywhere, before the command too.
  const QString before = PrintedText(dir, example, QStringLiteral("before"), {}, QStringLiteral("--ias-ifrs"));
  EXPECT_EQ(before, view);
  ASSERT_FALSE(plain.isEmpty());
  ASSERT_FALSE(view.isEmpty());
  EXPECT_FALSE(plain.contains(QStringLiteral("RETRAITEMENTS IAS/IFRS")));
  EXPECT_FALSE(plain.contains(QStringLiteral("BILAN RETRAITÉ")));
  EXPECT_TRUE(view.contains(QStringLiteral("RETRAITEMENTS IAS/IFRS")));
  EXPECT_TRUE(view.contains(QStringLiteral("BILAN RETRAITÉ (PRÉSENTATION IAS 1)")));
  // The example's operating subsidy, taken from the forms (FO) into the production of the year.
  EXPECT_EQ(LineOf(view, QStringLiteral("Subventions reclassées dans la production")),
            QStringLiteral("Subventions reclassées dans la production 8 000 8 800 9 600"));
  // The analysis of the example stays on the French accounts: its switch is 0.
  EXPECT_FALSE(view.contains(QStringLiteral("Analyse calculée sur les comptes retraités")));

  // The same dossier with the switch of the analysis at 1: said above the analysis, in the French
  // view too, and the EBITDA of the analysis restated: 2024's 234,000 + the rents 12,000 + the
  // transfers of charges 1,800 = 247,800 (the subsidy and the outside staff leave it as it is).
  QFile in(example);
  ASSERT_TRUE(in.open(QIODevice::ReadOnly));
  QByteArray xml = in.readAll();
  const QByteArray off = "<_907010>\n            <Valeur>0</Valeur>\n            <Formule>0</Formule>";
  ASSERT_EQ(xml.count(off), 1);
  xml.replace(off, "<_907010>\n            <Valeur>1</Valeur>\n            <Formule>1</Formule>");
  const QString restated = dir.filePath(QStringLiteral("restated.zt7"));
  QFile out(restated);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly));
  out.write(xml);
  out.close();
  const QString analysis = PrintedText(dir, restated, QStringLiteral("restated"), {});
  ASSERT_FALSE(analysis.isEmpty());
  EXPECT_TRUE(analysis.contains(QStringLiteral("Analyse calculée sur les comptes retraités IAS/IFRS")));
  // The note wraps in the label column, after a slash too.
  EXPECT_TRUE(analysis.simplified().replace(QStringLiteral("/ "), QStringLiteral("/")).contains(QStringLiteral("Historique : analyse sur les comptes retraités IAS/IFRS")));
  EXPECT_FALSE(plain.contains(QStringLiteral("Historique : analyse sur les comptes retraités IAS/IFRS")));
  EXPECT_FALSE(analysis.contains(QStringLiteral("RETRAITEMENTS IAS/IFRS")));
  EXPECT_TRUE(LineOf(plain, QStringLiteral("EXCÉDENT BRUT D'EXPLOITATION (EBE)")).endsWith(QStringLiteral(" 234 000")))
      << LineOf(plain, QStringLiteral("EXCÉDENT BRUT D'EXPLOITATION (EBE)")).toStdString();
  EXPECT_TRUE(LineOf(analysis, QStringLiteral("EXCÉDENT BRUT D'EXPLOITATION (EBE)")).endsWith(QStringLiteral(" 247 800")))
      << LineOf(analysis, QStringLiteral("EXCÉDENT BRUT D'EXPLOITATION (EBE)")).toStdString();
  // The valuation's corrections sheet keeps the French EBITDA of each year, the one the valuation
  // takes (2024: 234,000, not the analysis' 247,800), so its adjusted EBITDA is the valuation's.
  EXPECT_EQ(RowOf(analysis, QStringLiteral("Excédent brut d'exploitation corrigé")).toStdString(),
            std::string("Excédent brut d'exploitation corrigé 195 000 214 500 234 000"));
}

} // namespace
