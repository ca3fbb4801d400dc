#include "platform/paradox/PxDocument.h"

#include "platform/paradox/ParadoxTable.h"
#include "platform/paradox/TableLevel.h"

#include "platform/paradox/Pxlib.h"

#include <cstdlib>
#include <map>
#include <mutex>
#include <unordered_map>

namespace zelvane::paradox {

namespace {
// Stands in for the table name while a template is made; found again to patch the real one.
constexpr char kNameMark[] = "zvTableNameMark";
constexpr int kFileType = 0x04;

// Every block pxlib allocates, with the document it belongs to (null until PX_new3 returns), so
// that a block freed twice is freed once and a document abandoned half-freed loses nothing.
struct TLiveBlocks {
  std::mutex Mutex;
  std::unordered_map<void*, px_doc*> Owner;
};
TLiveBlocks& LiveBlocks() {
  static TLiveBlocks blocks;
  return blocks;
}

void* TrackedAlloc(px_doc* doc, size_t size, const char*) {
  void* mem = std::malloc(size ? size : 1);
  if (mem) {
    const std::lock_guard lock(LiveBlocks().Mutex);
    LiveBlocks().Owner.emplace(mem, doc);
  }
  return mem;
}

void* TrackedRealloc(px_doc* doc, void* mem, size_t size, const char* caller) {
  if (!mem) return TrackedAlloc(doc, size, caller);
  const std::lock_guard lock(LiveBlocks().Mutex);
  auto& owner = LiveBlocks().Owner;
  const auto it = owner.find(mem);
  if (it == owner.end()) return nullptr; // already freed: never touched again
  px_doc* const belongs = it->second;
  void* grown = std::realloc(mem, size ? size : 1);
  if (!grown) return nullptr;
  owner.erase(it);
  owner.emplace(grown, belongs);
  return grown;
}

void TrackedFree(px_doc*, void* mem) {
  if (!mem) return;
  const std::lock_guard lock(LiveBlocks().Mutex);
  if (LiveBlocks().Owner.erase(mem)) std::free(mem);
}

QString LayoutKey(const TTableDef& def) {
  QString key;
  for (const auto& f : def.Fields)
    key += f.Name + QLatin1Char(':') + QString::number(static_cast<int>(f.Type)) + QLatin1Char(':') +
           QString::number(f.Size) + QLatin1Char(';');
  return key;
}

THeaderTemplate MakeTemplate(const TTableDef& def, bool index) {
  const TTableLevel& level = TableLevel();
  TPxDocument doc;
  const int fieldCount = index ? 1 : static_cast<int>(def.Fields.size());
  TMemoryStream stream(64 * 1024);
  if (Px().PX_create_fp(doc.Get(), doc.MakeFields(def, index), fieldCount, stream.File(),
                   index ? pxfFileTypPrimIndex : pxfFileTypIndexDB) < 0)
    throw EParadoxError(QStringLiteral("Cannot create a table header: ") + doc.LastError());
  // The key count makes a table file keyed; on an index file pxlib would turn it into a table.
  if (!index) Px().PX_set_value(doc.Get(), "numprimkeys", 1);
  Px().PX_set_value(doc.Get(), "codepage", level.CodePage);
  Px().PX_set_parameter(doc.Get(), "tablename", kNameMark);
  pxhead_t* head = doc.Get()->px_head;
  THeaderTemplate result;
  result.RecordSize = head->px_recordsize;
  result.BlockSize = head->px_maxtablesize * 1024;
  const int headerSize = head->px_headersize;
  if (head->px_fileversion != level.FileVersion || result.BlockSize != level.BlockSizeKb * 1024)
    throw EParadoxError(QStringLiteral("Unexpected table level from pxlib"));
  Px().PX_close(doc.Get());
  result.Bytes = stream.Contents().left(headerSize);
  if (result.Bytes.size() < headerSize) result.Bytes.append(QByteArray(headerSize - result.Bytes.size(), '\0'));
  if (result.Bytes[kFileType] != (index ? pxfFileTypPrimIndex : pxfFileTypIndexDB))
    throw EParadoxError(QStringLiteral("pxlib wrote an unexpected header"));
  result.NameOffset = static_cast<int>(result.Bytes.indexOf(kNameMark));
  return result;
}

const THeaderTemplate& CachedTemplate(const TTableDef& def, bool index) {
  static std::mutex mutex;
  // Node-based, so that the templates handed out stay where they are while others are added.
  static std::map<QString, THeaderTemplate> cache;
  const std::lock_guard lock(mutex);
  const QString key = LayoutKey(def) + (index ? QStringLiteral("|px") : QStringLiteral("|db"));
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.emplace(key, MakeTemplate(def, index)).first;
  return it->second;
}
} // namespace

TPxDocument::TPxDocument() {
  FDoc = Px().PX_new3(&TPxDocument::ErrorHandler, &TrackedAlloc, &TrackedRealloc, &TrackedFree, this);
  if (!FDoc) throw EParadoxError(QStringLiteral("pxlib cannot start"));
  const std::lock_guard lock(LiveBlocks().Mutex);
  if (auto it = LiveBlocks().Owner.find(FDoc); it != LiveBlocks().Owner.end()) it->second = FDoc;
}

void TPxDocument::Abandon() {
  if (!FDoc) return;
  const std::lock_guard lock(LiveBlocks().Mutex);
  auto& owner = LiveBlocks().Owner;
  for (auto it = owner.begin(); it != owner.end();) {
    if (it->second == FDoc) {
      std::free(it->first);
      it = owner.erase(it);
    } else {
      ++it;
    }
  }
  FDoc = nullptr;
}

TPxDocument::~TPxDocument() {
  if (FDoc) Px().PX_delete(FDoc);
}

void TPxDocument::ErrorHandler(px_doc*, int level, const char* message, void* data) {
  if (level == PX_Warning || !data) return;
  static_cast<TPxDocument*>(data)->FLastError = QString::fromLocal8Bit(message);
}

px_field* TPxDocument::MakeFields(const TTableDef& def, bool keyOnly) const {
  const int count = keyOnly ? 1 : static_cast<int>(def.Fields.size());
  auto* fields = static_cast<pxfield_t*>(FDoc->malloc(FDoc, sizeof(pxfield_t) * count, "fields"));
  for (int i = 0; i < count; ++i) {
    const TFieldDef& f = def.Fields[i];
    fields[i].px_fname = Px().PX_strdup(FDoc, f.Name.toLatin1().constData());
    fields[i].px_fdc = 0;
    switch (f.Type) {
    case TFieldType::Alpha: fields[i].px_ftype = pxfAlpha; fields[i].px_flen = f.Size; break;
    case TFieldType::Short: fields[i].px_ftype = pxfShort; fields[i].px_flen = 2; break;
    case TFieldType::Number: fields[i].px_ftype = pxfNumber; fields[i].px_flen = 8; break;
    case TFieldType::Memo: fields[i].px_ftype = pxfMemoBLOb; fields[i].px_flen = f.Size + kMemoPointerSize; break;
    }
  }
  return fields;
}

TMemoryStream::TMemoryStream(qsizetype capacity) : FBuffer(capacity, '\0') {
  FFile = fmemopen(FBuffer.data(), static_cast<size_t>(FBuffer.size()), "w+");
  if (!FFile) throw EParadoxError(QStringLiteral("Cannot open a memory stream"));
}

TMemoryStream::~TMemoryStream() {
  if (FFile) std::fclose(FFile);
}

QByteArray TMemoryStream::Contents() {
  std::fflush(FFile);
  std::fseek(FFile, 0, SEEK_END);
  const long size = std::ftell(FFile);
  return FBuffer.left(size < 0 ? 0 : size);
}

const THeaderTemplate& TableHeader(const TTableDef& def) { return CachedTemplate(def, false); }
const THeaderTemplate& IndexHeader(const TTableDef& def) { return CachedTemplate(def, true); }

const QByteArray& EmptyMemoFile() {
  static const QByteArray bytes = [] {
    TTableDef def;
    def.Fields = {{QStringLiteral("K"), TFieldType::Alpha, 1, true}, {QStringLiteral("M"), TFieldType::Memo, 1, false}};
    TPxDocument doc;
    TMemoryStream table(64 * 1024);
    TMemoryStream memo(64 * 1024);
    if (Px().PX_create_fp(doc.Get(), doc.MakeFields(def, false), 2, table.File(), pxfFileTypIndexDB) < 0 ||
        Px().PX_set_blob_fp(doc.Get(), memo.File()) < 0)
      throw EParadoxError(QStringLiteral("Cannot create a memo file: ") + doc.LastError());
    Px().PX_close(doc.Get());
    return memo.Contents();
  }();
  return bytes;
}

void PutWord(QByteArray& bytes, int offset, quint16 value) {
  bytes[offset] = static_cast<char>(value & 0xFF);
  bytes[offset + 1] = static_cast<char>(value >> 8);
}

void PutLong(QByteArray& bytes, int offset, quint32 value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

quint16 GetWord(const char* bytes) {
  return static_cast<quint16>(static_cast<unsigned char>(bytes[0]) | (static_cast<unsigned char>(bytes[1]) << 8));
}

quint32 GetLong(const char* bytes) {
  quint32 v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(bytes[i]);
  return v;
}

} // namespace zelvane::paradox
