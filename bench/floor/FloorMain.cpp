// race_floor: the least the race's work takes on one thread, to set the engine's figures against.
// Reads a workbook, inflates every part (its CRC checked) and parses it with pugixml; then deflates
// at zlib level 1, with their CRC, the parts of a reference package kept stored (the bytes the
// engine writes), and writes them as a zip package.
// Usage: race_floor IN.xlsx STORED_REFERENCE.zip OUT.zip
#include <pugixml.hpp>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <malloc.h>
#include <memory>
#include <new>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace {

std::uint32_t Get(const char* p, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | std::uint8_t(p[i]);
  return v;
}

void Put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 255);
}

// A part as the package holds it: where its bytes lie in the file.
struct TFloorPart {
  std::string Name;
  std::uint64_t At = 0;
  std::uint32_t Method = 0, Crc = 0, Packed = 0, Size = 0;
};

// A package file listed from its central directory; each part's bytes are read on their own into
// a buffer used for every part (reading beats mapping here: a mapped page's first touch is a fault
// of its own on some virtual machines).
class TPackage {
public:
  explicit TPackage(const char* path) : FFile(open(path, O_RDONLY | O_CLOEXEC)) { FOk = FFile >= 0 && List(); }
  ~TPackage() {
    if (FFile >= 0) close(FFile);
  }
  TPackage(const TPackage&) = delete;
  TPackage& operator=(const TPackage&) = delete;
  bool Ok() const { return FOk; }
  const std::vector<TFloorPart>& Parts() const { return FParts; }
  bool Read(const TFloorPart& part, char* into) const { return ReadAt(into, part.Packed, part.At); }

private:
  bool ReadAt(char* into, std::size_t bytes, std::uint64_t at) const {
    return pread(FFile, into, bytes, off_t(at)) == ssize_t(bytes);
  }

  // The parts the central directory lists, each checked to lie inside the file.
  bool List() {
    struct stat st;
    if (fstat(FFile, &st) != 0 || st.st_size < 22) return false;
    const std::uint64_t size = std::uint64_t(st.st_size), tailAt = size > 22 + 65535 ? size - 22 - 65535 : 0;
    std::string tail(size - tailAt, '\0');
    if (!ReadAt(tail.data(), tail.size(), tailAt)) return false;
    std::size_t end = tail.size() - 22;
    while (Get(tail.data() + end, 4) != 0x06054b50)
      if (end-- == 0) return false;
    const std::size_t count = Get(tail.data() + end + 10, 2);
    const std::uint64_t dirSize = Get(tail.data() + end + 12, 4), dirAt = Get(tail.data() + end + 16, 4);
    if (dirAt + dirSize > tailAt + end) return false;
    std::string dir(dirSize, '\0');
    if (!ReadAt(dir.data(), dir.size(), dirAt)) return false;
    std::size_t at = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char* d = dir.data() + at;
      if (at + 46 > dir.size() || Get(d, 4) != 0x02014b50) return false;
      const std::size_t nameLength = Get(d + 28, 2);
      const std::uint64_t local = Get(d + 42, 4);
      char head[30];
      if (at + 46 + nameLength > dir.size() || local + 30 > dirAt || !ReadAt(head, 30, local) || Get(head, 4) != 0x04034b50)
        return false;
      TFloorPart& part = FParts.emplace_back();
      part.Name.assign(d + 46, nameLength);
      part.Method = Get(d + 10, 2), part.Crc = Get(d + 16, 4), part.Packed = Get(d + 20, 4), part.Size = Get(d + 24, 4);
      part.At = local + 30 + Get(head + 26, 2) + Get(head + 28, 2);
      if (part.At + part.Packed > dirAt || (part.Method != 0 && part.Method != 8) || (part.Method == 0 && part.Packed != part.Size))
        return false;
      at += 46 + nameLength + Get(d + 30, 2) + Get(d + 32, 2);
    }
    return true;
  }

  int FFile;
  bool FOk = false;
  std::vector<TFloorPart> FParts;
};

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

std::uint32_t Largest(const std::vector<TFloorPart>& parts, std::uint32_t TFloorPart::*size) {
  std::uint32_t largest = 0;
  for (const TFloorPart& part : parts) largest = std::max(largest, part.*size);
  return largest;
}

int Fail(const char* what, const char* name = "") {
  std::fprintf(stderr, "race_floor: %s%s\n", what, name);
  return 1;
}

} // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: race_floor IN.xlsx STORED_REFERENCE.zip OUT.zip\n");
    return 2;
  }
  const TPackage inFile(argv[1]), referenceFile(argv[2]);
  if (!inFile.Ok() || !referenceFile.Ok()) return Fail("cannot read the packages");
  const std::vector<TFloorPart>&in = inFile.Parts(), &reference = referenceFile.Parts();
  const std::uint32_t largestIn = Largest(in, &TFloorPart::Size), largestReference = Largest(reference, &TFloorPart::Size);
  PrepareMemory(largestIn, largestReference);

  // Reading: each part read into one buffer for all, inflated in one call into another, then parsed
  // in place into one document for all.
  const std::unique_ptr<char[]> packed(new (std::nothrow) char[std::max<std::size_t>(Largest(in, &TFloorPart::Packed), 1)]);
  const std::unique_ptr<char[]> text(new (std::nothrow) char[std::size_t(std::max(largestIn, largestReference)) + 1]);
  z_stream inflater{};
  if (!packed || !text || inflateInit2(&inflater, -15) != Z_OK) return Fail("out of memory");
  pugi::xml_document doc;
  for (const TFloorPart& part : in) {
    if (!inFile.Read(part, part.Method == 8 ? packed.get() : text.get())) return Fail("cannot read ", part.Name.c_str());
    if (part.Method == 8) {
      inflateReset(&inflater);
      inflater.next_in = reinterpret_cast<Bytef*>(packed.get());
      inflater.avail_in = part.Packed;
      inflater.next_out = reinterpret_cast<Bytef*>(text.get());
      inflater.avail_out = part.Size + 1;
      if (inflate(&inflater, Z_FINISH) != Z_STREAM_END || inflater.total_out != part.Size)
        return Fail("cannot inflate ", part.Name.c_str());
    }
    if (crc32(0L, reinterpret_cast<const Bytef*>(text.get()), part.Size) != part.Crc) return Fail("wrong CRC in ", part.Name.c_str());
    // Texts decoded as any reader must (the formulas hold "&gt;" and "&quot;"); nothing else.
    if (!doc.load_buffer_inplace(text.get(), part.Size, pugi::parse_minimal | pugi::parse_escapes, pugi::encoding_utf8) || !doc.document_element())
      return Fail("cannot parse ", part.Name.c_str());
  }
  inflateEnd(&inflater);

  // Writing: each reference part read into the same buffer, deflated in one call into one buffer
  // for all, and written out behind its local header.
  const int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) return Fail("cannot write ", argv[3]);
  z_stream deflater{};
  if (deflateInit2(&deflater, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return Fail("out of memory");
  const std::size_t packedRoom = deflateBound(&deflater, largestReference);
  const std::unique_ptr<char[]> deflated(new (std::nothrow) char[packedRoom]);
  if (!deflated) return Fail("out of memory");
  std::string central, head;
  std::uint32_t offset = 0;
  for (const TFloorPart& part : reference) {
    if (part.Method != 0 || !referenceFile.Read(part, text.get())) return Fail("cannot read the stored ", part.Name.c_str());
    const std::uint32_t crc = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(text.get()), part.Size));
    deflateReset(&deflater);
    deflater.next_in = reinterpret_cast<Bytef*>(text.get());
    deflater.avail_in = part.Size;
    deflater.next_out = reinterpret_cast<Bytef*>(deflated.get());
    deflater.avail_out = uInt(packedRoom);
    if (deflate(&deflater, Z_FINISH) != Z_STREAM_END) return Fail("cannot deflate ", part.Name.c_str());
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
    const iovec pieces[2] = {{head.data(), head.size()}, {deflated.get(), packedSize}};
    if (writev(out, pieces, 2) != ssize_t(head.size() + packedSize)) return Fail("cannot write ", argv[3]);
    offset += std::uint32_t(head.size() + packedSize);
  }
  deflateEnd(&deflater);
  const std::uint32_t centralSize = std::uint32_t(central.size());
  Put(central, 0x06054b50, 4), Put(central, 0, 2), Put(central, 0, 2), Put(central, std::uint32_t(reference.size()), 2);
  Put(central, std::uint32_t(reference.size()), 2), Put(central, centralSize, 4), Put(central, offset, 4), Put(central, 0, 2);
  const bool ok = write(out, central.data(), central.size()) == ssize_t(central.size());
  return close(out) == 0 && ok ? 0 : Fail("cannot write ", argv[3]);
}
