#include "expert/note/NoteMailer.h"

#include "platform/net/MailMessage.h"

#include <QRegularExpression>

namespace zelvane::expert {

net::TNetResult TNoteMailer::Send(const TNoteMail& mail, const QString& file, bool savedThisRun) {
  net::TNetResult r;
  if (!savedThisRun) {
    r.Error = QStringLiteral("Le fichier n'a pas été enregistré : rien n'est envoyé.");
    return r;
  }
  net::TMailMessage m;
  m.From = mail.From.trimmed();
  for (const QString& to : mail.To.split(QRegularExpression(QStringLiteral("[;,]")), Qt::SkipEmptyParts)) m.To << to.trimmed();
  if (!net::IsPlainAddress(m.From) || m.To.isEmpty()) {
    r.Error = QStringLiteral("Adresse d'expéditeur ou de destinataire invalide.");
    return r;
  }
  for (const QString& to : m.To)
    if (!net::IsPlainAddress(to)) {
      r.Error = QStringLiteral("Adresse de destinataire invalide : %1").arg(to);
      return r;
    }
  m.Subject = mail.Subject;
  m.Body = mail.Body;
  if (!net::AddFileAttachment(m, file)) {
    r.Error = QStringLiteral("Le fichier %1 ne peut être lu.").arg(file);
    return r;
  }
  return net::SendMail(net::TSmtpSettings{mail.Host, mail.Port, 60}, m);
}

} // namespace zelvane::expert
