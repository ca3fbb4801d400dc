// The running program around its dossiers: an archive opened from outside, the Administration menu
// and the modes. The screen is 1366 pixels wide (the Administration menu needs more than 800).
#include "main/dossier/DossierCopy.h"
#include "main/dossier/DossierLock.h"
#include "main/dossier/DossierSave.h"
#include "main/dossier/NewDossier.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/LoadOptionsForm.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/imports/TrevixMode.h"
#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/MainCommands.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/window/WindowPlacement.h"
#include "main/settings/forms/PreferencesDlg.h"
#include "platform/ipc/tests/EndProcesses.h"
#include "platform/archive/ZipArchive.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <algorithm>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QLabel>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QSet>
#include <QSpinBox>
#include <QTabWidget>
#include <QLineEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <pugixml.hpp>
#include <cmath>
#include <functional>
#include <map>
#include <vector>
#include <memory>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

// Before the application object exists: the offscreen screen of the test's own size.
const bool kWideScreen = [] {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZELVANE_TEST_SOURCE_DIR "/tests/data/wide-screen.json");
  return true;
}();

// The open requests of this process and of the programs it starts go to this process alone, not to
// another program running on the machine (or in a test run beside this one).
QTemporaryDir& IpcFolder() {
  static QTemporaryDir dir;
  return dir;
}
const bool kOwnIpc = [] {
  qputenv("ZELVANE_IPC_DIR", QFile::encodeName(IpcFolder().filePath(QStringLiteral("ipc"))));
  return true;
}();

const QString kExampleFolder = test::kProgramDir + QStringLiteral("/Dossiers exemples");
const QString kExample = QStringLiteral("Ateliers Vellorin - liasse normale.zt7");

// The example copied to `own`; with a holder, that live process ("marie") holds its lock.
void CopyTheExample(const QString& own, QProcess* holder) {
  ASSERT_TRUE(QFile::copy(QDir(kExampleFolder).filePath(kExample), own));
  if (!holder) return;
  holder->start(QStringLiteral("sleep"), {QStringLiteral("60")});
  ASSERT_TRUE(holder->waitForStarted());
  ASSERT_TRUE(test::WriteLockOfAnother(own, QStringLiteral("marie"), holder->processId()));
}

// A dossier context as at start, the identity card not shown at each load.
void FreshDossierContext() {
  DossierState() = TDossierState{};
  shared::WriteIniBool(QStringLiteral("Preferences"), QStringLiteral("IdentiteOnLoad"), false);
  app::InitDossierContext();
}

void WaitUntil(const std::function<bool()>& done) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
}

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

class ProgramLifecycle : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kWideScreen);
    test::EnsureApplication();
    FHome = qgetenv("HOME");
    qputenv("HOME", FDir.filePath(QStringLiteral("home")).toLocal8Bit());
    test::StartMainWindowRun(FDir.path());
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupDialog"), false);
  }
  void TearDown() override {
    for (auto& child : app::ChildForms()) delete child.data();
    app::SetShellDialogHook(nullptr);
    // A program the test started (an open request that ran on as a program, the launcher it
    // started) ends with the test.
    ipc::testing::EndOtherProcessesWithWindows();
    test::EndMainWindowRun();
    qputenv("HOME", FHome);
  }
  // The example dossier archived by the program's own archive command.
  QString ArchiveOfTheExample() {
    TDossierCopy copy(TDossierCopy::Archive);
    copy.SourceFolder = kExampleFolder;
    copy.SelectedFile = kExample;
    copy.SetDestinationText(FDir.filePath(QStringLiteral("archives")));
    copy.Run();
    return FDir.filePath(QStringLiteral("archives/Ateliers Vellorin - liasse normale.ztz"));
  }
  // What the temporary folder of the user data folder holds.
  static QStringList TempFolders() {
    return QDir(ini::UserDataFolder() + QStringLiteral("/temp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }

  QTemporaryDir FDir;
  QByteArray FHome;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
};

// The main window shown, active, its start-up done.
void ShowStarted(app::TZelvaneHistPrev& main) {
  main.show();
  main.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
  ASSERT_TRUE(test::WaitForStartUp());
}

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
// read-only (held by another program) is asked about only when something changed.
TEST_F(ProgramLifecycle, ThePreferencesMarkTheDossierOnlyWhenItChanged) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  struct TCase {
    const char* name;
    bool heldByAnother;
    int widthStep; // added to the width shown
    bool modified;
    bool asked;
  } cases[] = {
      {"OK untouched", false, 0, false, false},
      {"width changed", false, 1, true, true},
      {"read-only, OK untouched", true, 0, false, false},
      {"read-only, width changed", true, 1, true, true},
  };
  int n = 0;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString own = FDir.filePath(QStringLiteral("Préférences%1.zt7").arg(++n));
    QProcess other;
    ASSERT_NO_FATAL_FAILURE(CopyTheExample(own, c.heldByAnother ? &other : nullptr));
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
    for (auto& child : app::ChildForms()) delete child.data();
    if (c.heldByAnother) {
      other.kill();
      other.waitForFinished();
    }
  }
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

TEST_F(ProgramLifecycle, AdministrationMenuFollowsTheMakerSiteAndEveryDossierLoad) {
  for (const bool maker : {false, true}) {
    SCOPED_TRACE(maker ? "maker's site" : "customer's site");
    shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), maker);
    app::InitDossierContext();
    ASSERT_EQ(app::ShellFlags().MakerSite, maker);
    QStringList asked;
    // The password dialog: the right password typed.
    app::SetShellDialogHook([&](const QString& className) {
      asked << className;
      app::ShellFlags().AdministratorMode = true;
      return int(ui::mrOk);
    });
    app::TZelvaneHistPrev main;
    auto forms = InstallDossierFiles();
    ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
    QApplication::processEvents(); // the default dossier's load, posted by the start-up
    ASSERT_GT(main.screen()->size().width(), 800);
    QAction* menu = main.Command(QStringLiteral("MenuAdministration"));
    ASSERT_TRUE(menu);
    // The parameter workbook's tab, on the tab strip the user clicks.
    auto administrationTab = [&] {
      QTabWidget* tabs = main.PageControl1();
      const int index = tabs->indexOf(tabs->findChild<QWidget*>(QStringLiteral("tsAdministration")));
      return index >= 0 && tabs->tabBar()->isTabVisible(index);
    };
    // The default dossier's load ends with the user mode.
    WaitUntil([&] { return menu->isVisible() == maker; });
    EXPECT_EQ(menu->isVisible(), maker);
    ASSERT_TRUE(app::ChildForms()[shared::ckParams]);
    EXPECT_FALSE(administrationTab()) << "user mode";

    QTest::keyClick(&main, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(asked.size(), maker ? 0 : 1) << "the password is asked outside the maker's site only";
    EXPECT_TRUE(menu->isVisible());
    if (maker) {
      const QWidget* popup = QApplication::activePopupWidget();
      EXPECT_EQ(popup ? popup->objectName() : QString(), QStringLiteral("MenuAdministration"));
    }
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    EXPECT_FALSE(administrationTab()) << "the password alone leaves the user mode";

    // The modes and their marks.
    QAction* developer = main.Command(QStringLiteral("mnModedeveloppeur"));
    QAction* user = main.Command(QStringLiteral("mnModeUtilisateur"));
    ASSERT_TRUE(developer && user);
    main.RunCommand(QStringLiteral("mnModedeveloppeur"));
    EXPECT_TRUE(app::ShellFlags().DeveloperMode);
    EXPECT_TRUE(developer->isChecked());
    EXPECT_FALSE(user->isChecked());
    EXPECT_TRUE(administrationTab()) << "developer mode";
    main.SelectKindTab(shared::ckParams);
    main.RunCommand(QStringLiteral("mnModeUtilisateur"));
    EXPECT_FALSE(app::ShellFlags().DeveloperMode);
    EXPECT_FALSE(developer->isChecked());
    EXPECT_TRUE(user->isChecked());
    EXPECT_FALSE(administrationTab()) << "back in user mode";
    EXPECT_NE(main.CurrentDocument(), app::ChildForms()[shared::ckParams].data()) << "the parameter sheets left the front";

    // A dossier load puts the administrator mode back to the switch, the menu with it.
    main.WMDossierLoaded(0, 0);
    EXPECT_EQ(app::ShellFlags().AdministratorMode, maker);
    EXPECT_EQ(menu->isVisible(), maker);
    EXPECT_FALSE(administrationTab()) << "after a load";

    // The report's tab on either site, in either mode; a click on it shows the report.
    for (const char* mode : {"mnModeUtilisateur", "mnModedeveloppeur"}) {
      main.RunCommand(QString::fromLatin1(mode));
      QTabWidget& tabs = *main.PageControl1();
      int report = -1;
      for (int i = 0; i < tabs.count(); ++i)
        if (tabs.widget(i)->objectName() == QLatin1String("tsRapport")) report = i;
      ASSERT_GE(report, 0);
      EXPECT_TRUE(tabs.isTabVisible(report)) << mode;
      QTest::mouseClick(tabs.tabBar(), Qt::LeftButton, {}, tabs.tabBar()->tabRect(report).center());
      EXPECT_EQ(tabs.currentIndex(), report) << mode;
    }
    main.RunCommand(QStringLiteral("mnModeUtilisateur"));
    for (auto& child : app::ChildForms()) delete child.data();
    app::SetShellDialogHook(nullptr);
  }
}

// The history cells a dossier file holds, its archived years left out.
int HistoryCells(const QString& file) {
  pugi::xml_document doc;
  if (!doc.load_file(QFile::encodeName(file).constData())) return -1;
  int cells = 0;
  const std::function<void(pugi::xml_node)> walk = [&](pugi::xml_node node) {
    for (pugi::xml_node child : node.children()) {
      if (child.type() != pugi::node_element || std::string_view(child.name()) == "Archives") continue;
      if (child.child("Valeur") || child.child("Formule")) ++cells;
      else walk(child);
    }
  };
  walk(doc.document_element().child("Historique"));
  return cells;
}

// At the maker's site the load reads the rows its options name; "Mode Client" turns the switch
// off for every load: the next open reads the whole history and its save keeps every cell.
TEST_F(ProgramLifecycle, ClientModeLoadsAndSavesTheWholeHistory) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  const QString own = FDir.filePath(kExample); // under its own name: the save renames nothing
  ASSERT_NO_FATAL_FAILURE(CopyTheExample(own, nullptr));
  QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
  const int whole = HistoryCells(own);
  ASSERT_GT(whole, 100);
  shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  FreshDossierContext();
  ASSERT_TRUE(app::ShellFlags().MakerSite);
  app::TZelvaneHistPrev main;
  auto forms = InstallDossierFiles();
  ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
  WaitUntil([&] { return main.StartUpComplete(); });
  // The rows 1 to 24 left from an earlier load; the options window answered at once.
  const dossier::TLoadOptions kept = dossier::LoadOptions();
  dossier::LoadOptions().FirstRow = 1;
  dossier::LoadOptions().LastRow = 24;
  int asked = 0;
  const std::function<void()> prompt = dossier::LoadOptionsPrompt();
  dossier::LoadOptionsPrompt() = [&] { ++asked; };
  // A question answered by its first button; a window left open is named and closed.
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  QStringList windows;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      windows << modal->objectName();
      modal->close();
    }
  });
  watch.start(200);
  app::Zelvane().SetModified(false);
  ASSERT_TRUE(DossierServices().OpenDossier(own, true));
  EXPECT_EQ(asked, 1);
  QAction* client = main.Command(QStringLiteral("ModeClient1"));
  ASSERT_TRUE(client);
  ASSERT_FALSE(client->isChecked());
  client->trigger();
  EXPECT_FALSE(app::ShellFlags().MakerSite);
  app::Zelvane().SetModified(false);
  ASSERT_TRUE(DossierServices().OpenDossier(own, true));
  EXPECT_EQ(asked, 1) << "no options asked in client mode";
  // Saved under its file's name (the example's own name may differ): no rename asked.
  app::Zelvane().SetDossierName(QFileInfo(own).completeBaseName());
  app::Zelvane().SetModified(true);
  sink.Requests.clear();
  const bool saved = DossierServices().SaveCommand();
  QStringList questions;
  for (const ui::TMessageRequest& r : sink.Requests) questions << r.text;
  ASSERT_TRUE(saved) << questions.join(u'\n').toStdString();
  EXPECT_EQ(HistoryCells(own), whole);
  EXPECT_TRUE(windows.isEmpty()) << windows.join(u' ').toStdString();
  dossier::LoadOptionsPrompt() = prompt;
  dossier::LoadOptions() = kept;
  for (auto& child : app::ChildForms()) delete child.data();
}

// Every value of the dossier's books, sheet by sheet.
std::vector<sheet::TValue> AllValues() {
  std::vector<sheet::TValue> values;
  for (const shared::TBookRef& book : shared::Books()) {
    if (!book) continue;
    const int shown = book->Sheet();
    for (int s = 1; s <= book->NumSheets(); ++s) {
      book->SetSheet(s);
      const int rows = book->LastRow(), cols = book->LastCol();
      values.push_back(sheet::TValue::Number(double(rows) * 100000 + cols));
      for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= cols; ++c) values.push_back(book->Value(s, r, c));
    }
    book->SetSheet(shown);
  }
  return values;
}

// A dossier opened in the running program is recalculated once its steps are done (the load's
// own recalculations, then one for the loaded message: the user mode and the display mode ask for
// theirs and read nothing they compute), and each window's columns are fitted once, at that end.
// The example holds three scenarios but opens on the three-year plan: Prévisionnel › Choix
// Scénario ou Triennal... is offered, the way to its scenarios.
TEST_F(ProgramLifecycle, TheExampleOnItsThreeYearPlanOffersTheScenarioChoice) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  const QString own = FDir.filePath(QStringLiteral("Vellorin.zt7"));
  ASSERT_TRUE(QFile::copy(QDir(kExampleFolder).filePath(kExample), own));
  QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
  DossierState() = TDossierState{};
  app::InitDossierContext();
  app::TZelvaneHistPrev main;
  auto forms = InstallDossierFiles();
  ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
  WaitUntil([&] { return main.StartUpComplete(); });
  ASSERT_TRUE(DossierServices().OpenDossier(own, true));
  for (int i = 0; i < 6; ++i) QApplication::processEvents(QEventLoop::AllEvents);
  EXPECT_EQ(app::GetParamValue(QString::fromLatin1(app::param::kScenarioChoice)), QStringLiteral("0"));
  main.EnableMenuItems();
  QAction* choice = main.Command(QStringLiteral("MenuChoixScenario"));
  ASSERT_TRUE(choice);
  EXPECT_TRUE(choice->isEnabled());
  app::Zelvane().SetModified(false);
  for (auto& child : app::ChildForms()) delete child.data();
}

// The recalculation reaches a stable model within its passes, and a further one changes nothing.
TEST_F(ProgramLifecycle, AnOpenRecalculatesOnceAfterItsLoadAndFitsEachWindowOnce) {
  if (!QFileInfo::exists(QDir(kExampleFolder).filePath(kExample))) GTEST_SKIP() << "no example dossier built";
  const QString own = FDir.filePath(QStringLiteral("Vellorin.zt7"));
  ASSERT_TRUE(QFile::copy(QDir(kExampleFolder).filePath(kExample), own));
  QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
  DossierState() = TDossierState{};
  app::InitDossierContext();
  app::TZelvaneHistPrev main;
  auto forms = InstallDossierFiles();
  ASSERT_NO_FATAL_FAILURE(ShowStarted(main));
  WaitUntil([&] { return main.StartUpComplete(); });
  auto settle = [] {
    for (int i = 0; i < 6; ++i) {
      QCoreApplication::sendPostedEvents();
      QApplication::processEvents(QEventLoop::AllEvents);
    }
  };
  settle();
  for (int round = 0; round < 2; ++round) { // the first open makes the windows, the second finds them
    SCOPED_TRACE(round);
    std::map<const app::TMDIChildForm*, int> fitsBefore;
    for (const auto& child : app::ChildForms())
      if (child) fitsBefore[child.data()] = child->FitCount();
    const int runs = main.Recalculation().RunCount();
    app::Zelvane().SetModified(false);
    ASSERT_TRUE(DossierServices().OpenDossier(own, true));
    settle();
    ASSERT_EQ(QFileInfo(DossierState().CurrentDossierFile).fileName(), QStringLiteral("Vellorin.zt7"));
    // Before the data (the new windows' books), after the valuation's reset, and the loaded
    // message's, which serves the valuation's data too: three.
    EXPECT_EQ(main.Recalculation().RunCount() - runs, 3);
    EXPECT_TRUE(main.Recalculation().Stable());
    EXPECT_LE(main.Recalculation().PassCount(), 3);
    int windows = 0;
    for (const auto& child : app::ChildForms()) {
      if (!child || child->Kind() == shared::ckParams || child->Kind() == shared::ckPersonnel) continue;
      ++windows;
      const auto before = fitsBefore.find(child.data());
      EXPECT_EQ(child->FitCount() - (before == fitsBefore.end() ? 0 : before->second), 1) << "window kind " << child->Kind();
    }
    EXPECT_GE(windows, 5);
  }
  // The model is stable: one more recalculation moves no figure.
  const std::vector<sheet::TValue> values = AllValues();
  main.Recalculate();
  settle();
  const std::vector<sheet::TValue> again = AllValues();
  ASSERT_EQ(values.size(), again.size());
  std::size_t moved = 0;
  // The iterations of the valuation's circular formulas end within their tolerance: a further one
  // moves their last digits only.
  for (std::size_t i = 0; i < values.size(); ++i)
    if (!(values[i] == again[i]) &&
        !(values[i].IsNumber() && again[i].IsNumber() &&
          std::abs(values[i].AsNumber() - again[i].AsNumber()) <= 1e-9 * std::max(1.0, std::abs(values[i].AsNumber()))))
      ++moved;
  EXPECT_EQ(moved, 0u);
  EXPECT_GT(values.size(), 10000u);
  for (auto& child : app::ChildForms()) delete child.data();
}

TEST_F(ProgramLifecycle, DeveloperModeShowsThePresentationRowsOfTheVendorView) {
  shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  app::InitDossierContext();
  app::TZelvaneHistPrev main;
  ASSERT_TRUE(test::WaitForStartUp());
  ASSERT_TRUE(app::OpenModelBook(shared::biVendorView));
  const shared::TBookRef vendor = shared::GetBookByIndex(shared::biVendorView);
  ASSERT_TRUE(vendor);
  int sheet = 0;
  for (int s = 1; s <= vendor->NumSheets(); ++s)
    if (vendor->SheetName(s).compare(QStringLiteral("Présentation"), Qt::CaseInsensitive) == 0) sheet = s;
  ASSERT_GT(sheet, 0);
  imports::TTrevixMode::HidePresentationRows(*vendor);
  auto hidden = [&] {
    const int keep = vendor->Sheet();
    vendor->SetSheet(sheet);
    int count = 0;
    for (int r = 5; r <= vendor->LastRow(); ++r) count += vendor->RowHidden(r) ? 1 : 0;
    vendor->SetSheet(keep);
    return count;
  };
  ASSERT_GT(hidden(), 0) << "the model has rows without a figure";
  main.RunCommand(QStringLiteral("mnModedeveloppeur"));
  EXPECT_EQ(hidden(), 0);
}

} // namespace

namespace {

// The settings read when the window is made: the VELTRIS item and the translation alerts' mark.
TEST_F(ProgramLifecycle, ItemsFollowTheirSettingsFromTheStart) {
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("Veltris"), on);
    shared::WriteIniBool(QStringLiteral("Administrateur"), QStringLiteral("AlertesTraduction"), on);
    app::InitDossierContext();
    app::TZelvaneHistPrev main;
    QAction* veltris = main.Command(QStringLiteral("menuVELTRIS"));
    QAction* alerts = main.Command(QStringLiteral("Afficherlesalertestraduction1"));
    ASSERT_TRUE(veltris && alerts);
    EXPECT_EQ(veltris->isVisible(), on);
    EXPECT_EQ(alerts->isChecked(), on);
    ASSERT_TRUE(test::WaitForStartUp());
    for (auto& child : app::ChildForms()) delete child.data();
  }
}

// "Charger une vue sauvegardée" lists the saved views (".ztv", any case) of the program folder, by
// name; without any the item is greyed.
TEST_F(ProgramLifecycle, SavedViewsAreListedFromTheProgramFolder) {
  // The built program folder, seen through links, with views beside it.
  const QString folder = FDir.filePath(QStringLiteral("programme"));
  ASSERT_TRUE(QDir().mkpath(folder));
  for (const QString& entry : QDir(test::kProgramDir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
    ASSERT_TRUE(QFile::link(QDir(test::kProgramDir).filePath(entry), QDir(folder).filePath(entry)));
  for (const char* name : {"Vue détaillée.ztv", "bilan.ZTV", "notes.txt"}) {
    QFile f(QDir(folder).filePath(QString::fromUtf8(name)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QDir().mkpath(QDir(folder).filePath(QStringLiteral("dossier.ztv"))));
  const struct {
    QString Folder;
    QStringList Items;
  } cases[] = {{folder, {QStringLiteral("bilan.ZTV"), QStringLiteral("Vue détaillée.ztv")}}, {test::kProgramDir, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Folder.toStdString());
    ini::SetProgramFolder(c.Folder);
    app::TZelvaneHistPrev main;
    ASSERT_TRUE(test::WaitForStartUp());
    auto* options = main.findChild<QMenu*>(QStringLiteral("MenuOptions"));
    auto* views = main.findChild<QMenu*>(QStringLiteral("Chargerunvuesauvegarde1"));
    ASSERT_TRUE(options && views);
    EXPECT_TRUE(options->actions().contains(views->menuAction()));
    EXPECT_EQ(views->title(), QStringLiteral("Charger une vue sauvegardée"));
    QStringList items;
    for (QAction* a : views->actions()) items << a->text();
    EXPECT_EQ(items, c.Items);
    EXPECT_EQ(views->menuAction()->isEnabled(), !c.Items.isEmpty());
    if (!items.isEmpty()) {
      FSink.Requests.clear();
      views->actions().first()->trigger();
      ASSERT_EQ(FSink.Requests.size(), 1u);
      EXPECT_TRUE(FSink.Requests[0].text.contains(QStringLiteral("bilan.ZTV")));
    }
    for (auto& child : app::ChildForms()) delete child.data();
  }
}

// The main window comes back as the user left it: maximised stays maximised, a normal window keeps
// its size and place, and a kept size larger than the screen comes back inside its free area.
TEST_F(ProgramLifecycle, TheMainWindowComesBackAsItWasLeft) {
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  const auto quit = [&](app::TZelvaneHistPrev& main) {
    FSink.Answer(ui::mrOk); // the exit confirmation
    main.close();
    QApplication::processEvents();
    EXPECT_FALSE(main.isVisible());
  };
  const auto start = [&](app::TZelvaneHistPrev& main) {
    main.RestorePlacement();
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_TRUE(test::WaitForStartUp());
  };
  {
    SCOPED_TRACE("first start");
    app::TZelvaneHistPrev main;
    start(main);
    EXPECT_TRUE(main.isMaximized());
    main.showNormal();
    main.setGeometry(QRect(60, 70, 900, 560));
    QApplication::processEvents();
    quit(main);
  }
  {
    SCOPED_TRACE("left normal");
    app::TZelvaneHistPrev main;
    start(main);
    EXPECT_FALSE(main.isMaximized());
    EXPECT_EQ(main.geometry(), QRect(60, 70, 900, 560));
    main.showMaximized();
    WaitUntil([&] { return main.isMaximized(); });
    EXPECT_TRUE(main.isMaximized());
    quit(main);
  }
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("Params"), QStringLiteral("WindowState"), QString()), QStringLiteral("2"));
  {
    SCOPED_TRACE("left maximised");
    app::TZelvaneHistPrev main;
    start(main);
    EXPECT_TRUE(main.isMaximized());
    EXPECT_TRUE(area.contains(main.frameGeometry()));
    main.showNormal();
    QApplication::processEvents();
    EXPECT_EQ(main.geometry().size(), QSize(900, 560)); // the normal size is kept under the maximised one
    quit(main);
  }
  // Kept on a larger screen, or moved off this one.
  const struct {
    int Left, Top, Width, Height;
  } kept[] = {{0, 0, 2560, 1400}, {-3000, 40, 800, 500}, {1300, 700, 1024, 700}};
  for (const auto& k : kept) {
    SCOPED_TRACE(QStringLiteral("%1,%2 %3x%4").arg(k.Left).arg(k.Top).arg(k.Width).arg(k.Height).toStdString());
    app::WriteWindowPlacement({QRect(k.Left, k.Top, k.Width, k.Height), false});
    app::TZelvaneHistPrev main;
    start(main);
    EXPECT_FALSE(main.isMaximized());
    EXPECT_TRUE(area.contains(main.frameGeometry())) << main.frameGeometry().width() << "x" << main.frameGeometry().height();
    EXPECT_TRUE(area.contains(main.geometry()));
    // No larger than it was left, and no smaller than what fits.
    EXPECT_LE(main.width(), k.Width);
    EXPECT_GE(main.width(), std::min(k.Width, area.width() - 2 * app::kTypicalFrame.left()));
    quit(main);
  }
  for (auto& child : app::ChildForms()) delete child.data();
}

// The start window's recent list explains a model dossier one row below it, in the interface's
// language; another dossier's row shows its name.
TEST_F(ProgramLifecycle, TheStartWindowExplainsTheModelDossiers) {
  const QString model = test::kProgramDir + QStringLiteral("/dossiers ZELVANE/HISTORIQUE REEL SIMPLIFIE VIDE.ZT7");
  if (!QFileInfo::exists(model)) GTEST_SKIP() << "no model dossiers built";
  const QString own = FDir.filePath(QStringLiteral("Menuiserie Orlan.zt7"));
  ASSERT_TRUE(QFile::copy(model, own));
  RecentDossiers().Load();
  RecentDossiers().Add(own);
  app::TZelvaneHistPrev main;
  const struct {
    int Language;
    const char* Simplified;
  } cases[] = {{1, "réelle simplifiée."}, {3, "(vereinfachtes Verfahren)."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TDemarr2 window;
    window.show();
    window.TaskClick(1);
    QApplication::processEvents();
    QTreeWidget* list = window.rvLastFiles;
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const auto hintOf = [&](int row) {
      QToolTip::hideText();
      const QRect r = list->visualItemRect(list->topLevelItem(row));
      QHelpEvent help(QEvent::ToolTip, r.center(), list->viewport()->mapToGlobal(r.center()));
      QApplication::sendEvent(list->viewport(), &help);
      WaitUntil([] { return QToolTip::isVisible(); });
      return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(QFileInfo(list->topLevelItem(1)->text(3)).fileName(), QStringLiteral("HISTORIQUE REEL SIMPLIFIE VIDE.ZT7"));
    const QString simplified = hintOf(1);
    EXPECT_TRUE(simplified.contains(QString::fromUtf8(c.Simplified))) << simplified.toStdString();
    EXPECT_EQ(simplified.count(u'\n'), 1) << simplified.toStdString();
    EXPECT_EQ(hintOf(3), QStringLiteral("Menuiserie Orlan"));
    window.hide();
  }
  QToolTip::hideText();
  shared::LoadLanguageLibrary(1);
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
