// The side panes on their own: the page change over history imbalances, the layout over pages and
// states, the IAS/IFRS switch cell, the comments editor and the definition pages.
#include "main/shell/panes/DefinitionWindows.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "main/shell/Zelvane.h"

#include <QApplication>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// Only the first row, with the history current, imbalances allowed, a non-zero count and the pane
// hidden, refuses the change and asks to show the pane, so the next attempt in row two passes and
// hides it again.
TEST(SidePanes, PageChangeWithHistoryImbalances) {
  struct TCase {
    const char* what;
    bool historyCurrent, allowed;
    int count;
    bool shown, historyOnly;
    bool allow;
    TPaneAction pane;
  };
  // Each row reads: label, history current, imbalances allowed, imbalance count, pane shown, pane
  // for the history only, then the expected Allow and pane action.
  const TCase cases[] = {
      {"imbalances, pane hidden: refused once, the pane comes", true, true, 3, false, true, false, TPaneAction::Show},
      {"the next attempt, pane shown, history only: allowed, the pane goes", true, true, 3, true, true, true, TPaneAction::Hide},
      {"pane shown, permanent: allowed, the pane stays", true, true, 3, true, false, true, TPaneAction::Keep},
      {"empty list: never blocks and hides the pane", true, true, 0, true, true, true, TPaneAction::Hide},
      {"empty list, pane hidden", true, true, 0, false, false, true, TPaneAction::Hide},
      {"imbalances not allowed", true, false, 3, false, true, true, TPaneAction::Keep},
      {"another page current", false, true, 3, false, true, true, TPaneAction::Keep},
  };
  for (const TCase& c : cases) {
    // The trace puts the row's label in any failure, since the loop itself names no row.
    SCOPED_TRACE(c.what);
    TPageChangeFacts f;
    f.HistoryCurrent = c.historyCurrent;
    f.ImbalancesAllowed = c.allowed;
    f.Imbalances = c.count;
    f.PaneShown = c.shown;
    f.HistoryOnly = c.historyOnly;
    const TPageChangeDecision d = PageChangeDecision(f);
    EXPECT_EQ(d.Allow, c.allow);
    EXPECT_EQ(d.Pane, c.pane);
  }
}

// The layout comes from the IAS flag, the page name and whether comments are wanted; on
// tsHistorique with IAS on, the typology shows and panel 1 stays open, while with IAS off panel 1
// folds as well.
TEST(SidePanes, LayoutOverPagesAndStates) {
  struct TCase {
    const char* page;
    bool ias, comments;
    bool typology, evalDefs, commentsShown, collapsed1, collapsed2, panel2;
  };
  // Fields: page, IAS on, comments wanted, then the expected typology, valuation definitions,
  // comments shown, panel 1 folded, panel 2 folded and panel 2 visible.
  const TCase cases[] = {
      {"tsHistorique", true, false, true, false, false, false, true, false},
      {"tsHistorique", false, false, false, false, false, true, true, false},
      {"tsComptes", true, false, false, false, false, true, true, false}, // the view belongs to the history page
      {"tsEvaluation", false, false, false, true, false, true, false, true},
      {"tsEvaluation", false, true, false, true, true, true, false, true},
      {"tsHistorique", true, true, true, false, true, false, false, true}, // comments beside any document window
      {"tsComposantes", false, true, false, false, true, true, false, true},
      // The mosaic and the QEV page fold both panels whatever their panes hold.
      {"tsMosaique", true, true, false, false, true, true, true, true},
      {"tsQev", false, true, false, false, true, true, true, true},
      {"tsQev", true, false, false, false, false, true, true, false},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.page << " ias " << c.ias << " comments " << c.comments);
    const TSidePanelLayout l = SidePanelLayout({c.ias, QString::fromLatin1(c.page), c.comments});
    EXPECT_EQ(l.Typology, c.typology);
    // IfrsDefs is checked against the typology column: the two are expected to come and go
    // together on every row.
    EXPECT_EQ(l.IfrsDefs, c.typology);
    EXPECT_EQ(l.EvalDefs, c.evalDefs);
    EXPECT_EQ(l.Comments, c.commentsShown);
    EXPECT_EQ(l.Panel1Collapsed, c.collapsed1);
    EXPECT_EQ(l.Panel2Collapsed, c.collapsed2);
    EXPECT_EQ(l.Panel2Visible, c.panel2);
  }
}

// Row codes in the last used column, column codes in the last used row.
void CodeHistory(sheet::TBook& book, bool withRowCode) {
  // Row code 3000 in row 2 is what marks the switch row; passing false builds a model without one.
  if (withRowCode) book.SetText(1, 2, 5, "3000");
  book.SetText(1, 4, 5, "24000");
  // Column code 72000-38000 sits in column 3 of row 6, so the switch cell is row 2, column 3.
  book.SetText(1, 6, 3, "72000-38000");
  book.SetText(1, 6, 1, "-");
  // A second sheet is added so the test can make it active and check that it comes back.
  book.InsertSheets(2, 1);
}

TEST(SidePanes, IfrsSwitchCell) {
  sheet::TBook book;
  CodeHistory(book, true);
  book.SetSheet(2);
  // The switch is written on sheet 1 while sheet 2 is active.
  ASSERT_TRUE(WriteIfrsSwitch(book, true));
  EXPECT_EQ(book.Sheet(), 2) << "sheet put back";
  // On writes 1 and off writes -1 in the cell where row code 3000 meets column code 72000-38000.
  EXPECT_DOUBLE_EQ(book.Number(1, 2, 3), 1);
  ASSERT_TRUE(WriteIfrsSwitch(book, false));
  EXPECT_DOUBLE_EQ(book.Number(1, 2, 3), -1);

  // A model without the switch row: nothing written, the caller is told.
  sheet::TBook missing;
  CodeHistory(missing, false);
  EXPECT_FALSE(WriteIfrsSwitch(missing, true));
  // Rows 1 to 5 of column 3 stay empty; row 6 is let through because it holds the column code
  // itself.
  for (int row = 1; row <= 6; ++row) EXPECT_TRUE(missing.Text(1, row, 3).isEmpty() || row == 6) << row;
  sheet::TBook empty;
  // A blank book has no codes at all and is refused the same way.
  EXPECT_FALSE(WriteIfrsSwitch(empty, true));

  // For a 600 window, heights 0 and 9 give the default of 200, while 10 is kept as it is.
  EXPECT_EQ(IfrsLowerViewHeight(0, 600), 200);
  EXPECT_EQ(IfrsLowerViewHeight(9, 600), 200);
  EXPECT_EQ(IfrsLowerViewHeight(10, 600), 10);
}

// The program's text never reports a change; the user's typing does.
TEST(SidePanes, CommentsEditorReportsOnlyTheUsersChanges) {
  // The window is a widget, so a QApplication must exist before it is built.
  shelltest::EnsureApplication();
  TFrmCommentaires window;
  EXPECT_EQ(window.windowTitle(), "Tapez ici vos commentaires pour cette ligne");
  EXPECT_EQ(window.TX->objectName(), "TX");
  EXPECT_EQ(window.TX->parentWidget(), window.FrmInsertionCommentaire1);
  int changes = 0;
  // Counts TextChanged emissions; the three SetText calls below must leave the count at zero.
  QObject::connect(&window, &TFrmCommentaires::TextChanged, [&] { ++changes; });
  // RTF input is parsed: the bold group keeps only its words in the plain text, and Rtf() gives
  // RTF back.
  window.SetText("{\\rtf1\\ansi {\\b Marge} en baisse\\par}");
  EXPECT_EQ(window.PlainText().trimmed(), "Marge en baisse");
  const QString rtf = window.Rtf();
  EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.toStdString();
  // Text that is not RTF is taken as plain text.
  window.SetText("texte simple");
  EXPECT_EQ(window.PlainText(), "texte simple");
  window.SetText(rtf); // a stored comment comes back as it was kept
  EXPECT_EQ(window.PlainText().trimmed(), "Marge en baisse");
  EXPECT_EQ(changes, 0);

  // Focus plus a key press sent to TX is typing the way a user does it, which must emit
  // TextChanged at least once.
  window.TX->setFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(window.TX, &key);
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(window.PlainText().contains('a'));
  // An empty text clears both forms, and Rtf() then gives an empty string rather than an empty RTF
  // document.
  window.SetText(QString());
  EXPECT_TRUE(window.PlainText().isEmpty());
  EXPECT_TRUE(window.Rtf().isEmpty());
}

} // namespace

// The page of a definitions text is as wide as the window at its zoom; the valuation zoom stops at 400.
TEST(SidePanes, DefinitionPageFollowsTheWindow) {
  shelltest::EnsureApplication();
  TIFRSDefs defs;
  EXPECT_EQ(defs.windowTitle(), QString::fromUtf8("Définition des IAS/IFRS"));
  // Shown and with its events processed, the viewport has its real width before the page is
  // measured.
  defs.resize(400, 300);
  defs.show();
  QApplication::processEvents();
  richtext::TRichTextDocument& doc = defs.RichText->Document();
  const int dpi = defs.RichText->logicalDpiX();
  // Viewport width less 30 pixels, turned into 1/1440 inch units and divided by the zoom in
  // percent: at 96 dpi, 370 pixels and zoom 100 give 340 * 1440 / 96 = 5100.
  auto pageWidth = [&](int zoom) { return (defs.RichText->viewport()->width() - 30) * 1440 / dpi * 100 / zoom; };
  // The tolerance of 20 allows for integer rounding.
  EXPECT_NEAR(doc.PageWidth(), pageWidth(doc.ZoomFactor()), 20);
  defs.ApplyZoom(150);
  // ApplyZoom scales the zoom to the screen, so TextZoom is ScaleZoomToScreen(150) rather than
  // 150.
  EXPECT_EQ(defs.TextZoom(), ScaleZoomToScreen(150));
  EXPECT_NEAR(doc.PageWidth(), pageWidth(defs.TextZoom()), 20);
  // The resize alone must refit the page, with no further zoom call.
  defs.resize(700, 300);
  QApplication::processEvents();
  EXPECT_NEAR(doc.PageWidth(), pageWidth(defs.TextZoom()), 20) << "a resize fits the page again";
  EXPECT_TRUE(doc.ReadOnly());

  TEvalDefs eval;
  EXPECT_EQ(eval.windowTitle(), QString::fromUtf8("Définitions des méthodes d'évaluation"));
  // On the valuation definitions a zoom of 1000 is held to 400.
  eval.ApplyZoom(1000);
  EXPECT_EQ(eval.TextZoom(), 400);
}
