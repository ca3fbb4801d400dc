#pragma once
// History columns taken from another dossier file: what the file offers, and the load of the
// chosen columns into the open dossier.
#include <QString>
#include <QStringList>

#include <array>

namespace zelvane::imports {

struct TDossierColumns {
  bool HasHistory = false;
  QStringList Dates; // closing date (or its formula) of the file's history columns 1 to 3
};

// Throws EImportError naming the file when it is no dossier.
TDossierColumns ReadDossierColumns(const QString& path);

// Items of the three lists: 0 "<aucun>" (left), 1 "<effacer>" (cleared), j >= 2 the file's
// column j - 1. Loads through the dossier file object into the open history; throws EImportError.
void LoadDossierColumns(const QString& path, const std::array<int, 3>& items);

} // namespace zelvane::imports
