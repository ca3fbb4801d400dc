#pragma once
// Copying a saved dossier file to another folder, as it is or zipped into a ".ztz" archive
// ("archivage"), and bringing a dossier file or an archive back ("restauration"). Works on the
// files on disk only; questions and messages go through the message sink.
#include <QString>
#include <QStringList>
#include <functional>

namespace zelvane::dossier {

class TDossierCopy {
public:
  enum TMode { Archive = 0, Restore = 1 };
  explicit TDossierCopy(TMode mode) : Mode(mode) {}

  const TMode Mode;
  QString SourceFolder;  // folder of the selected file
  QString SelectedFile;  // file name inside SourceFolder ("" when none)
  // "Sélectionner tous les fichiers du répertoire actif": every listed file of SourceFolder
  // (empty: the selected file alone). An archive holds them all under the selected file's name.
  QStringList AllFiles;
  // The files the copy works on.
  QStringList Files() const;
  bool AddSourceFolder = false; // "&Ajoutez le répertoire source à la destination"
  bool Compress = true;         // "&Compresser l'archive" (archive mode)
  qint64 MaxExpandedSize = qint64(1) << 30; // an archive that would expand beyond is refused

  // The destination folder: the edit box, trimmed.
  QString Destination() const { return FDestination; }
  void SetDestinationText(const QString& text) { FDestination = text.trimmed(); }

  // Whether the file list shows a file: ".zt7" (archive), ".zt7" or ".ztz" (restore), any case.
  static bool Accepts(TMode mode, const QString& fileName);
  // The destination edit box after a destination folder, a source folder or the check box changed.
  // `destFolder` empty: not a file-system folder.
  QString DestinationForDestFolder(const QString& destFolder) const;
  QString DestinationForSourceFolder(const QString& sourceFolder, const QString& destFolder) const;
  QString DestinationForCheckBox(const QString& destFolder) const;
  // "C&opier" enabled.
  bool CanCopy() const;
  // The remembered folders of section "ConfigVostrel" ("Path", "DestPath"); the user's dossiers
  // folder by default and in place of a folder inside the program folder.
  static QString StoredSourceFolder();
  static QString StoredDestFolder();

  struct TResult {
    QStringList Copied;   // files written
    QStringList Failures; // what went wrong, one line each
    bool Cancelled = false;
  };
  // Progress: the "Copie de " text of each file.
  std::function<void(const QString&)> OnProgress;
  // Runs the copy, asks the overwrite questions, shows the closing message.
  TResult Run();
  // The copy alone: no remembered folders, no closing message.
  TResult Copy();
  // "Opération Terminée" naming the files written, or the failures listed.
  static QString ClosingMessage(const TResult& result);

  // Two paths naming the same folder (canonical when they exist).
  static bool SameFolder(const QString& a, const QString& b);
  // Copies through a temporary file renamed over the target; the target is untouched on failure.
  static bool CopyFileAtomic(const QString& source, const QString& target, QString& error);

private:
  void CompressedCopy(TResult& result, const QStringList& files);
  void PlainCopy(TResult& result, const QString& file);
  void RestoreArchive(TResult& result, const QString& file);
  // Copies `source` to `target` unless they are the same folder's file, after the overwrite
  // question; false when the run stops there.
  bool CopyArchive(TResult& result, const QString& source, const QString& target);
  bool MakeDestination(TResult& result);
  QString FDestination;
};

} // namespace zelvane::dossier
