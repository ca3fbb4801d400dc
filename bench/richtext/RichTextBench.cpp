// Building a report of about 50 pages with 30 tables through the selection interface, then
// paginating it.
#include "bench/OffscreenMain.h"
#include "platform/richtext/RichTextDocument.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace zelvane::richtext;

namespace {

// Each body paragraph inserted below is two copies of this text and a line break, with eleven such
// paragraphs in every section.
const QString Paragraph = QStringLiteral(
    "La rentabilité d'exploitation progresse sur la période analysée, portée par la hausse de la marge "
    "brute et une meilleure maîtrise des charges externes ; le besoin en fonds de roulement reste stable "
    "en jours de chiffre d'affaires et la trésorerie nette couvre largement les échéances à court terme. ");

// Empties the document and rebuilds it, so one document can be reused round after round. Each of
// the 30 sections is a bold 14-point heading, eleven justified 10-point paragraphs and a 12-row,
// 5-column table. Window updates stay locked while everything is inserted, and the page count is
// read after they are released.
int BuildReport(TRichTextDocument& doc) {
  doc.RichTextClear();
  doc.SetLockWindowUpdate(true);
  doc.SetPageMarginT(1134);
  doc.SetPageMarginB(1134);
  for (int section = 1; section <= 30; ++section) {
    // The selection goes back to the end before each heading, so every section is appended after
    // the previous section's closing line break.
    doc.SetSelStart(TRichTextDocument::EndPosition);
    doc.SetFontSize(14);
    doc.SetFontBold(1);
    doc.SetSelText(QString("%1. Analyse de la section %1\r\n\r\n").arg(section));
    doc.SetFontSize(10);
    doc.SetFontBold(0);
    doc.SetAlignment(alJustify);
    for (int p = 0; p < 11; ++p)
      doc.SetSelText(Paragraph + Paragraph + "\r\n");
    doc.SetAlignment(alLeft);
    const int t = doc.RichTextInsertTable(1, 5, -1);
    // The column width is set once, before any row is appended.
    doc.SetRichTextCellAttribute(t, 0, 1, caWidth, 3000);
    for (int row = 1; row <= 12; ++row) {
      if (row > 1) {
        // From the second row on, the selection is put one position before the first cell of the
        // previous row before each append. Eleven appends take the table from row 1 to row 12.
        doc.SetSelStart(doc.RichTextCellStart(t, row - 1, 1) - 1);
        doc.RichTextAppendRow(2, 1);
      }
      for (int col = 1; col <= 5; ++col) {
        doc.SetRichTextCellText(t, row, col, col == 1 ? QString("Poste %1").arg(row) : QString("%1 234,%2").arg(row).arg(col));
        doc.SetRichTextCellAttribute(t, row, col, caAllBorders, 1);
        // Only the first row of each table gets a background colour.
        if (row == 1)
          doc.SetRichTextCellAttribute(t, row, col, caBackColor, 12632256);
      }
    }
    // The line break after the table is inserted at the end of the document, so the next heading
    // does not fall inside the table.
    doc.SetSelStart(TRichTextDocument::EndPosition);
    doc.SetSelText("\r\n");
  }
  doc.SetLockWindowUpdate(false);
  return doc.CurrentPages();
}

// Every timed round rebuilds the whole report in the same document. The pages counter keeps the
// count from the last round.
void BM_Report50Pages30Tables(benchmark::State& state) {
  TRichTextDocument doc;
  doc.SetUndoEnabled(false);
  int pages = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(pages = BuildReport(doc));
  state.counters["pages"] = pages;
}
BENCHMARK(BM_Report50Pages30Tables)->Unit(benchmark::kMillisecond);

void BM_PaginateOnly(benchmark::State& state) {
  TRichTextDocument doc;
  doc.SetUndoEnabled(false);
  BuildReport(doc);
  // The margin alternates between 1134 and 1135, so each round sets a value different from the
  // current one.
  int margin = 1134;
  for (auto _ : state) {
    // A top margin change cuts the whole flow into pages again; its layout, of the same width, stays.
    margin = margin == 1134 ? 1135 : 1134;
    doc.SetPageMarginT(margin);
    benchmark::DoNotOptimize(doc.CurrentPages());
  }
}
BENCHMARK(BM_PaginateOnly)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) { return zelvane::bench::RunOffscreen<QApplication>(argc, argv); }
