/*
 * Checks FormatValueEx and IsDateFormat against expected texts. Most tests run each code in the
 * French and the English settings, so one table row covers both regions, and they compare the
 * whole text or the colour the call returns. The groups cover number codes, date and time codes at
 * one fixed moment, values that are not numbers, sections and colours, a code read again after
 * hundreds of others, and broken codes that must end. The last test replays the fuzz corpus
 * through the harness declared below, which formats each input and only has to return.
 */
#include "platform/sheet/format/NumberFormat.h"
#include "platform/text/tests/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <cmath>

// Defined in the fuzz harness; ReplayFuzzCorpus calls it once for each stored input.
int FuzzNumberFormat(const std::uint8_t* data, std::size_t size);

namespace zelvane::sheet {
namespace {

struct TFormatCase {
  double Value;
  const char* Code;
  const char* French;  // decimal comma, blank thousands, French names
  const char* English; // decimal point, comma thousands
};

// Trailing commas divide by a thousand each: 1234567 with "#,##0," gives 1234.567, shown as 1 235;
// with "0.0,," it gives 1.234567, shown as 1,2. A code with a second section drops the sign
// itself: -5 with "(0.00)" shows no minus.
TEST(NumberFormat, NumbersInBothRegions) {
  static const TFormatCase cases[] = {
      {1234.5, "General", "1234,5", "1234.5"},
      {1.0 / 3, "", "0,333333333", "0.333333333"},
      {123456789012.0, "General", "1,23457E+11", "1.23457E+11"},
      {0.00000000012, "General", "1,2E-10", "1.2E-10"},
      {-5, "General", "-5", "-5"},
      {1234.567, "0", "1235", "1235"},
      {1234.567, "0.00", "1234,57", "1234.57"},
      {1234.567, "#,##0.00", "1 234,57", "1,234.57"},
      {1234567.891, "#,##0", "1 234 568", "1,234,568"},
      {-1234.5, "#,##0.00", "-1 234,50", "-1,234.50"},
      {0.5, "#.##", ",5", ".5"},
      {0, "#.##", ",", "."},
      {12.3, "000.000", "012,300", "012.300"},
      {0.256, "0%", "26%", "26%"},
      {0.256, "0.0%", "25,6%", "25.6%"},
      {1234567, "#,##0,", "1 235", "1,235"},
      {1234567, "0.0,,", "1,2", "1.2"},
      {12345, "0.00E+00", "1,23E+04", "1.23E+04"},
      {0.00012, "0.0E+0", "1,2E-4", "1.2E-4"},
      {5, "0.00;(0.00)", "5,00", "5.00"},
      {-5, "0.00;(0.00)", "(5,00)", "(5.00)"},
      {0, "0.00;(0.00);\"zero\"", "zero", "zero"},
      {-5, "0;-0;0;@", "-5", "-5"},
      {42, "\"Total: \"0", "Total: 42", "Total: 42"},
      {42, "0\\ \"€\"", "42 €", "42 €"},
      {42, "0_)", "42 ", "42 "},
      {-3, "[Red]0;[Blue]-0", "-3", "-3"},
      {150, "[>=100]\"big\";\"small\"", "big", "big"},
      {50, "[>=100]\"big\";\"small\"", "small", "small"},
  };
  const auto fr = text::FrenchFormatSettings();
  const auto en = text::EnglishFormatSettings();
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValueEx(TValue::Number(c.Value), QString::fromUtf8(c.Code), fr).Text.toStdString(), std::string(c.French)) << c.Code;
    EXPECT_EQ(FormatValueEx(TValue::Number(c.Value), QString::fromUtf8(c.Code), en).Text.toStdString(), std::string(c.English)) << c.Code;
  }
}

// 0.420243 of a day is 10:05:09. "mm" after "hh" or before "ss" reads as minutes, and "mmmmm"
// gives the month's first letter.
TEST(NumberFormat, DatesAndTimes) {
  // 15 March 2024 10:05:09 = 45366.420243...
  const double when = 45366 + (10 * 3600 + 5 * 60 + 9) / 86400.0;
  // Value is unused here; every row formats the moment above.
  static const TFormatCase cases[] = {
      {0, "dd/mm/yyyy", "15/03/2024", "15/03/2024"},
      {0, "d/m/yy", "15/3/24", "15/3/24"},
      {0, "dddd d mmmm yyyy", "vendredi 15 mars 2024", "Friday 15 March 2024"},
      {0, "ddd mmm", "ven. mars", "Fri Mar"},
      {0, "mmmmm", "m", "M"},
      {0, "hh:mm:ss", "10:05:09", "10:05:09"},
      {0, "h:mm AM/PM", "10:05 AM", "10:05 AM"},
      {0, "yyyy-mm-dd hh:mm", "2024-03-15 10:05", "2024-03-15 10:05"},
      {0, "mm:ss", "05:09", "05:09"},
  };
  const auto fr = text::FrenchFormatSettings();
  const auto en = text::EnglishFormatSettings();
  for (const auto& c : cases) {
    EXPECT_EQ(FormatValueEx(TValue::Number(when), QString::fromUtf8(c.Code), fr).Text.toStdString(), std::string(c.French)) << c.Code;
    EXPECT_EQ(FormatValueEx(TValue::Number(when), QString::fromUtf8(c.Code), en).Text.toStdString(), std::string(c.English)) << c.Code;
  }
  // "[h]" counts elapsed hours, so 1.5 days is 36 hours.
  EXPECT_EQ(FormatValueEx(TValue::Number(1.5), QStringLiteral("[h]:mm"), fr).Text.toStdString(), "36:00");
  // A negative serial is no date and shows as a run of "#".
  EXPECT_EQ(FormatValueEx(TValue::Number(-1), QStringLiteral("dd/mm/yyyy"), fr).Text.toStdString(), "###########");
  EXPECT_TRUE(IsDateFormat(QStringLiteral("dd/mm/yyyy")));
  EXPECT_FALSE(IsDateFormat(QStringLiteral("#,##0.00 \"days\"")));
}

// Only text takes the fourth section, through "@". Booleans and errors show by name whatever the
// code, and an empty value shows nothing.
TEST(NumberFormat, TextsColoursAndOtherValues) {
  const auto fr = text::FrenchFormatSettings();
  EXPECT_EQ(FormatValueEx(TValue::Text(QStringLiteral("abc")), QStringLiteral("0.00"), fr).Text.toStdString(), "abc");
  EXPECT_EQ(FormatValueEx(TValue::Text(QStringLiteral("abc")), QStringLiteral("0;0;0;\"<\"@\">\""), fr).Text.toStdString(), "<abc>");
  EXPECT_EQ(FormatValueEx(TValue::Text(QStringLiteral("abc")), QStringLiteral("@\" !\""), fr).Text.toStdString(), "abc !");
  EXPECT_EQ(FormatValueEx(TValue::Boolean(true), QStringLiteral("0.00"), fr).Text.toStdString(), "TRUE");
  EXPECT_EQ(FormatValueEx(TValue::Error(TErrorKind::Div0), QStringLiteral("0.00"), fr).Text.toStdString(), "#DIV/0!");
  EXPECT_EQ(FormatValueEx(TValue(), QStringLiteral("0.00"), fr).Text.toStdString(), "");
  // The colour comes from the section that was chosen: -3 uses the second one, so Blue.
  EXPECT_EQ(FormatValueEx(TValue::Number(-3), QStringLiteral("[Red]0;[Blue]-0"), fr).Color.toStdString(), "Blue");
  EXPECT_EQ(FormatValueEx(TValue::Number(3), QStringLiteral("[Red]0;[Blue]-0"), fr).Color.toStdString(), "Red");
}

// A code read once is read alike after hundreds of others.
TEST(NumberFormat, ACodeGivesTheSameTextAfterManyOthers) {
  const auto fr = text::FrenchFormatSettings();
  const QString code = QStringLiteral("[Red]0.0;[Blue]-0.00;\"zero\"");
  const auto texts = [&] {
    return FormatValueEx(TValue::Number(-2), code, fr).Text + u'|' + FormatValueEx(TValue::Number(0), code, fr).Text;
  };
  const QString first = texts();
  // -2 takes the second section, whose "-" is literal text, and 0 takes the third, "zero".
  EXPECT_EQ(first.toStdString(), "-2,00|zero");
  // Each code differs because i is appended: for i = 12 it is "0.0000" then "12", which is
  // "0.000012". This fills whatever the formatter keeps between calls before the first code is
  // read again.
  for (int i = 0; i < 600; ++i) (void)FormatValueEx(TValue::Number(i), QStringLiteral("0.%1").arg(QString(i % 9 + 1, u'0')) + QString::number(i), fr);
  EXPECT_EQ(texts(), first);
  // The colour also has to survive the 600 other codes.
  EXPECT_EQ(FormatValueEx(TValue::Number(-2), code, fr).Color.toStdString(), "Blue");
}

// Broken codes from damaged files: each is shown in bounded time, a bracket that is never closed
// as it stands.
TEST(NumberFormat, MalformedCodesEndAndShowTheRestLiterally) {
  // The same moment as in DatesAndTimes.
  const double when = 45366 + (10 * 3600 + 5 * 60 + 9) / 86400.0;
  static const struct {
    const char* Code;
    const char* Text;
  } cases[] = {
      {"y[", "24["},
      {"yy[", "24["},
      {"[", "["},
      {"dd[h", "15[10"},
      {"yyyy[hh]:mm[", "20241088794:05["},
      {"s.0000000000000000000000", "9,0000000000000000000000"},
      {"0.0[", "45366,4["},
      // Found by fuzzing: so many "%" that the number overflows.
      {"0%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
       "#NUM!"},
      {"0E+0%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%",
       "#NUM!"},
  };
  // For "yyyy[hh]:mm[", [hh] is 45366 × 24 + 10 = 1088794 elapsed hours, written after the year
  // 2024; the unclosed "[" at the end stays literal.
  const auto fr = text::FrenchFormatSettings();
  for (const auto& c : cases)
    EXPECT_EQ(FormatValueEx(TValue::Number(when), QString::fromUtf8(c.Code), fr).Text.toStdString(), std::string(c.Text)) << c.Code;
  // NaN is no date either and shows as "#" like a negative serial.
  EXPECT_EQ(FormatValueEx(TValue::Number(std::nan("")), QStringLiteral("dd/mm/yyyy"), fr).Text.toStdString(), "###########");
}

} // namespace
// Passes when every stored input returns, since the harness checks nothing beyond that.
TEST(FuzzCorpus, NumberFormatInputsEnd) {
  ReplayFuzzCorpus(QStringLiteral(ZELVANE_TEST_SOURCE_DIR "/tests/format/fuzz-corpus/numfmt_fuzzer"), FuzzNumberFormat);
}

} // namespace zelvane::sheet
