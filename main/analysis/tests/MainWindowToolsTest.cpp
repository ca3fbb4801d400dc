// The tools as the main window carries them: the go-to window made at start-up and the keys of
// the tool commands, pressed while a document window has the focus.
#include "main/analysis/forms/AllerVersDlg.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/analysis/forms/ChercherValue.h"
#include "main/analysis/forms/ConseilSaisieDlg.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/forms/FicheIdentiteDlg.h"
#include "main/analysis/forms/MasquerAffDlg.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <gtest/gtest.h>

namespace zelvane::analysis::forms {
namespace {

// The main window after start-up with the history model, the analysis forms and their routes.
class MainWindowTools : public ::testing::Test {
protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "analysis_forms_tests";
    static char* argv[] = {name, nullptr};
    if (!qApp) new QApplication(argc, argv);
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", FConfig.path().toLocal8Bit());
    for (const char* file : {"admin.ztw", "histo.ztw", "histo-s.ztw", "decis.ztw", "tres.ztw", "devises.xml"})
      QFile::copy(QStringLiteral(ZELVANE_PROGRAM_DIR) + "/" + file, FProgram.filePath(file));
    QFile::copy(QStringLiteral(ZELVANE_PROGRAM_DIR) + "/histo.ztw", FProgram.filePath("annuel.ztw"));
    ini::SetProgramFolder(FProgram.path());
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    app::ShellFlags() = app::TShellFlags{};
  }
  void TearDown() override {
    Stop();
    ini::SetProgramFolder(QString());
  }
  void Stop() {
    FForms.clear();
    FMain.reset();
    for (auto& child : app::ChildForms()) delete child.data();
    shared::ReleaseBooks();
    app::ShellFlags() = app::TShellFlags{};
  }
  // Starts the main window as the program does.
  void Start() {
    FMain = std::make_unique<app::TZelvaneHistPrev>();
    FForms = CreateAnalysisForms(FMain.get());
    InstallAnalysisTools();
    FMain->resize(1000, 700);
    FMain->show();
    FMain->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(FMain.get()));
    QElapsedTimer t;
    t.start();
    while (app::ShellFlags().StartingUp && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    // A dossier with the history: the commands that need it are enabled.
    shared::Modules().HistoryModule = true;
    FMain->EnableMenuItems();
    const QAction* goTo = FMain->findChild<QAction*>(QStringLiteral("acTableaux"));
    ASSERT_TRUE(goTo && goTo->isEnabled());
  }
  // The history window shown, its cells having the focus.
  QWidget* FocusedHistoryView() {
    app::TMDIChildForm* window = FMain->CreateModelChild(shared::ckHistory);
    if (!window) return nullptr;
    window->ShowDocument(false);
    QApplication::processEvents();
    QWidget* cells = window->F1Book()->focusProxy() ? window->F1Book()->focusProxy() : window->F1Book();
    cells->setFocus();
    QApplication::processEvents();
    return cells;
  }

  QTemporaryDir FConfig, FProgram;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
  std::unique_ptr<app::TZelvaneHistPrev> FMain;
  std::vector<std::unique_ptr<QWidget>> FForms;
};

// Made at start-up and shown by the first dossier load unless "AlertesTraduction" is on, whatever
// the row-positioning switch "AllerVers" says; Ctrl+W then hides or shows it, docked.
TEST_F(MainWindowTools, GoToWindowShownAfterTheLoadUnlessAlertesTraduction) {
  struct TCase {
    const char* GoToRowFirst;
    const char* Alerts; // "AlertesTraduction"
    bool Shown;
  };
  for (const TCase c : {TCase{"0", "0", true}, TCase{"1", "0", true}, TCase{"0", "1", false}}) {
    SCOPED_TRACE(std::string(c.GoToRowFirst) + c.Alerts);
    shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("AllerVers"), QString::fromLatin1(c.GoToRowFirst));
    app::ShellFlags().Strict = *c.Alerts == '1'; // "AlertesTraduction" as start-up reads it
    Start();
    TAllerVersDlg* goTo = TAllerVersDlg::Instance();
    ASSERT_TRUE(goTo);
    EXPECT_EQ(goTo->Frame()->isVisible(), c.Shown);
    EXPECT_EQ(goTo->isVisible(), c.Shown);
    QTest::keyClick(FMain.get(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(goTo->Frame()->isVisible(), !c.Shown);
    EXPECT_TRUE(goTo->Docked());
    QTest::keyClick(FMain.get(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(goTo->Frame()->isVisible(), c.Shown);
    // Without the window, Ctrl+W makes it and shows it.
    FForms.clear();
    ASSERT_FALSE(TAllerVersDlg::Instance());
    QTest::keyClick(FMain.get(), Qt::Key_W, Qt::ControlModifier);
    QApplication::processEvents();
    ASSERT_TRUE(TAllerVersDlg::Instance());
    EXPECT_TRUE(TAllerVersDlg::Instance()->Frame()->isVisible());
    EXPECT_TRUE(TAllerVersDlg::Instance()->Docked());
    Stop();
  }
}

// The go-to tree chooses the page shown, whoever brought it forward (a load, the wizard, a click);
// a refill keeps the position chosen, whatever page shows.
TEST_F(MainWindowTools, GoToTreeChoosesThePageShown) {
  Start();
  shared::Modules().ForecastModule = true;
  ASSERT_TRUE(FMain->CreateModelChild(shared::ckHistory));
  ASSERT_TRUE(FMain->CreateModelChild(shared::ckComponents));
  FMain->EnableMenuItems();
  app::ShellFlags().DisplayMode = 0; // history and forecast shown
  TAllerVersDlg* goTo = TAllerVersDlg::Instance();
  ASSERT_TRUE(goTo);
  goTo->FillTree();
  QTreeWidget& tree = *goTo->tvArbre();
  const auto chosen = [&] { return tree.currentItem() ? tree.currentItem()->text(0) : QString(); };
  const auto top = [&](const char* text) {
    const QList<QTreeWidgetItem*> found = tree.findItems(QString::fromUtf8(text), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.front();
  };
  QStringList tops;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) tops << tree.topLevelItem(i)->text(0);
  QTreeWidgetItem* history = top("Historique");
  ASSERT_TRUE(history && top("Composantes de l'activité")) << tops.join(u'|').toStdString();
  ASSERT_GT(history->childCount(), 0);

  FMain->PageTabs()->RequestPage(FMain->PageTabs()->indexOf(FMain->findChild<QWidget*>(QStringLiteral("tsComposantes"))));
  EXPECT_EQ(chosen(), QStringLiteral("Composantes de l'activité")) << "a click on the tab";
  FMain->SelectKindTab(shared::ckHistory);
  EXPECT_EQ(chosen(), QStringLiteral("Historique")) << "the program's change of page";

  // Left on another page's entry, a refill keeps it.
  tree.setCurrentItem(top("Composantes de l'activité"));
  goTo->FillTree();
  EXPECT_EQ(chosen(), QString::fromUtf8("Composantes de l'activité"));
  // An entry of the page shown stays chosen.
  const QString child = top("Historique")->child(0)->text(0);
  tree.setCurrentItem(top("Historique")->child(0));
  goTo->FillTree();
  EXPECT_EQ(chosen(), child);
}

// The products drop-down of the forecast windows offers the outline dialog, as the Options item.
TEST_F(MainWindowTools, ProductsDropDownOpensTheOutlineDialog) {
  Start();
  QAction* outline = FMain->findChild<QAction*>(QStringLiteral("sbProduitsOutline"));
  ASSERT_TRUE(outline);
  bool shown = false;
  QTimer closer;
  closer.setInterval(20);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<TMasquerAffDlg*>(QApplication::activeModalWidget())) {
      shown = true;
      dialog->close();
    }
  });
  closer.start();
  outline->trigger();
  EXPECT_TRUE(shown);
}

// Ctrl+F12 shows the search window while the cells of a document window have the focus.
TEST_F(MainWindowTools, CtrlF12ShowsTheSearchWindowFromTheCells) {
  Start();
  QWidget* cells = FocusedHistoryView();
  ASSERT_TRUE(cells);
  ASSERT_EQ(QApplication::focusWidget(), cells);
  QTest::keyClick(FMain.get(), Qt::Key_F12, Qt::ControlModifier);
  QApplication::processEvents();
  ASSERT_TRUE(TChercherValue::Instance());
  EXPECT_TRUE(TChercherValue::Instance()->isVisible());
  TChercherValue::Instance()->hide();
  // The key as the window system delivers it: to the focused cells.
  QTest::keyClick(cells, Qt::Key_F12, Qt::ControlModifier);
  QApplication::processEvents();
  EXPECT_TRUE(TChercherValue::Instance()->isVisible());
  TChercherValue::Instance()->hide();
}

// A double click on a cell opens "Entrée entière" on it, as the Edition menu's item: no in-cell
// editing; on a locked cell the item's refusal.
TEST_F(MainWindowTools, DoubleClickOpensTheWholeEntry) {
  Start();
  QWidget* cells = FocusedHistoryView();
  ASSERT_TRUE(cells);
  app::TMDIChildForm* history = app::ChildForms()[shared::ckHistory];
  sheet::view::TBookView* view = history->F1Book();
  sheet::TBook& book = *history->Book();
  view->SetSheet(1);
  book.SetSheet(1);
  // An input cell of the first history column, and a locked one (its label).
  int input = 0;
  for (int r = 20; r < book.LastRow() && !input; ++r)
    if (!book.CellFormat(1, r, 3).Locked && !book.RowHidden(r) && book.RowHeight(r) > 0) input = r;
  ASSERT_GT(input, 0);
  book.SetEntry(1, input, 3, QStringLiteral("1234"));
  QStringList dialogs;
  QTimer answer;
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal->objectName() != QLatin1String("EntreeEntiereDlg")) return;
    auto* memo = modal->findChild<QLineEdit*>(QStringLiteral("Memo1"));
    dialogs << (memo ? memo->text() : QStringLiteral("?"));
    modal->close();
  });
  answer.start();
  const struct {
    int Row, Col;
    const char* Dialog; // "" none
    bool Refused;
  } cases[] = {{input, 3, "1234", false}, {input, 1, "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Col);
    dialogs.clear();
    FSink.Requests.clear();
    view->SetActiveCell(c.Row, c.Col);
    view->ShowActiveCell();
    QApplication::processEvents();
    const QRect cell = view->RangeRect(c.Row, c.Col, c.Row, c.Col);
    ASSERT_FALSE(cell.isEmpty());
    QWidget* grid = view->focusProxy() ? view->focusProxy() : view;
    QTest::mouseDClick(grid, Qt::LeftButton, Qt::NoModifier, grid->mapFrom(view, cell.center()));
    QApplication::processEvents();
    EXPECT_EQ(dialogs, *c.Dialog ? QStringList{QString::fromUtf8(c.Dialog)} : QStringList{});
    EXPECT_EQ(!FSink.Requests.empty(), c.Refused);
    EXPECT_FALSE(view->Editing()) << "no in-cell editing";
  }
}

// The valuation window's zoom goes into the model's service cell, which the valuation reads.
TEST_F(MainWindowTools, ValuationZoomInItsServiceCell) {
  QFile::copy(QStringLiteral(ZELVANE_PROGRAM_DIR) + "/eval.ztw", FProgram.filePath("eval.ztw"));
  Start();
  shared::Modules().ValuationModule = true;
  app::TMDIChildForm* valuation = FMain->CreateModelChild(shared::ckValuation);
  ASSERT_TRUE(valuation) << "the valuation model is built";
  sheet::TBook& book = *valuation->Book();
  for (const int percent : {150, 90}) {
    valuation->SetZoom(percent, true);
    const int service = shared::FindSheetIndexNoCase(&book, QStringLiteral("Service"));
    ASSERT_GT(service, 0);
    const int shown = book.Sheet();
    book.SetSheet(service);
    const int row = shared::FindCodeRow(&book, QStringLiteral("28000")), col = shared::FindCodeColumn(&book, QStringLiteral("12000"));
    book.SetSheet(shown);
    ASSERT_GT(row, 0);
    ASSERT_GT(col, 0);
    EXPECT_DOUBLE_EQ(book.Number(service, row, col), double(valuation->Zoom())) << percent;
  }
  shared::Modules().ValuationModule = false;
}

// The input advice after a history reset is for the tax-form layout alone.
TEST_F(MainWindowTools, TaxFormAdviceOnlyInTheTaxFormLayout) {
  Start();
  ASSERT_TRUE(FocusedHistoryView());
  QTimer answer;
  answer.setInterval(20);
  int shown = 0;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* advice = qobject_cast<TConseilSaisieDlg*>(QApplication::activeModalWidget())) {
      ++shown;
      advice->Ok->click();
    }
  });
  answer.start();
  const struct {
    const char* Layout;
    int Shown;
  } cases[] = {{"0", 1}, {"1", 0}, {"2", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Layout);
    app::SetParamValue(QString::fromLatin1(app::param::kHistoryLayout), QString::fromLatin1(c.Layout));
    shown = 0;
    FMain->PostMessage(shared::WM_TAX_FORM_ADVICE, 0, 0);
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents();
    EXPECT_EQ(shown, c.Shown);
    const QAction* cerfa = FMain->findChild<QAction*>(QStringLiteral("FormatCERFA1"));
    ASSERT_TRUE(cerfa);
    EXPECT_EQ(cerfa->isChecked(), c.Shown == 1) << "the item shows the layout";
  }
}

// A new dossier's identity card and its tax-form advice come one after the other, never stacked:
// the card first, the advice once the card is closed, in front of the main window.
TEST_F(MainWindowTools, TaxFormAdviceAfterTheIdentityCardNotOverIt) {
  Start();
  auto dossierForms = dossier::InstallDossierFiles();
  QString adviceOwner; // the class of the window the advice belongs to
  bool cardShown = false, cardUnderAdvice = false;
  QElapsedTimer waited;
  waited.start();
  QTimer answer;
  answer.setInterval(20);
  const auto cardVisible = [] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<dossier::TFicheIdentiteDlg*>(w) && w->isVisible()) return true;
    return false;
  };
  QObject::connect(&answer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* advice = qobject_cast<TConseilSaisieDlg*>(modal)) {
      adviceOwner = advice->parentWidget() ? QString::fromLatin1(advice->parentWidget()->metaObject()->className()) : QStringLiteral("-");
      cardUnderAdvice = cardUnderAdvice || cardVisible();
      if (const char* dir = std::getenv("ZV_GRAB_DIR")) FMain->grab().save(QString::fromLocal8Bit(dir) + "/after-wizard-main.png");
      if (const char* dir = std::getenv("ZV_GRAB_DIR")) advice->grab().save(QString::fromLocal8Bit(dir) + "/after-wizard-advice.png");
      advice->Ok->click();
    } else if (auto* card = qobject_cast<dossier::TFicheIdentiteDlg*>(modal)) {
      cardShown = true;
      card->reject();
    }
  });
  answer.start();
  // As the creation of a dossier posts them, the blank panel up.
  FMain->ShowBlankPanel(true);
  FMain->PostMessage(shared::WM_TAX_FORM_ADVICE, 0, 0);
  FMain->PostMessage(shared::WM_DOSSIER_LOADED, 0, 1);
  while ((!cardShown || adviceOwner.isEmpty()) && waited.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
  answer.stop();
  EXPECT_TRUE(cardShown);
  EXPECT_FALSE(adviceOwner.isEmpty());
  EXPECT_FALSE(cardUnderAdvice);
  EXPECT_NE(adviceOwner, QString::fromLatin1(dossier::TFicheIdentiteDlg::staticMetaObject.className()));
  dossier::SetDossierServices(nullptr);
}

} // namespace
} // namespace zelvane::analysis::forms
