// The style editor and the dialogs of the styles and profiles.
#include "main/settings/tests/ToolDialogsFixture.h"

namespace tooldialogs {

// The style editor with scripted input boxes and answers: the name rules, "Standard" kept, the last
// model recreating "Standard", Cancel restoring the INI byte for byte, OK making the choice current.
class StylesFormTest : public ToolDialogsTest {
protected:
  // Pins the colour depth at 24 and routes message boxes to FSink, so warnings are recorded and
  // confirmations answered from the replies the test supplies.
  void SetUp() override {
    ToolDialogsTest::SetUp();
    settings::SetColourDepth(24);
    FScope = std::make_unique<ui::TMessageSinkScope>(FSink);
  }
  // Clearing the forced depth keeps it out of later tests; the sink scope is released with the
  // fixture.
  void TearDown() override { settings::SetColourDepth(std::nullopt); }
  // Reads the INI with the same "<missing>" marker as the model tests, so a deleted file never
  // compares equal to content.
  QByteArray Ini() const {
    QFile f(FConfig.filePath("zelvane7.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Item texts in row order.
  static QStringList Listed(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  static QStringList Listed(const TStylesForm& form) { return Listed(form.lbModeles()); }
  // Replaces the form's input box with one that ignores caption, prompt and default, and always
  // answers text as if it were typed and confirmed.
  static void Type(TStylesForm& form, const QString& text) {
    form.SetInput([text](const QString&, const QString&, const QString&) { return std::optional<QString>(text); });
  }
  // Requests collects every box shown with its text, and Answer supplies the reply for
  // confirmation boxes.
  ui::TScriptedMessageSink FSink;
  // Held by pointer so the scope is created in SetUp, after the base fixture's setup, and lasts
  // for the whole test.
  std::unique_ptr<ui::TMessageSinkScope> FScope;
};

TEST_F(StylesFormTest, NamesStandardAndTheLastModel) {
  TStylesForm form;
  // Building the form on an empty folder creates Standard, and with it the only model, Delete is
  // disabled.
  EXPECT_EQ(Listed(form), QStringList{"Standard"}); // nothing offered: "Standard" created
  EXPECT_TRUE(settings::TStyleModels().Read("Standard").Style[5][0]); // subtitles bold
  EXPECT_FALSE(form.Button("btSupprimer")->isEnabled());
  struct Case { const char* typed; const char* warning; };
  // Each bad name must raise exactly one warning and leave the list unchanged; STANDARD is a
  // duplicate, the others are invalid for blanks, brackets or a reserved section.
  const Case cases[] = {{"   ", "Nom de modèle non valide"}, {"STANDARD", "Modèle déja existant"},
                        {"a[b]", "Nom de modèle non valide"}, {"Affichage", "Nom de modèle non valide"}};
  for (const Case& c : cases) {
    FSink.Requests.clear();
    Type(form, QString::fromUtf8(c.typed));
    form.btNouveauClick();
    ASSERT_EQ(FSink.Requests.size(), 1u) << c.typed;
    EXPECT_EQ(FSink.Requests[0].text, QString::fromUtf8(c.warning)) << c.typed;
  }
  EXPECT_EQ(Listed(form), QStringList{"Standard"});
  Type(form, "  standard  "); // another case is a duplicate too
  form.btNouveauClick();
  EXPECT_EQ(Listed(form), QStringList{"Standard"});
  // A trimmed new name is appended after Standard and enables Delete.
  Type(form, "  Bleu  ");
  form.btNouveauClick();
  EXPECT_EQ(Listed(form), (QStringList{"Standard", "Bleu"}));
  EXPECT_TRUE(form.Button("btSupprimer")->isEnabled());
  Type(form, "Bleu"); // renaming to its own name
  FSink.Requests.clear();
  // Renaming to its own name is refused as a duplicate, like any listed name.
  form.btRenommerClick();
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("Modèle déja existant"));
  Type(form, "Vert");
  // A valid rename replaces Bleu at its place in the list and removes its section.
  form.btRenommerClick();
  EXPECT_EQ(Listed(form), (QStringList{"Standard", "Vert"}));
  EXPECT_FALSE(TIniFile("zelvane7.ini").SectionExists("Bleu"));
  // Deleting asks first; Cancel keeps the model.
  FSink.Answer(ui::mrCancel);
  form.btSupprimerClick();
  EXPECT_EQ(Listed(form).size(), 2);
  FSink.Answer(ui::mrOk);
  form.btSupprimerClick();
  EXPECT_EQ(Listed(form), QStringList{"Standard"});
}

// The copy's input box names the model after the shipped caption and its blank, in each language.
TEST_F(StylesFormTest, CopyTitleNamesTheModelAfterItsBlank) {
  // The shipped program folder supplies the language captions; it is put back after the loop.
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  struct Case { int language; const char* title; };
  for (const Case c : {Case{1, "Copie du modèle: Standard"}, Case{3, "Kopie der Vorlage: Standard"}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.language)) << c.language;
    TStylesForm form;
    QString title;
    // Records the caption and answers nothing, as a cancelled box does, so no copy is written.
    form.SetInput([&title](const QString& caption, const QString&, const QString&) {
      title = caption;
      return std::optional<QString>();
    });
    form.btCopierClick();
    EXPECT_EQ(title.toStdString(), c.title);
  }
  // Unloads the language library and restores the program folder, so later tests do not run with
  // the last language loaded.
  shared::FreeLanguageLibrary();
  ini::SetProgramFolder(savedProgram);
}

TEST_F(StylesFormTest, CancelPutsTheIniBackByteForByte) {
  {
    QFile f(FConfig.filePath("zelvane7.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Hand-written INI with a comment, CRLF line ends, a lowercase standard model and other
    // sections, so only a byte-for-byte restore passes the final check.
    f.write("; mine\r\n[Modeles]\r\nstandard=8\r\n[Affichage]\r\nModèle=standard\r\n[Params]\r\nSeuilAnomalie=2\r\n");
  }
  const QByteArray before = Ini();
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); // the shipped preview book
  TStylesForm form;
  // The preview book is loaded during construction, so the program folder can be restored at once.
  ini::SetProgramFolder(savedProgram);
  ASSERT_GE(form.Preview()->NumSheets(), 1);
  EXPECT_EQ(Listed(form), QStringList{"standard"});
  EXPECT_TRUE(form.Button("btSupprimer")->isEnabled()); // only exactly "Standard" is kept
  Type(form, "Neuf");
  form.btNouveauClick();
  // Row 2 of the title level list selects element 2, whose size, colour and italic flag the next
  // steps change.
  form.lbNiveauTitre()->setCurrentRow(2);
  form.cbTaille()->setCurrentText("22");
  // The handler is called directly after the text is set, and it writes size 22 into the stored
  // model at once.
  form.cbTailleChange();
  form.SetColourPick([](const QColor&) { return std::optional<QColor>(QColor(10, 20, 30)); });
  form.btCouleursClick();
  EXPECT_EQ(settings::TStyleModels().Read("Neuf").Size[2], 22);
  // QColor(10, 20, 30) is stored with red in the low byte: 30 << 16 | 20 << 8 | 10 = 0x1E140A.
  EXPECT_EQ(settings::TStyleModels().Read("Neuf").Palette[2], 0x1E140Au);
  // 22 points × 20 × 5 / 4 = 550 is the least height expected for preview row 11.
  EXPECT_GE(form.Preview()->RowHeight(11), 22 * 20 * 5 / 4); // title 2 of the preview grows with its size
  // The italic button both writes Style[2][1] and updates the font of preview cell (1, 11, 1).
  form.findChild<QToolButton*>("btItalique")->click();
  EXPECT_TRUE(settings::TStyleModels().Read("Neuf").Style[2][1]);
  EXPECT_TRUE(form.Preview()->CellFormat(1, 11, 1).Font.Italic);
  EXPECT_NE(Ini(), before);
  // Cancel returns the INI to its opening bytes and removes the VostrelTmp copy, undoing the new
  // model and all its edits.
  form.btAnnulerClick();
  EXPECT_EQ(Ini(), before);
  EXPECT_FALSE(QFile::exists(FConfig.filePath("VostrelTmp")));
}

TEST_F(StylesFormTest, DeletingTheLastModelRecreatesStandard) {
  // A single lowercase model; deleting it once confirmed leaves none, so Standard is recreated,
  // selected at row 0 and given bold subtitles.
  TIniFile("zelvane7.ini").WriteString("Modeles", "standard", "8");
  TStylesForm form;
  FSink.Answer(ui::mrOk);
  form.btSupprimerClick();
  EXPECT_EQ(Listed(form), QStringList{"Standard"});
  EXPECT_EQ(form.lbModeles()->currentRow(), 0);
  EXPECT_TRUE(settings::TStyleModels().Read("Standard").Style[5][0]);
}

TEST_F(StylesFormTest, OkMakesTheChoiceCurrentAndDropsTheBackup) {
  TStylesForm form;
  Type(form, "Sobre");
  form.btNouveauClick();
  // OK makes the new model current, removes the backup and clears the style editor. It also leaves
  // the style application holding the model read back from the INI.
  form.btOkClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(settings::TStyleModels().Current(), QStringLiteral("Sobre"));
  EXPECT_FALSE(QFile::exists(FConfig.filePath("VostrelTmp")));
  EXPECT_EQ(app::StyleEditor(), nullptr);
  EXPECT_EQ(settings::StyleApplication().Model(), settings::TStyleModels().Read("Sobre"));
}

TEST_F(StylesFormTest, StyleChoiceOffersTheModelsOfThisDepth) {
  // At depth 16 only models of depth 16 or less are listed, in listing order, and the first is
  // selected even though Profond is current.
  settings::SetColourDepth(16);
  settings::TStyleModels models;
  models.Write("Profond", settings::TStyleModel::Defaults(), 32);
  models.Write("Seize", settings::TStyleModel::Defaults(), 16);
  models.Write("Aussi", settings::TStyleModel::Defaults(), 8);
  models.SetCurrent("Profond");
  {
    TChangementStyleDlg dlg;
    EXPECT_EQ(Listed(dlg.lbModeles()), (QStringList{"Seize", "Aussi"}));
    EXPECT_EQ(dlg.Selected(), QStringLiteral("Seize"));
    dlg.reject(); // the title bar: nothing written
    EXPECT_EQ(models.Current(), QStringLiteral("Profond"));
    // After the reject wrote nothing, OK on row 1 writes Aussi as current.
    dlg.lbModeles()->setCurrentRow(1);
    dlg.btOkClick();
    EXPECT_EQ(models.Current(), QStringLiteral("Aussi"));
  }
  settings::SetColourDepth(4); // none usable: "Standard" created and offered alone
  TChangementStyleDlg none;
  EXPECT_EQ(Listed(none.lbModeles()), QStringList{"Standard"});
}

TEST_F(StylesFormTest, StyleChoiceIsNotHiddenByTheProgressWindow) {
  // The choice comes in the middle of a dossier load, under the progress window that stays on top.
  app::TInfoDlg progress;
  // The registered progress window must be hidden while the choice is open and visible again once
  // it returns.
  app::SetInfoDlg(&progress);
  progress.Start(QStringLiteral("Chargement du dossier"), 1);
  progress.show();
  settings::SetColourDepth(16);
  settings::TStyleModels().Write("Seize", settings::TStyleModel::Defaults(), 16);
  bool progressShownDuringChoice = true;
  // The zero-delay timer fires inside the modal dialog's event loop started by ChooseStyleModel;
  // it samples the progress window's visibility and presses OK on the active modal dialog.
  QTimer::singleShot(0, [&] {
    progressShownDuringChoice = progress.isVisible();
    if (auto* dialog = qobject_cast<TChangementStyleDlg*>(QApplication::activeModalWidget())) dialog->btOkClick();
  });
  // Profond was never written, so the only model fit for depth 16, Seize, is the one chosen.
  EXPECT_EQ(ChooseStyleModel(QStringLiteral("Profond")), QStringLiteral("Seize"));
  EXPECT_FALSE(progressShownDuringChoice);
  EXPECT_TRUE(progress.isVisible()) << "the load goes on with its progress window";
  app::SetInfoDlg(nullptr);
}

TEST_F(StylesFormTest, ProfileNamesReferenceAndReplace) {
  QTemporaryDir program, data;
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(program.path());
  // User profiles are looked up under XDG_DATA_HOME, here a temporary folder. Base.z5p in the
  // program folder is marked Reference=1, and Mien.z5p in the user folder Reference=0.
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  TIniFile(program.filePath("Base.z5p")).WriteString("DevelopperSimplifierDlg\\oxProfil", "Reference", "1");
  QDir().mkpath(settings::TDisplayProfiles::UserFolder());
  TIniFile(settings::TDisplayProfiles::UserFolder() + "/Mien.z5p").WriteString("DevelopperSimplifierDlg\\oxProfil", "Reference", "0");
  struct Case { const char* typed; std::vector<int> answers; bool closes; std::size_t boxes; };
  // Each case gives the typed name, the replies queued for message boxes, whether OK closes the
  // dialog, and how many boxes appear.
  const Case cases[] = {
      {"base", {}, false, 1},           // a reference profile, in any case: refused, dialog open
      {"../x", {}, false, 1},           // not a name
      {"Mien", {ui::mrNo}, false, 1},   // exists: No keeps the dialog
      {"Mien", {ui::mrYes}, true, 1},   // Yes replaces
      {"Nouveau", {}, true, 0},         // new: closes at once
  };
  for (const Case& c : cases) {
    FSink.Requests.clear();
    for (int a : c.answers) FSink.Answer(a);
    TProfilSaveDlg dlg(nullptr, QString());
    // The name combo lists the reference profile Base from the program folder.
    EXPECT_TRUE(dlg.ebNom()->findText("Base") >= 0);
    dlg.ebNom()->setEditText(QString::fromLatin1(c.typed));
    dlg.btOkClick();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.closes) << c.typed;
    EXPECT_EQ(FSink.Requests.size(), c.boxes) << c.typed;
    EXPECT_EQ(dlg.ebNom()->currentText(), QString::fromLatin1(c.typed)); // the name stays typed
  }
  ini::SetProgramFolder(savedProgram);
}

// Two companies: a year chosen in a column takes that column from the other company; the same year
// twice in one company warns; OK needs 1 to 3 years; scale and currency follow their combos.
TEST_F(StylesFormTest, YearSelectionDialog) {
  // Two companies, each offering <Aucun>, <Effacer> and two year entries.
  imports::TYearSelection selection;
  for (const char* name : {"ACME", "Bidule"}) {
    imports::TCompanyFrame f;
    f.Name = QString::fromLatin1(name);
    f.Items = {{"<Aucun>", 0}, {"<Effacer>", 0}, {"31/12/2022 (12 mois)", 8}, {"31/12/2023 (12 mois)", 9}};
    selection.Frames() << f;
  }
  imports::forms::TSelectTrevix dlg(selection);
  // Column 3 of the first company is shown and column 4 hidden.
  EXPECT_TRUE(dlg.YearCombo(0, 3)->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.YearCombo(0, 4)->isVisibleTo(&dlg));
  dlg.Button1Click(); // no year
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("Vous devez sélectionner de 1 à 3 exercices"));
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  // Choosing a year in column 2 of the second company resets the first company's column 2 to index
  // 0, <Aucun>.
  dlg.YearCombo(0, 2)->setCurrentIndex(2);
  dlg.YearCombo(1, 2)->setCurrentIndex(3);
  EXPECT_EQ(dlg.YearCombo(0, 2)->currentIndex(), 0); // column 2 now comes from the second company
  dlg.YearCombo(1, 1)->setCurrentIndex(3);            // the same year twice in one company
  ASSERT_EQ(FSink.Requests.size(), 2u);
  // The warning names column 2, where the second company already holds that year.
  EXPECT_EQ(FSink.Requests[1].text, QStringLiteral("Cette année a déjà été sélectionnée dans la colonne : 2"));
  dlg.YearCombo(1, 1)->setCurrentIndex(1); // "<Effacer>"
  dlg.cbMulti(1)->setCurrentIndex(1);
  // With one year per company left after the clearing, OK accepts.
  dlg.Button1Click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  const QList<imports::TExercice> years = selection.CollectExercices();
  ASSERT_EQ(years.size(), 2);
  EXPECT_EQ(years[0].Choice, QStringLiteral("0"));
  EXPECT_EQ(years[0].Scale, 3);
  EXPECT_EQ(years[1].Choice, QStringLiteral("-1Y"));
  EXPECT_EQ(years[1].Name, QStringLiteral("Bidule"));
  imports::forms::TSelectPays countries;
  // Five countries are listed; OK with no row selected warns and keeps the dialog open, while a
  // selected row accepts.
  EXPECT_EQ(countries.ListePays()->count(), 5);
  countries.ListePays()->clearSelection();
  countries.ListePays()->setCurrentRow(-1);
  countries.OKClick();
  EXPECT_EQ(FSink.Requests.back().text, QStringLiteral("Vous devez sélectionner un pays!"));
  countries.ListePays()->setCurrentRow(2);
  countries.OKClick();
  EXPECT_EQ(countries.result(), QDialog::Accepted);
}

} // namespace tooldialogs
