#include "main/shell/AnalysisTools.h"
#include "main/shell/panes/DefinitionWindows.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/panes/SidePanes.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/LanguageLibrary.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"
#include "main/shell/Zelvane.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <stdexcept>

using namespace zelvane;
using namespace zelvane::app;

void PrintTo(const QRect& r, std::ostream* os) { *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }

namespace {

TEST(SidePanes, PageChangeWithHistoryImbalances) {
  struct TCase {
    const char* what;
    bool historyCurrent, allowed;
    int count;
    bool shown, historyOnly;
    bool allow;
    TPaneAction pane;
  };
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

TEST(SidePanes, LayoutOverPagesAndStates) {
  struct TCase {
    const char* page;
    bool ias, comments;
    bool typology, evalDefs, commentsShown, collapsed1, collapsed2, panel2;
  };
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
  if (withRowCode) book.SetText(1, 2, 5, "3000");
  book.SetText(1, 4, 5, "24000");
  book.SetText(1, 6, 3, "72000-38000");
  book.SetText(1, 6, 1, "-");
  book.InsertSheets(2, 1);
}

TEST(SidePanes, IfrsSwitchCell) {
  sheet::TBook book;
  CodeHistory(book, true);
  book.SetSheet(2);
  ASSERT_TRUE(WriteIfrsSwitch(book, true));
  EXPECT_EQ(book.Sheet(), 2) << "sheet put back";
  EXPECT_DOUBLE_EQ(book.Number(1, 2, 3), 1);
  ASSERT_TRUE(WriteIfrsSwitch(book, false));
  EXPECT_DOUBLE_EQ(book.Number(1, 2, 3), -1);

  // A model without the switch row: nothing written, the caller is told.
  sheet::TBook missing;
  CodeHistory(missing, false);
  EXPECT_FALSE(WriteIfrsSwitch(missing, true));
  for (int row = 1; row <= 6; ++row) EXPECT_TRUE(missing.Text(1, row, 3).isEmpty() || row == 6) << row;
  sheet::TBook empty;
  EXPECT_FALSE(WriteIfrsSwitch(empty, true));

  EXPECT_EQ(IfrsLowerViewHeight(0, 600), 200);
  EXPECT_EQ(IfrsLowerViewHeight(9, 600), 200);
  EXPECT_EQ(IfrsLowerViewHeight(10, 600), 10);
}

// The program's text never reports a change; the user's typing does.
TEST(SidePanes, CommentsEditorReportsOnlyTheUsersChanges) {
  shelltest::EnsureApplication();
  TFrmCommentaires window;
  EXPECT_EQ(window.windowTitle(), "Tapez ici vos commentaires pour cette ligne");
  EXPECT_EQ(window.TX->objectName(), "TX");
  EXPECT_EQ(window.TX->parentWidget(), window.FrmInsertionCommentaire1);
  int changes = 0;
  QObject::connect(&window, &TFrmCommentaires::TextChanged, [&] { ++changes; });
  window.SetText("{\\rtf1\\ansi {\\b Marge} en baisse\\par}");
  EXPECT_EQ(window.PlainText().trimmed(), "Marge en baisse");
  const QString rtf = window.Rtf();
  EXPECT_TRUE(rtf.startsWith("{\\rtf")) << rtf.toStdString();
  window.SetText("texte simple");
  EXPECT_EQ(window.PlainText(), "texte simple");
  window.SetText(rtf); // a stored comment comes back as it was kept
  EXPECT_EQ(window.PlainText().trimmed(), "Marge en baisse");
  EXPECT_EQ(changes, 0);

  window.TX->setFocus();
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(window.TX, &key);
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(window.PlainText().contains('a'));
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
  defs.resize(400, 300);
  defs.show();
  QApplication::processEvents();
  richtext::TRichTextDocument& doc = defs.RichText->Document();
  const int dpi = defs.RichText->logicalDpiX();
  auto pageWidth = [&](int zoom) { return (defs.RichText->viewport()->width() - 30) * 1440 / dpi * 100 / zoom; };
  EXPECT_NEAR(doc.PageWidth(), pageWidth(doc.ZoomFactor()), 20);
  defs.ApplyZoom(150);
  EXPECT_EQ(defs.TextZoom(), ScaleZoomToScreen(150));
  EXPECT_NEAR(doc.PageWidth(), pageWidth(defs.TextZoom()), 20);
  defs.resize(700, 300);
  QApplication::processEvents();
  EXPECT_NEAR(doc.PageWidth(), pageWidth(defs.TextZoom()), 20) << "a resize fits the page again";
  EXPECT_TRUE(doc.ReadOnly());

  TEvalDefs eval;
  EXPECT_EQ(eval.windowTitle(), QString::fromUtf8("Définitions des méthodes d'évaluation"));
  eval.ApplyZoom(1000);
  EXPECT_EQ(eval.TextZoom(), 400);
}

// ------------------------------------------------------------------------------------------------
// On the real main window

namespace {

// An information panel whose imbalance list the test sets.
class TFakeInfoPanel : public QFrame, public IInfoPanel {
public:
  int Count = 0;
  bool Shown = false, HistoryOnly = true, Fails = false;
  int ImbalanceCount() const override {
    if (Fails) throw std::runtime_error("imbalance list");
    return Count;
  }
  bool ImbalancesShown() const override { return Shown; }
  void ShowImbalances(bool show) override { Shown = show; }
  bool ImbalancesWithHistoryOnly() const override { return HistoryOnly; }
  void ShowDefinitions(bool) override {}
  void HistoryRecalculated(bool) override { ++Refreshes; }
  int Refreshes = 0;
};

// Counts the recalculations told to a window.
class TCounter : public QObject {
public:
  int Recalculated = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == TWindowMessageEvent::EventType() &&
        static_cast<TWindowMessageEvent*>(event)->Message == shared::WM_RECALCULATED)
      ++Recalculated;
    return false;
  }
};

class SidePanesWindow : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw", "devises.xml", "eval.ztw", "eval.doc", "iasifrs.doc"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    QFile::copy(shelltest::BuiltProgramFolder() + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    ini::SetProgramFolder(FProgram.path());
  }
  void TearDown() override {
    FMain.reset();
    for (auto& child : ChildForms()) delete child.data();
    ShellFlags() = TShellFlags{};
    TShellTest::TearDown();
  }
  // The main window after start-up, shown, with the history window on its page.
  TMDIChildForm* StartWithHistory(QSize size = {1000, 700}) {
    FMain = std::make_unique<TZelvaneHistPrev>();
    FMain->resize(size);
    FMain->show();
    shelltest::WaitForStartUp();
    TMDIChildForm* history = FMain->CreateModelChild(shared::ckHistory);
    if (history) FMain->SelectKindTab(shared::ckHistory);
    QApplication::processEvents();
    return history;
  }
  int PageOf(int kind) const { return FMain->PageControl1()->indexOf(FMain->KindTab(kind)); }
  QTemporaryDir FProgram;
  std::unique_ptr<TZelvaneHistPrev> FMain;
};

TEST_F(SidePanesWindow, LeavingTheHistoryWithImbalancesIsRefusedOnce) {
  TMDIChildForm* history = StartWithHistory();
  ASSERT_TRUE(history);
  TZelvaneHistPrev& main = *FMain;
  auto* panel = new TFakeInfoPanel;
  main.DockInfoPanel(panel);
  main.Command("mnAutoriserDesequilibre")->setChecked(true);
  const int historyPage = PageOf(shared::ckHistory), annualPage = PageOf(shared::ckAnnual);
  ASSERT_EQ(main.PageControl1()->currentIndex(), historyPage);
  ASSERT_EQ(main.CurrentDocument(), history);
  auto drawingFree = [&] { return WindowUpdateLockCount() == 0 && main.updatesEnabled(); };
  // The list follows each recalculation while the imbalances are allowed.
  main.Recalculate();
  EXPECT_EQ(panel->Refreshes, 1);
  main.Command("mnAutoriserDesequilibre")->setChecked(false);
  main.Recalculate();
  EXPECT_EQ(panel->Refreshes, 1);
  main.Command("mnAutoriserDesequilibre")->setChecked(true);

  panel->Count = 2;
  EXPECT_FALSE(main.PageTabs()->RequestPage(annualPage)) << "refused once";
  EXPECT_EQ(main.PageControl1()->currentIndex(), historyPage);
  EXPECT_TRUE(panel->Shown);
  EXPECT_TRUE(drawingFree());
  EXPECT_TRUE(main.PageTabs()->RequestPage(annualPage)) << "the next attempt is allowed";
  EXPECT_EQ(main.PageControl1()->currentIndex(), annualPage);
  EXPECT_FALSE(panel->Shown) << "shown with the history only";
  EXPECT_TRUE(drawingFree());
  EXPECT_EQ(main.RememberedPage(), historyPage);

  // An allowed change keeps the drawing frozen for the change handler, which frees it.
  ASSERT_TRUE(main.PageControl1Changing());
  EXPECT_EQ(WindowUpdateLockCount(), 1);
  main.PageControl1Change(false);
  EXPECT_TRUE(drawingFree());

  // An empty list never blocks and hides the pane.
  main.SelectKindTab(shared::ckHistory);
  panel->Count = 0;
  panel->Shown = true;
  EXPECT_TRUE(main.PageTabs()->RequestPage(annualPage));
  EXPECT_FALSE(panel->Shown);

  // An error while deciding leaves the page and frees the drawing.
  main.SelectKindTab(shared::ckHistory);
  panel->Fails = true;
  EXPECT_THROW(main.PageTabs()->RequestPage(annualPage), std::runtime_error);
  EXPECT_EQ(main.PageControl1()->currentIndex(), historyPage);
  EXPECT_TRUE(drawingFree());

  // A click on the tab goes the same way.
  panel->Fails = false;
  panel->Count = 1;
  panel->Shown = false;
  QTabBar* bar = main.PageControl1()->tabBar();
  const QPoint at = bar->tabRect(annualPage).center();
  QMouseEvent press(QEvent::MouseButtonPress, at, bar->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(bar, &press);
  EXPECT_EQ(main.PageControl1()->currentIndex(), historyPage);
  EXPECT_TRUE(panel->Shown);
  EXPECT_TRUE(drawingFree());
}

// The pane hidden on leaving the history stays hidden through the recalculations that follow
// (the first show of the next page recalculates); an empty list hides it, a full one never shows it.
TEST_F(SidePanesWindow, RecalculationsNeverShowTheImbalancePane) {
  ASSERT_TRUE(StartWithHistory());
  TZelvaneHistPrev& main = *FMain;
  auto* panel = new TFakeInfoPanel;
  main.DockInfoPanel(panel);
  main.Command("mnAutoriserDesequilibre")->setChecked(true);
  panel->Count = 2;
  panel->Shown = true;
  ASSERT_TRUE(main.PageTabs()->RequestPage(PageOf(shared::ckAnnual)));
  EXPECT_FALSE(panel->Shown);
  QApplication::processEvents();
  main.Recalculate();
  EXPECT_GT(panel->Refreshes, 0);
  EXPECT_FALSE(panel->Shown) << "left hidden away from the history";

  main.SelectKindTab(shared::ckHistory);
  main.Recalculate();
  EXPECT_FALSE(panel->Shown) << "a recalculation is no reason to show it";
  panel->Shown = true;
  main.Recalculate();
  EXPECT_TRUE(panel->Shown);
  panel->Count = 0;
  main.Recalculate();
  EXPECT_FALSE(panel->Shown) << "nothing to list";
}

TEST_F(SidePanesWindow, IasIfrsViewSwitch) {
  TMDIChildForm* history = StartWithHistory();
  ASSERT_TRUE(history);
  TZelvaneHistPrev& main = *FMain;
  sheet::TBook& book = *history->Book();
  book.SetSheet(1);
  const int row = shared::FindCodeRow(&book, "3000"), col = shared::FindCodeColumn(&book, "72000-38000");
  const int firstRow = shared::FindCodeRow(&book, "24000");
  ASSERT_GT(row, 0);
  ASSERT_GT(col, 0);
  ASSERT_GT(firstRow, 0);
  auto lower = [&] { return history->Splitter2()->sizes().value(1); };
  ASSERT_LT(lower(), 10) << "the lower view starts folded";
  QAction* item = main.Command("IASIFRS1");
  item->setVisible(true);

  item->trigger();
  ASSERT_TRUE(main.IasIfrsView());
  EXPECT_DOUBLE_EQ(book.Number(1, row, col), 1);
  EXPECT_NEAR(lower(), history->height() / 3, 2) << "a third of the window";
  ASSERT_TRUE(main.RzSizePanel1());
  EXPECT_TRUE(history->isAncestorOf(main.RzSizePanel1()));
  EXPECT_TRUE(main.RzSizePanel1()->isVisible());
  EXPECT_FALSE(main.RzSizePanel1()->HotSpotClosed());
  EXPECT_EQ(main.TypologieIFRS()->parentWidget(), main.RzSizePanel1()->Pane(0));
  EXPECT_TRUE(main.TypologieIFRS()->isVisible());
  ASSERT_TRUE(main.IFRSDefs());
  EXPECT_TRUE(main.IFRSDefs()->isVisible());
  EXPECT_EQ(main.IFRSDefs()->TextZoom(), 100);
  QApplication::processEvents();
  for (QWidget* window : {static_cast<QWidget*>(main.IFRSDefs()), static_cast<QWidget*>(main.TypologieIFRS())})
    EXPECT_EQ(window->geometry(), window->parentWidget()->rect()) << "fills its pane";
  sheet::view::TBookView& view = *history->F2Book();
  EXPECT_EQ(view.FixedRow(), main.HistoryDateRow());
  EXPECT_EQ(view.FixedCol(), 1);
  EXPECT_EQ(view.FixedCols(), 2);
  EXPECT_EQ(view.FixedRows(), 0);
  EXPECT_EQ(view.TopRow(), firstRow);
  EXPECT_EQ(WindowUpdateLockCount(), 0);
  // A zoom typed while the view is on is the view's own; the stored zoom stays.
  const int stored = main.MainZoom();
  main.ebzoom()->setCurrentText("120");
  main.Timer1Timer();
  EXPECT_EQ(shared::ReadIniString("Affichage", "zoomIAS", ""), "120");
  EXPECT_EQ(main.MainZoom(), stored);
  EXPECT_EQ(main.IFRSDefs()->TextZoom(), ScaleZoomToScreen(120));

  item->trigger();
  EXPECT_FALSE(main.IasIfrsView());
  EXPECT_DOUBLE_EQ(book.Number(1, row, col), -1);
  EXPECT_LT(lower(), 10) << "the height remembered at switch-on";
  EXPECT_FALSE(main.RzSizePanel1()->isVisible());
  EXPECT_EQ(main.ebzoom()->currentText(), QString::number(stored));

  // A lower view already open keeps its height, and only the first switch-on scrolls it.
  const QList<int> sizes = history->Splitter2()->sizes();
  history->Splitter2()->setSizes({sizes[0] + sizes[1] - 150, 150});
  view.SetTopRow(firstRow + 10);
  item->trigger();
  EXPECT_EQ(lower(), 150);
  EXPECT_EQ(view.TopRow(), firstRow + 10);
  history->Splitter2()->setSizes({sizes[0] + sizes[1] - 220, 220});
  item->trigger();
  EXPECT_EQ(lower(), 150);
  EXPECT_EQ(WindowUpdateLockCount(), 0);
}

// The IAS/IFRS definitions follow the history's active row while the view is on.
TEST_F(SidePanesWindow, IfrsDefinitionsFollowTheHistoryRow) {
  TMDIChildForm* history = StartWithHistory();
  ASSERT_TRUE(history);
  TZelvaneHistPrev& main = *FMain;
  sheet::TBook& book = *history->Book();
  book.SetSheet(1);
  // The equity rows carry their class; the assets' title row has none.
  const int col = shared::FindCodeColumn(&book, "72000-38000"), title = shared::FindCodeRow(&book, "20000");
  ASSERT_GT(col, 0);
  ASSERT_GT(title, 0);
  int row = title;
  while (row < book.LastRow() && book.Text(1, row, col) != "IAS1-EQ") ++row;
  ASSERT_LT(row, book.LastRow());
  main.Command("IASIFRS1")->setVisible(true);
  main.Command("IASIFRS1")->trigger();
  ASSERT_TRUE(main.IFRSDefs());
  richtext::TRichTextDocument& doc = main.IFRSDefs()->RichText->Document();
  ASSERT_GT(doc.TextLength(), 0) << "loaded when shown";
  history->F1Book()->SetActiveCell(row, 3);
  EXPECT_EQ(doc.SelStart(), doc.Text().indexOf("IAS1-EQ :"));
  history->F1Book()->SetActiveCell(title, 3);
  EXPECT_EQ(doc.SelStart(), 0) << "no key: the top";
  // Not followed in the simplified history.
  history->F1Book()->SetActiveCell(row, 3);
  shared::Modules().NormalHistory = false;
  history->F1Book()->SetActiveCell(title, 3);
  EXPECT_EQ(doc.SelStart(), doc.Text().indexOf("IAS1-EQ :"));
  shared::Modules().NormalHistory = true;
  main.Command("IASIFRS1")->trigger();
}

// The go-to window hides while the IAS/IFRS view is on over the history page, and comes back with it off.
TEST_F(SidePanesWindow, IfrsViewHidesTheGoToWindowOverTheHistory) {
  TMDIChildForm* history = StartWithHistory();
  ASSERT_TRUE(history);
  TZelvaneHistPrev& main = *FMain;
  const auto kept = AnalysisTools().SetGoToWindowVisible;
  std::vector<bool> shown;
  AnalysisTools().SetGoToWindowVisible = [&](bool visible) { shown.push_back(visible); };
  main.Command("IASIFRS1")->setVisible(true);
  main.Command("IASIFRS1")->trigger();
  main.Command("IASIFRS1")->trigger();
  AnalysisTools().SetGoToWindowVisible = kept;
  EXPECT_EQ(shown, (std::vector<bool>{false, true}));
}

// The valuation window builds the sheet table; its definitions follow the sheet shown.
TEST_F(SidePanesWindow, ValuationDefinitionsFollowTheSheet) {
  TMDIChildForm* history = StartWithHistory();
  ASSERT_TRUE(history);
  TZelvaneHistPrev& main = *FMain;
  shared::Modules().ValuationModule = true;
  TMDIChildForm* valuation = main.CreateModelChild(shared::ckValuation);
  ASSERT_TRUE(valuation);
  const sheet::TBook& book = *valuation->Book();
  ASSERT_TRUE(main.EvalDefs());
  EXPECT_FALSE(main.EvalDefs()->Busy);
  EXPECT_EQ(EvaluationSheetTable()[0].Sheet, book.FindSheet("RisqueEntreprise"));
  EXPECT_EQ(EvaluationSheetTable()[21].Sheet, book.FindSheet(QString::fromUtf8("Sensibilité")));
  main.SelectKindTab(shared::ckValuation);
  QApplication::processEvents();
  ASSERT_TRUE(main.EvalDefs()->isVisible());
  richtext::TRichTextDocument& doc = main.EvalDefs()->RichText->Document();
  ASSERT_GT(doc.TextLength(), 0);
  sheet::view::TBookView& view = *valuation->F1Book();
  view.SetSheet(book.FindSheet("CCEF"));
  view.SetActiveCell(1, 3);
  EXPECT_EQ(doc.SelStart(), doc.Text().indexOf("Capitalisation des flux"));
  view.SetSheet(book.FindSheet("service"));
  view.SetActiveCell(2, 3);
  EXPECT_EQ(doc.SelStart(), doc.TextLength()) << "not a valuation sheet: the end";
  EvaluationSheetTable().fill(TEvaluationSheet{});
}

TEST_F(SidePanesWindow, CommentsPaneAndTheFoldedPages) {
  TMDIChildForm* history = StartWithHistory();
  ASSERT_TRUE(history);
  TZelvaneHistPrev& main = *FMain;
  main.RunCommand("tbCommentaires");
  TFrmCommentaires* comments = main.FrmCommentaires();
  ASSERT_TRUE(comments);
  EXPECT_TRUE(main.CommentsWanted());
  EXPECT_EQ(comments->parentWidget(), main.RzSizePanel2()->Pane(1));
  EXPECT_TRUE(comments->isVisible()) << "beside the history too";
  QApplication::processEvents();
  EXPECT_EQ(comments->geometry(), comments->parentWidget()->rect()) << "fills its pane";
  EXPECT_FALSE(main.RzSizePanel2()->HotSpotClosed());

  // The QEV page folds both panels (the pages take the width back) and says the module is not installed.
  const int pagesWidth = main.PageControl1()->currentWidget()->width();
  ASSERT_TRUE(main.PageTabs()->RequestPage(11));
  QApplication::processEvents();
  EXPECT_GT(main.PageControl1()->currentWidget()->width(), pagesWidth + 100);
  EXPECT_EQ(main.CurrentDocument(), nullptr);
  EXPECT_TRUE(main.RzSizePanel1()->HotSpotClosed());
  EXPECT_TRUE(main.RzSizePanel2()->HotSpotClosed());
  EXPECT_TRUE(main.PageControl1()->widget(11)->findChild<QLabel*>("lbQevAbsent"));
  main.SelectKindTab(shared::ckHistory);
  EXPECT_FALSE(main.RzSizePanel2()->HotSpotClosed());

  // Created once; the button and the close button take it away.
  main.RunCommand("tbCommentaires");
  EXPECT_FALSE(comments->isVisible());
  main.RunCommand("tbCommentaires");
  EXPECT_EQ(main.FrmCommentaires(), comments);
  EXPECT_TRUE(comments->isVisible());
  comments->CloseButton()->click();
  EXPECT_FALSE(main.CommentsWanted());
  EXPECT_FALSE(comments->isVisible());
  EXPECT_FALSE(main.RzSizePanel2()->isVisible());
}

// After a figure typed into the shown window, the windows not shown hear of the recalculation once
// the shown one has repainted (the repaint the user waits for); another recalculation tells every
// window before it returns.
TEST_F(SidePanesWindow, WindowsNotShownHearOfAnEntryAfterTheRepaint) {
  TMDIChildForm* history = StartWithHistory();
  ASSERT_TRUE(history);
  TMDIChildForm* params = ChildForms()[shared::ckParams];
  ASSERT_TRUE(params);
  ASSERT_FALSE(params->isVisible());
  ShellFlags().RecalcAuto = true;
  // What happens, in order: a paint inside the history window, the message to the hidden one.
  class TOrder : public QObject {
  public:
    TOrder(QWidget* shown, QObject* hidden) : Shown(shown), Hidden(hidden) {}
    bool eventFilter(QObject* object, QEvent* event) override {
      if (event->type() == QEvent::Paint && object->isWidgetType() && Shown->isAncestorOf(static_cast<QWidget*>(object)))
        Log << "paint";
      if (object == Hidden && event->type() == TWindowMessageEvent::EventType() &&
          static_cast<TWindowMessageEvent*>(event)->Message == shared::WM_RECALCULATED)
        Log << "told";
      return false;
    }
    QWidget* Shown;
    QObject* Hidden;
    QStringList Log;
  } order(history, params);
  qApp->installEventFilter(&order);
  for (const bool entry : {true, false}) {
    order.Log.clear();
    if (entry) {
      history->Book()->SetActiveCell(40, 3);
      QString text = QStringLiteral("12");
      ASSERT_TRUE(history->F1BookEndEdit(40, 3, text));
    } else {
      FMain->Recalculate();
      EXPECT_EQ(order.Log.count("told"), 1) << "told before the recalculation returns";
    }
    for (int i = 0; i < 20 && !order.Log.contains("told"); ++i) QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(order.Log.count("told"), 1) << entry;
    if (entry) {
      ASSERT_TRUE(order.Log.contains("paint"));
      EXPECT_LT(order.Log.indexOf("paint"), order.Log.indexOf("told")) << order.Log.join(' ').toStdString();
    }
  }
  qApp->removeEventFilter(&order);
}

TEST_F(SidePanesWindow, FirstShowRecalculatesOnceAndFitsOnlyWhenAsked) {
  FMain = std::make_unique<TZelvaneHistPrev>();
  FMain->show();
  shelltest::WaitForStartUp();
  TZelvaneHistPrev& main = *FMain;
  TCounter counter;
  ChildForms()[shared::ckParams]->installEventFilter(&counter);
  // The fits counted where they run: the analysis tools' column fitting.
  int fits = 0;
  const auto keepFit = AnalysisTools().FitColumns;
  AnalysisTools().FitColumns = [&](TMDIChildForm&) { ++fits; };
  TMDIChildForm* history = main.CreateModelChild(shared::ckHistory);
  ASSERT_TRUE(history);
  history->F1Book()->installEventFilter(&counter);
  auto* fit = main.findChild<QCheckBox*>("cbF3Zoom");
  ASSERT_TRUE(fit);
  fit->setChecked(false);
  main.SelectKindTab(shared::ckHistory);
  QApplication::processEvents();
  EXPECT_EQ(counter.Recalculated, 1) << "the first show recalculates once";
  // Later shows (the window keeps its size): a fit only with cbF3Zoom checked.
  for (bool checked : {false, true}) {
    main.SelectKindTab(shared::ckAnnual);
    QApplication::processEvents();
    fit->setChecked(checked);
    fits = 0;
    main.SelectKindTab(shared::ckHistory);
    EXPECT_EQ(fits > 0, checked) << checked;
    QApplication::processEvents();
  }
  EXPECT_EQ(counter.Recalculated, 1) << "later shows recalculate nothing";
  AnalysisTools().FitColumns = keepFit;
}

} // namespace

// The valuation definitions keep the width of their first show through round trips over every
// other tab, clicked with the mouse, in French and German.
TEST_F(SidePanesWindow, ValuationDefinitionsKeepTheirWidthOverTabRoundTrips) {
  const int before = shared::LanguageIndex();
  struct TRestore {
    int Index;
    ~TRestore() { shared::SetLanguageIndex(Index); }
  } restore{before};
  for (const int language : {1, 3}) {
    SCOPED_TRACE(language);
    shared::SetLanguageIndex(language);
    TMDIChildForm* history = StartWithHistory();
    ASSERT_TRUE(history);
    TZelvaneHistPrev& main = *FMain;
    shared::Modules().ValuationModule = true;
    ASSERT_TRUE(main.CreateModelChild(shared::ckValuation));
    QTabBar* bar = main.PageControl1()->tabBar();
    auto click = [&](int page) {
      QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(page).center());
      QApplication::processEvents();
    };
    const int valuationPage = PageOf(shared::ckValuation);
    click(valuationPage);
    ASSERT_EQ(main.PageControl1()->currentIndex(), valuationPage);
    ASSERT_TRUE(main.EvalDefs() && main.EvalDefs()->isVisible());
    TSizePanel* panel = main.RzSizePanel2();
    const int width = panel->width();
    ASSERT_GT(width, 100);
    const int pagesWidth = main.PageControl1()->width();
    for (int round = 1; round <= 2; ++round)
      for (int page = 0; page < bar->count(); ++page) {
        if (page == valuationPage || !bar->isTabVisible(page)) continue;
        SCOPED_TRACE(bar->tabText(page).toStdString() + " round " + std::to_string(round));
        click(page);
        EXPECT_EQ(main.PageControl1()->currentIndex(), page);
        click(valuationPage);
        ASSERT_EQ(main.PageControl1()->currentIndex(), valuationPage);
        EXPECT_TRUE(main.EvalDefs()->isVisible());
        EXPECT_FALSE(panel->HotSpotClosed());
        EXPECT_EQ(panel->width(), width);
        EXPECT_EQ(main.PageControl1()->width(), pagesWidth);
      }
    TearDown();
    SetUp();
  }
}

// Whatever pane opens or closes beside the pages, the tabs stay where they are: a click where the
// user saw a tab selects that tab, at the screen size of a laptop, in French and German.
// The interface language a test found, given back at its end.
struct TLanguageRestore {
  int Index = shared::LanguageIndex();
  ~TLanguageRestore() {
    shared::FreeLanguageLibrary();
    shared::SetLanguageIndex(Index);
  }
};

TEST_F(SidePanesWindow, TabsStayInPlaceWhateverPaneOpens) {
  const TLanguageRestore restore;
  for (const int language : {1, 3}) {
    SCOPED_TRACE(language);
    for (const char* name : {"LangFR.lng", "LangDE.lng"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    TMDIChildForm* history = StartWithHistory({1366, 768});
    ASSERT_TRUE(history);
    TZelvaneHistPrev& main = *FMain;
    // The go-to tree's place on the left.
    auto* tree = new QDockWidget(&main);
    tree->setWidget(new QWidget);
    tree->widget()->setFixedWidth(260);
    main.addDockWidget(Qt::LeftDockWidgetArea, tree);
    shared::Modules().ValuationModule = true;
    ASSERT_TRUE(main.CreateModelChild(shared::ckValuation));
    // The tabs of a dossier with every module, in user mode (no Administration tab).
    for (const char* name : {"tsHistorique", "tsComposantes", "tsFactGen", "tsComptes", "tsTresorerie",
                             "tsEvaluation", "tsMosaique", "tsQev"})
      main.PageControl1()->setTabVisible(main.PageControl1()->indexOf(main.PageControl1()->findChild<QWidget*>(name)), true);
    QApplication::processEvents();
    QTabBar* bar = main.PageControl1()->tabBar();
    // Each shown tab's place in the main window.
    auto places = [&] {
      std::vector<QRect> r;
      for (int page = 0; page < bar->count(); ++page)
        r.push_back(bar->isTabVisible(page) ? QRect(bar->mapTo(&main, bar->tabRect(page).topLeft()), bar->tabRect(page).size()) : QRect());
      return r;
    };
    // A click where the tab was seen, on whatever lies there now.
    auto clickAt = [&](const QPoint& point) {
      QWidget* target = main.childAt(point);
      ASSERT_TRUE(target);
      QTest::mouseClick(target, Qt::LeftButton, Qt::NoModifier, target->mapFrom(&main, point));
      QApplication::processEvents();
    };
    const std::vector<QRect> seen = places();
    ASSERT_EQ(bar->tabText(PageOf(shared::ckValuation)), language == 3 ? "Bewertung" : "Evaluation");
    const int valuationPage = PageOf(shared::ckValuation);
    ASSERT_TRUE(seen[std::size_t(valuationPage)].isValid());
    ASSERT_LE(seen[std::size_t(valuationPage)].right(), main.width()) << "every tab in view";

    clickAt(seen[std::size_t(valuationPage)].center());
    ASSERT_EQ(main.PageControl1()->currentIndex(), valuationPage);
    ASSERT_TRUE(main.EvalDefs() && main.EvalDefs()->isVisible());
    EXPECT_GE(main.EvalDefs()->mapTo(&main, QPoint(0, 0)).y(), seen[0].bottom()) << "the pane below the strip";
    EXPECT_EQ(places(), seen) << "definitions open";
    main.RzSizePanel2()->HotSpot()->click();
    QApplication::processEvents();
    EXPECT_TRUE(main.RzSizePanel2()->HotSpotClosed());
    EXPECT_EQ(places(), seen) << "definitions folded";
    main.RzSizePanel2()->HotSpot()->click();
    QApplication::processEvents();
    main.RunCommand("tbCommentaires");
    QApplication::processEvents();
    EXPECT_TRUE(main.FrmCommentaires() && main.FrmCommentaires()->isVisible());
    EXPECT_EQ(places(), seen) << "comments open";
    main.RunCommand("tbCommentaires");
    QApplication::processEvents();

    for (int page = 0; page < bar->count(); ++page) {
      if (page == valuationPage || !seen[std::size_t(page)].isValid()) continue;
      SCOPED_TRACE(bar->tabText(page).toStdString());
      clickAt(seen[std::size_t(page)].center());
      EXPECT_EQ(main.PageControl1()->currentIndex(), page) << "leaving the valuation";
      EXPECT_EQ(places(), seen);
      clickAt(seen[std::size_t(valuationPage)].center());
      EXPECT_EQ(main.PageControl1()->currentIndex(), valuationPage) << "back to the valuation";
      EXPECT_EQ(places(), seen);
    }
    TearDown();
    SetUp();
  }
}

// Laying the pages out beside the panes must not ask the tab control for another layout: each one
// moved the pages and repainted the whole window, without end, after the first entry.
TEST_F(SidePanesWindow, ASettledWindowAsksForNoFurtherLayout) {
  ASSERT_TRUE(StartWithHistory({1366, 768}));
  struct TCount : QObject {
    int Layouts = 0;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::LayoutRequest) ++Layouts;
      return false;
    }
  } count;
  QTabWidget* pages = FMain->PageControl1();
  for (int round = 0; round < 20; ++round) QApplication::processEvents();
  pages->installEventFilter(&count);
  for (int round = 0; round < 50; ++round) {
    QApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  pages->removeEventFilter(&count);
  EXPECT_LE(count.Layouts, 1);
}

// The side panes made before a change of the interface language take the new language's captions.
TEST_F(SidePanesWindow, PaneCaptionsFollowTheLanguage) {
  const TLanguageRestore restore;
  for (const char* name : {"LangFR.lng", "LangDE.lng"})
    QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  ASSERT_TRUE(StartWithHistory({1366, 768}));
  shared::Modules().ValuationModule = true;
  ASSERT_TRUE(FMain->CreateModelChild(shared::ckValuation));
  ASSERT_TRUE(FMain->EvalDefs());
  auto caption = [](QWidget* pane) { return pane->findChild<QLabel*>("Caption")->text().toStdString(); };
  EXPECT_EQ(caption(FMain->EvalDefs()), "Définitions des méthodes d'évaluation");
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  static_cast<IMainWindow&>(*FMain).TranslateMenus();
  EXPECT_EQ(caption(FMain->EvalDefs()), "Definitionen der Bewertungsmethoden");
  EXPECT_EQ(FMain->EvalDefs()->windowTitle().toStdString(), "Definitionen der Bewertungsmethoden");
}

// QTabWidget lays its page stack out again when a tab changes: the pages stay where the splitter
// put them, at once (before anything is painted) and once the window settled.
TEST_F(SidePanesWindow, ThePagesStayInPlaceWhenATabChanges) {
  ASSERT_TRUE(StartWithHistory({1366, 768}));
  QTabWidget& tabs = *FMain->PageControl1();
  QWidget& pages = *tabs.currentWidget()->parentWidget();
  auto place = [&] { return QRect(pages.mapTo(FMain.get(), QPoint()), pages.size()); };
  const int history = PageOf(shared::ckHistory);
  const QString caption = tabs.tabText(history);
  struct TCase {
    const char* what;
    std::function<void()> change;
  };
  const TCase cases[] = {
      {"a shown tab shown again", [&] { tabs.setTabVisible(history, true); }},
      {"a tab renamed", [&] { tabs.setTabText(history, caption + QStringLiteral(" (2)")); }},
      {"its name back", [&] { tabs.setTabText(history, caption); }},
      {"a tab added", [&] { tabs.addTab(new QWidget, QStringLiteral("+")); }},
      {"that tab removed", [&] { delete tabs.widget(tabs.count() - 1); }},
  };
  const QRect before = place();
  ASSERT_GT(before.top(), tabs.tabBar()->mapTo(FMain.get(), QPoint()).y());
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(place(), before) << "at once";
    QApplication::processEvents();
    EXPECT_EQ(place(), before) << "settled";
  }
}

// Masking the forecast from the valuation page leaves for another page: the valuation's
// definitions pane goes with the valuation, not at the next click on a tab.
TEST_F(SidePanesWindow, TheValuationPaneLeavesWithTheValuationPageOnAMaskedForecast) {
  ASSERT_TRUE(StartWithHistory({1366, 768}));
  TZelvaneHistPrev& main = *FMain;
  shared::Modules().HistoryModule = shared::Modules().ValuationModule = true;
  ASSERT_TRUE(main.CreateModelChild(shared::ckValuation));
  main.SelectKindTab(shared::ckValuation);
  QApplication::processEvents();
  ASSERT_TRUE(main.EvalDefs() && main.EvalDefs()->isVisible());
  Zelvane().SetDisplayMode(2);
  QApplication::processEvents();
  EXPECT_EQ(main.PageControl1()->currentIndex(), PageOf(shared::ckHistory));
  EXPECT_FALSE(main.RzSizePanel2()->isVisible()) << "the valuation's definitions pane left shown over the history";
  Zelvane().SetDisplayMode(0);
}
