// The print dialog driven with keys and clicks, offscreen, over the example dossier.
#include "main/analysis/forms/AnalysisToolsInstall.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/output/print/forms/ImprimerDlg.h"
#include "main/output/print/forms/PrintPreviewForm.h"
#include "main/output/print/forms/ShellPrintHost.h"
#include "main/output/print/PdfOutput.h"
#include "main/output/print/PrintRun.h"
#include "main/shell/HelpPages.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/ZelvaneForm.h"
#include "PrintTestSupport.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/tests/LaptopScreen.h"
#include "shared/Books.h"
#include "shared/ZelvaneIni.h"

#include "shared/LanguageLibrary.h"
#include <QPrinterInfo>
#include <gtest/gtest.h>

#include <map>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QPushButton>
#include <QSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

using namespace zelvane;
using namespace zelvane::print;
using namespace zelvane::print::forms;

namespace {

class PrintForms : public ::testing::Test {
protected:
  // One 1366 x 768 screen, so that every window here is also checked at the size of a laptop.
  static void SetUpTestSuite() { ui::test::LaptopApplication(); }
  void SetUp() override {
    if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
    dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
    RememberedSelection().clear();
  }
  void TearDown() override { shared::ReleaseBooks(); }
  test::TConfigFolder Config;
  ui::TScriptedMessageSink Messages;
  ui::TMessageSinkScope Scope{Messages};
};

void Key(QWidget* w, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(w, &press);
}

void Type(QWidget* w, const QString& text) {
  for (QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &press);
  }
}

// The print dialog of these tests: the desktop's PDF program replaced by one that keeps what it is
// given and opens it (the system's 0), so that no program of the desktop answers into a later test.
class TDialog : public TImprimerDlg {
public:
  TDialog() {
    OpenPdf = [this](const QString& path) {
      Opened << path;
      return 0;
    };
  }
  QStringList Opened;
};

QCheckBox* Element(TImprimerDlg& dialog, int code) {
  for (size_t i = 0; i < dialog.Elements().Items().size(); ++i)
    if (!dialog.Elements().Items()[i].Button && TagCode(dialog.Elements().Items()[i].Tag) == code) return dialog.ElementBoxes[i];
  return nullptr;
}

} // namespace

TEST_F(PrintForms, TicksEnableButtonsAndAreRememberedOnClose) {
  {
    TDialog dialog;
    dialog.show();
    EXPECT_FALSE(dialog.btImprimer->isEnabled());
    QCheckBox* balance = Element(dialog, ecBalance);
    ASSERT_NE(balance, nullptr);
    balance->click();
    EXPECT_TRUE(dialog.btImprimer->isEnabled());
    EXPECT_EQ(dialog.WhatIsThisTag(MakeTag(ecBalance)), 1);
    dialog.btFermer->click();
  }
  TDialog again;
  EXPECT_EQ(again.WhatIsThisTag(MakeTag(ecBalance)), 1);
  EXPECT_EQ(again.WhatIsThisTag(MakeTag(ecIncome)), 2);
}

// Without a printer the title names none, with single spaces, in French and in German.
TEST_F(PrintForms, TitleWithoutAPrinterHasSingleSpaces) {
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a default printer is installed";
  const struct {
    int Language;
    const char* Title;
  } cases[] = {{1, "Imprimer sur : aucune imprimante par défaut sélectionnée"}, {3, "Drucken auf: kein Standarddrucker ausgewählt"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Language);
    ASSERT_TRUE(shared::LoadLanguageLibrary(c.Language));
    TDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle().toStdString(), c.Title);
  }
  shared::LoadLanguageLibrary(1);
}

TEST_F(PrintForms, MarginsCoupleAndPartToolsKeepOnePageField) {
  TDialog dialog;
  dialog.show();
  dialog.PageControl->setCurrentIndex(1);
  dialog.Margins[mgHeader]->setValue(30);
  EXPECT_EQ(dialog.Margins[mgTop]->value(), 35);
  dialog.Margins[mgTop]->setValue(12);
  EXPECT_EQ(dialog.Margins[mgHeader]->value(), 7);
  // Page number on the footer right, then on the header left: only the last keeps it.
  dialog.Parts[ptFooterRight]->setFocus();
  QApplication::processEvents();
  dialog.tbPage->click();
  dialog.Parts[ptHeaderLeft]->setFocus();
  QApplication::processEvents();
  dialog.tbPage->click();
  const TPrintOptions o = dialog.ReadOptions();
  EXPECT_EQ(o.Parts[ptHeaderLeft].Style & PartStyle::PageNumber, PartStyle::PageNumber);
  EXPECT_EQ(o.Parts[ptFooterRight].Style & PartStyle::PageNumber, 0);
  EXPECT_TRUE(dialog.Parts[ptHeaderLeft]->isReadOnly());
  // Bold size 12 on the footer centre (the left one holds the print date by default) with an ampersand.
  dialog.Parts[ptFooterCentre]->setFocus();
  QApplication::processEvents();
  Type(dialog.Parts[ptFooterCentre], "Cabinet Morvane & associés");
  dialog.tbStyles[0]->click();
  dialog.udTaille->setValue(12);
  const TPrintOptions p = dialog.ReadOptions();
  EXPECT_EQ(p.Parts[ptFooterCentre].Text, "Cabinet Morvane & associés");
  EXPECT_EQ(p.Parts[ptFooterCentre].Style, PartStyle::WithSize(PartStyle::Bold, 12));
  // Landscape with covers enables "including the covers".
  dialog.ckPagesGarde->click();
  dialog.rbPaysage->setChecked(true);
  EXPECT_TRUE(dialog.cbPagesgardes->isEnabled());
  dialog.rbPortrait->setChecked(true);
  EXPECT_FALSE(dialog.cbPagesgardes->isEnabled());
}

// "&Sauf les pages avec 6 colonnes" is read: ticked with portrait, the balance sheets print in
// landscape; the title page carries the lines typed under "Page de titre", the chapter cover not.
TEST_F(PrintForms, SixColumnPagesAndTitleLinesOfTheDialogPrint) {
  QTemporaryDir out;
  TDialog dialog;
  dialog.show();
  dialog.CheckThem({ecBalance}, true);
  dialog.rbPaysage->click();
  EXPECT_FALSE(dialog.cb6ColPaysage->isEnabled());
  EXPECT_FALSE(dialog.ReadOptions().SixColumnsLandscape);
  dialog.rbPortrait->click();
  ASSERT_TRUE(dialog.cb6ColPaysage->isEnabled());
  EXPECT_TRUE(dialog.cb6ColPaysage->isChecked()) << "choosing portrait ticks it for a dossier of six columns";
  dialog.cb6ColPaysage->click();
  EXPECT_FALSE(dialog.ReadOptions().SixColumnsLandscape);
  dialog.cb6ColPaysage->click();
  EXPECT_TRUE(dialog.ReadOptions().SixColumnsLandscape);
  if (!dialog.ckPagesGarde->isChecked()) dialog.ckPagesGarde->click();
  if (auto* tabs = dialog.findChild<QTabWidget*>()) tabs->setCurrentIndex(1);
  dialog.ebLigne1->clear();
  dialog.ebLigne2->clear();
  Type(dialog.ebLigne1, QStringLiteral("Demande de financement"));
  Type(dialog.ebLigne2, QStringLiteral("Plan à trois ans"));
  dialog.AskPdfFile = [&](const QString&) { return out.filePath(QStringLiteral("bilans.pdf")); };
  dialog.btPdf->click();
  EXPECT_EQ(dialog.Opened, QStringList{out.filePath(QStringLiteral("bilans.pdf"))});
  const std::vector<test::TPdfPage> pages = test::ReadPdf(out.filePath(QStringLiteral("bilans.pdf")));
  ASSERT_GE(pages.size(), 3u);
  // The title page and the chapter cover upright, the balance sheets turned.
  for (size_t i = 0; i < pages.size(); ++i) EXPECT_EQ(pages[i].Width > pages[i].Height, i >= 2) << i;
  const QString title = pages[0].Text;
  EXPECT_TRUE(title.contains(QStringLiteral("Demande de financement"))) << title.toStdString();
  EXPECT_LT(title.indexOf(QStringLiteral("Demande de financement")), title.indexOf(QStringLiteral("Plan à trois ans")));
  EXPECT_FALSE(pages[1].Text.contains(QStringLiteral("Demande de financement")));
}

TEST_F(PrintForms, PdfButtonWritesTheFile) {
  QTemporaryDir out;
  TDialog dialog;
  dialog.show();
  dialog.CheckThem({ecBalance}, true);
  EXPECT_EQ(dialog.btPdf->text(), QStringLiteral("Imprimer un PDF"));
  QString proposed;
  dialog.AskPdfFile = [&](const QString& p) {
    proposed = p;
    return out.filePath("dossier.pdf");
  };
  // The desktop has no program for PDF files here (the system's 31).
  QStringList opened;
  dialog.OpenPdf = [&](const QString& path) {
    opened << path;
    return 31;
  };
  dialog.btPdf->click();
  EXPECT_TRUE(proposed.endsWith(".pdf"));
  EXPECT_TRUE(QFileInfo::exists(out.filePath("dossier.pdf")));
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Opened without a question; on failure the three lines with the system's number, then the folder.
  EXPECT_EQ(opened, QStringList({out.filePath("dossier.pdf"), QFileInfo(out.filePath("dossier.pdf")).absolutePath()}));
  ASSERT_EQ(Messages.Requests.size(), 1u);
  EXPECT_EQ(Messages.Requests[0].buttons, ui::mbOK);
  EXPECT_EQ(Messages.Requests[0].text, PdfNotOpenedText(31));
  // Cancelling the file choice keeps the dialog open and writes nothing.
  TDialog second;
  second.show();
  second.AskPdfFile = [](const QString&) { return QString(); };
  second.btPdf->click();
  EXPECT_TRUE(second.isVisible());
  EXPECT_TRUE(second.btPdf->isEnabled());
}

TEST_F(PrintForms, HistoryPreviewToTheLastPage) {
  TPrintPreviewForm form;
  form.PreviewHistory();
  ASSERT_GT(form.Pages().size(), 1);
  for (int i = 0; i < form.Pages().size() + 2; ++i) form.btNext->click();
  EXPECT_EQ(form.CurrentPage(), form.Pages().size());
  EXPECT_EQ(form.lbReference->text(), form.Pages().last());
  form.grab(); // paints the last page
  Key(&form, Qt::Key_Escape);
  EXPECT_FALSE(form.isVisible());
}

// The printer gets the whole run as one job: a printer that writes a PDF file holds every page.
TEST_F(PrintForms, PrinterRunIsOneJob) {
  QTemporaryDir out;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(out.filePath("imprimante.pdf"));
  struct THost : IPrintHost {
    void ShowError(const QString& m) override { Errors << m; }
    QStringList Errors;
  } host;
  TElementList list;
  list.Build(ListInputsOfDossier(false));
  list.CheckThem({ecIdentity, ecBalance}, true);
  TPrinterOutput output(printer, false, nullptr);
  TPrintRun run(host, LoadPrintOptions(), list, output);
  run.Run();
  EXPECT_TRUE(output.Finish().isEmpty());
  EXPECT_TRUE(host.Errors.isEmpty()) << host.Errors.join('\n').toStdString();
  QProcess info;
  info.start("pdfinfo", {out.filePath("imprimante.pdf")});
  ASSERT_TRUE(info.waitForFinished(30000));
  const QString text = QString::fromUtf8(info.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\b").arg(output.PageCount())))) << text.toStdString();
  EXPECT_GE(output.PageCount(), 2);
}

// A printer that cannot be opened prints nothing: "Imprimer" says so, naming it, and the dialog
// stays open to try again or change printer.
TEST_F(PrintForms, FailedPrinterIsToldAndKeepsTheDialog) {
  QTemporaryDir out;
  const QString target = out.filePath("absent/imprimante.pdf");
  TDialog dialog;
  dialog.show();
  dialog.CheckThem({ecBalance}, true);
  dialog.Printer().setOutputFormat(QPrinter::PdfFormat);
  dialog.Printer().setOutputFileName(target);
  QTest::mouseClick(dialog.btImprimer, Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(dialog.btPdf->isEnabled());
  EXPECT_FALSE(QFileInfo::exists(target));
  QStringList said;
  for (const ui::TMessageRequest& r : Messages.Requests) said << r.text;
  ASSERT_EQ(Messages.Requests.size(), 1u) << said.join(u'\n').toStdString();
  EXPECT_EQ(Messages.Requests[0].type, ui::TMsgDlgType::mtError);
  EXPECT_TRUE(said[0].contains(QDir::toNativeSeparators(target))) << said[0].toStdString();
  EXPECT_TRUE(said[0].contains(QStringLiteral("Rien n'a été imprimé"))) << said[0].toStdString();
}


// The dialog (each page, the developer's field tool shown) and the history preview fit a laptop
// screen; the header and footer tools show pictures, not letters.
TEST_F(PrintForms, FitALaptopScreenWithPicturedTools) {
  app::ShellFlags().DeveloperMode = true;
  {
    TDialog dialog;
    for (int tab = 0; tab < dialog.PageControl->count(); ++tab) {
      SCOPED_TRACE(tab);
      dialog.PageControl->setCurrentIndex(tab);
      EXPECT_EQ(ui::test::ShownOffScreen(&dialog).join(", ").toStdString(), "");
      if (const QByteArray shot = qgetenv("ZELVANE_PRINT_SHOTS"); !shot.isEmpty())
        dialog.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/imprimer-%1.png").arg(tab));
    }
    for (QToolButton* tool : {dialog.tbPage, dialog.tbTitre, dialog.tbChamp, dialog.tbDate, dialog.tbStyles[0], dialog.tbStyles[1], dialog.tbStyles[2], dialog.tbStyles[3]}) {
      SCOPED_TRACE(tool->objectName().toStdString());
      EXPECT_FALSE(tool->isHidden());
      EXPECT_FALSE(tool->icon().isNull());
      EXPECT_EQ(tool->toolButtonStyle(), Qt::ToolButtonIconOnly);
    }
    // Its help: the page of the print dialog, beside the program.
    static app::THelpRequest asked;
    app::SetHelpHandler([](const app::THelpRequest& r) { asked = r; });
    dialog.btAide()->click();
    app::SetHelpHandler(nullptr);
    const QString page = app::HelpPageOfContext(asked.context, asked.formClass);
    EXPECT_EQ(page, "impression.html");
    EXPECT_TRUE(QFileInfo(app::HelpPageFile(test::kProgramDir, page)).isFile());
    dialog.hide();
  }
  app::ShellFlags().DeveloperMode = false;
  TPrintPreviewForm form;
  form.PreviewHistory();
  EXPECT_EQ(ui::test::ShownOffScreen(&form).join(", ").toStdString(), "");
  const QRect frame = form.frameGeometry(), screen = form.screen()->availableGeometry();
  EXPECT_EQ(form.findChild<QScrollArea*>(), nullptr) << "the preview had to scroll";
  EXPECT_TRUE(screen.contains(frame)) << frame.width() << "x" << frame.height() << "+" << frame.x() << "+" << frame.y();
  if (const QByteArray shot = qgetenv("ZELVANE_PRINT_SHOTS"); !shot.isEmpty()) form.grab().save(QString::fromLocal8Bit(shot) + QStringLiteral("/apercu.png"));
  form.hide();
}

namespace {

// The dialog's "Imprimer un PDF" with every element and the covers ticked, by clicks.
void PrintFromDialog(const QString& file) {
  TDialog dialog;
  dialog.show();
  dialog.btTous->click();
  if (!dialog.ckPagesGarde->isChecked()) dialog.ckPagesGarde->click();
  dialog.AskPdfFile = [&](const QString&) { return file; };
  EXPECT_TRUE(dialog.ckPagesGarde->isChecked());
  dialog.btPdf->click();
}

// A dossier or chapter cover: the only pages that give the print date in their body.
bool IsCover(const test::TPdfPage& page) { return page.Text.contains(QStringLiteral("Imprimé le")); }

// The words of the page with this text drawn over a word with that one.
int Overlaps(const test::TPdfPage& page, const QString& one, const QString& other) {
  int n = 0;
  for (const test::TPdfPage::TWord& a : page.Words)
    for (const test::TPdfPage::TWord& b : page.Words)
      if (a.Text == one && b.Text == other && a.X1 < b.X2 && b.X1 < a.X2 && a.Y1 < b.Y2 && b.Y1 < a.Y2) ++n;
  return n;
}


// The number of covers up to the page: the pages of one chapter share it.
int ChapterOf(const std::vector<test::TPdfPage>& pages, int page) {
  int covers = 0;
  for (int i = 0; i <= page && i < int(pages.size()); ++i) covers += IsCover(pages[size_t(i)]) ? 1 : 0;
  return covers;
}

} // namespace

// One print run whichever road starts it: both examples printed whole with their covers from the
// dialog and with `zvdossier pdf` give the same pages, and every page is a page a client can read.
TEST_F(PrintForms, OneRunBothRoadsReadablePages) {
  analysis::forms::InstallAnalysisTools(); // as the program and the tool do at start
  Config.WriteIni("[user]\nsociete=Cabinet Morvane\n[Impression]\nRightBasStyle=32\n");
  QTemporaryDir out;
  for (const QString& example : {test::ExampleDossier(), test::SimplifiedExampleDossier()}) {
    SCOPED_TRACE(example.toStdString());
    const QString byTool = out.filePath("outil.pdf"), byDialog = out.filePath("dialogue.pdf");
    EXPECT_EQ(test::PrintWithTool(example, byTool), QString());
    dossier::LoadDossierForTool(example, test::kProgramDir);
    PrintFromDialog(byDialog);
    shared::ReleaseBooks();
    const std::vector<test::TPdfPage> tool = test::ReadPdf(byTool), dialog = test::ReadPdf(byDialog);
    ASSERT_GT(tool.size(), 10u);
    ASSERT_EQ(tool.size(), dialog.size());
    const std::vector<QStringList> undrawn = test::UndrawnWords(byTool, tool);
    for (const auto& [road, pages] : {std::pair{"outil", &tool}, std::pair{"dialogue", &dialog}}) {
      SCOPED_TRACE(road);
      const int count = int(pages->size());
      int covers = 0;
      // The largest text of each chapter's pages.
      std::map<int, double> sizes;
      for (int o = 0; o < count; ++o)
        if (!IsCover((*pages)[size_t(o)])) sizes[ChapterOf(*pages, o)] = std::max(sizes[ChapterOf(*pages, o)], test::MeasureBody((*pages)[size_t(o)]).CommonHeight);
      for (int i = 0; i < count; ++i) {
        const test::TPdfPage& page = (*pages)[size_t(i)];
        SCOPED_TRACE(i + 1);
        // A4, portrait or landscape.
        EXPECT_NEAR(std::min(page.Width, page.Height), 595.3, 0.5);
        EXPECT_NEAR(std::max(page.Width, page.Height), 841.9, 0.5);
        // "Page n" on every page, no field name.
        EXPECT_TRUE(page.Text.contains(QRegularExpression(QStringLiteral("\\bPage %1\\b(?! ?/)").arg(i + 1)))) << page.Text.toStdString();
        EXPECT_FALSE(page.Text.contains("NUMEROTATION"));
        if (i < int(tool.size())) EXPECT_EQ(page.Text, tool[size_t(i)].Text);
        // Nothing about columns that are not printed, no IAS/IFRS line on a French dossier.
        EXPECT_FALSE(page.Text.contains("en colonnes F et G"));
        EXPECT_FALSE(page.Text.contains("IAS/IFRS"));
        // A cover names the company, the dossier's firm (rather than the user's) and the day of the print.
        if (IsCover(page)) {
          ++covers;
          EXPECT_FALSE(page.Text.contains(QStringLiteral("Cabinet Morvane")));
          for (const char* line : {"Ateliers Vellorin SAS", "14 rue des Forges", "58000 Nevers", "SIREN 518 274 390", "Cabinet Ravenel Conseil"})
            EXPECT_TRUE(page.Text.contains(QString::fromUtf8(line))) << line;
          EXPECT_TRUE(page.Text.contains(QStringLiteral("Imprimé le ") + QDate::currentDate().toString("dd/MM/yyyy")));
          continue;
        }
        // Each area at its book's print scale, smaller only where its table fills its page across or
        // down: the text of a page at the largest size of its chapter, or its page filled.
        // Labels wrap within their column: none runs under the figures.
        EXPECT_EQ(test::CutLabels(page).join(" | ").toStdString(), "");
        if (pages == &tool) EXPECT_EQ(undrawn[size_t(i)].join(" | ").toStdString(), "");
        const test::TPageBody body = test::MeasureBody(page);
        const bool identity = page.Text.contains(QStringLiteral("FICHE D'IDENTITÉ"));
        const double size = sizes[ChapterOf(*pages, i)];
        EXPECT_TRUE(test::AtScaleOrFilled(body, size)) << body.WidthShare << " x " << body.HeightShare << ", text of " << body.CommonHeight << " against " << size;
        // The history's first page holds rows down to its foot.
        if (page.Text.contains(QStringLiteral("Proportion appliquée"))) EXPECT_GE(body.HeightShare, 0.85);
        // One size of table text on a page.
        EXPECT_LE(body.LargestFigure, body.SmallestFigure * 1.1) << body.SmallestFigure << " to " << body.LargestFigure;
        // A heading of two lines is as tall as both: "Exercice" under "Historique", not behind it.
        EXPECT_EQ(Overlaps(page, QStringLiteral("Historique"), QStringLiteral("Exercice")), 0);
        // A balance sheet prints figures in its rows (the presentation the dossier does not use,
        // left at zero by the model, is not printed).
        static const QRegularExpression firstRow(QStringLiteral("(Immobilisations nettes|Actif immobilisé net)[^\\n]*"));
        for (auto it = firstRow.globalMatch(page.Text); it.hasNext();) {
          const QString row = it.next().captured();
          EXPECT_TRUE(row.contains(QRegularExpression(QStringLiteral("\\d")))) << row.toStdString();
        }
        // The identity page: each label beside its value; every field of the card prints, as the
        // model lays it out, those left empty with their label alone.
        if (identity) {
          for (const char* line : {"Raison sociale +Ateliers Vellorin SAS", "Numéro SIRET +51827439000017", "Ville +58000 Nevers",
                                   "Code APE 2008 +2511Z Fabrication", "Capital +100 000 EUR", "Consultant +Claire Dubreuil",
                                   "Organisme de conseil +Cabinet Ravenel Conseil"})
            EXPECT_TRUE(page.Text.contains(QRegularExpression(QStringLiteral("(^|\\n) *") + QString::fromUtf8(line)))) << line;
          for (const char* empty : {"Téléphone", "Interlocuteur", "Code APE 2003"})
            EXPECT_TRUE(page.Text.contains(QRegularExpression(QStringLiteral("(^|\\n) *") + QString::fromUtf8(empty) + QStringLiteral(" *(\\n|$)")))) << empty;
        }
      }
      EXPECT_GE(covers, 3);
      // Each area is a page: the treasury's operating, non-operating and summary areas of the
      // normal example on 6, 4 and 2 pages.
      if (example == test::ExampleDossier())
        EXPECT_EQ(std::count_if(pages->begin(), pages->end(), [](const test::TPdfPage& page) { return page.Text.contains(QStringLiteral("PLAN DE TRÉSORERIE")); }),
                  6 + 4 + 2);
      // The valuation chapter keeps its bottom line with its figure.
      if (example == test::ExampleDossier())
        EXPECT_TRUE(std::any_of(pages->begin(), pages->end(), [](const test::TPdfPage& page) {
          return page.Text.contains(QRegularExpression(QStringLiteral("VALEUR DES FONDS PROPRES RETENUE +\\d[\\d\\x{00a0} ]*\\d")));
        }));
    }
  }
}
