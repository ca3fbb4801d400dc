// The start window and the small lifecycle dialogs, driven without a display.
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/dossier/DossierCopy.h"
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/StartWindowRules.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/DetruireDlg.h"
#include "main/dossier/forms/RemplacerNom.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/forms/SaveAllDlg.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBrowser>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QTest>
#include "shared/LanguageLibrary.h"
#include <QListWidget>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

using zelvane::dossier::test::kProgramDir;
using zelvane::dossier::test::EnsureApplication;

// Each test runs with its own temporary configuration, data, home and documents folders, and with
// the program folder set to the built program. It starts with three copies of the empty history
// model, added as the recent dossiers "Client 0" to "Client 2". A test is skipped when the model
// dossiers are not built.
class StartWindow : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    // These variables are set before any settings are read, so everything the tests write lands in
    // the temporary folders.
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    // A home of its own whose desktop names the documents folder "Mes documents".
    FHome = qgetenv("HOME");
    FXdgConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", FUser.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", FUser.filePath(".config").toLocal8Bit());
    QDir().mkpath(FUser.filePath(".config"));
    // The user-dirs file under XDG_CONFIG_HOME tells Qt where the documents folder is, so that
    // folder becomes "<home>/Mes documents"; DefaultFoldersAreInTheUsersDocuments relies on this.
    QFile dirs(FUser.filePath(".config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly)) dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/Mes documents\"\n");
    dirs.close();
    ini::SetProgramFolder(kProgramDir);
    // The dossier state is cleared so no current dossier from an earlier test leaks in.
    DossierState() = TDossierState{};
    const QString model = QDir(kProgramDir).filePath(QStringLiteral("dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7"));
    if (!QFileInfo::exists(model)) GTEST_SKIP() << "no model dossiers built";
    // The recent list is loaded before the adds, so the three clients join the list kept in the
    // temporary configuration.
    RecentDossiers().Load();
    // "Client 2" is added last, and the tests expect it first among the recent rows: row 3 of the
    // start window, row 0 of the delete dialog.
    for (int i = 0; i < 3; ++i) {
      const QString file = FDir.filePath(QStringLiteral("Client %1.zt7").arg(i));
      QFile::copy(model, file);
      RecentDossiers().Add(file);
    }
  }
  void TearDown() override {
    ini::SetProgramFolder(QString());
    qputenv("HOME", FHome);
    // qgetenv gives an empty value both when the variable is unset and when it is empty; in either
    // case the variable is removed rather than set empty.
    if (FXdgConfig.isEmpty()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", FXdgConfig);
  }
  QTemporaryDir FConfig, FData, FDir, FUser;
  QByteArray FHome, FXdgConfig;
  // Sink must be declared before FScope: members are built in declaration order, and FScope keeps
  // a reference to Sink so that every message box goes to it.
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope FScope{Sink};
};

// The screen is always 800 high. Up to 640 wide the window is maximised. At 641 the result is the
// screen less a tenth on each side: 64 across and 80 down, so 641-128=513 by 800-160=640. At 1280
// the margin is a quarter: 320 and 200. With KeepHeight, the current top and height (20 and 500)
// stay. Above 1280 the geometry is unchanged.
TEST_F(StartWindow, ZoomFormFollowsTheScreenWidth) {
  const QRect current(10, 20, 700, 500);
  struct TCase {
    int Width;
    bool KeepHeight, Maximised;
    QRect Expected;
  } cases[] = {{640, false, true, current},
               {641, false, false, QRect(64, 80, 513, 640)},
               {1279, false, false, QRect(128, 80, 1023, 640)},
               {1280, false, false, QRect(320, 200, 640, 400)},
               {1280, true, false, QRect(128, 20, 1024, 500)},
               {1281, false, false, current}};
  for (const TCase& c : cases) {
    const TZoomResult r = ZoomForm(current, QSize(c.Width, 800), c.KeepHeight);
    EXPECT_EQ(r.Maximised, c.Maximised) << c.Width;
    // The geometry is only compared when the window is not maximised.
    if (!c.Maximised) EXPECT_EQ(r.Geometry, c.Expected) << c.Width << " " << c.KeepHeight;
  }
}

// Six rows in all: the model rows come first, with the empty history model in bold on row 0, and
// the recent clients follow from row 3.
TEST_F(StartWindow, RecentRowsUnderTheModelsAndOkByTheIdleRule) {
  TDemarr2 window;
  window.show();
  ASSERT_EQ(window.rvLastFiles->topLevelItemCount(), 6);
  EXPECT_EQ(window.rvLastFiles->topLevelItem(0)->text(0), QStringLiteral("HISTORIQUE REEL NORMAL VIDE"));
  EXPECT_TRUE(window.rvLastFiles->topLevelItem(0)->font(0).bold());
  EXPECT_EQ(window.rvLastFiles->topLevelItem(3)->text(0), QStringLiteral("Client 2"));
  EXPECT_FALSE(window.rvLastFiles->topLevelItem(3)->font(0).bold());
  // UpdateOk is called by hand after each task change instead of waiting for idle processing.
  window.UpdateOk();
  EXPECT_FALSE(window.Button1->isEnabled()) << "welcome page";
  window.TaskClick(1);
  EXPECT_EQ(window.pgDossiers->currentIndex(), 0);
  window.UpdateOk();
  EXPECT_TRUE(window.Button1->isEnabled());
  // Task 2 is the examples page; until an example is chosen, OK stays disabled.
  window.TaskClick(2);
  window.UpdateOk();
  EXPECT_FALSE(window.Button1->isEnabled()) << "no example chosen";
}

// Each shipped example tells what it is, from its comment or else from its header: its name, its
// history's forms and its parts.
TEST_F(StartWindow, EveryExampleHasItsInformation) {
  const QDir examples(test::kProgramDir + QStringLiteral("/Dossiers exemples"));
  const QStringList files = examples.entryList({QStringLiteral("*.zt7")}, QDir::Files);
  if (files.isEmpty()) GTEST_SKIP() << "examples not built";
  for (const QString& file : files) {
    SCOPED_TRACE(file.toStdString());
    const QString text = ExampleInformation(examples.filePath(file));
    EXPECT_FALSE(text.trimmed().isEmpty());
    // Either capitalisation of the history's name counts.
    EXPECT_TRUE(text.contains(QStringLiteral("Historique")) || text.contains(QStringLiteral("historique"))) << text.toStdString();
  }
}

// The information box describes the example of the current row, moved by a click or by the arrows.
TEST_F(StartWindow, ExampleInformationFollowsTheCurrentRow) {
  const QDir examples(test::kProgramDir + QStringLiteral("/Dossiers exemples"));
  const QStringList files = examples.entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  if (files.size() < 2) GTEST_SKIP() << "examples not built";
  TDemarr2 window;
  window.show();
  window.TaskClick(2);
  QTreeView* list = window.StShellTreeView2;
  const QModelIndex root = list->rootIndex();
  // The folder model fills its rows off the main thread, so the test waits with events running
  // until two rows are there. After sort it waits again until row 1 is the second file by name.
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->rowCount(root) >= 2; }));
  list->model()->sort(0, Qt::AscendingOrder);
  ASSERT_TRUE(QTest::qWaitFor([&] { return list->model()->index(1, 0, root).data().toString() == files[1]; }));
  const QRect first = list->visualRect(list->model()->index(0, 0, root));
  // A click at the centre of row 0 makes that example current.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, first.center());
  EXPECT_EQ(window.mmExemple->toPlainText().toStdString(), ExampleInformation(examples.filePath(files[0])).toStdString());
  QTest::keyClick(list, Qt::Key_Down);
  EXPECT_EQ(window.mmExemple->toPlainText().toStdString(), ExampleInformation(examples.filePath(files[1])).toStdString());
  QTest::keyClick(list, Qt::Key_Up);
  EXPECT_EQ(window.mmExemple->toPlainText().toStdString(), ExampleInformation(examples.filePath(files[0])).toStdString());
  // This check makes sure the three comparisons above cannot pass only because two examples share
  // one text.
  EXPECT_NE(ExampleInformation(examples.filePath(files[0])), ExampleInformation(examples.filePath(files[1])));
}

// Folder models anywhere in the program: under its windows or the application.
int FolderModels() {
  // Models are counted only where they are children of the application or of a top-level window.
  int count = qApp->findChildren<QFileSystemModel*>().size();
  for (const QWidget* window : QApplication::topLevelWidgets()) count += window->findChildren<QFileSystemModel*>().size();
  return count;
}

// The start window stays between uses. Closed, it keeps no folder model (each watches the folders
// it listed and refreshes on every change in them, /tmp among them); shown again, its trees and its
// example list are back on the folders and the example of the last showing.
TEST_F(StartWindow, ClosedWindowWatchesNoFolderAndComesBackAsItWas) {
  const QDir examples(test::kProgramDir + QStringLiteral("/Dossiers exemples"));
  const QStringList files = examples.entryList({QStringLiteral("*.zt7")}, QDir::Files, QDir::Name);
  if (files.isEmpty()) GTEST_SKIP() << "examples not built";
  // Files are created and removed in "busy" after the window closes; it is also the folder the
  // trees are set to.
  const QString busy = FDir.filePath(QStringLiteral("busy"));
  QDir().mkpath(busy);
  // A baseline, so only the models this window adds are counted; other windows may already hold
  // some.
  const int before = FolderModels();
  // Gives the path of a tree's current row, or an empty string when the tree has no folder model.
  const auto current = [](const QTreeView* tree) {
    const auto* model = qobject_cast<const QFileSystemModel*>(tree->model());
    return model ? model->filePath(tree->currentIndex()) : QString();
  };
  TDemarr2 window;
  // On the first showing the folders, the example and the typed folder are set. The second
  // showing, after the models were dropped, checks that all of them come back unchanged.
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    window.show();
    // Each task and page is visited so that all three trees build their models before the count of
    // before+3 is checked.
    window.TaskClick(0);
    window.btSuivant->click();
    window.TaskClick(1);
    window.pgDossiers->setCurrentIndex(1);
    window.TaskClick(2);
    if (showing == 0) {
      for (QTreeView* tree : {window.StShellTreeView3, window.tvFiles})
        tree->setCurrentIndex(qobject_cast<QFileSystemModel*>(tree->model())->index(busy));
      window.StShellTreeView2->setCurrentIndex(qobject_cast<QFileSystemModel*>(window.StShellTreeView2->model())->index(examples.filePath(files.last())));
      window.ebDirectory->setText(busy + QStringLiteral("/typed/"));
    }
    EXPECT_EQ(current(window.StShellTreeView3), busy);
    EXPECT_EQ(current(window.tvFiles), busy);
    EXPECT_EQ(current(window.StShellTreeView2), examples.filePath(files.last()));
    EXPECT_EQ(window.mmExemple->toPlainText(), ExampleInformation(examples.filePath(files.last())));
    EXPECT_EQ(window.ebDirectory->text(), busy + QStringLiteral("/typed/"));
    EXPECT_EQ(FolderModels(), before + 3);
    // Cancel must hide the window and release its three folder models.
    window.Button2->click(); // Annuler
    ASSERT_FALSE(window.isVisible());
    EXPECT_EQ(FolderModels(), before);
    // Files come and go in a folder the trees showed; nothing makes a model again.
    for (int i = 0; i < 20; ++i) {
      QFile file(QDir(busy).filePath(QStringLiteral("f%1.tmp").arg(i)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write("x");
      file.close();
      if (i % 2) QFile::remove(file.fileName());
      QTest::qWait(5);
    }
    EXPECT_EQ(FolderModels(), before);
  }
}

// The welcome page is page 3 of pgMain. The wait for exposure lets layout and scrolling settle
// before the scroll position is checked.
TEST_F(StartWindow, WelcomeTextOpensAtItsTop) {
  TDemarr2 window;
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QApplication::processEvents();
  ASSERT_FALSE(window.reAccueil->document()->isEmpty()) << "no welcome text";
  EXPECT_EQ(window.pgMain->currentIndex(), 3);
  EXPECT_EQ(window.reAccueil->verticalScrollBar()->value(), 0);
}

// Next is enabled by any non-empty name, even "a/b". Clicking it leaves the step when the name is
// refused or when the user declines to replace an existing file. Only a new, valid name such as
// "Bilan 2.1" reaches the last step, where Next reads "&Terminer".
TEST_F(StartWindow, WizardStepTwoNeedsANameAndAFolderAndRefusesBadNames) {
  TDemarr2 window;
  window.show();
  window.TaskClick(0);
  EXPECT_EQ(window.pgMain->currentIndex(), 0);
  window.btSuivant->click();
  EXPECT_TRUE(window.isVisible());
  window.ebdossier->clear();
  window.ebDirectory->setText(FDir.path());
  EXPECT_FALSE(window.btSuivant->isEnabled());
  window.ebdossier->setText(QStringLiteral("a/b"));
  EXPECT_TRUE(window.btSuivant->isEnabled());
  window.btSuivantClick();
  EXPECT_EQ(window.WizardChoices().Name, QStringLiteral("a/b"));
  EXPECT_FALSE(window.btPrecedent->isHidden());
  EXPECT_NE(window.btSuivant->text(), QStringLiteral("&Terminer")) << "the step stays";
  window.ebdossier->setText(QStringLiteral("Client 0"));
  // The answer is scripted before the click, so the replace question gets No.
  Sink.Answer(ui::mrNo); // the file exists: not replaced
  window.btSuivantClick();
  EXPECT_NE(window.btSuivant->text(), QStringLiteral("&Terminer"));
  window.ebdossier->setText(QStringLiteral("Bilan 2.1"));
  window.btSuivantClick();
  EXPECT_EQ(window.btSuivant->text(), QStringLiteral("&Terminer"));
  EXPECT_EQ(window.WizardChoices().Directory, FDir.path());
  // The next new dossier starts with an empty name: what is typed is the whole name.
  window.TaskClick(0);
  window.btSuivant->click();
  EXPECT_TRUE(window.ebdossier->text().isEmpty());
  QTest::keyClicks(window.ebdossier, QStringLiteral("Boulangerie"));
  EXPECT_EQ(window.WizardChoices().Name, QStringLiteral("Boulangerie"));
}

// The delete dialog hides rbFormules and lists only the three recent clients, none of the models.
// No row is current, so Destroy is disabled and Cancel is the default button.
TEST_F(StartWindow, DeleteDialogNamesTheSelectedRecentFile) {
  TDetruireDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Détruire un dossier"));
  EXPECT_EQ(dialog.Button1->text(), QStringLiteral("&Détruire"));
  EXPECT_TRUE(dialog.rbFormules->isHidden());
  // The user's dossiers only, none chosen beforehand, and Enter closes.
  ASSERT_EQ(dialog.rvLastFiles->topLevelItemCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(dialog.rvLastFiles->topLevelItem(i)->text(0).startsWith(QStringLiteral("Client")));
  EXPECT_EQ(dialog.rvLastFiles->currentItem(), nullptr);
  dialog.UpdateOk();
  EXPECT_FALSE(dialog.Button1->isEnabled());
  EXPECT_FALSE(dialog.Button1->isDefault());
  EXPECT_TRUE(dialog.Button2->isDefault());
  dialog.rvLastFiles->setCurrentItem(dialog.rvLastFiles->topLevelItem(0));
  // Row 0 is "Client 2", the client added last.
  const QString target = dialog.SelectedTarget();
  EXPECT_EQ(target, FDir.filePath(QStringLiteral("Client 2.zt7")));
  // With no scripted answer the file stays; the recorded question shows Cancel as its default.
  dialog.DeleteDossier(target); // the question's default is Cancel
  EXPECT_TRUE(QFileInfo::exists(target));
  ASSERT_FALSE(Sink.Requests.empty());
  EXPECT_EQ(Sink.Requests.back().defaultResult, int(ui::mrCancel));
  // After the user confirms, the file is deleted and its row leaves the list, so three rows become
  // two.
  Sink.Answer(ui::mrOk);
  dialog.DeleteDossier(target);
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(dialog.rvLastFiles->topLevelItemCount(), 2);
}

// New dossiers, the browse trees, the save-as and the archive folders start in "Zelvane" of the
// user's documents folder, made on first use, never in the program folder even when it was
// remembered there.
TEST_F(StartWindow, DefaultFoldersAreInTheUsersDocuments) {
  const QString expected = FUser.filePath(QStringLiteral("Mes documents/Zelvane"));
  // Three remembered values are tried: none, the program folder, and a folder inside it. Each must
  // give the documents folder.
  for (const QString& remembered : {QString(), kProgramDir, kProgramDir + QStringLiteral("/dossiers ZELVANE")}) {
    SCOPED_TRACE(remembered.toStdString());
    // The folder is removed each round, so the check that follows proves it is made on first use.
    QDir(expected).removeRecursively();
    for (const char* key : {"OpenPath", "Path", "DestPath"})
      shared::WriteIniString(QStringLiteral("ConfigVostrel"), QString::fromLatin1(key), remembered);
    EXPECT_EQ(BrowseFolders().Start, expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(BrowseFolders(QStringLiteral("Path")).Start, expected);
    EXPECT_EQ(TDossierCopy::StoredSourceFolder(), expected);
    EXPECT_EQ(TDossierCopy::StoredDestFolder(), expected);
    TDemarr2 window;
    window.show();
    window.TaskClick(0);
    window.btSuivant->click();
    EXPECT_EQ(QDir::cleanPath(window.ebDirectory->text()), expected);
    // Saving a shipped example under another name starts in the user's folder too.
    DossierState().CurrentDossierFile = kProgramDir + QStringLiteral("/dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7");
    TSaveAsDlg saveAs;
    EXPECT_EQ(QDir::cleanPath(saveAs.ebDirectory->text()), expected);
  }
  // A folder of the user's choice stays.
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("OpenPath"), FDir.path());
  EXPECT_EQ(BrowseFolders().Start, FDir.path());
}

// Checking "keep" makes the dialog return Yes, and checking "replace" makes it return Ok. The zero
// timer runs once exec's event loop has started and clicks the "&Ok" button.
TEST_F(StartWindow, RenameQuestionAndSaveAllButtons) {
  for (const bool keep : {true, false}) {
    TRemplacerNom dialog;
    (keep ? dialog.ckConserver : dialog.ckRemplacer)->setChecked(true);
    QTimer::singleShot(0, &dialog, [&] {
      for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Ok")) b->click();
    });
    EXPECT_EQ(dialog.exec(), keep ? ui::mrYes : ui::mrOk);
  }
  // Button1 checks every row except the hidden vendor row (row 5), Button6 turns on the Excel
  // copy, and Button2 unchecks the rows.
  TSaveAllDlg all;
  all.Button1Click();
  EXPECT_TRUE(all.Rows[0].Check->isChecked());
  EXPECT_FALSE(all.Rows[5].Check->isChecked()) << "the vendor row is hidden without its window";
  all.Button6Click();
  EXPECT_TRUE(all.Rows[2].Excel->isChecked());
  all.Button2Click();
  EXPECT_FALSE(all.Rows[0].Check->isChecked());
}

// The list of saved dossiers shows each name whole, the date column still in the list; a name
// wider than the list leaves the date its room.
TEST_F(StartWindow, SaveAsListShowsTheNamesWhole) {
  const QString folder = FDir.filePath(QStringLiteral("sauvegardes"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // The names differ in width and one holds non-ASCII letters. Opening each file for writing
  // creates it empty.
  for (const QString name : {QStringLiteral("MENUISERIE GIRAUD SARL - COPIE.zt7"), QStringLiteral("Menuiserie Giraud.zt7"),
                             QStringLiteral("Schreinerei Müller und Söhne GmbH.zt7")}) {
    QFile file(QDir(folder).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TSaveAsDlg dialog(folder);
  dialog.resize(1000, 600);
  dialog.show();
  QApplication::processEvents();
  QTreeWidget* list = dialog.rztListeDossiers;
  ASSERT_EQ(list->topLevelItemCount(), 3);
  // The widest name in pixels, measured with the list's own font.
  int widest = 0;
  for (int i = 0; i < list->topLevelItemCount(); ++i) widest = std::max(widest, list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(0)));
  const QString date = list->topLevelItem(0)->text(1);
  EXPECT_GT(list->columnWidth(0), widest);
  EXPECT_LE(list->columnWidth(0) + list->fontMetrics().horizontalAdvance(date), list->viewport()->width());
  if (const QByteArray grabs = qgetenv("ZELVANE_GRAB_DIR"); !grabs.isEmpty()) dialog.grab().save(QString::fromLocal8Bit(grabs) + QStringLiteral("/saveas.png"));
  // Narrowed below the names: the date keeps its room.
  dialog.resize(dialog.minimumSizeHint().width(), dialog.height());
  QApplication::processEvents();
  if (list->viewport()->width() < widest + list->fontMetrics().horizontalAdvance(date))
    EXPECT_LE(list->columnWidth(0) + list->fontMetrics().horizontalAdvance(date), list->viewport()->width());
}

// The rename question in French and German: every shown part lies inside the dialog's margins,
// none covers another, and each text has the height its wrapped lines need.
TEST_F(StartWindow, RenameQuestionKeepsItsPartsInsideItsMargins) {
  // Language 1 is French and 3 is German, as the captions checked further down show.
  for (const int language : {1, 3}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    TRemplacerNom dialog;
    dialog.show();
    QApplication::processEvents();
    // The allowed area is the dialog's rectangle minus its layout margins.
    const QRect inside = dialog.rect().marginsRemoved(dialog.layout()->contentsMargins());
    std::vector<QWidget*> shown;
    // Only visible direct children are checked, and there must be at least seven.
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (w->isVisible()) shown.push_back(w);
    ASSERT_GE(shown.size(), 7u);
    for (QWidget* w : shown) {
      const std::string name = (w->metaObject()->className() + QStringLiteral(" ") + w->property("text").toString()).toStdString();
      EXPECT_TRUE(inside.contains(w->geometry())) << name;
      if (auto* label = qobject_cast<QLabel*>(w)) {
        EXPECT_TRUE(label->wordWrap()) << name;
        // A label as high as its height for its width shows every wrapped line.
        EXPECT_GE(label->height(), label->heightForWidth(label->width())) << name;
      }
      // Every pair is checked, each one twice, so any overlap fails the test.
      for (QWidget* other : shown)
        if (other != w) EXPECT_FALSE(w->geometry().intersects(other->geometry())) << name;
    }
    if (const QByteArray folder = qgetenv("ZELVANE_GRAB_DIR"); !folder.isEmpty())
      dialog.grab().save(QString::fromLocal8Bit(folder) + QStringLiteral("/rename-%1.png").arg(language));
  }
  // French is loaded again so later tests start in French.
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
}

// A label whose text marks a key with "&" names the field it moves to: the mark is shown
// underlined, never as an "&" (the wizard's second step, the save-as dialog).
TEST_F(StartWindow, MarkedLabelsShowNoAmpersand) {
  TDemarr2 wizard;
  TSaveAsDlg saveAs(FDir.path());
  for (QWidget* window : {static_cast<QWidget*>(&wizard), static_cast<QWidget*>(&saveAs)})
    for (QLabel* label : window->findChildren<QLabel*>()) {
      const QString text = label->text();
      // Rich text is skipped, and "&&" is removed first because it stands for a literal ampersand.
      // Any "&" that is left must have a buddy, since QLabel only turns it into an underline when
      // it has one.
      if (label->textFormat() == Qt::RichText || !QString(text).remove(QStringLiteral("&&")).contains(u'&')) continue;
      EXPECT_TRUE(label->buddy()) << window->metaObject()->className() << ": " << text.toStdString();
    }
}

// With German chosen the start window's buttons and tasks are German; French again after.
TEST_F(StartWindow, ButtonsAndTasksFollowTheInterfaceLanguage) {
  // The expected captions for each language; the French Ok carries its mnemonic as "O&k".
  struct Case {
    int Language;
    const char *Ok, *Cancel, *Create, *Open;
  };
  for (const Case c : {Case{3, "Ok", "Abbrechen", "Neue Akte erstellen", "Bestehende Akte öffnen"},
                       Case{1, "O&k", "Annuler", "Créer un nouveau dossier", "Ouvrir un dossier existant"}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TDemarr2 wizard;
    // The task list is found by its object name.
    auto* tasks = wizard.findChild<QListWidget*>(QStringLiteral("OvcLookOutBar1"));
    ASSERT_TRUE(tasks);
    QStringList buttons;
    for (QPushButton* b : wizard.findChildren<QPushButton*>()) buttons << b->text();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.Ok))) << buttons.join(u',').toStdString();
    EXPECT_TRUE(buttons.contains(QString::fromUtf8(c.Cancel))) << buttons.join(u',').toStdString();
    EXPECT_EQ(tasks->item(0)->text().toStdString(), c.Create);
    EXPECT_EQ(tasks->item(1)->text().toStdString(), c.Open);
  }
  // The language library is freed so later tests start without one.
  shared::FreeLanguageLibrary();
}

// The captions of every check box under the window, in the order findChildren returns them.
QStringList CheckBoxTexts(const QWidget& window) {
  QStringList texts;
  for (const QCheckBox* box : window.findChildren<QCheckBox*>()) texts << box->text();
  return texts;
}

// The start window built in French shows German captions once the interface went German.
TEST_F(StartWindow, OpensInTheLanguageChosenAfterItWasBuilt) {
  // The shared start window is built here while the interface is French.
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  ASSERT_TRUE(CheckBoxTexts(dossier::StartWindow()).contains(QStringLiteral("&Historique :")));
  ASSERT_TRUE(shared::LoadLanguageLibrary(3));
  QString title, cancel;
  QStringList boxes;
  // The zero timer runs inside the modal loop that ShowNewDossierPage opens. It reads the active
  // dialog's captions, then rejects it so the call returns. When no modal dialog is found, it
  // rejects the start window instead.
  QTimer::singleShot(0, [&] {
    QWidget* window = QApplication::activeModalWidget();
    if (!window) return dossier::StartWindow().reject();
    title = window->windowTitle();
    boxes = CheckBoxTexts(*window);
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->text() == QStringLiteral("Abbrechen")) cancel = b->text();
    static_cast<QDialog*>(window)->reject();
  });
  ShowNewDossierPage();
  EXPECT_EQ(title.toStdString(), "Neue Akte erstellen");
  EXPECT_TRUE(boxes.contains(QStringLiteral("&Historie:"))) << boxes.join(u',').toStdString();
  EXPECT_EQ(cancel.toStdString(), "Abbrechen");
  // Back in French, the same shared window shows its French caption again.
  ASSERT_TRUE(shared::LoadLanguageLibrary(1));
  EXPECT_TRUE(CheckBoxTexts(dossier::StartWindow()).contains(QStringLiteral("&Historique :")));
  shared::FreeLanguageLibrary();
}

} // namespace
