/*
 * Parses a zip archive's central directory from bytes in memory and gives each entry's stored
 * bytes and unpacked content. The constructor runs Read: it searches back for the end record,
 * follows an optional zip64 end record, then walks each directory entry with bounds checks. Any
 * inconsistency sets the error and leaves no entries. Stored finds an entry's data behind its
 * local header, and Unpack copies or inflates it, checking size and CRC.
 */
#include "platform/archive/ZipDirectory.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace zelvane::archive {

namespace {

// Record signatures and the fixed sizes of the end, zip64 locator, zip64 end, directory and local
// records.
constexpr std::uint32_t kLocalMark = 0x04034b50, kCentralMark = 0x02014b50, kEndMark = 0x06054b50,
                        kEnd64Mark = 0x06064b50, kEnd64LocatorMark = 0x07064b50;
constexpr std::size_t kEndSize = 22, kEnd64LocatorSize = 20, kEnd64Size = 56, kCentralSize = 46, kLocalSize = 30;

// Byte-by-byte little-endian reads, independent of alignment and host byte order.
std::uint16_t Get16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const unsigned char* p) { return std::uint32_t(Get16(p)) | (std::uint32_t(Get16(p + 2)) << 16); }
std::uint64_t Get64(const unsigned char* p) { return std::uint64_t(Get32(p)) | (std::uint64_t(Get32(p + 4)) << 32); }

} // namespace

TZipDirectory::TZipDirectory(const char* data, std::size_t size)
    : FData(reinterpret_cast<const unsigned char*>(data)), FSize(size) {
  // A failed Read may have added entries; clearing them pairs every error with an empty list.
  if (!Read()) FEntries.clear();
}

bool TZipDirectory::Read() {
  auto fail = [this](const char* why) {
    FError = QString::fromLatin1(why);
    return false;
  };
  if (FSize < kEndSize) return fail("not a zip archive");
  // The end record is the last one whose comment reaches no further than the archive.
  std::size_t end = FSize - kEndSize;
  // The comment holds at most 0xFFFF bytes, which bounds the search; a 100-byte file searches
  // offsets 78 down to 0.
  const std::size_t lowest = FSize - kEndSize > 0xFFFF ? FSize - kEndSize - 0xFFFF : 0;
  for (;; --end) {
    // A signature counts only when the comment length after it ends within the archive.
    if (Get32(FData + end) == kEndMark && end + kEndSize + Get16(FData + end + 20) <= FSize) break;
    if (end == lowest) return fail("not a zip archive");
  }
  const unsigned char* e = FData + end;
  // Disk numbers must be zero and this disk's count must equal the total.
  if (Get16(e + 4) != 0 || Get16(e + 6) != 0 || Get16(e + 8) != Get16(e + 10))
    return fail("archives split over several disks are not read");
  std::uint64_t count = Get16(e + 10), directorySize = Get32(e + 12), directoryStart = Get32(e + 16);
  std::uint64_t directoryEnd = end;
  // Zip64 end records, when there are, stand between the directory and the end record; some
  // writers add them even when the end record's numbers are not saturated.
  if (end >= kEnd64LocatorSize && Get32(e - kEnd64LocatorSize) == kEnd64LocatorMark) {
    // The locator holds the zip64 end record's offset at +8; that record's 56 bytes must fit
    // before the locator.
    const std::uint64_t at = Get64(e - kEnd64LocatorSize + 8);
    if (at > end - kEnd64LocatorSize || end - kEnd64LocatorSize - at < kEnd64Size || Get32(FData + at) != kEnd64Mark)
      return fail("the zip64 end record is damaged");
    const unsigned char* z = FData + at;
    if (Get32(z + 16) != 0 || Get32(z + 20) != 0 || Get64(z + 24) != Get64(z + 32))
      return fail("archives split over several disks are not read");
    count = Get64(z + 32);
    directorySize = Get64(z + 40);
    directoryStart = Get64(z + 48);
    directoryEnd = at;
  }
  // The directory must end exactly where the end record, or the zip64 end record, begins.
  if (directoryStart > directoryEnd || directorySize != directoryEnd - directoryStart)
    return fail("the central directory is not where the archive says");
  // Each entry takes at least 46 bytes, so 1000 entries in 460 bytes are refused before reserve
  // allocates for them.
  if (count > directorySize / kCentralSize) return fail("the central directory is damaged");
  FDirectoryStart = directoryStart;
  FEntries.reserve(std::size_t(count));
  std::uint64_t at = directoryStart;
  for (std::uint64_t i = 0; i < count; ++i) {
    if (directoryEnd - at < kCentralSize || Get32(FData + at) != kCentralMark) return fail("the central directory is damaged");
    const unsigned char* c = FData + at;
    const std::size_t nameLength = Get16(c + 28), extraLength = Get16(c + 30), commentLength = Get16(c + 32);
    if (directoryEnd - at - kCentralSize < std::uint64_t(nameLength) + extraLength + commentLength)
      return fail("the central directory is damaged");
    TZipEntry entry;
    entry.MadeBy = Get16(c + 4);
    const std::uint16_t flags = Get16(c + 8);
    entry.Encrypted = flags & 1;
    entry.Utf8 = flags & 0x0800;
    entry.Method = Get16(c + 10);
    entry.Crc = Get32(c + 16);
    entry.Packed = Get32(c + 20);
    entry.Size = Get32(c + 24);
    const std::uint16_t disk = Get16(c + 34);
    entry.Attributes = Get32(c + 38);
    entry.Offset = Get32(c + 42);
    entry.Name = QByteArray(reinterpret_cast<const char*>(c + kCentralSize), qsizetype(nameLength));
    // Sizes and offset that do not fit in 32 bits follow in the zip64 field, in this order.
    const unsigned char* extra = c + kCentralSize + nameLength;
    // Extra fields are id and length pairs; one running past the extra area ends the walk.
    for (std::size_t x = 0; x + 4 <= extraLength;) {
      const std::uint16_t id = Get16(extra + x), length = Get16(extra + x + 2);
      if (x + 4 + length > extraLength) break;
      if (id == 0x0001) {
        const unsigned char* v = extra + x + 4;
        std::size_t left = length;
        // Only fields saturated at 0xFFFFFFFF take a 64-bit value, in order; if only Offset is
        // saturated, the first 8 bytes are the offset.
        for (std::uint64_t* field : {&entry.Size, &entry.Packed, &entry.Offset}) {
          if (*field != 0xFFFFFFFFu) continue;
          if (left < 8) return fail("the zip64 field of an entry is damaged");
          *field = Get64(v);
          v += 8;
          left -= 8;
        }
      }
      x += 4 + length;
    }
    if (disk != 0 && disk != 0xFFFF) return fail("archives split over several disks are not read");
    // Local headers must lie before the directory; Stored checks the rest.
    if (entry.Offset >= directoryStart) return fail("an entry lies outside the archive");
    FEntries.push_back(std::move(entry));
    at += kCentralSize + nameLength + extraLength + commentLength;
  }
  // The entries must fill the directory exactly.
  if (at != directoryEnd) return fail("the central directory is damaged");
  return true;
}

// Exact byte comparison of stored names, first match wins.
std::ptrdiff_t TZipDirectory::Find(QByteArrayView name) const {
  for (std::size_t i = 0; i < FEntries.size(); ++i)
    if (QByteArrayView(FEntries[i].Name) == name) return std::ptrdiff_t(i);
  return -1;
}

bool TZipDirectory::Stored(const TZipEntry& entry, std::string_view& bytes) const {
  bytes = {};
  const std::uint64_t at = entry.Offset;
  // The 30-byte local header must lie before the directory and start with its signature.
  if (at > FDirectoryStart || FDirectoryStart - at < kLocalSize || Get32(FData + at) != kLocalMark) return false;
  // The local name and extra lengths at +26 and +28 may differ from the directory's.
  const std::uint64_t start = at + kLocalSize + Get16(FData + at + 26) + Get16(FData + at + 28);
  if (start > FDirectoryStart || FDirectoryStart - start < entry.Packed) return false;
  // The local header names the entry as the directory does.
  if (Get16(FData + at + 26) != std::uint16_t(entry.Name.size()) ||
      std::memcmp(FData + at + kLocalSize, entry.Name.constData(), std::size_t(entry.Name.size())) != 0)
    return false;
  bytes = std::string_view(reinterpret_cast<const char*>(FData + start), std::size_t(entry.Packed));
  return true;
}

bool TZipDirectory::Unpack(const TZipEntry& entry, std::string_view stored, char* out) {
  // Encrypted entries, and methods other than stored and deflated, are not unpacked.
  if (entry.Encrypted) return false;
  if (entry.Method == kStored) {
    if (stored.size() != entry.Size) return false;
    if (!stored.empty()) std::memcpy(out, stored.data(), stored.size());
  } else if (entry.Method == kDeflated) {
    const std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> inflater(
        libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    if (!inflater) return false;
    // The declared size must not lie: the stream fills exactly that room and nothing follows it.
    std::size_t used = 0;
    // With no output-size return, libdeflate succeeds only when the output fills exactly
    // entry.Size bytes.
    if (libdeflate_deflate_decompress_ex(inflater.get(), stored.data(), stored.size(), out, std::size_t(entry.Size), &used,
                                         nullptr) != LIBDEFLATE_SUCCESS ||
        used != stored.size())
      return false;
  } else {
    return false;
  }
  // The CRC-32 is checked over the unpacked bytes for both methods.
  return libdeflate_crc32(0, out, std::size_t(entry.Size)) == entry.Crc;
}

} // namespace zelvane::archive
