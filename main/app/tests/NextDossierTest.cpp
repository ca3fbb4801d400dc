// One dossier after another in the running program: what the second's client receives (its Excel
// workbook read by openpyxl, its printed pages read by pdftotext, its report) is what it receives
// when it is the first dossier of the run, and holds nothing of the dossier opened before it.
#include "main/dossier/NewDossier.h"
#include "main/dossier/forms/DossierFileServices.h"
#include "main/app/tests/ProgramRun.h"
#include "main/imports/forms/Korva16Dlg.h"
#include "main/output/print/forms/ImprimerDlg.h"
#include "main/output/print/tests/ImportedDossiers.h"
#include "main/output/reports/forms/ExportExcel.h"
#include "main/output/reports/forms/FrmReport.h"
#include "main/output/reports/forms/ReportInstall.h"
#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/Outputs.h"
#include "main/shell/Zelvane.h"
#include "main/shell/document/MDIChildForm.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/window/ZelvaneHistPrev.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace zelvane;
using namespace zelvane::dossier;
using zelvane::dossier::test::Settle;

namespace {

const QString kNormalExample = QDir(test::kExampleFolder).filePath(test::kExample);

// Every filled cell of every sheet, hidden rows and columns included: "sheet!A1=value".
const char* const kCells = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1], data_only=True)
for ws in wb.worksheets:
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None and c.value != "":
                print(f"{ws.title}!{c.coordinate}={c.value!r}")
)";

QStringList Output(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(120000) || p.exitCode() != 0) return {QStringLiteral("ERROR ") + QString::fromUtf8(p.readAllStandardError())};
  return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// What the client of the open dossier receives.
struct TReceived {
  QStringList Workbook; // the cells of the Excel export
  QString Pages;        // the text of every printed element
  QString Report;       // the report written for it
};

class NextDossier : public test::ProgramLifecycle {
protected:
  void TearDown() override {
    Settle();
    ProgramLifecycle::TearDown();
  }
  bool Start() {
    DossierState() = TDossierState{};
    app::InitDossierContext();
    FMain = std::make_unique<app::TZelvaneHistPrev>();
    FForms = InstallDossierFiles();
    reports::forms::InstallReport();
    imports::forms::InstallImportCommands();
    FMain->resize(1366, 740);
    FMain->show();
    return QTest::qWaitForWindowExposed(FMain.get()) && test::WaitForStartUp();
  }
  bool Open(const QString& dossier) {
    if (!DossierServices().OpenDossier(dossier, true)) return false;
    Settle();
    return true;
  }
  // A new dossier without a forecast, made as the wizard makes it in `folder`, into which the
  // returns are imported one after the other by "Charger un dossier TDFC", each replacement
  // confirmed; the input advice a new dossier shows is closed as a user closes it.
  bool NewDossierFromReturns(const QString& folder, const QString& company, const QStringList& returns) {
    TNewDossierChoices c;
    c.History = true;
    c.Forecast = false;
    c.Directory = folder;
    c.Name = company;
    QDir().mkpath(folder);
    QTimer advice;
    QObject::connect(&advice, &QTimer::timeout, [] {
      if (QWidget* w = QApplication::activeModalWidget(); w && w->objectName() == QLatin1String("ConseilSaisieDlg")) w->close();
    });
    advice.start(50);
    app::Zelvane().SetModified(false);
    if (!CreateNewDossier(c)) return false;
    Settle();
    for (const QString& file : returns) {
      bool driven = false;
      QTimer drive;
      QObject::connect(&drive, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<imports::forms::TKorva16Dlg*>(QApplication::activeModalWidget());
        if (!dialog || driven) return;
        dialog->SelectFolder(QFileInfo(file).absolutePath());
        if (dialog->lwFichiers->model()->rowCount(dialog->lwFichiers->rootIndex()) == 0) return;
        driven = true;
        dialog->SelectFile(file);
        if (dialog->Button1->isEnabled()) dialog->Button1->click();
        if (dialog->isVisible()) dialog->reject();
      });
      drive.start(20);
      FSink.Answer(ui::mrOk);
      FMain->Command(QStringLiteral("ChargerundossierTDFC1"))->trigger();
      Settle();
      if (!driven) return false;
    }
    return true;
  }
  // The open dossier exported (every table), printed (every element, with the covers) and
  // reported, as its client receives them; `name` names the files.
  TReceived Received(const QString& name) {
    TReceived r;
    const QString xlsx = FDir.filePath(name + QStringLiteral(".xlsx"));
    {
      reports::forms::TExportExcel dialog(FMain.get());
      dialog.OpenFile = [](const QString&) { return true; };
      QTest::mouseClick(dialog.Button4, Qt::LeftButton); // "Tous"
      dialog.Edit1->clear();
      QTest::keyClicks(dialog.Edit1, xlsx);
      QTest::mouseClick(dialog.Button2, Qt::LeftButton);
    }
    r.Workbook = Output(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromLatin1(kCells), xlsx});
    const QString pdf = FDir.filePath(name + QStringLiteral(".pdf"));
    {
      print::forms::TImprimerDlg dialog(FMain.get());
      dialog.show();
      dialog.btTous->click();
      if (!dialog.ckPagesGarde->isChecked()) dialog.ckPagesGarde->click();
      dialog.AskPdfFile = [&](const QString&) { return pdf; };
      dialog.OpenPdf = [](const QString&) { return 0; }; // no program of the desktop answers into a later test
      dialog.btPdf->click();
      Settle();
    }
    r.Pages = Output(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}).join(u'\n');
    QWidget* page = FMain->PageControl1()->findChild<QWidget*>(QStringLiteral("tsRapport"));
    app::Outputs().ShowReport(page);
    if (reports::forms::TFrmReport* report = reports::forms::ReportWindow(); report && report->GenerateAll())
      r.Report = report->Document().Text();
    Settle();
    return r;
  }
};

// The lines of `after` that `alone` lacks, at most a few: what came from elsewhere.
std::string Added(const QStringList& alone, const QStringList& after) {
  QStringList added;
  for (const QString& line : after)
    if (!alone.contains(line) && added.size() < 12) added << line;
  return added.join(u'\n').toStdString();
}

// A dossier imported from a client's two-year return (no forecast), the same returns imported into
// a new dossier of history alone, and the normal example (a forecast, a valuation), each made or
// opened after another: the second receives what it receives as the first of the run, and neither
// the name nor the forecast of the dossier before it.
TEST_F(NextDossier, ReceivesNothingOfTheDossierBefore) {
  if (!QFileInfo::exists(kNormalExample)) GTEST_SKIP() << "no example dossier built";
  if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0)
    GTEST_SKIP() << "openpyxl absent";
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  const std::vector<print::test::TImported> imported = print::test::ImportedDossiers(test::kProgramDir, FDir.path());
  ASSERT_FALSE(imported.empty());
  const print::test::TImported& client = imported.front();
  ASSERT_FALSE(client.File.isEmpty());
  ASSERT_EQ(client.Years, 2);
  // Its two returns, as the import tests' writer made them.
  const QStringList returns{FDir.filePath(QStringLiteral("liasse-1.edi")), FDir.filePath(QStringLiteral("liasse-2.edi"))};
  const QString example = FDir.filePath(QStringLiteral("Vellorin.zt7"));
  ASSERT_TRUE(QFile::copy(kNormalExample, example));
  QFile::setPermissions(example, QFile::ReadOwner | QFile::WriteOwner);
  int made = 0;
  const auto open = [this](const QString& file) { return [this, file] { return Open(file); }; };
  const auto fromReturns = [&] { return NewDossierFromReturns(FDir.filePath(QStringLiteral("nouveau%1").arg(++made)), client.Company, returns); };
  const struct {
    const char* Name;
    std::function<bool()> First, Second;
    QString FirstName;
  } cases[] = {{"client42 after the example", open(example), open(client.File), QStringLiteral("VELLORIN")},
               {"returns into a new dossier after the example", open(example), fromReturns, QStringLiteral("VELLORIN")},
               {"the example after client42", open(client.File), open(example), client.Company}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(c.Second());
    const TReceived alone = Received(QStringLiteral("alone"));
    ASSERT_GT(alone.Workbook.size(), 100) << alone.Workbook.join(u'\n').left(400).toStdString();
    ASSERT_FALSE(alone.Pages.isEmpty());
    ASSERT_TRUE(c.First());
    const TReceived first = Received(QStringLiteral("first"));
    ASSERT_TRUE(first.Pages.contains(c.FirstName, Qt::CaseInsensitive)) << "the first dossier's own pages name it";
    ASSERT_TRUE(c.Second());
    const TReceived after = Received(QStringLiteral("after"));
    EXPECT_EQ(Added(alone.Workbook, after.Workbook), "") << "cells that came with the first dossier";
    EXPECT_EQ(after.Workbook.size(), alone.Workbook.size());
    EXPECT_FALSE(after.Pages.contains(c.FirstName, Qt::CaseInsensitive));
    EXPECT_EQ(Added(alone.Pages.split(u'\n'), after.Pages.split(u'\n')), "") << "printed lines that came with the first dossier";
    EXPECT_FALSE(after.Report.contains(c.FirstName, Qt::CaseInsensitive));
    EXPECT_EQ(after.Report, alone.Report);
    // The first's forecast book went with it where the second has none.
    EXPECT_EQ(app::DossierWorkspace()->FindBook(QStringLiteral("decis.ztw")) != nullptr, shared::Modules().ForecastModule);
    // The next case starts a run of its own.
    TearDown();
    SetUp();
  }
}

} // namespace
