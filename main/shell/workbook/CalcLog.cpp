/*
 * Keeps the session's calculation lines in memory, each tagged with the bold flag and size that
 * were current when it was added. CalcLog is the single instance for the process.
 */
#include "main/shell/workbook/CalcLog.h"

#include <QStringList>

namespace zelvane::app {

void TCalcLog::SetStyle(bool bold, int size) {
  FBold = bold;
  FSize = size;
}

void TCalcLog::Add(const QString& text) {
  // At the limit, the oldest half goes in one erase. A full log of 20000 lines drops to 10000 and
  // then holds 10001 after this push, so the erase runs once every 10000 additions rather than on
  // every line.
  if (FLines.size() >= kMaxLines) FLines.erase(FLines.begin(), FLines.begin() + std::ptrdiff_t(kMaxLines / 2));
  FLines.push_back(TLine{text, FBold, FSize});
}

QString TCalcLog::Text() const {
  QStringList lines;
  for (const TLine& line : FLines) lines << line.Text;
  return lines.join(QLatin1Char('\n'));
}

TCalcLog& CalcLog() {
  static TCalcLog log;
  return log;
}

} // namespace zelvane::app
