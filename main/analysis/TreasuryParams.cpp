/*
 * Reads and writes the treasury parameters through an index of PARAMTRES_CODES that is built on
 * first use, fetching the treasury book on every call. WithTreasuryParam turns a code into a sheet
 * and row, and runs the given reader or writer only when both are found. A missing book or code,
 * or a std::exception, leaves a trace line instead.
 */
#include "main/analysis/TreasuryParams.h"

#include "main/params/ParamIndex.h"
#include "main/shell/messages/DebugTrace.h"
#include "platform/sheet/api/Book.h"
#include "shared/Books.h"

#include <cmath>
#include <exception>

namespace zelvane::analysis {

namespace {

constexpr int kValueCol = 3;

params::TParamIndex& Index() {
  // Built on the first call and shared by every later read and write.
  static params::TParamIndex index(QStringLiteral("PARAMTRES_CODES"));
  return index;
}

// Runs `fn` on the code's sheet and row; a trace line when there is none.
template <typename Fn>
void WithTreasuryParam(const QString& code, const char* operation, Fn&& fn) {
  try {
    const shared::TBookRef book = shared::GetBookByIndex(shared::biTreasury);
    if (!book) {
      app::DebugTrace(QStringLiteral("%1: no treasury book").arg(QLatin1String(operation)));
      return;
    }
    const params::TParamIndex::TSlot slot = Index().Find(book, code);
    if (slot.Row == 0) {
      app::DebugTrace(QStringLiteral("%1: no treasury parameter %2").arg(QLatin1String(operation), code));
      return;
    }
    fn(*book, *slot.Sheet, slot.Row);
  } catch (const std::exception& e) {
    app::DebugTrace(QStringLiteral("%1 %2: %3").arg(QLatin1String(operation), code, QString::fromUtf8(e.what())));
  }
}

} // namespace

double GetTreasuryParamFloat(const QString& code) {
  // Stays 0 when WithTreasuryParam does not call the lambda.
  double value = 0;
  WithTreasuryParam(code, "GetTreasuryParamFloat",
                    [&](sheet::TBook&, sheet::TSheet& s, int row) { value = s.Number(row, kValueCol); });
  return value;
}

int GetTreasuryParamInt(const QString& code) {
  // nearbyint rounds halves to even under the default rounding mode.
  return int(std::nearbyint(GetTreasuryParamFloat(code)));
}

void SetTreasuryParamFloat(const QString& code, double value) {
  WithTreasuryParam(code, "SetTreasuryParamFloat", [&](sheet::TBook& book, sheet::TSheet& s, int row) {
    // The revision is taken before SetNumber; after the write the book is marked modified and the
    // index receives that earlier revision with the sheet.
    const std::uint64_t before = s.Revision();
    s.SetNumber(row, kValueCol, value);
    book.SetModified(true);
    Index().KeepAfterOwnWrite(s, before);
  });
}

} // namespace zelvane::analysis
