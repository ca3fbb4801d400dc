#include "launcher/core/DebugMail.h"

#include <QDir>
#include <QFileInfo>

namespace zelvane::launcher {

QString DebugMailProblem(const TDebugMailSettings& s, const TLauncherTexts& texts) {
  QStringList missing;
  if (s.Address.isEmpty()) missing << QStringLiteral("\"Adresse\"");
  if (s.Server.isEmpty()) missing << QStringLiteral("\"Serveur\"");
  if (s.Sender.isEmpty()) missing << QStringLiteral("\"Expediteur\"");
  if (!missing.isEmpty())
    return texts
        .TextOr(1210, QStringLiteral("L'envoi de l'email de debug n'est pas configuré : renseignez %1 dans la section [DebugMail] "
                                     "du fichier zelvanelauncher7.ini."))
        .arg(missing.join(QStringLiteral(", ")));
  if (!net::IsPlainAddress(s.Address)) return texts.TextOr(1211, QStringLiteral("Adresse de destinataire invalide : %1")).arg(s.Address);
  if (!net::IsPlainAddress(s.Sender)) return texts.TextOr(1212, QStringLiteral("Adresse d'expéditeur invalide : %1")).arg(s.Sender);
  if (s.Port <= 0 || s.Port > 65535) return texts.TextOr(1213, QStringLiteral("Port de messagerie invalide : %1")).arg(s.Port);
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

QString DebugMailSummary(const TDebugMailSettings& s, const net::TMailMessage& m, const TLauncherTexts& texts) {
  QString text = texts
                     .TextOr(1214, QStringLiteral("Le message suivant va être envoyé :\n\nDestinataire : %1\nExpéditeur : %2\nServeur : "
                                                  "%3:%4\nObjet : %5"))
                     .arg(s.Address, s.Sender, s.Server)
                     .arg(s.Port)
                     .arg(m.Subject) +
                 u'\n';
  if (m.Attachments.isEmpty()) {
    text += texts.TextOr(1215, QStringLiteral("Pièces jointes : aucune")) + u'\n';
  } else {
    text += texts.TextOr(1216, QStringLiteral("Pièces jointes :")) + u'\n';
    for (const net::TMailAttachment& a : m.Attachments)
      text += QStringLiteral("  ") + texts.TextOr(1217, QStringLiteral("%1 (%2 octets)")).arg(a.FileName).arg(a.Content.size()) + u'\n';
  }
  if (SmtpSettingsOf(s).Security == net::TSmtpSecurity::None) text += QLatin1Char('\n') + net::ClearTextMailWarning(s.Server) + QLatin1Char('\n');
  return text + u'\n' + texts.TextOr(1218, QStringLiteral("Envoyer ce message ?"));
}

net::TSmtpSettings SmtpSettingsOf(const TDebugMailSettings& s) {
  return net::TSmtpSettings{s.Server, s.Port, 60, net::SmtpSecurityOf(s.Security)};
}

} // namespace zelvane::launcher
