// The graph window, the zoom dialog and the choice dialog on the example dossier, driven through
// their widgets under the offscreen platform, inside a small main window with both tab strips.
#include "main/output/graphs/GraphKinds.h"
#include "GraphWindowTest.h"
#include "main/output/graphs/forms/AfficherGraphiquesDlg.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphKindIcons.h"
#include "main/output/graphs/forms/GraphTools.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/OwnControls.h"
#include "main/shell/Zelvane.h"
#include "main/shell/ZelvaneForm.h"
#include "platform/chart/Chart.h"
#include "platform/ini/Folders.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QGuiApplication>
#include <QScreen>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>

using namespace zelvane;
using namespace zelvane::graphs;
using namespace zelvane::graphs::forms;

namespace {

// Docked counts the live docked windows in the registry; null entries and mosaic or unseen windows
// are not counted.
class GraphFormsTest : public test::TGraphWindowTest {
public:
  int Docked() const {
    int n = 0;
    for (const auto& g : GraphForms()) n += g && g->Place() == TGraphPlace::Docked ? 1 : 0;
    return n;
  }

};

// A detailed balance-sheet graph filling a pane, as in the mosaic.
TGraphForm* PaneGraph(QWidget& pane) {
  // Zero margins let the kind-5 graph fill the whole pane, as a mosaic pane does.
  auto* layout = new QVBoxLayout(&pane);
  layout->setContentsMargins(0, 0, 0, 0);
  TGraphForm* graph = CreateGraph(5, &pane);
  layout->addWidget(graph);
  return graph;
}

// Runs "&Ok" with the boxes of `tags` checked; returns the progress bar's maximum when it showed.
int RunChoice(const std::vector<int>& tags, bool& progressShown) {
  // The dialog lives on the stack. Any change of the progress bar's value sets the flag, and the
  // returned maximum is read whether or not the bar moved.
  TAfficherGraphiquesDlg dialog;
  dialog.show();
  for (int tag : tags) dialog.GraphBox(tag)->setChecked(true);
  progressShown = false;
  QObject::connect(app::InfoDlg()->ProgressBar1(), &QProgressBar::valueChanged, [&] { progressShown = true; });
  QTest::mouseClick(dialog.btOk(), Qt::LeftButton);
  return app::InfoDlg()->ProgressBar1()->maximum();
}

} // namespace

// With two graphs the progress bar never moves; with three it runs to 3 and the batch counter
// returns to 0.
TEST_F(GraphFormsTest, ChoiceDialogProgressOnlyFromThreeGraphs) {
  bool progress = false;
  RunChoice({20, 120}, progress);
  EXPECT_FALSE(progress);
  EXPECT_EQ(Docked(), 2);
  EXPECT_EQ(Main->Pages2->count(), 2);
  EXPECT_TRUE(Main->Pages2->isVisible());
  // The graph of the first page becomes the current graph.
  EXPECT_EQ(CurrentGraph(), qobject_cast<TGraphTabSheet*>(Main->Pages2->widget(0))->Tag());
  FreeGraphWindows();
  EXPECT_FALSE(Main->Pages2->isVisible()) << "the last page gone, the strip hides";

  const int steps = RunChoice({20, 120, 30}, progress);
  EXPECT_TRUE(progress);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(Info->ProgressBar1()->value(), 3);
  EXPECT_EQ(Docked(), 3);
  EXPECT_EQ(GraphShared().BatchCount, 0);
}

TEST_F(GraphFormsTest, ChoiceDialogReusesADockedKindAndFollowsModules) {
  bool progress = false;
  // First, one margins graph is docked so that the next dialog can find it.
  RunChoice({20}, progress);
  ASSERT_EQ(Docked(), 1);
  {
    TAfficherGraphiquesDlg dialog;
    dialog.show();
    Main->Pages2->setCurrentIndex(0);
    // Clicking the picture of a kind that is already docked rejects the dialog and keeps the count
    // at 1.
    QTest::mouseClick(dialog.Picture(20), Qt::LeftButton);
    EXPECT_EQ(Docked(), 1) << "the margins graph is brought forward, not doubled";
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  // A graph shown only in a mosaic pane is not reused.
  QWidget pane;
  TGraphForm* mosaic = CreateGraph(3, &pane);
  ASSERT_EQ(mosaic->Place(), TGraphPlace::Mosaic);
  // Clicking a checked picture only unchecks it.
  {
    TAfficherGraphiquesDlg dialog;
    dialog.show();
    dialog.GraphBox(10)->setChecked(true);
    ASSERT_TRUE(dialog.Picture(10)->isChecked());
    QTest::mouseClick(dialog.Picture(10), Qt::LeftButton);
    EXPECT_FALSE(dialog.GraphBox(10)->isChecked());
    EXPECT_EQ(Docked(), 1);
  }
  // Without the treasury module the treasury group is absent and "&Tous" leaves its boxes.
  shared::Modules().TreasuryModule = false;
  {
    TAfficherGraphiquesDlg dialog;
    dialog.cbAffTout()->setChecked(true);
    dialog.show();
    // Without the treasury module, Panel5 stays hidden and "&Tous" checks tag 0 but leaves tag 90
    // unchecked.
    EXPECT_FALSE(dialog.Panel5()->isVisible());
    dialog.btTousClick();
    EXPECT_TRUE(dialog.GraphBox(0)->isChecked());
    EXPECT_FALSE(dialog.GraphBox(90)->isChecked());
  }
  // Forecast masked: margins and the two balance graphs only.
  shared::Modules().TreasuryModule = true;
  // With display mode 2, tags 0 and 10 and Panel5 are hidden, while 20, 120 and 30 stay visible.
  app::Zelvane().DisplayMode = 2;
  {
    TAfficherGraphiquesDlg dialog;
    dialog.cbAffTout()->setChecked(true);
    dialog.show();
    for (int tag : {0, 10}) EXPECT_FALSE(dialog.GraphBox(tag)->isVisible()) << tag;
    for (int tag : {20, 120, 30}) EXPECT_TRUE(dialog.GraphBox(tag)->isVisible()) << tag;
    EXPECT_FALSE(dialog.Panel5()->isVisible());
  }
}

TEST_F(GraphFormsTest, ChoiceDialogShowsEveryCaptionWhole) {
  // Language 1 gives the French captions checked below. Each button must be at least as wide as
  // its size hint and end inside the scroll viewport, and the dialog must be at most 1366 pixels
  // wide.
  ASSERT_TRUE(shared::LoadLanguageLibrary(1)); // the group captions come from the library
  struct TFree {
    ~TFree() { shared::FreeLanguageLibrary(); }
  } free;
  TAfficherGraphiquesDlg dialog;
  dialog.cbAffTout()->setChecked(true);
  dialog.show();
  QApplication::processEvents();
  auto* scroll = dialog.findChild<QScrollArea*>();
  ASSERT_TRUE(scroll);
  QList<QAbstractButton*> buttons;
  for (const char* name : {"rbExploitation", "ckExploitation", "rbBilan", "ckBilan", "rbTresorerie", "ckTresorerie"})
    buttons << dialog.findChild<QAbstractButton*>(name);
  for (int tag : {0, 10, 20, 120, 30, 90, 70, 80, 60, 100, 110}) buttons << dialog.GraphBox(tag);
  ASSERT_EQ(buttons[0]->text(), "Graphiques de l'&exploitation");
  for (QAbstractButton* b : buttons) {
    ASSERT_TRUE(b);
    EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
    const QPoint right = b->mapTo(scroll->viewport(), QPoint(b->width(), 0));
    EXPECT_LE(right.x(), scroll->viewport()->width()) << b->text().toStdString();
  }
  EXPECT_LE(dialog.width(), 1366);
}

// With German chosen the choice dialog names every graph and its "show all" box in German, and
// in French as before; each caption stays whole.
TEST_F(GraphFormsTest, ChoiceDialogNamesTheGraphsInTheInterfaceLanguage) {
  struct TFree {
    ~TFree() { shared::FreeLanguageLibrary(); }
  } free;
  struct TCase {
    int Language;
    const char* All;
    std::map<int, const char*> Names;
  };
  // Language 3 gives the German names and language 1 the French ones. For German, no French word
  // may remain in any picture hint or box text.
  const TCase cases[] = {
      {3, "Alles an&zeigen", {{0, "Gewinnschwelle"}, {10, "Kostenstruktur"}, {20, "Margenstruktur"}, {90, "Operative Liquidität"},
                              {70, "Profil des Umlaufmittelbedarfs"}, {60, "Gesamtliquidität"}, {100, "Finanzaufwendungen"}}},
      {1, "&Afficher tout", {{0, "Seuil de rentabilité"}, {10, "Structure des coûts"}, {20, "Structure des marges"},
                             {120, "Bilans en grandes masses"}, {70, "Profil du BFR"}, {60, "Trésorerie Générale"}}},
  };
  // Each language loads into a fresh dialog, and the guard frees the library once the test ends.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TAfficherGraphiquesDlg dialog;
    dialog.cbAffTout()->setChecked(true);
    dialog.show();
    QApplication::processEvents();
    EXPECT_EQ(dialog.cbAffTout()->text().toStdString(), c.All);
    for (const auto& [tag, name] : c.Names) {
      QAbstractButton* box = dialog.GraphBox(tag);
      ASSERT_TRUE(box) << tag;
      EXPECT_EQ(box->text().toStdString(), name);
      EXPECT_EQ(dialog.Picture(tag)->toolTip().isEmpty(), false) << tag;
      EXPECT_GE(box->width(), box->sizeHint().width()) << name;
    }
    if (c.Language == 3)
      for (int tag : {0, 10, 20, 120, 30, 90, 70, 80, 60, 100, 110}) {
        const QString hint = dialog.Picture(tag)->toolTip();
        for (const char* french : {"Seuil", "Structure", "Trésorerie", "Bilans", "Frais", "Evolution", "Divers", "BFR"})
          EXPECT_FALSE(hint.contains(QString::fromUtf8(french)) || dialog.GraphBox(tag)->text().contains(QString::fromUtf8(french)))
              << tag << " " << french;
      }
  }
}

// The choice dialog drops under the main window's graph button as a panel without border, its left
// edge kept on the screen; each group's radio button and group box carry the group's caption
// (5707 to 5709).
TEST_F(GraphFormsTest, ChoiceDialogDropsUnderTheGraphButtonWithTheGroupCaptions) {
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  struct TFree {
    ~TFree() { shared::FreeLanguageLibrary(); }
  } free;
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // The main window is inset from the available screen area so that a button near its right edge
  // pushes the dialog against the screen's edge.
  Main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry().adjusted(30, 20, -10, -10));
  Main->show();
  auto* button = new QToolButton(Main.get());
  button->setObjectName(QStringLiteral("tbGraphiques"));
  const struct {
    int Left; // of the button in the main window
    bool KeptOnScreen;
  } places[] = {{40, false}, {Main->width() - 30, true}};
  for (const auto& place : places) {
    button->setGeometry(place.Left, 50, 24, 22);
    QApplication::processEvents();
    TAfficherGraphiquesDlg dialog(button, Main.get());
    dialog.cbAffTout()->setChecked(true);
    dialog.show();
    QApplication::processEvents();
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowTitleHint));
    const QPoint below = button->mapToGlobal(QPoint(0, button->height()));
    EXPECT_EQ(dialog.y(), below.y());
    if (place.KeptOnScreen) EXPECT_EQ(dialog.x(), screen.right() + 1 - dialog.width()) << dialog.x();
    else EXPECT_EQ(dialog.x(), below.x());
    const struct {
      const char* Group;
      const char* Caption;
    } groups[] = {{"Exploitation", "Graphiques de l'&exploitation"}, {"Bilan", "Graphiques du &bilan"}, {"Tresorerie", "Graphiques de la &trésorerie"}};
    for (const auto& g : groups) {
      const auto* radio = dialog.findChild<QAbstractButton*>(QStringLiteral("rb") + QLatin1String(g.Group));
      const auto* box = dialog.findChild<QAbstractButton*>(QStringLiteral("ck") + QLatin1String(g.Group));
      ASSERT_TRUE(radio && box) << g.Group;
      EXPECT_EQ(radio->text(), QString::fromUtf8(g.Caption));
      EXPECT_EQ(box->text(), QString::fromUtf8(g.Caption));
      EXPECT_EQ(radio->toolTip(), QStringLiteral("Cliquez pour afficher les éléments"));
    }
  }
  delete button;
}

// A graph docked by the choice dialog opens with its title and note, its legend hidden.
TEST_F(GraphFormsTest, DockedGraphOpensWithoutItsLegend) {
  // The window list is freed after each kind, so only one docked graph exists at a time.
  for (int kind : {3, 4, 7}) {
    TGraphForm* g = CreateDockedGraph(kind);
    Main->Pages2->show();
    Main->Pages2->setCurrentWidget(g->TabSheet());
    QApplication::processEvents();
    EXPECT_FALSE(g->sbLegend()->isChecked()) << kind;
    EXPECT_FALSE(g->Chart()->Legend().Visible) << kind;
    EXPECT_TRUE(g->Chart()->Title().Visible) << kind;
    FreeGraphWindows();
  }
}

// The choice dialog's pictures are drawings of their kinds, not numbers: lines, grouped or
// stacked bars, read back from the button's picture.
TEST_F(GraphFormsTest, ChoicePicturesDrawTheirKind) {
  TAfficherGraphiquesDlg dialog;
  dialog.cbAffTout()->setChecked(true);
  dialog.show();
  QApplication::processEvents();
  // Setting ZELVANE_GRAPH_SHOTS saves a picture of the dialog into that folder.
  if (const QString shots = qEnvironmentVariable("ZELVANE_GRAPH_SHOTS"); !shots.isEmpty())
    dialog.grab().save(QDir(shots).filePath(QStringLiteral("choice.png")));
  const struct {
    int Tag;
    TGraphGlyph Glyph;
  } cases[] = {{0, TGraphGlyph::Lines},   {10, TGraphGlyph::StackedBars}, {20, TGraphGlyph::Bars},
               {120, TGraphGlyph::StackedBars}, {30, TGraphGlyph::StackedBars}, {90, TGraphGlyph::Lines},
               {70, TGraphGlyph::Lines},  {80, TGraphGlyph::Lines},       {60, TGraphGlyph::Lines},
               {100, TGraphGlyph::Lines}, {110, TGraphGlyph::StackedBars}};
  std::map<TGraphGlyph, QImage> seen;
  for (const auto& c : cases) {
    QToolButton* picture = dialog.Picture(c.Tag);
    ASSERT_TRUE(picture) << c.Tag;
    EXPECT_TRUE(picture->text().isEmpty()) << c.Tag;
    // The glyph comes from the tag through its kind, and three of the eleven tags expect Bars,
    // Lines or StackedBars in turn.
    EXPECT_EQ(GraphKindGlyph(GraphKindFromTag(c.Tag)), c.Glyph) << c.Tag;
    const QImage image = picture->icon().pixmap(QSize(40, 24)).toImage();
    ASSERT_FALSE(image.isNull()) << c.Tag;
    // More than 60 of the 40×24 = 960 pixels must have an alpha above 128, so the icon must be
    // more than a blank.
    int inked = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    EXPECT_GT(inked, 60) << c.Tag;
    // Tags that share a glyph must give identical images. The map ends with three entries, and no
    // two of them may be equal.
    if (seen.count(c.Glyph)) EXPECT_EQ(image, seen[c.Glyph]) << c.Tag;
    seen[c.Glyph] = image;
  }
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_NE(seen[TGraphGlyph::Lines], seen[TGraphGlyph::Bars]);
  EXPECT_NE(seen[TGraphGlyph::Bars], seen[TGraphGlyph::StackedBars]);
}

// A tool bar wrapped onto several rows folds 500 ms after the mouse left it and unfolds 1000 ms
// after it came back; one row never folds; the series list keeps it open.
TEST_F(GraphFormsTest, WrappedToolbarFoldsWithTimer3) {
  QWidget pane;
  TGraphForm* graph = PaneGraph(pane);
  QWidget* tools = graph->findChild<QWidget*>(QStringLiteral("pnTools"));
  ASSERT_TRUE(tools);
  const struct {
    int Width;
    bool SeriesList;
    bool Folds;
  } cases[] = {{1300, false, false}, {380, false, true}, {380, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Width);
    // Before each case, a folded bar or a pending unfold is finished by an Enter event and a
    // direct timer call.
    if (graph->Timer3Tag() == 2 || graph->ToolbarFolded()) {
      QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
      QApplication::sendEvent(graph->Toolbar(), &enter);
      graph->Timer3Timer();
    }
    pane.resize(c.Width, 500);
    pane.show();
    QApplication::processEvents();
    graph->SeriesPanel()->setVisible(c.SeriesList);
    EXPECT_EQ(graph->ToolbarRows() >= 2, c.Width < 1300);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(graph->Toolbar(), &leave);
    // The Leave event starts Timer3 only in the case that should fold.
    EXPECT_EQ(graph->Timer3()->isActive(), c.Folds);
    if (!c.Folds) continue;
    // Tag 1 with 500 ms means folding; Tag 2 with 1000 ms means unfolding.
    EXPECT_EQ(graph->Timer3Tag(), 1);
    EXPECT_EQ(graph->Timer3()->interval(), 500);
    const int chartBefore = graph->Chart()->height();
    // The timer slot is called directly instead of waiting for the interval to pass.
    graph->Timer3Timer();
    QApplication::processEvents();
    EXPECT_TRUE(graph->ToolbarFolded());
    EXPECT_FALSE(tools->isVisible());
    EXPECT_GT(graph->Chart()->height(), chartBefore) << "the chart takes the room";
    EXPECT_GE(graph->Toolbar()->height(), 6) << "a strip the mouse can enter";
    if (const QString shots = qEnvironmentVariable("ZELVANE_GRAPH_SHOTS"); !shots.isEmpty())
      pane.grab().save(QDir(shots).filePath(QStringLiteral("pane-folded.png")));
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(graph->Toolbar(), &enter);
    EXPECT_EQ(graph->Timer3Tag(), 2);
    EXPECT_EQ(graph->Timer3()->interval(), 1000);
    graph->Timer3Timer();
    QApplication::processEvents();
    EXPECT_FALSE(graph->ToolbarFolded());
    EXPECT_TRUE(tools->isVisible());
  }
  graph->SeriesPanel()->hide();
}

// In a pane narrower than its tool bar (half a mosaic, the working-capital detail) every tool shows whole,
// on a second row; wide, they keep one row.
TEST_F(GraphFormsTest, ToolsShowWholeInANarrowPane) {
  QWidget pane;
  TGraphForm* graph = PaneGraph(pane);
  // The close button is shown as in a mosaic pane, so it takes part in the layout.
  graph->tbClose()->show(); // as in a mosaic pane
  for (int width : {1300, 540, 380}) {
    pane.resize(width, 500);
    pane.show();
    QApplication::processEvents();
    auto* bar = graph->findChild<QWidget*>(QStringLiteral("pnToolbar"));
    ASSERT_TRUE(bar);
    EXPECT_LE(graph->width(), width) << "the tools do not widen the pane";
    QSet<int> rows;
    // Every visible tool button and combo box must show at its full hinted width, end inside the
    // graph, and sit above the chart.
    for (QWidget* w : bar->findChildren<QWidget*>()) {
      if (!w->isVisible() || !(qobject_cast<QToolButton*>(w) || qobject_cast<QComboBox*>(w))) continue;
      EXPECT_GE(w->width(), w->sizeHint().width()) << width << " " << w->objectName().toStdString();
      const QRect at(w->mapTo(graph, QPoint()), w->size());
      EXPECT_LE(at.right(), graph->width()) << width << " " << w->objectName().toStdString();
      EXPECT_LT(at.bottom(), graph->findChild<QWidget*>(QStringLiteral("Chart"))->mapTo(graph, QPoint()).y())
          << width << " " << w->objectName().toStdString();
      // The close button is left out of the row count, so the count reflects only the tools.
      if (w != graph->tbClose()) rows.insert(at.top());
    }
    // Exactly one row is expected only at 1300 wide; 540 and 380 must wrap.
    EXPECT_EQ(rows.size() == 1, width == 1300) << width;
    if (width == 1300) { // one row: its labels read level with the scale's box
      // On a single row, each visible direct label of pnTools has its vertical centre within 1
      // pixel of the scale box's centre.
      const auto middle = [&](QWidget* w) { return w->mapTo(graph, w->rect().center()).y(); };
      auto* scale = bar->findChild<QComboBox*>(QStringLiteral("cbEchelle"));
      ASSERT_TRUE(scale);
      for (QLabel* l : graph->findChild<QWidget*>(QStringLiteral("pnTools"))->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->isVisible()) EXPECT_NEAR(middle(l), middle(scale), 1) << l->text().toStdString();
    }
    // The close button's right edge sits 4 pixels inside the toolbar's right edge at every width.
    EXPECT_EQ(graph->tbClose()->mapTo(graph, QPoint(graph->tbClose()->width(), 0)).x(), bar->width() - 4) << width;
  }
}

TEST_F(GraphFormsTest, DisplayModeHidesForecastGraphsAndTheirTabs) {
  bool progress = false;
  // Five kinds are docked. Mode 2 leaves only the tabs of kinds 3 and 4 visible, and mode 0 shows
  // every tab again.
  RunChoice({0, 10, 20, 120, 90}, progress);
  ASSERT_EQ(Docked(), 5);
  app::Zelvane().DisplayMode = 2;
  app::Broadcast(shared::WM_DISPLAY_MODE_CHANGED);
  for (const auto& g : GraphForms()) {
    const int index = Main->Pages2->indexOf(g->TabSheet());
    EXPECT_EQ(Main->Pages2->isTabVisible(index), g->Kind() == 3 || g->Kind() == 4) << g->Kind();
  }
  app::Zelvane().DisplayMode = 0;
  app::Broadcast(shared::WM_DISPLAY_MODE_CHANGED);
  for (const auto& g : GraphForms()) EXPECT_TRUE(Main->Pages2->isTabVisible(Main->Pages2->indexOf(g->TabSheet())));
}

TEST_F(GraphFormsTest, WindowCommands) {
  // Kind 1 shows cbSDR and hides SpeedButton2. Switching to the margins through the menu gives
  // kind 3, where the two swap.
  TGraphForm* g = CreateDockedGraph(1);
  Main->Pages2->show();
  Main->Pages2->setCurrentWidget(g->TabSheet());
  QCoreApplication::processEvents();
  EXPECT_TRUE(g->cbSDR()->isVisibleTo(g));
  EXPECT_FALSE(g->SpeedButton2()->isVisibleTo(g));
  // Switching to the margins through the pop-up menu.
  for (QAction* a : g->PopupMenu1()->actions())
    if (a->text() == QString::fromUtf8("Structure des &marges")) a->trigger();
  EXPECT_EQ(g->Kind(), 3);
  EXPECT_FALSE(g->cbSDR()->isVisibleTo(g));
  EXPECT_TRUE(g->SpeedButton2()->isVisibleTo(g));

  // F11 three times comes back to normal; "Affichage &agrandi" from normal is one step.
  for (int i = 0; i < 3; ++i) QTest::keyClick(g->Chart(), Qt::Key_F11);
  EXPECT_EQ(g->DisplaySize(), 0);
  EXPECT_TRUE(g->Toolbar()->isVisible());
  for (QAction* a : g->PopupMenu1()->actions())
    if (a->text() == QStringLiteral("Affichage &agrandi")) a->trigger();
  EXPECT_EQ(g->DisplaySize(), 1);
  EXPECT_FALSE(g->Chart()->Title().Visible);
  QTest::keyClick(g->Chart(), Qt::Key_F11);
  EXPECT_EQ(g->DisplaySize(), 2);
  EXPECT_FALSE(g->Toolbar()->isVisible());
  auto* mainToolbar = Main->findChild<QWidget*>(QStringLiteral("Toolbar"));
  ASSERT_TRUE(mainToolbar);
  EXPECT_FALSE(mainToolbar->isVisible()) << "the main window's tool bar steps aside while the graph is maximal";
  QTest::keyClick(g->Chart(), Qt::Key_F11);
  EXPECT_TRUE(mainToolbar->isVisible());

  // Series list down to none: the last one stays in the plot, hidden; checking it shows it.
  QListWidget* list = g->lbCheck();
  ASSERT_GE(list->count(), 3);
  for (int i = 1; i < list->count(); ++i) list->item(i)->setCheckState(Qt::Unchecked);
  const int last = list->item(list->count() - 1)->data(Qt::UserRole).toInt();
  EXPECT_TRUE(g->Chart()->Series(last).Hidden);
  EXPECT_FALSE(g->Chart()->Series(last).Excluded);
  EXPECT_TRUE(g->Chart()->Series(list->item(1)->data(Qt::UserRole).toInt()).Excluded);
  list->item(list->count() - 1)->setCheckState(Qt::Checked);
  EXPECT_FALSE(g->Chart()->Series(last).Hidden);
  list->item(0)->setCheckState(Qt::Unchecked);
  for (int i = 1; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Unchecked);
  list->item(0)->setCheckState(Qt::Checked);
  for (int i = 1; i < list->count(); ++i) EXPECT_EQ(list->item(i)->checkState(), Qt::Checked);
  // After all these toggles, repainting must be left on.
  EXPECT_TRUE(g->Chart()->Repaint());

  // Shift+Ctrl+F4 does nothing.
  QTest::keyClick(g->Chart(), Qt::Key_F4, Qt::ShiftModifier | Qt::ControlModifier);
  EXPECT_EQ(g->Kind(), 3);
}

TEST_F(GraphFormsTest, ScaleAndThicknessFollowEveryWindow) {
  TGraphForm* a = CreateDockedGraph(3);
  TGraphForm* b = CreateDockedGraph(7);
  // Index 1 of the scale box is set on every window and stored as ScaleText "1000". Thickness
  // index 4 gives a pen width of 5 to every series of b.
  a->cbEchelleChange(1);
  for (TGraphForm* g : {a, b}) EXPECT_EQ(g->cbEchelle()->currentIndex(), 1);
  EXPECT_EQ(GraphShared().ScaleText, "1000");
  b->cbTraitsChange(4);
  for (int s = 1; s <= b->Chart()->SeriesCount(); ++s) EXPECT_EQ(b->Chart()->Series(s).PenWidth, 5);
}

TEST_F(GraphFormsTest, HintsFollowTheMouse) {
  TGraphForm* g = CreateDockedGraph(4);
  Main->Pages2->show();
  Main->Pages2->setCurrentWidget(g->TabSheet());
  g->TabSheet()->resize(1200, 700);
  QCoreApplication::processEvents();
  // The first point of the laid-out chart is the probe. Its hint records the point's series in
  // LastHintSeries, and leaving for (1, 1) empties the hint and resets the series to -1.
  const chart::TChartGeometry geometry = g->Chart()->Geometry();
  ASSERT_FALSE(geometry.Points.empty());
  const chart::TPointShape& point = geometry.Points.front();
  g->ChartMouseMove(point.Rect.center());
  EXPECT_FALSE(g->Chart()->Hint().isEmpty());
  // A point's lines name its own item and its period, then its value.
  for (const auto& p : geometry.Points)
    if (p.Series == 5 && p.Point == 2) {
      // For series 5, point 2, the hint's first line is PointLabel(2, 3) trimmed, and its third
      // line starts with the series' legend text followed by " : ".
      g->ChartMouseMove(p.Rect.center());
      const QStringList lines = g->Chart()->Hint().split('\n');
      ASSERT_GE(lines.size(), 3) << g->Chart()->Hint().toStdString();
      EXPECT_EQ(lines[0], g->Chart()->PointLabel(2, 3).trimmed());
      EXPECT_TRUE(lines[2].startsWith(g->Chart()->LegendText(5) + " : ")) << lines[2].toStdString();
    }
  g->ChartMouseMove(point.Rect.center());
  EXPECT_EQ(g->Model().LastHintSeries, point.Series);
  g->ChartMouseMove(QPointF(1, 1));
  EXPECT_TRUE(g->Chart()->Hint().isEmpty());
  EXPECT_EQ(g->Model().LastHintSeries, -1);
  g->ChartMouseMove(point.Rect.center());
  EXPECT_FALSE(g->Chart()->Hint().isEmpty()) << "back on the same point, the hint shows again";
}

TEST_F(GraphFormsTest, ZoomDialogTypedLimits) {
  TGraphForm* g = CreateDockedGraph(7);
  ShowZoomDialog(g);
  TZoomGraph* zoom = ZoomGraph();
  ASSERT_NE(zoom, nullptr);
  // Opening the dialog puts the value axis back on automatic limits.
  EXPECT_TRUE(g->Chart()->ValueAxis().Auto) << "opening restores the automatic limits";
  // The model's limits are set directly; a typed 150 then becomes the minimum and switches off the
  // automatic limits.
  zoom->Zoom()->Model().SetMin(100);
  zoom->Zoom()->Model().SetMax(1000);
  zoom->Zoom()->Model().SetStart(100);
  zoom->Zoom()->Model().SetFinish(1000);
  zoom->Edit1()->setText("150");
  QTest::keyClick(zoom->Edit1(), Qt::Key_Return);
  EXPECT_FALSE(g->Chart()->ValueAxis().Auto);
  EXPECT_EQ(g->Chart()->ValueAxisMinimum(), 150);
  const double before = g->Chart()->ValueAxisMaximum();
  // Text that is not a number leaves the maximum as it was and raises a message request.
  zoom->Edit2()->setText("abc");
  QTest::keyClick(zoom->Edit2(), Qt::Key_Return);
  EXPECT_EQ(g->Chart()->ValueAxisMaximum(), before) << "a non-number applies nothing";
  EXPECT_FALSE(Messages.Requests.empty());

  // The limits are shown in digit groups, and Enter on what is shown is taken as it reads.
  Messages.Requests.clear();
  zoom->Zoom()->Model().SetMin(0);
  zoom->Zoom()->Model().SetMax(1000000);
  zoom->Zoom()->Model().SetFinish(700000);
  zoom->Zoom()->Model().SetStart(100000);
  // The expected 900 000 in Edit2 equals 300 000 plus the 600 000 between start and finish. Both
  // edits show spaced digit groups, and Enter on that text is read back as a number.
  zoom->Edit1()->setText("300 000");
  QTest::keyClick(zoom->Edit1(), Qt::Key_Return);
  EXPECT_EQ(zoom->Edit1()->text(), QStringLiteral("300 000"));
  EXPECT_EQ(zoom->Edit2()->text(), QStringLiteral("900 000"));
  QTest::keyClick(zoom->Edit2(), Qt::Key_Return);
  EXPECT_TRUE(Messages.Requests.empty()) << "the value shown is a number";
  EXPECT_EQ(g->Chart()->ValueAxisMaximum(), 900000);
  EXPECT_EQ(g->Chart()->ValueAxisMinimum(), 300000);
  // oxButton1 puts the axis back on automatic limits.
  QTest::mouseClick(zoom->findChild<QPushButton*>("oxButton1"), Qt::LeftButton);
  EXPECT_TRUE(g->Chart()->ValueAxis().Auto);
}

TEST_F(GraphFormsTest, CloseAllLeavesMosaicGraphs) {
  TGraphForm* a = CreateDockedGraph(3);
  QWidget pane;
  QPointer<TGraphForm> m = CreateGraph(4, &pane);
  QPointer<TGraphForm> pa = a;
  // Answering No keeps the docked graph and Yes frees it, while the mosaic graph survives both
  // answers.
  Messages.Answer(ui::mrNo);
  TGraphForm::CloseAllGraphs();
  EXPECT_TRUE(pa);
  Messages.Answer(ui::mrYes);
  TGraphForm::CloseAllGraphs();
  EXPECT_FALSE(pa);
  EXPECT_TRUE(m);
  // White background: Cancel on the question still whitens this graph.
  m->SetBackgroundColor(Qt::red, 1);
  Messages.Answer(ui::mrCancel);
  m->ColorMenu(2);
  EXPECT_EQ(m->Chart()->Backdrop().BrushColor, QColor(Qt::white));
}

// "Enregistrer sous" writes the chosen file, which becomes the chart's; "Enregistrer" of a shipped
// template writes the user's copy and leaves the program folder alone.
TEST_F(GraphFormsTest, TemplatesAreWrittenWhereTheUserChose) {
  TGraphForm* g = CreateDockedGraph(3);
  // The shipped template lies in the program folder, and its bytes are kept to compare after both
  // saves.
  const QString shipped = g->Chart()->FileName();
  ASSERT_TRUE(ini::InProgramFolder(shipped)) << shipped.toStdString();
  QFile original(shipped);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray before = original.readAll();
  original.close();
  g->Chart()->Title().Style.Size = 17;
  // Saving without a name writes a copy under the data folder and makes that copy the chart's
  // file.
  g->SaveTemplate();
  EXPECT_TRUE(g->Chart()->FileName().startsWith(Data.path())) << g->Chart()->FileName().toStdString();
  EXPECT_TRUE(QFileInfo::exists(g->Chart()->FileName()));
  const QString chosen = Data.filePath("mes-marges.vtc");
  // Saving under a chosen name makes that file the chart's file and the window's title.
  g->SaveTemplate(chosen);
  EXPECT_EQ(g->Chart()->FileName(), chosen);
  EXPECT_EQ(g->windowTitle(), chosen);
  EXPECT_TRUE(QFileInfo::exists(chosen));
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), before) << "the shipped template is unchanged";
}

// Closing the last docked graph gives the main window back its pages as they were without graphs:
// the page strip unfolded to its full height, the graph strip gone.
TEST_F(GraphFormsTest, ClosingTheLastGraphGivesThePagesTheirPlaceBack) {
  Main->Pages2->show();
  QApplication::processEvents();
  // This is the page strip's height with the graph strip shown but empty; two docked graphs must
  // fold it below half of that.
  const int pagesHeight = Main->Pages1->height();
  TGraphForm* a = CreateDockedGraph(3);
  TGraphForm* b = CreateDockedGraph(4);
  QApplication::processEvents();
  ASSERT_TRUE(GraphWorkspaceActive());
  EXPECT_LT(Main->Pages1->height(), pagesHeight / 2);
  // Closing one graph of two keeps the graph workspace.
  const auto settle = [] {
    // close frees the windows through deferred deletion, so three rounds post the pending
    // DeferredDelete events and process events before anything is checked.
    for (int i = 0; i < 3; ++i) {
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
  };
  a->close();
  settle();
  EXPECT_EQ(Main->Pages2->count(), 1);
  EXPECT_TRUE(GraphWorkspaceActive());
  // After the last close, the strip is empty and hidden, the workspace is off, and the page strip
  // may grow again to within 4 pixels of its first height.
  b->close();
  settle();
  EXPECT_EQ(Main->Pages2->count(), 0);
  EXPECT_FALSE(Main->Pages2->isVisible());
  EXPECT_FALSE(GraphWorkspaceActive());
  EXPECT_EQ(Main->Pages1->maximumHeight(), QWIDGETSIZE_MAX);
  EXPECT_GE(Main->Pages1->height(), pagesHeight - 4);
  // Setting ZV_GRAB_DIR saves a picture of the main window into that folder.
  if (const char* dir = std::getenv("ZV_GRAB_DIR")) Main->grab().save(QString::fromLocal8Bit(dir) + "/graph-closed.png");
}
