#pragma once
// The exception log: a record per exception (class, date, message, raise location, frames), kept
// in memory and rewritten whole into "debug.txt" of the user data folder after each record.
#include <QDate>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <typeinfo>
#include <vector>

namespace zelvane::app {

struct TCodeLocation {
  const void* Address = nullptr;
  QString Module, Procedure, Unit;
  int Line = 0;
};

struct TExceptionFrame {
  QString Kind;          // "call", "catch" …
  bool Handles = false;  // the frame that handles the exception
  TCodeLocation At;
};

struct TExceptionInfo {
  QString ClassName;
  QString Message;
  bool SuiteException = false; // one of the program's own exception classes: the message is shown
  bool OsException = false;
  QDate Date;
  TCodeLocation RaisedAt;
  std::vector<TExceptionFrame> Frames;
};

// The lines of one record, the empty closing line included.
QStringList FormatExceptionRecord(const TExceptionInfo& info);
// Module and procedure of a code address, as far as the dynamic symbol table tells.
TCodeLocation DescribeAddress(const void* address);
// What an exception caught at `handler` (a place in the event loop) tells of itself.
TExceptionInfo DescribeException(const std::exception* e, const TCodeLocation& handler);

// The program's throw hook (linked into the program alone) calls these: every raise, then the
// handler that takes it; the record is made at the handler, so handled exceptions are logged too.
// A rethrow is not a new raise. Records made on another thread reach the log in the GUI thread.
void NoteRaisedException(void* object, const std::type_info* type, const void* raisedAt);
void NoteCaughtException(void* object, const void* handler);
// Set by the hook when it is part of the program; the event loop then leaves the record to it.
bool& ThrowHookInstalled();
// Whether raises are noted (the exception window exists).
bool& RecordRaisedExceptions();

// While alive, an exception caught on this thread (or on the worker threads that read the file
// meanwhile) is not recorded: the window that reads a user's file tells its faults in its own words. One caught further out, once it is gone, is. Kept around
// the reading alone: no window opens (no event loop runs) while it lives.
class TReportedExceptions {
public:
  TReportedExceptions();
  ~TReportedExceptions();
  TReportedExceptions(const TReportedExceptions&) = delete;
  TReportedExceptions& operator=(const TReportedExceptions&) = delete;
};

class TExceptionLog {
public:
  // Records unless the demonstration mode is on; an exception while recording is not recorded.
  void Record(const TExceptionInfo& info);
  const QStringList& Lines() const { return FLines; }
  // Called after each record (the window shows itself).
  std::function<void()> OnRecord;
  static QString FilePath();

private:
  QStringList FLines;
  bool FRecording = false;
};

TExceptionLog& ExceptionLog();

} // namespace zelvane::app
