// The side panes beside the pages on the real main window: the tabs and pages stay in place whatever
// pane opens, the valuation pane keeps its width and leaves with its page, captions follow the language.
#include "main/shell/tests/SidePanesWindowFixture.h"
#include "platform/richtext/RichTextEditor.h"
#include "shared/LanguageLibrary.h"

#include <QComboBox>
#include <QDockWidget>
#include <QTest>
#include <QToolButton>

using namespace zelvane;
using namespace zelvane::app;
using zelvane::app::shelltest::SidePanesWindow;

void PrintTo(const QRect& r, std::ostream* os) { *os << r.x() << ',' << r.y() << ' ' << r.width() << 'x' << r.height(); }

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
