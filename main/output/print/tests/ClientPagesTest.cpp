// The printed dossier as a client reads it: the two examples and dossiers imported from a normal
// return of two years and from a simplified return, printed by `zvdossier pdf --covers` and read back
// with pdftotext (-layout and -bbox).
#include "ClientPagesSupport.h"
#include "main/output/print/CoverPage.h"
#include "ImportedDossiers.h"
#include "PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <map>

using namespace zelvane;
using namespace zelvane::print;
using namespace zelvane::print::clientpages;

namespace {

// The rows that explain the models to their maker, and the placeholders of unused blocks.
const char* const kNeverPrinted[] = {
    "Variation N-1 / N-2 en colonnes",
    "Exercice renseigné",
    "Montants de l'historique (colonnes",
    "Mode de consolidation",
    "IAS1-",
    "TOUR DE TABLE",
    "Associé 1",
    "Produit ou service 2",
    "Produit ou service 12",
    // rows the models hide, and the checks' overall mark
    "Délai clients (mois",
    "Délai fournisseurs (mois",
    "DÉSÉQUILIBRE (1 =",
    // the models' codes and notes on their method
    "FLX-",
    "quand la 2058-C ne donne pas la TVA",
    "selon les paramètres de trésorerie",
};

// The examples' settings left as they come: nor printed nor exported (a heading whose sheet shows
// no value beside its labels neither).
const char* const kExamplesNeverPrinted[] = {
    "Contrôle des hypothèses",
    "Mode de synthèse",
    "Note globale imposée",
    "ACTIFS NON NÉCESSAIRES À L'EXPLOITATION",
};

struct TDossier {
  const char* Name;
  QString File, Company;
  int Years;
  bool Example;
};

} // namespace

TEST(ClientPages, EveryDossierNamesItsCompanyAndPrintsOnlyWhatItHas) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  test::TConfigFolder config;
  // A user who never applied a layout: no header or footer part.
  QTemporaryDir dir;
  std::vector<TDossier> dossiers = {
      {"liasse normale", test::ExampleDossier(), QStringLiteral("Ateliers Vellorin SAS"), 3, true},
      {"liasse simplifiée", test::SimplifiedExampleDossier(), QStringLiteral("Ateliers Vellorin SAS"), 3, true},
  };
  for (const test::TImported& imported : test::ImportedDossiers(test::kProgramDir, dir.path())) {
    ASSERT_FALSE(imported.File.isEmpty()) << imported.Company.toStdString();
    dossiers.push_back({"importé", imported.File, imported.Company, imported.Years, false});
  }
  for (const TDossier& d : dossiers) {
    SCOPED_TRACE(d.Name);
    SCOPED_TRACE(d.File.toStdString());
    const QString pdf = dir.filePath(QFileInfo(d.File).completeBaseName() + QStringLiteral(".pdf"));
    ASSERT_EQ(test::PrintWithTool(d.File, pdf), QString());
    const std::vector<test::TPdfPage> pages = test::ReadPdf(pdf);
    ASSERT_GT(pages.size(), 5u);
    const QString fileName = QFileInfo(d.File).completeBaseName();
    bool identity = false, checks = false;
    std::map<QString, bool> periods;
    for (size_t i = 0; i < pages.size(); ++i) {
      const test::TPdfPage& page = pages[i];
      SCOPED_TRACE(i + 1);
      // The file's name nowhere.
      EXPECT_FALSE(page.Text.contains(fileName)) << page.Text.toStdString();
      for (const char* text : kNeverPrinted) EXPECT_FALSE(page.Text.contains(QString::fromUtf8(text))) << text;
      if (d.Example)
        for (const char* text : kExamplesNeverPrinted) EXPECT_FALSE(page.Text.contains(QString::fromUtf8(text))) << text;
      // The examples balance: no check to show.
      if (d.Example) EXPECT_FALSE(page.Text.contains(QStringLiteral("CONTRÔLES")));
      // A check that fails shows its amounts grouped by thousands, as every other figure.
      if (page.Text.contains(QStringLiteral("CONTRÔLES")))
        for (const QString& line : page.Text.split(u'\n'))
          if (line.contains(QStringLiteral("Écart"))) {
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("(^|\\s)-?\\d{4,}(\\s|$)")))) << line.toStdString();
            checks = checks || line.contains(QRegularExpression(QStringLiteral("\\s\\d{1,3}[\\s\\x{00a0}\\x{202f}]\\d{3}(\\s|$)")));
          }
      // The valuation's adjustments under headed columns: each year's amount, then its correction.
      if (page.Text.contains(QStringLiteral("CORRECTIFS DES SOLDES")))
        EXPECT_TRUE(page.Text.contains(QRegularExpression(QStringLiteral("Montant N\\s+Correction N(\\s|$)")))) << page.Text.toStdString();
      // No column of zeros beside the valuation's figures (corrections not typed).
      if (page.Text.contains(QStringLiteral("CORRECTIFS DES SOLDES")))
        for (const QString& line : page.Text.split(u'\n'))
          if (line.contains(QStringLiteral("corrigé")) || line.contains(QStringLiteral("Capitaux propres")))
            EXPECT_FALSE(line.contains(QRegularExpression(QStringLiteral("\\s0(\\s|$)")))) << line.toStdString();
      // Rows of inputs left empty are not printed (the examples type no export share).
      if (d.Example && page.Text.contains(QStringLiteral("COMPOSANTES DE L'ACTIVITÉ")))
        EXPECT_FALSE(page.Text.contains(QStringLiteral("Part exportée du chiffre d'affaires"))) << page.Text.toStdString();
      // Every period column holds figures; the years the dossier lacks are not printed.
      if (page.Text.contains(QStringLiteral("HISTORIQUE")) || page.Text.contains(QStringLiteral("COMPTES ANNUELS")))
        Periods(page, periods);
      // The table starts under its chapter's bar, no band of white between (the annual tables not even
      // a blank row).
      for (const char* bar : {"HISTORIQUE", "COMPTES"}) {
        const auto at = std::find_if(page.Words.begin(), page.Words.end(), [bar](const auto& w) { return w.Text == QLatin1String(bar); });
        if (at == page.Words.end() || page.Text.contains(QStringLiteral("Imprimé le"))) continue;
        double next = 1e9;
        for (const auto& w : page.Words)
          if (w.Y1 > at->Y2) next = std::min(next, w.Y1);
        EXPECT_LT(next - at->Y2, (bar == QLatin1String("COMPTES") ? 0.5 : 3) * (at->Y2 - at->Y1)) << bar;
      }
      // The identity number named by its length, the capital with its thousands and currency.
      if (page.Text.contains(QStringLiteral("FICHE D'IDENTITÉ"))) {
        identity = true;
        const QRegularExpressionMatch number = QRegularExpression(QStringLiteral("Numéro (SIREN|SIRET) +(\\d+)")).match(page.Text);
        ASSERT_TRUE(number.hasMatch()) << page.Text.toStdString();
        EXPECT_EQ(number.captured(1), number.captured(2).size() == 9 ? QStringLiteral("SIREN") : QStringLiteral("SIRET"));
        const QRegularExpressionMatch capital = QRegularExpression(QStringLiteral("\\nCapital +(\\S[^\\n]*)")).match(page.Text);
        if (capital.hasMatch())
          EXPECT_TRUE(capital.captured(1).trimmed().contains(QRegularExpression(QStringLiteral("^\\d{1,3}([\\s\\x{00a0}\\x{202f}]\\d{3})* [A-Za-z]+$"))))
              << capital.captured(1).toStdString();
      }
    }
    EXPECT_TRUE(identity);
    // The document's title names the company and the document, never the file.
    const QString title = test::PdfTitle(pdf);
    EXPECT_TRUE(title.startsWith(d.Company)) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("Analyse financière"))) << title.toStdString();
    // The one-year simplified return does not balance: its checks print their differences.
    if (d.Company == QLatin1String("BOULANGERIE MARTIN")) EXPECT_TRUE(checks);
    // Every period printed has figures in the history and the annual tables.
    EXPECT_GE(periods.size(), size_t(d.Years));
    for (const auto& [period, figures] : periods) EXPECT_TRUE(figures) << period.toStdString();
  }
}

// The examples leave the history's rows at zero out of the print (their display profile, "Seulement
// à l'impression"): the history prints the boxes that hold a figure, a row whose boxes are empty or
// zero is masked with its box code, and a heading or a total whose rows are all masked with them, so
// a form or a page with no figure left is not printed at all.
TEST(ClientPages, HistoryPrintsOnlyTheBoxesThatHoldAFigure) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  ASSERT_EQ(printed.size(), 5u); // both examples and the three imported dossiers
  for (const auto& [pdf, pages] : printed) {
    // The imported dossiers keep the default profile: their rows at zero print as the window shows them.
    if (!pdf.contains(QStringLiteral("Vellorin"))) continue;
    SCOPED_TRACE(pdf.toStdString());
    int boxes = 0, historyPages = 0;
    QString form; // the last form heading printed, until a figure follows it
    for (size_t i = 0; i < pages.size(); ++i) {
      const test::TPdfPage& page = pages[i];
      const QStringList lines = page.Text.split(u'\n');
      const int at = int(lines.indexOf(QRegularExpression(QStringLiteral("^\\s*HISTORIQUE\\s*$"))));
      if (at < 0) continue;
      SCOPED_TRACE(i + 1);
      ++historyPages;
      int figures = 0;
      // The body: after the period headings ("Exercice" and its dates), before the footer.
      const int body = int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*Exercice\\s.*")), at));
      ASSERT_GT(body, at) << page.Text.toStdString();
      for (int l = body + 1; l < lines.size(); ++l) {
        const QString& line = lines[l];
        if (line.contains(QStringLiteral("Page ")) && line.contains(u'/')) break;
        const bool figure = HoldsFigure(line);
        figures += figure ? 1 : 0;
        if (kBoxLine.match(line).hasMatch()) {
          ++boxes;
          EXPECT_TRUE(figure) << "box without a figure: " << line.toStdString();
        }
        if (FormHeading(line)) {
          EXPECT_TRUE(form.isEmpty()) << "form without a figure: " << form.toStdString();
          form = line.trimmed();
        } else if (figure) {
          form.clear();
        }
      }
      EXPECT_GT(figures, 0) << "a page of headings only";
    }
    EXPECT_TRUE(form.isEmpty()) << "form without a figure: " << form.toStdString();
    EXPECT_GT(historyPages, 0);
    EXPECT_GT(boxes, 10); // the forms' rows with figures keep their box codes
  }
}

// The ratio rows of the normal example's RATIOS pages (the history's annex and the annual
// accounts' indicators, past and forecast years on one page) print one figure a year, each in its
// row's unit: a rate in per cent, a delay in whole days, a ratio or a repayment period with two
// decimals; no change column prints a bare figure beside them.
TEST(ClientPages, RatioRowsPrintEachFigureInItsUnit) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  ASSERT_TRUE(printed.front().first.contains(QStringLiteral("liasse normale")));
  const struct {
    const char* Label;
    const char* Figure;
  } rows[] = {
      {"Capitaux propres / total du bilan", "\\d+,\\d%"},
      {"Rentabilité des capitaux propres d'ouverture", "\\d+,\\d%"},
      {"EBE / chiffre d'affaires", "\\d+,\\d%"},
      {"Endettement financier / capitaux propres", "\\d+,\\d\\d"},
      {"Dettes financières / CAF sur douze mois (années)", "\\d+,\\d\\d"},
      {"Crédit clients (jours de CA TTC)", "\\d+"},
      {"BFR en jours de chiffre d'affaires", "\\d+"},
  };
  // The heading may wrap at its spaces in a narrowed label column.
  static const QRegularExpression ratios(QStringLiteral("(^|\\n)\\s*(RATIOS|INDICATEURS\\s+ET\\s+RATIOS\\s+FINANCIERS)\\s*\\n"));
  int pages = 0, read = 0;
  for (const test::TPdfPage& page : printed.front().second) {
    if (!page.Text.contains(ratios)) continue;
    ++pages;
    for (const QString& line : page.Text.split(u'\n'))
      for (const auto& r : rows) {
        const QString label = QString::fromUtf8(r.Label);
        if (!line.trimmed().startsWith(label + QStringLiteral("  "))) continue;
        SCOPED_TRACE(line.toStdString());
        ++read;
        const QStringList figures = line.trimmed().mid(label.size()).trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
        EXPECT_EQ(figures.size(), page.Text.contains(QStringLiteral("Année N+3")) ? 6 : 3);
        for (const QString& f : figures)
          EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?") + QString::fromUtf8(r.Figure) + u'$').match(f).hasMatch()) << f.toStdString();
      }
  }
  // The history's annex and the annual accounts' indicators.
  EXPECT_GE(pages, 2);
  EXPECT_GE(read, 2 * int(std::size(rows)) - 1);
}

// A treasury heading whose rows are all left out (no typed payment) is left out too: each heading
// of the typed flows that prints has a figure under it before the flows' balance.
TEST(ClientPages, NoHeadingWithoutItsRows) {
  const TPrinted printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  int headings = 0;
  EachPage(printed, QStringLiteral("PLAN DE TRÉSORERIE"), [&](const test::TPdfPage& page) {
    for (const QString& heading : {QStringLiteral("Encaissements hors"), QStringLiteral("Décaissements hors")})
      for (qsizetype at = page.Text.indexOf(heading); at >= 0; at = page.Text.indexOf(heading, at + 1)) {
        ++headings;
        const qsizetype end = page.Text.indexOf(QStringLiteral("SOLDE DES FLUX HORS"), at);
        const QString under = page.Text.mid(at, end < 0 ? -1 : end - at);
        EXPECT_TRUE(under.contains(QRegularExpression(QStringLiteral("\\s\\d[\\d\\x{00a0}\\x{202f} ]*\\d(\\s|$)")))) << under.toStdString();
      }
  });
  EXPECT_GT(headings, 0) << "the normal example types non-operating receipts";
}

// The notes under the funding and cash-flow tables (figures derived for want of a form) print once,
// under the table, its past and its forecast years on one page: a dossier with its forecast whose
// history comes from a return without those forms.
TEST(ClientPages, TableNotesPrintOnceUnderItsLastPage) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  test::TConfigFolder config;
  QTemporaryDir dir;
  const std::vector<test::TImported> imported = test::ImportedDossiers(test::kProgramDir, dir.path(), test::ExampleDossier());
  ASSERT_FALSE(imported.empty());
  ASSERT_FALSE(imported.front().File.isEmpty());
  const QString pdf = dir.filePath(QStringLiteral("notes.pdf"));
  ASSERT_EQ(test::PrintWithTool(imported.front().File, pdf), QString());
  int notes = 0, tables = 0;
  for (const test::TPdfPage& page : test::ReadPdf(pdf)) {
    // A title may wrap in the label column.
    const QString words = page.Text.simplified();
    const bool table = words.contains(QStringLiteral("TABLEAU DE FINANCEMENT")) || words.contains(QStringLiteral("TABLEAU DES FLUX DE TRÉSORERIE"));
    tables += table ? 1 : 0;
    if (!page.Text.contains(QStringLiteral("(1) Acquisitions calculées"))) continue;
    ++notes;
    EXPECT_TRUE(table);
    EXPECT_TRUE(page.Text.contains(QStringLiteral("Année N+3"))) << "notes under the whole table";
  }
  EXPECT_GE(tables, 2) << "each table on its page";
  EXPECT_EQ(notes, 2) << "once under each table";
}
