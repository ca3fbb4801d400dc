#include "main/dossier/XmlZelvane.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "shared/BookLookups.h"
#include "main/window/DevelopmentControls.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/HintWindows.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/document/KindViews.h"
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainCommands.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/workbook/WorkbookRanges.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/messages/ZelvaneError.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/HelpPages.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ipc/WindowEndpoint.h"
#include "platform/ipc/RegisteredMessages.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/DateText.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include "main/window/MainWindowItems.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QTimer>
#include <QEventLoop>
#include <QToolButton>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QFrame>
#include <QHelpEvent>
#include <QToolBar>
#include <QMainWindow>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QShortcut>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QImage>
#include <QTabWidget>

using namespace zelvane;
using namespace zelvane::app;

namespace {

// Records what the shell asks of the dossier subsystems.
class TFakeServices : public IDossierServices {
public:
  void RazHistoColumn(int column) override { Reset << column; }
  QList<int> Reset;
  bool OpenDossier(const QString& path, bool) override {
    Opened << path;
    return true;
  }
  bool ShowStartWindow(bool) override {
    ++StartWindows;
    return false;
  }
  void UpdateCompanyNameRows() override {}
  QStringList Opened;
  int StartWindows = 0;
};

class MainWindow : public shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    SetDossierServices(&FServices);
    SetTerminateHandler([this] { ++FTerminations; });
  }
  void TearDown() override {
    for (auto& child : ChildForms()) delete child.data();
    SetTerminateHandler(nullptr);
    SetDossierServices(nullptr);
    TShellTest::TearDown();
  }
  // A program folder with the built models and a stand-in for the annual model.
  void UseProgramFolderWithAnnual() {
    for (const char* name : {"admin.ztw", "histo.ztw", "histo-s.ztw", "devises.xml"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
    QFile::copy(shelltest::BuiltProgramFolder() + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    ini::SetProgramFolder(FProgram.path());
  }
  // The same with the French and German language libraries.
  void UseProgramFolderWithLanguages() {
    UseProgramFolderWithAnnual();
    for (const char* name : {"LangFR.lng", "LangDE.lng"})
      QFile::copy(shelltest::BuiltProgramFolder() + "/" + name, FProgram.filePath(name));
  }
  // The main window started, with its history window on sheet 1 (nothing when the window is missing).
  TMDIChildForm* StartWithHistory(TZelvaneHistPrev& main) {
    WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
    TMDIChildForm* history = main.CreateModelChild(shared::ckHistory);
    if (history) history->Book()->SetSheet(1);
    return history;
  }
  static void WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  TFakeServices FServices;
  QTemporaryDir FProgram;
  int FTerminations = 0;
};

} // namespace

TEST_F(MainWindow, DeferredStartOpensParametersAndAnnualTables) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  EXPECT_EQ(main.objectName(), "TZelvaneHistPrev");
  EXPECT_TRUE(main.windowTitle().startsWith("ZELVANE 7.0 © Mirtolan 2001-"));
  WaitFor([&] { return !ShellFlags().StartingUp; });
  ASSERT_TRUE(main.StartUpComplete());
  ASSERT_TRUE(ChildForms()[shared::ckParams]);
  ASSERT_TRUE(ChildForms()[shared::ckAnnual]);
  auto tabVisible = [&](const char* caption) {
    for (int i = 0; i < main.PageControl1()->count(); ++i)
      if (main.PageControl1()->tabText(i) == QString::fromUtf8(caption)) return main.PageControl1()->isTabVisible(i);
    return false;
  };
  EXPECT_FALSE(tabVisible("Administration")); // the model author's, in developer mode only
  EXPECT_TRUE(tabVisible("Comptes annuels"));
  EXPECT_FALSE(tabVisible("Historique"));
  EXPECT_EQ(GetParamValue(param::kDossierName), "TALVORIN");
  EXPECT_EQ(GetParamValue(param::kProductCount), "12");
  EXPECT_FALSE(main.pnBlanc()->isVisible());
  EXPECT_EQ(FTerminations, 0);
  // The stand-in annual model has no end markers: each view says so and start-up goes on.
  EXPECT_TRUE(Shown().contains("le champs comptes_end dans annuel.ztw n'existe pas"));
  EXPECT_FALSE(Shown().join(' ').contains("Service"));
}

TEST_F(MainWindow, StartWindowFollowsItsPreference) {
  UseProgramFolderWithAnnual();
  struct Case { const char* value; int shown; };
  for (const Case c : {Case{nullptr, 1}, Case{"1", 1}, Case{"0", 0}}) {
    FServices.StartWindows = 0;
    if (c.value) ini::TIniFile("zelvane7.ini").WriteString("ConfigVostrel", "StartupDialog", c.value);
    TZelvaneHistPrev main;
    WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
    EXPECT_EQ(FServices.StartWindows, c.shown) << (c.value ? c.value : "absent");
    for (auto& child : ChildForms()) delete child.data();
  }
}

TEST_F(MainWindow, MakerToolButtonsOpenTheCalculationLogAndTheBatch) {
  TZelvaneHistPrev main;
  QStringList opened;
  SetShellDialogHook([&](const QString& className) {
    opened << className;
    return int(ui::mrCancel);
  });
  for (const char* name : {"RzToolbarButton2", "btDemosZ7"}) {
    auto* button = main.findChild<QToolButton*>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    button->click();
  }
  SetShellDialogHook(nullptr);
  EXPECT_EQ(opened, QStringList({"TDebugCalcul", "TDemosZ7"}));
}

// A command not there yet is named by what the user sees (the item's text, the button's hint),
// never by its object name.
TEST_F(MainWindow, CommandsNotThereYetAreNamedByTheirCaptions) {
  TZelvaneHistPrev main;
  struct TCase {
    const char* name;
    const char* caption;
  };
  const TCase cases[] = {
      {"A2jouteruneentreprisedanslabaseQEV1", "« Ajouter une entreprise dans la base QEV"},
      {"RzToolbarButton3", "« Permet de convertir le montant des cellules sélectionnées dans une nouvelle devise »"},
      {"Button1", "« Test »"},
      {"MenuImporter", "« Importer à partir d'un autre dossier ZELVANE 7 sur disque »"},
  };
  for (const TCase& c : cases) {
    FSink.Requests.clear();
    main.RunCommand(QString::fromLatin1(c.name));
    ASSERT_EQ(Shown().size(), 1) << c.name;
    EXPECT_TRUE(Shown().front().startsWith(QString::fromUtf8(c.caption))) << Shown().front().toStdString();
    EXPECT_FALSE(Shown().front().contains(QString::fromLatin1(c.name))) << Shown().front().toStdString();
  }
}

// "Aide" opens the contents of the help, and so does F1 outside a document window.
TEST_F(MainWindow, HelpMenuAndF1OpenTheHelp) {
  ini::SetProgramFolder(shelltest::BuiltProgramFolder());
  QList<QUrl> opened;
  SetHelpPageOpener([&](const QUrl& url) {
    opened << url;
    return true;
  });
  TZelvaneHistPrev main;
  for (const char* name : {"Aide1", "acHelp"}) {
    QAction* item = main.Command(QString::fromLatin1(name));
    ASSERT_TRUE(item) << name;
    item->trigger();
  }
  SetHelpPageOpener(nullptr);
  ASSERT_EQ(opened.size(), 2) << Shown().join("\n").toStdString();
  for (const QUrl& url : opened) {
    EXPECT_TRUE(url.toLocalFile().endsWith("/help/fr/index.html")) << url.toString().toStdString();
    EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile());
  }
}

TEST_F(MainWindow, TabsAndMenusFollowTheInterfaceLanguage) {
  UseProgramFolderWithLanguages();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  const auto tab = [&](const char* page) {
    QWidget* w = main.findChild<QWidget*>(page);
    return w ? main.PageControl1()->tabText(main.PageControl1()->indexOf(w)) : QString();
  };
  struct Case { int language; const char* history; const char* annual; const char* file; };
  for (const Case c : {Case{3, "Historie", "Jahresabschluss", "Datei"}, Case{1, "Historique", "Comptes annuels", "F&ichier"}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.language));
    static_cast<IMainWindow&>(main).TranslateMenus();
    EXPECT_EQ(tab("tsHistorique").toStdString(), c.history);
    EXPECT_EQ(tab("tsComptes").toStdString(), c.annual);
    EXPECT_EQ(main.findChild<QMenu*>("MenuFichier")->title().remove('&').toStdString(), QString(c.file).remove('&').toStdString());
  }
  shared::FreeLanguageLibrary();
}

// The dossier panel's word and the quit question follow a change of the interface language; the
// question names the program, not the caption with its copyright and dossier.
TEST_F(MainWindow, TheDossierPanelAndTheQuitQuestionFollowTheLanguage) {
  UseProgramFolderWithLanguages();
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  main.resize(1200, 700);
  main.show();
  Zelvane().SetDossierName("SARL X");
  auto* panel = main.findChild<QLabel*>("StatusPanel0");
  ASSERT_TRUE(panel);
  const auto shot = [&] {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    return panel->grab().toImage();
  };
  const QImage french = shot();
  struct Case { int language; const char* question; };
  for (const Case c : {Case{3, "Bitte bestätigen Sie das Beenden von "}, Case{1, "Veuillez confirmer la sortie de "}}) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.language));
    static_cast<IMainWindow&>(main).TranslateMenus();
    const QImage shown = shot();
    if (c.language == 1) EXPECT_EQ(shown, french) << "the panel reads as a French start again";
    else EXPECT_NE(shown, french) << "the panel keeps the French word in German";
    FSink.Requests.clear();
    FSink.Answer(ui::mrCancel);
    EXPECT_FALSE(main.close());
    ASSERT_EQ(FSink.Requests.size(), 1u);
    const QString expected = QString::fromUtf8(c.question) + TZelvaneHistPrev::ProgramName();
    EXPECT_EQ(FSink.Requests[0].text.toStdString(), expected.toStdString());
    EXPECT_FALSE(FSink.Requests[0].text.contains(QStringLiteral("SARL X")));
    EXPECT_TRUE(TZelvaneHistPrev::ProgramName().startsWith(QStringLiteral("ZELVANE 7")));
  }
  shared::FreeLanguageLibrary();
}

// The status bar's own words change with the interface language while another window has the
// focus (the identity card in front): the switch itself rewrites them.
TEST_F(MainWindow, StatusPanelsFollowTheLanguageWhileADialogIsInFront) {
  UseProgramFolderWithLanguages();
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  main.resize(1200, 700);
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  // Idle fills the panels when the event loop waits.
  for (int i = 0; i < 50 && main.StatusPanelText(7).isEmpty(); ++i) {
    QEventLoop wait;
    QTimer::singleShot(20, &wait, &QEventLoop::quit);
    wait.exec();
  }
  ASSERT_EQ(main.StatusPanelText(7).toStdString(), "Recalcul auto");
  EXPECT_TRUE(main.StatusPanelText(8).endsWith(QStringLiteral(" Mo")));
  QDialog card(&main);
  card.show();
  card.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&card));
  struct Case { int Language; const char *Recalc, *Memory; };
  for (const Case c : {Case{3, "Auto-Berechnung", " MB"}, Case{1, "Recalcul auto", " Mo"}}) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    static_cast<IMainWindow&>(main).TranslateMenus();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    EXPECT_EQ(main.StatusPanelText(7).toStdString(), c.Recalc);
    EXPECT_TRUE(main.StatusPanelText(8).endsWith(QLatin1String(c.Memory))) << main.StatusPanelText(8).toStdString();
  }
  card.close();
  shared::FreeLanguageLibrary();
}

// The menu items that run an action (new, save, print, quit...) read the action's caption in the
// chosen language, and the French one again after.
TEST_F(MainWindow, ItemsRunningAnActionFollowTheInterfaceLanguage) {
  UseProgramFolderWithLanguages();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  struct Case { int Language; const char *Item, *Text; };
  for (const Case c : {Case{3, "MenuNouveauDossier", "&Neue Akte..."}, Case{3, "MenuEnregistrerDossier", "Aktuelle Akte &speichern"},
                       Case{3, "MenuImpression", "&Drucken..."}, Case{3, "MenuQuitter", "&Beenden..."},
                       Case{1, "MenuNouveauDossier", "&Nouveau dossier..."}, Case{1, "MenuQuitter", "&Quitter..."}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    static_cast<IMainWindow&>(main).TranslateMenus();
    QAction* item = nullptr;
    for (QAction* a : main.findChild<QMenu*>("MenuFichier")->actions())
      if (a->objectName() == QLatin1String(c.Item)) item = a;
    ASSERT_TRUE(item) << c.Item;
    EXPECT_EQ(item->text().toStdString(), c.Text);
  }
  shared::FreeLanguageLibrary();
}

// No two actions of the main window answer one shortcut, in French as in German (Qt would call
// the key ambiguous and run neither).
TEST_F(MainWindow, NoTwoActionsShareAShortcut) {
  UseProgramFolderWithLanguages();
  TZelvaneHistPrev main;
  ASSERT_TRUE(StartWithHistory(main)); // with a dossier's window open
  for (const int language : {3, 1}) { // French last, as the other tests expect
    SCOPED_TRACE(language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    static_cast<IMainWindow&>(main).TranslateMenus();
    QMap<QString, QStringList> owners;
    for (QAction* action : main.findChildren<QAction*>()) {
      if (action->shortcutContext() == Qt::WidgetShortcut) continue; // a key shown beside an item
      for (const QKeySequence& key : action->shortcuts())
        if (!key.isEmpty()) owners[key.toString()] << action->objectName() + QStringLiteral(" (") + action->text() + u')';
    }
    for (QShortcut* shortcut : main.findChildren<QShortcut*>())
      if (shortcut->context() != Qt::WidgetShortcut && !shortcut->key().isEmpty())
        owners[shortcut->key().toString()] << QStringLiteral("QShortcut ") + shortcut->objectName();
    int checked = 0;
    for (auto it = owners.cbegin(); it != owners.cend(); ++it, ++checked)
      EXPECT_EQ(it->size(), 1) << it.key().toStdString() << ": " << it->join(QStringLiteral(", ")).toStdString();
    EXPECT_GT(checked, 10);
  }
  shared::FreeLanguageLibrary();
}

// With the menu bar holding the focus (a menu closed with Escape), a key an item shows beside its
// caption still runs its action once; the item shows it again when its menu opens.
TEST_F(MainWindow, KeysWorkWhileTheMenuBarHoldsTheFocus) {
  UseProgramFolderWithLanguages();
  TZelvaneHistPrev main;
  ASSERT_TRUE(StartWithHistory(main));
  main.show();
  QApplication::setActiveWindow(&main);
  main.menuBar()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), main.menuBar());
  QAction* copy = main.findChild<QAction*>(QStringLiteral("acCopy"));
  ASSERT_TRUE(copy);
  int runs = 0;
  QObject::connect(copy, &QAction::triggered, &main, [&] { ++runs; });
  QTest::keyClick(main.menuBar(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(runs, 1);
  QAction* item = nullptr;
  for (QAction* a : main.findChildren<QAction*>())
    if (a->objectName() == QLatin1String("MenuCopier")) item = a;
  ASSERT_TRUE(item);
  auto* menu = qobject_cast<QMenu*>(item->associatedObjects().value(0));
  ASSERT_TRUE(menu);
  emit menu->aboutToShow();
  EXPECT_EQ(item->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
  emit menu->aboutToHide();
  EXPECT_TRUE(item->shortcut().isEmpty());
}

// "Copier" and "Coller" show a copy and a clipboard, not a magnifier and a tick.
TEST_F(MainWindow, CopyAndPasteButtonsShowTheirOwnPictures) {
  auto image = [](const QIcon& icon) { return icon.pixmap(20, 20).toImage().convertToFormat(QImage::Format_ARGB32); };
  const QImage copy = image(ToolImage(QStringLiteral("Speedpanel"), 4)), paste = image(ToolImage(QStringLiteral("Speedpanel"), 5));
  ASSERT_FALSE(copy.isNull());
  ASSERT_FALSE(paste.isNull());
  EXPECT_NE(copy, paste);
  EXPECT_NE(copy, image(QApplication::style()->standardIcon(QStyle::SP_FileDialogContentsView)));
  EXPECT_NE(paste, image(QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton)));
}

TEST_F(MainWindow, MissingAnnualModelEndsTheProgram) {
  QFile::copy(shelltest::BuiltProgramFolder() + "/admin.ztw", FProgram.filePath("admin.ztw"));
  ini::SetProgramFolder(FProgram.path());
  TZelvaneHistPrev main;
  WaitFor([&] { return FTerminations > 0; });
  EXPECT_EQ(FTerminations, 1);
  EXPECT_TRUE(Shown().contains("Erreur d'ouverture du fichier " + FProgram.path() + "/annuel.ztw."));
  EXPECT_FALSE(ChildForms()[shared::ckAnnual]);
}

TEST_F(MainWindow, HistoryWindowViews) {
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  TMDIChildForm* history = main.CreateModelChild(shared::ckHistory);
  ASSERT_TRUE(history);
  EXPECT_TRUE(shared::Modules().HistoryModule);
  EXPECT_GT(main.HistoryDateRow(), 0); // row coded 17000
  sheet::TBook& book = *history->Book();
  book.SetSelection("histo_end");
  const int endRow = book.SelStartRow(), endCol = book.SelStartCol();
  ApplyKindView(*history);
  sheet::view::TBookView& view = *history->F1Book();
  EXPECT_EQ(view.FixedRows(), 16);
  EXPECT_EQ(view.FixedCols(), 2);
  EXPECT_EQ(view.MaxRow(), endRow - 1);
  EXPECT_EQ(view.MaxCol(), endCol - 1);
  EXPECT_EQ(view.Row(), 17);
  EXPECT_EQ(view.Col(), 3);
  EXPECT_TRUE(book.EnableProtection());
  EXPECT_FALSE(view.ShowRowHeading());

  // The frozen rows show each column's closing date, typed as text or held as a date; nothing for none.
  const int dateRow = main.HistoryDateRow();
  EXPECT_GT(dateRow, view.FixedRows());
  book.SetText(1, dateRow, 3, QStringLiteral("31/12/2022"));
  book.SetNumber(1, dateRow, 4, text::DateToSerial(QDate(2023, 12, 31)));
  book.Recalc();
  int headingRow = 0;
  for (int row = 1; row <= view.FixedRows() && !headingRow; ++row)
    if (book.Text(1, row, 3) == QLatin1String("31/12/2022")) headingRow = row;
  ASSERT_GT(headingRow, 0);
  EXPECT_FALSE(book.RowHidden(headingRow));
  EXPECT_EQ(book.Text(1, headingRow, 4), QStringLiteral("31/12/2023"));
  EXPECT_EQ(book.Text(1, headingRow, 5), QString());

  ShellFlags().DeveloperMode = true;
  ApplyKindView(*history);
  EXPECT_EQ(view.MaxRow(), 16384);
  EXPECT_EQ(view.MaxCol(), 256);
  EXPECT_EQ(view.FixedRows(), 0);
  EXPECT_TRUE(view.ShowRowHeading());
  EXPECT_TRUE(view.ShowColHeading());
  EXPECT_FALSE(book.EnableProtection());
  ShellFlags().DeveloperMode = false;

  main.findChild<QAction*>("acAfficherEntete")->trigger(); // unchecks, then the switch to user mode re-applies every window
  EXPECT_EQ(view.FixedRows(), 0);
  EXPECT_EQ(view.MinRow(), 16);
}

// The column fitting (F3, after every recalculation) widens a column too narrow for its numbers,
// which would show "#"; the dossier does not count as changed.
TEST_F(MainWindow, F3WidensAColumnTooNarrowForItsNumbers) {
  TZelvaneHistPrev main;
  TMDIChildForm* history = StartWithHistory(main);
  ASSERT_TRUE(history);
  sheet::TBook& book = *history->Book();
  const int col = shared::FindCodeColumn(&book, "6000");
  ASSERT_GT(col, 0);
  ASSERT_FALSE(book.ColHidden(col));
  int row = 20;
  while (book.RowHidden(row)) ++row;
  book.SetNumber(1, row, col, 1234567.5);
  ASSERT_EQ(history->F1Book()->Sheet(), 1);
  book.SetColWidthTwips(col, col, 300);
  book.SetModified(false);
  history->FitColumns();
  EXPECT_GT(book.ColWidthTwips(col), 300);
  EXPECT_FALSE(book.Modified());
}

TEST_F(MainWindow, DocumentWindowSharesItsBookAndSavesIntoTheUserFolder) {
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  TMDIChildForm admin(nullptr, false, shared::ckParams);
  EXPECT_EQ(admin.F1Book()->Book(), admin.F2Book()->Book());
  EXPECT_EQ(admin.F1Book()->Book(), shared::Books()[0].get());

  // The divider: collapsed at first, opened and closed again by double clicks.
  admin.resize(800, 600);
  admin.show();
  EXPECT_LE(admin.Splitter2()->sizes().at(1), 1);
  admin.Splitter2DblClick();
  const int opened = admin.Splitter2()->sizes().at(1);
  EXPECT_GT(opened, 1);
  admin.Splitter2DblClick();
  EXPECT_LE(admin.Splitter2()->sizes().at(1), 1);
  admin.Splitter2DblClick();
  EXPECT_EQ(admin.Splitter2()->sizes().at(1), opened);

  const QString path = TMDIChildForm::SavedModelPath("admin.ztw");
  FSink.Requests.clear();
  EXPECT_FALSE(admin.SaveBook()); // not modified: nothing asked, nothing written
  EXPECT_TRUE(Shown().isEmpty());
  admin.SetSaved(false);
  FSink.Answer(ui::mrNo);
  EXPECT_FALSE(admin.SaveBook());
  EXPECT_FALSE(QFile::exists(path));
  FSink.Answer(ui::mrYes);
  EXPECT_TRUE(admin.SaveBook()) << Shown().join(" / ").toStdString();
  EXPECT_EQ(Shown().last(), "Sauvegarder " + path + " ?");
  EXPECT_TRUE(QFile::exists(path));
  EXPECT_TRUE(path.startsWith(ini::UserDataFolder()));
  EXPECT_EQ(main.StatusPanelText(TZelvaneHistPrev::kStatusPanels - 1), QString::fromUtf8("admin.ztwsauvegardé"));
}

// The desktop's open request is acknowledged before the dossier opens: the sender never waits for
// the questions the open may ask.
TEST_F(MainWindow, OpenRequestIsAcknowledgedBeforeTheOpen) {
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  auto* endpoint = main.findChild<ipc::TWindowEndpoint*>();
  ASSERT_TRUE(endpoint);
  ipc::TMessage request;
  request.Kind = ipc::TFrameKind::DdeExecute;
  request.Macro = ipc::OpenMacro("/d/c.zt7");
  endpoint->Dispatch(request);
  EXPECT_TRUE(FServices.Opened.isEmpty());
  WaitFor([&] { return !FServices.Opened.isEmpty(); });
  EXPECT_EQ(FServices.Opened, QStringList({"/d/c.zt7"}));
}

TEST_F(MainWindow, MessagesFromOtherPrograms) {
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  ipc::TMessage copy;
  copy.Msg = ipc::WM_COPYDATA;
  copy.CopyData = ipc::MakeCopyDataText(shared::kCommandLineCopyDataId, "/d/a.zt7\r\n/d/b.ZT7\r\n");
  EXPECT_EQ(main.WndProc(copy), 1);
  EXPECT_EQ(FServices.Opened, QStringList({"/d/a.zt7", "/d/b.ZT7"})); // both, one after the other

  ipc::TCopyData unterminated{7, QByteArray(400, '1')}; // vendor list without terminator, too long
  copy.CopyData = unterminated;
  EXPECT_EQ(main.WndProc(copy), 1);

  struct Case { unsigned msg; qint64 wParam, lParam; ipc::LRESULT result; };
  const Case cases[] = {{shared::WmZelvaneExpert(), 15, 0, 1}, {shared::WmZelvaneExpert(), 15, 16, 1},
                        {shared::WmZelvaneExpert(), 15, 8, 1}, {shared::WmZelvaneExpert(), 3, 8, 1},
                        {0x7FFF, 0, 0, 0}, {shared::WM_UNUSED_65AB, 0, 0, 0}};
  for (const Case& c : cases) {
    ipc::TMessage m;
    m.Msg = c.msg;
    m.wParam = c.wParam;
    m.lParam = c.lParam;
    EXPECT_EQ(main.WndProc(m), c.result) << c.msg << "/" << c.lParam;
  }

  // The history exchange: column 3 of the history's first sheet.
  ASSERT_TRUE(main.CreateModelChild(shared::ckHistory));
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  history->SetSheet(1);
  history->SetText(1, 3, "bloc");
  ipc::TMessage qev;
  qev.Msg = shared::WmQevVersZelvane();
  qev.wParam = 1 << 16;
  EXPECT_EQ(main.WndProc(qev), 1);
  EXPECT_TRUE(main.HistoryExchangeBuffer().startsWith("bloc"));
}

TEST_F(MainWindow, StatusBarOfTheDossierName) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  SetParamValue(param::kApe2003, "721Z;Conseil");
  Zelvane().SetDossierName("SARL X");
  EXPECT_EQ(main.StatusPanelText(0), "SARL X");
  EXPECT_EQ(main.StatusPanelText(2), "APE 2003 : 721Z...");
  main.SetStatusText("fin");
  EXPECT_EQ(main.StatusPanelText(TZelvaneHistPrev::kStatusPanels - 1), "fin");
  // The keyboard's lock keys.
  EXPECT_EQ(QStringList({main.StatusPanelText(9), main.StatusPanelText(10), main.StatusPanelText(11)}),
            QStringList({" CAPS ", " NUM ", " SCROLL "}));
  // The version panel: "v", the version, " du " and the program's date.
  main.StopStatusGauge();
  EXPECT_EQ(main.StatusPanelText(3), "v" + GetVersionText());
  EXPECT_TRUE(main.StatusPanelText(3).contains(" du ")) << main.StatusPanelText(3).toStdString();
  // An open names the dossier before its parameters are read: the end of the load shows the
  // registration number and the activity codes of the dossier just opened.
  SetParamValue(param::kRegistrationNumber, "12345678900012");
  Zelvane().SetDossierName("SARL X");
  EXPECT_EQ(main.StatusPanelText(1), "123456789");
  SetParamValue(param::kRegistrationNumber, "98765432100010");
  SetParamValue(param::kApe2003, "");
  SetParamValue(param::kApe2008, "7022Z;Conseil");
  SetParamValue(param::kDossierName, "SAS Y");
  Zelvane().DossierName = "SAS Y";
  main.WMDossierLoaded(1, 0);
  EXPECT_EQ(main.StatusPanelText(0), "SAS Y");
  EXPECT_EQ(main.StatusPanelText(1), "987654321");
  EXPECT_EQ(main.StatusPanelText(2), "APE 2008 : 7022Z...");
}

// At any width the panels sit side by side within the bar: the named widths hold, the fitted texts
// give way, and with room enough the dossier panel shows the whole name.
TEST_F(MainWindow, StatusPanelsShareTheBarAtAnyWidth) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  SetParamValue(param::kApe2003, "721Z;Conseil en systèmes et logiciels informatiques");
  Zelvane().SetDossierName("Exemple - Ateliers Vellorin (liasse normale)");
  main.SetStatusText("Recalcul de toutes les feuilles du dossier");
  main.show();
  QWidget* dossier = main.findChild<QWidget*>("StatusPanel0");
  ASSERT_TRUE(dossier);
  for (const int width : {1800, 1024, 700}) {
    SCOPED_TRACE(width);
    main.resize(width, 700);
    QApplication::processEvents();
    int right = 0;
    for (int i = 0; i < TZelvaneHistPrev::kStatusPanels; ++i) {
      const QWidget* panel = main.findChild<QWidget*>(QString("StatusPanel%1").arg(i));
      ASSERT_TRUE(panel);
      if (!panel->isVisible()) continue;
      EXPECT_GE(panel->x(), right) << "panel " << i << " runs over the one before";
      right = panel->geometry().right() + 1;
      for (const int fixed : {4, 5, 6})
        if (i == fixed) EXPECT_EQ(panel->width(), 20) << i;
      if (i >= 9 && i <= 13) EXPECT_GE(panel->width(), panel->sizeHint().width()) << "short texts stay whole: " << i;
    }
    EXPECT_LE(right, main.statusBar()->width());
    EXPECT_GE(dossier->width(), 111);
    EXPECT_GE(main.findChild<QWidget*>("StatusPanel15")->width(), 50);
    if (width == 1800) EXPECT_GE(dossier->width(), dossier->sizeHint().width()) << "the whole name";
    if (width == 700) EXPECT_LT(dossier->width(), dossier->sizeHint().width());
  }
}

// At 1,366 pixels with the normal example's identity, every text panel but the dossier's shows its
// whole text (the width each takes holds what its font needs for it); the dossier's name is the one
// that gives way, and it takes back its whole width once the bar has room for it.
TEST_F(MainWindow, StatusTextsShowWholeOnA1366PixelScreen) {
  UseProgramFolderWithAnnual();
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  SetParamValue(param::kRegistrationNumber, "51827439000017");
  SetParamValue(param::kApe2003, "");
  SetParamValue(param::kApe2008, "2511Z;Fabrication de structures métalliques");
  Zelvane().SetDossierName("Exemple - Ateliers Vellorin (liasse normale)");
  main.SetStatusPanel(7, "Recalcul manuel");
  main.SetStatusPanel(8, "1366x768 - 24103 Mo");
  main.SetStatusText("Recalcul du modèle en cours...");
  main.show();
  const QLabel* dossier = main.findChild<QLabel*>("StatusPanel0");
  ASSERT_TRUE(dossier);
  for (const int width : {1366, 1900}) {
    main.resize(width, 700);
    QApplication::processEvents();
    for (const int i : {1, 2, 3, 7, 8}) {
      const QLabel* panel = main.findChild<QLabel*>(QString("StatusPanel%1").arg(i));
      ASSERT_TRUE(panel && panel->isVisible());
      EXPECT_GE(panel->contentsRect().width(), panel->fontMetrics().horizontalAdvance(panel->text())) << width << " " << panel->text().toStdString();
    }
    EXPECT_GE(dossier->width(), width == 1366 ? 250 : dossier->sizeHint().width()) << width;
  }
}

// A dossier open read-only, in German: where the panel has no room for the whole text, the name
// gives way and the mark stays whole. A name's own brackets are no mark.
TEST_F(MainWindow, TheReadOnlyMarkStaysWholeInTheDossierPanel) {
  UseProgramFolderWithLanguages();
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  TZelvaneHistPrev main;
  WaitFor([&] { return main.StartUpComplete() || FTerminations > 0; });
  main.SetStatusPanel(8, "1366x768 - 24103 MB");
  dossier::DossierState().ReadOnly = true;
  Zelvane().SetDossierName(QString::fromUtf8("DÉCOLLETAGE DU LÉMAN"));
  main.show();
  const QLabel* dossier = main.findChild<QLabel*>("StatusPanel0");
  ASSERT_TRUE(dossier);
  const QString mark = QString::fromUtf8(" (schreibgeschützt)");
  ASSERT_TRUE(dossier->text().endsWith(mark)) << dossier->text().toStdString();
  QFont font = dossier->font();
  font.setBold(true);
  const QFontMetrics bold(font);
  bool gaveWay = false;
  for (const int width : {1366, 1300, 1250, 1200, 1150, 700}) {
    SCOPED_TRACE(width);
    main.resize(width, 700);
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    const int room = dossier->contentsRect().width() - dossier->fontMetrics().horizontalAdvance(QStringLiteral(" Akte: "));
    const QString shown = TZelvaneHistPrev::DossierPanelShown(bold, dossier->text(), room);
    EXPECT_LE(bold.horizontalAdvance(shown), room);
    if (bold.horizontalAdvance(dossier->text()) <= room) {
      EXPECT_EQ(shown, dossier->text());
      continue;
    }
    if (room < bold.horizontalAdvance(mark + QStringLiteral("DÉC…"))) continue; // too narrow for the mark: plainly cut
    gaveWay = true;
    EXPECT_TRUE(shown.endsWith(mark)) << shown.toStdString();
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("DÉC"))) << shown.toStdString();
  }
  EXPECT_TRUE(gaveWay) << "the panel had room for the whole text at every width";
  const QString plain = QStringLiteral("Exemple - Ateliers Vellorin (liasse normale)");
  EXPECT_EQ(TZelvaneHistPrev::DossierPanelShown(bold, plain, 100), bold.elidedText(plain, Qt::ElideRight, 100));
  dossier::DossierState().ReadOnly = false;
  shared::FreeLanguageLibrary();
}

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
    SCOPED_TRACE(testing::Message() << c.FromFile << " " << c.Version);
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

// An information panel that records what the main window asks of it.
class TFakeInfoPanel : public QFrame, public IInfoPanel {
public:
  void SetRatioDefinition(const QString& text, bool workbookWindow) override {
    Definitions << text;
    if (Wanted && workbookWindow && !text.isEmpty()) Definitions_ = true;
  }
  void ShowDefinitions(bool show) override { Definitions_ = show; }
  bool DefinitionsShown() const override { return Definitions_; }
  void SetDefinitionsWanted(bool on) override { Wanted = on; }
  void ShowImbalances(bool show) override { Imbalances = show; }
  bool ImbalancesShown() const override { return Imbalances; }
  void SetImbalanceDisplay(bool withHistory) override { WithHistory = withHistory; }
  int ImbalanceCount() const override { return 0; }
  bool ImbalancesWithHistoryOnly() const override { return WithHistory; }
  void HistoryRecalculated(bool) override {}
  QStringList Definitions;
  bool Definitions_ = false, Wanted = false, Imbalances = false, WithHistory = true;
};

class InformationModes : public MainWindow {
protected:
  // The main window with a history window current, the recording panel docked.
  void Open() {
    UseProgramFolderWithAnnual();
    Main = std::make_unique<TZelvaneHistPrev>();
    WaitFor([&] { return !ShellFlags().StartingUp; });
    ASSERT_TRUE(Main->StartUpComplete());
    Panel = new TFakeInfoPanel;
    Main->DockInfoPanel(Panel);
    History = Main->CreateModelChild(shared::ckHistory);
    ASSERT_TRUE(History);
    Main->SelectKindTab(shared::ckHistory);
    Main->SetCurrentDocument(History);
    ASSERT_EQ(Main->CurrentDocument(), History);
  }
  void TearDown() override {
    Main.reset();
    MainWindow::TearDown();
  }
  void Trigger(const char* name) {
    QAction* item = Main->Command(name);
    ASSERT_TRUE(item) << name;
    item->trigger();
  }
  std::unique_ptr<TZelvaneHistPrev> Main;
  TFakeInfoPanel* Panel = nullptr;
  TMDIChildForm* History = nullptr;
};

// The label commands read the row the view shows, wherever the program's look-ups left the book.
TEST_F(InformationModes, TheCurrentRowLabelIsTheRowTheViewShows) {
  Open();
  sheet::TBook& book = *History->Book();
  History->F1Book()->SetActiveCell(30, 3);
  book.SetSelection(QStringLiteral("hist_codes"));
  ASSERT_NE(book.Row(), 30);
  EXPECT_EQ(TLabelLanguageHost().CurrentRowLabel().toStdString(), book.Text(1, 30, 1).toStdString());
  EXPECT_FALSE(book.Text(1, 30, 1).isEmpty());
}

TEST_F(InformationModes, TheWindowModeFeedsThePanelFromTheActiveCell) {
  Open();
  sheet::TBook& book = *History->Book();
  sheet::view::TBookView& view = *History->F1Book();
  book.SetProtection(false, false);
  book.SetFormula(1, 30, 40, "\"Marge\"&\"#\"&\"sur ventes\"");
  Trigger("mnInfosFenetre");
  EXPECT_EQ(Main->InfoMode(), TInfoMode::Window);
  EXPECT_TRUE(Panel->Wanted);
  EXPECT_TRUE(Panel->DefinitionsShown());
  ASSERT_FALSE(Panel->Definitions.isEmpty()) << "the current cell's information at once";
  view.SetActiveCell(30, 3);
  EXPECT_EQ(Panel->Definitions.back(), "Marge\nsur ventes");
  // The other two modes hide the definitions; the bar's picture panel cycles through them too.
  Trigger("mnInfosAucune");
  EXPECT_FALSE(Panel->DefinitionsShown());
  const int fed = Panel->Definitions.size();
  view.SetActiveCell(31, 3);
  EXPECT_EQ(Panel->Definitions.size(), fed) << "no definition outside the window mode";
  Trigger("mnInfosFenetre");
  EXPECT_TRUE(Panel->DefinitionsShown());
  Main->StatusPanelClick(5);
  EXPECT_EQ(Main->InfoMode(), TInfoMode::None);
  EXPECT_FALSE(Panel->DefinitionsShown());
}

// The imbalance item sets the pane's option and shows or hides the pane with its new mark.
TEST_F(InformationModes, ImbalancesFollowTheMenuItem) {
  Open();
  QAction* item = Main->Command("mnAutoriserDesequilibre");
  ASSERT_TRUE(item && item->isChecked());
  Panel->Imbalances = true;
  Trigger("mnAutoriserDesequilibre");
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(Panel->WithHistory) << "the pane's option becomes \"Masqué\"";
  EXPECT_FALSE(Panel->Imbalances);
  Trigger("mnAutoriserDesequilibre");
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(Panel->WithHistory);
  EXPECT_TRUE(Panel->Imbalances);
}

// The comments window shows the comment of the row the history's main view moves to, and clears
// itself on a row without one.
TEST_F(InformationModes, TheCommentsWindowFollowsTheRow) {
  Open();
  Main->resize(1000, 700);
  Main->show();
  Main->tbCommentairesClick();
  TFrmCommentaires* comments = Main->FrmCommentaires();
  ASSERT_TRUE(comments && comments->isVisible());
  sheet::TBook& book = *History->Book();
  sheet::view::TBookView& view = *History->F1Book();
  book.SetSheet(1);
  int row = 20;
  while (row < 400 && shared::GetRowCode(&book, row).isEmpty()) ++row;
  ASSERT_LT(row, 400) << "a coded history row";
  dossier::DossierComments().SetCommentaire(shared::GetRowCode(&book, row), "Hausse des ventes", book.SheetName(1), book.TableName());
  view.SetActiveCell(row, 3);
  EXPECT_EQ(comments->PlainText().trimmed(), "Hausse des ventes");
  view.SetActiveCell(row + 1, 3);
  EXPECT_EQ(comments->PlainText().trimmed(), "");
  dossier::DossierComments().Clear();
}

// The hint over a workbook: nothing of ours over a row heading; the row information as a hint,
// in the panel or not at all as the mode says.
TEST_F(InformationModes, CellHintsFollowTheMode) {
  Open();
  sheet::TBook& book = *History->Book();
  sheet::view::TBookView& view = *History->F1Book();
  Main->resize(1000, 700);
  Main->show();
  view.SetShowRowHeading(true);
  book.SetProtection(false, false);
  const int row = view.TopRow() > view.FixedRows() ? view.TopRow() : view.FixedRows() + 1;
  book.SetText(1, row, 1, "x");
  book.SetFormula(1, row, 40, "\"Explication de la ligne\"");
  QApplication::processEvents();
  const QRect cell = view.RangeRect(row, 3, row, 3);
  ASSERT_FALSE(cell.isEmpty());
  // The event goes to the widget under the mouse inside the view, as the platform sends it.
  auto hover = [&](QPoint at) {
    QWidget* receiver = view.childAt(at) ? view.childAt(at) : &view;
    QHelpEvent help(QEvent::ToolTip, receiver->mapFrom(&view, at), view.mapToGlobal(at));
    QApplication::sendEvent(receiver, &help);
  };
  auto hintShown = [&] { return Main->HintWindow() && Main->HintWindow()->isVisible(); };
  hover(QPoint(2, cell.center().y()));
  EXPECT_FALSE(hintShown()) << "a row heading keeps the view's own hint";
  hover(cell.center());
  ASSERT_TRUE(hintShown());
  EXPECT_EQ(Main->HintWindow()->Text(), "Explication de la ligne");
  Main->HintWindow()->hide();
  Trigger("mnInfosFenetre");
  hover(cell.center());
  EXPECT_FALSE(hintShown());
  EXPECT_EQ(Panel->Definitions.back(), "Explication de la ligne");
  Trigger("mnInfosAucune");
  const int fed = Panel->Definitions.size();
  hover(cell.center());
  EXPECT_FALSE(hintShown());
  EXPECT_EQ(Panel->Definitions.size(), fed);
}

// In developer mode a window comes back to where it stood on a sheet it returns to; the history
// keeps its whole width without frozen panes there.
TEST_F(InformationModes, DeveloperModeRemembersEachSheet) {
  Open();
  sheet::TBook& book = *History->Book();
  ASSERT_GE(book.NumSheets(), 3);
  sheet::view::TBookView& view = *History->F1Book();
  ShellFlags().DeveloperMode = true;
  ApplyKindView(*History);
  view.SetActiveCell(40, 7);
  view.SetTopRow(35);
  view.SetLeftCol(4);
  view.SetSheet(3);
  view.SetActiveCell(5, 2);
  // Something moves the view on sheet 1 while the selection events are off.
  ShellFlags().SelectionEvents = false;
  view.SetSheet(1);
  view.SetActiveCell(2, 2);
  view.SetTopRow(1);
  view.SetFixedRows(16);
  view.SetShowColHeading(false);
  view.SetSheet(3);
  ShellFlags().SelectionEvents = true;
  view.SetSheet(1);
  EXPECT_EQ(view.Row(), 40);
  EXPECT_EQ(view.Col(), 7);
  EXPECT_EQ(view.TopRow(), 35);
  EXPECT_EQ(view.LeftCol(), 4);
  EXPECT_TRUE(view.ShowColHeading());
  EXPECT_EQ(view.FixedRows(), 0);
  EXPECT_EQ(view.MaxCol(), 256);
  // Outside developer mode the view is left where it is.
  ShellFlags().DeveloperMode = false;
  view.SetSheet(3);
  ShellFlags().SelectionEvents = false;
  view.SetSheet(1);
  view.SetActiveCell(20, 3);
  view.SetSheet(3);
  ShellFlags().SelectionEvents = true;
  view.SetSheet(1);
  EXPECT_EQ(view.Row(), 20);
}

// F8 puts the assistant bar beside the active cell, on its row and left of it; it follows the cell
// and goes back to the top with a second F8.
TEST_F(InformationModes, AssistantBarBesideTheCell) {
  Open();
  Main->resize(1000, 700);
  Main->show();
  ShellFlags().DeveloperMode = true;
  ApplyKindView(*History);
  sheet::view::TBookView& view = *History->F1Book();
  view.SetActiveCell(10, 6);
  QApplication::processEvents();
  int key = Qt::Key_F8;
  History->F1BookKeyDown(key);
  ASSERT_FALSE(Main->AssistantAtTop());
  QToolBar* bar = Main->Toolbar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(Main->toolBarArea(bar), Qt::NoToolBarArea);
  auto expected = [&] {
    const QRect r = view.RangeRect(view.Row(), view.Col(), view.Row(), view.Col());
    EXPECT_FALSE(r.isEmpty()) << "the cell is in view";
    return view.mapTo(Main.get(), r.topLeft()) - QPoint(bar->width() + 2, 0);
  };
  EXPECT_EQ(bar->pos(), expected());
  view.SetActiveCell(14, 4);
  EXPECT_EQ(bar->pos(), expected()) << "the bar follows the cell";
  History->F1BookKeyDown(key = Qt::Key_F8);
  EXPECT_TRUE(Main->AssistantAtTop());
  EXPECT_EQ(Main->toolBarArea(bar), Qt::TopToolBarArea);
  EXPECT_TRUE(bar->isVisible());
}

} // namespace

// With German chosen, no menu item of the main window keeps its French text: the items whose
// text reads the same in both languages are words both languages write alike.
TEST_F(MainWindow, EveryMenuItemReadsGerman) {
  UseProgramFolderWithLanguages();
  TZelvaneHistPrev main;
  ASSERT_TRUE(StartWithHistory(main));
  const auto texts = [&](int language) {
    EXPECT_TRUE(shared::LoadLanguageLibrary(language));
    static_cast<IMainWindow&>(main).TranslateMenus();
    QMap<QString, QString> byName;
    for (QAction* action : main.findChildren<QAction*>()) {
      const QString text = action->text().remove(u'&').remove(QStringLiteral("...")).trimmed();
      if (action->isSeparator() || action->objectName().isEmpty() || !text.contains(QRegularExpression(QStringLiteral("\\p{L}{2}"))))
        continue;
      byName[action->objectName()] = text;
    }
    return byName;
  };
  const QMap<QString, QString> german = texts(3), french = texts(1); // French last, as the other tests expect
  static const QSet<QString> alike = {QStringLiteral("Euro"), QStringLiteral("Expertise"), QStringLiteral("ZELVANE-Eao"),
                                      QStringLiteral("ZELVANE-Expert 7"), QStringLiteral("Quillo Bank"), QStringLiteral("VELTRIS")};
  QStringList french_left;
  for (auto it = german.cbegin(); it != german.cend(); ++it)
    if (french.value(it.key()) == it.value() && !alike.contains(it.value())) french_left << it.key() + QStringLiteral(": ") + it.value();
  EXPECT_EQ(french_left.join(u'\n').toStdString(), "");
  EXPECT_GT(german.size(), 100);
  shared::FreeLanguageLibrary();
}

// "go_sr" and "go_bilan" name the break-even and the balance sheet; the rows between them hide with
// the masked history, none since the break-even follows the balance sheet: a dossier without a
// history keeps its statements. Masking the history hides its columns, masking the forecast its own.
TEST_F(MainWindow, HistoryMaskingKeepsTheAnnualStatements) {
  UseProgramFolderWithAnnual();
  QFile::remove(FProgram.filePath("annuel.ztw"));
  ASSERT_TRUE(QFile::copy(shelltest::BuiltProgramFolder() + "/annuel.ztw", FProgram.filePath("annuel.ztw")));
  TZelvaneHistPrev main;
  WaitFor([&] { return !ShellFlags().StartingUp; });
  ASSERT_TRUE(main.StartUpComplete());
  shared::Modules().HistoryModule = shared::Modules().ForecastModule = true;
  main.EnableMenuItems();
  const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
  ASSERT_TRUE(annual);
  annual->SetSheet(1);
  const auto row = [&](const char* code) { return shared::FindCodeRow(annual.get(), QString::fromLatin1(code)); };
  const auto [from, to] = app::RowsBetweenNames(*annual, QStringLiteral("go_sr"), QStringLiteral("go_bilan"));
  EXPECT_EQ(from, row("950000"));
  EXPECT_EQ(to, row("500000"));
  const int shown[] = {row("101000"), row("200000"), row("226000"), row("406000"), row("500000"), row("521000"),
                       row("538000"), row("600000"), row("901000"), row("955000")};
  for (int r : shown) ASSERT_GT(r, 0);
  for (int mode : {1, 0, 2, 1, 2, 0}) {
    SCOPED_TRACE(mode);
    Zelvane().SetDisplayMode(mode);
    annual->SetSheet(1);
    for (int r : shown) EXPECT_FALSE(annual->RowHidden(r)) << r;
    // The masking pass that ends a recalculation keeps them so.
    dossier::MaskRowsOfBook(shared::ckAnnual, 1, 24, 0);
    for (int r : shown) EXPECT_FALSE(annual->RowHidden(r)) << "after the masking pass " << r;
    EXPECT_EQ(annual->ColHidden(4), mode == 1);
    EXPECT_EQ(annual->ColHidden(10), mode == 2);
  }
}
