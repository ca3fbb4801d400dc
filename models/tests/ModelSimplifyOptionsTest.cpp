// The simplify options set the level columns of the annual tables, the history, the forecast's
// components, general factors and treasury plan: -1 hides a row.
#include "platform/sheet/core/Sheet.h"
#include "platform/sheet/core/Workbook.h"

#include "models/tests/ModelCompany.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace zelvane;
using namespace zelvane::sheet;
using namespace zelvane::model::test;

namespace {

// The simplify options become the annual tables' level column (24): -1 hides a row. An option
// stores 2 (hide the rows of its kind when they are zero), + 4 (even when not zero), + 8 (only
// while printing, parameter 10010004441 = 1).
TEST(AnnualTables, SimplifyOptionsSetTheLevelColumn) {
  struct TCase {
    const char* option;
    const char* value;
    bool printing;
    const char* row;
    bool hidden;
  };
  const TCase cases[] = {
      {"10010005465", "0", false, "306000", false},  // intermediate balances shown
      {"10010005465", "6", false, "306000", true},   // hidden whatever the figures
      {"10010005465", "2", false, "306000", false},  // hidden only at zero: value added is not
      {"10010005465", "2", false, "301000", true},   // no sales of goods
      {"10010005465", "14", false, "306000", false}, // only in print
      {"10010005465", "14", true, "306000", true},
      {"10010005439", "2", false, "202000", true},   // optional detail rows at zero
      {"10010005439", "2", false, "201000", false},
      {"10010005440", "6", false, "955000", true},   // break-even
      {"10010005446", "6", false, "201000", true},   // the summary alone
      {"10010005446", "6", false, "101000", false},
      {"10010005466", "6", false, "101000", true},   // summary hidden
  };
  for (const auto& c : cases) {
    TDossier d("histo.ztw", false);
    LoadCompany(d, false, 1, 1.0);
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, c.option), 3, c.value);
    if (c.printing) params.SetText(TDossier::RowOfCode(params, "10010004441"), 3, "1");
    d.Space.FullRecalc();
    TSheet& a = d.Annual->Sheet(1);
    const TValue level = a.Value(TDossier::RowOfCode(a, c.row), 24);
    ASSERT_TRUE(level.IsNumber()) << c.option << " " << c.row;
    EXPECT_EQ(level.AsNumber() < 0, c.hidden) << c.option << "=" << c.value << " row " << c.row;
  }
}

// The history's level column 22 follows its simplify options the same way.
TEST(HistoryMends, SimplifyOptionsSetTheLevelColumn) {
  struct TCase {
    const char* option;
    const char* value;
    const char* box;
    bool hidden;
  };
  const TCase cases[] = {
      {"10010005443", "0", "AC", false}, // "dont" rows shown
      {"10010005443", "2", "AC", true},  // a level-5 row
      {"10010005443", "2", "AB", false},
      {"10010005464", "2", "AB", true},  // optional row at zero
      {"10010005464", "2", "FF", false}, // not at zero
      {"10010005464", "6", "FF", true},  // even when not zero
      {"10010005445", "2", "FL", true},  // a computed total when only inputs are shown
      {"10010005445", "2", "FF", false},
      {"10010005445", "10", "FL", false}, // only in print
  };
  for (const auto& c : cases) {
    TDossier d("histo.ztw", false);
    LoadCompany(d, false, 1, 1.0);
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, c.option), 3, c.value);
    d.Space.FullRecalc();
    const TValue level = d.History().Value(d.RowOfBox(c.box), 22);
    ASSERT_TRUE(level.IsNumber()) << c.option << " " << c.box;
    EXPECT_EQ(level.AsNumber() < 0, c.hidden) << c.option << "=" << c.value << " box " << c.box;
  }
}

// The history's IAS/IFRS switch row names nothing while the IAS/IFRS view (row 3000) is off, on
// the screen as on the page; with the view on, the page leaves it out while the switch is off.
TEST(HistoryMends, IfrsSwitchRowShownWithTheViewOnly) {
  const struct {
    int View, Switch;
    bool Printing, Hidden;
  } cases[] = {{-1, 0, false, true}, {0, 1, false, true}, {1, 0, false, false}, {1, 1, false, false},
               {1, 0, true, true},   {1, 1, true, false}, {-1, 1, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "view " << c.View << " switch " << c.Switch << (c.Printing ? " printing" : ""));
    TDossier d("histo.ztw", false);
    LoadCompany(d, false, 1, 1.0);
    TSheet& h = d.History();
    const int col = TDossier::ColOfCode(h, QStringLiteral("72000-38000"));
    ASSERT_GT(col, 0);
    h.SetNumber(TDossier::RowOfCode(h, QStringLiteral("3000")), col, c.View);
    h.SetNumber(TDossier::RowOfCode(h, QStringLiteral("6000")), col, c.Switch);
    if (c.Printing) {
      TSheet& params = d.Sheet(*d.Admin, "Param sav");
      params.SetText(TDossier::RowOfCode(params, "10010004441"), 3, "1");
    }
    d.Space.FullRecalc();
    const TValue level = h.Value(TDossier::RowOfCode(h, QStringLiteral("6000")), 22);
    ASSERT_TRUE(level.IsNumber());
    EXPECT_EQ(level.AsNumber() < 0, c.Hidden);
  }
}

// A rate typed in (the VAT rate of the payment terms) changes in the change columns as a ratio
// does: the difference of its two years in points, signed, not a relative change.
TEST(HistoryMends, TypedRateChangesAsARatio) {
  TDossier d("histo.ztw", false);
  LoadCompany(d, false, 2, 1.0); // the two years compared hold figures
  LoadCompany(d, false, 3, 1.1);
  TSheet& h = d.History();
  const int row = TDossier::RowOfCode(h, QStringLiteral("800400"));
  const int n1 = TDossier::ColOfCode(h, QStringLiteral("4000")), n = TDossier::ColOfCode(h, QStringLiteral("5000"));
  const int change = TDossier::ColOfCode(h, QStringLiteral("7000"));
  ASSERT_GT(row, 0);
  ASSERT_GT(change, 0);
  h.SetNumber(row, n1, 0.2);
  h.SetNumber(row, n, 0.25);
  d.Space.FullRecalc();
  EXPECT_NEAR(h.Number(row, change), 5.0, 1e-12);
  EXPECT_EQ(h.Text(row, n1) + u' ' + h.Text(row, n) + u' ' + h.Text(row, change), QStringLiteral("20,0% 25,0% +5,0"));
}

// The components' level column 40 follows their simplify options.
TEST(Forecast, SimplifyOptionsSetTheLevelColumn) {
  const std::tuple<const char*, const char*, const char*, bool> cases[] = {
      {"10010005437", "2", "110300", true},  // intensity
      {"10010005437", "2", "110600", false},
      {"10010005437", "0", "110300", false},
      {"10010005452", "2", "150800", true},  // purchases of goods, product 5
      {"10010005451", "2", "121000", true},  // a product's commissions, not the rows outside the products
      {"10010005451", "2", "311000", false},
      {"10010005451", "2", "1000", false},
      {"10010005428", "2", "110600", true},  // input zones only: a computed row
      {"10010005428", "2", "110100", false},
  };
  for (const auto& [option, value, code, hidden] : cases) {
    TDossier d("histo.ztw");
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, option), 3, value);
    d.Space.FullRecalc();
    TSheet& c = d.Sheet(*d.Forecast, "Composantes");
    const TValue level = c.Value(TDossier::RowOfCode(c, code), 40);
    ASSERT_TRUE(level.IsNumber()) << option << " " << code;
    EXPECT_EQ(level.AsNumber() < 0, hidden) << option << "=" << value << " row " << code;
  }
}

// The general factors (level column 40) and the treasury plan (level column 51) follow their own
// options: rows at zero, input zones only, the summary alone.
TEST(Forecast, GeneralFactorsAndTreasuryFollowTheirOptions) {
  struct TCase {
    bool treasury;
    const char* option;
    const char* value;
    const char* row;
    bool hidden;
  };
  const TCase cases[] = {
      {false, "10010005422", "2", "710300", true},   // subsidies at zero
      {false, "10010005422", "2", "720300", false},  // social charge rate is not zero
      {false, "10010005422", "0", "710300", false},
      {false, "10010005429", "2", "710000", true},   // input zones only: the turnover reminder
      {false, "10010005429", "2", "710100", false},
      {true, "10010005441", "2", "45100", true},     // typed contributions at zero
      {true, "10010005441", "0", "45100", false},
      {true, "10010005441", "2", "54000", false},    // closing cash is a total, always shown
      {true, "10010005447", "2", "22000", true},     // summary alone: supplier payments go
      {true, "10010005447", "2", "30000", false},    // the operating balance stays
      {true, "10010005447", "2", "54000", false},
  };
  for (const auto& c : cases) {
    TDossier d("histo.ztw");
    TSheet& params = d.Sheet(*d.Admin, "Param sav");
    params.SetText(TDossier::RowOfCode(params, c.option), 3, c.value);
    d.Space.FullRecalc();
    TSheet& s = c.treasury ? d.Sheet(*d.Treasury, "Tr\u00e9sorerie") : d.Sheet(*d.Forecast, "Fact g\u00e9n\u00e9raux");
    const TValue level = s.Value(TDossier::RowOfCode(s, c.row), c.treasury ? 51 : 40);
    ASSERT_TRUE(level.IsNumber()) << c.option << " " << c.row;
    EXPECT_EQ(level.AsNumber() < 0, c.hidden) << c.option << "=" << c.value << " row " << c.row;
  }
}

} // namespace
