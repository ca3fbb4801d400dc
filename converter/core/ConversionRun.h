#pragma once
// One conversion run: every selected export file, in order, into year tables in the destination
// folder (or a sub-folder per file), with the run's counts, log and list of tables.
#include "converter/core/FileNames.h"
#include "converter/core/FileTables.h"
#include "converter/core/TableWriter.h"
#include "converter/core/WorkerPool.h"
#include "converter/core/YearTables.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace zelvane::converter {

// Texts of the log and messages, by identifier of the converter's language library.
namespace TextId {
inline constexpr int FileMissing = 900;
inline constexpr int FolderNotCreated = 901;
inline constexpr int RunCancelled = 902;
inline constexpr int ReadingFile = 903;
inline constexpr int CreatingFolder = 904;
inline constexpr int CreatingTable = 905;
inline constexpr int FolderRenamed = 906;
inline constexpr int TableNotCreated = 907;
inline constexpr int BadNumber = 908;       // %1 line, %2 value, %3 code, %4 year
inline constexpr int TableKeptApart = 909;  // followed by the table name used
inline constexpr int ConvertingYear = 910;
inline constexpr int FilesReplaced = 911;   // %1 table files replaced before an error
inline constexpr int FolderExists = 912;
inline constexpr int NothingWritten = 913;  // no table of the company written, the old ones kept
inline constexpr int TooManyYears = 914;    // %1 fiscal years, %2 at most
inline constexpr int LineTooLong = 915;     // %1 line, %2 bytes, %3 at most
inline constexpr int LogNotSaved = 916;     // %1 the log file
} // namespace TextId

struct TConversionOptions {
  bool CreateSubFolders = false;
  bool SaveLog = true;
  QString LogPath; // full path of the log file
  // Threads that read files and build and write their tables while the run's own thread names the
  // tables and keeps the log in file order; 0 does everything on the run's own thread.
  int WorkerThreads = 0;
  // Bytes of export files read ahead or whose tables wait to be written (their tables take a few
  // times as much memory); the file whose turn it is is read whatever its size.
  qint64 BytesInFlight = 64 * 1024 * 1024;
  // Worker threads for `cores` processors with `load` runnable tasks on average: the idle
  // processors but the run's own, at least one and at most eight.
  static int WorkerThreadsFor(unsigned cores, double load);
  // The same for this machine now.
  static int DefaultWorkerThreads();
};

struct TConversionProgress {
  int FileNumber = 0;
  int FileCount = 0;
  QString FilePath;
  int Year = 0;
  int YearCount = 0;
  int Line = 0;
  int LineCount = 0;
};

// What the run asks of the window that shows it.
class IConversionHost {
public:
  virtual ~IConversionHost() = default;
  // The separator for a file whose first line does not tell; nullopt when the user cancels.
  virtual std::optional<char> ChooseSeparator() = 0;
  // The file, year and line reached, a few times a second at most; lets the window's events run.
  virtual void ShowProgress(const TConversionProgress&) {}
  // True when the user asked to stop; looked at between files. Inside a file the run stops on
  // RequestStop.
  virtual bool StopRequested() { return false; }
};

class TConversionRun {
public:
  using TTexts = std::function<QString(int)>;
  TConversionRun(QStringList files, QString destination, TConversionOptions options, TTexts texts,
                 IConversionHost* host);
  ~TConversionRun();

  // Converts every file, then writes the log file when the options ask for it. The outcome (tables,
  // log, counts) is the same whatever the number of worker threads.
  void Run();
  // Writes the log (lines ended by CR LF) through a temporary file; false when it cannot.
  bool SaveLog() const;
  // Stops the run as soon as it can, inside a file too: that file is not converted. Any thread.
  void RequestStop() { FStop = true; }

  const TConversionOptions& Options() const { return FOptions; }
  int FileCount() const { return static_cast<int>(FFiles.size()); }
  int ConvertedCount() const { return FConverted; }
  int ErrorCount() const { return FErrors; }
  const QStringList& Log() const { return FLog; }
  // Every year table written by the run, in order, and the folder of each.
  const QStringList& Tables() const { return FTables; }
  const QStringList& Folders() const { return FFolders; }
  char Separator() const { return FSeparator; }
  bool Cancelled() const { return FCancelled; }
  // True when the options asked for the log file and it could not be written; the log says so.
  bool LogNotSaved() const { return FLogNotSaved; }

private:
  struct TFileJob;
  using TJobPtr = std::unique_ptr<TFileJob>;

  // Starts reading the next files on the workers, up to the window ahead of file `current`.
  void ReadAhead(int current);
  // Names the file's tables, keeps its log and hands its tables to the workers to be written.
  void ConvertFile(TFileJob& job);
  void Prepare(TFileJob& job);
  // Whether the work on a file goes on, asked every few thousand lines.
  TFileTables::TKeepGoing KeepGoing();
  // Waits until a worker set `flag` of the job; the host sees the progress meanwhile.
  void WaitFor(TFileJob& job, bool TFileJob::*flag);
  // A worker sets `flag` of the job.
  void Done(TFileJob& job, bool TFileJob::*flag);
  // Shows the progress to the host, unless it did a moment ago and `now` is false.
  void ReportProgress(bool now);
  QString CreateSubFolder(const QString& path);
  void ChooseSeparator();
  // The names already given to the tables of one file, and the next " (n)" of each.
  struct TNamesInFile {
    QSet<QString> Used;
    QHash<QString, int> Next;
  };
  QString TableNameFor(const QString& company, const QString& date, TNamesInFile& names);
  // Stopped by RequestStop, or by the host between files.
  bool StopNow() const { return FStop; }
  // Settles the oldest files whose tables are written, in file order, until at most `keep` wait.
  void SettlePending(size_t keep);
  void Settle(TFileJob& job);
  // Lets go of files read ahead that the run will not convert.
  void DropReadAhead();
  void AddLog(const QString& line) { FFileLog->append(line); }
  QString Text(int id) const { return FTexts(id); }

  QStringList FFiles;
  QString FDestination;
  TConversionOptions FOptions;
  TTexts FTexts;
  IConversionHost* FHost;

  QStringList FLog;
  QStringList FTables;
  QStringList FFolders;
  int FConverted = 0;
  int FErrors = 0;
  char FSeparator = '\0';
  bool FCancelled = false;
  bool FLogNotSaved = false;
  std::atomic<bool> FStop{false};
  TConversionProgress FProgress;
  QElapsedTimer FProgressShown;
  // Table paths of the files not yet settled, with their number of files.
  QHash<QString, int> FUnsettledPaths;
  QStringList* FFileLog = &FLog;
  // Files being read ahead, in file order, then files named but not yet settled.
  std::deque<TJobPtr> FAhead;
  std::deque<TJobPtr> FPending;
  int FNextToRead = 0;
  qint64 FBytesInFlight = 0;
  size_t FWindow = 1;
  // Guards the workers' part of the jobs.
  std::mutex FMutex;
  std::condition_variable FChanged;
  TFileJob* FAwaited = nullptr; // the job the run's thread waits for
  TTableWriter FWriter;
  // Last member: its threads end before the rest goes.
  TWorkerPool FPool;
};

} // namespace zelvane::converter
