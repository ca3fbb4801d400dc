#pragma once
// A dossier file that cannot be read as one; the message names the file and the place.
#include <QString>
#include <stdexcept>

namespace zelvane::dossier {

class EDossierFileError : public std::runtime_error {
public:
  explicit EDossierFileError(const QString& message) : std::runtime_error(message.toStdString()), FMessage(message) {}
  const QString& Message() const { return FMessage; }

private:
  QString FMessage;
};

} // namespace zelvane::dossier
