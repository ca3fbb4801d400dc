#pragma once
// The fixture of the sheet-window tests: the program's main window maximised on a 1366 x 768
// screen, in French or in German, and the helpers the tests of several windows share.
#include "main/analysis/ColumnFitting.h"
#include "main/analysis/forms/AllerVersDlg.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/NewDossier.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/imports/forms/FileImportForms.h"
#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/forms/AfficherGraphiquesDlg.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphInstall.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/output/print/tests/ImportedDossiers.h"
#include "platform/chart/Chart.h"
#include "main/output/reports/ExcelExport.h"
#include "main/output/reports/forms/FrmReport.h"
#include "main/output/reports/forms/ReportInstall.h"
#include "main/shell/Outputs.h"
#include "platform/richtext/RichTextDocument.h"
#include "main/settings/forms/LabelLanguageHost.h"
#include "main/shell/AnalysisTools.h"
#include "main/shell/HintWindows.h"
#include "main/shell/MainCommands.h"
#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/panes/DefinitionWindows.h"
#include "main/shell/panes/SidePanes.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookPrint.h"
#include "platform/sheet/view/BookView.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translations.h"
#include "shared/BookLookups.h"
#include "shared/LanguageLibrary.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QStyle>
#include <QMenu>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <QAction>
#include <QCheckBox>
#include <QMenuBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace zelvane;
using namespace zelvane::dossier;

namespace sheetviews {

// Set before the application object exists: the offscreen screen of the walk's size.
extern const bool kWideScreen;

void Settle();

// The grab of a window, kept when the run asks for it.
void Shot(QWidget& window, const QString& name);

// The text typed into the view's active cell and entered with `key` (Return or an arrow).
void TypeAndEnter(sheet::view::TBookView& view, const QString& typed, Qt::Key key = Qt::Key_Return);

// The columns of a view: the one under each point of the row.
std::vector<int> ColumnsUnder(const sheet::view::TBookView& view, const std::vector<QPoint>& points);

// The active cell typed with the keys and Enter; an empty text erases the cell's figure.
void TypeInto(sheet::view::TBookView& view, int row, int col, const QString& typed);

// Whether a row of the sheet a view shows holds something to see: a text or a cell open to typing in
// a column the view shows, or a sheet object.
bool RowHoldsSomething(sheet::view::TBookView& view, int row);

// The components, general factors, treasury, history and annual windows of the normal example as
// they open: every row of the frozen title block, its first included, shows something (no empty band
// over the titles); a figure typed into the first input cell below the block goes into that cell of
// the book, and the recalculation that follows leaves the block as it was.
void CheckTitleBlocksWithoutEmptyRows(QWidget& shown, const QString& shot);

class SheetViews : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(kWideScreen);
    test::EnsureApplication();
    FHome = qgetenv("HOME");
    qputenv("HOME", FDir.filePath(QStringLiteral("home")).toLocal8Bit());
    test::StartMainWindowRun(FDir.path());
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupDialog"), false);
  }
  void TearDown() override {
    *FTips = false;
    Settle();
    for (auto& child : app::ChildForms()) delete child.data();
    FMain.reset();
    FForms.clear();
    test::EndMainWindowRun();
    qputenv("HOME", FHome);
  }
  // The program's main window maximised, without a dossier; false when it did not start.
  bool Start() {
    DossierState() = TDossierState{};
    app::InitDossierContext();
    FMain = std::make_unique<app::TZelvaneHistPrev>();
    FForms = InstallDossierFiles();
    analysis::forms::InstallAnalysisTools();
    FMain->showMaximized();
    FMain->activateWindow();
    return QTest::qWaitForWindowExposed(FMain.get()) && test::WaitForStartUp();
  }
  // The program's main window maximised with `dossier` open; false when it did not open.
  bool Open(const QString& dossier) {
    if (!Start()) return false;
    Settle();
    if (!DossierServices().OpenDossier(dossier, true)) return false;
    Settle();
    return true;
  }
  // A new dossier of history and forecast, made as the wizard makes it; the manual-entry tip it
  // shows closed as a user closes it.
  bool CreateForecastDossier() {
    TNewDossierChoices c;
    c.History = true;
    c.Forecast = true;
    c.Directory = FDir.filePath(QStringLiteral("dossiers"));
    QDir().mkpath(c.Directory);
    c.Name = QStringLiteral("Menuiserie Orlan");
    // Closed until the test ends (TearDown).
    *FTips = true;
    FCloseTip = [this, tips = FTips] {
      if (!*tips) return;
      if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() == QLatin1String("ConseilSaisieDlg")) w->close();
      QTimer::singleShot(50, FCloseTip);
    };
    QTimer::singleShot(50, FCloseTip);
    const bool made = CreateNewDossier(c);
    Settle();
    return made;
  }
  // The window of the kind brought forward, as its tab does.
  app::TMDIChildForm* ShowKind(int kind) {
    app::TMDIChildForm* window = app::ChildForms()[kind];
    if (!window) return nullptr;
    window->ShowDocument(false);
    Settle();
    return window;
  }

  // The history current once a dossier came in, its imbalances listed and in the pane at once.
  void CheckHistoryImbalancesShown() {
    const app::TMDIChildForm* history = app::ChildForms()[shared::ckHistory];
    ASSERT_TRUE(history);
    ASSERT_EQ(FMain->PageControl1()->currentWidget(), history->parentWidget());
    const app::IInfoPanel* panel = FMain->InfoPanel();
    ASSERT_TRUE(panel);
    ASSERT_GT(panel->ImbalanceCount(), 0);
    EXPECT_TRUE(panel->ImbalancesShown());
  }
  // The index of the visible tab of the page named `page`; -1 when there is none.
  int VisibleTab(const char* page) const {
    const QTabWidget& tabs = *FMain->PageControl1();
    for (int i = 0; i < tabs.count(); ++i)
      if (tabs.isTabVisible(i) && tabs.widget(i)->objectName() == QLatin1String(page)) return i;
    return -1;
  }

  // The hint the main window shows over year N of the history's row `code`, as the mouse rests there.
  QString HistoryHint(app::TMDIChildForm& window, const char* code) {
    sheet::view::TBookView& view = *window.F1Book();
    sheet::TBook& book = *view.Book();
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(code));
    if (row <= 0) return QStringLiteral("no row %1").arg(QString::fromLatin1(code));
    view.SetTopRow(std::max(view.FixedRows() + 1, row - 3));
    Settle();
    FMain->SetInfoMode(app::TInfoMode::Hints);
    const QPoint at = view.RangeRect(row, 5, row, 5).center();
    QHelpEvent help(QEvent::ToolTip, at, view.mapToGlobal(at));
    QApplication::sendEvent(&view, &help);
    Settle();
    app::TDefHintWindow* hint = FMain->HintWindow();
    return hint && hint->isVisible() ? hint->Text() : QString();
  }
  // The example's history: a ratio's hint in the language of the labels, switched with them.
  void CheckRatioHint(const QString& shot, int language);
  // The normal example's history opened and its labels checked (below).
  app::TMDIChildForm* CheckExampleHistory(const QString& shot);
  // The normal example opened, its valuation window shown and its pages checked (below).
  void CheckExampleValuation(const QString& shot);
  // The normal example's annual accounts and history shown whole (below).
  void CheckExampleColumns(const QString& shot);
  void CheckValuationDefinitionsTitle(const QString& shot);
  // The normal example's valuation window with its definitions pane, graphs opened beside it (below).
  void CheckGraphToolsBesideDefinitions(const QString& shot);
  void CheckActivityCodePanel(const QString& shot, const QString& code2008, const QString& label2008, const QString& code2003);
  void ShowExampleValuation(app::TMDIChildForm*& window);
  void CheckMethodChoiceLabels(const QString& shot);
  // A new dossier's forecast windows: the first turnover typed moves no column (below).
  void CheckFirstEntry();
  // A new dossier's general factors after a small turnover: the first entries move nothing (below).
  void CheckFactorsAfterASmallTurnover(const QString& shot);
  // The normal example copied into the test's folder, writable; empty when none was built.
  QString CopyExample() {
    const QString example = QDir(test::kProgramDir + QStringLiteral("/Dossiers exemples")).filePath(QStringLiteral("Ateliers Vellorin - liasse normale.zt7"));
    const QString own = FDir.filePath(QStringLiteral("Vellorin.zt7"));
    if (!QFileInfo::exists(example) || !QFile::copy(example, own)) return QString();
    QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
    return own;
  }

  QTemporaryDir FDir;
  QByteArray FHome;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
  std::unique_ptr<app::TZelvaneHistPrev> FMain;
  std::shared_ptr<bool> FTips = std::make_shared<bool>(false);
  std::function<void()> FCloseTip;
  std::vector<std::unique_ptr<QWidget>> FForms;
};

// German chosen for the interface and the labels, as a user sets it; French again at the end.
class GermanSheetViews : public SheetViews {
protected:
  void SetUp() override {
    SheetViews::SetUp();
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), false);
    shared::SetLanguageIndex(3);
    ASSERT_TRUE(shared::LoadLanguageLibrary(3));
    ui::SetPlatformLanguage(3);
  }
  void TearDown() override {
    SheetViews::TearDown();
    shared::SetLanguageIndex(1);
    shared::LoadLanguageLibrary(1);
    ui::SetPlatformLanguage(1);
  }
};

} // namespace sheetviews
