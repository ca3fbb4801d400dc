#pragma once
// Private-profile INI files: every call reads or writes one thing. A file is read from disk once
// per process and kept while it stays the same on disk (another process's write is seen at the next
// call). Sections and keys are matched without regard to case; writes keep every other line in place
// and replace the file atomically under a lock, so two processes never leave it torn.
#include <QString>
#include <QStringList>

namespace zelvane::ini {

struct TIniValue {
  QString Section, Key, Value;
};

class TIniFile {
public:
  // A bare name resolves in the configuration folder (reading falls back to a shipped copy in the
  // program folder); a name with a folder part is used as given.
  explicit TIniFile(QString fileName);

  const QString& FileName() const { return FFileName; }

  QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
  int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
  // An integer: 0 is false, any other integer true; the default when absent or not an integer.
  bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
  // An INI value as ReadInteger reads it (decimal or "0x" hexadecimal).
  static int ToInteger(const QString& value, int defaultValue);

  bool WriteString(const QString& section, const QString& key, const QString& value);
  bool WriteInteger(const QString& section, const QString& key, int value);
  bool WriteBool(const QString& section, const QString& key, bool value);
  // Several values in one rewrite of the file, in order; nothing is written when a name is empty.
  bool WriteStrings(const QList<TIniValue>& values);

  QStringList ReadSections() const;
  // Key names of a section, in file order.
  QStringList ReadSection(const QString& section) const;
  // Every key of a section with its value, in file order (the first of a repeated key), in one read.
  QList<TIniValue> ReadSectionValues(const QString& section) const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& key) const;

  bool DeleteKey(const QString& section, const QString& key);
  bool EraseSection(const QString& section);

private:
  QString FFileName;
};

// How many times this process read an INI file from disk (a file read once is kept while it is
// unchanged on disk).
quint64 IniFileReads();

// The operating system's profile functions, as the programs call them.
QString GetPrivateProfileString(const QString& section, const QString& key, const QString& defaultValue,
                                const QString& fileName);
bool WritePrivateProfileString(const QString& section, const QString& key, const QString& value,
                               const QString& fileName);

} // namespace zelvane::ini
