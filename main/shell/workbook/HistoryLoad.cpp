/*
 * Completes a history import in a fixed order. Pristine contents are written back into columns 3
 * to 5 of the marked rows, and the book is recalculated. The excluded cells are then zeroed and
 * the book recalculated again. After that the history code and the consolidation parameter are set
 * and the full recalculation runs. ClearExcludedHistoryCells reads the history codes through
 * GetHistCodeValue, and both steps work on the history book held in the dossier's slot.
 */
#include "main/shell/workbook/HistoryLoad.h"

#include "main/shell/Outputs.h"
#include "main/shell/workbook/DossierParams.h"
#include "main/shell/workbook/DossierServices.h"
#include "main/shell/workbook/ModelBooks.h"
#include "main/shell/workbook/ParamCodes.h"
#include "main/shell/ShellFlags.h"
#include "platform/sheet/api/Book.h"
#include "shared/BookLookups.h"
#include "shared/Books.h"

namespace zelvane::app {

namespace {

constexpr int kMarkerCol = 55;
constexpr int kFirstImportRow = 20;

// A code whose cell holds text or nothing counts as 0.
double HistCodeNumber(const QString& code, int index) {
  const QVariant v = GetHistCodeValue(code, index);
  return v.typeId() == QMetaType::Double ? v.toDouble() : 0;
}

void ZeroUnprotected(sheet::TBook& book, int row, int col) {
  book.SetSelection(row, col, row, col);
  book.SetProtection(false, false);
  book.SetNumber(row, col, 0);
}

} // namespace

void ClearExcludedHistoryCells() {
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) return;
  sheet::TBook& book = *history;
  book.SetSheet(1);
  const int c34 = shared::FindCodeColumn(&book, QStringLiteral("34000"));
  const int c35 = shared::FindCodeColumn(&book, QStringLiteral("35000"));
  const int last = book.LastRow();
  for (int j = 1; j <= 3; ++j) {
    // History column j sits in sheet column j + 2, so j = 1 gives column 3.
    const int col = j + 2;
    if (HistCodeNumber(QStringLiteral("Div1030"), j) == 1) {
      // From row 2: the cell above row 1 does not exist.
      for (int r = 2; c34 > 0 && r <= last; ++r)
        if (book.Number(r, c34) == 1 && book.Number(r, col) == 1) ZeroUnprotected(book, r - 1, col);
    } else {
      for (int r = 1; c35 > 0 && r <= last; ++r)
        if (book.Number(r, c35) == 1) ZeroUnprotected(book, r, col);
    }
  }
}

void FinishHistoryLoad(const TPristineLookup& pristine, const std::function<void()>& recalculate,
                       const std::function<void()>& stopGauge) {
  // Runs at every exit, including the early return when no history book is open.
  struct TRestore {
    const std::function<void()>& Stop;
    ~TRestore() {
      ShellFlags().SuppressSelectionExtras = false;
      if (Stop) Stop();
    }
  } restore{stopGauge};
  const shared::TBookRef history = shared::GetBookByIndex(shared::biHistory);
  if (!history) return;
  sheet::TBook& book = *history;
  book.SetSelection(QStringLiteral("histo_end"));
  const int end = book.SelStartRow();
  book.SetSelection(QStringLiteral("hist_raz"));
  const int codeRow = book.LastRow();
  for (int r = kFirstImportRow; r <= end; ++r) {
    // Only rows from row 20 to the first row of "histo_end" whose column 55 reads "EEa" are
    // restored.
    if (book.Text(r, kMarkerCol) != QLatin1String("EEa")) continue;
    const QString rowCode = shared::GetRowCode(&book, r);
    for (int col = 3; col <= 5; ++col) {
      const QString content = pristine ? pristine(book.Text(codeRow, col), rowCode) : QString();
      if (content.isEmpty()) continue;
      if (content.startsWith(u'=')) book.SetFormula(r, col, content);
      else book.SetEntry(r, col, content);
    }
  }
  // Recalculated before the clearing, so the 34000, 35000 and Div1030 values it reads are current.
  // Recalculated again after it, so the zeros reach the cells that depend on them.
  book.Recalc();
  ClearExcludedHistoryCells();
  book.Recalc();
  SetHistCodeValue(QStringLiteral("Div1040"), 1, 1);
  // For example, Div1030 values 0, 1, 0 for the three columns give 0, while all three at 0 give 2.
  const bool allZero = HistCodeNumber(QStringLiteral("Div1030"), 1) == 0 && HistCodeNumber(QStringLiteral("Div1030"), 2) == 0 &&
                       HistCodeNumber(QStringLiteral("Div1030"), 3) == 0;
  SetParamInt(QString::fromLatin1(param::kHistoryConsolidation), allZero ? 2 : 0);
  if (recalculate) recalculate();
  DossierServices().UpdateCompanyNameRows();
  DossierServices().OfferMultiCompanyDetection();
  Outputs().RefreshGraphs();
}

} // namespace zelvane::app
