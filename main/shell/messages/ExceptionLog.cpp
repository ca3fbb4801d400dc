/*
 * Builds the exception log, held as lines in memory and rewritten in full to "debug.txt" on every
 * record. Records arrive by two paths. notify describes a caught std::exception directly. The
 * throw hook path starts with NoteRaisedException, which keeps the thrown object, type, raise
 * address and backtrace per thread. NoteCaughtException then matches that object, builds the
 * frames down to the handler's function, and records the result. Records are suppressed while any
 * TReportedExceptions lives, and THookScope stops the hook from re-entering itself.
 */
#include "main/shell/messages/ExceptionLog.h"

#include "main/shell/messages/DebugTrace.h"
#include "main/shell/ShellFlags.h"
#include "main/shell/messages/ZelvaneError.h"
#include "platform/ini/Folders.h"
#include "platform/sheet/formula/Evaluator.h"
#include "platform/sheet/io/SheetDataScanner.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/DateText.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cxxabi.h>
#include <execinfo.h>
#include <dlfcn.h>
#include <memory>
#include <typeinfo>
#include <utility>

namespace zelvane::app {

namespace {
// The pointer is written in upper-case hex padded to 8 digits, so 0x1a2b gives "00001A2B"; wider
// addresses take more digits.
QString Pointer(const void* p) { return QStringLiteral("%1").arg(quintptr(p), 8, 16, QLatin1Char('0')).toUpper(); }

QString LocationText(const TCodeLocation& at) {
  return QStringLiteral("(Module \"%1\", Procedure \"%2\", Unit \"%3\", Line %4)")
      .arg(at.Module, at.Procedure, at.Unit).arg(at.Line);
}

// __cxa_demangle allocates with malloc, hence std::free as the deleter. A failed demangle gives
// back the raw name.
QString Demangled(const char* name) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
  return QString::fromUtf8(status == 0 && out ? out.get() : name);
}
} // namespace

QStringList FormatExceptionRecord(const TExceptionInfo& info) {
  QString head = QStringLiteral("Exception ") + info.ClassName + QLatin1Char(' ') + text::DateToStr(info.Date);
  // Only the program's own errors put their message in the head line.
  if (info.SuiteException) head += QStringLiteral(": ") + info.Message;
  if (info.OsException) head += QStringLiteral(" (OS Exception)");
  QStringList lines{head, QStringLiteral("  Exception occured at $") + Pointer(info.RaisedAt.Address) + QLatin1Char(' ') +
                              LocationText(info.RaisedAt)};
  lines << QStringLiteral("  Except frame-dump:");
  for (const TExceptionFrame& f : info.Frames) {
    lines << QStringLiteral("    Frame at $") + Pointer(f.At.Address) + QStringLiteral(" (type: ") + f.Kind +
                 (f.Handles ? QStringLiteral(", handles exception)") : QStringLiteral(")"));
    lines << (f.Handles ? QStringLiteral("      Handler at $") : QStringLiteral("      Code at $")) + Pointer(f.At.Address);
    // The location is written without its surrounding parentheses: mid(1) drops the first
    // character and chopped(1) the last.
    lines << QStringLiteral("      ") + LocationText(f.At).mid(1).chopped(1);
  }
  // An empty line ends each record.
  lines << QString();
  return lines;
}

TCodeLocation DescribeAddress(const void* address) {
  TCodeLocation at;
  at.Address = address;
  Dl_info dl{};
  // A null or unresolved address leaves Module and Procedure empty; Unit and Line always stay at
  // their defaults here.
  if (address && dladdr(address, &dl)) {
    if (dl.dli_fname) at.Module = QFileInfo(QString::fromLocal8Bit(dl.dli_fname)).fileName();
    if (dl.dli_sname) at.Procedure = Demangled(dl.dli_sname);
  }
  return at;
}

TExceptionInfo DescribeException(const std::exception* e, const TCodeLocation& handler) {
  TExceptionInfo info;
  info.Date = QDate::currentDate();
  // For the program's own errors, the first address of the error's own stack gives the raise
  // module. Its source place then sets the procedure, unit and line, and the remaining addresses
  // become call frames. Other exceptions take the handler as their raise point. Every record ends
  // with the handler as its catch frame.
  if (const auto* own = dynamic_cast<const EZelvaneError*>(e)) {
    info.ClassName = QString::fromLatin1(own->ClassName());
    info.Message = own->Message();
    info.SuiteException = true;
    const TSourcePlace& w = own->Where();
    info.RaisedAt = own->Stack().empty() ? TCodeLocation{} : DescribeAddress(own->Stack().front());
    info.RaisedAt.Procedure = QString::fromUtf8(w.function_name());
    info.RaisedAt.Unit = QFileInfo(QString::fromUtf8(w.file_name())).fileName();
    info.RaisedAt.Line = int(w.line());
    for (std::size_t i = 1; i < own->Stack().size(); ++i)
      info.Frames.push_back(TExceptionFrame{QStringLiteral("call"), false, DescribeAddress(own->Stack()[i])});
  } else {
    info.ClassName = e ? Demangled(typeid(*e).name()) : QStringLiteral("unknown");
    info.Message = e ? QString::fromUtf8(e->what()) : QString();
    info.RaisedAt = handler;
  }
  info.Frames.push_back(TExceptionFrame{QStringLiteral("catch"), true, handler});
  return info;
}

namespace {
// The raise waiting for its handler, one per thread.
struct TPendingRaise {
  void* Object = nullptr;
  const std::type_info* Type = nullptr;
  const void* RaisedAt = nullptr;
  std::vector<void*> Stack;
};
// Only one raise is pending per thread; a new raise replaces one not yet caught.
thread_local TPendingRaise GPending;
thread_local bool GInHook = false;
thread_local int GReported = 0; // TReportedExceptions alive
// The same for the worker threads that the reading runs on.
std::atomic<int> GReportedOnAnyThread{0};

struct THookScope {
  bool Entered;
  // Only the outermost scope clears the flag, so a nested scope cannot end the guard early.
  THookScope() : Entered(!GInHook) { GInHook = true; }
  ~THookScope() {
    if (Entered) GInHook = false;
  }
};

// The thrown object as a std::exception when its type derives from it.
const std::exception* AsStdException(void* object, const std::type_info* type) {
  void* adjusted = object;
  // Through the Itanium ABI's type_info::__do_catch: true when a catch of std::exception would
  // take this type. The pointer is then adjusted to the std::exception base.
  return type && typeid(std::exception).__do_catch(type, &adjusted, 1) ? static_cast<const std::exception*>(adjusted) : nullptr;
}

// Whether two code addresses lie in the same function (as far as the symbol table tells).
bool SameFunction(const void* a, const void* b) {
  Dl_info da{}, db{};
  // Both addresses must resolve to the same symbol start. An address with no symbol never matches.
  return dladdr(a, &da) && dladdr(b, &db) && da.dli_saddr && da.dli_saddr == db.dli_saddr;
}
} // namespace

bool& ThrowHookInstalled() {
  static bool installed = false;
  return installed;
}

bool& RecordRaisedExceptions() {
  static bool on = false;
  return on;
}

// Counted per thread and over all threads, so a live object suppresses records from its own thread
// and from any other.
TReportedExceptions::TReportedExceptions() {
  ++GReported;
  ++GReportedOnAnyThread;
}
TReportedExceptions::~TReportedExceptions() {
  --GReported;
  --GReportedOnAnyThread;
}

void NoteRaisedException(void* object, const std::type_info* type, const void* raisedAt) {
  // A formula's error value travels as an exception inside the workbook engine, which takes it
  // back itself, and so does a workbook file's item cut at the end of what was read of it: the
  // inside of the spreadsheet control, not an exception of the program.
  if (!RecordRaisedExceptions() || GInHook || !type || *type == typeid(sheet::EValueError) || *type == typeid(sheet::EScanError)) return;
  THookScope scope;
  try {
    GPending.Object = object;
    GPending.Type = type;
    GPending.RaisedAt = raisedAt;
    // At most 64 frames are kept: the buffer is sized to 64, then cut to the count backtrace
    // returned (a negative count gives 0). A failed allocation drops the pending raise.
    GPending.Stack.resize(64);
    GPending.Stack.resize(std::size_t(std::max(0, backtrace(GPending.Stack.data(), int(GPending.Stack.size())))));
  } catch (...) {
    GPending = TPendingRaise{};
  }
}

void NoteCaughtException(void* object, const void* handler) {
  // Only the catch of the object last noted on this thread is handled; any other catch is ignored.
  if (GInHook || !GPending.Object || GPending.Object != object) return;
  THookScope scope;
  try {
    // The pending raise is cleared before the suppression check, so each raise is reported at most
    // once even when it is suppressed.
    const TPendingRaise raise = std::exchange(GPending, TPendingRaise{});
    if (GReported > 0 || GReportedOnAnyThread.load() > 0) return;
    const std::exception* e = AsStdException(raise.Object, raise.Type);
    TExceptionInfo info;
    if (e) {
      info = DescribeException(e, DescribeAddress(handler));
    } else {
      info.Date = QDate::currentDate();
      info.ClassName = Demangled(raise.Type ? raise.Type->name() : "unknown");
      info.Frames.push_back(TExceptionFrame{QStringLiteral("catch"), true, DescribeAddress(handler)});
    }
    // The program's own errors keep the frames of their own stack. Every other exception,
    // including one not derived from std::exception (e is null), is rebuilt from the backtrace.
    if (!dynamic_cast<const EZelvaneError*>(e)) {
      // Where it was raised and the calls it left, the handler's own among them.
      info.RaisedAt = DescribeAddress(raise.RaisedAt);
      info.Frames.clear();
      bool handled = false;
      // The first two entries are the hook and the raise itself.
      for (std::size_t i = 2; i < raise.Stack.size(); ++i) {
        const bool handles = !handled && SameFunction(raise.Stack[i], handler);
        handled = handled || handles;
        info.Frames.push_back(TExceptionFrame{handles ? QStringLiteral("catch") : QStringLiteral("call"), handles,
                                              DescribeAddress(handles ? handler : raise.Stack[i])});
        if (handles) break;
      }
      if (!handled) info.Frames.push_back(TExceptionFrame{QStringLiteral("catch"), true, DescribeAddress(handler)});
    }
    QCoreApplication* application = QCoreApplication::instance();
    // A record reached from another thread is queued to the application's thread with a copy of
    // the info, since Record also refreshes the window.
    if (!application || QThread::currentThread() == application->thread())
      ExceptionLog().Record(info);
    else
      QMetaObject::invokeMethod(application, [info] { ExceptionLog().Record(info); }, Qt::QueuedConnection);
  } catch (...) {
  }
}

QString TExceptionLog::FilePath() { return ini::UserDataFolder() + QStringLiteral("/debug.txt"); }

void TExceptionLog::Record(const TExceptionInfo& info) {
  // Nothing is recorded in demonstration mode. A Record reached from inside another, through
  // OnRecord, does nothing.
  if (ShellFlags().DemonstrationMode || FRecording) return;
  FRecording = true;
  try {
    FLines << FormatExceptionRecord(info);
    QString why;
    // The file is rewritten with every line held, not appended. A failed write is only traced.
    if (!text::WriteFileAtomic(FilePath(), (FLines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8(), &why))
      DebugTrace(QStringLiteral("debug.txt: %1").arg(why));
    if (OnRecord) OnRecord();
  } catch (...) {
    DebugTrace(QStringLiteral("The exception log failed while recording"));
  }
  // Cleared after the catch too, so a failure does not block later records.
  FRecording = false;
}

TExceptionLog& ExceptionLog() {
  static TExceptionLog log;
  return log;
}

} // namespace zelvane::app
