// The printed summary of the treasury plan, read back through pdftotext's word boxes: a plan whose payments the
// treasury priority puts off prints them on a row of their own with the net treasury had every
// supplier been paid when due; a plan that puts nothing off prints neither row.
#include "ToolTestSupport.h"
#include "main/dossier/tests/ExampleVariants.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

using zelvane::tool::tests::At;
using zelvane::tool::tests::NormalExample;
using zelvane::tool::tests::kProgramDir;
using zelvane::tool::tests::RunTool;

// The example with, in the first forecast year, 600,000 of fixed external charges on credit (the
// charges without priority: C90 is 0) and an investment of 1,500,000 in June that the treasury
// cannot meet.
QString Strained(const QTemporaryDir& dir) {
  return zelvane::dossier::test::WriteStrainedExample(NormalExample(), dir.filePath(QStringLiteral("strained.zt7")));
}

// A printed line: its words a blank apart, and its amounts by the point their last digit ends at.
struct TPrintedLine {
  QString Text;
  std::map<int, double> Amounts;
};

// The lines of the printed pages read from pdftotext's word boxes. The months' figures stand close
// at the plan's size: the words of one amount (its groups of thousands) are a blank apart, the
// amounts of two columns at least the cells' margins.
std::vector<TPrintedLine> ReadLines(const QString& pdf) {
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  text.waitForFinished(60000);
  struct TWord {
    double X1, Y1, X2, Y2;
    QString Text;
  };
  static const QRegularExpression box(
      QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
  static const QRegularExpression head(QStringLiteral("^-?\\d{1,3}$")), group(QStringLiteral("^\\d{3}$"));
  std::vector<TPrintedLine> lines;
  for (const QString& page : QString::fromUtf8(text.readAllStandardOutput()).split(QStringLiteral("<page "))) {
    std::vector<TWord> words;
    for (auto it = box.globalMatch(page); it.hasNext();) {
      const auto m = it.next();
      words.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble(), m.captured(5)});
    }
    std::stable_sort(words.begin(), words.end(), [](const TWord& a, const TWord& b) { return a.Y2 < b.Y2; });
    for (size_t i = 0; i < words.size();) {
      // The words whose foot stands within a third of the first's height of its own.
      size_t j = i;
      while (j < words.size() && words[j].Y2 - words[i].Y2 < (words[i].Y2 - words[i].Y1) / 3) ++j;
      std::vector<TWord> line(words.begin() + qsizetype(i), words.begin() + qsizetype(j));
      std::sort(line.begin(), line.end(), [](const TWord& a, const TWord& b) { return a.X1 < b.X1; });
      TPrintedLine printed;
      QString digits;
      double end = 0;
      auto close = [&] {
        if (!digits.isEmpty()) printed.Amounts[int(std::lround(end))] = digits.toDouble();
        digits.clear();
      };
      for (size_t k = 0; k < line.size(); ++k) {
        const TWord& w = line[k];
        printed.Text += (printed.Text.isEmpty() ? QString() : QStringLiteral(" ")) + w.Text;
        // A blank of the face is 0.28 of its size, the cells' margins more than 0.4.
        const bool sameAmount = !digits.isEmpty() && group.match(w.Text).hasMatch() && w.X1 - end < 0.36 * (w.Y2 - w.Y1) / 1.117;
        if (sameAmount) digits += w.Text;
        else {
          close();
          if (head.match(w.Text).hasMatch()) digits = w.Text;
        }
        end = w.X2;
      }
      close();
      lines.push_back(printed);
      i = j;
    }
  }
  return lines;
}

std::vector<TPrintedLine> PrintedSummary(const QTemporaryDir& dir, const QString& dossier, const QString& name) {
  const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
  const auto run = RunTool(kProgramDir + QStringLiteral("/zvdossier"),
                           {QStringLiteral("pdf"), dossier, pdf, QStringLiteral("--elements"), QStringLiteral("18")}, dir);
  if (run.Code != 0) {
    ADD_FAILURE() << run.Err.toStdString();
    return {};
  }
  return ReadLines(pdf);
}

bool Holds(const std::vector<TPrintedLine>& lines, const QString& text) {
  return std::any_of(lines.begin(), lines.end(), [&](const TPrintedLine& l) { return l.Text.contains(text); });
}

// The figures of the row whose wrapped label starts with `label`: those of its label's line that
// carries figures (the last of a wrapped label), from line `from` on; `at` its line.
std::map<int, double> Row(const std::vector<TPrintedLine>& lines, size_t from, const QString& label, size_t& at) {
  for (at = from; at < lines.size(); ++at) {
    if (!lines[at].Text.startsWith(label)) continue;
    for (size_t l = at; l < lines.size() && l < at + 4; ++l)
      if (!lines[l].Amounts.empty()) {
        at = l;
        return lines[l].Amounts;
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
  const std::vector<TPrintedLine> plain = PrintedSummary(dir, NormalExample(), QStringLiteral("plain"));
  ASSERT_FALSE(plain.empty());
  EXPECT_TRUE(Holds(plain, QStringLiteral("TRÉSORERIE NETTE EN FIN")));
  EXPECT_FALSE(Holds(plain, QStringLiteral("reportés par la")));
  EXPECT_FALSE(Holds(plain, QStringLiteral("TRÉSORERIE NETTE SI")));

  const QString strained = Strained(dir);
  ASSERT_FALSE(strained.isEmpty());
  const std::vector<TPrintedLine> lines = PrintedSummary(dir, strained, QStringLiteral("strained"));
  ASSERT_FALSE(lines.empty());
  // On every page of months: the net treasury, the payments put off (the financing needed) and
  // the net treasury had they been paid, which is the first less the second, column by column.
  int pages = 0, putOff = 0;
  size_t at = 0;
  for (;;) {
    size_t t = 0, p = 0, w = 0;
    const auto treasury = Row(lines, at, QStringLiteral("TRÉSORERIE NETTE EN FIN"), t);
    if (treasury.empty()) break;
    const auto postponed = Row(lines, t, QStringLiteral("Paiements fournisseurs reportés"), p);
    const auto paid = Row(lines, p, QStringLiteral("TRÉSORERIE NETTE SI"), w);
    ASSERT_FALSE(postponed.empty()) << lines[t].Text.toStdString();
    ASSERT_FALSE(paid.empty());
    ++pages;
    // Month columns, after the three years' (whose financing is the year's largest put off).
    int index = 0;
    for (const auto& [column, v] : treasury) {
      if (index++ < 3) continue;
      EXPECT_NEAR(At(treasury, column) - At(postponed, column), At(paid, column), 1.0) << lines[w].Text.toStdString();
      if (At(postponed, column) > 0) ++putOff;
    }
    at = w + 1;
  }
  // The summary's two pages.
  EXPECT_EQ(pages, 2);
  EXPECT_GT(putOff, 0);
}
