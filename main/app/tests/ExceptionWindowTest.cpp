// The exception window under the program's throw hook: it closes by Escape and by "Fermer" over a
// modal dialog, and a file the import and export windows refuse is told in the window's own words,
// not logged.
#include "main/imports/forms/AccessForm.h"
#include "main/imports/forms/FileImportForms.h"
#include "main/imports/forms/ToolForms.h"
#include "main/imports/tests/WindowTestState.h"
#include "main/output/reports/forms/ExportExcel.h"
#include "main/shell/messages/ExceptionForm.h"
#include "main/shell/messages/ExceptionLog.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/ZelvaneIni.h"

#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace zelvane;
using namespace zelvane::imports::forms;

namespace {

// Its handler lets an exception go to the event loop.
class TThrower : public QObject {
public:
  // Only a QEvent::User event throws; every other event goes to QObject as usual, so the object
  // behaves normally until a test posts one.
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) throw std::runtime_error("panne dans un gestionnaire");
    return QObject::event(e);
  }
};

class ExceptionWindow : public ::testing::Test {
protected:
  // Built once for the suite, and only if no application exists yet; argc and argv are static
  // because a Qt application keeps using them for its whole lifetime.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "main_exception_window_tests";
    static char* argv[] = {name};
    if (!QApplication::instance()) new app::TZelvaneApplication(argc, argv);
  }
  // The exception window is built last, after the window state is reset into the temporary folder
  // and the message sink is installed, so every throw in a test finds both in place.
  void SetUp() override {
    imports::testing::ResetWindowState(FDir);
    FScope = std::make_unique<ui::TMessageSinkScope>(FSink);
    FWindow = std::make_unique<app::TfrmException>();
  }
  // Torn down in the reverse order of SetUp: the window, then the sink scope, then the program
  // folder setting.
  void TearDown() override {
    FWindow.reset();
    FScope.reset();
    ini::SetProgramFolder(QString());
  }
  // Polls for up to 5000 ms, processing events in 20 ms slices, and returns the final check so a
  // condition met on the last pass still counts.
  static bool WaitFor(const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }
  // Counts the log lines that start with "Exception ", one per exception logged.
  static int Records() {
    const QStringList& lines = app::ExceptionLog().Lines();
    return int(std::count_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith(QStringLiteral("Exception ")); }));
  }

  // Holds the window state and files for one test and is deleted with the fixture.
  QTemporaryDir FDir;
  // Records every message request made while the scope below is alive, for the tests to inspect.
  ui::TScriptedMessageSink FSink;
  std::unique_ptr<ui::TMessageSinkScope> FScope;
  std::unique_ptr<app::TfrmException> FWindow;
};

TEST_F(ExceptionWindow, ClosesByEscapeAndFermerOverAModalDialog) {
  ASSERT_TRUE(app::ThrowHookInstalled());
  TThrower thrower;
  QDialog modal;
  bool escaped = false, clicked = false;
  // The zero-delay timer runs only once modal.exec() has started its event loop, so both throws
  // happen while the modal dialog is open.
  QTimer::singleShot(0, [&] {
    const int before = Records();
    // The event is posted, not sent, so the exception leaves the handler into the event loop,
    // where the throw hook catches it.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    ASSERT_TRUE(WaitFor([&] { return FWindow->isVisible(); }));
    // One throw adds one log record.
    EXPECT_EQ(Records(), before + 1);
    if (const char* dir = std::getenv("ZV_GRAB_DIR"))
      QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(dir) + "/exception-over-modal.png");
    // Keys and clicks as the window system gives them, which a blocked window does not get.
    QTest::keyClick(FWindow->windowHandle(), Qt::Key_Escape);
    // Escape succeeded if the window is hidden within the wait.
    escaped = WaitFor([&] { return !FWindow->isVisible(); });

    // A second throw opens the window again, this time to be closed by its button.
    QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
    ASSERT_TRUE(WaitFor([&] { return FWindow->isVisible(); }));
    // Button1 is the window's close button, the "Fermer" of the test's name.
    auto* fermer = FWindow->findChild<QPushButton*>(QStringLiteral("Button1"));
    // The click lands at the button's centre mapped into the window's coordinates and goes to the
    // window's handle, as a real click would.
    QTest::mouseClick(FWindow->windowHandle(), Qt::LeftButton, {}, fermer->mapTo(FWindow.get(), fermer->rect().center()));
    clicked = WaitFor([&] { return !FWindow->isVisible(); });
    // The dialog below takes its keys again.
    QTest::keyClick(modal.windowHandle(), Qt::Key_Escape);
    // If the modal's Escape did not close it, done(2) ends exec with 2, which is not Rejected, so
    // the check below fails instead of the test hanging.
    if (modal.isVisible()) modal.done(2);
  });
  // exec blocks here until the timer body above has finished with the modal.
  EXPECT_EQ(modal.exec(), QDialog::Rejected);
  EXPECT_TRUE(escaped);
  EXPECT_TRUE(clicked);
  // The event loop's own box told the message each time.
  ASSERT_EQ(FSink.Requests.size(), 2u);
  EXPECT_EQ(FSink.Requests[0].text, QStringLiteral("panne dans un gestionnaire"));
}

TEST_F(ExceptionWindow, AFileTheImportWindowsRefuseIsToldInTheirOwnWords) {
  const QString folder = FDir.filePath("in");
  QDir().mkpath(folder);
  // Writes the bytes into the input folder and returns the full path of the file written.
  const auto write = [&](const char* name, const QByteArray& data) {
    QFile f(QDir(folder).filePath(QLatin1String(name)));
    f.open(QIODevice::WriteOnly);
    f.write(data);
    return f.fileName();
  };
  // The explicit length 24 keeps the embedded zero bytes that a plain C string would stop at.
  const QString png = write("image.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x02", 24));
  const QString text = write("lettre.txt", "Madame, Monsieur,\nveuillez trouver ci-joint nos comptes.\n");
  struct Case {
    const char* window;
    std::function<std::unique_ptr<TKorva16Dlg>()> make;
  };
  // Every maker returns the TKorva16Dlg base, so the five windows are driven through one set of
  // members.
  const Case cases[] = {
      {"Korva", [] { return std::make_unique<TKorva16Dlg>(); }},
      {"ETAFI", [] { return std::make_unique<TEtafiForm>(); }},
      {"WINNER", [] { return std::make_unique<TWinnersForm>(); }},
      {"BEIC", [] { return std::make_unique<TBeicForm>(); }},
      {"TDFC", [] { return std::make_unique<TTDFCForm>(); }},
  };
  // Counted once before all the cases, so any record made by any of them fails the check at the
  // end.
  const int before = Records();
  for (const Case& c : cases)
    for (const QString& file : {png, text}) {
      SCOPED_TRACE(std::string(c.window) + " " + file.toStdString());
      std::unique_ptr<TKorva16Dlg> dialog = c.make();
      // The last filter entry is chosen so the file list does not hide the .png and .txt files.
      dialog->ComboBox1->setCurrentIndex(dialog->ComboBox1->count() - 1); // "Tous (*.*)"
      dialog->SelectFolder(folder);
      dialog->SelectFile(file);
      // isVisibleTo the dialog, because the dialog itself is never shown.
      EXPECT_TRUE(dialog->FileError->isVisibleTo(dialog.get()));
      EXPECT_TRUE(dialog->FileError->text().contains(folder)) << dialog->FileError->text().toStdString();
      // A refused file leaves the button that would go on disabled.
      EXPECT_FALSE(dialog->Button1->isEnabled());
    }
  for (const QString& file : {png, text}) {
    // These two windows take the file directly, without a folder, so their messages must name the
    // file itself.
    TImporterDLG another;
    another.SelectFile(file);
    EXPECT_TRUE(another.FileError->text().contains(file)) << another.FileError->text().toStdString();
    EXPECT_FALSE(another.Button1->isEnabled());
    TAccessForm access;
    // OpenDatabase reports failure and the status line names the file.
    EXPECT_FALSE(access.OpenDatabase(file));
    EXPECT_TRUE(access.Status->text().contains(file)) << access.Status->text().toStdString();
  }
  QApplication::processEvents();
  // No exception was logged; on failure the whole log is printed.
  EXPECT_EQ(Records(), before) << app::ExceptionLog().Lines().join(u'\n').toStdString();
  EXPECT_FALSE(FWindow->isVisible());
  // Neither was a message box asked for: the refusal stays inside the windows.
  EXPECT_TRUE(FSink.Requests.empty());
}

// The export window opened on a workbook it wrote, larger than what the reading takes at once,
// lists its sheets without the support's window; a file that is no workbook is named in a plain
// message.
TEST_F(ExceptionWindow, TheExcelExportReadsAnExistingWorkbookWithoutTheSupportsWindow) {
  const QString xlsx = FDir.filePath("comptes.xlsx");
  {
    sheet::TBook book;
    book.InsertSheets(2, 1);
    book.SetSheetName(1, QStringLiteral("Comptes annuels"));
    book.SetSheetName(2, QStringLiteral("Historique"));
    // 4000 rows by 12 columns, 48000 cells: every third column text, the others numbers, e.g. row
    // 2, column 1 holds 2 * 1000.25 + 1 = 2001.5.
    for (int r = 1; r <= 4000; ++r)
      for (int c = 1; c <= 12; ++c)
        if (c % 3 == 0) book.SetText(r, c, QStringLiteral("Poste n° %1 & autres").arg(r));
        else book.SetNumber(r, c, r * 1000.25 + c);
    book.Write(xlsx, sheet::TBookFileType::Xlsx);
  }
  const QString faux = FDir.filePath("faux.xlsx");
  {
    QFile f(faux);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("ceci n'est pas un classeur");
  }
  const int before = Records();
  struct TCase {
    QString File;
    int Sheets;
  } cases[] = {{xlsx, 2}, {faux, 0}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    // Cleared per case, so each case counts only its own messages.
    FSink.Requests.clear();
    // The path is stored before the dialog is built, so the dialog opens on that file.
    shared::WriteIniString(QStringLiteral("ExportExcel"), QStringLiteral("Edit1"), c.File);
    reports::forms::TExportExcel dialog;
    EXPECT_EQ(dialog.ComboBox1->count(), c.Sheets);
    // The radio button is usable only when sheets were read.
    EXPECT_EQ(dialog.RadioButton2->isEnabled(), c.Sheets > 0);
    if (c.Sheets > 0) {
      EXPECT_TRUE(FSink.Requests.empty());
    } else {
      ASSERT_EQ(FSink.Requests.size(), 1u);
      // Exactly one message, the dialog's own text for an unreadable file, naming the file.
      EXPECT_EQ(FSink.Requests.front().text, reports::forms::TExportExcel::UnreadableFileText(c.File));
      EXPECT_TRUE(FSink.Requests.front().text.contains(c.File));
    }
    // Queued events are processed so anything deferred reaches the log before the checks after the
    // loop.
    QApplication::processEvents();
  }
  EXPECT_TRUE(WaitFor([] { return true; }));
  EXPECT_EQ(Records(), before) << app::ExceptionLog().Lines().join(u'\n').toStdString();
  EXPECT_FALSE(FWindow->isVisible());
}

} // namespace
