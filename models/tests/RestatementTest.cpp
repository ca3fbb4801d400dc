// The restatement blocks of the history: a company worked by hand (leasing, discounted bills,
// outside staff, shareholders' current accounts, an operating subsidy, write-backs and transfers
// of charges, provisions) restated with every block on, with each block off alone, and with all
// off; then the restated balance sheet balances under every combination of the eleven boxes.
#include "models/tests/ModelDossier.h"
#include "shared/ExpertPacket.h"

#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace zelvane::model::test;

namespace restatements {

constexpr double kRestCent = 0.005;

// The eleven boxes of "Affichage des blocs de retraitement" by their flag column of row 11000.
const char* const kBlocks[] = {"60000", "61000", "62000", "63000", "64000", "65000",
                               "66000-1000", "66000-2000", "66000-3000", "66000", "65000-1000"};

struct TFlags {
  explicit TFlags(TDossier& d) : D(d), H(d.History()), Row(TDossier::RowOfCode(H, "11000")) {
    for (const char* b : kBlocks) Cols[b] = TDossier::ColOfCode(H, QString::fromLatin1(b));
  }
  // Applies as the window does: 59000 is 1 only when every block is shown.
  void Set(unsigned mask) {
    bool all = true;
    for (int i = 0; i < 11; ++i) {
      const bool on = mask & (1u << i);
      H.SetNumber(Row, Cols.at(kBlocks[i]), on ? 1 : -1);
      all = all && on;
    }
    H.SetNumber(Row, TDossier::ColOfCode(H, "59000"), all ? 1 : -1);
  }
  void SetOnly(const char* off) {
    unsigned mask = 0;
    for (int i = 0; i < 11; ++i)
      if (std::string(kBlocks[i]) != off) mask |= 1u << i;
    Set(mask);
  }
  TDossier& D;
  TSheet& H;
  int Row;
  std::map<std::string, int> Cols;
};

// The company of year 1 (history column 1), in the normal or the simplified forms: the same
// accounts, so the same figures restated; the simplified forms give no rents, bills discounted
// nor outside staff, which are typed.
void LoadRestatedCompany(TDossier& d, bool simplified) {
  const std::vector<std::pair<const char*, double>> normal = {
      // Balance sheet: 580,000 on each side.
      {"AR", 500000}, {"AS", 200000}, {"BL", 80000}, {"BX", 150000}, {"BZ", 20000}, {"CF", 30000},
      {"DA", 100000}, {"DG", 20000}, {"DI", 80000}, {"DP", 30000}, {"DU", 150000}, {"EH", 20000},
      {"DV", 50000}, {"DX", 100000}, {"DY", 50000},
      // Income statement: operating result 120,000, net result 80,000.
      {"FF", 1000000}, {"FO", 20000}, {"FP", 15000}, {"FU", 300000}, {"FW", 250000}, {"FX", 20000},
      {"FY", 200000}, {"FZ", 80000}, {"GA", 50000}, {"GD", 10000}, {"GE", 5000}, {"GR", 10000},
      {"HK", 30000}, {"HP", 24000},
      // 2056: operating charges and write-backs; 2057: the partners' accounts; 2058-C: bills
      // discounted, outside staff within the external charges.
      {"UE", 10000}, {"UF", 5000}, {"VI", 50000}, {"YS", 35000}, {"YU", 40000}, {"ST", 210000}};
  const std::vector<std::pair<const char*, double>> simple = {
      {"028", 500000}, {"030", 200000}, {"050", 80000}, {"068", 150000}, {"072", 20000}, {"084", 30000},
      {"120", 100000}, {"132", 20000}, {"136", 80000}, {"154", 30000}, {"156", 150000}, {"166", 100000},
      // Other debts: tax and social 50,000 and the partners' accounts (169) 50,000.
      {"172", 100000}, {"169", 50000},
      {"214", 1000000}, {"226", 20000}, {"230", 15000}, {"238", 300000}, {"242", 250000}, {"244", 20000},
      {"250", 200000}, {"252", 80000}, {"254", 50000}, {"256", 10000}, {"262", 5000}, {"294", 10000},
      {"306", 30000},
      // 2033-E: the transfers of charges.
      {"116", 10000}};
  for (const auto& [box, v] : simplified ? simple : normal) d.SetBox(QString::fromLatin1(box), 1, v);
  if (simplified) {
    d.SetCode("361000", 1, 20000); // overdrafts within the borrowings
    d.SetCode("362000", 1, 15000); // write-backs and transfers within the other income
    d.SetCode("907110", 1, 24000);
    d.SetCode("907210", 1, 35000);
    d.SetCode("907510", 1, 40000);
  }
  // Leasing: original value, notional depreciation accumulated and of the year (the principal
  // left empty: the net value); the partners' accounts as quasi-equity; provisions of a reserve
  // nature; transfers of staff costs.
  d.SetCode("907130", 1, 100000);
  d.SetCode("907140", 1, 40000);
  d.SetCode("907150", 1, 20000);
  d.SetCode("907320", 1, 1);
  d.SetCode("907610", 1, 12000);
  d.SetCode("907830", 1, 3000);
}

using TFigures = std::map<std::string, double>;

// Restated lines (code + 5) with every block on, worked by hand.
const TFigures kAllOn = {
    {"908015", 1020000}, {"908025", 0},      {"908045", 0},       {"908065", 179000}, {"908075", 541000},
    {"908095", 317000},  {"908105", 204000}, {"908115", 80000},   {"908125", 0},      {"908135", 124000},
    {"908145", -14000},  {"908175", 80000},  {"909025", 360000},  {"909045", 360000}, {"909075", 185000},
    {"909105", 315000},  {"909115", 675000}, {"909135", 200000},  {"909145", 62000},  {"909155", 262000},
    {"909165", 0},       {"909185", 190000}, {"909195", 18000},   {"909205", 208000}, {"909225", 55000},
    {"909235", 150000},  {"909245", 205000}, {"909255", 675000},  {"909260", 0}};

// The French lines, and the restated ones with every block off.
const TFigures kFrench = {
    {"908010", 1000000}, {"908020", 20000},  {"908040", 15000},  {"908060", 250000}, {"908070", 450000},
    {"908090", 280000},  {"908100", 170000}, {"908110", 60000},  {"908120", 5000},   {"908130", 120000},
    {"908140", -10000},  {"908170", 80000},  {"909020", 300000}, {"909040", 300000}, {"909070", 150000},
    {"909100", 280000},  {"909110", 580000}, {"909130", 200000}, {"909140", 0},      {"909150", 200000},
    {"909160", 30000},   {"909180", 180000}, {"909190", 0},      {"909200", 180000}, {"909220", 20000},
    {"909230", 150000},  {"909240", 170000}, {"909250", 580000}};

struct TOneOff {
  const char* Block;
  TFigures Changes; // restated lines that differ from kAllOn
};

const TOneOff kOneOff[] = {
    {"62000", {{"908065", 203000}, {"908075", 517000}, {"908105", 180000}, {"908115", 60000}, {"908135", 120000},
               {"908145", -10000}, {"909025", 300000}, {"909045", 300000}, {"909115", 615000}, {"909185", 130000},
               {"909205", 148000}, {"909255", 615000}}},
    {"63000", {{"909075", 150000}, {"909105", 280000}, {"909115", 640000}, {"909225", 20000}, {"909245", 170000},
               {"909255", 640000}}},
    {"64000", {{"909145", 12000}, {"909155", 212000}, {"909185", 240000}, {"909205", 258000}}},
    {"65000-1000", {{"908065", 219000}, {"908075", 501000}, {"908095", 277000}}},
    {"66000", {{"909145", 50000}, {"909155", 250000}, {"909165", 30000}, {"909195", 0}, {"909205", 190000}}},
    {"66000-1000", {{"908015", 1000000}, {"908025", 20000}, {"908075", 521000}}},
    {"66000-2000", {{"908045", 15000}, {"908065", 186000}, {"908075", 534000}, {"908095", 320000},
                    {"908105", 194000}, {"908115", 85000}}},
    {"66000-3000", {{"908115", 75000}, {"908125", 5000}}},
    // Display blocks: no figure moves.
    {"65000", {}},
    {"60000", {}},
    {"61000", {}},
};

void ExpectFigures(TDossier& d, const TFigures& f, const std::string& what) {
  for (const auto& [code, v] : f) EXPECT_NEAR(d.Number(QString::fromStdString(code), 1), v, kRestCent) << what << ": " << code;
}

} // namespace restatements

using namespace restatements;

class Restatements : public ::testing::TestWithParam<bool> {};

TEST_P(Restatements, HandWorkedCompanyWithEachBlockOnAndOff) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw", false, false);
  LoadRestatedCompany(d, simplified);
  TFlags flags(d);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
  // The French accounts agree with themselves before any restatement.
  EXPECT_NEAR(d.Number("442000", 1), 580000, kRestCent);
  EXPECT_NEAR(d.Number("456000", 1), 580000, kRestCent);
  EXPECT_NEAR(d.Number("520000", 1), 80000, kRestCent);
  // Inputs left empty take the forms: rents HP + HQ, bills YS, outside staff YU, partners VI (or
  // 169), transfers FP less the operating write-backs UF of the 2056 (or 105 + 116).
  const std::pair<const char*, double> retained[] = {{"907120", 24000}, {"907180", 60000}, {"907190", 4000},
                                                     {"907195", 0},     {"907220", 35000}, {"907330", 50000},
                                                     {"907520", 40000}, {"907720", 20000}, {"907820", 10000},
                                                     {"907840", 7000},  {"907850", 5000},  {"907410", 210000}};
  for (const auto& [code, v] : retained) EXPECT_NEAR(d.Number(code, 1), v, kRestCent) << code;

  ExpectFigures(d, kAllOn, "all on");
  ExpectFigures(d, kFrench, "French");

  const int level = 22;
  TSheet& h = d.History();
  // With the IAS/IFRS view off, nothing of the restatements shows; on, every row of the blocks.
  const int first = TDossier::RowOfCode(h, "907000"), last = TDossier::RowOfCode(h, "909260");
  const int view = TDossier::RowOfCode(h, "3000"), ias = TDossier::ColOfCode(h, "72000-38000");
  ASSERT_LT(first, last);
  for (int r = first; r <= last; ++r) EXPECT_EQ(h.Number(r, level), -1) << "view off, row " << r;
  h.SetNumber(view, ias, 1);
  d.Space.FullRecalc();
  for (int r = first; r <= last; ++r) EXPECT_NE(h.Number(r, level), -1) << "view on, row " << r;
  for (const auto& c : kOneOff) {
    flags.SetOnly(c.Block);
    d.Space.FullRecalc();
    TFigures want = kAllOn;
    for (const auto& [code, v] : c.Changes) want[code] = v;
    ExpectFigures(d, want, std::string("without ") + c.Block);
    ExpectFigures(d, kFrench, std::string("French without ") + c.Block);
    // The block's rows are hidden, the others shown.
    int keyed = 0;
    for (int r = 20; r < h.LastRow(); ++r) {
      const QString key = h.Text(r, TDossier::ColOfCode(h, "59000"));
      if (key.isEmpty() || r == flags.Row) continue;
      ++keyed;
      EXPECT_EQ(h.Number(r, level) == -1, key == QLatin1String(c.Block))
          << c.Block << " row " << r << " key " << key.toStdString();
    }
    EXPECT_GT(keyed, 80);
  }

  // The IAS 1 classes of the restated balance sheet follow the standards applied while the masking
  // switch of row 7000 is 1: current liabilities not applied hide their title, lines and total.
  flags.Set(0x7ff);
  const int clFlag = TDossier::RowOfCode(h, "915500"), masking = TDossier::RowOfCode(h, "7000");
  h.SetNumber(clFlag, ias, -1);
  d.Space.FullRecalc();
  for (const char* code : {"909210", "909220", "909225", "909230", "909235", "909240", "909245"})
    EXPECT_EQ(h.Number(TDossier::RowOfCode(h, code), level), -1) << code;
  for (const char* code : {"909200", "909205", "909250", "909255"})
    EXPECT_NE(h.Number(TDossier::RowOfCode(h, code), level), -1) << code;
  h.SetNumber(masking, ias, -1);
  d.Space.FullRecalc();
  EXPECT_NE(h.Number(TDossier::RowOfCode(h, "909225"), level), -1);
  h.SetNumber(masking, ias, 1);
  h.SetNumber(clFlag, ias, 1);

  // Every block off: the restated lines are the French ones.
  flags.Set(0);
  d.Space.FullRecalc();
  for (const auto& [code, v] : kFrench) {
    const std::string restated = std::to_string(std::stoi(code) + 5);
    EXPECT_NEAR(d.Number(QString::fromStdString(restated), 1), v, kRestCent) << "all off: " << restated;
  }
  // A principal typed apart from the net value: the difference goes to equity, the balance holds.
  flags.Set(0x7ff);
  d.SetCode("907160", 1, 45000);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.Number("907195", 1), 15000, kRestCent);
  EXPECT_NEAR(d.Number("909135", 1), 215000, kRestCent);
  EXPECT_NEAR(d.Number("909185", 1), 175000, kRestCent);
  EXPECT_NEAR(d.Number("909255", 1), 675000, kRestCent);
  EXPECT_NEAR(d.Number("909260", 1), 0, kRestCent);
}

INSTANTIATE_TEST_SUITE_P(Histories, Restatements, ::testing::Values(false, true));

// Random balanced companies, restated under each of the 2,048 combinations of the boxes: the
// restated balance sheet balances and the restated net result is the French one, in the restated
// statements and in the analysis on them.
class RestatementBalance : public ::testing::TestWithParam<const char*> {};

TEST_P(RestatementBalance, BalancesUnderEveryCombinationOfTheBoxes) {
  const bool simplified = std::string(GetParam()) == "histo-s.ztw";
  TDossier d(GetParam(), false, false);
  TFlags flags(d);
  std::mt19937 rng(77);
  auto amount = [&](int max) { return double(std::uniform_int_distribution<int>(0, max)(rng)) + 0.37; };
  // Assets and liabilities by box; equity balances the two sides.
  const std::vector<const char*> assets = simplified ? std::vector<const char*>{"010", "028", "050", "068", "072", "084"}
                                                     : std::vector<const char*>{"AR", "BL", "BX", "BZ", "CD", "CF"};
  const std::vector<const char*> debts = simplified ? std::vector<const char*>{"154", "156", "166", "172"}
                                                    : std::vector<const char*>{"DP", "DU", "DV", "DX", "DY"};
  double total = 0;
  for (const char* b : assets) total += (d.SetBox(b, 1, amount(400000)), d.BoxNumber(b, 1));
  for (const char* b : debts) total -= (d.SetBox(b, 1, amount(100000)), d.BoxNumber(b, 1));
  d.SetBox(simplified ? "120" : "DA", 1, total);
  // Inputs of every block, typed (the simplified forms give no rents, bills nor outside staff).
  const std::pair<const char*, int> inputs[] = {{"907110", 30000}, {"907130", 200000}, {"907140", 80000}, {"907150", 25000},
                                                {"907160", 90000}, {"907210", 40000},  {"907310", 60000},  {"907510", 20000},
                                                {"907610", 10000}, {"907710", 15000},  {"907810", 5000},   {"907830", 1000}};
  for (const auto& [code, max] : inputs) d.SetCode(code, 1, amount(max));
  d.SetCode("907320", 1, 1);
  d.Space.FullRecalc();
  ASSERT_NEAR(d.Number("442000", 1), d.Number("456000", 1), kRestCent);
  const double result = d.Number("520000", 1);
  // The analysis on the restated figures: whatever the boxes, its net result is the French one, its
  // functional balance sheet ties with its treasury and its CAF's two methods agree.
  d.History().SetNumber(TDossier::RowOfCode(d.History(), "907010"), 3, 1);
  for (unsigned mask = 0; mask < (1u << 11); ++mask) {
    flags.Set(mask);
    d.Space.RecalcAll();
    const double a = d.Number("909115", 1), l = d.Number("909255", 1);
    ASSERT_NEAR(a, l, kRestCent) << "boxes " << mask;
    ASSERT_EQ(d.Number("909260", 1), 0) << "boxes " << mask;
    ASSERT_NEAR(d.Number("908175", 1), result, kRestCent) << "boxes " << mask;
    ASSERT_NEAR(d.Number("520000", 1), result, kRestCent) << "boxes " << mask;
    ASSERT_EQ(d.Number("903000", 1), 0) << "boxes " << mask;
    ASSERT_EQ(d.Number("608000", 1), 0) << "boxes " << mask;
  }
}

INSTANTIATE_TEST_SUITE_P(Histories, RestatementBalance, ::testing::Values("histo.ztw", "histo-s.ztw"));

// The light input of the forms hides, while the IAS/IFRS view is on, the input rows of the
// supporting schedules but those the restatements read; the complete input and the French view
// show them all.
TEST_P(RestatementBalance, LightInputKeepsTheRowsTheRestatementsRead) {
  const bool simplified = std::string(GetParam()) == "histo-s.ztw";
  TDossier d(GetParam(), false, false);
  TSheet& h = d.History();
  const int keyCol = TDossier::ColOfCode(h, simplified ? "66000-4000" : "70000");
  const int choice = TDossier::ColOfCode(h, "68000"), ias = TDossier::ColOfCode(h, "72000-38000");
  const int blocks = TDossier::RowOfCode(h, "11000"), view = TDossier::RowOfCode(h, "3000");
  ASSERT_GT(keyCol, 0);
  const QStringList light = simplified ? QStringList{"2033C", "2033D", "2033E"}
                                       : QStringList{"2054", "2055", "2056", "2057", "2058A", "2058B", "2058C"};
  const QStringList kept = simplified ? QStringList{"105", "116"} : QStringList{"UE", "UF", "VI", "YQ", "YR", "YS", "YU"};
  auto check = [&](bool hides, const char* what) {
    int hidden = 0, shown = 0;
    for (int r = 20; r < h.LastRow(); ++r) {
      const QString key = h.Text(r, keyCol);
      if (key.isEmpty()) continue;
      const bool ofLight = light.contains(key.section('-', 0, 0));
      const bool want = hides && ofLight && !kept.contains(h.Text(r, 2));
      EXPECT_EQ(h.Number(r, 22) == -1, want) << what << ": " << key.toStdString();
      (h.Number(r, 22) == -1 ? hidden : shown)++;
    }
    EXPECT_GT(shown, 50) << what;
    if (hides) EXPECT_GT(hidden, 30) << what;
  };
  h.SetNumber(view, ias, 1);
  d.Space.FullRecalc();
  EXPECT_EQ(h.Number(blocks, choice), 0);
  check(true, "light input, IAS/IFRS view");
  h.SetNumber(blocks, choice, 1);
  d.Space.FullRecalc();
  check(false, "complete input");
  h.SetNumber(blocks, choice, 0);
  h.SetNumber(view, ias, -1);
  d.Space.FullRecalc();
  check(false, "French view");
}

// The analysis (intermediate balances, self-financing capacity, functional balance sheet, ratios and
// the annual tables that take them) on the company above: its switch off gives the French figures,
// on the restated ones with the blocks applied. Year 1 worked by hand (normal and simplified forms
// alike); year 2 is the same company a year on, its leasing one more year depreciated, so that the
// annual funding and cash-flow tables must tie on the restated figures too.
TEST_P(Restatements, AnalysisOnTheRestatedFiguresBehindOneSwitch) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw", false, false);
  LoadRestatedCompany(d, simplified);
  TSheet& h = d.History();
  const int switchRow = TDossier::RowOfCode(h, "907010");
  const int statement = TDossier::RowOfCode(h, "500500");
  ASSERT_GT(switchRow, 0);
  ASSERT_GT(statement, 0);
  // Year 2: the same accounts, the leasing a year older (accumulated 60,000, of which 20,000 this year).
  for (int r = 20; r < h.LastRow(); ++r)
    if (h.Value(r, 3).IsNumber() && !h.HasFormula(r, 3)) h.SetNumber(r, 4, h.Number(r, 3));
  d.SetCode("907140", 2, 60000);
  // The French analysis (the switch at its default, 0), worked by hand.
  // SIG: production 1,000,000 (FF); consumption FU 300,000 + FW 250,000 = 550,000; value added
  // 450,000; subsidy 20,000 (FO); taxes 20,000 (FX); staff FY + FZ = 280,000; EBITDA
  // 450,000 + 20,000 - 20,000 - 280,000 = 170,000; write-backs and other income FP 15,000;
  // depreciation and provisions GA + GD 60,000 and other charges GE 5,000: 65,000; operating result
  // 170,000 + 15,000 - 65,000 = 120,000; financial result -10,000 (GR); net result 80,000.
  // CAF: 80,000 + 60,000 - write-backs UF 5,000 = 135,000 (the simplified forms lump write-backs and
  // transfers: - 15,000, 125,000).
  // Functional: equity 200,000, depreciation 200,000 (AS), provisions 30,000 (DP), financial debts
  // DU + DV - overdrafts EH = 180,000: stable resources 610,000; stable uses 500,000 (AR); working
  // capital 110,000; operating requirement stocks 80,000 + clients 150,000 - suppliers 100,000 -
  // tax and social 50,000 = 80,000; non-operating 20,000 (BZ); net treasury 30,000 - 20,000 = 10,000.
  // Ratios: equity / total 200,000 / 580,000; gearing 200,000 / 200,000; debts / CAF
  // 200,000 / 135,000 (simplified 125,000); EBITDA / turnover 0.17; financial charges / EBITDA 10,000 / 170,000; staff /
  // value added 280,000 / 450,000; customer days 150,000 / (1,000,000 x 1.2) x 360 = 45; return on
  // capital employed 120,000 / (300,000 + 100,000) = 0.3.
  // Restated (switch 1, every block on): production + the subsidy 20,000 = 1,020,000; external
  // charges less the rents 24,000, the outside staff 40,000 and the transfers not of staff 7,000:
  // consumption 479,000; value added 541,000; subsidy 0; staff 280,000 + 40,000 - 3,000 = 317,000;
  // EBITDA 541,000 - 20,000 - 317,000 = 204,000; write-backs and transfers 0 (netted); depreciation
  // 60,000 + leasing 20,000 - write-backs 5,000 + other charges 5,000 = 80,000, other charges 0;
  // operating result 124,000; financial result -10,000 - interest (24,000 - 20,000) = -14,000; net
  // result 80,000 unchanged. CAF + the leasing depreciation 20,000 = 155,000 (simplified 145,000).
  // Functional: equity 200,000 + reserve-like provisions 12,000 = 212,000; depreciation + the
  // leasing's 40,000 = 240,000; provisions 30,000 - 12,000 = 18,000; other equity: the current
  // accounts 50,000; financial debts 180,000 + principal 60,000 - current accounts 50,000 = 190,000:
  // stable resources 710,000; stable uses 500,000 + leased assets 100,000 = 600,000; working capital
  // 110,000; operating requirement 80,000 + bills 35,000 = 115,000; net treasury 10,000 - 35,000 =
  // -25,000.
  // Ratios: equity 200,000 + 12,000 + 50,000 = 262,000 over a total of 580,000 + net leased
  // 60,000 + bills 35,000 = 675,000; financial debts 200,000 + 60,000 - 50,000 + 35,000 = 245,000:
  // gearing 245,000 / 262,000, debts / CAF 245,000 / 155,000 (simplified / 145,000); EBITDA / turnover 0.204; financial
  // charges 14,000 / 204,000; staff / value added 317,000 / 541,000; customer days
  // 185,000 / 1,200,000 x 360 = 55.5; return on capital employed 124,000 / (360,000 + 135,000).
  const double caf = simplified ? 125000 : 135000;
  struct TLine {
    const char* Code;
    double French, Restated, Tolerance;
  };
  const TLine lines[] = {
      {"504000", 1000000, 1020000, kRestCent}, {"505000", 550000, 479000, kRestCent}, {"506000", 450000, 541000, kRestCent},
      {"507000", 20000, 0, kRestCent},         {"508000", 20000, 20000, kRestCent},   {"509000", 280000, 317000, kRestCent},
      {"510000", 170000, 204000, kRestCent},   {"511000", 15000, 0, kRestCent},       {"512000", 65000, 80000, kRestCent},
      {"513000", 120000, 124000, kRestCent},   {"515000", -10000, -14000, kRestCent}, {"516000", 110000, 110000, kRestCent},
      {"520000", 80000, 80000, kRestCent},     {"602000", 60000, 80000, kRestCent},   {"606000", caf, caf + 20000, kRestCent},
      {"607000", caf, caf + 20000, kRestCent},   {"608000", 0, 0, kRestCent},           {"701000", 200000, 212000, kRestCent},
      {"702000", 200000, 240000, kRestCent},   {"703000", 30000, 18000, kRestCent},   {"704000", 0, 50000, kRestCent},
      {"705000", 180000, 190000, kRestCent},   {"706000", 610000, 710000, kRestCent}, {"707000", 500000, 600000, kRestCent},
      {"708000", 110000, 110000, kRestCent},   {"711000", 80000, 115000, kRestCent},  {"714000", 20000, 20000, kRestCent},
      {"715000", 100000, 135000, kRestCent},   {"716000", 10000, -25000, kRestCent},  {"903000", 0, 0, kRestCent},
      {"801000", 200000.0 / 580000, 262000.0 / 675000, 1e-9},
      {"802000", 1, 245000.0 / 262000, 1e-9},
      {"803000", 200000.0 / caf, 245000.0 / (caf + 20000), 1e-9},
      {"807000", 45, 55.5, 1e-9},
      {"811000", 0.17, 0.204, 1e-9},
      {"814000", 0.3, 124000.0 / 495000, 1e-9},
      {"815000", 10000.0 / 170000, 14000.0 / 204000, 1e-9},
      {"816000", 280000.0 / 450000, 317000.0 / 541000, 1e-9},
  };
  // The annual tables take them: value added, EBITDA, CAF, working capital and the ratios.
  const std::pair<const char*, const char*> annual[] = {{"306000", "506000"}, {"310000", "510000"}, {"601000", "706000"},
                                                        {"603000", "708000"}, {"901000", "801000"}, {"902000", "802000"},
                                                        {"903000", "803000"}, {"909000", "811000"}, {"912000", "815000"}};
  std::map<std::string, double> frenchGaps;
  auto check = [&](bool restated) {
    const char* what = restated ? "restated" : "French";
    for (const TLine& l : lines) {
      EXPECT_NEAR(d.Number(l.Code, 1), restated ? l.Restated : l.French, l.Tolerance) << what << ": " << l.Code;
      // Year 2 in French: the same accounts, the same analysis (opening equity aside).
      if (!restated && std::string(l.Code) != "814000") {
        EXPECT_NEAR(d.Number(l.Code, 2), l.French, l.Tolerance) << what << " year 2: " << l.Code;
      }
    }
    for (const auto& [a, hcode] : annual)
      EXPECT_NEAR(d.AnnualNumber(a, 1), d.Number(hcode, 1), 1e-9) << what << ": annual " << a << " against " << hcode;
    // The restated statements and the French accounts agree whichever way the analysis runs.
    EXPECT_NEAR(d.Number("902000", 1), 0, kRestCent) << what;
    EXPECT_NEAR(d.Number("909260", 1), 0, kRestCent) << what;
    // Year 2: the analysis ties its functional balance sheet and its CAF's two methods; the funding
    // table and the cash-flow statement tie as well as the French accounts do (the leased assets
    // bought, the principal borrowed, the equity the restatement adds are flows of their own).
    EXPECT_NEAR(d.Number("903000", 2), 0, kRestCent) << what;
    EXPECT_NEAR(d.Number("608000", 2), 0, kRestCent) << what;
    for (const char* gap : {"717000", "814000"}) {
      if (restated) {
        EXPECT_NEAR(d.AnnualNumber(gap, 2), frenchGaps[gap], kRestCent) << what << ": annual " << gap;
      } else {
        frenchGaps[gap] = d.AnnualNumber(gap, 2);
      }
    }
    // Said on screen and in print: the statement above the analysis shows while the switch is on.
    EXPECT_EQ(h.Number(statement, 22) == -1, !restated) << what;
    // And in the heading of the annual tables.
    TSheet& a = d.Annual->Sheet(1);
    EXPECT_EQ(a.Text(TDossier::RowOfCode(a, "14000"), 1).startsWith(QStringLiteral("Historique : analyse sur les comptes retraités IAS/IFRS")), restated) << what;
  };
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
  EXPECT_EQ(h.Number(switchRow, 3), 0);
  check(false);
  h.SetNumber(switchRow, 3, 1);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
  EXPECT_EQ(ErrorCells(*d.Annual), std::vector<QString>{});
  check(true);
  // A block off takes its restatement out of the analysis too: without the leasing, the CAF is the
  // French one and the stable uses lose the leased assets.
  TFlags flags(d);
  flags.SetOnly("62000");
  d.Space.FullRecalc();
  EXPECT_NEAR(d.Number("606000", 1), caf, kRestCent);
  EXPECT_NEAR(d.Number("707000", 1), 500000, kRestCent);
  EXPECT_NEAR(d.Number("510000", 1), 180000, kRestCent);
  EXPECT_NEAR(d.Number("903000", 1), 0, kRestCent);
  // The switch is one cell: the other year columns of its row take nothing.
  flags.Set(0x7ff);
  h.SetNumber(switchRow, 3, 0);
  h.SetNumber(switchRow, 4, 1);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.Number("606000", 2), caf, kRestCent);
}

namespace restatements {

// The amount of a history period in expert.xml as an independent reader sees it: the row's V1
// attribute, digits with any thousands separator (an absent cell is 0).
std::map<long long, double> ReadPacketFirstYear(const QString& path) {
  std::map<long long, double> values;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return values;
  QXmlStreamReader xml(&file);
  while (!xml.atEnd()) {
    xml.readNext();
    if (!xml.isStartElement() || xml.name() != QLatin1String("ROW")) continue;
    const QXmlStreamAttributes a = xml.attributes();
    QString digits;
    for (const QChar c : a.value(QLatin1String("V1")))
      if (c.isDigit() || (c == QLatin1Char('-') && digits.isEmpty())) digits += c;
    values[a.value(QLatin1String("CODE")).toLongLong()] = digits.toDouble();
  }
  return values;
}

} // namespace restatements

// The annual tables and the expert packet on one basis: with the switch on, every line of the
// annual tables the packet sends that has a twin in the restated statements or the analysis equals
// it, and the note's ratios taken from the packet agree with the analysis'; off, the French ones.
TEST_P(Restatements, AnnualTablesAndExpertPacketOnTheAnalysisBasis) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw", false, false);
  LoadRestatedCompany(d, simplified);
  TSheet& h = d.History();
  const int switchRow = TDossier::RowOfCode(h, "907010");
  // Annual lines (summed) against their twins (summed); a restated twin of the statements (code
  // ending in 5) has its French line 5 below, the analysis' rows are the same code either way.
  struct TTwin {
    std::vector<const char*> Annual, History;
  };
  const TTwin twins[] = {
      {{"201000", "204000"}, {"908015"}}, {{"205000"}, {"908025"}},
      {{"206000"}, {"908035", "908045"}}, {{"208000"}, {"908055"}},
      {{"209000"}, {"908065"}},           {{"210000"}, {"908085"}},
      {{"211000"}, {"908095"}},           {{"212000"}, {"908115"}},
      {{"213000"}, {"908125"}},           {{"215000"}, {"908135"}},
      {{"220000"}, {"908135", "908145"}}, {{"223000"}, {"908155"}},
      {{"224000"}, {"908165"}},           {{"226000"}, {"908175"}},
      {{"306000"}, {"506000"}},           {{"310000"}, {"510000"}},
      {{"406000"}, {"606000"}},           {{"502000"}, {"909045"}},
      {{"510000"}, {"909115"}},           {{"512000", "513000"}, {"909155"}},
      {{"514000"}, {"909165", "909195"}}, {{"515000"}, {"909185"}},
      {{"516000"}, {"909225"}},           {{"517000", "518000"}, {"909235"}},
      {{"521000"}, {"909255"}},           {{"603000"}, {"708000"}},
      {{"604000"}, {"711000"}},           {{"607000"}, {"716000"}},
      {{"107000", "513000"}, {"909480"}}, {{"108000"}, {"909484"}},
      {{"218000"}, {"909486"}},
  };
  auto historyCode = [](const char* code, bool restated) {
    const std::string c(code);
    if (restated || c.rfind("90", 0) != 0 || c.back() != '5' || c.rfind("9094", 0) == 0) return c;
    return std::to_string(std::stoi(c) - 5);
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const bool restated : {false, true}) {
    const char* what = restated ? "restated" : "French";
    h.SetNumber(switchRow, 3, restated ? 1 : 0);
    d.Space.FullRecalc();
    EXPECT_EQ(ErrorCells(*d.Annual), std::vector<QString>{}) << what;
    for (const TTwin& t : twins) {
      double annual = 0, history = 0;
      std::string names;
      for (const char* a : t.Annual) annual += d.AnnualNumber(a, 1), names += std::string(a) + " ";
      for (const char* c : t.History) {
        const std::string code = historyCode(c, restated);
        history += d.Number(QString::fromStdString(code), 1), names += code + " ";
      }
      EXPECT_NEAR(annual, history, kRestCent) << what << ": " << names;
    }
    // The annual balance sheet balances.
    EXPECT_NEAR(d.AnnualNumber("510000", 1), d.AnnualNumber("521000", 1), kRestCent) << what;

    const QString path = dir.filePath(QStringLiteral("%1/expert.xml").arg(what));
    QString error;
    zelvane::shared::TExpertPacketBooks books;
    books.Annual = d.Annual;
    books.HistoryModule = true;
    ASSERT_TRUE(zelvane::shared::WriteExpertXml(path, books, error)) << error.toStdString();
    std::map<long long, double> v = ReadPacketFirstYear(path);
    for (const long long code : {240200040LL, 240300010LL, 240300020LL, 240300040LL, 240300100LL, 220200030LL})
      ASSERT_TRUE(v.count(code)) << what << ": " << code;
    // Staff / value added, financial charges / EBITDA, debts (overdrafts included) / CAF.
    EXPECT_NEAR(v[240200040] / v[240300010], d.Number("816000", 1), 1e-9) << what;
    EXPECT_NEAR(v[240300040] / v[240300020], d.Number("815000", 1), 1e-9) << what;
    EXPECT_NEAR((v[220200030] + v[220200040]) / v[240300100], d.Number("803000", 1), 1e-9) << what;
    // And the annual lines the packet sends are those of the tables.
    EXPECT_NEAR(v[240200040], d.AnnualNumber("211000", 1), 0.5) << what;
    EXPECT_NEAR(v[220200010], d.AnnualNumber("512000", 1), 0.5) << what;
  }
  // Off, the French accounts line by line.
  h.SetNumber(switchRow, 3, 0);
  d.Space.FullRecalc();
  const std::pair<const char*, double> french[] = {{"205000", 20000},  {"206000", 15000}, {"209000", 250000},
                                                   {"211000", 280000}, {"212000", 60000}, {"218000", 10000},
                                                   {"107000", 200000}, {"108000", 200000}, {"512000", 200000},
                                                   {"515000", 180000}, {"516000", 20000}, {"510000", 580000}};
  for (const auto& [code, value] : french) EXPECT_NEAR(d.AnnualNumber(code, 1), value, kRestCent) << "French: " << code;
}

// What the forecast, the treasury plan and the valuation take from a history analysed on the
// restated figures. The plan opens on the French net treasury (30,000 cash - 20,000 overdraft):
// the 35,000 of bills discounted a restated analysis sets against it were cashed and stay out of
// the opening receivables (150,000), so no month moves with the switch. The valuation's year N
// stays on the French accounts as the forecast does (EBITDA 170,000, the net result, the equity; the
// bills cashed, the current accounts a debt), its net debt too: its flows pay the leasing rents, so
// the leasing principal the restated analysis counts is no debt of its own, original value typed or
// not. The corrections sheet's EBITDA of year N is that same 170,000, so its corrected EBITDA is the
// one the valuation reads.
TEST_P(Restatements, ForecastTreasuryAndValuationOnTheRestatedAnalysis) {
  const bool simplified = GetParam();
  TDossier d(simplified ? "histo-s.ztw" : "histo.ztw");
  LoadRestatedCompany(d, simplified);
  TSheet& h = d.History();
  const int switchRow = TDossier::RowOfCode(h, "907010");
  TSheet& data = d.Sheet(*d.Valuation, "Données");
  const int last = TDossier::ColOfCode(data, "3000");
  auto valuation = [&](const char* code) { return data.Number(TDossier::RowOfCode(data, code), last); };
  struct TCase {
    const char* What;
    bool Restated, OriginalValue;
    double Ebitda, NetDebt;
  };
  const TCase cases[] = {{"French", false, true, 170000, 200000 - 30000},
                         {"restated", true, true, 170000, 200000 - 30000},
                         {"restated, no original value", true, false, 170000, 200000 - 30000}};
  std::vector<double> french;
  double frenchResult = 0, frenchEquity = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    h.SetNumber(switchRow, 3, c.Restated ? 1 : 0);
    if (c.OriginalValue) d.SetCode("907130", 1, 100000);
    else h.ClearContents(TDossier::RowOfCode(h, "907130"), 3);
    d.Settle();
    for (TWorkbook* book : d.Books()) EXPECT_EQ(ErrorCells(*book), std::vector<QString>{}) << book->Name().toStdString();
    EXPECT_NEAR(d.Number("907197", 1), c.OriginalValue ? 1 : 0, kRestCent);
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "5650", 1).AsNumber(), 10000, kRestCent);
    EXPECT_NEAR(d.ForecastValue("R\u00e9sultats", "5900", 1).AsNumber(), 150000, kRestCent);
    EXPECT_NEAR(d.Month("53000", 1), 10000, kRestCent);
    std::vector<double> months;
    for (int m = 1; m <= 36; ++m) months.push_back(d.Month("54000", m));
    if (french.empty()) french = months;
    for (int m = 0; m < 36; ++m) EXPECT_NEAR(months[size_t(m)], french[size_t(m)], kRestCent) << "month " << m + 1;
    EXPECT_NEAR(valuation("510000"), c.Ebitda, kRestCent);
    EXPECT_NEAR(valuation("9000"), c.NetDebt, kRestCent);
    if (!c.Restated) frenchResult = valuation("520000"), frenchEquity = valuation("443000");
    EXPECT_NEAR(valuation("520000"), frenchResult, kRestCent);
    EXPECT_NEAR(valuation("443000"), frenchEquity, kRestCent);
    // The corrections sheet shows the EBITDA the valuation takes, not the restated one of the
    // analysis (170,000 + rents 24,000 + outside staff 40,000 + ... with the switch on).
    if (c.Restated) EXPECT_GT(std::abs(d.Number("510000", 1) - c.Ebitda), 1000.0);
    TSheet& corrections = d.Sheet(*d.Valuation, "CorrectifsSIGBilan");
    const int yearN = TDossier::ColOfCode(corrections, "3000");
    EXPECT_NEAR(corrections.Number(TDossier::RowOfCode(corrections, "160000"), yearN), c.Ebitda, kRestCent);
    EXPECT_NEAR(corrections.Number(TDossier::RowOfCode(corrections, "167000"), yearN), c.Ebitda, kRestCent);
    EXPECT_NEAR(valuation("510500"), c.Ebitda, kRestCent);
    // Nothing of the leasing without its original value: the restated statements keep the rents
    // in the external charges and the principal out of the debts.
    if (!c.OriginalValue) {
      EXPECT_NEAR(d.Number("908065", 1), 179000 + 24000, kRestCent);
      EXPECT_NEAR(d.Number("909185", 1), 190000 - 60000, kRestCent);
      EXPECT_NEAR(d.Number("909255", 1), d.Number("909115", 1), kRestCent);
    }
  }
}
