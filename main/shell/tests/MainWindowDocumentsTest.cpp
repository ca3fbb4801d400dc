// The main window's document windows, command bars and the end of a dossier load.
#include "main/shell/tests/MainWindowFixture.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QTest>
#include <functional>
#include <map>
#include <optional>

using namespace zelvane;
using namespace zelvane::app;
using zelvane::app::shelltest::MainWindow;

TEST_F(MainWindow, HistorySwitch) {
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  struct Case { bool normal; int answer; bool variant; const char* question; QList<int> reset; const char* param; bool quiet = false; };
  // No history window: the window comes, the columns are reset, nothing is asked.
  SwitchHistoryMode(false);
  ASSERT_TRUE(ChildForms()[shared::ckHistory]);
  EXPECT_FALSE(shared::Modules().NormalHistory);
  EXPECT_EQ(shared::GetBookByIndex(shared::biHistory)->TableName(), "histo.ztw");
  EXPECT_EQ(FServices.Reset, QList<int>({1, 2, 3}));
  EXPECT_EQ(GetParamValue(param::kNormalHistory), "0");
  const Case cases[] = {
      {false, ui::mrOk, false, nullptr, {}, "0"},                                           // same variant: the parameter only
      {true, ui::mrCancel, false, "Vous allez basculer de Historique simplifié vers Historique normal.", {}, "0"},
      {true, ui::mrOk, true, "Vous allez basculer de Historique simplifié vers Historique normal.", {1, 2, 3}, "1"},
      {false, ui::mrOk, false, nullptr, {1, 2, 3}, "0", true}, // a dossier being opened: no question
  };
  for (const Case& c : cases) {
    FSink.Requests.clear();
    FServices.Reset.clear();
    if (c.question) FSink.Answer(c.answer);
    SwitchHistoryMode(c.normal, !c.quiet);
    EXPECT_EQ(shared::Modules().NormalHistory, c.variant);
    EXPECT_EQ(FServices.Reset, c.reset);
    EXPECT_EQ(GetParamValue(param::kNormalHistory), c.param);
    if (c.question) {
      ASSERT_EQ(FSink.Requests.size(), 1u);
      EXPECT_TRUE(FSink.Requests[0].text.startsWith(QString::fromUtf8(c.question)));
    } else {
      EXPECT_TRUE(FSink.Requests.empty());
    }
  }
  EXPECT_EQ(shared::GetBookByIndex(shared::biHistory)->TableName(), "histo.ztw");
}

TEST_F(MainWindow, ChildFormsByKindAndByBook) {
  shared::Books()[shared::biDecision] = std::make_shared<sheet::TBook>();
  shared::Books()[shared::biHistory] = std::make_shared<sheet::TBook>();
  TMDIChildForm components(nullptr, false, shared::ckComponents), factors(nullptr, false, shared::ckGeneralFactors);
  ChildForms()[shared::ckComponents] = &components;
  ChildForms()[shared::ckGeneralFactors] = &factors;
  EXPECT_EQ(components.Book(), factors.Book()); // kinds 2 and 3 show one book
  EXPECT_EQ(ChildFormOfBook(shared::Books()[shared::biDecision].get(), nullptr), &components);
  EXPECT_EQ(ChildFormOfBook(shared::Books()[shared::biHistory].get(), &factors), nullptr); // no history window
  sheet::TBook other;
  EXPECT_EQ(ChildFormOfBook(&other, &factors), &factors);
  EXPECT_EQ(GetChildForm(shared::ckAnnual), nullptr);
  ShellFlags().Strict = true;
  try {
    GetChildForm(shared::ckAnnual);
    ADD_FAILURE() << "no exception";
  } catch (const EFichierNonCharge& e) {
    EXPECT_EQ(e.Message(), QString::fromUtf8("Le fichier annuel.ztw n'est pas chargé en mémoire"));
  }
  EXPECT_EQ(GetChildForm(shared::ckComponents), &components);
  EXPECT_EQ(GetChildForm(9), nullptr);
  ChildForms()[shared::ckComponents] = nullptr;
  ChildForms()[shared::ckGeneralFactors] = nullptr;
}

TEST_F(MainWindow, TypingIntoTheHistory) {
  TZelvaneHistPrev main;
  TMDIChildForm* history = StartWithHistory(main);
  ASSERT_TRUE(history);
  sheet::TBook& book = *history->Book();
  book.SetNumber(40, 3, 5);
  book.SetText(41, 3, "abc");
  struct TKey {
    int row, key, after;
    double value;
  };
  for (const TKey& k : {TKey{40, Qt::Key_Delete, Qt::Key_Return, 0}, TKey{41, Qt::Key_Delete, Qt::Key_Delete, -1},
                        TKey{40, Qt::Key_Backspace, 0, 0}}) {
    book.SetNumber(40, 3, 5);
    book.SetActiveCell(k.row, 3);
    int key = k.key;
    history->F1BookKeyDown(key);
    EXPECT_EQ(key, k.after) << k.row;
    if (k.value >= 0) EXPECT_DOUBLE_EQ(book.Number(k.row, 3), k.value);
  }
  EXPECT_EQ(book.Text(41, 3), "abc");

  book.SetActiveCell(40, 3);
  QString text = "12a4";
  EXPECT_FALSE(history->F1BookEndEdit(40, 3, text));
  ASSERT_FALSE(Shown().isEmpty());
  EXPECT_TRUE(Shown().back().endsWith(QString::fromUtf8("Modifiez le caractère n° 3 : \"a\"")));
  text = "12.5";
  EXPECT_TRUE(history->F1BookEndEdit(40, 3, text));
  EXPECT_EQ(text, "12,5");
  ASSERT_GT(main.HistoryDateRow(), 0);
  book.SetActiveCell(main.HistoryDateRow(), 3);
  text = "31 décembre";
  EXPECT_TRUE(history->F1BookEndEdit(main.HistoryDateRow(), 3, text));
  book.SetActiveCell(main.HistoryDateRow() + 1, 3);
  EXPECT_FALSE(history->F1BookEndEdit(main.HistoryDateRow() + 1, 3, text));
}

// The development controls follow the maker-site switch, whatever kind of control holds the name.
TEST(DevelopmentControls, FollowTheMakerSite) {
  shelltest::EnsureApplication();
  QMainWindow window;
  QMenu* importer = window.menuBar()->addMenu(QStringLiteral("Importer"));
  importer->setObjectName(QStringLiteral("MenuImporter"));
  auto* brisant = importer->addAction(QStringLiteral("BRISANT"));
  brisant->setObjectName(QStringLiteral("ChargeruneentrepriseBRISANT1"));
  auto* edit = new QLineEdit(&window);
  edit->setObjectName(QStringLiteral("Edit1"));
  auto* other = new QLineEdit(&window);
  other->setObjectName(QStringLiteral("Edit2"));
  for (bool maker : {false, true}) {
    ShowDevelopmentControls(window, maker);
    EXPECT_EQ(importer->menuAction()->isVisible(), maker);
    EXPECT_EQ(brisant->isVisible(), maker);
    EXPECT_EQ(edit->isVisibleTo(&window), maker);
    EXPECT_TRUE(other->isVisibleTo(&window));
  }
}

TEST_F(MainWindow, CommandBarsClosingAndDisplayMode) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return !ShellFlags().StartingUp; });
  ASSERT_TRUE(main.StartUpComplete());
  // Outside the maker's site the demonstration panel is not shown: 15 panels for the user.
  ASSERT_EQ(TZelvaneHistPrev::kStatusPanels, 16);
  EXPECT_FALSE(main.findChild<QWidget*>("StatusPanel14")->isVisibleTo(&main));
  for (const char* name : {"MenuNouveauDossier", "acSave", "MenuEnregistrerTout", "mnMasquerHistorique", "Eao21", "ToolButton8"})
    EXPECT_TRUE(main.Command(name) || main.findChild<QWidget*>(name)) << name;

  // F7 flips "Masquer l'historique": mode 1, then 0 again; the parameters follow.
  shared::Modules().HistoryModule = shared::Modules().ForecastModule = true; // the items exist with both
  main.EnableMenuItems();
  Zelvane().SetDisplayMode(0);
  QAction* hideHistory = main.Command("mnMasquerHistorique");
  ASSERT_TRUE(hideHistory->isEnabled());
  hideHistory->trigger();
  EXPECT_EQ(Zelvane().DisplayMode, 1);
  EXPECT_EQ(GetParamValue("10010004310"), "1");
  EXPECT_EQ(GetParamValue("10010004050"), "0");
  hideHistory->trigger();
  EXPECT_FALSE(hideHistory->isChecked());
  EXPECT_EQ(Zelvane().DisplayMode, 0);
  EXPECT_EQ(GetParamValue("10010004310"), "0");

  // The zoom box: letters do nothing, a number applies at once without column fitting.
  const int before = main.MainZoom();
  main.ebzoom()->setCurrentText("abc");
  EXPECT_EQ(main.MainZoom(), before);
  main.ebzoom()->setCurrentText("150");
  EXPECT_EQ(main.MainZoom(), 150);
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
  QApplication::sendEvent(main.ebzoom()->lineEdit(), &letter);
  EXPECT_EQ(main.ebzoom()->currentText(), "150");

  // The information panel: two clicks come back to "Bulles d'aide".
  EXPECT_EQ(main.InfoMode(), TInfoMode::Hints);
  main.StatusPanelClick(5);
  EXPECT_EQ(main.InfoMode(), TInfoMode::None);
  main.StatusPanelClick(5);
  EXPECT_EQ(main.InfoMode(), TInfoMode::Hints);

  // "Enregistrer Tout" outside the administrator mode does nothing.
  const qsizetype boxes = FSink.Requests.size();
  main.RunCommand("MenuEnregistrerTout");
  EXPECT_EQ(FSink.Requests.size(), boxes);

  // Closing a modified dossier: OK, Yes, then the save-as box cancelled keeps the window open.
  Zelvane().SetModified(true);
  main.show();
  FSink.Answer(ui::mrOk);
  FSink.Answer(ui::mrYes);
  FSink.Answer(ui::mrOk); // the save-as route says it is not available: nothing saved
  EXPECT_FALSE(main.close());
  EXPECT_TRUE(main.SaveRefused());
  EXPECT_TRUE(Zelvane().Modified);
  EXPECT_EQ(FSink.Requests[std::size_t(boxes)].helpContext, 12);
  EXPECT_EQ(FSink.Requests[std::size_t(boxes) + 1].helpContext, 11);
  // Not modified: one question, then the window closes.
  Zelvane().SetModified(false);
  FSink.Answer(ui::mrOk);
  EXPECT_TRUE(main.close());
  EXPECT_EQ(FSink.Requests.size(), boxes + 4);
}

TEST_F(MainWindow, TabsAndTheAssistantBar) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return !ShellFlags().StartingUp; });
  // The shown tab's window is the current document; the QEV page has none.
  main.SelectKindTab(shared::ckParams);
  EXPECT_EQ(main.CurrentDocument(), ChildForms()[shared::ckParams].data());
  main.SelectKindTab(shared::ckAnnual);
  EXPECT_EQ(main.CurrentDocument(), ChildForms()[shared::ckAnnual].data());
  main.PageControl1()->setCurrentIndex(11);
  EXPECT_EQ(main.CurrentDocument(), nullptr);

  auto* upDown = main.findChild<QWidget*>("sbUpDown");
  ASSERT_TRUE(upDown);
  const bool top = main.AssistantAtTop();
  main.ToggleAssistantPosition();
  EXPECT_NE(main.AssistantAtTop(), top);
  const QString hint = upDown->toolTip();
  main.ToggleAssistantPosition();
  main.ToggleAssistantPosition();
  EXPECT_NE(main.AssistantAtTop(), top);
  EXPECT_EQ(upDown->toolTip(), hint); // the same hint for the same position
  main.ToggleAssistantPosition();
  EXPECT_EQ(main.AssistantAtTop(), top);
}

namespace {

TEST_F(MainWindow, InformationPanelDocksBelowThePages) {
  TZelvaneHistPrev main;
  main.resize(800, 600);
  main.show();
  auto* panel = new QFrame;
  panel->hide(); // both panes hidden: the panel and its splitter handle stay out of sight
  main.DockInfoPanel(panel);
  ASSERT_EQ(main.frmInfos1(), panel);
  EXPECT_EQ(panel->objectName(), "frmInfos1");
  auto* splitter = qobject_cast<QSplitter*>(panel->parentWidget());
  ASSERT_NE(splitter, nullptr);
  EXPECT_EQ(splitter->orientation(), Qt::Vertical);
  ASSERT_EQ(splitter->count(), 2);
  EXPECT_EQ(splitter->indexOf(panel), 1) << "below the document pages";
  EXPECT_TRUE(splitter->widget(0)->isAncestorOf(main.PageControl1()));
  EXPECT_FALSE(panel->isVisible());
  EXPECT_FALSE(splitter->handle(1)->isVisible());
  panel->show();
  QApplication::processEvents(); // the splitter settles its handles on the posted layout request
  EXPECT_TRUE(splitter->handle(1)->isVisible());
  panel->hide();
  QApplication::processEvents();
  EXPECT_FALSE(splitter->handle(1)->isVisible());
  // A panel of fixed height leaves the rest to the pages, no empty band below it.
  panel->show();
  QApplication::processEvents();
  panel->setFixedHeight(120);
  QApplication::processEvents();
  EXPECT_EQ(splitter->sizes().value(1), 120);
  EXPECT_EQ(splitter->widget(0)->height() + splitter->handleWidth() + 120, splitter->height());
  // A second panel replaces the first one.
  auto* other = new QFrame;
  main.DockInfoPanel(other);
  EXPECT_EQ(main.frmInfos1(), other);
  EXPECT_EQ(splitter->count(), 2);
  EXPECT_EQ(main.findChildren<QFrame*>("frmInfos1").size(), 1);
}

} // namespace

// The module state written after a load is no change of the user's: the modified flag stays as the
// load left it (a freshly opened dossier closes without the save question).
TEST_F(MainWindow, DossierLoadKeepsTheModifiedFlag) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return !ShellFlags().StartingUp; });
  ASSERT_TRUE(main.StartUpComplete());
  ASSERT_TRUE(shared::GetBookByIndex(shared::biParams)) << "the module state is written into the parameters";
  for (const bool modified : {false, true}) {
    SCOPED_TRACE(modified);
    Zelvane().SetModified(modified);
    main.WMDossierLoaded(1, 0);
    EXPECT_EQ(Zelvane().Modified, modified);
  }
}

// A blanked cell is kept with the dossier: after a save and a reopen its text has the colour of
// its background again.
TEST_F(MainWindow, BlankedCellsStayBlankAfterSaveAndReopen) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return !ShellFlags().StartingUp; });
  shared::Modules().HistoryModule = true;
  TMDIChildForm* history = main.CreateModelChild(shared::ckHistory);
  ASSERT_TRUE(history);
  sheet::TBook& book = *history->Book();
  book.SetSheet(1);
  const int col = shared::FindCodeColumn(&book, "3000");
  int row = 20;
  while (book.RowHidden(row) || shared::GetRowCode(&book, row).isEmpty()) ++row;
  const auto font = [&] { return book.CellFormat(1, row, col).Font.Color; };
  BlankCells().clear();
  book.SetActiveCell(row, col);
  ToggleBlankCell(book, shared::ckHistory);
  ASSERT_EQ(font(), ShownFillColour(book, 1, row, col));
  QTemporaryDir dir;
  dossier::TXmlZelvane file;
  file.FileName = dir.filePath("masque.zt7");
  dossier::DossierState().Name = "Masque";
  ASSERT_TRUE(file.SaveDossier());
  book.SetActiveCell(row, col);
  ToggleBlankCell(book, shared::ckHistory); // shown again, as another dossier would leave it
  ASSERT_NE(font(), ShownFillColour(book, 1, row, col));
  ASSERT_TRUE(BlankCells().empty());
  file.LoadDossier();
  main.WMDossierLoaded(1, 0);
  EXPECT_EQ(BlankCells(), (TBlankCellColl{{shared::ckHistory, 1, row, col}}));
  EXPECT_EQ(font(), ShownFillColour(book, 1, row, col));
  BlankCells().clear();
}

// A dossier read from a file offers the valuation reset when it needs one; other loads do not.
TEST_F(MainWindow, DossierLoadOffersTheValuationReset) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return !ShellFlags().StartingUp; });
  ASSERT_TRUE(main.StartUpComplete());
  auto valuation = std::make_shared<sheet::TBook>();
  valuation->SetText(1, 4, "50000"); // row codes in the last column, column codes in the last row
  valuation->SetText(3, 2, "6000");
  valuation->SetText(1, 2, "0");
  shared::Books()[shared::biValuation] = valuation;
  const float versionBefore = dossier::DossierFile().FileVersion;
  dossier::DossierFile().FileVersion = 0;
  const QString advice = QString::fromUtf8("Votre dossier nécessite une réinitialisation");
  auto advices = [&] { return Shown().filter(advice).size(); };

  struct TCase {
    qint64 FromFile;
    float Version;
    bool Asked;
  };
  // A file without a format level needs the reset; a current one or a new dossier does not.
  const TCase cases[] = {{0, 0, false}, {1, 22010, false}, {1, 0, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.FromFile << " " << c.Version);
    shared::Modules().ValuationModule = true;
    dossier::DossierFile().FileVersion = c.Version;
    const qsizetype before = advices();
    if (c.Asked) FSink.Answer(ui::mrCancel);
    main.WMDossierLoaded(c.FromFile, 0);
    EXPECT_EQ(advices() - before, c.Asked ? 1 : 0);
  }
  dossier::DossierFile().FileVersion = versionBefore;
  shared::Books()[shared::biValuation] = nullptr;
  shared::Modules().ValuationModule = false;
}


namespace {

// The main window after start-up with the history and, from the built decision model, the
// forecast's windows.
struct TLoadedWindow {
  explicit TLoadedWindow(const std::function<void(const std::function<bool()>&)>& wait) {
    wait([&] { return Main.StartUpComplete(); });
  }
  // Posts the loaded message as an open does and lets it run.
  void Loaded() {
    Main.PostMessage(shared::WM_DOSSIER_LOADED, 0, 0);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
  }
  TZelvaneHistPrev Main;
};

// The main window's current document when a window is first told, after a load, that the model
// was recalculated.
class TCurrentAtRecalculation : public QObject {
public:
  TCurrentAtRecalculation(const TZelvaneHistPrev& main, QObject* window) : FMain(main) { window->installEventFilter(this); }
  bool Told = false;
  QPointer<TMDIChildForm> Current;

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (!Told && event->type() == TWindowMessageEvent::EventType() &&
        static_cast<TWindowMessageEvent*>(event)->Message == shared::WM_RECALCULATED) {
      Told = true;
      Current = FMain.CurrentDocument();
    }
    return false;
  }

private:
  const TZelvaneHistPrev& FMain;
};

} // namespace

// The end of a load opens on the forecast's components where the dossier has them and shows them,
// else on the history: that window is the current document from the load's one recalculation on
// (its first show asks for no other); the assistant bar left beside a cell goes back to the top.
TEST_F(MainWindow, ALoadedDossierOpensOnItsStartingWindow) {
  UseProgramFolderWithAnnual();
  QFile::copy(shelltest::BuiltProgramFolder() + "/decis.ztw", FProgram.filePath("decis.ztw"));
  TLoadedWindow w(WaitFor);
  TZelvaneHistPrev& main = w.Main;
  ASSERT_TRUE(main.CreateModelChild(shared::ckHistory));
  ASSERT_TRUE(main.CreateModelChild(shared::ckComponents)) << "the decision model is built";
  main.resize(1000, 700);
  main.show();
  const struct {
    bool Forecast;
    int Mode;
    int Tab;
  } cases[] = {{true, 0, shared::ckComponents}, {true, 1, shared::ckComponents}, {true, 2, shared::ckHistory}, {false, 0, shared::ckHistory}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.Forecast << " mode " << c.Mode);
    shared::Modules().HistoryModule = true;
    shared::Modules().ForecastModule = c.Forecast;
    Zelvane().SetDisplayMode(c.Mode); // kept in the dossier's parameters
    main.SelectKindTab(shared::ckAnnual);
    if (main.AssistantAtTop()) main.ToggleAssistantPosition();
    ASSERT_FALSE(main.AssistantAtTop());
    QApplication::processEvents(); // the display mode's change
    const int runs = main.Recalculation().RunCount();
    const TCurrentAtRecalculation told(main, ChildForms()[c.Tab]);
    w.Loaded();
    QApplication::processEvents(); // what the load queued
    EXPECT_EQ(main.Recalculation().RunCount() - runs, 1);
    ASSERT_TRUE(told.Told);
    EXPECT_EQ(told.Current, ChildForms()[c.Tab]);
    EXPECT_EQ(main.CurrentTabKind(), c.Tab);
    ASSERT_TRUE(main.CurrentDocument());
    EXPECT_EQ(main.CurrentDocument()->Kind(), c.Tab);
    EXPECT_TRUE(main.CurrentDocument()->isVisible());
    EXPECT_TRUE(main.AssistantAtTop());
    EXPECT_EQ(main.toolBarArea(main.Toolbar()), Qt::TopToolBarArea);
  }
  Zelvane().SetDisplayMode(0);
}

// The history layouts of the "Historique" menu read the dossier's label language after a load;
// English chosen without its library, the rest of the window says "Non Traduit".
TEST_F(MainWindow, HistoryLayoutsFollowTheLabelLanguage) {
  UseProgramFolderWithLanguages();
  struct TRestore {
    ~TRestore() {
      shared::FreeLanguageLibrary();
      shared::SetLanguageIndex(1);
    }
  } restore;
  const struct {
    int Language;
    const char* Cerfa;
    const char* Ifrs;
    const char* File; // the "Fichier" menu
  } cases[] = {{2, "CERFA layout", "IFRS report layout", "Non Traduit"},
               {3, "CERFA-Format", "IFRS-Berichtsformat", "&Datei"},
               {1, "Format CERFA", "Format Rapport IFRS", "F&ichier"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    shared::SetLanguageIndex(c.Language);
    {
      TLoadedWindow w(WaitFor);
      shared::Modules().NormalHistory = true;
      ASSERT_TRUE(w.Main.CreateModelChild(shared::ckHistory));
      w.Loaded();
      QAction* cerfa = w.Main.Command(QStringLiteral("FormatCERFA1"));
      QAction* ifrs = w.Main.Command(QStringLiteral("FormatRapportIFRS1"));
      QAction* file = w.Main.Command(QStringLiteral("MenuFichier"));
      ASSERT_TRUE(cerfa && ifrs && file);
      EXPECT_EQ(cerfa->text(), QString::fromUtf8(c.Cerfa));
      EXPECT_EQ(ifrs->text(), QString::fromUtf8(c.Ifrs));
      EXPECT_EQ(file->text(), QString::fromUtf8(c.File));
    }
    shared::ReleaseBooks();
  }
}

// The maker's own commands show at the maker's site only: "Ouvrir un historique Trevix", "Quillo
// Bank" and the assistant's details button.
TEST_F(MainWindow, MakersCommandsFollowTheMakerSite) {
  UseProgramFolderWithAnnual();
  for (const bool maker : {false, true}) {
    SCOPED_TRACE(maker);
    ShellFlags().MakerSite = maker;
    std::optional<TLoadedWindow> window(std::in_place, WaitFor);
    TLoadedWindow& w = *window;
    w.Main.ApplicationEvents1Idle();
    for (const char* name : {"menuOuvrirTrevix", "menuQuilloBank", "sbDetailsHolder"}) {
      QAction* item = w.Main.Command(QString::fromLatin1(name));
      ASSERT_TRUE(item) << name;
      EXPECT_EQ(item->isVisible(), maker) << name;
    }
    // As the menus and the bar show them.
    auto* trevix = w.Main.Command(QStringLiteral("menuOuvrirTrevix"));
    auto* menu = qobject_cast<QMenu*>(trevix->associatedObjects().value(0));
    ASSERT_TRUE(menu);
    QStringList shown;
    for (QAction* a : menu->actions())
      if (a->isVisible()) shown << a->text();
    EXPECT_EQ(shown.contains(trevix->text()), maker);
    auto* details = w.Main.findChild<QWidget*>(QStringLiteral("sbDetails"));
    ASSERT_TRUE(details);
    w.Main.show();
    w.Main.Toolbar()->show();
    QApplication::processEvents(); // the bar lays its buttons out
    EXPECT_EQ(details->isVisible(), maker);
    window.reset();
    shared::ReleaseBooks();
  }
  ShellFlags().MakerSite = false;
}

// "ChargerTrevix" switches the vendor module on at start: a dossier without its view shows no
// empty "Trevix" tab.
TEST_F(MainWindow, NoEmptyTrevixTab) {
  UseProgramFolderWithAnnual();
  TLoadedWindow w(WaitFor);
  shared::Modules().TrevixModule = true;
  ASSERT_TRUE(w.Main.CreateModelChild(shared::ckHistory));
  w.Loaded();
  w.Main.EnableMenuItems();
  QTabWidget* tabs = w.Main.PageControl1();
  const int trevix = tabs->indexOf(w.Main.findChild<QWidget*>(QStringLiteral("tsTrevix")));
  ASSERT_GE(trevix, 0);
  EXPECT_FALSE(tabs->isTabVisible(trevix));
  shared::Modules().TrevixModule = false;
}

// The divider of a document window has its pop-up menu.
TEST_F(MainWindow, TheDividerHasItsPopUpMenu) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  TMDIChildForm* history = StartWithHistory(main);
  ASSERT_TRUE(history);
  main.show();
  QWidget* handle = history->Splitter2()->handle(1);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(5, 2), handle->mapToGlobal(QPoint(5, 2)));
  QApplication::sendEvent(handle, &menu);
  QMenu* popup = history->pmMenu1();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->objectName(), "pmMenu1");
  EXPECT_TRUE(popup->isVisible());
  QStringList items;
  for (QAction* a : popup->actions()) items << a->text();
  EXPECT_EQ(items, (QStringList{QString::fromUtf8("&Séparer verticalement"), QString::fromUtf8("&Séparer horizontalement")}));
  popup->hide();
}

// The assistant's button is built hidden; its separator follows it at each idle pass.
TEST_F(MainWindow, TheAssistantButtonAndItsSeparator) {
  UseProgramFolderWithAnnual();
  TLoadedWindow w(WaitFor);
  w.Main.show();
  w.Main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w.Main));
  QAction* button = w.Main.Command(QStringLiteral("btAgentHolder"));
  QAction* separator = w.Main.Command(QStringLiteral("ToolButton9"));
  ASSERT_TRUE(button && separator);
  ASSERT_TRUE(separator->isSeparator());
  EXPECT_TRUE(w.Main.findChild<QWidget*>(QStringLiteral("btAgent")));
  EXPECT_FALSE(button->isVisible()) << "hidden at creation";
  for (const bool shown : {false, true, false}) {
    if (shown != button->isVisible()) button->setVisible(shown);
    separator->setVisible(!shown);
    w.Main.ApplicationEvents1Idle();
    EXPECT_EQ(separator->isVisible(), shown);
  }
}

// The language panel draws the flag of the interface's language: the British one for English.
TEST_F(MainWindow, TheLanguagePanelDrawsTheFlagOfTheLanguage) {
  UseProgramFolderWithAnnual();
  TLoadedWindow w(WaitFor);
  QWidget* panel = w.Main.findChild<QWidget*>(QStringLiteral("StatusPanel6"));
  ASSERT_TRUE(panel);
  panel->resize(24, 20);
  // How many pixels of the panel have each colour.
  const auto colours = [&](int language) {
    shared::FreeLanguageLibrary();
    shared::SetLanguageIndex(language);
    const QImage image = panel->grab().toImage();
    std::map<QRgb, int> count;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) ++count[image.pixel(x, y) & 0xFFFFFF];
    return count;
  };
  const QRgb frenchBlue = qRgb(0, 85, 164) & 0xFFFFFF, britishBlue = qRgb(1, 33, 105) & 0xFFFFFF,
             britishRed = qRgb(200, 16, 46) & 0xFFFFFF, gold = qRgb(255, 206, 0) & 0xFFFFFF;
  struct TCase {
    int Language;
    QRgb Has, HasNot;
  } cases[] = {{1, frenchBlue, britishBlue}, {2, britishBlue, frenchBlue}, {2, britishRed, gold}, {3, gold, britishRed}};
  for (const TCase& c : cases) {
    const auto count = colours(c.Language);
    EXPECT_GT(count.count(c.Has) ? count.at(c.Has) : 0, 4) << c.Language;
    EXPECT_EQ(count.count(c.HasNot), 0u) << c.Language;
  }
  shared::SetLanguageIndex(1);
}
