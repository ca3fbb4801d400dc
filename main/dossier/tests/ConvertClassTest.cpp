#include "main/dossier/ConvertClass.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"

#include <gtest/gtest.h>
#include <memory>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

// Column codes (columns A, B, …) and row codes (rows 1, 2, …) of a sheet laid out as the models
// are: column codes in the last used row, row codes in the last used column; "" has no code.
struct TLayout {
  QStringList Columns;
  QStringList Rows;
};

// B "3000", C "4000", D "10000", E "5000" (out of order), F "3000" again; code column G.
// Rows 2–12 121000 to 131000, 13 an 11-digit code, 14 a code with "-"; code row 15.
TLayout Before() {
  TLayout l{{"", "3000", "4000", "10000", "5000", "3000"}, {""}};
  for (int code = 121000; code <= 131000; code += 1000) l.Rows << QString::number(code);
  l.Rows << "10010004220" << "66000-4000";
  return l;
}

// The same models after a column (3500) was inserted before C, and before row 12 a row without a
// code and a row 130500.
TLayout After() {
  TLayout l{{"", "3000", "3500", "4000", "10000", "5000", "3000"}, {""}};
  for (int code = 121000; code <= 130000; code += 1000) l.Rows << QString::number(code);
  l.Rows << "" << "130500" << "131000" << "10010004220" << "66000-4000";
  return l;
}

void LayOut(sheet::TBook& book, int sheet, const TLayout& layout) {
  const int lastRow = int(layout.Rows.size()) + 1, lastCol = int(layout.Columns.size()) + 1;
  for (int c = 1; c < lastCol; ++c)
    if (!layout.Columns[c - 1].isEmpty()) book.SetText(sheet, lastRow, c, layout.Columns[c - 1]);
  for (int r = 1; r < lastRow; ++r) {
    const QString code = layout.Rows[r - 1];
    if (code.isEmpty()) continue;
    bool number = false;
    const double value = code.toDouble(&number);
    // Codes are numbers in most models; the 11-digit one as a number too.
    if (number) book.SetNumber(sheet, r, lastCol, value);
    else book.SetText(sheet, r, lastCol, code);
  }
  book.SetText(sheet, lastRow, lastCol, "codes");
}

// The dossier's books, every sheet laid out alike; slot 2 ("decis.ztw") stays empty.
struct TDossierBooks {
  explicit TDossierBooks(const TLayout& layout) {
    const std::pair<const char*, QStringList> books[] = {
        {"admin.ztw", {"Param"}},        {"histo.ztw", {"Hist.zelvane", "Param sav"}},
        {"annuel.ztw", {"Bilan"}},       {"tres.ztw", {"Trésorerie"}},
        {"eval.ztw", {"Valeur"}},        {"trevix.ztw", {"Vue"}},
        {"personnel.ztw", {"Effectifs"}}};
    for (const auto& [name, sheets] : books) {
      auto book = std::make_unique<sheet::TBook>(Space, QString::fromLatin1(name));
      book->InsertSheets(2, int(sheets.size()) - 1);
      for (int s = 1; s <= sheets.size(); ++s) {
        book->SetSheetName(s, sheets[s - 1]);
        LayOut(*book, s, layout);
      }
      const int slot = TConvertClass::SlotOfBookName(QString::fromLatin1(name));
      Convert.SetBook(slot, book.get());
      Books.push_back(std::move(book));
    }
    Convert.SetCurrent(Books[1].get(), 1); // the history sheet
  }
  std::shared_ptr<sheet::TWorkspace> Space = std::make_shared<sheet::TWorkspace>();
  std::vector<std::unique_ptr<sheet::TBook>> Books;
  TConvertClass Convert;
};

} // namespace

TEST(ConvertClass, ReferencesFollowTheirCodesWhenTheModelsMove) {
  struct TCase {
    const char* formula; // as the engine gives it, on the history sheet
    const char* codes;
    const char* moved; // read back once rows and columns were inserted
  };
  const TCase cases[] = {
      {"C12", "CELL(4000:131000)", "D14"},
      {"$C$12*2", "CELL(4000:131000)*2", "D14*2"},
      {"ROUND(C12,2)", "ROUND(CELL(4000:131000),2)", "ROUND(D14,2)"},
      {"SUM(C5:C9)", "SUM(CELL(4000:124000):CELL(4000:128000))", "SUM(D5:D9)"},
      {"Param sav!B2+1", "Param sav!CELL(3000:121000)+1", "Param sav!B2+1"},
      // Both ends of a range keep the book and sheet written before the first.
      {"SUM([annuel.ztw]Bilan!C5:C12)", "SUM([annuel.ztw]Bilan!CELL(4000:124000):CELL(4000:131000))", "SUM([annuel.ztw]Bilan!D5:D14)"},
      {"[annuel.ztw]Bilan!A5:C9", "[annuel.ztw]Bilan!A5:CELL(4000:128000)", "[annuel.ztw]Bilan!A5:D9"},
      {"[tres.ztw]Trésorerie!D13", "[tres.ztw]Trésorerie!CELL(10000:10010004220)", "[tres.ztw]Trésorerie!E15"},
      {"IF(B14>0,\"C12\",E3)", "IF(CELL(3000:66000-4000)>0,\"C12\",CELL(5000:122000))", "IF(B16>0,\"C12\",F3)"},
      // Slots 5 to 7 are the valuation, vendor-view and personnel books.
      {"[eval.ztw]Valeur!C12", "[eval.ztw]Valeur!CELL(4000:131000)", "[eval.ztw]Valeur!D14"},
      {"[trevix.ztw]Vue!C12-[personnel.ztw]Effectifs!E2", "[trevix.ztw]Vue!CELL(4000:131000)-[personnel.ztw]Effectifs!CELL(5000:121000)",
       "[trevix.ztw]Vue!D14-[personnel.ztw]Effectifs!F2"},
      // Copied unchanged: names, cells without codes (column A, row 1), the code row and column,
      // a column whose code is not unique (F), whole rows and columns, unknown sheets and books, an
      // empty slot.
      {"TOTAL*A12+C1", "TOTAL*A12+C1", "TOTAL*A12+C1"},
      {"C15+G3+F3", "C15+G3+F3", "C15+G3+F3"},
      {"SUM(3:5)+SUM(C:C)", "SUM(3:5)+SUM(C:C)", "SUM(3:5)+SUM(C:C)"},
      {"Bilan!C12", "Bilan!C12", "Bilan!C12"},
      {"[autre.xlsx]Feuil1!C12", "[autre.xlsx]Feuil1!C12", "[autre.xlsx]Feuil1!C12"},
      {"[decis.ztw]Prev!C12", "[decis.ztw]Prev!C12", "[decis.ztw]Prev!C12"},
  };
  TDossierBooks before(Before()), after(After());
  for (const TCase& c : cases) {
    const QString formula = QString::fromUtf8(c.formula);
    const QString codes = before.Convert.FormulaToCodes(formula);
    EXPECT_EQ(codes, QString::fromUtf8(c.codes)) << c.formula;
    EXPECT_EQ(before.Convert.FormulaToRefs(codes), QString(formula).remove(u'$')) << c.formula;
    EXPECT_TRUE(before.Convert.Unresolved().isEmpty()) << c.formula;
    const QString moved = after.Convert.FormulaToRefs(codes);
    EXPECT_EQ(moved, QString::fromUtf8(c.moved)) << c.formula;
    EXPECT_NO_THROW(after.Books[1]->SetFormula(1, 1, moved)) << c.formula; // the engine takes it
  }
}

TEST(ConvertClass, CodesThatFindNoCellBecomeReferenceErrors) {
  struct TCase {
    const char* codes;
    const char* refs;
    QStringList unresolved;
  };
  const TCase cases[] = {
      {"CELL(4001:131000)+1", "#REF!+1", {"CELL(4001:131000)"}}, // no such column code: no neighbour
      {"CELL(4000:131500)", "#REF!", {"CELL(4000:131500)"}},
      {"CELL(:131000)", "#REF!", {"CELL(:131000)"}},
      {"Inconnue!CELL(4000:131000)", "#REF!", {"Inconnue!CELL(4000:131000)"}},
      {"[decis.ztw]Prev!CELL(4000:131000)*2", "#REF!*2", {"[decis.ztw]Prev!CELL(4000:131000)"}}, // empty slot
      {"SUM([annuel.ztw]Bilan!CELL(4000:124000):CELL(4001:128000))", "SUM(#REF!)",
       {"[annuel.ztw]Bilan!CELL(4000:124000):CELL(4001:128000)"}},
      {"CELL(3000:121000)+CELL(9:9)", "B2+#REF!", {"CELL(9:9)"}},
      {"[annuel.ztw]Bilan!A5:CELL(4001:1)", "#REF!", {"[annuel.ztw]Bilan!A5:CELL(4001:1)"}},
      // Books no slot names are left as they are; so is the worksheet function of that name.
      {"[autre.xlsx]Feuil1!CELL(4000:131000)", "[autre.xlsx]Feuil1!CELL(4000:131000)", {}},
      {"CELL(\"width\",CELL(4000:131000))", "CELL(\"width\",C12)", {}},
      {"\"CELL(4000:131000)\"", "\"CELL(4000:131000)\"", {}},
  };
  TDossierBooks books(Before());
  for (const TCase& c : cases) {
    const QString refs = books.Convert.FormulaToRefs(QString::fromUtf8(c.codes));
    EXPECT_EQ(refs, QString::fromUtf8(c.refs)) << c.codes;
    EXPECT_EQ(books.Convert.Unresolved(), c.unresolved) << c.codes;
    if (!refs.contains(QStringLiteral("CELL("))) EXPECT_NO_THROW(books.Books[1]->SetFormula(1, 1, refs)) << c.codes;
  }
  // Without a current book nothing unqualified can be found.
  books.Convert.SetCurrent(nullptr, 1);
  EXPECT_EQ(books.Convert.FormulaToRefs("CELL(4000:131000)"), QStringLiteral("#REF!"));
  EXPECT_EQ(books.Convert.FormulaToCodes("C12"), QStringLiteral("C12"));
  // A text the engine could not have written is handed back as it is.
  EXPECT_EQ(books.Convert.FormulaToRefs("CELL(4000:131000)+\"x"), QStringLiteral("CELL(4000:131000)+\"x"));
}

TEST(ConvertClass, CodesCompareAsNumbersOfAnyLength) {
  struct TCase {
    const char* a;
    const char* b;
    int sign;
  };
  const TCase cases[] = {
      {"3000", "4000", -1},   {"4000", "10000", -1},  {"131000", "132000", -1},
      {"3000", "3000", 0},    {"007", "7", 0},        {"", "0", 0},
      {"10010004230", "10010004220", 1},              {"10010004220", "9999999999", 1}, // beyond 32 bits
      {"99999999999999999999", "99999999999999999998", 1},                            // beyond 64 bits
      {"3000", "3000-1", -1}, {"66000-4000", "66000-3000", 1},
  };
  for (const TCase& c : cases) {
    const int ab = TConvertClass::CompareCodes(c.a, c.b), ba = TConvertClass::CompareCodes(c.b, c.a);
    EXPECT_EQ((ab > 0) - (ab < 0), c.sign) << c.a << " " << c.b;
    EXPECT_EQ((ba > 0) - (ba < 0), -c.sign) << c.b << " " << c.a;
  }
}

TEST(ConvertClass, ColumnLettersAndBookSlots) {
  const std::pair<int, const char*> letters[] = {{1, "A"},    {26, "Z"},    {27, "AA"},    {52, "AZ"}, {53, "BA"},
                                                 {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {0, ""},   {-3, ""}};
  for (const auto& [column, text] : letters) EXPECT_EQ(TConvertClass::ColumnLetters(column), QString::fromLatin1(text)) << column;

  const std::pair<const char*, int> bookSlots[] = {
      {"admin.ztw", 0}, {"histo.ztw", 1},  {"decis.ztw", 2},  {"annuel.ztw", 3}, {"tres.ztw", 4},     {"eval.ztw", 5},
      {"trevix.ztw", 6}, {"personnel.ztw", 7}, {"", -1},      {"ANNUEL.ZTW", -1}, {"autre.xlsx", -1}};
  for (const auto& [name, slot] : bookSlots) EXPECT_EQ(TConvertClass::SlotOfBookName(QString::fromLatin1(name)), slot) << name;
}
