// The side panes on the real main window: leaving the history with imbalances, recalculations, the
// IAS/IFRS view, the definitions that follow the sheet and row, the comments pane, and what windows
// not shown hear of an entry.
#include "main/shell/AnalysisTools.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/tests/SidePanesWindowFixture.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSplitter>
#include <QToolButton>

using namespace zelvane;
using namespace zelvane::app;
using zelvane::app::shelltest::SidePanesWindow;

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
