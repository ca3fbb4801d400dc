#include "converter/core/ConversionRun.h"

#include "converter/core/FileTables.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/Encoding.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace zelvane::converter {

namespace {
// How often the host sees the progress while the run waits for its workers.
constexpr auto kPumpInterval = std::chrono::milliseconds(25);
// Files and years go by faster than a window can show them: at most this often, in milliseconds.
constexpr qint64 kProgressInterval = 20;
constexpr int kMaxWorkerThreads = 8;

QString FromExport(std::string_view bytes) {
  return text::Windows1252ToUnicode(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}
} // namespace

// One file of the run. The workers read it and build its tables, then write them once the run's
// thread has named them; the run's thread settles it, in file order, once they are written.
struct TConversionRun::TFileJob {
  QString Path;
  qint64 Size = 0; // of the export file, when it was read ahead
  TFileTables File;
  TFileTables::TState State = TFileTables::TState::Missing;
  std::atomic<bool> Dropped{false};
  bool Read = false;    // guarded by FMutex
  bool Written = false; // guarded by FMutex
  // Seen once Written is: the tables are all in place, or how many existing files were replaced
  // before the failure.
  bool WriteOk = false;
  int Replaced = 0;
  // The paths its tables are written to (empty when none are) and the files written for them.
  std::vector<QString> Paths;
  paradox::TStagedFiles Staged;
  bool Converted = false;
  bool Failed = false;
  bool Abandoned = false; // stopped inside the file: nothing of it is written
  QStringList Log;
  QStringList Tables;
  QStringList Folders;
};

int TConversionOptions::WorkerThreadsFor(unsigned cores, double load) {
  const int busy = static_cast<int>(std::lround(std::max(0.0, load)));
  const int idle = std::max(0, static_cast<int>(cores) - busy);
  return std::clamp(idle - 1, 1, kMaxWorkerThreads);
}

int TConversionOptions::DefaultWorkerThreads() {
  double load = 0;
  if (getloadavg(&load, 1) != 1) load = 0;
  return WorkerThreadsFor(std::thread::hardware_concurrency(), load);
}

TConversionRun::TConversionRun(QStringList files, QString destination, TConversionOptions options, TTexts texts,
                               IConversionHost* host)
    : FFiles(std::move(files)), FDestination(std::move(destination)), FOptions(std::move(options)),
      FTexts(std::move(texts)), FHost(host), FPool(std::max(0, FOptions.WorkerThreads)) {
  // Enough files in flight to keep every worker busy while the run's thread names tables or waits
  // for a processor.
  FWindow = FPool.Threads() == 0 ? 1 : static_cast<size_t>(std::max(16, 4 * FPool.Threads()));
}

TConversionRun::~TConversionRun() {
  // Whatever was not settled: files read ahead go, and writes under way end first.
  FHost = nullptr;
  DropReadAhead();
  for (const TJobPtr& job : FPending)
    if (!job->Paths.empty()) WaitFor(*job, &TFileJob::Written);
}

void TConversionRun::Run() {
  FProgress.FileCount = FileCount();
  for (int k = 0; k < FileCount(); ++k) {
    if (FStop || (FHost && FHost->StopRequested())) {
      SettlePending(0);
      FCancelled = true;
      FLog << Text(TextId::RunCancelled);
      break;
    }
    ReadAhead(k);
    FProgress.FileNumber = k + 1;
    FProgress.FilePath = FFiles[k];
    FProgress.Year = FProgress.YearCount = FProgress.Line = FProgress.LineCount = 0;
    ReportProgress(false);
    TJobPtr job = std::move(FAhead.front());
    FAhead.pop_front();
    ConvertFile(*job);
    if (job->Abandoned) {
      SettlePending(0);
      FBytesInFlight -= job->Size;
      FLog << job->Log;
      FCancelled = true;
      FLog << Text(TextId::RunCancelled);
      break;
    }
    FPending.push_back(std::move(job));
    SettlePending(FWindow);
  }
  DropReadAhead();
  SettlePending(0);
  if (FOptions.SaveLog && !SaveLog()) {
    FLogNotSaved = true;
    FLog << Text(TextId::LogNotSaved).arg(FOptions.LogPath);
  }
}

bool TConversionRun::SaveLog() const {
  if (FOptions.LogPath.isEmpty()) return false;
  QByteArray text;
  for (const QString& line : FLog) text += line.toUtf8() + "\r\n";
  return text::WriteFileAtomic(FOptions.LogPath, text);
}

void TConversionRun::ReadAhead(int current) {
  while (FNextToRead < FileCount() && static_cast<size_t>(FNextToRead) < static_cast<size_t>(current) + FWindow) {
    // Large files are not read ahead beyond a budget; the file whose turn it is always is.
    const qint64 size = QFileInfo(FFiles[FNextToRead]).size();
    if (FNextToRead > current && FBytesInFlight + size > FOptions.BytesInFlight) return;
    auto job = std::make_unique<TFileJob>();
    job->Size = size;
    FBytesInFlight += size;
    job->Path = FFiles[FNextToRead++];
    TFileJob* read = job.get();
    FAhead.push_back(std::move(job));
    if (FPool.Threads() == 0) continue; // read when its turn comes
    FPool.Submit([this, read] {
      if (!read->Dropped) Prepare(*read);
      Done(*read, &TFileJob::Read);
    });
  }
}

void TConversionRun::Prepare(TFileJob& job) {
  try {
    job.State = job.File.Load(job.Path, FWriter, KeepGoing());
  } catch (const std::exception&) {
    FWriter.Recycle(job.File.Tables());
    job.State = TFileTables::TState::Missing;
  }
}

void TConversionRun::DropReadAhead() {
  for (const TJobPtr& job : FAhead) job->Dropped = true;
  if (FPool.Threads() > 0)
    for (const TJobPtr& job : FAhead) WaitFor(*job, &TFileJob::Read);
  for (const TJobPtr& job : FAhead) {
    FWriter.Recycle(job->File.Tables());
    FBytesInFlight -= job->Size;
  }
  FAhead.clear();
}

void TConversionRun::ReportProgress(bool now) {
  if (!FHost) return;
  if (!now && FProgressShown.isValid() && FProgressShown.elapsed() < kProgressInterval) return;
  FProgressShown.start();
  FHost->ShowProgress(FProgress);
}

void TConversionRun::WaitFor(TFileJob& job, bool TFileJob::*flag) {
  std::unique_lock lock(FMutex);
  FAwaited = &job;
  while (!(job.*flag)) {
    if (!FHost) {
      FChanged.wait(lock);
      continue;
    }
    if (FChanged.wait_for(lock, kPumpInterval, [&] { return job.*flag; })) break;
    // The window stays alive while the workers are busy.
    lock.unlock();
    ReportProgress(true);
    lock.lock();
  }
  FAwaited = nullptr;
}

void TConversionRun::Done(TFileJob& job, bool TFileJob::*flag) {
  bool awaited = false;
  {
    const std::lock_guard lock(FMutex);
    job.*flag = true;
    awaited = FAwaited == &job;
  }
  // Only the job the run's thread waits for wakes it.
  if (awaited) FChanged.notify_one();
}

QString TConversionRun::CreateSubFolder(const QString& path) {
  const QString base = QFileInfo(path).completeBaseName();
  QString candidate = FDestination + QLatin1Char('/') + base;
  for (int n = 1; QFileInfo::exists(candidate) || QFileInfo(candidate).isSymLink(); ++n)
    candidate = FDestination + QLatin1Char('/') + base + QString::number(n);
  if (candidate != FDestination + QLatin1Char('/') + base) AddLog(Text(TextId::FolderRenamed) + candidate);
  AddLog(Text(TextId::CreatingFolder) + candidate);
  if (!QDir().mkdir(candidate)) {
    AddLog(Text(TextId::FolderNotCreated));
    return {};
  }
  return candidate;
}

void TConversionRun::ChooseSeparator() {
  if (!FHost) return;
  if (const auto chosen = FHost->ChooseSeparator()) FSeparator = *chosen;
}

QString TConversionRun::TableNameFor(const QString& company, const QString& date, TNamesInFile& names) {
  // Each company has its own names, so only years of one file with the same date need keeping
  // apart, by a number after the date.
  const QString base = YearTableName(company, date);
  QString name = base;
  if (names.Used.contains(name)) {
    int& next = names.Next[base];
    next = std::max(next, 2);
    do
      name = base + QStringLiteral(" (%1)").arg(next++);
    while (names.Used.contains(name));
  }
  names.Used.insert(name);
  if (name != company + QLatin1Char('_') + CleanDate(date)) AddLog(Text(TextId::TableKeptApart) + name);
  return name;
}

TFileTables::TKeepGoing TConversionRun::KeepGoing() {
  // On the run's own thread the window is kept alive meanwhile.
  if (FPool.Threads() == 0)
    return [this] {
      ReportProgress(false);
      return !FStop;
    };
  return [this] { return !FStop; };
}

void TConversionRun::ConvertFile(TFileJob& job) {
  FFileLog = &job.Log;
  const auto fail = [&] { job.Failed = true; };
  [&] {
    QString folder = FDestination;
    if (FOptions.CreateSubFolders) {
      folder = CreateSubFolder(job.Path);
      if (folder.isEmpty()) return fail();
    }
    AddLog(Text(TextId::ReadingFile) + job.Path);
    if (FPool.Threads() == 0)
      Prepare(job);
    else
      WaitFor(job, &TFileJob::Read);
    if (job.State == TFileTables::TState::Missing) {
      AddLog(Text(TextId::FileMissing) + job.Path);
      return fail();
    }
    // A file whose first line does not tell its separator is asked about here, in file order.
    if (job.State == TFileTables::TState::NeedsSeparator) {
      ReportProgress(true); // the file the question is about
      ChooseSeparator();
      job.File.Build(FSeparator, FWriter, KeepGoing());
    } else if (!job.File.TooLarge()) {
      FSeparator = job.File.Separator();
    }
    if (FStop || job.File.Stopped()) {
      job.Abandoned = true;
      return;
    }
    if (const auto& large = job.File.TooLarge()) {
      const QString why = large->Line < 0 ? Text(TextId::TooManyYears).arg(large->Size).arg(TFileTables::kMaxYears)
                                          : Text(TextId::LineTooLong).arg(large->Line + 1).arg(large->Size).arg(TFileTables::kMaxLineBytes);
      AddLog(why + QStringLiteral(" (") + job.Path + QLatin1Char(')'));
      return fail();
    }
    const int years = job.File.YearCount();
    if (years <= 0) {
      job.Converted = true;
      return;
    }
    const bool folderUsable = TYearTables::FolderUsable(folder);
    const auto& bad = job.File.BadNumber();
    const QString& company = job.File.Company();
    TNamesInFile names;
    FProgress.YearCount = years;
    FProgress.Line = FProgress.LineCount = job.File.LineCount();
    for (int i = 1; i <= (bad ? bad->Year : years); ++i) {
      FProgress.Year = i;
      ReportProgress(false);
      const QString name = TableNameFor(company, FromExport(job.File.Date(i)), names);
      job.Tables << name;
      job.Folders << folder;
      const QString path = TYearTables::TablePath(name, folder);
      AddLog(Text(TextId::CreatingTable) + folder + QLatin1Char('/') + name);
      if (!folderUsable || !TYearTables::NameUsable(name)) {
        AddLog(Text(TextId::TableNotCreated));
        return fail();
      }
      AddLog(Text(TextId::ConvertingYear));
      if (bad && i == bad->Year) {
        AddLog(Text(TextId::BadNumber)
                   .arg(QString::number(bad->Line + 1), FromExport(bad->Value), FromExport(bad->Code), QString::number(bad->Year)) +
               QStringLiteral(" (") + job.Path + QLatin1Char(')'));
        return fail();
      }
      job.Paths.push_back(path);
    }
    job.Converted = true;
  }();
  FFileLog = &FLog;

  if (job.Failed || job.Abandoned) {
    // Nothing of the file is written.
    job.Paths.clear();
    FWriter.Recycle(job.File.Tables());
    return;
  }
  if (job.Paths.empty()) return;
  // A table that an earlier file is still writing lands first; then this file's replaces it.
  for (const QString& path : job.Paths)
    if (FUnsettledPaths.contains(path)) {
      SettlePending(0);
      break;
    }
  for (const QString& path : job.Paths) ++FUnsettledPaths[path];
  // The company's tables are written and put in place together, by the worker.
  TFileJob* write = &job;
  FPool.Submit([this, write] {
    write->WriteOk = FWriter.Write(write->File.Tables(), write->Paths, write->Staged) && write->Staged.Commit(&write->Replaced);
    if (!write->WriteOk) write->Staged.Discard();
    Done(*write, &TFileJob::Written);
  });
}

void TConversionRun::SettlePending(size_t keep) {
  while (!FPending.empty()) {
    TFileJob& job = *FPending.front();
    if (!job.Paths.empty()) {
      if (FPending.size() > keep) {
        WaitFor(job, &TFileJob::Written);
      } else {
        const std::lock_guard lock(FMutex);
        if (!job.Written) return;
      }
    }
    Settle(job);
    FPending.pop_front();
  }
}

void TConversionRun::Settle(TFileJob& job) {
  FBytesInFlight -= job.Size;
  FLog << job.Log;
  if (!job.Paths.empty()) {
    for (const QString& path : job.Paths)
      if (--FUnsettledPaths[path] == 0) FUnsettledPaths.remove(path);
    if (!job.WriteOk) {
      FLog << Text(TextId::TableNotCreated);
      job.Failed = true;
    }
  }
  if (job.Failed) {
    ++FErrors;
    // Tables were announced: say what became of them.
    if (!job.Tables.isEmpty())
      FLog << (job.Replaced > 0 ? Text(TextId::FilesReplaced).arg(job.Replaced) : Text(TextId::NothingWritten));
    return;
  }
  FTables << job.Tables;
  FFolders << job.Folders;
  if (job.Converted) ++FConverted;
}

} // namespace zelvane::converter
