#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/view/BookView.h"
#include "platform/sheet/view/DesignerWindow.h"
#include "platform/sheet/view/FormatDialog.h"
#include "platform/sheet/view/PageSetupDialog.h"
#include "TestApp.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace zelvane::sheet;
using namespace zelvane::sheet::view;

TEST(FormatDialog, GivesBackOnlyThePagesTouched) {
  test::App();
  TCellFormat current;
  current.Font.Name = "Arial";
  current.NumberFormat = "0.00";
  current.Borders[beTop].Style = 1;
  TFormatDialog dialog(current);
  EXPECT_EQ(dialog.Change().Parts, 0);
  dialog.Bold()->setChecked(true);
  dialog.BorderStyle(beBottom)->setCurrentIndex(2);
  const TFormatChange c = dialog.Change();
  EXPECT_EQ(c.Parts, fpFont | fpBorders);
  EXPECT_TRUE(c.Format.Font.Bold);
  EXPECT_EQ(c.Format.Font.Name, "Arial"); // the name stays unless a font is chosen
  EXPECT_EQ(c.Format.Borders[beTop].Style, 1);
  EXPECT_EQ(c.Format.Borders[beBottom].Style, 2);
  EXPECT_EQ(c.Format.NumberFormat, "0.00");
  dialog.NumberCode()->setText("#,##0");
  dialog.Locked()->setChecked(false);
  EXPECT_EQ(dialog.Change().Parts, fpFont | fpBorders | fpNumber | fpProtection);
  EXPECT_FALSE(dialog.Change().Format.Locked);
}

TEST(PageSetupDialog, KeepsWhatItDoesNotShowAndReadsWhatItDoes) {
  test::App();
  TPrintSettings s;
  s.PrintArea = "$A$1:$D$9";
  s.Header = "&CBilan";
  s.Scale = 80;
  TPageSetupDialog dialog(s);
  EXPECT_EQ(dialog.Settings(), s);
  dialog.Landscape()->setChecked(true);
  dialog.PrintArea()->setText(" $A$1:$H$40 ");
  const TPrintSettings read = dialog.Settings();
  EXPECT_TRUE(read.Landscape);
  EXPECT_EQ(read.PrintArea.toStdString(), "$A$1:$H$40");
  EXPECT_EQ(read.Header.toStdString(), "&CBilan");
}

TEST(DesignerWindow, OpensOnlyWhenAllowedAndGivesProtectionBack) {
  test::App();
  TBook book;
  book.SetText(1, 1, "Titre");
  book.SetEnableProtection(true);
  TBookView view;
  view.Attach(&book);
  EXPECT_EQ(view.ShowDesigner(), nullptr);
  view.SetAllowDesigner(true);
  QWidget* window = view.ShowDesigner();
  ASSERT_NE(window, nullptr);
  auto* designer = qobject_cast<TDesignerWindow*>(window);
  ASSERT_NE(designer, nullptr);
  EXPECT_TRUE(designer->Designer().DesignerMode());
  EXPECT_FALSE(book.EnableProtection());
  // Designer mode off: the book is protected again, and a locked cell refuses a format.
  designer->DesignerModeAction()->setChecked(false);
  EXPECT_TRUE(book.EnableProtection());
  designer->View()->SetActiveCell(1, 1);
  book.SetSelection(designer->View()->Selection());
  TFormatChange bold;
  bold.Format.Font.Bold = true;
  bold.Parts = fpFont;
  EXPECT_THROW(designer->Designer().ApplyFormat(bold), ESheetError);
  designer->DesignerModeAction()->setChecked(true);
  designer->Designer().ApplyFormat(bold);
  EXPECT_TRUE(book.CellFormat(1, 1, 1).Font.Bold);
  delete designer;
  EXPECT_TRUE(book.EnableProtection());
}
