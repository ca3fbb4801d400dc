/*
 * Reads and writes the mail settings of INI section "TSendByEmail", checks address lists, and
 * sends a dossier. SendDossierByMail validates the request, zips the dossier's files into a
 * temporary folder, attaches the archive, sends it over SMTP and appends a log line once the
 * server was reached. SplitAddresses is shared by the sending and by RecentAddresses, which
 * rebuilds an address list from the log.
 */
#include "main/output/reports/DossierMail.h"

#include "platform/archive/ZipArchive.h"
#include "platform/net/MailMessage.h"
#include "shared/ZelvaneIni.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace zelvane::reports {

namespace {

const QString kSection = QStringLiteral("TSendByEmail");

} // namespace

QStringList MailSecurityChoices() { return net::SmtpSecurityChoices(); }

TMailSettings ReadMailSettings() {
  TMailSettings s;
  s.Server = shared::ReadIniString(kSection, QStringLiteral("Server"), QString()).trimmed();
  s.Port = shared::ReadIniString(kSection, QStringLiteral("Port"), QStringLiteral("25")).trimmed();
  const QString email = qEnvironmentVariable("EMAIL").trimmed();
  // The $EMAIL value serves only as the default when no Sender key is set, and only when it is a
  // plain address.
  s.Sender = shared::ReadIniString(kSection, QStringLiteral("Sender"), net::IsPlainAddress(email) ? email : QString()).trimmed();
  s.Security = shared::ReadIniString(kSection, QStringLiteral("Security"), QStringLiteral("STARTTLS"));
  // A stored security value not among the SMTP choices falls back to STARTTLS.
  if (!MailSecurityChoices().contains(s.Security)) s.Security = QStringLiteral("STARTTLS");
  s.User = shared::ReadIniString(kSection, QStringLiteral("User"), QString()).trimmed();
  return s;
}

void WriteMailSettings(const TMailSettings& s) {
  shared::WriteIniString(kSection, QStringLiteral("Server"), s.Server);
  shared::WriteIniString(kSection, QStringLiteral("Port"), s.Port);
  shared::WriteIniString(kSection, QStringLiteral("Sender"), s.Sender);
  shared::WriteIniString(kSection, QStringLiteral("Security"), s.Security);
  shared::WriteIniString(kSection, QStringLiteral("User"), s.User);
}

bool IsMailableDossier(const QString& fileName) {
  // The suffix is lowered first, so "Dossier.ZT7" is mailable while "Dossier.zt7.bak" is not.
  const QString suffix = QFileInfo(fileName).suffix().toLower();
  return suffix == QLatin1String("zt7") || suffix == QLatin1String("ztf");
}

QString DossierMailSubject(const QString& dossierFile) {
  return QStringLiteral("Dossier ZELVANE 7 : ") + QFileInfo(dossierFile).fileName();
}

bool SplitAddresses(const QString& textValue, QStringList& addresses, QString* bad) {
  addresses.clear();
  for (const QString& part : textValue.split(QLatin1Char(';'))) {
    const QString a = part.trimmed();
    // Empty pieces from ";;" or a trailing ";" are skipped, so an empty text gives true with no
    // addresses; a piece holding only a line break is not skipped.
    if (a.isEmpty() && !part.contains(QLatin1Char('\n')) && !part.contains(QLatin1Char('\r'))) continue;
    // A line break anywhere in a piece rejects it, so "a@x;\nb@y" fails with Bad set to the second
    // piece; on failure the list is emptied, never left half filled.
    if (!net::IsPlainAddress(a) || part.contains(QLatin1Char('\n')) || part.contains(QLatin1Char('\r'))) {
      if (bad) *bad = part;
      addresses.clear();
      return false;
    }
    addresses << a;
  }
  return true;
}

bool CanSendMail(const TMailRequest& r) {
  // Only checks that the fields are filled and the file exists; addresses and port are validated
  // by SendDossierByMail.
  return QFileInfo(r.DossierFile).isFile() && !r.Recipient.trimmed().isEmpty() && !r.Settings.Sender.trimmed().isEmpty() &&
         !r.Settings.Server.trimmed().isEmpty() && !r.Settings.Port.trimmed().isEmpty();
}

QStringList RecentAddresses(const QList<TMailLogLine>& log) {
  QStringList out;
  // Walking the log backwards puts the latest lines first; a Recipient or Copy that does not split
  // cleanly adds nothing, and the first spelling met of an address is kept regardless of case.
  for (auto it = log.crbegin(); it != log.crend(); ++it)
    for (const QString& text : {it->Recipient, it->Copy}) {
      QStringList list;
      if (!SplitAddresses(text, list)) continue;
      for (const QString& a : list)
        if (!out.contains(a, Qt::CaseInsensitive)) out << a;
    }
  return out;
}

QStringList DossierMailFiles(const QString& dossierFile) {
  const QFileInfo info(dossierFile);
  QStringList files{info.absoluteFilePath()};
  // completeBaseName keeps inner dots: "d.v1.zt7" looks for "d.v1.px" and "d.v1.mb" beside it.
  const QString base = info.absolutePath() + QLatin1Char('/') + info.completeBaseName();
  for (const char* ext : {".px", ".mb"})
    if (QFileInfo(base + QLatin1String(ext)).isFile()) files << base + QLatin1String(ext);
  return files;
}

TMailOutcome SendDossierByMail(const TMailRequest& r, const QString& logPath, const std::function<void(const QString&)>& status) {
  TMailOutcome out;
  auto say = [&](const QString& t) {
    if (status) status(t);
  };
  net::TMailMessage m;
  QString bad;
  if (!IsMailableDossier(r.DossierFile) || !QFileInfo(r.DossierFile).isFile()) {
    out.Error = QStringLiteral("Le dossier \"%1\" n'existe plus").arg(r.DossierFile);
    return out;
  }
  // After a clean split an empty list still fails; Bad then holds nothing and the message shows no
  // address.
  if (!SplitAddresses(r.Recipient, m.To, &bad) || m.To.isEmpty()) {
    out.Error = QStringLiteral("Adresse de destinataire invalide : %1").arg(bad.trimmed());
    return out;
  }
  if (!SplitAddresses(r.Copy, m.Cc, &bad)) {
    out.Error = QStringLiteral("Adresse de copie invalide : %1").arg(bad.trimmed());
    return out;
  }
  bool portOk = false;
  // The port is trimmed and must parse as 1 to 65535: "587 " passes, "0" and "70000" do not.
  const int port = r.Settings.Port.trimmed().toInt(&portOk);
  if (!portOk || port <= 0 || port > 65535) {
    out.Error = QStringLiteral("Port SMTP invalide : %1").arg(r.Settings.Port);
    return out;
  }

  say(QStringLiteral(" Préparation du fichier Archive"));
  // Archive in the outcome names a file that is gone once the function returns, because
  // QTemporaryDir removes its folder when destroyed.
  QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/zelvane-mail-XXXXXX")); // made 0700, removed at the end
  if (!folder.isValid()) {
    out.Error = folder.errorString();
    return out;
  }
  out.Archive = folder.filePath(QStringLiteral("Dossier.ztz"));
  QList<QPair<QString, QString>> entries;
  for (const QString& f : DossierMailFiles(r.DossierFile)) {
    say(QStringLiteral(" Compression de ") + QFileInfo(f).fileName());
    // Each file is stored in the archive under its bare name, with no folder part.
    entries.append({f, QFileInfo(f).fileName()});
  }
  if (!archive::TZipArchive::Create(out.Archive, entries, out.Error)) return out;

  m.From = r.Settings.Sender.trimmed();
  m.Subject = r.Subject;
  m.Body = r.Message;
  m.ReadReceipt = true;
  if (!net::AddFileAttachment(m, out.Archive)) {
    out.Error = QStringLiteral("Impossible de lire l'archive %1").arg(out.Archive);
    return out;
  }
  net::TSmtpSettings smtp;
  smtp.Host = r.Settings.Server.trimmed();
  smtp.Port = port;
  smtp.TimeoutSecs = 15;
  smtp.Security = net::SmtpSecurityOf(r.Settings.Security);
  smtp.User = r.Settings.User;
  smtp.Password = r.Password;
  smtp.CaFile = r.CaFile;
  say(QStringLiteral(" Envoi du message"));
  const net::TNetResult sent = net::SendMail(smtp, m);
  const QString failed = QStringLiteral("Le dossier n'a pas pu être envoyé, code erreur = ") + sent.Error +
                         QStringLiteral("\r\nVeuillez vérifier vos paramètres d'envoi, notamment l'email du destinataire, le nom du serveur SMTP et son port.");
  // A server never reached: nothing was sent, so no line is logged.
  if (!sent.Connected) {
    out.Error = failed;
    return out;
  }
  // Sent or refused, the sending has its line; the archive is named as the message carries it.
  const QFileInfo dossier(r.DossierFile);
  out.Log = TMailLogLine{QDateTime::currentDateTime(), r.Recipient, r.Copy, dossier.fileName(), dossier.absolutePath() + QLatin1Char('/'),
                         r.Subject, r.Message, m.Attachments.first().FileName};
  // Milliseconds are dropped so the logged time holds whole seconds.
  out.Log.Date = out.Log.Date.addMSecs(-out.Log.Date.time().msec());
  if (!sent.Ok) {
    out.Log.Answer = sent.Error;
    // Any occurrence of the password in the server's answer is masked before it is logged.
    if (!r.Password.isEmpty()) out.Log.Answer.replace(r.Password, QStringLiteral("***"));
    out.Error = failed;
  } else {
    out.Sent = true;
    say(QStringLiteral(" Envoi du message terminé !"));
  }
  QString error;
  // A failed log write does not undo a sending: Sent stays true and the log error is added to
  // Error, after any sending error.
  if (!AppendMailLog(logPath, out.Log, &error)) {
    const QString unlogged = QStringLiteral("Le journal des envois n'a pas pu être écrit : ") + error;
    out.Error = out.Error.isEmpty() ? unlogged : out.Error + QStringLiteral("\r\n") + unlogged;
  }
  return out;
}

} // namespace zelvane::reports
