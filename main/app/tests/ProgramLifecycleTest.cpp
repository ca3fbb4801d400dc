// The running program around its dossiers: an archive opened from outside or by an open request,
// a dossier read-only or held by another, the preferences, a new dossier and the history variant.
#include "main/app/tests/ProgramRun.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/shell/DossierState.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/settings/forms/PreferencesDlg.h"
#include "platform/archive/ZipArchive.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "shared/LanguageLibrary.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageSetting.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSpinBox>
#include <QTimer>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;
using namespace zelvane::dossier::test;

namespace {

// The text runs a widget draws, read from the paint engine's calls: what the user reads on it.
class TDrawnText : public QPaintDevice {
public:
  explicit TDrawnText(QSize size) : FSize(size), FEngine(this) {}
  QPaintEngine* paintEngine() const override { return &FEngine; }
  QString Text() const { return FText; }

protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
    case PdmWidth: return FSize.width();
    case PdmHeight: return FSize.height();
    case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 96;
    case PdmDepth: return 32;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return 0;
    }
  }

private:
  class TEngine : public QPaintEngine {
  public:
    explicit TEngine(TDrawnText* owner) : QPaintEngine(AllFeatures), FOwner(owner) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawTextItem(const QPointF&, const QTextItem& item) override { FOwner->FText += item.text(); }
    Type type() const override { return User; }

  private:
    TDrawnText* FOwner;
  };
  QSize FSize;
  QString FText;
  mutable TEngine FEngine;
};

// The save-as dialog once it shows: its start folder is kept and the dialog cancelled. The watch
// ends with its owner.
class TSaveAsWatch {
public:
  TSaveAsWatch() { Arm(FState, 1000); }
  ~TSaveAsWatch() { FState->Ended = true; }
  bool Shown() const { return FState->Shown; }
  QString Folder() const { return FState->Folder; }

private:
  struct TState {
    bool Shown = false, Ended = false;
    QString Folder;
  };
  static void Arm(std::shared_ptr<TState> state, int tries) {
    QTimer::singleShot(20, [state, tries] {
      if (state->Ended || state->Shown) return;
      if (auto* dialog = qobject_cast<TSaveAsDlg*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
        state->Shown = true;
        state->Folder = dialog->ebDirectory->text();
        dialog->btAnnuler->click();
      } else if (tries > 0) {
        Arm(state, tries - 1);
      }
    });
  }
  std::shared_ptr<TState> FState = std::make_shared<TState>();
};

TEST_F(ProgramLifecycle, AnArchiveOnTheCommandLineOpensItsFirstDossierAndOffersSaveAs) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  const QString good = ArchiveOfTheExample();
  ASSERT_TRUE(QFileInfo::exists(good));
  // The same dossier behind an entry that would leave the folder, and an archive without a dossier.
  const QString escaping = FDir.filePath(QStringLiteral("archives/Echappe.ztz"));
  const QString empty = FDir.filePath(QStringLiteral("archives/Vide.ztz"));
  QString error;
  // The program's own writer refuses such a name: Python's writes it.
  QProcess python;
  python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import sys, zipfile\n"
                                                                                  "with zipfile.ZipFile(sys.argv[1], 'w') as z: z.write(sys.argv[2], '../Echappe.zt7')"),
                                           escaping, QDir(kExampleFolder).filePath(kExample)});
  ASSERT_TRUE(python.waitForFinished(60000));
  ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
  QFile note(FDir.filePath(QStringLiteral("note.txt")));
  ASSERT_TRUE(note.open(QIODevice::WriteOnly));
  note.write("rien");
  note.close();
  ASSERT_TRUE(archive::TZipArchive::Create(empty, {{note.fileName(), QStringLiteral("note.txt")}}, error));

  struct TCase {
    QString Archive;
    bool Opens;
  } cases[] = {{escaping, false}, {empty, false}, {good, true}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Archive.toStdString());
    DossierState() = TDossierState{};
    FSink.Requests.clear();
    TSaveAsWatch saveAs;
    app::TZelvaneHistPrev main(QStringList{c.Archive});
    auto forms = InstallDossierFiles();
    ASSERT_TRUE(test::WaitForStartUp());
    if (c.Opens) WaitUntil([&] { return saveAs.Shown(); });
    else QApplication::processEvents();
    EXPECT_EQ(saveAs.Shown(), c.Opens);
    const QString opened = DossierState().CurrentDossierFile;
    if (c.Opens) {
      // The first dossier of the archive, unpacked into a folder of the user's own.
      EXPECT_EQ(QFileInfo(opened).fileName(), kExample);
      const QFileInfo folder(QFileInfo(opened).absolutePath());
      EXPECT_EQ(folder.absolutePath(), QDir(ini::UserDataFolder() + QStringLiteral("/temp")).absolutePath());
      EXPECT_EQ(folder.permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions{});
      EXPECT_EQ(test::ReadAll(opened), test::ReadAll(QDir(kExampleFolder).filePath(kExample)));
      EXPECT_FALSE(app::Zelvane().DossierName.isEmpty());
      // The save-as starts in the dossiers folder, not in the temporary one.
      EXPECT_EQ(QDir(saveAs.Folder()).absolutePath(), QDir(ini::DossiersFolder()).absolutePath());
    } else {
      EXPECT_TRUE(opened.isEmpty()) << opened.toStdString();
      ASSERT_FALSE(FSink.Requests.empty()) << "the failure is said";
      EXPECT_TRUE(FSink.Requests.back().text.contains(QFileInfo(c.Archive).fileName()) ||
                  FSink.Requests.back().text.contains(QStringLiteral("Echappe.zt7")))
          << FSink.Requests.back().text.toStdString();
      EXPECT_TRUE(TempFolders().isEmpty()) << "nothing is left of a refused archive: " << TempFolders().join(' ').toStdString();
    }
    if (saveAs.Shown()) QApplication::processEvents();
    for (auto& child : app::ChildForms()) delete child.data();
  }
}

TEST_F(ProgramLifecycle, AnArchiveSentByTheOpenRequestOpensInTheRunningProgram) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  const QString program = test::kProgramDir + QStringLiteral("/Zelvane7");
  if (!QFileInfo(program).isExecutable()) GTEST_SKIP() << "no program built";
  const QString archive = ArchiveOfTheExample();
  ASSERT_TRUE(QFileInfo::exists(archive));
  app::TZelvaneHistPrev main;
  auto forms = InstallDossierFiles();
  ASSERT_TRUE(test::WaitForStartUp());
  TSaveAsWatch saveAs;
  // The desktop's open: the program started with the request hands the file to this window.
  QProcess request;
  request.start(program, {QStringLiteral("--open-request"), archive});
  ASSERT_TRUE(request.waitForStarted());
  WaitUntil([&] { return request.state() == QProcess::NotRunning; });
  EXPECT_EQ(request.exitCode(), 0) << request.readAllStandardError().toStdString();
  WaitUntil([&] { return saveAs.Shown(); });
  EXPECT_TRUE(saveAs.Shown());
  EXPECT_EQ(QFileInfo(DossierState().CurrentDossierFile).fileName(), kExample);
  EXPECT_EQ(test::ReadAll(DossierState().CurrentDossierFile), test::ReadAll(QDir(kExampleFolder).filePath(kExample)));
  QApplication::processEvents();
}

// A dossier another program holds opens read-only: the title and the status bar say so, and its
// Ctrl+S says at once that it can be saved under another name only (declined: no save-as).
TEST_F(ProgramLifecycle, AReadOnlyDossierSaysSoInTheTitleAndAtItsSave) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  const QString own = FDir.filePath(QStringLiteral("Partagé.zt7"));
  QProcess other;
  ASSERT_NO_FATAL_FAILURE(CopyTheExample(own, &other));
  FreshDossierContext();
  app::TZelvaneHistPrev main(QStringList{own});
  auto forms = InstallDossierFiles();
  ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
  WaitUntil([&] { return main.windowTitle().contains(QStringLiteral("lecture seule")); });
  ASSERT_FALSE(DossierState().LockedBy.isEmpty()) << "opened read-only: " << DossierState().CurrentDossierFile.toStdString();
  EXPECT_TRUE(main.windowTitle().contains(QStringLiteral("lecture seule"))) << main.windowTitle().toStdString();
  EXPECT_TRUE(main.windowTitle().contains(app::Zelvane().DossierName)) << main.windowTitle().toStdString();
  EXPECT_TRUE(main.StatusPanelText(0).contains(QStringLiteral("lecture seule"))) << main.StatusPanelText(0).toStdString();
  // The identity card's Ok writes the dossier's name again: the status bar keeps the mark.
  app::Zelvane().SetDossierName(app::Zelvane().DossierName);
  EXPECT_TRUE(main.StatusPanelText(0).contains(QStringLiteral("lecture seule"))) << main.StatusPanelText(0).toStdString();
  // A full status bar narrows the panel: the name gives way, the mark stays whole.
  auto* panel = main.findChild<QLabel*>(QStringLiteral("StatusPanel0"));
  ASSERT_TRUE(panel);
  QFont bold = panel->font();
  bold.setBold(true);
  panel->resize(panel->fontMetrics().horizontalAdvance(QStringLiteral(" Dossier : ")) +
                    QFontMetrics(bold).horizontalAdvance(QStringLiteral("Pa (lecture seule)")) + 2 * panel->frameWidth() + 4,
                panel->height());
  TDrawnText drawn(panel->size());
  panel->render(&drawn);
  EXPECT_TRUE(drawn.Text().endsWith(QStringLiteral("(lecture seule)"))) << drawn.Text().toStdString();
  EXPECT_TRUE(drawn.Text().contains(QStringLiteral("Dossier :"))) << drawn.Text().toStdString();

  app::Zelvane().SetModified(true);
  main.EnableMenuItems();
  QAction* save = main.Command(QStringLiteral("acSave"));
  ASSERT_TRUE(save && save->isEnabled());
  FSink.Requests.clear();
  FSink.Answer(ui::mrNo);
  TSaveAsWatch saveAs;
  save->trigger(); // the action of Ctrl+S
  QApplication::processEvents();
  ASSERT_FALSE(FSink.Requests.empty()) << "Ctrl+S says something";
  EXPECT_TRUE(FSink.Requests.front().text.contains(QStringLiteral("lecture seule"))) << FSink.Requests.front().text.toStdString();
  EXPECT_TRUE(FSink.Requests.front().text.contains(QStringLiteral("marie"))) << FSink.Requests.front().text.toStdString();
  EXPECT_EQ(FSink.Requests.size(), 1u) << "no question of replacing a file";
  EXPECT_FALSE(saveAs.Shown());
  other.kill();
  other.waitForFinished();
  for (auto& child : app::ChildForms()) delete child.data();
}

// The preferences' OK marks the dossier modified only when the line width changed; a dossier open
// read-only (held by another program) is asked about only when something changed. The French
// example opened under the German interface (kept German) is no exception.
TEST_F(ProgramLifecycle, ThePreferencesMarkTheDossierOnlyWhenItChanged) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  struct TCase {
    const char* name;
    bool heldByAnother;
    int widthStep; // added to the width shown
    bool modified;
    bool asked;
    bool german = false;
  } cases[] = {
      {"OK untouched", false, 0, false, false},
      {"width changed", false, 1, true, true},
      {"read-only, OK untouched", true, 0, false, false},
      {"read-only, width changed", true, 1, true, true},
      {"German interface, OK untouched", false, 0, false, false, true},
      {"German interface, width changed", false, 1, true, true, true},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString own = FDir.filePath(QStringLiteral("Préférences%1.zt7").arg(++n));
    QProcess other;
    ASSERT_NO_FATAL_FAILURE(CopyTheExample(own, c.heldByAnother ? &other : nullptr));
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.german ? 3 : 1));
    shared::WriteLanguageSetting(c.german ? 3 : 1);
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), !c.german);
    FreshDossierContext();
    app::TZelvaneHistPrev main(QStringList{own});
    auto forms = InstallDossierFiles();
    ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
    const auto opened = [&] { return c.heldByAnother ? !DossierState().LockedBy.isEmpty() : DossierState().CurrentDossierFile == own; };
    WaitUntil(opened);
    ASSERT_TRUE(opened());
    ASSERT_EQ(DossierState().OpenReadOnly(), c.heldByAnother);
    for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    app::Zelvane().Modified = false;
    // The preferences through the menu: the width moved or not, then OK.
    int shown = 0;
    app::SetShellDialogHook([&](const QString& className) {
      if (className != QLatin1String("TPreferencesDlg")) return int(ui::mrCancel);
      ++shown;
      settings::forms::TPreferencesDlg dialog;
      auto* width = static_cast<QSpinBox*>(dialog.Control("Edit1"));
      width->setValue(width->value() == width->maximum() ? width->value() - c.widthStep : width->value() + c.widthStep);
      dialog.btOkClick();
      return int(ui::mrOk);
    });
    main.RunCommand(QStringLiteral("MenuPreferences"));
    app::SetShellDialogHook(nullptr);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(app::Zelvane().Modified, c.modified);
    const QString question = app::SaveQuestionText(app::Zelvane().DossierName);
    FSink.Requests.clear();
    FSink.Answer(ui::mrOk); // the exit confirmation
    if (c.asked) FSink.Answer(ui::mrNo);
    main.close();
    QApplication::processEvents();
    const bool asked = std::any_of(FSink.Requests.begin(), FSink.Requests.end(), [&](const auto& r) { return r.text == question; });
    EXPECT_EQ(asked, c.asked);
    EXPECT_FALSE(main.isVisible());
    if (c.german) EXPECT_EQ(shared::LanguageIndex(), 3) << "the interface stayed German";
    for (auto& child : app::ChildForms()) delete child.data();
    if (c.heldByAnother) {
      other.kill();
      other.waitForFinished();
    }
  }
  shared::LoadLanguageLibrary(1);
}

// A dossier just created (and saved at its creation) is left without a question when nothing
// changed since; one change and the question comes back.
TEST_F(ProgramLifecycle, ANewDossierLeftUnchangedEndsWithoutTheSaveQuestion) {
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed" : "unchanged");
    FreshDossierContext();
    app::TZelvaneHistPrev main;
    auto forms = InstallDossierFiles();
    main.show();
    ASSERT_TRUE(test::WaitForStartUp());
    TNewDossierChoices c;
    c.History = true;
    c.Forecast = true;
    c.Directory = FDir.filePath(changed ? QStringLiteral("changed") : QStringLiteral("unchanged"));
    QDir().mkpath(c.Directory);
    c.Name = QStringLiteral("Menuiserie Orlan");
    ASSERT_TRUE(CreateNewDossier(c));
    ASSERT_TRUE(QFileInfo::exists(DossierFilePath(c.Directory, c.Name)));
    // What the program does after a creation (the loaded message, the windows' refit) runs out.
    for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(DossierState().Modified);
    if (changed) app::Zelvane().SetModified(true);
    const QString question = app::SaveQuestionText(app::Zelvane().DossierName);
    FSink.Requests.clear();
    FSink.Answer(ui::mrOk); // the exit confirmation
    if (changed) FSink.Answer(ui::mrNo);
    main.close();
    QApplication::processEvents();
    const auto asked = std::count_if(FSink.Requests.begin(), FSink.Requests.end(), [&](const auto& r) { return r.text == question; });
    EXPECT_EQ(asked, changed ? 1 : 0) << question.toStdString();
    EXPECT_FALSE(main.isVisible());
    for (auto& child : app::ChildForms()) delete child.data();
  }
}

// A simplified dossier asked for while a normal one is open: the switch is asked first, in the
// interface's language; "Annuler" creates nothing and leaves the open dossier as it was.
TEST_F(ProgramLifecycle, AnotherHistoryVariantIsAskedFirstAndAnnulerCreatesNothing) {
  FreshDossierContext();
  app::TZelvaneHistPrev main;
  auto forms = InstallDossierFiles();
  main.show();
  ASSERT_TRUE(test::WaitForStartUp());
  TNewDossierChoices normal;
  normal.History = normal.Forecast = true;
  normal.Directory = FDir.filePath(QStringLiteral("dossiers"));
  QDir().mkpath(normal.Directory);
  normal.Name = QStringLiteral("Menuiserie Orlan");
  ASSERT_TRUE(CreateNewDossier(normal));
  for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(shared::Modules().NormalHistory);
  const QString openFile = DossierState().CurrentDossierFile;
  const QString openName = app::Zelvane().DossierName;
  struct TCase {
    int Language;
    const char* Question;
  } cases[] = {{1, "Vous allez basculer de Historique normal vers Historique simplifié."}, {3, "Sie wechseln von der normalen Historie zur vereinfachten Historie."}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TNewDossierChoices simplified = normal;
    simplified.NormalHistory = false;
    simplified.Name = QStringLiteral("Boulangerie Vestre %1").arg(c.Language);
    FSink.Requests.clear();
    FSink.Answer(ui::mrCancel);
    EXPECT_FALSE(CreateNewDossier(simplified));
    ASSERT_EQ(FSink.Requests.size(), 1u);
    EXPECT_TRUE(FSink.Requests.front().text.startsWith(QString::fromUtf8(c.Question))) << FSink.Requests.front().text.toStdString();
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(QFileInfo::exists(DossierFilePath(simplified.Directory, simplified.Name)));
    EXPECT_TRUE(shared::Modules().NormalHistory);
    EXPECT_EQ(DossierState().CurrentDossierFile, openFile);
    EXPECT_EQ(app::Zelvane().DossierName, openName);
  }
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  // "OK": the simplified dossier is made and saved.
  TNewDossierChoices simplified = normal;
  simplified.NormalHistory = false;
  simplified.Name = QStringLiteral("Boulangerie Vestre");
  FSink.Requests.clear();
  FSink.Answer(ui::mrOk);
  EXPECT_TRUE(CreateNewDossier(simplified));
  EXPECT_EQ(FSink.Requests.size(), 1u);
  EXPECT_TRUE(QFileInfo::exists(DossierFilePath(simplified.Directory, simplified.Name)));
  EXPECT_FALSE(shared::Modules().NormalHistory);
  for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  app::Zelvane().SetModified(false);
  FSink.Answer(ui::mrOk);
  main.close();
  for (auto& child : app::ChildForms()) delete child.data();
}

// Préférences › Evaluation names its group and each of its three radio buttons from the valuation
// book, in the label language: French, then German.
TEST_F(ProgramLifecycle, ThePreferencesValuationTabLabelsItsChoices) {
  app::InitDossierContext();
  shared::Modules().ValuationModule = true;
  ASSERT_TRUE(app::OpenModelBook(shared::biValuation));
  const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation);
  const int langues = shared::FindSheetIndexNoCase(valuation.get(), QStringLiteral("Langues"));
  ASSERT_GT(langues, 0);
  for (const int column : {2, 5}) { // the French texts, then the German ones put in their place
    SCOPED_TRACE(column);
    if (column != 2)
      for (int r = 1; r <= valuation->LastRow(); ++r) valuation->SetText(langues, r, 2, valuation->Text(langues, r, column));
    settings::forms::TPreferencesDlg dialog;
    QWidget* tab = dialog.findChild<QWidget*>(QStringLiteral("tsEval"));
    ASSERT_TRUE(tab);
    EXPECT_GE(dialog.pcDossier()->indexOf(tab), 0) << "the tab is offered";
    QSet<QString> texts;
    for (const char* name : {"RadioButton1", "RadioButton2", "RadioButton3"}) {
      const auto* radio = dialog.findChild<QRadioButton*>(QString::fromLatin1(name));
      ASSERT_TRUE(radio) << name;
      EXPECT_FALSE(radio->text().trimmed().isEmpty()) << name;
      texts.insert(radio->text());
    }
    EXPECT_EQ(texts.size(), 3) << "three different choices";
    const auto* group = dialog.findChild<QLabel*>(QStringLiteral("Label4"));
    ASSERT_TRUE(group);
    EXPECT_FALSE(group->text().isEmpty());
    if (column != 2) {
      EXPECT_TRUE(texts.contains(QStringLiteral("Kein Hinweis"))) << QStringList(texts.values()).join('|').toStdString();
    }
  }
  // The box that makes the choice the default, and its hint, follow the interface's language.
  for (const auto& [language, caption] : {std::pair{3, "Standard"}, std::pair{1, "Par défaut"}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    settings::forms::TPreferencesDlg dialog;
    const auto* box = dialog.findChild<QCheckBox*>(QStringLiteral("CheckBox8"));
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text(), QString::fromUtf8(caption));
    EXPECT_EQ(box->toolTip().contains(QStringLiteral("dossiers")), language == 1) << box->toolTip().toStdString();
  }
}


// An archive opened while the user data folder cannot hold its temporary folder: the message names
// the folder, in the interface's language.
TEST_F(ProgramLifecycle, AnArchiveWithoutItsTemporaryFolderSaysSoInTheLanguage) {
  app::TZelvaneHistPrev main;
  ASSERT_TRUE(test::WaitForStartUp());
  const QByteArray data = qgetenv("XDG_DATA_HOME");
  QFile blocker(FDir.filePath(QStringLiteral("not-a-folder")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
  for (const auto& [language, words] : {std::pair{3, "kann nicht angelegt werden"}, std::pair{1, "Impossible de créer le répertoire "}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    FSink.Requests.clear();
    main.OpenArchive(FDir.filePath(QStringLiteral("missing.ztz")));
    ASSERT_EQ(FSink.Requests.size(), 1u);
    EXPECT_TRUE(FSink.Requests[0].text.contains(QString::fromUtf8(words))) << FSink.Requests[0].text.toStdString();
    EXPECT_TRUE(FSink.Requests[0].text.contains(blocker.fileName())) << FSink.Requests[0].text.toStdString();
  }
  qputenv("XDG_DATA_HOME", data);
  for (auto& child : app::ChildForms()) delete child.data();
}


} // namespace

// The start window cancelled, no dossier open: the annual tables, whose book is open without the
// history's nor the forecast's, show no error value in a cell they show.
TEST_F(ProgramLifecycle, NoDossierOpenLeavesNoErrorValueInTheAnnualTables) {
  FreshDossierContext();
  app::TZelvaneHistPrev main;
  auto forms = InstallDossierFiles();
  main.show();
  ASSERT_TRUE(test::WaitForStartUp());
  for (int i = 0; i < 50; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_TRUE(DossierState().CurrentDossierFile.isEmpty());
  ASSERT_FALSE(shared::GetBookByIndex(shared::biHistory));
  const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
  ASSERT_TRUE(annual);
  annual->SetSheet(1);
  QStringList errors;
  for (int r = 1; r <= annual->SheetObject(1).LastRow(); ++r)
    for (int c = 1; c <= annual->MaxCol(); ++c)
      if (!annual->RowHidden(r) && !annual->ColHidden(c) && std::abs(annual->Type(1, r, c)) == sheet::ctError)
        errors << QStringLiteral("row %1 column %2: %3 (%4)").arg(r).arg(c).arg(annual->Text(1, r, c), annual->Text(1, r, 1));
  EXPECT_EQ(errors.join(u'\n').toStdString(), "");
  for (auto& child : app::ChildForms()) delete child.data();
}
