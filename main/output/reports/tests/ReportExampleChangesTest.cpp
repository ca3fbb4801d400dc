// The example's report in its change columns and headings: rates in points, amounts in percent,
// ratios in their own unit, and German headings without a French word.
#include "ReportExampleFixture.h"

#include "platform/richtext/RichTextDocument.h"
#include "platform/ui/Translations.h"
#include "shared/LanguageLibrary.h"

#include <cmath>

namespace zelvane::reports {
namespace {

TEST_F(ReportExample, RateChangesInPointsAmountChangesInPercent) {
  QString text;
  ASSERT_NO_FATAL_FAILURE(HistoryText(QStringLiteral("variations.pdf"), text));
  const struct {
    const char *Label, *Changes;
  } rows[] = {
      {"Rentabilité des capitaux propres d'ouverture", "30,6% +25,8% +25,5% +-4,8 pt +-0,[23] pt"},
      {"Capitaux propres / total du bilan", "48,0% +48,0% +48,0% +0,0 pt +0,0 pt"},
      {"EBE / chiffre d'affaires", "19,5% +19,5% +19,5% +0,0 pt +0,0 pt"},
      {"Chiffre d'affaires net", "1 000 000 +1 100 000 +1 200 000 +\\+10,0% +\\+9,1%"},
      {"Capitaux propres", "410 000 +451 000 +492 000 +\\+10,0% +\\+9,1%"},
      {"Endettement financier / capitaux propres", "0,63 +0,63 +0,63 +0,00 +0,00"},
  };
  for (const auto& r : rows)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n *") + QRegularExpression::escape(QString::fromUtf8(r.Label)) + QStringLiteral(" +") +
                                                 QString::fromUtf8(r.Changes) + QStringLiteral(" *\\n"))))
        << r.Label;
  // No three years of a rate followed by a change in per cent.
  const QRegularExpressionMatch rateInPercent =
      QRegularExpression(QStringLiteral("\\n[^\\n]*\\d,\\d% +\\d+,\\d% +\\d+,\\d% +[-+]?\\d+,\\d%[^\\n]*")).match(text);
  EXPECT_FALSE(rateInPercent.hasMatch()) << rateInPercent.captured().toStdString();
  // Every page's heading names both units, for each change column.
  const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
  int headed = 0;
  for (const QString& page : pages)
    if (page.contains(QStringLiteral("Exercice"))) {
      ++headed;
      EXPECT_EQ(page.count(QStringLiteral("(% ou écart)")), 2) << page.left(600).toStdString();
    }
  EXPECT_GT(headed, 5);
}

// With the last year's receivables, payables and loans changed, each ratio row's change is the
// difference of the two figures the page shows, in the ratio's unit: points for a rate, days for a
// delay, years for a repayment period, none for a plain ratio; an amount's change stays relative.
TEST_F(ReportExample, RatioChangesReadInTheirOwnUnit) {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  ASSERT_TRUE(history);
  const int sheet = SheetNamed(*history, QStringLiteral("Historique"));
  ASSERT_GT(sheet, 0);
  history->SetSheet(sheet);
  int changed = 0;
  for (int r = 1; r <= history->LastRow(); ++r) {
    const QString box = history->Text(sheet, r, 2).trimmed();
    const double factor = box == QLatin1String("BX") ? 1.4 : box == QLatin1String("DX") ? 0.7 : box == QLatin1String("DU") ? 1.6 : 0;
    if (factor == 0 || history->Number(sheet, r, 5) == 0) continue;
    history->SetNumber(sheet, r, 5, history->Number(sheet, r, 5) * factor);
    ++changed;
  }
  ASSERT_EQ(changed, 3);
  history->Recalc();
  QString text;
  ASSERT_NO_FATAL_FAILURE(HistoryText(QStringLiteral("ratios.pdf"), text));
  const struct {
    const char *Label, *Unit;
    bool Rate;
  } rows[] = {
      {"Capitaux propres / total du bilan", "pt", true},
      {"Rentabilité des capitaux propres d'ouverture", "pt", true},
      {"Endettement financier / capitaux propres", "", false},
      {"Actif circulant / dettes à un an au plus", "", false},
      {"Dettes financières / CAF sur douze mois (années)", "an", false},
      {"Crédit clients (jours de CA TTC)", "j", false},
      {"Crédit fournisseurs (jours d'achats TTC)", "j", false},
      {"BFR en jours de chiffre d'affaires", "j", false},
  };
  static const QRegularExpression change(QStringLiteral("^([-+]?)(\\d+(?:,\\d+)?) ?(pt|j|ans?)?$"));
  const auto number = [](QString figure) { return figure.remove(u'%').replace(u',', u'.').toDouble(); };
  QSet<QString> movedUnits;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Label);
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("\\n *") + QRegularExpression::escape(QString::fromUtf8(r.Label)) + QStringLiteral(" +([^\\n]*)\\n")).match(text);
    ASSERT_TRUE(line.hasMatch());
    const QStringList cells = line.captured(1).trimmed().split(QRegularExpression(QStringLiteral(" {2,}")));
    ASSERT_EQ(cells.size(), 5) << line.captured(1).toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cells[i].endsWith(u'%'), r.Rate) << cells[i].toStdString();
    for (int i = 0; i < 2; ++i) {
      const QRegularExpressionMatch m = change.match(cells[3 + i]);
      ASSERT_TRUE(m.hasMatch()) << cells[3 + i].toStdString();
      const int decimals = int(cells[i + 1].section(u',', 1).remove(u'%').size());
      const double expected = number(cells[i + 1]) - number(cells[i]);
      const double shown = (m.captured(1) == u'-' ? -1 : 1) * number(m.captured(2));
      EXPECT_NEAR(shown, expected, 0.5 * std::pow(10.0, -decimals)) << cells[3 + i].toStdString();
      EXPECT_EQ(m.captured(2).section(u',', 1).size(), decimals) << cells[3 + i].toStdString();
      // A sign before every change but none.
      EXPECT_EQ(m.captured(1).isEmpty(), std::abs(shown) < 1e-9) << cells[3 + i].toStdString();
      EXPECT_EQ(m.captured(3).left(2), QString::fromUtf8(r.Unit)) << cells[3 + i].toStdString();
      if (std::abs(shown) > 1e-9) movedUnits.insert(QString::fromUtf8(r.Unit));
    }
  }
  // The changed figures moved a ratio of each unit.
  EXPECT_EQ(movedUnits, (QSet<QString>{QStringLiteral("pt"), QString(), QStringLiteral("an"), QStringLiteral("j")}));
  // An amount's change stays relative.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n *Chiffre d'affaires net +1 000 000 +1 100 000 +1 200 000 +\\+10,0% +\\+9,1% *\\n"))));
}

// With the interface and the dossier German, the whole report of each example says its headings
// in German: the change columns, the shares of the turnover, the page header and footer.
TEST_F(ReportExample, GermanReportHeadingsCarryNoFrenchWord) {
  struct TGerman {
    TGerman() {
      ini::SetProgramFolder(test::kProgramDir);
      shared::SetLanguageIndex(3);
      shared::LoadLanguageLibrary(3);
      ui::SetPlatformLanguage(3);
    }
    ~TGerman() {
      shared::SetLanguageIndex(1);
      shared::LoadLanguageLibrary(1);
      ui::SetPlatformLanguage(1);
      ini::SetProgramFolder(QString());
    }
  } german;
  // The header and footer the user types: the dossier, the day and the page.
  ASSERT_TRUE(test::StoreReportParts(QStringLiteral("{dossier}"), QString(), QStringLiteral("{date}"), QStringLiteral("Seite {page}")));
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    forms::TFrmReport report;
    const QString pdf = Out.filePath(QStringLiteral("%1-de.pdf").arg(QString::fromUtf8(example)));
    ASSERT_NO_FATAL_FAILURE(SaveWholeReport(example, report, pdf));
    if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty())
      QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
    const QStringList pages = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GT(pages.size(), 3);
    // A letter German never writes or a word only French writes, the company's name taken out
    // (the forms' two-letter box codes are codes, not words).
    static const QRegularExpression accents(QStringLiteral("[éèêëàâçùûôîïœÉÈÊÀÇÔ]"));
    static const QRegularExpression words(
        QStringLiteral("\\b(le|la|les|du|au|et|ou|pour|sur|par|écart|var|clos|exercice|CA|pt|lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|"
                       "janvier|février|mars|avril|mai|juin|juillet|août|septembre|octobre|novembre|décembre|[ldq]'\\w+)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression codes(QStringLiteral("\\b[A-Z0-9]{2}\\b"));
    QStringList french;
    int headed = 0;
    for (const QString& page : pages) {
      if (page.contains(QStringLiteral("Veränd."))) ++headed;
      for (QString line : page.split(u'\n')) {
        line.remove(QStringLiteral("Ateliers Vellorin SAS")).replace(codes, QStringLiteral(" "));
        if (line.contains(accents) || line.contains(words)) french << line.simplified();
      }
    }
    EXPECT_TRUE(french.isEmpty()) << french.mid(0, 20).join(u'\n').toStdString();
    // The history's change columns are headed on its pages, the date and page number in German.
    EXPECT_GT(headed, 2);
    EXPECT_TRUE(pages.front().contains(QStringLiteral("(% bzw. Diff.)")));
    EXPECT_TRUE(pages.front().contains(QStringLiteral("Dezember")));
  }
}

// The history's first page: its title, the years and the "Exercice" heading stand together, the
// sheet's empty heading rows leaving no blank band between them.

} // namespace
} // namespace zelvane::reports
