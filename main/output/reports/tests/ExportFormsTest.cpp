// The export, workbook-copy and mail dialogs driven as a user would.
#include "main/output/reports/forms/EnregistrerZTW.h"
#include "main/shell/DossierState.h"
#include "main/output/reports/forms/ExportExcel.h"
#include "main/output/reports/forms/FormLog.h"
#include "main/output/reports/forms/GraphPrintDlg.h"
#include "platform/chart/Chart.h"
#include "main/output/reports/forms/SendByEmail.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace zelvane::reports::forms {
namespace {

// Fixture giving each test its own temporary folder, module flags reset to their defaults, and a
// scripted message sink kept in scope for the whole test, so the texts the dialogs raise can be
// read back from FMessages.Requests.
class ExportForms : public ::testing::Test {
protected:
  // QApplication keeps references to argc and argv for as long as it lives, so both are static.
  // The instance check creates one application for the whole suite, and it is never deleted.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "export_forms";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  void SetUp() override {
    // FDir is a new temporary directory for each test, so these variables give it configuration
    // and data folders that no earlier test has written to.
    qputenv("ZELVANE_CONFIG_DIR", FDir.filePath("config").toLocal8Bit());
    qputenv("XDG_DATA_HOME", FDir.filePath("data").toLocal8Bit());
    QDir().mkpath(FDir.filePath("config"));
    // Without this reset, a flag set by one test (HistoryModule in the first test) would carry
    // into the next.
    shared::Modules() = shared::TModules{};
  }
  // A failed ASSERT inside a void helper ends only the helper; the calling test carries on and
  // fails later on the missing file.
  static void WriteFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
  }
  // FScope is declared after FMessages, so it is built after the sink and destroyed before it. The
  // scope therefore never outlives the sink it installs.
  QTemporaryDir FDir;
  ui::TScriptedMessageSink FMessages;
  ui::TMessageSinkScope FScope{FMessages};
};

// A minimal annual book: the texts "Ligne 1" to "Ligne 3" in column 1, and the name comptes_end
// bound to Sheet1!$C$4. The export tests use it as their only source.
std::shared_ptr<sheet::TBook> Annual() {
  auto book = std::make_shared<sheet::TBook>();
  for (int r = 1; r <= 3; ++r) book->SetText(r, 1, QStringLiteral("Ligne %1").arg(r));
  book->DefineName(QStringLiteral("comptes_end"), QStringLiteral("Sheet1!$C$4"));
  return book;
}

TEST_F(ExportForms, ExportChecksTheBoxesAndWritesTheFile) {
  // Only the history module is on, so the check boxes of the other modules start disabled.
  shared::Modules().HistoryModule = true; // no forecast, treasury or valuation module
  shared::WriteIniBool(QStringLiteral("ExportExcel"), QStringLiteral("ckTres"), true);
  TExportExcel dialog;
  EXPECT_FALSE(dialog.ckTres->isEnabled());
  // The ini says true for ckTres, but a box whose module is off is shown unchecked whatever was
  // stored.
  EXPECT_FALSE(dialog.ckTres->isChecked()); // remembered, but its module is off
  EXPECT_FALSE(dialog.Button2->isEnabled());
  // Tag is a bitmask of the checked parts. "Tous" ticks only the enabled boxes, giving epHistory |
  // epAnnual and leaving ckTres out.
  QTest::mouseClick(dialog.Button4, Qt::LeftButton); // "Tous": the enabled boxes
  EXPECT_EQ(dialog.Tag, epHistory | epAnnual);
  EXPECT_FALSE(dialog.Button2->isEnabled()); // no file name yet
  // Button5 clears every box, so Tag drops to 0. Clicking ckAnnuels alone then gives epAnnual.
  QTest::mouseClick(dialog.Button5, Qt::LeftButton);
  EXPECT_EQ(dialog.Tag, 0);
  QTest::mouseClick(dialog.ckAnnuels, Qt::LeftButton);
  EXPECT_EQ(dialog.Tag, epAnnual);

  // An existing file: its sheets are offered; an unreadable one says so.
  const QString existing = FDir.filePath("classeur.xlsx");
  sheet::TBook old;
  // Inserts a second sheet and names it Budget. The first keeps the default name Sheet1, as the
  // check on the written file shows.
  old.InsertSheets(2, 1);
  old.SetSheetName(2, QStringLiteral("Budget"));
  old.Write(existing, sheet::TBookFileType::Xlsx);
  dialog.Edit1->setFocus();
  // Typing the full path makes the dialog read the file: its two sheets fill ComboBox1, and
  // RadioButton2 and Button2 become enabled.
  QTest::keyClicks(dialog.Edit1, existing);
  EXPECT_TRUE(dialog.RadioButton2->isEnabled());
  EXPECT_EQ(dialog.ComboBox1->count(), 2);
  EXPECT_TRUE(dialog.Button2->isEnabled());
  // The content "faux" is not a workbook. Reading it must raise a message that names the file and
  // must disable RadioButton2.
  WriteFile(FDir.filePath("faux.xlsx"), "faux");
  dialog.Edit1->clear();
  QTest::keyClicks(dialog.Edit1, FDir.filePath("faux.xlsx"));
  ASSERT_FALSE(FMessages.Requests.empty());
  EXPECT_EQ(FMessages.Requests.back().text, TExportExcel::UnreadableFileText(FDir.filePath("faux.xlsx"))); // names the file
  EXPECT_FALSE(dialog.RadioButton2->isEnabled());
  dialog.Edit1->clear();
  QTest::keyClicks(dialog.Edit1, existing);
  // RadioButton2 with index 1 (Budget) chosen: the exported sheet lands between Sheet1 and Budget,
  // which gives the three names checked below.
  dialog.RadioButton2->setChecked(true);
  dialog.ComboBox1->setCurrentIndex(1);

  QString opened;
  // Stands in for the desktop opener, so nothing is launched; it records the path it was given and
  // reports success.
  dialog.OpenFile = [&](const QString& f) {
    opened = f;
    return true;
  };
  dialog.Sources = [] {
    TExportSources s;
    s.Annual = Annual();
    return s;
  };
  // Cleared so that the empty check below sees only what the export itself raised.
  FMessages.Requests.clear();
  QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  EXPECT_EQ(opened, existing);
  EXPECT_TRUE(FMessages.Requests.empty()); // the file opens, no box before it
  EXPECT_EQ(SheetNamesOfFile(existing), (QStringList{"Sheet1", "Comptes annuels", "Budget"}));
  // The dialog remembers its choices in the ExportExcel ini section, under the widgets' names.
  EXPECT_TRUE(shared::ReadIniBool(QStringLiteral("ExportExcel"), QStringLiteral("ckAnnuels"), false));
  EXPECT_EQ(shared::ReadIniString(QStringLiteral("ExportExcel"), QStringLiteral("Edit1"), QString()), existing);
}

// The export opens the written file at once with the desktop's opener; when no program takes it,
// the three lines give the opener's number, then the file's folder opens.
TEST_F(ExportForms, ExportOpensTheFileAndTellsWhyNot) {
  // A fake xdg-open placed first on PATH. It appends its argument to opened.log and exits with the
  // number read from the file code, so each case controls the opener's exit status.
  const QString bin = FDir.filePath("bin");
  QDir().mkpath(bin);
  const QString log = FDir.filePath("opened.log"), code = FDir.filePath("code");
  WriteFile(bin + "/xdg-open", QStringLiteral("#!/bin/sh\necho \"$1\" >> '%1'\nexit $(cat '%2')\n").arg(log, code).toUtf8());
  QFile::setPermissions(bin + "/xdg-open", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
  struct TPath {
    QByteArray Was = qgetenv("PATH");
    ~TPath() { qputenv("PATH", Was); }
  } path;
  qputenv("PATH", bin.toLocal8Bit() + ":" + path.Was);
  // Code 0 must raise no message. Codes 3 and 2 each have their own wording, and the code number
  // appears in the text.
  const struct {
    int Code;
    const char* Text; // empty: no message
  } cases[] = {
      {0, ""},
      {3, "Le fichier Excel n'a pas pu être ouvert automatiquement,\r\nsans doute du fait d'une association de fichier incorrecte avec Excel "
          "(erreur 3).\r\nVous pourrez cependant l'ouvrir dans la fenêtre suivante..."},
      {2, "Le fichier Excel n'a pas pu être ouvert automatiquement,\r\nsans doute du fait d'un problème système (erreur 2).\r\n"
          "Vous pourrez cependant l'ouvrir dans la fenêtre suivante..."},
  };
  const QString target = FDir.filePath("export.xlsx");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // The exit code is written before each dialog, because the script reads it at every run.
    WriteFile(code, QByteArray::number(c.Code));
    // Removing the log makes each case count only its own lines.
    QFile::remove(log);
    FMessages.Requests.clear();
    TExportExcel dialog;
    dialog.Sources = [] {
      TExportSources s;
      s.Annual = Annual();
      return s;
    };
    dialog.Edit1->setText(target);
    // ckAnnuels is remembered after the first export, so clicking it again unconditionally would
    // untick it.
    if (!dialog.ckAnnuels->isChecked()) dialog.ckAnnuels->click(); // remembered after the first export
    ASSERT_TRUE(dialog.Button2->isEnabled());
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    // The opener reports when it ends: wait for what it leaves (bounded, not timed).
    const int lines = c.Code == 0 ? 1 : 2; // the file, then its folder
    // At most 600 × 50 ms = 30 s. The loop stops once the log holds the expected lines and, for a
    // failing code, once the message has arrived.
    for (int i = 0; i < 600; ++i) {
      QTest::qWait(50);
      QFile f(log);
      if (f.open(QIODevice::ReadOnly) && f.readAll().count('\n') >= lines && (c.Code == 0 || !FMessages.Requests.empty())) break;
    }
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList opened = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.front(), target);
    if (c.Code == 0) {
      EXPECT_TRUE(FMessages.Requests.empty());
      EXPECT_EQ(opened.size(), 1);
      continue;
    }
    ASSERT_EQ(FMessages.Requests.size(), 1u);
    EXPECT_EQ(FMessages.Requests.front().text.toStdString(), std::string(c.Text));
    ASSERT_EQ(opened.size(), 2);
    // The second call gets the file's folder, here FDir.path(), because target sits directly in
    // FDir.
    EXPECT_EQ(opened[1], FDir.path());
  }
}

// The workbook proposed follows the dossier shown: the one last written when it was for this
// dossier, else a file named after this dossier in the same folder (never another client's file).
TEST_F(ExportForms, ProposedFileFollowsTheDossierShown) {
  // Traced: a remembered Vellorin export with Orvanne shown gives /exports/Orvanne.xlsx, the same
  // folder with the shown dossier's name. With no dossier, or nothing remembered, the result is
  // empty. With For empty and Name empty, the name still comes out as Orvanne.
  const struct {
    const char *Remembered, *For, *Dossier, *Name, *Proposed;
  } cases[] = {
      {"/exports/Vellorin.xlsx", "/dossiers/Vellorin.zt7", "/dossiers/Vellorin.zt7", "Vellorin", "/exports/Vellorin.xlsx"},
      {"/exports/Vellorin.xlsx", "/dossiers/Vellorin.zt7", "/dossiers/Orvanne.zt7", "Orvanne", "/exports/Orvanne.xlsx"},
      {"/exports/Vellorin.xlsx", "", "/dossiers/Orvanne.zt7", "", "/exports/Orvanne.xlsx"},
      {"/exports/Vellorin.xlsx", "/dossiers/Vellorin.zt7", "", "", ""},
      {"", "/dossiers/Vellorin.zt7", "/dossiers/Orvanne.zt7", "Orvanne", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TExportExcel::ProposedFile(c.Remembered, c.For, c.Dossier, c.Name).toStdString(), std::string(c.Proposed)) << c.Dossier;

  // Driven: an export for one dossier, the dialog opened on another.
  dossier::DossierState().CurrentDossierFile = FDir.filePath("Vellorin.zt7");
  dossier::DossierState().Name = QStringLiteral("Vellorin");
  const QString first = FDir.filePath("Vellorin.xlsx");
  {
    // Scoped so the dialog is destroyed, and its choices stored, before fresh dialogs are built
    // below.
    TExportExcel dialog;
    dialog.Sources = [] {
      TExportSources s;
      s.Annual = Annual();
      return s;
    };
    dialog.OpenFile = [](const QString&) { return true; };
    dialog.Edit1->setText(first);
    if (!dialog.ckAnnuels->isChecked()) dialog.ckAnnuels->click();
    QTest::mouseClick(dialog.Button2, Qt::LeftButton);
  }
  ASSERT_TRUE(QFileInfo::exists(first));
  EXPECT_EQ(TExportExcel().Edit1->text(), first);
  dossier::DossierState().CurrentDossierFile = FDir.filePath("Orvanne.zt7");
  dossier::DossierState().Name = QStringLiteral("Orvanne");
  // The remembered export belongs to Vellorin, so with Orvanne shown the proposal becomes
  // Orvanne.xlsx in the same folder.
  EXPECT_EQ(TExportExcel().Edit1->text(), FDir.filePath("Orvanne.xlsx"));
  dossier::DossierState().CurrentDossierFile.clear();
  dossier::DossierState().Name.clear();
}

TEST_F(ExportForms, TheFolderLockFixesTheFileName) {
  // With RestrictPath on, the file name is fixed to RootPath, read-only, and the browse button is
  // hidden.
  shared::WriteIniBool(QStringLiteral("ConfigVostrel"), QStringLiteral("RestrictPath"), true);
  shared::WriteIniString(QStringLiteral("ConfigVostrel"), QStringLiteral("RootPath"), FDir.filePath("partage/export"));
  TExportExcel dialog;
  EXPECT_EQ(dialog.Edit1->text(), FDir.filePath("partage/export"));
  EXPECT_TRUE(dialog.Edit1->isReadOnly());
  EXPECT_TRUE(dialog.Button1->isHidden());
}

TEST_F(ExportForms, WorkbookCopiesGoToTheChosenFolder) {
  shared::Books()[shared::biAnnual] = Annual();
  TfrmEnregistrerZTW dialog;
  // Replaces the folder prompt so the browse button returns FDir without showing a dialog.
  dialog.AskFolder = [this](const QString&) { return FDir.path(); };
  QTest::mouseClick(dialog.btParcourir, Qt::LeftButton);
  QTest::mouseClick(dialog.btOk, Qt::LeftButton);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(QFile::exists(FDir.filePath("annuel.ztw.xlsx")));
  // Books() is global; the annual book is released so other tests start without it.
  shared::Books()[shared::biAnnual] = nullptr;
}

TEST_F(ExportForms, MailDialogListsDossiersAndFillsFromTheLog) {
  const QString folder = FDir.filePath("dossiers");
  QDir().mkpath(folder);
  // Only Un.zt7 and Deux.ZTF are listed, in name order. The extension match ignores case, and
  // notes.txt and Trois.zt7.bak are left out.
  for (const char* f : {"Un.zt7", "Deux.ZTF", "notes.txt", "Trois.zt7.bak"}) WriteFile(folder + "/" + f, "<zelvane/>");
  int infos = 0;
  TSendByEmail dialog;
  dialog.ShowInfos = [&] { ++infos; };
  dialog.show();
  QTest::qWait(20);
  // ShowInfos runs once on show because no mail server is set yet.
  EXPECT_EQ(infos, 1); // no server yet
  ASSERT_TRUE(dialog.GoToFolder(folder));
  auto treeFolder = [&] { return static_cast<QFileSystemModel*>(dialog.StShellTreeView1->model())->filePath(dialog.StShellTreeView1->currentIndex()); };
  // The file system model loads asynchronously, so the test waits up to 5 s for the tree's current
  // folder instead of reading it at once.
  EXPECT_TRUE(QTest::qWaitFor([&] { return treeFolder() == folder; }, 5000)) << treeFolder().toStdString();
  QStringList listed;
  for (int i = 0; i < dialog.ListeDossiers->topLevelItemCount(); ++i) listed << dialog.ListeDossiers->topLevelItem(i)->text(0);
  EXPECT_EQ(listed, (QStringList{"Deux.ZTF", "Un.zt7"}));

  // Send stays disabled until the recipient, sender and SMTP server are filled. Clearing the port,
  // which starts with a value, disables it again.
  EXPECT_FALSE(dialog.Button1->isEnabled());
  ASSERT_TRUE(dialog.SelectDossier(QStringLiteral("Un.zt7")));
  EXPECT_EQ(dialog.ebSujet->text(), QStringLiteral("Dossier ZELVANE 7 : Un.zt7"));
  QTest::keyClicks(dialog.cbDestinataire->lineEdit(), QStringLiteral("a@b.example"));
  QTest::keyClicks(dialog.ebExpediteur, QStringLiteral("moi@c.example"));
  QTest::keyClicks(dialog.ebSMTP, QStringLiteral("127.0.0.1"));
  EXPECT_TRUE(dialog.Button1->isEnabled());
  dialog.ebPort->clear();
  EXPECT_FALSE(dialog.Button1->isEnabled());

  TMailLogLine line{QDateTime::currentDateTime(), QStringLiteral("x@y.example"), QStringLiteral("z@y.example"), QStringLiteral("Deux.ZTF"),
                    folder + "/", QStringLiteral("Objet repris"), QStringLiteral("ligne 1\nligne 2"), QString()};
  // The log form is built over this single line. Its RowClicked handler hands the clicked line to
  // the mail dialog.
  TFormLog log({line}, &dialog);
  log.RowClicked = [&](const TMailLogLine& l) { dialog.FillFromLog(l); };
  log.show();
  // Gives the view time to lay out, so visualItemRect returns the row's real place.
  QTest::qWait(10);
  const QRect row = log.OvcReportView1->visualItemRect(log.OvcReportView1->topLevelItem(0));
  QTest::mouseClick(log.OvcReportView1->viewport(), Qt::LeftButton, {}, row.center());
  EXPECT_EQ(dialog.SelectedDossier(), folder + "/Deux.ZTF");
  EXPECT_EQ(dialog.ebSujet->text(), QStringLiteral("Objet repris"));
  EXPECT_EQ(dialog.Memo1->toPlainText(), QStringLiteral("ligne 1\nligne 2"));
  EXPECT_EQ(dialog.ComboBox1->currentText(), QStringLiteral("z@y.example"));
  FMessages.Requests.clear();
  // A vanished folder and then a vanished dossier each raise exactly one message, in that order.
  line.Folder = FDir.filePath("parti/");
  dialog.FillFromLog(line);
  line.Folder = folder + "/";
  line.Dossier = QStringLiteral("Absent.zt7");
  dialog.FillFromLog(line);
  ASSERT_EQ(FMessages.Requests.size(), 2u);
  EXPECT_EQ(FMessages.Requests[0].text, QStringLiteral("Le répertoire \"%1\" n'existe plus").arg(FDir.filePath("parti/")));
  EXPECT_EQ(FMessages.Requests[1].text, QStringLiteral("Le dossier \"Absent.zt7\" n'existe plus"));
}

// "Historique des envois": a sending the server refused reads as not sent, in red with its
// answer, beside a sent one in the usual colours.
TEST_F(ExportForms, MailHistoryMarksARefusedSending) {
  TMailLogLine sent{QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)), QStringLiteral("a@b.example"), QStringLiteral(" "), QStringLiteral("Un.zt7"),
                    QStringLiteral("/d/"), QStringLiteral("Objet"), QStringLiteral("Texte"), QStringLiteral("Dossier.ztz")};
  // The copy differs from the sent line only in its Answer.
  TMailLogLine refused = sent;
  refused.Answer = QStringLiteral("550 boîte inconnue");
  TFormLog log({sent, refused});
  // A fixed width and processEvents make the rows painted and wide enough before their pixels are
  // grabbed.
  log.resize(900, 200);
  log.show();
  QApplication::processEvents();
  QTreeWidget* view = log.OvcReportView1;
  // Counts the strongly red pixels (red above 160, green and blue below 90) in a grab of one row's
  // rectangle.
  const auto redPixels = [&](int row) {
    const QRect rect = view->visualItemRect(view->topLevelItem(row));
    const QImage shot = view->viewport()->grab(rect).toImage();
    int red = 0;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x) {
        const QColor c = shot.pixelColor(x, y);
        red += c.red() > 160 && c.green() < 90 && c.blue() < 90;
      }
    return red;
  };
  EXPECT_EQ(redPixels(0), 0) << "the sent row";
  // More than 20 leaves room for antialiased text while still telling red text from none.
  EXPECT_GT(redPixels(1), 20) << "the refused row";
  EXPECT_TRUE(view->topLevelItem(0)->icon(0).isNull());
  EXPECT_FALSE(view->topLevelItem(1)->icon(0).isNull());
  EXPECT_EQ(view->topLevelItem(1)->toolTip(1), QStringLiteral("Le dossier n'a pas pu être envoyé, code erreur = 550 boîte inconnue"));
  EXPECT_TRUE(view->topLevelItem(0)->toolTip(1).isEmpty());
}

// A click on a check box's mark (its label may be narrower than the box).
void Tick(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2)); }

TEST_F(ExportForms, GraphPrintDialogPrintsTheCheckedGraphs) {
  // The charts are owned by the unique_ptr vector; list holds the raw pointers given to the
  // dialog.
  std::vector<std::unique_ptr<chart::TChart>> charts;
  std::vector<chart::TChart*> list;
  for (const char* t : {"Bilan", "Marges", "Trésorerie", "Ratios"}) {
    charts.push_back(std::make_unique<chart::TChart>());
    charts.back()->DataGrid().SetSize(1, 1, 2, 1);
    charts.back()->DataGrid().SetData(1, 1, 5);
    charts.back()->DataGrid().SetData(2, 1, 8);
    // The window title becomes each entry's name in the list.
    charts.back()->setWindowTitle(QString::fromUtf8(t));
    list.push_back(charts.back().get());
  }
  TGraphPrint dialog;
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::FramelessWindowHint)) << "a borderless form";
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  std::vector<TGraphPrintEntry> entries;
  for (chart::TChart* c : list) entries.push_back({c->windowTitle(), c, {}});
  dialog.SetEntries(entries);
  dialog.show();
  // Waiting for exposure lets the clicks reach a mapped window.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  EXPECT_FALSE(dialog.btImprimer->isEnabled()); // nothing checked
  Tick(dialog.CheckBox1);
  EXPECT_TRUE(dialog.btImprimer->isEnabled());
  QListWidgetItem* first = dialog.CheckListBox1->item(0);
  EXPECT_TRUE(dialog.CheckBox1->isChecked());
  // Unchecking one item leaves 3 graphs in the job and unticks "Tous", which is ticked only when
  // every graph is.
  first->setCheckState(Qt::Unchecked);
  EXPECT_EQ(dialog.Job().Entries.size(), 3u);
  EXPECT_FALSE(dialog.CheckBox1->isChecked()) << "ticked only when every graph is";
  Tick(dialog.CheckBox1); // every one again
  EXPECT_EQ(dialog.Job().Entries.size(), 4u);
  Tick(dialog.CheckBox1); // "&Tous" off: none
  EXPECT_FALSE(dialog.btImprimer->isEnabled());
  Tick(dialog.CheckBox1);
  Tick(dialog.ckMosaique);

  const QString pdf = FDir.filePath("graphes.pdf");
  int asked = 0;
  // The first call returns false, as a cancelled print: no PDF is written, yet the dialog still
  // hides. The second call prints to pdf.
  dialog.AskPrinter = [&](QPrinter& printer) {
    ++asked;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return asked > 1; // the first time: cancelled
  };
  QTest::mouseClick(dialog.btImprimer, Qt::LeftButton);
  EXPECT_FALSE(QFile::exists(pdf));
  EXPECT_FALSE(dialog.isVisible());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  QTest::mouseClick(dialog.btImprimer, Qt::LeftButton);
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  // When pdfinfo cannot start or does not finish in time, waitForFinished returns false and the
  // page count is not checked.
  if (info.waitForFinished(30000)) {
    const QString out = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << out.toStdString(); // four graphs, one page
  }
}

} // namespace
} // namespace zelvane::reports::forms
