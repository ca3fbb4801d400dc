#pragma once
// A crash (segmentation fault, stack overflow, abort …) ends the program; before it does, a record
// of it and the stack are appended to the exception log file. The handler only writes what was
// prepared beforehand, with write(2).
#include <QString>

namespace zelvane::app {

// Installs the handler for the fatal signals, with a stack of its own (a stack overflow leaves
// none), and prepares the log file's path and the date of the record.
void InstallFatalSignalLog();
// Prepares the path and date again (the log file or the day changed).
void PrepareFatalSignalLog(const QString& logPath);

} // namespace zelvane::app
