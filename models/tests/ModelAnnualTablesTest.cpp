// The annual tables over the company of the history tests, and over a return with its schedules.
#include "platform/sheet/core/CellAddress.h"
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

#include "models/tests/ModelCompany.h"

#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::sheet;
using namespace zelvane::model::test;

namespace {

// The annual tables over the company of the history tests: year 1 in period 1, the same company
// ten per cent larger in period 2, no forecast.
TEST(AnnualTables, FollowTheHistoryAndMeetTheChangeInTreasury) {
  TDossier d("histo.ztw");
  LoadCompany(d, false, 1, 1.0);
  LoadCompany(d, false, 2, 1.1);
  d.Space.FullRecalc();
  for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
  const std::pair<const char*, double> year1[] = {
      {"101000", 1000000}, {"201000", 1000000}, {"207000", 1016000}, {"214000", 881000}, {"215000", 135000},
      {"220000", 124000}, {"226000", 96000}, {"306000", 565000}, {"310000", 195000}, {"406000", 153000},
      {"502000", 420000}, {"510000", 855000}, {"521000", 855000}, {"512000", 410000}, {"603000", 245000},
      {"606000", 205000}, {"607000", 40000}};
  for (const auto& [code, v] : year1) {
    EXPECT_NEAR(d.AnnualNumber(code, 1), v, 1e-6) << code;
    EXPECT_NEAR(d.AnnualNumber(code, 2), v * 1.1, 1e-6) << code;
  }
  // Shares of the base row: turnover for the summary's results, the total for the balance sheet.
  EXPECT_NEAR(d.AnnualValue("105000", 1, true).AsNumber(), 0.096, 1e-12);
  EXPECT_NEAR(d.AnnualValue("512000", 2, true).AsNumber(), 410000.0 / 855000, 1e-12);
  EXPECT_TRUE(d.AnnualValue("105000", 4, true).IsText());
  // Funding and cash-flow tables need the year before: nothing in period 1. In period 2 the
  // history has no schedule: the acquisitions are what the sources leave once the dividends and
  // the balance sheet's change in working capital (24,500 = requirement 20,500 + net treasury
  // 4,000) are met, so both tables tie and the change in cash is the change in net treasury.
  EXPECT_EQ(d.AnnualNumber("702000", 1), 0);
  EXPECT_EQ(d.AnnualNumber("717000", 1), 0);
  EXPECT_NEAR(d.AnnualNumber("702000", 2), 153000 * 1.1, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("713000", 2), 24500, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("714000", 2) + d.AnnualNumber("715000", 2), 20500, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("716000", 2), 4000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("717000", 2), 0, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("811000", 2), 4000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("814000", 2), 0, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("813000", 2) - d.AnnualNumber("812000", 2), d.AnnualNumber("811000", 2), 1e-6);
  // The derived acquisitions bear the number of their footnote.
  EXPECT_EQ(d.AnnualValue("708000", 2, true).AsText(), QStringLiteral("(1)"));
  // Ratios and break-even: the activity counts the production stored (1,010,000), variable costs
  // are the purchases consumed (295,000), fixed costs the other charges net of other income
  // (591,000); the current result is what is left.
  EXPECT_NEAR(d.AnnualNumber("901000", 1), 410000.0 / 855000, 1e-12);
  EXPECT_NEAR(d.AnnualNumber("951000", 1), 1010000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("953000", 1), 715000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("954000", 1), 591000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("955000", 1), 591000.0 * 1010000 / 715000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("957000", 1), 1010000 - 591000.0 * 1010000 / 715000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("953000", 1) - d.AnnualNumber("954000", 1), 124000, 1e-6);
  // The dead point on the year's own length: 360 days for twelve months, 180 for six.
  EXPECT_NEAR(d.AnnualNumber("956000", 1), 591000.0 / 715000 * 360, 1e-9);
  d.SetCode("18000", 1, 6);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.AnnualNumber("956000", 1), 591000.0 / 715000 * 180, 1e-9);
  d.SetCode("18000", 1, 12);
  d.Space.FullRecalc();
  // Empty periods show nothing, not a zero ratio.
  for (const char* code : {"901000", "955000", "956000"}) EXPECT_TRUE(d.AnnualValue(code, 3).IsText()) << code;
  // The Anglo-Saxon layout replaces the European one: net assets equal equity.
  TSheet* is = nullptr;
  TArea ia;
  ASSERT_TRUE(d.Admin->NameArea("INDBIL", is, ia));
  is->SetNumber(ia.Row1, ia.Col1, 1);
  d.Space.FullRecalc();
  EXPECT_EQ(d.AnnualNumber("510000", 1), 0);
  EXPECT_NEAR(d.AnnualNumber("537000", 1), 410000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("538000", 1), 410000, 1e-6);
  EXPECT_NEAR(d.AnnualNumber("535000", 2), 855000 * 1.1 - d.AnnualNumber("533000", 2), 1e-6);
}

} // namespace

// A return with its schedules (the boxes of the EDI-TDFC import's test, typed here into history
// columns 2 and 3): the flows from the 2054 to 2056 tie; without the 2054 the balance sheet, the
// 2055 or a typed gross value of the disposals take its place.
TEST(AnnualTables, ReturnWithItsSchedulesTiesToTheEuro) {
  TDossier d("histo.ztw");
  const std::pair<const char*, double> year2023[] = {
      {"AN", 100000}, {"AR", 500000}, {"AS", 200000}, {"AV", 10000}, {"BL", 60000}, {"BR", 40000}, {"BX", 150000},
      {"CF", 8000},   {"DA", 200000}, {"DD", 20000},  {"DG", 100000}, {"DI", 40000}, {"DK", 8000},  {"DP", 20000},
      {"DU", 150000}, {"DX", 80000},  {"DY", 50000},  {"FF", 800000}, {"FU", 760000}};
  const std::pair<const char*, double> year2024[] = {
      {"AN", 100000}, {"AR", 560000}, {"AS", 226000}, {"BL", 70000},  {"BR", 55000},  {"BX", 170000}, {"CF", 115000},
      {"DA", 250000}, {"DB", 10000},  {"DD", 22000},  {"DG", 108000}, {"DI", 50000},  {"DJ", 12000},  {"DK", 11000},
      {"DP", 21000},  {"DU", 210000}, {"DX", 95000},  {"DY", 55000},  {"FF", 900000}, {"FM", 15000},  {"FN", 5000},
      {"FP", 12000},  {"FU", 300000}, {"FV", -10000}, {"FW", 150000}, {"FX", 15000},  {"FY", 250000}, {"FZ", 100000},
      {"GA", 50000},  {"GD", 6000},   {"GR", 8000},   {"HB", 12000},  {"HC", 1000},   {"HF", 6000},   {"HG", 4000},
      {"HK", 16000},  {"KG", 100000}, {"KS", 500000}, {"LH", 10000},  {"KU", 90000},  {"MY", 10000},  {"MJ", 30000},
      {"LY", 100000}, {"MK", 560000}, {"PZ", 200000}, {"QA", 50000},  {"QB", 24000},  {"QC", 226000}, {"3X", 8000},
      {"3Z", 8000},   {"TM", 4000},   {"TS", 4000},   {"TN", 1000},   {"TT", 1000},   {"TO", 11000},  {"TU", 11000},
      {"5V", 20000},  {"5Z", 20000},  {"5W", 6000},   {"TV", 6000},   {"5X", 5000},   {"TW", 5000},   {"5Y", 21000},
      {"TX", 21000},  {"UE", 6000},   {"UF", 5000},   {"UJ", 4000},   {"UK", 1000},   {"VJ", 100000}, {"VK", 40000},
      {"ZE", 30000}};
  for (const auto& [box, v] : year2023) d.SetBox(QString::fromLatin1(box), 2, v);
  for (const auto& [box, v] : year2024) d.SetBox(QString::fromLatin1(box), 3, v);
  d.SetCode("18000", 2, 12);
  d.SetCode("18000", 3, 12);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Annual), std::vector<QString>{});
  // Every line of both tables is worked by hand in the import's test (ReturnFundingTables); here the
  // schedules that feed them: acquisitions 90,000 less the 10,000 moved between posts (I4),
  // write-backs from the 2056 (UF, UK), and no difference left.
  EXPECT_NEAR(d.AnnualNumber("708000", 3), 80000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("403000", 3), 6000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("717000", 3), 0, 0.005);
  for (const char* code : {"708000", "702000", "709000", "705000"}) EXPECT_EQ(d.AnnualValue(code, 3, true).AsText(), QString()) << code;
  // Without the 2054 the same acquisitions come from the balance sheets: the change in gross
  // (50,000) plus the gross value of the disposals, their book value (6,000) and the depreciation
  // written back on them (charges 60,000 - write-backs 6,000 - change in depreciation 26,000,
  // provisions 1,000 and regulated provisions 3,000 = 24,000).
  for (const char* box : {"KG", "KS", "LH", "KU", "MY", "MJ", "LY", "MK"}) d.SetBox(QString::fromLatin1(box), 3, 0);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.AnnualNumber("708000", 3), 50000 + 6000 + 24000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("717000", 3), 0, 0.005);
  EXPECT_EQ(d.AnnualValue("708000", 3, true).AsText(), QStringLiteral("(1)"));
  // Without the 2056 too, FP counts whole among the write-backs (its 7,000 of transfers of charges
  // included): the capacity falls to 91,000 and the acquisitions derived with it to 73,000; the
  // tables still tie.
  for (const char* box : {"3X", "3Z", "TM", "TS", "TN", "TT", "TO", "TU", "5V", "5Z", "5W", "TV", "5X", "TW", "5Y", "TX", "UE", "UF",
                          "UJ", "UK"})
    d.SetBox(QString::fromLatin1(box), 3, 0);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.AnnualNumber("702000", 3), 91000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("708000", 3), 73000, 0.005);
  EXPECT_NEAR(d.AnnualNumber("717000", 3), 0, 0.005);
  EXPECT_NEAR(d.AnnualNumber("814000", 3), 0, 0.005);
}
