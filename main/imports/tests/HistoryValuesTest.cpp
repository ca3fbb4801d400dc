#include "main/imports/HistoryValues.h"

#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"

#include <gtest/gtest.h>

#include <QMap>

using zelvane::imports::TBookHistoryCells;
using zelvane::imports::THistoryColumnJob;
using zelvane::imports::THistoryValues;
using zelvane::sheet::TArea;
using zelvane::sheet::TBook;
using zelvane::sheet::TValueKind;

namespace {

constexpr int kCodes = 10, kCol = 3;

// A small history-like book: codes in column 10, values in column 3; input cells unlocked,
// totals locked with their formulas.
class HistoryValuesTest : public ::testing::Test {
protected:
  zelvane::text::TFormatSettingsScope French{zelvane::text::FrenchFormatSettings()};
  TBook Book;
  TBookHistoryCells Cells{Book, 1};
  QMap<QString, QString> Source;

  void Row(int row, const char* codes, bool locked = false) {
    Book.SetText(1, row, kCodes, QString::fromUtf8(codes));
    Book.SetSelection(row, kCol, row, kCol);
    Book.SetProtection(locked, false);
  }
  void Total(int row, const char* code, const char* formula) {
    Row(row, code, true);
    Book.SetFormula(1, row, kCol, QString::fromUtf8(formula));
  }
  zelvane::imports::THistoryColumnResult Write(THistoryColumnJob job = {}) {
    job.LastRow = Book.LastRow();
    job.CodeColumn = kCodes;
    job.Column = kCol;
    const auto result = THistoryValues::WriteColumn(Cells, job, [&](const QString& code) { return Source.value(code); });
    Book.Recalc();
    return result;
  }
};

TEST_F(HistoryValuesTest, ValuesAreNumbersReadWithAPointElseText) {
  struct TCase {
    const char* Value;
    TValueKind Kind;
    double Number;
    const char* Text;
  } cases[] = {
      {"1234.5", TValueKind::Number, 1234.5, ""},  {"-7", TValueKind::Number, -7, ""},
      {"1,5", TValueKind::Text, 0, "1,5"},         {"Unknown", TValueKind::Text, 0, "Unknown"},
      {"1e999", TValueKind::Text, 0, "1e999"},     {"=A1", TValueKind::Text, 0, "=A1"},
      {"+SUM(A1:A2)", TValueKind::Text, 0, "+SUM(A1:A2)"},
  };
  int row = 20;
  for (const TCase& c : cases) {
    const QString code = QStringLiteral("C%1").arg(row);
    Row(row, code.toUtf8().constData());
    Source[code] = QString::fromUtf8(c.Value);
    ++row;
  }
  Write();
  row = 20;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Value);
    const auto value = Book.Value(1, row, kCol);
    EXPECT_EQ(value.Kind(), c.Kind);
    EXPECT_TRUE(Book.Formula(1, row, kCol).isEmpty());
    if (c.Kind == TValueKind::Number)
      EXPECT_DOUBLE_EQ(Book.Number(1, row, kCol), c.Number);
    else
      EXPECT_EQ(Book.Text(1, row, kCol), QString::fromUtf8(c.Text));
    ++row;
  }
}

TEST_F(HistoryValuesTest, CodesWordsMissingValuesAndSkippedRows) {
  Row(20, "AA/ AB");     // AA missing: 0, then AB
  Row(21, "-41");        // kept as text
  Row(22, "AC");         // "n.d."
  Row(23, "AD", true);   // locked, missing: untouched
  Row(24, "Div1000");    // never written by the loop
  Row(25, "AE//AF");     // empty word skipped
  Row(26, "AG");         // missing: 0 replaces an older figure
  Book.SetNumber(1, 23, kCol, 5);
  Book.SetNumber(1, 24, kCol, 9);
  Book.SetNumber(1, 26, kCol, 8);
  Source = {{"AB", "12"}, {"-41", "01"}, {"AC", "n.d."}, {"Div1000", "99"}, {"AF", "3"}};
  const auto result = Write();
  EXPECT_EQ(Book.Number(1, 20, kCol), 12);
  EXPECT_EQ(Book.Value(1, 21, kCol).Kind(), TValueKind::Text);
  EXPECT_EQ(Book.Text(1, 21, kCol), QStringLiteral("01"));
  EXPECT_EQ(Book.Value(1, 22, kCol).Kind(), TValueKind::Number);
  EXPECT_EQ(Book.Number(1, 22, kCol), 0);
  EXPECT_EQ(Book.Number(1, 23, kCol), 5);
  EXPECT_EQ(Book.Number(1, 24, kCol), 9);
  EXPECT_EQ(Book.Number(1, 25, kCol), 3);
  EXPECT_EQ(Book.Number(1, 26, kCol), 0);
  EXPECT_EQ(result.Written, 3);

  // Without zeros for missing values (the import family), a missing value leaves the cell.
  Book.SetNumber(1, 26, kCol, 8);
  THistoryColumnJob job;
  job.ZeroMissing = false;
  Write(job);
  EXPECT_EQ(Book.Number(1, 26, kCol), 8);
}

// Totals come before their detail rows; they are judged once every detail is written.
TEST_F(HistoryValuesTest, LockedTotalsTakeTheValueOnlyWhileTheyComputeZero) {
  Total(20, "TAN", "SUM(C21:C22)"); // details given: keeps its formula
  Row(21, "DA1");
  Row(22, "DA2");
  Total(23, "TBN", "SUM(C24:C25)"); // details missing: computes 0, takes the source's figure
  Row(24, "DB1");
  Row(25, "DB2");
  Total(26, "TC", "C21*2");        // locked, two letters: never filled
  Total(27, "TDN", "C24");         // source says 0: nothing
  Total(28, "TEN", "C25");         // no number: skipped, the load goes on
  Row(29, "LAST");
  Source = {{"TAN", "100"}, {"DA1", "40"}, {"DA2", "60"}, {"TBN", "55.5"}, {"TC", "7"},
            {"TDN", "0"},   {"TEN", "abc"}, {"LAST", "1"}};
  const auto result = Write();
  EXPECT_FALSE(Book.Formula(1, 20, kCol).isEmpty());
  EXPECT_EQ(Book.Number(1, 20, kCol), 100);
  EXPECT_TRUE(Book.Formula(1, 23, kCol).isEmpty());
  EXPECT_EQ(Book.Number(1, 23, kCol), 55.5);
  EXPECT_FALSE(Book.CellFormat(1, 23, kCol).Locked);
  EXPECT_EQ(Book.Number(1, 26, kCol), 80);
  EXPECT_FALSE(Book.Formula(1, 27, kCol).isEmpty());
  EXPECT_FALSE(Book.Formula(1, 28, kCol).isEmpty());
  EXPECT_EQ(Book.Number(1, 29, kCol), 1);
  EXPECT_EQ(result.Totals, 1);
  EXPECT_EQ(result.NotNumbers, 1);
}

TEST_F(HistoryValuesTest, BlanksStrippedOnRequest) {
  Row(20, "AA");
  Source = {{"AA", "1 234 567"}};
  THistoryColumnJob job;
  job.StripBlanks = true;
  Write(job);
  EXPECT_EQ(Book.Number(1, 20, kCol), 1234567);
}

} // namespace
