// What a user meets in the document windows: keys typed into a cell editor (modifiers, shifted
// characters, clipboard keys) and the headings that stay in view while the figures scroll.
#include "main/shell/InfoDlg.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/CellEntry.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/TitleBlock.h"
#include "main/shell/tests/DocumentKeysFixture.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTest>
#include <cmath>
#include <vector>

using namespace zelvane;
using namespace zelvane::app;

using shelltest::DocumentKeys;

namespace {

struct TKindCase {
  const char* Name;
  int Kind;
  TInfoRec View;
};
const TKindCase kKinds[] = {{"history", shared::ckHistory, kHistoryView},
                            {"forecast", shared::ckComponents, kComponentsView},
                            {"treasury", shared::ckTreasury, kTreasuryView}};

// Opens an editor on the first cell of the data area that takes an entry.
QLineEdit* OpenEditor(sheet::view::TBookView& view) {
  for (int row = view.FixedRows() + 1; row <= std::min(view.MaxRow(), view.FixedRows() + 200); ++row)
    for (int col = view.FixedCols() + 1; col <= std::min(view.MaxCol(), view.FixedCols() + 16); ++col) {
      view.SetActiveCell(row, col);
      const QString none;
      if (!view.StartEdit(&none)) continue;
      for (QLineEdit* editor : view.findChildren<QLineEdit*>())
        if (editor->parentWidget() == view.focusProxy()) return editor;
      view.CancelEdit();
    }
  return nullptr;
}

void Click(QWidget* target, Qt::Key key, Qt::KeyboardModifiers mods, const QString& text) {
  QTest::sendKeyEvent(QTest::Press, target, key, text, mods);
  QTest::sendKeyEvent(QTest::Release, target, key, text, mods);
}

} // namespace

// Modifiers alone, shifted digits (the top row of a French keyboard), "%", "*", capitals and the
// clipboard keys, typed into the cell editor of each window: the editor takes them, nothing
// loops, the program goes on.
TEST_F(DocumentKeys, KeysTypedIntoACellEditor) {
  struct TKey { const char* Name; Qt::Key Key; Qt::KeyboardModifiers Mods; QString Text, Expected; } keys[] = {
      {"Shift", Qt::Key_Shift, Qt::ShiftModifier, "", "1"},
      {"Ctrl", Qt::Key_Control, Qt::ControlModifier, "", "1"},
      {"AltGr", Qt::Key_AltGr, Qt::GroupSwitchModifier, "", "1"},
      {"Shift+digit", Qt::Key_5, Qt::ShiftModifier, "5", "15"},
      {"percent", Qt::Key_Percent, Qt::ShiftModifier, "%", "1%"},
      {"star", Qt::Key_Asterisk, Qt::NoModifier, "*", "1*"},
      {"capital", Qt::Key_E, Qt::ShiftModifier, "E", "1E"},
  };
  for (const TKindCase& k : kKinds) {
    SCOPED_TRACE(k.Name);
    TMDIChildForm* window = Show(k.Kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    for (const TKey& key : keys) {
      SCOPED_TRACE(key.Name);
      QLineEdit* editor = OpenEditor(view);
      ASSERT_TRUE(editor);
      Click(editor, Qt::Key_1, Qt::NoModifier, "1");
      Click(editor, key.Key, key.Mods, key.Text);
      EXPECT_TRUE(view.Editing());
      EXPECT_EQ(view.EditText(), key.Expected);
      view.CancelEdit();
    }
    // Copy, paste and undo work on the editor's text, not on the cells.
    QLineEdit* editor = OpenEditor(view);
    ASSERT_TRUE(editor);
    editor->setFocus();
    const int row = view.Row(), col = view.Col();
    Click(editor, Qt::Key_1, Qt::NoModifier, "1");
    Click(editor, Qt::Key_2, Qt::NoModifier, "2");
    Click(editor, Qt::Key_A, Qt::ControlModifier, "");
    Click(editor, Qt::Key_C, Qt::ControlModifier, "");
    Click(editor, Qt::Key_End, Qt::NoModifier, "");
    Click(editor, Qt::Key_V, Qt::ControlModifier, "");
    EXPECT_EQ(view.EditText(), "1212");
    Click(editor, Qt::Key_Z, Qt::ControlModifier, "");
    EXPECT_EQ(view.EditText(), "12");
    EXPECT_TRUE(view.Editing());
    EXPECT_EQ(view.Row(), row);
    EXPECT_EQ(view.Col(), col);
    view.CancelEdit();
  }
}

// Scrolling down or right, the heading rows (years, months) and the label columns stay.
TEST_F(DocumentKeys, HeadingsStayInViewWhileScrolling) {
  for (const TKindCase& k : kKinds) {
    SCOPED_TRACE(k.Name);
    TMDIChildForm* window = Show(k.Kind);
    ASSERT_TRUE(window);
    window->SetZoom(100, false); // the zoom goes through every sheet of the book
    sheet::view::TBookView& view = *window->F1Book();
    // The block ends on the heading row; an empty row above its first filled one stays out of it.
    EXPECT_EQ(view.FirstScrollRow(), k.View.FixedRows + 1);
    EXPECT_LE(view.FixedRow(), k.View.FixedRows);
    EXPECT_EQ(view.FixedCols(), k.View.FixedCols);
    const QRect heading = view.RangeRect(k.View.FixedRows, k.View.FixedCols, k.View.FixedRows, k.View.FixedCols);
    view.focusProxy()->setFocus();
    for (int i = 0; i < 3; ++i) Click(view.focusProxy(), Qt::Key_PageDown, Qt::NoModifier, "");
    EXPECT_GT(view.TopRow(), k.View.FixedRows + 1);
    EXPECT_EQ(view.FirstScrollRow(), k.View.FixedRows + 1);
    EXPECT_EQ(view.RangeRect(k.View.FixedRows, k.View.FixedCols, k.View.FixedRows, k.View.FixedCols), heading);
  }
}

// A message box raised while the progress window is open belongs to it, so it comes in front.
TEST_F(DocumentKeys, MessageBoxesComeInFrontOfTheProgressWindow) {
  TInfoDlg progress;
  progress.Start(QStringLiteral("Enregistrement"), 3);
  QApplication::processEvents();
  EXPECT_EQ(ui::MessageBoxOwner(), &progress);
  progress.hide();
  EXPECT_NE(ui::MessageBoxOwner(), &progress);
}

// A key typed into a protected cell is answered as a paste there is; the cell keeps its value. The
// message speaks the interface's language, in the box and in the status bar, as a paste there does.
TEST_F(DocumentKeys, KeyTypedIntoAProtectedCellSaysSo) {
  for (const char* name : {"LangFR.lng", "LangDE.lng"})
    QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
  const auto french = qScopeGuard([] { shared::LoadLanguageLibrary(1); });
  struct TLanguageCase {
    int Language;
    const char* Said;
  } languages[] = {{1, "Vous ne pouvez pas modifier une cellule protégée"}, {3, "Eine geschützte Zelle kann nicht geändert werden"}};
  for (const TLanguageCase& l : languages) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(l.Language));
    for (const TKindCase& k : kKinds) {
      SCOPED_TRACE(testing::Message() << k.Name << " language " << l.Language);
      TMDIChildForm* window = Show(k.Kind);
      ASSERT_TRUE(window);
      sheet::view::TBookView& view = *window->F1Book();
      sheet::TBook& book = *view.Book();
      const auto [row, col] = FirstLockedCell(view);
      ASSERT_GT(row, 0);
      ASSERT_TRUE(book.EnableProtection());
      view.SetActiveCell(row, col);
      const QString before = book.Entry(view.Sheet(), row, col);
      const qsizetype shown = Shown().size();
      Click(view.focusProxy(), Qt::Key_9, Qt::NoModifier, "9");
      EXPECT_FALSE(view.Editing());
      EXPECT_EQ(book.Entry(view.Sheet(), row, col), before);
      ASSERT_EQ(Shown().size(), shown + 1);
      EXPECT_EQ(Shown().last().toStdString(), l.Said);
      EXPECT_EQ(FMain->StatusPanelText(TZelvaneHistPrev::kStatusPanels - 1).toStdString(), l.Said);
      if (k.Kind == shared::ckParams) continue; // the parameters take pastes anywhere
      EXPECT_EQ(PasteCells(book, k.Kind, false), TPasteResult::Refused);
      EXPECT_EQ(Shown().last().toStdString(), l.Said);
    }
  }
}

// In the general factors, Tab and Shift+Tab go from an input cell to the next input cell of the row
// (over the protected and hidden columns between), a figure typed before Tab included.
TEST_F(DocumentKeys, TabGoesToTheNextInputCellOfTheRow) {
  TMDIChildForm* window = Show(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  ASSERT_TRUE(book.EnableProtection());
  auto input = [&](int r, int c) {
    return !book.ColHidden(c) && book.ColWidthTwips(c) > 0 && !book.CellFormat(view.Sheet(), r, c).Locked;
  };
  // A row with two input cells and a locked or hidden column between them.
  int row = 0, first = 0, second = 0;
  for (int r = view.FixedRows() + 1; !row && r <= view.MaxRow(); ++r) {
    if (book.RowHidden(r)) continue;
    int previous = 0;
    for (int c = view.FixedCols() + 1; !row && c <= view.MaxCol(); ++c) {
      if (!input(r, c)) continue;
      if (previous && c > previous + 1) row = r, first = previous, second = c;
      previous = c;
    }
  }
  ASSERT_GT(row, 0);
  QWidget* cells = view.focusProxy();
  view.SetActiveCell(row, first);
  QTest::keyClick(cells, Qt::Key_Tab);
  EXPECT_EQ(std::pair(view.Row(), view.Col()), std::pair(row, second));
  QTest::keyClick(cells, Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_EQ(std::pair(view.Row(), view.Col()), std::pair(row, first));
  QTest::keyClicks(cells, "7");
  ASSERT_TRUE(view.Editing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_FALSE(view.Editing());
  EXPECT_EQ(book.Entry(view.Sheet(), row, first), "7");
  EXPECT_EQ(std::pair(view.Row(), view.Col()), std::pair(row, second));
}

// Figures typed one after the other with the arrows between them, as in every spreadsheet: each
// arrow ends the entry and goes to the next input cell that way (over the locked share columns);
// after F2 the arrows move the caret inside the text.
TEST_F(DocumentKeys, ArrowsEndTheEntryAndMoveToTheNextInputCell) {
  const auto [factors, headcount] = ShowFactors();
  ASSERT_TRUE(factors);
  sheet::view::TBookView& view = *factors;
  sheet::TBook& book = *view.Book();
  const int salary = shared::FindCodeRow(&book, QStringLiteral("720200"));
  ASSERT_GT(headcount, 0);
  ASSERT_GT(salary, headcount);
  auto input = [&](int r, int c) { return InputCell(view, r, c); };
  int first = 0, second = 0;
  for (int c = 1; !second && c <= view.MaxCol(); ++c)
    if (input(headcount, c)) (first ? second : first) = c;
  ASSERT_GT(second, first + 1) << "a locked column between two years";
  QWidget* cells = view.focusProxy();
  view.SetActiveCell(headcount, first);
  cells->setFocus();
  auto typed = [&](const char* text, Qt::Key arrow) {
    QTest::keyClicks(QApplication::focusWidget(), text);
    ASSERT_TRUE(view.Editing());
    QTest::keyClick(QApplication::focusWidget(), arrow);
    EXPECT_FALSE(view.Editing()) << text;
  };
  typed("47", Qt::Key_Right);
  typed("48", Qt::Key_Down);
  typed("47000", Qt::Key_Left);
  typed("46000", Qt::Key_Return);
  EXPECT_EQ(book.Number(headcount, first), 47);
  EXPECT_EQ(book.Number(headcount, second), 48);
  EXPECT_EQ(book.Number(salary, second), 47000);
  EXPECT_EQ(book.Number(salary, first), 46000);
  // F2 keeps the arrows in the text: the caret goes before the last digit.
  view.SetActiveCell(headcount, first);
  QTest::keyClick(cells, Qt::Key_F2);
  ASSERT_TRUE(view.Editing());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
  QTest::keyClicks(QApplication::focusWidget(), "5");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(book.Number(headcount, first), 457);
}

// A refused entry stays in the editor, selected: what is typed next replaces it; after F2 the
// caret mends it.
TEST_F(DocumentKeys, ARefusedEntryIsReplacedByWhatIsTypedNext) {
  const auto [factors, headcount] = ShowFactors();
  ASSERT_TRUE(factors);
  sheet::view::TBookView& view = *factors;
  sheet::TBook& book = *view.Book();
  ASSERT_GT(headcount, 0);
  int col = 0;
  for (int c = 1; !col && c <= view.MaxCol(); ++c)
    if (InputCell(view, headcount, c)) col = c;
  ASSERT_GT(col, 0);
  struct TCase {
    const char *Refused, *Then;
    std::vector<Qt::Key> Keys;
    double Value;
  };
  // F2 then End, Left and Backspace: the caret mends the text instead.
  const TCase cases[] = {{"-3", "45", {}, 45},
                         {"abc", "12", {}, 12},
                         {"1x0", "", {Qt::Key_F2, Qt::Key_End, Qt::Key_Left, Qt::Key_Backspace}, 10}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Refused);
    view.SetActiveCell(headcount, col);
    view.focusProxy()->setFocus();
    const qsizetype shown = Shown().size();
    QTest::keyClicks(view.focusProxy(), c.Refused);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_TRUE(view.Editing());
    EXPECT_EQ(Shown().size(), shown + 1);
    QTest::keyClicks(QApplication::focusWidget(), c.Then);
    for (Qt::Key key : c.Keys) QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(book.Number(headcount, col), c.Value);
  }
}

// The history's year columns: their rank over the dates; Enter after a typed date goes down; a date
// typed out of the years' order is kept with a warning; a closing date cleared with Delete leaves the heading at once under
// automatic recalculation.
TEST_F(DocumentKeys, ClosingDatesOfTheHistory) {
  TMDIChildForm* window = Show(shared::ckHistory);
  ASSERT_TRUE(window);
  sheet::TBook& book = *window->Book();
  sheet::view::TBookView& view = *window->F1Book();
  ShellFlags().RecalcAuto = true;
  const int rank = shared::FindCodeRow(&book, QStringLiteral("10000"));
  const int heading = shared::FindCodeRow(&book, QStringLiteral("11000"));
  const int dates = shared::FindCodeRow(&book, QStringLiteral("17000"));
  ASSERT_GT(rank, 0);
  for (int c = 3; c <= 5; ++c) EXPECT_EQ(book.Text(rank, c), QStringList({"N-2", "N-1", "N"})[c - 3]);
  auto type = [&](int col, const QString& text) {
    view.SetActiveCell(dates, col);
    const QString none;
    if (!view.StartEdit(&none)) return false;
    for (QLineEdit* editor : view.findChildren<QLineEdit*>())
      if (editor->parentWidget() == view.focusProxy()) {
        editor->setText(text);
        Click(editor, Qt::Key_Return, Qt::NoModifier, "");
        QApplication::processEvents();
        return true;
      }
    return false;
  };
  FSink.Requests.clear();
  ASSERT_TRUE(type(3, QStringLiteral("31/12/2024")));
  EXPECT_TRUE(FSink.Requests.empty());
  // Enter that ends an entry goes on to the cell below; a plain Enter leaves the cell where it is.
  const int below = view.Row();
  EXPECT_GT(below, dates);
  EXPECT_EQ(view.Col(), 3);
  Click(view.focusProxy(), Qt::Key_Return, Qt::NoModifier, "");
  EXPECT_EQ(view.Row(), below);
  ASSERT_TRUE(type(4, QStringLiteral("31/12/2023")));
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(FSink.Requests[0].text.contains(QStringLiteral("colonne N-1 (31/12/2023) ne suit pas"))) << FSink.Requests[0].text.toStdString();
  EXPECT_EQ(book.Text(dates, 4), QStringLiteral("31/12/2023")) << "kept";
  EXPECT_EQ(book.Text(heading, 3), QStringLiteral("31/12/2024"));
  view.SetActiveCell(dates, 3);
  view.focusProxy()->setFocus();
  Click(view.focusProxy(), Qt::Key_Delete, Qt::NoModifier, "");
  QApplication::processEvents();
  EXPECT_EQ(book.Type(dates, 3), sheet::ctEmpty);
  EXPECT_TRUE(book.Text(heading, 3).isEmpty());
}

// The frozen title block of the history, forecast and treasury windows is no taller than
// its filled rows: every title row shown holds something in a shown column. An output lays its
// pages out with the whole block, as the tool that opens no window does, and the screen gets its
// block back after.
TEST_F(DocumentKeys, TitleBlockShowsItsFilledRowsOnly) {
  for (int kind : {shared::ckComponents, shared::ckGeneralFactors, shared::ckTreasury, shared::ckHistory}) {
    SCOPED_TRACE(kind);
    TMDIChildForm* window = Show(kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    auto shownRows = [&] {
      std::vector<int> rows;
      for (int r = 2; r <= view.FixedRows(); ++r)
        if (!book.RowHidden(r)) rows.push_back(r);
      return rows;
    };
    const std::vector<int> shown = shownRows();
    // The history and annual windows hide rows of their own (company names while none is typed, a
    // model's hidden row): those stay hidden for an output too; the forecast's block comes back
    // whole. Their title rows also take entries (names, dates): a row that does stays.
    const bool ownRows = kind == shared::ckAnnual || kind == shared::ckHistory;
    EXPECT_FALSE(shown.empty());
    for (int r : shown) {
      bool filled = false;
      for (int c = 1; !filled && c <= view.MaxCol(); ++c)
        filled = !book.ColHidden(c) && book.ColWidthTwips(c) > 0 &&
                 (!book.Entry(view.Sheet(), r, c).isEmpty() || (ownRows && !book.CellFormat(view.Sheet(), r, c).Locked));
      EXPECT_TRUE(filled) << "row " << r << " is shown empty";
    }
    EXPECT_LT(shown.size(), size_t(view.FixedRows() - 1));
    auto wholeForOutput = [&] {
      const std::vector<int> whole = shownRows();
      if (!ownRows) {
        // The block's rows but those the model's file hides (blank rows under the title).
        size_t block = 0;
        for (int r = 2; r <= view.FixedRows(); ++r) block += app::ModelHidesRow(book, view.Sheet(), r) ? 0 : 1;
        EXPECT_EQ(whole.size(), block);
        return;
      }
      EXPECT_GT(whole.size(), shown.size());
      for (int r : shown) EXPECT_TRUE(std::find(whole.begin(), whole.end(), r) != whole.end()) << "row " << r;
    };
    {
      const TTitleRowsShown output;
      wholeForOutput();
      ApplyKindView(*window); // a view set up again during the output keeps the block whole
      wholeForOutput();
    }
    EXPECT_EQ(shownRows(), shown);
  }
}

// An entry refused ("abc" in a count) or declined at the question (a percentage above 200 %) keeps
// the old value and leaves the dossier unmodified; an accepted entry marks it modified.
TEST_F(DocumentKeys, RefusedEntryLeavesTheDossierAsItWas) {
  TMDIChildForm* window = Show(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  ASSERT_TRUE(book.EnableProtection());
  const int sheet = view.Sheet();
  const int headcount = shared::FindCodeRow(&book, QStringLiteral("720100"));
  ASSERT_GT(headcount, 0);
  // The first input column of the headcount, and a percentage input of the same column.
  int col = 0, percent = 0;
  for (int c = 1; !col && c <= view.MaxCol(); ++c)
    if (!book.ColHidden(c) && book.ColWidthTwips(c) > 0 && !book.CellFormat(sheet, headcount, c).Locked) col = c;
  ASSERT_GT(col, 0);
  for (int r = view.FixedRows() + 1; !percent && r <= view.MaxRow(); ++r) {
    const sheet::TCellFormat format = book.CellFormat(sheet, r, col);
    if (book.RowHidden(r) || format.Locked || !format.NumberFormat.contains(u'%')) continue;
    view.SetActiveCell(r, col);
    if (ValueKindOf(format.NumberFormat, EntryCellOf(book, shared::ckGeneralFactors, 0).Label) == TValueKind::Percent) percent = r;
  }
  ASSERT_GT(percent, 0);
  struct TRefusal {
    const char* Name;
    int Row;
    const char* Typed;
    bool Asked; // a question answered no, else a message
  } refusals[] = {{"not a number", headcount, "abc", false}, {"percentage declined", percent, "300", true}};
  for (const TRefusal& c : refusals) {
    SCOPED_TRACE(c.Name);
    Zelvane().SetModified(false);
    view.SetActiveCell(c.Row, col);
    const QString before = book.Entry(sheet, c.Row, col);
    const size_t boxes = FSink.Requests.size();
    if (c.Asked) FSink.Answer(ui::mrNo);
    view.focusProxy()->setFocus();
    QTest::keyClicks(view.focusProxy(), c.Typed);
    ASSERT_TRUE(view.Editing());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(FSink.Requests.size(), boxes + 1);
    EXPECT_EQ(FSink.Requests.back().buttons, c.Asked ? ui::mbYesNo : ui::mbOK);
    EXPECT_FALSE(Zelvane().Modified);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(view.Editing());
    EXPECT_EQ(book.Entry(sheet, c.Row, col), before);
    EXPECT_FALSE(Zelvane().Modified);
  }
  // Accepted, the same entry road marks the dossier.
  Zelvane().SetModified(false);
  view.SetActiveCell(headcount, col);
  view.focusProxy()->setFocus();
  QTest::keyClicks(view.focusProxy(), "12");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_FALSE(view.Editing());
  EXPECT_EQ(book.Number(headcount, col), 12);
  EXPECT_TRUE(Zelvane().Modified);
}

// Figures typed into the general factors as a user types them, in French then under the German
// interface: a figure reads as typed whatever the editor held before ("300 %" refused and left
// selected, a cell's entry selected after F2, a VAT rate of 90 % asked about and declined), "."
// groups thousands only in German, a blank in both.
TEST_F(DocumentKeys, FiguresReadAsTypedPerLocale) {
  for (const char* name : {"LangFR.lng", "LangDE.lng"})
    QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
  const auto french = qScopeGuard([] { shared::LoadLanguageLibrary(1); });
  TMDIChildForm* window = Show(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  const int sheet = view.Sheet();
  const int headcount = shared::FindCodeRow(&book, QStringLiteral("720100"));
  ASSERT_GT(headcount, 0);
  int col = 0, percent = 0;
  for (int c = 1; !col && c <= view.MaxCol(); ++c)
    if (InputCell(view, headcount, c)) col = c;
  ASSERT_GT(col, 0);
  for (int r = view.FixedRows() + 1; !percent && r <= view.MaxRow(); ++r) {
    if (book.RowHidden(r) || !InputCell(view, r, col)) continue;
    view.SetActiveCell(r, col);
    if (ValueKindOf(book.CellFormat(sheet, r, col).NumberFormat, EntryCellOf(book, shared::ckGeneralFactors, 0).Label) == TValueKind::Percent)
      percent = r;
  }
  ASSERT_GT(percent, 0);
  const int vat = shared::FindCodeRow(&book, QStringLiteral("750400"));
  ASSERT_GT(vat, 0);
  ASSERT_TRUE(InputCell(view, vat, col));
  struct TPress {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
  };
  const double refused = std::nan("");
  struct TCase {
    const char* Name;
    int Row;
    const char* First;       // typed, then Enter; "" none
    bool Declined;           // the first entry's question answered "Non"
    std::vector<TPress> Keys; // pressed next
    const char* Then;        // typed next, then Enter
    double French, German;   // the value stored; NaN: refused, the value kept
  };
  const TPress f2{Qt::Key_F2}, all{Qt::Key_A, Qt::ControlModifier};
  const TCase cases[] = {
      {"percent", percent, "", false, {}, "5", 0.05, 0.05},
      {"1 over the refused 300 %", percent, "300", true, {}, "1", 0.01, 0.01},
      {"6 over the entry selected after F2", percent, "", false, {f2, all}, "6", 0.06, 0.06},
      {"decimal comma", headcount, "", false, {}, "1,4", 1.4, 1.4},
      {"point", headcount, "", false, {}, "1.400", 1.4, 1400},
      {"points grouping thousands", headcount, "", false, {}, "1.400.000", refused, 1400000},
      {"thousands and decimals", headcount, "", false, {}, "1.400,5", refused, 1400.5},
      {"a group of two digits", headcount, "", false, {}, "1.40", 1.4, refused},
      {"point as a decimal", headcount, "", false, {}, "12.5", 12.5, refused},
      {"blanks grouping thousands", headcount, "", false, {}, "150 000", 150000, 150000},
      {"blanks and a decimal comma", headcount, "", false, {}, "1 400 000,5", 1400000.5, 1400000.5},
      {"a group of two digits after a blank", headcount, "", false, {}, "150 00", refused, refused},
      {"a VAT rate of 20 % over the declined 90 %", vat, "90", true, {}, "20", 0.2, 0.2},
  };
  for (const int language : {1, 3}) {
    SCOPED_TRACE(language == 1 ? "French" : "German");
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    for (const TCase& c : cases) {
      SCOPED_TRACE(c.Name);
      const double expected = language == 1 ? c.French : c.German;
      book.SetEntry(sheet, c.Row, col, QStringLiteral("7"));
      view.SetActiveCell(c.Row, col);
      view.focusProxy()->setFocus();
      const double before = book.Number(sheet, c.Row, col);
      if (*c.First) {
        if (c.Declined) FSink.Answer(ui::mrNo);
        QTest::keyClicks(view.focusProxy(), c.First);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        ASSERT_TRUE(view.Editing()) << "refused, the entry stays in the editor";
      }
      for (const TPress& p : c.Keys) QTest::keyClick(QApplication::focusWidget(), p.Key, p.Mods);
      const qsizetype shown = Shown().size();
      QTest::keyClicks(QApplication::focusWidget(), c.Then);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      if (std::isnan(expected)) {
        EXPECT_TRUE(view.Editing());
        EXPECT_EQ(Shown().size(), shown + 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_EQ(book.Number(sheet, c.Row, col), before);
      } else {
        EXPECT_FALSE(view.Editing());
        EXPECT_NEAR(book.Number(sheet, c.Row, col), expected, 1e-9) << book.Entry(sheet, c.Row, col).toStdString();
      }
    }
  }
}
