#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/Workspace.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

namespace zelvane::sheet {
namespace {

class Recalc : public ::testing::Test {
protected:
  Recalc() {
    FBook = &FSpace.AddBook(QStringLiteral("admin.ztw"));
    FSheet = &FBook->AddSheet(QStringLiteral("P"));
  }
  TWorkspace FSpace;
  TWorkbook* FBook;
  TSheet* FSheet;
};

TEST_F(Recalc, LongChainInDependencyOrder) {
  // Written bottom-up so that the order cannot come from the writing order; deep enough to
  // break any recursive evaluation.
  const int n = 100000;
  for (int r = n; r >= 2; --r) FSheet->SetFormula(r, 1, QStringLiteral("A%1+1").arg(r - 1));
  FSheet->SetNumber(1, 1, 1);
  TRecalcResult res = FBook->Recalc();
  EXPECT_EQ(res.Evaluated, std::size_t(n - 1));
  EXPECT_EQ(FSheet->Number(n, 1), n);
  FSheet->SetNumber(1, 1, 11);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(n, 1), n + 10);
}

TEST_F(Recalc, OnlyDependentsAreRecomputed) {
  // Two independent columns of 100 formulas each.
  for (int c = 1; c <= 2; ++c) {
    FSheet->SetNumber(1, c, c);
    for (int r = 2; r <= 101; ++r) FSheet->SetFormula(r, c, ColumnLetters(c) + QString::number(r - 1) + QStringLiteral("*2"));
  }
  FSheet->SetFormula(1, 3, QStringLiteral("SUM(B1:B101)"));
  FBook->Recalc();
  FSheet->SetNumber(1, 1, 5);
  EXPECT_EQ(FBook->Recalc().Evaluated, 100u);
  EXPECT_EQ(FSheet->Number(101, 1), 5 * std::pow(2.0, 100));
  FSheet->SetNumber(50, 2, 1);
  EXPECT_EQ(FBook->Recalc().Evaluated, 52u); // B51..B101 and C1
  // Nothing waiting: nothing to do.
  EXPECT_EQ(FBook->Recalc().Evaluated, 0u);
}

TEST_F(Recalc, WritesWaitForRecalcUnlessAutomatic) {
  FSheet->SetNumber(1, 1, 2);
  FSheet->SetFormula(1, 2, QStringLiteral("A1*10"));
  FBook->Recalc();
  FSheet->SetNumber(1, 1, 3);
  EXPECT_EQ(FSheet->Number(1, 2), 20); // still the old value
  FBook->SetAutoRecalc(true);
  FSheet->SetNumber(1, 1, 4);
  EXPECT_EQ(FSheet->Number(1, 2), 40);
}

TEST_F(Recalc, ReplacingAndClearingFormulas) {
  FSheet->SetFormula(1, 1, QStringLiteral("5"));
  FSheet->SetFormula(1, 2, QStringLiteral("A1+1"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 2), 6);
  FSheet->SetNumber(1, 1, 10); // formula replaced by a constant
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 2), 11);
  FSheet->ClearContents(1, 1);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 2), 1);
  EXPECT_EQ(FSheet->CellType(1, 2), -ctNumber);
  FSheet->SetFormula(1, 2, QStringLiteral("A1&\"x\""));
  FBook->Recalc();
  EXPECT_EQ(FSheet->CellType(1, 2), -ctText);
}

TEST_F(Recalc, WholeColumnsSeeLaterCells) {
  FSheet->SetFormula(1, 2, QStringLiteral("SUM(A:A)"));
  FBook->Recalc();
  FSheet->SetNumber(5000, 1, 7);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 2), 7);
  FSheet->SetFormula(1, 3, QStringLiteral("COUNTBLANK(A1:A10)"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 3), 10);
}

TEST_F(Recalc, BooksReadEachOther) {
  TWorkbook& annual = FSpace.AddBook(QStringLiteral("annuel.ztw"));
  TSheet& bilan = annual.AddSheet(QStringLiteral("Bilan"));
  bilan.SetNumber(1, 1, 100);
  bilan.SetFormula(1, 2, QStringLiteral("A1*2"));
  FSheet->SetFormula(1, 1, QStringLiteral("[annuel.ztw]Bilan!B1+1"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 1), 201); // the waiting formula it reads is computed first
  bilan.SetNumber(1, 1, 1);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 1), 3);
  EXPECT_EQ(annual.Recalc().Evaluated, 0u);
}

// A reader in another book computed during the run from a value about to change (it is read, on
// demand, while the formula it reads is being computed) waits again when that value changes; so
// does every later reader, at each change, in the runs of either book.
TEST_F(Recalc, ReaderComputedDuringTheRunWaitsAgainAtTheNextChange) {
  TWorkbook& histo = FSpace.AddBook(QStringLiteral("histo.ztw"));
  TSheet& h = histo.AddSheet(QStringLiteral("H"));
  h.SetFormula(1, 1, QStringLiteral("[admin.ztw]P!B1"));
  h.SetFormula(2, 1, QStringLiteral("A1+1"));
  // B1 reads H!A1 through INDIRECT (no edge in the order), which reads B1 back.
  FSheet->SetNumber(1, 1, 1);
  FSheet->SetFormula(1, 2, QStringLiteral("A1*2+0*INDIRECT(\"[histo.ztw]H!A1\")"));
  FSpace.RecalcAll();
  for (int input : {5, 7, 7, 9}) {
    SCOPED_TRACE(input);
    FSheet->SetNumber(1, 1, input);
    FBook->Recalc();
    EXPECT_EQ(FSheet->Number(1, 2), input * 2);
    // H!A1 was computed from the old B1 while B1 was computed: it waits again.
    histo.Recalc();
    EXPECT_EQ(h.Number(1, 1), input * 2);
    EXPECT_EQ(h.Number(2, 1), input * 2 + 1);
  }
}

// Many readers in another book of a whole column: the one computed during the run, on demand,
// before the column's cell changed, still waits again when it changes, among all the others.
TEST_F(Recalc, ReaderAmongManyOfAColumnWaitsAgainAtTheNextChange) {
  TWorkbook& histo = FSpace.AddBook(QStringLiteral("histo.ztw"));
  TSheet& h = histo.AddSheet(QStringLiteral("H"));
  const int readers = 100;
  h.SetFormula(1, 1, QStringLiteral("SUM([admin.ztw]P!B1:B100)"));
  for (int k = 1; k <= readers; ++k) h.SetFormula(k, 2, QStringLiteral("SUM([admin.ztw]P!B$1:B$100)+%1").arg(k));
  FSheet->SetNumber(1, 1, 1);
  FSheet->SetFormula(1, 2, QStringLiteral("A1*2+0*INDIRECT(\"[histo.ztw]H!A1\")"));
  for (int r = 2; r <= 100; ++r) FSheet->SetNumber(r, 2, 1);
  FSpace.RecalcAll();
  for (int input : {5, 7, 7, 9}) {
    SCOPED_TRACE(input);
    FSheet->SetNumber(1, 1, input);
    FBook->Recalc();
    histo.Recalc();
    EXPECT_EQ(h.Number(1, 1), input * 2 + 99);
    for (int k = 1; k <= readers; k += 33) EXPECT_EQ(h.Number(k, 2), input * 2 + 99 + k) << k;
  }
}

// A column changed cell after cell, read by many formulas of another book each over a part of it:
// every reader over a changed cell waits, whatever the cells changed first.
TEST_F(Recalc, ReadersOverPartsOfAChangedColumn) {
  TWorkbook& histo = FSpace.AddBook(QStringLiteral("histo.ztw"));
  TSheet& h = histo.AddSheet(QStringLiteral("H"));
  const int rows = 200, readers = 120, span = 40;
  FSheet->SetNumber(1, 1, 1);
  for (int r = 1; r <= rows; ++r) FSheet->SetFormula(r, 2, QStringLiteral("$A$1*%1").arg(r));
  for (int k = 1; k <= readers; ++k) h.SetFormula(k, 1, QStringLiteral("SUM([admin.ztw]P!B%1:B%2)").arg(k).arg(k + span));
  // The order the column changes in comes from the order: bottom-up here for some rows.
  for (int r = rows; r > rows - 20; --r) FSheet->SetFormula(r, 2, QStringLiteral("B%1*0+$A$1*%2").arg(r - 1).arg(r));
  FSpace.RecalcAll();
  for (int input : {2, 3, -4}) {
    SCOPED_TRACE(input);
    FSheet->SetNumber(1, 1, input);
    FBook->Recalc();
    histo.Recalc();
    for (int k = 1; k <= readers; ++k) EXPECT_EQ(h.Number(k, 1), double(input) * (k + k + span) * (span + 1) / 2) << k;
  }
}

TEST_F(Recalc, BooksNotOpenGiveRefUntilAdded) {
  FSheet->SetFormula(1, 1, QStringLiteral("[tres.ztw]Plan!C3*2"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Value(1, 1).AsError(), TErrorKind::Ref);
  EXPECT_EQ(FSheet->Formula(1, 1).toStdString(), "[tres.ztw]Plan!C3*2");
  TWorkbook& tres = FSpace.AddBook(QStringLiteral("tres.ztw"));
  tres.AddSheet(QStringLiteral("Plan")).SetNumber(3, 3, 21);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 1), 42);
  FSpace.RemoveBook(tres);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Value(1, 1).AsError(), TErrorKind::Ref);
  EXPECT_EQ(FSheet->Formula(1, 1).toStdString(), "[tres.ztw]Plan!C3*2");
}

// Sheet names without a book are looked up in the formula's own book, with or without the same
// case; with a book, in that book: two books get sheets of the same names after the formulas
// that read them. A long column of one formula reads a sheet added later still: every cell of
// it finds the sheet then, also where it reads an empty cell.
TEST_F(Recalc, SheetNamesFoundInTheirOwnBooks) {
  TWorkbook& histo = FSpace.AddBook(QStringLiteral("histo.ztw"));
  TSheet& out = histo.AddSheet(QStringLiteral("Out"));
  struct TCase {
    const char* Formula;
    double Admin, Histo; // in P of admin.ztw, in Out of histo.ztw
  };
  const TCase cases[] = {{"Data!A1", 10, 100},
                         {"DATA!A2+data!A3", 50, 500},
                         {"[histo.ztw]Data!A3", 300, 300},
                         {"[ADMIN.ZTW]data!A1+Data!A1", 20, 110}};
  const int n = int(std::size(cases));
  for (int i = 0; i < n; ++i)
    for (TSheet* s : {FSheet, &out}) s->SetFormula(i + 1, 1, QString::fromLatin1(cases[i].Formula));
  const int rows = 200;
  for (int r = 1; r <= rows; ++r) out.SetFormula(r, 2, QStringLiteral("Later!A%1*2+Data!$A$1").arg(r));
  for (TWorkbook* b : {FBook, &histo}) {
    TSheet& data = b->AddSheet(QStringLiteral("Data"));
    for (int r = 1; r <= 3; ++r) data.SetNumber(r, 1, (b == FBook ? 10 : 100) * r);
  }
  FSpace.RecalcAll();
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(cases[i].Formula);
    EXPECT_EQ(FSheet->Number(i + 1, 1), cases[i].Admin);
    EXPECT_EQ(out.Number(i + 1, 1), cases[i].Histo);
  }
  EXPECT_EQ(out.Value(rows, 2).AsError(), TErrorKind::Ref);
  TSheet& later = histo.AddSheet(QStringLiteral("Later"));
  for (int r = 1; r <= rows; r += 2) later.SetNumber(r, 1, r);
  histo.Recalc();
  for (int r = 1; r <= rows; ++r) {
    ASSERT_EQ(out.Number(r, 2), (r % 2 ? 2 * r : 0) + 100) << r;
  }
}

// Closing a book or sheet that no formula or name reads changes no value; one that is read,
// straight or through a defined name, turns its readers to #REF! and no other.
TEST_F(Recalc, RemovingWhatIsReadOrNot) {
  enum TRemoved { rmUnreadBook, rmUnreadSheet, rmReadBook, rmReadSheet };
  struct TCase {
    const char* What;
    TRemoved Removed;
    bool ByName; // the formula reads the sheet through a name
  };
  const TCase cases[] = {{"unread book", rmUnreadBook, false},       {"unread sheet", rmUnreadSheet, false},
                         {"read book", rmReadBook, false},           {"read sheet", rmReadSheet, false},
                         {"book read by a name", rmReadBook, true},  {"sheet read by a name", rmReadSheet, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("admin.ztw"));
    TSheet& sheet = book.AddSheet(QStringLiteral("P"));
    TWorkbook& tres = space.AddBook(QStringLiteral("tres.ztw"));
    tres.AddSheet(QStringLiteral("Plan")).SetNumber(1, 1, 21);
    tres.AddSheet(QStringLiteral("Lu")).SetNumber(1, 1, 5);
    TSheet& alone = tres.AddSheet(QStringLiteral("Seul"));
    TWorkbook& decis = space.AddBook(QStringLiteral("decis.ztw"));
    decis.AddSheet(QStringLiteral("X")).SetFormula(1, 1, QStringLiteral("[tres.ztw]Plan!A1"));
    if (c.ByName) book.DefineName(QStringLiteral("Lu"), QStringLiteral("[tres.ztw]Lu!$A$1"));
    sheet.SetFormula(1, 1, c.ByName ? QStringLiteral("Lu*2") : QStringLiteral("[tres.ztw]Lu!A1*2"));
    sheet.SetFormula(2, 1, QStringLiteral("[tres.ztw]Plan!A1+1"));
    book.Recalc();
    ASSERT_EQ(sheet.Number(1, 1), 10);
    ASSERT_EQ(sheet.Number(2, 1), 22);
    switch (c.Removed) {
    case rmUnreadBook: space.RemoveBook(decis); break;
    case rmUnreadSheet: tres.DeleteSheet(alone.Index()); break;
    case rmReadBook: space.RemoveBook(tres); break;
    case rmReadSheet: tres.DeleteSheet(tres.FindSheet(QStringLiteral("Lu"))->Index()); break;
    }
    book.Recalc();
    const bool lu = c.Removed == rmReadBook || c.Removed == rmReadSheet;
    const bool plan = c.Removed == rmReadBook;
    if (lu) EXPECT_EQ(sheet.Value(1, 1).AsError(), TErrorKind::Ref);
    else EXPECT_EQ(sheet.Number(1, 1), 10);
    if (plan) EXPECT_EQ(sheet.Value(2, 1).AsError(), TErrorKind::Ref);
    else EXPECT_EQ(sheet.Number(2, 1), 22);
  }
}

TEST_F(Recalc, SheetsAddedLaterAndDeleted) {
  FSheet->SetFormula(1, 1, QStringLiteral("Later!A1+1"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Value(1, 1).AsError(), TErrorKind::Ref);
  TSheet& later = FBook->AddSheet(QStringLiteral("Later"));
  later.SetNumber(1, 1, 4);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 1), 5);
  FBook->DeleteSheet(2);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Value(1, 1).AsError(), TErrorKind::Ref);
  FBook->AddSheet(QStringLiteral("Later")); // a new sheet of the same name is another sheet
  FBook->Recalc();
  EXPECT_EQ(FSheet->Formula(1, 1).toStdString(), "#REF!+1");
}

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

// Three books as a load leaves them, every formula waiting: the history's column is large enough
// to be computed on several threads; the treasury's book is not recalculated by the caller.
void FillThreeBooks(TWorkspace& space, const std::function<void(TWorkspace&)>& more) {
  TSheet& p = space.AddBook(QStringLiteral("admin.ztw")).AddSheet(QStringLiteral("P"));
  TSheet& h = space.AddBook(QStringLiteral("histo.ztw")).AddSheet(QStringLiteral("H"));
  TSheet& t = space.AddBook(QStringLiteral("tres.ztw")).AddSheet(QStringLiteral("T"));
  const int n = 3000;
  for (int r = 1; r <= n; ++r) {
    h.SetNumber(r, 1, r);
    h.SetFormula(r, 2, QStringLiteral("A%1*2+[admin.ztw]P!B1").arg(r));
  }
  p.SetNumber(1, 2, 7);
  p.SetFormula(1, 1, QStringLiteral("SUM([histo.ztw]H!B1:B%1)").arg(n));
  p.SetFormula(2, 1, QStringLiteral("[tres.ztw]T!B1+1"));       // reads a formula of the book left aside
  t.SetNumber(1, 1, 5);
  t.SetFormula(1, 2, QStringLiteral("A1*3+[tres.ztw]T!E1"));
  t.SetFormula(1, 5, QStringLiteral("A1-1"));                    // read through another of its book
  t.SetNumber(1, 3, 42);                                         // as stored before its formula
  t.SetFormula(1, 3, QStringLiteral("[histo.ztw]H!B1+100"));    // read by nobody
  t.SetFormula(1, 4, QStringLiteral("C1*2"));
  if (more) more(space);
}

void ExpectSameValues(const TWorkspace& a, const TWorkspace& b) {
  ASSERT_EQ(a.BookCount(), b.BookCount());
  for (int k = 0; k < a.BookCount(); ++k)
    for (int s = 1; s <= a.Book(k).SheetCount(); ++s) {
      const TSheet& x = a.Book(k).Sheet(s);
      const TSheet& y = b.Book(k).Sheet(s);
      ASSERT_EQ(x.LastRow(), y.LastRow());
      ASSERT_EQ(x.LastCol(), y.LastCol());
      for (int r = 1; r <= x.LastRow(); ++r)
        for (int c = 1; c <= x.LastCol(); ++c)
          ASSERT_EQ(x.Value(r, c), y.Value(r, c)) << x.Name().toStdString() << ' ' << r << ',' << c;
    }
}

TEST(RecalcAllWaiting, GivesWhatBookAfterBookGives) {
  struct TCase {
    const char* Name;
    std::function<void(TWorkspace&)> More;
    bool Runs;
  };
  const TCase cases[] = {
      {"every formula waits", nullptr, true},
      {"a formula computed already", [](TWorkspace& s) { s.Book(2).Recalc(); }, false},
      {"a circle read by another book",
       [](TWorkspace& s) {
         s.Book(0).SetIterationEnabled(true);
         s.Book(0).Sheet(1).SetFormula(3, 1, QStringLiteral("A4/2+[histo.ztw]H!B1"));
         s.Book(0).Sheet(1).SetFormula(4, 1, QStringLiteral("A3"));
         s.Book(1).Sheet(1).SetFormula(1, 3, QStringLiteral("[admin.ztw]P!A4+1"));
       },
       true},
      {"a circle not iterated",
       [](TWorkspace& s) {
         s.Book(0).Sheet(1).SetFormula(3, 1, QStringLiteral("A4+1"));
         s.Book(0).Sheet(1).SetFormula(4, 1, QStringLiteral("A3+1"));
       },
       true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorkspace at, each;
    FillThreeBooks(at, c.More);
    FillThreeBooks(each, c.More);
    EXPECT_EQ(at.RecalcAllWaiting({&at.Book(2)}), c.Runs);
    // The caller's recalculation, book after book, leaving the treasury.
    for (TWorkspace* s : {&at, &each}) {
      s->Book(1).Recalc();
      s->Book(0).Recalc();
      s->Book(1).Recalc();
    }
    ExpectSameValues(at, each);
    EXPECT_EQ(at.LastCycles().size(), each.LastCycles().size());
    EXPECT_EQ(at.Book(0).Sheet(1).Number(1, 1), 3000 * 3001 + 7 * 3000);
    // What the treasury's book had not computed still waits, with the values it had.
    const TRecalcResult left = at.Book(2).Recalc();
    EXPECT_EQ(left.Evaluated, each.Book(2).Recalc().Evaluated);
    ExpectSameValues(at, each);
  }
}

TEST_F(Recalc, VolatileAndDynamicReferences) {
  QDate day(2024, 1, 1);
  FSpace.SetClock([&] { return QDateTime(day, QTime(12, 0)); });
  FSheet->SetFormula(1, 1, QStringLiteral("TODAY()"));
  FSheet->SetFormula(1, 2, QStringLiteral("A1+1"));
  FBook->Recalc();
  day = QDate(2024, 1, 2);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 2), 45294);
  // INDIRECT reads a cell whose formula comes later in the order.
  FSheet->SetText(2, 1, QStringLiteral("C2"));
  FSheet->SetFormula(2, 2, QStringLiteral("INDIRECT(A2)*2"));
  FSheet->SetFormula(2, 3, QStringLiteral("D2+1"));
  FSheet->SetNumber(2, 4, 4);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(2, 2), 10);
  FSheet->SetNumber(2, 4, 9);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(2, 2), 20);
}

// A recalculation that changed nothing, repeated with nothing changed since, computes nothing; any
// change of what a volatile formula may read, or of the clock it reads, makes it compute again.
TEST_F(Recalc, QuietRecalculationIsNotRepeated) {
  struct TCase {
    const char* Name;
    std::function<void(TWorkspace&, TWorkbook&, TSheet&)> Change;
    double Expected; // B1 after the change
  };
  const std::vector<TCase> cases = {
      {"nothing", [](TWorkspace&, TWorkbook&, TSheet&) {}, 6},
      {"cell read only through OFFSET", [](TWorkspace&, TWorkbook&, TSheet& s) { s.SetNumber(3, 1, 7); }, 8},
      {"other book", [](TWorkspace& w, TWorkbook&, TSheet&) { w.FindBook(QStringLiteral("histo.ztw"))->Sheet(1).SetNumber(1, 1, 2); }, 6},
      {"iteration", [](TWorkspace&, TWorkbook& b, TSheet&) { b.SetIterationEnabled(true); }, 6},
      {"formula", [](TWorkspace&, TWorkbook&, TSheet& s) { s.SetFormula(3, 1, QStringLiteral("A2*10")); }, 51},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("admin.ztw"));
    TSheet& sheet = book.AddSheet(QStringLiteral("P"));
    space.AddBook(QStringLiteral("histo.ztw")).AddSheet(QStringLiteral("H"));
    sheet.SetNumber(2, 1, 5);
    sheet.SetNumber(3, 1, 5);
    sheet.SetFormula(1, 1, QStringLiteral("OFFSET(A2,1,0)"));
    sheet.SetFormula(1, 2, QStringLiteral("A1+1"));
    sheet.SetFormula(1, 3, QStringLiteral("B1*2"));
    EXPECT_EQ(book.Recalc().Evaluated, 3u);
    EXPECT_EQ(book.Recalc().Evaluated, 3u); // the volatile formula and what reads it
    EXPECT_EQ(book.Recalc().Evaluated, 0u);
    c.Change(space, book, sheet);
    const TRecalcResult changed = book.Recalc();
    EXPECT_EQ(sheet.Number(1, 2), c.Expected);
    EXPECT_EQ(sheet.Number(1, 3), c.Expected * 2);
    if (std::string_view(c.Name) != "nothing") EXPECT_GT(changed.Evaluated, 0u);
    TWorkspace::RepeatQuietRecalcs() = true;
    EXPECT_GT(book.Recalc().Evaluated, 0u);
    TWorkspace::RepeatQuietRecalcs() = false;
  }
  // The clock is read at every recalculation.
  QDate day(2024, 1, 1);
  FSpace.SetClock([&] { return QDateTime(day, QTime(12, 0)); });
  FSheet->SetFormula(1, 1, QStringLiteral("TODAY()"));
  FBook->Recalc();
  FBook->Recalc();
  day = QDate(2024, 1, 2);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 1), 45293);
}

TEST_F(Recalc, DefinedNames) {
  FSheet->SetNumber(1, 1, 0.2);
  FBook->DefineName(QStringLiteral("Taux"), QStringLiteral("P!$A$1"));
  FSheet->SetFormula(2, 1, QStringLiteral("taux*100"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(2, 1), 20);
  FSheet->SetNumber(1, 1, 0.3);
  FBook->Recalc();
  EXPECT_DOUBLE_EQ(FSheet->Number(2, 1), 30);
  FSheet->SetNumber(1, 2, 0.5);
  FBook->DefineName(QStringLiteral("TAUX"), QStringLiteral("P!$B$1"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(2, 1), 50);
  QString why;
  EXPECT_FALSE(FBook->DeleteName(QStringLiteral("Taux"), nullptr, &why));
  EXPECT_TRUE(why.contains(QStringLiteral("Taux")));
  FSheet->ClearContents(2, 1);
  EXPECT_TRUE(FBook->DeleteName(QStringLiteral("Taux")));
  FSheet->SetFormula(2, 1, QStringLiteral("Taux"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Value(2, 1).AsError(), TErrorKind::Name);
}

// Formulas set after the first recalculation are fitted into the existing order.
TEST_F(Recalc, FormulaEditsAfterTheFirstRecalc) {
  FSheet->SetNumber(1, 1, 1);
  FSheet->SetFormula(1, 2, QStringLiteral("A1+1"));
  FSheet->SetFormula(1, 3, QStringLiteral("B1*2"));
  FBook->Recalc();
  FSheet->SetFormula(1, 4, QStringLiteral("C1+1")); // reads the last of the chain
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 4), 5);
  FSheet->SetFormula(1, 2, QStringLiteral("D1*0+7")); // closes a circle
  TRecalcResult r = FBook->Recalc();
  ASSERT_EQ(r.Cycles.size(), 1u);
  EXPECT_EQ(r.Cycles[0].size(), 3u);
  FSheet->SetFormula(1, 2, QStringLiteral("A1*10")); // opens it again
  r = FBook->Recalc();
  EXPECT_TRUE(r.Cycles.empty());
  EXPECT_EQ(FSheet->Number(1, 4), 21);
  // A reads E before E holds a formula; E's formula comes in ahead of A.
  FSheet->SetFormula(1, 1, QStringLiteral("E1"));
  FSheet->SetFormula(1, 5, QStringLiteral("F1+3"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 4), 61);
  FSheet->SetNumber(1, 6, 1);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 4), 81);
  FSheet->ClearContents(1, 3);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 4), 1);
  FSpace.FullRecalc();
  EXPECT_EQ(FSheet->Number(1, 4), 1);
  EXPECT_EQ(FSheet->Number(1, 2), 40);
}

TEST_F(Recalc, CopiedFormulasMoveTheirRelativeReferences) {
  FSheet->SetNumber(1, 1, 1);
  FSheet->SetNumber(2, 1, 2);
  FSheet->SetFormula(1, 2, QStringLiteral("A1*2"));
  FSheet->SetFormula(2, 2, QStringLiteral("$A$1+A2+A$1+$A2"));
  FSheet->SetFormula(3, 2, QStringLiteral("SUM(A1:A2)+SUM(A:A)+SUM(1:2)"));
  FSheet->SetStyle(1, 2, 9);
  FSheet->CopyRange(TArea{1, 2, 3, 2}, *FSheet, 5, 3);
  EXPECT_EQ(FSheet->Formula(5, 3).toStdString(), "B5*2");
  EXPECT_EQ(FSheet->Formula(6, 3).toStdString(), "$A$1+B6+B$1+$A6");
  EXPECT_EQ(FSheet->Formula(7, 3).toStdString(), "SUM(B5:B6)+SUM(B:B)+SUM(5:6)");
  EXPECT_EQ(FSheet->Style(5, 3), 9u);
  // Moved off the sheet: #REF!.
  FSheet->CopyRange(TArea{1, 2, 1, 2}, *FSheet, 1, 1);
  EXPECT_EQ(FSheet->Formula(1, 1).toStdString(), "#REF!*2");
  // Overlapping blocks copy through a buffer; values copy as values.
  FSheet->SetNumber(1, 1, 1);
  FSheet->CopyRange(TArea{1, 1, 2, 1}, *FSheet, 2, 1);
  EXPECT_EQ(FSheet->Number(2, 1), 1);
  EXPECT_EQ(FSheet->Number(3, 1), 2);
  EXPECT_THROW(FSheet->CopyRange(TArea{1, 1, 2, 1}, *FSheet, kMaxRows, 1), ESheetError);
  // Into another book: the sheets of the first book keep being found.
  TSheet& other = FBook->AddSheet(QStringLiteral("Other"));
  other.SetNumber(1, 1, 5);
  FSheet->SetFormula(10, 1, QStringLiteral("Other!A1+B10"));
  TSheet& far = FSpace.AddBook(QStringLiteral("histo.ztw")).AddSheet(QStringLiteral("H"));
  far.SetNumber(10, 2, 1);
  FSheet->CopyRange(TArea{10, 1, 10, 1}, far, 10, 1);
  EXPECT_EQ(far.Formula(10, 1).toStdString(), "[admin.ztw]Other!A1+B10");
  FSpace.RecalcAll();
  EXPECT_EQ(far.Number(10, 1), 6);
  EXPECT_EQ(FSheet->Number(5, 3), 0);
  EXPECT_EQ(FSheet->Number(6, 3), 3); // $A$1 + B6 + B$1 + $A6 = 1 + 0 + 2 + 0
  // Into another workspace: the references are found there by name, or give #REF!.
  {
    TWorkspace elsewhere;
    TSheet& e = elsewhere.AddBook(QStringLiteral("copy.ztw")).AddSheet(QStringLiteral("C"));
    FSheet->CopyRange(TArea{10, 1, 10, 1}, e, 10, 1);
    elsewhere.RecalcAll();
    EXPECT_EQ(e.Value(10, 1).AsError(), TErrorKind::Ref);
    TSheet& o = elsewhere.AddBook(QStringLiteral("admin.ztw")).AddSheet(QStringLiteral("Other"));
    o.SetNumber(1, 1, 40);
    elsewhere.RecalcAll();
    EXPECT_EQ(e.Number(10, 1), 40);
  }
}

// Writing the constant a cell already holds wakes no reader; any other write does.
TEST_F(Recalc, UnchangedConstantsWakeNoReader) {
  struct TCase {
    const char* Name;
    std::function<void(TSheet&)> Before; // what A1 holds
    TValue Written;
    std::size_t Evaluated; // readers recomputed by the next recalculation
  };
  const auto number = [](double v) { return [v](TSheet& s) { s.SetNumber(1, 1, v); }; };
  const auto text = [](const char* t) { return [t](TSheet& s) { s.SetText(1, 1, QString::fromLatin1(t)); }; };
  const TCase cases[] = {
      {"same number", number(12), TValue::Number(12), 0},
      {"same text", text("abc"), TValue::Text(QStringLiteral("abc")), 0},
      {"text of another case", text("abc"), TValue::Text(QStringLiteral("ABC")), 2},
      {"number 12 and text 12", number(12), TValue::Text(QStringLiteral("12")), 2},
      {"text 12 and number 12", text("12"), TValue::Number(12), 2},
      {"another number", number(12), TValue::Number(13), 2},
      {"0 and -0", number(0), TValue::Number(-0.0), 2},
      {"TRUE and 1", [](TSheet& s) { s.SetValue(1, 1, TValue::Boolean(true)); }, TValue::Number(1), 2},
      {"same error", [](TSheet& s) { s.SetValue(1, 1, TValue::Error(TErrorKind::NA)); }, TValue::Error(TErrorKind::NA), 0},
      {"formula replaced by its own value", [](TSheet& s) { s.SetFormula(1, 1, QStringLiteral("6*2")); }, TValue::Number(12), 2},
      {"never written, written empty", [](TSheet&) {}, TValue(), 0},
      {"cleared, written empty", [](TSheet& s) { s.SetNumber(1, 1, 1); s.ClearContents(1, 1); }, TValue(), 0},
      {"number written empty", number(12), TValue(), 2},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TWorkspace space;
    TWorkbook& book = space.AddBook(QStringLiteral("admin.ztw"));
    TSheet& s = book.AddSheet(QStringLiteral("P"));
    c.Before(s);
    s.SetFormula(1, 2, QStringLiteral("IF(ISTEXT(A1),\"t\",\"n\")&A1"));
    s.SetFormula(1, 3, QStringLiteral("B1&\"!\""));
    book.Recalc();
    const std::uint64_t revision = s.Revision();
    s.SetValue(1, 1, c.Written);
    EXPECT_EQ(book.Recalc().Evaluated, c.Evaluated);
    EXPECT_EQ(s.Value(1, 1), c.Written);
    EXPECT_FALSE(s.HasFormula(1, 1));
    EXPECT_EQ(s.Revision() != revision, c.Evaluated != 0);
  }
  // Typed entries and copies go the same way: the same constants leave the readers alone, and a
  // copy still empties the cells of the target the source leaves empty.
  FSheet->SetNumber(1, 1, 12);
  FSheet->SetText(2, 1, QStringLiteral("abc"));
  FSheet->SetNumber(1, 3, 12);
  FSheet->SetText(2, 3, QStringLiteral("abc"));
  FSheet->SetNumber(3, 3, 7);
  FSheet->SetFormula(1, 4, QStringLiteral("SUM(C1:C3)&C2"));
  FBook->Recalc();
  FSheet->SetEntry(1, 3, QStringLiteral("12"));
  EXPECT_EQ(FBook->Recalc().Evaluated, 0u);
  FSheet->CopyRange(TArea{1, 1, 3, 1}, *FSheet, 1, 3);
  EXPECT_EQ(FBook->Recalc().Evaluated, 1u); // C3 emptied
  EXPECT_EQ(FSheet->Value(3, 3), TValue());
  EXPECT_EQ(FSheet->Text(1, 4).toStdString(), "12abc");
  FSheet->CopyRange(TArea{1, 1, 3, 1}, *FSheet, 1, 3);
  EXPECT_EQ(FBook->Recalc().Evaluated, 0u);
}

// More writes than can be traced one by one: every formula waits, and all come out right.
TEST_F(Recalc, ManyWritesStillReachTheirReaders) {
  const int n = 6000;
  for (int r = 1; r <= n; ++r) FSheet->SetFormula(r, 2, QStringLiteral("A%1*2").arg(r));
  FBook->Recalc();
  for (int r = 1; r <= n; ++r) FSheet->SetNumber(r, 1, r);
  FBook->Recalc();
  for (int r = 1; r <= n; r += 997) EXPECT_EQ(FSheet->Number(r, 2), 2.0 * r) << r;
  EXPECT_EQ(FSheet->Number(n, 2), 2.0 * n);
}

// Small and large workspaces (the large one builds its graph on several threads) give the same
// order, readers, circles, volatile formulas and readers in other books.
TEST(RecalcSizes, GraphHoldsAtEverySize) {
  for (const int n : {3, 9000}) {
    SCOPED_TRACE(n);
    TWorkspace space;
    QDate day(2024, 1, 1);
    space.SetClock([&] { return QDateTime(day, QTime(12, 0)); });
    TSheet& p = space.AddBook(QStringLiteral("admin.ztw")).AddSheet(QStringLiteral("P"));
    TWorkbook& histo = space.AddBook(QStringLiteral("histo.ztw"));
    TSheet& h = histo.AddSheet(QStringLiteral("H"));
    // Written bottom-up: readers get lower ids than what they read.
    for (int r = n; r >= 2; --r) p.SetFormula(r, 1, QStringLiteral("A%1+1").arg(r - 1));
    p.SetNumber(1, 1, 1);
    p.SetFormula(n, 2, QStringLiteral("SUM(A1:A%1)").arg(n));
    p.SetFormula(1, 3, QStringLiteral("D1+1")); // a circle
    p.SetFormula(1, 4, QStringLiteral("C1+1"));
    p.SetFormula(1, 5, QStringLiteral("TODAY()"));
    h.SetFormula(1, 1, QStringLiteral("[admin.ztw]P!E1+[admin.ztw]P!A%1").arg(n));
    const TRecalcResult r = space.RecalcAll();
    ASSERT_EQ(r.Cycles.size(), 1u);
    EXPECT_EQ(r.Cycles[0].size(), 2u);
    EXPECT_EQ(p.Number(n, 2), double(n) * (n + 1) / 2);
    EXPECT_EQ(h.Number(1, 1), 45292 + n);
    // A new day recomputed in the admin book reaches its reader in the other book.
    day = QDate(2024, 1, 3);
    p.Book().Recalc();
    histo.Recalc();
    EXPECT_EQ(h.Number(1, 1), 45294 + n);
    p.SetNumber(1, 1, 2);
    space.RecalcAll();
    EXPECT_EQ(p.Number(n, 2), double(n) * (n + 1) / 2 + n);
    EXPECT_EQ(h.Number(1, 1), 45295 + n);
  }
}

TEST_F(Recalc, ErrorsPropagate) {
  FSheet->SetFormula(1, 1, QStringLiteral("1/0"));
  FSheet->SetFormula(1, 2, QStringLiteral("A1+1"));
  FSheet->SetFormula(1, 3, QStringLiteral("SUM(A1:B1)"));
  FSheet->SetFormula(1, 4, QStringLiteral("IFERROR(C1,-1)"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Value(1, 2).AsError(), TErrorKind::Div0);
  EXPECT_EQ(FSheet->Value(1, 3).AsError(), TErrorKind::Div0);
  EXPECT_EQ(FSheet->Number(1, 4), -1);
  EXPECT_EQ(FSheet->CellType(1, 3), -ctError);
}

TEST_F(Recalc, SumsTakeEachKindOfCellDownAColumn) {
  // Plain numbers around a waiting formula, a text, an empty cell and a late error.
  FSheet->SetFormula(1, 2, QStringLiteral("SUM(A1:A6)"));
  FSheet->SetFormula(2, 2, QStringLiteral("SUM(A1:A7)"));
  FSheet->SetFormula(3, 2, QStringLiteral("SUM(A2:A3,A5:A9)"));
  FSheet->SetNumber(1, 1, 1);
  FSheet->SetNumber(2, 1, 2);
  FSheet->SetFormula(3, 1, QStringLiteral("A1*10"));
  FSheet->SetText(4, 1, QStringLiteral("x"));
  FSheet->SetNumber(6, 1, 4);
  FSheet->SetFormula(7, 1, QStringLiteral("1/0"));
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(1, 2), 17);
  EXPECT_EQ(FSheet->Value(2, 2).AsError(), TErrorKind::Div0);
  EXPECT_EQ(FSheet->Value(3, 2).AsError(), TErrorKind::Div0);
  FSheet->SetNumber(7, 1, 5);
  FBook->Recalc();
  EXPECT_EQ(FSheet->Number(2, 2), 22);
  EXPECT_EQ(FSheet->Number(3, 2), 21);
}

} // namespace
} // namespace zelvane::sheet
