#pragma once
// An e-mail with attachments and its MIME form.
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zelvane::net {

struct TMailAttachment {
  QString FileName; // name shown to the receiver, without folder
  QByteArray Content;
  QString ContentType = QStringLiteral("application/octet-stream");
};

struct TMailMessage {
  QString From;
  QStringList To;
  QStringList Cc; // shown in a "Cc" header and sent to as well
  QString Subject;
  QString Body;
  QList<TMailAttachment> Attachments;
  bool ReadReceipt = false; // asks the receiver's program for a read receipt to the sender
};

// A bare address "name@domain": no blanks, controls, angle brackets or line breaks.
bool IsPlainAddress(const QString& address);

// Adds the file as an attachment under its own name; false when it cannot be read.
bool AddFileAttachment(TMailMessage& message, const QString& path);

// The message as sent: headers (line breaks in texts are dropped, non-ASCII texts encoded), a
// text part and one part per attachment, all lines ending in CR LF.
QByteArray BuildMimeMessage(const TMailMessage& message, const QDateTime& date, const QByteArray& boundary);
QByteArray BuildMimeMessage(const TMailMessage& message);

} // namespace zelvane::net
