#pragma once
// The written PDF opened with the desktop's program, and what follows a failure.
#include <QString>

#include <functional>

namespace zelvane::print {

// Opens a file or folder with the desktop's program: 0 when it did, else the system's result (the
// number the failure message gives).
int OpenWithDesktop(const QString& path);

// Opens the PDF with `open`; when that fails, says so with the system's number and opens the file's
// folder with `open`.
void OpenWrittenPdf(const QString& file, const std::function<int(const QString&)>& open);

} // namespace zelvane::print
