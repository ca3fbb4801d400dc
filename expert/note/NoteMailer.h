#pragma once
// Mailing the saved note: only what this run wrote, only after its save succeeded.
#include "platform/net/NetClient.h"

#include <QString>

namespace zelvane::expert {

struct TNoteMail {
  QString Host;
  int Port = 25;
  QString From;
  QString To; // recipients separated by ";" or ","
  QString Subject;
  QString Body;
};

class TNoteMailer {
public:
  // Sends `file` as the one attachment. Refused, without any connection, when the save of this
  // run did not succeed, when the file cannot be read, or when the sender or a recipient is not a
  // plain address.
  static net::TNetResult Send(const TNoteMail& mail, const QString& file, bool savedThisRun);
  static inline const QString kFichierEnvoye = QStringLiteral("Fichier envoyé");
};

} // namespace zelvane::expert
