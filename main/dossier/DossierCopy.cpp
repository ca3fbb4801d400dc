/*
 * Copies dossier files into a destination folder, either plainly or packed into a ".ztz" archive,
 * or restores them from such archives. Run saves the two folders to the ini, calls Copy and shows
 * a closing message built from the TResult. Copy sends each file to PlainCopy, CompressedCopy or
 * RestoreArchive. These record written paths in Copied and error texts in Failures, and set
 * Cancelled when the user refuses an overwrite, which stops the remaining files. Targets that are
 * symbolic links are refused, and ".zt7" targets are locked through LockDossiers before they are
 * written over.
 */
#include "main/dossier/DossierCopy.h"
#include "platform/text/FileRead.h"
#include "platform/text/PlatformTexts.h"
#include <cerrno>

#include "main/dossier/DossierLock.h"
#include "platform/archive/ZipArchive.h"
#include "platform/ini/Folders.h"
#include "platform/text/AtomicFile.h"
#include "platform/ui/Dialogs.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>

#include <algorithm>

namespace zelvane::dossier {

namespace {

// The ini section that holds the remembered source ("Path") and destination ("DestPath") folders.
const QString kCopySection = QStringLiteral("ConfigVostrel");

QString Canonical(const QString& path) {
  // canonicalFilePath is empty for a path that does not exist yet, so the cleaned absolute path
  // stands in; two folders not yet created can still be compared.
  const QFileInfo info(path);
  const QString canonical = info.canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

bool HasExtension(const QString& fileName, const char* ext) {
  // The test is case-insensitive, so "CLIENT.ZT7" matches ".zt7".
  return fileName.endsWith(QLatin1String(ext), Qt::CaseInsensitive);
}

QString Join(const QString& folder, const QString& name) { return QDir(folder).filePath(name); }

// The dossiers among `targets`, locked while the copy writes them: one open in another program is
// not written over (the failure names who has it). The dossier this program has open is its own.
bool LockDossiers(const QStringList& targets, std::vector<TDossierLock>& locks, QStringList& failures) {
  // The loop stops at the first lock that fails and returns false; locks taken before that stay in
  // `locks`.
  for (const QString& target : targets) {
    // Where no folder stands yet nobody has a dossier open.
    if (!HasExtension(target, ".zt7") || !QFileInfo(target).absoluteDir().exists()) continue;
    const TDossierLock& own = OpenDossierLock();
    if (own.Held() && own.File() == QFileInfo(target).absoluteFilePath()) continue;
    QString why;
    TDossierLock lock;
    if (!lock.Acquire(target, &why)) {
      failures << why + QStringLiteral(" Il n'est pas remplacé.");
      return false;
    }
    // The lock is moved into the caller's vector, which the callers keep until their writing is
    // done.
    locks.push_back(std::move(lock));
  }
  return true;
}

} // namespace

bool TDossierCopy::Accepts(TMode mode, const QString& fileName) {
  // ".zt7" files are accepted in every mode, ".ztz" archives only when restoring.
  return HasExtension(fileName, ".zt7") || (mode == Restore && HasExtension(fileName, ".ztz"));
}

bool TDossierCopy::SameFolder(const QString& a, const QString& b) { return Canonical(a) == Canonical(b); }

QString TDossierCopy::DestinationForDestFolder(const QString& destFolder) const {
  if (destFolder.isEmpty()) return {};
  // With AddSourceFolder the source folder's last name is appended: "D:/Sauv" and source
  // "C:/Dossiers/Client" give "D:/Sauv/Client". An empty destination gives an empty result.
  return AddSourceFolder ? Join(destFolder, QFileInfo(SourceFolder).fileName()) : destFolder;
}

QString TDossierCopy::DestinationForSourceFolder(const QString& sourceFolder, const QString& destFolder) const {
  // When the source folder's name is not appended, the current destination is kept unchanged.
  if (AddSourceFolder && !destFolder.isEmpty()) return Join(destFolder, QFileInfo(sourceFolder).fileName());
  return FDestination;
}

QString TDossierCopy::DestinationForCheckBox(const QString& destFolder) const {
  if (destFolder.isEmpty()) return FDestination;
  if (AddSourceFolder && !SourceFolder.isEmpty()) return Join(destFolder, QFileInfo(SourceFolder).fileName());
  return destFolder;
}

QStringList TDossierCopy::Files() const {
  // AllFiles takes priority; SelectedFile is used only when AllFiles is empty.
  if (!AllFiles.isEmpty()) return AllFiles;
  return SelectedFile.isEmpty() ? QStringList() : QStringList{SelectedFile};
}

bool TDossierCopy::CanCopy() const {
  const QStringList files = Files();
  if (files.isEmpty() || FDestination.isEmpty()) return false;
  // Inside a single folder, an archive copy is possible only when compressing, because the archive
  // is made beside the dossier. A restore is possible only when some file is an archive, which is
  // unpacked in place.
  if (!SameFolder(FDestination, SourceFolder)) return true;
  if (Mode == Archive) return Compress;
  return std::any_of(files.begin(), files.end(), [](const QString& f) { return HasExtension(f, ".ztz"); });
}

namespace {
// A remembered folder, unless it lies in the program folder: then the user's dossiers folder.
QString StoredFolder(const QString& key) {
  const QString folder = shared::ReadIniString(kCopySection, key, QString());
  // The program folder is not offered as a stored folder, so an empty or program-folder value
  // falls back to the dossiers folder.
  return folder.isEmpty() || ini::InProgramFolder(folder) ? ini::DossiersFolder() : folder;
}
} // namespace

QString TDossierCopy::StoredSourceFolder() { return StoredFolder(QStringLiteral("Path")); }

QString TDossierCopy::StoredDestFolder() { return StoredFolder(QStringLiteral("DestPath")); }

bool TDossierCopy::CopyFileAtomic(const QString& source, const QString& target, QString& error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    // errno is read at once, before any other call can change it.
    const int code = errno;
    error = text::PlatformText(9520, "%1 : %2").arg(source, text::FileErrorText(in, code));
    return false;
  }
  if (QFileInfo(target).isSymLink()) {
    error = text::LinkRefusal(target);
    return false;
  }
  int failure = 0;
  const bool copied = text::WriteFileAtomic(target, [&](QFile& out, QString*) {
    while (!in.atEnd()) {
      // The file is copied in chunks of 1 MiB (1 << 20 bytes).
      const QByteArray chunk = in.read(1 << 20);
      // An empty chunk with an error ends the loop; the read error is then returned as the
      // failure.
      if (chunk.isEmpty() && in.error() != QFile::NoError) break;
      // A short write stops the copy and reports the output file's error code.
      if (out.write(chunk) != chunk.size()) {
        failure = int(out.error());
        return false;
      }
    }
    failure = int(in.error());
    // The callback's result tells WriteFileAtomic whether the copy is whole.
    return in.error() == QFile::NoError;
  });
  if (!copied) {
    // `failure` holds the QFile error code of the side that failed.
    error = QStringLiteral("La copie ne s'est pas terminée normalement. Erreur n° %1 (%2)").arg(failure).arg(target);
    return false;
  }
  return true;
}

bool TDossierCopy::MakeDestination(TResult& result) {
  // The result of mkpath is not used; the check below covers a folder that already existed as well
  // as one just made.
  QDir().mkpath(FDestination);
  if (QFileInfo(FDestination).isDir()) return true;
  const QString text = QStringLiteral("Impossible de créer le répertoire ") + FDestination;
  ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK);
  result.Failures << text;
  return false;
}

TDossierCopy::TResult TDossierCopy::Run() {
  // The folders are remembered before copying, so they are saved even when the copy fails.
  shared::WriteIniString(kCopySection, QStringLiteral("Path"), SourceFolder);
  shared::WriteIniString(kCopySection, QStringLiteral("DestPath"), FDestination);
  const TResult result = Copy();
  ui::MessageDlg(ClosingMessage(result),
                 result.Failures.isEmpty() ? ui::TMsgDlgType::mtInformation : ui::TMsgDlgType::mtError, ui::mbOK);
  return result;
}

TDossierCopy::TResult TDossierCopy::Copy() {
  TResult result;
  const QStringList files = Files();
  if (Mode == Archive) {
    // Without compression each file is copied on its own, and a refused overwrite skips the
    // remaining files.
    if (Compress) CompressedCopy(result, files);
    else
      for (const QString& file : files)
        if (!result.Cancelled) PlainCopy(result, file);
    return result;
  }
  // A restore takes each file by its kind: an archive is unpacked, a dossier copied.
  Compress = !files.isEmpty() && HasExtension(files.first(), ".ztz");
  for (const QString& file : files) {
    if (result.Cancelled) break;
    if (HasExtension(file, ".ztz")) RestoreArchive(result, file);
    else PlainCopy(result, file);
  }
  return result;
}

bool TDossierCopy::CopyArchive(TResult& result, const QString& source, const QString& target) {
  // When both folders are the same the archive is already in place, and this counts as success.
  if (SameFolder(FDestination, SourceFolder)) return true;
  if (QFileInfo(target).isSymLink()) {
    result.Failures << text::LinkRefusal(target);
    return false;
  }
  if (QFileInfo::exists(target) &&
      ui::MessageDlg(QStringLiteral("Le fichier %1 existe déjà. Confirmer l'écrasement ?").arg(target),
                     ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk) {
    // A refused overwrite cancels the whole run, not just this file.
    result.Cancelled = true;
    return false;
  }
  if (OnProgress) OnProgress(QStringLiteral("Copie de ") + source);
  QString error;
  if (!CopyFileAtomic(source, target, error)) {
    result.Failures << error;
    return false;
  }
  result.Copied << target;
  return true;
}

// The archive is made beside the dossier, then copied into the destination (no second copy when
// that is the dossier's own folder). The program folder is never written: an archive of a shipped
// dossier is made in the destination alone.
void TDossierCopy::CompressedCopy(TResult& result, const QStringList& files) {
  if (files.isEmpty()) return;
  // The archive is named after the selected file, or the first file: "Client.zt7" gives
  // "Client.ztz" and "a.b.zt7" gives "a.b.ztz".
  const QString name = QFileInfo(SelectedFile.isEmpty() ? files.first() : SelectedFile).completeBaseName() + QStringLiteral(".ztz");
  const bool shipped = ini::InProgramFolder(SourceFolder);
  if (shipped && !MakeDestination(result)) return;
  // A shipped dossier's archive is made in the destination, any other beside the source.
  const QString beside = Join(shipped ? FDestination : SourceFolder, name);
  if (shipped && QFileInfo::exists(beside) && !SameFolder(FDestination, SourceFolder) &&
      ui::MessageDlg(QStringLiteral("Le fichier %1 existe déjà. Confirmer l'écrasement ?").arg(beside),
                     ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk) {
    result.Cancelled = true;
    return;
  }
  if (QFileInfo(beside).isSymLink()) {
    result.Failures << text::LinkRefusal(beside);
    return;
  }
  QList<QPair<QString, QString>> entries;
  // Each entry pairs the file's full source path with the name it gets inside the archive.
  for (const QString& file : files) entries.append({Join(SourceFolder, file), file});
  if (OnProgress) OnProgress(QStringLiteral("Copie de ") + Join(SourceFolder, files.first()));
  QString error;
  // Written under a temporary name and renamed: an older archive stays until the new one is whole.
  if (!archive::TZipArchive::Create(beside, entries, error)) {
    result.Failures << error;
    return;
  }
  result.Copied << beside;
  // A shipped dossier's archive is already in the destination, so nothing is left to copy.
  if (shipped || !MakeDestination(result)) return;
  CopyArchive(result, beside, Join(FDestination, name));
}

// The archive is copied into the destination and unpacked there; its entries are checked, the
// dossiers it would replace locked and links where they would land refused before anything is written.
void TDossierCopy::RestoreArchive(TResult& result, const QString& fileName) {
  const QString file = Join(SourceFolder, fileName);
  if (!MakeDestination(result)) return;
  archive::TZipArchive::TExtractOptions options;
  // MaxExpandedSize bounds the total size the archive may unpack to.
  options.MaxTotalSize = MaxExpandedSize;
  QList<archive::TZipArchive::TEntry> entries;
  QString error;
  // The locks live until this method returns, so they cover the extraction below.
  std::vector<TDossierLock> locks;
  if (archive::TZipArchive::Entries(file, entries, error)) {
    // The entry count and names are checked before any lock is taken.
    if (const QString refusal = archive::TZipArchive::ListRefusal(file, entries, options); !refusal.isEmpty()) {
      result.Failures << refusal;
      return;
    }
    QStringList targets;
    // An entry that would land outside the folder is refused by the extraction itself.
    for (const archive::TZipArchive::TEntry& entry : entries)
      if (archive::TZipArchive::SafeEntryName(entry.Name)) targets << Join(FDestination, entry.Name);
    for (const QString& target : targets)
      if (QFileInfo(target).isSymLink()) {
        result.Failures << text::LinkRefusal(target);
        return;
      }
    // If any dossier is open elsewhere, nothing is copied or unpacked.
    if (!LockDossiers(targets, locks, result.Failures)) return;
  } else {
    result.Failures << error;
    return;
  }
  const QString target = Join(FDestination, fileName);
  // The archive is copied into the destination first and unpacked from there. When both folders
  // are the same, no copy is made and the archive is unpacked where it is.
  if (!CopyArchive(result, file, target)) return;
  // Each file that already exists is replaced only if the user answers yes.
  options.Overwrite = [](const QString& path) {
    return ui::MessageDlg(QStringLiteral("Le fichier %1 existe déjà. Souhaitez-vous le remplacer ?").arg(QFileInfo(path).fileName()),
                          ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
  };
  if (OnProgress) OnProgress(QStringLiteral("Copie de ") + target);
  const auto extracted = archive::TZipArchive::ExtractChecked(target, FDestination, options);
  if (!extracted.Refusal.isEmpty()) result.Failures << extracted.Refusal;
  // Failures of single entries are added even when others were written.
  result.Failures << extracted.Failures;
  result.Copied << extracted.Written;
}

void TDossierCopy::PlainCopy(TResult& result, const QString& file) {
  if (!MakeDestination(result)) return;
  const QString source = Join(SourceFolder, file);
  const QString target = Join(FDestination, file);
  if (QFileInfo(target).isSymLink()) {
    result.Failures << text::LinkRefusal(target);
    return;
  }
  // A file copied onto itself is skipped without a message.
  if (Canonical(source) == Canonical(target)) return;
  std::vector<TDossierLock> locks;
  if (!LockDossiers({target}, locks, result.Failures)) return;
  // Refused: this file is skipped, the others are still copied.
  if (QFileInfo::exists(target) &&
      ui::MessageDlg(QStringLiteral("Le fichier %1 existe déjà. Confirmer l'écrasement ?").arg(target),
                     ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) != ui::mrOk)
    return;
  if (OnProgress) OnProgress(QStringLiteral("Copie de ") + source);
  // A missing source is reported as a failure, and the other files are still copied.
  if (!QFileInfo::exists(source)) {
    const QString text = QStringLiteral("Le fichier %1 référencé dans le dossier est introuvable dans le répertoire "
                                        "source, il ne sera pas copié.").arg(source);
    result.Failures << text;
    return;
  }
  QString error;
  if (CopyFileAtomic(source, target, error)) result.Copied << target;
  else result.Failures << error;
}

QString TDossierCopy::ClosingMessage(const TResult& result) {
  if (result.Failures.isEmpty()) {
    // Names every file written.
    QStringList written;
    // Paths are shown with the platform's native separators.
    for (const QString& file : result.Copied) written << QDir::toNativeSeparators(file);
    return written.isEmpty() ? QStringLiteral("Opération Terminée")
                             : QStringLiteral("Opération Terminée : ") + written.join(QLatin1Char('\n'));
  }
  // When any failure exists, only the failures are listed, even if some files were written.
  return QStringLiteral("L'opération ne s'est pas terminée normalement :\n") + result.Failures.join(QLatin1Char('\n'));
}

} // namespace zelvane::dossier
