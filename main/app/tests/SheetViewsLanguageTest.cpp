// The windows in the language of the labels: the German interface, the history labels beside
// their box codes, the ratio hints and the names of the exported sheets.
#include "main/app/tests/SheetViewsFixture.h"

namespace sheetviews {

// A cell's font at 1440 pixels per inch: its pixels are twips.
QFont TwipsFont(const sheet::TCellFormat& format) {
  QFont font(format.Font.Name);
  font.setPixelSize(format.Font.SizeTwips);
  font.setBold(format.Font.Bold);
  font.setItalic(format.Font.Italic);
  return font;
}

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

} // namespace sheetviews
