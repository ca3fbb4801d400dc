#include "main/app/tests/SheetViewsFixture.h"

namespace sheetviews {

// Before the application object exists: the offscreen screen of the walk's size.
extern const bool kWideScreen = [] {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZELVANE_TEST_SOURCE_DIR "/tests/data/wide-screen.json");
  return true;
}();

void Settle() {
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

// The grab of a window, kept when the run asks for it.
void Shot(QWidget& window, const QString& name) {
  const QByteArray dir = qgetenv("ZELVANE_SHOTS_DIR");
  if (dir.isEmpty()) return;
  window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

// The text typed into the view's active cell and entered with `key` (Return or an arrow).
void TypeAndEnter(sheet::view::TBookView& view, const QString& typed, Qt::Key key) {
  view.focusProxy()->setFocus();
  QTest::keyClicks(view.focusProxy(), typed);
  QWidget* editor = QApplication::focusWidget();
  for (QLineEdit* e : view.findChildren<QLineEdit*>())
    if (!editor && e->isVisible()) editor = e;
  ASSERT_TRUE(editor);
  ASSERT_TRUE(view.Editing());
  QTest::keyClick(editor, key);
}

// The columns of a view: the one under each point of the row.
std::vector<int> ColumnsUnder(const sheet::view::TBookView& view, const std::vector<QPoint>& points) {
  std::vector<int> cols;
  for (const QPoint& p : points) cols.push_back(view.Geometry().HitTest(p).Col);
  return cols;
}

// The active cell typed with the keys and Enter; an empty text erases the cell's figure.
void TypeInto(sheet::view::TBookView& view, int row, int col, const QString& typed) {
  view.SetTopRow(std::max(view.FixedRows() + 1, row - 3));
  view.SetActiveCell(row, col);
  Settle();
  view.focusProxy()->setFocus();
  if (typed.isEmpty()) QTest::keyClick(view.focusProxy(), Qt::Key_Delete);
  else TypeAndEnter(view, typed);
  Settle();
}

// Whether a row of the sheet a view shows holds something to see: a text or a cell open to typing in
// a column the view shows, or a sheet object.
bool RowHoldsSomething(sheet::view::TBookView& view, int row) {
  sheet::TBook& book = *view.Book();
  const int sheet = view.Sheet();
  book.SetSheet(sheet);
  if (book.RowHidden(row)) return false;
  for (int c = 1; c <= std::min(book.LastCol(), view.MaxCol()); ++c)
    if (!book.ColHidden(c) && book.ColWidthTwips(c) > 0 && (!book.Text(sheet, row, c).isEmpty() || !book.CellFormat(sheet, row, c).Locked))
      return true;
  for (int id = book.ObjFirst(sheet); id; id = book.ObjNext(id)) {
    int r = 0, c = 0;
    book.ObjCell(id, r, c);
    if (r == row && book.ObjVisible(id)) return true;
  }
  return false;
}

// The components, general factors, treasury, history and annual windows of the normal example as
// they open: every row of the frozen title block, its first included, shows something (no empty band
// over the titles); a figure typed into the first input cell below the block goes into that cell of
// the book, and the recalculation that follows leaves the block as it was.
void CheckTitleBlocksWithoutEmptyRows(QWidget& shown, const QString& shot) {
  for (int kind : {shared::ckComponents, shared::ckGeneralFactors, shared::ckTreasury, shared::ckHistory, shared::ckAnnual}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    app::TMDIChildForm* window = app::ChildForms()[kind];
    ASSERT_TRUE(window);
    window->ShowDocument(false);
    Settle();
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    book.SetSheet(view.Sheet());
    Shot(shown, QStringLiteral("%1-%2").arg(shot).arg(kind));
    const std::vector<sheet::view::TLine>& frozen = view.Geometry().FrozenRows();
    ASSERT_FALSE(frozen.empty());
    for (const sheet::view::TLine& line : frozen) EXPECT_TRUE(RowHoldsSomething(view, line.Index)) << "empty row " << line.Index << " in the block";
    ASSERT_FALSE(view.Geometry().Rows().empty());
    const int first = view.Geometry().Rows().front().Index;
    EXPECT_TRUE(RowHoldsSomething(view, first)) << "the scrolling part starts on the empty row " << first;
    EXPECT_EQ(view.Row(), first) << "the active cell on the first row of content";
    if (kind == shared::ckHistory || kind == shared::ckAnnual) continue; // dates first; no input
    // The first input cell of the scrolling part, a figure.
    int row = 0, col = 0;
    for (int r = first; !row && r <= view.MaxRow(); ++r)
      for (int c = view.FixedCols() + 1; !row && c <= view.MaxCol(); ++c)
        if (!book.RowHidden(r) && !book.ColHidden(c) && book.ColWidthTwips(c) > 0 && !book.CellFormat(view.Sheet(), r, c).Locked &&
            !book.CellFormat(view.Sheet(), r, c).NumberFormat.contains(u'%') && book.Type(r, c) != sheet::ctText)
          row = r, col = c;
    ASSERT_GT(row, 0);
    view.SetActiveCell(row, col);
    Settle();
    view.focusProxy()->setFocus();
    QTest::keyClicks(view.focusProxy(), "4321");
    QLineEdit* editor = view.ActiveEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(view.Editing());
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    book.SetSheet(view.Sheet());
    EXPECT_EQ(book.Number(row, col), 4321.0) << "row " << row << " col " << col;
    // The recalculation's refit leaves the block as it was.
    for (const sheet::view::TLine& line : view.Geometry().FrozenRows())
      EXPECT_TRUE(RowHoldsSomething(view, line.Index)) << "empty row " << line.Index << " in the block after the entry";
  }
}

} // namespace sheetviews
