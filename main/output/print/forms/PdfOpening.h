#pragma once
// The written PDF opened with the desktop's program, and what follows a failure.
#include <QString>

#include <functional>

namespace zelvane::print {

// Opens the PDF with the desktop's program, or with `open` when given (0 when it did, else the
// system's number); when that fails, says so with the system's number and opens the file's folder.
void OpenWrittenPdf(const QString& file, const std::function<int(const QString&)>& open = {});

} // namespace zelvane::print
