// A history year without typed figures shows nothing in its computed rows and no length, in the
// normal and the simplified history; one typed figure brings its totals back, a real zero among
// them, without a circular reference and without an error in any book.
#include "models/tests/ModelDossier.h"
#include "platform/sheet/format/NumberFormat.h"

#include <gtest/gtest.h>

using namespace zelvane::model::test;

namespace {

struct THistory {
  const char* File;
  const char* Box;   // an input of the balance sheet (tangible assets, gross)
  const char* Total; // the total of the fixed assets it goes into
};

class HistoryEmptyYears : public ::testing::TestWithParam<THistory> {};

// What a cell of the history shows, as its number format writes it.
QString Shown(TDossier& d, int row, int column) {
  const TSheet& s = d.History();
  const zelvane::sheet::TCellFormat& f = d.HistoFormat.Styles.Format(s.Style(row, column + 2));
  return FormatValueEx(s.Value(row, column + 2), f.NumberFormat, zelvane::text::FrenchFormatSettings()).Text;
}

TEST_P(HistoryEmptyYears, ComputedRowsShowNothingUntilAFigureIsTyped) {
  const THistory& h = GetParam();
  TDossier d(h.File);
  EXPECT_FALSE(d.Space.FullRecalc().HasCycles());
  const int total = d.RowOfBox(QString::fromLatin1(h.Total));
  const int codes[] = {TDossier::RowOfCode(d.History(), QStringLiteral("442000")), TDossier::RowOfCode(d.History(), QStringLiteral("401000")),
                       TDossier::RowOfCode(d.History(), QStringLiteral("510000")), TDossier::RowOfCode(d.History(), QStringLiteral("708000"))};
  const int months = TDossier::RowOfCode(d.History(), QStringLiteral("18000"));
  TSheet& lengths = d.Sheet(*d.Histo, "hist_codes");
  const int length = TDossier::RowOfCode(lengths, QStringLiteral("23000"));
  for (int column = 1; column <= 3; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(Shown(d, total, column), QString());
    for (int row : codes) EXPECT_EQ(Shown(d, row, column), QString()) << row;
    EXPECT_EQ(Shown(d, months, column), QString());
    // No length and no figures: the year-length advice counts twelve months and names nothing.
    EXPECT_EQ(lengths.Value(length, column + 2).AsNumber(), 12);
    // The hidden helpers keep their numbers.
    EXPECT_TRUE(d.Value(QStringLiteral("909300"), column).IsNumber());
  }
  EXPECT_TRUE(ErrorCells(*d.Histo).empty());

  d.SetBox(QString::fromLatin1(h.Box), 1, 1000);
  EXPECT_FALSE(d.Space.RecalcAll().HasCycles());
  EXPECT_EQ(Shown(d, total, 1), QStringLiteral("1 000"));
  EXPECT_EQ(Shown(d, codes[0], 1), QStringLiteral("1 000"));
  // No turnover in a year of figures: its zero shows.
  EXPECT_EQ(Shown(d, codes[1], 1), QStringLiteral("0"));
  // A year typed without its length: the advice asks for it.
  EXPECT_EQ(lengths.Value(length, 3).AsNumber(), 0);
  for (int column = 2; column <= 3; ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(Shown(d, total, column), QString());
    EXPECT_EQ(lengths.Value(length, column + 2).AsNumber(), 12);
  }
  d.Settle(false);
  for (TWorkbook* book : d.Books()) {
    const std::vector<QString> errors = ErrorCells(*book);
    EXPECT_TRUE(errors.empty()) << book->Name().toStdString() << ": " << (errors.empty() ? std::string() : errors.front().toStdString());
  }
}

INSTANTIATE_TEST_SUITE_P(BothForms, HistoryEmptyYears,
                         ::testing::Values(THistory{"histo.ztw", "AN", "BJ"}, THistory{"histo-s.ztw", "028", "044"}));

} // namespace
