#include "converter/app/ChoixSeparateurDlg.h"
#include "converter/app/CompteRenduConversionDlg.h"
#include "converter/app/ConversionEnCoursDlg.h"
#include "converter/app/ConverterApp.h"
#include "converter/app/FolderBrowser.h"
#include "converter/app/LangueActiveDlg.h"
#include "converter/app/SelectionFichiersDlg.h"
#include "converter/app/VoirContenuTablesDlg.h"
#include "converter/core/YearTables.h"
#include "platform/ini/Folders.h"
#include "platform/ini/IniFile.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QLabel>

using namespace zelvane::korvaconverter;

namespace {

class DialogsTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "korvaconverter_ui_tests";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    qputenv("ZELVANE_CONFIG_DIR", FConfig.path().toUtf8());
    Settings().Load();
  }
  void TearDown() override { qunsetenv("ZELVANE_CONFIG_DIR"); }
  void Touch(const QString& name) {
    QFile f(FFiles.path() + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir FConfig, FFiles;
};

QListWidgetItem* Find(QListWidget* list, const QString& text) {
  const auto items = list->findItems(text, Qt::MatchExactly);
  return items.isEmpty() ? nullptr : items.front();
}

TEST_F(DialogsTest, SelectionTransfersOnlyFilesNotYetChosen) {
  Touch("a.asc");
  Touch("b.ASC");
  Touch("c.txt");
  zelvane::ini::TIniFile(Settings().kSuiteIniFile).WriteString("ConfigVostrel", "Path", FFiles.path());
  Settings().Load();
  TSelectionFichiersDlg dialog;
  ASSERT_EQ(dialog.lbFichiers->count(), 2); // export files only, in any case
  EXPECT_FALSE(dialog.btOk->isEnabled());
  EXPECT_TRUE(dialog.btAjouterTous->isEnabled());
  EXPECT_FALSE(dialog.btAjouter->isEnabled()); // nothing selected yet

  dialog.lbFichiers->setCurrentItem(Find(dialog.lbFichiers, "a.asc"));
  EXPECT_TRUE(dialog.btAjouter->isEnabled());
  dialog.btAjouterClick();
  EXPECT_FALSE(dialog.btAjouter->isEnabled()); // already in the selection
  EXPECT_TRUE(dialog.btOk->isEnabled());

  dialog.btAjouterTousClick();
  const QString folder = QDir(FFiles.path()).absolutePath();
  EXPECT_EQ(dialog.Selection(), QStringList({folder + "/a.asc", folder + "/b.ASC"}));
  dialog.btRetirerTousClick();
  EXPECT_TRUE(dialog.Selection().isEmpty());
  EXPECT_FALSE(dialog.btOk->isEnabled());
  EXPECT_FALSE(dialog.btRetirer->isEnabled());
}

TEST_F(DialogsTest, SeparatorOtherNeedsOneUsableCharacter) {
  TChoixSeparateurDlg dialog;
  EXPECT_EQ(dialog.Separator(), ',');
  EXPECT_FALSE(dialog.ebSeparateur->isEnabled());
  dialog.rbAutre->click();
  EXPECT_TRUE(dialog.ebSeparateur->isEnabled());
  EXPECT_FALSE(dialog.btOk->isEnabled()); // empty entry
  dialog.ebSeparateur->setText("\"");
  EXPECT_FALSE(dialog.btOk->isEnabled()); // a quote cannot separate fields
  dialog.ebSeparateur->setText("|");
  EXPECT_TRUE(dialog.btOk->isEnabled());
  EXPECT_EQ(dialog.Separator(), '|');
  dialog.rbPointVirgule->click();
  EXPECT_EQ(dialog.Separator(), ';');
}

TEST_F(DialogsTest, ConversionWindowAsksTheSeparatorOnItsOwnThreadInFileOrder) {
  Settings().SaveErreurs = false;
  Settings().CreerSousRepertoires = false;
  QStringList files;
  const auto write = [&](const QString& name, const QByteArray& content) {
    QFile f(FFiles.path() + "/" + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    files << f.fileName();
  };
  for (int i = 0; i < 12; ++i) {
    if (i % 4 == 1) // both separators on line 1: the question
      write(QString("q%1.asc").arg(i), "\"A, B" + QByteArray::number(i) + "\";\"\";\"y\"\r\n\"1\";\"DATECLOT\";\"31/12/2003\"\r\n\"1\";\"FL\";2\r\n");
    else
      write(QString("c%1.asc").arg(i), "\"C" + QByteArray::number(i) + "\",\"\",\"y\"\r\n\"1\",\"DATECLOT\",\"31/12/2003\"\r\n\"1\",\"FL\",1\r\n");
  }
  QTemporaryDir out;
  TConversionEnCoursDlg dialog(files, out.path());
  QList<QString> asked; // the file shown while the question was asked
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* question = qobject_cast<TChoixSeparateurDlg*>(QApplication::activeModalWidget());
    if (!question) return;
    EXPECT_EQ(QThread::currentThread(), qApp->thread());
    asked << dialog.stLibelleConversion->text();
    question->rbPointVirgule->click();
    question->btOk->click();
  });
  answer.start(5);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  const auto& run = dialog.Run();
  EXPECT_EQ(run.ConvertedCount(), 12);
  EXPECT_EQ(run.ErrorCount(), 0);
  ASSERT_EQ(asked.size(), 3);
  for (int k = 0; k < 3; ++k) EXPECT_TRUE(asked[k].endsWith(QString("/q%1.asc").arg(4 * k + 1))) << asked[k].toStdString();
  EXPECT_TRUE(run.Tables().contains("A, B5_31122003"));
  EXPECT_EQ(run.Tables().size(), 12);
}

TEST_F(DialogsTest, LanguageChoiceIsWrittenAndSuiteLanguageWritesZero) {
  TLangueActiveDlg dialog;
  EXPECT_TRUE(dialog.rbUseZelvaneLanguage->isChecked());
  EXPECT_FALSE(dialog.lbLangues->isEnabled());
  dialog.rbUseTheFollowingLanguage->click();
  EXPECT_TRUE(dialog.lbLangues->isEnabled());
  dialog.lbLangues->setCurrentRow(1);
  dialog.btOkClick();
  EXPECT_EQ(Settings().EffectiveLanguage(), 2);
  EXPECT_EQ(zelvane::ini::TIniFile(Settings().kIniFile).ReadInteger("Config", "Langue", -1), 2);

  TLangueActiveDlg again;
  EXPECT_TRUE(again.rbUseTheFollowingLanguage->isChecked());
  EXPECT_EQ(again.lbLangues->currentRow(), 1);
  again.rbUseZelvaneLanguage->click();
  again.btOkClick();
  EXPECT_EQ(zelvane::ini::TIniFile(Settings().kIniFile).ReadInteger("Config", "Langue", -1), 0);
}

TEST_F(DialogsTest, ViewerShowsCodesAndNumbersAndEmptyGridForMissingTables) {
  zelvane::paradox::TParadoxTable table(zelvane::converter::TYearTables::Definition());
  table.Post({QString("Div10"), qint16(2), zelvane::paradox::TValue(), QString("31/12/2003"), zelvane::paradox::TValue()});
  table.Post({QString("FL"), qint16(1), 1500.5, zelvane::paradox::TValue(), zelvane::paradox::TValue()});
  table.Save(FFiles.path() + "/ACME_31122003.zhf");
  TVoirContenuTablesDlg viewer({"ACME_31122003", "GONE_2003"}, {FFiles.path(), FFiles.path()});
  ASSERT_EQ(viewer.dbContenu->rowCount(), 2);
  EXPECT_EQ(viewer.dbContenu->item(0, 0)->text(), "Div10");
  EXPECT_EQ(viewer.dbContenu->item(0, 1), nullptr); // text record: no number
  EXPECT_EQ(viewer.dbContenu->item(1, 0)->text(), "FL");
  EXPECT_FALSE(viewer.dbContenu->item(1, 1)->text().isEmpty());
  viewer.cbFichiers->setCurrentIndex(1);
  EXPECT_EQ(viewer.dbContenu->rowCount(), 0);
}

} // namespace

namespace {

TEST_F(DialogsTest, OnlyInstalledLanguagesAreOfferedAndAMissingOneNeverBlanksTheTexts) {
  // Only the French library beside the program.
  QTemporaryDir program;
  {
    QFile library(program.path() + "/LangFR.lng");
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("103=Fran\xc3\xa7" "ais\n104=Anglais\n105=Allemand\n");
  }
  zelvane::ini::SetProgramFolder(program.path());
  Settings().Langue = 2; // English, whose library is missing
  LoadLanguageLibrary();
  EXPECT_EQ(Tr(104), "Anglais"); // before: "Non Traduit", and no way back

  TLangueActiveDlg dialog;
  EXPECT_EQ(dialog.lbLangues->currentRow(), 0);
  EXPECT_TRUE(dialog.lbLangues->item(0)->flags().testFlag(Qt::ItemIsEnabled));
  EXPECT_FALSE(dialog.lbLangues->item(1)->flags().testFlag(Qt::ItemIsEnabled));
  EXPECT_FALSE(dialog.lbLangues->item(2)->flags().testFlag(Qt::ItemIsSelectable));
  dialog.lbLangues->setCurrentRow(2);
  dialog.btOkClick();
  EXPECT_NE(Settings().Langue, 3);
  zelvane::ini::SetProgramFolder({});
  FreeLanguageLibrary();
}

TEST_F(DialogsTest, ReportWrapsLongLogLinesAndTellsWhenTheLogWasNotSaved) {
  QTemporaryDir out;
  {
    QFile library(out.path() + "/LangFR.lng");
    ASSERT_TRUE(library.open(QIODevice::WriteOnly));
    library.write("900=Missing: \n916=Log not saved in %1\n");
  }
  zelvane::ini::SetProgramFolder(out.path());
  Settings().Langue = 1;
  LoadLanguageLibrary();
  const QString missing = FFiles.path() + "/" + QString("very long folder name ").repeated(12) + ".asc";
  zelvane::converter::TConversionOptions options;
  options.SaveLog = true;
  options.LogPath = out.path() + "/gone/run.log";
  zelvane::converter::TConversionRun run({missing}, out.path(), options, &Tr, nullptr);
  run.Run();
  ASSERT_TRUE(run.LogNotSaved());
  TCompteRenduConversionDlg report(run);
  report.show();
  EXPECT_TRUE(report.stLogNonEnregistre->isVisible());
  EXPECT_TRUE(report.stLogNonEnregistre->text().contains(options.LogPath));
  report.btDetailsClick();
  QApplication::processEvents();
  int longest = -1;
  for (int i = 0; i < report.lbCompteRendu->count(); ++i)
    if (report.lbCompteRendu->item(i)->text().contains(missing)) longest = i;
  ASSERT_GE(longest, 0);
  const QRect rect = report.lbCompteRendu->visualItemRect(report.lbCompteRendu->item(longest));
  EXPECT_LE(rect.width(), report.lbCompteRendu->viewport()->width());
  EXPECT_GT(rect.height(), 2 * report.lbCompteRendu->fontMetrics().height()); // wrapped on several lines
  EXPECT_FALSE(report.lbCompteRendu->horizontalScrollBar()->isVisible());

  zelvane::converter::TConversionRun saved({missing}, out.path(), {false, true, out.path() + "/run.log"}, &Tr, nullptr);
  saved.Run();
  TCompteRenduConversionDlg fine(saved);
  fine.show();
  EXPECT_FALSE(fine.stLogNonEnregistre->isVisible());
  zelvane::ini::SetProgramFolder({});
  FreeLanguageLibrary();
}

} // namespace

namespace {

TEST_F(DialogsTest, CancelConfirmedDuringALongFileStopsInsideIt) {
  Settings().SaveErreurs = false;
  Settings().CreerSousRepertoires = false;
  QByteArray body = "\"LONG\",\"\",\"y1\",\"y2\"\r\n\"1\",\"DATECLOT\",\"31/12/2003\",\"31/12/2002\"\r\n";
  for (int line = 0; line < 400000; ++line) body += "\"1\",\"C" + QByteArray::number(line) + "\",1,2\r\n";
  QFile file(FFiles.path() + "/long.asc");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(body);
  file.close();
  QTemporaryDir out;
  TConversionEnCoursDlg dialog({file.fileName()}, out.path());
  // One timer asks to cancel (its slot waits in the question), the other answers Yes.
  QTimer cancel, answer;
  QObject::connect(&cancel, &QTimer::timeout, [&] {
    if (dialog.btAnnuler->isEnabled()) dialog.btAnnulerClick(); // does nothing until the run is under way
  });
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
      for (QAbstractButton* button : box->buttons())
        if (box->buttonRole(button) == QMessageBox::YesRole) button->click();
  });
  cancel.start(5);
  answer.start(5);
  EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  cancel.stop();
  answer.stop();
  EXPECT_TRUE(dialog.Run().Cancelled());
  EXPECT_EQ(dialog.Run().ConvertedCount(), 0);
  EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());
}

} // namespace
