/*
 * Opens a dossier archive by restoring it into `folder` with the dossier copy in Restore mode,
 * then listing the archive's entries to name the dossier it holds. Failures from each step are
 * gathered as lines, and the entry search runs only when the restore neither failed nor was
 * cancelled.
 */
#include "main/dossier/ArchiveOpen.h"

#include "main/dossier/DossierCopy.h"
#include "platform/archive/ZipArchive.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::dossier {

TArchiveUnpack UnpackArchive(const QString& archive, const QString& folder) {
  TArchiveUnpack unpack;
  const QFileInfo info(archive);
  if (!info.isFile()) {
    unpack.Failures << QStringLiteral("Le fichier %1 est introuvable.").arg(QDir::toNativeSeparators(archive));
    return unpack;
  }
  TDossierCopy restore(TDossierCopy::Restore);
  restore.SourceFolder = info.absolutePath();
  restore.SelectedFile = info.fileName();
  restore.SetDestinationText(folder);
  const TDossierCopy::TResult result = restore.Copy();
  unpack.Failures = result.Failures;
  // A cancelled restore returns with no failure line and an empty Dossier.
  if (result.Cancelled || !unpack.Failures.isEmpty()) return unpack;
  QStringList entries;
  QString error;
  if (!archive::TZipArchive::List(archive, entries, error)) {
    unpack.Failures << error;
    return unpack;
  }
  // Only the first entry whose upper-cased name contains ".ZTF" or ".ZT7" is looked at. If its
  // extracted path is not a regular file, or is a link, no later entry is tried, and the failure
  // below is added.
  for (const QString& entry : entries) {
    const QString upper = entry.toUpper();
    if (!upper.contains(QStringLiteral(".ZTF")) && !upper.contains(QStringLiteral(".ZT7"))) continue;
    const QString path = QDir(folder).filePath(entry);
    const QFileInfo extracted(path);
    if (extracted.isFile() && !extracted.isSymLink()) unpack.Dossier = path;
    break;
  }
  if (unpack.Dossier.isEmpty())
    unpack.Failures << QStringLiteral("L'archive %1 ne contient aucun dossier ZELVANE.").arg(QDir::toNativeSeparators(archive));
  return unpack;
}

} // namespace zelvane::dossier
