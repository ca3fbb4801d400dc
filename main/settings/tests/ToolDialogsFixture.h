/*
 * Shared setup for the tool dialog tests: one QApplication for the whole binary, a fresh temporary
 * configuration folder per test, and shell flags reset before each test. It also provides a fake
 * label-language host that records which language columns are copied. Tests deriving from
 * ToolDialogsTest find every INI they write under bare names inside their own folder.
 */
#pragma once
// The fixture of the tool dialogs' tests: an application object and a configuration folder of
// the test's own.
#include "main/settings/forms/AProposDlg.h"
#include "main/settings/forms/ControleAnomalieForm.h"
#include "main/settings/forms/DebugCalcul.h"
#include "main/dossier/forms/DemosZ7.h"
#include "main/settings/forms/StylesForm.h"
#include "main/settings/forms/MRUMenu.h"
#include "main/imports/forms/SelectTrevix.h"
#include "main/settings/forms/ChangementStyleDlg.h"
#include "main/settings/forms/ProfilSaveDlg.h"
#include "main/settings/DisplayProfiles.h"
#include "platform/ini/Folders.h"
#include "main/settings/forms/TraductionDlg.h"
#include "main/settings/forms/LibelleEntierDlg.h"
#include "main/settings/forms/ParametresGenerauxDlg.h"
#include "main/settings/forms/ParametresAdministrateurDlg.h"
#include "main/settings/forms/PasswordDlg.h"
#include "main/settings/forms/PreferencesDlg.h"
#include "main/settings/forms/ToolDialogs.h"

#include "main/shell/workbook/CalcLog.h"
#include "main/shell/InfoDlg.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/MainCommands.h"
#include "main/shell/tests/NullMainWindow.h"
#include "platform/sheet/view/BookView.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ModelBooks.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "main/shell/ShellFlags.h"
#include "main/settings/AdminPassword.h"
#include "main/settings/Preferences.h"
#include "main/settings/StyleApplication.h"
#include "main/settings/StyleModels.h"
#include "main/settings/forms/StyleHost.h"
#include "main/settings/tests/FakeTitlesHost.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QDir>
#include <QMenu>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using namespace zelvane;
using namespace zelvane::settings::forms;
using zelvane::ini::TIniFile;

namespace tooldialogs {

// Records the language columns copied; the current row's label names the last one.
struct TFakeLanguages : settings::ILabelLanguageHost {
  // Indices passed to CopyLanguageColumn, in call order, so a test can check which columns a
  // dialog copied.
  QList<int> Copies;
  int LanguageIndex() override { return shared::LanguageIndex(); }
  void ReloadInterface() override {}
  void CopyLanguageColumn(int index) override { Copies << index; }
  void RecalcCurrent() override {}
  // Names the last copied index, or 0 before any copy; after copies 1, 2, 3 the label reads "label
  // 3".
  QString CurrentRowLabel() override { return QStringLiteral("label %1").arg(Copies.isEmpty() ? 0 : Copies.last()); }
};

class ToolDialogsTest : public ::testing::Test {
protected:
  // QApplication keeps references to argc and argv, so both are static and outlive it; it is made
  // once, reused by later suites and never deleted.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tool_dialogs";
    static char* argv[] = {name};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    ASSERT_TRUE(FConfig.isValid());
    // Set before any dialog is built, so every INI named without a folder lands in this test's
    // directory.
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    // Resetting the shell flags keeps administrator mode, the calculation flag and the
    // label-switch flag from one test out of the next.
    app::ShellFlags() = app::TShellFlags{};
  }
  // Destroyed with the fixture, removing the folder and every INI written in it.
  QTemporaryDir FConfig;
};

} // namespace tooldialogs
