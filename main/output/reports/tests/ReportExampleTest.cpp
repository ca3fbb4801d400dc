// The report window over the example dossier: every part generated, a comment typed and kept as a
// model, the report saved as PDF and read back; the figures written whatever they are; the header;
// the "Génération" dialog; the notes report.
#include "ReportExampleFixture.h"

#include "main/output/reports/NotesReport.h"
#include "main/output/reports/forms/NotesReportForm.h"
#include "main/output/reports/forms/ReportInstall.h"
#include "main/shell/Outputs.h"
#include "main/params/DossierParams.h"
#include "main/output/print/CoverPage.h"
#include "platform/richtext/RichTextDocument.h"
#include "platform/richtext/RichTextEditor.h"
#include "shared/BookLookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace zelvane::reports {
namespace {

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

// The "Génération" dialog of a dossier without forecast (an imported one) shows no "Tableaux
// annuels" heading with nothing under it; with a forecast the heading stands over its two boxes.
TEST_F(ReportExample, AnnualTablesHeadingOnlyOverItsBoxes) {
  for (const bool forecast : {false, true}) {
    SCOPED_TRACE(forecast ? "forecast" : "history alone");
    TReportChoices choices;
    TReportModules m;
    m.History = true;
    m.Forecast = forecast;
    choices.Arrange(m);
    forms::TChoixRapport dialog(choices);
    dialog.show();
    QStringList headings;
    for (const QPushButton* b : dialog.findChildren<QPushButton*>())
      if (b->isVisible()) headings << QString(b->text()).remove(u'&');
    EXPECT_EQ(headings.contains(QStringLiteral("Tableaux annuels")), forecast) << headings.join(u'|').toStdString();
    EXPECT_TRUE(headings.contains(QStringLiteral("Historique"))) << headings.join(u'|').toStdString();
    EXPECT_EQ(dialog.CheckBox(rtComponents) != nullptr, forecast);
  }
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

} // namespace
} // namespace zelvane::reports
