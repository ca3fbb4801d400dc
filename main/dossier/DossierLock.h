#pragma once
// Who has a dossier open: a lock file beside the dossier (".~lock.<name>#": user, host, process,
// time) while it is open. The holder keeps the file open with an exclusive flock on it, so that of
// processes taking it at once exactly one wins, and a killed holder's lock falls with it; the line
// it holds names the holder to the others (and counts for a day when written on another host).
#include "main/shell/DossierState.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

namespace zelvane::dossier {

struct TLockHolder {
  QString User;
  QString Host;
  qint64 Process = 0;
  QDateTime Since; // UTC
  // "Marie sur poste-3 (processus 4242) depuis le 14/12/2026 à 10:05"
  QString Text() const;
};

class TDossierLock {
public:
  TDossierLock() = default;
  TDossierLock(const TDossierLock&) = delete;
  TDossierLock& operator=(const TDossierLock&) = delete;
  TDossierLock(TDossierLock&& other) noexcept;
  // Releases the lock held and takes over the other's.
  TDossierLock& operator=(TDossierLock&& other) noexcept;
  ~TDossierLock() { Release(); }

  static QString LockPath(const QString& dossierFile);
  // The lock file's holder; none when there is no lock file or it does not read.
  static std::optional<TLockHolder> ReadHolder(const QString& dossierFile);
  // Left behind: its process is gone on this host, or it is older than a day on another host.
  static bool IsStale(const TLockHolder& holder);
  static bool IsThisProcess(const TLockHolder& holder);
  // The holder of a lock that still counts and is not this process's; none when the dossier is free.
  static std::optional<TLockHolder> OtherHolder(const QString& dossierFile);

  // Takes the lock of `dossierFile` (a stale lock is taken over); false with `error` when another
  // live process holds it or the lock file cannot be written. Once taken, the lock held before is
  // released.
  bool Acquire(const QString& dossierFile, QString* error = nullptr);
  // Removes the lock file and lets the lock go.
  void Release();
  const QString& File() const { return FFile; }
  bool Held() const { return FHandle >= 0; }

private:
  QString FFile;
  int FHandle = -1;
};

// The lock of the open dossier, from start to exit.
TDossierLock& OpenDossierLock();

// The message of a dossier held by another: who and since when.
QString LockedDossierText(const QString& dossierFile, const TLockHolder& holder);
// The same, asking whether to open it read-only.
QString ReadOnlyOpenQuestion(const QString& dossierFile, const TLockHolder& holder);
// The question of a save of a dossier opened read-only while `holder` has it: save under another name?
QString ReadOnlySaveQuestion(const QString& dossierFile, const QString& holder);
// The word that marks a read-only dossier in the title and the status bar.
QString ReadOnlyMark();
// The message of a dossier held by a program that has not written its line yet.
QString OpeningElsewhereText(const QString& dossierFile);

} // namespace zelvane::dossier
