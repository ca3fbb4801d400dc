// The printed valuation of the normal example, read back through pdftotext: the maker's site and
// any other print the same cost of capital and the same retained value, and the discounted flows
// page adds up (its circle with the cost of capital settled), at either site, with the analysis on
// the French accounts or on the restated ones.
#include "ToolTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using zelvane::tool::tests::Amounts;
using zelvane::tool::tests::NormalExample;
using zelvane::tool::tests::PdfLines;

struct TPrintedValuation {
  QString CostOfCapital; // "12,20%"
  double Enterprise = 0, NetDebt = 0, Equity = 0, Retained = 0;
};

// The last amount of the first line from `from` on that starts with `label`; 0 without one.
double LastAmount(const QStringList& lines, const QString& label, qsizetype from = 0) {
  for (qsizetype i = from; i < lines.size(); ++i)
    if (lines[i].trimmed().startsWith(label)) {
      const std::map<int, double> amounts = Amounts(lines[i]);
      return amounts.empty() ? 0 : amounts.rbegin()->second;
    }
  return 0;
}

// The valuation of the whole print of `dossier`, with "SiteMirtolan" set to `makerSite`.
TPrintedValuation PrintedValuation(const QTemporaryDir& dir, const QString& dossier, bool makerSite) {
  const QString name = makerSite ? QStringLiteral("maker") : QStringLiteral("client");
  QDir().mkpath(dir.filePath(QStringLiteral("config")));
  QFile ini(dir.filePath(QStringLiteral("config/zelvane7.ini")));
  if (!ini.open(QIODevice::WriteOnly)) return {};
  ini.write(makerSite ? "[Administrateur]\nSiteMirtolan=1\n" : "[Administrateur]\nSiteMirtolan=0\n");
  ini.close();
  const QStringList lines = PdfLines(dir, dossier, name);
  TPrintedValuation v;
  for (const QString& line : lines)
    if (line.trimmed().startsWith(QStringLiteral("COÛT MOYEN PONDÉRÉ DU CAPITAL")) && line.contains(u'%'))
      v.CostOfCapital = line.trimmed().section(QLatin1Char(' '), -1);
  qsizetype page = 0;
  while (page < lines.size() && !lines[page].contains(QStringLiteral("FLUX DE TRÉSORERIE DISPONIBLES ACTUALISÉS"))) ++page;
  v.Enterprise = LastAmount(lines, QStringLiteral("Valeur d'entreprise  "), page);
  v.NetDebt = LastAmount(lines, QStringLiteral("- Endettement net à la date d'évaluation"), page);
  v.Equity = LastAmount(lines, QStringLiteral("VALEUR DES FONDS PROPRES  "), page);
  v.Retained = LastAmount(lines, QStringLiteral("VALEUR DES FONDS PROPRES RETENUE"));
  return v;
}

} // namespace

// The example with its analysis on the restated figures (history row 907010 at 1), beside it in `dir`.
QString Restated(const QTemporaryDir& dir) {
  QFile in(NormalExample());
  if (!in.open(QIODevice::ReadOnly)) return {};
  QByteArray xml = in.readAll();
  const QByteArray off = "<_907010>\n            <Valeur>0</Valeur>\n            <Formule>0</Formule>";
  if (xml.count(off) != 1) return {};
  xml.replace(off, "<_907010>\n            <Valeur>1</Valeur>\n            <Formule>1</Formule>");
  QFile out(dir.filePath(QStringLiteral("restated.zt7")));
  if (!out.open(QIODevice::WriteOnly) || out.write(xml) < 0) return {};
  return out.fileName();
}

TEST(ZvdossierValuation, TheMakersSitePrintsTheValuationOfAnyOther) {
  if (NormalExample().isEmpty()) GTEST_SKIP() << "examples not built";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString restated = Restated(dir);
  ASSERT_FALSE(restated.isEmpty());
  for (const QString& dossier : {NormalExample(), restated}) {
    SCOPED_TRACE(dossier.toStdString());
    const TPrintedValuation client = PrintedValuation(dir, dossier, false);
    const TPrintedValuation maker = PrintedValuation(dir, dossier, true);
    for (const TPrintedValuation* v : {&client, &maker}) {
      SCOPED_TRACE(v == &maker ? "maker's site" : "elsewhere");
      EXPECT_FALSE(v->CostOfCapital.isEmpty());
      EXPECT_GT(v->Enterprise, 0);
      EXPECT_GT(v->Equity, 0);
      EXPECT_NEAR(v->Enterprise - v->NetDebt, v->Equity, 1);
      EXPECT_GT(v->Retained, 0);
    }
    EXPECT_EQ(maker.CostOfCapital.toStdString(), client.CostOfCapital.toStdString());
    EXPECT_EQ(maker.Equity, client.Equity);
    EXPECT_EQ(maker.Retained, client.Retained);
  }
}
