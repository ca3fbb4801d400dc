// Number to text and text to number inside formulas follow the regional settings, while the
// canonical formula text keeps "." and ",".
#include "FunctionFixture.h"

namespace zelvane::sheet::test {

namespace {

struct TRegionalCase {
  const char* Formula;
  const char* French; // null: not a regional form there
  const char* German;
};

// French: decimal comma, blank thousands, "1 €"; German: decimal comma, dot thousands, "1 €".
const TRegionalCase kCases[] = {
    {"0.125*100&\"%\"", "12,5%", "12,5%"},
    {"\"a\"&1.5&\"b\"", "a1,5b", "a1,5b"},
    {"1234567.25&\"\"", "1234567,25", "1234567,25"},
    {"-0.5&\"\"", "-0,5", "-0,5"},
    {"CONCATENATE(\"x\",2.5,TRUE)", "x2,5TRUE", "x2,5TRUE"},
    {"TEXT(1234.567,\"#,##0.00\")", "1 234,57", "1.234,57"},
    {"TEXT(0.256,\"0.0%\")", "25,6%", "25,6%"},
    {"TEXT(\"2,5\",\"0.00\")", "2,50", "2,50"},
    {"FIXED(1234.567,1)", "1 234,6", "1.234,6"},
    {"FIXED(1234.567,1,TRUE)", "1234,6", "1234,6"},
    {"FIXED(-1234.567)", "-1 234,57", "-1.234,57"},
    {"FIXED(1234.567,-2)", "1 200", "1.200"},
    {"DOLLAR(1234.567)", "1 234,57 €", "1.234,57 €"},
    {"DOLLAR(-1234.567,1)", "-1 234,6 €", "-1.234,6 €"},
    {"DOLLAR(1250,-2)", "1 300 €", "1.300 €"},
    {"VALUE(\"12,5\")", "12.5", "12.5"},
    {"VALUE(\"12.5\")", "12.5", "12.5"},
    {"VALUE(\"12,5%\")", "0.125", "0.125"},
    {"VALUE(\"abc\")", "#VALUE!", "#VALUE!"},
    {"VALUE(\"1 234,5\")", "1234.5", "1234.5"},
    {"VALUE(\"1.234,5\")", "1234.5", "1234.5"},
    {"VALUE(\"15/03/2024\")", "45366", "45366"},
    {"VALUE(\"15.03.2024\")", nullptr, "45366"},
    {"\"15.03.2024\"+1", nullptr, "45367"},
    {"\"12,5\"*2", "25", "25"},
    {"\"12.5\"*2", "25", "25"},
    {"\"1 234,5\"+0", "1234.5", "1234.5"},
    {"\"1.234,5\"+0", "1234.5", "1234.5"},
    {"\"TRUE\"+0", "#VALUE!", "#VALUE!"},
    {"\"12,5%\"*4", "0.5", "0.5"},
    {"SUM(\"2,5\",1)", "3.5", "3.5"},
    {"\"2,5\"=2.5", "FALSE", "FALSE"},
};

class RegionalText : public TFunctionFixture {
protected:
  void Run(bool german) {
    text::TFormatSettingsScope scope(german ? text::GermanFormatSettings() : text::FrenchFormatSettings());
    for (const TRegionalCase& c : kCases) {
      if (!(german ? c.German : c.French)) continue;
      const TValue v = Eval(QString::fromUtf8(c.Formula));
      QString got = v.IsNumber() ? QString::number(v.AsNumber(), 'g', 12) : v.DebugText();
      EXPECT_EQ(got.toStdString(), std::string(german ? c.German : c.French))
          << c.Formula << (german ? " (German)" : " (French)");
    }
  }
};

TEST_F(RegionalText, FrenchSettings) { Run(false); }
TEST_F(RegionalText, GermanSettings) { Run(true); }

TEST_F(RegionalText, CanonicalTextKeepsPointAndComma) {
  static const struct {
    const char* Entry;     // typed in the regional form
    const char* Canonical; // stored
  } cases[] = {
      {"=0,125*100&\"%\"", "0.125*100&\"%\""},
      {"=SUM(A1;2,5)&\" €\"", "SUM(A1,2.5)&\" €\""},
      {"=FIXED(A1;1;VRAI)", "FIXED(A1,1,VRAI)"},
      {"=TEXT(A1;\"#,##0.00\")", "TEXT(A1,\"#,##0.00\")"},
  };
  for (bool german : {false, true}) {
    text::TFormatSettingsScope scope(german ? text::GermanFormatSettings() : text::FrenchFormatSettings());
    for (const auto& c : cases) {
      FData->SetEntry(7, 7, QString::fromUtf8(c.Entry));
      EXPECT_EQ(FData->Formula(7, 7).toStdString(), std::string(c.Canonical)) << c.Entry;
      EXPECT_EQ(FData->Entry(7, 7).toStdString(), std::string(c.Entry)) << c.Entry;
    }
  }
}

} // namespace

} // namespace zelvane::sheet::test
