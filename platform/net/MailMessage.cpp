#include "platform/net/MailMessage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace zelvane::net {

namespace {

QString OneLine(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return out;
}

bool IsAscii(const QString& text) {
  for (QChar c : text)
    if (c.unicode() >= 128 || c.unicode() < 32) return false;
  return true;
}

// An unstructured header text: as it is when plain ASCII, else one encoded word per chunk.
QByteArray HeaderText(const QString& text) {
  const QString line = OneLine(text);
  if (IsAscii(line)) return line.toLatin1();
  QByteArray out;
  const QByteArray utf8 = line.toUtf8();
  // 45 bytes give 60 characters of base64: each encoded word stays within a header line.
  for (qsizetype i = 0; i < utf8.size();) {
    qsizetype n = qMin<qsizetype>(45, utf8.size() - i);
    while (i + n < utf8.size() && (static_cast<unsigned char>(utf8[i + n]) & 0xC0) == 0x80) --n; // whole characters
    if (!out.isEmpty()) out += "\r\n ";
    out += "=?UTF-8?B?" + utf8.mid(i, n).toBase64() + "?=";
    i += n;
  }
  return out;
}

QByteArray Base64Lines(const QByteArray& bytes) {
  const QByteArray b64 = bytes.toBase64();
  QByteArray out;
  for (qsizetype i = 0; i < b64.size(); i += 76) out += b64.mid(i, 76) + "\r\n";
  return out;
}

QByteArray FileNameParameters(const QString& name) {
  const QString plain = OneLine(name).remove(QLatin1Char('"')).remove(QLatin1Char('\\'));
  if (IsAscii(plain)) return "filename=\"" + plain.toLatin1() + "\"";
  return "filename*=UTF-8''" + plain.toUtf8().toPercentEncoding();
}

QByteArray RfcDate(const QDateTime& date) {
  const int offset = date.offsetFromUtc() / 60;
  const int a = offset < 0 ? -offset : offset;
  return QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss ")).toLatin1() +
         QByteArray(offset < 0 ? "-" : "+") + QByteArray::number(a / 60).rightJustified(2, '0') +
         QByteArray::number(a % 60).rightJustified(2, '0');
}

} // namespace

bool IsPlainAddress(const QString& address) {
  static const QRegularExpression re(QStringLiteral("\\A[^\\s<>\"(),;:@\\x00-\\x1F]+@[A-Za-z0-9.-]+\\z"));
  return re.match(address).hasMatch() && !address.contains(QStringLiteral(".."));
}

bool AddFileAttachment(TMailMessage& message, const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return false;
  message.Attachments.push_back(TMailAttachment{QFileInfo(path).fileName(), f.readAll()});
  return true;
}

QByteArray BuildMimeMessage(const TMailMessage& m, const QDateTime& date, const QByteArray& boundary) {
  QByteArray out;
  out += "Date: " + RfcDate(date) + "\r\n";
  out += "From: <" + OneLine(m.From).toLatin1() + ">\r\n";
  auto addresses = [](const QStringList& list) {
    QByteArrayList out;
    for (const QString& r : list) out << "<" + OneLine(r).toLatin1() + ">";
    return out.join(", ");
  };
  out += "To: " + addresses(m.To) + "\r\n";
  if (!m.Cc.isEmpty()) out += "Cc: " + addresses(m.Cc) + "\r\n";
  if (m.ReadReceipt) out += "Disposition-Notification-To: <" + OneLine(m.From).toLatin1() + ">\r\n";
  out += "Subject: " + HeaderText(m.Subject) + "\r\n";
  out += "MIME-Version: 1.0\r\n";
  const QByteArray text = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n" +
                          Base64Lines(m.Body.toUtf8());
  if (m.Attachments.isEmpty()) return out + text;
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "--" + boundary + "\r\n" + text;
  for (const TMailAttachment& a : m.Attachments) {
    out += "--" + boundary + "\r\n";
    out += "Content-Type: " + OneLine(a.ContentType).toLatin1() + "\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Content-Disposition: attachment; " + FileNameParameters(a.FileName) + "\r\n\r\n";
    out += Base64Lines(a.Content);
  }
  return out + "--" + boundary + "--\r\n";
}

QByteArray BuildMimeMessage(const TMailMessage& message) {
  const QByteArray boundary = "=_zv_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
  return BuildMimeMessage(message, QDateTime::currentDateTime(), boundary);
}

} // namespace zelvane::net
