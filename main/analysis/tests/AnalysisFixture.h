#pragma once
// Small dossier books for the analysis tests: a parameter book ("Param Sav", codes in column 1 of
// PARAM_CODES, values in column 3) and a treasury book ("Param trésor", PARAMTRES_CODES in column 4),
// installed in the dossier's book slots.
#include "main/shell/tests/ShellTestSupport.h"
#include "shared/Books.h"

#include <QString>
#include <QStringList>

namespace zelvane::analysis::test {

// The normal example dossier of the built program ("" when the examples are not built).
QString NormalExample();
// Fresh models of the built program, then `file` loaded and the books recalculated by themselves;
// false when the models are missing.
bool OpenExample(const QString& file);

class TAnalysisTest : public app::shelltest::TShellTest {
protected:
  void SetUp() override;
  // Rows of coded parameters, each code with its value (a number or a text).
  void AddParams(const QStringList& codesAndValues);
  void AddTreasuryParams(const QStringList& codesAndValues);
  shared::TBookRef Params() const { return shared::Books()[shared::biParams]; }
  shared::TBookRef Treasury() const { return shared::Books()[shared::biTreasury]; }
};

} // namespace zelvane::analysis::test
