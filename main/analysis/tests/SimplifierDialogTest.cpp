/*
 * Tests the simplify/develop dialog TDevelopperSimplifierDlg. It covers how its boxes depend on
 * one another, how applying writes to the dossier parameters, saving, loading and deleting user
 * profiles, the read-only reference profiles, and tabs that follow the enabled modules. The
 * fixture puts the data, config and program folders in temporary directories and writes a
 * reference profile into the program folder. It then enables the history, forecast and treasury
 * modules, opens the dossier models from the build's program folder, and builds the dialog last. A
 * QPointer holds the dialog, so TearDown can delete it whether or not a test has already replaced
 * it.
 */
#include "main/analysis/forms/DevelopperSimplifierDlg.h"
#include "main/shell/tests/ShellTestSupport.h"

#include "main/dossier/DossierModels.h"
#include "main/params/DossierParams.h"
#include "main/settings/DisplayProfiles.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace zelvane::analysis::forms {
namespace {

class SimplifierDialog : public ::testing::Test {
protected:
  void SetUp() override {
    zelvane::app::shelltest::EnsureApplication();
    qputenv("XDG_DATA_HOME", FData.path().toLocal8Bit());
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toLocal8Bit());
    // Reference profiles of the test's own program folder.
    ini::SetProgramFolder(FProgram.path());
    // The reference profile: marked with Reference=1 and with ckSDR ticked.
    ini::TIniFile(FProgram.filePath(QStringLiteral("Référence.z5p")))
        .WriteStrings({{TSimplifierOptions::kProfileSection, QStringLiteral("Reference"), QStringLiteral("1")},
                       {TSimplifierOptions::kProfileSection, QStringLiteral("ckSDR_Checked"), QStringLiteral("True")}});
    // Reset to defaults first so modules switched by an earlier test do not carry over.
    shared::Modules() = shared::TModules{};
    shared::Modules().HistoryModule = shared::Modules().ForecastModule = shared::Modules().TreasuryModule = true;
    // Without models the test is skipped before the dialog is built; FDialog stays null, and
    // deleting null in TearDown does nothing.
    if (dossier::OpenDossierModels(QStringLiteral(ZELVANE_PROGRAM_DIR), true).isEmpty()) GTEST_SKIP() << "no models built";
    FDialog = new TDevelopperSimplifierDlg(nullptr);
  }
  void TearDown() override {
    delete FDialog.data();
    shared::ReleaseBooks();
    // Cleared so that later tests do not use this test's program folder.
    ini::SetProgramFolder(QString());
  }
  QPushButton* Button(const char* name) { return FDialog->findChild<QPushButton*>(QString::fromLatin1(name)); }
  // A press and release of the left button on the button's box.
  void Click(QAbstractButton* b) {
    // The press and release go through the button's own mouse handling, so it toggles and emits
    // clicked as it would for a user, unlike setChecked.
    const QPointF at(6, b->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, b->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, b->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    QApplication::sendEvent(b, &release);
  }

  QTemporaryDir FData, FConfig, FProgram;
  ui::TScriptedMessageSink FSink;
  ui::TMessageSinkScope FScope{FSink};
  QPointer<TDevelopperSimplifierDlg> FDialog;
};

TEST_F(SimplifierDialog, TickApplySaveReloadAndDeleteAProfile) {
  FDialog->show();
  QCheckBox* critical = FDialog->Box(QStringLiteral("ckDesequilibresCritiques"));
  QCheckBox* even = FDialog->Box(QStringLiteral("ckDesequilibresCritiques2"));
  ASSERT_TRUE(critical && even);
  // Makes sure it starts unticked, so the next click turns it on.
  if (critical->isChecked()) Click(critical);
  // The second box is enabled only while the first is ticked.
  EXPECT_FALSE(even->isEnabled());
  Click(critical);
  EXPECT_TRUE(even->isEnabled());
  Click(even);
  Click(Button("btAppliquer"));
  EXPECT_EQ(params::GetParamInt(QStringLiteral("10010005430")), 6);

  // Saved under a user name in the user data folder, listed, then loaded back.
  FDialog->btEnregistrerClick(QStringLiteral("Mien"));
  const QString mine = settings::TDisplayProfiles::UserFolder() + QStringLiteral("/Mien.z5p");
  ASSERT_TRUE(QFile::exists(mine));
  EXPECT_EQ(FDialog->cbProfilActif()->currentText(), QStringLiteral("Mien"));
  EXPECT_TRUE(FDialog->btSupprimer()->isEnabled());
  Click(critical); // off: the profile now differs
  // Once the ticks differ from the loaded profile, the group title says the profile was modified.
  EXPECT_TRUE(FDialog->GroupTitle()->text().startsWith(QStringLiteral("Le profil a été modifié")));
  // Reloading the selected profile brings back both saved ticks.
  FDialog->cbProfilActifClick();
  EXPECT_TRUE(critical->isChecked());
  EXPECT_TRUE(even->isChecked());
  EXPECT_EQ(FDialog->GroupTitle()->text(), QStringLiteral("Profil utilisateur :"));

  // A reference profile loads but cannot be deleted; names with a path are refused.
  FDialog->cbProfilActif()->setCurrentIndex(FDialog->cbProfilActif()->findText(QStringLiteral("Référence")));
  FDialog->cbProfilActifClick();
  EXPECT_TRUE(FDialog->Box(QStringLiteral("ckSDR"))->isChecked());
  EXPECT_FALSE(FDialog->btSupprimer()->isEnabled());
  EXPECT_EQ(FDialog->GroupTitle()->text(), QStringLiteral("Profil de référence :"));
  // Two names contain a path separator and the third is the reference profile's own name; each
  // must be refused.
  for (const char* bad : {"../evil", "a/b", "Référence"}) FDialog->btEnregistrerClick(QString::fromUtf8(bad));
  EXPECT_FALSE(QFile::exists(FData.filePath(QStringLiteral("zelvane/evil.z5p"))));
  EXPECT_EQ(ini::TIniFile(FProgram.filePath(QStringLiteral("Référence.z5p")))
                .ReadString(TSimplifierOptions::kProfileSection, QStringLiteral("ckDesequilibresCritiques_Checked"), QString()),
            QString()) << "a reference profile is never written";

  FDialog->cbProfilActif()->setCurrentIndex(FDialog->cbProfilActif()->findText(QStringLiteral("Mien")));
  // Answers yes to the delete confirmation.
  FSink.Answer(ui::mrYes);
  FDialog->btSupprimerClick();
  EXPECT_FALSE(QFile::exists(mine));
  // After deletion the list falls back to its first entry.
  EXPECT_EQ(FDialog->cbProfilActif()->currentIndex(), 0);
  EXPECT_EQ(FDialog->cbProfilActif()->findText(QStringLiteral("Mien")), -1);
}

TEST_F(SimplifierDialog, TabsFollowTheModulesAndTheDisplayMode) {
  // The tabs are set when the dialog is built, so it is rebuilt after the forecast module is
  // switched off.
  delete FDialog.data();
  shared::Modules().ForecastModule = false;
  FDialog = new TDevelopperSimplifierDlg(nullptr);
  EXPECT_TRUE(FDialog->PageControl1()->isTabVisible(0));
  EXPECT_FALSE(FDialog->PageControl1()->isTabVisible(1));
  EXPECT_TRUE(FDialog->PageControl1()->isTabVisible(3)) << "the annual accounts always show";
  EXPECT_FALSE(FDialog->PageControl1()->isTabVisible(4));
}

} // namespace
} // namespace zelvane::analysis::forms
