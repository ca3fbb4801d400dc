#pragma once
// The central directory of a zip archive held in memory, and its stored or deflated entries
// unpacked on libdeflate (CRC checked). Zip64 sizes and offsets are read; archives split over
// several disks are refused.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zelvane::archive {

struct TZipEntry {
  QByteArray Name;          // as stored
  bool Utf8 = false;        // the name is marked UTF-8
  bool Encrypted = false;
  std::uint16_t Method = 0; // 0 stored, 8 deflated
  std::uint16_t MadeBy = 0; // high byte: the system that wrote it (3: Unix)
  std::uint32_t Crc = 0;
  std::uint32_t Attributes = 0; // external
  std::uint64_t Packed = 0;     // stored bytes
  std::uint64_t Size = 0;       // unpacked bytes
  std::uint64_t Offset = 0;     // of the local header
};

// Numbers appended as zip records hold them (little-endian).
inline void ZipPut16(QByteArray& out, unsigned v) {
  out += char(v & 255);
  out += char((v >> 8) & 255);
}
inline void ZipPut32(QByteArray& out, std::uint32_t v) {
  ZipPut16(out, v & 0xFFFF);
  ZipPut16(out, v >> 16);
}

class TZipDirectory {
public:
  static constexpr std::uint16_t kStored = 0, kDeflated = 8;

  // Reads the directory of the archive in Data (which must outlive this); Error() tells why it is
  // not a zip archive or is inconsistent.
  TZipDirectory(const char* data, std::size_t size);
  const QString& Error() const { return FError; }
  const std::vector<TZipEntry>& Entries() const { return FEntries; }
  // The first entry of that name, or -1.
  std::ptrdiff_t Find(QByteArrayView name) const;
  // The entry's stored bytes, behind its local header; false when that header or the bytes do not
  // lie inside the archive where the directory puts them.
  bool Stored(const TZipEntry& entry, std::string_view& bytes) const;
  // Unpacks a stored or deflated entry into Out (room for entry.Size): false unless the bytes give
  // exactly that size and the declared CRC.
  static bool Unpack(const TZipEntry& entry, std::string_view stored, char* out);

private:
  bool Read();
  const unsigned char* FData;
  std::size_t FSize;
  std::uint64_t FDirectoryStart = 0;
  std::vector<TZipEntry> FEntries;
  QString FError;
};

} // namespace zelvane::archive
