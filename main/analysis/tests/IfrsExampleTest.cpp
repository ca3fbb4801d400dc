// The IAS/IFRS windows on the normal example dossier and the built models: a tick writes the
// standard's flag into the history book, the masking pass hides the rows of a standard not applied,
// and the flags, blocks and input choice come back with the saved dossier.
#include "main/analysis/RowMasking.h"
#include "main/analysis/tests/AnalysisFixture.h"
#include "main/analysis/forms/BlocsRetraitementDlg.h"
#include "main/analysis/forms/ConseilSaisieDlg.h"
#include "main/analysis/forms/TypologyPages.h"
#include "main/dossier/DisplayProfileStep.h"
#include "main/dossier/DossierModels.h"
#include "main/shell/DossierServices.h"
#include "main/dossier/XmlZelvane.h"
#include "main/shell/tests/ShellTestSupport.h"
#include "platform/sheet/api/Book.h"
#include "platform/text/FormatSettings.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

class IfrsExample : public app::shelltest::TShellTest {
protected:
  void SetUp() override {
    TShellTest::SetUp();
    app::shelltest::EnsureApplication();
    FExample = test::NormalExample();
    if (FExample.isEmpty()) GTEST_SKIP() << "examples not built";
  }
  void TearDown() override {
    shared::ReleaseBooks();
    dossier::SetDossierServices(nullptr);
    TShellTest::TearDown();
  }

  // Fresh models, then the dossier file.
  bool Open(const QString& file) {
    if (!test::OpenExample(file)) return false;
    History().SetSheet(1);
    return true;
  }
  sheet::TBook& History() const { return *shared::Books()[shared::biHistory]; }
  int Col(const char* code) const { return shared::FindCodeColumn(&History(), QString::fromLatin1(code)); }
  int Row(const char* code) const { return shared::FindCodeRow(&History(), QString::fromLatin1(code)); }
  // The flag of a standard: the history row whose box is its key, in the key column.
  double Flag(const QString& key) const {
    for (int r = 20; r < History().LastRow(); ++r)
      if (History().Text(1, r, 2) == key) return History().Number(1, r, Col("72000-38000"));
    return 0;
  }
  // The rows of the forms keyed with a standard (the restated balance sheet below them shows only
  // in the IAS/IFRS view).
  std::vector<int> Keyed(const QString& key) const {
    std::vector<int> rows;
    const int restated = Row("907000");
    for (int r = 20; r < (restated > 0 ? restated : History().LastRow()); ++r)
      if (History().Text(1, r, Col("72000-38000")) == key) rows.push_back(r);
    return rows;
  }
  // The pass the main window runs after each recalculation, on the history.
  void MaskHistory() {
    MaskingThreshold() = 0;
    ApplyRowMaskingToBook(dossier::kMaskedBooks[0].Kind, dossier::kMaskedBooks[0].Sheet, dossier::kMaskedBooks[0].LevelColumn);
  }
  static QList<QTreeWidgetItem*> Items(QTreeWidget* tree, const QString& text) {
    return tree->findItems(text, Qt::MatchRecursive | Qt::MatchExactly);
  }

  text::TFormatSettingsScope FFormat{text::FrenchFormatSettings()};
  QString FExample;
};

TEST_F(IfrsExample, TicksFlagsMaskingAndTheDossierFile) {
  ASSERT_TRUE(Open(FExample));
  const QString current = QStringLiteral("IAS1-CL Passifs courants"), fixed = QStringLiteral("IAS1-NC Actifs non courants");
  const std::vector<int> liabilities = Keyed(QStringLiteral("IAS1-CL")), assets = Keyed(QStringLiteral("IAS1-NC"));
  ASSERT_FALSE(liabilities.empty());
  ASSERT_FALSE(assets.empty());
  MaskHistory();
  for (int r : liabilities) EXPECT_FALSE(History().RowHidden(r)) << r;

  forms::TTypologyPages pages;
  pages.FormShow();
  EXPECT_EQ(pages.rzTree1->topLevelItemCount(), 4); // Actif, Passif, Courant, Non courant
  EXPECT_EQ(pages.rzTree2->topLevelItemCount(), 5);
  ASSERT_EQ(Items(pages.rzTree1, current).size(), 2); // under "Passif" and "Courant"
  for (QTreeWidgetItem* item : Items(pages.rzTree2, current) + Items(pages.rzTree1, fixed))
    EXPECT_EQ(item->checkState(0), Qt::Checked) << item->text(0).toStdString();
  EXPECT_TRUE(pages.CheckBox1->isChecked());

  // Unticked in the list: both copies of the category tree follow, the flag is -1, the rows hide.
  Items(pages.rzTree2, current).front()->setCheckState(0, Qt::Unchecked);
  QCoreApplication::processEvents();
  for (QTreeWidgetItem* item : Items(pages.rzTree1, current)) EXPECT_EQ(item->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Flag(QStringLiteral("IAS1-CL")), -1);
  EXPECT_EQ(Flag(QStringLiteral("IAS1-NC")), 1);
  MaskHistory();
  for (int r : liabilities) EXPECT_TRUE(History().RowHidden(r)) << r;
  for (int r : assets) EXPECT_FALSE(History().RowHidden(r)) << r;
  EXPECT_FALSE(History().RowHidden(Row("401000")));

  // The masking box unticked shows them again; ticked, they hide.
  pages.CheckBox1->click();
  EXPECT_EQ(History().Number(1, Row("7000"), Col("72000-38000")), -1);
  MaskHistory();
  for (int r : liabilities) EXPECT_FALSE(History().RowHidden(r)) << r;
  pages.CheckBox1->click();
  MaskHistory();
  EXPECT_TRUE(History().RowHidden(liabilities.front()));

  // A block hidden and the second input choice.
  forms::TBlocsRetraitementDlg blocks;
  blocks.FormShow();
  for (QCheckBox* box : blocks.Boxes) EXPECT_TRUE(box->isChecked());
  blocks.Boxes[6]->setChecked(false); // "Subventions d'exploitation"
  QTest::mouseClick(blocks.Button5, Qt::LeftButton);
  const int flags = Row("11000");
  EXPECT_EQ(History().Number(1, flags, Col("59000")), -1);
  EXPECT_EQ(History().Number(1, flags, Col("66000-1000")), -1);
  EXPECT_EQ(History().Number(1, flags, Col("60000")), 1);
  {
    forms::TConseilSaisieDlg input;
    EXPECT_EQ(input.lbTitre->text(), QStringLiteral("Saisie manuelle des liasses fiscales"));
    EXPECT_TRUE(input.RadioButton2->text().startsWith(QStringLiteral("Saisie complète")));
    input.RadioButton2->setChecked(true);
    QTest::mouseClick(input.Ok, Qt::LeftButton);
  }
  EXPECT_EQ(History().Number(1, flags, Col("68000")), 1);

  // The restatements show in the IAS/IFRS view only: there, the hidden block's rows and the
  // current liabilities of the restated balance sheet stay hidden, the other blocks show.
  const std::vector<int> subsidies = {Row("907700"), Row("907710"), Row("907720")};
  const int leasing = Row("907120"), restatedOverdrafts = Row("909225"), restatedAssets = Row("909115");
  MaskHistory();
  EXPECT_TRUE(History().RowHidden(leasing));
  History().SetNumber(1, Row("3000"), Col("72000-38000"), 1); // as the main window's switch writes it
  dossier::DossierServices().Recalculate();
  MaskHistory();
  for (int r : subsidies) EXPECT_TRUE(History().RowHidden(r)) << r;
  EXPECT_FALSE(History().RowHidden(leasing));
  EXPECT_TRUE(History().RowHidden(restatedOverdrafts));
  EXPECT_FALSE(History().RowHidden(restatedAssets));
  EXPECT_NEAR(History().Number(1, leasing, 3), 12000, 0.005); // the example's rents (HP)
  History().SetNumber(1, Row("3000"), Col("72000-38000"), -1);
  dossier::DossierServices().Recalculate();

  // Saved and opened again on fresh models: the choices come back, and the rows stay hidden.
  QTemporaryDir dir;
  const QString saved = dir.filePath(QStringLiteral("ifrs.zt7"));
  {
    dossier::TXmlZelvane x;
    x.FileName = saved;
    ASSERT_TRUE(x.SaveDossier());
  }
  ASSERT_TRUE(Open(saved));
  EXPECT_EQ(Flag(QStringLiteral("IAS1-CL")), -1);
  EXPECT_EQ(Flag(QStringLiteral("IAS1-C")), 1);
  EXPECT_EQ(History().Number(1, Row("7000"), Col("72000-38000")), 1);
  EXPECT_EQ(History().Number(1, flags, Col("59000")), -1);
  EXPECT_EQ(History().Number(1, flags, Col("66000-1000")), -1);
  EXPECT_EQ(History().Number(1, flags, Col("68000")), 1);
  MaskHistory();
  EXPECT_TRUE(History().RowHidden(liabilities.front()));
  forms::TTypologyPages again;
  again.FormShow();
  EXPECT_EQ(Items(again.rzTree2, current).front()->checkState(0), Qt::Unchecked);
  EXPECT_EQ(Items(again.rzTree2, fixed).front()->checkState(0), Qt::Checked);
}

} // namespace
} // namespace zelvane::analysis
