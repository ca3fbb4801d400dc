/*
 * Sets up the proportional rescaling of the three history columns. Dossier parameters record the
 * choice. On the history book's first sheet, the ratio row gets, for each column, either a guarded
 * ratio formula or the constant 1. The rows come from named ranges of the history book.
 */
#include "main/analysis/Proportion.h"

#include "main/params/DossierParams.h"
#include "main/shell/workbook/DossierSettings.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/sheet/api/Book.h"

#include <exception>

namespace zelvane::analysis {

namespace {

// Letters and numbers of the same three reference cells: d, f and h are columns 4, 6 and 8.
const char kLetters[] = {'d', 'f', 'h'};
const int kRefCols[] = {4, 6, 8};

// The first row of a named range of the book; 0 when it is missing.
int RangeRow(const sheet::TBook& book, const QString& name) {
  sheet::TSheet* sheet = nullptr;
  sheet::TArea area;
  if (!book.Workbook().NameArea(name, sheet, area) || !sheet) return 0;
  area.Normalise();
  return area.Row1;
}

QString MeasureRange(bool balance) { return balance ? QStringLiteral("HistProportionActif") : QStringLiteral("HistProportionCA"); }

} // namespace

double ProportionReference(const sheet::TBook& history, bool balance, int k) {
  const int row = RangeRow(history, MeasureRange(balance));
  const int s = history.FindSheet(QStringLiteral("Hist.zelvane"));
  // Returns 0 when the range or the sheet is missing or k is outside 0..2.
  if (row == 0 || s < 1 || k < 0 || k > 2) return 0;
  return history.Number(s, row, kRefCols[k]);
}

QString ProportionFormula(int target, int k, int referenceRow) {
  const QString own = QStringLiteral("Hist.zelvane!%1%2").arg(QLatin1Char(kLetters[k])).arg(referenceRow);
  // For example, target 0, k 1 and row 40 give
  // =Hist.zelvane!d40/IF(Hist.zelvane!f40=0,1,Hist.zelvane!f40).
  return QStringLiteral("=Hist.zelvane!%1%2/IF(%3=0,1,%3)").arg(QLatin1Char(kLetters[target])).arg(referenceRow).arg(own);
}

void ApplyProportion(sheet::TBook& history, const TProportion& p) {
  params::SetParamInt(QStringLiteral("10010006220"), p.Percent ? 1 : 0);
  const int ratioRow = RangeRow(history, QStringLiteral("HistProportion"));
  bool any = false;
  try {
    if (p.Active) {
      params::SetParamBool(QStringLiteral("10010006210"), true);
      params::SetParamBool(QStringLiteral("10010006230"), p.Balance);
      // The target is stored minus three, so target 0 is stored as -3.
      params::SetParamInt(QStringLiteral("10010006240"), p.Target - 3);
      params::SetParamInt(QStringLiteral("10010006220"), p.Percent ? 1 : 0);
      const int a = RangeRow(history, MeasureRange(p.Balance));
      for (int k = 0; k < 3; ++k) {
        // Without the ratio row, nothing is written.
        if (ratioRow == 0) break;
        if (p.Columns[std::size_t(k)] && a > 0) {
          // The leading equals sign is dropped before the formula is set in columns 3 to 5.
          // Unticked columns, or a missing measure row, get 1.
          history.SetFormula(1, ratioRow, k + 3, ProportionFormula(p.Target, k, a).mid(1));
          any = true;
        } else {
          history.SetNumber(1, ratioRow, k + 3, 1);
        }
      }
    } else {
      params::SetParamBool(QStringLiteral("10010006210"), false);
      if (ratioRow > 0)
        for (int c = 3; c <= 5; ++c) history.SetNumber(1, ratioRow, c, 1);
    }
  } catch (const std::exception& e) {
    app::DebugTrace(QStringLiteral("ApplyProportion: %1").arg(QString::fromUtf8(e.what())));
  }
  // This runs after the try block, even after an exception; percent mode is on only when active
  // and at least one formula was written.
  app::GraphPercentageMode() = p.Active && any;
}

} // namespace zelvane::analysis
