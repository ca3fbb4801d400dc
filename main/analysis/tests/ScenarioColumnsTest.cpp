/*
 * Tests the reordering and copying of scenario columns in the forecast book, and the dialogs and
 * header control that drive them. The fixture fills two sheets so that every scenario cell names
 * its sheet, row and scenario; ScenarioIn can then tell which scenario's data a cell holds after a
 * move or a copy. Rows 2 to 6 carry codes in column 1, except row 4, and each sheet's code range
 * is named. Tests call ApplyScenarioOrder and CopyScenario directly or through the dialogs,
 * answering their questions through FSink. The example-based test runs the copy against the normal
 * example opened by the shell.
 */
#include "main/analysis/ScenarioColumns.h"
#include "main/analysis/forms/CopieScenarioDlg.h"
#include "main/analysis/forms/NewHeaderControl.h"
#include "main/analysis/forms/ReagencementScenariosDlg.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/shell/DossierServices.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace zelvane;
using namespace zelvane::analysis;

namespace {

// A forecast book with the components (sheet 1) and the general factors (sheet 2): coded rows 2..6,
// row 4 without a code, each scenario's cells naming their scenario; column 27 holds other data.
class ScenarioColumnsTest : public test::TAnalysisTest {
protected:
  void SetUp() override {
    TAnalysisTest::SetUp();
    QStringList params = {"10010000700", ""};
    for (int i = 0; i < 11; ++i) params << "" << "";
    params << "10010001200" << "1";
    // Two parameter codes separated by eleven empty pairs; the second sets the scenario parameter
    // to "1".
    AddParams(params);
    MakeBooks();
  }
  void MakeBooks() {
    Forecast = std::make_shared<sheet::TBook>(nullptr, QStringLiteral("decis.ztw"));
    Forecast->InsertSheets(2, 1);
    const char* ranges[] = {"COMPOS_CODES", "DECIS_CODES"};
    for (int s = 1; s <= 2; ++s) {
      Forecast->SetSheetName(s, s == 1 ? QStringLiteral("Composantes") : QStringLiteral("Facteurs"));
      sheet::TCellFormat unlocked = Forecast->CellFormat(s, 2, 3);
      unlocked.Locked = false;
      // Cells C2:G6 on each sheet are unlocked so the moves and copies may write them; the locking
      // test locks one of them again.
      Forecast->SetCellFormat(s, sheet::TArea{2, 3, 6, 7}, unlocked);
      for (int row = 2; row <= 6; ++row) {
        if (row != 4) Forecast->SetText(s, row, 1, QStringLiteral("C%1").arg(row));
        Forecast->SetNumber(s, row, 2, row);
        // Scenario k lives in ScenarioColumn(k), which the tests use as columns 3, 5 and 7 (C, E,
        // G).
        for (int k = 0; k < kScenarioCount; ++k) Forecast->SetText(s, row, ScenarioColumn(k), Cell(s, row, k));
        // Column 27 lies outside the scenario columns; the reorder test checks that it is never
        // moved.
        Forecast->SetText(s, row, 27, QStringLiteral("plan"));
      }
      // This replaces scenario 0's text in row 6 with a formula on both sheets, so the reorder
      // test can follow a relative reference.
      Forecast->SetFormula(s, 6, 3, QStringLiteral("B6*2")); // scenario 0 of row 6: a formula
      Forecast->DefineName(QString::fromLatin1(ranges[s - 1]), QStringLiteral("'%1'!$A$2:$A$6").arg(Forecast->SheetName(s)));
    }
    // Protection is on while the columns are rewritten; the reorder test checks that it is still
    // on afterwards.
    Forecast->SetEnableProtection(true);
    shared::Books()[shared::biDecision] = Forecast;
    // Titles T0 to T11 fill rows 2 to 13 of column 3 as four blocks of three, one title per
    // scenario in each block.
    for (int i = 0; i < 12; ++i) Params()->SetText(1, 2 + i, 3, QStringLiteral("T%1").arg(i)); // title block
  }
  static QString Cell(int sheet, int row, int k) { return QStringLiteral("s%1 r%2 S%3").arg(sheet).arg(row).arg(k); }
  // The scenario whose data a cell holds, -1 for anything else.
  int ScenarioIn(int sheet, int row, int col) const {
    // A formula, the "plan" text or a typed number matches no scenario text, so the result is -1.
    const QString text = Forecast->Text(sheet, row, col);
    for (int k = 0; k < kScenarioCount; ++k)
      if (text == Cell(sheet, row, k)) return k;
    return -1;
  }
  std::shared_ptr<sheet::TBook> Forecast;
};

TEST_F(ScenarioColumnsTest, EverySixOrdersPutColumnsAndTitlesWhereTheHeaderShows) {
  TScenarioOrder order{0, 1, 2};
  // The order starts sorted, so next_permutation visits all six orders before it returns false.
  do {
    MakeBooks();
    ApplyScenarioOrder(*Forecast, *Params(), order);
    const std::string what = std::to_string(order[0]) + std::to_string(order[1]) + std::to_string(order[2]);
    for (int m = 0; m < kScenarioCount; ++m) {
      for (int s = 1; s <= 2; ++s) {
        // Position m receives scenario order[m], on both sheets.
        EXPECT_EQ(ScenarioIn(s, 2, ScenarioColumn(m)), order[std::size_t(m)]) << what << " sheet " << s;
        EXPECT_EQ(ScenarioIn(s, 4, ScenarioColumn(m)), m) << what << ": an uncoded row stays";
      }
      // Each block of three titles is permuted the same way. For example, with order {2,0,1},
      // block 1, m 0, row 5 holds T5.
      for (int block = 0; block < 4; ++block)
        EXPECT_EQ(Params()->Text(1, 2 + m + 3 * block, 3), QStringLiteral("T%1").arg(order[std::size_t(m)] + 3 * block)) << what;
    }
    // The formula of scenario 0 moved with its column, as a copy moves it.
    const int at = int(std::find(order.begin(), order.end(), 0) - order.begin());
    EXPECT_EQ(Forecast->Formula(1, 6, ScenarioColumn(at)), QString(QChar(u'B' + 2 * at)) + QStringLiteral("6*2")) << what;
    EXPECT_EQ(Forecast->Text(1, 2, 27), "plan") << what;
    EXPECT_TRUE(Forecast->EnableProtection());
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ScenarioColumnsTest, LockedCellsAreSkipped) {
  sheet::TCellFormat locked = Forecast->CellFormat(1, 3, 7);
  locked.Locked = true;
  Forecast->SetCellFormat(1, sheet::TArea{3, 7, 3, 7}, locked);
  // The order {2,1,0} exchanges C and G. Row 3's exchange is skipped in full because G3 is locked,
  // so C3 keeps scenario 0, while row 2 is exchanged.
  ApplyScenarioOrder(*Forecast, *Params(), {2, 1, 0});
  EXPECT_EQ(ScenarioIn(1, 3, 3), 0);
  EXPECT_EQ(ScenarioIn(1, 3, 7), 2);
  EXPECT_EQ(ScenarioIn(1, 2, 3), 2);
  // CopyScenario numbers scenarios from 1 while ScenarioIn counts from 0. Source 2 is column E,
  // target 3 is column G, components only.
  CopyScenario(*Forecast, 2, {3}, true, false);
  EXPECT_EQ(ScenarioIn(1, 3, 7), 2) << "a locked target keeps its content";
  EXPECT_EQ(ScenarioIn(1, 2, 7), 1);
}

TEST_F(ScenarioColumnsTest, CopyOfScenarioTwoOntoOneAndThreeWithBothParts) {
  int lines = 0, steps = 0;
  // The arguments after the targets are the components flag and the factors flag; the last pair of
  // callbacks receives text lines and progress steps.
  CopyScenario(*Forecast, 2, {1, 3}, true, true, {[&](const QString&) { ++lines; }, [&] { ++steps; }});
  for (int s = 1; s <= 2; ++s)
    for (int col : {3, 5, 7}) {
      EXPECT_EQ(ScenarioIn(s, 2, col), 1) << s << " " << col;
      // The uncoded row keeps its own scenario in each column: (col-3)/2 gives 0, 1 and 2.
      EXPECT_EQ(ScenarioIn(s, 4, col), (col - 3) / 2) << "uncoded row";
    }
  EXPECT_EQ(lines, 4);
  EXPECT_EQ(steps, 16);
  // Factors only leave the components.
  MakeBooks();
  CopyScenario(*Forecast, 1, {2}, false, true);
  EXPECT_EQ(ScenarioIn(1, 2, 5), 1);
  EXPECT_EQ(ScenarioIn(2, 2, 5), 0);
}

// The lists clicked with the mouse: choosing the source makes the target list again with the other
// scenarios only; a copy that would replace typed inputs asks first, "Non" copies nothing.
TEST_F(ScenarioColumnsTest, CopyDialogTargetsAreTheOtherScenariosAndTheCopyAsksFirst) {
  // The captions and the question text compared below depend on the language chosen here.
  shared::FreeLanguageLibrary(); // the French texts
  shared::SetLanguageIndex(1);
  forms::TCopieScenarioDlg dialog;
  dialog.show();
  QApplication::processEvents();
  auto* source = dialog.findChild<QListWidget*>("lbSource");
  auto* targets = dialog.findChild<QListWidget*>("lbCible");
  auto* ok = dialog.findChild<QPushButton*>("btOk");
  // Clicks the centre of an item in the viewport, so selection goes through the list's own mouse
  // handling.
  auto click = [](QListWidget* list, int row) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(row)).center());
  };
  auto texts = [](const QListWidget* list) {
    QStringList t;
    for (int i = 0; i < list->count(); ++i) t << list->item(i)->text();
    return t;
  };
  // Before a source is chosen, all three scenarios are offered as targets and OK is disabled.
  EXPECT_EQ(texts(targets), (QStringList{QString::fromUtf8("Scénario 1"), QString::fromUtf8("Scénario 2"), QString::fromUtf8("Scénario 3")}));
  EXPECT_FALSE(ok->isEnabled());
  struct TSource {
    int Row;
    const char* Others[2];
  } sources[] = {{2, {"Scénario 1", "Scénario 2"}}, {0, {"Scénario 2", "Scénario 3"}}, {1, {"Scénario 1", "Scénario 3"}}};
  // Each source click rebuilds the targets from the other two scenarios, in order. The last source
  // is row 1 (Scénario 2), so target rows 0 and 1 are scenarios 1 and 3.
  for (const TSource& c : sources) {
    click(source, c.Row);
    ASSERT_EQ(source->currentRow(), c.Row);
    EXPECT_EQ(texts(targets), (QStringList{QString::fromUtf8(c.Others[0]), QString::fromUtf8(c.Others[1])})) << c.Row;
  }
  click(targets, 0);
  click(targets, 1);
  // Targets alone are not enough: OK waits for a part to be ticked.
  EXPECT_FALSE(ok->isEnabled());
  QTest::mouseClick(dialog.findChild<QCheckBox*>("ckComposantes"), Qt::LeftButton);
  EXPECT_TRUE(ok->isEnabled());
  EXPECT_EQ(dialog.Targets(), (std::vector<int>{1, 3}));
  // Scenarios 1 and 3 hold other figures in the four coded rows of the components.
  const size_t boxes = FSink.Requests.size();
  FSink.Answer(ui::mrNo);
  QTest::mouseClick(ok, Qt::LeftButton);
  ASSERT_EQ(FSink.Requests.size(), boxes + 1);
  EXPECT_EQ(FSink.Requests.back().buttons, ui::mbYesNo);
  // Eight values: four coded component rows in each of the two targets.
  EXPECT_TRUE(FSink.Requests.back().text.contains(QString::fromUtf8("remplacer 8 valeur(s)"))) << FSink.Requests.back().text.toStdString();
  EXPECT_TRUE(FSink.Requests.back().text.contains(QString::fromUtf8("Scénario 1, Scénario 3")));
  EXPECT_EQ(ScenarioIn(1, 2, 7), 2) << "Non: nothing copied";
  // "Non" copies nothing and leaves the dialog open for another try.
  EXPECT_TRUE(dialog.isVisible());
  FSink.Answer(ui::mrYes);
  QTest::mouseClick(ok, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(ScenarioIn(1, 2, 7), 1);
  EXPECT_EQ(ScenarioIn(1, 3, 3), 1);
  // Only the components were ticked, so the factors sheet keeps scenario 3's data in G2.
  EXPECT_EQ(ScenarioIn(2, 2, 7), 2);
  // Targets already equal to the source: nothing to replace, no question.
  forms::TCopieScenarioDlg again;
  // After the copy above, scenario 3's components already equal scenario 2's, so nothing would be
  // replaced and no question is asked.
  again.findChild<QListWidget*>("lbSource")->setCurrentRow(1);
  again.findChild<QListWidget*>("lbCible")->item(1)->setSelected(true); // scenario 3
  again.findChild<QCheckBox*>("ckComposantes")->setChecked(true);
  const size_t before = FSink.Requests.size();
  again.findChild<QPushButton*>("btOk")->click();
  EXPECT_EQ(FSink.Requests.size(), before);
  EXPECT_EQ(again.result(), QDialog::Accepted);
}

// Customer, supplier and stock days typed in scenario 1 while the kept "Jours" ranges still hold
// older defaults: a copy writes the targets only, the source keeps its days and the targets get
// them; the question names only the scenarios whose typed values change, "Non" changes nothing;
// a reorder carries the days with their scenario.
TEST_F(ScenarioColumnsTest, DaysTypedInTheSourceSurviveTheCopyAndFollowTheirScenario) {
  shared::Modules().ForecastModule = true;
  const int dayRows[] = {2, 3, 5, 8, 9, 10};
  for (int i = 0; i < 6; ++i) {
    // Jours1 to Jours6 name factor rows 2, 3, 5, 8, 9 and 10 across C:G; Jours01 to Jours06 name
    // rows 20 to 25.
    Forecast->DefineName(QStringLiteral("Jours%1").arg(i + 1), QStringLiteral("'Facteurs'!$C$%1:$G$%1").arg(dayRows[i]));
    Forecast->DefineName(QStringLiteral("Jours0%1").arg(i + 1), QStringLiteral("'Facteurs'!$C$%1:$G$%1").arg(20 + i));
  }
  Forecast->SetText(2, 6, 3, Cell(2, 6, 0)); // no formula among the factors here
  // Column C (scenario 1) holds the typed days 60, 45 and 90 in rows 2, 3 and 5, and the older
  // values 57, 51 and 99 in rows 20 to 22.
  const double kept[] = {57, 51, 99}, typed[] = {60, 45, 90};
  for (int i = 0; i < 3; ++i) {
    Forecast->SetNumber(2, 20 + i, 3, kept[i]);
    Forecast->SetNumber(2, dayRows[i], 3, typed[i]);
  }
  // Reads the three typed day rows of one scenario column on the factors sheet.
  auto days = [&](int col) {
    std::vector<double> d;
    for (int i = 0; i < 3; ++i) d.push_back(Forecast->Number(2, dayRows[i], col));
    return d;
  };
  const std::vector<double> typedDays(std::begin(typed), std::end(typed));
  // Scenario 3 already holds scenario 1's factors: nothing of it is replaced.
  CopyScenario(*Forecast, 1, {3}, false, true);
  EXPECT_EQ(days(3), typedDays) << "the source keeps its days";
  EXPECT_EQ(days(7), typedDays);

  shared::FreeLanguageLibrary(); // the French texts
  shared::SetLanguageIndex(1);
  forms::TCopieScenarioDlg dialog;
  // With the source at row 0, target items 0 and 1 are scenarios 2 and 3.
  dialog.findChild<QListWidget*>("lbSource")->setCurrentRow(0);
  dialog.findChild<QListWidget*>("lbCible")->item(0)->setSelected(true); // scenarios 2 and 3
  dialog.findChild<QListWidget*>("lbCible")->item(1)->setSelected(true);
  dialog.findChild<QCheckBox*>("ckFacteursGeneraux")->setChecked(true);
  const std::vector<double> before5 = days(5);
  FSink.Answer(ui::mrNo);
  const size_t boxes = FSink.Requests.size();
  dialog.findChild<QPushButton*>("btOk")->click();
  ASSERT_EQ(FSink.Requests.size(), boxes + 1);
  const QString question = FSink.Requests.back().text;
  // Scenario 3 already took scenario 1's factors in the copy above, so only scenario 2 is named;
  // its four values are one per coded row of the factors sheet.
  EXPECT_TRUE(question.contains(QString::fromUtf8("remplacer 4 valeur(s) déjà saisie(s) dans : Scénario 2.\r"))) << question.toStdString();
  EXPECT_FALSE(question.contains(QString::fromUtf8("Scénario 3"))) << question.toStdString();
  EXPECT_EQ(days(3), typedDays) << "Non changes nothing";
  EXPECT_EQ(days(5), before5);
  FSink.Answer(ui::mrYes);
  dialog.findChild<QPushButton*>("btOk")->click();
  for (int col : {3, 5, 7}) EXPECT_EQ(days(col), typedDays) << col;
  EXPECT_EQ(ScenarioIn(1, 2, 5), 1) << "components not ticked: left as they were";

  // Days of their own in scenario 2, then scenarios 1 and 2 exchanged: each keeps its days.
  const std::vector<double> own{30, 40, 50};
  for (int i = 0; i < 3; ++i) Forecast->SetNumber(2, dayRows[i], 5, own[std::size_t(i)]);
  // The order {1,0,2} exchanges columns C and E: C receives scenario 2's own days 30, 40 and 50,
  // and E receives the typed ones.
  ApplyScenarioOrder(*Forecast, *Params(), {1, 0, 2});
  EXPECT_EQ(days(3), own);
  EXPECT_EQ(days(5), typedDays);
  EXPECT_EQ(days(7), typedDays);
}

// The normal example's forecast: customer, supplier and stock days typed for scenario 1, then
// scenario 1 copied onto 2 and 3 with both parts. Scenario 1 keeps its days and its net result;
// the targets take the days.
class ScenarioCopyExample : public app::shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    const QString example = test::NormalExample();
    // The whole fixture, and so every test using it, is skipped when no example is available.
    if (example.isEmpty()) GTEST_SKIP() << "examples not built";
    ASSERT_TRUE(test::OpenExample(example));
  }
  void TearDown() override {
    shared::ReleaseBooks();
    dossier::SetDossierServices(nullptr);
    TShellTest::TearDown();
  }
};

TEST_F(ScenarioCopyExample, TheSourceKeepsItsDaysAndItsResult) {
  sheet::TBook* forecast = shared::Books()[shared::biDecision].get();
  ASSERT_TRUE(forecast);
  ASSERT_TRUE(shared::Modules().ForecastModule);
  // The factors sheet is found by its name and the rows by their codes; the ASSERT_GT checks stop
  // the test if any of them is missing.
  const int factors = shared::FindSheetIndexNoCase(forecast, QString::fromUtf8("Fact généraux"));
  forecast->SetSheet(factors);
  const int rows[] = {shared::FindCodeRow(forecast, QStringLiteral("750100")), shared::FindCodeRow(forecast, QStringLiteral("750200")),
                      shared::FindCodeRow(forecast, QStringLiteral("750300"))};
  const int result = shared::FindCodeRow(forecast, QStringLiteral("760300"));
  for (int r : rows) ASSERT_GT(r, 0);
  ASSERT_GT(result, 0);
  const double typed[] = {60, 45, 90};
  for (int i = 0; i < 3; ++i) forecast->SetNumber(factors, rows[i], ScenarioColumn(0), typed[i]);
  dossier::DossierServices().Recalculate();
  // Scenario 1's result after recalculation with the typed days; the copy must leave it unchanged
  // once recalculated again.
  const double before = forecast->Number(factors, result, ScenarioColumn(0));
  CopyScenario(*forecast, 1, {2, 3}, true, true);
  dossier::DossierServices().Recalculate();
  for (int k = 0; k < kScenarioCount; ++k)
    for (int i = 0; i < 3; ++i) EXPECT_EQ(forecast->Number(factors, rows[i], ScenarioColumn(k)), typed[i]) << "scenario " << k + 1 << " row " << i;
  EXPECT_DOUBLE_EQ(forecast->Number(factors, result, ScenarioColumn(0)), before);
}

TEST_F(ScenarioColumnsTest, HeaderOrderDrivesOkAndTheExchange) {
  forms::TReagencementScenariosDlg dialog;
  auto* ok = dialog.findChild<QPushButton*>("btOk");
  EXPECT_FALSE(ok->isEnabled());
  // Dragging logical section 0 to visual place 2 gives the order {1,2,0}: place m shows scenario
  // order[m]. OK is enabled only while the order differs from the identity.
  dialog.Header()->moveSection(0, 2); // scenario 1 dragged to the right end
  EXPECT_EQ(dialog.Order(), (TScenarioOrder{1, 2, 0}));
  EXPECT_TRUE(ok->isEnabled());
  dialog.Header()->moveSection(2, 0);
  EXPECT_FALSE(ok->isEnabled());
  dialog.Header()->moveSection(0, 2);
  ok->click();
  EXPECT_EQ(ScenarioIn(1, 2, 3), 1);
  EXPECT_EQ(ScenarioIn(1, 2, 5), 2);
  EXPECT_EQ(ScenarioIn(2, 2, 7), 0);
  // Title row 4 is place 2 of block 0, which order[2] = 0 fills with T0.
  EXPECT_EQ(Params()->Text(1, 4, 3), "T0");
}

TEST(NewHeaderControl, CaptionLinesAndTheirPlaces) {
  using forms::TNewHeaderControl;
  struct Case {
    const char* Caption;
    int Lines;
  } cases[] = {{"SCENARIO :|PROBABLE", 2}, {"SCENARIO :|", 1}, {"seul", 1}, {"|bas", 2}, {"1|2|3|4|5|6|7|8|9", 9}};
  for (const Case& c : cases) EXPECT_EQ(TNewHeaderControl::CaptionLines(QString::fromUtf8(c.Caption)).size(), c.Lines) << c.Caption;
  // Both expected vectors fit equal gaps: (100 − 2·20)/3 = 20 gives 10+20 = 30 and 30+20+20 = 70,
  // and (30 − 10)/2 = 10 gives 10.
  EXPECT_EQ(TNewHeaderControl::LineTops(10, 100, 2, 20), (std::vector<int>{30, 70}));
  EXPECT_EQ(TNewHeaderControl::LineTops(0, 30, 1, 10), (std::vector<int>{10}));
  // Nine lines all fit the header's height.
  app::shelltest::EnsureApplication();
  TNewHeaderControl header;
  header.SetSections({"1|2|3|4|5|6|7|8|9", "a|b", "c"}, 150);
  // The size hint must leave room for the nine-line caption, and the grab checks that painting the
  // header produces an image.
  EXPECT_GE(header.sizeHint().height(), 9 * header.fontMetrics().height());
  header.resize(450, header.sizeHint().height());
  EXPECT_FALSE(header.grab().isNull());
}

// A dragged section is drawn on blue with its caption in bold yellow until the button is let go.
TEST(NewHeaderControl, DraggedSectionIsBlueWithAYellowCaption) {
  using forms::TNewHeaderControl;
  app::shelltest::EnsureApplication();
  TNewHeaderControl header;
  header.SetSections({"SCENARIO :|OPTIMISTE", "SCENARIO :|PROBABLE", "SCENARIO :|PESSIMISTE"}, 150);
  header.resize(450, header.sizeHint().height());
  header.show();
  QWidget* area = header.viewport();
  // Both points lie inside the first 150-pixel section; the move is 20 pixels to the right.
  const QPoint start(75, 4), moved(95, 4);
  // Events are sent straight to the viewport with the button state given explicitly, so no real
  // mouse is needed.
  auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), area->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(area, &event);
  };
  // Renders the viewport on white and counts, within the first section's 150 columns, pure blue
  // pixels and near-yellow ones.
  auto colours = [&] {
    QImage image(area->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    area->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground); // without Qt's drag indicator
    int blue = 0, yellow = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < 150; ++x) {
        const QRgb p = image.pixel(x, y);
        if (p == qRgb(0, 0, 255)) ++blue;
        if (qRed(p) > 200 && qGreen(p) > 200 && qBlue(p) < 80) ++yellow;
      }
    return std::pair{blue, yellow};
  };
  EXPECT_EQ(colours().first, 0) << "plain before the drag";
  mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
  mouse(QEvent::MouseMove, moved, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(header.DraggedSection(), 0);
  const auto [blue, yellow] = colours();
  // More than half of the first section's area must be blue while it is dragged.
  EXPECT_GT(blue, 150 * header.height() / 2) << "the section's fill";
  EXPECT_GT(yellow, 10) << "its caption";
  mouse(QEvent::MouseButtonRelease, moved, Qt::LeftButton, Qt::NoButton);
  // Releasing the button ends the drag; -1 means no section is being dragged.
  EXPECT_EQ(header.DraggedSection(), -1);
  EXPECT_EQ(colours().first, 0) << "plain again once dropped";
}

} // namespace
