#include "launcher/LauncherMainForm.h"
#include "launcher/AProposDlg.h"
#include "launcher/core/ProgramStart.h"
#include "launcher/EmissionMailDlg.h"
#include "launcher/LauncherPictures.h"
#include "launcher/SplashForm.h"
#include "launcher/core/LauncherSettings.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/tests/EndProcesses.h"
#include "platform/ipc/tests/WaitFor.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "shared/WindowMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::launcher;

namespace {

// One application for the whole program, on the laptop screen the dialog sizes are checked on.
QApplication& App() { return ui::test::LaptopApplication(); }

using zelvane::ipc::testing::WaitFor;

QString ReadAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QStringLiteral("<absent>");
}

// A program folder with the launcher's folder below it, stand-ins for the suite's programs, and
// private configuration and endpoint folders.
class LauncherWindowTest : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    qputenv("ZELVANE_CONFIG_DIR", QFile::encodeName(FConfig.path()));
    qputenv("ZELVANE_IPC_DIR", QFile::encodeName(FIpc.path() + QStringLiteral("/ipc")));
    FLauncher = FProgram.filePath(QStringLiteral("Zelvanelauncher"));
    QDir().mkpath(FLauncher);
    ini::SetProgramFolder(FLauncher);
    for (const char* lib : {"LangFR.lng", "LangDE.lng"})
      QFile::copy(QStringLiteral(LAUNCHER_SOURCE_DIR "/lang/") + QLatin1String(lib), QDir(FLauncher).filePath(QLatin1String(lib)));
    QFile::copy(QStringLiteral(LAUNCHER_SOURCE_DIR "/Conseils.ini"), QDir(FLauncher).filePath(QStringLiteral("Conseils.ini")));
    for (const char* program : {"Zelvane7", "ZelvaneExpert"})
      QFile::copy(QStringLiteral(FAKE_SUITE_PROGRAM), FProgram.filePath(QLatin1String(program)));
  }
  void TearDown() override {
    // Stand-ins still running are asked to end.
    for (const QString& c : {QStringLiteral("TZelvaneHistPrev"), QStringLiteral("TfrmExpertMainform")})
      while (const ipc::HWND w = ipc::FindWindow(c)) {
        ipc::PostMessage(w, 0x0010, 0, 0);
        WaitFor([&] { return !ipc::IsWindow(w); }, 5000);
        if (ipc::IsWindow(w)) break;
      }
    // Nothing the test started outlives it: a launcher, a stand-in that did not hear its close.
    ipc::testing::EndOtherProcessesWithWindows();
    ini::SetProgramFolder(QString());
    qunsetenv("ZELVANE_IPC_DIR");
  }
  void WriteIni(const QByteArray& content) {
    QFile f(QDir(FConfig.path()).filePath(kLauncherIni));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  // The main application started from the shown launcher, watched, its splash gone: its window
  // (0 when it did not come).
  ipc::HWND StartMain(TZelvaneLauncherZ5& w) {
    w.show();
    w.StartApplication(0);
    EXPECT_TRUE(w.IsWatching());
    EXPECT_TRUE(WaitFor([&] { return !w.HasSplash(); }));
    return ipc::FindWindow(QStringLiteral("TZelvaneHistPrev"));
  }
  void WriteSuiteIni() {
    WriteIni("[General]\nNbApplis=3\nLangue=1\nShowTipOffAtStartup=0\n"
             "[1]\npath=../Zelvane7\nNom=ZELVANE 7\nID=5\n"
             "[2]\npath=../ZelvaneExpert\nNom=ZELVANE Expert\nID=1\nParametres=/autre\n"
             "[3]\npath=../KorvaConverter/KorvaConverter\nNom=Convertisseur Korva\nID=2\n");
  }

  QTemporaryDir FConfig, FProgram, FIpc;
  QString FLauncher;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
};

} // namespace

TEST_F(LauncherWindowTest, ShowsTheSuiteStartsItsProgramsAndEndsWhenTheLastCloses) {
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  w.SetWatchInterval(200);
  w.show();
  ASSERT_TRUE(WaitFor([&] { return w.isVisible(); }));
  EXPECT_NE(ipc::FindWindow(QStringLiteral("tzelvanelauncherz5")), 0);

  // The converter is not installed: two icons, in the order of the file.
  ASSERT_EQ(w.ListView()->count(), 2);
  EXPECT_EQ(w.ListView()->item(0)->text(), QStringLiteral("ZELVANE 7 Historique/Prévision"));
  EXPECT_EQ(w.ListView()->item(1)->text(), QStringLiteral("ZELVANE Expert"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Lancement des applications ZELVANE"));
  w.grab().save(QStringLiteral("launcher_window.png"));

  // The main application: splash, wait until its window answers, then the watch.
  w.StartApplication(0);
  EXPECT_TRUE(w.IsWatching());
  const ipc::HWND main = ipc::FindWindow(QStringLiteral("TZelvaneHistPrev"));
  EXPECT_NE(main, 0);
  ASSERT_TRUE(WaitFor([&] { return !w.HasSplash(); })); // freed on the main application's message
  EXPECT_EQ(ReadAll(FProgram.filePath(QStringLiteral("Zelvane7.args"))), QString());
  EXPECT_EQ(ReadAll(FProgram.filePath(QStringLiteral("Zelvane7.show"))), QStringLiteral("maximized"));

  // The expert program gets "/ZELVANE7", never the entry's parameters.
  w.StartApplication(1);
  ASSERT_TRUE(WaitFor([&] { return ipc::FindWindow(QStringLiteral("TfrmExpertMainform")) != 0; }));
  EXPECT_EQ(ReadAll(FProgram.filePath(QStringLiteral("ZelvaneExpert.args"))), QStringLiteral("/ZELVANE7"));
  EXPECT_EQ(ReadAll(FProgram.filePath(QStringLiteral("ZelvaneExpert.show"))), QStringLiteral("normal"));

  // One program left: the launcher keeps watching.
  ipc::PostMessage(main, 0x0010, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !ipc::IsWindow(main); }));
  QDeadlineTimer ticks(1000);
  WaitFor([&] { return ticks.hasExpired(); });
  EXPECT_TRUE(w.IsWatching());
  EXPECT_FALSE(w.isHidden());

  // The last one closes: the launcher ends at the next tick, without asking.
  ipc::PostMessage(ipc::FindWindow(QStringLiteral("TfrmExpertMainform")), 0x0010, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return w.isHidden(); }));
  EXPECT_TRUE(FSink.Requests.empty());
}

// With its own watch period, the launcher does not outlive the last program by more than a few
// seconds (it used to linger up to twenty).
TEST_F(LauncherWindowTest, EndsSoonAfterTheLastProgram) {
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  const ipc::HWND main = StartMain(w);
  ASSERT_NE(main, 0);
  ipc::PostMessage(main, 0x0010, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !ipc::IsWindow(main); }));
  EXPECT_TRUE(WaitFor([&] { return w.isHidden(); }, 10000));
}

// Started by the main application (not from its own list), the launcher watches from the start;
// its tip of the day, shown by the start checks and left untouched, does not keep it once the
// program has ended, while a touched one does until it is closed.
TEST_F(LauncherWindowTest, StartedByTheProgramEndsWithItEvenWithItsTipOpen) {
  for (const bool touched : {false, true}) {
    SCOPED_TRACE(touched ? "tip touched" : "tip untouched");
    WriteIni("[General]\nNbApplis=1\nLangue=1\nShowTipOffAtStartup=1\n[1]\npath=../Zelvane7\nNom=ZELVANE 7\nID=5\n");
    ASSERT_NE(ui::StartProgram(FProgram.filePath(QStringLiteral("Zelvane7")), {}, FProgram.path()), 0);
    ipc::HWND main = 0;
    ASSERT_TRUE(WaitFor([&] { return (main = ipc::FindWindow(QStringLiteral("TZelvaneHistPrev"))) != 0; }));
    TZelvaneLauncherZ5 w(FLauncher);
    w.SetWatchInterval(200);
    w.show();
    w.WatchFromStart();
    bool tipSeen = false;
    bool stayedWhileTouched = false;
    bool tipOutlived = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
      QDialog* tip = w.StartTip();
      if (!tip || !tip->isVisible()) return;
      if (!tipSeen) {
        tipSeen = true;
        if (touched) QTest::mouseClick(tip, Qt::LeftButton, {}, QPoint(5, 5));
        ipc::PostMessage(main, 0x0010, 0, 0);
      } else if (!touched && !ipc::IsWindow(main)) {
        // A tip that outlives the program by far is closed here, so that a fault fails the test
        // instead of leaving it waiting.
        static int ticks = 0;
        if (++ticks > 200) {
          ticks = 0;
          tipOutlived = true;
          tip->reject();
        }
      } else if (touched && !ipc::IsWindow(main)) {
        // Well past a few ticks with the program gone: the launcher is still there; the user closes the tip.
        static int ticks = 0;
        if (++ticks > 30) {
          stayedWhileTouched = !w.isHidden();
          ticks = 0;
          tip->reject();
        }
      }
    });
    poll.start(50);
    EXPECT_TRUE(WaitFor([&] { return w.isHidden(); }, 15000));
    poll.stop();
    EXPECT_TRUE(tipSeen);
    EXPECT_EQ(stayedWhileTouched, touched);
    EXPECT_FALSE(tipOutlived);
    EXPECT_EQ(w.StartTip(), nullptr);
    EXPECT_FALSE(ipc::IsWindow(main));
  }
}

// A dialog of the launcher open when the last program ends keeps the launcher; it ends at a tick
// after the dialog has closed.
TEST_F(LauncherWindowTest, StaysWhileItsWindowIsUsed) {
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  w.SetWatchInterval(200);
  const ipc::HWND main = StartMain(w);
  ASSERT_NE(main, 0);
  QDialog dialog(&w);
  dialog.setModal(true);
  dialog.show();
  ipc::PostMessage(main, 0x0010, 0, 0);
  ASSERT_TRUE(WaitFor([&] { return !ipc::IsWindow(main); }));
  QDeadlineTimer ticks(1000);
  WaitFor([&] { return ticks.hasExpired(); });
  EXPECT_FALSE(w.isHidden());
  dialog.close();
  EXPECT_TRUE(WaitFor([&] { return w.isHidden(); }));
}

TEST_F(LauncherWindowTest, ClosingAsksFirst) {
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  w.show();
  FSink.Answer(ui::mrCancel);
  w.close();
  EXPECT_TRUE(w.isVisible());
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("Voulez-vous vraiment quitter le lancement des applications ZELVANE ?"));
  FSink.Answer(ui::mrOk);
  w.close();
  EXPECT_FALSE(w.isVisible());
}

TEST_F(LauncherWindowTest, EmptyListShowsTheNoticeOnAWideWindow) {
  WriteIni("[General]\nShowTipOffAtStartup=0\n");
  TZelvaneLauncherZ5 w(FLauncher);
  w.show();
  EXPECT_EQ(w.ListView()->count(), 0);
  EXPECT_EQ(w.width(), 540);
  const auto labels = w.ListView()->findChildren<QLabel*>();
  ASSERT_EQ(labels.size(), 1);
  EXPECT_TRUE(labels[0]->isVisible());
  // A start-up message arriving with no splash changes nothing.
  EXPECT_EQ(ipc::SendMessage(w.Handle(), shared::WmZelvane5AppQuit(), 0, 0), 0);
  EXPECT_FALSE(w.HasSplash());
}

// With German chosen and no program listed, the title (the window's, the desktop's and the
// messages' caption) and the list's notice are German, and the notice shows whole inside the list.
TEST_F(LauncherWindowTest, GermanEmptyListShowsItsWholeNoticeInGerman) {
  WriteIni("[General]\nLangue=3\nShowTipOffAtStartup=0\n");
  TZelvaneLauncherZ5 w(FLauncher);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Start der ZELVANE-Programme"));
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QStringLiteral("Start der ZELVANE-Programme"));
  EXPECT_EQ(ui::ApplicationTitle(), QStringLiteral("Start der ZELVANE-Programme"));
  auto* notice = w.ListView()->findChild<QLabel*>(QStringLiteral("StaticText1"));
  ASSERT_NE(notice, nullptr);
  ASSERT_TRUE(notice->isVisible());
  EXPECT_EQ(notice->text(), QStringLiteral("Es wurde kein ZELVANE-Programm gefunden.\nPrüfen Sie die Installation oder die Datei zelvanelauncher7.ini."));
  EXPECT_EQ(notice->geometry(), w.ListView()->rect()) << "the notice covers the list";
  // Each line of the notice within the label, less its margins.
  const QRect room = notice->contentsRect().marginsRemoved(QMargins(notice->margin(), notice->margin(), notice->margin(), notice->margin()));
  const QFontMetrics metrics(notice->font());
  for (const QString& line : notice->text().split(u'\n'))
    EXPECT_LE(metrics.horizontalAdvance(line), room.width()) << line.toStdString();
  EXPECT_LE(metrics.boundingRect(room, Qt::AlignCenter | Qt::TextWordWrap, notice->text()).height(), room.height());
  EXPECT_GE(notice->font().pointSizeF(), 8);
  QStringList items;
  for (const QMenu* menu : w.findChildren<QMenu*>())
    for (const QAction* a : menu->actions()) items << a->text();
  EXPECT_TRUE(items.contains(QStringLiteral("&Beenden"))) << items.join(u'|').toStdString();
  EXPECT_FALSE(items.contains(QStringLiteral("&Quitter")));
}

TEST_F(LauncherWindowTest, LanguageSwitchAndItsFallback) {
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  w.ChangeLanguage(3);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Start der ZELVANE-Programme"));
  EXPECT_EQ(ini::TIniFile(kLauncherIni).ReadInteger("General", "Langue", 0), 3);
  auto* combo = w.findChild<QComboBox*>();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(combo->itemText(0), QStringLiteral("Französisch"));

  // No English library: the load fails, the message and every caption read "ERROR !!".
  w.ChangeLanguage(2);
  ASSERT_EQ(FSink.Requests.size(), 1u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("ERROR !!"));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("ERROR !!"));
}

// In German the about box's rights line, the old-version notice and its caption are German; in
// French they are the built-in texts.
TEST_F(LauncherWindowTest, AboutBoxAndVersionNoticeFollowTheLanguage) {
  struct TCase {
    int Language;
    const char *Rights, *Notice, *Caption;
  };
  for (const TCase c : {TCase{3, "Alle Rechte vorbehalten.", "Ihre ZELVANE-Version ist älter als 6 Monate.", "Hinweis"},
                        TCase{1, "Tous droits réservés.", "Votre version de ZELVANE a plus de 6 mois.", "Information"}}) {
    TLauncherTexts texts;
    ASSERT_TRUE(texts.Load(FLauncher, c.Language));
    TAProposDlg about;
    about.Translate(texts);
    QStringList labels;
    for (const QLabel* l : about.findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.join(u'|').contains(QString::fromUtf8(c.Rights))) << labels.join(u'|').toStdString();
    const QDateTime now(QDate(2026, 12, 15), QTime(9, 0));
    const QString notice = VersionAgeNotice({QStringLiteral("../Zelvane7")}, now, [&](const QString&) { return now.addDays(-200); },
                                            texts.TextOr(1202, QString()), texts.TextOr(1203, QString()));
    EXPECT_TRUE(notice.startsWith(QString::fromUtf8(c.Notice))) << notice.toStdString();
    EXPECT_EQ(texts.TextOr(1201, QString()).toStdString(), c.Caption);
  }
}

// The programs' names follow the language: the main program's kind and the shipped converter's
// name are texts of the language files; a name the file gives otherwise stays as written.
TEST_F(LauncherWindowTest, ProgramNamesFollowTheLanguage) {
  QDir().mkpath(FProgram.filePath(QStringLiteral("KorvaConverter")));
  QFile::copy(QStringLiteral(FAKE_SUITE_PROGRAM), FProgram.filePath(QStringLiteral("KorvaConverter/KorvaConverter")));
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  const auto names = [&] {
    QStringList out;
    for (int i = 0; i < w.ListView()->count(); ++i) out << w.ListView()->item(i)->text();
    return out.join(u'|').toStdString();
  };
  w.ChangeLanguage(3);
  EXPECT_EQ(names(), "ZELVANE 7 Historie/Planung|ZELVANE Expert|Korva-Konverter");
  w.ChangeLanguage(1);
  EXPECT_EQ(names(), "ZELVANE 7 Historique/Prévision|ZELVANE Expert|Convertisseur Korva");
}

// Started by the program in a German interface, the launcher speaks German for that run; its own
// choice in the file stays French and comes back without the program's word.
TEST_F(LauncherWindowTest, StartedByTheProgramItSpeaksTheProgramsLanguage) {
  WriteSuiteIni();
  struct TCase {
    const char* Handed;
    int Language;
    const char* Title;
  };
  for (const TCase c : {TCase{"3", 3, "Start der ZELVANE-Programme"}, TCase{"9", 1, "Lancement des applications ZELVANE"},
                        TCase{nullptr, 1, "Lancement des applications ZELVANE"}}) {
    SCOPED_TRACE(c.Handed ? c.Handed : "none");
    if (c.Handed) qputenv(shared::kInterfaceLanguageVariable, c.Handed);
    else qunsetenv(shared::kInterfaceLanguageVariable);
    TZelvaneLauncherZ5 w(FLauncher);
    EXPECT_EQ(w.Language(), c.Language);
    EXPECT_EQ(w.windowTitle().toStdString(), c.Title);
    EXPECT_EQ(ini::TIniFile(kLauncherIni).ReadInteger("General", "Langue", 0), 1);
  }
  qunsetenv(shared::kInterfaceLanguageVariable);
}

TEST_F(LauncherWindowTest, GermanAloneIsChosenWhateverTheFileSays) {
  QFile::remove(QDir(FLauncher).filePath(QStringLiteral("LangFR.lng")));
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  EXPECT_EQ(w.Language(), 3);
  EXPECT_EQ(w.windowTitle(), QStringLiteral("Start der ZELVANE-Programme"));
}

TEST_F(LauncherWindowTest, AnotherProgramBringsTheWindowBack) {
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  w.show();
  w.showMinimized();
  ASSERT_TRUE(WaitFor([&] { return w.isMinimized(); }));
  EXPECT_TRUE(ipc::SetForegroundWindow(ipc::FindWindow(QStringLiteral("TZelvaneLauncherZ5"))));
  EXPECT_TRUE(WaitFor([&] { return !w.isMinimized() && w.isVisible(); }));
}

// Started minimised by the program, the window waits minimised: its tip of the day comes when the
// user restores it, not over the program.
TEST_F(LauncherWindowTest, AMinimisedStartKeepsTheTipForTheRestore) {
  WriteIni("[General]\nNbApplis=1\nLangue=1\nShowTipOffAtStartup=1\n[1]\npath=../Zelvane7\nNom=ZELVANE 7\nID=5\n");
  TZelvaneLauncherZ5 w(FLauncher);
  qputenv("ZELVANE_SHOW_STATE", "minimized");
  ui::ShowStartWindow(w);
  QTest::qWait(50); // the start checks' message is handled
  EXPECT_TRUE(w.isMinimized());
  EXPECT_EQ(w.StartTip(), nullptr);
  bool tipShown = false;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!w.StartTip() || !w.StartTip()->isVisible()) return;
    tipShown = true;
    w.StartTip()->reject();
  });
  poll.start(10);
  w.showNormal();
  EXPECT_TRUE(WaitFor([&] { return tipShown; }));
}

// On a real X server under a window manager, the launcher the program starts minimised is iconic
// from the start (the state set on the window alone leaves it mapped normal).
TEST_F(LauncherWindowTest, AMinimisedStartIsIconicUnderAWindowManager) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString wm = QStandardPaths::findExecutable(QStringLiteral("openbox"));
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  const QString xprop = QStandardPaths::findExecutable(QStringLiteral("xprop"));
  if (xvfb.isEmpty() || wm.isEmpty() || xdotool.isEmpty() || xprop.isEmpty()) GTEST_SKIP() << "needs Xvfb, openbox, xdotool and xprop";
  WriteSuiteIni();
  // A free display, named by the server itself, under openbox. Servers started at the same moment
  // can be handed one display: the manager then fails to open it, and both are started again.
  QProcess server, manager;
  QString display;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  const auto run = [&](const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
  };
  bool managed = false;
  QString managerSaid;
  for (int attempt = 0; attempt < 5 && !managed; ++attempt) {
    for (QProcess* p : {&manager, &server}) {
      p->terminate();
      if (!p->waitForFinished(5000)) p->kill();
    }
    server.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!WaitFor([&] { return server.canReadLine(); })) continue;
    display = QLatin1Char(':') + QString::fromLatin1(server.readLine().trimmed());
    env.insert(QStringLiteral("DISPLAY"), display);
    if (!WaitFor([&] { return !run(xprop, {QStringLiteral("-root")}).isEmpty(); }, 5000)) continue;
    manager.setProcessEnvironment(env);
    manager.setProcessChannelMode(QProcess::MergedChannels);
    manager.start(wm, {});
    managed = WaitFor([&] {
      return manager.state() != QProcess::NotRunning &&
             run(xprop, {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")}).contains(QStringLiteral("window id"));
    }, 5000);
    managerSaid = QString::fromUtf8(manager.readAll());
  }
  ASSERT_TRUE(managed) << display.toStdString() << ": " << managerSaid.toStdString();
  // The program the launcher watches, then the launcher as the program starts it.
  ASSERT_NE(ui::StartProgram(FProgram.filePath(QStringLiteral("Zelvane7")), {}, FProgram.path()), 0);
  ASSERT_TRUE(WaitFor([&] { return ipc::FindWindow(QStringLiteral("TZelvaneHistPrev")) != 0; }));
  QProcess launcher;
  QProcessEnvironment launcherEnv = env;
  launcherEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  launcherEnv.insert(QStringLiteral("ZELVANE_SHOW_STATE"), QStringLiteral("minimized"));
  launcher.setProcessEnvironment(launcherEnv);
  launcher.start(QStringLiteral(LAUNCHER_PROGRAM), {QStringLiteral("1")});
  QString state;
  const bool mapped = WaitFor([&] {
    const QStringList windows = run(xdotool, {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral("ZELVANE")}).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& w : windows) {
      const QString s = run(xprop, {QStringLiteral("-id"), w.trimmed(), QStringLiteral("WM_STATE")});
      if (s.contains(QStringLiteral("window state"))) state = s;
    }
    return !state.isEmpty();
  });
  EXPECT_TRUE(mapped);
  EXPECT_TRUE(state.contains(QStringLiteral("Iconic"))) << state.toStdString();
  for (QProcess* p : {&launcher, &manager, &server}) {
    p->terminate();
    if (!p->waitForFinished(5000)) p->kill();
  }
}

TEST_F(LauncherWindowTest, StatusPaneShowsEveryHintWhole) {
  WriteSuiteIni();
  TZelvaneLauncherZ5 w(FLauncher);
  w.show();
  auto* pane = w.findChild<QLabel*>(QStringLiteral("RzStatusPane"));
  ASSERT_NE(pane, nullptr);
  for (int language : {1, 3}) {
    w.ChangeLanguage(language);
    w.resize(1, w.height()); // as narrow as the layout allows
    QApplication::processEvents();
    for (auto* button : w.findChildren<QAbstractButton*>()) {
      const QString hint = button->statusTip();
      if (hint.isEmpty()) continue;
      EXPECT_GE(pane->contentsRect().width(), pane->fontMetrics().horizontalAdvance(hint)) << hint.toStdString();
    }
  }
}

TEST_F(LauncherWindowTest, SupportButtonsNeedAnAddressAndReportAFailedOpen) {
  WriteSuiteIni();
  {
    TZelvaneLauncherZ5 w(FLauncher);
    for (const char* name : {"btMail", "btNet"}) {
      auto* b = w.findChild<QPushButton*>(QLatin1String(name));
      ASSERT_NE(b, nullptr);
      EXPECT_FALSE(b->isEnabled()) << name;
      EXPECT_EQ(b->toolTip(), QStringLiteral("Aucune adresse n'est configurée (section [Support] du fichier zelvanelauncher7.ini)."));
    }
  }
  ini::TIniFile(kLauncherIni).WriteString("Support", "SiteWeb", "https://www.mirtolan.example/");
  ini::TIniFile(kLauncherIni).WriteString("Support", "Contact2", "commercial@mirtolan.example");
  TZelvaneLauncherZ5 w(FLauncher);
  auto* net = w.findChild<QPushButton*>(QStringLiteral("btNet"));
  EXPECT_TRUE(w.findChild<QPushButton*>(QStringLiteral("btMail"))->isEnabled());
  ASSERT_TRUE(net->isEnabled());

  // No program takes the address: the user is told, naming it.
  QTemporaryDir bin;
  QFile opener(bin.filePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  opener.write("#!/bin/sh\nexit 3\n");
  opener.close();
  opener.setPermissions(opener.permissions() | QFileDevice::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin.path()) + ":" + path);
  net->click();
  const bool told = WaitFor([&] { return !FSink.Requests.empty(); });
  qputenv("PATH", path);
  ASSERT_TRUE(told);
  EXPECT_EQ(FSink.Requests[0].text,
            QStringLiteral("Le site Internet https://www.mirtolan.example/ n'a pas pu être ouvert : aucun navigateur ne l'a pris en charge."));
}

TEST(LauncherSplash, ButtonFaceShowsThrough) {
  App();
  QImage picture(4, 2, QImage::Format_RGB32);
  picture.fill(QColor(0xF0, 0xF0, 0xF0));
  picture.setPixelColor(1, 0, QColor(0x0D, 0x3B, 0x66));
  picture.setPixelColor(2, 1, QColor(0xF0, 0xF0, 0xF1)); // close is not the key
  const QImage out = TransparentWhere(picture, QColor(0xF0, 0xF0, 0xF0));
  const int alpha[2][4] = {{0, 255, 0, 0}, {0, 0, 255, 0}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(qAlpha(out.pixel(x, y)), alpha[y][x]) << x << "," << y;
  EXPECT_EQ(out.pixelColor(1, 0).rgb(), QColor(0x0D, 0x3B, 0x66).rgb());

  TSplashForm splash(QStringLiteral("/absent/Zelvane7"), 1, QStringLiteral("Cabinet Martin"));
  EXPECT_TRUE(splash.testAttribute(Qt::WA_TranslucentBackground));
  const QRegion shape = splash.mask();
  EXPECT_TRUE(shape.contains(QPoint(splash.width() / 2, splash.height() / 2)));
  for (const QPoint corner : {QPoint(0, 0), QPoint(splash.width() - 1, splash.height() - 1)})
    EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
}

TEST(LauncherSupport, MailDialogOffersOnlyContactsWithAnAddress) {
  App();
  struct TCase {
    bool first, second;
    int contact;
    bool ok;
  };
  for (const TCase& c : {TCase{true, true, 1, true}, TCase{false, true, 2, true}, TCase{true, false, 1, true}, TCase{false, false, 1, false}}) {
    TEmissionMailDlg dlg;
    dlg.SetAvailable(c.first, c.second);
    EXPECT_EQ(dlg.Contact(), c.contact) << c.first << c.second;
    const auto radios = dlg.findChildren<QRadioButton*>();
    ASSERT_EQ(radios.size(), 2);
    EXPECT_EQ(radios[0]->isEnabled(), c.first);
    EXPECT_EQ(radios[1]->isEnabled(), c.second);
    int enabledDefault = 0;
    for (auto* b : dlg.findChildren<QPushButton*>())
      if (b->isDefault()) enabledDefault += b->isEnabled();
    EXPECT_EQ(enabledDefault == 1, c.ok) << c.first << c.second;
  }
}
