#include "platform/sheet/tests/calc/RecalcFixture.h"
#include "platform/sheet/core/SheetError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zelvane::sheet {
namespace {

using test::Recalc;

TEST_F(Recalc, CyclesAreReportedAndKeepTheirValues) {
  FSheet->SetNumber(1, 1, 1);
  FSheet->SetNumber(1, 2, 2);
  FSheet->SetFormula(1, 1, QStringLiteral("B1+1"));
  FSheet->SetFormula(1, 2, QStringLiteral("A1+1"));
  FSheet->SetFormula(1, 3, QStringLiteral("A1*10"));
  FSheet->SetFormula(2, 1, QStringLiteral("A2"));
  TRecalcResult r = FBook->Recalc();
  ASSERT_EQ(r.Cycles.size(), 2u);
  std::vector<QString> names;
  for (const auto& cycle : r.Cycles)
    for (const TCellRef& c : cycle) names.push_back(c.Name());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<QString>{"[admin.ztw]P!A1", "[admin.ztw]P!A2", "[admin.ztw]P!B1"}));
  EXPECT_EQ(FSheet->Number(1, 1), 1);
  EXPECT_EQ(FSheet->Number(1, 2), 2);
  EXPECT_EQ(FSheet->Number(1, 3), 10);
  EXPECT_EQ(FSpace.LastCycles().size(), 2u);
  // Breaking the cycle.
  FSheet->SetNumber(1, 2, 5);
  r = FBook->Recalc();
  EXPECT_EQ(r.Cycles.size(), 1u); // A2 still reads itself
  EXPECT_EQ(FSheet->Number(1, 3), 60);
}

TEST_F(Recalc, IterationSettlesCycles) {
  // A1 = B1/2 + 10, B1 = A1: settles at 20.
  FSheet->SetFormula(1, 1, QStringLiteral("B1/2+10"));
  FSheet->SetFormula(1, 2, QStringLiteral("A1"));
  FSheet->SetFormula(1, 3, QStringLiteral("B1+1"));
  FBook->SetIterationEnabled(true);
  FBook->SetIterationMax(100);
  TRecalcResult r = FBook->Recalc();
  EXPECT_TRUE(r.Cycles.empty());
  EXPECT_EQ(r.Unsettled, 0u);
  EXPECT_NEAR(FSheet->Number(1, 1), 20, 0.01);
  EXPECT_NEAR(FSheet->Number(1, 3), 21, 0.01);
  // A limit of one step stops early, and says so.
  FSheet->SetFormula(1, 1, QStringLiteral("B1/2+30"));
  FBook->SetIterationMax(1);
  r = FBook->Recalc();
  EXPECT_NEAR(FSheet->Number(1, 1), 40, 0.01);
  EXPECT_EQ(r.Unsettled, 1u);
  // The next recalculation goes on from there.
  FBook->Recalc();
  EXPECT_NEAR(FSheet->Number(1, 1), 50, 0.01);
}

TEST_F(Recalc, IterationCarriesAChangeAlongALongCircleAtEachRound) {
  // A1 = A200/2 + 10 and each cell below the one above: the circle settles at 20 everywhere. Written
  // bottom-up, each cell before the one it reads; twenty rounds are far fewer than its length.
  const int n = 200;
  for (int r = n; r >= 2; --r) FSheet->SetFormula(r, 1, QStringLiteral("A%1").arg(r - 1));
  FSheet->SetFormula(1, 1, QStringLiteral("A%1/2+10").arg(n));
  FBook->SetIterationEnabled(true);
  FBook->SetIterationMax(20);
  const TRecalcResult r = FBook->Recalc();
  EXPECT_TRUE(r.Cycles.empty());
  EXPECT_EQ(r.Unsettled, 0u);
  for (int row : {1, 2, n / 2, n}) EXPECT_NEAR(FSheet->Number(row, 1), 20, 0.01) << row;
}

TEST_F(Recalc, WhatReadsACircleBeforeItSettlesIsComputedAgain) {
  // In the valuation book, D1 = E1/2 + 10 and E1 = D1 (20 once settled), F1 = D1*2 beside them; the
  // parameter book reads F1 first, which computes it on demand from D1 as it stood.
  TWorkbook& eval = FSpace.AddBook(QStringLiteral("eval.ztw"));
  TSheet& e = eval.AddSheet(QStringLiteral("E"));
  e.SetFormula(1, 4, QStringLiteral("E1/2+10"));
  e.SetFormula(1, 5, QStringLiteral("D1"));
  e.SetFormula(1, 6, QStringLiteral("D1*2"));
  FSheet->SetFormula(1, 1, QStringLiteral("[eval.ztw]E!F1+1"));
  eval.SetIterationEnabled(true);
  FBook->Recalc();
  const TRecalcResult r = eval.Recalc();
  EXPECT_EQ(r.Unsettled, 0u);
  EXPECT_NEAR(e.Number(1, 4), 20, 0.01);
  EXPECT_NEAR(e.Number(1, 6), 40, 0.02);
  FBook->Recalc();
  EXPECT_NEAR(FSheet->Number(1, 1), 41, 0.02);
}

TEST_F(Recalc, IterationNeedsEveryBookOfTheCycle) {
  TWorkbook& other = FSpace.AddBook(QStringLiteral("histo.ztw"));
  TSheet& h = other.AddSheet(QStringLiteral("H"));
  FSheet->SetFormula(1, 1, QStringLiteral("[histo.ztw]H!A1/2+10"));
  h.SetFormula(1, 1, QStringLiteral("[admin.ztw]P!A1"));
  FBook->SetIterationEnabled(true);
  EXPECT_EQ(FSpace.RecalcAll().Cycles.size(), 1u);
  other.SetIterationEnabled(true);
  FSpace.FullRecalc();
  EXPECT_NEAR(FSheet->Number(1, 1), 20, 0.01);
}

} // namespace
} // namespace zelvane::sheet
