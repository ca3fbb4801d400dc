#include "main/shell/document/CellEntry.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

using namespace zelvane;
using namespace zelvane::app;

namespace {

TEntryCell Amount(int kind = shared::ckHistory) {
  TEntryCell cell;
  cell.Kind = kind;
  cell.Row = 40;
  cell.Col = 3;
  cell.Type = 1;
  cell.HistoryDateRow = 12;
  return cell;
}

} // namespace

TEST(CellEntry, EntriesAreCheckedAndRewritten) {
  struct TCase {
    const char* what;
    TEntryCell cell;
    const char* typed;
    bool accepted;
    const char* stored;  // the text after the check
    const char* message; // part of the message, "" none
  };
  TEntryCell formula = Amount();
  formula.Type = -1;
  TEntryCell lockedFormula = formula;
  lockedFormula.Locked = true;
  TEntryCell dateRow = Amount();
  dateRow.Type = 2;
  dateRow.Row = 12;
  TEntryCell belowDateRow = dateRow;
  belowDateRow.Row = 13;
  TEntryCell components = Amount(shared::ckComponents);
  components.Type = 0;
  components.Row = 27;
  TEntryCell componentsBelow = components;
  componentsBelow.Row = 28;
  const TCase cases[] = {
      {"decimal point", Amount(), "12.5", true, "12,5", ""},
      {"locale separator", Amount(), "12,5", true, "12,5", ""},
      {"percent", Amount(), "5.5%", true, "5,5%", ""},
      {"negative with exponent", Amount(), "-1.5e3", true, "-1,5e3", ""},
      {"letter inside", Amount(), "12a4", false, "12a4", "Modifiez le caractère n° 3 : \"a\""},
      {"percent before the letter", Amount(), "%1x", false, "%1x", "n° 2 : \"1\""},
      {"minus alone", Amount(), "-", false, "-", "vous devez d'abord taper '='"},
      {"blank amount", Amount(), "  ", true, "0", ""},
      {"blank unlocked formula", formula, "", true, "0", ""},
      {"blank locked formula", lockedFormula, "", false, "", "n° 1"},
      {"formula", Amount(), "=A1*2", true, "=A1*2", ""},
      {"text on the date row", dateRow, "31 décembre", true, "31 décembre", ""},
      {"text below the date row", belowDateRow, "31 décembre", false, "31 décembre", "n° 4 : \"d\""},
      {"components heading rows", components, "Produit A", true, "Produit A", ""},
      {"components below", componentsBelow, "Produit A", false, "Produit A", "n° 1"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    QString text = QString::fromUtf8(c.typed);
    const TEntryResult r = CheckCellEntry(c.cell, text, u',', false);
    EXPECT_EQ(r.Accepted, c.accepted);
    EXPECT_EQ(text, QString::fromUtf8(c.stored));
    if (*c.message) EXPECT_TRUE(r.Message.contains(QString::fromUtf8(c.message))) << r.Message.toStdString();
    else EXPECT_TRUE(r.Message.isEmpty()) << r.Message.toStdString();
  }
  QString anything = "n'importe quoi";
  EXPECT_TRUE(CheckCellEntry(Amount(), anything, u',', true).Accepted); // developer mode
  QString english = "12.5";
  CheckCellEntry(Amount(), english, u'.', false);
  EXPECT_EQ(english, "12.5");
}

TEST(CellEntry, ComparablesRowsBeyond255) {
  sheet::TBook book;
  book.SetSheetName(1, "TransactionsComparables");
  book.SetText(300, 9, "4000");
  book.SetText(310, 9, "15000");
  book.SetText(320, 9, "116000-1000");
  for (const auto& [row, col, allowed] : {std::tuple{305, 2, true}, std::tuple{310, 3, true}, std::tuple{311, 2, false},
                                          std::tuple{305, 4, false}, std::tuple{320, 2, true}, std::tuple{299, 2, false}}) {
    book.SetActiveCell(row, col);
    TEntryCell cell = EntryCellOf(book, shared::ckValuation, 0);
    QString text = "Société X";
    EXPECT_EQ(CheckCellEntry(cell, text, u',', false).Accepted, allowed) << row << "/" << col;
  }
}

TEST(CellEntry, KeysClearAmountCellsOnly) {
  TEntryCell cell = Amount();
  EXPECT_TRUE(KeyClearsToZero(cell));
  cell.Type = -1;
  EXPECT_TRUE(KeyClearsToZero(cell));
  cell.Locked = true;
  EXPECT_FALSE(KeyClearsToZero(cell));
  cell.Type = 2;
  cell.Locked = false;
  EXPECT_FALSE(KeyClearsToZero(cell));
}

// Closing dates typed out of the years' order (N-2, N-1, N from left to right) are named.
TEST(CellEntry, ClosingDatesOutOfOrderAreNamed) {
  sheet::TBook book;
  struct TCase {
    const char* Dates[3]; // columns 3 to 5 before the entry
    int Col;
    const char* Typed;
    const char* Named; // part of the warning, "" none
  };
  const TCase cases[] = {
      {{"31/12/2022", "31/12/2023", ""}, 5, "31/12/2024", ""},
      {{"", "", ""}, 3, "31/12/2024", ""},
      {{"31/12/2024", "", ""}, 4, "31/12/2023", "colonne N-1 (31/12/2023) ne suit pas celle de la colonne N-2 (31/12/2024)"},
      {{"31/12/2022", "31/12/2023", "31/12/2024"}, 4, "31/12/2024", "colonne N (31/12/2024) ne suit pas celle de la colonne N-1"},
      {{"", "31/12/2023", "31/12/2024"}, 3, "31/12/2023", "colonne N-1 (31/12/2023)"},
      {{"31/12/2022", "fin 2023", "31/12/2024"}, 5, "31/12/2024", ""},
  };
  for (const TCase& c : cases) {
    for (int col = 3; col <= 5; ++col) book.SetEntry(17, col, QString::fromUtf8(c.Dates[col - 3]));
    const QString warning = ClosingDatesOrderWarning(book, 17, c.Col, QString::fromUtf8(c.Typed));
    if (*c.Named) EXPECT_TRUE(warning.contains(QString::fromUtf8(c.Named))) << c.Typed << ": " << warning.toStdString();
    else EXPECT_TRUE(warning.isEmpty()) << c.Typed << ": " << warning.toStdString();
  }
}
