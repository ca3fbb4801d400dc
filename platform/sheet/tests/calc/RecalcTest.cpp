#include "platform/sheet/tests/calc/RecalcFixture.h"
#include "platform/sheet/core/SheetError.h"

#include <gtest/gtest.h>

#include <functional>
#include <string_view>
#include <vector>

namespace zelvane::sheet {
namespace {

using test::Recalc;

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
