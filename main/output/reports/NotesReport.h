#pragma once
// The notes report: one line per cell note of the dossier (window, sheet, cell, row label, text)
// as a table under its title, with the page header and page numbers of the report.
#include <QDate>
#include <QString>
#include <vector>

namespace zelvane::richtext {
class TRichTextDocument;
}
namespace zelvane::dossier {
class TCellNotes;
}

namespace zelvane::reports {

struct TNoteLine {
  QString Window, Sheet, Cell, RowLabel, Text;
};

// The notes in the order of the windows, then sheets and rows; a note whose cell the open books do
// not hold keeps its codes in place of the cell.
std::vector<TNoteLine> CollectNoteLines(const dossier::TCellNotes& notes);
// Writes the report into `tx` (cleared first).
void WriteNotesReport(richtext::TRichTextDocument& tx, const std::vector<TNoteLine>& lines, const QString& dossier,
                      const QDate& today = QDate::currentDate());

} // namespace zelvane::reports
