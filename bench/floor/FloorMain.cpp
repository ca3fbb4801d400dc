// race_floor: the least the race's work takes on one thread, to set the engine's figures against.
// Reads a workbook, inflates every part (its CRC checked) and parses it with pugixml; then deflates
// at zlib level 1, with their CRC, the parts of a reference package kept stored (the bytes the
// engine writes), and writes them as a zip package.
// Usage: race_floor IN.xlsx STORED_REFERENCE.zip OUT.zip
#include <pugixml.hpp>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

// A file's bytes, mapped straight from the page cache rather than copied out of it.
class TMappedFile {
public:
  explicit TMappedFile(const char* path) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st;
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p = mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (p != MAP_FAILED) FData = static_cast<const unsigned char*>(p), FSize = std::size_t(st.st_size);
    }
    close(fd);
  }
  ~TMappedFile() {
    if (FData) munmap(const_cast<unsigned char*>(FData), FSize);
  }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;
  const unsigned char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }

private:
  const unsigned char* FData = nullptr;
  std::size_t FSize = 0;
};

std::uint32_t Get(const unsigned char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

void Put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 255);
}

// A part as the package holds it: its bytes sliced from the file.
struct TFloorPart {
  std::string_view Name;
  const unsigned char* Data = nullptr;
  std::uint32_t Method = 0, Crc = 0, Packed = 0, Size = 0;
};

// The parts a package's central directory lists, each checked to lie inside the file.
bool ListParts(const TMappedFile& file, std::vector<TFloorPart>& parts) {
  const unsigned char* data = file.Data();
  const std::size_t size = file.Size();
  if (size < 22) return false;
  std::size_t end = size - 22;
  const std::size_t least = size > 22 + 65535 ? size - 22 - 65535 : 0;
  while (Get(data + end, 4) != 0x06054b50)
    if (end-- == least) return false;
  const std::size_t count = Get(data + end + 10, 2), dirSize = Get(data + end + 12, 4), dirAt = Get(data + end + 16, 4);
  if (dirAt + dirSize > end) return false;
  std::size_t at = dirAt;
  for (std::size_t i = 0; i < count; ++i) {
    if (at + 46 > dirAt + dirSize || Get(data + at, 4) != 0x02014b50) return false;
    const unsigned char* d = data + at;
    TFloorPart part;
    part.Method = Get(d + 10, 2), part.Crc = Get(d + 16, 4), part.Packed = Get(d + 20, 4), part.Size = Get(d + 24, 4);
    const std::size_t nameLength = Get(d + 28, 2), local = Get(d + 42, 4);
    if (at + 46 + nameLength > dirAt + dirSize || local + 30 > dirAt || Get(data + local, 4) != 0x04034b50) return false;
    part.Name = std::string_view(reinterpret_cast<const char*>(d + 46), nameLength);
    const std::size_t from = local + 30 + Get(data + local + 26, 2) + Get(data + local + 28, 2);
    if (from + part.Packed > dirAt || (part.Method != 0 && part.Method != 8) || (part.Method == 0 && part.Packed != part.Size))
      return false;
    part.Data = data + from;
    parts.push_back(part);
    at += 46 + nameLength + Get(d + 30, 2) + Get(d + 32, 2);
  }
  return true;
}

// A page fault on fresh memory costs more than filling the page on some (virtual) machines, so the
// heap is grown once, by a measure of the largest parts, in large pages where the system has them,
// and freed blocks are kept for the next part: the memory a run touches is faulted in once, mostly
// 2 MiB at a time. (A part's text and pugixml's tree of it take under 6 times the text.)
void PrepareMemory(std::size_t largestIn, std::size_t largestReference) {
  constexpr std::size_t kLargePage = std::size_t(2) << 20;
  const std::size_t heap = 8 * largestIn + 2 * largestReference + (std::size_t(4) << 20);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, int(kLargePage));
  const std::uintptr_t before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* volatile grow = std::malloc(heap);
  std::free(grow);
  const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t begin = (before + kLargePage - 1) & ~(kLargePage - 1), end = after & ~(kLargePage - 1);
  if (before != std::uintptr_t(-1) && end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

std::uint32_t Largest(const std::vector<TFloorPart>& parts) {
  std::uint32_t largest = 0;
  for (const TFloorPart& part : parts) largest = std::max(largest, part.Size);
  return largest;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: race_floor IN.xlsx STORED_REFERENCE.zip OUT.zip\n");
    return 2;
  }
  const TMappedFile inFile(argv[1]), referenceFile(argv[2]);
  std::vector<TFloorPart> in, reference;
  if (!ListParts(inFile, in) || !ListParts(referenceFile, reference)) {
    std::fprintf(stderr, "race_floor: cannot read the packages\n");
    return 1;
  }
  const std::uint32_t largestIn = Largest(in), largestReference = Largest(reference);
  PrepareMemory(largestIn, largestReference);

  // Reading: each part inflated in one call into one buffer for all, then parsed in place into one
  // document for all.
  const std::unique_ptr<char[]> text(new char[std::size_t(largestIn) + 1]);
  z_stream inflater{};
  if (inflateInit2(&inflater, -15) != Z_OK) return 1;
  pugi::xml_document doc;
  for (const TFloorPart& part : in) {
    if (part.Method == 8) {
      inflateReset(&inflater);
      inflater.next_in = const_cast<Bytef*>(part.Data);
      inflater.avail_in = part.Packed;
      inflater.next_out = reinterpret_cast<Bytef*>(text.get());
      inflater.avail_out = part.Size + 1;
      if (inflate(&inflater, Z_FINISH) != Z_STREAM_END || inflater.total_out != part.Size) return 1;
    } else {
      std::memcpy(text.get(), part.Data, part.Size);
    }
    if (crc32(0L, reinterpret_cast<const Bytef*>(text.get()), part.Size) != part.Crc) return 1;
    if (!doc.load_buffer_inplace(text.get(), part.Size, pugi::parse_minimal, pugi::encoding_utf8) || !doc.document_element())
      return 1;
  }
  inflateEnd(&inflater);

  // Writing: each reference part deflated in one call into one buffer for all, and written out
  // behind its local header.
  const int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return 1;
  z_stream deflater{};
  if (deflateInit2(&deflater, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return 1;
  const std::size_t packedRoom = deflateBound(&deflater, largestReference);
  const std::unique_ptr<char[]> packed(new char[packedRoom]);
  std::string central, head;
  std::uint32_t offset = 0;
  for (const TFloorPart& part : reference) {
    if (part.Method != 0) return 1;
    const std::uint32_t crc = std::uint32_t(crc32(0L, part.Data, part.Size));
    deflateReset(&deflater);
    deflater.next_in = const_cast<Bytef*>(part.Data);
    deflater.avail_in = part.Size;
    deflater.next_out = reinterpret_cast<Bytef*>(packed.get());
    deflater.avail_out = uInt(packedRoom);
    if (deflate(&deflater, Z_FINISH) != Z_STREAM_END) return 1;
    const std::uint32_t packedSize = std::uint32_t(deflater.total_out);
    auto describe = [&](std::string& s) {
      Put(s, 0, 2), Put(s, 8, 2), Put(s, 0, 2), Put(s, 33, 2), Put(s, crc, 4);
      Put(s, packedSize, 4), Put(s, part.Size, 4), Put(s, std::uint32_t(part.Name.size()), 2);
    };
    head.clear();
    Put(head, 0x04034b50, 4), Put(head, 20, 2), describe(head), Put(head, 0, 2);
    head += part.Name;
    Put(central, 0x02014b50, 4), Put(central, 20, 2), Put(central, 20, 2), describe(central);
    Put(central, 0, 2), Put(central, 0, 2), Put(central, 0, 2), Put(central, 0, 2), Put(central, 0, 4), Put(central, offset, 4);
    central += part.Name;
    const iovec pieces[2] = {{head.data(), head.size()}, {packed.get(), packedSize}};
    if (writev(out, pieces, 2) != ssize_t(head.size() + packedSize)) return 1;
    offset += std::uint32_t(head.size() + packedSize);
  }
  deflateEnd(&deflater);
  const std::uint32_t centralSize = std::uint32_t(central.size());
  Put(central, 0x06054b50, 4), Put(central, 0, 2), Put(central, 0, 2), Put(central, std::uint32_t(reference.size()), 2);
  Put(central, std::uint32_t(reference.size()), 2), Put(central, centralSize, 4), Put(central, offset, 4), Put(central, 0, 2);
  const bool ok = write(out, central.data(), central.size()) == ssize_t(central.size());
  return close(out) == 0 && ok ? 0 : 1;
}
