#pragma once
// Mail and web requests through libcurl.
#include "platform/net/MailMessage.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace zelvane::net {

struct TNetResult {
  bool Ok = false;
  QString Error; // what went wrong, for the user
  bool Connected = false; // a mail server was reached (it may still have refused the message)
};

// Every mail road follows one rule: STARTTLS required unless the user chose a clear-text server
// in the settings (and is warned at each sending).
enum class TSmtpSecurity {
  StartTls, // STARTTLS required: nothing is sent without it
  Tls,      // TLS from the first byte (usually port 465)
  None,     // plain text, only as the user's explicit choice
};

// The choices of the settings: "STARTTLS" (the default), "SSL/TLS", "Aucune" (clear text).
QStringList SmtpSecurityChoices();
// Anything but "SSL/TLS" and "Aucune" is STARTTLS.
TSmtpSecurity SmtpSecurityOf(const QString& choice);
// Shown at each sending through a clear-text server.
QString ClearTextMailWarning(const QString& host);

struct TSmtpSettings {
  QString Host;
  int Port = 25;
  int TimeoutSecs = 60;
  TSmtpSecurity Security = TSmtpSecurity::StartTls;
  // AUTH with these when the user name is not empty; only over StartTls or Tls.
  QString User;
  QString Password;
  // Certificates of these authorities are trusted instead of the system's (tests).
  QString CaFile;
};

// Sends the message to every address of To and Cc. Certificates are checked. Sender and
// recipients must be plain addresses and the host a host name or address.
TNetResult SendMail(const TSmtpSettings& settings, const TMailMessage& message);

enum class TProxyAuth {
  Any,    // what the proxy offers (libcurl's choice)
  Basic,
  Digest,
};

struct THttpProxy {
  QString Host;
  int Port = 8080;
  // Sent only when the proxy asks (407); a second 407 ends the request with an error.
  QString User;
  QString Password;
  TProxyAuth Auth = TProxyAuth::Any;
};

struct THttpRequest {
  QString Url; // http or https
  QByteArray Body;
  QString ContentType = QStringLiteral("text/xml; charset=utf-8");
  int TimeoutSecs = 30;
  int TimeoutMs = 0; // above 0: replaces TimeoutSecs (connection and whole exchange)
  qint64 MaxResponseBytes = 0; // above 0: a longer answer ends the request with an error
  std::optional<THttpProxy> Proxy; // none: no proxy at all, whatever the environment says
};

struct THttpResponse : TNetResult {
  long Status = 0;
  QByteArray Body;
};

THttpResponse HttpPost(const THttpRequest& request);

// Overwrites a secret's bytes in place, then empties it. A buffer shared with another copy is
// left to that copy (detaching would only make one more).
void WipeSecret(QByteArray& bytes);
void WipeSecret(QString& text);

} // namespace zelvane::net
