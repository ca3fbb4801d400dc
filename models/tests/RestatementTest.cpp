// The restatement blocks of the history: a company worked by hand (leasing, discounted bills,
// outside staff, shareholders' current accounts, an operating subsidy, write-backs and transfers
// of charges, provisions) restated with every block on, with each block off alone, and with all
// off; then the restated balance sheet balances under every combination of the eleven boxes.
#include "models/tests/ModelDossier.h"

#include <gtest/gtest.h>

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

// The company of year 1 (history column 1), normal forms.
void LoadRestatedCompany(TDossier& d) {
  const std::pair<const char*, double> boxes[] = {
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
  for (const auto& [box, v] : boxes) d.SetBox(QString::fromLatin1(box), 1, v);
  // Leasing: original value, notional depreciation accumulated and of the year (the principal
  // left empty: the net value); the partners' accounts as quasi-equity; provisions of a reserve
  // nature; transfers of staff costs.
  d.SetCode("921300", 1, 100000);
  d.SetCode("921400", 1, 40000);
  d.SetCode("921500", 1, 20000);
  d.SetCode("923200", 1, 1);
  d.SetCode("926100", 1, 12000);
  d.SetCode("928300", 1, 3000);
}

using TFigures = std::map<std::string, double>;

// Restated lines (code + 50) with every block on, worked by hand.
const TFigures kAllOn = {
    {"931150", 1020000}, {"931250", 0},      {"931450", 0},       {"931650", 179000}, {"931750", 541000},
    {"931950", 317000},  {"932050", 204000}, {"932150", 80000},   {"932250", 0},      {"932350", 124000},
    {"932450", -14000},  {"932750", 80000},  {"940250", 360000},  {"940450", 360000}, {"940750", 185000},
    {"941050", 315000},  {"941150", 675000}, {"941350", 200000},  {"941450", 62000},  {"941550", 262000},
    {"941650", 0},       {"941850", 190000}, {"941950", 18000},   {"942050", 208000}, {"942250", 55000},
    {"942350", 150000},  {"942450", 205000}, {"942550", 675000},  {"942600", 0}};

// The French lines, and the restated ones with every block off.
const TFigures kFrench = {
    {"931100", 1000000}, {"931200", 20000},  {"931400", 15000},  {"931600", 250000}, {"931700", 450000},
    {"931900", 280000},  {"932000", 170000}, {"932100", 60000},  {"932200", 5000},   {"932300", 120000},
    {"932400", -10000},  {"932700", 80000},  {"940200", 300000}, {"940400", 300000}, {"940700", 150000},
    {"941000", 280000},  {"941100", 580000}, {"941300", 200000}, {"941400", 0},      {"941500", 200000},
    {"941600", 30000},   {"941800", 180000}, {"941900", 0},      {"942000", 180000}, {"942200", 20000},
    {"942300", 150000},  {"942400", 170000}, {"942500", 580000}};

struct TOneOff {
  const char* Block;
  TFigures Changes; // restated lines that differ from kAllOn
};

const TOneOff kOneOff[] = {
    {"62000", {{"931650", 203000}, {"931750", 517000}, {"932050", 180000}, {"932150", 60000}, {"932350", 120000},
               {"932450", -10000}, {"940250", 300000}, {"940450", 300000}, {"941150", 615000}, {"941850", 130000},
               {"942050", 148000}, {"942550", 615000}}},
    {"63000", {{"940750", 150000}, {"941050", 280000}, {"941150", 640000}, {"942250", 20000}, {"942450", 170000},
               {"942550", 640000}}},
    {"64000", {{"941450", 12000}, {"941550", 212000}, {"941850", 240000}, {"942050", 258000}}},
    {"65000-1000", {{"931650", 219000}, {"931750", 501000}, {"931950", 277000}}},
    {"66000", {{"941450", 50000}, {"941550", 250000}, {"941650", 30000}, {"941950", 0}, {"942050", 190000}}},
    {"66000-1000", {{"931150", 1000000}, {"931250", 20000}, {"931750", 521000}}},
    {"66000-2000", {{"931450", 15000}, {"931650", 186000}, {"931750", 534000}, {"931950", 320000},
                    {"932050", 194000}, {"932150", 85000}}},
    {"66000-3000", {{"932150", 75000}, {"932250", 5000}}},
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

TEST(Restatements, HandWorkedCompanyWithEachBlockOnAndOff) {
  TDossier d("histo.ztw", false, false);
  LoadRestatedCompany(d);
  TFlags flags(d);
  d.Space.FullRecalc();
  EXPECT_EQ(ErrorCells(*d.Histo), std::vector<QString>{});
  // The French accounts agree with themselves before any restatement.
  EXPECT_NEAR(d.Number("442000", 1), 580000, kRestCent);
  EXPECT_NEAR(d.Number("456000", 1), 580000, kRestCent);
  EXPECT_NEAR(d.Number("520000", 1), 80000, kRestCent);
  // Inputs left empty take the forms: rents HP + HQ, bills YS, outside staff YU, partners VI,
  // transfers FP less the operating write-backs UF of the 2056.
  const std::pair<const char*, double> retained[] = {{"921200", 24000}, {"921800", 60000}, {"921900", 4000},
                                                     {"921950", 0},     {"922200", 35000}, {"923300", 50000},
                                                     {"925200", 40000}, {"927200", 20000}, {"928200", 10000},
                                                     {"928400", 7000},  {"928500", 5000},  {"924100", 210000}};
  for (const auto& [code, v] : retained) EXPECT_NEAR(d.Number(code, 1), v, kRestCent) << code;

  ExpectFigures(d, kAllOn, "all on");
  ExpectFigures(d, kFrench, "French");

  const int level = 22;
  TSheet& h = d.History();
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

  // Every block off: the restated lines are the French ones.
  flags.Set(0);
  d.Space.FullRecalc();
  for (const auto& [code, v] : kFrench) {
    const std::string restated = std::to_string(std::stoi(code) + 50);
    EXPECT_NEAR(d.Number(QString::fromStdString(restated), 1), v, kRestCent) << "all off: " << restated;
  }
  // A principal typed apart from the net value: the difference goes to equity, the balance holds.
  flags.Set(0x7ff);
  d.SetCode("921600", 1, 45000);
  d.Space.FullRecalc();
  EXPECT_NEAR(d.Number("921950", 1), 15000, kRestCent);
  EXPECT_NEAR(d.Number("941350", 1), 215000, kRestCent);
  EXPECT_NEAR(d.Number("941850", 1), 175000, kRestCent);
  EXPECT_NEAR(d.Number("942550", 1), 675000, kRestCent);
  EXPECT_NEAR(d.Number("942600", 1), 0, kRestCent);
}

// Random balanced companies, restated under each of the 2,048 combinations of the boxes: the
// restated balance sheet balances and the restated net result is the French one.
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
  const std::pair<const char*, int> inputs[] = {{"921100", 30000}, {"921300", 200000}, {"921400", 80000}, {"921500", 25000},
                                                {"921600", 90000}, {"922100", 40000},  {"923100", 60000},  {"925100", 20000},
                                                {"926100", 10000}, {"927100", 15000},  {"928100", 5000},   {"928300", 1000}};
  for (const auto& [code, max] : inputs) d.SetCode(code, 1, amount(max));
  d.SetCode("923200", 1, 1);
  d.Space.FullRecalc();
  ASSERT_NEAR(d.Number("442000", 1), d.Number("456000", 1), kRestCent);
  const double result = d.Number("520000", 1);
  for (unsigned mask = 0; mask < (1u << 11); ++mask) {
    flags.Set(mask);
    d.Space.RecalcAll();
    const double a = d.Number("941150", 1), l = d.Number("942550", 1);
    ASSERT_NEAR(a, l, kRestCent) << "boxes " << mask;
    ASSERT_EQ(d.Number("942600", 1), 0) << "boxes " << mask;
    ASSERT_NEAR(d.Number("932750", 1), result, kRestCent) << "boxes " << mask;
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
