// The column fitting of the forecast, treasury, annual and valuation windows on the normal example
// dossier: every figure of a shown row shows whole (no "#"), every label its row shows whole (on one
// line or wrapped in its row), as measured with the view's font, and no row of codes is shown.
#include "main/analysis/ColumnFitting.h"
#include "main/analysis/RowMasking.h"
#include "main/analysis/ValuationSheets.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/FormatSettings.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetricsF>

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

// A cell's font at 1440 pixels per inch: its pixels are twips.
QFont FontOf(const sheet::TCellFormat& format) {
  QFont font(format.Font.Name);
  font.setPixelSize(format.Font.SizeTwips);
  font.setBold(format.Font.Bold);
  font.setItalic(format.Font.Italic);
  return font;
}

// Whether a wrapped label's lines fit its row, as Qt breaks them in the cell less its margins.
bool WrapsWithinRow(sheet::TBook& book, int row) {
  const sheet::TCellFormat format = book.CellFormat(book.Sheet(), row, 1);
  if (!format.WrapText) return false;
  const QFontMetricsF metrics(FontOf(format));
  const QRectF box(0, 0, book.ColWidthTwips(1) - 75, 1e7);
  return metrics.boundingRect(box, Qt::TextWordWrap, book.Text(row, 1)).height() <= book.RowHeight(row);
}

// "Sheet!row:col text" of each shown figure (or heading, down to row `headings`) from column
// `firstData` on wider than its column, of each text whose row is lower than its font's ascent, and of each label (column 1) that neither shows whole on
// one line (its column and the empty frozen cells after it) nor wraps within its row's height.
QStringList CutCells(sheet::TBook& book, int firstData, int headings, bool labels) {
  QStringList cut;
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r)) continue;
    for (int c = 1; c <= std::min(book.LastCol(), 44); ++c) {
      if (book.ColHidden(c) || book.Text(r, c).isEmpty()) continue;
      if (QFontMetricsF(FontOf(book.CellFormat(book.Sheet(), r, c))).ascent() > book.RowHeight(r))
        cut << QStringLiteral("%1!%2:%3 %4 (height)").arg(book.SheetName(book.Sheet())).arg(r).arg(c).arg(book.Text(r, c));
      int room = book.ColWidthTwips(c);
      const bool label = c == 1 && labels;
      if (label) {
        for (int next = 2; next <= book.FixedCols() && book.Text(r, next).isEmpty(); ++next) room += book.ColWidthTwips(next);
      } else if (c < firstData || (std::abs(book.Type(r, c)) != 1 && r > headings)) {
        continue;
      }
      if (Needed(book, r, c) > room + 15 && !(label && WrapsWithinRow(book, r)))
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

// The fit of a window `width` pixels wide on a 1366-pixel screen.
void FitAt(sheet::view::TBookView& view, int kind, int width) {
  view.resize(width, 600);
  TFitContext context;
  context.HistoryModule = context.ForecastModule = true;
  context.ClientWidth = context.ControlWidth = width;
  context.ScreenWidth = 1366;
  FitKindColumns(kind, view, context);
}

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
    view.Attach(book);
    view.SetSheet(std::max(1, c.Sheet));
    FitAt(view, c.Kind, 1085);
    if (!c.Sheet) { // the valuation sheets the window shows, masked and their rows sized as after a recalculation
      app::BuildEvaluationSheetTable(*book);
      ApplyEvaluationRowMasking(*book, 0);
      ApplyEvaluationRowHeights(*book);
    }
    if (!c.Sheet) EXPECT_TRUE(app::FindEvaluationSheet(shared::FindSheetIndexNoCase(book, QStringLiteral("CCEF"))));
    for (int s = std::max(1, c.Sheet); s <= (c.Sheet ? c.Sheet : book->NumSheets()); ++s) {
      book->SetSheet(s);
      if (c.Sheet || app::FindEvaluationSheet(s))
        EXPECT_TRUE(book->RowHidden(book->LastRow())) << "the row of column codes is shown on " << book->SheetName(s).toStdString();
      int first = 1, headings = 0; // the valuation's figures wherever they stand
      if (c.Sheet) {
        book->SetSelection(QString::fromLatin1(c.Range));
        first = std::max(2, book->SelStartCol());
        headings = book->SelStartRow();
      }
      EXPECT_EQ(CutCells(*book, first, headings, c.Sheet != 0).join(u'\n').toStdString(), "");
    }
  }
}

// A window made narrow wraps more labels; wide again, every row is back to the height it had.
TEST_F(ExampleFit, RowsTakeBackTheirHeightWhenTheWindowWidensAgain) {
  app::ApplyAllRowHeights();
  for (const auto [kind, sheet] : {std::pair{shared::ckComponents, 1}, std::pair{shared::ckGeneralFactors, 3}}) {
    SCOPED_TRACE(kind);
    sheet::TBook* book = shared::Books()[shared::biDecision].get();
    sheet::view::TBookView view;
    view.Attach(book);
    view.SetSheet(sheet);
    auto heights = [&] {
      QList<int> all;
      book->SetSheet(sheet);
      for (int r = 1; r <= book->LastRow(); ++r) all << book->RowHeight(r);
      return all;
    };
    FitAt(view, kind, 1085);
    const QList<int> wide = heights();
    FitAt(view, kind, 300);
    EXPECT_NE(heights(), wide) << "the narrow window wraps more labels";
    FitAt(view, kind, 1085);
    EXPECT_EQ(heights(), wide);
  }
}

// The forecast's turnover reminder is the components' turnover of each column, and a history year
// left empty leaves its annual column empty (no "0").
TEST_F(ExampleFit, ForecastReminderAndAnEmptyYearShowWhatTheirSourcesHold) {
  sheet::TBook* decision = shared::Books()[shared::biDecision].get();
  decision->SetSheet(1);
  const int turnover = shared::FindCodeRow(decision, QStringLiteral("310000"));
  decision->SetSheet(3);
  const int reminder = shared::FindCodeRow(decision, QStringLiteral("710000"));
  ASSERT_GT(turnover * reminder, 0);
  for (int col : {3, 5, 7}) {
    EXPECT_GT(decision->Number(3, reminder, col), 0) << col;
    EXPECT_EQ(decision->Number(3, reminder, col), decision->Number(1, turnover, col)) << col;
  }

  sheet::TBook* history = shared::Books()[shared::biHistory].get();
  history->SetSheet(1);
  for (int r = 16; r < history->LastRow(); ++r) // the N-2 year's typed figures and date
    if (const QString e = history->Entry(1, r, 3); !e.isEmpty() && !e.startsWith(u'=')) history->SetEntry(1, r, 3, QString());
  dossier::DossierServices().Recalculate();
  sheet::TBook* annual = shared::Books()[shared::biAnnual].get();
  annual->SetSheet(1);
  int figures = 0;
  QStringList shown;
  for (int r = 18; r < annual->LastRow(); ++r) {
    if (annual->RowHidden(r)) continue;
    if (!annual->Text(r, 4).isEmpty()) shown << QStringLiteral("%1 %2").arg(annual->Text(r, 1), annual->Text(r, 4));
    figures += !annual->Text(r, 6).isEmpty();
  }
  EXPECT_EQ(shown.join(u'\n').toStdString(), "");
  EXPECT_GT(figures, 20) << "the N-1 year keeps its figures";
}

} // namespace
} // namespace zelvane::analysis
