#pragma once
// The program's word on a settings file it could not write.
#include <QString>

#include <functional>

namespace zelvane::ini {

// Told of the first settings write of the run that fails (the file and why), once per run; the
// program shows it to the user. Without one, failures go to stderr only.
void SetWriteFailureNotice(std::function<void(const QString& path, const QString& why)> notice);

} // namespace zelvane::ini
