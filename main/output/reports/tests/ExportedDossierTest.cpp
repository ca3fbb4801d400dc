// Every table of a dossier exported to ".xlsx", read back by openpyxl, and the report of each
// dossier as a client reads it.
#include "ReportTestSupport.h"
#include "ReportPdfWords.h"

#include "main/analysis/RowMasking.h"
#include "main/dossier/DossierLoadForTool.h"
#include "main/output/reports/ReportChoices.h"
#include "main/output/reports/forms/FrmReport.h"
#include "platform/richtext/RichTextDocument.h"
#include "main/output/print/tests/ImportedDossiers.h"
#include "main/output/reports/ExcelExport.h"
#include "main/shell/panes/EvaluationSheetTable.h"
#include "main/shell/workbook/ModelHiddenRows.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"
#include "platform/sheet/api/Book.h"
#include "platform/sheet/io/XlsxCommon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zelvane::reports {
namespace {

// Each exported sheet as openpyxl reads it, one JSON object a line: its page header and footer,
// its print settings, its hidden rows, its columns (width in characters, hidden) and its cells
// (a date as the day number a sheet holds).
const char* const kDump = R"(
import sys, json, datetime, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    parts = [ws.oddHeader.left.text, ws.oddHeader.center.text, ws.oddHeader.right.text,
             ws.oddFooter.left.text, ws.oddFooter.center.text, ws.oddFooter.right.text]
    cols = {}
    for d in ws.column_dimensions.values():
        for i in range((d.min or 1), (d.max or d.min or 1) + 1):
            cols[str(i)] = [d.width if d.customWidth else None, bool(d.hidden)]
    cells = []
    for row in ws.iter_rows():
        for cell in row:
            v = cell.value
            if v is None: continue
            if isinstance(v, datetime.datetime): v = (v - datetime.datetime(1899, 12, 30)).total_seconds() / 86400
            elif isinstance(v, datetime.date): v = (v - datetime.date(1899, 12, 30)).days
            elif isinstance(v, datetime.time): v = (v.hour * 3600 + v.minute * 60 + v.second) / 86400
            cells.append([cell.row, cell.column, v])
    fit = bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage)
    print(json.dumps({"name": ws.title, "parts": [p for p in parts if p], "area": ws.print_area or "", "titles": ws.print_title_rows or "",
                      "paper": str(ws.page_setup.paperSize or ""), "fit": fit,
                      "hidden": sorted(r for r, d in ws.row_dimensions.items() if d.hidden), "cols": cols, "cells": cells}))
)";

// The sheets of an exported file by name; empty with the reader's error when it fails.
std::map<QString, QJsonObject> ExportedSheets(const QString& file, QString& error) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kDump), file});
  std::map<QString, QJsonObject> sheets;
  if (!p.waitForFinished(300000) || p.exitCode() != 0) {
    error = QString::fromUtf8(p.readAllStandardError());
    return sheets;
  }
  for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
    if (!line.trimmed().isEmpty()) {
      const QJsonObject o = QJsonDocument::fromJson(line).object();
      sheets[o.value(QStringLiteral("name")).toString()] = o;
    }
  return sheets;
}

// What one exported sheet differs in from its source, as lines: a cell's value (its figure, its
// text, a cell the source leaves empty), the hidden state of a row or column, a column's width, a
// page header, footer or print setting of the export's own.
QStringList Differences(const TExportSheet& part, const QJsonObject& exported) {
  QStringList out;
  sheet::TBook& source = *part.Book;
  const int keep = source.Sheet();
  source.SetSheet(part.Sheet);
  const QString name = part.Name;
  if (!exported.value(QStringLiteral("parts")).toArray().isEmpty()) out << name + QStringLiteral(": header or footer");
  for (const char* key : {"area", "titles", "paper"})
    if (!exported.value(QLatin1String(key)).toString().isEmpty()) out << name + QStringLiteral(": ") + key;
  if (exported.value(QStringLiteral("fit")).toBool()) out << name + QStringLiteral(": fit to page");
  std::map<std::pair<int, int>, QJsonValue> cells;
  for (const QJsonValue& c : exported.value(QStringLiteral("cells")).toArray()) {
    const QJsonArray a = c.toArray();
    cells[{a.at(0).toInt(), a.at(1).toInt()}] = a.at(2);
  }
  int compared = 0;
  for (int r = part.Block.Row1; r <= part.Block.Row2; ++r)
    for (int c = part.Block.Col1; c <= part.Block.Col2; ++c) {
      const sheet::TValue v = source.Value(part.Sheet, r, c);
      const auto found = cells.find({r - part.Block.Row1 + 1, c - part.Block.Col1 + 1});
      const QJsonValue got = found == cells.end() ? QJsonValue() : found->second;
      if (found != cells.end()) cells.erase(found);
      const QString at = QStringLiteral("%1 R%2C%3").arg(name).arg(r).arg(c);
      if (v.IsError()) continue;
      ++compared;
      if (v.IsNumber() && !(got.isDouble() && std::abs(got.toDouble() - v.AsNumber()) <= 1e-9 * std::max(1.0, std::abs(v.AsNumber()))))
        out << at + QStringLiteral(": %1 written %2").arg(v.AsNumber()).arg(got.toVariant().toString());
      else if (v.IsText() && !v.AsText().isEmpty() && got.toString() != v.AsText())
        out << at + QStringLiteral(": \"%1\" written \"%2\"").arg(v.AsText(), got.toVariant().toString());
      else if ((v.IsEmpty() || (v.IsText() && v.AsText().isEmpty())) && !got.isUndefined() && !got.isNull() && got.toVariant().toString() != QString())
        out << at + QStringLiteral(": empty, written %1").arg(got.toVariant().toString());
    }
  for (const auto& [rc, v] : cells) out << name + QStringLiteral(" R%1C%2 outside the block: %3").arg(rc.first).arg(rc.second).arg(v.toVariant().toString());
  if (compared == 0) out << name + QStringLiteral(": nothing compared");
  QSet<int> hidden;
  for (const QJsonValue& r : exported.value(QStringLiteral("hidden")).toArray()) hidden.insert(r.toInt());
  for (int r = 1; r <= std::max(part.HeightRows, part.Block.Row2); ++r)
    if (hidden.contains(r) != (r <= part.HeightRows && source.RowHidden(r))) out << name + QStringLiteral(": row %1 hidden %2").arg(r).arg(hidden.contains(r));
  const QJsonObject cols = exported.value(QStringLiteral("cols")).toObject();
  for (int c = 1; c <= std::max(part.WidthCols, part.Block.Col2); ++c) {
    const QJsonArray col = cols.value(QString::number(c)).toArray();
    const bool colHidden = col.at(1).toBool();
    if (colHidden != (c <= part.WidthCols && source.ColHidden(c))) out << name + QStringLiteral(": column %1 hidden %2").arg(c).arg(colHidden);
    const double width = col.at(0).isDouble() ? col.at(0).toDouble() : -1;
    if (c <= part.WidthCols && !source.ColHidden(c) && std::abs(width - sheet::xlsx::TwipsToChars(source.ColWidthTwips(c))) > 0.01)
      out << name + QStringLiteral(": column %1 width %2 for %3").arg(c).arg(width).arg(sheet::xlsx::TwipsToChars(source.ColWidthTwips(c)));
    if (c > part.WidthCols && width >= 0) out << name + QStringLiteral(": column %1 given width %2").arg(c).arg(width);
  }
  source.SetSheet(keep);
  return out;
}

// What an export test needs and this machine lacks; null when it has it all.
const char* ExportReaderMissing() {
  if (QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import openpyxl")}) != 0) return "openpyxl absent";
  if (!QFileInfo::exists(test::ExampleDossier())) return "no example dossier built";
  return nullptr;
}

// Every part of both examples exported and read back by openpyxl: each sheet holds its source's
// block as the sheet has it (its figures, its texts, its notes, the change columns as the model
// computes them, an input left empty empty), the rows and columns the models' masking hides hidden,
// the widths of the columns it copies, and neither a page header or footer nor print settings of
// its own.
TEST(ExportedDossier, EachBlockAsItsSourceHasIt) {
  if (const char* missing = ExportReaderMissing()) GTEST_SKIP() << missing;
  test::EnsureApp();
  test::TPrivateFolders folders;
  QTemporaryDir dir;
  for (const QString& file : {test::ExampleDossier(), test::ExampleDossier("Ateliers Vellorin - liasse simplifiée")}) {
    SCOPED_TRACE(file.toStdString());
    dossier::LoadDossierForTool(file, test::kProgramDir);
    if (const shared::TBookRef valuation = shared::GetBookByIndex(shared::biValuation)) app::BuildEvaluationSheetTable(*valuation);
    // The masking pass as the program runs it: rows of the history and the treasury hidden by
    // their level, beyond those the models' files hide.
    analysis::ApplyRowMasking(false);
    const auto maskedRows = [](shared::TBookRef book) {
      int masked = 0;
      book->SetSheet(1);
      for (int r = 1; r <= book->LastRow(); ++r) masked += book->RowHidden(r) && !app::ModelHidesRow(*book, 1, r) ? 1 : 0;
      return masked;
    };
    ASSERT_GT(maskedRows(shared::GetBookByIndex(shared::biHistory)) + maskedRows(shared::GetBookByIndex(shared::biTreasury)), 0);
    const TExportSources sources = LoadedSources();
    const TExportChoices choices{63, dir.filePath(QFileInfo(file).completeBaseName()), TExportPlacement::Replace, 0};
    const TExportPlan plan = PlanExport(choices, sources);
    const QStringList names = RunExport(plan, choices, sources.Annual.get());
    ASSERT_EQ(names.size(), int(plan.Sheets.size()));
    EXPECT_TRUE(names.contains(QStringLiteral("Historique")));
    EXPECT_TRUE(names.contains(QStringLiteral("Trésorerie")));
    QString error;
    const std::map<QString, QJsonObject> sheets = ExportedSheets(ExportTargetName(choices.FileName), error);
    ASSERT_EQ(sheets.size(), plan.Sheets.size()) << error.toStdString();
    QStringList differences;
    for (size_t i = 0; i < plan.Sheets.size(); ++i) {
      ASSERT_TRUE(sheets.count(names[int(i)])) << names[int(i)].toStdString();
      differences << Differences(plan.Sheets[i], sheets.at(names[int(i)]));
    }
    EXPECT_TRUE(differences.isEmpty()) << differences.size() << ": " << differences.mid(0, 30).join(u'\n').toStdString();
    shared::ReleaseBooks();
  }
}

// A forecast input left empty is exported empty, as its sheet holds it; a unit price typed with
// decimals keeps them under its format.
const char* const kInputs = R"(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
for ws in wb.worksheets:
    for row in ws.iter_rows():
        label = row[0].value
        if isinstance(label, str) and label.strip() == sys.argv[2]:
            print(*[repr(row[i].value) for i in (2, 4, 6)], row[2].number_format, sep="\t")
            break
)";

// The cells of the first row labelled `label` in the exported file, as kInputs prints them.
QStringList ExportedRow(const QString& file, const QString& label) {
  QProcess p;
  p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QString::fromUtf8(kInputs), file, label});
  if (!p.waitForFinished(120000)) return {};
  const QStringList cells = QString::fromUtf8(p.readAllStandardOutput()).trimmed().split(u'\t');
  if (cells.size() != 4) return {QString::fromUtf8(p.readAllStandardError())};
  return cells;
}

TEST(ExportedDossier, InputsLeftEmptyStayEmpty) {
  if (const char* missing = ExportReaderMissing()) GTEST_SKIP() << missing;
  test::EnsureApp();
  test::TPrivateFolders folders;
  QTemporaryDir dir;
  dossier::LoadDossierForTool(test::ExampleDossier(), test::kProgramDir);
  const shared::TBookRef decision = shared::GetBookByIndex(shared::biDecision);
  ASSERT_TRUE(decision);
  decision->SetSheet(3);
  const int row = shared::FindCodeRow(decision.get(), QStringLiteral("730300")); // existing assets' depreciation
  ASSERT_GT(row, 0);
  const std::optional<sheet::TValue> carried = decision->CarriedValue(3, row, 3);
  ASSERT_TRUE(carried && carried->IsNumber() && carried->AsNumber() != 0) << "the screen shows a figure the cell does not hold";
  ASSERT_TRUE(decision->Value(3, row, 3).IsEmpty());
  const QString label = decision->Text(3, row, 1).trimmed();
  decision->SetSheet(1);
  const int price = shared::FindCodeRow(decision.get(), QStringLiteral("110200")); // first product's unit price
  ASSERT_GT(price, 0);
  decision->SetNumber(1, price, 3, 4.5);
  decision->Recalc();
  const QString priceLabel = decision->Text(1, price, 1).trimmed();
  const TExportSources sources = LoadedSources();
  const TExportChoices choices{63, dir.filePath(QStringLiteral("inputs")), TExportPlacement::Replace, 0};
  RunExport(PlanExport(choices, sources), choices, sources.Annual.get());
  shared::ReleaseBooks();
  const QStringList cells = ExportedRow(ExportTargetName(choices.FileName), label);
  ASSERT_EQ(cells.size(), 4) << cells.join(u'\t').toStdString();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cells[i], QStringLiteral("None")) << i;
  const QStringList typed = ExportedRow(ExportTargetName(choices.FileName), priceLabel);
  ASSERT_EQ(typed.size(), 4) << typed.join(u'\t').toStdString();
  EXPECT_EQ(typed[0], QStringLiteral("4.5"));
  EXPECT_EQ(typed[3], QStringLiteral("#,##0.00##;-#,##0.00##;"));
}

// The whole report of each dossier saved as PDF and read back with pdftotext: with the company and
// the page number typed in its header and footer, both on every page; never the file's name nor
// the model's own notes.
TEST(ExportedDossier, WholeReportAsAClientReadsIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "pdftotext absent";
  if (!QFileInfo::exists(test::ExampleDossier())) GTEST_SKIP() << "no example dossier built";
  test::EnsureApp();
  test::TPrivateFolders folders;
  QTemporaryDir dir;
  struct TCase {
    QString File, Company;
    int Years;
  };
  std::vector<TCase> cases{{test::ExampleDossier(), QStringLiteral("Ateliers Vellorin SAS"), 3}};
  for (const print::test::TImported& imported : print::test::ImportedDossiers(test::kProgramDir, dir.path())) {
    ASSERT_FALSE(imported.File.isEmpty()) << imported.Company.toStdString();
    cases.push_back({imported.File, imported.Company, imported.Years});
  }
  ASSERT_TRUE(test::StoreReportParts(QStringLiteral("{dossier}"), QString(), QString(), QStringLiteral("Page {page}")));
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.File.toStdString());
    dossier::LoadDossierForTool(c.File, test::kProgramDir);
    {
      forms::TFrmReport report;
      report.ArrangeChoices();
      ReportChoices().SelectAll();
      ASSERT_TRUE(report.GenerateAll());
      const QString pdf = dir.filePath(QFileInfo(c.File).completeBaseName() + QStringLiteral("-rapport.pdf"));
      ASSERT_TRUE(report.SaveDocument(pdf));
      if (const QString keep = qEnvironmentVariable("ZELVANE_REPORT_SHOTS"); !keep.isEmpty())
        QFile::copy(pdf, QDir(keep).filePath(QFileInfo(pdf).fileName()));
      QProcess p;
      p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
      ASSERT_TRUE(p.waitForFinished(60000));
      QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
      if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
      ASSERT_GT(pages.size(), 1);
      for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const QString& page = pages[i];
        EXPECT_TRUE(page.trimmed().section(u'\n', 0, 0).contains(c.Company)) << page.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("Page %1").arg(i + 1)));
        EXPECT_FALSE(page.contains(QFileInfo(c.File).completeBaseName()));
        // The rows and years without figures are written as the sheets show them (an unused
        // block's placeholder, a year the dossier lacks, the valuation's checks and summary mode);
        // the model's notes to its maker are not.
        for (const char* text : {"Variation N-1 / N-2 en colonnes", "Exercice renseigné", "Montants de l'historique (colonnes", "Mode de consolidation",
                                 "IAS1-"})
          EXPECT_FALSE(page.contains(QString::fromUtf8(text))) << text;
      }
      // The summary's rule stays, said in words.
      if (c.File == test::ExampleDossier()) EXPECT_TRUE(pages.join(u'\f').contains(QStringLiteral("Règle de la valeur retenue")));
      // Every headed page's figures under their column's heading, each column with figures.
      const test::TAlignment a = test::FiguresUnderHeadings(test::PdfBoxes(pdf));
      EXPECT_TRUE(a.Off.isEmpty()) << a.Off.size() << " of " << a.Figures << ": " << a.Off.mid(0, 12).join(QStringLiteral("; ")).toStdString();
      ASSERT_GE(a.Headed, 1);
      EXPECT_EQ(a.HeadedPages.back() - a.HeadedPages.front() + 1, a.Headed);
      // A dossier of fewer years shows its empty years and their changes as the sheet does.
      if (c.Years >= 3)
        for (const auto& [column, figures] : a.Filled) EXPECT_GT(figures, 0) << column.toStdString();
    }
    shared::ReleaseBooks();
  }
}

} // namespace
} // namespace zelvane::reports
