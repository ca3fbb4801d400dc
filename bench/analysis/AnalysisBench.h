#pragma once
// What the analysis benchmarks share: the program folder of the build, dossier services that skip
// the recalculation.
#include "main/dossier/RAZZelvane.h"

#include <QString>

namespace zelvane::bench {

inline const QString kProgramDir = QStringLiteral(ZELVANE_PROGRAM_DIR);

struct TQuietServices : dossier::TResetServices {
  void Recalculate() override {}
};

} // namespace zelvane::bench
