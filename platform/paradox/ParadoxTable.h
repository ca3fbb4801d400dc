#pragma once
// Paradox tables with a primary index on their first field: built in memory, looked up by key,
// written as the table file and its ".px" (primary index) and ".mb" (memo) companions, read back.
#include "platform/paradox/StagedFiles.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <string_view>
#include <stdexcept>
#include <unordered_map>
#include <variant>
#include <vector>

namespace zelvane::paradox {

class EParadoxError : public std::runtime_error {
public:
  explicit EParadoxError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

enum class TFieldType { Alpha, Short, Number, Memo };

struct TFieldDef {
  QString Name;
  TFieldType Type = TFieldType::Alpha;
  // Alpha: characters; Memo: bytes of the text kept in the record; ignored otherwise.
  int Size = 0;
  bool Required = false;
};

// The primary index is unique and made of the first field, which must be Alpha.
struct TTableDef {
  std::vector<TFieldDef> Fields;
  QString IndexName;
};

// A null value, a text (Alpha, Memo), a 16-bit integer (Short) or a float (Number). A text may also
// be given as Windows-1252 bytes, the tables' own encoding; read back, texts are QString.
using TValue = std::variant<std::monostate, QString, qint16, double, QByteArray>;
using TRecord = std::vector<TValue>;

class TParadoxTable;
struct THeaderTemplate;

// One record filled field by field in the table's own encoding (texts in Windows-1252), for
// posting many records without building values. Every field starts null.
class TRecordBuffer {
public:
  explicit TRecordBuffer(const TParadoxTable& table);
  void Clear();
  void SetNull(int field);
  // Alpha (cut to its size) or Memo.
  void SetText(int field, std::string_view text);
  void SetShort(int field, qint16 value);
  void SetNumber(int field, double value);

private:
  friend class TParadoxTable;
  const TParadoxTable* FTable;
  std::vector<char> FImage;
  std::vector<char> FIsSet;
  std::vector<std::pair<int, QByteArray>> FMemos; // texts longer than their memo leader
};

class TParadoxTable {
public:
  explicit TParadoxTable(TTableDef def);

  // Reads the table file at `path` (and its companions); throws EParadoxError.
  static TParadoxTable Open(const QString& path);
  // The record of `key` alone, read from the table file without building the table (the same
  // checks as Open, which throws as Open does); nullopt when the table holds no such key.
  static std::optional<TRecord> FindRecord(const QString& path, const QString& key, TTableDef* def = nullptr);

  // The files of a table: the table file itself, then ".px" and ".mb" beside it.
  static QStringList Files(const QString& path);
  static bool Exists(const QString& path);
  // Removes every file of the table that exists; false when one could not be removed.
  static bool Remove(const QString& path);

  const TTableDef& Def() const { return FDef; }
  int RecordCount() const { return FRecordSize ? static_cast<int>(FData.size() / static_cast<size_t>(FRecordSize)) : 0; }
  // Records in key order.
  TRecord Record(int index) const;
  // Position of a key in key order, -1 when absent. Keys are cut to the key field's size.
  int FindKey(const QString& key) const;
  bool Contains(const QString& key) const;

  // Removes every record; the memory stays reserved for the next records.
  void Clear();

  // Inserts the record, or replaces the one with the same key. Throws EParadoxError on an empty
  // key, a missing required value or a value of the wrong kind.
  void Post(const TRecord& record);
  // The same from a filled buffer of this table or of one with the same fields.
  void Post(const TRecordBuffer& record);

  // Writes the three files through temporary files renamed into place.
  void Save(const QString& path) const;
  // Writes the temporary files and leaves the renames to `staged`.
  void SaveStaged(const QString& path, TStagedFiles& staged) const;

  int RecordSize() const { return FRecordSize; }

private:
  friend class TRecordBuffer;
  struct TEncoded {
    QByteArray Table;
    QByteArray Index;
    QByteArray Memo;
  };
  void Encode(const QString& tableName, TEncoded& out) const;
  // Open's reading; with `onlyKey`, no record is posted and the one of that key goes to `found`.
  static TParadoxTable Read(const QString& path, const QString* onlyKey, std::optional<TRecord>* found);
  QByteArray KeyBytes(const QString& key) const;
  const std::vector<int>& SortedSlots() const;
  TValue DecodeField(int slot, int field) const;

  TTableDef FDef;
  std::vector<int> FOffsets;
  int FRecordSize = 0;
  // Fixed-size record images, one per slot, in the table file's encoding.
  std::vector<char> FData;
  // Memo texts by slot * field count + field; the record image keeps only the leader.
  std::unordered_map<qint64, QByteArray> FMemos;
  // Open-addressing table of slots by key (the zero-padded key field of their image); -1 is free.
  std::vector<int> FBuckets; // a power of two
  int FBucketShift = 64;
  // The slot of a key, or -1 and the free bucket where the probe ended.
  int FindSlot(const char* paddedKey, size_t* freeBucket) const;
  void Rehash(size_t buckets);
  size_t Bucket(const char* paddedKey) const;
  mutable std::vector<int> FSorted;
  mutable bool FSortedValid = true;
  // Reused from one save to the next.
  mutable TEncoded FEncoded;
  // The header templates of the layout, once looked up.
  mutable const THeaderTemplate* FTableHeader = nullptr;
  mutable const THeaderTemplate* FIndexHeader = nullptr;
};

} // namespace zelvane::paradox
