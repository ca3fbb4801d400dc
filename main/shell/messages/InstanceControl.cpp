/*
 * Keeps one instance per user through a 4-byte shared block that holds the first instance's
 * process id, and starts the launcher program when a first instance needs it. CheckSingleInstance
 * creates or opens the block: the creator writes its id and goes on. A later process tells a
 * running launcher to quit, then either goes on as a further instance the user asked for or sends
 * its command line to the first instance's window and ends. The TInstanceControl object must live
 * as long as the process, since FMem holds the block. StartLauncherAfterCheck takes the check's
 * result to decide whether a launcher may be started.
 */
#include "main/shell/messages/InstanceControl.h"
#include "shared/LanguageLibrary.h"

#include "main/shell/messages/DebugTrace.h"
#include "platform/ini/Folders.h"
#include "platform/ipc/Messaging.h"
#include "platform/ipc/SharedMem.h"
#include "platform/ui/Shell.h"
#include "shared/WindowMessages.h"
#include "shared/ZelvaneIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

namespace zelvane::app {

QString NewInstanceQuestion() {
  return shared::LanguageText(7600, "Souhaitez-vous lancer une nouvelle instance de ZELVANE 7 ?...");
}

TInstanceControl::TInstanceControl() = default;
TInstanceControl::~TInstanceControl() = default;

TInstanceCheck TInstanceControl::CheckSingleInstance(const QString& name, const QString& windowClass, bool sendParams,
                                                     const QStringList& parameters,
                                                     const std::function<bool()>& askNewInstance) {
  TInstanceCheck result;
  // Four bytes are room for one quint32 process id.
  FMem = std::make_unique<ipc::TSharedMem>(InstanceMemoryName(name, true), 4);
  // Without the block nothing can be decided: the caller is told to end and is given the error
  // text.
  if (!FMem->IsValid()) {
    result.Error = FMem->ErrorText();
    result.EndNow = true;
    return result;
  }
  // Created means no other process held the block, so this one is the first instance.
  if (FMem->Created()) {
    FMem->WriteUInt32(quint32(QCoreApplication::applicationPid()));
    return result;
  }
  // A running launcher is told to quit before the user is asked anything, whatever the answer
  // turns out to be.
  if (const ipc::HWND launcher = ipc::FindWindow(kLauncherWindowClass))
    ipc::SendMessage(launcher, shared::WmZelvane5AppQuit(), 0, 0, 5000);
  // With no callback, or on No, the process goes on to forward its command line and end.
  if (askNewInstance && askNewInstance()) {
    result.FurtherInstance = true;
    return result;
  }
  // The send's result is not checked: EndNow is set whether or not a window was found.
  if (sendParams && !windowClass.isEmpty() && !parameters.isEmpty()) SendCommandLineToFirstInstance(windowClass, parameters, SendAttempts, SendPauseMs);
  result.EndNow = true;
  return result;
}

// 0 when the block is missing or could not be had.
quint32 TInstanceControl::FirstInstanceId() const { return FMem && FMem->IsValid() ? FMem->ReadUInt32() : 0; }

qint64 TInstanceControl::FindInstanceWindow(const QString& className) const {
  const quint32 pid = FirstInstanceId();
  return pid ? ipc::FindProcessWindow(pid, className) : 0;
}

bool TInstanceControl::SendCommandLineToFirstInstance(const QString& windowClass, const QStringList& parameters,
                                                      int attempts, int pauseMs) const {
  // With the defaults of 11 attempts 1000 ms apart, the search lasts about 10 seconds; there is no
  // pause after the last attempt.
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (const qint64 window = FindInstanceWindow(windowClass)) {
      // The first window found gets the whole command line once, tagged with
      // kCommandLineCopyDataId so the receiver knows what the data is.
      ipc::SendCopyData(window, 0, ipc::MakeCopyDataText(shared::kCommandLineCopyDataId, CommandLineText(parameters)));
      return true;
    }
    if (attempt + 1 < attempts) QThread::msleep(pauseMs);
  }
  return false;
}

QString CommandLineText(const QStringList& parameters) {
  // One parameter is sent bare, with no line end; {"a", "b"} gives "a\r\nb\r\n".
  if (parameters.size() == 1) return parameters.front();
  QString text;
  for (const QString& p : parameters) text += p + QStringLiteral("\r\n");
  return text;
}

QStringList SplitCopiedCommandLine(const QString& text) {
  QString normal = text;
  // CR LF is replaced before a lone CR; in the other order each CR LF would become two line
  // breaks.
  normal.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = normal.split(QLatin1Char('\n'));
  // Drops the empty piece left by a final line break: "a\r\nb\r\n" gives ["a", "b"]; "a" stays
  // ["a"], and an empty text gives one empty line.
  if (lines.size() > 1 && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

QString LauncherProgram(const QString& programFolder, int makerSiteValue) {
  const QString name = makerSiteValue == 0 ? QStringLiteral("Lanceur") : QStringLiteral("Zelvanelauncher");
  QString folder = QDir(programFolder).filePath(name);
  // When the exact name is not a folder, the entries are compared without regard to case; the last
  // match found wins.
  if (!QFileInfo(folder).isDir())
    for (const QString& entry : QDir(programFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
      if (entry.compare(name, Qt::CaseInsensitive) == 0) folder = QDir(programFolder).filePath(entry);
  const QString program = ini::FindFileNoCase(folder, QStringLiteral("zelvanelauncher"));
  return QFileInfo(program).isExecutable() && QFileInfo(program).isFile() ? program : QString();
}

int MakerSiteValue() {
  bool ok = false;
  // The value's first 127 characters, trimmed: " 2 " gives 2, while "x" or a missing key (default
  // "0") gives 0.
  const int n = shared::ReadIniString(QStringLiteral("Administrateur"), QStringLiteral("sitemirtolan"), QStringLiteral("0"))
                    .left(127).trimmed().toInt(&ok);
  return ok ? n : 0;
}

bool StartLauncherIfNeeded(const QStringList& parameters, int timeoutMs) {
  if (parameters.isEmpty() || ipc::FindWindow(kLauncherWindowClass)) return false;
  const QString program = LauncherProgram(ini::ProgramFolder(), MakerSiteValue());
  if (program.isEmpty()) {
    DebugTrace(QStringLiteral("No launcher to start in %1").arg(ini::ProgramFolder()));
    return false;
  }
  // The launcher speaks the interface's language; the programs started later are not told.
  const bool wasSet = qEnvironmentVariableIsSet(shared::kInterfaceLanguageVariable);
  const QByteArray before = qgetenv(shared::kInterfaceLanguageVariable);
  qputenv(shared::kInterfaceLanguageVariable, QByteArray::number(shared::LanguageIndex()));
  const qint64 pid = ui::StartProgram(program, {QStringLiteral("1")}, QFileInfo(program).absolutePath(), ui::TShowState::Minimized);
  if (!wasSet) qunsetenv(shared::kInterfaceLanguageVariable);
  else qputenv(shared::kInterfaceLanguageVariable, before);
  // A launcher that started but showed no window in time is only traced, and the call still
  // returns true.
  if (pid == 0) return false;
  if (!ipc::WaitForProcessWindow(pid, timeoutMs)) DebugTrace(QStringLiteral("The launcher did not answer in time"));
  return true;
}

bool StartLauncherAfterCheck(const TInstanceCheck& check, const QStringList& parameters, int timeoutMs) {
  // True only for a process the check let through as the first instance, and only when the
  // launcher was actually started.
  return !check.EndNow && !check.FurtherInstance && StartLauncherIfNeeded(parameters, timeoutMs);
}

} // namespace zelvane::app
