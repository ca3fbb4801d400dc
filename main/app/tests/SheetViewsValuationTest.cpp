// The valuation window's pages, definitions and method choice, the title blocks of the document
// windows and the percentages typed into them.
#include "main/app/tests/SheetViewsFixture.h"
#include "main/shell/workbook/CalcLog.h"

namespace sheetviews {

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

// The history's analysis switched to the restated figures, then "Calculer" in the main window: the
// recalculation settles the valuation's circle (cost of capital and equity value), so
// the discounted-flows page adds up, unmoved, and nothing says it stopped early.
TEST_F(SheetViews, TheSwitchToTheRestatedAnalysisSettlesTheValuation) {
  const QString own = CopyExample();
  if (own.isEmpty()) GTEST_SKIP() << "no example dossier built";
  ASSERT_TRUE(Open(own));
  app::ShellFlags().RecalcAuto = true;
  const std::function<void()> offer = app::AnalysisTools().ShowMethodUpdate;
  app::AnalysisTools().ShowMethodUpdate = [] {};
  const auto restore = qScopeGuard([&] { app::AnalysisTools().ShowMethodUpdate = offer; });
  sheet::TBook* valuation = shared::GetBookByIndex(shared::biValuation).get();
  ASSERT_TRUE(valuation);
  const int dcf = shared::FindSheetIndexNoCase(valuation, QStringLiteral("DiscountedFCF"));
  valuation->SetSheet(dcf);
  const int enterprise = shared::FindCodeRow(valuation, QStringLiteral("13000")), netDebt = shared::FindCodeRow(valuation, QStringLiteral("14000")),
            equity = shared::FindCodeRow(valuation, QStringLiteral("15000"));
  ASSERT_TRUE(enterprise > 0 && netDebt > 0 && equity > 0);
  const double enterpriseBefore = valuation->Number(dcf, enterprise, 3), debtBefore = valuation->Number(dcf, netDebt, 3);

  app::TMDIChildForm* history = ShowKind(shared::ckHistory);
  ASSERT_TRUE(history);
  sheet::view::TBookView& view = *history->F1Book();
  sheet::TBook& book = *view.Book();
  book.SetSheet(view.Sheet());
  const int row = shared::FindCodeRow(&book, QStringLiteral("907010"));
  ASSERT_GT(row, 0);
  const int col = shared::FindCodeColumn(&book, QStringLiteral("3000"));
  ASSERT_GT(col, 0);
  // The switch row stays hidden in the window: written as the program writes it, then "Calculer".
  book.SetEntry(view.Sheet(), row, col, QStringLiteral("1"));
  app::CalcLog().Clear();
  QAction* calc = FMain->Command(QStringLiteral("acCalc"));
  ASSERT_TRUE(calc);
  calc->trigger();
  Settle();
  ASSERT_FALSE(app::CalcLog().Lines().empty());

  // The valuation reads the French accounts: the switch moves none of its figures.
  EXPECT_NEAR(valuation->Number(dcf, enterprise, 3), enterpriseBefore, 0.01);
  EXPECT_NEAR(valuation->Number(dcf, netDebt, 3), debtBefore, 0.01);
  EXPECT_NEAR(valuation->Number(dcf, enterprise, 3) - valuation->Number(dcf, netDebt, 3), valuation->Number(dcf, equity, 3), 0.01);
  const QString last = app::CalcLog().Lines().empty() ? QString() : app::CalcLog().Lines().back().Text;
  EXPECT_TRUE(last.startsWith(QStringLiteral("CalcOK = True"))) << last.toStdString();
  EXPECT_FALSE(FMain->StatusPanelText(app::TZelvaneHistPrev::kStatusPanels - 1).startsWith(QStringLiteral("Recalcul arrêté")));
}

} // namespace sheetviews
