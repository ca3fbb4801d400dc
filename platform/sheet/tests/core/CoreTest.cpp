/*
 * Checks the sheet core against plain expectations: cell values and types, reuse of text and
 * formula memory, the formula arena, the shape table, the used extent, sheets, books and names,
 * French entries and display, text references, and the worker threads. Each Core test starts from
 * one workspace holding the book "histo.ztw" with the single sheet "Bilan", read and printed under
 * French format settings, so decimal commas, space-grouped thousands and ";" between arguments are
 * what the entry and display cases expect. The worker tests change the thread count through
 * SetWorkerThreads and end by setting it to 0.
 */
#include "platform/sheet/core/Entry.h"
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Formula.h"
#include "platform/sheet/formula/FormulaArena.h"
#include "platform/sheet/formula/Printer.h"
#include "platform/sheet/formula/ShapeTable.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>

namespace zelvane::sheet {
namespace {

// FSettings is declared first, so the French settings scope is open before the workspace exists
// and closes only after the workspace is destroyed.
class Core : public ::testing::Test {
protected:
  Core() : FSettings(text::FrenchFormatSettings()) {
    FBook = &FSpace.AddBook(QStringLiteral("histo.ztw"));
    // The first sheet added takes index 1; the Sheets test relies on this when an insertion at 1
    // moves it to 2.
    FSheet = &FBook->AddSheet(QStringLiteral("Bilan"));
  }
  text::TFormatSettingsScope FSettings;
  TWorkspace FSpace;
  TWorkbook* FBook;
  TSheet* FSheet;
};

TEST_F(Core, ValuesAndCellTypes) {
  FSheet->SetNumber(1, 1, 1.5);
  FSheet->SetText(1, 2, QStringLiteral("abc"));
  FSheet->SetValue(1, 3, TValue::Boolean(true));
  FSheet->SetValue(1, 4, TValue::Error(TErrorKind::NA));
  FSheet->SetFormula(1, 5, QStringLiteral("B1"));
  FSheet->SetFormula(1, 6, QStringLiteral("Z99"));
  FBook->Recalc();
  // A negative type marks a formula cell by the type of its result: E1 reads the text in B1,
  // giving -ctText, and F1 reads the empty Z99, giving -ctNumber. G1 was never set and stays
  // ctEmpty.
  const int expected[] = {ctNumber, ctText, ctLogical, ctError, -ctText, -ctNumber, ctEmpty};
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(FSheet->CellType(1, c), expected[c - 1]) << c;
  EXPECT_EQ(FSheet->Value(1, 6), TValue::Number(0)); // an empty cell read by a formula gives 0
  // Reads far outside the used cells, or at row 0 and negative columns, give an empty value or
  // ctEmpty without throwing; the writes further down throw instead.
  EXPECT_EQ(FSheet->Value(5000, 5000), TValue());
  EXPECT_EQ(FSheet->CellType(0, -3), ctEmpty);
  // NaN and infinity are not kept as numbers: both read back as #NUM! errors.
  FSheet->SetNumber(2, 1, std::numeric_limits<double>::quiet_NaN());
  FSheet->SetNumber(2, 2, std::numeric_limits<double>::infinity());
  EXPECT_EQ(FSheet->Value(2, 1), TValue::Error(TErrorKind::Num));
  EXPECT_EQ(FSheet->Value(2, 2), TValue::Error(TErrorKind::Num));
  EXPECT_THROW(FSheet->SetNumber(0, 1, 1), ESheetError);
  // kMaxCols and kMaxRows are the last valid indices, so one past either is rejected just like row
  // 0.
  EXPECT_THROW(FSheet->SetNumber(1, kMaxCols + 1, 1), ESheetError);
  EXPECT_THROW(FSheet->SetFormula(kMaxRows + 1, 1, QStringLiteral("1")), ESheetError);
}

TEST_F(Core, TextsAreReusedAndStylesKept) {
  for (int i = 0; i < 1000; ++i) FSheet->SetText(1, 1, QStringLiteral("text %1").arg(i));
  EXPECT_EQ(FSheet->Value(1, 1).AsText().toStdString(), "text 999");
  // After the cell has switched 1000 times between a text and a number, memory may grow by at most
  // 256 bytes, so texts let go by a cell must not pile up.
  const std::size_t before = FSheet->MemoryUsage();
  for (int i = 0; i < 1000; ++i) {
    FSheet->SetText(2, 1, QStringLiteral("x"));
    FSheet->SetNumber(2, 1, i);
  }
  EXPECT_LE(FSheet->MemoryUsage(), before + 256);
  FSheet->SetStyle(3, 3, 7);
  FSheet->SetNumber(3, 3, 1);
  // ClearContents removes the value but keeps the style, 7 here.
  FSheet->ClearContents(3, 3);
  EXPECT_EQ(FSheet->Style(3, 3), 7u);
  EXPECT_TRUE(FSheet->Value(3, 3).IsEmpty());
}

// A cell whose formula is replaced again and again (each time a shape of its own, of changing
// length) reuses the room of the formulas it held (the sheet's table of texts keeps a bounded
// number of recent ones alive); the last one computes and reads back.
TEST_F(Core, ReplacedFormulasReuseTheirRoom) {
  // Every i gives a different text at E1, so each is a new shape, and its length changes with i %
  // 9; i = 2, for example, gives "SUM(A3:B4)+C3*0+C4*1".
  auto text = [](int i) {
    QString t = QStringLiteral("SUM(A%1:B%2)").arg(i + 1).arg(i + 2);
    for (int k = 0; k < i % 9; ++k) t += QStringLiteral("+C%1*%2").arg(i + k + 1).arg(k);
    return t;
  };
  FSheet->SetNumber(1, 1, 2);
  for (int i = 0; i < 10000; ++i) FSheet->SetFormula(1, 5, text(i));
  // The first 10000 replacements let usage settle; after 30000 more it must be exactly equal, so
  // the room of the replaced formulas is reused.
  const std::size_t settled = FSheet->MemoryUsage();
  for (int i = 10000; i < 40000; ++i) FSheet->SetFormula(1, 5, text(i));
  EXPECT_EQ(FSheet->MemoryUsage(), settled);
  FSheet->SetFormula(1, 5, QStringLiteral("A1*3"));
  FBook->Recalc();
  // A1 holds 2, so A1*3 gives 6, and the text prints back exactly as entered.
  EXPECT_EQ(FSheet->Value(1, 5), TValue::Number(6));
  EXPECT_EQ(FSheet->Formula(1, 5).toStdString(), "A1*3");
}

// A formula taken from a sheet stays whole after the sheet is gone.
TEST_F(Core, FormulaOutlivesItsSheet) {
  TSheet& other = FBook->AddSheet(QStringLiteral("Temp"));
  other.SetFormula(2, 2, QStringLiteral("IF(A2>1,SUM(A1:A9),\"none\")"));
  // The formula is fetched through the workspace's table of formula cells at the slot's index;
  // holding the shared_ptr keeps it alive once its sheet is deleted.
  std::shared_ptr<TFormula> kept = FSpace.FormulaCells()[other.Slot(2, 2)->Formula].Formula;
  FBook->DeleteSheet(other.Index());
  // One hundred new formulas are made after the deletion so that any room freed with the sheet is
  // handed out again; the print then checks the kept formula was not written over.
  for (int i = 0; i < 100; ++i) FSheet->SetFormula(i + 1, 3, QStringLiteral("A%1+%2").arg(i + 1).arg(i));
  EXPECT_EQ(PrintFormula(*kept, FSheet, 2, 2, TFormulaDialect::Canonical()).toStdString(), "IF(A2>1,SUM(A1:A9),\"none\")");
}

// Pieces given back are handed out again for the same size; large ones go to the heap and back.
TEST(FormulaArena, ReusesPiecesAndCountsLargeOnes) {
  // The arena comes from Make and is given back through Release at the end, not by delete.
  TFormulaArena* arena = TFormulaArena::Make();
  std::pmr::memory_resource* r = arena;
  void* a = r->allocate(40, 8);
  void* b = r->allocate(40, 8);
  EXPECT_NE(a, b);
  r->deallocate(a, 40, 8);
  // 33 bytes falls in the same size class as 40, so the piece just given back is the one handed
  // out.
  EXPECT_EQ(r->allocate(33, 8), a); // same class of size
  void* big = r->allocate(1 << 20, 8);
  const std::size_t reserved = arena->Reserved();
  r->deallocate(big, 1 << 20, 8);
  // A 1 MiB piece counts in Reserved while held and leaves it in full on deallocation, so the
  // total falls by exactly 1 << 20.
  EXPECT_EQ(arena->Reserved(), reserved - (1 << 20));
  void* mid = r->allocate(40000, 8); // larger than the first block
  EXPECT_NE(mid, nullptr);
  r->deallocate(mid, 40000, 8);
  // The freed 40000-byte piece is handed out again for the same size.
  EXPECT_EQ(r->allocate(40000, 8), mid);
  arena->Release();
}

// The shape table against a plain multimap: few hashes, so that many formulas share one and
// runs of neighbouring slots form, wrap around the end and are cut by erasing; the table grows
// while some are erased and others put back.
TEST(ShapeTable, FindsWhatIsHeldThroughGrowthAndErasure) {
  // Hashes are taken modulo 97, so many formulas share one hash and the table must tell them apart
  // by identity through the predicate given to Find.
  TShapeTable table;
  std::multimap<std::uint64_t, std::shared_ptr<TFormula>> expected;
  std::vector<std::shared_ptr<TFormula>> out; // erased, to be put back
  std::mt19937 random(7);
  // Size must match the multimap, each held formula must be found by its own address, and each
  // erased formula must not be found.
  auto check = [&] {
    ASSERT_EQ(table.Size(), expected.size());
    for (const auto& [hash, f] : expected) {
      const TFormula* want = f.get();
      const auto* held = table.Find(hash, [&](const TFormula& g) { return &g == want; });
      ASSERT_TRUE(held && held->get() == want) << hash;
    }
    for (const auto& f : out)
      EXPECT_EQ(table.Find(f->Hash, [&](const TFormula& g) { return &g == f.get(); }), nullptr);
  };
  for (int step = 0; step < 3000; ++step) {
    const int what = int(random() % 10);
    // Six draws in ten insert, as does any step while nothing is held; the rest erase an entry
    // chosen at random.
    if (what < 6 || expected.empty()) {
      std::shared_ptr<TFormula> f;
      // On an odd draw a formula erased earlier is put back with its old hash, so erased entries
      // return to the table.
      if (!out.empty() && what % 2) {
        f = out.back();
        out.pop_back();
      } else {
        f = std::make_shared<TFormula>();
        f->Hash = random() % 97;
      }
      table.Insert(f->Hash, f);
      expected.emplace(f->Hash, f);
    } else {
      auto it = std::next(expected.begin(), long(random() % expected.size()));
      EXPECT_TRUE(table.Erase(it->first, it->second.get()));
      // A second Erase of the same formula must fail, so one erase removes exactly one entry.
      EXPECT_FALSE(table.Erase(it->first, it->second.get()));
      out.push_back(it->second);
      expected.erase(it);
    }
    // Checking every 100 steps covers states reached in the middle of growth and erasure, not only
    // the final one.
    if (step % 100 == 0) check();
  }
  check();
  // Emptied and filled again.
  for (const auto& [hash, f] : expected) EXPECT_TRUE(table.Erase(hash, f.get()));
  EXPECT_EQ(table.Size(), 0u);
  for (const auto& [hash, f] : expected) table.Insert(hash, f);
  out.clear();
  check();
}

TEST_F(Core, UsedExtent) {
  // An empty sheet reports 0 for both its last row and its last column.
  EXPECT_EQ(FSheet->LastRow(), 0);
  FSheet->SetNumber(10, 4, 1);
  FSheet->SetFormula(3, 8, QStringLiteral("1"));
  // A style alone does not extend the used area, so the last row stays 10 and the last column 8.
  FSheet->SetStyle(50, 50, 3); // formats alone do not count
  EXPECT_EQ(FSheet->LastRow(), 10);
  EXPECT_EQ(FSheet->LastCol(), 8);
  FSheet->ClearContents(10, 4);
  // With D10 cleared, the formula in H3 is the lowest remaining cell.
  EXPECT_EQ(FSheet->LastRow(), 3);
  FSheet->ClearContents(TArea{1, 1, 100, 100});
  EXPECT_EQ(FSheet->LastRow(), 0);
  EXPECT_EQ(FSheet->LastCol(), 0);
}

TEST_F(Core, Sheets) {
  TSheet& s2 = FBook->AddSheet(QStringLiteral("Fact généraux"));
  // Inserting at 1 puts "Garde" first, moving Bilan to 2 and the added sheet to 3.
  TSheet& s0 = FBook->InsertSheet(1, QStringLiteral("Garde"));
  EXPECT_EQ(FBook->SheetCount(), 3);
  EXPECT_EQ(&FBook->Sheet(1), &s0);
  EXPECT_EQ(FSheet->Index(), 2);
  // Sheet names compare without case, accented letters included.
  EXPECT_EQ(FBook->FindSheet(QStringLiteral("FACT GÉNÉRAUX")), &s2);
  // Moving sheet 3 to position 1 leaves the order "Fact généraux", Garde, Bilan.
  FBook->MoveSheet(3, 1);
  EXPECT_EQ(s2.Index(), 1);
  EXPECT_EQ(s0.Index(), 2);
  FBook->RenameSheet(1, QStringLiteral("Facteurs"));
  EXPECT_EQ(s2.Name().toStdString(), "Facteurs");
  FBook->RenameSheet(1, QStringLiteral("FACTEURS")); // its own name in another case
  // Rejected names: empty, an existing name in any case, names holding / [ ] or :, a quoted name,
  // and a very long one.
  const char* bad[] = {"", "Bilan", "bilan", "a/b", "a[b]", "x:y", "'quoted'",
                       "a name far longer than thirty-one characters"};
  for (const char* name : bad) {
    EXPECT_THROW(FBook->AddSheet(QString::fromUtf8(name)), ESheetError) << name;
    // Sheet 2 is Garde here, so the rename to "Bilan" fails because Bilan is sheet 3.
    EXPECT_THROW(FBook->RenameSheet(2, QString::fromUtf8(name)), ESheetError) << name;
  }
  EXPECT_EQ(FBook->SheetCount(), 3);
  EXPECT_THROW(FBook->Sheet(4), ESheetError);
  EXPECT_THROW(FBook->InsertSheet(5, QStringLiteral("X")), ESheetError);
  // Deleting Garde leaves two sheets and its name is no longer found.
  FBook->DeleteSheet(2);
  EXPECT_EQ(FBook->SheetCount(), 2);
  EXPECT_EQ(FBook->FindSheet(QStringLiteral("Garde")), nullptr);
}

TEST_F(Core, BooksAndNames) {
  // Book names also compare without case, so "HISTO.ZTW" collides with the open book.
  EXPECT_THROW(FSpace.AddBook(QStringLiteral("HISTO.ZTW")), ESheetError);
  EXPECT_THROW(FSpace.AddBook(QString()), ESheetError);
  EXPECT_EQ(FSpace.FindBook(QStringLiteral("Histo.ztw")), FBook);
  FBook->DefineName(QStringLiteral("CalcCheck11"), QStringLiteral("Bilan!$B$2:$C$4"));
  FBook->DefineName(QStringLiteral("Local"), QStringLiteral("Bilan!$A$1"), FSheet);
  // "Local" exists both scoped to Bilan and for the whole book, making three names in all.
  FBook->DefineName(QStringLiteral("Local"), QStringLiteral("Bilan!$A$2"));
  TSheet* sheet = nullptr;
  TArea area;
  // Name lookup ignores case; TArea is top, left, bottom, right, so $B$2:$C$4 gives {2, 2, 4, 3}.
  ASSERT_TRUE(FBook->NameArea(QStringLiteral("calccheck11"), sheet, area));
  EXPECT_EQ(sheet, FSheet);
  EXPECT_EQ(area, (TArea{2, 2, 4, 3}));
  // Given a sheet, the lookup finds the name scoped to it; without one it finds the book's name.
  EXPECT_EQ(FBook->FindName(QStringLiteral("LOCAL"), FSheet)->Scope(), FSheet);
  EXPECT_EQ(FBook->FindName(QStringLiteral("LOCAL"))->Scope(), nullptr);
  EXPECT_EQ(FBook->FindName(QStringLiteral("Local"))->Definition().toStdString(), "Bilan!$A$2");
  EXPECT_EQ(FBook->Names().size(), 3u);
  const char* badNames[] = {"A1", "1abc", "with space", "TRUE", ""};
  for (const char* n : badNames) EXPECT_THROW(FBook->DefineName(QString::fromUtf8(n), QStringLiteral("1")), EFormulaError) << n;
  EXPECT_THROW(FBook->DefineName(QStringLiteral("Bad"), QStringLiteral("1+")), EFormulaError);
  TSheet& foreign = FSpace.AddBook(QStringLiteral("other.ztw")).AddSheet(QStringLiteral("X"));
  // A scope sheet from another book is refused, and none of the failed definitions leaves a name
  // behind.
  EXPECT_THROW(FBook->DefineName(QStringLiteral("Bad"), QStringLiteral("1"), &foreign), EFormulaError);
  EXPECT_EQ(FBook->FindName(QStringLiteral("Bad")), nullptr);
  QString why;
  // A failed delete returns false and fills the reason.
  EXPECT_FALSE(FBook->DeleteName(QStringLiteral("Nothing"), nullptr, &why));
  EXPECT_FALSE(why.isEmpty());
  EXPECT_TRUE(FBook->DeleteName(QStringLiteral("local"), FSheet));
  // Once the sheet's own "Local" is deleted, a lookup from that sheet finds the book's "Local".
  EXPECT_EQ(FBook->FindName(QStringLiteral("Local"), FSheet)->Scope(), nullptr);
  // A cell reference prints with its book, sheet and column letter: column 3 becomes C.
  EXPECT_EQ((TCellRef{FSheet, 12, 3}.Name()).toStdString(), "[histo.ztw]Bilan!C12");
}

// Entries as a French user types them.
TEST_F(Core, FrenchEntries) {
  struct TCase {
    const char* Entry;
    const char* Value;  // TValue::DebugText
    const char* Back;   // Entry() afterwards
    const char* Hint;   // implied number format
  };
  // Commas and points both read as decimals, spaces group thousands, "%" divides by 100 and sets a
  // hint, parentheses negate, and a date becomes its serial number; with 06:00:00, a quarter day,
  // 45366 turns into 45366,25. "6h" is not read as a time and stays text.
  static const TCase cases[] = {
      {"12", "12", "12", ""},
      {"1,5", "1.5", "1,5", ""},
      {"1.5", "1.5", "1,5", ""},
      {"-1 234,5", "-1234.5", "-1234,5", ""},
      {"12%", "0.12", "0,12", "0%"},
      {"12,5%", "0.125", "0,125", "0.00%"},
      {"12 %", "0.12", "0,12", "0%"},
      {"1 234", "1234", "1234", ""},
      {"(50)", "-50", "-50", ""},
      {"15/03/2024", "45366", "45366", "dd/mm/yyyy"},
      {"15/03/2024 06:00:00", "45366.25", "45366,25", "dd/mm/yyyy hh:mm:ss"}, // a date cell's entry with a time
      {"15/03/2024 6h", "15/03/2024 6h", "15/03/2024 6h", ""},
      {"abc", "abc", "abc", ""},
      {"'12", "12", "'12", ""},
      {"'=A1", "=A1", "'=A1", ""},
      {"vrai", "vrai", "vrai", ""},
      {"TRUE", "TRUE", "TRUE", ""},
      {"#N/A", "#N/A", "#N/A", ""},
      {"=1,5*2", "3", "=1,5*2", ""},
      {"=SUM(1;2)", "3", "=SUM(1;2)", ""},
  };
  for (const auto& c : cases) {
    const QString entry = QString::fromUtf8(c.Entry);
    // ReadEntry is checked on its own before the same text goes through SetEntry into one reused
    // cell.
    EXPECT_EQ(ReadEntry(entry).FormatHint.toStdString(), std::string(c.Hint)) << c.Entry;
    FSheet->SetEntry(1, 1, entry);
    FBook->Recalc();
    EXPECT_EQ(FSheet->Value(1, 1).DebugText().toStdString(), std::string(c.Value)) << c.Entry;
    EXPECT_EQ(FSheet->Entry(1, 1).toStdString(), std::string(c.Back)) << c.Entry;
  }
  FSheet->SetEntry(1, 1, QString());
  EXPECT_TRUE(FSheet->Value(1, 1).IsEmpty());
  // An unfinished formula throws rather than being stored as text.
  EXPECT_THROW(FSheet->SetEntry(1, 1, QStringLiteral("=SUM(1;")), EFormulaError);
}

TEST_F(Core, DisplayTextUsesTheStyleFormat) {
  FSheet->SetNumber(1, 1, 1234.5);
  FSheet->SetStyle(1, 1, 2);
  // With no NumberFormatOf set, the number prints plainly with a French decimal comma.
  EXPECT_EQ(FSheet->Text(1, 1).toStdString(), "1234,5");
  // The style number is turned into a format text by this callback when the text is asked for, so
  // setting it changes the text of cells already filled.
  FBook->NumberFormatOf = [](std::uint32_t style) {
    switch (style) {
    case 2: return QStringLiteral("#,##0.00");
    case 3: return QStringLiteral("dd/mm/yyyy");
    case 4: return QStringLiteral("0.0%");
    default: return QString();
    }
  };
  // "#,##0.00" under French settings groups thousands with a space and shows two decimals after a
  // comma.
  EXPECT_EQ(FSheet->Text(1, 1).toStdString(), "1 234,50");
  // The entry of a plain number ignores the display format.
  EXPECT_EQ(FSheet->Entry(1, 1).toStdString(), "1234,5");
  // Dates and percentages are entered as shown.
  FSheet->SetEntry(2, 1, QStringLiteral("15/03/2024"));
  FSheet->SetStyle(2, 1, 3);
  EXPECT_EQ(FSheet->Text(2, 1).toStdString(), "15/03/2024");
  EXPECT_EQ(FSheet->Entry(2, 1).toStdString(), "15/03/2024");
  FSheet->SetEntry(3, 1, QStringLiteral("12,5%"));
  FSheet->SetStyle(3, 1, 4);
  EXPECT_EQ(FSheet->Text(3, 1).toStdString(), "12,5%");
  EXPECT_EQ(FSheet->Entry(3, 1).toStdString(), "12,5%");
  // Entering back the text given for a percentage cell yields the same number, 0.125.
  FSheet->SetEntry(3, 1, FSheet->Entry(3, 1));
  EXPECT_EQ(FSheet->Number(3, 1), 0.125);
}

} // namespace
} // namespace zelvane::sheet

namespace zelvane::sheet {
namespace {

// Unqualified references resolve on the book's first sheet, P, names are found without case, and
// whole columns span rows 1 to kMaxRows.
TEST(References, ResolveText) {
  TWorkspace space;
  TWorkbook& admin = space.AddBook(QStringLiteral("admin.ztw"));
  TSheet& p = admin.AddSheet(QStringLiteral("P"));
  TSheet& t = admin.AddSheet(QStringLiteral("T"));
  TWorkbook& annual = space.AddBook(QStringLiteral("annuel.ztw"));
  TSheet& bilan = annual.AddSheet(QStringLiteral("Bilan"));
  admin.DefineName(QStringLiteral("fiSdr1"), QStringLiteral("P!$B$2:$D$8"));
  struct TCase {
    const char* Text;
    TSheet* Sheet;
    TArea Area;
  };
  const TCase cases[] = {
      {"[admin.ztw]P!$A$1:$F$9", &p, {1, 1, 9, 6}},
      {"T!G4", &t, {4, 7, 4, 7}},
      {"G4", &p, {4, 7, 4, 7}},
      {"fisdr1", &p, {2, 2, 8, 4}},
      {"[annuel.ztw]Bilan!C:D", &bilan, {1, 3, kMaxRows, 4}},
  };
  for (const auto& c : cases) {
    TSheet* sheet = nullptr;
    TArea area;
    ASSERT_TRUE(admin.ResolveReference(QString::fromUtf8(c.Text), sheet, area)) << c.Text;
    EXPECT_EQ(sheet, c.Sheet) << c.Text;
    EXPECT_EQ(area, c.Area) << c.Text;
  }
  // Refused: empty and unfinished texts, an unknown book, an unknown sheet, an undefined name, a
  // function call and a text literal.
  const char* bad[] = {"", "1+", "[tres.ztw]Plan!A1", "Nowhere!A1", "Unknown", "SUM(A1:A3)", "\"A1\""};
  for (const char* text : bad) {
    TSheet* sheet = nullptr;
    TArea area;
    EXPECT_FALSE(admin.ResolveReference(QString::fromUtf8(text), sheet, area)) << text;
  }
}

// A name defined through itself is accepted when defined, and a formula reading it ends with an
// error value when recalculated.
TEST(References, NamesDefinedThroughThemselves) {
  TWorkspace space;
  TWorkbook& book = space.AddBook(QStringLiteral("admin.ztw"));
  TSheet& p = book.AddSheet(QStringLiteral("P"));
  book.DefineName(QStringLiteral("Loop"), QStringLiteral("Loop+1"));
  p.SetFormula(1, 1, QStringLiteral("Loop*2"));
  book.Recalc();
  EXPECT_TRUE(p.Value(1, 1).IsError());
}

} // namespace
} // namespace zelvane::sheet

// Works that spread works of their own over the same threads: every inner work done once, the
// failure of the lowest outer work raised, whatever the number of threads (none waits for a
// thread that waits for it).
TEST(WorkerThreadsTest, WorksInsideWorksAllEnd) {
  using zelvane::sheet::ForEachOnWorkers;
  using zelvane::sheet::SetWorkerThreads;
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    // Each of the 256 pairs of outer and inner index has its own counter, and each counter must
    // end at exactly 1.
    std::vector<std::atomic<int>> done(16 * 16);
    ForEachOnWorkers(16, [&](std::size_t outer) {
      ForEachOnWorkers(16, [&](std::size_t inner) { done[outer * 16 + inner].fetch_add(1); });
    });
    for (const auto& d : done) EXPECT_EQ(d.load(), 1);
    try {
      // Outers 3 to 7 all throw; the error raised must come from outer 3, the lowest, whatever the
      // order the threads finish in.
      ForEachOnWorkers(8, [&](std::size_t outer) {
        ForEachOnWorkers(4, [&](std::size_t inner) {
          if (outer >= 3 && inner == 2) throw std::runtime_error(std::to_string(outer));
        });
      });
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "3");
    }
  }
  SetWorkerThreads(0);
}

// Rounds of a team, each reading what the one before wrote: every round finds the last one whole
// and leaves no work running when it returns, with the kept threads free or all taken by the
// teams' own callers (helpers then come late or never).
TEST(WorkerThreadsTest, TeamRoundsEndWhole) {
  using zelvane::sheet::ForEachOnWorkers;
  using zelvane::sheet::SetWorkerThreads;
  using zelvane::sheet::TWorkerTeam;
  constexpr int kItems = 512, kRounds = 40;
  const auto run = [](int threads) {
    std::vector<std::atomic<int>> values(kItems);
    std::atomic<int> next{0}, wrong{0};
    // Each run builds a team of the given size and plays 40 rounds over 512 shared items.
    TWorkerTeam team(threads);
    for (int r = 0; r < kRounds; ++r) {
      next = 0;
      team.Round([&](int member) {
        // Every member index given to the work must lie in [0, threads).
        if (member < 0 || member >= threads) ++wrong;
        // Items are claimed through one atomic counter, so each is handled once per round
        // whichever members turn up.
        for (int i; (i = next.fetch_add(1)) < kItems;) {
          volatile double x = 1;
          for (int k = 0; k < 200; ++k) x = x * 1.0000001; // long enough for the others to take items
          // An item must still hold the round number written by the previous round; a value
          // already at r + 1 would mean it was handled twice.
          if (values[std::size_t(i)].load() != r) ++wrong;
          values[std::size_t(i)].store(r + 1);
        }
      });
      // Once Round returns, every item must hold r + 1, so no work of that round is still running.
      for (const auto& v : values)
        if (v.load() != r + 1) ++wrong;
    }
    return wrong.load();
  };
  for (const int threads : {1, 2, 4}) {
    SCOPED_TRACE(threads);
    SetWorkerThreads(threads);
    EXPECT_EQ(run(threads), 0);
    std::atomic<int> wrong{0};
    // Six runs started from inside ForEachOnWorkers can keep the worker threads busy as callers of
    // their own teams, and each run must still finish with no errors.
    ForEachOnWorkers(6, [&](std::size_t) { wrong += run(threads); });
    EXPECT_EQ(wrong.load(), 0);
  }
  SetWorkerThreads(0);
}
