// The annual accounts of an imported dossier and the first entries of a new one: every period with
// figures shown whole, no column moved under the mouse, the inputs shown in their cells.
#include "main/app/tests/SheetViewsFixture.h"

namespace sheetviews {

// Whether the annual column holds a figure (a number other than zero or a text) in a shown row
// below the title rows.
bool HoldsAFigure(sheet::TBook& book, int col, int firstRow, int lastRow) {
  for (int r = firstRow; r <= lastRow; ++r) {
    if (book.RowHidden(r)) continue;
    const sheet::TValue v = book.Value(r, col);
    if ((v.IsNumber() && v.AsNumber() != 0) || (v.IsText() && !v.AsText().trimmed().isEmpty())) return true;
  }
  return false;
}

// A dossier of two history years imported from its tax returns: the annual accounts show its two
// years and the forecast periods with figures, whole, in the window; the empty first period is not
// on screen.
TEST_F(SheetViews, AnnualAccountsShowEachPeriodWithFiguresWholeAndNoEmptyOne) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_FALSE(imported.empty());
  ASSERT_FALSE(imported.front().File.isEmpty());
  ASSERT_EQ(imported.front().Years, 2);
  ASSERT_TRUE(Open(imported.front().File));
  app::TMDIChildForm* window = ShowKind(shared::ckAnnual);
  ASSERT_TRUE(window);
  Shot(*FMain, QStringLiteral("h74s-annual-two-years"));
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  ASSERT_EQ(view.Sheet(), 1);
  const int first = view.FixedRows() + 1, last = view.MaxRow();
  int shown = 0, lastShown = 0;
  for (int col = 4; col <= 14; col += 2) {
    SCOPED_TRACE(col);
    const bool figure = HoldsAFigure(book, col, first, last);
    EXPECT_EQ(book.ColHidden(col), !figure);
    if (!figure) EXPECT_TRUE(book.ColHidden(col + 1)) << "its share goes with it";
    if (!book.ColHidden(col)) ++shown, lastShown = col + 1;
  }
  EXPECT_TRUE(book.ColHidden(4)) << "the year without accounts";
  EXPECT_GE(shown, 2);
  // Every period shown ends inside the view, the labels keeping a readable width.
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_LE(view.RangeWidthPixels(1, lastShown), view.width() - bar);
  EXPECT_GE(view.RangeWidthPixels(1, 1), view.width() / 6);
}

// The example's three history years and three forecast years all show whole in the window, from the
// first, the view zooming out rather than leaving the labels too narrow to read.
TEST_F(SheetViews, AnnualAccountsOfSixPeriodsFitTheWindow) {
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::TMDIChildForm* window = ShowKind(shared::ckAnnual);
  ASSERT_TRUE(window);
  Shot(*FMain, QStringLiteral("h74s-annual-six-periods"));
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  for (int col = 4; col <= 15; ++col) EXPECT_FALSE(book.ColHidden(col)) << col;
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_LE(view.RangeWidthPixels(1, 15), view.width() - bar);
  EXPECT_EQ(view.LeftCol(), 4);
  // The labels keep two inches at the view's scale; the view zoomed out no further than half.
  const double pixelsPerTwip = double(view.RangeWidthPixels(1, 1)) / book.ColWidthTwips(1);
  EXPECT_GE(view.RangeWidthPixels(1, 1) + 1, int(2880 * pixelsPerTwip));
  EXPECT_GE(view.ViewScale(), 50);
  EXPECT_LE(view.ViewScale(), window->Zoom());
  // The tab shown again keeps the fit's zoom.
  ShowKind(shared::ckHistory);
  const int fitted = view.ViewScale();
  ShowKind(shared::ckAnnual);
  EXPECT_EQ(view.ViewScale(), fitted);
  EXPECT_LE(view.RangeWidthPixels(1, 15), view.width() - bar);
}

// The x of each shown column's left edge on `row`, within the view.
std::vector<int> ColumnEdges(const sheet::view::TBookView& view, int row) {
  std::vector<int> edges;
  for (int c = 1; c <= view.MaxCol(); ++c) {
    if (view.Book()->ColHidden(c)) continue;
    const int x = view.RangeRect(row, c, row, c).left();
    if (x >= view.width()) break;
    edges.push_back(x);
  }
  return edges;
}

// In a new dossier's forecast, a figure typed and Enter: the recalculation fills the shares beside
// it, and no column moves under the mouse (nor a column edge by a pixel); the view keeps its scroll
// position and active cell.
void SheetViews::CheckFirstEntry() {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::ShellFlags().RecalcAuto = true;
  for (const int kind : {shared::ckComponents, shared::ckGeneralFactors}) {
    SCOPED_TRACE(kind);
    app::TMDIChildForm* window = ShowKind(kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    // The first input cell of a forecast year, a figure, in a column shown.
    int row = 0, col = 0;
    for (int r = view.FixedRows() + 1; !row && r <= std::min(view.MaxRow(), view.FixedRows() + 120); ++r)
      for (int cc = view.FixedCols() + 1; !row && cc <= view.MaxCol(); ++cc)
        if (!book.RowHidden(r) && !book.ColHidden(cc) && !book.CellFormat(view.Sheet(), r, cc).Locked &&
            !book.CellFormat(view.Sheet(), r, cc).NumberFormat.contains(u'%') && book.Type(r, cc) != sheet::ctText)
          row = r, col = cc;
    ASSERT_GT(row, 0);
    view.SetTopRow(std::max(view.FixedRows() + 1, row - 2));
    view.SetActiveCell(row, col);
    Settle();
    Shot(*FMain, QStringLiteral("first-entry-before-%1").arg(kind));
    // A point in the middle of each column shown, on the typed row.
    const QRect rowRect = view.RangeRect(row, 1, row, view.MaxCol());
    std::vector<QPoint> points;
    for (int x = rowRect.left() + 4; x < view.width() - 20; x += 12) points.emplace_back(x, rowRect.center().y());
    const std::vector<int> before = ColumnsUnder(view, points);
    const std::vector<int> edges = ColumnEdges(view, row);
    const int top = view.TopRow(), left = view.LeftCol(), label = book.ColWidthTwips(1);
    // A volume, then the price in the cell Enter goes to: the turnover (millions) and its shares appear.
    std::pair<int, int> active;
    for (const char* figure : {"48", "47000"}) {
      TypeAndEnter(view, QString::fromLatin1(figure));
      active = {view.Row(), view.Col()};
      Settle();
    }
    Shot(*FMain, QStringLiteral("first-entry-after-%1").arg(kind));
    EXPECT_EQ(book.Number(row, col), 48.0);
    EXPECT_EQ(ColumnsUnder(view, points), before);
    EXPECT_EQ(ColumnEdges(view, row), edges);
    EXPECT_EQ(view.TopRow(), top);
    EXPECT_EQ(view.LeftCol(), left);
    EXPECT_EQ(book.ColWidthTwips(1), label);
    EXPECT_EQ(std::pair(view.Row(), view.Col()), active);
  }
}

TEST_F(SheetViews, AnEntryMovesNoColumnUnderTheMouse) { CheckFirstEntry(); }

// How a forecast input cell shows: its text and whether it is drawn in the ink of a typed figure
// (blue or black) or in the grey of a carried one (no pixel darker than that grey).
struct TShownCell {
  QString Text;
  bool Typed = false, Grey = false;
};

TShownCell ShownCell(sheet::view::TBookView& view, int row, int col) {
  const sheet::TBook& book = *view.Book();
  TShownCell shown;
  shown.Text = book.Type(view.Sheet(), row, col) == sheet::ctEmpty ? book.CarriedText(view.Sheet(), row, col)
                                                                     : book.Text(view.Sheet(), row, col);
  const QImage image = view.grab().toImage();
  const QRect cell = view.RangeRect(row, col, row, col).adjusted(1, 1, -2, -2) & image.rect();
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if ((c.blue() > 150 && c.red() < 110 && c.green() < 110) || std::max({c.red(), c.green(), c.blue()}) < 80)
        shown.Typed = true;
      if (std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 && c.red() >= 100 && c.red() <= 170)
        shown.Grey = true;
    }
  return shown;
}

// Forecast inputs typed in year N+1 carry on to N+2 and N+3: those cells, left empty, show the same
// figure in grey where a typed one shows in blue; a figure typed in N+2 carries on to N+3; deleted,
// N+2 shows N+1's figure again; the dossier saved and opened again keeps only what was typed and
// carries the same.
TEST_F(SheetViews, ForecastInputsCarriedToLaterYearsShowInTheirCells) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::ShellFlags().RecalcAuto = true;
  struct TCase {
    int Kind;
    const char* Code;
    const char* First;  // typed in N+1
    const char* Second; // typed in N+2
  };
  const TCase cases[] = {
      {shared::ckComponents, "110100", "1200", "1500"},       // volume
      {shared::ckComponents, "110200", "50", "65"},           // average transaction
      {shared::ckComponents, "110800", "30%", "25%"},         // purchases of goods
      {shared::ckGeneralFactors, "710100", "24000", "30000"}, // fixed external charges
      {shared::ckGeneralFactors, "710200", "1500", "1800"},   // taxes
      {shared::ckGeneralFactors, "720100", "4", "5"},         // headcount
      {shared::ckGeneralFactors, "720200", "36000", "38000"}, // gross pay
      {shared::ckGeneralFactors, "750300", "45", "50"},       // stock days
  };
  constexpr int kN1 = 3, kN2 = 5, kN3 = 7;
  struct TTyped {
    int Kind, Row;
    QString Shown;
  };
  std::vector<TTyped> typed;
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Code);
    app::TMDIChildForm* window = ShowKind(t.Kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    ASSERT_EQ(book.Sheet(), view.Sheet());
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(t.Code));
    ASSERT_GT(row, 0);
    TypeInto(view, row, kN1, QString::fromLatin1(t.First));
    const TShownCell first = ShownCell(view, row, kN1);
    ASSERT_FALSE(first.Text.isEmpty());
    EXPECT_TRUE(first.Typed);
    for (const int col : {kN2, kN3}) {
      const TShownCell later = ShownCell(view, row, col);
      EXPECT_EQ(book.Type(row, col), sheet::ctEmpty);
      EXPECT_EQ(later.Text, first.Text) << col;
      EXPECT_TRUE(later.Grey && !later.Typed) << col;
    }
    Shot(*FMain, QStringLiteral("carried-%1").arg(QLatin1String(t.Code)));
    TypeInto(view, row, kN2, QString::fromLatin1(t.Second));
    const TShownCell second = ShownCell(view, row, kN2);
    EXPECT_NE(second.Text, first.Text);
    EXPECT_TRUE(second.Typed);
    EXPECT_EQ(ShownCell(view, row, kN3).Text, second.Text);
    TypeInto(view, row, kN2, QString());
    EXPECT_EQ(book.Type(row, kN2), sheet::ctEmpty);
    for (const int col : {kN2, kN3}) {
      const TShownCell back = ShownCell(view, row, col);
      EXPECT_EQ(back.Text, first.Text) << col;
      EXPECT_TRUE(back.Grey && !back.Typed) << col;
    }
    typed.push_back({t.Kind, row, first.Text});
  }
  ASSERT_TRUE(DossierServices().SaveCommand());
  const QString file = DossierState().CurrentDossierFile;
  ASSERT_TRUE(QFileInfo::exists(file));
  for (auto& child : app::ChildForms()) delete child.data();
  FMain.reset();
  ASSERT_TRUE(Open(file));
  app::ShellFlags().RecalcAuto = true;
  for (const TTyped& t : typed) {
    SCOPED_TRACE(t.Row);
    app::TMDIChildForm* window = ShowKind(t.Kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    view.SetTopRow(std::max(view.FixedRows() + 1, t.Row - 3));
    Settle();
    EXPECT_EQ(ShownCell(view, t.Row, kN1).Text, t.Shown);
    for (const int col : {kN2, kN3}) {
      EXPECT_EQ(view.Book()->Type(view.Sheet(), t.Row, col), sheet::ctEmpty);
      const TShownCell later = ShownCell(view, t.Row, col);
      EXPECT_EQ(later.Text, t.Shown) << col;
      EXPECT_TRUE(later.Grey && !later.Typed) << col;
    }
  }
}

// The normal example's general factors left empty show, in grey, the figures the forecast starts
// from in the last history year (the existing assets' depreciation, the customer and stock days),
// the same in the three years.
TEST_F(SheetViews, TheExamplesInputsLeftEmptyShowTheirHistoryFigures) {
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::TMDIChildForm* window = ShowKind(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  for (const char* code : {"730300", "750100", "750300"}) {
    SCOPED_TRACE(code);
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(code));
    ASSERT_GT(row, 0);
    view.SetTopRow(std::max(view.FixedRows() + 1, row - 3));
    Settle();
    Shot(*FMain, QStringLiteral("carried-example-%1").arg(QLatin1String(code)));
    const TShownCell first = ShownCell(view, row, 3);
    EXPECT_FALSE(first.Text.isEmpty());
    for (const int col : {3, 5, 7}) {
      EXPECT_EQ(book.Type(view.Sheet(), row, col), sheet::ctEmpty);
      const TShownCell shown = ShownCell(view, row, col);
      EXPECT_EQ(shown.Text, first.Text) << col;
      EXPECT_TRUE(shown.Grey && !shown.Typed) << col;
    }
  }
}

} // namespace sheetviews
