// The dialogs that read the current cell of the main view.
#include "main/settings/tests/ToolDialogsFixture.h"

namespace tooldialogs {

// A valuation window over a small book whose labels name their rows, made the current document of
// a main window that does nothing else. The book's own active cell stays on row 1.
class CurrentCellDialogs : public ToolDialogsTest {
protected:
  struct TMain : app::shelltest::TNullMainWindow {
    app::TMDIChildForm* Current = nullptr;
    app::TMDIChildForm* CurrentDocument() const override { return Current; }
  };
  void SetUp() override {
    ToolDialogsTest::SetUp();
    shared::ReleaseBooks();
    auto book = std::make_shared<sheet::TBook>();
    for (int r = 1; r <= 8; ++r) book->SetText(1, r, 1, QStringLiteral("libellé %1").arg(r));
    shared::Books()[shared::biValuation] = book;
    FWindow = std::make_unique<app::TMDIChildForm>(nullptr, false, shared::ckValuation);
    FMain.Current = FWindow.get();
    FBefore = app::MainWindow();
    app::SetMainWindow(&FMain);
    book->SetActiveCell(1, 1);
  }
  void TearDown() override {
    if (OpenTraductionDlg()) delete OpenTraductionDlg();
    app::SetMainWindow(FBefore);
    FWindow.reset();
    shared::ReleaseBooks();
  }
  void MoveTo(int row) { FWindow->F1Book()->SetActiveCell(row, 2); }
  TMain FMain;
  app::IMainWindow* FBefore = nullptr;
  std::unique_ptr<app::TMDIChildForm> FWindow;
};

TEST_F(CurrentCellDialogs, TheWholeLabelAndThePreviewReadTheMainViewsRow) {
  MoveTo(5);
  TLibelleEntierDlg whole;
  EXPECT_EQ(whole.mmLibelleEntier()->toPlainText(), QString::fromUtf8("libellé 5"));
  TShellLabelLanguageHost host;
  EXPECT_EQ(host.CurrentRowLabel(), QString::fromUtf8("libellé 5"));
  MoveTo(3);
  host.FollowCurrentCell();
  EXPECT_EQ(host.CurrentRowLabel(), QString::fromUtf8("libellé 3"));
  FMain.Current = nullptr;
  host.FollowCurrentCell();
  EXPECT_EQ(host.CurrentRowLabel(), QString()) << "no workbook window, no label";
}

// One translation dialog, modeless, kept until closed; while open it follows the active cell.
TEST_F(CurrentCellDialogs, TheTranslationDialogStaysOpenAndFollowsTheCell) {
  auto previewed = [] {
    QStringList labels;
    const QTreeWidget* tree = OpenTraductionDlg()->TreeView1();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) labels << tree->topLevelItem(i)->child(0)->text(0);
    return labels;
  };
  InstallToolDialogs();
  MoveTo(4);
  EXPECT_EQ(ShowToolDialog("TTraductionDlg"), ui::mrOk);
  TTraductionDlg* dialog = OpenTraductionDlg();
  ASSERT_TRUE(dialog);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_FALSE(dialog->isModal());
  EXPECT_EQ(previewed(), QStringList(3, QString::fromUtf8("libellé 4")));
  MoveTo(6);
  app::RefreshLabelDialog();
  EXPECT_EQ(previewed(), QStringList(3, QString::fromUtf8("libellé 6")));
  ShowToolDialog("TTraductionDlg");
  EXPECT_EQ(OpenTraductionDlg(), dialog) << "the open one is shown again";
  // Closed, it frees itself; the refresh then finds nothing.
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenTraductionDlg(), nullptr);
  app::RefreshLabelDialog();
}

} // namespace tooldialogs
