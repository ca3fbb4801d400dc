#pragma once
// A file the import family refuses: the message names the file and the fault.
#include "platform/text/FileRead.h"

#include <QByteArray>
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

// The whole of a file the import family reads (a regular file of at most
// text::kMaxImportFileBytes); EImportError when it cannot be read.
inline QByteArray ReadImportFile(const QString& path) {
  QByteArray data;
  if (QString why; !text::ReadRegularFile(path, text::kMaxImportFileBytes, data, &why))
    throw EImportError(QStringLiteral("Impossible de lire le fichier %1 : %2").arg(path, why));
  return data;
}

} // namespace zelvane::imports
