/*
 * Checks the help routes: topic numbers taken from row text, page paths under help/fr or help/de,
 * and what the user is told when a file, folder or browser is missing. The pages and pictures the
 * build installs are also checked, in both languages. THelpRecorder swaps in a page opener that
 * records URLs instead of launching a browser, and Shown() holds the messages the user would have
 * seen. Tests that open real pages first point the program folder at the build output with
 * ini::SetProgramFolder.
 */
#include "main/shell/HelpCommands.h"
#include "main/shell/HelpPages.h"
#include "main/shell/ZelvaneForm.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QPushButton>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

using namespace zelvane;
using namespace zelvane::app;

namespace {
class HelpCommands : public shelltest::TShellTest {};

// The pages and pictures a help page points to, relative to its folder, in the page's order.
QStringList LinkTargets(const QString& file) {
  QFile f(file);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
  // Captures href or src values up to the first quote, '#' or ':', so "lignes.html#12" yields
  // "lignes.html".
  static const QRegularExpression link(QStringLiteral("(?:href|src)=\"([^\"#:]+)[^\"]*\""));
  QStringList found;
  for (auto m = link.globalMatch(QString::fromUtf8(f.readAll())); m.hasNext();) found << m.next().captured(1);
  return found;
}
} // namespace

TEST_F(HelpCommands, TopicsOfRows) {
  // A number at the end of the text is the topic, leading zeros dropped: "… 00123" gives 123. Text
  // without digits, or empty text, gives none.
  EXPECT_EQ(HelpTopicOfText("Chiffre d'affaires 00123"), 123);
  EXPECT_EQ(HelpTopicOfText("42"), 42);
  EXPECT_EQ(HelpTopicOfText("Marge brute"), std::nullopt);
  EXPECT_EQ(HelpTopicOfText(""), std::nullopt);
  // The number between the first two dashes is the topic; without one the call throws.
  EXPECT_EQ(QuilloTopic("BIL-17-Actif"), 17);
  EXPECT_THROW(QuilloTopic("BIL-Actif"), std::exception);

  // DecisHelp names column H. Components windows read the row's text there, while history windows
  // read column B, as the two expectations show. The cursor at (30, 2) must be back where it was
  // after each lookup.
  sheet::TBook book;
  book.DefineName("DecisHelp", "Sheet1!$H$1:$H$50");
  book.SetText(10, 8, "Ventes 00321");
  book.SetText(10, 2, "Ventes 00999");
  book.SetActiveCell(30, 2);
  EXPECT_EQ(RowHelpText(book, shared::ckComponents, 10), "Ventes 00321");
  EXPECT_EQ(RowHelpText(book, shared::ckHistory, 10), "Ventes 00999");
  EXPECT_EQ(book.Row(), 30); // the cursor put back
  EXPECT_EQ(book.Col(), 2);
}

TEST_F(HelpCommands, HelpPagesAndMissingFiles) {
  // Context 11 maps to its own page and 0 to the contents. The variable and structure files add
  // the topic as a fragment.
  EXPECT_EQ(HelpPagePath("/opt/zv", kApplicationHelpFile, 11), "/opt/zv/help/fr/quitter.html");
  EXPECT_EQ(HelpPagePath("/opt/zv", kApplicationHelpFile, 0), "/opt/zv/help/fr/index.html");
  EXPECT_EQ(HelpPagePath("/opt/zv", kVariableHelpFile, 123), "/opt/zv/help/fr/lignes.html#123");
  EXPECT_EQ(HelpPagePath("/opt/zv", kStructureHelpFile, 17), "/opt/zv/help/fr/tableaux-annuels.html#17");
  QTemporaryDir folder;
  // An empty folder has no pages, so the call fails and shows one message naming the page's native
  // path.
  ini::SetProgramFolder(folder.path());
  EXPECT_FALSE(OpenHelpTopic(kVariableHelpFile, 123));
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown()[0].contains(QDir::toNativeSeparators(folder.path() + "/help/fr/lignes.html"))) << Shown()[0].toStdString();
}

namespace {
// F1 on a desktop without a browser: the opener starts and fails (xdg-open's exit code 3, "no
// tool found"), and the user is told the page could not be opened.
TEST_F(HelpCommands, NoBrowserIsSaid) {
  ini::SetProgramFolder(shelltest::BuiltProgramFolder());
  QTemporaryDir bin;
  QFile opener(bin.filePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  // This opener exits with 3 and is put first on PATH, so it runs instead of the real one.
  opener.write("#!/bin/sh\nexit 3\n");
  opener.close();
  opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
  // Starting the opener succeeds, so the call returns true; the failure arrives later. The loop
  // pumps events for up to 20 s until the message shows.
  EXPECT_TRUE(OpenHelpPage(HelpPageOfKind(1)));
  QElapsedTimer t;
  t.start();
  while (Shown().isEmpty() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  // PATH is restored before the assertions, so a failure does not leave it changed for later
  // tests.
  qputenv("PATH", path);
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown().front().contains(QStringLiteral("Aucun programme"))) << Shown().front().toStdString();
}

// The pages the help routes open, recorded instead of shown.
struct THelpRecorder {
  THelpRecorder() {
    SetHelpPageOpener([this](const QUrl& url) {
      Opened << url;
      return true;
    });
  }
  // Resets the opener so later tests get the default one.
  ~THelpRecorder() { SetHelpPageOpener(nullptr); }
  QList<QUrl> Opened;
};
} // namespace

// Every help context, window kind and row topic opens a page the build put into the program
// folder, in French and in German; the pages' links lead to pages that exist.
TEST_F(HelpCommands, EveryRouteOpensAnExistingPage) {
  ini::SetProgramFolder(shelltest::BuiltProgramFolder());
  THelpRecorder recorder;
  // Language 1 reads the French folder and 3 the German one.
  for (const int language : {1, 3}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(language)); // the language the program runs in
    const QString folder = language == 3 ? "/help/de/" : "/help/fr/";
    recorder.Opened.clear();
    // Every context in HelpContextPages, window kinds 0..8, one variable topic and one structure
    // topic are opened.
    for (const THelpContextPage& p : HelpContextPages()) EXPECT_TRUE(OpenHelpTopic(kApplicationHelpFile, p.Context)) << p.Context;
    for (int kind = 0; kind <= 8; ++kind) EXPECT_TRUE(OpenHelpPage(HelpPageOfKind(kind))) << kind;
    EXPECT_TRUE(OpenHelpTopic(kVariableHelpFile, 123));
    EXPECT_TRUE(OpenHelpTopic(kStructureHelpFile, 17));
    for (const QUrl& url : recorder.Opened) {
      EXPECT_TRUE(url.toLocalFile().contains(folder)) << url.toString().toStdString();
      // toLocalFile drops the fragment, so the check is on the page file itself.
      EXPECT_TRUE(QFileInfo(url.toLocalFile()).isFile()) << url.toString().toStdString();
    }
    // Links between pages, and their pictures.
    const QString dir = shelltest::BuiltProgramFolder() + folder;
    const QStringList pages = QDir(dir).entryList({"*.html"});
    // A lower bound, so an empty folder cannot pass the link loop without checking anything.
    EXPECT_GE(pages.size(), 25);
    for (const QString& page : pages) {
      for (const QString& target : LinkTargets(dir + page))
        EXPECT_TRUE(QFileInfo(dir + target).isFile()) << page.toStdString() << " -> " << target.toStdString();
    }
  }
  // The language state is put back for later tests.
  shared::FreeLanguageLibrary();
  shared::SetLanguageIndex(1);
  // No message means no route reported a missing page.
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join("\n").toStdString();
}

// Every French page has a German twin and the reverse, and both link to the same pages and pictures.
TEST_F(HelpCommands, FrenchAndGermanHelpHoldTheSamePages) {
  const QString root = shelltest::BuiltProgramFolder() + "/help/";
  const QStringList french = QDir(root + "fr").entryList({"*.html"}, QDir::Files, QDir::Name);
  const QStringList german = QDir(root + "de").entryList({"*.html"}, QDir::Files, QDir::Name);
  EXPECT_GE(french.size(), 25);
  for (const QString& page : french) EXPECT_TRUE(german.contains(page)) << "no German page for " << page.toStdString();
  for (const QString& page : german) EXPECT_TRUE(french.contains(page)) << "no French page for " << page.toStdString();

  // Sorted and deduplicated, so the two languages may order or repeat their links differently;
  // only the sets are compared.
  const auto targets = [](const QString& file) {
    QStringList found = LinkTargets(file);
    found.removeDuplicates();
    found.sort();
    return found;
  };
  for (const QString& page : french) {
    // A page missing in German is already reported above.
    if (!german.contains(page)) continue;
    EXPECT_EQ(targets(root + "de/" + page).join(' ').toStdString(), targets(root + "fr/" + page).join(' ').toStdString())
        << page.toStdString();
  }
}

// F1 in a document window: the row's topic, else the window's page; outside one, the contents.
TEST_F(HelpCommands, F1OpensTheRowOrTheWindowOrTheContents) {
  ini::SetProgramFolder(shelltest::BuiltProgramFolder());
  shared::SetLanguageIndex(1);
  THelpRecorder recorder;
  sheet::TBook book;
  book.DefineName("DecisHelp", "Sheet1!$H$1:$H$50");
  book.SetText(10, 8, "Ventes 00321");
  book.SetActiveCell(10, 2);
  // Row 10 carries "Ventes 00321" in column H, so the row topic 321 opens. Row 11 has no topic, so
  // the window's page opens. A null book with kind -1 opens the contents.
  EXPECT_TRUE(OpenContextHelp(&book, shared::ckComponents));
  book.SetActiveCell(11, 2);
  EXPECT_TRUE(OpenContextHelp(&book, shared::ckComponents));
  EXPECT_TRUE(OpenContextHelp(nullptr, -1));
  ASSERT_EQ(recorder.Opened.size(), 3);
  EXPECT_TRUE(recorder.Opened[0].toString().endsWith("/help/fr/lignes.html#321")) << recorder.Opened[0].toString().toStdString();
  EXPECT_TRUE(recorder.Opened[1].toString().endsWith("/help/fr/previsionnel.html"));
  EXPECT_TRUE(recorder.Opened[2].toString().endsWith("/help/fr/index.html"));
}

TEST_F(HelpCommands, GlossaryCallsAndStartFailures) {
  struct TCase {
    double concept_;
    const char* file;
    const char* number;
  };
  // Each concept maps to a file and a number. 77.4 gives "Entrepr2.spr" and "45", and 78 has no
  // file, so its first argument is the bare folder.
  for (const TCase& c : {TCase{34, "Entrepr1.spr", "36"}, TCase{40, "Entrepr2.spr", "8"}, TCase{1, "Entrepr1.spr", "3"},
                         TCase{77.4, "Entrepr2.spr", "45"}, TCase{78, "", "80"}}) {
    const TVeltrisCall call = VeltrisCall("/v/", c.concept_);
    EXPECT_EQ(call.Program, "/v/veltris.exe");
    EXPECT_EQ(call.Arguments, QStringList({QString("/v/") + c.file, c.number})) << c.concept_;
  }
  // Without an ini entry the default folder is returned; the written entry replaces it.
  EXPECT_EQ(VeltrisFolder(), "c:\\veltris/");
  WriteIni("veltris", "path", "/opt/veltris/");
  EXPECT_EQ(VeltrisFolder(), "/opt/veltris/");

  QTemporaryDir folder;
  EXPECT_FALSE(RunProgram(folder.path() + "/veltris.exe", {}, QString()));
  // runapw.exe is missing too, yet the message names the folder, so the folder is reported rather
  // than the program.
  EXPECT_FALSE(RunProgram(folder.path() + "/runapw.exe", {}, folder.path() + "/absent"));
  // Each names what it did not find.
  EXPECT_EQ(Shown(), QStringList({QString::fromUtf8("Erreur : Fichier non trouvé\n") + folder.path() + "/veltris.exe",
                                  QString::fromUtf8("Erreur : Répertoire non trouvé\n") + folder.path() + "/absent"}));
  // Code 0 has its own message, 31 a numbered one, and 33 none.
  EXPECT_EQ(StartFailureMessage(0), QString::fromUtf8("Erreur : Mémoire insuffisante"));
  EXPECT_EQ(StartFailureMessage(31), QString::fromUtf8("Erreur n° :31"));
  EXPECT_EQ(StartFailureMessage(33), QString());
}

// A window's help button and F1 open the page of its help context; two windows sharing a context
// are told apart by their class; without a context, the contents.
TEST_F(HelpCommands, HelpButtonAndF1OfAWindow) {
  shelltest::EnsureApplication();
  ini::SetProgramFolder(shelltest::BuiltProgramFolder());
  shared::SetLanguageIndex(1);
  THelpRecorder recorder;
  // One form has help context 154 and the other has none.
  TZelvaneForm preferences(nullptr, 154), none(nullptr, 0);
  preferences.btAide()->click();
  QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
  // F1 sent to the form opens the same page as its help button.
  QApplication::sendEvent(&preferences, &f1);
  none.btAide()->click();
  ASSERT_EQ(recorder.Opened.size(), 3);
  EXPECT_TRUE(recorder.Opened[0].toString().endsWith("/help/fr/preferences.html"));
  EXPECT_EQ(recorder.Opened[1], recorder.Opened[0]);
  EXPECT_TRUE(recorder.Opened[2].toString().endsWith("/help/fr/index.html"));
  // Context 114 is shared, and the class name picks the page. An unknown context gives the
  // contents.
  EXPECT_EQ(HelpPageOfContext(114, "zelvane::settings::TLibelleEntierDlg"), "libelle-entier.html");
  EXPECT_EQ(HelpPageOfContext(114, "zelvane::dossier::TCopieForm"), "archiver.html");
  EXPECT_EQ(HelpPageOfContext(999), "index.html");
}
