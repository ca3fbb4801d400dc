/*
 * Checks that DeleteNames removes the names it is given but refuses PARAM_CODES, CodesTitresHisto
 * and any name a formula uses, and that it returns the refused names in the order given, which
 * stay defined.
 */
#include "main/analysis/DefinedNames.h"

#include "platform/sheet/api/Book.h"

#include <gtest/gtest.h>

namespace zelvane::analysis {
namespace {

TEST(DefinedNames, NamesInUseAndTheProgramsOwnAreRefused) {
  sheet::TBook book;
  const QString sheet = book.SheetName(1);
  for (const char* name : {"Libre", "Utilise", "PARAM_CODES", "CodesTitresHisto", "Autre"})
    book.DefineName(QString::fromLatin1(name), QStringLiteral("'%1'!$A$1:$A$3").arg(sheet));
  // The formula in cell E5 of sheet 1 sums Utilise, which puts that name in use.
  book.SetFormula(1, 5, 5, QStringLiteral("SUM(Utilise)"));
  EXPECT_EQ(NameDefinition(book, QStringLiteral("Libre")).isEmpty(), false);
  const QStringList refused = DeleteNames(book, {QStringLiteral("Libre"), QStringLiteral("Utilise"), QStringLiteral("PARAM_CODES"),
                                                 QStringLiteral("CodesTitresHisto"), QStringLiteral("Autre")});
  EXPECT_EQ(refused, (QStringList{"Utilise", "PARAM_CODES", "CodesTitresHisto"}));
  EXPECT_EQ(book.Names(), (QStringList{"Utilise", "PARAM_CODES", "CodesTitresHisto"}));
}

} // namespace
} // namespace zelvane::analysis
