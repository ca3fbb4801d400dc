// The annual and history columns shown whole, the factors after a small turnover, and the status
// bar's panels.
#include "main/app/tests/SheetViewsFixture.h"

namespace sheetviews {

// The cells of a window's sheet that the view cannot show whole at its scale, wherever it is
// scrolled: a figure it would draw as "#", a word of a wrapped text wider than its cell, or a
// wrapped text taller than its row.
QStringList CellsNotShownWhole(sheet::view::TBookView& view) {
  sheet::TBook& book = *view.Book();
  book.SetSheet(view.Sheet());
  const double f = view.Geometry().PixelsPerTwip();
  QStringList cut;
  for (int c = 2; c <= view.MaxCol(); ++c) {
    if (book.ColHidden(c)) continue;
    // Wherever the column lies: its edges are rounded from the twips before it.
    const int box = view.Geometry().LeastTextPixels(c);
    for (int r = 1; r <= view.MaxRow(); ++r) {
      if (book.RowHidden(r)) continue;
      const QString text = view.ShownText(r, c);
      if (text.trimmed().isEmpty()) continue;
      const sheet::TCellFormat format = book.CellFormat(view.Sheet(), r, c);
      const QFontMetricsF metrics(analysis::ScreenFont(format.Font, f));
      const QString where = QStringLiteral("R%1C%2 \"%3\"").arg(r).arg(c).arg(text);
      if (std::abs(book.Type(r, c)) == sheet::ctNumber) {
        if (metrics.horizontalAdvance(text) > box) cut << where + QStringLiteral(" shows as #");
      } else if (format.WrapText) {
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
          if (metrics.horizontalAdvance(word) > box) cut << where + QStringLiteral(" cuts \"%1\"").arg(word);
        const double height = metrics.boundingRect(QRectF(0, 0, box, 1e7), Qt::TextWordWrap, text).height();
        if (height > view.RangeRect(r, c, r, c).height()) cut << where + QStringLiteral(" is taller than its row");
      }
    }
  }
  return cut;
}

// The normal example's annual accounts and history: every figure and share shows whole (no "#"),
// every year heading's words whole in its column; so again after a figure typed with Enter.
void SheetViews::CheckExampleColumns(const QString& shot) {
  const QString own = CopyExample();
  ASSERT_FALSE(own.isEmpty()) << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::ShellFlags().RecalcAuto = true;
  for (const int kind : {shared::ckAnnual, shared::ckHistory}) {
    SCOPED_TRACE(kind);
    app::TMDIChildForm* window = ShowKind(kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    Shot(*FMain, QStringLiteral("%1-%2").arg(shot).arg(kind));
    EXPECT_EQ(CellsNotShownWhole(view).join(u'\n').toStdString(), "");
  }
  // In the history, the largest input of year N-1 typed far below zero in year N: the changes of
  // its totals read below -1 000 %.
  app::TMDIChildForm* history = ShowKind(shared::ckHistory);
  ASSERT_TRUE(history);
  sheet::view::TBookView& view = *history->F1Book();
  sheet::TBook& book = *view.Book();
  book.SetSheet(view.Sheet());
  int row = 0;
  for (int r = view.FixedRows() + 1; r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && !book.CellFormat(view.Sheet(), r, 5).Locked && std::abs(book.Type(r, 5)) == sheet::ctNumber &&
        book.Number(r, 4) > (row ? book.Number(row, 4) : 0.0))
      row = r;
  ASSERT_GT(row, 0);
  const int label = book.ColWidthTwips(1);
  const QString typed = QString::number(-std::llround(book.Number(row, 4) * 12.3));
  view.SetTopRow(std::max(view.FixedRows() + 1, row - 2));
  view.SetActiveCell(row, 5);
  Settle();
  view.focusProxy()->setFocus();
  QTest::keyClicks(view.focusProxy(), typed);
  QWidget* editor = nullptr;
  for (QLineEdit* e : view.findChildren<QLineEdit*>())
    if (!editor && e->isVisible()) editor = e;
  ASSERT_TRUE(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  Shot(*FMain, shot + QStringLiteral("-history-after-entry"));
  book.SetSheet(view.Sheet());
  EXPECT_EQ(book.Number(row, 5), typed.toDouble());
  double lowest = 0;
  for (int r = view.FixedRows() + 1; r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && std::abs(book.Type(r, 7)) == sheet::ctNumber) lowest = std::min(lowest, book.Number(r, 7));
  EXPECT_LT(lowest, -10.0);
  EXPECT_EQ(book.ColWidthTwips(1), label);
  EXPECT_EQ(CellsNotShownWhole(view).join(u'\n').toStdString(), "");
  app::TMDIChildForm* annual = ShowKind(shared::ckAnnual);
  ASSERT_TRUE(annual);
  Shot(*FMain, shot + QStringLiteral("-annual-after-entry"));
  EXPECT_EQ(CellsNotShownWhole(*annual->F1Book()).join(u'\n').toStdString(), "");
}

// The left and right edge of every shown column of a view, from the labels to the last one it
// shows (wholly or in part).
std::vector<std::pair<int, int>> ColumnSpans(const sheet::view::TBookView& view, int row) {
  std::vector<std::pair<int, int>> spans;
  for (int c = 1; c <= view.MaxCol(); ++c) {
    if (view.Book()->ColHidden(c) || view.Book()->ColWidthTwips(c) <= 0) continue;
    const QRect cell = view.RangeRect(row, c, row, c);
    if (cell.left() >= view.width()) break;
    spans.emplace_back(cell.left(), cell.right());
  }
  return spans;
}

// A new dossier made by the wizard, a small turnover typed in the components (a volume of 100 at
// 50), then the first general factors as a user types them: fixed external charges, headcount and
// gross pay. Their shares of that turnover run into thousands of per cent; no column edge moves
// under the mouse, the view keeps its scroll position, active cell and label column, every share
// shows whole and the last column ends inside the window.
void SheetViews::CheckFactorsAfterASmallTurnover(const QString& shot) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::ShellFlags().RecalcAuto = true;
  constexpr int kN1 = 3;
  app::TMDIChildForm* components = ShowKind(shared::ckComponents);
  ASSERT_TRUE(components);
  for (const auto& [code, typed] : {std::pair("110100", "100"), std::pair("110200", "50")}) {
    sheet::view::TBookView& view = *components->F1Book();
    const int row = shared::FindCodeRow(view.Book(), QString::fromLatin1(code));
    ASSERT_GT(row, 0);
    TypeInto(view, row, kN1, QString::fromLatin1(typed));
  }
  app::TMDIChildForm* window = ShowKind(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  book.SetSheet(view.Sheet());
  const int first = shared::FindCodeRow(&book, QStringLiteral("710100"));
  ASSERT_GT(first, 0);
  view.SetTopRow(std::max(view.FixedRows() + 1, first - 3));
  view.SetActiveCell(first, kN1);
  Settle();
  Shot(*FMain, shot + QStringLiteral("-before"));
  const int heading = view.FixedRows();
  const std::vector<std::pair<int, int>> spans = ColumnSpans(view, heading);
  const int top = view.TopRow(), left = view.LeftCol(), label = book.ColWidthTwips(1);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  struct TEntry {
    const char* Code;
    const char* Typed;
  };
  for (const TEntry& e : {TEntry{"710100", "1000"}, TEntry{"720100", "3"}, TEntry{"720200", "30000"}}) {
    SCOPED_TRACE(e.Code);
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(e.Code));
    ASSERT_GT(row, 0);
    view.SetActiveCell(row, kN1); // a click on the cell
    Settle();
    const std::pair<int, int> active{view.Row(), view.Col()};
    TypeAndEnter(view, QString::fromLatin1(e.Typed));
    const std::pair<int, int> next{view.Row(), view.Col()};
    Settle();
    book.SetSheet(view.Sheet());
    EXPECT_EQ(book.Number(active.first, active.second), QString::fromLatin1(e.Typed).toDouble());
    EXPECT_EQ(ColumnSpans(view, heading), spans);
    EXPECT_EQ(view.TopRow(), top);
    EXPECT_EQ(view.LeftCol(), left);
    EXPECT_EQ(book.ColWidthTwips(1), label);
    EXPECT_EQ(std::pair(view.Row(), view.Col()), next);
    EXPECT_EQ(CellsNotShownWhole(view).join(u'\n').toStdString(), "");
    // The last column of the span ends inside the window, left of the scroll bar.
    int last = view.MaxCol();
    while (last > 1 && (book.ColHidden(last) || book.ColWidthTwips(last) <= 0)) --last;
    EXPECT_LE(view.RangeRect(heading, last, heading, last).right(), view.width() - bar) << "column " << last;
  }
  Shot(*FMain, shot + QStringLiteral("-after"));
  view.SetTopRow(std::max(view.FixedRows() + 1, shared::FindCodeRow(&book, QStringLiteral("760300")) - 8));
  Settle();
  Shot(*FMain, shot + QStringLiteral("-results"));
  // The shares of that small turnover do run into thousands of per cent: the view shows those in
  // short, the others as the book formats them.
  int large = 0;
  book.SetSheet(view.Sheet());
  for (int r = view.FixedRows() + 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r) || std::abs(book.Type(r, kN1 + 1)) != sheet::ctNumber) continue;
    const double share = book.Number(r, kN1 + 1);
    const QString shown = view.ShownText(r, kN1 + 1);
    if (std::abs(share) < 9.99) {
      EXPECT_EQ(shown, book.Text(r, kN1 + 1)) << r;
    } else {
      EXPECT_EQ(shown, share > 0 ? QStringLiteral(">999%") : QStringLiteral("<-999%")) << r;
      ++large;
    }
  }
  EXPECT_GT(large, 0);
}

TEST_F(SheetViews, FirstFactorsAfterASmallTurnoverMoveNoColumn) { CheckFactorsAfterASmallTurnover(QStringLiteral("factors-small-turnover-french")); }
TEST_F(GermanSheetViews, FirstFactorsAfterASmallTurnoverMoveNoColumn) { CheckFactorsAfterASmallTurnover(QStringLiteral("factors-small-turnover-german")); }

TEST_F(SheetViews, AnnualAndHistoryColumnsShowTheirFiguresAndHeadingsWhole) { CheckExampleColumns(QStringLiteral("columns-french")); }
TEST_F(GermanSheetViews, AnnualAndHistoryColumnsShowTheirFiguresAndHeadingsWhole) { CheckExampleColumns(QStringLiteral("columns-german")); }

// Whether the status panel shows its text whole (no elision) in the window as laid out.
::testing::AssertionResult ShowsWhole(QLabel& panel) {
  const int needed = panel.fontMetrics().horizontalAdvance(panel.text());
  if (needed <= panel.contentsRect().width()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << panel.text().toStdString() << "\" needs " << needed << " px, the panel gives "
                                       << panel.contentsRect().width();
}

// The activity code of the status bar whole beside the dossier's name, also with both codes.
void SheetViews::CheckActivityCodePanel(const QString& shot, const QString& code2008, const QString& label2008, const QString& code2003) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_GE(imported.size(), 2u);
  ASSERT_TRUE(Open(imported[1].File));
  auto* panel = FMain->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
  ASSERT_TRUE(panel);
  // The codes in the interface's language, the registration number beside them, both there as the
  // open returns.
  ASSERT_TRUE(panel->text().startsWith(code2008)) << panel->text().toStdString();
  EXPECT_TRUE(panel->toolTip().startsWith(label2008)) << panel->toolTip().toStdString();
  EXPECT_EQ(FMain->StatusPanelText(1).toStdString(), "823456789");
  Shot(*FMain, shot);
  EXPECT_TRUE(ShowsWhole(*panel));
  QString text, hint;
  app::TZelvane::ApeStatusTexts(QStringLiteral("1623Z;Fabrication de charpentes et d'autres menuiseries"), QStringLiteral("203J;Fabrication de charpentes et de menuiseries"), text, hint);
  EXPECT_EQ(text, code2008 + QStringLiteral("1623Z - ") + code2003 + QStringLiteral("203J..."));
  EXPECT_EQ(hint, label2008 + QStringLiteral("Fabrication de charpentes et d'autres menuiseries\r\n") + QString(label2008).replace(QStringLiteral("2008"), QStringLiteral("2003")) +
                      QStringLiteral("Fabrication de charpentes et de menuiseries"));
  FMain->SetStatusPanel(2, text, hint);
  Settle();
  EXPECT_TRUE(ShowsWhole(*panel));
  // A long dossier name gives way first: its panel shortens the name.
  FMain->SetStatusPanel(0, QStringLiteral("MENUISERIE ET CHARPENTE GIRAUD FRERES ET ASSOCIES SARL - ETABLISSEMENT SECONDAIRE"));
  Settle();
  Shot(*FMain, shot + QStringLiteral("-long-name"));
  EXPECT_TRUE(ShowsWhole(*panel));
  EXPECT_LE(FMain->minimumSizeHint().width(), FMain->width());
}

TEST_F(SheetViews, TheActivityCodeShowsWholeInTheStatusBar) {
  CheckActivityCodePanel(QStringLiteral("activity-code-french"), QStringLiteral("APE 2008 : "), QStringLiteral("Libellé APE 2008 : "), QStringLiteral("APE 2003 : "));
}
TEST_F(GermanSheetViews, TheActivityCodeShowsWholeInTheStatusBar) {
  CheckActivityCodePanel(QStringLiteral("activity-code-german"), QStringLiteral("APE 2008: "), QStringLiteral("APE-Bezeichnung 2008: "), QStringLiteral("APE 2003: "));
}

// The registration number and the activity codes are in the bar as the open returns, before the
// load's posted steps run: once laid out, no panel moves when the event loop runs on.
TEST_F(SheetViews, TheStatusBarPanelsStayPutAfterAnOpen) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_GE(imported.size(), 2u);
  ASSERT_TRUE(Start());
  Settle();
  ASSERT_TRUE(DossierServices().OpenDossier(imported[1].File, true));
  EXPECT_EQ(FMain->StatusPanelText(1).toStdString(), "823456789");
  EXPECT_TRUE(FMain->StatusPanelText(2).startsWith(QStringLiteral("APE 2008 : "))) << FMain->StatusPanelText(2).toStdString();
  Settle();
  auto positions = [this] {
    std::vector<int> x;
    for (int i = 0; i < app::TZelvaneHistPrev::kStatusPanels; ++i)
      if (const QWidget* panel = FMain->findChild<QWidget*>(QStringLiteral("StatusPanel%1").arg(i)); panel && panel->isVisible()) x.push_back(panel->x());
    return x;
  };
  const std::vector<int> before = positions();
  QTest::qWait(1000);
  Settle();
  EXPECT_EQ(positions(), before);
  Shot(*FMain, QStringLiteral("status-bar-after-open"));
}

} // namespace sheetviews
