// The start window and the small lifecycle dialogs, driven without a display.
#include "main/dossier/RecentDossiers.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/forms/Demarr2.h"
#include "main/dossier/forms/DetruireDlg.h"
#include "main/dossier/forms/RemplacerNom.h"
#include "main/dossier/forms/SaveAllDlg.h"
#include "main/dossier/forms/SaveAsDlg.h"
#include "platform/ini/Folders.h"
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;

namespace {

const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "start_window_tests";
  static char* argv[] = {name};
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
}

class StartWindow : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApplication();
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    ini::SetProgramFolder(kProgramDir);
    DossierState() = TDossierState{};
    const QString model = QDir(kProgramDir).filePath(QStringLiteral("dossiers ZELVANE/HISTORIQUE REEL NORMAL VIDE.ZT7"));
    if (!QFileInfo::exists(model)) GTEST_SKIP() << "no model dossiers built";
    RecentDossiers().Load();
    for (int i = 0; i < 3; ++i) {
      const QString file = FDir.filePath(QStringLiteral("Client %1.zt7").arg(i));
      QFile::copy(model, file);
      RecentDossiers().Add(file);
    }
  }
  void TearDown() override { ini::SetProgramFolder(QString()); }
  QTemporaryDir FConfig, FData, FDir;
  ui::TScriptedMessageSink Sink;
  ui::TMessageSinkScope FScope{Sink};
};

TEST_F(StartWindow, RecentRowsUnderTheModelsAndOkByTheIdleRule) {
  TDemarr2 window;
  window.show();
  ASSERT_EQ(window.rvLastFiles->topLevelItemCount(), 6);
  EXPECT_EQ(window.rvLastFiles->topLevelItem(0)->text(0), QStringLiteral("HISTORIQUE REEL NORMAL VIDE"));
  EXPECT_TRUE(window.rvLastFiles->topLevelItem(0)->font(0).bold());
  EXPECT_EQ(window.rvLastFiles->topLevelItem(3)->text(0), QStringLiteral("Client 2"));
  EXPECT_FALSE(window.rvLastFiles->topLevelItem(3)->font(0).bold());
  window.UpdateOk();
  EXPECT_FALSE(window.Button1->isEnabled()) << "welcome page";
  window.TaskClick(1);
  EXPECT_EQ(window.pgDossiers->currentIndex(), 0);
  window.UpdateOk();
  EXPECT_TRUE(window.Button1->isEnabled());
  window.TaskClick(2);
  window.UpdateOk();
  EXPECT_FALSE(window.Button1->isEnabled()) << "no example chosen";
}

TEST_F(StartWindow, WizardStepTwoNeedsANameAndAFolderAndRefusesBadNames) {
  TDemarr2 window;
  window.show();
  window.TaskClick(0);
  EXPECT_EQ(window.pgMain->currentIndex(), 0);
  window.btSuivant->click();
  EXPECT_TRUE(window.isVisible());
  window.ebdossier->clear();
  window.ebDirectory->setText(FDir.path());
  EXPECT_FALSE(window.btSuivant->isEnabled());
  window.ebdossier->setText(QStringLiteral("a/b"));
  EXPECT_TRUE(window.btSuivant->isEnabled());
  window.btSuivantClick();
  EXPECT_EQ(window.WizardChoices().Name, QStringLiteral("a/b"));
  EXPECT_FALSE(window.btPrecedent->isHidden());
  EXPECT_NE(window.btSuivant->text(), QStringLiteral("&Terminer")) << "the step stays";
  window.ebdossier->setText(QStringLiteral("Client 0"));
  Sink.Answer(ui::mrNo); // the file exists: not replaced
  window.btSuivantClick();
  EXPECT_NE(window.btSuivant->text(), QStringLiteral("&Terminer"));
  window.ebdossier->setText(QStringLiteral("Bilan 2.1"));
  window.btSuivantClick();
  EXPECT_EQ(window.btSuivant->text(), QStringLiteral("&Terminer"));
  EXPECT_EQ(window.WizardChoices().Directory, FDir.path());
}

TEST_F(StartWindow, DeleteDialogNamesTheSelectedRecentFile) {
  TDetruireDlg dialog;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Détruire un dossier"));
  EXPECT_EQ(dialog.Button1->text(), QStringLiteral("&Détruire"));
  EXPECT_TRUE(dialog.rbFormules->isHidden());
  dialog.rvLastFiles->setCurrentItem(dialog.rvLastFiles->topLevelItem(3));
  const QString target = dialog.SelectedTarget();
  EXPECT_EQ(target, FDir.filePath(QStringLiteral("Client 2.zt7")));
  Sink.Answer(ui::mrOk);
  dialog.DeleteDossier(target);
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_EQ(dialog.rvLastFiles->topLevelItemCount(), 5);
}

TEST_F(StartWindow, RenameQuestionAndSaveAllButtons) {
  for (const bool keep : {true, false}) {
    TRemplacerNom dialog;
    (keep ? dialog.ckConserver : dialog.ckRemplacer)->setChecked(true);
    QTimer::singleShot(0, &dialog, [&] {
      for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("&Ok")) b->click();
    });
    EXPECT_EQ(dialog.exec(), keep ? ui::mrYes : ui::mrOk);
  }
  TSaveAllDlg all;
  all.Button1Click();
  EXPECT_TRUE(all.Rows[0].Check->isChecked());
  EXPECT_FALSE(all.Rows[5].Check->isChecked()) << "the vendor row is hidden without its window";
  all.Button6Click();
  EXPECT_TRUE(all.Rows[2].Excel->isChecked());
  all.Button2Click();
  EXPECT_FALSE(all.Rows[0].Check->isChecked());
}

// A label whose text marks a key with "&" names the field it moves to: the mark is shown
// underlined, never as an "&" (the wizard's second step, the save-as dialog).
TEST_F(StartWindow, MarkedLabelsShowNoAmpersand) {
  TDemarr2 wizard;
  TSaveAsDlg saveAs(FDir.path());
  for (QWidget* window : {static_cast<QWidget*>(&wizard), static_cast<QWidget*>(&saveAs)})
    for (QLabel* label : window->findChildren<QLabel*>()) {
      const QString text = label->text();
      if (label->textFormat() == Qt::RichText || !QString(text).remove(QStringLiteral("&&")).contains(u'&')) continue;
      EXPECT_TRUE(label->buddy()) << window->metaObject()->className() << ": " << text.toStdString();
    }
}

} // namespace
