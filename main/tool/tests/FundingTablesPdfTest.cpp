// The printed funding and cash-flow tables, read back through pdftotext: in both examples and in
// dossiers imported from two-year returns with and without their schedules, every difference is 0
// and every change in cash is the closing less the opening net treasury; the footnotes stand
// below the tables only where a line was derived.
#include "ToolTestSupport.h"
#include "../../imports/tests/EdiWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cstdlib>
#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

namespace {

using zelvane::tool::tests::kProgramDir;
using zelvane::tool::tests::RunTool;
using zelvane::tool::tests::Amounts;
using zelvane::tool::tests::At;
namespace edi = zelvane::imports::testing;

// The example dossier whose file name ends so; empty when the examples are not built.
QString Example(const char* ending) {
  const QDir examples(kProgramDir + QStringLiteral("/Dossiers exemples"));
  const QStringList files = examples.entryList({QStringLiteral("*") + QString::fromUtf8(ending)}, QDir::Files, QDir::Name);
  return files.isEmpty() ? QString() : examples.filePath(files.first());
}

struct TBox {
  const char* Form;
  const char* Box;
  long Year1, Year2;
};

// One company's two years in the normal forms: the balance sheets and income statements, then the
// schedules of the second year (2054 to 2056, 2057's VJ and VK, 2058-C's ZE).
const TBox kAccounts[] = {
    {"2052", "FF", 800000, 880000}, {"2052", "FI", 200000, 220000}, {"2052", "FM", 10000, 11000},   {"2052", "FO", 8000, 8800},
    {"2052", "FP", 5000, 5500},     {"2052", "FQ", 1000, 1100},     {"2052", "FU", 300000, 330000}, {"2052", "FV", -5000, -5500},
    {"2052", "FW", 150000, 165000}, {"2052", "FX", 28000, 30800},   {"2052", "FY", 250000, 275000}, {"2052", "FZ", 100000, 110000},
    {"2052", "GA", 60000, 66000},   {"2052", "GC", 2500, 2900},     {"2052", "GD", 1500, 1500},     {"2052", "GE", 2000, 2200},
    {"2052", "GL", 1000, 1100},     {"2052", "GR", 12000, 13200},   {"2053", "HB", 8000, 8800},     {"2053", "HF", 6000, 6600},
    {"2053", "HK", 30000, 33000},   {"2050", "AN", 50000, 55000},   {"2050", "AP", 300000, 330000}, {"2050", "AQ", 120000, 132000},
    {"2050", "AR", 400000, 440000}, {"2050", "AS", 250000, 275000}, {"2050", "AT", 60000, 66000},   {"2050", "AU", 30000, 33000},
    {"2050", "BF", 10000, 11000},   {"2050", "BL", 80000, 88000},   {"2050", "BR", 60000, 66000},   {"2050", "BS", 4000, 4400},
    {"2050", "BX", 200000, 220000}, {"2050", "BY", 6000, 6600},     {"2050", "BZ", 30000, 33000},   {"2050", "CD", 20000, 22000},
    {"2050", "CF", 50000, 55000},   {"2050", "CH", 5000, 5500},     {"2051", "DA", 100000, 110000}, {"2051", "DD", 10000, 11000},
    {"2051", "DG", 200000, 220000}, {"2051", "DH", 4000, 4400},     {"2051", "DI", 96000, 105600},  {"2051", "DP", 15000, 16500},
    {"2051", "DU", 250000, 275000}, {"2051", "EH", 30000, 33000},   {"2051", "DV", 10000, 11000},   {"2051", "DX", 90000, 99000},
    {"2051", "DY", 60000, 66000},   {"2051", "DZ", 5000, 5500},     {"2051", "EA", 10000, 11000},   {"2051", "EB", 5000, 5500}};
const TBox kSchedules[] = {
    {"2054", "KG", 0, 50000},  {"2054", "KI", 0, 5000},   {"2054", "LY", 0, 55000},  {"2054", "KJ", 0, 300000},
    {"2054", "KL", 0, 30000},  {"2054", "MB", 0, 330000}, {"2054", "KS", 0, 400000}, {"2054", "KU", 0, 72600},
    {"2054", "MJ", 0, 32600},  {"2054", "MK", 0, 440000}, {"2054", "KV", 0, 60000},  {"2054", "KX", 0, 6000},
    {"2054", "MN", 0, 66000},  {"2054", "1T", 0, 10000},  {"2054", "1V", 0, 1000},   {"2054", "2F", 0, 11000},
    {"2055", "PM", 0, 120000}, {"2055", "PN", 0, 12000},  {"2055", "PQ", 0, 132000}, {"2055", "PZ", 0, 250000},
    {"2055", "QA", 0, 51000},  {"2055", "QB", 0, 26000},  {"2055", "QC", 0, 275000}, {"2055", "QD", 0, 30000},
    {"2055", "QE", 0, 3000},   {"2055", "QG", 0, 33000},  {"2056", "5V", 0, 15000},  {"2056", "5W", 0, 1500},
    {"2056", "5Y", 0, 16500},  {"2056", "5Z", 0, 15000},  {"2056", "TV", 0, 1500},   {"2056", "TX", 0, 16500},
    {"2056", "6N", 0, 4000},   {"2056", "6P", 0, 1300},   {"2056", "6R", 0, 900},    {"2056", "6S", 0, 4400},
    {"2056", "6T", 0, 6000},   {"2056", "6U", 0, 1600},   {"2056", "6V", 0, 1000},   {"2056", "6W", 0, 6600},
    {"2056", "UE", 0, 4400},   {"2056", "UF", 0, 1900},   {"2057", "VJ", 0, 60000},  {"2057", "VK", 0, 37000},
    {"2058C", "ZE", 0, 74600}};

// Loan issue costs to spread (CW) paid from the cash, for the return that has them.
const TBox kDeferredCharges[] = {{"2050", "CW", 4000, 7000}, {"2050", "CF", 46000, 48000}};

edi::TEdiReturn Return(int year, bool schedules, bool deferred) {
  edi::TEdiReturn r;
  r.Name = QStringLiteral("ATELIERS DU CHABLAIS");
  r.Closing = year == 1 ? QStringLiteral("20231231") : QStringLiteral("20241231");
  auto add = [&](const TBox& b) {
    const long v = year == 1 ? b.Year1 : b.Year2;
    if (v != 0)
      r.Amounts.append({QString::fromLatin1(b.Form), QString::fromLatin1(b.Box), QString::number(v < 0 ? -v : v), v < 0});
  };
  for (const TBox& b : kAccounts)
    if (!deferred || std::none_of(std::begin(kDeferredCharges), std::end(kDeferredCharges),
                                  [&](const TBox& d) { return QLatin1String(d.Box) == QLatin1String(b.Box); }))
      add(b);
  if (deferred)
    for (const TBox& b : kDeferredCharges) add(b);
  if (schedules)
    for (const TBox& b : kSchedules) add(b);
  return r;
}

// A dossier imported from the company's two returns, history columns 2 and 3; empty on failure.
QString Imported(const QTemporaryDir& dir, bool schedules, bool deferred = false) {
  const QString name = deferred ? QStringLiteral("charges") : schedules ? QStringLiteral("avec") : QStringLiteral("sans");
  const QString file = dir.filePath(name + QStringLiteral(".edi"));
  QFile f(file);
  if (!f.open(QIODevice::WriteOnly)) return {};
  f.write(edi::TEdiWriter().Interchange({Return(1, schedules, deferred), Return(2, schedules, deferred)}));
  f.close();
  const QString out = dir.filePath(name + QStringLiteral(".zt7"));
  const QString tool = kProgramDir + QStringLiteral("/zvdossier");
  for (const auto& [ret, years] : {std::pair{"1", "-,2023,-"}, std::pair{"2", "-,-,2024"}}) {
    const auto run = RunTool(tool, {QStringLiteral("import"), file, out, QStringLiteral("--return"), QString::fromLatin1(ret),
                                    QStringLiteral("--years"), QString::fromLatin1(years)}, dir);
    if (run.Code != 0) {
      ADD_FAILURE() << run.Err.toStdString();
      return {};
    }
  }
  return out;
}

// The lines of the printed funding and cash-flow tables (or of the elements listed), through
// pdftotext -layout.
QStringList PrintedLines(const QTemporaryDir& dir, const QString& dossier, const QString& name, const char* elements = "13,22") {
  const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
  const auto run = RunTool(kProgramDir + QStringLiteral("/zvdossier"),
                           {QStringLiteral("pdf"), dossier, pdf, QStringLiteral("--covers"), QStringLiteral("--elements"), QString::fromLatin1(elements)}, dir);
  if (run.Code != 0) {
    ADD_FAILURE() << name.toStdString() << ": " << run.Err.toStdString();
    return {};
  }
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  text.waitForFinished(60000);
  return QString::fromUtf8(text.readAllStandardOutput()).split(QLatin1Char('\n'));
}

const QString* Find(const QStringList& lines, int from, const QString& start, int& at) {
  for (at = from; at < lines.size(); ++at)
    if (lines[at].trimmed().startsWith(start)) return &lines[at];
  return nullptr;
}

// The amounts of a row by its label on one page: the label's own line, or the line its wrapped
// label ends on; empty when the page does not show the row.
std::optional<std::map<int, double>> RowOnPage(const QStringList& page, const QString& label) {
  static const QRegularExpression blanks(QStringLiteral("\\s+"));
  for (qsizetype l = 0; l < page.size(); ++l) {
    QString text = page[l].trimmed();
    qsizetype end = l;
    if (Amounts(page[l]).empty() && l + 1 < page.size() && !page[l + 1].trimmed().isEmpty()) text += u' ' + page[++end].trimmed();
    text.replace(blanks, QStringLiteral(" "));
    if (text.startsWith(label + u' ') || text == label) return Amounts(page[end]);
  }
  return std::nullopt;
}

// The period columns of a page (where the last digits of their amounts stand, two characters
// either way), read on the rows that have a figure in every period.
std::vector<int> Columns(const QStringList& page) {
  static const char* const references[] = {"Ressources stables", "FONDS DE ROULEMENT NET GLOBAL", "Capacité d'autofinancement",
                                           "TOTAL DES RESSOURCES", "Trésorerie nette à l'ouverture", "Trésorerie nette à la clôture"};
  std::vector<int> columns;
  for (const char* label : references)
    if (const auto amounts = RowOnPage(page, QString::fromUtf8(label)))
      for (const auto& [column, v] : *amounts)
        if (std::none_of(columns.begin(), columns.end(), [&](int c) { return std::abs(c - column) <= 2; })) columns.push_back(column);
  std::sort(columns.begin(), columns.end());
  return columns;
}

struct TDossierCase {
  const char* Name;
  bool Derived; // the footnotes of derived lines stand below the tables
};

// Both examples and dossiers imported from two-year returns with and without their schedules, and
// with them and deferred charges (CW 4,000 then 7,000: the working capital grows by 3,000 less);
// nothing when the examples are not built.
std::vector<std::pair<TDossierCase, QString>> Dossiers(const QTemporaryDir& dir) {
  const QString normal = Example("normale.zt7");
  const QString simplified = Example("simplifiée.zt7");
  if (normal.isEmpty() || simplified.isEmpty()) return {};
  return {{{"normal example", false}, normal},
          {{"simplified example", false}, simplified},
          {{"return with schedules", false}, Imported(dir, true)},
          {{"return without schedules", true}, Imported(dir, false)},
          {{"return with schedules and deferred charges", false}, Imported(dir, true, true)}};
}

} // namespace

TEST(ZvdossierFundingTables, EveryDifferenceIsZeroAndTheChangeInCashMeetsTheTreasury) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto dossiers = Dossiers(dir);
  if (dossiers.empty()) GTEST_SKIP() << "examples not built";
  for (const auto& [c, dossier] : dossiers) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(dossier.isEmpty());
    const QStringList lines = PrintedLines(dir, dossier, QString::fromUtf8(c.Name).replace(u' ', u'-'));
    ASSERT_FALSE(lines.isEmpty());
    // Both tables' differences print 0 in every period that has a table, nothing elsewhere.
    int differences = 0;
    // A label wrapped in a narrowed label column puts its row's figures on its last line.
    for (qsizetype l = 0; l < lines.size(); ++l)
      if (lines[l].trimmed().startsWith(QStringLiteral("Écart ("))) {
        ++differences;
        QString line = lines[l];
        if (Amounts(line).empty() && l + 1 < lines.size() && !lines[l + 1].trimmed().isEmpty()) line += u'\n' + lines[l + 1];
        const auto amounts = Amounts(line.section(u'\n', -1));
        // A page of the table whose periods hold no figure (the print leaves no page out) prints
        // its difference without one too.
        if (amounts.empty()) {
          qsizetype c = l;
          while (c > 0 && !lines[c].contains(QStringLiteral("Trésorerie nette à la clôture")) && !lines[c].contains(QStringLiteral("TRÉSORERIE NETTE"))) --c;
          if (c > 0 && Amounts(lines[c]).empty()) continue;
        }
        EXPECT_FALSE(amounts.empty()) << line.toStdString();
        for (const auto& [column, v] : amounts) EXPECT_EQ(v, 0) << line.toStdString();
      }
    EXPECT_GE(differences, 2);
    // Change in cash = closing - opening, column by column, on every page of the cash-flow table.
    int checked = 0, at = 0;
    for (const QString* change; (change = Find(lines, at, QStringLiteral("VARIATION DE TRÉSORERIE"), at)); ++at) {
      int o = at, e = at;
      const QString* opening = Find(lines, at, QStringLiteral("Trésorerie nette à l'ouverture"), o);
      const QString* closing = Find(lines, at, QStringLiteral("Trésorerie nette à la clôture"), e);
      ASSERT_TRUE(opening && closing);
      const auto flows = Amounts(*change), start = Amounts(*opening), end = Amounts(*closing);
      for (const auto& [column, v] : end) {
        // Each printed figure is rounded to the euro: the sum may stand one euro off.
        EXPECT_NEAR(At(start, column) + At(flows, column), v, 1.0) << closing->toStdString();
        ++checked;
      }
    }
    EXPECT_GE(checked, 1);
    // The footnotes of derived lines, below the tables only when a line was derived.
    int notes = 0;
    for (const QString& line : lines)
      if (line.trimmed().startsWith(QStringLiteral("(1) Acquisitions calculées"))) ++notes;
    EXPECT_EQ(notes > 0, c.Derived);
  }
}

// The printed balance sheets and tables, period by period in the order they print: each change of
// the funding table is the difference of the functional balance sheet's line from the period before,
// and the cash-flow table's change in requirement the opposite of the requirement's; in both
// examples (their forecast years with them) and in dossiers imported with and without schedules.
TEST(ZvdossierFundingTables, EveryChangeIsTheDifferenceOfTheBalanceSheets) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto dossiers = Dossiers(dir);
  if (dossiers.empty()) GTEST_SKIP() << "examples not built";
  // A balance-sheet line and the change that moves it (the cash-flow table's with the sign turned).
  struct TPair {
    const char* Balance;
    const char* Change;
    double Sign;
  };
  const TPair pairs[] = {{"FONDS DE ROULEMENT NET GLOBAL", "VARIATION DU FONDS DE ROULEMENT NET GLOBAL", 1},
                         {"Besoin en fonds de roulement d'exploitation", "Variation du besoin en fonds de roulement d'exploitation", 1},
                         {"Besoin en fonds de roulement hors exploitation", "Variation du besoin en fonds de roulement hors exploitation", 1},
                         {"TRÉSORERIE NETTE", "Variation de la trésorerie nette", 1},
                         {"BESOIN EN FONDS DE ROULEMENT", "- Variation du besoin en fonds de roulement", -1}};
  for (const auto& [c, dossier] : dossiers) {
    SCOPED_TRACE(c.Name);
    ASSERT_FALSE(dossier.isEmpty());
    const QStringList lines = PrintedLines(dir, dossier, QString::fromUtf8(c.Name).replace(u' ', u'-') + QStringLiteral("-balances"), "12,13,22");
    ASSERT_FALSE(lines.isEmpty());
    // Pages in print order; on each, every period column the row shows (a blank one is 0).
    std::vector<QStringList> pages{{}};
    for (const QString& line : lines) {
      const qsizetype feed = line.indexOf(u'\f');
      if (feed < 0) {
        pages.back() << line;
        continue;
      }
      pages.back() << line.left(feed);
      pages.push_back({line.mid(feed + 1)});
    }
    int checked = 0;
    for (const TPair& p : pairs) {
      SCOPED_TRACE(p.Change);
      std::vector<double> levels, changes;
      for (const QStringList& page : pages) {
        const auto level = RowOnPage(page, QString::fromUtf8(p.Balance)), change = RowOnPage(page, QString::fromUtf8(p.Change));
        for (int column : Columns(page)) {
          if (level) levels.push_back(At(*level, column));
          if (change) changes.push_back(At(*change, column));
        }
      }
      // Rows at zero in every period may be left out of print.
      if (changes.empty() && levels.empty()) continue;
      // The first period has no table.
      ASSERT_EQ(changes.size() + 1, levels.size());
      for (size_t i = 0; i < changes.size(); ++i) {
        // Each printed figure is rounded to the euro: the difference may stand one euro off.
        EXPECT_NEAR(p.Sign * changes[i], levels[i + 1] - levels[i], 1.0) << "period " << i + 2;
        ++checked;
      }
    }
    EXPECT_GE(checked, 4);
  }
}
