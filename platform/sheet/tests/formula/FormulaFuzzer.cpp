// Fuzz harness (libFuzzer; its seeds and found inputs are replayed by the tests): any text as a
// formula in the canonical and the regional dialect. What reads must print as text that reads back
// and prints the same.
#include "platform/sheet/core/SheetError.h"
#include "platform/sheet/core/Workspace.h"
#include "platform/sheet/formula/Parser.h"
#include "platform/sheet/formula/Printer.h"

#include <cstdio>
#include <cstdlib>

using namespace zelvane::sheet;

namespace {

void RoundTrip(const QString& text, TSheet& home, const TFormulaDialect& dialect) {
  const TParseContext context(&home, 3, 3, dialect);
  std::unique_ptr<TFormula> first;
  try {
    first = ParseFormula(text, context);
  } catch (const ESheetError&) {
    return;
  }
  const QString printed = PrintFormula(*first, &home, dialect);
  try {
    const QString again = PrintFormula(*ParseFormula(printed, context), &home, dialect);
    if (again != printed) {
      fprintf(stderr, "%s printed as %s, then as %s\n", qPrintable(text), qPrintable(printed), qPrintable(again));
      std::abort();
    }
  } catch (const ESheetError& e) {
    fprintf(stderr, "%s printed as %s, which does not read: %s\n", qPrintable(text), qPrintable(printed), qPrintable(e.Message()));
    std::abort();
  }
}

} // namespace

int FuzzFormula(const uint8_t* data, size_t size) {
  static TWorkspace* space = [] {
    auto* s = new TWorkspace;
    TWorkbook& book = s->AddBook(QStringLiteral("histo.ztw"));
    book.AddSheet(QStringLiteral("Bilan"));
    book.AddSheet(QStringLiteral("Param sav"));
    s->AddBook(QStringLiteral("annuel.ztw")).AddSheet(QStringLiteral("Bilan"));
    book.DefineName(QStringLiteral("Taux"), QStringLiteral("Bilan!$A$1"));
    return s;
  }();
  TSheet& home = space->FindBook(QStringLiteral("histo.ztw"))->Sheet(1);
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  RoundTrip(text, home, TFormulaDialect::Canonical());
  RoundTrip(text, home, TFormulaDialect{QLatin1Char(','), QLatin1Char(';')});
  return 0;
}
