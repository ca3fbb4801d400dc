// The printed summary of the treasury plan, read back through pdftotext: a plan whose payments the
// treasury priority puts off prints them on a row of their own with the net treasury had every
// supplier been paid when due; a plan that puts nothing off prints neither row.
#include "ToolTestSupport.h"
#include "main/dossier/tests/ExampleVariants.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zelvane::tool::tests::Amounts;
using zelvane::tool::tests::At;
using zelvane::tool::tests::NormalExample;
using zelvane::tool::tests::PdfLines;

// The example with, in the first forecast year, 600,000 of fixed external charges on credit (the
// charges without priority: C90 is 0) and an investment of 1,500,000 in June that the treasury
// cannot meet.
QString Strained(const QTemporaryDir& dir) {
  return zelvane::dossier::test::WriteStrainedExample(NormalExample(), dir.filePath(QStringLiteral("strained.zt7")));
}

QStringList PrintedSummary(const QTemporaryDir& dir, const QString& dossier, const QString& name) {
  return PdfLines(dir, dossier, name, {QStringLiteral("--elements"), QStringLiteral("18")});
}

// The figures of the row whose wrapped label starts with `label`: those of its label's line that
// carries figures (the last of a wrapped label), from line `from` on; `at` its line.
std::map<int, double> Row(const QStringList& lines, qsizetype from, const QString& label, qsizetype& at) {
  for (at = from; at < lines.size(); ++at) {
    if (!lines[at].trimmed().startsWith(label)) continue;
    for (qsizetype l = at; l < lines.size() && l < at + 4; ++l)
      if (!Amounts(lines[l]).empty()) {
        at = l;
        return Amounts(lines[l]);
      }
  }
  return {};
}

} // namespace

TEST(ZvdossierTreasuryPlan, PutOffPaymentsPrintOnARowOfTheirOwn) {
  if (NormalExample().isEmpty()) GTEST_SKIP() << "examples not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The example as it ships puts nothing off: neither row prints.
  const QStringList plain = PrintedSummary(dir, NormalExample(), QStringLiteral("plain"));
  ASSERT_FALSE(plain.isEmpty());
  EXPECT_TRUE(plain.filter(QStringLiteral("TRÉSORERIE NETTE EN FIN")).size() > 0);
  EXPECT_TRUE(plain.filter(QStringLiteral("reportés par la")).isEmpty());
  EXPECT_TRUE(plain.filter(QStringLiteral("TRÉSORERIE NETTE SI")).isEmpty());

  const QString strained = Strained(dir);
  ASSERT_FALSE(strained.isEmpty());
  const QStringList lines = PrintedSummary(dir, strained, QStringLiteral("strained"));
  ASSERT_FALSE(lines.isEmpty());
  // On every page of months: the net treasury, the payments put off (the financing needed) and
  // the net treasury had they been paid, which is the first less the second, column by column.
  int pages = 0, putOff = 0;
  qsizetype at = 0;
  for (;;) {
    qsizetype t = 0, p = 0, w = 0;
    const auto treasury = Row(lines, at, QStringLiteral("TRÉSORERIE NETTE EN FIN"), t);
    if (treasury.empty()) break;
    const auto postponed = Row(lines, t, QStringLiteral("Paiements fournisseurs reportés"), p);
    const auto paid = Row(lines, p, QStringLiteral("TRÉSORERIE NETTE SI"), w);
    ASSERT_FALSE(postponed.empty()) << lines.mid(t, 8).join(u'\n').toStdString();
    ASSERT_FALSE(paid.empty());
    ++pages;
    // Month columns, after the three years' (whose financing is the year's largest put off).
    int index = 0;
    for (const auto& [column, v] : treasury) {
      if (index++ < 3) continue;
      EXPECT_NEAR(At(treasury, column) - At(postponed, column), At(paid, column), 1.0) << lines[w].toStdString();
      if (At(postponed, column) > 0) ++putOff;
    }
    at = w + 1;
  }
  // The summary's two pages.
  EXPECT_EQ(pages, 2);
  EXPECT_GT(putOff, 0);
}
