#include "main/settings/forms/AProposDlg.h"
#include "main/settings/forms/ControleAnomalieForm.h"
#include "main/settings/forms/DebugCalcul.h"
#include "main/dossier/forms/DemosZ7.h"
#include "main/settings/forms/StylesForm.h"
#include "main/settings/forms/MRUMenu.h"
#include "main/imports/forms/SelectTrevix.h"
#include "main/settings/forms/ChangementStyleDlg.h"
#include "main/settings/forms/ProfilSaveDlg.h"
#include "main/settings/DisplayProfiles.h"
#include "platform/ini/Folders.h"
#include "main/settings/forms/TraductionDlg.h"
#include "main/settings/forms/LibelleEntierDlg.h"
#include "main/settings/forms/ParametresGenerauxDlg.h"
#include "main/settings/forms/ParametresAdministrateurDlg.h"
#include "main/settings/forms/PasswordDlg.h"
#include "main/settings/forms/PreferencesDlg.h"
#include "main/settings/forms/ToolDialogs.h"

#include "main/shell/workbook/CalcLog.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainCommands.h"
#include "main/shell/tests/NullMainWindow.h"
#include "platform/sheet/view/BookView.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "main/shell/ShellFlags.h"
#include "main/settings/AdminPassword.h"
#include "main/settings/Preferences.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/StyleModels.h"
#include "main/settings/forms/StyleHost.h"
#include "main/settings/tests/FakeTitlesHost.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace zelvane;
using namespace zelvane::settings::forms;
using zelvane::ini::TIniFile;

namespace {

// Records the language columns copied; the current row's label names the last one.
struct TFakeLanguages : settings::ILabelLanguageHost {
  QList<int> Copies;
  int LanguageIndex() override { return shared::LanguageIndex(); }
  void ReloadInterface() override {}
  void CopyLanguageColumn(int index) override { Copies << index; }
  void RecalcCurrent() override {}
  QString CurrentRowLabel() override { return QStringLiteral("label %1").arg(Copies.isEmpty() ? 0 : Copies.last()); }
};

class ToolDialogsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tool_dialogs";
    static char* argv[] = {name};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    app::ShellFlags() = app::TShellFlags{};
  }
  QTemporaryDir FConfig;
};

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

// The style editor with scripted input boxes and answers: the name rules, "Standard" kept, the last
// model recreating "Standard", Cancel restoring the INI byte for byte, OK making the choice current.
class StylesFormTest : public ToolDialogsTest {
protected:
  void SetUp() override {
    ToolDialogsTest::SetUp();
    settings::SetColourDepth(24);
    FScope = std::make_unique<ui::TMessageSinkScope>(FSink);
  }
  void TearDown() override { settings::SetColourDepth(std::nullopt); }
  QByteArray Ini() const {
    QFile f(FConfig.filePath("zelvane7.ini"));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  static QStringList Listed(const QListWidget* list) {
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    return names;
  }
  static QStringList Listed(const TStylesForm& form) { return Listed(form.lbModeles()); }
  static void Type(TStylesForm& form, const QString& text) {
    form.SetInput([text](const QString&, const QString&, const QString&) { return std::optional<QString>(text); });
  }
  ui::TScriptedMessageSink FSink;
  std::unique_ptr<ui::TMessageSinkScope> FScope;
};

TEST_F(StylesFormTest, NamesStandardAndTheLastModel) {
  TStylesForm form;
  EXPECT_EQ(Listed(form), QStringList{"Standard"}); // nothing offered: "Standard" created
  EXPECT_TRUE(settings::TStyleModels().Read("Standard").Style[5][0]); // subtitles bold
  EXPECT_FALSE(form.Button("btSupprimer")->isEnabled());
  struct Case { const char* typed; const char* warning; };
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
  Type(form, "  Bleu  ");
  form.btNouveauClick();
  EXPECT_EQ(Listed(form), (QStringList{"Standard", "Bleu"}));
  EXPECT_TRUE(form.Button("btSupprimer")->isEnabled());
  Type(form, "Bleu"); // renaming to its own name
  FSink.Requests.clear();
  form.btRenommerClick();
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("Modèle déja existant"));
  Type(form, "Vert");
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
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR));
  struct Case { int language; const char* title; };
  for (const Case c : {Case{1, "Copie du modèle: Standard"}, Case{3, "Kopie der Vorlage: Standard"}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.language)) << c.language;
    TStylesForm form;
    QString title;
    form.SetInput([&title](const QString& caption, const QString&, const QString&) {
      title = caption;
      return std::optional<QString>();
    });
    form.btCopierClick();
    EXPECT_EQ(title.toStdString(), c.title);
  }
  shared::FreeLanguageLibrary();
  ini::SetProgramFolder(savedProgram);
}

TEST_F(StylesFormTest, CancelPutsTheIniBackByteForByte) {
  {
    QFile f(FConfig.filePath("zelvane7.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("; mine\r\n[Modeles]\r\nstandard=8\r\n[Affichage]\r\nModèle=standard\r\n[Params]\r\nSeuilAnomalie=2\r\n");
  }
  const QByteArray before = Ini();
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(QStringLiteral(ZELVANE_PROGRAM_DIR)); // the shipped preview book
  TStylesForm form;
  ini::SetProgramFolder(savedProgram);
  ASSERT_GE(form.Preview()->NumSheets(), 1);
  EXPECT_EQ(Listed(form), QStringList{"standard"});
  EXPECT_TRUE(form.Button("btSupprimer")->isEnabled()); // only exactly "Standard" is kept
  Type(form, "Neuf");
  form.btNouveauClick();
  form.lbNiveauTitre()->setCurrentRow(2);
  form.cbTaille()->setCurrentText("22");
  form.cbTailleChange();
  form.SetColourPick([](const QColor&) { return std::optional<QColor>(QColor(10, 20, 30)); });
  form.btCouleursClick();
  EXPECT_EQ(settings::TStyleModels().Read("Neuf").Size[2], 22);
  EXPECT_EQ(settings::TStyleModels().Read("Neuf").Palette[2], 0x1E140Au);
  EXPECT_GE(form.Preview()->RowHeight(11), 22 * 20 * 5 / 4); // title 2 of the preview grows with its size
  form.findChild<QToolButton*>("btItalique")->click();
  EXPECT_TRUE(settings::TStyleModels().Read("Neuf").Style[2][1]);
  EXPECT_TRUE(form.Preview()->CellFormat(1, 11, 1).Font.Italic);
  EXPECT_NE(Ini(), before);
  form.btAnnulerClick();
  EXPECT_EQ(Ini(), before);
  EXPECT_FALSE(QFile::exists(FConfig.filePath("VostrelTmp")));
}

TEST_F(StylesFormTest, DeletingTheLastModelRecreatesStandard) {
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
  form.btOkClick();
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(settings::TStyleModels().Current(), QStringLiteral("Sobre"));
  EXPECT_FALSE(QFile::exists(FConfig.filePath("VostrelTmp")));
  EXPECT_EQ(app::StyleEditor(), nullptr);
  EXPECT_EQ(settings::StyleApplication().Model(), settings::TStyleModels().Read("Sobre"));
}

TEST_F(StylesFormTest, StyleChoiceOffersTheModelsOfThisDepth) {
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
  app::SetInfoDlg(&progress);
  progress.Start(QStringLiteral("Chargement du dossier"), 1);
  progress.show();
  settings::SetColourDepth(16);
  settings::TStyleModels().Write("Seize", settings::TStyleModel::Defaults(), 16);
  bool progressShownDuringChoice = true;
  QTimer::singleShot(0, [&] {
    progressShownDuringChoice = progress.isVisible();
    if (auto* dialog = qobject_cast<TChangementStyleDlg*>(QApplication::activeModalWidget())) dialog->btOkClick();
  });
  EXPECT_EQ(ChooseStyleModel(QStringLiteral("Profond")), QStringLiteral("Seize"));
  EXPECT_FALSE(progressShownDuringChoice);
  EXPECT_TRUE(progress.isVisible()) << "the load goes on with its progress window";
  app::SetInfoDlg(nullptr);
}

TEST_F(StylesFormTest, ProfileNamesReferenceAndReplace) {
  QTemporaryDir program, data;
  const QString savedProgram = ini::ProgramFolder();
  ini::SetProgramFolder(program.path());
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  TIniFile(program.filePath("Base.z5p")).WriteString("DevelopperSimplifierDlg\\oxProfil", "Reference", "1");
  QDir().mkpath(settings::TDisplayProfiles::UserFolder());
  TIniFile(settings::TDisplayProfiles::UserFolder() + "/Mien.z5p").WriteString("DevelopperSimplifierDlg\\oxProfil", "Reference", "0");
  struct Case { const char* typed; std::vector<int> answers; bool closes; std::size_t boxes; };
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
  imports::TYearSelection selection;
  for (const char* name : {"ACME", "Bidule"}) {
    imports::TCompanyFrame f;
    f.Name = QString::fromLatin1(name);
    f.Items = {{"<Aucun>", 0}, {"<Effacer>", 0}, {"31/12/2022 (12 mois)", 8}, {"31/12/2023 (12 mois)", 9}};
    selection.Frames() << f;
  }
  imports::forms::TSelectTrevix dlg(selection);
  EXPECT_TRUE(dlg.YearCombo(0, 3)->isVisibleTo(&dlg));
  EXPECT_FALSE(dlg.YearCombo(0, 4)->isVisibleTo(&dlg));
  dlg.Button1Click(); // no year
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("Vous devez sélectionner de 1 à 3 exercices"));
  EXPECT_NE(dlg.result(), QDialog::Accepted);
  dlg.YearCombo(0, 2)->setCurrentIndex(2);
  dlg.YearCombo(1, 2)->setCurrentIndex(3);
  EXPECT_EQ(dlg.YearCombo(0, 2)->currentIndex(), 0); // column 2 now comes from the second company
  dlg.YearCombo(1, 1)->setCurrentIndex(3);            // the same year twice in one company
  ASSERT_EQ(FSink.Requests.size(), 2u);
  EXPECT_EQ(FSink.Requests[1].text, QStringLiteral("Cette année a déjà été sélectionnée dans la colonne : 2"));
  dlg.YearCombo(1, 1)->setCurrentIndex(1); // "<Effacer>"
  dlg.cbMulti(1)->setCurrentIndex(1);
  dlg.Button1Click();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  const QList<imports::TExercice> years = selection.CollectExercices();
  ASSERT_EQ(years.size(), 2);
  EXPECT_EQ(years[0].Choice, QStringLiteral("0"));
  EXPECT_EQ(years[0].Scale, 3);
  EXPECT_EQ(years[1].Choice, QStringLiteral("-1Y"));
  EXPECT_EQ(years[1].Name, QStringLiteral("Bidule"));
  imports::forms::TSelectPays countries;
  EXPECT_EQ(countries.ListePays()->count(), 5);
  countries.ListePays()->clearSelection();
  countries.ListePays()->setCurrentRow(-1);
  countries.OKClick();
  EXPECT_EQ(FSink.Requests.back().text, QStringLiteral("Vous devez sélectionner un pays!"));
  countries.ListePays()->setCurrentRow(2);
  countries.OKClick();
  EXPECT_EQ(countries.result(), QDialog::Accepted);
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

// A valuation window over a small book whose labels name their rows, made the current document of
// a main window that does nothing else. The book's own active cell stays on row 1.
class CurrentCellDialogs : public ToolDialogsTest {
protected:
  struct TMain : app::shelltest::TNullMainWindow {
    app::TMDIChildForm* Current = nullptr;
    app::TMDIChildForm* CurrentDocument() const override { return Current; }
  };
  void SetUp() override {
    ToolDialogsTest::SetUp();
    shared::ReleaseBooks();
    auto book = std::make_shared<sheet::TBook>();
    for (int r = 1; r <= 8; ++r) book->SetText(1, r, 1, QStringLiteral("libellé %1").arg(r));
    shared::Books()[shared::biValuation] = book;
    FWindow = std::make_unique<app::TMDIChildForm>(nullptr, false, shared::ckValuation);
    FMain.Current = FWindow.get();
    FBefore = app::MainWindow();
    app::SetMainWindow(&FMain);
    book->SetActiveCell(1, 1);
  }
  void TearDown() override {
    if (OpenTraductionDlg()) delete OpenTraductionDlg();
    app::SetMainWindow(FBefore);
    FWindow.reset();
    shared::ReleaseBooks();
  }
  void MoveTo(int row) { FWindow->F1Book()->SetActiveCell(row, 2); }
  TMain FMain;
  app::IMainWindow* FBefore = nullptr;
  std::unique_ptr<app::TMDIChildForm> FWindow;
};

TEST_F(CurrentCellDialogs, TheWholeLabelAndThePreviewReadTheMainViewsRow) {
  MoveTo(5);
  TLibelleEntierDlg whole;
  EXPECT_EQ(whole.mmLibelleEntier()->toPlainText(), QString::fromUtf8("libellé 5"));
  TShellLabelLanguageHost host;
  EXPECT_EQ(host.CurrentRowLabel(), QString::fromUtf8("libellé 5"));
  MoveTo(3);
  host.FollowCurrentCell();
  EXPECT_EQ(host.CurrentRowLabel(), QString::fromUtf8("libellé 3"));
  FMain.Current = nullptr;
  host.FollowCurrentCell();
  EXPECT_EQ(host.CurrentRowLabel(), QString()) << "no workbook window, no label";
}

// One translation dialog, modeless, kept until closed; while open it follows the active cell.
TEST_F(CurrentCellDialogs, TheTranslationDialogStaysOpenAndFollowsTheCell) {
  auto previewed = [] {
    QStringList labels;
    const QTreeWidget* tree = OpenTraductionDlg()->TreeView1();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) labels << tree->topLevelItem(i)->child(0)->text(0);
    return labels;
  };
  InstallToolDialogs();
  MoveTo(4);
  EXPECT_EQ(ShowToolDialog("TTraductionDlg"), ui::mrOk);
  TTraductionDlg* dialog = OpenTraductionDlg();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(previewed(), QStringList(3, QString::fromUtf8("libellé 4")));
  MoveTo(6);
  app::RefreshLabelDialog();
  EXPECT_EQ(previewed(), QStringList(3, QString::fromUtf8("libellé 6")));
  ShowToolDialog("TTraductionDlg");
  EXPECT_EQ(OpenTraductionDlg(), dialog) << "the open one is shown again";
  // Closed, it frees itself; the refresh then finds nothing.
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenTraductionDlg(), nullptr);
  app::RefreshLabelDialog();
}

TEST_F(ToolDialogsTest, DialogsByClassName) {
  dossier::InstallDemosZ7();
  for (const char* name : {"TPasswordDlg", "TAProposDlg", "TControleAnomalieForm", "TPreferencesDlg", "TParametresAdministrateurDlg",
                           "TDebugCalcul", "TParametresGenerauxDlg", "TLibelleEntierDlg", "TTraductionDlg", "TDemosZ7", "TStylesForm"})
    EXPECT_TRUE(HasToolDialog(QString::fromLatin1(name))) << name;
  EXPECT_FALSE(HasToolDialog("TInconnu"));
  EXPECT_EQ(ShowToolDialog("TInconnu"), ui::mrCancel);
}

} // namespace
