#pragma once
// A file the import family refuses: the message names the file and the fault.
#include <QByteArray>
#include <QFile>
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

// The whole of a file the import family reads; EImportError when it cannot be read.
inline QByteArray ReadImportFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EImportError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, file.errorString()));
  return file.readAll();
}

} // namespace zelvane::imports
