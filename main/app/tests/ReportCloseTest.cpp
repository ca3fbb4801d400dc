// Text typed into the generated report in the running program: closing the program or the dossier
// asks whether to write it as RTF, drop it or stay; the RTF written holds what was typed.
#include "main/app/tests/ProgramRun.h"
#include "main/output/reports/forms/FrmReport.h"
#include "main/output/reports/forms/ReportInstall.h"
#include "main/shell/DossierServices.h"
#include "main/shell/DossierState.h"
#include "main/shell/Outputs.h"
#include "main/shell/Zelvane.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "shared/LanguageLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace zelvane;
using namespace zelvane::dossier;
using namespace zelvane::dossier::test;

namespace {

class ReportClose : public ProgramLifecycle {
protected:
  // The example open in the program, its report generated and two lines typed at its end, the
  // dossier saved by Ctrl+S.
  reports::forms::TFrmReport* TypedReport() {
    QFile::remove(FDir.filePath(QStringLiteral("Vellorin.zt7"))); // the copy of a case before
    const QString own = StartBesideTheExample();
    reports::forms::InstallReport();
    if (!DossierServices().OpenDossier(own, true)) return nullptr;
    Settle();
    QWidget* page = FMain->PageControl1()->findChild<QWidget*>(QStringLiteral("tsRapport"));
    FMain->PageControl1()->setCurrentWidget(page);
    app::Outputs().ShowReport(page);
    reports::forms::TFrmReport* report = reports::forms::ReportWindow();
    if (!report || !report->GenerateAll()) return nullptr;
    richtext::TRichTextEditor& editor = report->Editor();
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("Avis du conseil"));
    QTest::keyClick(&editor, Qt::Key_Return);
    QTest::keyClicks(&editor, QStringLiteral("Suite favorable"));
    Settle();
    FSink.Requests.clear();
    QTest::keyClick(FMain.get(), Qt::Key_S, Qt::ControlModifier);
    Settle();
    return report;
  }
  static QString Question() { return shared::LanguageText(9064, "?"); }
  int Asked() const {
    return int(std::count_if(FSink.Requests.begin(), FSink.Requests.end(), [](const auto& r) { return r.text == Question(); }));
  }
};

// Closing the program: "Oui" writes the RTF and closes, "Non" closes without a file, "Annuler"
// keeps the program open with the text; the dossier saved by Ctrl+S is not asked about.
TEST_F(ReportClose, ClosingTheProgramAsksAboutTheTypedText) {
  const struct {
    const char* Name;
    int Answer;
    bool Closes, Written;
  } cases[] = {{"Oui", ui::mrYes, true, true}, {"Non", ui::mrNo, true, false}, {"Annuler", ui::mrCancel, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    reports::forms::TFrmReport* report = TypedReport();
    ASSERT_NE(report, nullptr);
    ASSERT_TRUE(report->Document().Text().contains(QStringLiteral("Suite favorable")));
    EXPECT_FALSE(DossierState().Modified) << "Ctrl+S saved the dossier";
    const QString rtf = FDir.filePath(QStringLiteral("rapport-%1.rtf").arg(QString::fromLatin1(c.Name)));
    report->AskRtfFile = [rtf] { return rtf; };
    FSink.Requests.clear();
    FSink.Answer(ui::mrOk); // the exit confirmation
    FSink.Answer(c.Answer);
    if (c.Written) FSink.Answer(ui::mrOk); // the file written
    FMain->close();
    Settle();
    EXPECT_EQ(Asked(), 1) << Question().toStdString();
    EXPECT_EQ(!FMain->isVisible(), c.Closes);
    ASSERT_EQ(QFileInfo::exists(rtf), c.Written);
    if (c.Written) {
      QFile file(rtf);
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QByteArray bytes = file.readAll();
      EXPECT_TRUE(bytes.startsWith("{\\rtf"));
      EXPECT_TRUE(bytes.contains("Avis du conseil"));
      EXPECT_TRUE(bytes.contains("Suite favorable"));
    }
    if (!c.Closes) {
      EXPECT_TRUE(report->Document().Text().contains(QStringLiteral("Suite favorable")));
    }
    TearDown();
    SetUp();
  }
}

// Another dossier opened over the typed report: "Annuler" keeps the dossier and the text; once
// written, the next close asks nothing more about the report.
TEST_F(ReportClose, OpeningAnotherDossierAsksAboutTheTypedText) {
  reports::forms::TFrmReport* report = TypedReport();
  ASSERT_NE(report, nullptr);
  const QString name = app::Zelvane().DossierName;
  const QString other = FDir.filePath(QStringLiteral("Autre.zt7"));
  ASSERT_TRUE(QFile::copy(QDir(kExampleFolder).filePath(kExample), other));
  QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
  FSink.Requests.clear();
  FSink.Answer(ui::mrCancel);
  EXPECT_FALSE(DossierServices().OpenDossier(other, true));
  Settle();
  EXPECT_EQ(Asked(), 1);
  EXPECT_EQ(app::Zelvane().DossierName, name);
  EXPECT_TRUE(report->Document().Text().contains(QStringLiteral("Avis du conseil")));
  const QString rtf = FDir.filePath(QStringLiteral("avant-ouverture.rtf"));
  report->AskRtfFile = [rtf] { return rtf; };
  FSink.Requests.clear();
  FSink.Answer(ui::mrYes);
  FSink.Answer(ui::mrOk); // the file written
  EXPECT_TRUE(DossierServices().OpenDossier(other, true));
  Settle();
  EXPECT_EQ(Asked(), 1);
  QFile file(rtf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Avis du conseil"));
  FSink.Requests.clear();
  FSink.Answer(ui::mrOk); // the exit confirmation
  FSink.Answer(ui::mrNo);
  FMain->close();
  Settle();
  EXPECT_EQ(Asked(), 0);
}

} // namespace
