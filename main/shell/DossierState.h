#pragma once
// The open dossier as the program sees it: its name, mode and file, and the state of that file on
// disk when it was read, which a save compares with the file found there before writing over it.
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace zelvane::dossier {

// A file as it was read: size, modification time and a hash of its contents.
struct TDiskStamp {
  QString Path; // absolute
  qint64 Size = -1;
  QDateTime Modified;
  quint64 Hash = 0;
  static TDiskStamp Of(const QString& path);
  static TDiskStamp OfBytes(const QString& path, const QByteArray& bytes);
  bool IsNull() const { return Size < 0; }
  bool operator==(const TDiskStamp& other) const = default;
  // What changed from `before` to this state of the same file, in words ("taille 120 → 130
  // octets", "modifié le …", "contenu différent", "supprimé", "créé"); empty when nothing did.
  QString ChangeSince(const TDiskStamp& before) const;
};

// "Le dossier X a été modifié par ailleurs depuis sa lecture (change)."
QString ChangedDossierText(const QString& path, const QString& change);

// The open dossier as the files see it.
struct TDossierState {
  QString Name;
  bool ReadOnly = false;
  int DisplayMode = 0;
  // The dossier has a file of its own that Save writes to.
  bool DossierHasFile = false;
  QString CurrentDossierFile;
  // Opened from a temporary folder (a mail program's): Save writes into this folder instead.
  QString SaveFolder;
  bool Modified = false;
  // The dossier file as it was read or last written: a save over it first checks it is unchanged.
  TDiskStamp Stamp;
  // Opened read-only because another has it open: who (Save then means Save as).
  QString LockedBy;
  // Stored read-only, or open in another program.
  bool OpenReadOnly() const { return ReadOnly || !LockedBy.isEmpty(); }
};
TDossierState& DossierState();

} // namespace zelvane::dossier
