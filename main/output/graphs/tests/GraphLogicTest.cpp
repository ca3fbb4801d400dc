// The graph rules on plain inputs: kinds and Tags, availability, scale items, unit and period
// labels, the unit text of hints, the zoom arithmetic and the series list.
#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/GraphLabels.h"
#include "main/output/graphs/GraphModel.h"
#include "main/output/graphs/GraphZoom.h"
#include "main/output/graphs/SeriesList.h"
#include "platform/ini/Folders.h"
#include "platform/text/FormatSettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace zelvane::graphs;

namespace {
// kNbsp is the no-break space, U+00A0. N swaps each underscore of a literal for one, so an
// expected text such as "x 1_000 €" compares equal to the grouped digits the French format writes.
const QString kNbsp(QChar(0x00A0));
QString N(const char* s) { return QString::fromUtf8(s).replace(QLatin1Char('_'), kNbsp); }
} // namespace

TEST(GraphKinds, TagsGoBothWaysAndOthersGiveZero) {
  const int tags[] = {0, 10, 20, 120, 30, 90, 60, 100, 70, 80, 110};
  for (int kind = 1; kind <= kGraphKindCount; ++kind) {
    EXPECT_EQ(GraphKindFromTag(tags[kind - 1]), kind);
    EXPECT_EQ(GraphTagOfKind(kind), tags[kind - 1]);
  }
  for (int tag : {-1, 1, 40, 50, 130, 1000}) EXPECT_EQ(GraphKindFromTag(tag), 0) << tag;
  // Index 12 is one past the last kind, the same bound the other tests use when they run kinds 1
  // to 11.
  EXPECT_EQ(GraphKindInfo(0), nullptr);
  EXPECT_EQ(GraphKindInfo(12), nullptr);
  EXPECT_STREQ(GraphKindInfo(4)->Range, "fiBilansMasses");
  EXPECT_STREQ(GraphKindInfo(9)->Template, "TresBfr.vtc");
}

TEST(GraphKinds, AvailabilityOverModulesAndDisplayModes) {
  struct TCase {
    bool Forecast, Treasury;
    int Mode;
    const char* Available; // kinds 1..11
  } cases[] = {
      {true, true, 0, "11111111111"},  {true, true, 1, "11111111111"},  {true, true, 2, "00111000000"},
      {true, false, 0, "11111000000"}, {false, true, 0, "00111111111"}, {false, false, 0, "00111000000"},
  };
  // Each Available string holds one character per kind, from 1 to 11. In these cases forecast
  // alone opens kinds 1 to 5 and treasury alone opens 3 to 11. Kinds 3 to 5 stay open with neither
  // module, and mode 2 keeps only 3 to 5 even when both modules are on.
  for (const TCase& c : cases)
    for (int kind = 1; kind <= 11; ++kind)
      EXPECT_EQ(IsGraphAvailable(kind, c.Forecast, c.Treasury, c.Mode), c.Available[kind - 1] == '1')
          << "kind " << kind << " forecast " << c.Forecast << " treasury " << c.Treasury << " mode " << c.Mode;
  // Kind 0 stays unavailable even with both modules on and mode 0.
  EXPECT_FALSE(IsGraphAvailable(0, true, true, 0));
}

TEST(GraphKinds, ToolbarControlsPerKind) {
  // "%", masses, thickness, scenario, ramp-up.
  const char* expected[] = {"00110", "00000", "10000", "11000", "11000", "00101", "00101", "00101", "00101", "00101", "00001"};
  for (int kind = 1; kind <= 11; ++kind) {
    const TKindControls c = KindControls(kind);
    // Each bool goes through arg as an integer, giving "1" or "0", so the five flags read as one
    // string in the order of the comment above.
    const QString got = QString("%1%2%3%4%5").arg(c.PercentButton).arg(c.MassesEnabled).arg(c.Traits).arg(c.Scenario).arg(c.RampUp);
    EXPECT_EQ(got, QString::fromLatin1(expected[kind - 1])) << kind;
  }
}

TEST(GraphScale, FactorAndAutomaticChoice) {
  const struct {
    double Factor;
    int Item;
  } factors[] = {{1, 0}, {0.01, 0}, {0.001, 1}, {0.0001, 1}, {0.000001, 2}, {0.000000001, 3}, {0, 3}};
  // Factors of 1 and 0.01 map to item 0, 0.001 and 0.0001 to item 1, 1e-6 to item 2, and 1e-9 to
  // item 3. A factor of 0 also falls to the last item, 3.
  for (const auto& c : factors) EXPECT_EQ(ScaleItemOfFactor(c.Factor), c.Item) << c.Factor;
  const struct {
    double Max;
    int Current, Item;
  } maxima[] = {{9998, 0, 0}, {9999, 0, 1}, {9999998, 0, 1}, {9999999, 0, 2}, {9999999998.0, 0, 2}, {9999999999.0, 0, 3},
                {9.999, 1, 1},  {9999, 1, 1}, {10000, 1, 2}, {-50000, 0, 0},   {1e300, 0, 3}};
  // From item 0 the choice steps up at 9 999, 9 999 999 and 9 999 999 999, one short of each power
  // of a thousand above. From item 1, a small maximum keeps item 1 and 9 999 still stays there,
  // while 10 000 moves to item 2. A negative maximum keeps item 0, and 1e300 stops at item 3.
  for (const auto& c : maxima) EXPECT_EQ(AutoScaleItem(c.Max, c.Current), c.Item) << c.Max << " at item " << c.Current;
  // ScaleText gives the plain divisor of an item with no separators, here the one for item 2.
  EXPECT_EQ(ScaleText(2), "1000000");
  // When all six captions match, that caption is returned; when any one differs, the result is
  // "Unités".
  EXPECT_EQ(FirstScaleItem({"K€", "K€", "K€", "K€", "K€", "K€"}), "K€");
  EXPECT_EQ(FirstScaleItem({"K€", "K€", "K€", "K€", "K€", "€"}), "Unités");
}

TEST(GraphScale, UnitLabels) {
  // The French settings hold for the whole test, so the grouped digits in the labels use the
  // no-break space that N produces.
  zelvane::text::TFormatSettingsScope french{zelvane::text::FrenchFormatSettings()};
  const struct {
    const char* Power;
    int Item;
    double Factor;
    const char* Caption;
    const char* Expected;
  } cases[] = {
      {"3", 1, 0.001, "€", "x 1_000_000 €"}, {"3", 0, 1, "€", "x 1_000 €"}, {"0", 0, 1, "€", "€"},
      {"0", 1, 0.001, "€", "x 1_000 €"},      {"-2", 0, 1, "$", "/ 100 $"},   {"3", 0, 0, "€", "x 1_000 €"},
      {"abc", 2, 0.000001, "€", "x 1_000_000 €"},
  };
  // The cases show the exponent as the power text plus three per scale item. Power "3" at item 1
  // gives 10^6. Power "0" at item 0 gives the bare caption. Power "-2" gives "/ 100". A
  // non-numeric power such as "abc" counts as 0, so item 2 gives 10^6. A factor of 0 does not
  // change the result.
  for (const auto& c : cases)
    EXPECT_EQ(UnitLabel(c.Power, c.Item, c.Factor, QString::fromUtf8(c.Caption)), N(c.Expected)) << c.Power << " " << c.Item;
}

TEST(GraphScale, ClotureLabelsAndShortUnits) {
  const QString label = QString::fromUtf8("Clôture : au 31 décembre 2024 x"); // trimmed length 31
  ASSERT_EQ(label.size(), 31);
  // A closing label of 16 characters or more keeps its last 15, led by two spaces at levels 1 and
  // 2 and three at level 3.
  EXPECT_EQ(PeriodRowLabel(label, 1), QStringLiteral("  ") + label.right(15));
  EXPECT_EQ(PeriodRowLabel(label, 2), QStringLiteral("  ") + label.right(15));
  EXPECT_EQ(PeriodRowLabel(label, 3), QStringLiteral("   ") + label.right(15));
  // A label with no closing word only gains one leading space.
  EXPECT_EQ(PeriodRowLabel("Exercice 2024", 1), " Exercice 2024");
  EXPECT_EQ(PeriodRowLabel(QString::fromUtf8("Clôture"), 1), "  ") << "shorter than 16: only the spaces";

  const struct {
    const char* In;
    const char* Out;
  } units[] = {{"x 1_000_000 €", "M €"}, {"x 1_000_000_000 €", "Mds €"}, {"x 1_000 K€", "K K€"}, {"x 1 €", " €"},
               {"x 1_000_000 € / x 1_000 €", "M € / K €"}, {"%", "%"}, {"", ""}};
  // Thousand, million and billion become "K", "M" and "Mds". "x 1" leaves only the space before
  // the currency. Each side of a " / " pair is shortened on its own, and "%" and the empty text
  // pass through unchanged.
  for (const auto& u : units) EXPECT_EQ(ShortUnitText(N(u.In)), N(u.Out)) << u.In;
}

TEST(GraphZoom, TheTwoExamples) {
  // Traced: NewMax is 1 000 000 − 100 000 = 900 000 and NewMin is 1 000 000 − 700 000 = 300 000,
  // so each slider value is measured from the far end of the range.
  const TZoomLimits l = ZoomLimits({0, 1000000, 100000, 700000});
  EXPECT_EQ(l.NewMax, 900000);
  EXPECT_EQ(l.NewMin, 300000);
  TZoomSlider s{100, 1000, 100, 1000};
  // FinishForMinimum works backwards from a wanted minimum to the Finish value that ZoomLimits
  // turns into 150.
  s.Finish = FinishForMinimum(s, 150);
  EXPECT_EQ(ZoomLimits(s).NewMin, 150);
  s.Start = StartForMaximum(s, 800);
  EXPECT_EQ(ZoomLimits(s).NewMax, 800);
  EXPECT_EQ(ZoomLimits(s).NewMin, 150);
}

TEST(SeriesList, SkipsHelpersAndDefaultNames) {
  // "Seuil ***" and "Series3" are dropped as a helper and a default name. "Une Series" stays
  // because it does not start with "Series". Kept series keep their 1-based input positions: 1, 4
  // and 5.
  const auto items = BuildSeriesList({"Ventes", "Seuil ***", "Series3", "Marge", "Une Series"});
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].Text, "TOUS");
  EXPECT_EQ(items[0].Series, kAllSeriesObject);
  EXPECT_EQ(items[1].Series, 1);
  EXPECT_EQ(items[2].Series, 4);
  EXPECT_EQ(items[3].Series, 5);
  for (const auto& i : items) EXPECT_TRUE(i.Checked);
}

TEST(GraphTemplates, TheUsersCopyIsReadAndWrittenInsteadOfTheShippedOne) {
  QTemporaryDir program, data;
  // Data files are looked up under this temporary folder, so the user's copy lives in a place the
  // test owns. The variable is not reset afterwards.
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  zelvane::ini::SetProgramFolder(program.path());
  QFile shipped(program.filePath("marges.vtc"));
  ASSERT_TRUE(shipped.open(QIODevice::WriteOnly));
  shipped.close();
  // With no user copy yet, the template resolves to the one in the program folder.
  EXPECT_EQ(GraphTemplatePath("marges.vtc"), shipped.fileName());
  const QString copy = GraphTemplateSavePath(shipped.fileName());
  EXPECT_TRUE(copy.startsWith(data.path())) << copy.toStdString();
  EXPECT_TRUE(copy.endsWith("/charts/marges.vtc"));
  QFile user(copy);
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.close();
  EXPECT_EQ(GraphTemplatePath("marges.vtc"), copy) << "the user's copy wins";
  const QString own = data.filePath("mine.vtc");
  // A path that is already the user's own is returned unchanged and is not redirected under
  // charts.
  EXPECT_EQ(GraphTemplateSavePath(own), own) << "a file chosen by the user is written where it is";
}

TEST(GraphScale, UnitOnTheValueAxisAndScenarioTitles) {
  // This is a column unit label for "x 1 000 EUR", grouped with the no-break space, as the French
  // format writes it.
  const QString x1000 = QStringLiteral("x 1") + QChar(0xA0) + QStringLiteral("000 EUR");
  const struct {
    int Scale;
    const char* Currency;
    QStringList Columns;
    const char* Unit;
  } units[] = {
      {0, "EUR", {}, "EUR"}, {1, "EUR", {}, "k EUR"}, {2, "CHF", {}, "M CHF"}, {3, "EUR", {}, "Md EUR"},
      {1, "", {}, "k"},      {0, "EUR", {x1000, x1000, ""}, "k EUR"}, {1, "EUR", {x1000, QStringLiteral("USD")}, "k EUR"},
  };
  // Scale items 0 to 3 prefix nothing, "k", "M" or "Md". An empty currency leaves the prefix
  // alone. At scale 0, columns labelled "x 1 000" still yield "k EUR".
  for (const auto& u : units) EXPECT_EQ(AxisUnitText(u.Scale, QString::fromUtf8(u.Currency), u.Columns), QString::fromUtf8(u.Unit)) << u.Unit;
  // The unit goes in parentheses after the title. An empty title gives the bare unit, and an empty
  // unit leaves the title as it is.
  EXPECT_EQ(TitleWithUnit(QStringLiteral("Montants"), QStringLiteral("k EUR")), QStringLiteral("Montants (k EUR)"));
  EXPECT_EQ(TitleWithUnit(QString(), QStringLiteral("EUR")), QStringLiteral("EUR"));
  EXPECT_EQ(TitleWithUnit(QStringLiteral("Montants"), QString()), QStringLiteral("Montants"));
}

// Closing lines and notes of the graph data read alike whatever language the labels speak.
TEST(GraphScale, ClosingLinesAndNotesInEachLabelLanguage) {
  const struct {
    const char* Label;
    const char* Row;     // PeriodRowLabel at level 2
    const char* Without; // WithoutClosingWord
  } closings[] = {{"Clôture : 31/12/2024", "  2024", "31/12/2024"},
                  {"Abschluss: 31/12/2024", "  2024", "31/12/2024"},
                  {"Closing: 30/06/2023", "  2023", "30/06/2023"},
                  {"Geschäftsjahr 31/12/2024", " Geschäftsjahr 31/12/2024", "Geschäftsjahr 31/12/2024"},
                  {"", " ", ""}};
  // "Clôture :", "Abschluss:" and "Closing:" are all treated as closing words. At level 2 only the
  // year stays, after two spaces, and WithoutClosingWord keeps the date. A label with no closing
  // word gets one leading space, and the empty label becomes " ".
  for (const auto& c : closings) {
    EXPECT_EQ(PeriodRowLabel(QString::fromUtf8(c.Label), 2).toStdString(), c.Row) << c.Label;
    EXPECT_EQ(WithoutClosingWord(QString::fromUtf8(c.Label)).toStdString(), c.Without) << c.Label;
  }
  EXPECT_EQ(PeriodRowLabel(QString::fromUtf8("Abschluss: 31/12/2024"), 3), "   2024");

  const struct {
    const char* Note;
    const char* Paper;
  } notes[] = {{"Soldes intermédiaires de gestion ; au survol, leur part du chiffre d'affaires", "Soldes intermédiaires de gestion"},
               {"Zwischensalden der Erfolgsrechnung; unter der Maus ihr Anteil am Umsatz", "Zwischensalden der Erfolgsrechnung"},
               {"Valeurs brutes ; amortissements et provisions parmi les ressources stables",
                "Valeurs brutes ; amortissements et provisions parmi les ressources stables"},
               {"Bruttowerte; Abschreibungen und Rückstellungen", "Bruttowerte; Abschreibungen und Rückstellungen"},
               {"a;b", "a ; b"}};
  // The first two notes lose everything from their semicolon on, while the next two come back
  // whole. The bare "a;b" gains a space on each side of its semicolon.
  for (const auto& n : notes) EXPECT_EQ(PaperText(QString::fromUtf8(n.Note)).toStdString(), n.Paper) << n.Note;
}

// Without a language library the title words and hint lines keep the French the program writes.
TEST(GraphScale, TitleWordsAndHintLinesWithoutALibrary) {
  EXPECT_EQ(ShownTitleWord(QString::fromUtf8("Prévision")).toStdString(), "Prévision");
  EXPECT_EQ(ShownTitleWord(QStringLiteral("Budget")).toStdString(), "Budget") << "a typed word stays";
  // A hint line joins the name and the value with " : ".
  EXPECT_EQ(HintValueLine(QStringLiteral("Marge"), QStringLiteral("12 k EUR")).toStdString(), "Marge : 12 k EUR");
  EXPECT_EQ(AllSeriesText().toStdString(), "TOUS");
}
