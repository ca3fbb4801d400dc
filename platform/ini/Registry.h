#pragma once
// The per-user registry: `registry.ini` of the configuration folder. A key path ("Software\A\B")
// is a section, its values are the section's keys; names match without regard to case and every
// write replaces the file atomically.
#include <QPair>
#include <QString>
#include <QStringList>

namespace zelvane::ini {

class TRegistry {
public:
  // A bare name lives in the configuration folder.
  explicit TRegistry(QString fileName = QStringLiteral("registry.ini"));

  // "\Software\\App\" and "Software\App" name the same key; a sub-key is joined with one "\".
  static QString KeyPath(const QString& key, const QString& subKey = QString());

  bool KeyExists(const QString& key) const;
  // Value names in stored order.
  QStringList ValueNames(const QString& key) const;
  // Names and values in stored order.
  QList<QPair<QString, QString>> Values(const QString& key) const;
  bool ValueExists(const QString& key, const QString& name) const;
  QString ReadString(const QString& key, const QString& name, const QString& defaultValue = QString()) const;

  // False when the key path or the name is empty or the file cannot be written.
  bool WriteString(const QString& key, const QString& name, const QString& value);
  // Several values of one key in one rewrite; nothing is written when one cannot be stored.
  bool WriteValues(const QString& key, const QList<QPair<QString, QString>>& values);
  bool DeleteValue(const QString& key, const QString& name);
  // Removes the key and every key below it.
  bool DeleteKey(const QString& key);

private:
  QString FFileName;
};

} // namespace zelvane::ini
