// Creating a dossier: the wizard's modules, the profiles, the titles and language of a new dossier,
// the load options and the module properties.
#include "main/dossier/tests/LifecycleFixture.h"

namespace lifecycle {

TEST(Wizard, ModuleParametersForEachCombination) {
  struct TCase {
    bool History, Forecast, Trevix;
    const char* Source;
  } cases[] = {{true, false, false, "0"}, {true, true, false, "0"}, {false, true, false, "2"},
               {false, true, true, "1"},  {false, false, false, "2"}, {false, false, true, "1"}};
  for (const TCase& t : cases) {
    TNewDossierChoices c;
    c.History = t.History;
    c.Forecast = t.Forecast;
    c.Trevix = t.Trevix;
    std::map<qint64, QString> p;
    for (const TParamValue& v : NewDossierModuleParameters(c)) p[v.Code] = v.Value;
    // The date is fixed, so the identity values do not depend on the day the test runs. Both lists
    // go into one map, so on a shared code the identity value wins. A code that neither list holds
    // is inserted by the lookups below as an empty string, which fails every comparison.
    for (const TParamValue& v : NewDossierIdentityParameters(c, QDate(2026, 12, 13))) p[v.Code] = v.Value;
    // Worked case {false, true, false, "2"}: code 10010004340 is "2", 10010004290 is "0",
    // 10010004310 is "1", 10010004320 is "0" and 10010006170 is "1".
    EXPECT_EQ(p[10010004340LL], QString::fromLatin1(t.Source));
    EXPECT_EQ(p[10010004290LL], t.History ? "1" : "0");
    EXPECT_EQ(p[10010004310LL], t.History ? "0" : "1") << "history masked";
    EXPECT_EQ(p[10010004320LL], t.Forecast ? "0" : "1") << "forecast masked";
    EXPECT_EQ(p[10010006170LL], t.Forecast ? "1" : "0") << "treasury with the forecast";
    EXPECT_EQ(p[10010000020LL], "1");
  }
}

// The wizard list opens with the default entry, then the reference profiles in angle brackets,
// then the rest alphabetically.
TEST_F(Lifecycle, ProfileListPutsReferenceProfilesSecondInBrackets) {
  const QString folder = Path(QStringLiteral("profils"));
  QDir().mkpath(folder);
  // The reference flag is an integer under the DevelopperSimplifierDlg\oxProfil section of each
  // .z5p file; only "Banque" gets 1.
  for (const auto& [name, reference] : {std::pair{"Alpha", 0}, std::pair{"Banque", 1}, std::pair{"Zeta", 0}})
    ini::TIniFile(QDir(folder).filePath(QString::fromLatin1(name) + ".z5p"))
        .WriteInteger(QStringLiteral("DevelopperSimplifierDlg\\oxProfil"), QStringLiteral("Reference"), reference);
  QStringList captions;
  for (const TProfileEntry& e : WizardProfiles(folder)) captions << ProfileCaption(e);
  EXPECT_EQ(captions, (QStringList{"<Profil par défaut>", "<Banque>", "Alpha", "Zeta"}));
  // The user's own profiles are listed with the ordinary ones; a shipped name hides one in any case.
  const QString own = Path(QStringLiteral("profils-utilisateur"));
  QDir().mkpath(own);
  // Each QFile is a temporary that closes at the end of the statement, leaving an empty file. With
  // no Reference key, these count as ordinary profiles.
  for (const char* name : {"mon profil", "BANQUE", "zeta", "beta"}) QFile(QDir(own).filePath(QString::fromLatin1(name) + ".z5p")).open(QIODevice::WriteOnly);
  captions.clear();
  for (const TProfileEntry& e : WizardProfiles(folder, own)) captions << ProfileCaption(e);
  // The order ignores case ("beta", "mon profil", "Zeta"). "BANQUE" and "zeta" are dropped because
  // a shipped profile already has that name in another case.
  EXPECT_EQ(captions, (QStringList{"<Profil par défaut>", "<Banque>", "Alpha", "beta", "mon profil", "Zeta"}));
  // The name is appended when the path does not end with it, and stripped when it does. Stripping
  // leaves the trailing slash, as the second check shows.
  EXPECT_EQ(ToggleNameInDirectory(QStringLiteral("/d/clients"), QStringLiteral("Alpha")), QStringLiteral("/d/clients/Alpha"));
  EXPECT_EQ(ToggleNameInDirectory(QStringLiteral("/d/clients/Alpha"), QStringLiteral("Alpha")), QStringLiteral("/d/clients/"));
}

TEST_F(Lifecycle, CreateNewDossierResetsSavesAndPostsTheLoadedMessage) {
  TNewDossierChoices c;
  c.History = true;
  c.NormalHistory = false;
  c.Forecast = true;
  c.Directory = Path(QStringLiteral("nouveau"));
  c.Name = QStringLiteral("Bilan 2.1");
  c.Consultant = QStringLiteral("Claire");
  c.Firm = QStringLiteral("Cabinet");
  // Cancel in the save question creates nothing.
  DossierState().Modified = true;
  DossierState().Name = QStringLiteral("Courant");
  Sink.Answer(ui::mrCancel);
  EXPECT_FALSE(CreateNewDossier(c));
  EXPECT_TRUE(Services.Posted.empty());
  EXPECT_EQ(Services.Begun, 0);

  // With nothing modified, no question is asked and creation goes ahead.
  DossierState().Modified = false;
  ASSERT_TRUE(CreateNewDossier(c));
  // The file is named from Directory and Name plus the .zt7 extension; the dot inside "Bilan 2.1"
  // is kept.
  const QString file = Path(QStringLiteral("nouveau/Bilan 2.1.zt7"));
  EXPECT_TRUE(QFileInfo::exists(file));
  EXPECT_EQ(DossierState().CurrentDossierFile, file);
  EXPECT_TRUE(DossierState().DossierHasFile);
  EXPECT_FALSE(shared::Modules().NormalHistory) << "switched before the resets";
  // The histo, components and factors resets each run three times during one creation; treasury,
  // params and part5 run once.
  EXPECT_EQ(Services.Resets["histo"], 3);
  EXPECT_EQ(Services.Resets["components"], 3);
  EXPECT_EQ(Services.Resets["factors"], 3);
  EXPECT_EQ(Services.Resets["treasury"], 1);
  EXPECT_EQ(Services.Resets["params"], 1);
  EXPECT_EQ(Services.Resets["part5"], 1);
  // The consultant typed in the wizard is stored as text at index 0 of code 10010000040.
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010000040LL), 0), QStringLiteral("Claire"));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006150LL), 0), QStringLiteral("<Défaut>"));
  EXPECT_TRUE(params::GetParamTextAt(QString::number(10010006160LL), 0).startsWith(QStringLiteral("Historique seul;")));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010005400LL), 0), QStringLiteral("Profil par défaut"));
  ASSERT_FALSE(Services.Posted.empty());
  // The last posted message is WM_DOSSIER_LOADED with third value 1, where the unsaved maker-site
  // dossier below posts 0.
  EXPECT_EQ(Services.Posted.back(), std::make_tuple(shared::WM_DOSSIER_LOADED, 0, 1));
  EXPECT_EQ(Services.Recent, QStringList{file});
}

// A new dossier's scenario and forecast-year titles are those of the interface language; a title the
// user typed stays, and a stored dossier opened in German keeps the French titles it holds.
TEST_F(Lifecycle, NewDossierTitlesFollowTheLanguageAStoredDossierKeepsItsOwn) {
  // The destructor puts back language 1 even when an ASSERT returns early, so later tests start in
  // that language.
  struct TLanguageBack {
    ~TLanguageBack() { shared::LoadLanguageLibrary(1); }
  } back;
  // The text is converted to std::string, so EXPECT_EQ against the const char* fields compares
  // contents rather than pointers.
  const auto title = [](qint64 code) { return params::GetParamTextAt(QString::number(code), 0).toStdString(); };
  struct TCase {
    int Language;
    const char *Scenario, *Optimistic, *Probable, *Pessimistic, *Year;
  } cases[] = {
      {1, "Hypothèse", "optimiste", "probable", "pessimiste", "Prévision"},
      {3, "Hypothese", "optimistisch", "wahrscheinlich", "pessimistisch", "Planung"},
  };
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(t.Language));
    TNewDossierChoices c;
    c.History = true;
    c.Forecast = true;
    c.Directory = Path(QStringLiteral("nouveau"));
    c.Name = QStringLiteral("Titres %1").arg(t.Language);
    ASSERT_TRUE(CreateNewDossier(c));
    for (const qint64 code : {10010000700LL, 10010000710LL, 10010000720LL}) EXPECT_EQ(title(code), t.Scenario) << code;
    EXPECT_EQ(title(10010000730LL), t.Optimistic);
    EXPECT_EQ(title(10010000740LL), t.Probable);
    EXPECT_EQ(title(10010000750LL), t.Pessimistic);
    for (const qint64 code : {10010000760LL, 10010000770LL, 10010000780LL}) EXPECT_EQ(title(code), t.Year) << code;
    // "N+1" is the same in both languages.
    EXPECT_EQ(title(10010000790LL), "N+1");
    // The reset of a tax-return import puts back the titles of the dossier's language.
    RazDossierParams();
    EXPECT_EQ(title(10010000700LL), t.Scenario);
    EXPECT_EQ(title(10010000750LL), t.Pessimistic);
    EXPECT_EQ(title(10010000780LL), t.Year);
  }
  // The reset speaks the dossier's stored language whatever the interface's (the tool's road, or
  // "StartupLangueDossier" off).
  for (const auto& [dossier, interface, year] : {std::tuple{3, 1, "Planung"}, std::tuple{1, 3, "Prévision"}, std::tuple{0, 3, "Planung"}}) {
    SCOPED_TRACE(dossier);
    ASSERT_TRUE(shared::LoadLanguageLibrary(interface));
    // Code 10010001070 holds the dossier's language as text. Zero writes an empty string. The last
    // case (empty, interface 3, "Planung") shows that with no stored language the interface
    // language is used.
    params::SetParamTextAt(QStringLiteral("10010001070"), 0, dossier ? QString::number(dossier) : QString());
    RazDossierParams();
    EXPECT_EQ(title(10010000770LL), year);
  }
  // A title the user typed, or one already German, is not written again.
  params::SetParamTextAt(QString::number(10010000700LL), 0, QStringLiteral("Hypothèse de la banque"));
  // Code 10010000700 now holds text typed by the user, so NewDossierTitles leaves it out of the
  // values it would write.
  for (const TParamValue& v : NewDossierTitles()) EXPECT_NE(v.Code, 10010000700LL);
  // A dossier stored with French titles, opened with German chosen.
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  // The models are opened once under each language, so the stored dossier is written with French
  // titles and then read back while German is chosen.
  OpenDossierModels(kProgramDir, true);
  const QString stored = WriteDossier(QStringLiteral("Stocké"));
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  OpenDossierModels(kProgramDir, true);
  // Setting "Planung" before the load shows the load replacing it with the stored "Prévision",
  // rather than the title merely staying as it was.
  params::SetParamTextAt(QString::number(10010000760LL), 0, QStringLiteral("Planung"));
  TXmlZelvane reader;
  reader.FileName = stored;
  reader.LoadDossier();
  EXPECT_EQ(title(10010000700LL), "Hypothèse");
  EXPECT_EQ(title(10010000760LL), "Prévision");
}

// A dossier made with the interface in German is a German dossier: its stored language (which the
// interface follows at every open) and its sheets' labels; in French it stays as it was.
TEST_F(Lifecycle, NewDossierTakesTheInterfaceLanguage) {
  struct TCase {
    int Language;
    const char *Annual, *History;
  };
  const TCase cases[] = {{3, "JAHRESABSCHLUSS", "HISTORIE"}, {1, "COMPTES ANNUELS", "HISTORIQUE"}};
  // The caller's language index is kept and is set back right after CreateNewDossier, before the
  // ASSERT. A failed creation therefore cannot leave the index changed.
  const int before = shared::LanguageIndex();
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Language);
    shared::SetLanguageIndex(t.Language);
    TNewDossierChoices c;
    c.History = true;
    c.Forecast = true;
    c.Directory = Path(QStringLiteral("langue"));
    c.Name = QStringLiteral("Akte %1").arg(t.Language);
    DossierState().Modified = false;
    const bool made = CreateNewDossier(c);
    shared::SetLanguageIndex(before);
    ASSERT_TRUE(made);
    // The new dossier's stored language is the interface index written as a decimal string.
    EXPECT_EQ(params::GetParamTextAt(QStringLiteral("10010001070"), 0), QString::number(t.Language));
    // The reset of an import keeps it.
    RazDossierParams();
    EXPECT_EQ(params::GetParamTextAt(QStringLiteral("10010001070"), 0), QString::number(t.Language));
    for (const auto& [index, label] : {std::pair{shared::biAnnual, t.Annual}, std::pair{shared::biHistory, t.History}}) {
      const shared::TBookRef book = shared::GetBookByIndex(index);
      ASSERT_TRUE(book);
      book->Recalc();
      // The label is read in column 1 of the row whose code is "1000", after Recalc. Row 0 is not
      // accepted as found.
      const int row = shared::FindCodeRow(book.get(), QStringLiteral("1000"));
      ASSERT_GT(row, 0);
      EXPECT_EQ(book->Text(row, 1).trimmed(), QString::fromUtf8(label));
    }
  }
}

TEST_F(Lifecycle, MakerSiteShortcutLoadsTheUnsavedDefaultDossier) {
  struct TCase {
    bool History, Valuation;
    std::vector<int> Windows;
    const char* HistoryState;
  };
  const TCase cases[] = {
      {true, false, {shared::ckHistory, shared::ckComponents, shared::ckTreasury}, "0"},
      {false, true, {shared::ckHistory, shared::ckComponents, shared::ckTreasury, shared::ckValuation}, "2"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.HistoryState);
    Services.Windows.clear();
    Services.Posted.clear();
    Services.SettingsApplied = 0;
    // Before the shortcut runs, the state claims a file and every book is modified. This shows
    // that the shortcut clears both.
    DossierState().DossierHasFile = true;
    shared::Modules().HistoryModule = c.History;
    shared::Modules().ValuationModule = c.Valuation;
    for (const shared::TBookRef& book : shared::Books())
      if (book) book->SetModified(true);
    // The cursor depth is recorded so the check below can see that LoadMakerSiteDossier begins a
    // wait cursor and does not end it.
    const int cursors = ui::WaitCursorDepth();
    LoadMakerSiteDossier();
    EXPECT_EQ(DossierState().Name, QStringLiteral("TALVORIN"));
    EXPECT_FALSE(DossierState().DossierHasFile);
    // Only the parameter written after the clearing leaves a book modified.
    for (int i = shared::biHistory; i < shared::kBookCount; ++i)
      if (const shared::TBookRef& book = shared::Books()[i]) EXPECT_FALSE(book->Modified()) << i;
    // Windows open in a fixed order, and the valuation window is added only when ValuationModule
    // is on.
    EXPECT_EQ(Services.Windows, c.Windows);
    // Code 10010004340 is "0" with history and "2" without it, matching the first test's mapping
    // for these module choices.
    EXPECT_EQ(params::GetParamTextAt(QString::number(10010004340LL), 0), QLatin1String(c.HistoryState));
    ASSERT_EQ(Services.Posted.size(), 1u);
    EXPECT_EQ(Services.Posted.back(), std::make_tuple(shared::WM_DOSSIER_LOADED, 0, 0));
    EXPECT_EQ(Services.SettingsApplied, 1);
    EXPECT_EQ(ui::WaitCursorDepth(), cursors + 1) << "the wait cursor is left running";
    // The cursor is ended here so each iteration, and the next test, starts with the recorded
    // depth.
    ui::EndWaitCursor();
  }
}

TEST_F(Lifecycle, ProfileStepWritesTheOptionsAndMasksTheRows) {
  // Profiles are read from the program folder: a temporary one here.
  ini::TIniFile profile(Path(QStringLiteral("zz-test-profil.z5p")));
  const QString section = QStringLiteral("DevelopperSimplifierDlg\\oxProfil");
  profile.WriteStrings({{section, QStringLiteral("ckDesequilibresCritiques_Checked"), QStringLiteral("True")},
                        {section, QStringLiteral("ckDesequilibresCritiques2_Checked"), QStringLiteral("True")},
                        {section, QStringLiteral("ckDesequilibresCritiques3_Checked"), QStringLiteral("False")},
                        {section, QStringLiteral("ckSDR_Checked"), QStringLiteral("False")},
                        {section, QStringLiteral("ckSDR2_Checked"), QStringLiteral("True")},
                        {section, QStringLiteral("cbProduits_Tag"), QStringLiteral("7")}});
  // Code 10010005419 + 21 is set to 14 first, so the check below shows the profile overwriting it
  // with 0.
  params::SetParamNumber(QString::number(10010005419LL + 21), 14);
  // The program folder is pointed at the temporary directory so the angle-bracketed name is looked
  // up among the files there.
  ini::SetProgramFolder(FDir.path());
  ApplyDisplayProfile(QStringLiteral("<zz-test-profil>"));
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 11)), 6);
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 21)), 0) << "companions go with their main box";
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006080LL), 0), QStringLiteral("7"));
  // The angle brackets are stripped before the name is stored in code 10010005400.
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010005400LL), 0), QStringLiteral("zz-test-profil"));

  // A profile the user saved in the user data folder applies like a shipped one.
  ini::SetProgramFolder(kProgramDir);
  // User profiles live under the user data folder's "profiles" subfolder and are named without
  // brackets.
  const QString userProfiles = ini::UserDataFolder() + QStringLiteral("/profiles");
  QDir().mkpath(userProfiles);
  ini::TIniFile(userProfiles + QStringLiteral("/Mon profil.z5p")).WriteString(section, QStringLiteral("cbProduits_Tag"), QStringLiteral("5"));
  ApplyDisplayProfile(QStringLiteral("Mon profil"));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006080LL), 0), QStringLiteral("5"));
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010005400LL), 0), QStringLiteral("Mon profil"));
  // The temporary folder is made current again, so "Inconnu" is missing from both folders.
  ini::SetProgramFolder(FDir.path());

  // A name the list does not hold: the built-in defaults.
  ApplyDisplayProfile(QStringLiteral("Inconnu"));
  // The real program folder comes back before the checks, so a failed expectation does not leave
  // it pointing at the temporary directory.
  ini::SetProgramFolder(kProgramDir);
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 21)), 2);
  EXPECT_EQ(params::GetParamInt(QString::number(10010005419LL + 2)), 0);
  EXPECT_EQ(params::GetParamTextAt(QString::number(10010006080LL), 0), QStringLiteral("12"));

  // The masking pass: level below 0 hidden, empty level untouched.
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  history->SetSheet(1);
  const int last = history->LastRow();
  history->SetNumber(last + 1, 22, -1);
  history->SetNumber(last + 2, 22, 0);
  history->SetRowHidden(last + 3, last + 3, true);
  ApplyRowMasking();
  EXPECT_TRUE(history->RowHidden(last + 1));
  EXPECT_FALSE(history->RowHidden(last + 2));
  // The row with no level stays hidden, so the pass hides rows with a negative level and does not
  // show rows it does not judge.
  EXPECT_TRUE(history->RowHidden(last + 3));
}
TEST_F(Lifecycle, LoadOptionsFollowTheMakerSiteSwitchAndRefuseRowsThatAreNotNumbers) {
  TLoadOptionsForm f;
  f.ckRAZ = f.ckRazKorva = false;
  f.CheckBox1 = true;
  f.ckEtapes = true;
  f.cbFrom = QStringLiteral("6");
  f.cbTo = QStringLiteral("97");
  f.ck2 = false;
  // Apply(false): ResetBeforeLoad and ResetDuringVendorLoad come out true although both boxes are
  // unchecked, and IntermediateSteps comes out false although ckEtapes is checked.
  ASSERT_TRUE(f.Apply(false));
  const TLoadOptions& o = LoadOptions();
  EXPECT_TRUE(o.ResetBeforeLoad);
  EXPECT_TRUE(o.ResetDuringVendorLoad);
  EXPECT_TRUE(shared::SharedTexts().ValuationRecalcOn);
  EXPECT_FALSE(o.IntermediateSteps);
  EXPECT_EQ(o.FirstRow, 6);
  EXPECT_EQ(o.LastRow, 97);
  EXPECT_FALSE(o.HistoColumns[1]);
  // Apply also writes CalcIter in the Administrateur section of the settings; its value is read
  // back here as "5".
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("Administrateur"), QStringLiteral("CalcIter"), QString()), QStringLiteral("5"));

  // With true, the boxes are used as checked: ckRAZ off gives no reset and ckEtapes gives
  // intermediate steps. ValuationRecalcOn turns false although CheckBox1 is still checked.
  ASSERT_TRUE(f.Apply(true));
  EXPECT_FALSE(o.ResetBeforeLoad);
  EXPECT_FALSE(shared::SharedTexts().ValuationRecalcOn);
  EXPECT_TRUE(o.IntermediateSteps);

  // o is a reference to LoadOptions(), so it shows the effect, or the lack of one, of every later
  // Apply.
  TLoadOptionsForm bad = f;
  bad.ckRAZ = true;
  bad.cbTo = QStringLiteral("beaucoup");
  // "beaucoup" is not a row number, so Apply returns false and changes no option, not even
  // ResetBeforeLoad from the checked ckRAZ.
  EXPECT_FALSE(bad.Apply(true));
  EXPECT_FALSE(o.ResetBeforeLoad) << "previous options kept";
  EXPECT_EQ(o.LastRow, 97);

  // Store writes chargementtest.ini in the configuration folder, and Restore on a fresh form reads
  // the same box states back.
  f.Store();
  EXPECT_TRUE(QFileInfo::exists(FConfig.filePath(QStringLiteral("chargementtest.ini"))));
  TLoadOptionsForm back;
  back.Restore();
  EXPECT_FALSE(back.ckRAZ);
  EXPECT_TRUE(back.ckEtapes);
  EXPECT_EQ(back.cbTo, QStringLiteral("97"));
}

TEST_F(Lifecycle, PropertiesKeepHistoryOrForecastAndUnmaskAModuleAdded) {
  TModuleProperties p;
  p.History = true;
  p.Forecast = false;
  p.History = false;
  // Unchecking History while Forecast is off turns Forecast on, so one of the two always stays
  // checked. The variant is disabled when only Forecast is on.
  p.HistoryClicked();
  EXPECT_TRUE(p.Forecast);
  EXPECT_FALSE(p.VariantEnabled);
  p.Forecast = false;
  // The mirror case: unchecking Forecast with History off turns History on, and with History back
  // the variant is enabled.
  p.ForecastClicked();
  EXPECT_TRUE(p.History);
  EXPECT_TRUE(p.VariantEnabled);

  shared::Modules().HistoryModule = false;
  shared::Modules().ForecastModule = true;
  params::SetParamNumber(QString::number(10010004310LL), 1);
  params::SetParamNumber(QString::number(10010004320LL), 1);
  p.Forecast = true;
  // At this point p.History is true, from ForecastClicked, and the modules had only Forecast.
  // Accept clears the mask for the history module it adds and leaves the forecast mask alone.
  p.Accept();
  EXPECT_EQ(params::GetParamInt(QString::number(10010004310LL)), 0);
  EXPECT_EQ(params::GetParamInt(QString::number(10010004320LL)), 1) << "forecast was already there";
  EXPECT_TRUE(shared::Modules().HistoryModule);
  // Accept also switches the treasury module on.
  EXPECT_TRUE(shared::Modules().TreasuryModule);
}
// At the maker's site the load options are asked before every load of a file, elsewhere never.
TEST_F(Lifecycle, LoadOptionsAreAskedBeforeEachLoadAtTheMakersSite) {
  const QString file = WriteDossier(QStringLiteral("Options"));
  int asked = 0;
  // The prompt is replaced by a counter so the test can see whether OpenDossier asks for the
  // options.
  LoadOptionsPrompt() = [&] { ++asked; };
  // The two true passes check that the options are asked at every load, not only at the first.
  for (const bool maker : {false, true, true}) {
    SCOPED_TRACE(maker);
    asked = 0;
    app::ShellFlags().MakerSite = maker;
    EXPECT_TRUE(OpenDossier(file, true));
    EXPECT_EQ(asked, maker ? 1 : 0);
  }
  // Both globals are put back so later tests neither call the lambda, which captures a local, nor
  // run as the maker's site.
  LoadOptionsPrompt() = nullptr;
  app::ShellFlags().MakerSite = false;
}

} // namespace lifecycle
