#pragma once
// The log of the dossiers sent by e-mail: "maillog.txt" of the user data folder, one line per
// sending, eight fields separated by one tab each, and a ninth, the server's answer, for a
// refused sending.
#include <QDateTime>
#include <QList>
#include <QString>

namespace zelvane::reports {

struct TMailLogLine {
  QDateTime Date;
  QString Recipient;
  QString Copy;       // written followed by one space
  QString Dossier;    // file name with extension, without folder
  QString Folder;     // ends with "/"
  QString Subject;
  QString Message;    // line breaks written as "£¤"
  QString Attachment; // the archive as the message carries it
  QString Answer;     // a refused sending: what the server answered (a ninth field, only then)
  bool operator==(const TMailLogLine&) const = default;
};

QString MailLogPath();
// One line without its end; a tab or line break inside a field becomes a space (the message's
// line breaks become "£¤").
QString FormatMailLogLine(const TMailLogLine& line);
// Cuts a line at each tab, one field per tab; false for a line of fewer than eight fields or
// whose date does not read.
bool ParseMailLogLine(const QString& text, TMailLogLine& line);
// Appends through the atomic writer; false with Error when the log cannot be written.
bool AppendMailLog(const QString& path, const TMailLogLine& line, QString* error = nullptr);
// Every line that reads, in file order; a missing file gives none.
QList<TMailLogLine> ReadMailLog(const QString& path);

} // namespace zelvane::reports
