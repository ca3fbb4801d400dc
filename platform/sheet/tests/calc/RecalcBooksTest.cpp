#include "platform/sheet/tests/calc/RecalcFixture.h"
#include "platform/sheet/core/SheetError.h"

#include <gtest/gtest.h>

#include <functional>

namespace zelvane::sheet {
namespace {

using test::Recalc;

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

} // namespace
} // namespace zelvane::sheet
