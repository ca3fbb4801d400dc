// The printed valuation, read back through pdftotext: the normal example with its history analysed
// on the restated figures, and with a leasing principal typed besides, prints the valuation of the
// French accounts; on every method's page the enterprise value less the net debt is the equity
// value shown; a method without a value weighs nothing in the value retained.
#include "ToolTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using zelvane::tool::tests::Amounts;
using zelvane::tool::tests::kProgramDir;
using zelvane::tool::tests::RunTool;

const QString kValuationTool = kProgramDir + QStringLiteral("/zvdossier");

// A dossier the tool writes from a source that takes the normal example and adds `lines`; empty on
// failure.
QString WrittenExample(const QTemporaryDir& dir, const char* name, const char* lines) {
  const QString source = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".zex"));
  QFile f(source);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write("include " ZELVANE_TEST_SOURCE_DIR "/../../data/examples/vellorin-normal.zex\n");
  f.write(lines);
  f.close();
  const QString out = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".zt7"));
  const auto run = RunTool(kValuationTool, {QStringLiteral("example"), source, out}, dir);
  if (run.Code != 0) {
    ADD_FAILURE() << name << ": " << run.Err.toStdString();
    return {};
  }
  return out;
}

// The valuation pages of the dossier's print (from the adjustments of the balances on), each as
// its lines without the footer that numbers and dates it.
std::vector<QStringList> ValuationPages(const QTemporaryDir& dir, const QString& dossier) {
  const QString pdf = dossier + QStringLiteral(".pdf");
  const auto run = RunTool(kValuationTool, {QStringLiteral("pdf"), dossier, pdf}, dir);
  if (run.Code != 0) {
    ADD_FAILURE() << run.Err.toStdString();
    return {};
  }
  static const QRegularExpression footer(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}\\s+Page \\d+"));
  std::vector<QStringList> pages;
  bool valuation = false;
  for (const QString& page : zelvane::tool::tests::PdfText(pdf).split(QLatin1Char('\f'))) {
    valuation = valuation || page.contains(QStringLiteral("CORRECTIFS DES SOLDES ET DU BILAN"));
    if (!valuation) continue;
    QStringList lines;
    for (const QString& line : page.split(QLatin1Char('\n')))
      if (!line.trimmed().isEmpty() && !footer.match(line.trimmed()).hasMatch()) lines << line.trimmed();
    pages.push_back(lines);
  }
  return pages;
}

struct TPrintedRow {
  QString Label;
  double Value;
};

// The rows of a page that end on an amount, with the line above when it has none (a wrapped label
// or the page's title).
std::vector<TPrintedRow> PrintedRows(const QStringList& page) {
  std::vector<TPrintedRow> rows;
  QString pending;
  for (const QString& line : page) {
    const auto amounts = Amounts(line);
    if (amounts.empty()) {
      pending = line;
      continue;
    }
    static const QRegularExpression gap(QStringLiteral("\\s{2,}"));
    const QString label = line.section(gap, 0, 0);
    rows.push_back({pending.isEmpty() ? label : pending + u' ' + label, amounts.rbegin()->second});
    pending.clear();
  }
  return rows;
}

class ValuationPdf : public ::testing::Test {
protected:
  QTemporaryDir Dir;
  void SetUp() override {
    if (!QFile::exists(kValuationTool)) GTEST_SKIP() << "zvdossier not built";
  }
};

// The analysis switched onto the restated figures, then a leasing principal typed under it (the
// example's leasing has its original value): every valuation page prints as on the French accounts,
// the value retained with it.
TEST_F(ValuationPdf, RestatedAnalysisAndLeasingPrintTheValuationOfTheFrenchAccounts) {
  const QString french = WrittenExample(Dir, "french", "");
  const QString restated = WrittenExample(Dir, "restated", "code 907010 1\n");
  const QString leasing = WrittenExample(Dir, "leasing", "code 907010 1\ncode 907160 35000 35000 35000\n");
  ASSERT_FALSE(french.isEmpty() || restated.isEmpty() || leasing.isEmpty());
  const auto expected = ValuationPages(Dir, french);
  ASSERT_GT(expected.size(), 10u);
  const QString retained = QStringLiteral("VALEUR DES FONDS PROPRES RETENUE");
  bool found = false;
  for (const QStringList& page : expected)
    for (const QString& line : page) found = found || (line.startsWith(retained) && !Amounts(line).empty());
  EXPECT_TRUE(found);
  for (const QString& dossier : {restated, leasing}) {
    SCOPED_TRACE(dossier.toStdString());
    const auto pages = ValuationPages(Dir, dossier);
    ASSERT_EQ(pages.size(), expected.size());
    for (size_t p = 0; p < pages.size(); ++p)
      EXPECT_EQ(pages[p].join(u'\n').toStdString(), expected[p].join(u'\n').toStdString()) << "valuation page " << p + 1;
  }
}

// Every page that takes the net debt from an enterprise value shows both and the equity value they
// give: the discounted flows, the two operating multiples, the comparable transactions (multiples
// observed typed) and the capitalised flows, the restated analysis on or off. The equity values
// follow the net debt's line in the order of the enterprise values just above it.
TEST_F(ValuationPdf, EveryMethodPageAddsUp) {
  const char* comparables = "cell eval.ztw TransactionsComparables 10000 3000 6\ncell eval.ztw TransactionsComparables 11000 3000 0,8\n";
  for (const bool restated : {false, true}) {
    SCOPED_TRACE(restated);
    const QString dossier =
        WrittenExample(Dir, restated ? "restated" : "french", (QByteArray(comparables) + (restated ? "code 907010 1\n" : "")).constData());
    ASSERT_FALSE(dossier.isEmpty());
    int pagesWithDebt = 0, sums = 0;
    for (const QStringList& page : ValuationPages(Dir, dossier)) {
      const std::vector<TPrintedRow> rows = PrintedRows(page);
      size_t debt = rows.size();
      for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].Label.startsWith(QStringLiteral("- Endettement net"))) debt = i;
      if (debt == rows.size()) continue;
      ++pagesWithDebt;
      std::vector<double> enterprise, equity;
      for (size_t i = 0; i < debt; ++i)
        if (rows[i].Label.contains(QStringLiteral("valeur d'entreprise"), Qt::CaseInsensitive)) enterprise.push_back(rows[i].Value);
      for (size_t i = debt + 1; i < rows.size(); ++i)
        if (rows[i].Label.contains(QStringLiteral("fonds propres"), Qt::CaseInsensitive)) equity.push_back(rows[i].Value);
      SCOPED_TRACE(page.join(u'\n').toStdString());
      ASSERT_FALSE(equity.empty());
      ASSERT_GE(enterprise.size(), equity.size());
      const size_t first = enterprise.size() - equity.size();
      for (size_t k = 0; k < equity.size(); ++k, ++sums) EXPECT_EQ(enterprise[first + k] - rows[debt].Value, equity[k]) << k;
    }
    EXPECT_EQ(pagesWithDebt, 4);
    EXPECT_EQ(sums, 5);
  }
}

// The normal example with a forecast that sells nothing (no volume in any year): no flow to
// discount, so the discounted and the capitalised flows print "non applicable" on the synthesis,
// and the value retained is the simple average of the methods printed with a value (each rounded
// to the euro on the page).
TEST_F(ValuationPdf, MethodsWithoutValueWeighNothing) {
  const QString dossier = WrittenExample(Dir, "unsold",
                                         "cell decis.ztw Composantes 110100 3000 0\ncell decis.ztw Composantes 110100 5000 0\n"
                                         "cell decis.ztw Composantes 110100 7000 0\n");
  ASSERT_FALSE(dossier.isEmpty());
  QStringList synthesis;
  for (const QStringList& page : ValuationPages(Dir, dossier))
    if (page.contains(QStringLiteral("SYNTHÈSE DES VALORISATIONS"))) synthesis = page;
  ASSERT_FALSE(synthesis.isEmpty());
  const QString methods[] = {QStringLiteral("Actif net comptable corrigé"), QStringLiteral("Goodwill"),
                             QStringLiteral("Capitalisation du résultat"),  QStringLiteral("Multiples"),
                             QStringLiteral("Méthode des praticiens"),      QStringLiteral("Transactions comparables"),
                             QStringLiteral("Gordon-Shapiro"),              QStringLiteral("Flux actualisés"),
                             QStringLiteral("CCEF"),                        QStringLiteral("Fonds de commerce")};
  double sum = 0;
  int values = 0;
  QStringList without;
  for (const QString& method : methods)
    for (const QString& line : synthesis)
      if (line.startsWith(method + QStringLiteral("  "))) {
        if (line.contains(QStringLiteral("non applicable"))) without << method;
        else sum += Amounts(line).begin()->second, ++values;
      }
  EXPECT_TRUE(without.contains(QStringLiteral("Flux actualisés")) && without.contains(QStringLiteral("CCEF"))) << without.join(u',').toStdString();
  EXPECT_EQ(values + without.size(), 10);
  ASSERT_GT(values, 0);
  double retained = 0;
  for (const QString& line : synthesis)
    if (line.startsWith(QStringLiteral("VALEUR DES FONDS PROPRES RETENUE"))) retained = Amounts(line).rbegin()->second;
  EXPECT_NEAR(retained, sum / values, 1.0);
}

} // namespace
