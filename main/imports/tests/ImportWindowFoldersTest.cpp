// The folders and files of the import windows: sub-folders chosen in the tree, the return window's
// file list and remembered folder, and folder trees that stay on the chosen folder.
#include "main/imports/tests/ImportWindowFixture.h"
#include "main/imports/forms/FileImportForms.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/imports/forms/ToolForms.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/imports/tests/EdiWriter.h"
#include "shared/LanguageLibrary.h"
#include "shared/ZelvaneIni.h"

#include <QTest>
#include <cstdlib>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileSystemModel>
#include <QWheelEvent>
#include <QTreeView>
#include <QComboBox>
#include <QLineEdit>
#include <QClipboard>
#include <QLabel>
#include <QScrollBar>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::imports::forms;
using zelvane::imports::testing::ImportWindow;

// A folder chosen in the tree below the folder listed before lists its own files, not the disk's root.
TEST_F(ImportWindow, SubFolderChosenInTheTreeListsItsFiles) {
  QDir().mkpath(FDir.filePath("in/korva"));
  Write("notes.asc", "x");
  Write("korva/societe.asc", "x");
  TKorva16Dlg dialog;
  auto* folders = qobject_cast<QFileSystemModel*>(dialog.twRepertoires->model());
  ASSERT_TRUE(folders);
  auto firstName = [&] {
    const QModelIndex root = dialog.lwFichiers->rootIndex();
    return dialog.lwFichiers->model()->index(0, 0, root).data().toString();
  };
  auto waitFor = [&](const QString& name) {
    QElapsedTimer t;
    t.start();
    while (firstName() != name && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  for (const char* folder : {"in", "in/korva"}) {
    const QModelIndex index = folders->index(FDir.filePath(QLatin1String(folder)));
    ASSERT_TRUE(index.isValid()) << folder;
    dialog.twRepertoires->setCurrentIndex(index); // as the arrow keys and the mouse do
    waitFor(QLatin1String(folder) == QLatin1String("in") ? QStringLiteral("notes.asc") : QStringLiteral("societe.asc"));
  }
  EXPECT_EQ(firstName(), QStringLiteral("societe.asc"));
  EXPECT_EQ(dialog.lwFichiers->model()->rowCount(dialog.lwFichiers->rootIndex()), 1);
}

// The tax-return window's file list shows each file's name, size and type whole.
TEST_F(ImportWindow, ReturnWindowListsNameSizeAndTypeWhole) {
  const QString folder = FDir.filePath("liasses");
  QDir().mkpath(folder);
  imports::testing::TEdiReturn r;
  r.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("5000")}};
  const QByteArray edi = imports::testing::TEdiWriter().Interchange({r});
  for (const char* name : {"deux-ans.edi", "trois-liasses-de-la-menuiserie.edi"}) {
    QFile f(folder + u'/' + QLatin1String(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(edi);
  }
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), folder);
  TTDFCForm dialog;
  dialog.resize(860, 600);
  dialog.show();
  QTreeView& list = *dialog.lwFichiers;
  const auto rows = [&] { return list.model()->rowCount(list.rootIndex()); };
  QElapsedTimer t;
  t.start();
  while (rows() < 2 && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  ASSERT_EQ(rows(), 2);
  for (int i = 0; i < 5; ++i) QApplication::processEvents(QEventLoop::AllEvents, 20);
  for (int row = 0; row < 2; ++row)
    for (int column = 0; column < 3; ++column) {
      const QString text = list.model()->index(row, column, list.rootIndex()).data().toString();
      EXPECT_GE(list.columnWidth(column), list.fontMetrics().horizontalAdvance(text)) << text.toStdString();
    }
}

// The file list speaks the interface language: the type names the file's kind in its words (not
// the system's MIME comment), size and date are written as that language writes them.
TEST_F(ImportWindow, ReturnWindowFileListFollowsTheLanguage) {
  const QString folder = FDir.filePath("liasses");
  QDir().mkpath(folder);
  QFile f(folder + QStringLiteral("/deux-ans.edi"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(6850, 'x')); // 6.7 kB
  f.close();
  const QDateTime stamp(QDate(2022, 12, 31), QTime(17, 5));
  ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.setFileTime(stamp, QFileDevice::FileModificationTime));
  f.close();
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), folder);
  struct TCase {
    int Language;
    const char* Size;
    const char* Type;
  } cases[] = {{1, "6,7", "Fichier EDI"}, {3, "6,7", "EDI-Datei"}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TTDFCForm dialog;
    dialog.show();
    QTreeView& list = *dialog.lwFichiers;
    QElapsedTimer t;
    t.start();
    while (list.model()->rowCount(list.rootIndex()) < 1 && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(list.model()->rowCount(list.rootIndex()), 1);
    const auto cell = [&](int column) { return list.model()->index(0, column, list.rootIndex()).data().toString(); };
    EXPECT_EQ(cell(0), QStringLiteral("deux-ans.edi"));
    EXPECT_TRUE(cell(1).startsWith(QLatin1String(c.Size))) << cell(1).toStdString();
    EXPECT_FALSE(cell(1).contains(QLatin1String("KiB"))) << cell(1).toStdString();
    EXPECT_EQ(cell(2), QString::fromUtf8(c.Type));
    EXPECT_EQ(cell(3), QStringLiteral("31/12/2022 17:05"));
  }
  shared::LoadLanguageLibrary(1);
}

// The tax-return window opens at the remembered folder, brought into view among many others, with
// the returns' filter; a typed or pasted path lists its folder and chooses its file.
TEST_F(ImportWindow, ReturnWindowOpensAtTheRememberedFolderAndTakesATypedPath) {
  for (int i = 0; i < 80; ++i) QDir().mkpath(FDir.filePath(QStringLiteral("in/d%1").arg(i, 2, 10, QLatin1Char('0'))));
  const QString remembered = FDir.filePath("in/d70");
  QFile(remembered + "/notes.txt").open(QIODevice::WriteOnly);
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("L'ÉCHOPPE");
  r.Amounts = {{QStringLiteral("2033A"), QStringLiteral("FA"), QStringLiteral("5000")}};
  const QByteArray edi = imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r});
  {
    QFile f(remembered + "/liasse.edi");
    f.open(QIODevice::WriteOnly);
    f.write(edi);
  }
  const QString other = Write("autre.edi", edi);
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), remembered);

  TTDFCForm dialog;
  dialog.resize(860, 600);
  dialog.show();
  EXPECT_EQ(dialog.ComboBox1->currentIndex(), 0);
  EXPECT_NE(dialog.ComboBox1->currentText(), TKorva16Dlg::AllFilesFilter());
  EXPECT_EQ(QDir(QDir::fromNativeSeparators(dialog.edChemin->text())), QDir(remembered));
  const auto waitUntil = [](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  };
  auto names = [&] {
    QStringList list;
    const QModelIndex root = dialog.lwFichiers->rootIndex();
    for (int i = 0; i < dialog.lwFichiers->model()->rowCount(root); ++i) list << dialog.lwFichiers->model()->index(i, 0, root).data().toString();
    return list;
  };
  EXPECT_TRUE(waitUntil([&] { return names() == QStringList{QStringLiteral("liasse.edi")}; })) << names().join(u',').toStdString();
  QTreeView& tree = *dialog.twRepertoires;
  const auto folderInView = [&] {
    const QModelIndex current = tree.currentIndex();
    return current.isValid() && tree.viewport()->rect().contains(tree.visualRect(current));
  };
  EXPECT_TRUE(waitUntil(folderInView));
  EXPECT_EQ(qobject_cast<QFileSystemModel*>(tree.model())->filePath(tree.currentIndex()), remembered);

  // A typed file of another folder: its folder listed, the file chosen and read.
  dialog.edChemin->clear();
  QTest::keyClicks(dialog.edChemin, QDir::toNativeSeparators(other));
  QTest::keyClick(dialog.edChemin, Qt::Key_Return);
  EXPECT_EQ(dialog.CurrentFile(), other);
  EXPECT_EQ(dialog.Nom->text(), QStringLiteral("L'ÉCHOPPE"));
  EXPECT_TRUE(dialog.Button1->isEnabled());
  // Enter only lists: the years are still to be chosen, nothing is imported yet.
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  EXPECT_TRUE(waitUntil([&] { return names().contains(QStringLiteral("autre.edi")); }));
  // The folder's listing, come later, keeps the typed file chosen and read.
  QApplication::processEvents();
  EXPECT_EQ(dialog.CurrentFile(), other);
  EXPECT_EQ(dialog.Nom->text(), QStringLiteral("L'ÉCHOPPE"));
  EXPECT_TRUE(dialog.Button1->isEnabled());
  // A pasted folder is listed.
  QApplication::clipboard()->setText(remembered);
  dialog.edChemin->selectAll();
  QTest::keyClick(dialog.edChemin, Qt::Key_V, Qt::ControlModifier);
  QTest::keyClick(dialog.edChemin, Qt::Key_Return);
  EXPECT_TRUE(waitUntil([&] { return names() == QStringList{QStringLiteral("liasse.edi")}; }));
  // A path that leads nowhere says so and keeps the folder.
  dialog.edChemin->setText(FDir.filePath("nulle/part"));
  QTest::keyClick(dialog.edChemin, Qt::Key_Return);
  EXPECT_TRUE(dialog.FileError->isVisibleTo(&dialog));
  EXPECT_TRUE(dialog.FileError->text().contains(FDir.filePath("nulle/part")));
  EXPECT_EQ(names(), QStringList{QStringLiteral("liasse.edi")});
  if (const char* dir = std::getenv("ZV_GRAB_DIR")) dialog.grab().save(QString::fromLocal8Bit(dir) + "/tdfc-dialog.png");
}

// The folder trees of the tax-return window, the other-dossier window, the save-as window and the
// new-dossier wizard open on a folder six levels down, each level holding 25 folders that sort
// before it: once every level is listed and sorted, that folder is still the current row and in view. A turn of the wheel then
// hands the tree to the user: a listing that comes afterwards leaves it where it was.
TEST_F(ImportWindow, FolderTreesStayOnTheChosenFolderAsTheirRowsCome) {
  QStringList levels{FDir.filePath("deep")};
  for (int depth = 0; depth < 6; ++depth) levels << levels.back() + QStringLiteral("/m");
  for (const QString& level : levels)
    for (int i = 0; i < 25; ++i) QDir().mkpath(level + QStringLiteral("/a%1").arg(i, 2, 10, QLatin1Char('0')));
  const QString chosen = levels.back();
  shared::WriteIniString(QStringLiteral("Korva16"), QStringLiteral("twRepertoires.StartInFolder"), chosen);
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("Path"), chosen);
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("OpenPath"), chosen);

  const auto settle = [](QTreeView& tree, const QStringList& folders) {
    auto* model = qobject_cast<QFileSystemModel*>(tree.model());
    auto listed = [&] {
      for (const QString& folder : folders) {
        const QModelIndex index = model->index(folder);
        if (!index.isValid() || model->rowCount(index) != QDir(folder).entryList(QDir::AllDirs | QDir::NoDotAndDotDot).size()) return false;
      }
      return true;
    };
    QElapsedTimer t;
    t.start();
    while (!listed() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    for (int i = 0; i < 20; ++i) QApplication::processEvents(QEventLoop::AllEvents, 10); // the sorts that follow the listings
    return listed();
  };
  struct TCase {
    const char* Window;
    std::function<QWidget*()> Make;
    std::function<QTreeView*(QWidget*)> Tree;
  };
  const TCase cases[] = {
      {"tax return", [] { return new TTDFCForm; }, [](QWidget* w) { return static_cast<TTDFCForm*>(w)->twRepertoires; }},
      {"other dossier", [] { return new TImporterDLG; }, [](QWidget* w) { return static_cast<TImporterDLG*>(w)->StShellTreeView1; }},
      {"save as", [&] { return new dossier::TSaveAsDlg(chosen); }, [](QWidget* w) { return static_cast<dossier::TSaveAsDlg*>(w)->rztDirectory; }},
      {"new dossier wizard",
       [] {
         auto* wizard = new dossier::TDemarr2;
         wizard->TaskClick(0);
         wizard->ShowWizardStep(1);
         return wizard;
       },
       [](QWidget* w) { return static_cast<dossier::TDemarr2*>(w)->StShellTreeView3; }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Window);
    std::unique_ptr<QWidget> window(c.Make());
    window->resize(860, 600);
    window->show();
    QTreeView& tree = *c.Tree(window.get());
    auto* model = qobject_cast<QFileSystemModel*>(tree.model());
    ASSERT_TRUE(model);
    ASSERT_TRUE(settle(tree, levels.mid(0, levels.size() - 1))) << "the levels above are listed";
    EXPECT_EQ(model->filePath(tree.currentIndex()), chosen);
    const QRect row = tree.visualRect(tree.currentIndex());
    EXPECT_TRUE(tree.viewport()->rect().contains(row)) << "row at " << row.y() << " of " << tree.viewport()->height();

    QWheelEvent wheel(QPointF(10, 10), tree.viewport()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 480), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(tree.viewport(), &wheel);
    const int kept = tree.verticalScrollBar()->value();
    ASSERT_LT(kept, tree.verticalScrollBar()->maximum());
    tree.expand(tree.currentIndex());
    ASSERT_TRUE(settle(tree, {chosen}));
    EXPECT_EQ(tree.verticalScrollBar()->value(), kept) << "the tree stays where the user put it";
  }
}
