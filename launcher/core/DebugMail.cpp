#include "launcher/core/DebugMail.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::launcher {

QString DebugMailProblem(const TDebugMailSettings& s) {
  QStringList missing;
  if (s.Address.isEmpty()) missing << QStringLiteral("\"Adresse\"");
  if (s.Server.isEmpty()) missing << QStringLiteral("\"Serveur\"");
  if (s.Sender.isEmpty()) missing << QStringLiteral("\"Expediteur\"");
  if (!missing.isEmpty())
    return QStringLiteral("L'envoi de l'email de debug n'est pas configuré : renseignez %1 dans la section [DebugMail] "
                          "du fichier zelvanelauncher7.ini.")
        .arg(missing.join(QStringLiteral(", ")));
  if (!net::IsPlainAddress(s.Address)) return QStringLiteral("Adresse de destinataire invalide : %1").arg(s.Address);
  if (!net::IsPlainAddress(s.Sender)) return QStringLiteral("Adresse d'expéditeur invalide : %1").arg(s.Sender);
  if (s.Port <= 0 || s.Port > 65535) return QStringLiteral("Port de messagerie invalide : %1").arg(s.Port);
  return QString();
}

net::TMailMessage BuildDebugMail(const TDebugMailSettings& s, const QString& folder) {
  net::TMailMessage m;
  m.Subject = kDebugMailSubject;
  m.From = s.Sender;
  m.To = {s.Address};
  for (const QString& name : {QStringLiteral("zelvane.txt"), QStringLiteral("zelvane.dat")}) {
    const QString path = QDir(folder).filePath(name);
    if (QFileInfo(path).isFile()) net::AddFileAttachment(m, path);
  }
  return m;
}

QString DebugMailSummary(const TDebugMailSettings& s, const net::TMailMessage& m) {
  QString text = QStringLiteral("Le message suivant va être envoyé :\n\nDestinataire : %1\nExpéditeur : %2\nServeur : %3:%4\nObjet : %5\n")
                     .arg(s.Address, s.Sender, s.Server)
                     .arg(s.Port)
                     .arg(m.Subject);
  if (m.Attachments.isEmpty()) {
    text += QStringLiteral("Pièces jointes : aucune\n");
  } else {
    text += QStringLiteral("Pièces jointes :\n");
    for (const net::TMailAttachment& a : m.Attachments)
      text += QStringLiteral("  %1 (%2 octets)\n").arg(a.FileName).arg(a.Content.size());
  }
  if (SmtpSettingsOf(s).Security == net::TSmtpSecurity::None) text += QLatin1Char('\n') + net::ClearTextMailWarning(s.Server) + QLatin1Char('\n');
  return text + QStringLiteral("\nEnvoyer ce message ?");
}

net::TSmtpSettings SmtpSettingsOf(const TDebugMailSettings& s) {
  return net::TSmtpSettings{s.Server, s.Port, 60, net::SmtpSecurityOf(s.Security)};
}

} // namespace zelvane::launcher
