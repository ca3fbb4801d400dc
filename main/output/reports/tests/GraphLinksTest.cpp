// The graph windows wired to the reports on the example dossier: a graph in a mosaic pane, the
// print list of btPrint, the chart pictures of the expert note and the working-capital detail.
#include "main/output/graphs/tests/GraphExample.h"
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/output/graphs/GraphKinds.h"
#include "main/output/graphs/forms/GraphForm.h"
#include "main/output/graphs/forms/GraphWindows.h"
#include "main/output/reports/forms/GraphLinks.h"
#include "main/output/reports/forms/GraphPrintDlg.h"
#include "main/output/reports/forms/MosaiqueForm.h"
#include "main/output/reports/forms/OxSplit.h"
#include "main/output/reports/forms/WorkingCapitalDetail.h"
#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/document/ExpertPictures.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/chart/Chart.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Translations.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/BookLookups.h"
#include "shared/LanguageLibrary.h"
#include "shared/WindowMessages.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QListWidget>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QSet>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zelvane;
using graphs::forms::TGraphForm;
using graphs::forms::TGraphPlace;

namespace zelvane::reports::forms {
namespace {

// Fixture for the tests below. It starts the application once per suite and loads the example
// dossier into the TExampleDossier base before each test, skipping the test when none was built.
// It then shows a fresh main window and installs the graph links, and TearDown frees the graph
// windows, then the main window, then the books.
class GraphLinks : public ::testing::Test, public graphs::test::TExampleDossier {
public:
  // SetUpTestSuite runs once for the whole suite, so the application started here serves every
  // test and every parameter of the suites built on this fixture.
  static void SetUpTestSuite() { TExampleDossier::StartApplication(); }
  void SetUp() override {
    // GoogleTest still calls TearDown after a skip in SetUp, so TearDown must cope with Main never
    // made; resetting an empty unique_ptr does nothing.
    if (!LoadExample()) GTEST_SKIP() << "no example dossier built";
    Main = std::make_unique<graphs::test::TMainWindow>();
    Main->show();
    InstallGraphLinks();
  }
  void TearDown() override {
    // Teardown undoes the setup in reverse: the graph windows made by the test go first, then the
    // main window SetUp made, then the books the dossier loaded.
    graphs::forms::FreeGraphWindows();
    Main.reset();
    shared::ReleaseBooks();
  }
  // Runs `check` on the modal window `open` shows, then closes it.
  static void OnModal(const std::function<void()>& open, const std::function<void(QWidget*)>& check) {
    // seen stays false if open() returns before the timer has found a modal window, and the EXPECT
    // below reports that.
    bool seen = false;
    // The check is queued before open() is called because open() does not return while the modal
    // window runs its own event loop. The zero-delay timer fires inside that loop, checks the
    // window and presses Escape so that open() can return.
    QTimer::singleShot(0, [&] {
      QWidget* w = QApplication::activeModalWidget();
      seen = w != nullptr;
      if (w) {
        // An ASSERT inside check returns only from that lambda, so the Escape below is still sent
        // and the window still closes.
        check(w);
        QTest::keyClick(w, Qt::Key_Escape);
      }
    });
    open();
    EXPECT_TRUE(seen) << "a modal window opened";
  }
  std::unique_ptr<graphs::test::TMainWindow> Main;
};

TEST_F(GraphLinks, AMosaicGraphPaneIsARealGraphWindowThatFreesItsPane) {
  TMosaiqueForm form;
  form.resize(900, 600);
  form.show();
  form.mn1Click(QStringLiteral("n100"));
  ASSERT_EQ(form.oxSplit1()->VisiblePanes().size(), 2);
  const QList<ToxPane*> panes = form.oxSplit1()->VisiblePanes();
  // The "n100" layout gave two visible panes; each is made current before its item runs, since
  // RunContentItem fills the current pane.
  form.oxSplit1()->SetCurrentPane(panes[0]);
  ASSERT_TRUE(form.RunContentItem(QStringLiteral("Bilandtaill1")));
  form.oxSplit1()->SetCurrentPane(panes[1]);
  ASSERT_TRUE(form.RunContentItem(QStringLiteral("Pessimiste1")));

  // qobject_cast gives null when a pane holds anything but a graph window, so the ASSERT below
  // covers both casts.
  auto* balance = qobject_cast<TGraphForm*>(panes[0]->Content());
  auto* breakEven = qobject_cast<TGraphForm*>(panes[1]->Content());
  ASSERT_TRUE(balance && breakEven);
  EXPECT_EQ(balance->Kind(), 5);
  EXPECT_EQ(balance->Place(), TGraphPlace::Mosaic);
  EXPECT_EQ(balance->parentWidget(), panes[0]);
  EXPECT_EQ(graphs::forms::CurrentGraph(), breakEven) << "the last graph made is the current one";
  // Both mosaic graphs have their legend and footnote hidden and keep a title, wrapped and at size
  // 8.
  for (TGraphForm* g : {balance, breakEven}) {
    EXPECT_FALSE(g->Chart()->Legend().Visible);
    EXPECT_FALSE(g->Chart()->Footnote().Visible);
    EXPECT_TRUE(g->Chart()->Title().Visible);
    EXPECT_TRUE(g->Chart()->Title().WordWrap);
    EXPECT_EQ(g->Chart()->Title().Style.Size, 8);
  }
  EXPECT_EQ(breakEven->Kind(), 1);
  EXPECT_EQ(breakEven->cbSDR()->currentIndex(), 2);
  // The right-button menu a mosaic graph gets through the hooks is the mosaic form's own popup
  // menu.
  EXPECT_EQ(graphs::forms::GraphHooks().MosaicGraphMenu(*balance), form.PopupMenu1());

  // Forecast masked: the break-even graph and its pane hide, the balance graph stays.
  app::Zelvane().DisplayMode = 2;
  // sendEvent delivers the mode change at once, to each graph in turn, so the visibility checks
  // below see its effect without running the event loop.
  app::TWindowMessageEvent mode(shared::WM_DISPLAY_MODE_CHANGED, 0, 0);
  QApplication::sendEvent(breakEven, &mode);
  QApplication::sendEvent(balance, &mode);
  EXPECT_FALSE(panes[1]->isVisibleTo(&form));
  EXPECT_TRUE(panes[0]->isVisibleTo(&form));
  // DisplayMode is global state; setting it back to 0 leaves the rest of this test and later tests
  // in the default mode.
  app::Zelvane().DisplayMode = 0;

  // The close button frees the graph and its pane.
  graphs::forms::CurrentGraph() = balance;
  // The QPointer turns null once the pane is deleted, which is how the loop and the check below
  // see it go.
  const QPointer<ToxPane> pane = panes[0];
  balance->tbClose()->click();
  // Deferred deletions are flushed by hand, at most five rounds and stopping as soon as the pane
  // is gone, so a pane that is never freed fails the check instead of hanging the test.
  for (int i = 0; i < 5 && pane; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), QCoreApplication::processEvents();
  EXPECT_FALSE(pane) << "the pane went with its graph";
  // CurrentGraph was pointed at the closed graph just above, so closing it must leave no current
  // graph.
  EXPECT_EQ(graphs::forms::CurrentGraph(), nullptr);
  EXPECT_EQ(form.oxSplit1()->Panes().size(), 1);
}

TEST_F(GraphLinks, PrintButtonListsEveryDockedGraphAndEachBreakEvenScenario) {
  TGraphForm* breakEven = graphs::forms::CreateDockedGraph(1);
  TGraphForm* balance = graphs::forms::CreateDockedGraph(5);
  ASSERT_TRUE(breakEven && balance);
  const std::vector<TGraphPrintEntry> entries = GraphPrintEntries();
  // Kind 1 gives three entries, one per scenario, and kind 5 gives one. The window made last comes
  // first, so the order is kind 5, then scenarios 1 to 3.
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Text, balance->Caption()) << "the last window first";
  EXPECT_EQ(entries[0].Chart, balance->Chart());
  // The break-even scenarios under their titles: the example's three-year plan names the years.
  EXPECT_EQ(entries[1].Text.toStdString(), "Seuil de rentabilité – Prévision N+1");
  EXPECT_EQ(entries[3].Text.toStdString(), "Seuil de rentabilité – Prévision N+3");
  const bool checked[] = {true, false, false, true};
  // Only the first entry and the last scenario start ticked.
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].Checked, checked[i]) << i;
  entries[3].Show();
  EXPECT_EQ(breakEven->cbSDR()->currentIndex(), 2);
  // Show is a callable held in each entry; this only asks that the first entry's is set.
  EXPECT_TRUE(entries[0].Show) << "a graph out of sight catches up as it prints";

  // The dialog lists the same four entries with the same ticks. Its CheckBox1 stays unticked while
  // two scenarios are not ticked, and the dialog's top is no higher than the print button's top on
  // screen.
  OnModal([&] { balance->btPrint()->click(); },
          [&](QWidget* w) {
            auto* dialog = qobject_cast<TGraphPrint*>(w);
            ASSERT_TRUE(dialog) << "the graph print dialog";
            ASSERT_EQ(dialog->CheckListBox1->count(), 4);
            EXPECT_EQ(dialog->CheckListBox1->item(0)->text(), balance->Caption());
            EXPECT_EQ(dialog->CheckListBox1->item(3)->checkState(), Qt::Checked);
            EXPECT_FALSE(dialog->CheckBox1->isChecked()) << "two scenarios are not ticked";
            EXPECT_TRUE(dialog->btImprimer->isEnabled());
            EXPECT_GE(dialog->y(), balance->btPrint()->mapToGlobal(QPoint(0, 0)).y()) << "below the button";
          });
}

// A docked graph the display mode hides keeps its entries: one entry per docked graph.
TEST_F(GraphLinks, AGraphTheDisplayHidesKeepsItsEntries) {
  TGraphForm* breakEven = graphs::forms::CreateDockedGraph(1);
  TGraphForm* balance = graphs::forms::CreateDockedGraph(5);
  ASSERT_TRUE(breakEven && balance);
  // The destructor puts the display mode back on every way out of the test, including an ASSERT's
  // early return.
  struct TModeBack {
    ~TModeBack() { app::Zelvane().DisplayMode = 0; }
  } back;
  app::Zelvane().DisplayMode = 2; // forecast masked
  for (TGraphForm* g : {breakEven, balance}) {
    app::TWindowMessageEvent mode(shared::WM_DISPLAY_MODE_CHANGED, 0, 0);
    QApplication::sendEvent(g, &mode);
  }
  ASSERT_FALSE(breakEven->IsAvailable());
  ASSERT_FALSE(breakEven->isVisible());
  // Hidden by the mode, the kind-1 graph still gives its three scenario entries, all pointing at
  // its one chart.
  const std::vector<TGraphPrintEntry> entries = GraphPrintEntries();
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].Chart, balance->Chart());
  for (size_t i = 1; i < 4; ++i) EXPECT_EQ(entries[i].Chart, breakEven->Chart()) << i;
  EXPECT_TRUE(entries[3].Checked);
  TGraphPrintJob job;
  job.Entries = {entries[1], entries[3]};
  QPdfWriter pdf(Data.filePath(QStringLiteral("hidden.pdf")));
  // Two entries of the hidden graph give two pages: being hidden by the display does not drop a
  // graph from printing.
  EXPECT_EQ(PrintGraphPages(pdf, job), 2);
}

// A docked graph out of sight stops following the recalculations; printed, it prints the figures
// and texts of the last one.
TEST_F(GraphLinks, AGraphOutOfSightPrintsWhatTheLastRecalculationGave) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
  TGraphForm* margins = graphs::forms::CreateDockedGraph(3);
  ASSERT_TRUE(margins && graphs::forms::CreateDockedGraph(5));
  // Creating the kind-5 window after the kind-3 one leaves the kind-3 window not visible.
  ASSERT_FALSE(margins->isVisible()) << "behind the later window's page";
  const shared::TBookRef params = shared::GetBookByIndex(shared::biParams);
  params->SetSelection(QStringLiteral("fiMarges"));
  // The new label goes in column 4, five rows above the first row of the fiMarges selection.
  params->SetEntry(params->SelStartRow() - 5, 4, QStringLiteral("Marges revues"));
  params->Recalc();
  // The kind-3 window is not visible, yet after Recalc and RefreshGraphs its printed page must
  // carry the new label and not the text "Structure des marges".
  graphs::forms::RefreshGraphs();
  const std::vector<TGraphPrintEntry> entries = GraphPrintEntries();
  // Two kinds that are not break-even give one entry each, the newer kind-5 window first, so the
  // kind-3 entry is second.
  ASSERT_EQ(entries.size(), 2u);
  ASSERT_EQ(entries[1].Chart, margins->Chart());
  const QString file = Data.filePath(QStringLiteral("margins.pdf"));
  {
    TGraphPrintJob job;
    job.Entries.push_back(entries[1]);
    QPdfWriter pdf(file);
    ASSERT_EQ(PrintGraphPages(pdf, job), 1);
  }
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  // simplified() folds the line breaks and runs of spaces in the extracted text into single spaces
  // before matching.
  const QString page = QString::fromUtf8(p.readAllStandardOutput()).simplified();
  EXPECT_TRUE(page.contains(QStringLiteral("Marges revues"))) << page.toStdString();
  EXPECT_FALSE(page.contains(QStringLiteral("Structure des marges"))) << page.toStdString();
}

// The example loaded with an interface language chosen as the program starts (its labels follow).
class GraphPrintList : public GraphLinks, public ::testing::WithParamInterface<int> {
public:
  // The launcher ini gets Langue set to the parameter, and the language index, library and
  // platform language are set too. All of this happens before the base SetUp loads the example, so
  // the dossier's labels come out in that language.
  void SetUp() override {
    ini::SetProgramFolder(graphs::test::kProgramDir);
    QFile launcher(QDir(Config.path()).filePath(QStringLiteral("zelvanelauncher7.ini")));
    ASSERT_TRUE(launcher.open(QIODevice::WriteOnly));
    launcher.write(QStringLiteral("[General]\nLangue=%1\n").arg(GetParam()).toUtf8());
    launcher.close();
    shared::SetLanguageIndex(GetParam());
    ASSERT_TRUE(shared::LoadLanguageLibrary(GetParam()));
    ui::SetPlatformLanguage(GetParam());
    GraphLinks::SetUp();
  }
  // The base TearDown runs first; then language 1 is restored and the library freed, so the next
  // test starts in the default language.
  void TearDown() override {
    GraphLinks::TearDown();
    shared::SetLanguageIndex(1);
    shared::FreeLanguageLibrary();
    ui::SetPlatformLanguage(1);
  }
};

// Each entry of the print list names what its page prints: every kind docked, each entry printed
// alone, its page holds its text.
TEST_P(GraphPrintList, EachPrintEntrySaysWhatItsPagePrints) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils are not installed";
  // Both modules are switched on before every kind from 1 to kGraphKindCount must be created.
  shared::Modules().ForecastModule = true;
  shared::Modules().TreasuryModule = true;
  for (int kind = 1; kind <= graphs::kGraphKindCount; ++kind) ASSERT_TRUE(graphs::forms::CreateDockedGraph(kind)) << kind;
  const std::vector<TGraphPrintEntry> entries = GraphPrintEntries();
  // There is one entry per kind, plus two because the break-even kind gives three scenario entries
  // instead of one.
  ASSERT_EQ(entries.size(), size_t(graphs::kGraphKindCount + 2));
  // The suite runs with 1 and 3; 1 expects the French texts and 3 the German ones.
  const bool french = GetParam() == 1;
  EXPECT_EQ(entries[0].Text.toStdString(), french ? "Créances clients et dettes fournisseurs" : "Kundenforderungen und Lieferantenschulden");
  EXPECT_EQ(entries.back().Text.toStdString(), french ? "Seuil de rentabilité – Prévision N+3" : "Gewinnschwelle – Planung N+3");
  QTemporaryDir dir;
  QSet<QString> texts;
  // Each entry is printed alone to its own file. Its page must hold the entry's text, both sides
  // simplified since a long title may wrap on the page.
  for (size_t i = 0; i < entries.size(); ++i) {
    SCOPED_TRACE(entries[i].Text.toStdString());
    texts.insert(entries[i].Text);
    const QString file = dir.filePath(QStringLiteral("entry%1.pdf").arg(i));
    {
      TGraphPrintJob job;
      job.Entries.push_back(entries[i]);
      QPdfWriter pdf(file);
      pdf.setPageOrientation(QPageLayout::Landscape);
      ASSERT_EQ(PrintGraphPages(pdf, job), 1);
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString page = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    EXPECT_TRUE(page.contains(entries[i].Text.simplified())) << page.toStdString();
  }
  // The set drops duplicates, so its size equals the entry count only when every text differs.
  EXPECT_EQ(texts.size(), int(entries.size())) << "no two entries alike";
}

// Language indices 1 and 3, each run through the fixture's SetUp and TearDown.
INSTANTIATE_TEST_SUITE_P(FrenchAndGerman, GraphPrintList, ::testing::Values(1, 3));

TEST_F(GraphLinks, ExpertChartPicturesAreWrittenTurned) {
  const QString folder = Data.path() + "/expert/";
  // Request 6 must write exactly chart_sig.jpg and request 7 exactly chart_bilan.jpg, each as the
  // only file it returns.
  for (const auto& [request, file] : {std::pair{6, "chart_sig.jpg"}, std::pair{7, "chart_bilan.jpg"}}) {
    const QStringList written = app::WriteExpertPictures(request, folder);
    ASSERT_EQ(written, QStringList{folder + file}) << request;
    QImageReader reader(written.front());
    EXPECT_EQ(reader.format(), "jpeg");
    EXPECT_EQ(reader.size(), kChartPictureSize.transposed()) << "a quarter turn";
    // A drawn chart, not a blank page.
    const QImage image = reader.read();
    QSet<QRgb> colours;
    // Every fourth pixel in each direction is sampled; more than 20 distinct colours rules out a
    // blank or flat picture.
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4) colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << file;
  }
  // The graph windows made to draw the pictures are gone afterwards: the list is empty or every
  // pointer in it is null.
  EXPECT_TRUE(graphs::forms::GraphForms().empty() || std::none_of(graphs::forms::GraphForms().begin(), graphs::forms::GraphForms().end(),
                                                                   [](const auto& g) { return !g.isNull(); }))
      << "the unseen windows are freed";
  // Without the graph windows the request writes nothing and says so.
  const auto saved = app::Outputs().ChartPicture;
  // The chart-picture hook is swapped for one that always fails, then put back right after so
  // later tests get the one they had.
  app::Outputs().ChartPicture = [](int, const QString&) { return false; };
  EXPECT_TRUE(app::WriteExpertPictures(7, folder + "none/").isEmpty());
  app::Outputs().ChartPicture = saved;
}

TEST_F(GraphLinks, DetailHidesRowsCodedOneOnly) {
  sheet::TBook book;
  book.SetSheet(1);
  const double codes[] = {1, 0, 2, 1, 1.5};
  // Column 3 of rows 1 to 5 holds 1, 0, 2, 1 and 1.5; only rows 1 and 4 hold exactly 1, and 1.5
  // does not count as one.
  for (int r = 0; r < 5; ++r) book.SetNumber(1, r + 1, 3, codes[r]);
  book.SetText(1, 6, 3, QStringLiteral("27000-1000"));
  EXPECT_EQ(DetailHiddenRows(book), (std::vector<int>{1, 4}));
  // With row 6's text changed, the column no longer counts as a code column and no row is hidden.
  book.SetText(1, 6, 3, QStringLiteral("27000-1001"));
  EXPECT_TRUE(DetailHiddenRows(book).empty()) << "no code column, nothing hidden";
}

TEST_F(GraphLinks, DetailWindowShowsTheDetailRowsAndGivesTheBookBack) {
  analysis::forms::InstallAnalysisTools(); // the annual column fitting
  // The annual child window is registered under ckAnnual so the detail window finds its book; the
  // test unregisters and deletes it by hand at the end.
  auto* annual = new app::TMDIChildForm(nullptr, false, shared::ckAnnual);
  app::ChildForms()[shared::ckAnnual] = annual;
  sheet::TBook* book = annual->Book();
  ASSERT_TRUE(book);
  const std::vector<int> hidden = DetailHiddenRows(*book);
  ASSERT_FALSE(hidden.empty()) << "the example's annual book has detail rows";
  book->SetSheet(1);
  // The row's hidden state and column 1's width are saved, so the test can check that closing the
  // detail gives both back.
  const bool before = book->RowHidden(hidden.front());
  const int width = book->ColWidthTwips(1);
  int recalculations = 0;

  Main->resize(1366, 740); // the detail covers the main window's client area
  TGraphForm* balance = graphs::forms::CreateDockedGraph(5);
  OnModal([&] { graphs::forms::GraphHooks().ShowWorkingCapitalDetail(*balance); },
          [&](QWidget* w) {
            auto* detail = qobject_cast<TfrmBFRH*>(w);
            ASSERT_TRUE(detail);
            EXPECT_EQ(detail->objectName(), "frmBFRH");
            EXPECT_TRUE(graphs::forms::GraphHooks().WorkingCapitalDetailOpen());
            EXPECT_EQ(detail->F1->Book(), book) << "the shared annual book";
            for (int row : hidden) EXPECT_TRUE(book->RowHidden(row)) << row;
            ASSERT_TRUE(detail->Graph());
            EXPECT_EQ(detail->Graph()->Kind(), 5);
            EXPECT_EQ(detail->Graph()->parentWidget(), detail->RzSizePanel2);
            EXPECT_TRUE(detail->Graph()->Chart()->Title().Visible);
            EXPECT_FALSE(detail->Graph()->Chart()->Legend().Visible);
            // The label column is widened until the table fills the view, not left at its minimum,
            // and takes what its labels need up to half the view (the figures may then scroll).
            const int heading = detail->F1->ShowRowHeading() ? detail->F1->Geometry().HeadingWidth : 0;
            const int table = detail->F1->RangeWidthPixels(1, 9) + heading;
            EXPECT_GT(book->ColWidthTwips(1), 1500);
            // The +1 allows for halving an odd view width.
            EXPECT_LE(detail->F1->RangeWidthPixels(1, 1), detail->F1->width() / 2 + 1);
            // The nine columns plus the heading must cover at least 80 percent of the view; a view
            // 1000 pixels wide needs a table of 800.
            EXPECT_GE(table, detail->F1->width() * 8 / 10) << "table " << table << " view " << detail->F1->width();
            // The count is taken while the detail is still open, so the check after closing sees
            // only the recalculation that closing causes.
            recalculations = Main->Recalculations;
          });
  EXPECT_FALSE(graphs::forms::GraphHooks().WorkingCapitalDetailOpen());
  EXPECT_EQ(Main->Recalculations, recalculations + 1) << "closing recalculates";
  book->SetSheet(1);
  EXPECT_EQ(book->RowHidden(hidden.front()), before);
  EXPECT_EQ(book->ColWidthTwips(1), width);
  // The entry is cleared before the window is deleted, so ChildForms holds no pointer to a freed
  // window.
  app::ChildForms()[shared::ckAnnual] = nullptr;
  delete annual;
}

} // namespace
} // namespace zelvane::reports::forms
