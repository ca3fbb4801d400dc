// The main window: its start, commands, languages, keys, document views and messages.
#include "main/shell/tests/MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::app;
using zelvane::app::shelltest::MainWindow;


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
    // The application title, without the version the caption shows.
    const QString expected = QString::fromUtf8(c.question) + QStringLiteral("ZELVANE 7");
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
  // The start's own loaded message has run (before the history came it left "Copier" disabled),
  // and the commands follow the dossier with its history, as the idle pass makes them.
  WaitFor([&] { return !ShellFlags().StartingUp; });
  main.EnableMenuItems();
  QAction* copy = main.findChild<QAction*>(QStringLiteral("acCopy"));
  ASSERT_TRUE(copy);
  ASSERT_TRUE(copy->isEnabled());
  main.show();
  main.activateWindow();
  // A shortcut reaches only the active window: the key waits until it is.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  main.menuBar()->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), main.menuBar());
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

