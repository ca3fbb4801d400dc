/*
 * Tests the message-box layer, the nested wait cursor, the command-line splitter, and the starting
 * and opening of outside programs. Tests that need a Qt application call test::App() or
 * EventLoop() first, and all of them share that one application object. The process tests write
 * small /bin/sh scripts into temporary folders. They then poll with WaitUntil, which pumps events
 * until a file appears or a callback fires. Environment variables (ZELVANE_SHOW_STATE, PATH) are
 * set for the length of a case and then restored or removed, because they are process-wide.
 */
#include "platform/ui/Dialogs.h"
#include "platform/ui/Shell.h"
#include "platform/ui/WaitCursor.h"

#include "platform/ui/tests/TestApp.h"

#include <QApplication>
#include <QDialog>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace zelvane::ui;

TEST(Dialogs, ScriptedSinkAnswersAndRecords) {
  TScriptedMessageSink sink;
  // The scope routes every message box through `sink` until it is destroyed at the end of the
  // test, so nothing is shown.
  TMessageSinkScope scope(sink);
  // Only one answer is queued, so only the first box receives mrNo; the later boxes fall back to
  // an answer the sink chooses itself.
  sink.Answer(mrNo);
  EXPECT_EQ(MessageDlg("Enregistrer ?", TMsgDlgType::mtConfirmation, mbYesNoCancel), mrNo);
  EXPECT_EQ(MessageDlg("Encore ?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes); // default: Yes
  // No queued answer remains here, and the result matches the mrNo passed as the last argument.
  EXPECT_EQ(MessageDlgCaption("C", "t", TMsgDlgType::mtWarning, mbYesNo, mrNo), mrNo);
  ShowMessage("fin");
  // Four requests: the three MessageDlg calls and ShowMessage, which is recorded like the others
  // with an OK button only (checked at index 3).
  ASSERT_EQ(sink.Requests.size(), 4u);
  EXPECT_EQ(sink.Requests[0].text, "Enregistrer ?");
  EXPECT_EQ(sink.Requests[2].caption, "C");
  EXPECT_EQ(sink.Requests[3].buttons, static_cast<unsigned>(mbOK));
}

TEST(Dialogs, DefaultSinkWithoutDisplayAnswersTheDefault) {
  test::App(); // offscreen: nothing blocks
  // With no sink installed and no display, the box returns at once with the first button's result:
  // Yes for mbYesNo, OK for mbOKCancel.
  EXPECT_EQ(MessageDlg("?", TMsgDlgType::mtConfirmation, mbYesNo), mrYes);
  EXPECT_EQ(MessageDlg("?", TMsgDlgType::mtError, mbOKCancel), mrOk);

  // The nested hourglass: three begins need three ends, a stray end leaves the counter at 0.
  BeginWaitCursor();
  BeginWaitCursor();
  BeginWaitCursor();
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  EndWaitCursor();
  EndWaitCursor();
  // Two of the three begins are undone, so one level remains and the override cursor is still set.
  EXPECT_EQ(WaitCursorDepth(), 1);
  EXPECT_NE(QGuiApplication::overrideCursor(), nullptr);
  EndWaitCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EndWaitCursor();
  EXPECT_EQ(WaitCursorDepth(), 0);
  { TWaitCursor w; EXPECT_EQ(WaitCursorDepth(), 1); }
  // TWaitCursor begins on construction and ends on destruction, so leaving the block restores
  // depth 0.
  EXPECT_EQ(WaitCursorDepth(), 0);
}

// A box shown while a progress window (it stays on top) is open belongs to it and comes in front;
// without one, to the active or modal window.
TEST(Dialogs, BoxesBelongToTheProgressWindowWhileItIsOpen) {
  test::App();
  QWidget main;
  main.show();
  // A child dialog that stays on top of `main` stands in for the progress window; it starts
  // hidden.
  QDialog progress(&main, Qt::Dialog | Qt::WindowStaysOnTopHint);
  // When the progress window is shown, the owner must be exactly that window. When it is hidden,
  // the owner may be any other window or null, but never the hidden progress window.
  struct TCase { bool ProgressShown; QWidget* Owner; } cases[] = {{true, &progress}, {false, nullptr}};
  for (const TCase& c : cases) {
    progress.setVisible(c.ProgressShown);
    // Lets the visibility change be processed before MessageBoxOwner is asked.
    QApplication::processEvents();
    if (c.Owner) EXPECT_EQ(MessageBoxOwner(), c.Owner);
    else EXPECT_NE(MessageBoxOwner(), &progress);
  }
}

TEST(Shell, SplitsParametersLikeACommandLine) {
  // Arguments are split on runs of blanks, and leading and trailing blanks are dropped.
  EXPECT_EQ(SplitCommandLine("/ZELVANE7 123"), QStringList({"/ZELVANE7", "123"}));
  // Double quotes group blanks into one argument, and the quotes themselves are removed.
  EXPECT_EQ(SplitCommandLine("  \"C:/Mes dossiers/a b.zt7\"  -x "), QStringList({"C:/Mes dossiers/a b.zt7", "-x"}));
  // Inside or beside quotes, "" yields a literal quote or an empty argument: a""b gives ab, a bare
  // "" gives an empty argument, and "say ""hi""" gives say "hi".
  EXPECT_EQ(SplitCommandLine("a\"\"b \"\" \"say \"\"hi\"\"\""), QStringList({"ab", "", "say \"hi\""}));
  // Shell characters such as ';' are ordinary text: nothing is interpreted, and only blanks split.
  EXPECT_EQ(SplitCommandLine("x; rm -rf /"), QStringList({"x;", "rm", "-rf", "/"}));
  // A string of blanks only gives no arguments at all.
  EXPECT_TRUE(SplitCommandLine("   ").isEmpty());
}

namespace {

// Only makes sure the shared application exists, so events can be processed.
QCoreApplication& EventLoop() {
  return test::App();
}

// Polls `done` for up to 10 000 ms, processing events for at most 20 ms and then sleeping 5 ms per
// round. The last call to `done` comes after the loop, so a condition that turns true right at the
// deadline still counts.
bool WaitUntil(const std::function<bool()>& done) {
  QDeadlineTimer deadline(10000);
  while (!done() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return done();
}

QString ReadText(const QString& path) {
  QFile f(path);
  // "<absent>" marks a missing file, so it never equals an expected text, even an empty one.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()).trimmed() : QStringLiteral("<absent>");
}

void WriteScript(const QString& path, const QByteArray& body) {
  QFile f(path);
  // If the open fails, ASSERT_TRUE records a fatal failure and returns from this helper only.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("#!/bin/sh\n" + body);
  f.close();
  // Adds the owner's execute bit so the script can be started directly; its first line makes
  // /bin/sh run it.
  f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

} // namespace

TEST(Shell, ShowStateReachesTheStartedProgramOnly) {
  EventLoop();
  QTemporaryDir dir;
  const QString probe = dir.filePath("probe");
  // Written aside and renamed, so the file never shows before its text.
  WriteScript(probe, "printf '%s' \"$ZELVANE_SHOW_STATE\" > \"$1.part\" && mv \"$1.part\" \"$1\"\n");
  // This program's own request never leaks into the programs it starts.
  qputenv("ZELVANE_SHOW_STATE", "maximized");
  // The request is read from ZELVANE_SHOW_STATE in this process's environment.
  EXPECT_EQ(RequestedShowState(), TShowState::Maximized);
  QWidget window;
  ShowStartWindow(window);
  EXPECT_EQ(RequestedShowState(), TShowState::Normal); // taken by the first window only
  // Set again, so a value passed on from this process would make the Normal probe print
  // "maximized" instead of "". Only the explicit state argument may set the variable in the child.
  qputenv("ZELVANE_SHOW_STATE", "maximized");
  for (const auto& [state, expected] : {std::pair{TShowState::Normal, ""}, std::pair{TShowState::Maximized, "maximized"},
                                        std::pair{TShowState::Minimized, "minimized"}}) {
    // Each state writes its own file, named after the enum's integer value, so one case never sees
    // another case's output.
    const QString out = dir.filePath(QStringLiteral("state%1").arg(static_cast<int>(state)));
    // A nonzero result means the program was started; the probe runs on its own, which is why the
    // test waits for its file below.
    ASSERT_NE(StartProgram(probe, {out}, dir.path(), state), 0);
    EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(out); }));
    EXPECT_EQ(ReadText(out), QString::fromLatin1(expected));
  }
  qunsetenv("ZELVANE_SHOW_STATE");
  // A program that does not exist gives 0.
  EXPECT_EQ(StartProgram(dir.filePath("absent"), {}), 0);
}

// Asked minimised, the first window shows minimised and without taking the focus; once restored it
// takes the focus as any window.
TEST(Shell, AMinimisedStartShowsTheWindowMinimised) {
  EventLoop();
  qputenv("ZELVANE_SHOW_STATE", "Minimized");
  EXPECT_EQ(RequestedShowState(), TShowState::Minimized);
  QWidget window;
  ShowStartWindow(window);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.isMinimized());
  // The no-activation attribute is not left set on the widget, so restoring it later lets it take
  // the focus.
  EXPECT_FALSE(window.testAttribute(Qt::WA_ShowWithoutActivating));
  EXPECT_EQ(RequestedShowState(), TShowState::Normal);
}

TEST(Shell, OpeningAnAddressReportsAFailedOpener) {
  EventLoop();
  QTemporaryDir bin;
  // PATH is saved, because each case makes the temporary folder the only place to search, so
  // xdg-open is either the case's script or nowhere to be found.
  const QByteArray path = qgetenv("PATH");
  struct TCase {
    const char* what;
    QByteArray opener; // empty: no opener at all
    bool fails;
  };
  const TCase cases[] = {
      {"opener takes it", "printf '%s' \"$1\" > \"${0%/*}/seen\"; exit 0\n", false},
      {"no program for the address", "exit 3\n", true},
      {"no opener", "", true},
  };
  const QUrl address(QStringLiteral("https://www.example.org/a b?x=1&y=2"));
  for (const TCase& c : cases) {
    // Removes the previous case's script, so the "no opener" case really has none.
    QFile::remove(bin.filePath("xdg-open"));
    if (!c.opener.isEmpty()) WriteScript(bin.filePath("xdg-open"), c.opener);
    qputenv("PATH", QFile::encodeName(bin.path()));
    bool failed = false;
    QObject context;
    OpenAddress(address, &context, [&] { failed = true; });
    // The case counts as finished once the failure callback has run or `context` has no children
    // left.
    const bool finished = WaitUntil([&] { return failed || context.children().isEmpty(); });
    // PATH is restored right after waiting, before the expectations and the next case.
    qputenv("PATH", path);
    EXPECT_TRUE(finished) << c.what;
    EXPECT_EQ(failed, c.fails) << c.what;
  }
  // The address contains a space and a query; the opener must receive it as one argument in fully
  // encoded form, with the space as %20.
  EXPECT_EQ(ReadText(bin.filePath("seen")), address.toString(QUrl::FullyEncoded)); // one argument, encoded
}
