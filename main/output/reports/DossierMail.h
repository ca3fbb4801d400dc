#pragma once
// Sending a dossier by e-mail: the mail settings of zelvane7.ini, the files of a dossier, the
// archive made in a private folder, the message and its sending, the log line.
#include "main/output/reports/MailLog.h"
#include "platform/net/NetClient.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace zelvane::reports {

// Keys of section "TSendByEmail".
struct TMailSettings {
  QString Server;
  QString Port = QStringLiteral("25");
  QString Sender;
  QString Security = QStringLiteral("STARTTLS"); // "STARTTLS", "SSL/TLS" or "Aucune"
  QString User;                                  // empty: no AUTH
};

QStringList MailSecurityChoices();
// Read from the INI file; a first sender comes from $EMAIL when it is a plain address.
TMailSettings ReadMailSettings();
void WriteMailSettings(const TMailSettings& settings);

// What the dialog holds when "Envoyer" is pressed.
struct TMailRequest {
  QString DossierFile; // full name
  QString Recipient;   // addresses separated by ";"
  QString Copy;
  QString Subject;
  QString Message;
  TMailSettings Settings;
  QString Password; // asked at each sending when a user name is set; never stored
  QString CaFile;   // trusted authorities instead of the system's (tests)
};

// ".zt7" and ".ztf" files, any case.
bool IsMailableDossier(const QString& fileName);
QString DossierMailSubject(const QString& dossierFile);
// Plain addresses separated by ";" (blanks around them ignored); false with the address that is
// not plain in Bad.
bool SplitAddresses(const QString& text, QStringList& addresses, QString* bad = nullptr);
// Whether "Envoyer" is enabled: a dossier file, recipient, sender, server and port.
bool CanSendMail(const TMailRequest& request);
// Addresses of past sendings, most recent first, each once.
QStringList RecentAddresses(const QList<TMailLogLine>& log);

// The dossier and its files of the same name with the extensions ".px" and ".mb" that exist.
QStringList DossierMailFiles(const QString& dossierFile);

struct TMailOutcome {
  bool Sent = false;
  QString Error;      // for the user when not sent
  QString Archive;    // the archive's full name as it was made
  TMailLogLine Log;   // the line written, sent or refused by the server
};

// Checks the request, zips the dossier's files as "Dossier.ztz" in a private folder, sends it and
// removes the folder; once sent or refused, appends the log line to LogPath (a refusal with the
// server's answer, never the password). Status receives the progress
// texts.
TMailOutcome SendDossierByMail(const TMailRequest& request, const QString& logPath,
                               const std::function<void(const QString&)>& status = {});

} // namespace zelvane::reports
