/*
 * Reads zip packages held in memory and writes new ones. A TZipReader parses the directory once,
 * and each part then goes through Claim, which checks the limits and reserves its expanded size in
 * a running total. ReadPacked takes a view of the stored bytes, and Unpack or TPieces inflates
 * them and checks the size and CRC. A TZipWriter collects raw texts, parts already deflated whole
 * and streamed TPartDeflater parts. Flush compresses the pending texts in parallel, sends local
 * headers and data to a sink, and gathers central entries, which Finish closes with the end
 * record. Decompressors, compressors and ISA-L level buffers are pooled process-wide under
 * mutexes.
 */
#include "platform/sheet/io/ZipPackage.h"
#include "platform/sheet/io/BookFileError.h"

#include <cstring>
#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <utility>
#include <future>
#include <mutex>
#include <stdexcept>

namespace zelvane::sheet {

namespace {
// A part's size comes off the total again unless it was read whole.
struct TUncount {
  std::atomic<qint64>& Total;
  qint64 Size;
  // Keep is set only once every check has passed, so any throw before that hands the claimed bytes
  // back to the shared total.
  bool Keep = false;
  ~TUncount() {
    if (!Keep) Total.fetch_sub(Size);
  }
};
} // namespace

// FZip is built over FData's bytes, which works only because FData is declared before FZip in the
// class and so is initialized first.
TZipReader::TZipReader(const QByteArray& data, const QString& fileName, const TZipLimits& limits)
    : FData(data), FFileName(fileName), FLimits(limits),
      FZip(std::make_unique<archive::TZipDirectory>(FData.constData(), std::size_t(FData.size()))) {
  if (!FZip->Error().isEmpty())
    throw EBookFileError(fileName, QString(), QStringLiteral("not a valid zip package (%1)").arg(FZip->Error()));
  if (FZip->Entries().size() > std::size_t(FLimits.MaxParts))
    throw EBookFileError(fileName, QString(), QStringLiteral("too many parts in the package"));
}

TZipReader::~TZipReader() = default;

const archive::TZipEntry* TZipReader::Entry(const QString& part) const {
  // Parts are looked up by their UTF-8 names, and a negative index means the part is absent.
  const std::ptrdiff_t index = FZip->Find(part.toUtf8());
  return index < 0 ? nullptr : &FZip->Entries()[std::size_t(index)];
}

bool TZipReader::Has(const QString& part) const { return Entry(part) != nullptr; }

QStringList TZipReader::Parts() const {
  QStringList list;
  for (const archive::TZipEntry& entry : FZip->Entries()) list << QString::fromUtf8(entry.Name);
  return list;
}

qint64 TZipReader::PartSize(const QString& part) const {
  const archive::TZipEntry* entry = Entry(part);
  return entry ? qint64(entry->Size) : 0;
}

bool TZipReader::Declared(const QString& part, std::uint32_t& crc, qint64& size) const {
  const archive::TZipEntry* entry = Entry(part);
  if (!entry) return false;
  crc = entry->Crc;
  size = qint64(entry->Size);
  return true;
}

// For example, a 1 MiB package with MaxRatio 200 gets 200 MiB, which is above the 16 MiB floor and
// under the 1 GiB cap. A 10 KiB package gets 16 MiB, because the floor is larger than 2 MiB.
qint64 TZipReader::TotalAllowance() const {
  return std::min(FLimits.MaxTotalSize, std::max(FLimits.RatioFloor, qint64(FData.size()) * FLimits.MaxRatio));
}

const archive::TZipEntry& TZipReader::Claim(const QString& part) {
  const archive::TZipEntry* entry = Entry(part);
  if (!entry) throw EBookFileError(FFileName, part, QStringLiteral("the part is missing"));
  // A part of 20 MiB packed into 50 KiB expands about 409 times and is refused. A 10 MiB part
  // passes at any ratio because it is under RatioFloor. A Packed of 0 counts as 1.
  if (entry->Size > std::uint64_t(FLimits.MaxPartSize) ||
      (entry->Size > std::uint64_t(FLimits.RatioFloor) && entry->Size / std::max<std::uint64_t>(entry->Packed, 1) > std::uint64_t(FLimits.MaxRatio)))
    throw EBookFileError(FFileName, part,
                         QStringLiteral("the part expands to %1 bytes, more than a workbook may hold").arg(entry->Size));
  const qint64 size = qint64(entry->Size);
  // fetch_add reserves the size atomically, so claims made in parallel each see the others. When
  // the sum is over the allowance, the reservation is undone before throwing.
  if (FTotal->fetch_add(size) + size > TotalAllowance()) {
    FTotal->fetch_sub(size);
    throw EBookFileError(FFileName, part,
                         QStringLiteral("the parts expand to more than %1 bytes, too much for a package of %2 bytes")
                             .arg(TotalAllowance()).arg(FData.size()));
  }
  return *entry;
}

QByteArray TZipReader::Read(const QString& part) { return Unpack(ReadPacked(part)); }

TZipReader::TPacked TZipReader::ReadPacked(const QString& part) {
  const archive::TZipEntry& entry = Claim(part);
  TUncount uncount{*FTotal, qint64(entry.Size)};
  if (entry.Encrypted || (entry.Method != archive::TZipDirectory::kDeflated && entry.Method != archive::TZipDirectory::kStored))
    throw EBookFileError(FFileName, part, QStringLiteral("the part is encrypted or compressed in a way a workbook never is"));
  std::string_view stored;
  if (!FZip->Stored(entry, stored)) throw EBookFileError(FFileName, part, QStringLiteral("the part is damaged or truncated"));
  TPacked p;
  p.Part = part;
  // No copy is made here: the bytes stay in FData, which is why a TPacked is valid only while its
  // reader lives.
  p.Data = QByteArray::fromRawData(stored.data(), qsizetype(stored.size()));
  p.Size = qint64(entry.Size);
  p.Crc = entry.Crc;
  p.Deflated = entry.Method == archive::TZipDirectory::kDeflated;
  uncount.Keep = true;
  return p;
}

QByteArray TZipReader::Unpack(const TPacked& packed) const {
  if (!packed.Deflated) {
    // Passing a null output checks only the length and CRC of the stored bytes.
    Unpack(packed, nullptr); // checks
    return QByteArray(packed.Data.constData(), packed.Data.size()); // its own bytes, not the package's
  }
  QByteArray out;
  out.resize(packed.Size);
  Unpack(packed, out.data());
  return out;
}

namespace {

// libdeflate's decompressors, kept for the next part: making one costs more than a small part.
class TInflaters {
public:
  // The lock is released before allocating. The result can be null when allocation fails, and the
  // caller treats that as damage.
  libdeflate_decompressor* Take() {
    {
      std::lock_guard lock(FMutex);
      if (!FFree.empty()) {
        libdeflate_decompressor* d = FFree.back();
        FFree.pop_back();
        return d;
      }
    }
    return libdeflate_alloc_decompressor();
  }
  void Give(libdeflate_decompressor* d) {
    std::lock_guard lock(FMutex);
    // At most 16 idle decompressors are kept, and any extra one is freed.
    if (FFree.size() < 16) FFree.push_back(d);
    else libdeflate_free_decompressor(d);
  }
  ~TInflaters() {
    for (libdeflate_decompressor* d : FFree) libdeflate_free_decompressor(d);
  }

private:
  std::mutex FMutex;
  std::vector<libdeflate_decompressor*> FFree;
};

TInflaters& Inflaters() {
  // A function-local static is built on first use without a race and freed at exit.
  static TInflaters inflaters;
  return inflaters;
}

} // namespace

std::uint32_t PartCrc(std::uint32_t crc, std::string_view text) { return libdeflate_crc32(crc, text.data(), text.size()); }

// Out must have room for exactly packed.Size bytes. For a stored part, the CRC is taken over the
// package's bytes; for a deflated part, it is taken over out.
void TZipReader::Unpack(const TPacked& packed, char* out) const {
  auto damaged = [&] { return EBookFileError(FFileName, packed.Part, QStringLiteral("the part is damaged or truncated")); };
  const char* bytes = packed.Data.constData();
  if (!packed.Deflated) {
    if (packed.Data.size() != packed.Size) throw damaged();
    if (out) std::memcpy(out, bytes, std::size_t(packed.Size));
  } else {
    libdeflate_decompressor* d = Inflaters().Take();
    if (!d) throw damaged();
    // The stored size must not lie: the stream fills exactly that room and nothing follows it.
    std::size_t used = 0;
    // With no actual-output pointer, libdeflate fails unless the output fills all of packed.Size.
    // Used counts the input consumed, so trailing bytes after the stream are caught below.
    const libdeflate_result r = libdeflate_deflate_decompress_ex(d, bytes, std::size_t(packed.Data.size()), out,
                                                                 std::size_t(packed.Size), &used, nullptr);
    // The decompressor goes back to the pool before the result is judged, so a throw does not lose
    // it.
    Inflaters().Give(d);
    if (r != LIBDEFLATE_SUCCESS || used != std::size_t(packed.Data.size())) throw damaged();
    bytes = out;
  }
  if (PartCrc(0, std::string_view(bytes, std::size_t(packed.Size))) != packed.Crc) throw damaged();
}

// ISA-L's inflate, twice as fast as zlib's here, where the process has its library anyway (to
// write packages): a program that only reads packages unpacks them through zlib, which it loads
// anyway, and loads no other library for it.
#pragma weak isal_inflate_init
#pragma weak isal_inflate
namespace {
// With weak references, the functions' addresses are null when ISA-L is not linked, and zlib is
// used instead.
bool FastInflate() { return &isal_inflate_init != nullptr && &isal_inflate != nullptr; }
} // namespace

struct TZipReader::TPieces::TState {
  const TZipReader& Zip;
  const TPacked& Packed;
  std::unique_ptr<inflate_state> Fast = nullptr; // else through Inflate
  z_stream Inflate{};
  // Open is set only after inflateInit2 succeeds, so the destructor ends only a zlib stream that
  // was started.
  bool Open = false;
  std::size_t Done = 0; // bytes of the part handed on
  // The zlib path adds each piece into Crc in Read, while the ISA-L path reads its own running crc
  // at the end.
  std::uint32_t Crc = 0;
  bool Ended = false;
  EBookFileError Damaged() const {
    return EBookFileError(Zip.FFileName, Packed.Part, QStringLiteral("the part is damaged or truncated"));
  }
  // Inflates into [out, out + room): the bytes made, or -1 when the stream is not right.
  long Run(char* out, std::size_t room) {
    if (!Fast) {
      Inflate.next_out = reinterpret_cast<Bytef*>(out);
      Inflate.avail_out = uInt(room);
      int r = Z_OK;
      while (Inflate.avail_out > 0 && r == Z_OK) r = inflate(&Inflate, Z_NO_FLUSH);
      if (r != Z_OK && r != Z_STREAM_END) return -1; // (Z_BUF_ERROR: the stream was cut short)
      return long(room - Inflate.avail_out);
    }
    inflate_state& z = *Fast;
    z.next_out = reinterpret_cast<std::uint8_t*>(out);
    z.avail_out = std::uint32_t(room);
    while (z.avail_out > 0 && z.block_state != ISAL_BLOCK_FINISH) {
      const std::uint32_t in = z.avail_in, left = z.avail_out;
      if (isal_inflate(&z) < 0) return -1;
      // If a call neither consumed input nor produced output and the stream is not finished, the
      // input ran out mid-stream.
      if (z.avail_in == in && z.avail_out == left && z.block_state != ISAL_BLOCK_FINISH) return -1; // cut short
    }
    return long(room - z.avail_out);
  }
  // The stream has ended, and nothing of the package follows it (ISA-L's holds up to eight bytes
  // read ahead).
  bool EndsThere() const {
    if (!Fast) return Inflate.avail_in == 0;
    return Fast->block_state == ISAL_BLOCK_FINISH && Fast->avail_in == 0 && Fast->read_in_length < 8;
  }
};

// A stored part needs no stream, only a length check; its bytes are copied straight out in Read.
TZipReader::TPieces::TPieces(const TZipReader& zip, const TPacked& packed)
    : FState(std::unique_ptr<TState>(new TState{zip, packed})) {
  TState& s = *FState;
  if (!packed.Deflated) {
    if (packed.Data.size() != packed.Size) throw s.Damaged();
    return;
  }
  // Both inflaters count their input in 32 bits, so a larger stored part cannot be fed to them.
  if (std::uint64_t(packed.Data.size()) > 0xFFFFFFFFu) throw s.Damaged();
  // The inflaters take a non-const input pointer but only read through it.
  std::uint8_t* const in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(packed.Data.constData()));
  if (FastInflate()) {
    s.Fast = std::make_unique<inflate_state>();
    isal_inflate_init(s.Fast.get());
    s.Fast->crc_flag = ISAL_GZIP_NO_HDR; // a raw stream, the CRC-32 of what it unpacks kept
    s.Fast->next_in = in;
    s.Fast->avail_in = std::uint32_t(packed.Data.size());
    return;
  }
  // A negative window size selects raw deflate with no zlib header, which is how zip stores parts.
  if (inflateInit2(&s.Inflate, -MAX_WBITS) != Z_OK) throw s.Damaged();
  s.Open = true;
  s.Inflate.next_in = in;
  s.Inflate.avail_in = uInt(packed.Data.size());
}

TZipReader::TPieces::~TPieces() {
  if (FState->Open) inflateEnd(&FState->Inflate);
}

std::size_t TZipReader::TPieces::Read(char* out, std::size_t room) {
  TState& s = *FState;
  const std::size_t size = std::size_t(s.Packed.Size);
  // For example, with Size 100, Done 90 and room 64, this reads 10 bytes. The next call has room 0
  // and so gives 0, which triggers the end checks. The 1 GiB cap keeps counts within the
  // inflaters' 32-bit fields.
  room = std::min({room, size - s.Done, std::size_t(0x40000000)});
  std::size_t n = room;
  if (!s.Packed.Deflated) {
    std::memcpy(out, s.Packed.Data.constData() + s.Done, n);
  } else if (room > 0) {
    const long made = s.Run(out, room);
    if (made < 0) throw s.Damaged();
    n = std::size_t(made);
  }
  if (!s.Fast) s.Crc = PartCrc(s.Crc, std::string_view(out, n));
  s.Done += n;
  // The checks run once. Ended stops later calls that return 0 from repeating them, and a stream
  // that stops early fails because Done is then short of the size.
  if (n == 0 && !s.Ended) {
    if (s.Done != size) throw s.Damaged();
    // The stored size must not lie: the stream ends with the part, and nothing follows it.
    char extra;
    // A probe for one more byte catches a stream that would expand past its declared size.
    if (s.Packed.Deflated && (s.Run(&extra, 1) != 0 || !s.EndsThere())) throw s.Damaged();
    if (s.Fast) s.Crc = s.Fast->crc;
    if (s.Crc != s.Packed.Crc) throw s.Damaged();
    s.Ended = true;
  }
  return n;
}

void TZipWriter::Add(const QString& part, std::string data, int level) {
  // A raw text is compressed at Level in Flush. Its size is taken before the string is moved into
  // the part.
  const std::uint64_t size = data.size();
  FParts.push_back({part, std::move(data), level, nullptr, 0, size, false, {}});
}

void TZipWriter::Add(const QString& part, TDeflatedPart&& packed) {
  // The CRC and size are copied out before packed is moved into the part.
  const std::uint32_t crc = packed.Crc;
  const std::uint64_t size = packed.Size;
  FParts.push_back({part, std::string(), 0, nullptr, crc, size, true, std::move(packed)});
}

void TZipWriter::Add(const QString& part, TPartDeflater&& packed) {
  const std::uint32_t crc = packed.FCrc;
  const std::uint64_t size = packed.FSize;
  // The deflater moves to the heap, and a non-null Packed marks a streamed part for Flush.
  FParts.push_back({part, std::string(), 0, std::make_unique<TPartDeflater>(std::move(packed)), crc, size, false, {}});
}

namespace {

// Room for ISA-L's level 1 (its hash table and tokens), kept for the next part.
class TFastDeflateRooms {
public:
  std::unique_ptr<std::uint8_t[]> Take() {
    {
      std::lock_guard lock(FMutex);
      if (!FFree.empty()) {
        std::unique_ptr<std::uint8_t[]> room = std::move(FFree.back());
        FFree.pop_back();
        return room;
      }
    }
    return std::make_unique<std::uint8_t[]>(kSize);
  }
  void Give(std::unique_ptr<std::uint8_t[]> room) {
    std::lock_guard lock(FMutex);
    // When 16 rooms are already idle, the unique_ptr releases this one as it goes out of scope.
    if (FFree.size() < 16) FFree.push_back(std::move(room));
  }
  static constexpr std::size_t kSize = ISAL_DEF_LVL1_DEFAULT;

private:
  std::mutex FMutex;
  std::vector<std::unique_ptr<std::uint8_t[]>> FFree;
};

TFastDeflateRooms& FastDeflateRooms() {
  static TFastDeflateRooms rooms;
  return rooms;
}

// A room of the pool, held while a stream is deflated at level 1 through it.
struct TFastDeflateRoom {
  // A room is taken from the pool when the holder is built and returned when it is destroyed, so
  // it outlives any stream that uses it.
  std::unique_ptr<std::uint8_t[]> Bytes = FastDeflateRooms().Take();
  ~TFastDeflateRoom() { FastDeflateRooms().Give(std::move(Bytes)); }
  void Use(isal_zstream& z) {
    z.level = 1;
    z.level_buf = Bytes.get();
    z.level_buf_size = std::uint32_t(TFastDeflateRooms::kSize);
    // NO_FLUSH lets ISA-L choose where its blocks end.
    z.flush = NO_FLUSH;
  }
};

} // namespace

// The stream and its level buffer live together, so the buffer is not returned while the stream
// can still use it.
struct TPartDeflater::TStream {
  isal_zstream Z;
  TFastDeflateRoom Room;
};

TPartDeflater::TPartDeflater() : FStream(std::make_unique<TStream>()) {
  isal_deflate_init(&FStream->Z);
  FStream->Room.Use(FStream->Z);
  FStream->Z.end_of_stream = 0;
}

TPartDeflater::TPartDeflater(TPartDeflater&& other) noexcept = default;

TPartDeflater::~TPartDeflater() = default;

// Output goes into 256 KiB blocks, and a new one is added whenever the last is full. For example,
// 600 KiB of compressed bytes end up in three blocks, the last holding 88 KiB.
void TPartDeflater::Run(bool last) {
  isal_zstream& z = FStream->Z;
  z.end_of_stream = last ? 1 : 0;
  for (;;) {
    if (FBlocks.empty() || FLastUsed == kBlock) {
      FBlocks.emplace_back(kBlock, '\0');
      FLastUsed = 0;
    }
    std::string& block = FBlocks.back();
    z.next_out = reinterpret_cast<std::uint8_t*>(block.data()) + FLastUsed;
    z.avail_out = std::uint32_t(kBlock - FLastUsed);
    if (isal_deflate(&z) != COMP_OK) throw std::runtime_error("deflate");
    const std::size_t wrote = kBlock - FLastUsed - z.avail_out;
    FLastUsed += wrote;
    FPacked += wrote;
    // Everything taken (and, at the end, the stream closed), unless the block filled up.
    if (z.avail_out > 0 && z.avail_in == 0 && (!last || z.internal_state.state == ZSTATE_END)) break;
  }
}

void TPartDeflater::Feed(std::string_view text) {
  // After Finish the stream has been released, so nothing more can be fed.
  if (FFinished) throw std::runtime_error("deflate");
  // ISA-L counts its input in 32 bits: a long text goes in slices.
  constexpr std::size_t kSlice = 1u << 30;
  // For example, a 2.5 GiB text goes in as slices of 1 GiB, 1 GiB and 0.5 GiB. The CRC and size
  // are counted from the text itself.
  for (std::size_t at = 0; at < text.size(); at += kSlice) {
    const std::string_view slice = text.substr(at, kSlice);
    FCrc = PartCrc(FCrc, slice);
    FSize += slice.size();
    isal_zstream& z = FStream->Z;
    z.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(slice.data()));
    z.avail_in = std::uint32_t(slice.size());
    Run(false);
  }
}

void TPartDeflater::Finish() {
  if (FFinished) throw std::runtime_error("deflate");
  // An empty input with end_of_stream set only closes the stream and emits its final bytes.
  FStream->Z.next_in = nullptr;
  FStream->Z.avail_in = 0;
  Run(true);
  FFinished = true;
  if (!FBlocks.empty()) {
    // The last block is trimmed to its used bytes, so FPacked equals the total length of the
    // blocks.
    FBlocks.back().resize(FLastUsed);
    FBlocks.back().shrink_to_fit();
  }
  // Dropping the stream returns its level buffer to the pool.
  FStream.reset();
}

namespace {

// libdeflate's compressors by level, kept for the next part.
class TWholeDeflaters {
public:
  libdeflate_compressor* Take(int level) {
    {
      std::lock_guard lock(FMutex);
      // Any idle compressor of the requested level is reused, found by a linear search.
      for (auto it = FFree.begin(); it != FFree.end(); ++it)
        if (it->first == level) {
          libdeflate_compressor* c = it->second;
          FFree.erase(it);
          return c;
        }
    }
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (!c) throw std::runtime_error("deflate");
    return c;
  }
  void Give(int level, libdeflate_compressor* c) {
    std::lock_guard lock(FMutex);
    if (FFree.size() < 16) FFree.emplace_back(level, c);
    else libdeflate_free_compressor(c);
  }
  ~TWholeDeflaters() {
    for (auto& [level, c] : FFree) libdeflate_free_compressor(c);
  }

private:
  std::mutex FMutex;
  std::vector<std::pair<int, libdeflate_compressor*>> FFree;
};

TWholeDeflaters& WholeDeflaters() {
  static TWholeDeflaters deflaters;
  return deflaters;
}

// Level 1 by ISA-L: twice as fast as libdeflate's level 1, for about as many bytes. The bytes it
// gives (0 when they do not fit in Room).
std::size_t DeflateFast(std::string_view text, char* out, std::size_t room) {
  TFastDeflateRoom level;
  isal_zstream z;
  isal_deflate_stateless_init(&z);
  level.Use(z);
  z.end_of_stream = 1;
  z.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(text.data()));
  z.avail_in = std::uint32_t(text.size());
  z.next_out = reinterpret_cast<std::uint8_t*>(out);
  z.avail_out = std::uint32_t(std::min<std::size_t>(room, 0xFFFFFFFFu));
  const int r = isal_deflate_stateless(&z);
  if (r == STATELESS_OVERFLOW) return 0;
  if (r != COMP_OK) throw std::runtime_error("deflate");
  return z.total_out;
}

} // namespace

TDeflatedPart DeflateWhole(std::string_view text, int level, const std::uint32_t* crc) {
  // A level of 0 becomes 1 and a level of 12 becomes 9.
  level = std::clamp(level, 1, 9);
  TDeflatedPart p;
  p.Size = text.size();
  p.Crc = crc ? *crc : PartCrc(0, text);
  // Straight into the part's block, with room for a third of the text (a sheet of formulas packs
  // to a quarter or more at level 1); a text that does not fit is packed again with room for the
  // bound (at level 1, with room for the text: one that packs no smaller is kept as it is). The
  // block keeps only what the packed bytes need.
  p.Data.resize(text.size() / 3 + 4096);
  std::size_t n = 0;
  if (level == 1 && text.size() <= 0xFFFFFFFFu) {
    n = DeflateFast(text, p.Data.data(), p.Data.size());
    // A 30000-byte text first gets 14096 bytes of room; if that overflows, it retries with 30000.
    // A 1000-byte text first gets 4429, already more than the text, so no retry follows.
    if (n == 0 && p.Data.size() < text.size()) {
      p.Data.resize(text.size());
      n = DeflateFast(text, p.Data.data(), p.Data.size());
    }
  } else {
    libdeflate_compressor* c = WholeDeflaters().Take(level);
    n = libdeflate_deflate_compress(c, text.data(), text.size(), p.Data.data(), p.Data.size());
    if (n == 0) {
      p.Data.resize(libdeflate_deflate_compress_bound(c, text.size()));
      n = libdeflate_deflate_compress(c, text.data(), text.size(), p.Data.data(), p.Data.size());
    }
    WholeDeflaters().Give(level, c);
  }
  // When deflate gives no gain, for example 30000 bytes packing to 30000 or more, the text is kept
  // as is with method 0.
  if (n == 0 || n >= text.size()) {
    p.Data.assign(text);
    p.Stored = true;
  } else {
    p.Data.resize(n);
  }
  // For example, 8000 bytes are shrunk only when the capacity exceeds 13096.
  if (p.Data.capacity() > p.Data.size() + p.Data.size() / 8 + 4096) p.Data.shrink_to_fit();
  return p;
}

QByteArray TZipWriter::Finish(const QString& fileName) {
  QByteArray out;
  std::uint64_t total = 0;
  // The reservation estimates 128 bytes of headers per part and is capped at 0x7FFFFFFF.
  for (const TPart& p : FParts) total += (p.Packed ? p.Packed->FPacked : p.Data.size()) + 128;
  out.reserve(qsizetype(std::min<std::uint64_t>(total, 0x7FFFFFFF)));
  Finish(fileName, [&out](const char* data, std::size_t size) { out.append(data, qsizetype(size)); });
  return out;
}

void TZipWriter::Flush(const QString& fileName, const TSink& sink) {
  // Parts are compressed side by side; they are then laid out in order.
  std::vector<std::future<TDeflatedPart>> jobs;
  for (TPart& p : FParts) {
    // The headers written here hold sizes and offsets in 32 bits and counts in 16 bits, so the
    // part size and the entry count must stay under those limits.
    if (p.Size >= 0xFFFFFFFFull || FWritten + FParts.size() >= 0xFFFF)
      throw EBookFileError(fileName, p.Name, QStringLiteral("the part is too large for a workbook package"));
    // A ready part gets an empty placeholder job, so the jobs stay index-aligned with FParts.
    if (p.Packed || p.Deflated)
      jobs.push_back(std::async(std::launch::deferred, [] { return TDeflatedPart{}; }));
    else
      jobs.push_back(std::async(p.Data.size() > (256u << 10) ? std::launch::async : std::launch::deferred,
                                [&p] { return DeflateWhole(p.Data, p.Level); }));
  }
  std::vector<TDeflatedPart> packed;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    try {
      packed.push_back(FParts[i].Deflated ? std::move(FParts[i].Whole) : jobs[i].get());
    } catch (const std::exception&) {
      // The remaining jobs hold references to FParts' texts, so they must finish before the error
      // leaves this scope.
      for (std::size_t j = i + 1; j < jobs.size(); ++j) jobs[j].wait();
      throw EBookFileError(fileName, FParts[i].Name, QStringLiteral("cannot compress the part"));
    }
  }
  // The DOS date puts the day in bits 0 to 4, the month in bits 5 to 8 and the year minus 1980
  // from bit 9.
  constexpr unsigned kTime = 0, kDate = (1 << 5) | 1 | ((1980 - 1980) << 9); // 1 January 1980
  QByteArray head;
  // These refer to the members, so a later Flush or Finish carries on the same archive.
  QByteArray& central = FCentral;
  std::uint64_t& offset = FOffset;
  // Every byte sent goes through put, so offset always gives where the next local header starts.
  auto put = [&](const char* data, std::size_t size) {
    sink(data, size);
    offset += size;
  };
  for (std::size_t i = 0; i < FParts.size(); ++i) {
    const TPart& part = FParts[i];
    const TDeflatedPart& p = packed[i];
    const std::uint64_t packedSize = part.Packed ? part.Packed->FPacked : p.Data.size();
    const QByteArray name = part.Name.toUtf8();
    if (offset + packedSize + 30 + std::uint64_t(name.size()) >= 0xFFFFFFFFull)
      throw EBookFileError(fileName, part.Name, QStringLiteral("the package is too large"));
    const std::uint32_t crc = part.Packed ? part.Crc : p.Crc;
    // A streamed part's placeholder has Stored false, so it is always written with method 8.
    const unsigned method = p.Stored ? 0 : 8;
    // What the local header and the central entry share: from the flags to the name's length.
    auto describe = [&](QByteArray& out) {
      archive::ZipPut16(out, 0x0800); // UTF-8 names
      archive::ZipPut16(out, method);
      archive::ZipPut16(out, kTime);
      archive::ZipPut16(out, kDate);
      archive::ZipPut32(out, crc);
      archive::ZipPut32(out, std::uint32_t(packedSize));
      archive::ZipPut32(out, std::uint32_t(part.Size));
      archive::ZipPut16(out, unsigned(name.size()));
    };
    head.clear();
    // Local header: signature, version 20 needed, the shared fields, then an extra-field length of
    // 0 and the name.
    archive::ZipPut32(head, 0x04034b50);
    archive::ZipPut16(head, 20);
    describe(head);
    archive::ZipPut16(head, 0);
    head += name;
    // The local header's position is taken before it is sent, for the central entry below.
    const std::uint32_t at = std::uint32_t(offset);
    put(head.constData(), std::size_t(head.size()));
    if (part.Packed) {
      for (const std::string& block : part.Packed->FBlocks) put(block.data(), block.size());
    } else {
      put(p.Data.data(), p.Data.size());
    }

    // Central entry: signature, version made by, version needed, the shared fields, then the
    // extra, comment, disk, internal and external attribute fields all zero, the local header's
    // offset and the name.
    archive::ZipPut32(central, 0x02014b50);
    archive::ZipPut16(central, 20);
    archive::ZipPut16(central, 20);
    describe(central);
    archive::ZipPut16(central, 0);
    archive::ZipPut16(central, 0);
    archive::ZipPut16(central, 0);
    archive::ZipPut16(central, 0);
    archive::ZipPut32(central, 0);
    archive::ZipPut32(central, at);
    central += name;
    ++FWritten;
  }
  // Only the pending parts are dropped; FCentral, FWritten and FOffset carry over to the next
  // Flush or Finish.
  FParts.clear();
}

void TZipWriter::Finish(const QString& fileName, const TSink& sink) {
  Flush(fileName, sink);
  // std::exchange leaves FCentral empty for the next archive.
  QByteArray central = std::exchange(FCentral, QByteArray());
  if (FOffset + std::uint64_t(central.size()) + 22 >= 0xFFFFFFFFull)
    throw EBookFileError(fileName, QString(), QStringLiteral("the package is too large"));
  const std::uint32_t centralOffset = std::uint32_t(FOffset), centralSize = std::uint32_t(central.size());
  // End record: signature, two disk numbers of 0, the entry count for this disk and in total, the
  // directory's size and offset, and a comment length of 0.
  archive::ZipPut32(central, 0x06054b50);
  archive::ZipPut16(central, 0);
  archive::ZipPut16(central, 0);
  archive::ZipPut16(central, unsigned(FWritten));
  archive::ZipPut16(central, unsigned(FWritten));
  archive::ZipPut32(central, centralSize);
  archive::ZipPut32(central, centralOffset);
  archive::ZipPut16(central, 0);
  sink(central.constData(), std::size_t(central.size()));
  // The counters are reset, so the same writer can go on to a new archive.
  FWritten = 0;
  FOffset = 0;
}

} // namespace zelvane::sheet
