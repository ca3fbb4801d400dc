#pragma once
// The report tests over the example dossier: the example loaded before each test and released
// after it, the report saved as PDF, and the PDF's text and words read back with pdftotext.
#include "ReportTestSupport.h"

#include "main/dossier/CellNotes.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/dossier/XmlZelvane.h"
#include "main/dossier/ZelvaneCommentaires.h"
#include "main/output/reports/ReportChoices.h"
#include "main/output/reports/forms/ChoixRapport.h"
#include "main/output/reports/forms/FrmReport.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/sheet/api/Book.h"
#include "platform/ui/Dialogs.h"
#include "shared/Books.h"

#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace zelvane::reports {

inline QString PdfText(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

inline QString ToolOutput(const QString& program, const QStringList& arguments) {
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
inline std::vector<std::vector<TPdfWord>> PdfWords(const QString& file) {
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
inline std::vector<int> PagesWithoutHeading(const std::vector<std::vector<TPdfWord>>& pages) {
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
inline QStringList LabelWordsMissing(forms::TFrmReport& report, const std::vector<std::vector<TPdfWord>>& pages) {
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
inline int SheetNamed(const sheet::TBook& book, const QString& name) {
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

} // namespace zelvane::reports
