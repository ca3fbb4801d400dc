// The printed dossier as a client reads it: the two examples and dossiers imported from a normal
// return of two years and from a simplified return, printed by `zvdossier pdf --covers` and read back
// with pdftotext (-layout and -bbox).
#include "ImportedDossiers.h"
#include "PrintTestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>

using namespace zelvane;
using namespace zelvane::print;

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

// A printed row of zeros: a label, then three figures or more, every one 0 (a difference the
// tables show to prove they tie is no such row).
bool RowOfZeros(const QString& line) {
  static const QRegularExpression columns(QStringLiteral("\\s{2,}"));
  const QStringList parts = line.trimmed().split(columns);
  if (parts.size() < 4 || parts.front().isEmpty() || parts.front().at(0).isDigit() || parts.front().startsWith(QStringLiteral("Écart"))) return false;
  return std::all_of(parts.begin() + 1, parts.end(), [](const QString& p) { return p == QLatin1String("0"); });
}

// The lines of a page's text that print a row of zeros. A label wrapped in its column puts the
// row's figures on its last line: a line of zeros under the first line of a difference's label
// ("Écart", a line without a figure) is that difference's row.
QStringList RowsOfZeros(const QString& text) {
  QStringList rows;
  QString before;
  for (const QString& line : text.split(u'\n')) {
    const bool wrappedDifference = before.trimmed().startsWith(QStringLiteral("Écart")) && !before.trimmed().contains(QRegularExpression(QStringLiteral("\\s{2,}\\S")));
    if (RowOfZeros(line) && !wrappedDifference) rows << line;
    before = line;
  }
  return rows;
}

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

bool IsDate(const QString& word) {
  static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4}$"));
  return date.match(word).hasMatch();
}

// A figure other than zero.
bool IsFigure(const QString& word) {
  static const QRegularExpression figure(QStringLiteral("^[-+]?[\\d\\s\\x{00a0}\\x{202f}.,]*[1-9][\\d\\s\\x{00a0}\\x{202f}.,]*%?$"));
  return !IsDate(word) && figure.match(word).hasMatch();
}

// The period columns of a table page headed by a date, each with whether a figure stands under it.
void Periods(const test::TPdfPage& page, std::map<QString, bool>& periods) {
  const double top = page.Height * 0.08, bottom = page.Height * 0.92; // the page's header and footer
  for (const auto& date : page.Words) {
    if (!IsDate(date.Text) || date.Y1 < top || date.Y2 > bottom) continue;
    const bool figure = std::any_of(page.Words.begin(), page.Words.end(), [&](const auto& w) {
      return w.Y1 > date.Y2 && w.Y2 < bottom && w.X2 > date.X1 - 2 && w.X1 < date.X2 + 2 && IsFigure(w.Text);
    });
    periods[date.Text] = periods[date.Text] || figure;
  }
}

} // namespace

TEST(ClientPages, EveryDossierNamesItsCompanyAndPrintsOnlyWhatItHas) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  test::TConfigFolder config;
  config.WriteIni("[Impression]\nRightBasStyle=32\n");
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
      // The company heads every page; the file's name nowhere.
      const QString header = page.Text.trimmed().section(u'\n', 0, 0);
      EXPECT_TRUE(header.contains(d.Company)) << header.toStdString();
      EXPECT_FALSE(page.Text.contains(fileName)) << page.Text.toStdString();
      for (const char* text : kNeverPrinted) EXPECT_FALSE(page.Text.contains(QString::fromUtf8(text))) << text;
      EXPECT_EQ(RowsOfZeros(page.Text).join(u'\n').toStdString(), "");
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
      if (page.Text.contains(QStringLiteral("HISTORIQUE"))) {
        static const QRegularExpression older(QStringLiteral("(^|\\s)N-2(\\s|$)")), previous(QStringLiteral("(^|\\s)N-1(\\s|$)"));
        if (d.Years < 3) EXPECT_FALSE(page.Text.contains(older));
        if (d.Years < 2) EXPECT_FALSE(page.Text.contains(previous));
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

TEST(ClientPages, CapitalAndIdentityNumberAsPrinted) {
  struct {
    const char* Typed;
    const char* Printed;
  } capitals[] = {
      {"100000", "100 000 EUR"},       {"108 000 EUR", "108 000 EUR"}, {"1501 kFRF", "1 501 kFRF"},
      {"100.000 EUR", "100 000 EUR"}, {"7500,50", "7 500,50 EUR"},    {"non communiqué", "non communiqué"},
      {"", ""},
  };
  for (const auto& c : capitals) {
    // The grouping of the French settings: a space, a no-break space or a narrow one.
    QString printed = CapitalText(QString::fromUtf8(c.Typed));
    printed.replace(QChar(0x00a0), u' ').replace(QChar(0x202f), u' ');
    EXPECT_EQ(printed, QString::fromUtf8(c.Printed)) << c.Typed;
  }
  EXPECT_EQ(IdentityNumberLabel(QStringLiteral("Numéro SIRET"), QStringLiteral("518274390")), QStringLiteral("Numéro SIREN"));
  EXPECT_EQ(IdentityNumberLabel(QStringLiteral("SIRET-Nummer"), QStringLiteral("518 274 390")), QStringLiteral("SIREN-Nummer"));
  EXPECT_EQ(IdentityNumberLabel(QStringLiteral("Numéro SIRET"), QStringLiteral("51827439000017")), QStringLiteral("Numéro SIRET"));
  EXPECT_EQ(IdentityNumberLabel(QStringLiteral("Numéro SIRET"), QString()), QStringLiteral("Numéro SIRET"));
}

namespace {

// A history line of the tax forms: its label, its box code and what follows the code.
const QRegularExpression kBoxLine(QStringLiteral("^\\s*(\\S.*?)\\s{2,}([A-Z0-9]{2})(\\s.*)?$"));
// A line with a figure other than zero right of its label (a date is no figure).
bool HoldsFigure(const QString& line) {
  const QStringList cells = line.trimmed().split(QRegularExpression(QStringLiteral("\\s{2,}")));
  return std::any_of(cells.begin() + 1, cells.end(), [](const QString& cell) {
    return !IsDate(cell) && cell.contains(QRegularExpression(QStringLiteral("^[-+]?[\\d\\s\\x{00a0}\\x{202f}.,]*[1-9][\\d\\s\\x{00a0}\\x{202f}.,]*%?$")));
  });
}
// The heading of a tax form: a line without a figure naming the form's number ("(2058-A)").
bool FormHeading(const QString& line) {
  static const QRegularExpression form(QStringLiteral("\\((20\\d\\d[-A-Z0-9]*)\\)\\s*$"));
  return form.match(line).hasMatch() && !kBoxLine.match(line).hasMatch();
}

// Both examples and the two imported dossiers printed once by `zvdossier pdf --covers`: each PDF.
const std::vector<QString>& PrintedDossiers() {
  static QTemporaryDir dir;
  static std::vector<QString> pdfs;
  if (!pdfs.empty()) return pdfs;
  test::TConfigFolder config;
  std::vector<QString> files = {test::ExampleDossier(), test::SimplifiedExampleDossier()};
  for (const test::TImported& imported : test::ImportedDossiers(test::kProgramDir, dir.path()))
    if (!imported.File.isEmpty()) files.push_back(imported.File);
  for (const QString& file : files) {
    const QString pdf = dir.filePath(QFileInfo(file).completeBaseName() + QStringLiteral(".pdf"));
    if (test::PrintWithTool(file, pdf).isEmpty()) pdfs.push_back(pdf);
  }
  return pdfs;
}

// The four printed dossiers read back, each with its PDF; none without the examples or pdftotext.
std::vector<std::pair<QString, std::vector<test::TPdfPage>>> ReadPrintedDossiers() {
  std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed;
  if (!QFileInfo::exists(test::ExampleDossier()) || QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) return printed;
  for (const QString& pdf : PrintedDossiers()) printed.emplace_back(pdf, test::ReadPdf(pdf));
  return printed;
}

} // namespace

// The history prints the boxes that hold a figure: a row whose boxes are empty or zero is left out
// with its box code, a form or a page with no figure left is not printed at all.
TEST(ClientPages, HistoryPrintsOnlyTheBoxesThatHoldAFigure) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  ASSERT_EQ(printed.size(), 5u); // both examples and the three imported dossiers
  for (const auto& [pdf, pages] : printed) {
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

// The history prints at the size its widest page allows on the paper's width (its chapter's size
// when the annexes printed with it need a little less), and its pages hold as many rows as that
// size takes: a page that a next page of the same form follows reaches the page's foot.
TEST(ClientPages, HistoryPagesAreFullAtTheElementsSize) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  test::TConfigFolder config;
  QTemporaryDir dir;
  for (const QString& file : {test::ExampleDossier(), test::SimplifiedExampleDossier()}) {
    SCOPED_TRACE(file.toStdString());
    const QString pdf = dir.filePath(QStringLiteral("histo.pdf"));
    ASSERT_EQ(test::PrintWithTool(file, pdf), QString());
    const std::vector<test::TPdfPage> pages = test::ReadPdf(pdf);
    // Each history page with whether it opens a form: its first row under the periods is a heading
    // in capitals without a figure.
    std::vector<std::pair<size_t, bool>> history;
    for (size_t i = 0; i < pages.size(); ++i) {
      const QStringList lines = pages[i].Text.split(u'\n');
      const int at = int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*HISTORIQUE\\s*"))));
      const int body = int(lines.indexOf(QRegularExpression(QStringLiteral("\\s*Exercice\\s.*")), std::max(at, 0)));
      if (at < 0 || body < 0) continue;
      QString first;
      for (int l = body + 1; l < lines.size() && first.isEmpty(); ++l) first = lines[l].trimmed();
      history.emplace_back(i, !HoldsFigure(first) && first == first.toUpper() && first.contains(QRegularExpression(QStringLiteral("[A-Z]{3}"))));
    }
    ASSERT_GT(history.size(), 3u);
    int followed = 0;
    for (size_t h = 0; h < history.size(); ++h) {
      const test::TPdfPage& page = pages[history[h].first];
      SCOPED_TRACE(history[h].first + 1);
      const test::TPageBody body = test::MeasureBody(page);
      EXPECT_GE(body.WidthShare, 0.88) << "the table as wide as the paper";
      if (h + 1 < history.size() && !history[h + 1].second && history[h + 1].first == history[h].first + 1) {
        ++followed;
        EXPECT_GE(body.HeightShare, 0.9) << "rows down to the page's foot";
      }
    }
    EXPECT_GT(followed, 0);
  }
}


// Every row label stays in its column on every page of the four dossiers: none runs under a figure
// or a text of its row, none is cut at its cell's edge.
TEST(ClientPages, EveryLabelStaysInItsColumn) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  ASSERT_EQ(printed.size(), 5u); // both examples and the three imported dossiers
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    const std::vector<QStringList> undrawn = test::UndrawnWords(pdf, pages);
    ASSERT_EQ(undrawn.size(), pages.size());
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_EQ(test::CutLabels(pages[i]).join(" | ").toStdString(), "");
      EXPECT_EQ(undrawn[i].join(" | ").toStdString(), "");
    }
  }
}

// Portrait chosen (the example's setting), each annual table alone: its pages are portrait, the
// periods in groups beside their labels, wrapped in their column, none cut; every period prints
// (the funding and cash-flow tables have no first history year).
TEST(ClientPages, AnnualTablesKeepThePortraitChosen) {
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  const struct {
    const char* Element;
    const char* Mark; // a text of each of the table's pages
    size_t Periods;
  } tables[] = {
      {"3", "SYNTHÈSE", 6},
      {"11", "COMPTE DE RÉSULTAT", 6},
      {"12", "TOTAL ACTIF", 6},
      {"13", "TABLEAU DE FINANCEMENT", 5},
      {"22", "TABLEAU DES FLUX DE TRÉSORERIE", 5},
      {"14", "RATIOS", 6},
  };
  test::TConfigFolder config;
  QTemporaryDir dir;
  for (const auto& t : tables) {
    SCOPED_TRACE(t.Element);
    const QString pdf = dir.filePath(QStringLiteral("annuel-%1.pdf").arg(QString::fromLatin1(t.Element)));
    ASSERT_EQ(test::PrintWithTool(test::ExampleDossier(), pdf, {QStringLiteral("--elements"), QString::fromLatin1(t.Element)}), QString());
    const std::vector<test::TPdfPage> pages = test::ReadPdf(pdf);
    const std::vector<QStringList> undrawn = test::UndrawnWords(pdf, pages);
    ASSERT_EQ(undrawn.size(), pages.size());
    int printed = 0;
    std::map<QString, bool> periods;
    for (size_t i = 0; i < pages.size(); ++i) {
      SCOPED_TRACE(i + 1);
      EXPECT_LT(pages[i].Width, pages[i].Height) << "a portrait page";
      EXPECT_EQ(test::CutLabels(pages[i]).join(" | ").toStdString(), "");
      EXPECT_EQ(undrawn[i].join(" | ").toStdString(), "");
      if (!pages[i].Text.contains(QString::fromUtf8(t.Mark))) continue;
      ++printed;
      Periods(pages[i], periods);
      for (const char* year : {"N+1", "N+2", "N+3"})
        if (pages[i].Text.contains(QString::fromLatin1(year))) periods[QString::fromLatin1(year)] = true;
    }
    EXPECT_GE(printed, 2);
    EXPECT_EQ(periods.size(), t.Periods);
    for (const auto& [period, figure] : periods) EXPECT_TRUE(figure) << period.toStdString();
  }
}

// The treasury's short blocks (a few rows of figures each) are stacked down their pages: no two
// pages in a row hold fewer than five rows of figures each.
TEST(ClientPages, ShortTreasuryBlocksShareTheirPages) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  static const QRegularExpression figure(QStringLiteral("(^|\\s)-?\\d[\\d\\x{00a0}\\x{202f}]*(,\\d+)?%?(?=\\s|$)"));
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    int shortBefore = -1, treasury = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (!pages[i].Text.contains(QStringLiteral("PLAN DE TRÉSORERIE"))) {
        shortBefore = -1;
        continue;
      }
      ++treasury;
      int rows = 0;
      for (const QString& line : pages[i].Text.split(u'\n')) {
        int figures = 0;
        for (auto it = figure.globalMatch(line); it.hasNext(); it.next()) ++figures;
        // Not the footer's page number nor the periods' headings ("Année 1", "Mois 7").
        static const QRegularExpression headings(QStringLiteral("Page |(Année|Mois) \\d"));
        rows += figures >= 2 && !line.contains(headings) ? 1 : 0;
      }
      if (rows < 5) EXPECT_NE(shortBefore, int(i) - 1) << "pages " << i << " and " << i + 1 << " both short";
      if (rows < 5) shortBefore = int(i);
    }
    if (pdf.contains(QStringLiteral("normale"))) EXPECT_GT(treasury, 5);
  }
}

namespace {

// Each page of the printed dossiers whose text holds Mark, traced by its file and number.
void EachPage(const std::vector<std::pair<QString, std::vector<test::TPdfPage>>>& printed, const QString& mark,
              const std::function<void(const test::TPdfPage& page)>& fn) {
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    for (size_t i = 0; i < pages.size(); ++i) {
      if (!pages[i].Text.contains(mark)) continue;
      SCOPED_TRACE(i + 1);
      fn(pages[i]);
    }
  }
}

} // namespace

// The treasury's section headings ("ENCAISSEMENTS D'EXPLOITATION") stay in their cell, wrapped on
// lines of their own: no word of a heading reaches into the column of "Année 1" under which it
// stands, on any page of the printed dossiers.
TEST(ClientPages, TreasuryHeadingsStayInTheirCell) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  int headings = 0;
  EachPage(printed, QStringLiteral("PLAN DE TRÉSORERIE"), [&](const test::TPdfPage& page) {
    // Each "Année 1" heading of the page's tables: its box.
    std::vector<test::TPdfPage::TWord> years;
    for (size_t w = 0; w + 1 < page.Words.size(); ++w)
      if (page.Words[w].Text == QStringLiteral("Année") && page.Words[w + 1].Text == QLatin1String("1")) {
        test::TPdfPage::TWord year = page.Words[w];
        year.X2 = page.Words[w + 1].X2;
        years.push_back(year);
      }
    for (const auto& word : page.Words) {
      // A heading's word: half as tall again as the column headings, under one of them.
      const test::TPdfPage::TWord* above = nullptr;
      for (const auto& year : years)
        if (year.Y2 <= word.Y1 && (!above || year.Y2 > above->Y2)) above = &year;
      if (!above || word.Y2 - word.Y1 < 1.5 * (above->Y2 - above->Y1)) continue;
      ++headings;
      EXPECT_TRUE(word.X2 <= above->X1 || word.X1 >= above->X2)
          << word.Text.toStdString() << " at " << word.X1 << ".." << word.X2 << " over Année 1 at " << above->X1 << ".." << above->X2;
    }
  });
  EXPECT_GT(headings, 10);
}

// A table's year columns share one width: on every history page of the printed dossiers the right
// edges of the closing dates heading the columns stand the same distance apart, within a point.
TEST(ClientPages, HistoryYearColumnsShareOneWidth) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  int measured = 0;
  EachPage(printed, QStringLiteral("HISTORIQUE"), [&](const test::TPdfPage& page) {
    // The dates of each line under the page's header, by their right edges.
    std::map<int, std::vector<double>> lines;
    for (const auto& w : page.Words)
      if (IsDate(w.Text) && w.Y1 > page.Height * 0.08 && w.Y2 < page.Height * 0.92) lines[int(std::lround(w.Y2))].push_back(w.X2);
    for (auto& [y, edges] : lines) {
      std::sort(edges.begin(), edges.end());
      for (size_t e = 2; e < edges.size(); ++e) {
        ++measured;
        EXPECT_NEAR(edges[e] - edges[e - 1], edges[1] - edges[0], 1.0) << "line at " << y;
      }
    }
  });
  EXPECT_GT(measured, 10);
}

// A tax form follows the form before on its page when it fits whole in the room left there: no
// history page under half full is followed by a page whose rows would have fitted under its own.
TEST(ClientPages, HistoryFormsShareAPageWhereTheyFit) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  static const QRegularExpression annexes(QStringLiteral("(^|\\n)\\s*RATIOS\\s*\\n"));
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    // Each history page: its body's top and foot, and the foot of its column headings (the dates).
    struct TSpan {
      size_t Page;
      double Top, Foot, Titles;
      bool Annexes; // the annexes start on it ("RATIOS"): an element of its own
    };
    std::vector<TSpan> history;
    for (size_t i = 0; i < pages.size(); ++i) {
      const test::TPdfPage& page = pages[i];
      if (!page.Text.contains(QStringLiteral("HISTORIQUE"))) continue;
      TSpan span{i, 1e9, 0, 0, page.Text.contains(annexes)};
      for (const auto& w : page.Words) {
        if (w.Y1 < page.Height * 0.08 || w.Y2 > page.Height * 0.92) continue; // header and footer
        span.Top = std::min(span.Top, w.Y1);
        span.Foot = std::max(span.Foot, w.Y2);
        if (IsDate(w.Text)) span.Titles = std::max(span.Titles, w.Y2);
      }
      if (span.Titles > 0) history.push_back(span);
    }
    ASSERT_FALSE(history.empty());
    // The room of a page: the tallest body of the element (its full pages reach the foot).
    double room = 0;
    for (const TSpan& s : history) room = std::max(room, s.Foot - s.Top);
    for (size_t h = 0; h + 1 < history.size(); ++h) {
      const TSpan &page = history[h], &next = history[h + 1];
      if (next.Page != page.Page + 1 || next.Annexes) continue;
      SCOPED_TRACE(page.Page + 1);
      const double used = page.Foot - page.Top, rows = next.Foot - next.Titles;
      if (used < 0.5 * room) EXPECT_GT(used + rows, 0.97 * room) << "the next page's rows fit under this page's";
    }
  }
}

// A block of rows under its heading (a product, a loan, a treasury block) is not cut across pages
// when it fits on one: no page of a table but the history's forms begins with rows of figures
// whose block started on the page before and would have fitted on a page whole.
TEST(ClientPages, BlocksAreNotCutAcrossPagesWhereTheyFit) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  // A page's lines between its header and its footer.
  auto body = [](const test::TPdfPage& page) {
    QStringList lines;
    const QStringList all = page.Text.split(u'\n');
    for (int l = 1; l < all.size(); ++l)
      if (!all[l].trimmed().isEmpty() && !all[l].contains(QRegularExpression(QStringLiteral("Page \\d+ / \\d+")))) lines << all[l].trimmed();
    return lines;
  };
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    // The most table rows a page of each chapter holds.
    std::map<QString, int> capacity;
    std::vector<QStringList> lines;
    for (const test::TPdfPage& page : pages) lines.push_back(body(page));
    for (const QStringList& l : lines)
      if (!l.isEmpty()) capacity[l.front()] = std::max(capacity[l.front()], int(l.size()));
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
      const QStringList &page = lines[i], &next = lines[i + 1];
      if (page.isEmpty() || next.isEmpty() || page.front() != next.front() || page.front() == QLatin1String("HISTORIQUE")) continue;
      SCOPED_TRACE(i + 2);
      // The titles both pages repeat, then the next page's first row.
      int titles = 0;
      while (titles < page.size() && titles < next.size() && page[titles] == next[titles]) ++titles;
      if (titles >= next.size() || !HoldsFigure(next[titles])) continue;
      // The block: from the last row without a figure of the page (its heading) down to the next
      // one's first row without a figure.
      int heading = int(page.size()) - 1;
      while (heading > titles && HoldsFigure(page[heading])) --heading;
      int end = titles;
      while (end < next.size() && HoldsFigure(next[end])) ++end;
      const int rows = int(page.size()) - heading + end - titles;
      EXPECT_GT(rows, capacity[page.front()] - titles) << "a block of " << rows << " rows cut before: " << next[titles].toStdString();
    }
  }
}

// The ratio rows of the normal example's RATIOS pages (the history's annex and the annual
// accounts' indicators) print one figure a year, each in its row's unit: a rate in per cent, a
// delay in whole days, a ratio or a repayment period with two decimals; no change column prints a
// bare figure beside them.
TEST(ClientPages, RatioRowsPrintEachFigureInItsUnit) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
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
        EXPECT_EQ(figures.size(), 3);
        for (const QString& f : figures)
          EXPECT_TRUE(QRegularExpression(QStringLiteral("^-?") + QString::fromUtf8(r.Figure) + u'$').match(f).hasMatch()) << f.toStdString();
      }
  }
  // The history's annex and the annual accounts' past and forecast years.
  EXPECT_GE(pages, 3);
  EXPECT_GE(read, 3 * int(std::size(rows)) - 1);
}

// The history's annexes ("RATIOS") go on under the history's last page when they fit in the room it
// leaves; they start a page of their own only when they would not fit there.
TEST(ClientPages, AnnexesFollowTheHistoryWhereTheyFit) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  int following = 0;
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    // A history page's body: its top, its foot, the foot of its first period headings (the dates),
    // and the top of the annexes' heading when they start on it.
    struct TSpan {
      double Top = 1e9, Foot = 0, Titles = 1e9, Annexes = -1;
    };
    std::map<size_t, TSpan> history;
    double room = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      const test::TPdfPage& page = pages[i];
      if (!page.Text.contains(QStringLiteral("HISTORIQUE"))) continue;
      TSpan span;
      for (const auto& w : page.Words) {
        if (w.Y1 < page.Height * 0.08 || w.Y2 > page.Height * 0.92) continue; // header and footer
        span.Top = std::min(span.Top, w.Y1);
        span.Foot = std::max(span.Foot, w.Y2);
        if (IsDate(w.Text)) span.Titles = std::min(span.Titles, w.Y2);
        if (w.Text == QLatin1String("RATIOS") && span.Annexes < 0) span.Annexes = w.Y1;
      }
      if (span.Titles >= 1e9) continue;
      history[i] = span;
      room = std::max(room, span.Foot - span.Top);
    }
    for (const auto& [i, span] : history) {
      if (span.Annexes < 0) continue;
      SCOPED_TRACE(i + 1);
      // Figures of the history above the annexes' heading: they follow on its page.
      const test::TPdfPage& page = pages[i];
      const bool shared = std::any_of(page.Words.begin(), page.Words.end(),
                                      [&](const auto& w) { return w.Y1 > span.Titles && w.Y2 < span.Annexes && IsFigure(w.Text); });
      if (shared) {
        ++following;
        continue;
      }
      const auto before = history.find(i - 1);
      if (before == history.end()) continue;
      const double used = before->second.Foot - before->second.Top, rows = span.Foot - span.Annexes;
      EXPECT_GT(used + rows, 0.97 * room) << "the annexes fit under the page before";
    }
  }
  EXPECT_GT(following, 0) << "the annexes follow the history in one dossier at least";
}

// Each chapter prints its text at one size, never under eight points (the footer's): the smallest
// and the most common word of every page's body have the chapter's height. The identity, which the
// dossier's cover opens, has the body's: the size most pages of the other chapters print at.
TEST(ClientPages, EachChapterPrintsItsTextAtOneSize) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
  if (printed.empty()) GTEST_SKIP() << "no example dossier or no pdftotext";
  ASSERT_EQ(printed.size(), 5u);
  for (const auto& [pdf, pages] : printed) {
    SCOPED_TRACE(pdf.toStdString());
    // Each chapter's pages after its cover (the first: the identity) with their body's height.
    std::vector<std::vector<std::pair<size_t, double>>> chapters;
    for (size_t i = 0; i < pages.size(); ++i) {
      if (pages[i].Text.contains(QStringLiteral("Imprimé le"))) {
        chapters.emplace_back();
        continue;
      }
      SCOPED_TRACE(i + 1);
      ASSERT_FALSE(chapters.empty()) << "a page before the dossier's cover";
      const test::TPageBody body = test::MeasureBody(pages[i]);
      if (body.Words == 0) continue;
      EXPECT_NEAR(body.SmallestHeight, body.CommonHeight, 0.01) << "a word smaller than the page's text";
      EXPECT_GE(body.CommonHeight, body.FooterHeight - 0.01) << "under eight points";
      chapters.back().emplace_back(i, body.CommonHeight);
    }
    ASSERT_GE(chapters.size(), 4u);
    ASSERT_FALSE(chapters.front().empty()) << "no identity";
    std::map<long, int> pagesBySize; // hundredths of a point
    for (size_t c = 0; c < chapters.size(); ++c) {
      if (chapters[c].empty()) continue;
      const double size = chapters[c].front().second;
      for (const auto& [page, height] : chapters[c]) EXPECT_NEAR(height, size, 0.01) << "page " << page + 1 << " of chapter " << c;
      if (c > 0) pagesBySize[std::lround(size * 100)] += int(chapters[c].size());
    }
    const auto body = std::max_element(pagesBySize.begin(), pagesBySize.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(body, pagesBySize.end());
    EXPECT_NEAR(chapters.front().front().second, body->first / 100.0, 0.01) << "the identity at the body's size";
  }
}

// A treasury heading whose rows are all left out (no typed payment) is left out too: each heading
// of the typed flows that prints has a figure under it before the flows' balance.
TEST(ClientPages, NoHeadingWithoutItsRows) {
  const std::vector<std::pair<QString, std::vector<test::TPdfPage>>> printed = ReadPrintedDossiers();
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
// under the table's last page, when the table is cut into its past and its forecast years: a dossier
// with its forecast whose history comes from a return without those forms.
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
    const bool table = page.Text.contains(QStringLiteral("TABLEAU DE FINANCEMENT")) || page.Text.contains(QStringLiteral("TABLEAU DES FLUX DE TRÉSORERIE"));
    tables += table ? 1 : 0;
    if (!page.Text.contains(QStringLiteral("(1) Acquisitions calculées"))) continue;
    ++notes;
    EXPECT_TRUE(table);
    EXPECT_TRUE(page.Text.contains(QStringLiteral("Année N+3"))) << "notes under the forecast's page, the table's last";
  }
  EXPECT_GE(tables, 4) << "each table on two pages";
  EXPECT_EQ(notes, 2) << "once under each table";
}
