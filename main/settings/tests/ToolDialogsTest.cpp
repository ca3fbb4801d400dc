// The tool dialogs of the main window: password, preferences, administrator settings, the
// calculation window, thresholds, about box, column titles, translation, demos, recent files and
// the language columns.
#include "main/settings/tests/ToolDialogsFixture.h"

namespace tooldialogs {

TEST_F(ToolDialogsTest, PasswordSwitchesTheAdministratorMode) {
  struct Case { const char* typed; bool mode; };
  const Case cases[] = {{"vireo", true}, {"Vireo", false}, {"", false}, {"vireo ", false}};
  for (const Case& c : cases) {
    TPasswordDlg dlg;
    dlg.Password()->setText(QString::fromUtf8(c.typed));
    dlg.OKBtnClick();
    EXPECT_EQ(app::ShellFlags().AdministratorMode, c.mode) << c.typed;
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.Password()->text().isEmpty()); // not kept in the form
  }
  {
    TPasswordDlg shown; // the password is typed at once, without a click into its box
    shown.show();
    shown.activateWindow();
    QApplication::processEvents();
    EXPECT_EQ(shown.focusWidget(), shown.Password());
  }
  // Another stored password replaces the built-in one.
  TIniFile("zelvane7.ini").WriteString("Administrateur", "MotDePasse", settings::TAdminPassword::Hash("autre", 1000));
  TPasswordDlg dlg;
  dlg.Password()->setText("vireo");
  dlg.OKBtnClick();
  EXPECT_FALSE(app::ShellFlags().AdministratorMode);
}

TEST_F(ToolDialogsTest, PreferencesAcrossARestart) {
  {
    TPreferencesDlg dlg;
    EXPECT_EQ(dlg.pcDossier()->count(), 3); // no valuation module: no Evaluation tab
    auto* six = dlg.findChild<QCheckBox*>("CheckBox6");
    EXPECT_TRUE(six->isChecked());
    EXPECT_FALSE(six->isEnabled());
    static_cast<QCheckBox*>(dlg.Control("ckAffichageBoite"))->setChecked(false);
    static_cast<QSpinBox*>(dlg.Control("Edit1"))->setValue(5);
    static_cast<QComboBox*>(dlg.Control("cbLangue"))->setCurrentIndex(2);
    auto* identity = static_cast<QCheckBox*>(dlg.Control("CheckBox7"));
    identity->click(); // written at once
    EXPECT_FALSE(TIniFile("zelvane7.ini").ReadBool("Preferences", "IdentiteOnLoad", true));
    dlg.btOkClick(); // Apply: everything written, the dialog stays
  }
  TPreferencesDlg again;
  EXPECT_FALSE(static_cast<QCheckBox*>(again.Control("ckAffichageBoite"))->isChecked());
  EXPECT_EQ(static_cast<QSpinBox*>(again.Control("Edit1"))->value(), 5);
  EXPECT_EQ(static_cast<QComboBox*>(again.Control("cbLangue"))->currentIndex(), 2);
  EXPECT_FALSE(static_cast<QCheckBox*>(again.Control("CheckBox7"))->isChecked());
  EXPECT_EQ(TIniFile("zelvanelauncher7.ini").ReadInteger("General", "Langue", 0), 3);
}

// A caption with a shortcut letter shows its "&" unless the label has a control to move to.
TEST_F(ToolDialogsTest, LabelsWithAShortcutLeadToTheirControl) {
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); // the shipped captions carry the "&"
  for (int language : {1, 3}) {
    EXPECT_TRUE(shared::LoadLanguageLibrary(language)) << language;
    TFakeLanguages languages;
    std::vector<std::unique_ptr<QWidget>> dialogs;
    dialogs.emplace_back(new TPreferencesDlg);
    dialogs.emplace_back(new TParametresAdministrateurDlg);
    dialogs.emplace_back(new TPasswordDlg);
    dialogs.emplace_back(new TAProposDlg);
    dialogs.emplace_back(new TStylesForm);
    dialogs.emplace_back(new TControleAnomalieForm);
    dialogs.emplace_back(new dossier::TDemosZ7);
    dialogs.emplace_back(new TLibelleEntierDlg);
    dialogs.emplace_back(new TChangementStyleDlg);
    dialogs.emplace_back(new TTraductionDlg(languages));
    for (const auto& dialog : dialogs)
      for (const QLabel* label : dialog->findChildren<QLabel*>()) {
        const QString text = QString(label->text()).replace(QStringLiteral("&&"), QString());
        const bool rich = label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (!rich && text.contains(QLatin1Char('&')))
          EXPECT_NE(label->buddy(), nullptr) << dialog->metaObject()->className() << " " << label->text().toStdString();
      }
  }
  shared::FreeLanguageLibrary();
  ini::SetProgramFolder(savedProgram);
}

TEST_F(ToolDialogsTest, AdministratorSettingsOkAndTheCalculationWindow) {
  {
    TParametresAdministrateurDlg dlg;
    EXPECT_EQ(dlg.findChild<QSpinBox*>("udNbAnnee")->value(), 3);
    dlg.findChild<QSpinBox*>("udNbAnnee")->setValue(7);
    dlg.findChild<QLineEdit*>("udValMincolLib")->setText("2 500");
    dlg.findChild<QCheckBox*>("ckCalcAdmin")->setChecked(true);
    dlg.btOkClick();
  }
  const TIniFile ini("zelvane7.ini");
  EXPECT_EQ(ini.ReadInteger("Administrateur", "NbAnnee", 0), 7);
  EXPECT_EQ(ini.ReadInteger("Administrateur", "ValMinColLib", 0), 2500);
  EXPECT_TRUE(app::ShellFlags().CalcAdmin);
  // "Débuguer les calculs intermédiaires" shows the window and closes the dialog without writing.
  TParametresAdministrateurDlg dlg;
  dlg.findChild<QSpinBox*>("udNbAnnee")->setValue(4);
  dlg.findChild<QCheckBox*>("CheckBox1")->click();
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_TRUE(DebugCalculVisible());
  EXPECT_EQ(ini.ReadInteger("Administrateur", "NbAnnee", 0), 7);
  ShowDebugCalcul(false);
  EXPECT_FALSE(DebugCalculVisible());
}

TEST_F(ToolDialogsTest, CalculationWindowShowsTheLogWithItsStyles) {
  app::CalcLog().Clear();
  app::CalcLog().SetStyle(true, 10);
  app::CalcLog().Add("Passe 1");
  app::CalcLog().SetStyle(false, 8);
  app::CalcLog().Add("admin.ztw : 12 cellules");
  TDebugCalcul window;
  window.Refresh();
  EXPECT_EQ(window.rEdit1()->toPlainText(), QStringLiteral("Passe 1\nadmin.ztw : 12 cellules"));
  QTextCursor first(window.rEdit1()->document()->firstBlock());
  first.movePosition(QTextCursor::NextCharacter);
  EXPECT_EQ(first.charFormat().fontWeight(), QFont::Bold);
  window.SpeedButton1Click();
  EXPECT_TRUE(window.rEdit1()->toPlainText().isEmpty());
  EXPECT_TRUE(app::CalcLog().Lines().empty());
}

TEST_F(ToolDialogsTest, ThresholdDialogKeepsBadTextAndWritesTheDefault) {
  TControleAnomalieForm dlg;
  dlg.Edit()->setText("abc");
  dlg.Button1Click();
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  dlg.Edit()->setText("1,5");
  dlg.ckDef()->setChecked(true);
  dlg.Button1Click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(TIniFile("zelvane7.ini").ReadString("Params", "SeuilAnomalie", ""), QStringLiteral("1,5"));
}

TEST_F(ToolDialogsTest, AboutBoxHidesUnsetLinksAndShowsSetOnes) {
  {
    TAProposDlg dlg;
    EXPECT_FALSE(dlg.Value("Label2")->isVisibleTo(&dlg));
    EXPECT_FALSE(dlg.Value("lbHotLine")->isVisibleTo(&dlg));
    EXPECT_TRUE(dlg.Value("stInfoProcesseur")->text().endsWith(" Mhz"));
  }
  QFile f(FConfig.filePath("zelvanelauncher7.ini"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("[Support]\nSiteWeb=https://example.org/aide\nContact1=pas une adresse\n");
  f.close();
  TAProposDlg dlg;
  EXPECT_TRUE(dlg.Value("Label2")->isVisibleTo(&dlg));
  EXPECT_TRUE(dlg.Value("Label2")->text().contains("https://example.org/aide"));
  EXPECT_FALSE(dlg.Value("Label3")->isVisibleTo(&dlg)); // not an e-mail address
}

// The form widens to its N columns; in year mode the forecast titles come from 2N rows further down;
// company names only with several companies; OK writes what the edits hold, Cancel nothing.
TEST_F(ToolDialogsTest, ColumnTitlesByYearsModeAndCompanies) {
  for (int n : {3, 10})
    for (bool scenario : {true, false}) {
      SCOPED_TRACE(QStringLiteral("N=%1 scenario=%2").arg(n).arg(scenario).toStdString());
      settings::TFakeTitlesHost host;
      host.N = n;
      host.Scenario = scenario;
      host.Several = n == 3;
      host.Param[{200 + (scenario ? 0 : 2 * n), 3}] = "Optimiste";
      host.Hist[{5, 3}] = "ACME";
      TParametresGenerauxDlg dlg(host);
      const int names = host.Several ? 6 : 0;
      ASSERT_EQ(dlg.Edits().size(), 2 * n + names + 2 * n);
      const QLineEdit* lastHistory = dlg.Edits()[2 * n + names - (host.Several ? 3 : 1)];
      EXPECT_EQ(lastHistory->x(), 120 * n - 115);
      QLineEdit* firstForecast = dlg.Edits()[2 * n + names];
      EXPECT_EQ(firstForecast->text(), QStringLiteral("Optimiste"));
      if (host.Several) EXPECT_EQ(dlg.Edits()[2]->text(), QStringLiteral("ACME"));
      firstForecast->setText("Pessimiste");
      dlg.btOkClick();
      EXPECT_EQ((host.Param[{200 + (scenario ? 0 : 2 * n), 3}]), QStringLiteral("Pessimiste"));
      EXPECT_EQ(host.Codes.count({"Div1020", 1}), host.Several ? 1u : 0u);
      EXPECT_EQ(host.Finished, 1);
    }
  settings::TFakeTitlesHost host;
  {
    TParametresGenerauxDlg dlg(host);
    dlg.Edits()[0]->setText("changed");
    dlg.reject();
  }
  EXPECT_TRUE((host.Param[{100, 3}].isEmpty()));
  EXPECT_EQ(host.Finished, 0);
}

// OK stays off until another language or the other presentation is chosen; the preview asks every
// language and returns to the current one; OK switches to the chosen language.
TEST_F(ToolDialogsTest, TranslationDialogEnablesOkOnlyForAChange) {
  TFakeLanguages host;
  const int before = shared::LanguageIndex();
  shared::SetLanguageIndex(1);
  TTraductionDlg dlg(host);
  EXPECT_EQ(host.Copies, (QList<int>{1, 2, 3, 1})); // preview, then back to French
  ASSERT_EQ(dlg.TreeView1()->topLevelItemCount(), 3);
  EXPECT_EQ(dlg.TreeView1()->topLevelItem(2)->child(0)->text(0), QStringLiteral("label 3"));
  EXPECT_FALSE(dlg.btOk()->isEnabled());
  dlg.rbEuropeen()->click();
  EXPECT_TRUE(dlg.btOk()->isEnabled());
  dlg.rbAngloSaxon()->click();
  EXPECT_FALSE(dlg.btOk()->isEnabled());
  dlg.lbTraduireVers()->setCurrentRow(2);
  EXPECT_TRUE(dlg.btOk()->isEnabled());
  host.Copies.clear();
  dlg.btOkClick();
  EXPECT_EQ(shared::LanguageIndex(), 3);
  EXPECT_EQ(host.Copies, QList<int>{3});
  EXPECT_FALSE(app::ShellFlags().LabelSwitchInProgress);
  shared::SetLanguageIndex(before);
}

TEST_F(ToolDialogsTest, DemosBatchFormStartsEmptyAndStopsAtAnError) {
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  dossier::TDemosZ7 form;
  EXPECT_TRUE(form.Memo1()->toPlainText().isEmpty());
  form.Memo1()->setPlainText(FConfig.filePath("absent.zt7") + "\n\n" + FConfig.filePath("autre.zt7"));
  form.Button1Click();
  EXPECT_EQ(form.ProgressBar1()->maximum(), 2);
  EXPECT_EQ(form.ProgressBar1()->value(), 0); // ended at the first dossier
  ASSERT_EQ(sink.Requests.size(), 1u);
  EXPECT_TRUE(sink.Requests[0].text.contains("absent.zt7")) << sink.Requests[0].text.toStdString();
}

// Entries go just above an anchor without sub-items, after the sub-items of one that has some, or
// into a submenu; a click on an entry that is removed on click rebuilds the menu safely.
TEST_F(ToolDialogsTest, RecentFilesInAMenu) {
  const auto texts = [](const QMenu* menu) {
    QStringList t;
    for (const QAction* a : menu->actions()) t << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return t;
  };
  settings::TMRUFileList list;
  list.AutoSave = false;
  QMenu menu;
  menu.addAction("Ouvrir");
  QAction* anchor = menu.addSeparator();
  menu.addAction("Quitter");
  TMRUMenu mru(list);
  mru.SetFileMenu(&menu, anchor);
  list.AddFile("/d/b.zt7");
  list.AddFile("/d/a.zt7");
  EXPECT_EQ(texts(&menu), (QStringList{"Ouvrir", "&1 /d/a.zt7", "&2 /d/b.zt7", "-", "Quitter"}));
  QString chosen;
  list.OnMRUItemClick = [&](int, const QString& file) { chosen = file; };
  menu.actions()[2]->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(chosen, QStringLiteral("/d/b.zt7"));
  EXPECT_EQ(texts(&menu), (QStringList{"Ouvrir", "&1 /d/a.zt7", "-", "Quitter"}));
  mru.SetUseSubmenu(true);
  ASSERT_EQ(texts(&menu), (QStringList{"Ouvrir", "Reopen", "-", "Quitter"}));
  EXPECT_EQ(texts(menu.actions()[1]->menu()), QStringList{"&1 /d/a.zt7"});
  mru.SetUseSubmenu(false);
  QMenu recent("Récents");
  recent.addAction("Vider");
  mru.SetFileMenu(&menu, recent.menuAction());
  EXPECT_EQ(texts(&menu), (QStringList{"Ouvrir", "-", "Quitter"})); // gone from the old place
  EXPECT_EQ(texts(&recent), (QStringList{"Vider", "&1 /d/a.zt7"}));
}

// On the built parameter book: a language column lands on "L_LANGUE" over the whole label range,
// the dossier parameter follows, and French comes back.
TEST_F(ToolDialogsTest, LanguageColumnsOfTheParameterBook) {
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  app::SetTerminateHandler([] {});
  ASSERT_TRUE(app::OpenModelBook(shared::biParams));
  sheet::TBook& book = *shared::GetBookByIndex(shared::biParams);
  const auto column = [&](const char* name) {
    book.SetSelection(QString::fromLatin1(name));
    return book.SelectionArea();
  };
  const sheet::TArea shown = column("L_LANGUE"), german = column("L_RFA"), french = column("L_FR");
  const int sheet = book.Sheet();
  TShellLabelLanguageHost host;
  host.CopyLanguageColumn(3);
  EXPECT_EQ(app::GetParamValue("10010001070"), QStringLiteral("3"));
  int differ = 0;
  for (int r = shown.Row1; r <= shown.Row2; ++r)
    if (book.Text(sheet, r, shown.Col1) != book.Text(sheet, r, german.Col1)) ++differ;
  EXPECT_EQ(differ, 0);
  EXPECT_EQ(book.Text(sheet, shown.Row2, shown.Col1), book.Text(sheet, shown.Row2, german.Col1)); // the last label too
  host.CopyLanguageColumn(1);
  for (int r = shown.Row1; r <= shown.Row2; ++r)
    if (book.Text(sheet, r, shown.Col1) != book.Text(sheet, r, french.Col1)) ++differ;
  EXPECT_EQ(differ, 0);
  shared::ReleaseBooks();
  ini::SetProgramFolder(savedProgram);
}

// Every model's sheets take the dossier's label language, not the parameter book's alone.
TEST_F(ToolDialogsTest, EveryModelsLabelsFollowTheLanguage) {
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  app::SetTerminateHandler([] {});
  struct TCase {
    int Book;
    const char* French;
    const char* German;
  };
  const TCase cases[] = {{shared::biDecision, "COMPOSANTES DE L'ACTIVITÉ", "KOMPONENTEN DER TÄTIGKEIT"},
                         {shared::biTreasury, "PLAN DE TRÉSORERIE", "LIQUIDITÄTSPLAN"},
                         {shared::biAnnual, "COMPTES ANNUELS", "JAHRESABSCHLUSS"}};
  ASSERT_TRUE(app::OpenModelBook(shared::biParams));
  for (const TCase& c : cases) ASSERT_TRUE(app::OpenModelBook(c.Book)) << c.Book;
  // The title stands in the first labelled cell of the first sheet's label column.
  const auto title = [](int index) {
    sheet::TBook& book = *shared::GetBookByIndex(index);
    book.Recalc();
    for (int r = 1; r <= 12; ++r)
      if (const QString t = book.Text(1, r, 1); !t.isEmpty()) return t;
    return QString();
  };
  TShellLabelLanguageHost host;
  host.CopyLanguageColumn(3);
  for (const TCase& c : cases) EXPECT_EQ(title(c.Book), QString::fromUtf8(c.German)) << c.Book;
  host.CopyLanguageColumn(1);
  for (const TCase& c : cases) EXPECT_EQ(title(c.Book), QString::fromUtf8(c.French)) << c.Book;
  shared::ReleaseBooks();
  ini::SetProgramFolder(savedProgram);
}

// The shipped books are "Standard" already: its first application finds nothing to change, and the
// history's title rows are tall enough for the title sizes.
TEST_F(ToolDialogsTest, ShippedBooksLookLikeStandard) {
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  app::SetTerminateHandler([] {});
  ASSERT_TRUE(app::OpenModelBook(shared::biParams));
  ASSERT_TRUE(app::OpenModelBook(shared::biHistory));
  settings::IStyleHost host;
  const settings::TStyleFlags flags =
      settings::ChangedElements(settings::TStyleModel::Defaults(true), settings::StyleApplication().ReadAppliedStyle(host));
  for (int e = 0; e < settings::kStyleElements; ++e) EXPECT_FALSE(flags[e]) << "element " << e;
  sheet::TBook& history = *shared::GetBookByIndex(shared::biHistory);
  history.SetSelection(QStringLiteral("CodesTitresHisto"));
  const int codes = history.SelStartCol();
  int titles = 0;
  for (int r = history.SelStartRow(); r <= history.SelEndRow(); ++r) {
    const int level = history.Text(r, codes).toInt();
    if (level < 1 || level > 3 || history.RowHidden(r)) continue;
    ++titles;
    EXPECT_GE(history.RowHeight(r), (18 - 2 * level) * 20 * 5 / 4) << "row " << r; // 16, 14, 12 points
  }
  EXPECT_GT(titles, 0);
  shared::ReleaseBooks();
  ini::SetProgramFolder(savedProgram);
}

TEST_F(ToolDialogsTest, DialogsByClassName) {
  dossier::InstallDemosZ7();
  for (const char* name : {"TPasswordDlg", "TAProposDlg", "TControleAnomalieForm", "TPreferencesDlg", "TParametresAdministrateurDlg",
                           "TDebugCalcul", "TParametresGenerauxDlg", "TLibelleEntierDlg", "TTraductionDlg", "TDemosZ7", "TStylesForm"})
    EXPECT_TRUE(HasToolDialog(QString::fromLatin1(name))) << name;
  EXPECT_FALSE(HasToolDialog("TInconnu"));
  EXPECT_EQ(ShowToolDialog("TInconnu"), ui::mrCancel);
}

} // namespace tooldialogs
