/*
 * Keeps a Paradox table in memory as fixed-size record images in one byte vector, finds them by
 * key through an open-addressing hash of slots, and orders them by key through a list of slots
 * that is rebuilt only when needed. Post fills a TRecordBuffer, from values or directly, and
 * copies its image into a new or existing slot. Memo texts too long for the record's leader are
 * kept beside the images, keyed by slot and field. Encode lays the records out in key order as
 * data blocks behind a header template, writes the long memos through pxlib, and builds a one- or
 * two-level primary index over the blocks. Read checks the raw header and block chain before pxlib
 * sees the bytes, then rebuilds the field definitions and posts each record, or stops at one key
 * for FindRecord.
 */
#include "platform/paradox/ParadoxTable.h"

#include "platform/paradox/MemoFile.h"
#include "platform/paradox/PxDocument.h"
#include "platform/paradox/TableLevel.h"
#include "platform/text/Encoding.h"

#include "platform/paradox/Pxlib.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <string_view>
#include <cstring>
#include <vector>

namespace zelvane::paradox {

namespace {
// Records start this many bytes into each block, so a 2048-byte block with 100-byte records holds
// (2048 - 6) / 100 = 20 records.
constexpr int kBlockHeader = 6; // next block, previous block, bytes after the first record

// Offsets in the common header of table and index files.
constexpr int kNumRecords = 0x06;
constexpr int kNextBlock = 0x0A;
constexpr int kFileBlocks = 0x0C;
constexpr int kFirstBlock = 0x0E;
constexpr int kLastBlock = 0x10;
// These two offsets are written only into the index file, by Encode.
constexpr int kIndexRoot = 0x1E;
constexpr int kIndexLevels = 0x20;
constexpr int kMaxBlocks = 0x3A;

// pxlib's encoders need a document but keep no state in it.
px_doc* Encoder() {
  // Created on the first call and shared by every caller after that, so encoding a field needs no
  // document of its own.
  static TPxDocument doc;
  return doc.Get();
}

// pxlib walks the chain of data blocks as the file states it. The chain must stay inside the
// file, visit no block twice and hold no more blocks than the file; each block no more records
// than fit, all blocks together the records the header counts. The common header has been
// checked before.
bool BlockChainIsSound(const QByteArray& file) {
  const char* bytes = file.constData();
  // Word 0 is the record size, word 2 the header size, and byte 5 the block size in kilobytes: a
  // value of 2 gives 2048-byte blocks.
  const int recordSize = GetWord(bytes);
  const qint64 headerSize = GetWord(bytes + 2);
  const qint64 blockSize = qint64(bytes[5]) * 1024;
  const int fileBlocks = GetWord(bytes + kFileBlocks);
  const int perBlock = int((blockSize - kBlockHeader) / recordSize);
  // Indexed by block number from 1 to fileBlocks; index 0 stays unused because block 0 ends the
  // chain.
  std::vector<bool> seen(std::size_t(fileBlocks) + 1, false);
  int block = GetWord(bytes + kFirstBlock);
  int previous = 0;
  qint64 records = 0;
  // A cycle is caught by `seen`, and `count` also stops a chain longer than the file's block
  // count.
  for (int count = 0; block != 0; ++count) {
    if (block > fileBlocks || seen[std::size_t(block)] || count >= fileBlocks) return false;
    // Blocks are numbered from 1 and start right after the header: block 3, with a 0x800-byte
    // header and 2048-byte blocks, starts at 0x800 + 2 * 2048.
    const qint64 start = headerSize + (block - 1) * blockSize;
    if (start + blockSize > file.size()) return false;
    seen[std::size_t(block)] = true;
    // The value is signed. With 100-byte records, -100 means an empty block, 0 means one record
    // and 300 means four records.
    const qint16 addedBytes = qint16(GetWord(bytes + start + 4)); // bytes after the first record
    if (addedBytes < -recordSize || addedBytes / recordSize + 1 > perBlock) return false;
    records += addedBytes / recordSize + 1;
    previous = block;
    block = GetWord(bytes + start);
  }
  // The chain must end at the last block the header names, and its blocks together must hold
  // exactly the header's record count.
  return previous == GetWord(bytes + kLastBlock) && records == qint64(GetLong(bytes + kNumRecords));
}

// Bytes a field takes in the record image. A memo keeps Size bytes of leader followed by its
// pointer.
int FieldLength(const TFieldDef& f) {
  switch (f.Type) {
  case TFieldType::Alpha: return f.Size;
  case TFieldType::Short: return 2;
  case TFieldType::Number: return 8;
  case TFieldType::Memo: return f.Size + kMemoPointerSize;
  }
  return 0;
}

QString Describe(const TFieldDef& f) { return QStringLiteral("field ") + f.Name; }

// A QString is converted to Windows-1252, and bytes pass unchanged. Any other kind gives an empty
// array.
QByteArray TextBytes(const TValue& value) {
  if (const auto* s = std::get_if<QString>(&value)) return text::UnicodeToWindows1252(*s);
  if (const auto* b = std::get_if<QByteArray>(&value)) return *b;
  return {};
}

bool IsText(const TValue& value) {
  return std::holds_alternative<QString>(value) || std::holds_alternative<QByteArray>(value);
}

// Zero-filling first pads a short text. A text of length 10 with "abc" leaves seven zeros, while a
// 12-byte text is cut to 10 bytes with no terminator.
void PutAlpha(char* target, int length, const char* bytes, qsizetype size) {
  std::memset(target, 0, static_cast<size_t>(length));
  std::memcpy(target, bytes, static_cast<size_t>(std::min<qsizetype>(size, length)));
}

// Describes a contiguous chain 1..blocks. First block is 1, or 0 when there are no blocks; next,
// file, last and maximum all equal the count.
void PatchBlocks(QByteArray& header, quint32 records, int blocks) {
  PutLong(header, kNumRecords, records);
  PutWord(header, kNextBlock, static_cast<quint16>(blocks));
  PutWord(header, kFileBlocks, static_cast<quint16>(blocks));
  PutWord(header, kFirstBlock, static_cast<quint16>(blocks > 0 ? 1 : 0));
  PutWord(header, kLastBlock, static_cast<quint16>(blocks));
  PutWord(header, kMaxBlocks, static_cast<quint16>(blocks));
}

// A negative offset means the template has no name field. The name is cut one byte short of the
// field so at least one zero byte ends it.
void PatchName(QByteArray& header, const THeaderTemplate& tpl, const QString& name) {
  if (tpl.NameOffset < 0) return;
  QByteArray bytes = text::UnicodeToWindows1252(name).left(TableLevel().TableNameLength - 1);
  std::memset(header.data() + tpl.NameOffset, 0, static_cast<size_t>(TableLevel().TableNameLength));
  std::memcpy(header.data() + tpl.NameOffset, bytes.constData(), static_cast<size_t>(bytes.size()));
}

// A block of records: its header, then the records, then zeros up to the block size.
template <typename TFill>
void AppendBlock(QByteArray& out, int blockSize, int number, int count, bool last, int recordSize, const TFill& fill) {
  const qsizetype start = out.size();
  out.resize(start + blockSize);
  std::memset(out.data() + start, 0, static_cast<size_t>(blockSize));
  // The next-block word is 0 for the last block, and the previous-block word is 0 for block 1.
  PutWord(out, static_cast<int>(start), static_cast<quint16>(last ? 0 : number + 1));
  PutWord(out, static_cast<int>(start + 2), static_cast<quint16>(number - 1));
  // Bytes after the first record: 3 records of 40 bytes store 80, the form BlockChainIsSound reads
  // back.
  PutWord(out, static_cast<int>(start + 4), static_cast<quint16>((count - 1) * recordSize));
  char* records = out.data() + start + kBlockHeader;
  for (int i = 0; i < count; ++i) fill(records + i * recordSize, i);
}
} // namespace

// The key field must be Alpha with a positive size. Offsets accumulate in field order, so Alpha
// 20, Short and Number give offsets 0, 20 and 22 and a record size of 30.
TParadoxTable::TParadoxTable(TTableDef def) : FDef(std::move(def)) {
  if (FDef.Fields.empty() || FDef.Fields.front().Type != TFieldType::Alpha || FDef.Fields.front().Size <= 0)
    throw EParadoxError(QStringLiteral("The first field must be an alpha key"));
  for (const auto& f : FDef.Fields) {
    FOffsets.push_back(FRecordSize);
    FRecordSize += FieldLength(f);
  }
}

// completeBaseName drops only the last suffix, so "dir/parts.db" gives "dir/parts.px" and
// "dir/parts.mb". SaveStaged and Read rely on this order.
QStringList TParadoxTable::Files(const QString& path) {
  const QFileInfo info(path);
  const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
  return {path, base + QStringLiteral(".px"), base + QStringLiteral(".mb")};
}

bool TParadoxTable::Exists(const QString& path) { return QFileInfo(path).isFile(); }

// Keeps going after a failed removal, so every file that can be removed is removed.
bool TParadoxTable::Remove(const QString& path) {
  bool ok = true;
  for (const QString& file : Files(path))
    if (QFileInfo::exists(file) && !QFile::remove(file)) ok = false;
  return ok;
}

// Cut to the key field's size but not padded; FindKey pads, and Read compares by length.
QByteArray TParadoxTable::KeyBytes(const QString& key) const {
  return text::UnicodeToWindows1252(key).left(FDef.Fields.front().Size);
}

// The zeroed image leaves every field null, and FIsSet keeps one flag per field for the Required
// check in Post.
TRecordBuffer::TRecordBuffer(const TParadoxTable& table)
    : FTable(&table), FImage(static_cast<size_t>(table.FRecordSize), '\0'), FIsSet(table.FDef.Fields.size(), 0) {}

// Returns the buffer to all-null so it can be reused for the next record.
void TRecordBuffer::Clear() {
  std::fill(FImage.begin(), FImage.end(), '\0');
  std::fill(FIsSet.begin(), FIsSet.end(), 0);
  FMemos.clear();
}

// Also drops any long memo held for the field, so Post will not store it.
void TRecordBuffer::SetNull(int field) {
  const TFieldDef& f = FTable->FDef.Fields.at(static_cast<size_t>(field));
  std::memset(FImage.data() + FTable->FOffsets[field], 0, static_cast<size_t>(FieldLength(f)));
  FIsSet[field] = 0;
  std::erase_if(FMemos, [field](const auto& m) { return m.first == field; });
}

// For a memo, an earlier long text for the field is dropped first. When InlineMemo yields an
// image, it fills the field; otherwise the field keeps the first Size bytes as its leader and the
// whole text goes to FMemos.
void TRecordBuffer::SetText(int field, std::string_view text) {
  const TFieldDef& f = FTable->FDef.Fields.at(static_cast<size_t>(field));
  char* target = FImage.data() + FTable->FOffsets[field];
  if (f.Type == TFieldType::Alpha) {
    PutAlpha(target, f.Size, text.data(), static_cast<qsizetype>(text.size()));
  } else if (f.Type == TFieldType::Memo) {
    std::erase_if(FMemos, [field](const auto& m) { return m.first == field; });
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size()));
    if (const auto inlined = InlineMemo(bytes, f.Size)) {
      std::memcpy(target, inlined->constData(), static_cast<size_t>(inlined->size()));
    } else {
      std::memset(target, 0, static_cast<size_t>(FieldLength(f)));
      std::memcpy(target, text.data(), static_cast<size_t>(f.Size));
      FMemos.emplace_back(field, QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    }
  } else {
    throw EParadoxError(Describe(f) + QStringLiteral(" takes no text"));
  }
  // An empty text still counts as set for Required, even though its bytes stay zero.
  FIsSet[field] = 1;
}

void TRecordBuffer::SetShort(int field, qint16 value) {
  const TFieldDef& f = FTable->FDef.Fields.at(static_cast<size_t>(field));
  if (f.Type != TFieldType::Short) throw EParadoxError(Describe(f) + QStringLiteral(" takes no integer"));
  // pxlib writes the two bytes in the table file's own encoding, the form DecodeField reads back.
  Px().PX_put_data_short(Encoder(), FImage.data() + FTable->FOffsets[field], 2, value);
  FIsSet[field] = 1;
}

void TRecordBuffer::SetNumber(int field, double value) {
  const TFieldDef& f = FTable->FDef.Fields.at(static_cast<size_t>(field));
  if (f.Type != TFieldType::Number) throw EParadoxError(Describe(f) + QStringLiteral(" takes no number"));
  Px().PX_put_data_double(Encoder(), FImage.data() + FTable->FOffsets[field], 8, value);
  FIsSet[field] = 1;
}

// Null values are skipped, so they stay zero and unset. Text is type-checked here so the error
// names the field; a value that is neither text nor qint16 can only be a double, and SetShort and
// SetNumber check the field type.
void TParadoxTable::Post(const TRecord& record) {
  if (record.size() != FDef.Fields.size())
    throw EParadoxError(QStringLiteral("A record of %1 values for %2 fields").arg(record.size()).arg(FDef.Fields.size()));
  TRecordBuffer buffer(*this);
  for (int i = 0; i < static_cast<int>(record.size()); ++i) {
    const TValue& v = record[i];
    const TFieldDef& f = FDef.Fields[i];
    if (std::holds_alternative<std::monostate>(v)) continue;
    if (IsText(v)) {
      if (f.Type != TFieldType::Alpha && f.Type != TFieldType::Memo) throw EParadoxError(Describe(f) + QStringLiteral(" takes no text"));
      const QByteArray bytes = TextBytes(v);
      buffer.SetText(i, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    } else if (const auto* n = std::get_if<qint16>(&v)) {
      buffer.SetShort(i, *n);
    } else {
      buffer.SetNumber(i, std::get<double>(v));
    }
  }
  Post(buffer);
}

// The layout check compares sizes only, so a buffer from another table with the same record size
// and field count is accepted.
void TParadoxTable::Post(const TRecordBuffer& record) {
  if (record.FImage.size() != static_cast<size_t>(FRecordSize) || record.FIsSet.size() != FDef.Fields.size())
    throw EParadoxError(QStringLiteral("A record of another layout"));
  const int fieldCount = static_cast<int>(FDef.Fields.size());
  for (int i = 0; i < fieldCount; ++i)
    if (FDef.Fields[i].Required && !record.FIsSet[i]) throw EParadoxError(Describe(FDef.Fields[i]) + QStringLiteral(" is required"));
  const char* image = record.FImage.data();
  // The key field sits at offset 0, so a zero first byte means an empty key.
  if (image[0] == '\0') throw EParadoxError(QStringLiteral("A record without a key"));

  size_t b = 0;
  // Gives the existing slot of the key, or -1 and, in `b`, the free bucket where the probe ended.
  int slot = FindSlot(image, &b);
  if (slot < 0) {
    // A new key takes the next slot at the end of FData.
    slot = RecordCount();
    // Keeps the buckets at most half full. The first post grows an empty table to 64 buckets, and
    // the 33rd record, with 66 > 64, doubles it to 128.
    if ((static_cast<size_t>(slot) + 1) * 2 > FBuckets.size()) {
      Rehash(std::max<size_t>(64, FBuckets.size() * 2));
      // Rehashing moves every slot, so the free bucket found earlier no longer holds and is probed
      // again. FData has not yet grown, so Rehash reinserts only the older slots.
      b = Bucket(image);
      while (FBuckets[b] >= 0) b = (b + 1) & (FBuckets.size() - 1);
    }
    FData.resize(FData.size() + static_cast<size_t>(FRecordSize));
    FBuckets[b] = slot;
    // Keys that come in ascending order keep the key order without sorting.
    const size_t keySize = static_cast<size_t>(FDef.Fields.front().Size);
    // A key greater than the last sorted key is appended in order. Any other key marks the list
    // stale, and SortedSlots then rebuilds it.
    if (FSortedValid &&
        (FSorted.empty() || std::memcmp(FData.data() + static_cast<size_t>(FSorted.back()) * FRecordSize, image, keySize) < 0))
      FSorted.push_back(slot);
    else
      FSortedValid = false;
  }
  // Copies over the slot's image, which also replaces the record of an existing key.
  std::memcpy(FData.data() + static_cast<size_t>(slot) * FRecordSize, image, static_cast<size_t>(FRecordSize));
  // Long memos of every memo field of the slot are erased first, so a replaced record keeps none
  // of the old texts. The map key is slot * fieldCount + field: with 5 fields, slot 3, field 4
  // gives 19.
  if (!FMemos.empty())
    for (int i = 0; i < fieldCount; ++i)
      if (FDef.Fields[i].Type == TFieldType::Memo) FMemos.erase(static_cast<qint64>(slot) * fieldCount + i);
  for (const auto& [field, text] : record.FMemos) FMemos[static_cast<qint64>(slot) * fieldCount + field] = text;
}

// Mixes the whole key field, zero padding included, so keys must be padded as stored.
size_t TParadoxTable::Bucket(const char* paddedKey) const {
  // Eight bytes at a time, the tail byte by byte; the top bits of a multiplicative mix pick the bucket.
  const int size = FDef.Fields.front().Size;
  quint64 h = 0x9E3779B97F4A7C15ull;
  int i = 0;
  for (; i + 8 <= size; i += 8) {
    quint64 word;
    std::memcpy(&word, paddedKey + i, 8);
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    h ^= h >> 29;
  }
  for (; i < size; ++i) h = (h ^ static_cast<unsigned char>(paddedKey[i])) * 0x100000001B3ull;
  h *= 0x9E3779B97F4A7C15ull;
  // The shift keeps the top log2(buckets) bits: with 64 buckets it is 58, giving a bucket from 0
  // to 63.
  return static_cast<size_t>(h >> FBucketShift);
}

// Linear probing, wrapping by the mask. The half-full limit in Post guarantees a free bucket that
// ends every probe.
int TParadoxTable::FindSlot(const char* paddedKey, size_t* freeBucket) const {
  if (FBuckets.empty()) return -1;
  const size_t keySize = static_cast<size_t>(FDef.Fields.front().Size);
  for (size_t b = Bucket(paddedKey);; b = (b + 1) & (FBuckets.size() - 1)) {
    const int slot = FBuckets[b];
    if (slot < 0) {
      if (freeBucket) *freeBucket = b;
      return -1;
    }
    if (std::memcmp(FData.data() + static_cast<size_t>(slot) * FRecordSize, paddedKey, keySize) == 0) return slot;
  }
}

// `buckets` must be a power of two for the mask in the probes; Post grows from 64 by doubling. For
// 64 buckets the loop below leaves a shift of 64 - 6 = 58.
void TParadoxTable::Rehash(size_t buckets) {
  FBuckets.assign(buckets, -1);
  FBucketShift = 64;
  for (size_t n = buckets; n > 1; n >>= 1) --FBucketShift;
  for (int slot = 0; slot < RecordCount(); ++slot) {
    size_t b = Bucket(FData.data() + static_cast<size_t>(slot) * FRecordSize);
    while (FBuckets[b] >= 0) b = (b + 1) & (FBuckets.size() - 1);
    FBuckets[b] = slot;
  }
}

// Const but caching: FSorted and FSortedValid are mutable, and the list is rebuilt only after Post
// found keys out of order.
const std::vector<int>& TParadoxTable::SortedSlots() const {
  if (!FSortedValid) {
    const size_t keySize = static_cast<size_t>(FDef.Fields.front().Size);
    const char* data = FData.data();
    const size_t rs = static_cast<size_t>(FRecordSize);
    // The first eight key bytes, read big-endian, order as memcmp does; the rest only breaks ties.
    struct TEntry {
      quint64 Prefix;
      int Slot;
    };
    const size_t head = std::min<size_t>(8, keySize);
    std::vector<TEntry> entries(static_cast<size_t>(RecordCount()));
    for (int i = 0; i < RecordCount(); ++i) {
      const auto* key = reinterpret_cast<const unsigned char*>(data + static_cast<size_t>(i) * rs);
      quint64 prefix = 0;
      // Keys shorter than eight bytes are padded with zeros: the key "AB" in a 2-byte field gives
      // 0x4142000000000000.
      for (size_t b = 0; b < 8; ++b) prefix = (prefix << 8) | (b < head ? key[b] : 0u);
      entries[static_cast<size_t>(i)] = {prefix, i};
    }
    const auto less = [&](const TEntry& a, const TEntry& b) {
      if (a.Prefix != b.Prefix) return a.Prefix < b.Prefix;
      return std::memcmp(data + static_cast<size_t>(a.Slot) * rs + head, data + static_cast<size_t>(b.Slot) * rs + head,
                         keySize - head) < 0;
    };
    // Keys mostly come in ascending order after a few others: only those few are sorted, then
    // merged with the ascending run that ends the insertion order.
    size_t run = entries.size();
    if (run > 0) {
      --run;
      while (run > 0 && less(entries[run - 1], entries[run])) --run;
    }
    std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(run), less);
    std::inplace_merge(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(run), entries.end(), less);
    FSorted.resize(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) FSorted[i] = entries[i].Slot;
    FSortedValid = true;
  }
  return FSorted;
}

// Pads the key with zeros, as images store it. The hash lookup skips the sort for absent keys, but
// the position is then found by a linear search of the sorted list.
int TParadoxTable::FindKey(const QString& key) const {
  QByteArray padded = KeyBytes(key);
  padded.append(QByteArray(FDef.Fields.front().Size - padded.size(), '\0'));
  const int slot = FindSlot(padded.constData(), nullptr);
  if (slot < 0) return -1;
  const auto& sorted = SortedSlots();
  return static_cast<int>(std::find(sorted.begin(), sorted.end(), slot) - sorted.begin());
}

bool TParadoxTable::Contains(const QString& key) const { return FindKey(key) >= 0; }

// Decodes a field from the slot's image. An empty Alpha and a pxlib result of zero or less both
// give null.
TValue TParadoxTable::DecodeField(int slot, int field) const {
  const TFieldDef& f = FDef.Fields[field];
  const char* data = FData.data() + static_cast<size_t>(slot) * FRecordSize + FOffsets[field];
  px_doc* enc = Encoder();
  switch (f.Type) {
  case TFieldType::Alpha: {
    const qsizetype n = static_cast<qsizetype>(strnlen(data, static_cast<size_t>(f.Size)));
    if (n == 0) return std::monostate{};
    return text::Windows1252ToUnicode(QByteArray(data, n));
  }
  case TFieldType::Short: {
    short value = 0;
    if (Px().PX_get_data_short(enc, const_cast<char*>(data), 2, &value) <= 0) return std::monostate{};
    return static_cast<qint16>(value);
  }
  case TFieldType::Number: {
    double value = 0;
    if (Px().PX_get_data_double(enc, const_cast<char*>(data), 8, &value) <= 0) return std::monostate{};
    return value;
  }
  case TFieldType::Memo: {
    // A long memo held in FMemos wins. Otherwise ReadMemo gets no memo file bytes and decodes only
    // from the field itself.
    const auto it = FMemos.find(static_cast<qint64>(slot) * static_cast<qint64>(FDef.Fields.size()) + field);
    if (it != FMemos.end()) return text::Windows1252ToUnicode(it->second);
    const auto text = ReadMemo(data, f.Size, QByteArray());
    if (!text) return std::monostate{};
    return text::Windows1252ToUnicode(*text);
  }
  }
  return std::monostate{};
}

// `index` counts in key order, and at() throws std::out_of_range when it is outside the records.
TRecord TParadoxTable::Record(int index) const {
  const int slot = SortedSlots().at(static_cast<size_t>(index));
  TRecord record;
  record.reserve(FDef.Fields.size());
  for (int i = 0; i < static_cast<int>(FDef.Fields.size()); ++i) record.push_back(DecodeField(slot, i));
  return record;
}

// The buckets keep their size and are only marked free, so FBucketShift stays right for them. An
// empty sorted list is valid.
void TParadoxTable::Clear() {
  FData.clear();
  FMemos.clear();
  std::fill(FBuckets.begin(), FBuckets.end(), -1);
  FSorted.clear();
  FSortedValid = true;
}

void TParadoxTable::Encode(const QString& tableName, TEncoded& out) const {
  // The templates are looked up once per table and kept as pointers for later saves.
  if (!FTableHeader) {
    FTableHeader = &TableHeader(FDef);
    FIndexHeader = &IndexHeader(FDef);
  }
  const THeaderTemplate& tableTpl = *FTableHeader;
  const THeaderTemplate& indexTpl = *FIndexHeader;
  if (tableTpl.RecordSize != FRecordSize) throw EParadoxError(QStringLiteral("Record size differs from pxlib's"));
  const auto& sorted = SortedSlots();
  const int count = static_cast<int>(sorted.size());
  const int fieldCount = static_cast<int>(FDef.Fields.size());
  const int blockSize = tableTpl.BlockSize;
  // With 20 records per block, 45 records need 3 blocks; no records need no blocks at all.
  const int perBlock = (blockSize - kBlockHeader) / FRecordSize;
  const int blocks = (count + perBlock - 1) / perBlock;

  // Memos longer than their leader go to the memo file through pxlib, which fills in their pointers.
  std::unordered_map<int, QByteArray> patched;
  // With no long memos, nothing goes through pxlib.
  if (FMemos.empty()) {
    out.Memo = EmptyMemoFile();
  } else {
    // Two blocks, plus each text rounded up by a block and one more.
    qsizetype capacity = 2 * kMemoBlockSize;
    for (const auto& [k, text] : FMemos) capacity += (text.size() / kMemoBlockSize + 2) * kMemoBlockSize;
    TPxDocument doc;
    TMemoryStream scratch(tableTpl.Bytes.size() + 64 * 1024);
    TMemoryStream memo(capacity);
    // pxlib writes blobs only through a document with the table's fields. The scratch stream
    // receives a table that is thrown away; only the memo stream is kept.
    if (Px().PX_create_fp(doc.Get(), doc.MakeFields(FDef, false), fieldCount, scratch.File(), pxfFileTypIndexDB) < 0 ||
        Px().PX_set_blob_fp(doc.Get(), memo.File()) < 0)
      throw EParadoxError(QStringLiteral("Cannot write the memo file: ") + doc.LastError());
    std::vector<std::pair<qint64, const QByteArray*>> memos;
    for (const auto& [k, text] : FMemos) memos.emplace_back(k, &text);
    // Sorted by slot, then field, so the memo file comes out in the same order on every save,
    // whatever the map's order.
    std::sort(memos.begin(), memos.end());
    for (const auto& [k, text] : memos) {
      const int slot = static_cast<int>(k / fieldCount);
      const int field = static_cast<int>(k % fieldCount);
      auto it = patched.find(slot);
      // Copies of the images receive the memo pointers, so FData stays untouched by this const
      // method.
      if (it == patched.end())
        it = patched.emplace(slot, QByteArray(FData.data() + static_cast<size_t>(slot) * FRecordSize, FRecordSize)).first;
      const TFieldDef& f = FDef.Fields[field];
      // A copy, because PX_put_data_blob takes a non-const pointer.
      QByteArray copy = *text;
      if (Px().PX_put_data_blob(doc.Get(), it->second.data() + FOffsets[field], FieldLength(f), copy.data(),
                           static_cast<int>(copy.size())) < 0)
        throw EParadoxError(QStringLiteral("Cannot write a memo: ") + doc.LastError());
    }
    // Closed after the last blob and before the memo stream's contents are taken.
    Px().PX_close(doc.Get());
    out.Memo = memo.Contents();
  }

  // A record with long memos is read from its patched copy, and any other record from FData.
  auto recordData = [&](int slot) -> const char* {
    const auto it = patched.find(slot);
    return it != patched.end() ? it->second.constData() : FData.data() + static_cast<size_t>(slot) * FRecordSize;
  };

  // resize(0) keeps the capacity of FEncoded from the previous save.
  out.Table.resize(0);
  out.Table.append(tableTpl.Bytes);
  PatchName(out.Table, tableTpl, tableName);
  PatchBlocks(out.Table, static_cast<quint32>(count), blocks);
  out.Table.reserve(out.Table.size() + static_cast<qsizetype>(blocks) * blockSize);
  // Block b holds records b * perBlock onward in key order, and only the last block ends the
  // chain.
  for (int b = 0; b < blocks; ++b) {
    const int first = b * perBlock;
    const int n = std::min(perBlock, count - first);
    AppendBlock(out.Table, blockSize, b + 1, n, b + 1 == blocks, FRecordSize, [&](char* target, int i) {
      std::memcpy(target, recordData(sorted[static_cast<size_t>(first + i)]), static_cast<size_t>(FRecordSize));
    });
  }

  // Primary index: one entry per data block (its first key, block number, record count), in
  // blocks of the index file; a second level in block 1 when the entries need more than one block.
  const int keySize = FDef.Fields.front().Size;
  const int entrySize = indexTpl.RecordSize;
  // An entry is the key followed by three shorts: block number, record count and 0.
  const int entriesPerBlock = (indexTpl.BlockSize - kBlockHeader) / entrySize;
  px_doc* enc = Encoder();
  auto putEntry = [&](char* target, const char* key, int block, int records) {
    std::memcpy(target, key, static_cast<size_t>(keySize));
    Px().PX_put_data_short(enc, target + keySize, 2, static_cast<short>(block));
    Px().PX_put_data_short(enc, target + keySize + 2, 2, static_cast<short>(records));
    Px().PX_put_data_short(enc, target + keySize + 4, 2, 0);
  };
  // A data block is indexed by the key of its first record.
  auto blockKey = [&](int b) { return recordData(sorted[static_cast<size_t>(b * perBlock)]); };
  auto blockRecords = [&](int b) { return std::min(perBlock, count - b * perBlock); };

  out.Index.resize(0);
  out.Index.append(indexTpl.Bytes);
  PatchName(out.Index, indexTpl, tableName);
  // With 100 entries per index block, 250 data blocks need 3 leaf blocks and thus a second level.
  const int leafBlocks = (blocks + entriesPerBlock - 1) / entriesPerBlock;
  int levels = 1;
  int indexBlocks = leafBlocks;
  int entries = blocks;
  // Block 1 becomes the root, with one entry per leaf: the first key of the leaf's first data
  // block, the leaf's block number i + 2, and the records under it.
  if (leafBlocks > 1) {
    // A root of one block can address only entriesPerBlock leaves, so a larger table cannot be
    // indexed.
    if (leafBlocks > entriesPerBlock) throw EParadoxError(QStringLiteral("The table is too large for its index"));
    levels = 2;
    indexBlocks = leafBlocks + 1;
    entries += leafBlocks;
    AppendBlock(out.Index, indexTpl.BlockSize, 1, leafBlocks, false, entrySize, [&](char* target, int i) {
      int records = 0;
      for (int b = i * entriesPerBlock; b < std::min(blocks, (i + 1) * entriesPerBlock); ++b) records += blockRecords(b);
      putEntry(target, blockKey(i * entriesPerBlock), i + 2, records);
    });
  }
  for (int leaf = 0; leaf < leafBlocks; ++leaf) {
    const int first = leaf * entriesPerBlock;
    // Leaves follow the root when there is one, otherwise they start at block 1.
    const int number = levels == 2 ? leaf + 2 : leaf + 1;
    AppendBlock(out.Index, indexTpl.BlockSize, number, std::min(entriesPerBlock, blocks - first), number == indexBlocks,
                entrySize, [&](char* target, int i) { putEntry(target, blockKey(first + i), first + i + 1, blockRecords(first + i)); });
  }
  // The index header counts entries of all its blocks as its records. The root is block 1 at
  // either level.
  PatchBlocks(out.Index, static_cast<quint32>(entries), indexBlocks);
  PutWord(out.Index, kIndexRoot, 1);
  out.Index[kIndexLevels] = static_cast<char>(levels);
}

// The file name with its suffix becomes the name in both headers.
void TParadoxTable::SaveStaged(const QString& path, TStagedFiles& staged) const {
  const QFileInfo info(path);
  Encode(info.fileName(), FEncoded);
  const QStringList files = Files(path);
  // Files() gives table, index and memo, in that order.
  if (!staged.Write(files[0], FEncoded.Table) || !staged.Write(files[1], FEncoded.Index) ||
      !staged.Write(files[2], FEncoded.Memo))
    throw EParadoxError(QStringLiteral("Cannot write the table ") + path);
}

// Commit runs only after all three writes succeed; an earlier failure throws before it.
void TParadoxTable::Save(const QString& path) const {
  TStagedFiles staged;
  SaveStaged(path, staged);
  if (!staged.Commit()) throw EParadoxError(QStringLiteral("Cannot replace the table ") + path);
}

TParadoxTable TParadoxTable::Open(const QString& path) { return Read(path, nullptr, nullptr); }

std::optional<TRecord> TParadoxTable::FindRecord(const QString& path, const QString& key, TTableDef* def) {
  std::optional<TRecord> found;
  // With a key, Read posts no records, so the table holds only its definition.
  const TParadoxTable table = Read(path, &key, &found);
  if (def) *def = table.Def();
  // Texts as Record gives them (the reading keeps a field's bytes for Post).
  if (found)
    for (TValue& v : *found)
      if (const auto* bytes = std::get_if<QByteArray>(&v)) v = text::Windows1252ToUnicode(*bytes);
  return found;
}

// All of the table file is read into memory, and pxlib reads it from there.
TParadoxTable TParadoxTable::Read(const QString& path, const QString* onlyKey, std::optional<TRecord>* found) {
  const QStringList files = Files(path);
  QFile tableFile(path);
  if (!tableFile.open(QIODevice::ReadOnly)) throw EParadoxError(QStringLiteral("Cannot open the table ") + path);
  QByteArray tableBytes = tableFile.readAll();
  QByteArray memoBytes;
  // The memo file is optional; without it memos are read with no memo bytes.
  if (QFile memoFile(files[2]); memoFile.open(QIODevice::ReadOnly)) memoBytes = memoFile.readAll();

  // pxlib trusts the header, so the header is checked against the file first.
  const auto word = [&](int offset) { return GetWord(tableBytes.constData() + offset); };
  // Bounds every value BlockChainIsSound uses: a non-zero record size for its divisions, a header
  // inside the file, blocks of 1 to 32 KiB that all fit in the file, and no more records than the
  // blocks can hold.
  const bool sane = tableBytes.size() >= 0x78 && word(0) > 0 && word(2) >= 0x78 && word(2) <= tableBytes.size() &&
                    (tableBytes[4] == 0 || tableBytes[4] == 2) && tableBytes[5] >= 1 && tableBytes[5] <= 32 &&
                    tableBytes[0x39] >= 3 && tableBytes[0x39] <= 15 && word(0x21) > 0 && word(0x21) < 256 &&
                    static_cast<qint64>(word(2)) + static_cast<qint64>(word(kFileBlocks)) * tableBytes[5] * 1024 <= tableBytes.size() &&
                    GetLong(tableBytes.constData() + kNumRecords) <= static_cast<quint32>(word(kFileBlocks)) * tableBytes[5] * 1024u / word(0);
  if (!sane || !BlockChainIsSound(tableBytes)) throw EParadoxError(QStringLiteral("Not a table: ") + path);
  TPxDocument doc;
  // The stream reads tableBytes in place, which lives until the function returns.
  FILE* stream = fmemopen(tableBytes.data(), static_cast<size_t>(tableBytes.size()), "r");
  if (!stream) throw EParadoxError(QStringLiteral("Cannot read the table ") + path);
  // Closes the document, then the stream, when Read ends, by a return or a throw.
  struct TCloser {
    FILE* F;
    px_doc* D;
    ~TCloser() {
      Px().PX_close(D);
      std::fclose(F);
    }
  };
  // The closer does not exist yet, so a failed open abandons the document and closes the stream
  // here.
  if (Px().PX_open_fp(doc.Get(), stream) < 0) {
    doc.Abandon();
    std::fclose(stream);
    throw EParadoxError(QStringLiteral("Not a table: ") + path + QStringLiteral(" (") + doc.LastError() + QLatin1Char(')'));
  }
  TCloser closer{stream, doc.Get()};
  const int fieldCount = Px().PX_get_num_fields(doc.Get());
  TTableDef def;
  for (int i = 0; i < fieldCount; ++i) {
    const pxfield_t* f = Px().PX_get_field(doc.Get(), i);
    TFieldDef field;
    field.Name = QString::fromLatin1(f->px_fname);
    // Only these four types are read. A memo's size is pxlib's length minus the pointer.
    switch (f->px_ftype) {
    case pxfAlpha: field.Type = TFieldType::Alpha; field.Size = f->px_flen; break;
    case pxfShort: field.Type = TFieldType::Short; break;
    case pxfNumber: field.Type = TFieldType::Number; break;
    case pxfMemoBLOb: field.Type = TFieldType::Memo; field.Size = f->px_flen - kMemoPointerSize; break;
    default: throw EParadoxError(QStringLiteral("Unsupported field type in ") + path);
    }
    def.Fields.push_back(field);
  }
  // The constructor throws when the first field is not a usable Alpha key.
  TParadoxTable table(def);
  // Offsets computed here must agree with pxlib's record layout.
  if (table.FRecordSize != Px().PX_get_recordsize(doc.Get())) throw EParadoxError(QStringLiteral("Damaged table: ") + path);
  QByteArray buffer(table.FRecordSize, '\0');
  const int records = Px().PX_get_num_records(doc.Get());
  px_doc* enc = Encoder();
  const QByteArray wanted = onlyKey ? table.KeyBytes(*onlyKey) : QByteArray();
  for (int r = 0; r < records; ++r) {
    if (!Px().PX_get_record(doc.Get(), r, buffer.data())) throw EParadoxError(QStringLiteral("Damaged table: ") + path);
    if (onlyKey) {
      const char* key = buffer.constData() + table.FOffsets[0];
      const auto n = static_cast<qsizetype>(strnlen(key, static_cast<size_t>(def.Fields.front().Size)));
      // The stored key is compared up to its first zero byte, against the wanted key cut to the
      // key field's size.
      if (QByteArrayView(key, n) != QByteArrayView(wanted)) continue;
    }
    TRecord record;
    for (int i = 0; i < fieldCount; ++i) {
      const TFieldDef& f = def.Fields[i];
      char* data = buffer.data() + table.FOffsets[i];
      switch (f.Type) {
      case TFieldType::Alpha: {
        const qsizetype n = static_cast<qsizetype>(strnlen(data, static_cast<size_t>(f.Size)));
        // Alpha is kept as bytes, so Post stores them again without a round trip through Unicode.
        record.push_back(n ? TValue(QByteArray(data, n)) : TValue());
        break;
      }
      case TFieldType::Short: {
        short value = 0;
        record.push_back(Px().PX_get_data_short(enc, data, 2, &value) > 0 ? TValue(static_cast<qint16>(value)) : TValue());
        break;
      }
      case TFieldType::Number: {
        double value = 0;
        record.push_back(Px().PX_get_data_double(enc, data, 8, &value) > 0 ? TValue(value) : TValue());
        break;
      }
      case TFieldType::Memo: {
        const auto text = ReadMemo(data, f.Size, memoBytes);
        record.push_back(text ? TValue(*text) : TValue());
        break;
      }
      }
    }
    // A record without a key cannot be posted or indexed.
    if (std::holds_alternative<std::monostate>(record.front())) throw EParadoxError(QStringLiteral("Damaged table: ") + path);
    if (onlyKey) {
      *found = std::move(record);
      break;
    }
    // If the file holds a key twice, the later record replaces the earlier one.
    table.Post(record);
  }
  return table;
}

} // namespace zelvane::paradox
