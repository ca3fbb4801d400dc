// The information modes of the main window, and the menus in German.
#include "main/shell/tests/MainWindowFixture.h"

using namespace zelvane;
using namespace zelvane::app;
using zelvane::app::shelltest::MainWindow;

namespace {

// An information panel that records what the main window asks of it.
class TFakeInfoPanel : public QFrame, public IInfoPanel {
public:
  void SetRatioDefinition(const QString& text, bool workbookWindow) override {
    Definitions << text;
    if (Wanted && workbookWindow && !text.isEmpty()) Definitions_ = true;
  }
  void ShowDefinitions(bool show) override { Definitions_ = show; }
  bool DefinitionsShown() const override { return Definitions_; }
  void SetDefinitionsWanted(bool on) override { Wanted = on; }
  void ShowImbalances(bool show) override { Imbalances = show; }
  bool ImbalancesShown() const override { return Imbalances; }
  void SetImbalanceDisplay(bool withHistory) override { WithHistory = withHistory; }
  int ImbalanceCount() const override { return 0; }
  bool ImbalancesWithHistoryOnly() const override { return WithHistory; }
  void HistoryRecalculated(bool) override {}
  QStringList Definitions;
  bool Definitions_ = false, Wanted = false, Imbalances = false, WithHistory = true;
};

class InformationModes : public MainWindow {
protected:
  // The main window with a history window current, the recording panel docked.
  void Open() {
    UseProgramFolderWithAnnual();
    Main = std::make_unique<TZelvaneHistPrev>();
    WaitFor([&] { return !ShellFlags().StartingUp; });
    ASSERT_TRUE(Main->StartUpComplete());
    Panel = new TFakeInfoPanel;
    Main->DockInfoPanel(Panel);
    History = Main->CreateModelChild(shared::ckHistory);
    ASSERT_TRUE(History);
    Main->SelectKindTab(shared::ckHistory);
    Main->SetCurrentDocument(History);
    ASSERT_EQ(Main->CurrentDocument(), History);
  }
  void TearDown() override {
    Main.reset();
    MainWindow::TearDown();
  }
  void Trigger(const char* name) {
    QAction* item = Main->Command(name);
    ASSERT_TRUE(item) << name;
    item->trigger();
  }
  std::unique_ptr<TZelvaneHistPrev> Main;
  TFakeInfoPanel* Panel = nullptr;
  TMDIChildForm* History = nullptr;
};

// The label commands read the row the view shows, wherever the program's look-ups left the book.
TEST_F(InformationModes, TheCurrentRowLabelIsTheRowTheViewShows) {
  Open();
  sheet::TBook& book = *History->Book();
  History->F1Book()->SetActiveCell(30, 3);
  book.SetSelection(QStringLiteral("hist_codes"));
  ASSERT_NE(book.Row(), 30);
  EXPECT_EQ(TLabelLanguageHost().CurrentRowLabel().toStdString(), book.Text(1, 30, 1).toStdString());
  EXPECT_FALSE(book.Text(1, 30, 1).isEmpty());
}

TEST_F(InformationModes, TheWindowModeFeedsThePanelFromTheActiveCell) {
  Open();
  sheet::TBook& book = *History->Book();
  sheet::view::TBookView& view = *History->F1Book();
  book.SetProtection(false, false);
  book.SetFormula(1, 30, 40, "\"Marge\"&\"#\"&\"sur ventes\"");
  Trigger("mnInfosFenetre");
  EXPECT_EQ(Main->InfoMode(), TInfoMode::Window);
  EXPECT_TRUE(Panel->Wanted);
  EXPECT_TRUE(Panel->DefinitionsShown());
  ASSERT_FALSE(Panel->Definitions.isEmpty()) << "the current cell's information at once";
  view.SetActiveCell(30, 3);
  EXPECT_EQ(Panel->Definitions.back(), "Marge\nsur ventes");
  // The other two modes hide the definitions; the bar's picture panel cycles through them too.
  Trigger("mnInfosAucune");
  EXPECT_FALSE(Panel->DefinitionsShown());
  const int fed = Panel->Definitions.size();
  view.SetActiveCell(31, 3);
  EXPECT_EQ(Panel->Definitions.size(), fed) << "no definition outside the window mode";
  Trigger("mnInfosFenetre");
  EXPECT_TRUE(Panel->DefinitionsShown());
  Main->StatusPanelClick(5);
  EXPECT_EQ(Main->InfoMode(), TInfoMode::None);
  EXPECT_FALSE(Panel->DefinitionsShown());
}

// The imbalance item sets the pane's option and shows or hides the pane with its new mark.
TEST_F(InformationModes, ImbalancesFollowTheMenuItem) {
  Open();
  QAction* item = Main->Command("mnAutoriserDesequilibre");
  ASSERT_TRUE(item && item->isChecked());
  Panel->Imbalances = true;
  Trigger("mnAutoriserDesequilibre");
  EXPECT_FALSE(item->isChecked());
  EXPECT_FALSE(Panel->WithHistory) << "the pane's option becomes \"Masqué\"";
  EXPECT_FALSE(Panel->Imbalances);
  Trigger("mnAutoriserDesequilibre");
  EXPECT_TRUE(item->isChecked());
  EXPECT_TRUE(Panel->WithHistory);
  EXPECT_TRUE(Panel->Imbalances);
}

// The comments window shows the comment of the row the history's main view moves to, and clears
// itself on a row without one.
TEST_F(InformationModes, TheCommentsWindowFollowsTheRow) {
  Open();
  Main->resize(1000, 700);
  Main->show();
  Main->tbCommentairesClick();
  TFrmCommentaires* comments = Main->FrmCommentaires();
  ASSERT_TRUE(comments && comments->isVisible());
  sheet::TBook& book = *History->Book();
  sheet::view::TBookView& view = *History->F1Book();
  book.SetSheet(1);
  int row = 20;
  while (row < 400 && shared::GetRowCode(&book, row).isEmpty()) ++row;
  ASSERT_LT(row, 400) << "a coded history row";
  dossier::DossierComments().SetCommentaire(shared::GetRowCode(&book, row), "Hausse des ventes", book.SheetName(1), book.TableName());
  view.SetActiveCell(row, 3);
  EXPECT_EQ(comments->PlainText().trimmed(), "Hausse des ventes");
  view.SetActiveCell(row + 1, 3);
  EXPECT_EQ(comments->PlainText().trimmed(), "");
  dossier::DossierComments().Clear();
}

// The hint over a workbook: nothing of ours over a row heading; the row information as a hint,
// in the panel or not at all as the mode says.
TEST_F(InformationModes, CellHintsFollowTheMode) {
  Open();
  sheet::TBook& book = *History->Book();
  sheet::view::TBookView& view = *History->F1Book();
  Main->resize(1000, 700);
  Main->show();
  view.SetShowRowHeading(true);
  book.SetProtection(false, false);
  const int row = view.TopRow() > view.FixedRows() ? view.TopRow() : view.FixedRows() + 1;
  book.SetText(1, row, 1, "x");
  book.SetFormula(1, row, 40, "\"Explication de la ligne\"");
  QApplication::processEvents();
  const QRect cell = view.RangeRect(row, 3, row, 3);
  ASSERT_FALSE(cell.isEmpty());
  // The event goes to the widget under the mouse inside the view, as the platform sends it.
  auto hover = [&](QPoint at) {
    QWidget* receiver = view.childAt(at) ? view.childAt(at) : &view;
    QHelpEvent help(QEvent::ToolTip, receiver->mapFrom(&view, at), view.mapToGlobal(at));
    QApplication::sendEvent(receiver, &help);
  };
  auto hintShown = [&] { return Main->HintWindow() && Main->HintWindow()->isVisible(); };
  hover(QPoint(2, cell.center().y()));
  EXPECT_FALSE(hintShown()) << "a row heading keeps the view's own hint";
  hover(cell.center());
  ASSERT_TRUE(hintShown());
  EXPECT_EQ(Main->HintWindow()->Text(), "Explication de la ligne");
  Main->HintWindow()->hide();
  Trigger("mnInfosFenetre");
  hover(cell.center());
  EXPECT_FALSE(hintShown());
  EXPECT_EQ(Panel->Definitions.back(), "Explication de la ligne");
  Trigger("mnInfosAucune");
  const int fed = Panel->Definitions.size();
  hover(cell.center());
  EXPECT_FALSE(hintShown());
  EXPECT_EQ(Panel->Definitions.size(), fed);
}

// In developer mode a window comes back to where it stood on a sheet it returns to; the history
// keeps its whole width without frozen panes there.
TEST_F(InformationModes, DeveloperModeRemembersEachSheet) {
  Open();
  sheet::TBook& book = *History->Book();
  ASSERT_GE(book.NumSheets(), 3);
  sheet::view::TBookView& view = *History->F1Book();
  ShellFlags().DeveloperMode = true;
  ApplyKindView(*History);
  view.SetActiveCell(40, 7);
  view.SetTopRow(35);
  view.SetLeftCol(4);
  view.SetSheet(3);
  view.SetActiveCell(5, 2);
  // Something moves the view on sheet 1 while the selection events are off.
  ShellFlags().SelectionEvents = false;
  view.SetSheet(1);
  view.SetActiveCell(2, 2);
  view.SetTopRow(1);
  view.SetFixedRows(16);
  view.SetShowColHeading(false);
  view.SetSheet(3);
  ShellFlags().SelectionEvents = true;
  view.SetSheet(1);
  EXPECT_EQ(view.Row(), 40);
  EXPECT_EQ(view.Col(), 7);
  EXPECT_EQ(view.TopRow(), 35);
  EXPECT_EQ(view.LeftCol(), 4);
  EXPECT_TRUE(view.ShowColHeading());
  EXPECT_EQ(view.FixedRows(), 0);
  EXPECT_EQ(view.MaxCol(), 256);
  // Outside developer mode the view is left where it is.
  ShellFlags().DeveloperMode = false;
  view.SetSheet(3);
  ShellFlags().SelectionEvents = false;
  view.SetSheet(1);
  view.SetActiveCell(20, 3);
  view.SetSheet(3);
  ShellFlags().SelectionEvents = true;
  view.SetSheet(1);
  EXPECT_EQ(view.Row(), 20);
}

// F8 puts the assistant bar beside the active cell, on its row and left of it; it follows the cell
// and goes back to the top with a second F8.
TEST_F(InformationModes, AssistantBarBesideTheCell) {
  Open();
  Main->resize(1000, 700);
  Main->show();
  ShellFlags().DeveloperMode = true;
  ApplyKindView(*History);
  sheet::view::TBookView& view = *History->F1Book();
  view.SetActiveCell(10, 6);
  QApplication::processEvents();
  int key = Qt::Key_F8;
  History->F1BookKeyDown(key);
  ASSERT_FALSE(Main->AssistantAtTop());
  QToolBar* bar = Main->Toolbar();
  EXPECT_TRUE(bar->isVisible());
  EXPECT_EQ(Main->toolBarArea(bar), Qt::NoToolBarArea);
  auto expected = [&] {
    const QRect r = view.RangeRect(view.Row(), view.Col(), view.Row(), view.Col());
    EXPECT_FALSE(r.isEmpty()) << "the cell is in view";
    return view.mapTo(Main.get(), r.topLeft()) - QPoint(bar->width() + 2, 0);
  };
  EXPECT_EQ(bar->pos(), expected());
  view.SetActiveCell(11, 4); // a row of the title block the model shows
  EXPECT_EQ(bar->pos(), expected()) << "the bar follows the cell";
  History->F1BookKeyDown(key = Qt::Key_F8);
  EXPECT_TRUE(Main->AssistantAtTop());
  EXPECT_EQ(Main->toolBarArea(bar), Qt::TopToolBarArea);
  EXPECT_TRUE(bar->isVisible());
}

} // namespace

// With German chosen, no menu item of the main window keeps its French text: the items whose
// text reads the same in both languages are words both languages write alike.
TEST_F(MainWindow, EveryMenuItemReadsGerman) {
  UseProgramFolderWithLanguages();
  TZelvaneHistPrev main;
  ASSERT_TRUE(StartWithHistory(main));
  const auto texts = [&](int language) {
    EXPECT_TRUE(shared::LoadLanguageLibrary(language));
    static_cast<IMainWindow&>(main).TranslateMenus();
    QMap<QString, QString> byName;
    for (QAction* action : main.findChildren<QAction*>()) {
      const QString text = action->text().remove(u'&').remove(QStringLiteral("...")).trimmed();
      if (action->isSeparator() || action->objectName().isEmpty() || !text.contains(QRegularExpression(QStringLiteral("\\p{L}{2}"))))
        continue;
      byName[action->objectName()] = text;
    }
    return byName;
  };
  const QMap<QString, QString> german = texts(3), french = texts(1); // French last, as the other tests expect
  static const QSet<QString> alike = {QStringLiteral("Euro"), QStringLiteral("Expertise"), QStringLiteral("ZELVANE-Eao"),
                                      QStringLiteral("ZELVANE-Expert 7"), QStringLiteral("Quillo Bank"), QStringLiteral("VELTRIS")};
  QStringList french_left;
  for (auto it = german.cbegin(); it != german.cend(); ++it)
    if (french.value(it.key()) == it.value() && !alike.contains(it.value())) french_left << it.key() + QStringLiteral(": ") + it.value();
  EXPECT_EQ(french_left.join(u'\n').toStdString(), "");
  EXPECT_GT(german.size(), 100);
  shared::FreeLanguageLibrary();
}

// "go_sr" and "go_bilan" name the break-even and the balance sheet; the rows between them hide with
// the masked history, none since the break-even follows the balance sheet: a dossier without a
// history keeps its statements. Masking the history hides its columns, masking the forecast its own.
TEST_F(MainWindow, HistoryMaskingKeepsTheAnnualStatements) {
  UseProgramFolderWithAnnual();
  QFile::remove(FProgram.filePath("annuel.ztw"));
  ASSERT_TRUE(QFile::copy(shelltest::BuiltProgramFolder() + "/annuel.ztw", FProgram.filePath("annuel.ztw")));
  TZelvaneHistPrev main;
  WaitFor([&] { return !ShellFlags().StartingUp; });
  ASSERT_TRUE(main.StartUpComplete());
  shared::Modules().HistoryModule = shared::Modules().ForecastModule = true;
  main.EnableMenuItems();
  const shared::TBookRef annual = shared::GetBookByIndex(shared::biAnnual);
  ASSERT_TRUE(annual);
  annual->SetSheet(1);
  const auto row = [&](const char* code) { return shared::FindCodeRow(annual.get(), QString::fromLatin1(code)); };
  const auto [from, to] = app::RowsBetweenNames(*annual, QStringLiteral("go_sr"), QStringLiteral("go_bilan"));
  EXPECT_EQ(from, row("950000"));
  EXPECT_EQ(to, row("500000"));
  const int shown[] = {row("101000"), row("200000"), row("226000"), row("406000"), row("500000"), row("521000"),
                       row("600000"), row("901000"), row("955000")};
  for (int r : shown) ASSERT_GT(r, 0);
  // The balance sheet in the presentation the dossier does not use (the Anglo-Saxon one) is masked.
  const int unused = row("538000");
  ASSERT_GT(unused, 0);
  for (int mode : {1, 0, 2, 1, 2, 0}) {
    SCOPED_TRACE(mode);
    Zelvane().SetDisplayMode(mode);
    annual->SetSheet(1);
    for (int r : shown) EXPECT_FALSE(annual->RowHidden(r)) << r;
    // The masking pass that ends a recalculation keeps them so.
    dossier::MaskRowsOfBook(shared::ckAnnual, 1, 24, 0);
    for (int r : shown) EXPECT_FALSE(annual->RowHidden(r)) << "after the masking pass " << r;
    EXPECT_TRUE(annual->RowHidden(unused));
    EXPECT_EQ(annual->ColHidden(4), mode == 1);
    EXPECT_EQ(annual->ColHidden(10), mode == 2);
  }
}

