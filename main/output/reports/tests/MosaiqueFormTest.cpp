/*
 * Google Test cases that drive the mosaic form inside a live Qt application. The Mosaic fixture
 * loads a parameter book and three small books, sets the modules, a stub main window and a
 * temporary config directory, and installs a graph-pane factory that logs each request and returns
 * a label; then it builds and shows one form. Tests act through menu item names, the layout name
 * box, the rotation button and GoTo. They check the visible panes' contents, splitter sizes, the
 * ini file and the dossier parameters. Any step that removes panes needs Settle() before its
 * result can be seen.
 */
#include "main/output/reports/forms/ConfirmMosaiq.h"
#include "main/output/reports/forms/MosaiqueForm.h"

#include "main/shell/DossierServices.h"
#include "main/params/DossierParams.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/tests/NullMainWindow.h"
#include "main/shell/Zelvane.h"
#include "platform/ini/IniFile.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/DesignerWindow.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace zelvane::reports::forms {
namespace {

// Gives the single QApplication, reusing qApp when one already exists. argc and argv are static
// because QApplication needs them valid for its whole lifetime.
QApplication& App() {
  static int argc = 1;
  static char name[] = "main_reports_mosaic_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  return *app;
}

// Document windows on the loaded books, owned by what the mosaic gives.
class TMainWindow : public app::shelltest::TNullMainWindow {
public:
  // The kind is turned into a book slot, and with no book in that slot no window is made. This is
  // how the replay test sees the pane of a table with no loaded book (mTres) dropped.
  app::TMDIChildForm* CreateModelChild(int kind, QObject* owner) override {
    if (!shared::GetBookByIndex(shared::ChildKindToBookIndex(kind, -1))) return nullptr;
    return new app::TMDIChildForm(qobject_cast<QWidget*>(owner), false, kind);
  }
  // Keeps the document the form makes current, so GoTo tests can compare it with FMain.Current.
  void SetCurrentDocument(app::TMDIChildForm* w) override { Current = w; }
  app::TMDIChildForm* CurrentDocument() const override { return Current; }
  app::TMDIChildForm* Current = nullptr;
};

// Builds sheet 1 "Param sav" with 15 codes in column 4: three fixed ones, then 10010000700 to
// 10010000810 in steps of 10.
std::shared_ptr<sheet::TBook> ParamBook() {
  auto book = std::make_shared<sheet::TBook>();
  book->SetSheetName(1, "Param sav");
  QStringList codes{"10010006150", "10010006160", "10010001200"};
  for (int i = 0; i < 12; ++i) codes << QString::number(10010000700 + 10 * i);
  for (int i = 0; i < codes.size(); ++i) book->SetText(1, 1 + i, 4, codes[i]);
  // The range end follows the list size: 15 codes give 'Param sav'!$D$1:$D$15.
  book->DefineName("PARAM_CODES", QStringLiteral("'Param sav'!$D$1:$D$%1").arg(codes.size()));
  return book;
}

// Forty rows of label text in column 2 and r*10 in column 3, e.g. row 40 holds "Ligne 40" and 400.
std::shared_ptr<sheet::TBook> SmallBook() {
  auto book = std::make_shared<sheet::TBook>();
  for (int r = 1; r <= 40; ++r) {
    book->SetText(1, r, 2, QStringLiteral("Ligne %1").arg(r));
    book->SetNumber(1, r, 3, r * 10);
  }
  return book;
}

class Mosaic : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    FSinkScope = std::make_unique<ui::TMessageSinkScope>(FSink); // the fitting of the small books speaks
    ASSERT_TRUE(FConfig.isValid());
    // Sends the ini file into the per-test temporary directory before the form exists, so layouts
    // saved by one test are not seen by the next.
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    // Clears every slot first. Only the params, history, decision and annual slots get books, so
    // any other table has nothing to show.
    shared::Books() = {};
    shared::Books()[shared::biParams] = ParamBook();
    for (int index : {shared::biHistory, shared::biDecision, shared::biAnnual}) shared::Books()[size_t(index)] = SmallBook();
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    shared::Modules().ForecastModule = true;
    app::SetMainWindow(&FMain);
    app::ShellFlags().MosaicActive = true;
    Requests.clear();
    // Each request is logged for later checks and answered with a label named graph<Kind> under
    // the requested parent. Tests delete these labels to act out a graph closing itself.
    SetGraphPaneFactory([this](const TGraphPaneRequest& r) {
      Requests.push_back(r);
      auto* graph = new QLabel(QStringLiteral("graph %1/%2").arg(r.Kind).arg(r.BreakEvenChoice), r.Parent);
      graph->setObjectName(QStringLiteral("graph%1").arg(r.Kind));
      return graph;
    });
    FForm = std::make_unique<TMosaiqueForm>();
    FForm->resize(900, 600);
    FForm->show();
    // Waits for the window to be shown so that splitter sizes and pane geometry are real.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
  }
  // The form goes first, while the factory and the main window it uses are still set. Only then is
  // the global state put back.
  void TearDown() override {
    FForm.reset();
    SetGraphPaneFactory(nullptr);
    app::SetMainWindow(nullptr);
    app::ShellFlags().MosaicActive = false;
    shared::Books() = {};
    qunsetenv("ZELVANE_CONFIG_DIR");
    FSinkScope.reset();
  }
  // Content names of the visible panes in on-screen order; hidden panes do not count.
  QStringList Contents() const {
    QStringList names;
    for (const ToxPane* p : FForm->oxSplit1()->VisiblePanes()) names << p->ContentName;
    return names;
  }
  // Runs the posted removals and deletions.
  static void Settle() {
    // Several rounds, because handling one batch can post more removals and deletions.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Makes each visible pane current before running its item, so the item lands in that pane. Items
  // past the pane count are ignored.
  void Fill(const QStringList& items) {
    const QList<ToxPane*> panes = FForm->oxSplit1()->VisiblePanes();
    for (int i = 0; i < items.size() && i < panes.size(); ++i) {
      FForm->oxSplit1()->SetCurrentPane(panes[i]);
      ASSERT_TRUE(FForm->RunContentItem(items[i]));
    }
  }
  // Answers the next modal dialog with the button of that object name.
  static void AnswerModal(const QString& button) {
    // The zero-delay timer fires inside the modal dialog's own event loop, so this must be called
    // before the call that opens the dialog. If there is no modal or no such button, nothing is
    // clicked.
    QTimer::singleShot(0, [button] {
      if (QWidget* modal = QApplication::activeModalWidget())
        if (auto* b = modal->findChild<QPushButton*>(button)) b->click();
    });
  }
  ini::TIniFile Ini() const { return ini::TIniFile(shared::kZelvaneIni); }

  QTemporaryDir FConfig;
  ui::TScriptedMessageSink FSink;
  std::unique_ptr<ui::TMessageSinkScope> FSinkScope;
  TMainWindow FMain;
  std::unique_ptr<TMosaiqueForm> FForm;
  std::vector<TGraphPaneRequest> Requests;
};

TEST_F(Mosaic, AFewerPaneLayoutHidesPanesThatComeBackWithWhatTheyHeld) {
  FForm->mn1Click("n700");
  ASSERT_EQ(FForm->oxSplit1()->VisiblePanes().size(), 4);
  Fill({"mHisto", "mAnnuels", "Bilandtaill1", "Structuredesmarges1"});
  // A QPointer turns null if the widget is deleted, so the later ASSERT proves the third content
  // survived while its pane was hidden.
  const QPointer<QWidget> third = FForm->oxSplit1()->Panes()[2]->Content();
  FForm->Item("n100")->trigger(); // from the layout menu
  EXPECT_EQ(Contents(), (QStringList{"mHisto", "mAnnuels"}));
  // A layout with fewer panes hides the extra ones but keeps them in Panes(); only VisiblePanes()
  // shrinks.
  EXPECT_EQ(FForm->oxSplit1()->Panes().size(), 4);
  EXPECT_FALSE(FForm->oxSplit1()->Panes()[2]->isVisible());
  FForm->Item("n700")->trigger();
  EXPECT_EQ(Contents(), (QStringList{"mHisto", "mAnnuels", "Bilandtaill1", "Structuredesmarges1"}));
  ASSERT_TRUE(third);
  EXPECT_EQ(FForm->oxSplit1()->Panes()[2]->Content(), third.data());
  EXPECT_TRUE(third->isVisible());
  // New panes take the first free number.
  QStringList names;
  for (const ToxPane* p : FForm->oxSplit1()->Panes()) names << p->objectName();
  EXPECT_EQ(names, (QStringList{"oxPane0", "oxPane1", "oxPane2", "oxPane3"}));
}

TEST_F(Mosaic, SplitsAreHalfAcrossAndSixtyPercentDown) {
  FForm->mn1Click("n300"); // two above, one whole below
  FForm->layout()->activate();
  QApplication::sendPostedEvents();
  const QList<QSplitter*> splitters = FForm->oxSplit1()->Splitters();
  ASSERT_EQ(splitters.size(), 2);
  const QList<int> down = splitters[0]->sizes(), across = splitters[1]->sizes();
  EXPECT_EQ(splitters[0]->orientation(), Qt::Vertical);
  // The first splitter is vertical, so the top row gets about 60% of the height, e.g. 360 of 600
  // pixels.
  EXPECT_NEAR(double(down[0]) / (down[0] + down[1]), 0.6, 0.03);
  EXPECT_NEAR(double(across[0]) / (across[0] + across[1]), 0.5, 0.03);
  const QList<ToxPane*> panes = FForm->oxSplit1()->VisiblePanes();
  // The top panes split the width in half, so the full-width pane below is about twice as wide as
  // a top pane.
  EXPECT_GT(panes[2]->width(), panes[0]->width() * 3 / 2); // the whole pane below
}

TEST_F(Mosaic, RotationButtonTurnsThePanesClockwise) {
  FForm->mn1Click("n100");
  Fill({"mHisto", "Bilandtaill1"});
  QToolButton* rotate = FForm->findChild<QToolButton*>("SpeedButton2");
  ASSERT_TRUE(rotate && rotate->isEnabled());
  QTest::mouseClick(rotate, Qt::LeftButton);
  QApplication::processEvents();
  // Starting from n100 (two panes side by side), one turn gives Horz with the left pane on top. A
  // second turn puts the top pane on the right, which reverses the order.
  EXPECT_EQ(FForm->oxSplit1()->Orientation(), TOxOrientation::Horz);
  const QList<ToxPane*> panes = FForm->oxSplit1()->VisiblePanes();
  EXPECT_EQ(panes[0]->ContentName, "mHisto"); // the left pane went on top
  EXPECT_LT(panes[0]->mapTo(FForm.get(), QPoint()).y(), panes[1]->mapTo(FForm.get(), QPoint()).y());
  QTest::mouseClick(rotate, Qt::LeftButton);
  EXPECT_EQ(Contents(), (QStringList{"Bilandtaill1", "mHisto"})); // the top pane went to the right
}

TEST_F(Mosaic, ALayoutSavedAfterARotationComesBackAsItWasShown) {
  // Each case is a layout, a number of clockwise turns, and the layout index the save should
  // record for what is shown. For example, n300 turned once saves as n600, three turns save as
  // n400, and n700 is unchanged by a turn.
  struct TCase {
    const char* item;
    int turns;
    const char* saved;
  } cases[] = {{"n300", 1, "n600"}, {"n300", 3, "n400"}, {"n100", 1, "n200"}, {"n700", 1, "n700"}};
  for (const TCase& c : cases) {
    // Starting each case from the empty layout keeps panes from the previous case out of it.
    FForm->hcbNamesSelectionChange(kEmptyLayoutName);
    Settle();
    FForm->mn1Click(c.item);
    // mid() trims the item list to the pane count of the chosen layout: 3 for n300, 2 for n100, 4
    // for n700.
    Fill(QStringList{"mHisto", "Bilandtaill1", "mAnnuels", "Structuredescouts1"}.mid(0, FForm->oxSplit1()->VisiblePanes().size()));
    for (int i = 0; i < c.turns; ++i) QTest::mouseClick(FForm->findChild<QToolButton*>("SpeedButton2"), Qt::LeftButton);
    const TOxOrientation shown = FForm->oxSplit1()->Orientation();
    const QStringList contents = Contents();
    FForm->hcbNames()->setEditText("Tournée");
    // Return in the name box's editor saves the current layout under the typed name.
    QTest::keyClick(FForm->hcbNames()->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(Ini().ReadString("hcb.Tournée", "Index", ""), c.saved) << c.item << " " << c.turns;
    // Replaying the saved name must rebuild the same orientation and the same contents in the same
    // order.
    FForm->hcbNamesSelectionChange("Tournée");
    Settle();
    EXPECT_EQ(FForm->oxSplit1()->Orientation(), shown) << c.item << " " << c.turns;
    EXPECT_EQ(Contents(), contents) << c.item << " " << c.turns;
  }
}

TEST_F(Mosaic, DefaultLayoutOfADossierWithoutHistory) {
  shared::Modules().HistoryModule = false;
  FForm->hcbNamesSelectionChange(kDefaultLayoutName);
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"mCompos", "mAnnuels", "Bilandtaill1", "Structuredesmarges1"}));
  EXPECT_EQ(params::GetParamValue(kParamLayoutText), DefaultLayoutText(false));
  // The two table panes make no graph request; each of the two graph panes makes one.
  ASSERT_EQ(Requests.size(), 2u);
  EXPECT_EQ(Requests[0].Kind, 3); // replayed from the last pane
  EXPECT_EQ(Requests[1].Kind, 5);
  // Graph panes receive the form's popup menu.
  EXPECT_EQ(Requests[0].PopupMenu, FForm->PopupMenu1());
  auto* compos = qobject_cast<app::TMDIChildForm*>(FForm->oxSplit1()->VisiblePanes()[0]->Content());
  ASSERT_TRUE(compos);
  // The first pane holds a document window of kind 2, flagged as being in the mosaic, with its
  // Panel1 shown.
  EXPECT_EQ(compos->Kind(), 2);
  EXPECT_TRUE(compos->InMosaic());
  EXPECT_TRUE(compos->Panel1()->isVisible());
}

TEST_F(Mosaic, AReplayRunsOnlyTablesAndGraphsAndDropsEveryOtherPane) {
  // Layout text has the form name;Index=item;PaneCount=n;PaneK=item. Each case gives the panes
  // left after replay, with every dropped pane removed.
  struct TCase {
    const char* text;
    QStringList panes;
  } cases[] = {
      // a foreign command name and a table whose book is not loaded lose their panes
      {"X;Index=n700;PaneCount=4;Pane0=acQuitter;Pane1=mHisto;Pane2=mTres;Pane3=Bilandtaill1", {"mHisto", "Bilandtaill1"}},
      {"X;Index=acQuitter;PaneCount=2;Pane0=mHisto;Pane1=mHisto", {}},
      {"X;Index=n200;PaneCount=2;Pane0=Touslesseuilsderentabilit1;Pane1=Probable1", {"Touslesseuilsderentabilit1", "Probable1"}},
      {"X;Index=n100;PaneCount=2;Pane0=mnDesigner;Pane1=", {}}, // an empty key leaves an empty pane, which goes
  };
  for (const TCase& c : cases) {
    FForm->hcbNamesSelectionChange(kEmptyLayoutName);
    Settle();
    // Stores the text as the dossier's layout, and LoadDossierLayout replays it.
    params::SetParamValue(kParamLayoutText, QString::fromUtf8(c.text));
    FForm->Profile().LoadDossierLayout();
    Settle();
    EXPECT_EQ(Contents(), c.panes) << c.text;
    // No pane may stay without content once the dropped ones are gone.
    for (const ToxPane* p : FForm->oxSplit1()->Panes()) EXPECT_TRUE(p->Content()) << c.text;
  }
  // The three break-even graphs and the probable one.
  ASSERT_GE(Requests.size(), 4u);
  // Collects the break-even choice of every kind-1 request, in request order, across all the cases
  // above.
  std::vector<int> choices;
  for (const auto& r : Requests)
    if (r.Kind == 1) choices.push_back(r.BreakEvenChoice);
  EXPECT_EQ(choices, (std::vector<int>{1, 0, 1, 2}));
}

TEST_F(Mosaic, ANamedLayoutKeepsVisiblePanesAndComesBackInANewSession) {
  FForm->mn1Click("n700");
  Fill({"mHisto", "mAnnuels", "Bilandtaill1", "Structuredescouts1"});
  // Switching from four panes to n400 leaves three visible. The save below records only those, so
  // PaneCount is 3 and there is no Pane3.
  FForm->mn1Click("n400");
  FForm->hcbNames()->setEditText("Trois panneaux");
  EXPECT_TRUE(FForm->sbSave()->isEnabled());
  QTest::keyClick(FForm->hcbNames()->lineEdit(), Qt::Key_Return);
  EXPECT_EQ(Ini().ReadString("hcb.Trois panneaux", "Index", ""), "n400");
  EXPECT_EQ(Ini().ReadString("hcb.Trois panneaux", "PaneCount", ""), "3");
  EXPECT_EQ(Ini().ReadString("hcb.Trois panneaux", "Pane2", ""), "Bilandtaill1");
  EXPECT_FALSE(Ini().ValueExists("hcb.Trois panneaux", "Pane3"));
  // Without a loaded dossier the name list is not written at the end.
  FForm.reset();
  // The first form is destroyed without SetLoaded, and the MosaiqueHcb section stays unwritten.
  EXPECT_FALSE(Ini().SectionExists("MosaiqueHcb"));
  FForm = std::make_unique<TMosaiqueForm>();
  FForm->show();
  // Saves a name from an empty second form, then marks it loaded, so its destruction writes the
  // name list. The new name is entry 2, after the two fixed names.
  FForm->Profile().SaveProfile("Trois panneaux");
  FForm->SetLoaded(true);
  FForm.reset();
  EXPECT_EQ(Ini().ReadString("MosaiqueHcb", "Names2", ""), "Trois panneaux");

  FForm = std::make_unique<TMosaiqueForm>();
  FForm->resize(900, 600);
  FForm->show();
  const int index = FForm->hcbNames()->findText("Trois panneaux");
  ASSERT_EQ(index, 2); // after "<vide>" and "<Défaut>"
  FForm->hcbNamesSelectionChange("Trois panneaux");
  Settle();
  EXPECT_EQ(FForm->oxSplit1()->VisiblePanes().size(), 0u); // saved while empty in the second session
  // The dossier keeps the layout text and the name.
  EXPECT_EQ(params::GetParamValue(kParamLayoutName), "Trois panneaux");
  EXPECT_TRUE(params::GetParamValue(kParamLayoutText).startsWith("Trois panneaux;Index="));
}

TEST_F(Mosaic, ALayoutChosenByNameIsReplayedAndStoredInTheDossier) {
  // Writes a stored layout directly and adds its name to the box by hand, since the box is not
  // reread from the store here.
  TLayoutStore::Write("Tréso", {"Tréso", "n500", {"mAnnuels", "mHisto", "Fraisfinanciers1"}});
  FForm->hcbNames()->addItem("Tréso");
  FForm->hcbNamesSelectionChange("Tréso");
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"mAnnuels", "mHisto", "Fraisfinanciers1"}));
  EXPECT_EQ(FForm->oxSplit1()->Orientation(), TOxOrientation::Top);
  EXPECT_EQ(params::GetParamValue(kParamLayoutText), "Tréso;Index=n500;PaneCount=3;Pane0=mAnnuels;Pane1=mHisto;Pane2=Fraisfinanciers1");
  // Reopening the dossier: the mosaic starts again from the dossier's text.
  FForm->SetLoaded(true);
  // With the link cleared, ReinitMosaique empties the form. LoadDossierMosaique then rebuilds the
  // panes and the selected name from the layout text kept in the dossier.
  dossier::MosaicLink() = {};
  FForm->ReinitMosaique();
  Settle();
  EXPECT_TRUE(FForm->oxSplit1()->Panes().isEmpty());
  FForm->LoadDossierMosaique();
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"mAnnuels", "mHisto", "Fraisfinanciers1"}));
  EXPECT_EQ(FForm->hcbNames()->currentText(), "Tréso");
  // "<vide>" frees every pane.
  FForm->hcbNamesSelectionChange(kEmptyLayoutName);
  Settle();
  EXPECT_TRUE(FForm->oxSplit1()->Panes().isEmpty());
}

TEST_F(Mosaic, NamesThatCannotBeKeptAreRefusedWithAMessage) {
  // A local sink for this test, so its count holds only the four refusals below.
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  // Each name holds a character that also serves as syntax in the layout text (';', '=') or the
  // ini file ('[', ']', newline). Each one gets one message, and no hcb. section is written.
  for (const char* bad : {"a;b", "[x]", "k=v", "deux\nlignes"}) {
    EXPECT_FALSE(FForm->Profile().SaveProfile(QString::fromUtf8(bad)));
    EXPECT_EQ(FForm->hcbNames()->findText(QString::fromUtf8(bad)), -1);
  }
  EXPECT_EQ(sink.Requests.size(), 4u);
  EXPECT_EQ(Ini().ReadSections().filter("hcb.").size(), 0);
}

TEST_F(Mosaic, SaveAndDeleteFollowTheNameBox) {
  FForm->hcbNames()->addItem("Perso");
  // Save is on for any name but the two fixed ones. Delete is on only for a name already in the
  // box.
  struct TCase {
    const char* text;
    bool save, del;
  } cases[] = {{"<vide>", false, false}, {"<Défaut>", false, false}, {"Perso", true, true}, {"Nouveau", true, false}};
  for (const TCase& c : cases) {
    FForm->hcbNames()->setEditText(QString::fromUtf8(c.text));
    EXPECT_EQ(FForm->sbSave()->isEnabled(), c.save) << c.text;
    EXPECT_EQ(FForm->sbDel()->isEnabled(), c.del) << c.text;
  }
  // A stored section is written so that deleting has something to remove from the ini.
  TLayoutStore::Write("Perso", {"Perso", "n100", {}});
  FForm->hcbNames()->setEditText("Perso");
  QTest::mouseClick(FForm->sbDel(), Qt::LeftButton);
  EXPECT_EQ(FForm->hcbNames()->findText("Perso"), -1);
  EXPECT_FALSE(Ini().SectionExists("hcb.Perso"));
}

TEST_F(Mosaic, ClosingWhatAPaneShowsRemovesThePane) {
  FForm->mn1Click("n700");
  Fill({"mHisto", "Bilandtaill1", "Touslesseuilsderentabilit1", "mAnnuels"});
  // The "x" of a document window.
  auto* history = qobject_cast<app::TMDIChildForm*>(FForm->oxSplit1()->VisiblePanes()[0]->Content());
  // SpeedButton1 of the document window closes it, and its pane must go with it.
  ASSERT_TRUE(history);
  QTest::mouseClick(history->SpeedButton1(), Qt::LeftButton);
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"Bilandtaill1", "Touslesseuilsderentabilit1", "mAnnuels"}));
  // A graph that closes itself.
  delete FForm->oxSplit1()->VisiblePanes()[0]->Content();
  // Deleting the graph label directly is enough for the form to drop its pane.
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"Touslesseuilsderentabilit1", "mAnnuels"}));
  // The break-even panel goes with its last graph.
  auto* panel = qobject_cast<ToxPanel*>(FForm->oxSplit1()->VisiblePanes()[0]->Content());
  ASSERT_TRUE(panel);
  // The break-even panel holds three graphs. Its pane stays while any is left and goes after the
  // third.
  ASSERT_EQ(panel->GraphCount(), 3);
  const QList<QLabel*> graphs = panel->findChildren<QLabel*>();
  delete graphs[0];
  delete graphs[1];
  Settle();
  EXPECT_EQ(Contents().size(), 2);
  delete graphs[2];
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"mAnnuels"}));
  EXPECT_FALSE(FForm->findChild<QToolButton*>("SpeedButton2")->isEnabled() && FForm->oxSplit1()->Panes().isEmpty());
}

TEST_F(Mosaic, GoToAsksBeforeReplacingWhatTheCurrentPaneShows) {
  FForm->mn1Click("n100");
  Fill({"Bilandtaill1", "mAnnuels"});
  ToxPane* first = FForm->oxSplit1()->VisiblePanes()[0];
  FForm->oxSplit1()->SetCurrentPane(first);
  // Queued before GoTo, which blocks in the confirmation dialog until a button is clicked.
  AnswerModal("btAnnuler");
  EXPECT_EQ(FForm->GoTo(1, "Aller vers Bilan"), int(app::TMosaicJump::Cancelled));
  EXPECT_EQ(FForm->ConfirmMosaiq().windowTitle(), "Aller vers Bilan");
  EXPECT_EQ(first->ContentName, "Bilandtaill1");
  // Modifier replaces the pane's content with a kind-1 document and makes it the main window's
  // current document.
  AnswerModal("btModifier");
  EXPECT_EQ(FForm->GoTo(1, "Aller vers Bilan"), int(app::TMosaicJump::InPane));
  ASSERT_TRUE(first->Document());
  EXPECT_EQ(first->Document()->Kind(), 1);
  EXPECT_EQ(FMain.Current, first->Document());
  // Same kind: no question.
  EXPECT_EQ(FForm->GoTo(1, "Aller vers Actif"), int(app::TMosaicJump::InPane));
  // Plein écran leaves the mosaic: MosaicActive falls, so the next GoTo returns NotActive without
  // asking.
  AnswerModal("btPleinEcran");
  EXPECT_EQ(FForm->GoTo(4, "Aller vers Passif"), int(app::TMosaicJump::Left));
  EXPECT_FALSE(app::ShellFlags().MosaicActive);
  EXPECT_EQ(FForm->GoTo(4, "Aller vers Passif"), int(app::TMosaicJump::NotActive));
  // With no pane at all, a layout is made for the table.
  app::ShellFlags().MosaicActive = true;
  // With the empty layout there is no pane to ask about, so GoTo builds a layout for the table,
  // which shows kind 4 as mAnnuels.
  FForm->hcbNamesSelectionChange(kEmptyLayoutName);
  Settle();
  EXPECT_EQ(FForm->GoTo(4, "Aller vers Passif"), int(app::TMosaicJump::InPane));
  EXPECT_EQ(FForm->oxSplit1()->CurrentPane()->ContentName, "mAnnuels");
}

TEST_F(Mosaic, ATablesLowerViewStaysFoldedWhenPanesChangeSize) {
  FForm->mn1Click("n100");
  Fill({"mHisto", "mAnnuels"});
  auto* history = qobject_cast<app::TMDIChildForm*>(FForm->oxSplit1()->VisiblePanes()[0]->Content());
  ASSERT_TRUE(history);
  // At every size, the table's lower view stays collapsed under 10 pixels while the upper view
  // keeps more than 100.
  for (const QSize size : {QSize(600, 400), QSize(1200, 700), QSize(500, 300)}) {
    FForm->resize(size);
    QApplication::sendPostedEvents();
    EXPECT_LT(history->F2Book()->height(), 10) << size.width();
    EXPECT_GT(history->F1Book()->height(), 100) << size.width();
  }
  // Rotating changes the splitters as well, and the lower view must still stay folded afterwards.
  FForm->SpeedButton2Click();
  QApplication::sendPostedEvents();
  EXPECT_LT(history->F2Book()->height(), 10);
}

TEST_F(Mosaic, AnnualPositionsAreKeptAndPutBack) {
  FForm->mn1Click("n100");
  Fill({"mAnnuels", "mHisto"});
  // The first pane holds mAnnuels, so this is the annual document's upper view.
  sheet::view::TBookView* view = FForm->oxSplit1()->VisiblePanes()[0]->Document()->F1Book();
  view->SetActiveCell(12, 3);
  view->SetTopRow(10);
  // True stores the active cell and top row; false puts them back, undoing the moves made in
  // between.
  FForm->KeepAnnualPositions(true);
  view->SetActiveCell(30, 2);
  view->SetTopRow(25);
  FForm->KeepAnnualPositions(false);
  EXPECT_EQ(view->Row(), 12);
  EXPECT_EQ(view->Col(), 3);
  EXPECT_EQ(view->TopRow(), 10);
}

TEST_F(Mosaic, DisplayModeChangeFollowsTheMenusAndFreesEmptyPanes) {
  FForm->mn1Click("n300");
  Fill({"mHisto"});
  // In display mode 2, the free panes of n300 are removed, mCompos and Structuredescouts1 are
  // hidden, and mHisto stays.
  app::Zelvane().DisplayMode = 2;
  FForm->SendMessage(shared::WM_DISPLAY_MODE_CHANGED);
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"mHisto"}));
  EXPECT_FALSE(FForm->Item("mCompos")->isVisible());
  EXPECT_FALSE(FForm->Item("Structuredescouts1")->isVisible());
  EXPECT_TRUE(FForm->Item("mHisto")->isVisible());
  app::Zelvane().DisplayMode = 0;
  FForm->SendMessage(shared::WM_DISPLAY_MODE_CHANGED);
  // Back in mode 0, mCompos is shown again but Referencessectorielles1 stays hidden.
  EXPECT_TRUE(FForm->Item("mCompos")->isVisible());
  EXPECT_FALSE(FForm->Item("Referencessectorielles1")->isVisible());
}

TEST_F(Mosaic, WithoutAGraphWindowAGraphPaneIsNotMade) {
  // With no factory, the graph item makes nothing, and its empty pane is removed.
  SetGraphPaneFactory(nullptr);
  FForm->mn1Click("n100");
  Fill({"mHisto"});
  FForm->oxSplit1()->SetCurrentPane(FForm->oxSplit1()->VisiblePanes()[1]);
  FForm->Billansgrandesmasses1Click("Bilandtaill1");
  Settle();
  EXPECT_EQ(Contents(), (QStringList{"mHisto"}));
}

} // namespace
} // namespace zelvane::reports::forms

namespace zelvane::reports::forms {
namespace {

// The workbook designer on the current pane's book, for the administrator only.
TEST_F(Mosaic, TheDesignerOpensOnTheCurrentPanesBook) {
  FForm->mn1Click("n100");
  Fill({"mAnnuels", "Bilandtaill1"});
  FForm->oxSplit1()->SetCurrentPane(FForm->oxSplit1()->VisiblePanes()[0]);
  // Each popup recomputes the designer item. It shows only in administrator mode and only while
  // the current pane holds a table.
  FForm->PopupMenu1Popup();
  EXPECT_FALSE(FForm->Item("mnDesigner")->isVisible());
  app::ShellFlags().AdministratorMode = true;
  FForm->PopupMenu1Popup();
  EXPECT_TRUE(FForm->Item("mnDesigner")->isVisible());
  FForm->Item("mnDesigner")->trigger();
  auto* designer = FForm->findChild<sheet::view::TDesignerWindow*>();
  ASSERT_TRUE(designer);
  // The designer works on the annual book object itself, not a copy, as the pointer comparison
  // shows.
  EXPECT_EQ(&designer->Designer().Book(), shared::Books()[shared::biAnnual].get());
  // On a graph pane the item hides.
  FForm->oxSplit1()->SetCurrentPane(FForm->oxSplit1()->VisiblePanes()[1]);
  FForm->PopupMenu1Popup();
  EXPECT_FALSE(FForm->Item("mnDesigner")->isVisible());
  app::ShellFlags().AdministratorMode = false;
  // The designer window is a child of the form and is deleted here, before the fixture's form
  // goes.
  delete designer;
}

// The mosaic on the main window's page, reached by the shell and the dossier files.
TEST_F(Mosaic, TheShellAndTheDossierFilesReachTheInstalledMosaic) {
  // The fixture's form goes, since InstallMosaic makes and owns its own form.
  FForm.reset();
  // The stub main window gets a real widget with a PageControl1 tab widget whose second page,
  // tsMosaique, starts hidden.
  struct TWindow : TMainWindow {
    QWidget* Widget() override { return &Main; }
    QWidget Main;
  } main;
  auto* pages = new QTabWidget(&main.Main);
  pages->setObjectName("PageControl1");
  auto* page = new QWidget;
  page->setObjectName("tsMosaique");
  new QVBoxLayout(page);
  pages->addTab(new QWidget, "Historique");
  pages->setTabVisible(pages->addTab(page, "Mosaïque"), false);
  app::SetMainWindow(&main);
  main.Main.resize(900, 600);
  main.Main.show();
  // Installing replaces the shell's outputs and the dossier link, so both are saved here and put
  // back at the end.
  const app::IOutputs saved = app::Outputs();
  const dossier::TMosaicLink savedLink = dossier::MosaicLink();
  // After installing, the mosaic tab is visible and the dossier services see a mosaic.
  InstallMosaic();
  TMosaiqueForm* form = MosaiqueForm();
  ASSERT_TRUE(form);
  EXPECT_TRUE(pages->isTabVisible(1));
  EXPECT_TRUE(dossier::DossierServices().MosaicExists());

  // The first showing for a dossier loads its layout once.
  params::SetParamValue(kParamLayoutName, kDefaultLayoutName);
  params::SetParamValue(kParamLayoutText, "Historique seul;Index=n100;PaneCount=2;Pane0=mHisto;Pane1=mAnnuels");
  // ShowMosaic turns to page 1. MosaicPageShown then loads the dossier's layout, because the form
  // is not yet marked loaded.
  app::Outputs().ShowMosaic();
  EXPECT_EQ(pages->currentIndex(), 1);
  app::Outputs().MosaicPageShown();
  Settle();
  EXPECT_TRUE(form->Loaded());
  EXPECT_EQ(form->oxSplit1()->VisiblePanes().size(), 2);
  // The zoom typed while the mosaic is active is its own.
  EXPECT_TRUE(app::Outputs().MosaicZoom(120));
  EXPECT_EQ(form->Zoom(), 120);

  // Another dossier: the panes go, the flag falls, the next showing loads its layout.
  dossier::DossierServices().ResetMosaic();
  // Resetting for another dossier empties the panes and clears Loaded. Since the page is shown,
  // LoadMosaicLayout applies the new text at once.
  Settle();
  EXPECT_FALSE(form->Loaded());
  EXPECT_TRUE(form->oxSplit1()->Panes().isEmpty());
  params::SetParamValue(kParamLayoutText, "Autre;Index=n200;PaneCount=2;Pane0=mAnnuels;Pane1=mHisto");
  dossier::DossierServices().LoadMosaicLayout("Autre");
  Settle();
  EXPECT_EQ(form->hcbNames()->currentText(), "Autre");
  QStringList names;
  for (const ToxPane* p : form->oxSplit1()->VisiblePanes()) names << p->ContentName;
  EXPECT_EQ(names, (QStringList{"mAnnuels", "mHisto"})); // shown: applied at once
  app::Outputs() = saved;
  dossier::MosaicLink() = savedLink;
  // The installed form is deleted by hand, and FMain is put back before TearDown runs and the
  // local window is destroyed.
  delete form;
  app::SetMainWindow(&FMain);
}

} // namespace
} // namespace zelvane::reports::forms
