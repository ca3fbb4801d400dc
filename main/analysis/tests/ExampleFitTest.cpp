// The column fitting of the forecast, treasury, annual and valuation windows on the normal example
// dossier: every figure of a shown row shows whole (no "#"), every label its row shows runs over no
// figure, as measured with the view's font, and no row of codes is shown.
#include "main/analysis/ColumnFitting.h"
#include "main/analysis/RowMasking.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/FormatSettings.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zelvane::analysis {
namespace {

// The width a cell's text takes, by the fitting of that one cell with the view's font metrics.
int Needed(sheet::TBook& book, int row, int col) {
  const int kept = book.ColWidthTwips(col);
  book.AutoFitCols(row, col, row, col);
  const int needed = book.ColWidthTwips(col);
  book.SetColWidthTwips(col, col, kept);
  return needed;
}

// "Sheet!row:col text" of each shown figure (or heading, down to row `headings`) from column
// `firstData` on wider than its column, and
// of each label (column 1) wider than its column and the empty frozen cells after it; a label wider
// than `labelMost` (half the window, the most the labels get) needs that much room.
QStringList CutCells(sheet::TBook& book, int firstData, int headings, bool labels, int labelMost) {
  QStringList cut;
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r)) continue;
    for (int c = 1; c <= std::min(book.LastCol(), 44); ++c) {
      if (book.ColHidden(c) || book.Text(r, c).isEmpty()) continue;
      int room = book.ColWidthTwips(c);
      if (c == 1 && labels) {
        for (int next = 2; next <= book.FixedCols() && book.Text(r, next).isEmpty(); ++next) room += book.ColWidthTwips(next);
      } else if (c < firstData || (std::abs(book.Type(r, c)) != 1 && r > headings)) {
        continue;
      }
      const int needed = c == 1 && labels ? std::min(Needed(book, r, c), labelMost) : Needed(book, r, c);
      if (needed > room + 15)
        cut << QStringLiteral("%1!%2:%3 %4").arg(book.SheetName(book.Sheet())).arg(r).arg(c).arg(book.Text(r, c));
    }
  }
  return cut;
}

class ExampleFit : public app::shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    app::shelltest::EnsureApplication();
    const QString example = test::NormalExample();
    if (example.isEmpty()) GTEST_SKIP() << "examples not built";
    ASSERT_TRUE(test::OpenExample(example));
    MaskingThreshold() = 0;
    for (const dossier::TMaskedBook& m : dossier::kMaskedBooks) ApplyRowMaskingToBook(m.Kind, m.Sheet, m.LevelColumn);
  }
  void TearDown() override {
    shared::ReleaseBooks();
    dossier::SetDossierServices(nullptr);
    TShellTest::TearDown();
  }
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
};

// The windows of a 1366-pixel screen: the fit of each kind, then every shown cell against its room.
TEST_F(ExampleFit, EveryFigureAndLabelOfTheForecastTreasuryAndValuationWindowsShowsWhole) {
  struct Case {
    int Kind, Book, Sheet; // sheet 0: every sheet
    const char* Range;     // the figures' range
  };
  for (const Case c : {Case{shared::ckComponents, shared::biDecision, 1, "CA_MAXS_COL"},
                       Case{shared::ckGeneralFactors, shared::biDecision, 3, "FG_MAXS_COL"},
                       Case{shared::ckAnnual, shared::biAnnual, 1, "MAXS_COL"}, Case{shared::ckTreasury, shared::biTreasury, 1, "MAXS_COL"},
                       Case{shared::ckValuation, shared::biValuation, 0, ""}}) {
    SCOPED_TRACE(c.Kind);
    sheet::TBook* book = shared::Books()[c.Book].get();
    ASSERT_TRUE(book);
    sheet::view::TBookView view;
    view.resize(1085, 600);
    view.Attach(book);
    view.SetSheet(std::max(1, c.Sheet));
    TFitContext context;
    context.HistoryModule = context.ForecastModule = true;
    context.ClientWidth = context.ControlWidth = 1085;
    context.ScreenWidth = 1366;
    FitKindColumns(c.Kind, view, context);
    for (int s = std::max(1, c.Sheet); s <= (c.Sheet ? c.Sheet : book->NumSheets()); ++s) {
      book->SetSheet(s);
      if (c.Sheet) EXPECT_TRUE(book->RowHidden(book->LastRow())) << "the row of column codes is shown";
      int first = 1, headings = 0; // the valuation's figures wherever they stand
      if (c.Sheet) {
        book->SetSelection(QString::fromLatin1(c.Range));
        first = std::max(2, book->SelStartCol());
        headings = book->SelStartRow();
      }
      const int half = int(542LL * book->RangeRect(1, 1, 1, 8).Width / std::max(1, view.RangeWidthPixels(1, 8)));
      EXPECT_EQ(CutCells(*book, first, headings, c.Sheet != 0, half).join(u'\n').toStdString(), "");
    }
  }
}

} // namespace
} // namespace zelvane::analysis
