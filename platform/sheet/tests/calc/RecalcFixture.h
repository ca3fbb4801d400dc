#pragma once
// A workspace with one book of one sheet, for the recalculation tests.
#include "platform/sheet/core/Workspace.h"

#include <gtest/gtest.h>

namespace zelvane::sheet::test {

class Recalc : public ::testing::Test {
protected:
  Recalc() {
    FBook = &FSpace.AddBook(QStringLiteral("admin.ztw"));
    FSheet = &FBook->AddSheet(QStringLiteral("P"));
  }
  TWorkspace FSpace;
  TWorkbook* FBook;
  TSheet* FSheet;
};

} // namespace zelvane::sheet::test
