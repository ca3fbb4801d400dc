// Printing the note: the margin check before every print, and the pages the print dialog's
// choice gives.
#include "MainFormFixture.h"

#include "expert/app/DebugLogForm.h"
#include "platform/ini/IniFile.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/ui/Dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

namespace zelvane::expert::testing {
namespace {

class NotePrintTest : public MainFormTest {
protected:
  // "&Imprimer..." run once: the dialog confirmed (after `choose` had its say), the margin warning
  // answered OK and printing continued. The questions asked, in order.
  std::vector<ui::TMessageRequest> Imprime(const std::function<void(QPrintDialog&)>& choose = {}) {
    ui::TScriptedMessageSink sink;
    sink.Answer(ui::mrOk);
    sink.Answer(ui::mrYes);
    const ui::TMessageSinkScope scope(sink);
    FDialogSeen = false;
    QTimer::singleShot(0, [this, choose] {
      auto* d = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
      if (!d) return;
      FDialogSeen = true;
      FSelection = d->testOption(QAbstractPrintDialog::PrintSelection);
      if (choose) choose(*d);
      d->accept();
    });
    ActionShowing(QStringLiteral("&Imprimer..."))->trigger();
    return sink.Requests;
  }
  bool FDialogSeen = false, FSelection = false;
};

// A printer that cannot print the top 30 mm nor the bottom 30 mm of the page warns about both
// margins before each print, the first as the later ones.
TEST_F(NotePrintTest, TheMarginCheckWarnsBeforeEveryPrint) {
  Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  ASSERT_EQ(Notebook()->currentIndex(), 2);
  QPrinter& printer = FForm->Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(FUser.filePath(QStringLiteral("note.pdf")));
  printer.setPageSize(QPageSize(QPageSize::A4));
  ASSERT_TRUE(printer.setPageMargins(QMarginsF(20, 30, 20, 30), QPageLayout::Millimeter));
  for (int fois = 1; fois <= 2; ++fois) {
    QFile::remove(FUser.filePath(QStringLiteral("note.pdf")));
    const std::vector<ui::TMessageRequest> questions = Imprime();
    ASSERT_TRUE(FDialogSeen);
    ASSERT_EQ(questions.size(), 2u) << "print " << fois;
    EXPECT_EQ(questions[0].caption, QStringLiteral("Taille de marge incorrecte"));
    EXPECT_TRUE(questions[0].text.contains(QStringLiteral("Marge du haut trop petite"))) << questions[0].text.toStdString();
    EXPECT_TRUE(questions[0].text.contains(QStringLiteral("Marge du bas trop petite"))) << questions[0].text.toStdString();
    EXPECT_EQ(questions[1].text, QStringLiteral("Etes-vous sûr de vouloir continuer l'impression ?"));
    EXPECT_TRUE(QFile::exists(FUser.filePath(QStringLiteral("note.pdf")))) << "print " << fois;
  }
}

// The dialog offers the selection; chosen, only the page of the input position is printed.
TEST_F(NotePrintTest, TheSelectionPrintsThePageOfTheInputPosition) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty()) GTEST_SKIP() << "pdfinfo absent";
  Start<ScriptedNoteWindow>(false);
  Notebook()->setCurrentIndex(2);
  richtext::TRichTextDocument& tx = FForm->NoteEditor()->Document();
  ASSERT_GT(tx.CurrentPages(), 2);
  tx.SetSelStart(tx.PageStart(2) + 1);
  QPrinter& printer = FForm->Printer();
  printer.setOutputFormat(QPrinter::PdfFormat);
  const QString pdf = FUser.filePath(QStringLiteral("page.pdf"));
  printer.setOutputFileName(pdf);
  Imprime([](QPrintDialog& d) {
    // The dialog's own button, as a user would click it.
    for (QRadioButton* b : d.findChildren<QRadioButton*>())
      if (b->objectName() == QLatin1String("printSelection")) b->click();
    d.setPrintRange(QAbstractPrintDialog::Selection);
  });
  ASSERT_TRUE(FDialogSeen);
  EXPECT_TRUE(FSelection);
  QProcess info;
  info.start(QStringLiteral("pdfinfo"), {pdf});
  ASSERT_TRUE(info.waitForFinished(30000));
  EXPECT_TRUE(QString::fromUtf8(info.readAllStandardOutput()).contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))));
}

// In debug mode the note's text control reports its errors in the log, worded as the control's.
TEST_F(NotePrintTest, TextControlErrorsReachTheDebugLog) {
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), true);
  TfrmExpertMainform& form = Start(false);
  ini::TIniFile(Defs().FichierIni).WriteBool(QStringLiteral("Administrateur"), QStringLiteral("SiteMirtolan"), false);
  QAction* debug = nullptr;
  for (QAction* a : form.AdminMenu()->actions())
    if (a->text() == QStringLiteral("Mode débug ")) debug = a;
  ASSERT_NE(debug, nullptr);
  debug->trigger();
  try {
    form.NoteEditor()->Document().RichTextInsertPicture(FUser.filePath(QStringLiteral("absente.jpg")), -1, 100, 100);
  } catch (const std::exception&) {
  }
  auto* log = form.findChild<TDebugLogForm*>();
  ASSERT_NE(log, nullptr);
  EXPECT_TRUE(log->Text().contains(QStringLiteral("Erreur TextControl numéro : "))) << log->Text().toStdString();
  EXPECT_TRUE(log->Text().contains(QStringLiteral("absente.jpg")));
  log->hide();
}

} // namespace
} // namespace zelvane::expert::testing
