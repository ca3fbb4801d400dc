// The report window over the example dossier: every part generated, a comment typed and kept as a
// model, the report saved as PDF and read back; the "Génération" dialog; the notes report.
#include "ReportTestSupport.h"
#include "ReportPdfWords.h"

#include "main/dossier/CellNotes.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/output/reports/NotesReport.h"
#include "main/output/reports/ReportChoices.h"
#include "main/output/reports/forms/ChoixRapport.h"
#include "main/output/reports/forms/FrmReport.h"
#include "main/output/reports/forms/NotesReportForm.h"
#include "main/output/reports/forms/ReportInstall.h"
#include "main/shell/Outputs.h"
#include "shared/ZelvaneIni.h"
#include "main/params/DossierParams.h"
#include "main/output/print/CoverPage.h"
#include "platform/richtext/PageRenderer.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Translations.h"
#include "platform/ini/Folders.h"
#include "shared/LanguageLibrary.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTest>
#include <QTextTable>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>
#include <algorithm>
#include <cmath>

#include <QDir>

namespace zelvane::reports {
namespace {

QString PdfText(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

QString ToolOutput(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a PDF read by pdftotext -bbox, page by page.
struct TPdfWord {
  QString Text;
  double Top = 0, Bottom = 0;
};
std::vector<std::vector<TPdfWord>> PdfWords(const QString& file) {
  const QString xml = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
  std::vector<std::vector<TPdfWord>> pages;
  static const QRegularExpression item(
      QStringLiteral("<page |<word xMin=\"[^\"]*\" yMin=\"([^\"]*)\" xMax=\"[^\"]*\" yMax=\"([^\"]*)\">([^<]*)</word>"));
  for (auto it = item.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) pages.emplace_back();
    else if (!pages.empty()) {
      QString text = m.captured(3);
      text.replace(QStringLiteral("&amp;"), QStringLiteral("&")).replace(QStringLiteral("&apos;"), QStringLiteral("'"));
      text.replace(QStringLiteral("&lt;"), QStringLiteral("<")).replace(QStringLiteral("&gt;"), QStringLiteral(">"));
      text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
      pages.back().push_back({text, m.captured(1).toDouble(), m.captured(2).toDouble()});
    }
  }
  return pages;
}

// Pages after the first that do not open with the heading: "Exercice", its years and "Var.".
std::vector<int> PagesWithoutHeading(const std::vector<std::vector<TPdfWord>>& pages) {
  std::vector<int> missing;
  for (std::size_t p = 1; p < pages.size(); ++p) {
    double top = 1e9;
    for (const TPdfWord& w : pages[p]) top = std::min(top, w.Top);
    // The page's header (the company and its year) stands above the table.
    const bool header = std::any_of(pages[p].begin(), pages[p].end(), [top](const TPdfWord& w) { return w.Top < top + 2 && w.Text == "Vellorin"; });
    if (header) {
      double next = 1e9;
      for (const TPdfWord& w : pages[p])
        if (w.Top >= top + 2) next = std::min(next, w.Top);
      top = next;
    }
    QSet<QString> first;
    for (const TPdfWord& w : pages[p])
      if (w.Top < top + 2) first.insert(w.Text);
    for (const char* word : {"Exercice", "31/12/2022", "31/12/2024", "Var."})
      if (!first.contains(QString::fromUtf8(word))) {
        missing.push_back(int(p) + 1);
        break;
      }
  }
  return missing;
}

// The words of the history's first 40 labels, as the report's tables hold them, that a PDF's
// words lack: a word cut in two reads as its pieces.
QStringList LabelWordsMissing(forms::TFrmReport& report, const std::vector<std::vector<TPdfWord>>& pages) {
  QSet<QString> words;
  for (const auto& page : pages)
    for (const TPdfWord& w : page) words.insert(w.Text);
  richtext::TRichTextDocument& tx = report.Document();
  QStringList missing;
  int labels = 0;
  for (const TReportRow& r : report.Writer().Rows().List()) {
    if (r.Comment != 0 || r.Sheet != QStringLiteral("Historique") || labels >= 40) continue;
    ++labels;
    for (const QString& word : tx.RichTextCellText(r.Table, r.Row, 1).split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      if (!words.contains(word)) missing << word;
  }
  if (labels < 40) missing << QStringLiteral("(%1 labels only)").arg(labels);
  return missing;
}

// The number of a book's sheet of that name; 0 when it has none.
int SheetNamed(const sheet::TBook& book, const QString& name) {
  for (int s = 1; s <= book.NumSheets(); ++s)
    if (book.SheetName(s) == name) return s;
  return 0;
}

class ReportExample : public ::testing::Test {
protected:
  static void SetUpTestSuite() { test::EnsureApp(); }
  void SetUp() override {
    if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
    dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
    dossier::DossierState().Name = QStringLiteral("Ateliers Vellorin");
  }
  void TearDown() override {
    dossier::DossierComments().Clear();
    dossier::CellNotes().Clear();
    shared::ReleaseBooks();
  }
  // The whole report of an example, every part ticked, saved as PDF.
  static void SaveWholeReport(const char* example, forms::TFrmReport& report, const QString& pdf) {
    shared::ReleaseBooks();
    dossier::LoadDossierForTool(test::ExampleDossier(example), test::kProgramDir);
    SaveLoadedReport(report, pdf);
  }
  // The whole report of the dossier loaded, every part ticked, saved as PDF.
  static void SaveLoadedReport(forms::TFrmReport& report, const QString& pdf) {
    report.ArrangeChoices();
    ReportChoices().SelectAll();
    ASSERT_TRUE(report.GenerateAll());
    ASSERT_TRUE(report.SaveDocument(pdf));
  }
  // The history alone, its pages numbered in the footer.
  static void GenerateHistory(forms::TFrmReport& report) {
    report.ArrangeChoices();
    report.Choix().findChild<QLineEdit*>(QStringLiteral("ebPartieDroiteBas"))->setText(QStringLiteral("Page {page}"));
    ReportChoices().Radio(TReportRadio::Historique);
    ASSERT_TRUE(report.GenerateAll());
    ReportChoices().SelectAll();
  }
  // The history alone saved as PDF, its text as pdftotext -layout reads it (no-break spaces as spaces).
  void HistoryText(const QString& name, QString& text) {
    forms::TFrmReport report;
    GenerateHistory(report);
    const QString pdf = Out.filePath(name);
    ASSERT_TRUE(report.SaveDocument(pdf));
    text = PdfText(pdf);
    text.replace(QChar(0x00A0), u' ');
  }
  test::TPrivateFolders Folders;
  QTemporaryDir Out;
  ui::TScriptedMessageSink Messages;
  ui::TMessageSinkScope Scope{Messages};
};

TEST_F(ReportExample, GeneratedReportWithACommentReadsBackFromPdfAndItsModel) {
  forms::TFrmReport report;
  report.resize(1200, 700);
  report.ArrangeChoices();
  forms::TChoixRapport& choix = report.Choix();
  choix.findChild<QLineEdit*>(QStringLiteral("ebPartieGaucheEnt"))->setText(QStringLiteral("{dossier}"));
  choix.findChild<QLineEdit*>(QStringLiteral("ebPartieDroiteBas"))->setText(QStringLiteral("Page {page}"));
  choix.findChild<QSpinBox*>(QStringLiteral("StartPagination"))->setValue(5);
  // "Générer", then "Rédiger" in the dialog.
  QTimer::singleShot(0, &choix, [&choix] { QTest::mouseClick(choix.findChild<QPushButton*>(QStringLiteral("btRediger")), Qt::LeftButton); });
  QTest::mouseClick(report.findChild<QPushButton*>(QStringLiteral("RzButton1")), Qt::LeftButton);
  const TReportRows& rows = report.Writer().Rows();
  ASSERT_GT(rows.Count(), 100);
  richtext::TRichTextDocument& tx = report.Document();
  EXPECT_GT(tx.CurrentPages(), 3);

  // A comment typed under a history row: a box, stored after the timer, kept in a model.
  const TReportRow* sales = nullptr;
  for (const TReportRow& r : rows.List())
    if (r.Sheet == QStringLiteral("Historique") && !r.RowCode.isEmpty() && r.Row > 3 && !sales) sales = &r;
  ASSERT_TRUE(sales);
  const TReportRow row = *sales;
  tx.SetCursor(tx.Table(row.Table)->cellAt(row.Row - 1, 0).firstCursorPosition());
  EXPECT_EQ(report.findChild<QPushButton*>(QStringLiteral("BtnInsererCommentaire"))->text(), QStringLiteral("Insérer un commentaire"));
  QTest::mouseClick(report.findChild<QPushButton*>(QStringLiteral("BtnInsererCommentaire")), Qt::LeftButton);
  report.Editor().setFocus();
  QTest::keyClicks(&report.Editor(), QStringLiteral("Croissance soutenue"));
  ASSERT_TRUE(report.StoreTimer().isActive());
  QTest::qWait(250);
  EXPECT_TRUE(dossier::DossierComments().GetCommentaire(row.RowCode, row.Sheet, row.Book).contains(QStringLiteral("Croissance soutenue")));
  report.ModelBox()->setCurrentText(QStringLiteral("Vellorin"));
  report.SaveModel();
  EXPECT_TRUE(QFileInfo::exists(report.Models().Folder + QStringLiteral("Vellorin.cmt")));
  EXPECT_FALSE(report.DefaultBox()->isChecked());

  // Saved as PDF: the dossier in the header, pages numbered from 5, the comment after its row.
  const QString pdf = Out.filePath(QStringLiteral("rapport.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Ateliers Vellorin")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 5")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page 6")));
  EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("Page 4(?!\\d)"))));
  EXPECT_TRUE(text.contains(QStringLiteral("Croissance soutenue")));
  ASSERT_TRUE(report.SaveDocument(Out.filePath(QStringLiteral("rapport.rtf"))));
  // Each save ends with a word naming its file.
  const auto& said = Messages.Requests;
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[said.size() - 2].text, QStringLiteral("Exportation terminée : ") + QDir::toNativeSeparators(pdf));
  EXPECT_EQ(said.back().text, QStringLiteral("Exportation terminée : ") + QDir::toNativeSeparators(Out.filePath(QStringLiteral("rapport.rtf"))));

  // The model loaded into a fresh store brings the comment back as a box at the next generation.
  dossier::DossierComments().Clear();
  report.ModelBox()->setCurrentText(QStringLiteral("Vellorin"));
  report.LoadModel();
  EXPECT_TRUE(report.Writer().Rows().FindRow(row.RowCode, row.Sheet, row.Book, 1));

  // Through the shell's table: the report page, then the comments window's entry fills a box.
  forms::InstallReport();
  QWidget page;
  app::Outputs().ShowReport(&page);
  forms::TFrmReport* window = forms::ReportWindow();
  ASSERT_TRUE(window);
  ReportChoices().Radio(TReportRadio::Historique);
  window->GenerateAll();
  app::Outputs().UpdateReportComment(row.RowCode, row.Sheet, row.Book, QStringLiteral("Depuis la fenêtre des commentaires"));
  const TReportRow* box = window->Writer().Rows().FindRow(row.RowCode, row.Sheet, row.Book, 1);
  ASSERT_TRUE(box);
  EXPECT_TRUE(window->Document().RichTextCellText(box->Table, 1, 1).contains(QStringLiteral("Depuis la fenêtre")));
  ReportChoices().SelectAll();

  // Escape pressed while the report is written: it stops, keeping the rows written so far.
  const int full = report.Writer().Rows().Count();
  QCoreApplication::postEvent(&report.Editor(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  EXPECT_FALSE(report.GenerateAll());
  EXPECT_GT(report.Writer().Rows().Count(), 0);
  EXPECT_LT(report.Writer().Rows().Count(), full);
  EXPECT_FALSE(report.Generating());
}

// The history written to PDF: its labels' words whole, nothing under the footer, the years and
// the variation columns' headings at the top of every page, the document's title and author.
TEST_F(ReportExample, HistoryPdfKeepsWordsWholeAndClearOfTheFooter) {
  shared::SharedTexts().UserCompany = QStringLiteral("Cabinet Morvane & associés");
  forms::TFrmReport report;
  GenerateHistory(report);
  const QString pdf = Out.filePath(QStringLiteral("historique.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));

  const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Ateliers Vellorin SAS – Rapport\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Author: +Cabinet Morvane & associés\\n")))) << info.toStdString();
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +Zelvane 7")))) << info.toStdString();

  const std::vector<std::vector<TPdfWord>> pages = PdfWords(pdf);
  ASSERT_GE(pages.size(), 2u);
  EXPECT_EQ(LabelWordsMissing(report, pages), QStringList{});
  // The footer's line is the lowest "Page"; every other word ends above it.
  for (std::size_t p = 0; p < pages.size(); ++p) {
    double footer = -1;
    for (const TPdfWord& w : pages[p])
      if (w.Text == QStringLiteral("Page")) footer = std::max(footer, w.Top);
    ASSERT_GT(footer, 0) << "page " << p + 1;
    for (const TPdfWord& w : pages[p])
      if (w.Top < footer - 1) {
        EXPECT_LE(w.Bottom, footer + 0.5) << "page " << p + 1 << ": " << w.Text.toStdString();
      }
  }
  // The heading opens every page after the first: "Exercice", its years and "Var." on the first line.
  EXPECT_EQ(PagesWithoutHeading(pages), std::vector<int>{});
}

// The history's change columns: a rate's change in points, an amount's in per cent, each column's
// heading saying both; read from the PDF with pdftotext -layout.
TEST_F(ReportExample, RateChangesInPointsAmountChangesInPercent) {
  QString text;
  ASSERT_NO_FATAL_FAILURE(HistoryText(QStringLiteral("variations.pdf"), text));
  const struct {
    const char *Label, *Changes;
  } rows[] = {
      {"Rentabilité des capitaux propres d'ouverture", "30,6% +25,8% +25,5% +-4,8 pt +-0,[23] pt"},
      {"Capitaux propres / total du bilan", "48,0% +48,0% +48,0% +0,0 pt +0,0 pt"},
      {"EBE / chiffre d'affaires", "19,5% +19,5% +19,5% +0,0 pt +0,0 pt"},
      {"Chiffre d'affaires net", "1 000 000 +1 100 000 +1 200 000 +\\+10,0% +\\+9,1%"},
      {"Capitaux propres", "410 000 +451 000 +492 000 +\\+10,0% +\\+9,1%"},
      {"Endettement financier / capitaux propres", "0,63 +0,63 +0,63 +0,00 +0,00"},
  };
  for (const auto& r : rows)
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n *") + QRegularExpression::escape(QString::fromUtf8(r.Label)) + QStringLiteral(" +") +
                                                 QString::fromUtf8(r.Changes) + QStringLiteral(" *\\n"))))
        << r.Label;
  // No three years of a rate followed by a change in per cent.
  const QRegularExpressionMatch rateInPercent =
      QRegularExpression(QStringLiteral("\\n[^\\n]*\\d,\\d% +\\d+,\\d% +\\d+,\\d% +[-+]?\\d+,\\d%[^\\n]*")).match(text);
  EXPECT_FALSE(rateInPercent.hasMatch()) << rateInPercent.captured().toStdString();
  // Every page's heading names both units, for each change column.
  const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
  int headed = 0;
  for (const QString& page : pages)
    if (page.contains(QStringLiteral("Exercice"))) {
      ++headed;
      EXPECT_EQ(page.count(QStringLiteral("(% ou écart)")), 2) << page.left(600).toStdString();
    }
  EXPECT_GT(headed, 5);
}

// With the last year's receivables, payables and loans changed, each ratio row's change is the
// difference of the two figures the page shows, in the ratio's unit: points for a rate, days for a
// delay, years for a repayment period, none for a plain ratio; an amount's change stays relative.
TEST_F(ReportExample, RatioChangesReadInTheirOwnUnit) {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  ASSERT_TRUE(history);
  const int sheet = SheetNamed(*history, QStringLiteral("Historique"));
  ASSERT_GT(sheet, 0);
  history->SetSheet(sheet);
  int changed = 0;
  for (int r = 1; r <= history->LastRow(); ++r) {
    const QString box = history->Text(sheet, r, 2).trimmed();
    const double factor = box == QLatin1String("BX") ? 1.4 : box == QLatin1String("DX") ? 0.7 : box == QLatin1String("DU") ? 1.6 : 0;
    if (factor == 0 || history->Number(sheet, r, 5) == 0) continue;
    history->SetNumber(sheet, r, 5, history->Number(sheet, r, 5) * factor);
    ++changed;
  }
  ASSERT_EQ(changed, 3);
  history->Recalc();
  QString text;
  ASSERT_NO_FATAL_FAILURE(HistoryText(QStringLiteral("ratios.pdf"), text));
  const struct {
    const char *Label, *Unit;
    bool Rate;
  } rows[] = {
      {"Capitaux propres / total du bilan", "pt", true},
      {"Rentabilité des capitaux propres d'ouverture", "pt", true},
      {"Endettement financier / capitaux propres", "", false},
      {"Actif circulant / dettes à un an au plus", "", false},
      {"Dettes financières / CAF sur douze mois (années)", "an", false},
      {"Crédit clients (jours de CA TTC)", "j", false},
      {"Crédit fournisseurs (jours d'achats TTC)", "j", false},
      {"BFR en jours de chiffre d'affaires", "j", false},
  };
  static const QRegularExpression change(QStringLiteral("^([-+]?)(\\d+(?:,\\d+)?) ?(pt|j|ans?)?$"));
  const auto number = [](QString figure) { return figure.remove(u'%').replace(u',', u'.').toDouble(); };
  QSet<QString> movedUnits;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.Label);
    const QRegularExpressionMatch line =
        QRegularExpression(QStringLiteral("\\n *") + QRegularExpression::escape(QString::fromUtf8(r.Label)) + QStringLiteral(" +([^\\n]*)\\n")).match(text);
    ASSERT_TRUE(line.hasMatch());
    const QStringList cells = line.captured(1).trimmed().split(QRegularExpression(QStringLiteral(" {2,}")));
    ASSERT_EQ(cells.size(), 5) << line.captured(1).toStdString();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(cells[i].endsWith(u'%'), r.Rate) << cells[i].toStdString();
    for (int i = 0; i < 2; ++i) {
      const QRegularExpressionMatch m = change.match(cells[3 + i]);
      ASSERT_TRUE(m.hasMatch()) << cells[3 + i].toStdString();
      const int decimals = int(cells[i + 1].section(u',', 1).remove(u'%').size());
      const double expected = number(cells[i + 1]) - number(cells[i]);
      const double shown = (m.captured(1) == u'-' ? -1 : 1) * number(m.captured(2));
      EXPECT_NEAR(shown, expected, 0.5 * std::pow(10.0, -decimals)) << cells[3 + i].toStdString();
      EXPECT_EQ(m.captured(2).section(u',', 1).size(), decimals) << cells[3 + i].toStdString();
      // A sign before every change but none.
      EXPECT_EQ(m.captured(1).isEmpty(), std::abs(shown) < 1e-9) << cells[3 + i].toStdString();
      EXPECT_EQ(m.captured(3).left(2), QString::fromUtf8(r.Unit)) << cells[3 + i].toStdString();
      if (std::abs(shown) > 1e-9) movedUnits.insert(QString::fromUtf8(r.Unit));
    }
  }
  // The changed figures moved a ratio of each unit.
  EXPECT_EQ(movedUnits, (QSet<QString>{QStringLiteral("pt"), QString(), QStringLiteral("an"), QStringLiteral("j")}));
  // An amount's change stays relative.
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\n *Chiffre d'affaires net +1 000 000 +1 100 000 +1 200 000 +\\+10,0% +\\+9,1% *\\n"))));
}

// With the interface and the dossier German, the whole report of each example says its headings
// in German: the change columns, the shares of the turnover, the page header and footer.
TEST_F(ReportExample, GermanReportHeadingsCarryNoFrenchWord) {
  struct TGerman {
    TGerman() {
      ini::SetProgramFolder(test::kProgramDir);
      shared::SetLanguageIndex(3);
      shared::LoadLanguageLibrary(3);
      ui::SetPlatformLanguage(3);
    }
    ~TGerman() {
      shared::SetLanguageIndex(1);
      shared::LoadLanguageLibrary(1);
      ui::SetPlatformLanguage(1);
      ini::SetProgramFolder(QString());
    }
  } german;
  // The header and footer the user types: the dossier and its year, the day and the page.
  ASSERT_TRUE(test::StoreReportParts(QStringLiteral("{dossier}"), QStringLiteral("{exercice}"), QStringLiteral("{date}"), QStringLiteral("Seite {page}")));
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    forms::TFrmReport report;
    const QString pdf = Out.filePath(QStringLiteral("%1-de.pdf").arg(QString::fromUtf8(example)));
    ASSERT_NO_FATAL_FAILURE(SaveWholeReport(example, report, pdf));
    if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty())
      QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
    const QStringList pages = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_GT(pages.size(), 3);
    // A letter German never writes or a word only French writes, the company's name taken out
    // (the forms' two-letter box codes are codes, not words).
    static const QRegularExpression accents(QStringLiteral("[éèêëàâçùûôîïœÉÈÊÀÇÔ]"));
    static const QRegularExpression words(
        QStringLiteral("\\b(le|la|les|du|au|et|ou|pour|sur|par|écart|var|clos|exercice|CA|pt|lundi|mardi|mercredi|jeudi|vendredi|samedi|dimanche|"
                       "janvier|février|mars|avril|mai|juin|juillet|août|septembre|octobre|novembre|décembre|[ldq]'\\w+)\\b"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression codes(QStringLiteral("\\b[A-Z0-9]{2}\\b"));
    QStringList french;
    int headed = 0;
    for (const QString& page : pages) {
      if (page.contains(QStringLiteral("Veränd."))) ++headed;
      for (QString line : page.split(u'\n')) {
        line.remove(QStringLiteral("Ateliers Vellorin SAS")).replace(codes, QStringLiteral(" "));
        if (line.contains(accents) || line.contains(words)) french << line.simplified();
      }
    }
    EXPECT_TRUE(french.isEmpty()) << french.mid(0, 20).join(u'\n').toStdString();
    // The history's change columns are headed on its pages, the date and page number in German.
    EXPECT_GT(headed, 2);
    EXPECT_TRUE(pages.front().contains(QStringLiteral("Geschäftsjahr endend am")));
    EXPECT_TRUE(pages.front().contains(QStringLiteral("(% bzw. Diff.)")));
    EXPECT_TRUE(pages.front().contains(QStringLiteral("Dezember")));
  }
}

// The history's first page: its title, the years and the "Exercice" heading stand together, the
// sheet's empty heading rows leaving no blank band between them.
TEST_F(ReportExample, HistoryHeadingLeavesNoBlankBand) {
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    shared::ReleaseBooks();
    dossier::LoadDossierForTool(test::ExampleDossier(example), test::kProgramDir);
    forms::TFrmReport report;
    GenerateHistory(report);
    const QString pdf = Out.filePath(QStringLiteral("heading.pdf"));
    ASSERT_TRUE(report.SaveDocument(pdf));
    const std::vector<std::vector<TPdfWord>> pages = PdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    // The first word of a text below a height (the page header also says "Exercice").
    const auto word = [&](const char* text, double below) {
      const auto it = std::find_if(pages.front().begin(), pages.front().end(),
                                   [&](const TPdfWord& w) { return w.Text == QString::fromUtf8(text) && w.Top > below; });
      return it == pages.front().end() ? TPdfWord{} : *it;
    };
    const TPdfWord title = word("HISTORIQUE", 0), exercice = word("Exercice", title.Bottom), closing = word("clôture", title.Bottom);
    ASSERT_FALSE(title.Text.isEmpty());
    ASSERT_FALSE(exercice.Text.isEmpty());
    ASSERT_FALSE(closing.Text.isEmpty());
    const double line = title.Bottom - title.Top;
    // Between the title and the heading, the row of the years' ranks only.
    EXPECT_LT(exercice.Top - title.Bottom, 3 * line) << title.Bottom << " " << exercice.Top;
    // From the heading to the first row, line after line: the heading's own lines (the change
    // columns' three) and the rows the sheet shows, no blank band between two of them.
    std::vector<double> tops;
    for (const TPdfWord& w : pages.front())
      if (w.Top >= exercice.Top && w.Top <= closing.Top) tops.push_back(w.Top);
    std::sort(tops.begin(), tops.end());
    for (std::size_t i = 1; i < tops.size(); ++i) EXPECT_LT(tops[i] - tops[i - 1], 3 * line) << tops[i - 1] << " " << tops[i];
  }
}

// The report writes every row the sheet shows, whatever its figures: the general factors' imposed
// rating at -1 (the rating computed) as at 7.
TEST_F(ReportExample, ImposedRatingWrittenWhateverItsValue) {
  const shared::TBookRef decision = shared::GetBookByIndex(shared::biDecision);
  ASSERT_TRUE(decision);
  const int sheet = SheetNamed(*decision, QStringLiteral("Fact généraux"));
  ASSERT_GT(sheet, 0);
  for (const double rating : {-1.0, 7.0}) {
    SCOPED_TRACE(rating);
    decision->SetSheet(sheet);
    const int row = shared::FindCodeRow(decision.get(), QStringLiteral("760600"));
    ASSERT_GT(row, 0);
    decision->SetNumber(sheet, row, 3, rating);
    decision->Recalc();
    forms::TFrmReport report;
    const QString pdf = Out.filePath(QStringLiteral("imposed.pdf"));
    ASSERT_NO_FATAL_FAILURE(SaveLoadedReport(report, pdf));
    const QString text = PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("FACTEURS GÉNÉRAUX")));
    EXPECT_EQ(text.contains(QStringLiteral("Note globale imposée")), !decision->RowHidden(row));
  }
}

// The forecast's inputs left empty in a later year show the value they carry from the year before
// (customer, supplier and stock days, rates): the report writes them as the sheet shows them.
TEST_F(ReportExample, ForecastCarriedValuesWritten) {
  const shared::TBookRef decision = shared::GetBookByIndex(shared::biDecision);
  ASSERT_TRUE(decision);
  forms::TFrmReport report;
  report.ArrangeChoices();
  ReportChoices().Radio(TReportRadio::Annuels);
  ASSERT_TRUE(report.GenerateAll());
  ReportChoices().SelectAll();
  int carried = 0;
  QStringList missing;
  for (const TReportRow& row : report.Writer().Rows().List()) {
    if (row.Comment != 0 || row.RowCode.isEmpty()) continue;
    const int sheet = SheetNamed(*decision, row.Sheet);
    ASSERT_GT(sheet, 0);
    decision->SetSheet(sheet);
    const int r = shared::FindCodeRow(decision.get(), row.RowCode);
    if (r <= 0) continue;
    QStringList cells;
    if (QTextTable* t = report.Document().Table(row.Table))
      for (int c = 0; c < t->columns(); ++c) {
        QTextCursor cursor = t->cellAt(row.Row - 1, c).firstCursorPosition();
        cursor.setPosition(t->cellAt(row.Row - 1, c).lastPosition(), QTextCursor::KeepAnchor);
        cells << cursor.selectedText().trimmed();
      }
    for (int c = 2; c < decision->LastCol(); ++c) {
      if (decision->ColHidden(c) || !decision->Text(sheet, r, c).isEmpty()) continue;
      const QString value = decision->CarriedText(sheet, r, c).trimmed();
      if (value.isEmpty()) continue;
      ++carried;
      if (!cells.contains(value)) missing << row.Sheet + QStringLiteral(" ") + decision->Text(sheet, r, 1).trimmed() + QStringLiteral(": ") + value;
    }
  }
  EXPECT_GT(carried, 3) << "the example carries customer, supplier and stock days into its later years";
  EXPECT_EQ(missing, QStringList{});
}

// The report's header and footer start empty (the six parts of "Mise en page" hold nothing until
// typed); an empty report, as a dossier's opening leaves it, names the dossier now shown, not the
// one last written.
TEST_F(ReportExample, HeaderFollowsTheDossierShown) {
  {
    forms::TFrmReport report;
    report.ArrangeChoices();
    const richtext::TMiseEnPage first = report.Choix().Values();
    for (const QString& part : {first.EnteteGauche, first.EnteteCentre, first.EnteteDroite, first.PiedGauche, first.PiedCentre, first.PiedDroite})
      EXPECT_TRUE(part.isEmpty()) << part.toStdString();
  }
  ASSERT_TRUE(test::StoreReportParts(QStringLiteral("{dossier}"), QString(), QString(), QStringLiteral("Page {page}")));
  forms::TFrmReport report;
  report.ArrangeChoices();
  ASSERT_TRUE(report.GenerateAll());
  const QString company = print::CompanyOfDossier();
  ASSERT_FALSE(company.isEmpty());
  EXPECT_TRUE(report.Document().Header()->toPlainText().contains(company));
  // Another dossier opened: its settings applied, the report emptied under its own header.
  params::SetParamValue(QStringLiteral("10010000050"), QStringLiteral("Orvanne Industries"));
  report.ClearReport();
  EXPECT_TRUE(report.Document().Main()->toPlainText().trimmed().isEmpty());
  const QString header = report.Document().Header()->toPlainText();
  EXPECT_TRUE(header.contains(QStringLiteral("Orvanne Industries"))) << header.toStdString();
  EXPECT_FALSE(header.contains(company)) << header.toStdString();
  EXPECT_FALSE(report.Document().Footer()->toPlainText().trimmed().isEmpty());
}

// The valuation tables read back from their PDF: each figure stands apart from its neighbours (no
// two cells' figures read as one, "98 418 202 878") and no word is cut in a narrow cell.
TEST_F(ReportExample, ValuationFiguresApartAndWordsWhole) {
  forms::TFrmReport report;
  report.ArrangeChoices();
  ReportChoices().Radio(TReportRadio::Evaluation);
  ASSERT_TRUE(report.GenerateAll());
  ReportChoices().SelectAll();
  const QString pdf = Out.filePath(QStringLiteral("evaluation.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));
  // What the document holds: one line per cell, its words whole.
  QSet<QString> cells, words;
  for (QString line : report.Document().Main()->toPlainText().split(u'\n')) {
    line.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
    cells.insert(line.simplified());
    for (const QString& w : line.split(u' ', Qt::SkipEmptyParts)) words.insert(w);
  }
  static const QRegularExpression figure(QStringLiteral("^[-+(]?\\d[\\d .,]*\\)?( ?%)?$"));
  static const QRegularExpression letters(QStringLiteral("\\p{L}{3,}"));
  int figures = 0;
  QStringList runTogether, cut;
  const std::vector<test::TBoxPage> pages = test::PdfBoxes(pdf);
  ASSERT_FALSE(pages.empty());
  for (std::size_t p = 0; p < pages.size(); ++p) {
    for (test::TBoxWord phrase : test::Phrases(pages[p].Words, 3.0)) {
      phrase.Text.replace(QChar(0x00A0), u' ');
      if (!figure.match(phrase.Text).hasMatch()) continue;
      ++figures;
      if (!cells.contains(phrase.Text.simplified())) runTogether << QStringLiteral("page %1: %2").arg(p + 1).arg(phrase.Text);
    }
    for (const test::TBoxWord& w : pages[p].Words)
      if (w.Text.contains(letters) && !words.contains(w.Text)) cut << QStringLiteral("page %1: %2").arg(p + 1).arg(w.Text);
  }
  EXPECT_GT(figures, 50);
  EXPECT_EQ(runTogether, QStringList{});
  EXPECT_EQ(cut, QStringList{});
}

// The whole report of each example, every part ticked: no page of its PDF is empty (a page
// break after a table that filled its page, or before an empty part, would leave one).
TEST_F(ReportExample, WholeReportOfEachExampleHasNoEmptyPage) {
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    if (!QFileInfo::exists(test::ExampleDossier(example))) continue;
    forms::TFrmReport report;
    const QString pdf = Out.filePath(QStringLiteral("%1.pdf").arg(QString::fromUtf8(example)));
    ASSERT_NO_FATAL_FAILURE(SaveWholeReport(example, report, pdf));
    const std::vector<std::vector<TPdfWord>> pages = PdfWords(pdf);
    // Every page the layout made reached the file (how many depends on the fonts).
    ASSERT_GT(pages.size(), 1u);
    EXPECT_EQ(int(pages.size()), report.Document().CurrentPages());
    std::vector<int> empty;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (pages[p].empty()) empty.push_back(int(p) + 1);
    EXPECT_EQ(empty, std::vector<int>{}) << pages.size() << " pages";
    // Nor a page of labels alone (a valuation sheet whose values are all empty): each page's body,
    // between its header and its footer, holds a figure.
    const QStringList texts = PdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    std::vector<int> labelsOnly;
    static const QRegularExpression figure(QStringLiteral("(^|\\s)[-+(]?\\d[\\d \u00A0]*(,\\d+)?(%|\\))?(\\s|$)"));
    for (int p = 0; p < int(texts.size()); ++p) {
      QStringList body;
      for (const QString& line : texts[p].split(u'\n'))
        if (!line.contains(QStringLiteral("Exercice clos le")) && !line.contains(QRegularExpression(QStringLiteral("Page \\d+\\s*$")))) body << line;
      if (!body.join(u'\n').contains(figure)) labelsOnly.push_back(p + 1);
    }
    EXPECT_EQ(labelsOnly, std::vector<int>{}) << pages.size() << " pages";
    if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty())
      QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
  }
}

// The whole report of each example: the history's and the forecast's figures stand under their
// column's heading on every page, before and after each break (the heading repeated there), as
// wide as the tables of the same sheet on other pages.
TEST_F(ReportExample, FiguresStayUnderTheirHeadingsAcrossBreaks) {
  for (const char* example : {"Ateliers Vellorin - liasse normale", "Ateliers Vellorin - liasse simplifiée"}) {
    SCOPED_TRACE(example);
    if (!QFileInfo::exists(test::ExampleDossier(example))) continue;
    forms::TFrmReport report;
    const QString pdf = Out.filePath(QStringLiteral("aligned.pdf"));
    ASSERT_NO_FATAL_FAILURE(SaveWholeReport(example, report, pdf));
    const test::TAlignment a = test::FiguresUnderHeadings(test::PdfBoxes(pdf));
    EXPECT_TRUE(a.Off.isEmpty()) << a.Off.size() << " of " << a.Figures << ": " << a.Off.mid(0, 12).join(QStringLiteral("; ")).toStdString();
    EXPECT_GT(a.Figures, 500);
    // The history over several pages, the components and the general factors: each page headed.
    ASSERT_GE(a.Headed, 4);
    EXPECT_EQ(a.HeadedPages.back() - a.HeadedPages.front() + 1, a.Headed);
    // Every column headed holds figures.
    for (const auto& [column, figures] : a.Filled) EXPECT_GT(figures, 0) << column.toStdString();
  }
}

// The valuation chapter of the whole report: the free cash flows table with its rows (not the
// list that picks its option), the chapter's short tables sharing pages, each heading once in the
// text, the column headings over their amounts' right edge.
TEST_F(ReportExample, ValuationChapterWholePackedAndAligned) {
  forms::TFrmReport report;
  report.ArrangeChoices();
  ReportChoices().SelectAll();
  ASSERT_TRUE(report.GenerateAll());
  const QString pdf = Out.filePath(QStringLiteral("rapport.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));
  const QString text = PdfText(pdf);
  const QRegularExpression fcfRow(QStringLiteral("\\n *FLUX DE TRÉSORERIE DISPONIBLE +-?[\\d ]+ +-?[\\d ]+ +-?[\\d ]+\\n"));
  EXPECT_TRUE(text.contains(fcfRow)) << text.toStdString();
  EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Résultat d'exploitation corrigé +\\d"))));
  EXPECT_FALSE(text.contains(QStringLiteral("Impôt normatif (liste")));
  for (const char* heading : {"FLUX DE TRÉSORERIE DISPONIBLES ACTUALISÉS", "COÛT MOYEN PONDÉRÉ DU CAPITAL\n", "SYNTHÈSE DES VALORISATIONS"})
    EXPECT_EQ(text.count(QString::fromUtf8(heading)), 1) << heading;

  // Words with their boxes, page by page.
  struct TWord {
    QString Text;
    double X1, Y1, X2, Y2;
  };
  std::vector<std::vector<TWord>> pages;
  const QString xml = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
  static const QRegularExpression item(QStringLiteral(
      "<page |<word xMin=\"([^\"]*)\" yMin=\"([^\"]*)\" xMax=\"([^\"]*)\" yMax=\"([^\"]*)\">([^<]*)</word>"));
  double pageHeight = 842;
  for (auto it = item.globalMatch(xml); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    if (m.captured(0).startsWith(QLatin1String("<page"))) pages.emplace_back();
    else if (!pages.empty())
      pages.back().push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(), m.captured(4).toDouble()});
  }
  // The chapter: from the page of its first table to the end; every page but the last well filled.
  int first = -1;
  for (std::size_t p = 0; p < pages.size() && first < 0; ++p)
    for (const TWord& w : pages[p])
      if (w.Text == QStringLiteral("RISQUE")) first = int(p);
  ASSERT_GE(first, 0);
  for (std::size_t p = std::size_t(first); p + 1 < pages.size(); ++p) {
    double lowest = 0;
    for (const TWord& w : pages[p])
      if (w.Text != QStringLiteral("Page") && w.Y2 < pageHeight * 0.94) lowest = std::max(lowest, w.Y2);
    EXPECT_GT(lowest, pageHeight * 0.6) << "page " << p + 1 << " of " << pages.size();
  }
  EXPECT_LE(int(pages.size()) - first, 4);
  // "N+1" over the first year's amounts: the heading's right edge on theirs.
  bool checked = false;
  for (std::size_t p = std::size_t(first); p < pages.size(); ++p)
    for (std::size_t i = 0; i < pages[p].size(); ++i) {
      const std::vector<TWord>& page = pages[p];
      if (page[i].Text != QStringLiteral("N+1")) continue;
      // The nearest figure below whose box meets the heading's: the first year's amount.
      const TWord* below = nullptr;
      for (const TWord& w : page)
        if (w.Y1 > page[i].Y2 && w.X2 > page[i].X1 && w.X1 < page[i].X2 && w.Text.contains(QRegularExpression(QStringLiteral("^-?\\d"))) &&
            (!below || w.Y1 < below->Y1))
          below = &w;
      ASSERT_TRUE(below);
      EXPECT_NEAR(below->X2, page[i].X2, 3) << below->Text.toStdString();
      checked = true;
    }
  EXPECT_TRUE(checked);
}

// The page sits right of the side tree in a main window of a 1366-pixel screen: its tools show whole
// there, and it never asks the main window's pages to be wider than that.
TEST_F(ReportExample, ToolsFitThePageOfASmallScreen) {
  forms::TFrmReport report;
  constexpr int kPageWidth = 1100;
  EXPECT_LE(report.minimumSizeHint().width(), kPageWidth);
  report.resize(kPageWidth, 600);
  report.show();
  QApplication::processEvents();
  int tools = 0;
  for (QWidget* w : report.findChildren<QWidget*>()) {
    if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))) continue;
    if (w->parentWidget() != &report) continue; // the tools of the report's own bars
    ++tools;
    EXPECT_LE(w->mapTo(&report, QPoint(w->width(), 0)).x(), kPageWidth) << w->objectName().toStdString();
    EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
  }
  EXPECT_GE(tools, 10);
}

TEST_F(ReportExample, DialogRefusesMarginsAndInsertsFieldsAtTheCaret) {
  TReportChoices choices;
  TReportModules m;
  m.History = m.Forecast = m.Valuation = true;
  choices.Arrange(m);
  forms::TChoixRapport dialog(choices);
  dialog.show();
  const struct {
    const char *Top, *Bottom, *Message;
  } cases[] = {{"2", "2", ""}, {"1,6", "2", "supérieure"}, {"2", "5,5", "inférieure"}, {"abc", "2", "supérieure"}, {"1.7", "5", ""}};
  for (const auto& c : cases) {
    dialog.findChild<QLineEdit*>(QStringLiteral("ebTop"))->setText(QString::fromUtf8(c.Top));
    dialog.findChild<QLineEdit*>(QStringLiteral("ebBottom"))->setText(QString::fromUtf8(c.Bottom));
    EXPECT_TRUE(forms::TChoixRapport::CheckMargins(dialog.Values()).contains(QString::fromUtf8(c.Message))) << c.Top << " " << c.Bottom;
    EXPECT_EQ(forms::TChoixRapport::CheckMargins(dialog.Values()).isEmpty(), *c.Message == 0);
  }
  // The field button types at the caret of the header edit that had the focus.
  QLineEdit* centre = dialog.findChild<QLineEdit*>(QStringLiteral("ebPartieCentraleEnt"));
  centre->setText(QStringLiteral("Rapport  annuel"));
  centre->setFocus();
  centre->setCursorPosition(8);
  QTest::mouseClick(dialog.findChild<QWidget*>(QStringLiteral("btTitre")), Qt::LeftButton);
  EXPECT_EQ(centre->text(), QStringLiteral("Rapport {dossier} annuel"));
  // "Aucun" unchecks every box and disables itself; a box click enables it again.
  QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("btAucun")), Qt::LeftButton);
  EXPECT_EQ(dialog.WhatIsThisTag(rtHistory), 2);
  EXPECT_FALSE(dialog.findChild<QPushButton*>(QStringLiteral("btAucun"))->isEnabled());
  dialog.CheckBox(rtComponents)->click();
  EXPECT_EQ(dialog.WhatIsThisTag(rtComponents), 1);
  EXPECT_TRUE(dialog.findChild<QPushButton*>(QStringLiteral("btAucun"))->isEnabled());
  EXPECT_EQ(dialog.WhatIsThisTag(3), 0);
  // Escape closes with Cancel.
  QTest::keyClick(&dialog, Qt::Key_Escape);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(ReportExample, NotesReportListsEveryNoteAndPrintsToPdf) {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  ASSERT_TRUE(history);
  const int sheet = history->FindSheet(QStringLiteral("Historique"));
  ASSERT_GE(sheet, 1);
  int noted = 0;
  for (int r = 20; r < 40 && noted < 2; ++r)
    if (dossier::CellNotes().SetNote(*history, sheet, r, 3, QStringLiteral("Note %1").arg(r))) ++noted;
  ASSERT_EQ(noted, 2);
  dossier::CellNotes().SetNote(dossier::TNoteKey{QStringLiteral("inconnu.ztw"), QStringLiteral("X"), QStringLiteral("1"), QStringLiteral("2")},
                               QStringLiteral("Note perdue"));
  const std::vector<TNoteLine> lines = CollectNoteLines(dossier::CellNotes());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].Window, QStringLiteral("Historique"));
  EXPECT_TRUE(lines[0].Cell.startsWith(QStringLiteral("C")));
  EXPECT_EQ(lines[2].Text, QStringLiteral("Note perdue")); // kept, with its codes

  forms::TNotesReportForm form;
  form.Fill();
  const QString pdf = Out.filePath(QStringLiteral("notes.pdf"));
  ASSERT_TRUE(form.SavePdf(pdf));
  const QString text = PdfText(pdf);
  EXPECT_TRUE(text.contains(QStringLiteral("Notes de ZELVANE 5")));
  EXPECT_TRUE(text.contains(QStringLiteral("Commentaires sur les paramètres saisis")));
  EXPECT_TRUE(text.contains(QStringLiteral("Ateliers Vellorin")));
  EXPECT_TRUE(text.contains(QStringLiteral("Page : 1")));
  EXPECT_TRUE(text.contains(QStringLiteral("Note perdue")));
}

// A comment box added under an early history row after the generation, then filled from the
// comments window: the rows it pushes down still open their pages under the heading.
TEST_F(ReportExample, CommentBoxAddedAfterGenerationKeepsTheHeadingsOnTop) {
  forms::TFrmReport report;
  GenerateHistory(report);
  const TReportRow* early = nullptr;
  for (const TReportRow& r : report.Writer().Rows().List())
    if (r.Comment == 0 && !r.RowCode.isEmpty() && r.Row > 6 && !early) early = &r;
  ASSERT_TRUE(early);
  const TReportRow row = *early;
  const int before = report.Document().CurrentPages();
  const QString text = QStringLiteral("Ligne un\nLigne deux\nLigne trois\nLigne quatre\nLigne cinq\nLigne six");
  ASSERT_TRUE(report.Writer().UpdateComment(row.RowCode, row.Sheet, row.Book, text));
  const QString pdf = Out.filePath(QStringLiteral("commentaire.pdf"));
  ASSERT_TRUE(report.SaveDocument(pdf));
  const std::vector<std::vector<TPdfWord>> pages = PdfWords(pdf);
  EXPECT_TRUE(PdfText(pdf).contains(QStringLiteral("Ligne six")));
  EXPECT_LE(int(pages.size()), before + 1);
  EXPECT_EQ(PagesWithoutHeading(pages), std::vector<int>{});
}


// The whole report's RTF read by another word processor (LibreOffice, where installed) or else by
// the suite's own reader: the history's first 40 labels keep their words whole; the word processor
// shows no blank page and no more pages than the report's own PDF.
TEST_F(ReportExample, WholeReportRtfReadsBackWithWordsWhole) {
  forms::TFrmReport report;
  report.ArrangeChoices();
  ASSERT_TRUE(report.GenerateAll());
  const QString rtf = Out.filePath(QStringLiteral("rapport.rtf"));
  ASSERT_TRUE(report.SaveDocument(rtf));
  const QString own = Out.filePath(QStringLiteral("rapport-zelvane.pdf"));
  ASSERT_TRUE(report.SaveDocument(own));
  const size_t ownPages = PdfWords(own).size();
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  std::vector<std::vector<TPdfWord>> pages;
  const QString pdf = Out.filePath(QStringLiteral("rapport.pdf"));
  if (!soffice.isEmpty()) {
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + Out.filePath(QStringLiteral("lo-profile")), QStringLiteral("--headless"),
                       QStringLiteral("--norestore"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"), Out.path(), rtf});
    ASSERT_TRUE(lo.waitForFinished(300000));
    // An installation without its word processor converts nothing: the suite's reader checks instead.
    if (!QFileInfo::exists(pdf))
      std::cout << "soffice could not convert the RTF, read back by the suite's reader: "
                << lo.readAllStandardError().toStdString() << std::endl;
  }
  if (QFileInfo::exists(pdf)) {
    pages = PdfWords(pdf);
    ASSERT_FALSE(pages.empty());
    EXPECT_LE(pages.size(), ownPages);
    std::vector<int> blank;
    for (std::size_t p = 0; p < pages.size(); ++p)
      if (pages[p].empty()) blank.push_back(int(p) + 1);
    EXPECT_EQ(blank, std::vector<int>{}) << pages.size() << " pages";
    // The variation columns are as wide as their headings: "N-1" never wraps inside.
    int whole = 0, cut = 0;
    for (const auto& page : pages)
      for (const TPdfWord& w : page) {
        cut += w.Text == QStringLiteral("N-") ? 1 : 0;
        whole += w.Text == QStringLiteral("N-1") ? 1 : 0;
      }
    EXPECT_EQ(cut, 0);
    EXPECT_GT(whole, 0);
    if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty()) {
      QFile::copy(pdf, QDir(keep).filePath(QStringLiteral("rapport-libreoffice.pdf")));
      QFile::copy(own, QDir(keep).filePath(QStringLiteral("rapport-zelvane.pdf")));
      QFile::copy(rtf, QDir(keep).filePath(QStringLiteral("rapport.rtf")));
    }
  } else {
    // The words of the text the suite reads back, as one page.
    richtext::TRichTextDocument read;
    ASSERT_TRUE(read.RichTextLoadFile(rtf, richtext::sfRtf));
    pages.emplace_back();
    for (const QString& word : read.Main()->toPlainText().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
      pages.back().push_back({word, 0, 0});
  }
  EXPECT_EQ(LabelWordsMissing(report, pages), QStringList{});
}

} // namespace
} // namespace zelvane::reports
