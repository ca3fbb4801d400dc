// The running program's window over the example and at start: one recalculation and one fit per
// open, the scenario choice offered, the saved views, the window's placement, the start window.
#include "main/app/tests/ProgramRun.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/window/WindowPlacement.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "shared/LanguageLibrary.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QToolTip>
#include <QTreeWidget>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;
using namespace zelvane::dossier::test;

namespace {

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
  QString own;
  ASSERT_NO_FATAL_FAILURE(own = StartBesideTheExample());
  app::TZelvaneHistPrev& main = *FMain;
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
  QString own;
  ASSERT_NO_FATAL_FAILURE(own = StartBesideTheExample());
  app::TZelvaneHistPrev& main = *FMain;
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


} // namespace
