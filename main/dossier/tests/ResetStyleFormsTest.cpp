// A history column reset through the program's services: the locked cells it puts back take the
// current style model's format of locked figures.
#include "main/dossier/RAZZelvane.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/dossier/tests/DossierTestSupport.h"
#include "main/settings/StyleApplication.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

class ResetStyleForms : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(FData.isValid() && FConfig.isValid());
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = true;
    shared::Modules().NormalHistory = true;
    SetDossierServices(&FServices);
  }
  void TearDown() override {
    SetDossierServices(nullptr);
    shared::ReleaseBooks();
    shared::Modules() = shared::TModules{};
  }
  QTemporaryDir FData, FConfig;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
  TDossierFileServices FServices;
};

} // namespace

TEST_F(ResetStyleForms, RestoredLockedCellTakesTheLockedFigureFormat) {
  // Column 3000 (C) to reset, reference column 11000 (D), row kinds 55000 (E).
  QStringList rows;
  for (int r = 1; r <= 24; ++r) rows << QString::number(r * 1000);
  auto histo = test::MakeBook(std::make_shared<sheet::TWorkspace>(), QStringLiteral("histo.ztw"),
                              {{QStringLiteral("Historique"), {QStringLiteral("3000"), QStringLiteral("11000"), QStringLiteral("55000")}, rows}});
  shared::Books()[shared::biHistory] = histo;
  sheet::TCellFormat reference = histo->CellFormat(1, 1, 3);
  reference.Locked = reference.Hidden = true;
  reference.Font.Color = 0x123456;
  reference.NumberFormat = QStringLiteral("0.00");
  for (int r : {21, 22}) {
    histo->SetFormula(1, r, 4, QStringLiteral("1+%1").arg(r));
    histo->SetCellFormat(1, sheet::TArea{r, 4, r, 4}, reference);
  }
  histo->SetText(1, 21, 5, QStringLiteral("T1")); // put back
  histo->SetText(1, 22, 5, QStringLiteral("T"));  // kind too short: stays an input cell
  ASSERT_TRUE(RazStore().SaveRazFile(1)) << FSink.Requests.size();

  settings::TStyleModel model = settings::TStyleModel::Defaults();
  model.Palette[6] = 0x00FF00;  // locked figures: green text
  model.Palette[14] = 0xFF0000; // default background: blue
  model.Style[6][0] = true;     // bold
  settings::StyleApplication().BuildFormats(model);

  histo->SetText(1, 21, 3, QStringLiteral("saisi"));
  histo->SetText(1, 22, 3, QStringLiteral("saisi"));
  RazHistoColumn(1);
  EXPECT_TRUE(FSink.Requests.empty()) << FSink.Requests.front().text.toStdString();

  const sheet::TCellFormat put = histo->CellFormat(1, 21, 3);
  EXPECT_EQ(histo->Formula(1, 21, 3), histo->Formula(1, 21, 4));
  EXPECT_TRUE(put.Locked);
  EXPECT_TRUE(put.Hidden);
  EXPECT_EQ(put.NumberFormat, QStringLiteral("0.00"));
  EXPECT_EQ(put.Font.Color, settings::BookColour(0x00FF00));
  EXPECT_TRUE(put.Font.Bold);
  EXPECT_EQ(put.Fill.Foreground, settings::BookColour(0xFF0000));
  // The reference cell keeps its own look; the cell that is not put back is left an input cell.
  EXPECT_EQ(histo->CellFormat(1, 21, 4).Font.Color, 0x123456u);
  const sheet::TCellFormat input = histo->CellFormat(1, 22, 3);
  EXPECT_FALSE(input.Locked);
  EXPECT_NE(input.Font.Color, settings::BookColour(0x00FF00));
  EXPECT_TRUE(histo->Formula(1, 22, 3).isEmpty());
}
