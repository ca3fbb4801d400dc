#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <cmath>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// A parameter book: "Langues" first, then "Param sav" with codes in D3:D10 and values in column C.
std::shared_ptr<sheet::TBook> ParamBook(bool withRange = true) {
  auto book = std::make_shared<sheet::TBook>();
  book->SetSheetName(1, "Langues");
  book->InsertSheets(2, 1);
  book->SetSheetName(2, "Param sav");
  for (int i = 0; i < 8; ++i) book->SetText(2, 3 + i, 4, QStringLiteral("100100000%1").arg((i + 1) * 10));
  book->SetNumber(2, 3, 3, 1234.5);
  book->SetText(2, 4, 3, "0012");
  book->SetFormula(2, 5, 3, "\"ab\"&\"c\"");
  book->SetNumber(2, 7, 3, 2.5);
  book->SetNumber(2, 8, 3, -0.4);
  book->SetNumber(2, 9, 3, 3.5);
  book->SetValue(2, 10, 3, sheet::TValue::Boolean(true));
  book->SetText(2, 11, 4, "below the range");
  if (withRange) book->DefineName("PARAM_CODES", "'Param sav'!$D$3:$D$10");
  book->Recalc();
  book->SetSheet(1);
  return book;
}

class DossierParams : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    shared::Books()[shared::biParams] = FBook = ParamBook();
  }
  std::shared_ptr<sheet::TBook> FBook;
};

} // namespace

TEST_F(DossierParams, ReadsByCellType) {
  struct Case { const char* code; const char* text; double number; };
  const Case cases[] = {
      {"10010000010", "1234", 1234.5}, // rounded for the text, as is for the number
      {"10010000020", "0012", 0},      // a text keeps its zeros
      {"10010000030", "abc", 0},       // a formula's text result
      {"10010000040", "", 0},          // empty cell
      {"10010000050", "2", 2.5},       // halves to even
      {"10010000060", "0", -0.4},      // never "-0"
      {"10010000070", "4", 3.5},
      {"10010000080", "", 1},          // a logical value has no text
      {"10010009990", "", 0},          // absent: the row below the range is not read
      {"", "", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetParamValue(c.code), c.text) << c.code;
    EXPECT_DOUBLE_EQ(GetParamNumber(c.code), c.number) << c.code;
  }
  EXPECT_EQ(GetParamRow("10010000030"), 5);
  EXPECT_EQ(GetParamRow("10010009990"), 0);
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(DossierParams, WritesAsTypedButNeverAFormula) {
  SetParamBool("10010000040", true);
  EXPECT_EQ(GetParamValue("10010000040"), "1");
  EXPECT_DOUBLE_EQ(GetParamNumber("10010000040"), 1);
  SetParamInt("10010000020", 42);
  EXPECT_DOUBLE_EQ(GetParamNumber("10010000020"), 42);
  SetParamValue("10010000050", "12,5"); // French regional number
  EXPECT_DOUBLE_EQ(GetParamNumber("10010000050"), 12.5);
  SetParamValue("10010000050", "=Langues!A1+1");
  EXPECT_EQ(FBook->Formula(2, 7, 3), "");
  EXPECT_EQ(GetParamValue("10010000050"), "=Langues!A1+1");
  SetParamNumber("10010000060", 7.25);
  EXPECT_DOUBLE_EQ(GetParamNumber("10010000060"), 7.25);
  EXPECT_TRUE(FBook->Modified());

  // An absent code writes nothing, least of all into the row below the range.
  SetParamValue("10010009990", "x");
  SetParamNumber("10010009990", 3);
  EXPECT_EQ(FBook->Text(2, 11, 3), "");
  EXPECT_TRUE(Shown().isEmpty());
}

// Identity codes are kept as typed; an amount still becomes a number.
TEST_F(DossierParams, IdentityCodesKeepTheirTextAsTyped) {
  auto book = std::make_shared<sheet::TBook>();
  book->SetSheetName(1, "Param sav");
  const char* const codes[] = {"10010000140", "10010000150", "10010000160", "10010000190", "10010000200", "10010000220", "10010006260"};
  for (int i = 0; i < 7; ++i) book->SetText(1, 1 + i, 4, QString::fromLatin1(codes[i]));
  book->DefineName("PARAM_CODES", "'Param sav'!$D$1:$D$7");
  shared::Books()[shared::biParams] = book;
  struct TCase {
    const char* code;
    const char* typed;
    const char* text;
    bool isText;
  };
  const TCase cases[] = {
      {"10010000140", "'01000", "01000", true},                     // postcode, with the text mark
      {"10010000150", "04 78 00 00 00", "04 78 00 00 00", true},    // telephone
      {"10010000160", "0478000001", "0478000001", true},            // fax
      {"10010000190", "00012345600017", "00012345600017", true},    // registration number
      {"10010000220", "741G", "741G", true},                        // activity codes
      {"10010006260", "7022Z;Conseil", "7022Z;Conseil", true},
      {"10010000200", "15000", "15000", false},                     // capital: an amount
  };
  for (const TCase& c : cases) {
    SetParamValue(c.code, c.typed);
    EXPECT_EQ(GetParamValue(c.code), c.text) << c.code;
    const int row = GetParamRow(c.code);
    EXPECT_EQ(std::abs(book->Type(1, row, 3)) == sheet::ctText, c.isText) << c.code;
  }
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(DossierParams, FollowsChangesOfTheCodeColumn) {
  EXPECT_EQ(GetParamRow("10010000080"), 10);
  FBook->SetText(2, 5, 4, "10010000099"); // a code replaced
  EXPECT_EQ(GetParamRow("10010000099"), 5);
  EXPECT_EQ(GetParamRow("10010000030"), 0);
  FBook->SetText(2, 4, 4, "10010000080"); // the same code higher up wins
  EXPECT_EQ(GetParamRow("10010000080"), 4);
  SetParamValue("10010000080", "moved"); // a write of ours leaves the index right
  EXPECT_EQ(GetParamValue("10010000080"), "moved");
  FBook->DefineName("PARAM_CODES", "'Param sav'!$D$6:$D$10"); // the range redefined
  EXPECT_EQ(GetParamRow("10010000080"), 10);
  EXPECT_EQ(GetParamRow("10010000010"), 0);
}

TEST_F(DossierParams, InternalErrorOncePerCall) {
  struct Case { const char* what; std::shared_ptr<sheet::TBook> book; };
  const Case cases[] = {{"no range", ParamBook(false)}, {"no book", nullptr}};
  for (const Case& c : cases) {
    shared::Books()[shared::biParams] = c.book;
    FSink.Requests.clear();
    EXPECT_EQ(GetParamRow("10010000010"), 0) << c.what;
    EXPECT_EQ(GetParamValue("10010000010"), "") << c.what;
    SetParamValue("10010000010", "1");
    ASSERT_EQ(Shown(), QStringList(3, "Erreur interne Zelvane 7 ")) << c.what;
    EXPECT_EQ(FSink.Requests[0].type, ui::TMsgDlgType::mtError);
    EXPECT_EQ(FSink.Requests[0].buttons, ui::mbOK);
  }
}

TEST_F(DossierParams, ScenarioTitleJoinsTwoRowsThreeApart) {
  // Block at "10010000700": row k and row k + 3, the model's three scenarios whatever "NbAnnee" says.
  FBook->SetText(2, 4, 4, "10010000700");
  const char* texts[] = {"Prudent", "Médian", "Offensif", "2024", "2025", "2026"};
  for (int i = 0; i < 6; ++i) FBook->SetText(2, 4 + i, 3, QString::fromUtf8(texts[i]));
  EXPECT_EQ(GetScenarioTitle(shared::ckParams, 1), "Prudent 2024");
  EXPECT_EQ(GetScenarioTitle(shared::ckParams, 2), QString::fromUtf8("Médian 2025"));
  EXPECT_EQ(GetScenarioTitle(shared::ckHistory, 1), "");
  for (const char* years : {"2", "10"}) {
    WriteIni("Administrateur", "NbAnnee", years);
    EXPECT_EQ(GetScenarioTitle(shared::ckParams, 3), "Offensif 2026") << years;
  }
}
