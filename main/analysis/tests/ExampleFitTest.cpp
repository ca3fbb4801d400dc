// The column fitting of the forecast, treasury, annual and valuation windows on the normal example
// dossier: every figure of a shown row shows whole (no "#"), every label its row shows whole (on one
// line or wrapped in its row), as measured with the view's font, and no row of codes is shown.
#include "main/analysis/ColumnFitting.h"
#include "main/analysis/MethodUpdate.h"
#include "main/analysis/RowMasking.h"
#include "main/analysis/ValuationSheets.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/dossier/DossierModels.h"
#include "main/dossier/RAZZelvane.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/shell/document/CellCommands.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/document/KindViews.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/document/ValuationViews.h"
#include "main/shell/document/SheetObjects.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "main/output/print/tests/ImportedDossiers.h"
#include "main/shell/Zelvane.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "platform/text/FormatSettings.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "shared/LanguageLibrary.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

namespace zelvane::analysis {
namespace {

// The width a cell's text takes, by the fitting of that one cell with the view's font metrics.
int Needed(sheet::TBook& book, int row, int col) {
  const int kept = book.ColWidthTwips(col);
  book.AutoFitCols(row, col, row, col);
  const int needed = book.ColWidthTwips(col);
  book.SetColWidthTwips(col, col, kept);
  return needed;
}

// A cell's font at 1440 pixels per inch: its pixels are twips.
QFont FontOf(const sheet::TCellFormat& format) {
  QFont font(format.Font.Name);
  font.setPixelSize(format.Font.SizeTwips);
  font.setBold(format.Font.Bold);
  font.setItalic(format.Font.Italic);
  return font;
}

// Whether a wrapped label's lines fit its row, as Qt breaks them in the cell less its margins.
bool WrapsWithinRow(sheet::TBook& book, int row) {
  const sheet::TCellFormat format = book.CellFormat(book.Sheet(), row, 1);
  if (!format.WrapText) return false;
  const QFontMetricsF metrics(FontOf(format));
  const QRectF box(0, 0, book.ColWidthTwips(1) - 75, 1e7);
  return metrics.boundingRect(box, Qt::TextWordWrap, book.Text(row, 1)).height() <= book.RowHeight(row);
}

// "Sheet!row:col text" of each shown figure (or heading, down to row `headings`) from column
// `firstData` on wider than its column, of each text whose row is lower than its font's ascent, and of each label (column 1) that neither shows whole on
// one line (its column and the empty frozen cells after it) nor wraps within its row's height.
QStringList CutCells(sheet::TBook& book, int firstData, int headings, bool labels) {
  QStringList cut;
  for (int r = 1; r <= book.LastRow(); ++r) {
    if (book.RowHidden(r)) continue;
    for (int c = 1; c <= std::min(book.LastCol(), 44); ++c) {
      if (book.ColHidden(c) || book.Text(r, c).isEmpty()) continue;
      if (QFontMetricsF(FontOf(book.CellFormat(book.Sheet(), r, c))).ascent() > book.RowHeight(r))
        cut << QStringLiteral("%1!%2:%3 %4 (height)").arg(book.SheetName(book.Sheet())).arg(r).arg(c).arg(book.Text(r, c));
      int room = book.ColWidthTwips(c);
      const bool label = c == 1 && labels;
      if (label) {
        for (int next = 2; next <= book.FixedCols() && book.Text(r, next).isEmpty(); ++next) room += book.ColWidthTwips(next);
      } else if (c < firstData || (std::abs(book.Type(r, c)) != 1 && r > headings)) {
        continue;
      }
      if (Needed(book, r, c) > room + 15 && !(label && WrapsWithinRow(book, r)))
        cut << QStringLiteral("%1!%2:%3 %4").arg(book.SheetName(book.Sheet())).arg(r).arg(c).arg(book.Text(r, c));
    }
  }
  return cut;
}

class ExampleFit : public app::shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    app::shelltest::EnsureApplication();
    const QString example = test::NormalExample();
    if (example.isEmpty()) GTEST_SKIP() << "examples not built";
    ASSERT_TRUE(test::OpenExample(example));
    MaskingThreshold() = 0;
    for (const dossier::TMaskedBook& m : dossier::kMaskedBooks) ApplyRowMaskingToBook(m.Kind, m.Sheet, m.LevelColumn);
  }
  void TearDown() override {
    shared::ReleaseBooks();
    dossier::SetDossierServices(nullptr);
    TShellTest::TearDown();
  }
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
};

// The fit of a window `width` pixels wide on a 1366-pixel screen.
void FitAt(sheet::view::TBookView& view, int kind, int width) {
  view.resize(width, 600);
  TFitContext context;
  context.HistoryModule = context.ForecastModule = true;
  context.ClientWidth = context.ControlWidth = width;
  context.ScreenWidth = 1366;
  FitKindColumns(kind, view, context);
}

// The windows of a 1366-pixel screen: the fit of each kind, then every shown cell against its room.
TEST_F(ExampleFit, EveryFigureAndLabelOfTheForecastTreasuryAndValuationWindowsShowsWhole) {
  struct Case {
    int Kind, Book, Sheet; // sheet 0: every sheet
    const char* Range;     // the figures' range
  };
  for (const Case c : {Case{shared::ckComponents, shared::biDecision, 1, "CA_MAXS_COL"},
                       Case{shared::ckGeneralFactors, shared::biDecision, 3, "FG_MAXS_COL"},
                       Case{shared::ckAnnual, shared::biAnnual, 1, "MAXS_COL"}, Case{shared::ckTreasury, shared::biTreasury, 1, "MAXS_COL"},
                       Case{shared::ckValuation, shared::biValuation, 0, ""}}) {
    SCOPED_TRACE(c.Kind);
    sheet::TBook* book = shared::Books()[c.Book].get();
    ASSERT_TRUE(book);
    sheet::view::TBookView view;
    view.Attach(book);
    view.SetSheet(std::max(1, c.Sheet));
    FitAt(view, c.Kind, 1085);
    if (!c.Sheet) { // the valuation sheets the window shows, masked and their rows sized as after a recalculation
      app::BuildEvaluationSheetTable(*book);
      ApplyEvaluationRowMasking(*book, 0);
      ApplyEvaluationRowHeights(*book);
    }
    if (!c.Sheet) EXPECT_TRUE(app::FindEvaluationSheet(shared::FindSheetIndexNoCase(book, QStringLiteral("CCEF"))));
    for (int s = std::max(1, c.Sheet); s <= (c.Sheet ? c.Sheet : book->NumSheets()); ++s) {
      book->SetSheet(s);
      if (c.Sheet || app::FindEvaluationSheet(s))
        EXPECT_TRUE(book->RowHidden(book->LastRow())) << "the row of column codes is shown on " << book->SheetName(s).toStdString();
      int first = 1, headings = 0; // the valuation's figures wherever they stand
      if (c.Sheet) {
        book->SetSelection(QString::fromLatin1(c.Range));
        first = std::max(2, book->SelStartCol());
        headings = book->SelStartRow();
      }
      EXPECT_EQ(CutCells(*book, first, headings, c.Sheet != 0).join(u'\n').toStdString(), "");
    }
  }
}

// A window made narrow wraps more labels; wide again, every row is back to the height it had.
TEST_F(ExampleFit, RowsTakeBackTheirHeightWhenTheWindowWidensAgain) {
  app::ApplyAllRowHeights();
  for (const auto [kind, sheet] : {std::pair{shared::ckComponents, 1}, std::pair{shared::ckGeneralFactors, 3}}) {
    SCOPED_TRACE(kind);
    sheet::TBook* book = shared::Books()[shared::biDecision].get();
    sheet::view::TBookView view;
    view.Attach(book);
    view.SetSheet(sheet);
    auto heights = [&] {
      QList<int> all;
      book->SetSheet(sheet);
      for (int r = 1; r <= book->LastRow(); ++r) all << book->RowHeight(r);
      return all;
    };
    FitAt(view, kind, 1085);
    const QList<int> wide = heights();
    FitAt(view, kind, 300);
    EXPECT_NE(heights(), wide) << "the narrow window wraps more labels";
    FitAt(view, kind, 1085);
    EXPECT_EQ(heights(), wide);
  }
}

// The forecast's turnover reminder is the components' turnover of each column, and a history year
// left empty leaves its annual column empty (no "0").
TEST_F(ExampleFit, ForecastReminderAndAnEmptyYearShowWhatTheirSourcesHold) {
  sheet::TBook* decision = shared::Books()[shared::biDecision].get();
  decision->SetSheet(1);
  const int turnover = shared::FindCodeRow(decision, QStringLiteral("310000"));
  decision->SetSheet(3);
  const int reminder = shared::FindCodeRow(decision, QStringLiteral("710000"));
  ASSERT_GT(turnover * reminder, 0);
  for (int col : {3, 5, 7}) {
    EXPECT_GT(decision->Number(3, reminder, col), 0) << col;
    EXPECT_EQ(decision->Number(3, reminder, col), decision->Number(1, turnover, col)) << col;
  }

  sheet::TBook* history = shared::Books()[shared::biHistory].get();
  history->SetSheet(1);
  for (int r = 16; r < history->LastRow(); ++r) // the N-2 year's typed figures and date
    if (const QString e = history->Entry(1, r, 3); !e.isEmpty() && !e.startsWith(u'=')) history->SetEntry(1, r, 3, QString());
  dossier::DossierServices().Recalculate();
  sheet::TBook* annual = shared::Books()[shared::biAnnual].get();
  annual->SetSheet(1);
  int figures = 0;
  QStringList shown;
  for (int r = 18; r < annual->LastRow(); ++r) {
    if (annual->RowHidden(r)) continue;
    if (!annual->Text(r, 4).isEmpty()) shown << QStringLiteral("%1 %2").arg(annual->Text(r, 1), annual->Text(r, 4));
    figures += !annual->Text(r, 6).isEmpty();
  }
  EXPECT_EQ(shown.join(u'\n').toStdString(), "");
  EXPECT_GT(figures, 20) << "the N-1 year keeps its figures";
}

// The valuation window opens on the method choice, a sheet without an entry of its own: its view
// reaches the last method, and each sheet the view comes to shows its own area.
TEST_F(ExampleFit, EachValuationSheetShowsItsOwnRows) {
  sheet::TBook* book = shared::Books()[shared::biValuation].get();
  ASSERT_TRUE(book);
  ASSERT_TRUE(FillValuationViewTable(*book));
  app::TMDIChildForm window(nullptr, false, shared::ckValuation);
  sheet::view::TBookView& view = *window.F1Book();
  ASSERT_EQ(view.Sheet(), 1);
  book->SetSheet(1);
  int lastMethod = book->LastRow() - 1; // below it the hidden row of codes
  while (lastMethod > 1 && book->Text(lastMethod, 2).isEmpty()) --lastMethod;
  ASSERT_GT(lastMethod, 70);
  EXPECT_EQ(view.MaxRow(), lastMethod);
  EXPECT_GE(view.MaxCol(), shared::FindCodeColumn(book, QStringLiteral("11000")));
  struct TCase {
    const char* Sheet;
    int MaxRow;
  };
  for (const TCase c : {TCase{"CCEF", 59}, TCase{"ChoixMéthodes", lastMethod}, TCase{"Hypothèses", 59}}) {
    view.SetSheet(shared::FindSheetIndexNoCase(book, QString::fromUtf8(c.Sheet)));
    EXPECT_EQ(view.MaxRow(), c.MaxRow) << c.Sheet;
  }
}

// The adjustments sheet shows in the window the amount and the adjustment of each of the three
// history years, "Correction N" the last, where the adjustment that counts is typed.
TEST_F(ExampleFit, AdjustmentsShowTheirCorrectionOfYearN) {
  sheet::TBook* book = shared::Books()[shared::biValuation].get();
  ASSERT_TRUE(book);
  ASSERT_TRUE(FillValuationViewTable(*book));
  app::TMDIChildForm window(nullptr, false, shared::ckValuation);
  sheet::view::TBookView& view = *window.F1Book();
  const int adjustments = shared::FindSheetIndexNoCase(book, QStringLiteral("CorrectifsSIGBilan"));
  view.SetSheet(adjustments);
  book->SetSheet(adjustments);
  const int heads = shared::FindCodeRow(book, QStringLiteral("11000"));
  ASSERT_GT(heads, 0);
  QStringList shown;
  for (int c = 3; c <= view.MaxCol(); ++c) shown << book->Text(adjustments, heads, c);
  EXPECT_EQ(shown.join(QStringLiteral(", ")).toStdString(), "Montant N-2, Correction N-2, Montant N-1, Correction N-1, Montant N, Correction N");
  const int correctionN = shared::FindCodeColumn(book, QStringLiteral("8000"));
  EXPECT_FALSE(book->CellFormat(adjustments, shared::FindCodeRow(book, QStringLiteral("165000")), correctionN).Locked) << "typed there";
  // The subtitle that says which correction counts reads whole in its column.
  const int subtitle = shared::FindCodeRow(book, QStringLiteral("10000"));
  ASSERT_GT(subtitle, 0);
  EXPECT_TRUE(book->Text(adjustments, subtitle, 2).contains(QStringLiteral("exercice N")));
  EXPECT_LE(Needed(*book, subtitle, 2), book->ColWidthTwips(2) + 15) << book->Text(adjustments, subtitle, 2).toStdString();
}

// Each list of the valuation pages shows the item its cell holds, once made and after each
// recalculation's masking, and nothing for a number that names no item; the cell is not written.
TEST_F(ExampleFit, EachValuationListShowsTheItemItsCellHolds) {
  sheet::TBook* book = shared::Books()[shared::biValuation].get();
  ASSERT_TRUE(book);
  shared::Modules().ValuationModule = true;
  app::BuildEvaluationSheetTable(*book);
  CreateValuationObjects(*book);
  ApplyEvaluationRowMasking(*book, 0);
  int lists = 0;
  for (int s = 1; s <= book->NumSheets(); ++s)
    for (int id = book->ObjFirst(s); id; id = book->ObjNext(id)) {
      if (book->ObjKind(id) != sheet::TSheetObjectKind::DropDown) continue;
      SCOPED_TRACE(book->ObjName(id).toStdString());
      const QRegularExpressionMatch link = QRegularExpression(QStringLiteral("^\\$([A-Z])\\$(\\d+)$")).match(book->ObjLinkedCell(id));
      ASSERT_TRUE(link.hasMatch()) << book->ObjLinkedCell(id).toStdString();
      const int row = link.captured(2).toInt(), col = link.captured(1).at(0).unicode() - u'A' + 1;
      ASSERT_GE(book->ObjListItems(id).size(), 2);
      EXPECT_EQ(book->ObjValue(id), int(book->Number(s, row, col))) << "the item the example's cell holds";
      EXPECT_GE(book->ObjValue(id), 1);
      for (const auto& [held, shown] : {std::pair{2.0, 2}, std::pair{7.0, 0}, std::pair{1.0, 1}}) {
        book->SetNumber(s, row, col, held);
        ApplyEvaluationRowMasking(*book, 0);
        EXPECT_EQ(book->ObjValue(id), shown) << held;
        EXPECT_EQ(book->Number(s, row, col), held) << "the cell keeps what it holds";
      }
      ++lists;
    }
  EXPECT_GE(lists, 1);
}

// The valuation book on its method choice, with the choice heading's row and the choice column.
struct TMethodChoice {
  sheet::TBook* Book = nullptr;
  int Sheet = -1, Header = 0, Choice = 0;
};
TMethodChoice MethodChoice() {
  TMethodChoice m;
  m.Book = shared::Books()[shared::biValuation].get();
  if (!m.Book) return m;
  m.Sheet = m.Book->FindSheet(QStringLiteral("ChoixMéthodes"));
  m.Book->SetSheet(m.Sheet);
  m.Header = shared::FindCodeRow(m.Book, QStringLiteral("62000-2000"));
  m.Choice = shared::FindCodeColumn(m.Book, QStringLiteral("10000"));
  return m;
}

// The method choice shows no empty page: between its title and its last method every row shown
// has a label; each method's box lies over its choice cell, beside the name (no column shown but
// the count's between them), ticked as the cell holds; a click writes "TRUE" or "FALSE" there and
// the synthesis leaves out a method that is not retained.
TEST_F(ExampleFit, TheMethodChoiceShowsEachNameBesideItsBox) {
  const TMethodChoice m = MethodChoice();
  sheet::TBook* book = m.Book;
  ASSERT_TRUE(book);
  const int sheet = m.Sheet, header = m.Header, choice = m.Choice;
  ASSERT_GT(header, 0);
  ASSERT_GT(choice, 2);
  int lastMethod = book->LastRow() - 1;
  while (lastMethod > header && book->Text(lastMethod, 2).isEmpty()) --lastMethod;
  for (int r = 2; r <= lastMethod; ++r)
    if (!book->RowHidden(r)) EXPECT_FALSE(book->Text(r, 2).isEmpty()) << "empty row " << r << " shown";
  int between = 0;
  for (int c = 3; c < choice; ++c) between += book->ColHidden(c) ? 0 : 1;
  EXPECT_LE(between, 1);

  CreateValuationObjects(*book);
  book->SetSheet(sheet);
  int kept = 0;
  for (int r = header + 1; r <= lastMethod; ++r) {
    const QString code = shared::GetRowCode(book, r);
    const int box = book->ObjIdByName(sheet, QStringLiteral("eval1-") + code);
    ASSERT_NE(box, 0) << code.toStdString();
    int row = 0, col = 0;
    book->ObjCell(box, row, col);
    EXPECT_EQ(row, r) << code.toStdString();
    EXPECT_EQ(col, choice) << code.toStdString();
    EXPECT_EQ(book->ObjRect(box).Right - book->ObjRect(box).Left, book->ColWidthTwips(choice)) << "the box covers its cell";
    EXPECT_EQ(book->ObjValue(box) == 1, book->Text(sheet, r, choice) == QLatin1String("TRUE")) << code.toStdString();
    if (!kept && book->Text(sheet, r, choice) == QLatin1String("TRUE")) kept = r;
  }
  ASSERT_GT(kept, 0);

  // Leaving out a retained method whose value is in the synthesis.
  const int synthesis = book->FindSheet(QStringLiteral("SynthèseValorisations"));
  ASSERT_GT(synthesis, 0);
  auto weight = [&](int methodRow) {
    book->Recalc();
    book->SetSheet(synthesis);
    const int row = shared::FindCodeRow(book, QString::number(20000 + 1000 * (methodRow - header - 1)));
    const double w = book->Number(synthesis, row, shared::FindCodeColumn(book, QStringLiteral("7000")));
    book->SetSheet(sheet);
    return w;
  };
  int method = 0;
  for (int r = header + 1; r <= lastMethod && !method; ++r)
    if (book->Text(sheet, r, choice) == QLatin1String("TRUE") && weight(r) > 0) method = r;
  ASSERT_GT(method, 0) << "a retained method counts in the synthesis";
  const int box = book->ObjIdByName(sheet, QStringLiteral("eval1-") + shared::GetRowCode(book, method));
  const bool events = book->EventsEnabled();
  book->SetEventsEnabled(false);
  book->SetObjValue(box, 0);
  book->SetEventsEnabled(events);
  app::KeepMethodChoiceText(*book, box);
  EXPECT_EQ(book->Text(sheet, method, choice), QStringLiteral("FALSE"));
  EXPECT_EQ(weight(method), 0) << "a method left out weighs nothing";
  book->SetEventsEnabled(false);
  book->SetObjValue(box, 1);
  book->SetEventsEnabled(events);
  app::KeepMethodChoiceText(*book, box);
  EXPECT_EQ(book->Text(sheet, method, choice), QStringLiteral("TRUE"));
  EXPECT_GT(weight(method), 0);
}

// Each method's recommendation shows as a box over its "TRUE"/"FALSE" cell, ticked as the cell holds
// and following the model; nothing of that text shows around the box. In the window a click leaves
// the box and its cell as they are while the choice's box beside it still answers, and the page
// opens with its title as the active cell, not the margin's cell A1.
TEST_F(ExampleFit, EachRecommendationShowsAsABoxThatAClickLeaves) {
  sheet::TBook* book = shared::Books()[shared::biValuation].get();
  ASSERT_TRUE(book);
  shared::Modules().ValuationModule = true;
  ASSERT_TRUE(FillValuationViewTable(*book));
  const int sheet = book->FindSheet(QStringLiteral("ChoixMéthodes"));
  book->SetSheet(sheet);
  const int header = shared::FindCodeRow(book, QStringLiteral("62000-2000"));
  const int choice = shared::FindCodeColumn(book, QStringLiteral("10000"));
  const int advice = shared::FindCodeColumn(book, QStringLiteral("11000"));
  ASSERT_GT(header, 0);
  ASSERT_GT(advice, choice);
  CreateValuationObjects(*book);
  book->SetSheet(sheet);
  auto boxOf = [&](int row, const QString& suffix) {
    book->SetSheet(sheet);
    return book->ObjIdByName(sheet, QStringLiteral("eval1-") + shared::GetRowCode(book, row) + suffix);
  };
  auto adviceBox = [&](int row) { return boxOf(row, app::kAdviceBoxSuffix); };
  int recommended = 0, advisedAgainst = 0;
  for (int r = header + 1; r < book->LastRow(); ++r) {
    if (book->Text(sheet, r, 2).isEmpty()) continue;
    const QString code = shared::GetRowCode(book, r);
    const int box = adviceBox(r);
    ASSERT_NE(box, 0) << code.toStdString();
    int row = 0, col = 0;
    book->ObjCell(box, row, col);
    EXPECT_EQ(row, r) << code.toStdString();
    EXPECT_EQ(col, advice) << code.toStdString();
    EXPECT_EQ(book->ObjRect(box).Right - book->ObjRect(box).Left, book->ColWidthTwips(advice)) << "the box covers its cell";
    const QString held = book->Text(sheet, r, advice);
    ASSERT_TRUE(held == QLatin1String("TRUE") || held == QLatin1String("FALSE")) << code.toStdString() << " " << held.toStdString();
    EXPECT_EQ(book->ObjValue(box) == 1, held == QLatin1String("TRUE")) << code.toStdString();
    (held == QLatin1String("TRUE") ? recommended : advisedAgainst) = r;
  }
  ASSERT_GT(recommended, 0);
  ASSERT_GT(advisedAgainst, 0) << "the example advises against a method";
  EXPECT_EQ(book->ObjIdByName(sheet, QStringLiteral("eval1-62000") + app::kAdviceBoxSuffix), 0) << "a choice without a recommendation has one box";

  // The model moves: the boxes follow at the masking that ends each recalculation.
  book->SetText(sheet, recommended, advice, QStringLiteral("FALSE"));
  ApplyEvaluationRowMasking(*book, 0);
  EXPECT_EQ(book->ObjValue(adviceBox(recommended)), 0);
  book->SetText(sheet, recommended, advice, QStringLiteral("TRUE"));
  ApplyEvaluationRowMasking(*book, 0);
  EXPECT_EQ(book->ObjValue(adviceBox(recommended)), 1);

  app::TMDIChildForm window(nullptr, false, shared::ckValuation);
  window.resize(1100, 700);
  window.show();
  app::ApplyKindView(window);
  sheet::view::TBookView& view = *window.F1Book();
  ASSERT_EQ(view.Sheet(), sheet);
  EXPECT_EQ(view.Row(), 1);
  EXPECT_EQ(view.Col(), 2) << "the page opens on its title";
  EXPECT_EQ(view.LeftCol(), 1);
  QWidget* grid = view.focusProxy();
  ASSERT_TRUE(grid);
  view.SetTopRow(1);
  QApplication::processEvents();
  auto pointOf = [&](int row, int col) { return grid->mapFrom(&view, view.RangeRect(row, col, row, col).center()); };

  // No dark pixel of the cell's text beside the unticked box: the text is under it.
  const QRect cell = view.RangeRect(advisedAgainst, advice, advisedAgainst, advice).translated(grid->mapFrom(&view, QPoint(0, 0)));
  ASSERT_TRUE(grid->rect().contains(cell)) << "the method rows are in sight";
  const QImage shown = grid->grab().toImage();
  const int beside = cell.left() + cell.height() + 2;
  int dark = 0, box = 0;
  for (int y = cell.top() + 1; y < cell.bottom(); ++y)
    for (int x = cell.left() + 1; x < cell.right(); ++x)
      if (qGray(shown.pixel(x * shown.width() / grid->width(), y * shown.height() / grid->height())) < 128) ++(x > beside ? dark : box);
  EXPECT_EQ(dark, 0) << "the cell's text shows beside its box";
  EXPECT_GT(box, 10) << "the box is drawn";

  for (const int r : {recommended, advisedAgainst}) {
    const int id = adviceBox(r);
    const int before = book->ObjValue(id);
    const QString held = book->Text(sheet, r, advice);
    QTest::mouseClick(grid, Qt::LeftButton, {}, pointOf(r, advice));
    EXPECT_EQ(book->ObjValue(id), before) << r;
    EXPECT_EQ(book->Text(sheet, r, advice), held) << r;
    const int own = boxOf(r, QString());
    const int chosen = book->ObjValue(own);
    QTest::mouseClick(grid, Qt::LeftButton, {}, pointOf(r, choice));
    EXPECT_EQ(book->ObjValue(own), 1 - chosen) << "the choice's box answers on row " << r;
    EXPECT_EQ(book->ObjValue(id), before) << r;
  }
}

// The valuation branch of the go-to tree is named in the interface's language, as its tab is.
TEST_F(ExampleFit, TheValuationBranchIsNamedInTheInterfaceLanguage) {
  sheet::TBook* book = shared::Books()[shared::biValuation].get();
  ASSERT_TRUE(book);
  app::BuildEvaluationSheetTable(*book);
  for (const auto& [language, name] : {std::pair{3, "Bewertung"}, std::pair{1, "Evaluation"}}) {
    ASSERT_TRUE(shared::LoadLanguageLibrary(language));
    std::vector<app::TTreeTitle> titles;
    FillValuationTree(*book, titles);
    ASSERT_FALSE(titles.empty());
    EXPECT_EQ(titles.front().Text, QString::fromUtf8(name));
    EXPECT_GT(titles.size(), 5u) << "the sheets' titles follow";
  }
  shared::FreeLanguageLibrary();
}

// A new dossier resets the valuation book after its window made the boxes: each box then shows
// what its cell holds, not what the box showed before.
TEST_F(ExampleFit, AResetValuationBookShowsEachBoxAsItsCellHolds) {
  struct TObjectServices : dossier::IDossierServices {
    void Recalculate() override {
      for (const shared::TBookRef& b : shared::Books())
        if (b) b->RecalcAll();
    }
    void CreateSheetObjects(bool historyOnly) override {
      if (!historyOnly) CreateValuationObjects(*shared::Books()[shared::biValuation]);
    }
  } services;
  dossier::SetDossierServices(&services);
  sheet::TBook* book = shared::Books()[shared::biValuation].get();
  ASSERT_TRUE(book);
  shared::Modules().ValuationModule = true;
  const int sheet = book->FindSheet(QStringLiteral("ChoixMéthodes"));
  CreateValuationObjects(*book);
  book->SetSheet(sheet);
  const int header = shared::FindCodeRow(book, QStringLiteral("62000-2000"));
  const int choice = shared::FindCodeColumn(book, QStringLiteral("10000"));
  ASSERT_GT(header, 0);
  ASSERT_GT(choice, 2);
  std::vector<int> boxes;
  for (int r = header + 1; r < book->LastRow(); ++r)
    if (const int box = book->ObjIdByName(sheet, QStringLiteral("eval1-") + shared::GetRowCode(book, r))) boxes.push_back(box);
  ASSERT_GE(boxes.size(), 5u);
  // Every box ticked, its cell left as it was.
  const bool events = book->EventsEnabled();
  book->SetEventsEnabled(false);
  for (const int box : boxes) {
    const QString link = book->ObjLinkedCell(box);
    book->SetObjLinkedCell(box, QString());
    book->SetObjValue(box, 1);
    book->SetObjLinkedCell(box, link);
  }
  book->SetEventsEnabled(events);

  dossier::RazStore().LoadFiles();
  dossier::RazStore().RazPart(5);
  book->SetSheet(sheet);
  int ticked = 0, held = 0;
  for (int r = header + 1; r < book->LastRow(); ++r) {
    const QString code = shared::GetRowCode(book, r);
    const int box = book->ObjIdByName(sheet, QStringLiteral("eval1-") + code);
    if (!box) continue;
    const bool cell = book->Text(sheet, r, choice).compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    EXPECT_TRUE(cell || book->Text(sheet, r, choice) == QLatin1String("FALSE")) << code.toStdString() << " holds a choice";
    EXPECT_EQ(book->ObjValue(box) == 1, cell) << code.toStdString() << " " << book->Text(sheet, r, choice).toStdString();
    ticked += book->ObjValue(box) == 1 ? 1 : 0;
    held += cell ? 1 : 0;
  }
  EXPECT_EQ(ticked, held);
  book->RecalcAll();
  int count = 0;
  for (int r = 2; r < header && !count; ++r)
    if (book->Text(sheet, r, 2).startsWith(QStringLiteral("Méthodes retenues"))) count = r;
  ASSERT_GT(count, 0);
  int figure = 3;
  while (figure < choice && std::abs(book->Type(sheet, count, figure)) != sheet::ctNumber) ++figure;
  EXPECT_EQ(book->Number(sheet, count, figure), ticked) << "the count reads the boxes";
}

// A dossier just opened offers no method update: a choice saved against its recommendation is the
// dossier's own; a recommendation that moves afterwards is offered.
TEST_F(ExampleFit, AnOpenedDossierOffersNoMethodUpdateUntilARecommendationMoves) {
  sheet::TBook* book = shared::Books()[shared::biValuation].get();
  ASSERT_TRUE(book);
  const int sheet = book->FindSheet(QStringLiteral("ChoixMéthodes"));
  book->SetSheet(sheet);
  int opposed = 0, agreed = 0;
  for (int r = shared::FindCodeRow(book, QStringLiteral("62000-2000")) + 1; r < book->LastRow(); ++r) {
    const QString advice = book->Text(sheet, r, 11);
    if (advice.isEmpty()) continue;
    if (book->Text(sheet, r, 10) != advice) ++opposed;
    else if (!agreed) agreed = r;
  }
  ASSERT_GT(opposed, 0) << "the example keeps methods against their recommendation";
  ASSERT_GT(agreed, 0);
  {
    TMethodUpdate update(*book);
    ASSERT_TRUE(update.Collect());
    EXPECT_EQ(update.ChangeCount(), 0);
  }
  book->SetText(sheet, agreed, 11, book->Text(sheet, agreed, 11) == QLatin1String("TRUE") ? QStringLiteral("FALSE") : QStringLiteral("TRUE"));
  TMethodUpdate update(*book);
  ASSERT_TRUE(update.Collect());
  EXPECT_EQ(update.ChangeCount(), 1);
}

// The method choice's headings show their texts ("Retenue" over the choices, "Préconisée" over the
// recommendations) once the recommendations are copied into the choices, as the import and the
// reset do, and no cell of the valuation book shows "#NAME?": on the example, on a new dossier and
// on a dossier made by importing a tax return.
TEST_F(ExampleFit, TheMethodChoiceHeadingsKeepTheirTextsAfterAnImport) {
  QTemporaryDir dir;
  imports::testing::TEdiReturn r;
  r.Name = QStringLiteral("ATELIERS DU PORT");
  r.Amounts = {{QStringLiteral("2050"), QStringLiteral("AA"), QStringLiteral("1500")},
               {QStringLiteral("2052"), QStringLiteral("FL"), QStringLiteral("96000")}};
  const QString edi = dir.filePath(QStringLiteral("liasse.edi")), imported = dir.filePath(QStringLiteral("nouveau.zt7"));
  QFile f(edi);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(imports::testing::TEdiWriter({QString(), QStringLiteral("UNOC"), true}).Interchange({r}));
  f.close();
  ASSERT_EQ(print::test::RunZvdossier(QStringLiteral(ZELVANE_PROGRAM_DIR), {QStringLiteral("import"), edi, imported}), QString());

  auto check = [](const char* dossier) {
    SCOPED_TRACE(dossier);
    shared::Modules().ValuationModule = true;
    app::EvalViewRecalc();
    const TMethodChoice m = MethodChoice();
    sheet::TBook* book = m.Book;
    ASSERT_TRUE(book);
    const int sheet = m.Sheet, header = m.Header, choice = m.Choice;
    ASSERT_GT(header, 0);
    EXPECT_EQ(book->Text(sheet, header, choice), QStringLiteral("Retenue"));
    EXPECT_EQ(book->Text(sheet, header, choice + 1), QStringLiteral("Préconisée"));
    EXPECT_FALSE(book->Formula(sheet, header, choice).contains(QStringLiteral("Préconisée")));
    int method = 0;
    for (int row = header + 1; row < book->LastRow() && !method; ++row)
      if (!book->Text(sheet, row, choice + 1).isEmpty()) method = row;
    ASSERT_GT(method, 0);
    EXPECT_EQ(book->Text(sheet, method, choice), book->Text(sheet, method, choice + 1)) << "a method takes its recommendation";
    QStringList errors;
    for (int s = 1; s <= book->NumSheets(); ++s) {
      book->SetSheet(s);
      for (int row = 1; row <= book->LastRow(); ++row)
        for (int col = 1; col <= book->LastCol(); ++col)
          if (book->Text(s, row, col) == QLatin1String("#NAME?"))
            errors << QStringLiteral("%1!%2:%3 %4").arg(book->SheetName(s)).arg(row).arg(col).arg(book->Formula(s, row, col));
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
  };
  check("example");
  shared::ReleaseBooks();
  ASSERT_FALSE(dossier::OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), true).isEmpty());
  dossier::DossierServices().Recalculate();
  check("new dossier");
  ASSERT_TRUE(test::OpenExample(imported));
  check("imported dossier");
}

} // namespace
} // namespace zelvane::analysis

