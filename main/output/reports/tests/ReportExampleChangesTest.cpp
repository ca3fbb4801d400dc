// The example's report in its change columns and headings: each cell as the book shows it, and
// German headings without a French word.
#include "ReportExampleFixture.h"

#include "platform/richtext/RichTextDocument.h"
#include "platform/ui/Translations.h"
#include "shared/LanguageLibrary.h"


namespace zelvane::reports {
namespace {

// With the last year's receivables, payables and loans changed so that a ratio of each unit moves,
// the report writes each change cell and the change columns' heading as the book shows them: a
// ratio's difference signed in its own unit with no word (a rate in points, without "%"), an
// amount's change in per cent.
TEST_F(ReportExample, ChangeColumnsReadAsTheBookShowsThem) {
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
  ASSERT_NO_FATAL_FAILURE(HistoryText(QStringLiteral("changes.pdf"), text));
  const auto shown = [&](int r, int c) { return history->Text(sheet, r, c).replace(QChar(0x00A0), u' ').trimmed(); };
  const struct {
    const char* Label;
    bool Amount;
  } rows[] = {
      {"Capitaux propres / total du bilan", false},
      {"Rentabilité des capitaux propres d'ouverture", false},
      {"EBE / chiffre d'affaires", false},
      {"Endettement financier / capitaux propres", false},
      {"Actif circulant / dettes à un an au plus", false},
      {"Dettes financières / CAF sur douze mois (années)", false},
      {"Crédit clients (jours de CA TTC)", false},
      {"Crédit fournisseurs (jours d'achats TTC)", false},
      {"BFR en jours de chiffre d'affaires", false},
      {"Chiffre d'affaires net", true},
      {"Capitaux propres", true},
  };
  static const QRegularExpression ratioChange(QStringLiteral("^([-+]\\d+(,\\d+)?|0(,0+)?)$"));
  static const QRegularExpression amountChange(QStringLiteral("^[-+]\\d+,\\d%$"));
  QSet<QString> moved;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Label);
    int r = 1;
    while (r <= history->LastRow() && history->Text(sheet, r, 1).trimmed() != QString::fromUtf8(row.Label)) ++r;
    ASSERT_LE(r, history->LastRow());
    // The label, its box if any, the three years and the two changes, each as the book shows it.
    QString cells = QStringLiteral("\\n *") + QRegularExpression::escape(QString::fromUtf8(row.Label)) + QStringLiteral("( +[A-Z]{2})?");
    for (int c = 3; c <= 7; ++c) cells += QStringLiteral(" +") + QRegularExpression::escape(shown(r, c));
    EXPECT_TRUE(text.contains(QRegularExpression(cells + QStringLiteral(" *\\n")))) << cells.toStdString();
    for (int c = 6; c <= 7; ++c) {
      EXPECT_TRUE((row.Amount ? amountChange : ratioChange).match(shown(r, c)).hasMatch()) << shown(r, c).toStdString();
      if (!row.Amount && !shown(r, c).startsWith(u'0')) moved.insert(QString::fromUtf8(row.Label));
    }
  }
  // The changed figures moved a rate, a delay, a repayment period and a plain ratio.
  for (const char* label : {"Capitaux propres / total du bilan", "Crédit clients (jours de CA TTC)", "Dettes financières / CAF sur douze mois (années)",
                            "Endettement financier / capitaux propres"})
    EXPECT_TRUE(moved.contains(QString::fromUtf8(label))) << label;
  // Every page's heading heads both change columns as the book does, and nothing else.
  const int headingRow = [&] {
    for (int r = 1; r < history->FixedRows(); ++r)
      if (history->Text(sheet, r, 1).trimmed() == QLatin1String("Exercice")) return r;
    return 0;
  }();
  ASSERT_GT(headingRow, 0);
  const QString heading = shown(headingRow, 6);
  EXPECT_FALSE(heading.isEmpty());
  EXPECT_EQ(shown(headingRow, 7), heading);
  int headed = 0;
  for (const QString& page : text.split(u'\f', Qt::SkipEmptyParts)) {
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("\\n *Exercice +([^\\n]*)\\n")).match(u'\n' + page);
    if (!m.hasMatch()) continue;
    ++headed;
    const QStringList cells = m.captured(1).trimmed().split(QRegularExpression(QStringLiteral(" +")));
    ASSERT_EQ(cells.size(), 5) << m.captured(1).toStdString();
    EXPECT_EQ(cells.mid(3), (QStringList{heading, heading})) << m.captured(1).toStdString();
  }
  EXPECT_GT(headed, 5);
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
    EXPECT_TRUE(pages.front().contains(QRegularExpression(QStringLiteral("Geschäftsjahr[^\\n]* Veränd\\. +Veränd\\."))));
    EXPECT_TRUE(pages.front().contains(QStringLiteral("Dezember")));
  }
}

// The history's first page: its title, the years and the "Exercice" heading stand together, the
// sheet's empty heading rows leaving no blank band between them.

} // namespace
} // namespace zelvane::reports
