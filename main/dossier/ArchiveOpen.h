#pragma once
// A dossier archive (".ztz") opened from outside the program: brought back by the restore into a
// folder of its own, and the first dossier it holds.
#include <QString>
#include <QStringList>

namespace zelvane::dossier {

struct TArchiveUnpack {
  QString Dossier;      // the first dossier file of the archive, extracted ("" when none)
  QStringList Failures; // what went wrong, one line each
};

// Restores every entry of `archive` into `folder` (entries kept inside it, links and oversized
// archives refused), then names the first entry, in archive order, that is a dossier file.
TArchiveUnpack UnpackArchive(const QString& archive, const QString& folder);

} // namespace zelvane::dossier
