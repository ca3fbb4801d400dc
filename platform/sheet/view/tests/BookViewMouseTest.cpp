// A book view's mouse, sheet objects, clipboard and drops: hits and headings, check boxes and drop-
// downs, the focus of objects, changes reported, tree nodes dropped and the system clipboard.
#include "platform/sheet/view/tests/BookViewFixture.h"
#include "platform/sheet/view/tests/TestApp.h"
#include "platform/text/FormatSettings.h"

#include <QImage>
#include <QLineEdit>
#include <QClipboard>
#include <QTreeView>
#include <QMenu>
#include <QMimeData>
#include <tuple>
#include <gtest/gtest.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;
using test::Press;
using test::Type;
using test::ViewFixture;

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
