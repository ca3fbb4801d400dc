#include "main/dossier/FormulaChecks.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/dossier/forms/ErreurFormules.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/VerifFormules.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/window/ZelvaneHistPrev.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/ini/Folders.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {
using zelvane::dossier::test::EnsureApplication;
} // namespace

TEST(ErreurFormules, ValiderSetsTheCorrectedFormulaOrSaysItIsWrong) {
  EnsureApplication();
  text::TFormatSettingsScope scope(text::EnglishFormatSettings());
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope sinkScope(sink);
  sheet::TBook book;
  book.SetNumber(1, 4, 2);
  book.SetNumber(2, 4, 3);
  TErreurFormules dialog;
  dialog.SetFormula(book, 1, 1, QStringLiteral("=SUM(D1;D2)"));
  dialog.Button2Click();
  ASSERT_EQ(sink.Requests.size(), 1u);
  EXPECT_EQ(sink.Requests[0].text, QStringLiteral("La Formule n'est pas correcte."));
  EXPECT_EQ(dialog.result(), 0);
  dialog.Memo1->setPlainText(QStringLiteral("=SUM(D1,D2)"));
  dialog.Button2Click();
  EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
  book.Recalc();
  EXPECT_EQ(book.Number(1, 1), 5);
  // The box switches the alerts of the load off.
  dialog.CheckBox1->setChecked(true);
  dialog.CheckBox1Click();
  EXPECT_FALSE(FormulaAlertsEnabled());
  FormulaAlertsEnabled() = true;
}

TEST(VerifFormules, ShownOnlyWithFindings) {
  EnsureApplication();
  FormulaFindings() = TFormulaFindings{};
  TVerifFormules window;
  window.ShowIfNotEmpty();
  EXPECT_FALSE(window.isVisible());
  FormulaFindings().AddFormula({QStringLiteral("Achats"), 5, 1, 30, 9});
  window.ShowIfNotEmpty();
  EXPECT_TRUE(window.isVisible());
  ASSERT_EQ(window.lbFormules->count(), 2);
  EXPECT_TRUE(window.lbFormules->item(0)->font().bold());
  window.close();
  FormulaFindings() = TFormulaFindings{};
}

// The entry of the "Edition" menu follows the findings; the key shows the window whatever they hold.
TEST(VerifFormules, MenuEntryAndKey) {
  EnsureApplication();
  FormulaFindings() = TFormulaFindings{};
  QMainWindow main;
  main.menuBar()->addMenu(QStringLiteral("&Edition"))->setObjectName(QStringLiteral("MenuEdition"));
  TVerifFormules window;
  window.InstallEntries(main);
  auto* entry = main.findChild<QAction*>(QStringLiteral("mnVerifierlesformules"));
  ASSERT_TRUE(entry);
  EXPECT_TRUE(main.findChild<QMenu*>(QStringLiteral("MenuEdition"))->actions().contains(entry));
  EXPECT_FALSE(entry->isVisible());
  auto* key = main.findChild<QShortcut*>();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->key(), QKeySequence(QStringLiteral("Ctrl+Alt+V")));
  emit key->activated();
  EXPECT_TRUE(window.isVisible());
  window.close();

  FormulaFindings().AddFormula({QStringLiteral("Achats"), 1, 1, 30, 9});
  window.ShowIfNotEmpty();
  EXPECT_TRUE(entry->isVisible());
  window.close();
  entry->trigger();
  EXPECT_TRUE(window.isVisible());
  window.close();
  FormulaFindings() = TFormulaFindings{};
  window.ShowIfNotEmpty();
  EXPECT_FALSE(entry->isVisible());
  EXPECT_FALSE(window.isVisible());
}

// The real main window: the "Edition" entry and Ctrl+Alt+V show the window, with no "not yet
// available" box.
TEST(VerifFormules, MainWindowEntryAndKeyShowTheWindow) {
  EnsureApplication();
  QTemporaryDir dir;
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope sinkScope(sink);
  test::StartMainWindowRun(dir.path());
  FormulaFindings() = TFormulaFindings{};
  {
    app::TZelvaneHistPrev main;
    ASSERT_TRUE(test::WaitForStartUp());
    auto forms = InstallDossierFiles();
    auto* window = qobject_cast<TVerifFormules*>(forms.front().get());
    ASSERT_TRUE(window);
    FormulaFindings().AddFormula({QStringLiteral("Achats"), 1, 1, 30, 9});
    main.RunCommand(QStringLiteral("mnVerifierlesformules")); // the main window's own route
    QAction* entry = main.Command(QStringLiteral("mnVerifierlesformules"));
    ASSERT_TRUE(entry);
    entry->trigger();
    EXPECT_TRUE(window->isVisible());
    window->close();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QTest::keyClick(&main, Qt::Key_V, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(window->isVisible());
    window->close();
    for (const ui::TMessageRequest& r : sink.Requests) EXPECT_FALSE(r.text.contains(QStringLiteral("pas encore disponible"))) << r.text.toStdString();
    for (auto& child : app::ChildForms()) delete child.data();
  }
  test::EndMainWindowRun();
  FormulaFindings() = TFormulaFindings{};
}
