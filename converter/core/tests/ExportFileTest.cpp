#include "converter/core/ExportFile.h"
#include "converter/core/FileNames.h"

#include <gtest/gtest.h>

using namespace zelvane::converter;

namespace {

struct TFieldCase {
  const char* Line;
  char Separator;
  int Field;
  const char* Expected;
};

TEST(ExportFileTest, FieldsFollowTheSeparatorAndQuoteRules) {
  const TFieldCase cases[] = {
      {R"("ACME","FL","12.5","13")", ',', 1, "ACME"},
      {R"("ACME","FL","12.5","13")", ',', 3, "12.5"},
      {R"("ACME","FL","12.5","13")", ',', 4, "13"},
      {R"("ACME","FL","12.5","13")", ',', 5, ""},           // beyond the last separator
      {R"("ACME";"FL";"1";"2")", ';', 2, "FL"},
      {R"("A,B","FL","1")", ',', 2, "FL"},                   // a separator inside quotes belongs to the field
      {R"(plain,FL,42)", ',', 3, "42"},                      // unquoted fields
      {R"("ACME","","7")", ',', 2, ""},                      // empty quoted field
      {R"("ACME","FL",,"9")", ',', 3, ""},                   // empty unquoted field
      {R"("AB"CD","X")", ',', 1, "AB"},                      // a quote ends the field
      {"", ',', 1, ""},
      {R"("ACME","FL","1")", '\0', 1, "ACME"},               // no separator: one field up to the quote
  };
  for (const auto& c : cases)
    EXPECT_EQ(TExportFile::Field(c.Line, c.Field, c.Separator), c.Expected) << c.Line << " field " << c.Field;
}

TEST(ExportFileTest, QuotedFieldsAreReadAsDelimitedText) {
  const TFieldCase cases[] = {
      {R"("DURAND, PERE ET FILS","FL","12","13")", ',', 1, "DURAND, PERE ET FILS"},
      {R"("DURAND, PERE ET FILS","FL","12","13")", ',', 4, "13"},
      {R"("A;B";"FL";"1")", ';', 1, "A;B"},
      {R"("A;B";"FL";"1")", ';', 3, "1"},
      {R"("LE ""BON"" VIN","FL",1)", ',', 1, R"(LE "BON" VIN)"},   // "" is one quote
      {R"("""","FL",1)", ',', 1, R"(")"},
      {R"("A"",B","FL",1)", ',', 1, R"(A",B)"},
      {R"("A"",B","FL",1)", ',', 2, "FL"},
      {R"("","",7)", ',', 2, ""},                                // empty quoted fields
      {R"("","",7)", ',', 3, "7"},
      {R"(O"NEIL,FL,7)", ',', 1, R"(O"NEIL)"},                   // a lone quote in an unquoted field stays
      {R"(O"NEIL,FL,7)", ',', 3, "7"},
      {R"(12"5,"A,B",7)", ',', 3, "7"},
      // An opening quote that never closes, or closes inside a field: the line is cut the plain
      // way, as before.
      {R"("AB"CD,"X")", ',', 1, "AB"},
      {R"("AB"CD,"X")", ',', 2, "X"},
      {R"("ACME,"FL",1)", ',', 1, "ACME"},
      {R"("ACME,"FL",1)", ',', 2, "FL"},
      {R"("A,B","FL","1)", ',', 2, "B"},
      {R"("A,B","FL","1)", ',', 4, "1"},
      {R"("A"",FL,1)", ',', 1, "A"},                             // A and a quote, then no closing one
  };
  for (const auto& c : cases)
    EXPECT_EQ(TExportFile::Field(c.Line, c.Field, c.Separator), c.Expected) << c.Line << " field " << c.Field;
  // One cut gives the fields and the kind together; doubled quotes live in the store.
  TExportFile::TFieldStore store;
  std::string_view out[3];
  EXPECT_EQ(TExportFile::Split(R"("1","A""B","x,y","2")", 2, 3, ',', out, store), TCellKind::Text);
  EXPECT_EQ(out[0], R"(A"B)");
  EXPECT_EQ(out[1], "x,y");
  EXPECT_EQ(out[2], "2");
}

TEST(ExportFileTest, LineKindIsDecidedByTheFirstYearValue) {
  const std::pair<const char*, TCellKind> cases[] = {
      {R"("1","FL","12","13")", TCellKind::Text}, // a quoted first year makes a text line
      {R"("1","FL",12,13)", TCellKind::Numeric},
      {R"("1","NOM","ACME","X")", TCellKind::Text},
      {R"("1","FL","","13")", TCellKind::Text}, // quoted first year, even empty: text
      {"", TCellKind::Text},
      {R"(1,FL,12)", TCellKind::Numeric},       // no quotes at all
      {R"(1,FL,"x")", TCellKind::Text},
      {R"("1","FL")", TCellKind::Numeric},      // nothing after the fourth quote
      {R"("1","A,B",12,"13")", TCellKind::Numeric}, // a separator inside quotes changes nothing
      {R"("1","A""B","x","y")", TCellKind::Text},   // doubled quotes are not counted
      {R"("1","A""B",12,13)", TCellKind::Numeric},
  };
  for (const auto& [line, kind] : cases) EXPECT_EQ(TExportFile::Kind(line, ','), kind) << line;
}

TEST(ExportFileTest, SeparatorYearsLinesAndSearch) {
  TExportFile file;
  file.SetContent("\"ACME\",\"\",\"2003\",\"2002\"\r\n\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\"\r\n"
                  "\"2\",\"NBMOIS\",\"12\",\"12\"\r\n\r\n\"3\",\"AFTER\",\"1\",\"1\"\r\n");
  EXPECT_EQ(file.LineCount(), 3); // reading stops at the first empty line
  EXPECT_EQ(file.ProposedSeparator(), ',');
  EXPECT_EQ(file.YearCount(','), 2);
  EXPECT_EQ(file.FindLine("DATECLOT"), 1);
  EXPECT_EQ(file.FindLine("MOIS"), 2); // inside a longer word
  EXPECT_EQ(file.FindLine("dateclot"), -1);

  const std::pair<const char*, std::optional<char>> separators[] = {
      {"\"A\",\"\",\"1\"", ','}, {"\"A\";\"\";\"1\"", ';'}, {"\"A, B\";\"\";\"1\"", std::nullopt}, {"\"A\"", std::nullopt}};
  for (const auto& [line, expected] : separators) {
    file.SetContent(line);
    EXPECT_EQ(file.ProposedSeparator(), expected) << line;
  }
  file.SetContent("\"A\"\n");
  EXPECT_EQ(file.YearCount(','), -1);
  file.SetContent("\"A\",\"\"\n");
  EXPECT_EQ(file.YearCount(','), 0);
  file.SetContent("\"A, B\",\"\",\"1\"\n"); // a comma inside the quoted name is not a year
  EXPECT_EQ(file.YearCount(','), 1);
  file.SetContent("\"A, B,x,1\n"); // a quote that never closes: every separator counts
  EXPECT_EQ(file.YearCount(','), 2);
}

TEST(ExportFileTest, DecimalsUseAPointOnly) {
  const std::pair<const char*, std::optional<double>> cases[] = {
      {"12.5", 12.5}, {"-3", -3.0}, {"0.1", 0.1}, {"-1234.5678", -1234.5678}, {"1234567890.12345", 1234567890.12345},
      {"12345678901234567", 12345678901234567.0}, {"0.000000000000000000001", 1e-21}, {"1.", 1.0}, {"+4.25", 4.25}, {" 7 ", 7.0}, {"1e3", 1000.0}, {".5", 0.5},
      {"12,5", std::nullopt}, {"1 000", std::nullopt}, {"abc", std::nullopt}, {"", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt}, {"0x10", std::nullopt}, {"12.5.1", std::nullopt}, {"-", std::nullopt}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(ReadDecimal(text), expected) << text;
}

TEST(ExportFileTest, TableNamesStayInsideTheirFolderAndNeverMeetForTwoCompanies) {
  // Before, every unsafe character became "_": "A/B" and "A:B" shared a name, and "../x" made a
  // hidden file.
  const std::pair<QString, QString> cases[][1] = {
      {{"ACME", "ACME_31122003"}}, {{"ACME S.A.", "ACME S.A._31122003"}}, {{"A_B", "A_B_31122003"}},
      {{"A/B", "A%2FB_31122003"}}, {{"A:B", "A%3AB_31122003"}}, {{"A%2FB", "A%252FB_31122003"}},
      {{"../../etc/passwd", "%2E.%2F..%2Fetc%2Fpasswd_31122003"}}, {{".hidden", "%2Ehidden_31122003"}},
      {{"A\\B:C*D?E\"F<G>H|I", "A%5CB%3AC%2AD%3FE%22F%3CG%3EH%7CI_31122003"}},
      {{QString("Tab\tNul") + QChar(0), "Tab%09Nul%00_31122003"}}, {{"", "_31122003"}}};
  for (const auto& c : cases) EXPECT_EQ(YearTableName(c[0].first, "31/12/2003"), c[0].second) << c[0].first.toStdString();
  EXPECT_EQ(YearTableName("ACME", "2003.12/31"), "ACME_20031231");
  EXPECT_EQ(YearTableName("ACME", "../x"), "ACME_x");
  // The company part ends at the last "_": a date cannot carry part of another company's name.
  EXPECT_NE(YearTableName("A_B", "2003"), YearTableName("A", "B_2003"));
  // Names too long for a file keep apart by a hash of the whole name, within the file-name limit.
  const QString longName = QString("é").repeated(500);
  EXPECT_LE(YearTableName(longName, "31/12/2003").toUtf8().size() + 30, 255);
  EXPECT_NE(YearTableName(longName, "2003"), YearTableName(longName + "x", "2003"));
  EXPECT_LE(YearTableName("ACME", QString("9").repeated(300)).toUtf8().size() + 30, 255);
}

} // namespace
