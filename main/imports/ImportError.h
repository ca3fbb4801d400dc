#pragma once
// A file the import family refuses: the message names the file and the fault.
#include <QString>
#include <stdexcept>

namespace zelvane::imports {

class EImportError : public std::runtime_error {
public:
  explicit EImportError(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};

} // namespace zelvane::imports
