/*
 * Tests for the analysis forms: the go-to tree dialog, the data check list, cell notes, comment
 * insertion and its library, the whole-entry dialog, the names form, the magnifier lens, the user
 * workbook tab, the outline dialog and the masked cells. Each test starts from the fixture's two
 * books, history and annual accounts. Each book has titles coded in column C of its second sheet,
 * a named range over that column and an MDI child form with a book view. The code leans on
 * process-wide state: modules, shell flags, books, child forms, output hooks, main window and
 * dossier services. The fixture resets part of it, and the tests that change hooks, the main
 * window or services set them back before returning.
 */
#include "main/analysis/forms/AllerVersDlg.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "main/analysis/forms/FrmInsertionCommentaire.h"
#include "main/analysis/forms/FormFilter.h"
#include "main/analysis/forms/MasquerAffDlg.h"
#include "main/analysis/forms/BlankCellsForm.h"
#include "main/shell/document/BlankCells.h"
#include <QScreen>
#include <QTest>
#include "main/analysis/forms/RPForm.h"
#include "shared/ZelvaneIni.h"
#include <QFile>
#include <QFontMetricsF>
#include <QTabWidget>
#include "main/analysis/forms/SheetTools.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/shell/panes/FrmCommentaires.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include "main/analysis/forms/NotesForm.h"
#include "main/analysis/forms/VerifDonneesDlg.h"

#include "main/dossier/CellNotes.h"
#include "main/shell/DossierServices.h"
#include "main/shell/tests/NullMainWindow.h"
#include "platform/ui/Dialogs.h"
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace zelvane::analysis::forms {
namespace {

// Two books (history and annual accounts) with titles on their second sheet, each in its window.
class GoToDialog : public ::testing::Test {
protected:
  // Resets the globals other tests may have left set, then builds both books and their windows;
  // the config directory points into FConfig, so any ini written during a test lands in a
  // throwaway folder.
  void SetUp() override {
    zelvane::app::shelltest::EnsureApplication();
    // FConfig is a member, so its directory already exists when SetUp runs.
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    // Modules and shell flags are assigned fresh values first, so only the fields set below differ
    // from their defaults.
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    app::ShellFlags() = app::TShellFlags{};
    app::ShellFlags().StartingUp = false;
    // Each tuple gives the book's slot in Books(), the child form kind that shows it, and the name
    // of its title code range.
    for (auto [index, kind, range] : {std::tuple{shared::biHistory, shared::ckHistory, "CodesTitresHisto"},
                                      std::tuple{shared::biAnnual, shared::ckAnnual, "CodesTitresAnnuels"}}) {
      auto book = std::make_shared<sheet::TBook>();
      // Adds the second sheet, the one that holds the titles.
      book->InsertSheets(2, 1);
      // Labels "Ligne 1" to "Ligne 200" in column A give each tree entry its text.
      for (int row = 1; row <= 200; ++row) book->SetText(2, row, 1, QStringLiteral("Ligne %1").arg(row));
      // Only rows 50 and 120 carry a code in column C, so each book lists exactly those two
      // titles, row 120 under row 50.
      book->SetText(2, 50, 3, QStringLiteral("1"));
      book->SetText(2, 120, 3, QStringLiteral("2"));
      // The range covers C1:C200 of the second sheet, with its name quoted as in a formula
      // reference.
      book->DefineName(QString::fromLatin1(range), QStringLiteral("'%1'!$C$1:$C$200").arg(book->SheetName(2)));
      shared::Books()[index] = book;
      // One child form per kind, sized so its view has real visible rows for TopRow to mean
      // something.
      app::ChildForms()[kind] = new app::TMDIChildForm(nullptr, false, kind);
      app::ChildForms()[kind]->InitBookView();
      app::ChildForms()[kind]->resize(600, 400);
    }
  }
  // Deletes through QPointer, which is null once a test has deleted the object itself, so nothing
  // is destroyed twice.
  void TearDown() override {
    delete FDialog.data();
    for (int kind : {shared::ckHistory, shared::ckAnnual}) delete app::ChildForms()[kind].data();
    shared::ReleaseBooks();
    app::ShellFlags() = app::TShellFlags{};
  }
  QTemporaryDir FConfig;
  // QPointer rather than a raw pointer so TearDown sees the tests' own deletes.
  QPointer<TAllerVersDlg> FDialog;
};

TEST_F(GoToDialog, JumpsOpenTheBookOnItsSheetWithTheTitleRowOnTop) {
  QMainWindow main;
  FDialog = new TAllerVersDlg(&main);
  // A freshly built dialog starts docked in the main window.
  EXPECT_TRUE(FDialog->Docked());
  FDialog->FillTree();
  QTreeWidget* tree = FDialog->tvArbre();
  // Fiche, Historique > Ligne 50 > Ligne 120, Comptes annuels > Ligne 50 > Ligne 120, Mosaïque, Graphiques.
  ASSERT_EQ(tree->topLevelItemCount(), 5);
  // Absolute is the entry's position counting every tree item in display order from 0, Kind the
  // window it should open and Row the title row.
  struct TCase {
    int Absolute, Kind, Row;
  };
  // With Fiche at 0 and Historique at 1, history row 50 is 2 and its child row 120 is 3; Comptes
  // annuels is 4, so its row 120 is 6.
  for (const TCase c : {TCase{2, shared::ckHistory, 50}, TCase{3, shared::ckHistory, 120}, TCase{6, shared::ckAnnual, 120}}) {
    FDialog->GoToEntry(c.Absolute);
    // F1Book is the view of that kind's child form, checked after each jump.
    sheet::view::TBookView* view = app::ChildForms()[c.Kind]->F1Book();
    // The jump must switch to sheet 2, scroll the title row to the top and make it the active row.
    EXPECT_EQ(view->Sheet(), 2) << c.Absolute;
    EXPECT_EQ(view->TopRow(), c.Row) << c.Absolute;
    EXPECT_EQ(view->Row(), c.Row) << c.Absolute;
  }

  // The selection keeps its absolute position across a rebuild, even when the tree's content moved
  // there: the title of row 50 hidden, the fourth entry is the annual accounts' section.
  tree->setCurrentItem(tree->topLevelItem(1)->child(0)->child(0));
  // Rebuilding an unchanged tree leaves the selection on the same item.
  FDialog->FillTree();
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Ligne 120"));
  sheet::TBook& titles = *shared::Books()[shared::biHistory];
  // SetRowHidden takes no sheet, so the book's current sheet is set to 2 first.
  titles.SetSheet(2);
  titles.SetRowHidden(50, 50, true);
  FDialog->FillTree();
  // The selection stays at position 3; with row 50 hidden the list reads Fiche 0, Historique 1,
  // Ligne 120 2, Comptes annuels 3.
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Comptes annuels"));
  // Shows row 50 again and rebuilds, so the mosaic step below sees the full tree.
  titles.SetSheet(2);
  titles.SetRowHidden(50, 50, false);
  FDialog->FillTree();

  // A cancelled mosaic confirmation reselects the entry before the click.
  const auto saved = app::Outputs().MosaicGoTo;
  app::Outputs().MosaicGoTo = [](int, const QString&) { return app::TMosaicJump::Cancelled; };
  // The first selection is the one to come back to; the second stands for the click on another
  // entry.
  tree->setCurrentItem(tree->topLevelItem(1)->child(0));
  tree->setCurrentItem(tree->topLevelItem(2)->child(0));
  // Entry 5 goes through the replaced MosaicGoTo, which cancels, so the selection must return to
  // history row 50.
  FDialog->GoToEntry(5);
  app::Outputs().MosaicGoTo = saved;
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)->child(0));

  // Floating and back.
  FDialog->btPleinEcranClick();
  EXPECT_FALSE(FDialog->Docked());
  EXPECT_EQ(FDialog->Frame()->width(), 560);
  FDialog->btPleinEcranClick();
  EXPECT_TRUE(FDialog->Docked());
  // Deleted here; TearDown's QPointer is then null.
  delete FDialog.data();
}

// A capital's accent or umlaut stands above the font's ascent in some faces: the rows leave room
// for it ("SUMME RÜCKSTELLUNGEN" read "SUMME RUCKSTELLUNGEN", its dots cut by the row above).
TEST_F(GoToDialog, RowsShowTheAccentsOverCapitalsWhole) {
  // Row 50's label now starts with capitals that carry an umlaut or an acute accent.
  shared::Books()[shared::biHistory]->SetText(2, 50, 1, QStringLiteral("SUMME RÜCKSTELLUNGEN ÉTÉ"));
  QMainWindow main;
  FDialog = new TAllerVersDlg(&main);
  FDialog->FillTree();
  // Shown and sized so the tree lays out real row rectangles.
  main.resize(800, 600);
  main.show();
  QTreeWidget* tree = FDialog->tvArbre();
  // Expanded so the history's first child has a visible rectangle.
  tree->expandAll();
  QTreeWidgetItem* item = tree->topLevelItem(1)->child(0);
  ASSERT_TRUE(item);
  ASSERT_TRUE(item->text(0).startsWith(QStringLiteral("SUMME")));
  const QFontMetricsF metrics(tree->font());
  const QRect row = tree->visualItemRect(item);
  ASSERT_GT(row.height(), 0);
  // Text centred in its row as the item views draw it; the accents' top must stay inside the row.
  const qreal baseline = row.top() + (row.height() - metrics.height()) / 2 + metrics.ascent();
  // A glyph top of -13 puts the accent at row top + 1, which passes; the half-pixel slack absorbs
  // rounding of fractional metrics.
  for (const QChar capital : {QChar(0x00DC), QChar(0x00C9), QChar(0x00C4), QChar(0x00D6)})
    EXPECT_GE(baseline + metrics.tightBoundingRect(QString(capital)).top(), row.top() - 0.5)
        << QString(capital).toStdString() << " row " << row.height() << " font height " << metrics.height() << " ascent " << metrics.ascent()
        << " glyph top " << metrics.tightBoundingRect(QString(capital)).top();
  // Deleted here; TearDown then finds a null pointer.
  delete FDialog.data();
}

// An input cell of the history, row "Achats", holding `entry`.
void TypeIntoTheHistory(const QString& entry) {
  // Sheet 1 of the history; D30 is read, unlocked and written back so only its locked state
  // changes.
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  sheet::TCellFormat open = history.CellFormat(1, 30, 4);
  open.Locked = false;
  history.SetCellFormat(1, sheet::TArea{30, 4, 30, 4}, open);
  // The label in A30 is the text the check list reports for the row.
  history.SetText(1, 30, 1, QStringLiteral("Achats"));
  history.SetEntry(1, 30, 4, entry);
}

TEST_F(GoToDialog, DataCheckListsTheHistoryProblemsAndGoesToTheCell) {
  // Letters in the input cell make one problem to report.
  TypeIntoTheHistory(QStringLiteral("abc"));
  TVerifDonneesDlg check(nullptr);
  // In developer mode Refresh leaves the list empty.
  app::ShellFlags().DeveloperMode = true;
  check.Refresh();
  EXPECT_EQ(check.ReportView()->topLevelItemCount(), 0) << "not refreshed in developer mode";
  app::ShellFlags().DeveloperMode = false;
  check.Refresh();
  // Out of developer mode the single problem appears, with the row's label in column 1.
  ASSERT_EQ(check.ReportView()->topLevelItemCount(), 1);
  EXPECT_EQ(check.ReportView()->topLevelItem(0)->text(1), QStringLiteral("Achats"));
  EXPECT_TRUE(check.isVisible());
  // Double-clicking the report's first line moves the history view to D30.
  check.ReportViewDblClick(0);
  EXPECT_EQ(app::ChildForms()[shared::ckHistory]->F1Book()->Row(), 30);
  EXPECT_EQ(app::ChildForms()[shared::ckHistory]->F1Book()->Col(), 4);
}

// The check list stays on top of the windows, never of a modal question: a refresh during the
// question waits for its end, and a question asked while the list shows hides it until answered.
TEST_F(GoToDialog, DataCheckNeverCoversAModalQuestion) {
  // Puts "#VALUE!" into the input cell to make the one problem for this test.
  TypeIntoTheHistory(QStringLiteral("#VALUE!"));
  TVerifDonneesDlg check(nullptr);
  // A recalculation while the question waits for its answer, as the save's does.
  QDialog question;
  // Starts true so the expectation fails if the timer callback never runs.
  bool shownDuringTheQuestion = true;
  // A zero-delay timer fires inside exec's event loop, so the refresh happens while the question
  // is modal.
  QTimer::singleShot(0, &question, [&] {
    check.Refresh();
    QApplication::processEvents();
    shownDuringTheQuestion = check.isVisible();
    question.accept();
  });
  // Blocks until the callback accepts the question.
  question.exec();
  EXPECT_FALSE(shownDuringTheQuestion);
  // Once the question is gone, processing events lets the list show itself.
  QApplication::processEvents();
  ASSERT_EQ(check.ReportView()->topLevelItemCount(), 1);
  EXPECT_TRUE(check.isVisible()) << "shown once the question is answered";
  // A question asked while the list shows.
  QDialog another;
  // A modal dialog shown while the list is visible hides the list until it closes.
  another.setModal(true);
  another.show();
  QApplication::processEvents();
  EXPECT_FALSE(check.isVisible());
  another.accept();
  QApplication::processEvents();
  EXPECT_TRUE(check.isVisible());
  // Refreshed on top of a question asked before the list showed.
  {
    // Scoped, so both dialogs are destroyed before the close-button case below.
    QDialog earlier;
    earlier.setModal(true);
    earlier.show();
    // Built and refreshed while an earlier modal is up; it stays hidden until that modal is
    // accepted.
    TVerifDonneesDlg late(nullptr);
    late.show();
    late.Refresh();
    EXPECT_FALSE(late.isVisible());
    earlier.accept();
    QApplication::processEvents();
    EXPECT_TRUE(late.isVisible());
  }
  // Closed by its button, it stays closed after the next question.
  check.findChild<QPushButton*>(QStringLiteral("btFermer"))->click();
  another.show();
  QApplication::processEvents();
  another.accept();
  QApplication::processEvents();
  EXPECT_FALSE(check.isVisible());
}

// The history window as the current document, with codes: rows coded in column 30, columns in row 200.
class TCurrentHistory : public app::shelltest::TNullMainWindow {
public:
  // Makes the history child form the current document for the forms that ask the main window for
  // it.
  app::TMDIChildForm* CurrentDocument() const override { return app::ChildForms()[shared::ckHistory]; }
};

TEST_F(GoToDialog, NotesFollowTheCellAndFindTheNextAndPreviousOne) {
  // A config directory of its own, replacing the fixture's for this test.
  QTemporaryDir config;
  qputenv("ZELVANE_CONFIG_DIR", config.path().toLocal8Bit());
  // Records the last SetModified call so the test can see that storing a note marks the dossier
  // modified.
  struct : dossier::IDossierServices {
    void SetModified(bool on) override { Modified = on; }
    bool Modified = false;
  } services;
  dossier::SetDossierServices(&services);
  // The sink keeps every message the forms raise in Requests and replies with whatever Answer last
  // set.
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  TCurrentHistory main;
  app::SetMainWindow(&main);
  sheet::TBook& book = *shared::Books()[shared::biHistory];
  // Rows 1 to 199 get codes 1001 to 1199 in column 30, so row 5 is coded 1005.
  for (int row = 1; row <= 199; ++row) book.SetText(2, row, 30, QString::number(1000 + row));
  // Row 200 codes columns 3 to 30; column 31 has no code, which the last step relies on.
  for (int col = 3; col <= 29; ++col) book.SetText(2, 200, col, QStringLiteral("C%1").arg(col));
  book.SetText(2, 200, 30, QStringLiteral("x"));
  dossier::CellNotes().Clear();
  sheet::view::TBookView* view = app::ChildForms()[shared::ckHistory]->F1Book();
  view->SetSheet(2);
  // C5 on sheet 2 has both a row and a column code, so it can take a note.
  view->SetActiveCell(5, 3);

  // The form edits the active cell's note from the start: text set in the memo is stored for C5.
  auto* notes = new TNotesForm(nullptr);
  // 300 characters are cut to the first 255 when stored.
  notes->Memo1()->setPlainText(QString(300, QLatin1Char('n')));
  EXPECT_EQ(dossier::CellNotes().Note(book, 2, 5, 3).size(), 255) << "at most 255 characters";
  EXPECT_TRUE(services.Modified);
  notes->Memo1()->setPlainText(QStringLiteral("À revoir"));
  view->SetActiveCell(40, 3);
  // After the view moves to C40 the form is told to follow it, and shows that cell's empty note.
  notes->FollowActiveCell();
  EXPECT_TRUE(notes->Memo1()->toPlainText().isEmpty());
  notes->Memo1()->setPlainText(QStringLiteral("Deuxième"));

  // Searching down from row 1 finds row 5, then row 40; a third step finds none and raises one
  // message.
  view->SetActiveCell(1, 3);
  notes->tbDownClick();
  EXPECT_EQ(view->Row(), 5);
  EXPECT_EQ(notes->Memo1()->toPlainText(), QStringLiteral("À revoir"));
  notes->tbDownClick();
  EXPECT_EQ(view->Row(), 40);
  notes->tbDownClick();
  ASSERT_EQ(sink.Requests.size(), 1u);
  EXPECT_EQ(sink.Requests.back().text, QStringLiteral("Plus de note suivante"));
  notes->tbUpClick();
  EXPECT_EQ(view->Row(), 5);
  view->SetActiveCell(1, 3);
  // With the view back at row 1 there is no earlier note, so the up button raises no message.
  notes->tbUpClick(); // from row 1: nothing
  EXPECT_EQ(sink.Requests.size(), 1u);

  // Clearing asks first; No keeps the note.
  view->SetActiveCell(5, 3);
  // The form is brought back to C5 before the clear buttons are tried.
  notes->FollowActiveCell();
  // The confirmation answered No keeps the note; Yes erases it and disables the clear button.
  sink.Answer(ui::mrNo);
  notes->tbClearClick();
  EXPECT_EQ(dossier::CellNotes().Note(book, 2, 5, 3), QStringLiteral("À revoir"));
  sink.Answer(ui::mrYes);
  notes->tbClearClick();
  EXPECT_TRUE(dossier::CellNotes().Note(book, 2, 5, 3).isEmpty());
  EXPECT_FALSE(notes->tbClear()->isEnabled());

  // A cell without codes takes no note.
  view->SetActiveCell(5, 31);
  notes->FollowActiveCell();
  EXPECT_TRUE(notes->Memo1()->isReadOnly());
  // Deletes the form first, then clears the main window, services and notes, since all are
  // process-wide.
  delete notes;
  app::SetMainWindow(nullptr);
  dossier::SetDossierServices(nullptr);
  dossier::CellNotes().Clear();
}

TEST_F(GoToDialog, CommentsStoreOncePerBurstAndTheLibraryKeepsItsOrder) {
  QTemporaryDir dir;
  struct : dossier::IDossierServices {
    void SetModified(bool on) override { Modified = on; }
    bool Modified = false;
  } services;
  dossier::SetDossierServices(&services);
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  TCurrentHistory main;
  app::SetMainWindow(&main);
  sheet::TBook& book = *shared::Books()[shared::biHistory];
  // A code in column 30 of row 7 on sheet 1, the code the report hook expects.
  book.SetText(1, 7, 30, QStringLiteral("21000"));
  sheet::view::TBookView* view = app::ChildForms()[shared::ckHistory]->F1Book();
  view->SetSheet(1);
  view->SetActiveCell(7, 3);
  dossier::DossierComments().Clear();
  int reports = 0;
  const auto saved = app::Outputs().UpdateReportComment;
  // Counts every stored comment and checks it is stored under code 21000.
  app::Outputs().UpdateReportComment = [&](const QString& code, const QString&, const QString&, const QString&) {
    EXPECT_EQ(code, QStringLiteral("21000"));
    ++reports;
  };
  {
    // Scoped so the window and its frame are gone before the hook is restored.
    app::TFrmCommentaires window;
    const QString library = dir.filePath(QStringLiteral("CommentairesZelvane.xml"));
    // The frame's library file lives in the temporary directory.
    auto* frame = new TFrmInsertionCommentaire(&window, library);
    // Three edits in a row restart the timer each time, so only one store follows.
    for (const char* typed : {"B", "Bo", "Bon"}) {
      window.TX->Document().SetText(QString::fromLatin1(typed)); // each change restarts the timer
      frame->TXChange();
    }
    QElapsedTimer guard;
    guard.start();
    while (frame->Timer1().isActive() && guard.elapsed() < 5000) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(reports, 1) << "one store per burst of typing";
    EXPECT_TRUE(services.Modified);
    // The comment is filed under the code, the sheet name and the table name.
    EXPECT_TRUE(dossier::DossierComments().GetCommentaire(QStringLiteral("21000"), book.SheetName(1), book.TableName()).contains(QStringLiteral("Bon")));

    // A small library: two entries, the second moved up, renamed, then inserted at the caret.
    for (const char* name : {"Premier", "Second"}) {
      frame->Edit1()->setText(QString::fromLatin1(name));
      frame->BtnNouveauClick();
    }
    // A name already in the library is refused with one message.
    frame->Edit1()->setText(QStringLiteral("Premier"));
    frame->BtnNouveauClick();
    ASSERT_EQ(sink.Requests.size(), 1u);
    EXPECT_EQ(sink.Requests.back().text, QStringLiteral("Veuillez spécifer un autre nom pour ce commentaire."));
    // Selects "Second", moves it up to position 0, then renames it "Deuxième".
    frame->ListView1()->setCurrentRow(1);
    frame->Move(-1);
    frame->BtnRenommerClick(QStringLiteral("Deuxième"));
    frame->ListView1()->setCurrentRow(0);
    window.SetText(QStringLiteral("x"));
    // The window's text was replaced by "x", so finding "Bon" proves the selected entry was
    // inserted.
    frame->BtnInsererClick();
    EXPECT_TRUE(window.PlainText().contains(QStringLiteral("Bon")));
    // Reloading from the file shows the new order and the new name were written.
    TCommentLibrary reopened(library);
    ASSERT_TRUE(reopened.Load(nullptr));
    EXPECT_EQ(reopened.Names(), (QStringList{"Deuxième", "Premier"}));
  }
  app::Outputs().UpdateReportComment = saved;
  app::SetMainWindow(nullptr);
  dossier::SetDossierServices(nullptr);
}

TEST_F(GoToDialog, WholeEntryStoredOnOkOnlyAndNamesInUseStay) {
  // An empty override: this test needs dossier services installed but records nothing.
  struct : dossier::IDossierServices {
  } services;
  dossier::SetDossierServices(&services);
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  TCurrentHistory main;
  app::SetMainWindow(&main);
  sheet::TBook& book = *shared::Books()[shared::biHistory];
  // D8 on sheet 1 holds 12, the value the dialog must show.
  book.SetNumber(1, 8, 4, 12);
  sheet::view::TBookView* view = app::ChildForms()[shared::ckHistory]->F1Book();
  view->SetSheet(1);
  view->SetActiveCell(8, 4);
  {
    // The dialog opens on the active cell's current content.
    TEntreeEntiereDlg dialog(nullptr);
    EXPECT_EQ(dialog.Memo1()->text(), QStringLiteral("12"));
    dialog.Memo1()->setText(QStringLiteral("=2*3"));
    // Giving the memo focus must not write anything.
    dialog.Memo1()->setFocus(); // the focus stores nothing
  } // cancelled
  EXPECT_EQ(book.Number(1, 8, 4), 12);
  {
    TEntreeEntiereDlg dialog(nullptr);
    dialog.Memo1()->setText(QStringLiteral("=2*3"));
    // OK evaluates and stores the entry, so D8 becomes 2 * 3 = 6.
    EXPECT_TRUE(dialog.btOkClick());
  }
  EXPECT_EQ(book.Number(1, 8, 4), 6);

  // "Libre" is unused, while "Pris" is referenced by the formula in D9.
  book.DefineName(QStringLiteral("Libre"), QStringLiteral("'%1'!$A$1").arg(book.SheetName(1)));
  book.DefineName(QStringLiteral("Pris"), QStringLiteral("'%1'!$A$2").arg(book.SheetName(1)));
  book.SetFormula(1, 9, 4, QStringLiteral("Pris*2"));
  TNamesForm names(nullptr, &book);
  // Every name is checked before deleting, including the fixture's CodesTitresHisto.
  names.SetAllChecked(true);
  names.btDetruireClick();
  // Only the unused name goes; the refusals are reported, the last one naming CodesTitresHisto.
  EXPECT_FALSE(book.NameExists(QStringLiteral("Libre")));
  EXPECT_TRUE(book.NameExists(QStringLiteral("Pris")));
  EXPECT_TRUE(book.NameExists(QStringLiteral("CodesTitresHisto"))) << "the program's own names are never deleted";
  ASSERT_FALSE(sink.Requests.empty());
  EXPECT_EQ(sink.Requests.back().text, QStringLiteral("Le nom CodesTitresHisto est utilisé."));
  app::SetMainWindow(nullptr);
  dossier::SetDossierServices(nullptr);
}

TEST_F(GoToDialog, LensF6TwiceOpensAndClosesAndKeysStayInRange) {
  // The first toggle creates the single lens instance; the second destroys it.
  TFormFilter::Toggle();
  ASSERT_TRUE(TFormFilter::Instance());
  TFormFilter* lens = TFormFilter::Instance();
  EXPECT_EQ(lens->width(), 200);
  lens->move(100, 100);
  // Moved to (100, 100) with width 200, its centre is at 200; a 100-wide source starts at 150.
  EXPECT_EQ(lens->SourceRect(), QRect(150, 150, 100, 100)) << "half its size, centred under it";
  // Nine steps up still end at 7, so stepping stops at that bound.
  for (int i = 0; i < 9; ++i) lens->StepMagnification(1);
  EXPECT_EQ(lens->Magnification(), 7);
  // One size step makes the lens 100 pixels wider.
  lens->StepSize(1);
  EXPECT_EQ(lens->width(), 300);
  TFormFilter::Toggle();
  EXPECT_FALSE(TFormFilter::Instance());
}

TEST_F(GoToDialog, UserWorkbookTabOpensAFileAndKeepsItsPlaceOnABadOne) {
  QTemporaryDir dir;
  // The tab stores the opened path in the ini, so the config directory is redirected here.
  qputenv("ZELVANE_CONFIG_DIR", dir.path().toLocal8Bit());
  ui::TScriptedMessageSink sink;
  ui::TMessageSinkScope scope(sink);
  // The bad file's accented name must appear in the error message.
  const QString good = dir.filePath(QStringLiteral("budget.xlsx")), bad = dir.filePath(QStringLiteral("abîmé.xlsx"));
  {
    // Scoped so the source book is written out before it is opened again.
    sheet::TBook source;
    source.SetNumber(1, 2, 3, 42);
    source.Write(good);
  }
  // Writes a short file under an .xlsx name that the form is expected to fail to open.
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("PK\x03\x04 tronqué");
  f.close();
  QTabWidget pages;
  // One tab already present, so the form's own tab sits at index 1.
  pages.addTab(new QWidget, QStringLiteral("Historique"));
  auto* form = new TRPForm(&pages);
  ASSERT_TRUE(form->OpenUserWorkbook(good));
  // Opening the good file renames the form's tab and remembers the path under Preferences/RPFile.
  EXPECT_EQ(pages.tabText(1), QStringLiteral("XLS"));
  EXPECT_EQ(form->Book()->Number(1, 2, 3), 42);
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("Preferences"), QStringLiteral("RPFile"), QString()), good);
  // The failed open raises one message and keeps both the loaded book and the remembered path.
  EXPECT_FALSE(form->OpenUserWorkbook(bad));
  ASSERT_EQ(sink.Requests.size(), 1u);
  EXPECT_TRUE(sink.Requests[0].text.contains(QStringLiteral("abîmé.xlsx")));
  EXPECT_EQ(form->Book()->Number(1, 2, 3), 42) << "the tab keeps the workbook it showed";
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("Preferences"), QStringLiteral("RPFile"), QString()), good);
}

TEST_F(GoToDialog, OutlineDialogHidesACollapsedBranchOfTheActiveBlock) {
  TCurrentHistory main;
  app::SetMainWindow(&main);
  sheet::TBook& book = *shared::Books()[shared::biHistory];
  int row = 10;
  // Codes in column 27, rows 10 to 14, read 1, 2, T2, 2, T1.
  for (const char* code : {"1", "2", "T2", "2", "T1"}) book.SetText(1, row++, 27, QString::fromLatin1(code));
  sheet::view::TBookView* view = app::ChildForms()[shared::ckHistory]->F1Book();
  view->SetSheet(1);
  view->SetActiveCell(10, 3);
  {
    TMasquerAffDlg dialog(nullptr);
    // The active block from row 10 forms one top-level branch.
    ASSERT_EQ(dialog.Tree()->topLevelItemCount(), 1);
    // Level 1 collapses the branch; applying hides rows 11 to 14 and keeps row 10 shown.
    dialog.LevelClick(1);
    EXPECT_FALSE(dialog.Tree()->topLevelItem(0)->isExpanded());
    dialog.Appliquer();
  }
  EXPECT_FALSE(book.RowHidden(10));
  for (int r = 11; r <= 14; ++r) EXPECT_TRUE(book.RowHidden(r)) << r;
  app::SetMainWindow(nullptr);
}

// What "Appli&quer" of the outline dialog and "&Réinitialiser" of the masked cells change shows at
// once in every view of the book, while the dialog stays open: the view's picture on the screen
// changes.
TEST_F(GoToDialog, OutlineAndMaskedCellChangesAreDrawnWhileTheDialogIsOpen) {
  TCurrentHistory main;
  app::SetMainWindow(&main);
  sheet::TBook& book = *shared::Books()[shared::biHistory];
  app::TMDIChildForm* window = app::ChildForms()[shared::ckHistory];
  sheet::view::TBookView* view = window->F1Book();
  view->SetSheet(1);
  int row = 2;
  // Codes 1, 2, T2, 2, T1 in column 27, rows 2 to 6.
  for (const char* code : {"1", "2", "T2", "2", "T1"}) book.SetText(1, row++, 27, QString::fromLatin1(code));
  // Labels fill A1:F12 except C9, so a hidden row or a recoloured cell changes the picture.
  for (int r = 1; r <= 12; ++r)
    for (int c = 1; c <= 6; ++c)
      if (r != 9 || c != 3) book.SetText(1, r, c, QStringLiteral("L%1").arg(r));
  // A masked figure: its text in the colour of its background, its label's colour given back.
  book.SetNumber(1, 9, 3, 123456);
  // White text makes the figure in C9 invisible, and the masked-cells list lets "Réinitialiser"
  // restore it.
  sheet::TCellFormat white = book.CellFormat(1, 9, 3);
  white.Font.Color = 0xFFFFFF;
  book.SetCellFormat(1, sheet::TArea{9, 3, 9, 3}, white);
  app::BlankCells().push_back(app::TBlankCell{shared::ckHistory, 1, 9, 3});
  view->SetActiveCell(2, 3);
  // Shown so the window can be exposed and drawn.
  window->show();
  // The book also shown by a second view (as a pane of the mosaic shows it).
  sheet::view::TBookView pane;
  // A second view of the same book, which must redraw as well.
  pane.Attach(&book);
  pane.SetSheet(1);
  pane.resize(600, 400);
  pane.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
  // Processes pending events and waits a moment before grabbing the pane's on-screen picture.
  const auto shown = [&] {
    QCoreApplication::processEvents();
    QTest::qWait(1);
    return pane.screen()->grabWindow(pane.winId()).toImage();
  };
  // Each case names the dialog, builds it, and gives the object name of the button to click.
  struct TCase {
    const char* Name;
    std::function<QDialog*()> Open;
    const char* Button;
  } cases[] = {
      {"outline", [] {
         // Level 1 is chosen before opening, so Appliquer has something to hide.
         auto* d = new TMasquerAffDlg(nullptr);
         d->LevelClick(1);
         return static_cast<QDialog*>(d);
       }, "btAppliquer"},
      {"masked cells", [] { return static_cast<QDialog*>(new TBlankCellsForm(nullptr)); }, "btReinitialiser"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const QImage before = shown();
    // The dialog is owned here and deleted at the end of each pass.
    std::unique_ptr<QDialog> dialog(c.Open());
    dialog->open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    QTest::mouseClick(dialog->findChild<QPushButton*>(QString::fromLatin1(c.Button)), Qt::LeftButton);
    // The dialog must still be open after its button is pressed.
    EXPECT_TRUE(dialog->isVisible());
    const QImage after = shown();
    // Saves both pictures to the ZV_SHOTS directory when that variable is set.
    if (qEnvironmentVariableIsSet("ZV_SHOTS")) {
      before.save(qEnvironmentVariable("ZV_SHOTS") + "/" + c.Button + "-before.png");
      after.save(qEnvironmentVariable("ZV_SHOTS") + "/" + c.Button + "-after.png");
    }
    ASSERT_FALSE(before.isNull() || after.isNull());
    // The grabs must differ, meaning the pane redrew without waiting for the dialog to close.
    EXPECT_NE(after, before) << "the window shows the change";
    dialog->reject();
  }
  // The outline case hid row 3, and the reset gave C9 its label's colour from B9.
  EXPECT_TRUE(book.RowHidden(3));
  EXPECT_EQ(book.CellFormat(1, 9, 3).Font.Color, book.CellFormat(1, 9, 2).Font.Color);
  // Hides the window and clears the masked-cell list and the main window, all shared with other
  // tests.
  window->hide();
  app::BlankCells().clear();
  app::SetMainWindow(nullptr);
}

} // namespace
} // namespace zelvane::analysis::forms
