#include "main/analysis/forms/AllerVersDlg.h"
#include "main/analysis/forms/VerifDonneesDlg.h"

#include "main/shell/MainWindowLink.h"
#include "main/shell/Outputs.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/document/MDIChildForm.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"

#include <QApplication>
#include <QMainWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace zelvane::analysis::forms {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "analysis_forms_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* app = qApp ? qApp : new QApplication(argc, argv);
  return *app;
}

// Two books (history and annual accounts) with titles on their second sheet, each in its window.
class GoToDialog : public ::testing::Test {
protected:
  void SetUp() override {
    App();
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    app::ShellFlags() = app::TShellFlags{};
    app::ShellFlags().StartingUp = false;
    for (auto [index, kind, range] : {std::tuple{shared::biHistory, shared::ckHistory, "CodesTitresHisto"},
                                      std::tuple{shared::biAnnual, shared::ckAnnual, "CodesTitresAnnuels"}}) {
      auto book = std::make_shared<sheet::TBook>();
      book->InsertSheets(2, 1);
      for (int row = 1; row <= 200; ++row) book->SetText(2, row, 1, QStringLiteral("Ligne %1").arg(row));
      book->SetText(2, 50, 3, QStringLiteral("1"));
      book->SetText(2, 120, 3, QStringLiteral("2"));
      book->DefineName(QString::fromLatin1(range), QStringLiteral("'%1'!$C$1:$C$200").arg(book->SheetName(2)));
      shared::Books()[index] = book;
      app::ChildForms()[kind] = new app::TMDIChildForm(nullptr, false, kind);
      app::ChildForms()[kind]->InitBookView();
      app::ChildForms()[kind]->resize(600, 400);
    }
  }
  void TearDown() override {
    delete FDialog.data();
    for (int kind : {shared::ckHistory, shared::ckAnnual}) delete app::ChildForms()[kind].data();
    shared::ReleaseBooks();
    app::ShellFlags() = app::TShellFlags{};
  }
  QPointer<TAllerVersDlg> FDialog;
};

TEST_F(GoToDialog, JumpsOpenTheBookOnItsSheetWithTheTitleRowOnTop) {
  QMainWindow main;
  FDialog = new TAllerVersDlg(&main);
  EXPECT_TRUE(FDialog->Docked());
  FDialog->FillTree();
  QTreeWidget* tree = FDialog->tvArbre();
  // Fiche, Historique > Ligne 50 > Ligne 120, Comptes annuels > Ligne 50 > Ligne 120, Mosaïque, Graphiques.
  ASSERT_EQ(tree->topLevelItemCount(), 5);
  struct TCase {
    int Absolute, Kind, Row;
  };
  for (const TCase c : {TCase{2, shared::ckHistory, 50}, TCase{3, shared::ckHistory, 120}, TCase{6, shared::ckAnnual, 120}}) {
    FDialog->GoToEntry(c.Absolute);
    sheet::view::TBookView* view = app::ChildForms()[c.Kind]->F1Book();
    EXPECT_EQ(view->Sheet(), 2) << c.Absolute;
    EXPECT_EQ(view->TopRow(), c.Row) << c.Absolute;
    EXPECT_EQ(view->Row(), c.Row) << c.Absolute;
  }

  // The selection keeps its absolute position across a rebuild.
  tree->setCurrentItem(tree->topLevelItem(1)->child(0)->child(0));
  FDialog->FillTree();
  EXPECT_EQ(tree->currentItem()->text(0), QStringLiteral("Ligne 120"));

  // A cancelled mosaic confirmation reselects the entry before the click.
  const auto saved = app::Outputs().MosaicGoTo;
  app::Outputs().MosaicGoTo = [](int, const QString&) { return app::TMosaicJump::Cancelled; };
  tree->setCurrentItem(tree->topLevelItem(1)->child(0));
  tree->setCurrentItem(tree->topLevelItem(2)->child(0));
  FDialog->GoToEntry(5);
  app::Outputs().MosaicGoTo = saved;
  EXPECT_EQ(tree->currentItem(), tree->topLevelItem(1)->child(0));

  // Floating and back.
  FDialog->btPleinEcranClick();
  EXPECT_FALSE(FDialog->Docked());
  EXPECT_EQ(FDialog->Frame()->width(), 560);
  FDialog->btPleinEcranClick();
  EXPECT_TRUE(FDialog->Docked());
  delete FDialog.data();
}

TEST_F(GoToDialog, DataCheckListsTheHistoryProblemsAndGoesToTheCell) {
  sheet::TBook& history = *shared::Books()[shared::biHistory];
  sheet::TCellFormat open = history.CellFormat(1, 30, 4);
  open.Locked = false;
  history.SetCellFormat(1, sheet::TArea{30, 4, 30, 4}, open);
  history.SetText(1, 30, 1, QStringLiteral("Achats"));
  history.SetEntry(1, 30, 4, QStringLiteral("abc"));
  TVerifDonneesDlg check(nullptr);
  app::ShellFlags().DeveloperMode = true;
  check.Refresh();
  EXPECT_EQ(check.ReportView()->topLevelItemCount(), 0) << "not refreshed in developer mode";
  app::ShellFlags().DeveloperMode = false;
  check.Refresh();
  ASSERT_EQ(check.ReportView()->topLevelItemCount(), 1);
  EXPECT_EQ(check.ReportView()->topLevelItem(0)->text(1), QStringLiteral("Achats"));
  EXPECT_TRUE(check.isVisible());
  check.ReportViewDblClick(0);
  EXPECT_EQ(app::ChildForms()[shared::ckHistory]->F1Book()->Row(), 30);
  EXPECT_EQ(app::ChildForms()[shared::ckHistory]->F1Book()->Col(), 4);
}

} // namespace
} // namespace zelvane::analysis::forms
