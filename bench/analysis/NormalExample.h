#pragma once
// The normal example dossier of the program folder read into the open models, and the module flags
// that follow the books present.
#include "main/dossier/XmlZelvane.h"
#include "shared/Books.h"

#include <QDir>
#include <QString>

namespace zelvane::bench {

// False when the example is not built or does not load.
inline bool LoadNormalExample(const QString& programDir) {
  const QStringList examples = QDir(programDir + QStringLiteral("/Dossiers exemples")).entryList({QStringLiteral("*normal*")}, QDir::Files);
  if (examples.isEmpty()) return false;
  try {
    dossier::TXmlZelvane x;
    x.FileName = programDir + QStringLiteral("/Dossiers exemples/") + examples.first();
    x.LoadDossier();
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

inline void ModulesFromBooks() {
  shared::TModules& m = shared::Modules();
  const auto& books = shared::Books();
  m.HistoryModule = books[shared::biHistory] != nullptr;
  m.ForecastModule = books[shared::biDecision] != nullptr;
  m.TreasuryModule = books[shared::biTreasury] != nullptr;
  m.ValuationModule = books[shared::biValuation] != nullptr;
}

} // namespace zelvane::bench
