#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/QtFontMetrics.h"
#include "TestApp.h"
#include "platform/text/FormatSettings.h"

#include <QAction>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTabBar>
#include <QTreeView>
#include <QTest>
#include <cmath>
#include <tuple>
#include <gtest/gtest.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;
using test::Press;
using test::Type;

namespace {

struct ViewFixture : ::testing::Test {
  TBook Book;
  std::unique_ptr<TBookView> View;
  void SetUp() override {
    test::App();
    View = std::make_unique<TBookView>();
    View->resize(640, 420);
    View->Attach(&Book);
    View->show();
    View->setFocus();
    QApplication::processEvents();
  }
  QWidget* Grid() const { return View->focusProxy(); }
  void Click(int row, int col, Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false) {
    const QRect r = View->RangeRect(row, col, row, col);
    Click(r.center(), mods, twice);
  }
  void Click(QPoint viewPoint, Qt::KeyboardModifiers mods = Qt::NoModifier, bool twice = false) {
    const QPoint p = Grid()->mapFrom(View.get(), viewPoint);
    QMouseEvent press(QEvent::MouseButtonPress, p, Grid()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
    QApplication::sendEvent(Grid(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, p, Grid()->mapToGlobal(p), Qt::LeftButton, Qt::NoButton, mods);
    QApplication::sendEvent(Grid(), &release);
    if (twice) {
      QMouseEvent dbl(QEvent::MouseButtonDblClick, p, Grid()->mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, mods);
      QApplication::sendEvent(Grid(), &dbl);
    }
  }
};

} // namespace

TEST_F(ViewFixture, KeyboardMoves) {
  Book.SetRowHidden(4, 4, true);
  Book.SetColWidthTwips(4, 4, 0);
  Book.SetRowHeight(6, 6, 0);
  View->SetMaxCol(5);
  struct Case { int StartRow, StartCol; int Key; Qt::KeyboardModifiers Mods; int Row, Col; } cases[] = {
      {1, 1, Qt::Key_Down, Qt::NoModifier, 2, 1},
      {3, 1, Qt::Key_Down, Qt::NoModifier, 5, 1},  // the hidden row is skipped
      {5, 1, Qt::Key_Up, Qt::NoModifier, 3, 1},
      {1, 1, Qt::Key_Up, Qt::NoModifier, 1, 1},    // stays at the first row
      {2, 2, Qt::Key_Right, Qt::NoModifier, 2, 3},
      {2, 5, Qt::Key_Right, Qt::NoModifier, 2, 5}, // MaxCol
      {2, 2, Qt::Key_Tab, Qt::NoModifier, 2, 3},
      {2, 2, Qt::Key_Backtab, Qt::ShiftModifier, 2, 1},
      {2, 2, Qt::Key_Return, Qt::NoModifier, 3, 2},
      {3, 2, Qt::Key_Return, Qt::ShiftModifier, 2, 2},
      {2, 3, Qt::Key_Tab, Qt::NoModifier, 2, 5},   // the zero-width column is skipped
      {2, 5, Qt::Key_Backtab, Qt::ShiftModifier, 2, 3},
      {5, 2, Qt::Key_Return, Qt::NoModifier, 7, 2}, // and the zero-height row
      {30, 3, Qt::Key_Home, Qt::NoModifier, 30, 1},
      {30, 3, Qt::Key_Home, Qt::ControlModifier, 1, 1},
  };
  for (const auto& c : cases) {
    View->SetActiveCell(c.StartRow, c.StartCol);
    Press(Grid(), c.Key, c.Mods);
    EXPECT_EQ(View->Row(), c.Row) << c.StartRow << "," << c.StartCol << " key " << c.Key;
    EXPECT_EQ(View->Col(), c.Col) << c.StartRow << "," << c.StartCol << " key " << c.Key;
  }
  // Page Down moves a page and scrolls; Shift extends the selection from the active cell.
  View->SetActiveCell(1, 1);
  Press(Grid(), Qt::Key_PageDown);
  EXPECT_GT(View->Row(), 10);
  EXPECT_GT(View->TopRow(), 10);
  View->SetActiveCell(2, 2);
  Press(Grid(), Qt::Key_Down, Qt::ShiftModifier);
  Press(Grid(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(View->Selection(), "B2:C3");
  EXPECT_EQ(View->Row(), 2);
  // Without AllowArrows or EnterMovesDown those keys do not move.
  View->SetActiveCell(2, 2);
  View->SetAllowArrows(false);
  View->SetEnterMovesDown(false);
  Press(Grid(), Qt::Key_Down);
  Press(Grid(), Qt::Key_Return);
  EXPECT_EQ(View->Row(), 2);
}

// A book replaced under a window (a model opened again) leaves its view empty, not pointing at
// the freed book the next resize would read.
TEST(BookViewLife, AViewLetsGoOfADestroyedBook) {
  test::App();
  TBookView view;
  view.resize(400, 300);
  auto book = std::make_unique<TBook>();
  book->SetNumber(2, 2, 5);
  view.Attach(book.get());
  view.show();
  QApplication::processEvents();
  book.reset();
  EXPECT_EQ(view.Book(), nullptr);
  view.resize(500, 320);
  QApplication::processEvents();
  EXPECT_EQ(view.Book(), nullptr);
}

TEST_F(ViewFixture, MovingOutOfViewScrollsAndReportsTopLeft) {
  int changes = 0;
  View->Events.TopLeftChanged = [&] { ++changes; };
  const int bottom = View->BottomRow();
  View->SetActiveCell(bottom, 1);
  EXPECT_EQ(changes, 0);
  Press(Grid(), Qt::Key_Down);
  EXPECT_EQ(View->TopRow(), 2);
  EXPECT_EQ(changes, 1);
  // Frozen rows stay; the scroll limits hold.
  View->SetFixedRows(3);
  View->SetMaxRow(60);
  View->SetTopRow(1);
  EXPECT_EQ(View->TopRow(), 4);
  View->SetTopRow(1000);
  EXPECT_EQ(View->TopRow(), 60);
}

TEST_F(ViewFixture, InCellEditingEvents) {
  std::vector<QString> log;
  bool refuse = false;
  View->Events.StartEdit = [&](int r, int c) { log.push_back(QStringLiteral("start %1,%2").arg(r).arg(c)); return true; };
  View->Events.EndEdit = [&](int, int, QString& text) {
    log.push_back("end " + text);
    if (refuse) return false;
    text = text.toUpper();
    return true;
  };
  View->Events.CancelEdit = [&](int, int) { log.push_back("cancel"); };
  View->SetActiveCell(2, 2);
  Type(Grid(), "ab");
  EXPECT_TRUE(View->Editing());
  EXPECT_EQ(View->EditText(), "ab");
  refuse = true;
  Press(Grid(), Qt::Key_Return);
  // Refused: the editor stays open with the text as typed, the cell is unchanged.
  EXPECT_TRUE(View->Editing());
  EXPECT_EQ(View->EditText(), "ab");
  EXPECT_EQ(Book.Text(2, 2), "");
  refuse = false;
  Press(Grid(), Qt::Key_Return);
  EXPECT_FALSE(View->Editing());
  EXPECT_EQ(Book.Text(2, 2), "AB"); // the handler's text
  EXPECT_EQ(View->Row(), 3);
  // Escape cancels; F2 edits the entry.
  Type(Grid(), "9");
  Press(Grid(), Qt::Key_Escape);
  EXPECT_FALSE(View->Editing());
  EXPECT_EQ(Book.Text(3, 2), "");
  View->SetActiveCell(2, 2);
  Press(Grid(), Qt::Key_F2);
  EXPECT_EQ(View->EditText(), "AB");
  View->CancelEdit();
  const std::vector<QString> expected = {"start 2,2", "end ab", "end ab", "start 3,2", "cancel", "start 2,2", "cancel"};
  EXPECT_EQ(log, expected);
  // A refused start opens no editor.
  View->Events.StartEdit = [](int, int) { return false; };
  Type(Grid(), "x");
  EXPECT_FALSE(View->Editing());
}

// An entry begun by typing ends with an arrow, which moves on; after F2, a double click or a click
// in the editor the arrows move the caret inside the text instead.
TEST_F(ViewFixture, ArrowsEndATypedEntryAndMoveTheCaretInCaretMode) {
  View->SetActiveCell(2, 2);
  Type(Grid(), "47");
  EXPECT_FALSE(View->CaretMode());
  Press(Grid(), Qt::Key_Right);
  EXPECT_FALSE(View->Editing());
  EXPECT_EQ(Book.Text(2, 2), "47");
  EXPECT_EQ(std::pair(View->Row(), View->Col()), std::pair(2, 3));
  // F2 on a cell: the caret mode; Left moves the caret, Enter ends the entry.
  Press(Grid(), Qt::Key_F2);
  ASSERT_TRUE(View->Editing());
  EXPECT_TRUE(View->CaretMode());
  Type(Grid(), "12");
  Press(Grid(), Qt::Key_Left);
  Type(Grid(), "5");
  EXPECT_TRUE(View->Editing());
  EXPECT_EQ(View->EditText(), "152");
  Press(Grid(), Qt::Key_Return);
  EXPECT_EQ(Book.Text(2, 3), "152");
  // F2 during a typed entry switches to the caret mode and back.
  View->SetActiveCell(4, 2);
  Type(Grid(), "8");
  Press(Grid(), Qt::Key_F2);
  EXPECT_TRUE(View->CaretMode());
  Press(Grid(), Qt::Key_Left);
  Type(Grid(), "9");
  Press(Grid(), Qt::Key_F2);
  EXPECT_FALSE(View->CaretMode());
  Press(Grid(), Qt::Key_Up);
  EXPECT_EQ(Book.Text(4, 2), "98");
  EXPECT_EQ(std::pair(View->Row(), View->Col()), std::pair(3, 2));
  // A click in the editor places the caret: the arrows stay in the text.
  Type(Grid(), "34");
  QWidget* editor = QApplication::focusWidget();
  ASSERT_NE(editor, Grid());
  QTest::mouseClick(editor, Qt::LeftButton, Qt::NoModifier, QPoint(2, editor->height() / 2));
  EXPECT_TRUE(View->CaretMode());
  Press(Grid(), Qt::Key_Right);
  EXPECT_TRUE(View->Editing());
  View->CancelEdit();
  EXPECT_FALSE(View->CaretMode());
}

// Modifier keys and shifted characters typed into an open cell editor: the editor takes what it
// uses and the rest stops at the cells (a key the editor left unused used to go round between
// the editor and the cells until the stack ran out).
TEST_F(ViewFixture, ModifierKeysWhileEditing) {
  struct Case { const char* Name; Qt::Key Key; Qt::KeyboardModifiers Mods; QString Text, Expected; } cases[] = {
      {"Shift", Qt::Key_Shift, Qt::ShiftModifier, "", "1"},
      {"Ctrl", Qt::Key_Control, Qt::ControlModifier, "", "1"},
      {"AltGr", Qt::Key_AltGr, Qt::GroupSwitchModifier, "", "1"},
      {"Alt", Qt::Key_Alt, Qt::AltModifier, "", "1"},
      {"Shift+5 (AZERTY top row)", Qt::Key_5, Qt::ShiftModifier, "5", "15"},
      {"percent", Qt::Key_Percent, Qt::ShiftModifier, "%", "1%"},
      {"star", Qt::Key_Asterisk, Qt::NoModifier, "*", "1*"},
      {"capital", Qt::Key_A, Qt::ShiftModifier, "A", "1A"},
      {"AltGr+e", Qt::Key_E, Qt::GroupSwitchModifier, QString::fromUtf8("\u20ac"), QString::fromUtf8("1\u20ac")},
      {"Ctrl+Shift", Qt::Key_Shift, Qt::ShiftModifier | Qt::ControlModifier, "", "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    View->SetActiveCell(2, 2);
    Type(Grid(), "1");
    ASSERT_TRUE(View->Editing());
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, Grid());
    QTest::sendKeyEvent(QTest::Press, editor, c.Key, c.Text, c.Mods);
    QTest::sendKeyEvent(QTest::Release, editor, c.Key, c.Text, c.Mods);
    EXPECT_TRUE(View->Editing());
    EXPECT_EQ(View->EditText(), c.Expected);
    View->CancelEdit();
  }
}

// Copy and paste inside the editor work on its text; the cell gets what was typed.
TEST_F(ViewFixture, ClipboardKeysWhileEditing) {
  View->SetActiveCell(2, 2);
  Type(Grid(), "12");
  QWidget* editor = QApplication::focusWidget();
  QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(editor, Qt::Key_End);
  QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(View->EditText(), "1212");
  QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(View->EditText(), "12");
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_FALSE(View->Editing());
  EXPECT_EQ(Book.Number(2, 2), 12);
}

// A key the editor leaves unused reaches the owner's key handler once, not once per round.
TEST_F(ViewFixture, UnusedEditorKeyReachesTheOwnerOnce) {
  int seen = 0;
  View->SetActiveCell(2, 2);
  Type(Grid(), "1");
  View->Events.KeyDown = [&](int& key, Qt::KeyboardModifiers) { if (key == Qt::Key_Shift) ++seen; };
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Shift); // a Shift press carries no modifier yet
  EXPECT_EQ(seen, 1);
  View->Events.KeyDown = nullptr;
  View->CancelEdit();
}

// Frozen panes stay with their sheet when the view goes through the other sheets and back.
TEST_F(ViewFixture, FrozenPanesFollowTheirSheet) {
  Book.InsertSheets(2, 1);
  View->SetSheet(1);
  View->SetFixedRows(4);
  View->SetFixedCols(2);
  View->SetSheet(2);
  EXPECT_EQ(View->FixedRows(), 0);
  View->SetFixedRows(1);
  View->SetSheet(1);
  EXPECT_EQ(View->FixedRows(), 4);
  EXPECT_EQ(View->FixedCols(), 2);
  View->SetSheet(2);
  EXPECT_EQ(View->FixedRows(), 1);
  EXPECT_EQ(View->FixedCols(), 0);
}

TEST_F(ViewFixture, SheetTabsFollowTheSheetsAndAreMadeAgainOnlyWhenNamesChange) {
  Book.InsertSheets(2, 2);
  View->SetShowTabs(stBottom);
  QApplication::processEvents();
  auto* tabs = View->findChild<QTabBar*>();
  ASSERT_TRUE(tabs);
  auto names = [&] {
    QStringList list;
    for (int i = 0; i < tabs->count(); ++i) list << tabs->tabText(i);
    return list;
  };
  EXPECT_EQ(names(), (QStringList{Book.SheetName(1), Book.SheetName(2), Book.SheetName(3)}));
  EXPECT_TRUE(tabs->isVisible());
  EXPECT_GT(tabs->geometry().top(), Grid()->geometry().top());
  // Another sheet moves the current tab, once; the tabs stay as they are.
  QSignalSpy moved(tabs, &QTabBar::currentChanged);
  View->SetSheet(3);
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved.front().front().toInt(), 2);
  EXPECT_EQ(tabs->currentIndex(), 2);
  // A renamed sheet and tabs moved on top: the names again, the sheet kept.
  Book.SetSheetName(2, QStringLiteral("Bilan"));
  View->SetShowTabs(stTop);
  QApplication::processEvents();
  EXPECT_EQ(names(), (QStringList{Book.SheetName(1), QStringLiteral("Bilan"), Book.SheetName(3)}));
  EXPECT_EQ(tabs->currentIndex(), 2);
  EXPECT_EQ(View->Sheet(), 3);
  EXPECT_TRUE(tabs->isVisible());
  EXPECT_LT(tabs->geometry().top(), Grid()->geometry().top());
  // A sheet added shows at the next refresh; a click on a tab shows its sheet.
  Book.InsertSheets(4, 1);
  View->Refresh();
  EXPECT_EQ(tabs->count(), 4);
  tabs->setCurrentIndex(0);
  EXPECT_EQ(View->Sheet(), 1);
  View->SetShowTabs(stNone);
  EXPECT_FALSE(tabs->isVisible());
}

TEST_F(ViewFixture, FormulaThatDoesNotReadStaysInTheEditor) {
  QString error;
  View->Events.Error = [&](const QString& m) { error = m; };
  View->SetActiveCell(1, 1);
  Type(Grid(), "=SUM(");
  Press(Grid(), Qt::Key_Return);
  EXPECT_TRUE(View->Editing());
  EXPECT_EQ(View->EditText(), "=SUM(");
  EXPECT_FALSE(error.isEmpty());
  View->SetEditText("=1+2");
  Press(Grid(), Qt::Key_Return);
  Book.Recalc();
  EXPECT_EQ(Book.Number(1, 1), 3);
}

TEST_F(ViewFixture, EditBarEditing) {
  View->SetShowEditBar(true);
  View->SetShowEditBarCellRef(true);
  Book.SetNumber(3, 2, 5);
  View->SetActiveCell(3, 2);
  auto* ref = View->findChild<QLabel*>();
  ASSERT_NE(ref, nullptr);
  EXPECT_EQ(ref->text(), "B3");
  QLineEdit* bar = nullptr;
  for (QLineEdit* e : View->findChildren<QLineEdit*>())
    if (e->parentWidget() == ref->parentWidget()) bar = e;
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "5");
  bar->setFocus();
  Press(bar, Qt::Key_End);
  Type(bar, "7");
  EXPECT_TRUE(View->Editing());
  Press(bar, Qt::Key_Return);
  EXPECT_FALSE(View->Editing());
  EXPECT_EQ(Book.Number(3, 2), 57);
  // Under protection the formula of a hidden cell is not shown.
  Book.SetFormula(4, 2, "B3*2");
  Book.SetActiveCell(4, 2);
  Book.SetProtection(true, true);
  View->SetActiveCell(4, 2);
  EXPECT_EQ(bar->text(), "=B3*2");
  Book.SetEnableProtection(true);
  View->SetActiveCell(3, 2);
  View->SetActiveCell(4, 2);
  EXPECT_EQ(bar->text(), "");
}

TEST_F(ViewFixture, KeyDownGoesToTheOwnerFirst) {
  View->Events.KeyDown = [](int& key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Down) key = 0;                       // swallowed
    else if (key == Qt::Key_Delete) key = Qt::Key_Return;   // replaced
  };
  Book.SetNumber(2, 1, 4);
  View->SetActiveCell(2, 1);
  Press(Grid(), Qt::Key_Down);
  EXPECT_EQ(View->Row(), 2);
  Press(Grid(), Qt::Key_Delete);
  EXPECT_EQ(View->Row(), 3);      // acted as Enter
  EXPECT_EQ(Book.Number(2, 1), 4); // not cleared
}

TEST_F(ViewFixture, ProtectionIsRespected) {
  std::vector<QString> errors;
  View->Events.Error = [&](const QString& m) { errors.push_back(m); };
  Book.SetNumber(1, 1, 1);
  Book.SetNumber(1, 2, 2);
  Book.SetActiveCell(1, 2);
  Book.SetProtection(false, false);
  Book.SetEnableProtection(true);
  View->SetActiveCell(1, 1);
  Type(Grid(), "9");
  EXPECT_FALSE(View->Editing());
  Press(Grid(), Qt::Key_Delete);
  EXPECT_EQ(Book.Number(1, 1), 1);
  View->EditCut();
  EXPECT_EQ(Book.Number(1, 1), 1);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_TRUE(errors[0].contains("locked"));
  // The unlocked cell takes entries.
  View->SetActiveCell(1, 2);
  Type(Grid(), "9");
  Press(Grid(), Qt::Key_Return);
  EXPECT_EQ(Book.Number(1, 2), 9);
  // Pasting over a locked cell is refused.
  View->EditCopy();
  View->SetActiveCell(1, 1);
  View->EditPaste();
  EXPECT_EQ(Book.Number(1, 1), 1);
  EXPECT_EQ(errors.size(), 4u);
}

TEST_F(ViewFixture, ClipboardCommands) {
  Book.SetNumber(1, 1, 7);
  Book.SetFormula(1, 2, "A1*2");
  View->SetSelection(1, 1, 1, 2);
  Press(Grid(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(View->CanEditPaste());
  View->SetActiveCell(5, 1);
  Press(Grid(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Book.Number(5, 1), 7);
  EXPECT_EQ(Book.Formula(5, 2), "A5*2");
  View->SetSelection(5, 1, 5, 2);
  View->EditClear(clContents);
  EXPECT_EQ(Book.Type(5, 1), 0);
  EXPECT_EQ(Book.Type(5, 2), 0);
}

TEST_F(ViewFixture, MouseHitsAndHeadings) {
  std::vector<Qt::MouseButton> downs;
  View->Events.MouseDown = [&](Qt::MouseButton b) { downs.push_back(b); };
  std::vector<std::pair<int, int>> clicks;
  View->Events.Click = [&](int r, int c) { clicks.push_back({r, c}); };
  Click(4, 3);
  EXPECT_EQ(View->Row(), 4);
  EXPECT_EQ(View->Col(), 3);
  Click(6, 5, Qt::ShiftModifier);
  EXPECT_EQ(View->Selection(), "C4:E6");
  // Column heading: the whole column within the limits.
  View->SetMaxRow(100);
  const QRect c = View->RangeRect(1, 2, 1, 2);
  Click(QPoint(c.center().x(), c.top() - 3));
  EXPECT_EQ(View->Selection(), "B1:B100");
  ASSERT_EQ(clicks.size(), 3u);
  EXPECT_EQ(clicks[2], std::make_pair(0, 2));
  EXPECT_EQ(downs.size(), 3u);
  // The owner may take the selection back in the click event.
  View->Events.Click = [&](int r, int c) {
    if (r == 0 || c == 0) View->SetActiveCell(6, 5);
  };
  Click(QPoint(c.center().x(), c.top() - 3));
  EXPECT_EQ(View->Selection(), "E6");
  // The hit test of a cell's rectangle gives that cell.
  for (int row : {1, 7, 12})
    for (int col : {1, 4}) {
      const THit hit = View->HitTest(View->RangeRect(row, col, row, col).center());
      EXPECT_EQ(hit.Row, row);
      EXPECT_EQ(hit.Col, col);
    }
  // The same in screen twips.
  const QRect t = View->RangeRectTwips(7, 4, 7, 4);
  const THit th = View->HitTestTwips(t.center());
  EXPECT_EQ(th.Row, 7);
  EXPECT_EQ(th.Col, 4);
  EXPECT_NEAR(t.width(), View->RangeRect(7, 4, 7, 4).width() * 1440.0 / Grid()->logicalDpiX(), 1);
  // A double click edits the cell, unless its owner takes it.
  int doubles = 0;
  bool taken = false;
  View->Events.DblClick = [&](int, int) {
    ++doubles;
    return taken;
  };
  Click(3, 3, Qt::NoModifier, true);
  EXPECT_EQ(doubles, 1);
  EXPECT_TRUE(View->Editing());
  View->CancelEdit();
  taken = true;
  Click(3, 3, Qt::NoModifier, true);
  EXPECT_EQ(doubles, 2);
  EXPECT_FALSE(View->Editing());
}

TEST_F(ViewFixture, CheckBoxTogglesWithVeto) {
  Book.SetText(2, 1, "Option");
  const int id = Book.ObjCreate(1, TSheetObjectKind::CheckBox, "opt", TObjectRect{1305, 255, 2610, 510});
  Book.SetObjLinkedCell(id, "$D$2");
  std::vector<QString> changed;
  bool veto = false;
  View->Events.ObjValueChanging = [&](int, const QString&, int) { return !veto; };
  View->Events.ObjValueChanged = [&](int objId, const QString& name) { changed.push_back(QStringLiteral("%1 %2").arg(objId).arg(name)); };
  int focused = 0;
  View->Events.ObjGotFocus = [&](int objId, const QString&) { focused = objId; };
  const QRect b2 = View->RangeRect(2, 2, 2, 2);
  Click(b2.center());
  EXPECT_EQ(Book.ObjValue(id), 1);
  EXPECT_EQ(Book.Number(2, 4), 1);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0], QStringLiteral("%1 opt").arg(id));
  EXPECT_EQ(focused, id);
  EXPECT_EQ(View->Row(), 1); // the click went to the object, not the cell
  veto = true;
  Click(b2.center());
  EXPECT_EQ(Book.ObjValue(id), 1);
  EXPECT_EQ(changed.size(), 1u);
  veto = false;
  Click(b2.center());
  EXPECT_EQ(Book.ObjValue(id), 0);
}

TEST_F(ViewFixture, DropDownChooses) {
  Book.SetText(10, 1, "one");
  Book.SetText(11, 1, "two");
  Book.SetText(12, 1, "three");
  const int id = Book.ObjCreate(1, TSheetObjectKind::DropDown, "list", TObjectRect{1305, 255, 3915, 510});
  Book.SetObjListSource(id, "$A$10:$A$12");
  Book.SetObjLinkedCell(id, "$E$1");
  int changes = 0;
  View->Events.ObjValueChanged = [&](int, const QString&) { ++changes; };
  Click(View->RangeRect(2, 2, 2, 2).center());
  ASSERT_NE(View->ObjectMenu(), nullptr);
  const auto actions = View->ObjectMenu()->actions();
  ASSERT_EQ(actions.size(), 3);
  EXPECT_EQ(actions[1]->text(), "two");
  actions[1]->trigger();
  View->ObjectMenu()->close();
  EXPECT_EQ(Book.ObjValue(id), 2);
  EXPECT_EQ(Book.Number(1, 5), 2);
  EXPECT_EQ(changes, 1);
}

// A drop-down list whose rectangle reaches down to the bottom of its open list shows and answers
// only its closed box, the row its top is in: the cells under the rest show their text and take
// the clicks.
TEST_F(ViewFixture, ADropDownShowsAndAnswersOnlyItsClosedBox) {
  Book.SetText(10, 1, "one");
  Book.SetText(11, 1, "two");
  Book.SetText(4, 2, "8888888");
  const int top = int(View->RangeHeightTwips(1, 1)), bottom = int(View->RangeHeightTwips(1, 5));
  const int left = int(View->RangeWidthTwips(1, 1)), right = int(View->RangeWidthTwips(1, 3));
  const int id = Book.ObjCreate(1, TSheetObjectKind::DropDown, "list", TObjectRect{left, top, right, bottom});
  Book.SetObjListSource(id, "$A$10:$A$11");
  View->Refresh();
  QApplication::processEvents();
  const QImage shown = Grid()->grab().toImage();
  const QRect under = View->RangeRect(4, 2, 4, 2).translated(Grid()->mapFrom(View.get(), QPoint(0, 0)));
  int dark = 0;
  for (int y = under.top(); y <= under.bottom(); ++y)
    for (int x = under.left(); x <= under.right(); ++x)
      dark += qGray(shown.pixel(x * shown.width() / Grid()->width(), y * shown.height() / Grid()->height())) < 128;
  EXPECT_GT(dark, 5) << "the figure under the list's span shows";
  Click(4, 2);
  EXPECT_EQ(View->ObjectMenu(), nullptr);
  EXPECT_EQ(View->Row(), 4);
  EXPECT_EQ(View->Col(), 2);
  Click(2, 2);
  ASSERT_NE(View->ObjectMenu(), nullptr);
  EXPECT_EQ(View->ObjectMenu()->actions().size(), 2);
  View->ObjectMenu()->close();
}

TEST_F(ViewFixture, TwoViewsKeepTheirOwnPlace) {
  TBookView second;
  second.resize(400, 300);
  second.Attach(&Book);
  second.show();
  Book.InsertSheets(2, 1);
  second.Refresh();
  View->SetActiveCell(20, 3);
  View->SetTopRow(15);
  View->SetViewScale(150);
  EXPECT_EQ(second.Row(), 1);
  EXPECT_EQ(second.TopRow(), 1);
  EXPECT_EQ(second.ViewScale(), 100);
  second.SetSheet(2);
  EXPECT_EQ(View->Sheet(), 1);
  // An entry in one view is in the book the other shows.
  second.SetSheet(1);
  second.SetActiveCell(2, 2);
  second.setFocus();
  Type(second.focusProxy(), "42");
  Press(second.focusProxy(), Qt::Key_Return);
  EXPECT_EQ(Book.Number(1, 2, 2), 42);
  EXPECT_EQ(View->Row(), 20);
  // A sheet deleted under a view leaves it on a sheet that exists.
  second.SetSheet(2);
  Book.DeleteSheets(2, 1);
  second.grab();
  EXPECT_EQ(second.Sheet(), 1);
  Book.InsertSheets(2, 1);
  TBookView::RefreshBook(&Book);
  // Zoom is per sheet.
  View->SetSheet(2);
  EXPECT_EQ(View->ViewScale(), 100);
  View->SetSheet(1);
  EXPECT_EQ(View->ViewScale(), 150);
}

TEST_F(ViewFixture, SelectionFromNamesAndReferences) {
  int changes = 0;
  View->Events.SelChange = [&] { ++changes; };
  Book.DefineName("Zone", "Sheet1!$B$2:$C$4");
  View->SetSelection(QStringLiteral("Zone"));
  EXPECT_EQ(View->Selection(), "B2:C4");
  EXPECT_EQ(View->Row(), 2);
  EXPECT_THROW(View->SetSelection(QStringLiteral("NoSuchName")), ESheetError);
  EXPECT_EQ(View->Selection(), "B2:C4");
  EXPECT_EQ(changes, 1);
}

TEST_F(ViewFixture, FittedColumnsHoldTheTextAsDrawn) {
  const QString text = QStringLiteral("Charges exceptionnelles sur opérations de gestion");
  Book.SetText(1, 1, text);
  Book.AutoFitCols(1, 1, 1, 1);
  TRangeRenderer renderer(Book, 1);
  const double f = PixelsPerTwip(96, 100);
  const QFontMetricsF fm(renderer.FontOf(TFont{}, f));
  EXPECT_GE(Book.ColWidthTwips(1) * f, fm.horizontalAdvance(text));
}

// A width asked again, in the same font or another, is the one the font measures.
TEST(QtFontMetrics, WidthsAskedAgainAreTheFontsOwn) {
  test::App();
  const TQtFontMetrics metrics;
  TFont bold;
  bold.Bold = true;
  TFont large;
  large.SizeTwips = 400;
  const QString texts[] = {QStringLiteral("1 234,56"), QStringLiteral("-98 765 432,10"), QStringLiteral("WWW"), QString()};
  for (int round = 0; round < 2; ++round)
    for (const TFont& font : {TFont{}, bold, large})
      for (const QString& text : texts) {
        QFont q(font.Name);
        q.setPixelSize(font.SizeTwips);
        q.setBold(font.Bold);
        EXPECT_EQ(metrics.TextWidth(font, text), int(std::lround(QFontMetricsF(q).horizontalAdvance(text)))) << text.toStdString();
      }
  EXPECT_GT(metrics.TextWidth(large, texts[2]), metrics.TextWidth(TFont{}, texts[2]));
}

TEST_F(ViewFixture, DisplayOptionsShowInThePicture) {
  QWidget* grid = Grid();
  auto pixel = [&](QPoint viewPoint) { return QColor(grid->grab().toImage().pixel(grid->mapFrom(View.get(), viewPoint))); };
  View->SetActiveCell(3, 3);
  const QRect c3 = View->RangeRect(3, 3, 3, 3);
  const QRect d5 = View->RangeRect(5, 4, 5, 4);
  // The active cell's frame, then none with the selection display off.
  EXPECT_EQ(pixel(QPoint(c3.center().x(), c3.top())), QColor(Qt::black));
  View->SetShowSelections(smOff);
  EXPECT_NE(pixel(QPoint(c3.center().x(), c3.top())), QColor(Qt::black));
  // Grid lines on the last pixel of a cell, then none.
  EXPECT_EQ(pixel(QPoint(d5.center().x(), d5.bottom())), QColor(192, 192, 192));
  View->SetShowGridLines(false);
  EXPECT_EQ(pixel(QPoint(d5.center().x(), d5.bottom())), QColor(Qt::white));
  // Without headings A1 is in the corner; past MaxRow is the extra colour.
  View->SetShowRowHeading(false);
  View->SetShowColHeading(false);
  EXPECT_EQ(View->HitTest(grid->mapTo(View.get(), QPoint(1, 1))).Row, 1);
  EXPECT_EQ(View->HitTest(grid->mapTo(View.get(), QPoint(1, 1))).Col, 1);
  View->SetMaxRow(3);
  View->SetExtraColor(QColor(10, 20, 30));
  const QRect a3 = View->RangeRect(3, 1, 3, 1);
  EXPECT_EQ(pixel(QPoint(a3.center().x(), a3.bottom() + 5)), QColor(10, 20, 30));
  // A larger zoom makes larger cells.
  const int width = View->RangeRect(1, 1, 1, 1).width();
  View->SetViewScale(200);
  EXPECT_NEAR(View->RangeRect(1, 1, 1, 1).width(), 2 * width, 1);
}

// Every pixel of the cell area is painted: headings and cells up to the last row and column in
// view, the extra colour beyond them and nowhere before.
TEST_F(ViewFixture, ExtraColourOnlyBeyondTheCells) {
  const QColor extra(10, 20, 30);
  View->SetExtraColor(extra);
  Book.SetText(2, 2, "Text");
  struct Case { bool Headings; int FixedRows, FixedCols; int MaxRow, MaxCol; } cases[] = {
      {true, 0, 0, kMaxRows, kMaxCols}, // cells to the edges
      {true, 0, 0, 6, 3},
      {true, 2, 1, 6, 3},  // frozen panes
      {false, 2, 1, 6, 3}, // no headings
      {true, 2, 0, 2, 4},  // only frozen rows in view
      {false, 0, 0, 1, 1},
  };
  QWidget* grid = Grid();
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("headings %1, frozen %2x%3, limits %4x%5")
                     .arg(c.Headings).arg(c.FixedRows).arg(c.FixedCols).arg(c.MaxRow).arg(c.MaxCol).toStdString());
    View->SetShowRowHeading(c.Headings);
    View->SetShowColHeading(c.Headings);
    View->SetFixedRows(c.FixedRows);
    View->SetFixedCols(c.FixedCols);
    View->SetMaxRow(c.MaxRow);
    View->SetMaxCol(c.MaxCol);
    QImage image(grid->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::magenta); // what nothing paints over stays magenta
    grid->render(&image);
    // The far edges of the last row and column in view, whole or not; frozen lines when no
    // other line is in view.
    const TViewGeometry& g = View->Geometry();
    const TLine& row = g.Rows().empty() ? g.FrozenRows().back() : g.Rows().back();
    const TLine& col = g.Cols().empty() ? g.FrozenCols().back() : g.Cols().back();
    const int right = col.Pos + col.Size, bottom = row.Pos + row.Size;
    int unpainted = 0, extraInside = 0, extraOutside = 0, outside = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor color(image.pixel(x, y));
        unpainted += color == QColor(Qt::magenta);
        if (x < right && y < bottom) {
          extraInside += color == extra;
        } else if (!(c.FixedRows > 0 && y == g.CellsTop() - 1) && !(c.FixedCols > 0 && x == g.CellsLeft() - 1)) {
          ++outside; // the lines under frozen rows and columns run on across
          extraOutside += color == extra;
        }
      }
    EXPECT_EQ(unpainted, 0);
    EXPECT_EQ(extraInside, 0);
    EXPECT_EQ(extraOutside, outside);
  }
}

TEST_F(ViewFixture, ObjectsLoseTheFocusToACellOrAnotherObject) {
  const int a = Book.ObjCreate(1, TSheetObjectKind::CheckBox, "a", TObjectRect{1305, 255, 2610, 510});
  const int b = Book.ObjCreate(1, TSheetObjectKind::CheckBox, "b", TObjectRect{1305, 1020, 2610, 1275});
  std::vector<QString> events;
  View->Events.ObjGotFocus = [&](int, const QString& name) { events.push_back("got " + name); };
  View->Events.ObjLostFocus = [&](int, const QString& name) { events.push_back("lost " + name); };
  int bookLost = 0;
  Book.Events.ObjLostFocus = [&](int, const QString&) { ++bookLost; };
  Click(View->RangeRect(2, 2, 2, 2).center());
  Click(View->RangeRect(2, 2, 2, 2).center()); // again: no loss
  Click(View->RangeRect(5, 2, 5, 2).center());
  Click(8, 6);
  Click(8, 6);
  const std::vector<QString> expected{"got a", "got a", "lost a", "got b", "lost b"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(bookLost, 2);
  EXPECT_EQ(Book.ObjFocused(), 0);
  Book.ObjFocus(a);
  Book.ObjDelete(a);
  Book.ObjClearFocus(); // the deleted object is gone: nothing to report
  EXPECT_EQ(bookLost, 2);
  (void)b;
}

TEST_F(ViewFixture, ModifiedIsReportedForEveryKindOfChange) {
  int modified = 0;
  Book.Events.Modified = [&] { ++modified; };
  const std::vector<std::function<void()>> changes = {
      [&] { View->SetActiveCell(2, 2); View->StartEdit(); View->SetEditText("12"); View->EndEdit(); },
      [&] { Book.SetNumber(3, 3, 1); },
      [&] { Book.SetFontBold(true); },
      [&] { Book.SetColWidthTwips(2, 2, 2000); },
      [&] { Book.InsertSheets(2, 1); },
      [&] { Book.SetPrintLandscape(true); },
      [&] { Book.SetNumberFormat("0.00"); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    modified = 0;
    Book.SetModified(false);
    changes[i]();
    EXPECT_GT(modified, 0) << i;
    EXPECT_TRUE(Book.Modified()) << i;
  }
  modified = 0;
  Book.SetEventsEnabled(false);
  Book.SetNumber(4, 4, 1);
  Book.SetEventsEnabled(true);
  EXPECT_EQ(modified, 0);
}

TEST_F(ViewFixture, WindowInformationChangesWhileTheBookWantsThem) {
  Book.InsertSheets(2, 1);
  std::vector<int> seen;
  View->Events.WindowInfoChanged = [&](TWindowInfoChange what) { seen.push_back(what); };
  auto act = [&] {
    View->SetTopRow(20);
    View->SetLeftCol(3);
    View->resize(600, 400);
    QApplication::processEvents();
    View->SetViewScale(150);
    View->SetViewScale(150); // no change
    View->SetSheet(2);
  };
  act();
  EXPECT_TRUE(seen.empty()); // off by default
  View->SetSheet(1);
  View->SetViewScale(100);
  View->SetTopRow(1);
  View->SetLeftCol(1);
  View->resize(640, 420);
  QApplication::processEvents();
  Book.SetWantAllWindowInfoChanges(true);
  act();
  const std::vector<int> expected{wiScroll, wiScroll, wiResize, wiZoom, wiSheet};
  EXPECT_EQ(seen, expected);
}

TEST_F(ViewFixture, TreeNodesDropOntoACell) {
  QTreeView tree;
  QLineEdit other;
  std::vector<std::tuple<QObject*, int, int>> drops;
  View->Events.DragDrop = [&](QObject* source, int row, int col) { drops.emplace_back(source, row, col); };
  const QPoint c3 = View->RangeRect(3, 3, 3, 3).center();
  EXPECT_TRUE(View->AcceptsDrop(&tree, c3));
  EXPECT_FALSE(View->AcceptsDrop(&other, c3));
  EXPECT_FALSE(View->AcceptsDrop(nullptr, c3)); // from another program
  EXPECT_TRUE(View->Drop(&tree, c3));
  EXPECT_FALSE(View->Drop(&other, c3));
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_EQ(drops[0], std::make_tuple(static_cast<QObject*>(&tree), 3, 3));
  // The owner decides: here only column 1.
  View->Events.DragOver = [](QObject*, int, int col, bool& accept) { accept = accept && col == 1; };
  EXPECT_FALSE(View->Drop(&tree, c3));
  EXPECT_TRUE(View->Drop(&tree, View->RangeRect(4, 1, 4, 1).center()));
  EXPECT_EQ(drops.back(), std::make_tuple(static_cast<QObject*>(&tree), 4, 1));
}

TEST_F(ViewFixture, SystemClipboardCarriesCellsBothWays) {
  zelvane::text::TFormatSettingsScope french(zelvane::text::FrenchFormatSettings());
  QClipboard* clipboard = QGuiApplication::clipboard();
  Book.SetNumber(1, 1, 7);
  Book.SetActiveCell(1, 1);
  Book.SetNumberFormat("0.00");
  Book.SetFormula(1, 2, "A1*2");
  Book.SetText(1, 3, "a<b");
  Book.RecalcAll();
  // Out: tab-separated entries and an HTML table of what the cells show.
  View->SetSelection(1, 1, 1, 3);
  View->EditCopy();
  EXPECT_EQ(clipboard->text(), "7\t14\ta<b");
  const QString html = clipboard->mimeData()->html();
  EXPECT_TRUE(html.contains("<td align=\"right\">7,00</td>")) << html.toStdString();
  EXPECT_TRUE(html.contains("<td>a&lt;b</td>")) << html.toStdString();

  // Our own copy pastes with its formulas.
  View->SetActiveCell(3, 1);
  View->EditPaste();
  EXPECT_EQ(Book.Formula(3, 2), "A3*2");

  // In: text from another program lands as values; the target keeps its formats.
  View->SetActiveCell(5, 5);
  Book.SetActiveCell(5, 5);
  Book.SetFontBold(true);
  clipboard->setText("1,5\tx\r\n2\t=A1\r\n");
  EXPECT_TRUE(View->CanEditPaste());
  View->SetActiveCell(5, 5);
  View->EditPaste();
  EXPECT_EQ(Book.Value(5, 5), TValue::Number(1.5));
  EXPECT_EQ(Book.Text(5, 6), "x");
  EXPECT_EQ(Book.Value(6, 5), TValue::Number(2));
  EXPECT_EQ(Book.Text(6, 6), "=A1"); // a formula from outside stays text
  EXPECT_TRUE(Book.CellFormat(1, 5, 5).Font.Bold);
  View->EditPasteSpecial(psFormats); // outside text has no formats: nothing happens
  EXPECT_EQ(Book.Value(5, 5), TValue::Number(1.5));

  // A locked cell under the text: refused, nothing pasted.
  std::vector<QString> errors;
  View->Events.Error = [&](const QString& m) { errors.push_back(m); };
  Book.SetEnableProtection(true);
  clipboard->setText("9\t9");
  View->SetActiveCell(8, 1);
  View->EditPaste();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_TRUE(errors[0].contains("locked", Qt::CaseInsensitive));
  EXPECT_EQ(Book.Type(8, 1), 0);
}

// A key handler acts on the book: it finds there the sheet and cells the user moved to in this
// view, not where the book was left by an earlier edit or by another view.
TEST_F(ViewFixture, AKeyHandlerFindsTheViewsSelectionInTheBook) {
  Book.InsertSheets(2, 1);
  TBookView other;
  other.Attach(&Book);
  other.SetActiveCell(40, 1);
  Book.SetActiveCell(7, 7);
  TArea seen;
  int sheet = 0;
  View->Events.KeyDown = [&](int&, Qt::KeyboardModifiers) {
    seen = Book.SelectionArea();
    sheet = Book.Sheet();
  };
  View->SetSheet(2);
  View->SetSelection(3, 2, 5, 4);
  Press(Grid(), Qt::Key_Delete);
  EXPECT_EQ(sheet, 2);
  EXPECT_EQ(seen, (TArea{3, 2, 5, 4}));
  View->SetActiveCell(9, 3);
  Press(Grid(), Qt::Key_F11);
  EXPECT_EQ(seen, (TArea{9, 3, 9, 3}));
}

// A view that shortens the shares shows a computed share of a thousand per cent or more, either
// sign, as ">999%" or "<-999%"; any other cell as the book formats it, and so does every view
// that was not asked to.
TEST_F(ViewFixture, SharesOfAThousandPerCentOrMoreShowInShort) {
  const QString share = QStringLiteral("0.0%;-0.0%;");
  struct TCase {
    double Value;
    const char* Format; // empty: the share format
    bool Locked;
    const char* Shown;  // with the shares shortened; empty: as the book formats it
  } cases[] = {
      {9.9994, "", true, ""},          {9.9995, "", true, ">999%"},      {-9.9995, "", true, "<-999%"},
      {-26.825, "", true, "<-999%"},   {1e9, "", true, ">999%"},         {0, "", true, ""},
      {-0.5, "", true, ""},            {12.5, "", false, ""},            {12.5, "0.00", true, ""},
      {12.5, "\"%\"0.0", true, ""},   {12.5, "0%", true, ">999%"},
  };
  int row = 0;
  for (const TCase& c : cases) {
    ++row;
    SCOPED_TRACE(row);
    TCellFormat format;
    format.NumberFormat = *c.Format ? QString::fromUtf8(c.Format) : share;
    format.Locked = c.Locked;
    Book.SetCellFormat(1, TArea{row, 2, row, 2}, format);
    Book.SetNumber(row, 2, c.Value);
    View->SetCompactShares(false);
    EXPECT_EQ(View->ShownText(row, 2), Book.Text(row, 2));
    View->SetCompactShares(true);
    EXPECT_EQ(View->ShownText(row, 2), *c.Shown ? QString::fromUtf8(c.Shown) : Book.Text(row, 2));
  }
  // As drawn: the short form where a column of "-999,9%" would show the figure as "#".
  Book.SetColWidthTwips(2, 3, 0);
  Book.SetText(1, 3, QStringLiteral("-999,9%"));
  Book.AutoFitCols(1, 2, 1, 3);
  TCellFormat right;
  right.HAlign = haRight;
  Book.SetCellFormat(1, TArea{4, 3, 4, 3}, right);
  Book.SetText(4, 3, QStringLiteral("<-999%"));
  Book.SetColWidthTwips(2, 2, Book.ColWidthTwips(3));
  View->SetShowGridLines(false);
  // The right part of the cell (right-aligned, the columns may round a pixel apart).
  const int width = std::min(View->RangeRect(4, 2, 4, 2).width(), View->RangeRect(4, 3, 4, 3).width());
  auto cell = [&](int r, int c) {
    const QRect rect = View->RangeRect(r, c, r, c);
    return Grid()->grab(QRect(Grid()->mapFrom(View.get(), rect.topLeft()) + QPoint(rect.width() - width, 0), QSize(width, rect.height())))
        .toImage();
  };
  EXPECT_EQ(cell(4, 2), cell(4, 3));
  View->SetCompactShares(false);
  EXPECT_NE(cell(4, 2), cell(4, 3));
}
