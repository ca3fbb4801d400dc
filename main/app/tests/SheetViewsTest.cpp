// The sheet windows as a user meets them in the maximised main window of a 1366 x 768 screen: the
// annual accounts show every period that holds a figure and no empty one, whole; an entry moves no
// column under the mouse. The windows are grabbed into ZELVANE_SHOTS_DIR when it is set.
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

namespace {

// Before the application object exists: the offscreen screen of the walk's size.
const bool kWideScreen = [] {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" ZELVANE_TEST_SOURCE_DIR "/tests/data/wide-screen.json");
  return true;
}();

void Settle() {
  for (int i = 0; i < 8; ++i) {
    QCoreApplication::sendPostedEvents();
    QApplication::processEvents(QEventLoop::AllEvents);
  }
}

// The grab of a window, kept when the run asks for it.
void Shot(QWidget& window, const QString& name) {
  const QByteArray dir = qgetenv("ZELVANE_SHOTS_DIR");
  if (dir.isEmpty()) return;
  window.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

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

// Whether the annual column holds a figure (a number other than zero or a text) in a shown row
// below the title rows.
bool HoldsAFigure(sheet::TBook& book, int col, int firstRow, int lastRow) {
  for (int r = firstRow; r <= lastRow; ++r) {
    if (book.RowHidden(r)) continue;
    const sheet::TValue v = book.Value(r, col);
    if ((v.IsNumber() && v.AsNumber() != 0) || (v.IsText() && !v.AsText().trimmed().isEmpty())) return true;
  }
  return false;
}

// A dossier of two history years imported from its tax returns: the annual accounts show its two
// years and the forecast periods with figures, whole, in the window; the empty first period is not
// on screen.
TEST_F(SheetViews, AnnualAccountsShowEachPeriodWithFiguresWholeAndNoEmptyOne) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_FALSE(imported.empty());
  ASSERT_FALSE(imported.front().File.isEmpty());
  ASSERT_EQ(imported.front().Years, 2);
  ASSERT_TRUE(Open(imported.front().File));
  app::TMDIChildForm* window = ShowKind(shared::ckAnnual);
  ASSERT_TRUE(window);
  Shot(*FMain, QStringLiteral("h74s-annual-two-years"));
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  ASSERT_EQ(view.Sheet(), 1);
  const int first = view.FixedRows() + 1, last = view.MaxRow();
  int shown = 0, lastShown = 0;
  for (int col = 4; col <= 14; col += 2) {
    SCOPED_TRACE(col);
    const bool figure = HoldsAFigure(book, col, first, last);
    EXPECT_EQ(book.ColHidden(col), !figure);
    if (!figure) EXPECT_TRUE(book.ColHidden(col + 1)) << "its share goes with it";
    if (!book.ColHidden(col)) ++shown, lastShown = col + 1;
  }
  EXPECT_TRUE(book.ColHidden(4)) << "the year without accounts";
  EXPECT_GE(shown, 2);
  // Every period shown ends inside the view, the labels keeping a readable width.
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_LE(view.RangeWidthPixels(1, lastShown), view.width() - bar);
  EXPECT_GE(view.RangeWidthPixels(1, 1), view.width() / 6);
}


// The example's three history years and three forecast years all show whole in the window, from the
// first, the view zooming out rather than leaving the labels too narrow to read.
TEST_F(SheetViews, AnnualAccountsOfSixPeriodsFitTheWindow) {
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::TMDIChildForm* window = ShowKind(shared::ckAnnual);
  ASSERT_TRUE(window);
  Shot(*FMain, QStringLiteral("h74s-annual-six-periods"));
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  for (int col = 4; col <= 15; ++col) EXPECT_FALSE(book.ColHidden(col)) << col;
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  EXPECT_LE(view.RangeWidthPixels(1, 15), view.width() - bar);
  EXPECT_EQ(view.LeftCol(), 4);
  // The labels keep two inches at the view's scale; the view zoomed out no further than half.
  const double pixelsPerTwip = double(view.RangeWidthPixels(1, 1)) / book.ColWidthTwips(1);
  EXPECT_GE(view.RangeWidthPixels(1, 1) + 1, int(2880 * pixelsPerTwip));
  EXPECT_GE(view.ViewScale(), 50);
  EXPECT_LE(view.ViewScale(), window->Zoom());
  // The tab shown again keeps the fit's zoom.
  ShowKind(shared::ckHistory);
  const int fitted = view.ViewScale();
  ShowKind(shared::ckAnnual);
  EXPECT_EQ(view.ViewScale(), fitted);
  EXPECT_LE(view.RangeWidthPixels(1, 15), view.width() - bar);
}

// The text typed into the view's active cell and entered with `key` (Return or an arrow).
void TypeAndEnter(sheet::view::TBookView& view, const QString& typed, Qt::Key key = Qt::Key_Return) {
  view.focusProxy()->setFocus();
  QTest::keyClicks(view.focusProxy(), typed);
  QWidget* editor = QApplication::focusWidget();
  for (QLineEdit* e : view.findChildren<QLineEdit*>())
    if (!editor && e->isVisible()) editor = e;
  ASSERT_TRUE(editor);
  ASSERT_TRUE(view.Editing());
  QTest::keyClick(editor, key);
}

// The columns of a view: the one under each point of the row.
std::vector<int> ColumnsUnder(const sheet::view::TBookView& view, const std::vector<QPoint>& points) {
  std::vector<int> cols;
  for (const QPoint& p : points) cols.push_back(view.Geometry().HitTest(p).Col);
  return cols;
}

// The x of each shown column's left edge on `row`, within the view.
std::vector<int> ColumnEdges(const sheet::view::TBookView& view, int row) {
  std::vector<int> edges;
  for (int c = 1; c <= view.MaxCol(); ++c) {
    if (view.Book()->ColHidden(c)) continue;
    const int x = view.RangeRect(row, c, row, c).left();
    if (x >= view.width()) break;
    edges.push_back(x);
  }
  return edges;
}

// In a new dossier's forecast, a figure typed and Enter: the recalculation fills the shares beside
// it, and no column moves under the mouse (nor a column edge by a pixel); the view keeps its scroll
// position and active cell.
void SheetViews::CheckFirstEntry() {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::ShellFlags().RecalcAuto = true;
  for (const int kind : {shared::ckComponents, shared::ckGeneralFactors}) {
    SCOPED_TRACE(kind);
    app::TMDIChildForm* window = ShowKind(kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    // The first input cell of a forecast year, a figure, in a column shown.
    int row = 0, col = 0;
    for (int r = view.FixedRows() + 1; !row && r <= std::min(view.MaxRow(), view.FixedRows() + 120); ++r)
      for (int cc = view.FixedCols() + 1; !row && cc <= view.MaxCol(); ++cc)
        if (!book.RowHidden(r) && !book.ColHidden(cc) && !book.CellFormat(view.Sheet(), r, cc).Locked &&
            !book.CellFormat(view.Sheet(), r, cc).NumberFormat.contains(u'%') && book.Type(r, cc) != sheet::ctText)
          row = r, col = cc;
    ASSERT_GT(row, 0);
    view.SetTopRow(std::max(view.FixedRows() + 1, row - 2));
    view.SetActiveCell(row, col);
    Settle();
    Shot(*FMain, QStringLiteral("first-entry-before-%1").arg(kind));
    // A point in the middle of each column shown, on the typed row.
    const QRect rowRect = view.RangeRect(row, 1, row, view.MaxCol());
    std::vector<QPoint> points;
    for (int x = rowRect.left() + 4; x < view.width() - 20; x += 12) points.emplace_back(x, rowRect.center().y());
    const std::vector<int> before = ColumnsUnder(view, points);
    const std::vector<int> edges = ColumnEdges(view, row);
    const int top = view.TopRow(), left = view.LeftCol(), label = book.ColWidthTwips(1);
    // A volume, then the price in the cell Enter goes to: the turnover (millions) and its shares appear.
    std::pair<int, int> active;
    for (const char* figure : {"48", "47000"}) {
      TypeAndEnter(view, QString::fromLatin1(figure));
      active = {view.Row(), view.Col()};
      Settle();
    }
    Shot(*FMain, QStringLiteral("first-entry-after-%1").arg(kind));
    EXPECT_EQ(book.Number(row, col), 48.0);
    EXPECT_EQ(ColumnsUnder(view, points), before);
    EXPECT_EQ(ColumnEdges(view, row), edges);
    EXPECT_EQ(view.TopRow(), top);
    EXPECT_EQ(view.LeftCol(), left);
    EXPECT_EQ(book.ColWidthTwips(1), label);
    EXPECT_EQ(std::pair(view.Row(), view.Col()), active);
  }
}

TEST_F(SheetViews, AnEntryMovesNoColumnUnderTheMouse) { CheckFirstEntry(); }

// How a forecast input cell shows: its text and whether it is drawn in the ink of a typed figure
// (blue or black) or in the grey of a carried one (no pixel darker than that grey).
struct TShownCell {
  QString Text;
  bool Typed = false, Grey = false;
};

TShownCell ShownCell(sheet::view::TBookView& view, int row, int col) {
  const sheet::TBook& book = *view.Book();
  TShownCell shown;
  shown.Text = book.Type(view.Sheet(), row, col) == sheet::ctEmpty ? book.CarriedText(view.Sheet(), row, col)
                                                                     : book.Text(view.Sheet(), row, col);
  const QImage image = view.grab().toImage();
  const QRect cell = view.RangeRect(row, col, row, col).adjusted(1, 1, -2, -2) & image.rect();
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if ((c.blue() > 150 && c.red() < 110 && c.green() < 110) || std::max({c.red(), c.green(), c.blue()}) < 80)
        shown.Typed = true;
      if (std::abs(c.red() - c.green()) < 12 && std::abs(c.green() - c.blue()) < 12 && c.red() >= 100 && c.red() <= 170)
        shown.Grey = true;
    }
  return shown;
}

// The active cell typed with the keys and Enter; an empty text erases the cell's figure.
void TypeInto(sheet::view::TBookView& view, int row, int col, const QString& typed) {
  view.SetTopRow(std::max(view.FixedRows() + 1, row - 3));
  view.SetActiveCell(row, col);
  Settle();
  view.focusProxy()->setFocus();
  if (typed.isEmpty()) QTest::keyClick(view.focusProxy(), Qt::Key_Delete);
  else TypeAndEnter(view, typed);
  Settle();
}

// Forecast inputs typed in year N+1 carry on to N+2 and N+3: those cells, left empty, show the same
// figure in grey where a typed one shows in blue; a figure typed in N+2 carries on to N+3; deleted,
// N+2 shows N+1's figure again; the dossier saved and opened again keeps only what was typed and
// carries the same.
TEST_F(SheetViews, ForecastInputsCarriedToLaterYearsShowInTheirCells) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::ShellFlags().RecalcAuto = true;
  struct TCase {
    int Kind;
    const char* Code;
    const char* First;  // typed in N+1
    const char* Second; // typed in N+2
  };
  const TCase cases[] = {
      {shared::ckComponents, "110100", "1200", "1500"},       // volume
      {shared::ckComponents, "110200", "50", "65"},           // average transaction
      {shared::ckComponents, "110800", "30%", "25%"},         // purchases of goods
      {shared::ckGeneralFactors, "710100", "24000", "30000"}, // fixed external charges
      {shared::ckGeneralFactors, "710200", "1500", "1800"},   // taxes
      {shared::ckGeneralFactors, "720100", "4", "5"},         // headcount
      {shared::ckGeneralFactors, "720200", "36000", "38000"}, // gross pay
      {shared::ckGeneralFactors, "750300", "45", "50"},       // stock days
  };
  constexpr int kN1 = 3, kN2 = 5, kN3 = 7;
  struct TTyped {
    int Kind, Row;
    QString Shown;
  };
  std::vector<TTyped> typed;
  for (const TCase& t : cases) {
    SCOPED_TRACE(t.Code);
    app::TMDIChildForm* window = ShowKind(t.Kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    ASSERT_EQ(book.Sheet(), view.Sheet());
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(t.Code));
    ASSERT_GT(row, 0);
    TypeInto(view, row, kN1, QString::fromLatin1(t.First));
    const TShownCell first = ShownCell(view, row, kN1);
    ASSERT_FALSE(first.Text.isEmpty());
    EXPECT_TRUE(first.Typed);
    for (const int col : {kN2, kN3}) {
      const TShownCell later = ShownCell(view, row, col);
      EXPECT_EQ(book.Type(row, col), sheet::ctEmpty);
      EXPECT_EQ(later.Text, first.Text) << col;
      EXPECT_TRUE(later.Grey && !later.Typed) << col;
    }
    Shot(*FMain, QStringLiteral("carried-%1").arg(QLatin1String(t.Code)));
    TypeInto(view, row, kN2, QString::fromLatin1(t.Second));
    const TShownCell second = ShownCell(view, row, kN2);
    EXPECT_NE(second.Text, first.Text);
    EXPECT_TRUE(second.Typed);
    EXPECT_EQ(ShownCell(view, row, kN3).Text, second.Text);
    TypeInto(view, row, kN2, QString());
    EXPECT_EQ(book.Type(row, kN2), sheet::ctEmpty);
    for (const int col : {kN2, kN3}) {
      const TShownCell back = ShownCell(view, row, col);
      EXPECT_EQ(back.Text, first.Text) << col;
      EXPECT_TRUE(back.Grey && !back.Typed) << col;
    }
    typed.push_back({t.Kind, row, first.Text});
  }
  ASSERT_TRUE(DossierServices().SaveCommand());
  const QString file = DossierState().CurrentDossierFile;
  ASSERT_TRUE(QFileInfo::exists(file));
  for (auto& child : app::ChildForms()) delete child.data();
  FMain.reset();
  ASSERT_TRUE(Open(file));
  app::ShellFlags().RecalcAuto = true;
  for (const TTyped& t : typed) {
    SCOPED_TRACE(t.Row);
    app::TMDIChildForm* window = ShowKind(t.Kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    view.SetTopRow(std::max(view.FixedRows() + 1, t.Row - 3));
    Settle();
    EXPECT_EQ(ShownCell(view, t.Row, kN1).Text, t.Shown);
    for (const int col : {kN2, kN3}) {
      EXPECT_EQ(view.Book()->Type(view.Sheet(), t.Row, col), sheet::ctEmpty);
      const TShownCell later = ShownCell(view, t.Row, col);
      EXPECT_EQ(later.Text, t.Shown) << col;
      EXPECT_TRUE(later.Grey && !later.Typed) << col;
    }
  }
}

// The normal example's general factors left empty show, in grey, the figures the forecast starts
// from in the last history year (the existing assets' depreciation, the customer and stock days),
// the same in the three years.
TEST_F(SheetViews, TheExamplesInputsLeftEmptyShowTheirHistoryFigures) {
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::TMDIChildForm* window = ShowKind(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  for (const char* code : {"730300", "750100", "750300"}) {
    SCOPED_TRACE(code);
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(code));
    ASSERT_GT(row, 0);
    view.SetTopRow(std::max(view.FixedRows() + 1, row - 3));
    Settle();
    Shot(*FMain, QStringLiteral("carried-example-%1").arg(QLatin1String(code)));
    const TShownCell first = ShownCell(view, row, 3);
    EXPECT_FALSE(first.Text.isEmpty());
    for (const int col : {3, 5, 7}) {
      EXPECT_EQ(book.Type(view.Sheet(), row, col), sheet::ctEmpty);
      const TShownCell shown = ShownCell(view, row, col);
      EXPECT_EQ(shown.Text, first.Text) << col;
      EXPECT_TRUE(shown.Grey && !shown.Typed) << col;
    }
  }
}

// The report written for the normal example on the report page is gone once the next dossier is
// open: the page shows nothing of the previous company.
TEST_F(SheetViews, TheReportOfThePreviousDossierLeavesWithIt) {
  const QString example = test::kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
  if (!QFileInfo::exists(example)) GTEST_SKIP() << "no example dossier built";
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_FALSE(imported.empty());
  ASSERT_FALSE(imported[0].File.isEmpty());
  ASSERT_TRUE(Start());
  reports::forms::InstallReport();
  Settle();
  QWidget* reportPage = FMain->PageControl1()->findChild<QWidget*>(QStringLiteral("tsRapport"));
  ASSERT_TRUE(reportPage);
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  ASSERT_TRUE(DossierServices().OpenDossier(example, true));
  Settle();
  app::Outputs().ShowReport(reportPage);
  reports::forms::TFrmReport* report = reports::forms::ReportWindow();
  ASSERT_TRUE(report);
  ASSERT_TRUE(report->GenerateAll());
  ASSERT_FALSE(report->Document().Text().trimmed().isEmpty());
  ASSERT_TRUE(DossierServices().OpenDossier(imported[0].File, true));
  Settle();
  ASSERT_EQ(reports::forms::ReportWindow(), report);
  EXPECT_TRUE(report->Document().Text().trimmed().isEmpty()) << report->Document().Text().left(300).toStdString();
}

// The example opened: the first click on a tab goes to its page at once, and what the user aims
// at stays where it was drawn once the open returned.
TEST_F(SheetViews, TheFirstClickOnATabAfterTheOpenShowsItsPage) {
  // The simplified return, whose history shows imbalances.
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_GE(imported.size(), 2u);
  ASSERT_FALSE(imported[1].File.isEmpty());
  ASSERT_TRUE(Start());
  Settle();
  ASSERT_TRUE(DossierServices().OpenDossier(imported[1].File, true));
  // What reaches the window before a click of the user: its posted messages, no timer.
  QCoreApplication::sendPostedEvents();
  ASSERT_NO_FATAL_FAILURE(CheckHistoryImbalancesShown());
  QTabWidget& tabs = *FMain->PageControl1();
  QTabBar& bar = *tabs.tabBar();
  const QRect barAt(bar.mapTo(FMain.get(), QPoint()), bar.size());
  const int target = VisibleTab("tsComptes");
  ASSERT_GE(target, 0);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(target).center());
  EXPECT_EQ(tabs.currentIndex(), target);
  QTest::qWait(1000);
  Shot(*FMain, QStringLiteral("first-click-after-open"));
  EXPECT_EQ(QRect(bar.mapTo(FMain.get(), QPoint()), bar.size()), barAt);
  EXPECT_EQ(tabs.currentIndex(), target);
}

// The columns of each window once an open ended: the shown window's and those of the windows behind
// their tabs are what a fit asked by the user (F3) gives them, so that no tab shows another layout
// on its first click.
TEST_F(SheetViews, EveryWindowHoldsFittedColumnsOnceTheOpenEnded) {
  const QString dossier = CopyExample();
  if (dossier.isEmpty()) GTEST_SKIP() << "examples not built";
  ASSERT_TRUE(Open(dossier));
  // The widths of the sheet each window shows, read on that sheet.
  auto widths = [](app::TMDIChildForm& window) {
    sheet::TBook& book = *window.Book();
    const int shown = book.Sheet();
    book.SetSheet(window.F1Book()->Sheet());
    QList<int> all;
    for (int c = 1; c <= std::min(book.LastCol(), 60); ++c) all << book.ColWidthTwips(c);
    book.SetSheet(shown);
    return all;
  };
  std::vector<std::pair<QPointer<app::TMDIChildForm>, QList<int>>> opened;
  for (const auto& child : app::ChildForms())
    if (child && child->Book()) opened.emplace_back(child, widths(*child));
  ASSERT_GE(opened.size(), 6u);
  int hidden = 0;
  for (auto& [window, before] : opened) {
    ASSERT_TRUE(window);
    hidden += window->isVisible() ? 0 : 1;
    window->FitColumns();
    Settle();
    EXPECT_EQ(widths(*window), before) << "window of kind " << window->Kind();
  }
  EXPECT_GE(hidden, 4);
}

// A figure typed into the example's history and Enter: the pages keep their place (no move, no
// resize of the pages' stack) and the tab strip is not painted again; what changed is repainted
// inside the window.
TEST_F(SheetViews, AnEntryRepaintsNeitherTheTabsNorThePages) {
  const QString dossier = CopyExample();
  if (dossier.isEmpty()) GTEST_SKIP() << "examples not built";
  ASSERT_TRUE(Open(dossier));
  app::ShellFlags().RecalcAuto = true;
  app::TMDIChildForm* history = ShowKind(shared::ckHistory);
  ASSERT_TRUE(history);
  sheet::view::TBookView& view = *history->F1Book();
  sheet::TBook& book = *view.Book();
  // An input cell holding an amount.
  const int shown = view.Sheet();
  auto figure = [&](int r) { return book.Value(shown, r, 3).AsNumber(); };
  int row = 0;
  for (int r = view.FirstScrollRow(); !row && r <= view.MaxRow(); ++r)
    if (!book.RowHidden(r) && book.Type(shown, r, 3) == sheet::ctNumber && !book.CellFormat(shown, r, 3).Locked && figure(r) > 1e5)
      row = r;
  ASSERT_GT(row, 0);
  // The example's information window closed, the main window active, as the user leaves them.
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != FMain.get() && w->isVisible() && w->isWindow() && !qobject_cast<QMenu*>(w)) w->close();
  FMain->activateWindow();
  view.SetTopRow(std::max(view.FirstScrollRow(), row - 3));
  view.SetActiveCell(row, 3);
  Settle();
  QTabWidget& tabs = *FMain->PageControl1();
  QWidget* pages = tabs.currentWidget()->parentWidget();
  struct TSeen : QObject {
    QWidget *Pages, *Strip;
    QStringList Log;
    bool eventFilter(QObject* object, QEvent* event) override {
      if (object == Pages && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        Log << (event->type() == QEvent::Move ? QStringLiteral("pages moved") : QStringLiteral("pages resized"));
      if (object == Strip && event->type() == QEvent::Paint) Log << QStringLiteral("strip painted");
      return false;
    }
  } seen;
  seen.Pages = pages;
  seen.Strip = tabs.tabBar();
  qApp->installEventFilter(&seen);
  const double before = figure(row);
  TypeAndEnter(view, QString::number(before + 1000, 'f', 0));
  Settle();
  qApp->removeEventFilter(&seen);
  EXPECT_EQ(figure(row), before + 1000);
  EXPECT_TRUE(seen.Log.isEmpty()) << seen.Log.join(", ").toStdString();
}

// A return of two years read into a new dossier from the return window, its remarks closed, the
// dossier saved: the history shows its imbalances, and the first click on a tab goes to its page.
TEST_F(SheetViews, TheFirstClickOnATabAfterAnImportShowsItsPage) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  ASSERT_TRUE(ShowKind(shared::ckHistory));
  // Sales and a result of the balance sheet that differs from them: the history does not balance.
  QList<imports::testing::TEdiReturn> years(2);
  years[0].Closing = QStringLiteral("20241231");
  years[1].Closing = QStringLiteral("20231231");
  for (imports::testing::TEdiReturn& r : years) {
    r.Name = QStringLiteral("Menuiserie Orlan"); // the dossier's: no rename question on saving
    r.Amounts = {{QStringLiteral("2052"), QStringLiteral("FC"), QStringLiteral("480000")},
                 {QStringLiteral("2051"), QStringLiteral("DI"), QStringLiteral("82800")}};
  }
  const QString in = FDir.filePath(QStringLiteral("in"));
  QDir().mkpath(in);
  QFile file(QDir(in).filePath(QStringLiteral("deux-ans.edi")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange(years));
  file.close();
  {
    imports::forms::TTDFCForm dialog(FMain.get());
    dialog.SelectFolder(in);
    dialog.SelectFile(file.fileName());
    ASSERT_TRUE(dialog.Button1->isEnabled());
    FSink.Answer(ui::mrOk); // the confirmation
    QTest::mouseClick(dialog.Button1, Qt::LeftButton);
  }
  ASSERT_TRUE(DossierServices().SaveCommand());
  QCoreApplication::sendPostedEvents();
  Shot(*FMain, QStringLiteral("after-import"));
  ASSERT_NO_FATAL_FAILURE(CheckHistoryImbalancesShown());
  QTabWidget& tabs = *FMain->PageControl1();
  QTabBar& bar = *tabs.tabBar();
  const int target = VisibleTab("tsFactGen");
  ASSERT_GE(target, 0);
  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(target).center());
  EXPECT_EQ(tabs.currentIndex(), target);
  Settle();
  Shot(*FMain, QStringLiteral("first-click-after-import"));
}

// The history's label column is the same before the first import and after it: the years are
// wide enough for their dates and figures from the start.
TEST_F(SheetViews, TheHistoryLabelColumnHoldsAcrossTheFirstImport) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_FALSE(imported.empty());
  ASSERT_FALSE(imported.front().File.isEmpty());
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  struct TColumns {
    int Label = 0, Year = 0;
  };
  auto history = [this] {
    TColumns at;
    app::TMDIChildForm* window = ShowKind(shared::ckHistory);
    if (!window) return at;
    sheet::view::TBookView& view = *window->F1Book();
    at.Label = view.RangeWidthPixels(1, 1);
    at.Year = view.RangeWidthPixels(5, 5);
    return at;
  };
  const TColumns empty = history();
  Shot(*FMain, QStringLiteral("history-before-import"));
  ASSERT_GT(empty.Label, 0);
  ASSERT_TRUE(DossierServices().OpenDossier(imported.front().File, true));
  Settle();
  const TColumns filled = history();
  Shot(*FMain, QStringLiteral("history-after-import"));
  EXPECT_EQ(filled.Label, empty.Label);
  EXPECT_EQ(filled.Year, empty.Year);
}

// A key typed into a computed cell of the annual accounts: the cell keeps its figure, nothing is
// being typed, and the box and the status bar say why.
TEST_F(SheetViews, AKeyTypedIntoALockedCellSaysSo) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_FALSE(imported.empty());
  ASSERT_TRUE(Open(imported.front().File));
  app::TMDIChildForm* window = ShowKind(shared::ckAnnual);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  int row = 0, col = 0;
  for (int r = view.FixedRows() + 1; !row && r <= view.MaxRow(); ++r)
    for (int c = 4; !row && c <= 15; ++c)
      if (!book.RowHidden(r) && !book.ColHidden(c) && book.CellFormat(1, r, c).Locked && book.Value(r, c).IsNumber() &&
          book.Value(r, c).AsNumber() != 0)
        row = r, col = c;
  ASSERT_GT(row, 0);
  ASSERT_TRUE(book.EnableProtection());
  view.SetActiveCell(row, col);
  const QString before = book.Entry(1, row, col);
  FSink.Requests.clear();
  view.focusProxy()->setFocus();
  QTest::keyClick(view.focusProxy(), Qt::Key_7, Qt::NoModifier);
  Settle();
  EXPECT_FALSE(view.Editing());
  EXPECT_EQ(book.Entry(1, row, col), before);
  const QString said = QStringLiteral("Vous ne pouvez pas modifier une cellule protégée");
  EXPECT_TRUE(std::any_of(FSink.Requests.begin(), FSink.Requests.end(), [&](const auto& r) { return r.text == said; }));
  EXPECT_EQ(FMain->StatusPanelText(app::TZelvaneHistPrev::kStatusPanels - 1), said);
}

// The valuation tab shown for the first time after an open: one recalculation, and the method
// update offered once (two recalculations offered it twice, one window over the other).
TEST_F(SheetViews, TheValuationTabsFirstShowRecalculatesOnceAndOffersTheMethodUpdateOnce) {
  const QString example = test::kProgramDir + QStringLiteral("/Dossiers exemples/Ateliers Vellorin - liasse normale.zt7");
  if (!QFileInfo::exists(example)) GTEST_SKIP() << "no example dossier built";
  const QString own = FDir.filePath(QStringLiteral("Vellorin.zt7"));
  ASSERT_TRUE(QFile::copy(example, own));
  QFile::setPermissions(own, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(Open(own));
  ASSERT_TRUE(app::ChildForms()[shared::ckValuation]);
  ASSERT_FALSE(app::ChildForms()[shared::ckValuation]->property("shown").toBool());
  // Each offer counted, and its window (when it has something to offer) closed as a user would.
  int offers = 0;
  const std::function<void()> offer = app::AnalysisTools().ShowMethodUpdate;
  ASSERT_TRUE(offer);
  app::AnalysisTools().ShowMethodUpdate = [&] {
    ++offers;
    QTimer::singleShot(50, [] {
      if (QWidget* w = QApplication::activeModalWidget()) QTest::keyClick(w, Qt::Key_Escape);
    });
    offer();
  };
  const auto restore = qScopeGuard([&] { app::AnalysisTools().ShowMethodUpdate = offer; });
  const int runs = FMain->Recalculation().RunCount();
  FMain->SelectKindTab(shared::ckValuation);
  Settle();
  EXPECT_EQ(FMain->CurrentDocument(), app::ChildForms()[shared::ckValuation]);
  EXPECT_EQ(FMain->Recalculation().RunCount() - runs, 1);
  EXPECT_EQ(offers, 1);
  // Shown again, it recalculates no more.
  FMain->SelectKindTab(shared::ckHistory);
  Settle();
  FMain->SelectKindTab(shared::ckValuation);
  Settle();
  EXPECT_EQ(FMain->Recalculation().RunCount() - runs, 1);
  EXPECT_EQ(offers, 1);
}

// The example, which has a forecast, opens on its components: the first dossier since the start (the
// start window's) as a later one. They are the current document from the load's recalculation on,
// which offers no method update of the valuation behind them, and their columns are what an F3 gives.
TEST_F(SheetViews, AForecastDossierOpensOnItsComponents) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first);
    const QString own = CopyExample();
    if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
    ASSERT_TRUE(Start());
    Settle();
    int offers = 0;
    const std::function<void()> offer = app::AnalysisTools().ShowMethodUpdate;
    app::AnalysisTools().ShowMethodUpdate = [&] { ++offers; };
    const auto restore = qScopeGuard([&] { app::AnalysisTools().ShowMethodUpdate = offer; });
    app::ShellFlags().StartingUp = first;
    ASSERT_TRUE(DossierServices().OpenDossier(own, true));
    Settle();
    app::TMDIChildForm* components = app::ChildForms()[shared::ckComponents];
    ASSERT_TRUE(components);
    EXPECT_EQ(FMain->CurrentTabKind(), shared::ckComponents);
    EXPECT_EQ(FMain->CurrentDocument(), components);
    EXPECT_TRUE(components->isVisible());
    EXPECT_EQ(offers, 0);
    sheet::TBook& book = *components->Book();
    ASSERT_EQ(components->F1Book()->Sheet(), 1);
    book.SetSheet(1);
    const int label = book.ColWidthTwips(1);
    components->FitColumns();
    Settle();
    book.SetSheet(1);
    EXPECT_EQ(book.ColWidthTwips(1), label);
    for (auto& child : app::ChildForms()) delete child.data();
    FMain.reset();
    FForms.clear();
    QFile::remove(own);
  }
}

// Whether a row of the sheet a view shows holds something to see: a text or a cell open to typing in
// a column the view shows, or a sheet object.
bool RowHoldsSomething(sheet::view::TBookView& view, int row) {
  sheet::TBook& book = *view.Book();
  const int sheet = view.Sheet();
  book.SetSheet(sheet);
  if (book.RowHidden(row)) return false;
  for (int c = 1; c <= std::min(book.LastCol(), view.MaxCol()); ++c)
    if (!book.ColHidden(c) && book.ColWidthTwips(c) > 0 && (!book.Text(sheet, row, c).isEmpty() || !book.CellFormat(sheet, row, c).Locked))
      return true;
  for (int id = book.ObjFirst(sheet); id; id = book.ObjNext(id)) {
    int r = 0, c = 0;
    book.ObjCell(id, r, c);
    if (r == row && book.ObjVisible(id)) return true;
  }
  return false;
}

// The dark pixels of a cell's rectangle in a grab of the view's cells.
int DarkPixels(sheet::view::TBookView& view, const QImage& shown, int row, int col) {
  QWidget* grid = view.focusProxy();
  const QRect cell = view.RangeRect(row, col, row, col).translated(grid->mapFrom(&view, QPoint(0, 0))).intersected(grid->rect());
  int dark = 0;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
      dark += qGray(shown.pixel(x * shown.width() / grid->width(), y * shown.height() / grid->height())) < 128;
  return dark;
}

// Every valuation page of the normal example shown in its window, scrolled to its top: the frozen
// title block holds only filled rows; the first filled row under the title comes right below it (no
// run of empty rows taller than two rows between them), its text drawn there; going through the
// pages leaves the book's rows, which the print reads, as they were.
void CheckValuationPages(app::TMDIChildForm& window, QWidget& shown, const QString& shot) {
  sheet::view::TBookView& view = *window.F1Book();
  sheet::TBook& book = *view.Book();
  auto rows = [&] {
    QList<int> all;
    for (int s = 1; s <= book.NumSheets(); ++s) {
      book.SetSheet(s);
      for (int r = 1; r <= book.LastRow(); ++r) all << (book.RowHidden(r) ? -1 : book.RowHeight(r));
    }
    book.SetSheet(view.Sheet());
    return all;
  };
  const QList<int> before = rows();
  int pages = 0, reached = 0;
  for (int s = 1; s <= book.NumSheets(); ++s) {
    if (!app::FindEvaluationSheet(s)) continue;
    const QString name = book.SheetName(s);
    SCOPED_TRACE(name.toStdString());
    view.SetSheet(s);
    view.SetTopRow(1);
    Settle();
    Shot(shown, shot + QStringLiteral("-") + QString::number(s));
    for (const sheet::view::TLine& line : view.Geometry().FrozenRows())
      EXPECT_TRUE(RowHoldsSomething(view, line.Index)) << "empty row " << line.Index << " in the frozen block";
    int title = 1;
    while (title < view.MaxRow() && !RowHoldsSomething(view, title)) ++title;
    int content = std::max(title + 1, view.FixedRows() > 0 ? view.FixedRow() + view.FixedRows() : 0);
    while (content < view.MaxRow() && !RowHoldsSomething(view, content)) ++content;
    if (content >= view.MaxRow() && !RowHoldsSomething(view, content)) continue; // a page without content
    ++pages;
    book.SetSheet(s);
    int label = 1;
    while (label < book.LastCol() && (book.ColHidden(label) || book.Text(s, content, label).isEmpty())) ++label;
    const QRect titleRect = view.RangeRect(title, 1, title, view.MaxCol()), contentRect = view.RangeRect(content, label, content, label);
    if (titleRect.isEmpty() || contentRect.isEmpty()) {
      ADD_FAILURE() << "the title (row " << title << ") or row " << content << " out of view";
      continue;
    }
    EXPECT_LE(contentRect.top() - titleRect.bottom(), 2 * contentRect.height()) << "empty rows between the title and row " << content;
    if (!book.Text(s, content, label).isEmpty()) {
      const QImage picture = view.focusProxy()->grab().toImage();
      EXPECT_GT(DarkPixels(view, picture, content, label), 5) << "row " << content << " drawn under the title";
    }
    if (name == QLatin1String("RisqueEntreprise")) EXPECT_EQ(content, shared::FindCodeRow(&book, QStringLiteral("10000")));
    // Reached through the go-to window's title of the page, the page opens on its content too.
    if (analysis::forms::TAllerVersDlg* goTo = analysis::forms::TAllerVersDlg::Instance()) {
      goTo->FillTree();
      int index = 0, found = -1;
      std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (found < 0 && item->text(0) == book.Text(s, title, 2)) found = index;
        ++index;
        for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
      };
      for (int i = 0; i < goTo->tvArbre()->topLevelItemCount(); ++i) walk(goTo->tvArbre()->topLevelItem(i));
      if (found >= 0) {
        ++reached;
        view.SetSheet(s == 1 ? 2 : 1);
        goTo->GoToEntry(found);
        view.SetTopRow(1);
        Settle();
        EXPECT_EQ(view.Sheet(), s);
        const QRect again = view.RangeRect(content, label, content, label);
        EXPECT_FALSE(again.isEmpty());
        EXPECT_LE(again.top() - view.RangeRect(title, 1, title, view.MaxCol()).bottom(), 2 * again.height()) << "reached by the go-to window";
      }
    }
  }
  EXPECT_GT(reached, 10) << "pages reached through the go-to window";
  EXPECT_GT(pages, 15);
  EXPECT_EQ(rows(), before) << "the book's rows stay as the print reads them";
}

// The normal example open on its valuation window, without the method-update offer; null when it
// could not be (the test skipped when no example was built).
void SheetViews::ShowExampleValuation(app::TMDIChildForm*& window) {
  window = nullptr;
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  const std::function<void()> offer = app::AnalysisTools().ShowMethodUpdate;
  app::AnalysisTools().ShowMethodUpdate = [] {};
  const auto restore = qScopeGuard([&] { app::AnalysisTools().ShowMethodUpdate = offer; });
  window = ShowKind(shared::ckValuation);
  Settle();
}

void SheetViews::CheckExampleValuation(const QString& shot) {
  app::TMDIChildForm* window = nullptr;
  ShowExampleValuation(window);
  if (IsSkipped()) return;
  ASSERT_TRUE(window);
  CheckValuationPages(*window, *FMain, shot);
}

// The valuation pages' definitions pane of the normal example at the screen's size: its title shows
// whole, on one line or broken between words only, and no line of its text ends inside a word.
void SheetViews::CheckValuationDefinitionsTitle(const QString& shot) {
  app::TMDIChildForm* window = nullptr;
  ShowExampleValuation(window);
  if (IsSkipped()) return;
  ASSERT_TRUE(window);
  app::TEvalDefs* defs = FMain->EvalDefs();
  ASSERT_TRUE(defs);
  ASSERT_TRUE(defs->isVisible());
  Shot(*FMain, shot);
  QWidget* strip = defs->findChild<QWidget*>(QStringLiteral("CaptionStrip"));
  ASSERT_TRUE(strip);
  auto* caption = strip->findChild<QLabel*>();
  ASSERT_TRUE(caption);
  const QString title = caption->text();
  EXPECT_EQ(title, shared::LanguageText(8620, "Définitions des méthodes d'évaluation"));
  const QFontMetrics metrics(caption->font());
  const int room = caption->contentsRect().width();
  const QStringList words = title.split(u' ', Qt::SkipEmptyParts);
  for (const QString& word : words) EXPECT_LE(metrics.horizontalAdvance(word), room) << word.toStdString() << " cut";
  if (metrics.horizontalAdvance(title) > room) {
    // Broken between words: every line of the wrapped title within the label's height.
    EXPECT_TRUE(caption->wordWrap());
    EXPECT_LE(metrics.boundingRect(QRect(0, 0, room, 10000), Qt::TextWordWrap, title).height(), caption->contentsRect().height());
  } else {
    EXPECT_GE(caption->contentsRect().height(), metrics.height());
  }
  EXPECT_LE(caption->mapTo(defs, caption->contentsRect().bottomRight()).x(), defs->width()) << "the label within its pane";
  // The text's lines end between words.
  QTextDocument& doc = *defs->RichText->Document().Main();
  ASSERT_FALSE(doc.isEmpty());
  QStringList broken;
  for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
    doc.documentLayout()->blockBoundingRect(block);
    const QTextLayout* layout = block.layout();
    const QString text = block.text();
    for (int i = 0; layout && i + 1 < layout->lineCount(); ++i) {
      const int end = layout->lineAt(i).textStart() + layout->lineAt(i).textLength();
      if (end > 0 && end < text.size() && text[end - 1].isLetterOrNumber() && text[end].isLetterOrNumber())
        broken << text.left(end).section(u' ', -1) + u'/' + text.mid(end).section(u' ', 0, 0);
    }
    // No line wider than its room: a word kept whole shows whole.
    for (int i = 0; layout && i < layout->lineCount(); ++i)
      if (layout->lineAt(i).x() + layout->lineAt(i).naturalTextWidth() > doc.pageSize().width() - block.blockFormat().rightMargin() + 0.5)
        broken << text.mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength()).trimmed() + QStringLiteral(" (cut)");
  }
  EXPECT_EQ(broken.join(u'\n').toStdString(), "");
  EXPECT_EQ(defs->MissingWidth(), 0);
  EXPECT_GE(defs->TextZoom(), app::TDefinitionWindow::kLeastTextZoom) << "a long word makes the text smaller, within reason";
}

// The method choice page of the normal example as the valuation window opens on it: every row
// with a box in the column of the retained methods has its label drawn whole, in the view's font,
// in the room left of that column.
void SheetViews::CheckMethodChoiceLabels(const QString& shot) {
  app::TMDIChildForm* window = nullptr;
  ShowExampleValuation(window);
  if (IsSkipped()) return;
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  ASSERT_EQ(view.Sheet(), 1);
  view.SetTopRow(1);
  Settle();
  Shot(*FMain, shot);
  sheet::TBook& book = *view.Book();
  book.SetSheet(1);
  const int boxes = 10; // column J
  std::set<int> objectRows;
  for (int id = book.ObjFirst(1); id; id = book.ObjNext(id)) {
    int r = 0, c = 0;
    book.ObjCell(id, r, c);
    if (c == boxes && book.ObjVisible(id)) objectRows.insert(r);
  }
  // A shown row with a label and a box (drawn over TRUE or FALSE, or a check box object).
  auto boxed = [&](int r) {
    return !book.RowHidden(r) && !book.Text(1, r, 2).trimmed().isEmpty() && (book.Value(r, boxes).IsBoolean() || objectRows.count(r));
  };
  const double f = view.Geometry().PixelsPerTwip();
  const int pad = std::max(1, int(std::lround(30 * f)));
  QStringList cut;
  int methods = 0;
  for (int r = 1; r <= view.MaxRow(); ++r) {
    if (!boxed(r)) continue;
    ++methods;
    const QString label = book.Text(1, r, 2);
    const sheet::TCellFormat format = book.CellFormat(1, r, 2);
    const QFontMetricsF metrics(analysis::ScreenFont(format.Font, f));
    const int room = view.RangeWidthPixels(2, boxes - 1) - 2 * pad;
    if (format.WrapText) {
      const double height = metrics.boundingRect(QRectF(0, 0, view.RangeWidthPixels(2, 2) - 2 * pad, 1e7), Qt::TextWordWrap, label).height();
      if (height > view.RangeRect(r, 2, r, 2).height()) cut << QStringLiteral("%1 \"%2\" taller than its row").arg(r).arg(label);
    } else if (metrics.horizontalAdvance(label) > room) {
      cut << QStringLiteral("%1 \"%2\" %3 px in %4").arg(r).arg(label).arg(metrics.horizontalAdvance(label)).arg(room);
    }
  }
  EXPECT_GE(methods, 11);
  // The headings over the boxes fit their columns.
  const int headings = shared::FindCodeRow(&book, QStringLiteral("62000-2000"));
  ASSERT_GT(headings, 0);
  for (int c : {boxes, boxes + 1}) {
    const QFontMetricsF metrics(analysis::ScreenFont(book.CellFormat(1, headings, c).Font, f));
    const QString heading = book.Text(1, headings, c);
    EXPECT_FALSE(heading.isEmpty());
    const int room = view.RangeWidthPixels(c, c) - 2 * pad;
    if (metrics.horizontalAdvance(heading) > room)
      cut << QStringLiteral("heading \"%1\" %2 px in %3").arg(heading).arg(metrics.horizontalAdvance(heading)).arg(room);
  }
  // The page's columns within the window, without scrolling.
  QWidget* grid = view.focusProxy();
  const QRect page = view.RangeRect(headings, 1, headings, boxes + 1).translated(grid->mapFrom(&view, QPoint(0, 0)));
  EXPECT_LE(page.right(), grid->width()) << "the last column runs out of the window";
  EXPECT_EQ(cut.join(u'\n').toStdString(), "");
  // The page as it prints, read back by pdftotext: each label on its line, whole.
  const QString pdf = FDir.filePath(shot + QStringLiteral(".pdf"));
  {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_EQ(sheet::view::TBookPrint(book, 1).PrintTo(printer), 1);
  }
  if (const QByteArray dir = qgetenv("ZELVANE_SHOTS_DIR"); !dir.isEmpty())
    QFile::copy(pdf, QDir(QString::fromLocal8Bit(dir)).filePath(shot + QStringLiteral(".pdf")));
  auto read = [&](const QStringList& options) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), options + QStringList{pdf, QStringLiteral("-")});
    return reader.waitForFinished(60000) ? QString::fromUtf8(reader.readAllStandardOutput()) : QString();
  };
  const QString printed = read({QStringLiteral("-layout")});
  // The printed words with their left and right ends: a label ends left of the boxes' heading.
  const QString words = read({QStringLiteral("-bbox")});
  auto ends = [&](const QString& word, bool right) {
    double end = right ? -1 : 1e9;
    static const QRegularExpression item(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" xMax=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
    for (auto it = item.globalMatch(words); it.hasNext();) {
      const QRegularExpressionMatch m = it.next();
      if (m.captured(3).replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'")) != word) continue;
      end = right ? std::max(end, m.captured(2).toDouble()) : std::min(end, m.captured(1).toDouble());
    }
    return end;
  };
  const double boxesLeft = ends(book.Text(1, headings, boxes), false);
  ASSERT_LT(boxesLeft, 1e9);
  for (int r = 1; r <= view.MaxRow(); ++r) {
    if (!boxed(r)) continue;
    const QString label = book.Text(1, r, 2).trimmed();
    EXPECT_TRUE(printed.contains(label)) << label.toStdString() << " in\n" << printed.toStdString();
    EXPECT_LT(ends(label.section(u' ', -1), true), boxesLeft) << label.toStdString() << " runs under the boxes on paper";
  }
}

TEST_F(SheetViews, MethodChoiceLabelsShowWholeBesideTheirBoxes) { CheckMethodChoiceLabels(QStringLiteral("method-choice-french")); }

TEST_F(SheetViews, ValuationDefinitionsTitleShowsWhole) { CheckValuationDefinitionsTitle(QStringLiteral("valuation-definitions-french")); }

// Graphs opened from the valuation window with its definitions pane open: each graph's close button
// shows inside the main window; a tool bar folded for wrapping opens again under the mouse, stays
// open while the mouse is over it (a resize included), folds once it left, and opens at a click.
void SheetViews::CheckGraphToolsBesideDefinitions(const QString& shot) {
  app::TMDIChildForm* window = nullptr;
  ShowExampleValuation(window);
  if (IsSkipped()) return;
  ASSERT_TRUE(window);
  app::TZelvaneHistPrev& main = *FMain;
  ASSERT_TRUE(main.EvalDefs() && main.EvalDefs()->isVisible());
  graphs::forms::InstallGraphs();
  const auto timePasses = [](graphs::forms::TGraphForm& g) {
    if (g.Timer3()->isActive()) g.Timer3Timer();
    Settle();
  };
  {
    // The break-even and cost graphs chosen in the choice dialog.
    graphs::forms::TAfficherGraphiquesDlg dialog;
    for (int kind = 1; kind <= graphs::kGraphKindCount; ++kind)
      if (QCheckBox* box = dialog.GraphBox(graphs::GraphTagOfKind(kind))) box->setChecked(kind <= 2);
    dialog.show();
    Settle();
    dialog.btOk()->click();
    Settle();
  }
  QTabWidget* pages = graphs::forms::GraphPageControl();
  ASSERT_TRUE(pages);
  ASSERT_EQ(graphs::forms::GraphForms().size(), 2u);
  for (const QPointer<graphs::forms::TGraphForm>& form : graphs::forms::GraphForms()) {
    graphs::forms::TGraphForm* g = form.data();
    ASSERT_TRUE(g && g->TabSheet());
    const int kind = g->Kind();
    SCOPED_TRACE(kind);
    pages->setCurrentWidget(g->TabSheet());
    Settle();
    timePasses(*g);
    ASSERT_TRUE(g->isVisible());
    QWidget* tools = g->findChild<QWidget*>(QStringLiteral("pnTools"));
    ASSERT_TRUE(tools);
    QToolButton* close = g->tbClose();
    Shot(main, shot + QString::number(kind));
    EXPECT_TRUE(g->Toolbar()->isVisible());
    EXPECT_TRUE(close->isVisible()) << "folded: " << g->ToolbarFolded();
    EXPECT_TRUE(main.rect().contains(QRect(close->mapTo(&main, QPoint(0, 0)), close->size()))) << "the close button on screen";
    const auto closeAtTheRight = [&] { EXPECT_EQ(close->geometry().right() + 1, g->Toolbar()->width() - 4) << "folded: " << g->ToolbarFolded(); };
    closeAtTheRight();
    EXPECT_EQ(tools->isVisible(), g->ToolbarRows() < 2);
    if (g->ToolbarRows() < 2) continue;
    // Over the folded strip, beside the close button: the tools come back and stay.
    const QPoint strip(4, g->Toolbar()->height() / 2);
    QTest::mouseMove(g->Toolbar(), strip);
    Settle();
    ASSERT_TRUE(g->MouseOverToolbar());
    EXPECT_EQ(g->Timer3Tag(), 2);
    timePasses(*g);
    EXPECT_TRUE(tools->isVisible());
    QResizeEvent resize(g->size(), g->size());
    QApplication::sendEvent(g, &resize);
    timePasses(*g);
    EXPECT_TRUE(tools->isVisible()) << "open while the mouse is over it";
    EXPECT_TRUE(close->isVisible());
    Shot(main, shot + QString::number(kind) + QStringLiteral("-open"));
    // Off it onto the chart: folded again, the close button kept; a click on the strip opens it.
    QTest::mouseMove(g->Chart(), g->Chart()->rect().center());
    Settle();
    EXPECT_EQ(g->Timer3Tag(), 1);
    timePasses(*g);
    EXPECT_FALSE(tools->isVisible());
    EXPECT_TRUE(close->isVisible());
    closeAtTheRight();
    QTest::mouseClick(g->Toolbar(), Qt::LeftButton, {}, strip);
    Settle();
    EXPECT_TRUE(tools->isVisible()) << "a click opens it at once";
  }
}

TEST_F(SheetViews, GraphsBesideTheDefinitionsPaneKeepTheirToolsWithinReach) { CheckGraphToolsBesideDefinitions(QStringLiteral("graph-tools-french-")); }

// The normal example's valuation pages in French.
TEST_F(SheetViews, EachValuationPageOpensOnItsContentUnderItsTitle) { CheckExampleValuation(QStringLiteral("valuation-french")); }

// The windows with a frozen title block, on the normal example, once open and after the rows'
// masking is applied again: every row of the block below its first holds an entry (a formula that
// shows nothing for now included) or a cell open to typing, and the scrolling part starts at a
// filled row, right under the block.
TEST_F(SheetViews, TitleBlocksKeepOnlyTheirFilledRowsAfterTheMasking) {
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  auto takesSomething = [](sheet::view::TBookView& view, int row) {
    sheet::TBook& book = *view.Book();
    for (int c = 1; c <= std::min(book.LastCol(), view.MaxCol()); ++c)
      if (!book.ColHidden(c) && book.ColWidthTwips(c) > 0 &&
          (!book.Entry(view.Sheet(), row, c).isEmpty() || !book.CellFormat(view.Sheet(), row, c).Locked))
        return true;
    return false;
  };
  for (const bool masked : {false, true}) {
    if (masked) app::AnalysisTools().ApplyRowMasking();
    for (int kind : {shared::ckHistory, shared::ckComponents, shared::ckGeneralFactors, shared::ckAnnual, shared::ckTreasury}) {
      SCOPED_TRACE(testing::Message() << "kind " << kind << (masked ? " masked again" : ""));
      app::TMDIChildForm* window = ShowKind(kind);
      ASSERT_TRUE(window);
      sheet::view::TBookView& view = *window->F1Book();
      view.Book()->SetSheet(view.Sheet());
      view.SetTopRow(1);
      Settle();
      const std::vector<sheet::view::TLine>& frozen = view.Geometry().FrozenRows();
      ASSERT_FALSE(frozen.empty());
      for (const sheet::view::TLine& line : frozen)
        if (line.Index > view.FixedRow()) EXPECT_TRUE(takesSomething(view, line.Index)) << "empty row " << line.Index << " in the block";
      ASSERT_FALSE(view.Geometry().Rows().empty());
      const int first = view.Geometry().Rows().front().Index;
      EXPECT_TRUE(RowHoldsSomething(view, first)) << "the scrolling part starts on the empty row " << first;
      EXPECT_EQ(view.Row(), first) << "the active cell on the first row of content";
    }
  }
}

// The components, general factors, treasury, history and annual windows of the normal example as
// they open: every row of the frozen title block, its first included, shows something (no empty band
// over the titles); a figure typed into the first input cell below the block goes into that cell of
// the book, and the recalculation that follows leaves the block as it was.
void CheckTitleBlocksWithoutEmptyRows(QWidget& shown, const QString& shot) {
  for (int kind : {shared::ckComponents, shared::ckGeneralFactors, shared::ckTreasury, shared::ckHistory, shared::ckAnnual}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    app::TMDIChildForm* window = app::ChildForms()[kind];
    ASSERT_TRUE(window);
    window->ShowDocument(false);
    Settle();
    sheet::view::TBookView& view = *window->F1Book();
    sheet::TBook& book = *view.Book();
    book.SetSheet(view.Sheet());
    Shot(shown, QStringLiteral("%1-%2").arg(shot).arg(kind));
    const std::vector<sheet::view::TLine>& frozen = view.Geometry().FrozenRows();
    ASSERT_FALSE(frozen.empty());
    for (const sheet::view::TLine& line : frozen) EXPECT_TRUE(RowHoldsSomething(view, line.Index)) << "empty row " << line.Index << " in the block";
    ASSERT_FALSE(view.Geometry().Rows().empty());
    const int first = view.Geometry().Rows().front().Index;
    EXPECT_TRUE(RowHoldsSomething(view, first)) << "the scrolling part starts on the empty row " << first;
    EXPECT_EQ(view.Row(), first) << "the active cell on the first row of content";
    if (kind == shared::ckHistory || kind == shared::ckAnnual) continue; // dates first; no input
    // The first input cell of the scrolling part, a figure.
    int row = 0, col = 0;
    for (int r = first; !row && r <= view.MaxRow(); ++r)
      for (int c = view.FixedCols() + 1; !row && c <= view.MaxCol(); ++c)
        if (!book.RowHidden(r) && !book.ColHidden(c) && book.ColWidthTwips(c) > 0 && !book.CellFormat(view.Sheet(), r, c).Locked &&
            !book.CellFormat(view.Sheet(), r, c).NumberFormat.contains(u'%') && book.Type(r, c) != sheet::ctText)
          row = r, col = c;
    ASSERT_GT(row, 0);
    view.SetActiveCell(row, col);
    Settle();
    view.focusProxy()->setFocus();
    QTest::keyClicks(view.focusProxy(), "4321");
    QLineEdit* editor = view.ActiveEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(view.Editing());
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    book.SetSheet(view.Sheet());
    EXPECT_EQ(book.Number(row, col), 4321.0) << "row " << row << " col " << col;
    // The recalculation's refit leaves the block as it was.
    for (const sheet::view::TLine& line : view.Geometry().FrozenRows())
      EXPECT_TRUE(RowHoldsSomething(view, line.Index)) << "empty row " << line.Index << " in the block after the entry";
  }
}

TEST_F(SheetViews, TitleBlocksHoldNoEmptyRowFromTheirFirst) {
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::ShellFlags().RecalcAuto = true;
  CheckTitleBlocksWithoutEmptyRows(*FMain, QStringLiteral("title-blocks-french"));
}

// The first `count` input cells in per cent the view shows.
std::vector<std::pair<int, int>> PercentInputCells(const sheet::view::TBookView& view, std::size_t count) {
  const sheet::TBook& book = *view.Book();
  std::vector<std::pair<int, int>> cells;
  for (int r = view.FixedRows() + 1; cells.size() < count && r <= view.MaxRow(); ++r)
    for (int c = view.FixedCols() + 1; cells.size() < count && c <= view.MaxCol(); ++c)
      if (!book.RowHidden(r) && !book.ColHidden(c) && !book.CellFormat(view.Sheet(), r, c).Locked &&
          book.CellFormat(view.Sheet(), r, c).NumberFormat.contains(u'%') && book.Type(r, c) != sheet::ctText)
        cells.emplace_back(r, c);
  return cells;
}

// A percentage typed in the general factors and ended by Enter at once, before the editor put its
// "%" after the figure: the cell takes the percentage, as it does when the "%" was there.
TEST_F(SheetViews, APercentageTypedAndEnteredAtOnceIsTakenAsAPercentage) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::TMDIChildForm* window = ShowKind(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  // The first two input cells in per cent, shown.
  const std::vector<std::pair<int, int>> cells = PercentInputCells(view, 2);
  ASSERT_EQ(cells.size(), 2u);
  // A "%" typed once the editor shows its own (or before it came) leaves one "%" in the entry and
  // the figure read once as a percentage.
  struct TCase {
    const char* Typed;
    bool Wait;         // the "%" came before Enter
    const char* After; // typed once it is there
    const char* Shown; // the entry then, when checked
    double Value;
  } cases[] = {{"40", false, "", nullptr, 0.4},  {"12,5", false, "", nullptr, 0.125}, {"40", true, "", nullptr, 0.4},
               {"7", false, "", nullptr, 0.07},  {"10", true, "%", "10%", 0.1},         {"10", true, "", "10%", 0.1},
               {"10%", true, "", "10%", 0.1},   {"10", true, "%%", "10%", 0.1},        {"1", true, "0%", "10%", 0.1}};
  int i = 0;
  for (const TCase& t : cases) {
    SCOPED_TRACE(std::string(t.Typed) + "|" + t.After);
    const auto [row, col] = cells[std::size_t(i++ % 2)];
    book.SetEntry(row, col, QStringLiteral("0"));
    view.SetActiveCell(row, col);
    Settle();
    FSink.Requests.clear();
    view.focusProxy()->setFocus();
    QTest::keyClicks(view.focusProxy(), QString::fromUtf8(t.Typed));
    ASSERT_TRUE(view.Editing());
    if (t.Wait) QTest::qWait(100);
    QLineEdit* editor = view.ActiveEditor();
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, QString::fromUtf8(t.After));
    if (t.Shown) EXPECT_EQ(editor->text().toStdString(), t.Shown);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
    EXPECT_FALSE(view.Editing());
    EXPECT_NEAR(book.Number(row, col), t.Value, 1e-12);
    QStringList said;
    for (const ui::TMessageRequest& m : FSink.Requests) said << m.text;
    EXPECT_TRUE(said.isEmpty()) << said.join(u'\n').toStdString();
  }
}
} // namespace

namespace {

// A cell's font at 1440 pixels per inch: its pixels are twips.
QFont TwipsFont(const sheet::TCellFormat& format) {
  QFont font(format.Font.Name);
  font.setPixelSize(format.Font.SizeTwips);
  font.setBold(format.Font.Bold);
  font.setItalic(format.Font.Italic);
  return font;
}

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

// The same in German: the first turnover moves no column of the components and general factors.
TEST_F(GermanSheetViews, AnEntryMovesNoColumnUnderTheMouse) { CheckFirstEntry(); }

// In the German general factors, a headcount and a gross pay typed as a user types them, the
// arrow keys entering each figure and moving on: 47 → 48 ↓ 47000 ← 46000. From the first key on,
// no column moves under the mouse, and every typed figure shows whole (not as "#").
TEST_F(GermanSheetViews, TypedFactorsMoveNoColumnUnderTheMouse) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::ShellFlags().RecalcAuto = true;
  app::TMDIChildForm* window = ShowKind(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  const int headcount = shared::FindCodeRow(&book, QStringLiteral("720100"));
  const int pay = shared::FindCodeRow(&book, QStringLiteral("720200"));
  ASSERT_GT(headcount, 0);
  ASSERT_GT(pay, 0);
  constexpr int kN1 = 3, kN2 = 5;
  view.SetTopRow(std::max(view.FixedRows() + 1, headcount - 3));
  view.SetActiveCell(headcount, kN1);
  Settle();
  Shot(*FMain, QStringLiteral("typed-factors-before"));
  // Points across the headings' row and the typed rows.
  std::vector<QPoint> points;
  for (const int row : {view.FixedRows(), headcount, pay}) {
    const QRect rowRect = view.RangeRect(row, 1, row, view.MaxCol());
    for (int x = rowRect.left() + 4; x < view.width() - 20; x += 6) points.emplace_back(x, rowRect.center().y());
  }
  const std::vector<int> before = ColumnsUnder(view, points);
  const int top = view.TopRow(), left = view.LeftCol(), label = book.ColWidthTwips(1);
  struct TKey {
    const char* Typed;
    Qt::Key Key;
    int Row, Col;                 // where the figure goes
    int NextRow, NextCol;         // the active cell after the key
  };
  const TKey keys[] = {
      {"47", Qt::Key_Right, headcount, kN1, headcount, kN2},
      {"48", Qt::Key_Down, headcount, kN2, pay, kN2},
      {"47000", Qt::Key_Left, pay, kN2, pay, kN1},
      {"46000", Qt::Key_Return, pay, kN1, pay + 1, kN1},
  };
  const double f = view.Geometry().PixelsPerTwip();
  for (const TKey& k : keys) {
    SCOPED_TRACE(k.Typed);
    ASSERT_EQ(std::pair(view.Row(), view.Col()), std::pair(k.Row, k.Col));
    TypeAndEnter(view, QString::fromLatin1(k.Typed), k.Key);
    Settle();
    EXPECT_EQ(book.Number(k.Row, k.Col), QString::fromLatin1(k.Typed).toDouble());
    EXPECT_EQ(std::pair(view.Row(), view.Col()), std::pair(k.NextRow, k.NextCol));
    EXPECT_EQ(ColumnsUnder(view, points), before);
    EXPECT_EQ(view.TopRow(), top);
    EXPECT_EQ(view.LeftCol(), left);
    EXPECT_EQ(book.ColWidthTwips(1), label);
    // The figure's text within its cell's margins.
    const QFontMetricsF metrics(analysis::ScreenFont(book.CellFormat(view.Sheet(), k.Row, k.Col).Font, f));
    EXPECT_LE(metrics.horizontalAdvance(book.Text(k.Row, k.Col)), view.Geometry().LeastTextPixels(k.Col))
        << book.Text(k.Row, k.Col).toStdString();
  }
  Shot(*FMain, QStringLiteral("typed-factors-after"));
}

// The rows of the history that carry a box code whose label, drawn in its cell's font, neither fits
// its column on one line nor wraps within its row.
QStringList LabelsOverTheCodes(sheet::TBook& book) {
  QStringList over;
  const int room = book.ColWidthTwips(1) - 75; // less the cell's margins
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r) || book.Text(r, 2).trimmed().isEmpty() || book.Text(r, 1).isEmpty()) continue;
    const sheet::TCellFormat format = book.CellFormat(book.Sheet(), r, 1);
    const QFontMetricsF metrics(TwipsFont(format));
    const QString label = book.Text(r, 1);
    bool fits = metrics.horizontalAdvance(label) <= room;
    if (!fits && format.WrapText)
      fits = metrics.boundingRect(QRectF(0, 0, room, 1e7), Qt::TextWordWrap, label).height() <= book.RowHeight(r);
    if (!fits) over << QStringLiteral("%1 %2 (%3)").arg(r).arg(label, book.Text(r, 2));
  }
  return over;
}

// The normal example's history shown: each label of a row with a box code stays in its column, the
// code shows whole beside it; the change columns are never wider than a year; a row whose label
// fits keeps the height of its fonts. A figure typed with Enter below the wrapped labels moves no row and no column under the mouse.
void CheckHistoryLabels(app::TMDIChildForm& window, const QString& shot) {
  sheet::view::TBookView& view = *window.F1Book();
  sheet::TBook& book = *view.Book();
  ASSERT_EQ(view.Sheet(), 1);
  EXPECT_EQ(LabelsOverTheCodes(book).join(u'\n').toStdString(), "");
  const int year = book.ColWidthTwips(5);
  // The change columns, filled on every row with two figures, are never wider than a year.
  for (int c : {6, 7}) EXPECT_LE(book.ColWidthTwips(c), year) << c;
  int wrapped = 0, firstWrapped = 0;
  for (int r = view.FixedRows() + 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r) || book.Text(r, 1).isEmpty()) continue;
    if (book.CellFormat(1, r, 1).WrapText) {
      ++wrapped;
      if (!firstWrapped) firstWrapped = r;
    } else {
      EXPECT_EQ(book.RowHeight(r), app::RowHeightForFonts(book, r)) << r << " " << book.Text(r, 1).toStdString();
    }
  }
  if (!firstWrapped) return;
  // The longest label in view, for the record.
  int longest = firstWrapped;
  for (int r = firstWrapped; r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && book.Text(r, 1).size() > book.Text(longest, 1).size()) longest = r;
  view.SetTopRow(std::max(view.FixedRows() + 1, longest - 6));
  Settle();
  Shot(*window.window(), shot + QStringLiteral("-longest"));
  // The first input cell of year N under the first wrapped label.
  int row = 0;
  for (int r = firstWrapped; !row && r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && !book.CellFormat(1, r, 5).Locked && book.Type(r, 5) != sheet::ctText) row = r;
  if (!row) return;
  view.SetTopRow(std::max(view.FixedRows() + 1, firstWrapped - 1));
  view.SetActiveCell(row, 5);
  Settle();
  Shot(*window.window(), shot + QStringLiteral("-before-entry"));
  const QRect column = view.RangeRect(view.TopRow(), 1, view.TopRow(), 7);
  std::vector<QPoint> points;
  for (int y = column.top() + 2; y < view.height() - 20; y += 9)
    for (int x : {column.left() + 4, view.RangeRect(row, 5, row, 5).center().x()}) points.emplace_back(x, y);
  auto cellsUnder = [&] {
    std::vector<std::pair<int, int>> cells;
    for (const QPoint& p : points) cells.emplace_back(view.Geometry().HitTest(p).Row, view.Geometry().HitTest(p).Col);
    return cells;
  };
  const auto before = cellsUnder();
  const int top = view.TopRow(), label = book.ColWidthTwips(1);
  view.focusProxy()->setFocus();
  QTest::keyClicks(view.focusProxy(), "4321");
  QWidget* editor = nullptr;
  for (QLineEdit* e : view.findChildren<QLineEdit*>())
    if (!editor && e->isVisible()) editor = e;
  ASSERT_TRUE(editor);
  ASSERT_TRUE(view.Editing());
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  Shot(*window.window(), shot + QStringLiteral("-after-entry"));
  book.SetSheet(view.Sheet()); // the recalculation reads the book's other sheets
  EXPECT_EQ(book.Number(row, 5), 4321.0);
  EXPECT_EQ(cellsUnder(), before);
  EXPECT_EQ(view.TopRow(), top);
  EXPECT_EQ(book.ColWidthTwips(1), label);
  EXPECT_EQ(LabelsOverTheCodes(book).join(u'\n').toStdString(), "");
}

// The normal example opened, its history shown, entries recalculated as typed, and checked as
// above; null when it could not be.
app::TMDIChildForm* SheetViews::CheckExampleHistory(const QString& shot) {
  const QString own = CopyExample();
  if (own.isEmpty()) {
    ADD_FAILURE() << "no example dossier built";
    return nullptr;
  }
  if (!Open(own)) {
    ADD_FAILURE() << "the example did not open";
    return nullptr;
  }
  app::ShellFlags().RecalcAuto = true;
  app::TMDIChildForm* window = ShowKind(shared::ckHistory);
  if (!window) {
    ADD_FAILURE() << "no history window";
    return nullptr;
  }
  Shot(*FMain, shot);
  CheckHistoryLabels(*window, shot);
  return window;
}

// The example's history with German chosen (its labels pass a hundred characters).
TEST_F(GermanSheetViews, HistoryLabelsStayLeftOfTheirBoxCodes) {
  app::TMDIChildForm* window = CheckExampleHistory(QStringLiteral("history-german"));
  ASSERT_TRUE(window);
  sheet::TBook& book = *window->F1Book()->Book();
  book.SetSheet(1);
  EXPECT_EQ(book.Text(shared::FindCodeRow(&book, QStringLiteral("21000")), 1), QStringLiteral("Ausstehende Einlagen (nicht eingefordert)"));
}

// The French example opened in a German interface: the interface follows the dossier's language
// only with "StartupLangueDossier" on.
TEST_F(GermanSheetViews, AFrenchDossierSwitchesTheInterfaceOnlyWhenAskedTo) {
  struct TCase {
    bool Follow;
    int Language;
    const char* FileMenu;
  };
  for (const TCase c : {TCase{false, 3, "&Datei"}, TCase{true, 1, "F&ichier"}}) {
    SCOPED_TRACE(c.Follow);
    shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("StartupLangueDossier"), c.Follow);
    shared::SetLanguageIndex(3);
    ASSERT_TRUE(shared::LoadLanguageLibrary(3));
    const QString own = CopyExample();
    ASSERT_FALSE(own.isEmpty());
    ASSERT_TRUE(Open(own));
    EXPECT_EQ(shared::LanguageIndex(), c.Language);
    EXPECT_EQ(shared::LibraryLanguageIndex(), c.Language);
    QStringList menus;
    for (const QAction* menu : FMain->menuBar()->actions()) menus << menu->text();
    EXPECT_TRUE(menus.contains(QString::fromUtf8(c.FileMenu))) << menus.join(u',').toStdString();
    for (auto& child : app::ChildForms()) delete child.data();
    FMain.reset();
    FForms.clear();
    QFile::remove(own);
  }
}

// The same valuation pages with German chosen.
TEST_F(GermanSheetViews, EachValuationPageOpensOnItsContentUnderItsTitle) { CheckExampleValuation(QStringLiteral("valuation-german")); }
TEST_F(GermanSheetViews, MethodChoiceLabelsShowWholeBesideTheirBoxes) { CheckMethodChoiceLabels(QStringLiteral("method-choice-german")); }

TEST_F(GermanSheetViews, TitleBlocksHoldNoEmptyRowFromTheirFirst) {
  const QString own = CopyExample();
  ASSERT_FALSE(own.isEmpty()) << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::ShellFlags().RecalcAuto = true;
  CheckTitleBlocksWithoutEmptyRows(*FMain, QStringLiteral("title-blocks-german"));
}

// The German title is longer than the French one.
TEST_F(GermanSheetViews, GraphsBesideTheDefinitionsPaneKeepTheirToolsWithinReach) { CheckGraphToolsBesideDefinitions(QStringLiteral("graph-tools-german-")); }
TEST_F(GermanSheetViews, ValuationDefinitionsTitleShowsWhole) { CheckValuationDefinitionsTitle(QStringLiteral("valuation-definitions-german")); }

void SheetViews::CheckRatioHint(const QString& shot, int language) {
  const QString own = CopyExample();
  ASSERT_FALSE(own.isEmpty()) << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::TMDIChildForm* window = ShowKind(shared::ckHistory);
  ASSERT_TRUE(window);
  const QString french = QStringLiteral("Résultat net ramené à douze mois / capitaux propres d'ouverture (clôture de l'exercice précédent, "
                                        "sinon capitaux propres hors résultat de l'exercice)");
  const QString german = QStringLiteral("Jahresergebnis auf zwölf Monate / Anfangseigenkapital (Abschluss des Vorjahres, sonst Eigenkapital "
                                        "ohne Jahresergebnis)");
  EXPECT_EQ(HistoryHint(*window, "813000"), language == 3 ? german : french);
  Shot(*FMain, shot);
  if (FMain->HintWindow()) Shot(*FMain->HintWindow(), shot + QStringLiteral("-window"));
  // The labels' language switched: the hint follows, and back.
  for (const int other : {language == 3 ? 1 : 3, language}) {
    SCOPED_TRACE(other);
    app::TLabelLanguageHost host;
    host.CopyLanguageColumn(other);
    host.RecalcCurrent();
    EXPECT_EQ(HistoryHint(*window, "813000"), other == 3 ? german : french);
  }
}

// A French dossier shows the French hint of a ratio, a German one the German hint.
TEST_F(SheetViews, ARatioHintReadsInTheLabelLanguage) { CheckRatioHint(QStringLiteral("ratio-hint-french"), 1); }
TEST_F(GermanSheetViews, ARatioHintReadsInTheLabelLanguage) { CheckRatioHint(QStringLiteral("ratio-hint-german"), 3); }

// The export of the German example names its sheets as its tabs read, in German.
TEST_F(GermanSheetViews, TheExportNamesItsSheetsInTheLabelLanguage) {
  const QString own = CopyExample();
  ASSERT_FALSE(own.isEmpty()) << "no example dossier built";
  ASSERT_TRUE(Open(own));
  const reports::TExportChoices choices{reports::epHistory | reports::epFactors | reports::epAnnual | reports::epTreasury,
                                        FDir.filePath(QStringLiteral("export")), reports::TExportPlacement::Replace, 0};
  QStringList names;
  for (const reports::TExportSheet& sheet : reports::PlanExport(choices, reports::LoadedSources()).Sheets) names << sheet.Name;
  EXPECT_EQ(names, (QStringList{"Historie", "Allgemeine Faktoren", "Jahresabschluss", "Liquidität"}));
}

// The same history in French: few labels wrap, the others keep their one line.
TEST_F(SheetViews, HistoryLabelsStayLeftOfTheirBoxCodesInFrench) { EXPECT_TRUE(CheckExampleHistory(QStringLiteral("history-french"))); }
} // namespace

namespace {

// The cells of a window's sheet that the view cannot show whole at its scale, wherever it is
// scrolled: a figure it would draw as "#", a word of a wrapped text wider than its cell, or a
// wrapped text taller than its row.
QStringList CellsNotShownWhole(sheet::view::TBookView& view) {
  sheet::TBook& book = *view.Book();
  book.SetSheet(view.Sheet());
  const double f = view.Geometry().PixelsPerTwip();
  QStringList cut;
  for (int c = 2; c <= view.MaxCol(); ++c) {
    if (book.ColHidden(c)) continue;
    // Wherever the column lies: its edges are rounded from the twips before it.
    const int box = view.Geometry().LeastTextPixels(c);
    for (int r = 1; r <= view.MaxRow(); ++r) {
      if (book.RowHidden(r)) continue;
      const QString text = view.ShownText(r, c);
      if (text.trimmed().isEmpty()) continue;
      const sheet::TCellFormat format = book.CellFormat(view.Sheet(), r, c);
      const QFontMetricsF metrics(analysis::ScreenFont(format.Font, f));
      const QString where = QStringLiteral("R%1C%2 \"%3\"").arg(r).arg(c).arg(text);
      if (std::abs(book.Type(r, c)) == sheet::ctNumber) {
        if (metrics.horizontalAdvance(text) > box) cut << where + QStringLiteral(" shows as #");
      } else if (format.WrapText) {
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
          if (metrics.horizontalAdvance(word) > box) cut << where + QStringLiteral(" cuts \"%1\"").arg(word);
        const double height = metrics.boundingRect(QRectF(0, 0, box, 1e7), Qt::TextWordWrap, text).height();
        if (height > view.RangeRect(r, c, r, c).height()) cut << where + QStringLiteral(" is taller than its row");
      }
    }
  }
  return cut;
}

} // namespace

// The normal example's annual accounts and history: every figure and share shows whole (no "#"),
// every year heading's words whole in its column; so again after a figure typed with Enter.
void SheetViews::CheckExampleColumns(const QString& shot) {
  const QString own = CopyExample();
  ASSERT_FALSE(own.isEmpty()) << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::ShellFlags().RecalcAuto = true;
  for (const int kind : {shared::ckAnnual, shared::ckHistory}) {
    SCOPED_TRACE(kind);
    app::TMDIChildForm* window = ShowKind(kind);
    ASSERT_TRUE(window);
    sheet::view::TBookView& view = *window->F1Book();
    Shot(*FMain, QStringLiteral("%1-%2").arg(shot).arg(kind));
    EXPECT_EQ(CellsNotShownWhole(view).join(u'\n').toStdString(), "");
  }
  // In the history, the largest input of year N-1 typed far below zero in year N: the changes of
  // its totals read below -1 000 %.
  app::TMDIChildForm* history = ShowKind(shared::ckHistory);
  ASSERT_TRUE(history);
  sheet::view::TBookView& view = *history->F1Book();
  sheet::TBook& book = *view.Book();
  book.SetSheet(view.Sheet());
  int row = 0;
  for (int r = view.FixedRows() + 1; r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && !book.CellFormat(view.Sheet(), r, 5).Locked && std::abs(book.Type(r, 5)) == sheet::ctNumber &&
        book.Number(r, 4) > (row ? book.Number(row, 4) : 0.0))
      row = r;
  ASSERT_GT(row, 0);
  const int label = book.ColWidthTwips(1);
  const QString typed = QString::number(-std::llround(book.Number(row, 4) * 12.3));
  view.SetTopRow(std::max(view.FixedRows() + 1, row - 2));
  view.SetActiveCell(row, 5);
  Settle();
  view.focusProxy()->setFocus();
  QTest::keyClicks(view.focusProxy(), typed);
  QWidget* editor = nullptr;
  for (QLineEdit* e : view.findChildren<QLineEdit*>())
    if (!editor && e->isVisible()) editor = e;
  ASSERT_TRUE(editor);
  QTest::keyClick(editor, Qt::Key_Return);
  Settle();
  Shot(*FMain, shot + QStringLiteral("-history-after-entry"));
  book.SetSheet(view.Sheet());
  EXPECT_EQ(book.Number(row, 5), typed.toDouble());
  double lowest = 0;
  for (int r = view.FixedRows() + 1; r <= book.LastRow(); ++r)
    if (!book.RowHidden(r) && std::abs(book.Type(r, 7)) == sheet::ctNumber) lowest = std::min(lowest, book.Number(r, 7));
  EXPECT_LT(lowest, -10.0);
  EXPECT_EQ(book.ColWidthTwips(1), label);
  EXPECT_EQ(CellsNotShownWhole(view).join(u'\n').toStdString(), "");
  app::TMDIChildForm* annual = ShowKind(shared::ckAnnual);
  ASSERT_TRUE(annual);
  Shot(*FMain, shot + QStringLiteral("-annual-after-entry"));
  EXPECT_EQ(CellsNotShownWhole(*annual->F1Book()).join(u'\n').toStdString(), "");
}

// The left and right edge of every shown column of a view, from the labels to the last one it
// shows (wholly or in part).
std::vector<std::pair<int, int>> ColumnSpans(const sheet::view::TBookView& view, int row) {
  std::vector<std::pair<int, int>> spans;
  for (int c = 1; c <= view.MaxCol(); ++c) {
    if (view.Book()->ColHidden(c) || view.Book()->ColWidthTwips(c) <= 0) continue;
    const QRect cell = view.RangeRect(row, c, row, c);
    if (cell.left() >= view.width()) break;
    spans.emplace_back(cell.left(), cell.right());
  }
  return spans;
}

// A new dossier made by the wizard, a small turnover typed in the components (a volume of 100 at
// 50), then the first general factors as a user types them: fixed external charges, headcount and
// gross pay. Their shares of that turnover run into thousands of per cent; no column edge moves
// under the mouse, the view keeps its scroll position, active cell and label column, every share
// shows whole and the last column ends inside the window.
void SheetViews::CheckFactorsAfterASmallTurnover(const QString& shot) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(CreateForecastDossier());
  app::ShellFlags().RecalcAuto = true;
  constexpr int kN1 = 3;
  app::TMDIChildForm* components = ShowKind(shared::ckComponents);
  ASSERT_TRUE(components);
  for (const auto& [code, typed] : {std::pair("110100", "100"), std::pair("110200", "50")}) {
    sheet::view::TBookView& view = *components->F1Book();
    const int row = shared::FindCodeRow(view.Book(), QString::fromLatin1(code));
    ASSERT_GT(row, 0);
    TypeInto(view, row, kN1, QString::fromLatin1(typed));
  }
  app::TMDIChildForm* window = ShowKind(shared::ckGeneralFactors);
  ASSERT_TRUE(window);
  sheet::view::TBookView& view = *window->F1Book();
  sheet::TBook& book = *view.Book();
  book.SetSheet(view.Sheet());
  const int first = shared::FindCodeRow(&book, QStringLiteral("710100"));
  ASSERT_GT(first, 0);
  view.SetTopRow(std::max(view.FixedRows() + 1, first - 3));
  view.SetActiveCell(first, kN1);
  Settle();
  Shot(*FMain, shot + QStringLiteral("-before"));
  const int heading = view.FixedRows();
  const std::vector<std::pair<int, int>> spans = ColumnSpans(view, heading);
  const int top = view.TopRow(), left = view.LeftCol(), label = book.ColWidthTwips(1);
  const int bar = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  struct TEntry {
    const char* Code;
    const char* Typed;
  };
  for (const TEntry& e : {TEntry{"710100", "1000"}, TEntry{"720100", "3"}, TEntry{"720200", "30000"}}) {
    SCOPED_TRACE(e.Code);
    const int row = shared::FindCodeRow(&book, QString::fromLatin1(e.Code));
    ASSERT_GT(row, 0);
    view.SetActiveCell(row, kN1); // a click on the cell
    Settle();
    const std::pair<int, int> active{view.Row(), view.Col()};
    TypeAndEnter(view, QString::fromLatin1(e.Typed));
    const std::pair<int, int> next{view.Row(), view.Col()};
    Settle();
    book.SetSheet(view.Sheet());
    EXPECT_EQ(book.Number(active.first, active.second), QString::fromLatin1(e.Typed).toDouble());
    EXPECT_EQ(ColumnSpans(view, heading), spans);
    EXPECT_EQ(view.TopRow(), top);
    EXPECT_EQ(view.LeftCol(), left);
    EXPECT_EQ(book.ColWidthTwips(1), label);
    EXPECT_EQ(std::pair(view.Row(), view.Col()), next);
    EXPECT_EQ(CellsNotShownWhole(view).join(u'\n').toStdString(), "");
    // The last column of the span ends inside the window, left of the scroll bar.
    int last = view.MaxCol();
    while (last > 1 && (book.ColHidden(last) || book.ColWidthTwips(last) <= 0)) --last;
    EXPECT_LE(view.RangeRect(heading, last, heading, last).right(), view.width() - bar) << "column " << last;
  }
  Shot(*FMain, shot + QStringLiteral("-after"));
  view.SetTopRow(std::max(view.FixedRows() + 1, shared::FindCodeRow(&book, QStringLiteral("760300")) - 8));
  Settle();
  Shot(*FMain, shot + QStringLiteral("-results"));
  // The shares of that small turnover do run into thousands of per cent: the view shows those in
  // short, the others as the book formats them.
  int large = 0;
  book.SetSheet(view.Sheet());
  for (int r = view.FixedRows() + 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r) || std::abs(book.Type(r, kN1 + 1)) != sheet::ctNumber) continue;
    const double share = book.Number(r, kN1 + 1);
    const QString shown = view.ShownText(r, kN1 + 1);
    if (std::abs(share) < 9.99) {
      EXPECT_EQ(shown, book.Text(r, kN1 + 1)) << r;
    } else {
      EXPECT_EQ(shown, share > 0 ? QStringLiteral(">999%") : QStringLiteral("<-999%")) << r;
      ++large;
    }
  }
  EXPECT_GT(large, 0);
}

TEST_F(SheetViews, FirstFactorsAfterASmallTurnoverMoveNoColumn) { CheckFactorsAfterASmallTurnover(QStringLiteral("factors-small-turnover-french")); }
TEST_F(GermanSheetViews, FirstFactorsAfterASmallTurnoverMoveNoColumn) { CheckFactorsAfterASmallTurnover(QStringLiteral("factors-small-turnover-german")); }

TEST_F(SheetViews, AnnualAndHistoryColumnsShowTheirFiguresAndHeadingsWhole) { CheckExampleColumns(QStringLiteral("columns-french")); }
TEST_F(GermanSheetViews, AnnualAndHistoryColumnsShowTheirFiguresAndHeadingsWhole) { CheckExampleColumns(QStringLiteral("columns-german")); }

namespace {

// Whether the status panel shows its text whole (no elision) in the window as laid out.
::testing::AssertionResult ShowsWhole(QLabel& panel) {
  const int needed = panel.fontMetrics().horizontalAdvance(panel.text());
  if (needed <= panel.contentsRect().width()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << '"' << panel.text().toStdString() << "\" needs " << needed << " px, the panel gives "
                                       << panel.contentsRect().width();
}

} // namespace

// The activity code of the status bar whole beside the dossier's name, also with both codes.
void SheetViews::CheckActivityCodePanel(const QString& shot, const QString& code2008, const QString& label2008, const QString& code2003) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_GE(imported.size(), 2u);
  ASSERT_TRUE(Open(imported[1].File));
  auto* panel = FMain->findChild<QLabel*>(QStringLiteral("StatusPanel2"));
  ASSERT_TRUE(panel);
  // The codes in the interface's language, the registration number beside them, both there as the
  // open returns.
  ASSERT_TRUE(panel->text().startsWith(code2008)) << panel->text().toStdString();
  EXPECT_TRUE(panel->toolTip().startsWith(label2008)) << panel->toolTip().toStdString();
  EXPECT_EQ(FMain->StatusPanelText(1).toStdString(), "823456789");
  Shot(*FMain, shot);
  EXPECT_TRUE(ShowsWhole(*panel));
  QString text, hint;
  app::TZelvane::ApeStatusTexts(QStringLiteral("1623Z;Fabrication de charpentes et d'autres menuiseries"), QStringLiteral("203J;Fabrication de charpentes et de menuiseries"), text, hint);
  EXPECT_EQ(text, code2008 + QStringLiteral("1623Z - ") + code2003 + QStringLiteral("203J..."));
  EXPECT_EQ(hint, label2008 + QStringLiteral("Fabrication de charpentes et d'autres menuiseries\r\n") + QString(label2008).replace(QStringLiteral("2008"), QStringLiteral("2003")) +
                      QStringLiteral("Fabrication de charpentes et de menuiseries"));
  FMain->SetStatusPanel(2, text, hint);
  Settle();
  EXPECT_TRUE(ShowsWhole(*panel));
  // A long dossier name gives way first: its panel shortens the name.
  FMain->SetStatusPanel(0, QStringLiteral("MENUISERIE ET CHARPENTE GIRAUD FRERES ET ASSOCIES SARL - ETABLISSEMENT SECONDAIRE"));
  Settle();
  Shot(*FMain, shot + QStringLiteral("-long-name"));
  EXPECT_TRUE(ShowsWhole(*panel));
  EXPECT_LE(FMain->minimumSizeHint().width(), FMain->width());
}

TEST_F(SheetViews, TheActivityCodeShowsWholeInTheStatusBar) {
  CheckActivityCodePanel(QStringLiteral("activity-code-french"), QStringLiteral("APE 2008 : "), QStringLiteral("Libellé APE 2008 : "), QStringLiteral("APE 2003 : "));
}
TEST_F(GermanSheetViews, TheActivityCodeShowsWholeInTheStatusBar) {
  CheckActivityCodePanel(QStringLiteral("activity-code-german"), QStringLiteral("APE 2008: "), QStringLiteral("APE-Bezeichnung 2008: "), QStringLiteral("APE 2003: "));
}

// The registration number and the activity codes are in the bar as the open returns, before the
// load's posted steps run: once laid out, no panel moves when the event loop runs on.
TEST_F(SheetViews, TheStatusBarPanelsStayPutAfterAnOpen) {
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_GE(imported.size(), 2u);
  ASSERT_TRUE(Start());
  Settle();
  ASSERT_TRUE(DossierServices().OpenDossier(imported[1].File, true));
  EXPECT_EQ(FMain->StatusPanelText(1).toStdString(), "823456789");
  EXPECT_TRUE(FMain->StatusPanelText(2).startsWith(QStringLiteral("APE 2008 : "))) << FMain->StatusPanelText(2).toStdString();
  Settle();
  auto positions = [this] {
    std::vector<int> x;
    for (int i = 0; i < app::TZelvaneHistPrev::kStatusPanels; ++i)
      if (const QWidget* panel = FMain->findChild<QWidget*>(QStringLiteral("StatusPanel%1").arg(i)); panel && panel->isVisible()) x.push_back(panel->x());
    return x;
  };
  const std::vector<int> before = positions();
  QTest::qWait(1000);
  Settle();
  EXPECT_EQ(positions(), before);
  Shot(*FMain, QStringLiteral("status-bar-after-open"));
}
