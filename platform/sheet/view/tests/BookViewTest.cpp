// The book view's keys and cell editing: moves, in-cell and edit-bar editing, keys handed to the
// owner, protection, and a view letting go of its book.
#include "platform/sheet/view/tests/BookViewFixture.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/tests/TestApp.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;
using test::Press;
using test::Type;
using test::ViewFixture;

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
