/*
 * Turns mail log records into tab-separated lines and back, and keeps the log file. Appending
 * reads the whole file, ends its last line, adds the new line and writes everything back through
 * the atomic writer with owner-only permissions. Reading splits the file at each newline and keeps
 * only the lines that parse, so a blank or damaged line is dropped rather than failing the whole
 * read.
 */
#include "main/output/reports/MailLog.h"

#include "platform/ini/Folders.h"
#include "platform/text/AtomicFile.h"
#include "platform/text/FileRead.h"
#include "platform/text/DateText.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

namespace zelvane::reports {

namespace {

const QString kBreak = QStringLiteral("£¤");

// A tab or line break inside a field would start a new field or a new log line, so each becomes a
// space; reading cannot undo this.
QString Field(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}

// The date in the current short date format, a space, then the time with seconds;
// ReadShortDateTime reads this form back.
QString ShortDateTime(const QDateTime& dt) {
  return text::FormatDateTime(text::FormatSettings().ShortDateFormat, dt) + QLatin1Char(' ') + dt.time().toString(QStringLiteral("hh:mm:ss"));
}

// Accepts a date alone, with the time then midnight, or a date, a space and a time as hh:mm:ss or
// h:mm:ss; on any failure dt is left untouched.
bool ReadShortDateTime(const QString& textValue, QDateTime& dt) {
  const QString trimmed = textValue.trimmed();
  const qsizetype space = trimmed.indexOf(QLatin1Char(' '));
  QDate date;
  if (!text::TryStrToDate(space < 0 ? trimmed : trimmed.left(space), date)) return false;
  QTime time(0, 0);
  if (space >= 0) {
    time = QTime::fromString(trimmed.mid(space + 1).trimmed(), QStringLiteral("hh:mm:ss"));
    if (!time.isValid()) time = QTime::fromString(trimmed.mid(space + 1).trimmed(), QStringLiteral("h:mm:ss"));
    if (!time.isValid()) return false;
  }
  dt = QDateTime(date, time);
  return true;
}

} // namespace

QString MailLogPath() { return ini::UserDataFolder() + QStringLiteral("/maillog.txt"); }

QString FormatMailLogLine(const TMailLogLine& l) {
  QString message = l.Message;
  // "\r\n" is replaced first so a Windows line break becomes one marker, not two.
  message.replace(QStringLiteral("\r\n"), kBreak).replace(QLatin1Char('\n'), kBreak).replace(QLatin1Char('\r'), kBreak);
  // The Copy field carries one trailing space, which ParseMailLogLine takes off again.
  QStringList fields{ShortDateTime(l.Date), Field(l.Recipient), Field(l.Copy) + QLatin1Char(' '), Field(l.Dossier),
                     Field(l.Folder),       Field(l.Subject),   Field(message),  Field(l.Attachment)};
  if (!l.Answer.isEmpty()) fields << Field(l.Answer);
  return fields.join(QLatin1Char('\t'));
}

bool ParseMailLogLine(const QString& textLine, TMailLogLine& l) {
  QString lineText = textLine;
  while (lineText.endsWith(QLatin1Char('\n')) || lineText.endsWith(QLatin1Char('\r'))) lineText.chop(1);
  const QStringList f = lineText.split(QLatin1Char('\t'));
  // Eight fields are required; the ninth is the answer and any further field is ignored.
  if (f.size() < 8) return false;
  // Filled apart and copied at the end so `l` stays unchanged when the line is refused.
  TMailLogLine out;
  if (!ReadShortDateTime(f[0], out.Date)) return false;
  out.Recipient = f[1];
  out.Copy = f[2].endsWith(QLatin1Char(' ')) ? f[2].chopped(1) : f[2];
  out.Dossier = f[3];
  out.Folder = f[4];
  out.Subject = f[5];
  out.Message = QString(f[6]).replace(kBreak, QStringLiteral("\n"));
  out.Attachment = f[7];
  if (f.size() > 8) out.Answer = f[8];
  l = out;
  return true;
}

// Recipients, subjects and bodies: the user's alone.
const QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool AppendMailLog(const QString& path, const TMailLogLine& line, QString* error) {
  QByteArray data;
  if (QFileInfo::exists(path)) {
    text::RestrictToOwner(path);
    QString why;
    // The whole existing log is read into memory up to the reader's size limit; a log that cannot
    // be read makes the append fail with path and reason, and the file stays as it was.
    if (!text::ReadRegularFile(path, text::kMaxXmlFileBytes, data, &why)) {
      if (error) *error = QStringLiteral("%1 : %2").arg(path, why);
      return false;
    }
    // A last line without its newline is ended first so the new record does not join it.
    if (!data.isEmpty() && !data.endsWith('\n')) data += '\n';
  }
  data += FormatMailLogLine(line).toUtf8() + '\n';
  return text::WriteFileAtomic(path, data, error, kOwnerOnly);
}

QList<TMailLogLine> ReadMailLog(const QString& path) {
  QList<TMailLogLine> lines;
  text::RestrictToOwner(path);
  QByteArray data;
  // A missing or unreadable file gives an empty list.
  if (!text::ReadRegularFile(path, text::kMaxXmlFileBytes, data)) return lines;
  for (const QByteArray& raw : data.split('\n')) {
    TMailLogLine l;
    if (ParseMailLogLine(QString::fromUtf8(raw), l)) lines << l;
  }
  return lines;
}

} // namespace zelvane::reports
