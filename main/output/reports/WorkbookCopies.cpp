/*
 * Writes a copy of each loaded workbook of the dossier into a folder as an .xlsx file.
 * WorkbookCopyNames turns the active modules into a list of book indices and file names.
 * WriteWorkbookCopies walks that list, skips books that are not loaded, and writes each remaining
 * book whole.
 */
#include "main/output/reports/WorkbookCopies.h"

#include "platform/sheet/api/Book.h"
#include "platform/sheet/core/SheetError.h"

#include <QDir>

namespace zelvane::reports {

QList<QPair<int, QString>> WorkbookCopyNames(const shared::TModules& m) {
  // The parameters and annual books are always listed; the other four follow only when their
  // module is on, so the list holds two to six entries.
  QList<QPair<int, QString>> names{{shared::biParams, QStringLiteral("admin.ztw.xlsx")}, {shared::biAnnual, QStringLiteral("annuel.ztw.xlsx")}};
  if (m.HistoryModule)
    names.append({shared::biHistory, m.NormalHistory ? QStringLiteral("histo.ztw.xlsx") : QStringLiteral("histo-s.ztw.xlsx")});
  if (m.ForecastModule) names.append({shared::biDecision, QStringLiteral("decis.ztw.xlsx")});
  if (m.TreasuryModule) names.append({shared::biTreasury, QStringLiteral("tres.ztw.xlsx")});
  if (m.ValuationModule) names.append({shared::biValuation, QStringLiteral("eval.ztw.xlsx")});
  return names;
}

QStringList WriteWorkbookCopies(const QString& folder, const shared::TModules& modules) {
  // A blank or missing folder throws before any file is written.
  if (folder.trimmed().isEmpty() || !QDir(folder).exists())
    throw sheet::ESheetError(QStringLiteral("Le répertoire \"%1\" n'existe pas").arg(folder));
  QStringList written;
  for (const auto& [index, name] : WorkbookCopyNames(modules)) {
    const shared::TBookRef book = shared::GetBookByIndex(index);
    // An index with no loaded book is skipped, so the returned list holds only the paths actually
    // written.
    if (!book) continue;
    const QString path = QDir(folder).filePath(name);
    sheet::WriteBookFile(path, book->Workbook(), book->Format(), sheet::TBookFileType::Xlsx);
    written << path;
  }
  return written;
}

} // namespace zelvane::reports
