#pragma once
// The international database's XML export: root "TRANSFERED_DATA", one "RECORD" per company with
// its "ACCOUNTS" items, one per fiscal year. The file is read with a size cap and a depth cap; one
// whose DOCTYPE declares entities is refused.
#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <stdexcept>

namespace zelvane::imports {

class EUlmexError : public std::runtime_error {
public:
  explicit EUlmexError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
  QString Message;
};

struct TUlmexAccounts {
  QString ClosingDate;              // "dd/MM/yyyy"
  QString Months;
  QHash<QString, QString> Elements; // by element name without its leading "_", upper case
  QString Value(const QString& code) const { return Elements.value(code.trimmed().toUpper()); }
};

struct TUlmexRecord {
  QString CorvaneId, Name, Consolidation;
  QList<TUlmexAccounts> Accounts;   // newest first (by closing date)
  QString Country() const { return CorvaneId.left(2); }
};

class TUlmexExport {
public:
  static constexpr qint64 kMaxBytes = 64ll << 20;
  static constexpr int kMaxDepth = 32;

  // Throws EUlmexError naming the file.
  static TUlmexExport Read(const QString& path);
  static TUlmexExport Parse(const QByteArray& data, const QString& name);

  // The records' names, numbers and consolidation; their years come with Record.
  const QList<TUlmexRecord>& Records() const { return FRecords; }
  // One record with its years, newest first.
  TUlmexRecord Record(int index) const;
  // Indexes of the records of a country ("" for all), in file order.
  QList<int> Filter(const QString& country) const;
  // What the user should know of the reading (a file read in another encoding than it declares).
  const QString& Notice() const { return FNotice; }

private:
  struct TDocument;
  std::shared_ptr<const TDocument> FDocument;
  QList<TUlmexRecord> FRecords;
  QString FNotice;
};

} // namespace zelvane::imports
