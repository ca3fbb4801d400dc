// The structure built on a thread of its own while values are written (BuildStructureAside): taken
// by the next recalculation when nothing structural changed meanwhile, thrown away otherwise, and
// in both cases the same order, links, readers and values as a build at the recalculation.
#include "platform/sheet/core/Workspace.h"

#include "platform/sheet/calc/DependencyGraph.h"
#include "platform/sheet/core/WorkerThreads.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zelvane::sheet {
namespace {

std::string Describe(const TValue& v) {
  switch (v.Kind()) {
  case TValueKind::Empty: return "empty";
  case TValueKind::Number: return "n " + std::to_string(v.AsNumber());
  case TValueKind::Boolean: return v.AsBoolean() ? "true" : "false";
  case TValueKind::Text: return "t " + v.AsText().toStdString();
  case TValueKind::Error: return "e " + std::to_string(int(v.AsError()));
  }
  return {};
}

// What a recalculation left: every cell's value and formula text, and the graph it built.
struct TState {
  std::vector<std::string> Cells;
  std::vector<std::int32_t> Order;
  std::vector<std::vector<std::int32_t>> Cycles, Readers;
  std::vector<int> Formulas; // rank, circle and flags of each formula
};

TState StateOf(TWorkspace& space) {
  TState st;
  for (int b = 0; b < space.BookCount(); ++b)
    for (int i = 1; i <= space.Book(b).SheetCount(); ++i) {
      const TSheet& s = space.Book(b).Sheet(i);
      for (int c = 1; c <= s.ColumnCount(); ++c)
        for (int r = s.ColumnFirst(c); r <= s.ColumnLength(c); ++r)
          st.Cells.push_back(TCellRef{const_cast<TSheet*>(&s), r, c}.Name().toStdString() + " " + Describe(s.Value(r, c)) +
                             " " + s.Formula(r, c).toStdString());
    }
  const TDependencyGraph& graph = space.Graph();
  st.Order = graph.Order();
  st.Cycles = graph.Cycles();
  for (const TFormulaCell& fc : space.FormulaCells()) {
    if (!fc.Formula) continue;
    st.Formulas.insert(st.Formulas.end(), {int(fc.Rank), fc.Cycle, fc.Flags});
    st.Readers.emplace_back();
    graph.ForEachDependent(fc.Sheet, fc.Row, fc.Col, [&](std::int32_t id) { st.Readers.back().push_back(id); });
  }
  return st;
}

void ExpectSame(const TState& a, const TState& b) {
  ASSERT_EQ(a.Cells.size(), b.Cells.size());
  for (std::size_t i = 0; i < a.Cells.size(); ++i) ASSERT_EQ(a.Cells[i], b.Cells[i]);
  EXPECT_EQ(a.Order, b.Order);
  EXPECT_EQ(a.Cycles, b.Cycles);
  EXPECT_EQ(a.Formulas, b.Formulas);
  EXPECT_EQ(a.Readers, b.Readers);
}

// Three books whose formulas read one another's sheets and a name; [late.ztw] is added after the
// formulas naming it, so that their links are found by the resolution before the build, not by
// the parser. Enough formulas for the threaded build; a circle of two.
void FillBooks(TWorkspace& space, int rows) {
  TWorkbook& admin = space.AddBook(QStringLiteral("admin.ztw"));
  TWorkbook& histo = space.AddBook(QStringLiteral("histo.ztw"));
  TSheet& in = admin.AddSheet(QStringLiteral("In"));
  TSheet& calc = admin.AddSheet(QStringLiteral("Calc"));
  TSheet& h = histo.AddSheet(QStringLiteral("H"));
  admin.DefineName(QStringLiteral("Rate"), QStringLiteral("In!$B$1"));
  in.SetNumber(1, 2, 3);
  for (int r = 1; r <= rows; ++r) {
    in.SetNumber(r, 1, r % 13);
    calc.SetFormula(r, 1, QStringLiteral("In!A%1*Rate+[late.ztw]L!A%1").arg(r));
    calc.SetFormula(r, 2, QStringLiteral("SUM(A$1:A%1)").arg(r));
    h.SetFormula(r, 1, QStringLiteral("[admin.ztw]Calc!B%1/2+[admin.ztw]Calc!A%1").arg(r));
  }
  calc.SetFormula(1, 4, QStringLiteral("IFERROR(Extra*2,-1)"));     // a name defined later
  calc.SetFormula(2, 4, QStringLiteral("IFERROR([late.ztw]M!A1,-1)")); // a sheet added later
  h.SetFormula(1, 3, QStringLiteral("D1+1"));
  h.SetFormula(1, 4, QStringLiteral("C1+1"));
  TSheet& l = space.AddBook(QStringLiteral("late.ztw")).AddSheet(QStringLiteral("L"));
  for (int r = 1; r <= rows; ++r) l.SetFormula(r, 1, QStringLiteral("[admin.ztw]In!A%1+1").arg(r));
}

TSheet& SheetOf(TWorkspace& space, const char* book, const char* sheet) {
  return *space.FindBook(QLatin1String(book))->FindSheet(QLatin1String(sheet));
}

// Values as a dossier writes them, and texts read, while the build runs.
void WriteValues(TWorkspace& space, int rows, double shift) {
  TSheet& in = SheetOf(space, "admin.ztw", "In");
  for (int r = 1; r <= rows; r += 3) in.SetNumber(r, 1, r % 7 + shift);
  in.SetNumber(1, 2, 2 + shift);
  for (int r = 1; r <= rows; r += 97) EXPECT_FALSE(SheetOf(space, "admin.ztw", "Calc").Formula(r, 1).isEmpty());
}

TEST(AsideBuild, StructuralChangeDuringTheBuildGivesTheSerialResult) {
  const int rows = 1500;
  struct TCase {
    const char* Name;
    std::function<void(TWorkspace&)> Change;
  };
  const std::vector<TCase> cases = {
      {"values only", [](TWorkspace&) {}},
      {"formula written", [](TWorkspace& s) { SheetOf(s, "admin.ztw", "Calc").SetFormula(5, 5, QStringLiteral("B1500*2+E6")); }},
      {"formula removed", [](TWorkspace& s) { SheetOf(s, "admin.ztw", "Calc").SetNumber(2, 1, 5); }},
      {"name defined", [](TWorkspace& s) { s.FindBook(QStringLiteral("admin.ztw"))->DefineName(QStringLiteral("Extra"), QStringLiteral("In!A2")); }},
      {"sheet added", [](TWorkspace& s) { s.FindBook(QStringLiteral("late.ztw"))->AddSheet(QStringLiteral("M")).SetNumber(1, 1, 9); }},
      {"sheet renamed", [](TWorkspace& s) { s.FindBook(QStringLiteral("late.ztw"))->RenameSheet(1, QStringLiteral("L2")); }},
      {"sheet moved", [](TWorkspace& s) { s.FindBook(QStringLiteral("admin.ztw"))->MoveSheet(1, 2); }},
      {"sheet deleted", [](TWorkspace& s) { s.FindBook(QStringLiteral("late.ztw"))->DeleteSheet(1); }},
      {"book renamed", [](TWorkspace& s) { s.FindBook(QStringLiteral("late.ztw"))->SetName(QStringLiteral("later.ztw")); }},
      {"book removed", [](TWorkspace& s) { s.RemoveBook(*s.FindBook(QStringLiteral("late.ztw"))); }},
      {"book added", [](TWorkspace& s) { s.AddBook(QStringLiteral("other.ztw")).AddSheet(QStringLiteral("O")).SetFormula(1, 1, QStringLiteral("[admin.ztw]Calc!B9")); }},
  };
  for (const TCase& c : cases)
    for (const bool full : {false, true}) {
      SCOPED_TRACE(std::string(c.Name) + (full ? ", full recalculation" : ""));
      auto run = [&](bool aside) {
        TWorkspace space;
        FillBooks(space, rows);
        if (aside) space.BuildStructureAside();
        WriteValues(space, rows, 1);
        c.Change(space);
        WriteValues(space, rows, 2);
        if (full) space.FullRecalc();
        else space.RecalcAll();
        // The graph taken must serve the recalculations after it as a built one does.
        SheetOf(space, "admin.ztw", "In").SetNumber(7, 1, 40);
        space.RecalcAll();
        return StateOf(space);
      };
      const TState serial = run(false);
      ASSERT_GT(serial.Order.size(), 4096u);
      ASSERT_EQ(serial.Cycles.size(), 1u);
      ExpectSame(run(true), serial);
    }
}

// Many books reading one another, values written while the order is built, then the first
// recalculation of a load (every formula waiting, some books left apart), then an edit.
TEST(AsideBuild, ManyBooksGiveTheValuesOfTheSerialBuild) {
  const int books = 8, rows = 1200;
  for (const int threads : {1, 4}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    auto run = [&](bool aside) {
      TWorkspace space;
      std::vector<TSheet*> in, out;
      for (int b = 0; b < books; ++b) {
        TWorkbook& book = space.AddBook(QStringLiteral("b%1.ztw").arg(b));
        in.push_back(&book.AddSheet(QStringLiteral("In")));
        out.push_back(&book.AddSheet(QStringLiteral("Out")));
        book.DefineName(QStringLiteral("Scale"), QStringLiteral("In!$C$1"));
        in.back()->SetNumber(1, 3, b + 1);
        const QString prev = b ? QStringLiteral("[b%1.ztw]Out!").arg(b - 1) : QStringLiteral("In!");
        for (int r = 1; r <= rows; ++r) {
          out.back()->SetFormula(r, 1, QStringLiteral("In!A%1*Scale+%2A%1").arg(r).arg(prev));
          out.back()->SetFormula(r, 2, QStringLiteral("SUM(A$1:A%1)-%2B%1").arg(r).arg(b ? prev : QStringLiteral("In!")));
          out.back()->SetFormula(r, 3, QStringLiteral("IF(A%1>B%1,\"up\",\"down\")").arg(r));
        }
      }
      if (aside) space.BuildStructureAside();
      for (int b = 0; b < books; ++b)
        for (int r = 1; r <= rows; ++r) in[std::size_t(b)]->SetNumber(r, 1, (r * 7 + b) % 101 - 50);
      EXPECT_TRUE(space.RecalcAllWaiting({&space.Book(books - 1), &space.Book(3)}));
      std::vector<std::string> values;
      auto note = [&] {
        for (int b = 0; b < books; ++b)
          for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= 3; ++c) values.push_back(Describe(out[std::size_t(b)]->Value(r, c)));
      };
      note();
      in[0]->SetNumber(5, 1, 1000);
      in[4]->SetNumber(1, 3, 0.5);
      for (int b = 0; b < books; ++b) space.Book(b).Recalc();
      note();
      return values;
    };
    const std::vector<std::string> serial = run(false), aside = run(true);
    ASSERT_EQ(aside.size(), serial.size());
    for (std::size_t i = 0; i < serial.size(); ++i) ASSERT_EQ(aside[i], serial[i]) << "value " << i;
  }
  SetWorkerThreads(0);
}

} // namespace
} // namespace zelvane::sheet
