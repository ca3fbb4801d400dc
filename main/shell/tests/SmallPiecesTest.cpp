#include "main/shell/AffichageDlg.h"
#include "main/shell/MDIChildForm.h"
#include "main/shell/ModelBooks.h"
#include "main/shell/OwnControls.h"
#include "main/shell/SmallPieces.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/view/BookView.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QSpinBox>

using namespace zelvane;
using namespace zelvane::app;

namespace {
class SmallPieces : public shelltest::TShellTest {};
} // namespace

TEST_F(SmallPieces, FitTextWithEllipsis) {
  const QFontMetrics m(QFont("DejaVu Sans", 9));
  const QString path = "/home/anne/Dossiers ZELVANE/Clients 2024/SARL Martin/bilan-definitif.zt7";
  EXPECT_EQ(FitTextWithEllipsis(true, "court.zt7", m, 300), "court.zt7"); // fits: unchanged
  const int width = m.horizontalAdvance(path) / 2;
  const QString shortPath = FitTextWithEllipsis(true, path, m, width);
  EXPECT_LE(m.horizontalAdvance(shortPath), width);
  EXPECT_TRUE(shortPath.startsWith("/home"));
  EXPECT_TRUE(shortPath.endsWith(".../bilan-definitif.zt7")) << shortPath.toStdString();
  const QString end = FitTextWithEllipsis(false, path, m, width);
  EXPECT_TRUE(end.startsWith("/home/anne"));
  EXPECT_FALSE(end.endsWith("definitif.zt7"));
  EXPECT_LE(m.horizontalAdvance(end), width);
}

TEST_F(SmallPieces, GradButtonFrameSizeAndSwatch) {
  TGradButton button;
  button.resize(25, 22);
  button.SetBtnFrameSize(7); // half the height less 5 is 6
  EXPECT_EQ(button.BtnFrameSize(), 1);
  button.SetBtnFrameSize(6);
  EXPECT_EQ(button.BtnFrameSize(), 6);
  button.SetBeginColor(Qt::red);
  button.SetEndColor(Qt::red);
  for (int i : {0, 77, 155}) EXPECT_EQ(button.GradientColor(i, 155), QColor(Qt::red)); // a solid swatch
  button.SetEndColor(QColor(255, 255, 255));
  EXPECT_EQ(button.GradientColor(0, 255), QColor(Qt::red));
  EXPECT_EQ(button.GradientColor(255, 255), QColor(255, 255, 255));
}

TEST_F(SmallPieces, DisplayDialogAppliesTheZoomToEveryWindow) {
  ASSERT_TRUE(OpenModelBook(shared::biParams));
  ASSERT_TRUE(OpenModelBook(shared::biHistory));
  TMDIChildForm admin(nullptr, false, shared::ckParams), history(nullptr, false, shared::ckHistory); // not shown
  {
    TAffichageDlg first;
    EXPECT_EQ(first.ebZoom()->text(), "100");
    EXPECT_TRUE(first.ckEquerre()->isChecked());
    first.ebZoom()->setText("150");
    first.ckEquerre()->setChecked(false);
    first.btOkClick();
  }
  EXPECT_EQ(admin.F1Book()->ViewScale(), 150);
  EXPECT_EQ(history.F1Book()->ViewScale(), 150);
  TAffichageDlg again;
  EXPECT_EQ(again.ebZoom()->text(), "150");
  EXPECT_FALSE(again.ckEquerre()->isChecked());
  again.ebZoom()->setText("abc");
  again.btOkClick();
  ASSERT_EQ(Shown().size(), 1); // reported, nothing stored
  EXPECT_EQ(shared::ReadIniString("Params", "ebZoom.text", ""), "150");
  EXPECT_EQ(admin.F1Book()->ViewScale(), 150);
}
