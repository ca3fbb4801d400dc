// The shipped note as printed, the figures, rates and colours it writes.
#include "NoteGeneratorFixture.h"

#include "expert/engine/ExpertDefs.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/conditions/ExpertConditions.h"
#include "expert/note/NoteColours.h"
#include "expert/note/NoteGenerator.h"
#include "expert/note/NoteSaver.h"
#include "expert/note/OptionsRedaction.h"
#include "platform/text/FormatSettings.h"
#include "platform/text/NumberText.h"
#include "expert/engine/model/ObjBase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace zelvane::expert::testing {

// The shipped note as printed, read back by poppler: every word readable on white (3:1), each
// coloured word in a zone's or a trend's colour, numbered pages, the percentages of the template's
// masks, the shares of each side of the balance sheet adding up to 100 %, the annex on the ratios.
TEST_F(NoteTest, ShippedNoteLooksAsPrinted) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftohtml")).isEmpty()) GTEST_SKIP() << "poppler-utils absent";
  TNoteGenerator gen(FTx, FConditions, *FBuilder);
  FakePictures pictures;
  gen.SetPictures(&pictures);
  gen.GenerateNote(Module().Concepts().document_element());
  TMiseEnPage numerotee; // a user's set-up numbering the pages at the footer's right
  numerotee.PiedDroite = QStringLiteral("Page {page}");
  numerotee.WriteHeaderFooter(FTx, QStringLiteral("Boulangerie"), true);
  QTemporaryDir out;
  const QString file = out.filePath(QStringLiteral("note.pdf"));
  TNoteSaver saver;
  ASSERT_TRUE(saver.Save(FTx, file)) << saver.Error().toStdString();

  // Text colours as poppler reads them: each font spec's colour, each word's spec.
  const QString xml = Poppler(QStringLiteral("pdftohtml"), {QStringLiteral("-xml"), QStringLiteral("-i"), QStringLiteral("-stdout"), file});
  std::map<QString, QString> colours; // font id -> colour
  static const QRegularExpression spec(QStringLiteral("<fontspec id=\"(\\d+)\"[^>]*color=\"(#[0-9a-fA-F]{6})\""));
  for (auto it = spec.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    colours[m.captured(1)] = m.captured(2).toLower();
  }
  ASSERT_FALSE(colours.empty()) << xml.left(2000).toStdString();
  static const QRegularExpression text(QStringLiteral("<text [^>]*font=\"(\\d+)\"[^>]*>(.*?)</text>"));
  // The colours the note writes words in: each class's colour as the note makes it readable.
  std::set<QString> zoneColours;
  for (int classe = 0; classe <= 23; ++classe) {
    const unsigned c = LisibleSurBlanc(TObjBase::GetCouleur(classe, false));
    zoneColours.insert(QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)).name());
  }
  int coloured = 0;
  QStringList lines; // the text runs as written, no-break spaces kept
  for (auto it = text.globalMatch(xml); it.hasNext();) {
    const auto m = it.next();
    QString word = m.captured(2);
    word.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    lines << word;
    word = word.simplified();
    if (word.isEmpty()) continue;
    const QColor c(colours[m.captured(1)]);
    const unsigned ref = unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
    EXPECT_GE(ContrasteSurBlanc(ref), 3.0) << word.toStdString() << " in " << c.name().toStdString();
    if (c.saturation() > 60 && c.name() != QStringLiteral("#000080")) { // navy: the titles'
      ++coloured;
      EXPECT_TRUE(zoneColours.count(c.name())) << word.toStdString() << " in " << c.name().toStdString();
    }
  }
  EXPECT_GE(coloured, 10);

  // Pages numbered.
  const int pages = FTx.CurrentPages();
  for (int page = 1; page <= pages; ++page)
    EXPECT_TRUE(Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), file,
                                                      QStringLiteral("-")})
                    .contains(QStringLiteral("Page %1").arg(page)))
        << page;
  const QString all = Poppler(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});

  // The balance sheet's shares: assets and liabilities each 100 %, to the rounding of each share.
  const int from = all.indexOf(QStringLiteral("Part du total")), to = all.indexOf(QStringLiteral("Facteurs explicatifs"), from);
  ASSERT_GT(from, 0);
  static const QRegularExpression share(QStringLiteral("(-?[\\d\u00A0 ]+,\\d)%\\s*$"), QRegularExpression::MultilineOption);
  double sum = 0;
  int rows = 0;
  for (auto it = share.globalMatch(all.mid(from, to - from)); it.hasNext(); ++rows)
    sum += it.next().captured(1).remove(QChar(0xA0)).remove(u' ').replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
  EXPECT_GE(rows, 5);
  EXPECT_NEAR(sum, 200.0, 0.05 * rows + 1e-6);
  // Each ratio the note names is explained in the annex.
  const int annex = all.indexOf(QStringLiteral("Calcul des ratios"));
  ASSERT_GT(annex, 0);
  // Percentages as the masks write them: one decimal for the factors' ("#,##0.0%"), at most two for
  // a growth rate ("#,##0.##%"), "%" right after (a figure after its label's colon or in a column;
  // thresholds in the prose are words).
  static const QRegularExpression percent(QStringLiteral("(?:: | {2,})-?(\\d[\\d,.\u00A0]*)%"));
  int percents = 0;
  for (auto it = percent.globalMatch(all.left(annex)); it.hasNext(); ++percents) {
    const QRegularExpressionMatch m = it.next();
    EXPECT_TRUE(m.captured(1).contains(QRegularExpression(QStringLiteral("^\\d[\\d\u00A0]*(,\\d{1,2})?$")))) << m.captured(0).toStdString() << " in "
                                                                                                     << all.mid(m.capturedStart() - 80, 160).toStdString();
  }
  EXPECT_GE(percents, 10);
  for (const char* ratio : {"Capitaux propres / total du bilan :", "Rentabilité économique :", "Dettes financières / CAF sur douze mois (années) :",
                            "Crédit clients (jours de CA TTC) :"})
    EXPECT_TRUE(all.mid(annex).contains(QString::fromUtf8(ratio))) << ratio;
}

// A percentage as the note writes it, in French and German: one decimal, no-break spaces.
TEST(NoteFigures, OnePercentFormat) {
  const struct {
    bool German;
    double Value;
    const char* Text;
  } cases[] = {{false, 54, "54,0\u00A0%"},           {false, 48.04, "48,0\u00A0%"}, {false, -12.34, "-12,3\u00A0%"},
               {false, 1234.56, "1\u00A0234,6\u00A0%"}, {true, 54, "54,0\u00A0%"},    {true, 1234.56, "1.234,6\u00A0%"}};
  for (const auto& c : cases) {
    text::TFormatSettingsScope scope(c.German ? text::GermanFormatSettings() : text::FrenchFormatSettings());
    EXPECT_EQ(TextePourcentage(c.Value), QString::fromUtf8(c.Text)) << c.Value;
  }
}

// A growth rate without a mask: "#,##0.##%", a rate's as an amount's.
TEST_F(NoteTest, GrowthRatesInTheirOneFormat) {
  const QString text = Generate(
      "<concept><Analyse><Francais>Taux : {1}. Montant : {2}.</Francais>"
      "<chp id=\"1\" Variable=\"Taux de marge brute d'exploitation\" Type=\"TauxCroissance\" Periode=\"1-N\"/>"
      "<chp id=\"2\" Variable=\"Chiffre d'affaires HT\" Type=\"TauxCroissance\" Periode=\"1-N\"/></Analyse></concept>");
  const int n = int(Defs().PeriodesSelectionnees.size());
  ASSERT_GE(n, 2);
  for (const char* code : {"Taux de marge brute d'exploitation", "Chiffre d'affaires HT"}) {
    const double v = FConditions.NoteHost.TauxCroissance(QString::fromUtf8(code), 0, n - 1);
    const QString attendu = text::FormatFloat(QStringLiteral("#,##0.##"), v).replace(QLatin1Char(' '), QChar(0xA0)) + QLatin1Char('%');
    EXPECT_TRUE(text.contains(QStringLiteral(" : ") + attendu + QLatin1Char('.'))) << code << " " << attendu.toStdString() << " in " << text.toStdString();
  }
  EXPECT_FALSE(text.contains(QStringLiteral("point"))) << text.toStdString();
}

TEST(NoteColours, ReadableOnWhiteWithTheirHue) {
  for (unsigned c : {0x0000FFu, 0xFF00FFu, 3720395u, 2474580u, 9040987u, 0xC0C0C0u, 0xFFFFFFu, 1971348u, 0u}) {
    const unsigned d = LisibleSurBlanc(c);
    EXPECT_GE(ContrasteSurBlanc(d), 3.0) << c;
    const QColor a(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF)), b(int(d & 0xFF), int(d >> 8 & 0xFF), int(d >> 16 & 0xFF));
    if (a.hslSaturation() > 0) EXPECT_NEAR(a.hslHue(), b.hslHue(), 3) << c;
    if (ContrasteSurBlanc(c) >= 3.0) EXPECT_EQ(d, c);
  }
  // The colours of a first start are the zones' own: dark red, red, fuchsia, yellow, green and
  // light green; the note writes the first three as they are, the pale ones darkened.
  const unsigned teintes[6] = {1971348u, 0x0000FFu, 0xFF00FFu, 3720395u, 2474580u, 9040987u};
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(kCouleursZonesDefaut[i], teintes[i]) << i;
    EXPECT_EQ(LisibleSurBlanc(teintes[i]) == teintes[i], i < 3) << i;
  }
  for (unsigned c : Defs().CouleursZones) EXPECT_GE(ContrasteSurBlanc(LisibleSurBlanc(c)), 3.0) << c;
  const struct {
    const char* in;
    const char* out;
  } cases[] = {{"20,0%", "20,0\u00A0%"}, {"48,0 %", "48,0\u00A0%"}, {"1 200 K EUR", "1 200 k\u00A0EUR"}, {"276,0\u00A0K\u00A0EUR", "276,0\u00A0k\u00A0EUR"},
               {"KEUR 5", "KEUR 5"}, {"100 %", "100\u00A0%"}, {"Mode K EUR", "Mode K EUR"}};
  for (const auto& c : cases) EXPECT_EQ(Typographie(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

} // namespace zelvane::expert::testing
