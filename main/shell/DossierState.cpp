/*
 * Records the state of a dossier file on disk and puts the difference between two such records
 * into words. The open dossier's state is a single instance shared by every caller of
 * DossierState().
 */
#include "main/shell/DossierState.h"
#include "platform/text/FileRead.h"
#include "shared/LanguageLibrary.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>

namespace zelvane::dossier {

TDossierState& DossierState() {
  static TDossierState state;
  return state;
}

// Hashes the bytes the caller already read instead of reading the file again, so the hash matches
// what was parsed; the time still comes from the file as it is now.
TDiskStamp TDiskStamp::OfBytes(const QString& path, const QByteArray& bytes) {
  TDiskStamp stamp;
  const QFileInfo info(path);
  stamp.Path = info.absoluteFilePath();
  stamp.Size = bytes.size();
  stamp.Modified = info.lastModified();
  stamp.Hash = quint64(qHashBits(bytes.constData(), size_t(bytes.size()), 0x5a17));
  return stamp;
}

TDiskStamp TDiskStamp::Of(const QString& path) {
  QByteArray bytes;
  if (text::ReadRegularFile(path, text::kMaxXmlFileBytes, bytes)) return OfBytes(path, bytes);
  // Something that is not read (a pipe, a file too large or closed to the user) is known by its
  // size and time alone; nothing there gives the null stamp.
  const QFileInfo info(path);
  // A missing file yields the default stamp (Size -1), which IsNull reports.
  if (!info.exists()) return {};
  TDiskStamp stamp;
  stamp.Path = info.absoluteFilePath();
  stamp.Size = info.size();
  stamp.Modified = info.lastModified();
  return stamp;
}

// Null on both sides gives empty text. A size change already covers differing contents, so the
// hash is only reported when the sizes are equal: 120 → 130 bytes gives just the size phrase.
QString TDiskStamp::ChangeSince(const TDiskStamp& before) const {
  if (before.IsNull()) return IsNull() ? QString() : shared::LanguageText(7615, "créé");
  if (IsNull()) return shared::LanguageText(7616, "supprimé");
  QStringList changes;
  if (Size != before.Size) changes << shared::LanguageText(7617, "taille %1 → %2 octets").arg(before.Size).arg(Size);
  if (Modified != before.Modified)
    changes << shared::LanguageText(7618, "modifié le %1 à %2")
                   .arg(Modified.toLocalTime().toString(QStringLiteral("dd/MM/yyyy")), Modified.toLocalTime().toString(QStringLiteral("HH:mm:ss")));
  if (Hash != before.Hash && Size == before.Size) changes << shared::LanguageText(7619, "contenu différent");
  return changes.join(QStringLiteral(", "));
}

QString ChangedDossierText(const QString& path, const QString& change) {
  return shared::LanguageText(7614, "Le dossier %1 a été modifié par ailleurs depuis sa lecture (%2).").arg(QFileInfo(path).fileName(), change);
}

} // namespace zelvane::dossier
