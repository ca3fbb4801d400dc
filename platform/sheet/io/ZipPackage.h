#pragma once
// Zip packages in memory: reading parts with limits against hostile archives, and writing.
#include "platform/archive/ZipDirectory.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvane::sheet {

struct TZipLimits {
  qint64 MaxPartSize = 512ll << 20;   // uncompressed bytes of one part
  qint64 MaxTotalSize = 1024ll << 20; // uncompressed bytes of all parts read
  int MaxParts = 10000;
  // A part larger than this that expands more than MaxRatio times is taken for a zip bomb. All
  // parts together may expand to RatioFloor or MaxRatio times the package, whichever is more.
  qint64 RatioFloor = 16ll << 20;
  int MaxRatio = 200;
};

class TZipReader {
public:
  // Throws EBookFileError naming FileName when the data is not a zip archive.
  TZipReader(const QByteArray& data, const QString& fileName, const TZipLimits& limits = {});
  ~TZipReader();
  TZipReader(const TZipReader&) = delete;
  TZipReader& operator=(const TZipReader&) = delete;

  bool Has(const QString& part) const;
  // The uncompressed bytes of a part. Throws EBookFileError when it is missing, damaged or too large.
  QByteArray Read(const QString& part);
  QStringList Parts() const;
  // The uncompressed size the package declares for a part (0 when missing).
  qint64 PartSize(const QString& part) const;
  // The CRC-32 and uncompressed size the package declares for a part; false when missing.
  bool Declared(const QString& part, std::uint32_t& crc, qint64& size) const;
  // A part as stored, checked and counted as Read does, to be unpacked on any thread by Unpack
  // (no reader is opened for it there).
  struct TPacked {
    QString Part;
    QByteArray Data;  // the stored bytes (raw deflate, or the part itself), viewed in the package: valid while the reader lives
    qint64 Size = 0;  // unpacked
    std::uint32_t Crc = 0;
    bool Deflated = false;
  };
  TPacked ReadPacked(const QString& part);
  // The part's bytes; throws EBookFileError (naming the part) when they do not unpack to what the
  // package declares.
  QByteArray Unpack(const TPacked& packed) const;
  // The same into Out, room for packed.Size bytes.
  void Unpack(const TPacked& packed, char* out) const;
  // A part unpacked a piece at a time (on any thread), checked as Unpack checks it. Valid while
  // the reader and the packed part live.
  class TPieces {
  public:
    TPieces(const TZipReader& zip, const TPacked& packed);
    ~TPieces();
    TPieces(const TPieces&) = delete;
    TPieces& operator=(const TPieces&) = delete;
    // Up to Room (above 0) next bytes of the part into Out; 0 once every byte is read, its size
    // and CRC then checked. Throws EBookFileError (naming the part) as Unpack does.
    std::size_t Read(char* out, std::size_t room);

  private:
    struct TState;
    std::unique_ptr<TState> FState;
  };
  // Bytes all parts together may expand to.
  qint64 TotalAllowance() const;

private:
  const archive::TZipEntry* Entry(const QString& part) const;
  // Locates a part, checks its declared size against the limits and counts it into the total.
  const archive::TZipEntry& Claim(const QString& part);
  QByteArray FData;
  QString FFileName;
  TZipLimits FLimits;
  std::shared_ptr<std::atomic<qint64>> FTotal = std::make_shared<std::atomic<qint64>>(0);
  std::unique_ptr<archive::TZipDirectory> FZip;
};

// A part compressed while it is written, so that its whole text is never held at once: each text
// fed is deflated at once on the calling thread (ISA-L, level 1) and only the compressed bytes are
// kept. The bytes depend on the text and where it was cut, never on the thread.
class TPartDeflater {
public:
  TPartDeflater();
  ~TPartDeflater();
  TPartDeflater(const TPartDeflater&) = delete;
  TPartDeflater& operator=(const TPartDeflater&) = delete;
  TPartDeflater(TPartDeflater&& other) noexcept;
  TPartDeflater& operator=(TPartDeflater&& other) = delete;

  // Takes the next text of the part. Throws std::runtime_error when the compressor fails.
  void Feed(std::string_view text);
  // Ends the stream; the part is then ready for TZipWriter::Add.
  void Finish();

  // How much text a writer gathers before feeding it.
  static constexpr std::size_t kPiece = 256u << 10;

private:
  friend class TZipWriter;
  struct TStream;
  // Deflates what was fed into the blocks, closing the stream when Last.
  void Run(bool last);
  static constexpr std::size_t kBlock = 256u << 10;
  std::unique_ptr<TStream> FStream;
  bool FFinished = false;
  std::vector<std::string> FBlocks; // the compressed bytes, in order
  std::size_t FLastUsed = 0;        // bytes used of the last block
  std::uint64_t FPacked = 0;
  std::uint32_t FCrc = 0;
  std::uint64_t FSize = 0;
};

// A part's text deflated whole on the calling thread (ISA-L at level 1, libdeflate
// above), or kept as is when deflate does not make it smaller.
struct TDeflatedPart {
  std::string Data;
  std::uint32_t Crc = 0;
  std::uint64_t Size = 0; // of the text
  bool Stored = false;
};
// Crc: the text's CRC-32 when the caller has it already (see PartCrc). Throws std::runtime_error
// when the compressor cannot be made.
TDeflatedPart DeflateWhole(std::string_view text, int level = 1, const std::uint32_t* crc = nullptr);
// The CRC-32 of a part's text carried on over its next bytes (0 to begin).
std::uint32_t PartCrc(std::uint32_t crc, std::string_view text);

class TZipWriter {
public:
  // Level: deflate level 1..9.
  void Add(const QString& part, std::string data, int level = 1);
  // A part already deflated whole.
  void Add(const QString& part, TDeflatedPart&& packed);
  // A part already compressed (TPartDeflater::Finish called).
  void Add(const QString& part, TPartDeflater&& packed);
  // Takes the archive's bytes in order; throws to stop the writing.
  using TSink = std::function<void(const char* data, std::size_t size)>;
  // The archive's bytes, the parts compressed side by side. Throws EBookFileError naming FileName.
  QByteArray Finish(const QString& fileName);
  // The same bytes handed to Sink as they are laid out, without holding the archive whole.
  void Finish(const QString& fileName, const TSink& sink);
  // Hands the parts added so far to Sink and lets go of them; the next parts and Finish go on the
  // same archive (with the same Sink). The bytes are those Finish alone would give.
  void Flush(const QString& fileName, const TSink& sink);

private:
  struct TPart {
    QString Name;
    std::string Data; // the text, deflated in Finish
    int Level;
    // Set for a part compressed as it was written: Packed then holds its compressed bytes.
    std::unique_ptr<TPartDeflater> Packed;
    std::uint32_t Crc = 0;
    std::uint64_t Size = 0;
    bool Deflated = false; // Whole holds it already
    TDeflatedPart Whole;
  };
  std::vector<TPart> FParts;
  // The parts handed on: their central directory entries, their count and bytes.
  QByteArray FCentral;
  std::size_t FWritten = 0;
  std::uint64_t FOffset = 0;
};

} // namespace zelvane::sheet
