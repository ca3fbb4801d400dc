#pragma once
// The example dossier loaded into the books, with private configuration and data folders, and a
// main window with the graph tab strip: for the graph tests and benchmarks.
#include "main/dossier/DossierLoadForTool.h"
#include "main/shell/Zelvane.h"
#include "main/shell/workbook/DossierSettings.h"
#include "platform/ini/Folders.h"
#include "platform/text/FormatSettings.h"
#include "shared/Books.h"

#include "main/shell/MainWindowLink.h"

#include <QApplication>
#include <QMainWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zelvane::graphs::test {

// ZELVANE_PROGRAM_DIR comes from the build; both example dossiers sit under its "Dossiers
// exemples" folder.
inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);
inline QString ExampleDossier() { return kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7"); }
inline QString SimplifiedExampleDossier() { return kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse simplifiée.zt7"); }

// A main window with the two tab strips the graph windows use.
class TMainWindow : public QMainWindow, public app::IMainWindow {
public:
  // The object names match the findChild lookups of the graph code. Pages1 starts with one page,
  // and Pages2 stays hidden until a graph is docked.
  TMainWindow() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    Pages1 = new QTabWidget(central);
    Pages1->setObjectName("PageControl1");
    Pages1->addTab(new QWidget, "Historique");
    Pages2 = new QTabWidget(central);
    Pages2->setObjectName("PageControl2");
    Pages2->hide();
    layout->addWidget(Pages1);
    layout->addWidget(Pages2);
    setCentralWidget(central);
    addToolBar(QStringLiteral("Toolbar"))->setObjectName(QStringLiteral("Toolbar"));
    resize(1200, 800);
    app::SetMainWindow(this);
  }
  ~TMainWindow() override { app::SetMainWindow(nullptr); }
  void SetStatusText(const QString&) override {}
  void SetCurrentDocument(app::TMDIChildForm*) override {}
  app::TMDIChildForm* CurrentDocument() const override { return nullptr; }
  void SelectKindTab(int) override {}
  bool SheetHeadersShown() const override { return false; }
  int MainZoom() const override { return 100; }
  void ShowZoom(int) override {}
  bool FitColumnsOnZoom() const override { return false; }
  bool IasIfrsView() const override { return false; }
  void ShowDeveloperMode(bool) override {}
  // Recalculations only counts calls, so a test can check whether a recalculation was asked for.
  void Recalculate() override { ++Recalculations; }
  app::TMDIChildForm* CreateModelChild(int, QObject*) override { return nullptr; }
  QWidget* Widget() override { return this; }
  QTabWidget *Pages1, *Pages2;
  int Recalculations = 0;
};

class TExampleDossier {
public:
  // argc and argv are static because QApplication keeps references to them for its whole life. The
  // application is made once and kept for the rest of the process.
  static void StartApplication() {
    static int argc = 1;
    static char name[] = "main_graphs";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  // False (the test skipped) without an example dossier.
  bool LoadExample(const QString& dossier = ExampleDossier()) {
    // The environment is set before anything reads it, so configuration and data go to this
    // object's temporary folders.
    qputenv("ZELVANE_CONFIG_DIR", Config.path().toUtf8());
    qputenv("XDG_DATA_HOME", Data.path().toUtf8());
    ini::SetProgramFolder(kProgramDir);
    // When the dossier is missing, this returns false before anything is loaded.
    if (!QFileInfo::exists(dossier)) return false;
    dossier::LoadDossierForTool(dossier, kProgramDir);
    // The display mode and percentage mode are reset, so every test starts from mode 0 with
    // percentages off.
    app::Zelvane().DisplayMode = 0;
    app::GraphPercentageMode() = false;
    return true;
  }

  // Members are built in declaration order, so the French formats are in force before the folders
  // exist and stay in force for the object's whole life.
  text::TFormatSettingsScope French{text::FrenchFormatSettings()};
  QTemporaryDir Config, Data;
};

} // namespace zelvane::graphs::test
