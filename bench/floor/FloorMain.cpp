// race_floor: the least the race's work takes on one thread, to set the engine's figures against.
// Reads a workbook, inflates every part and parses it with pugixml; then deflates at zlib level 1,
// with their CRC, the parts of a reference package kept stored (the bytes the engine writes), and
// writes them as a zip package.
// Usage: race_floor IN.xlsx STORED_REFERENCE.zip OUT.zip
#include <pugixml.hpp>
#include <zip.h>
#include <zlib.h>

#include <cstdint>
#include <malloc.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

std::string ReadWhole(const char* path) {
  std::string data;
  if (FILE* f = std::fopen(path, "rb")) {
    std::fseek(f, 0, SEEK_END);
    data.resize(std::size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    if (std::fread(data.data(), 1, data.size(), f) != data.size()) data.clear();
    std::fclose(f);
  }
  return data;
}

struct TFloorPart {
  std::string Name, Text;
};

// Every part of a package, unpacked.
bool UnpackAll(const std::string& package, std::vector<TFloorPart>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(package.data(), package.size(), 0, &error);
  zip_t* z = source ? zip_open_from_source(source, ZIP_RDONLY, &error) : nullptr;
  if (!z) return false;
  for (zip_int64_t i = 0, n = zip_get_num_entries(z, 0); i < n; ++i) {
    zip_stat_t st;
    if (zip_stat_index(z, zip_uint64_t(i), 0, &st) != 0) return false;
    TFloorPart part{st.name, std::string(st.size, '\0')};
    zip_file_t* f = zip_fopen_index(z, zip_uint64_t(i), 0);
    if (!f || zip_fread(f, part.Text.data(), st.size) != zip_int64_t(st.size)) return false;
    zip_fclose(f);
    parts.push_back(std::move(part));
  }
  zip_discard(z);
  return true;
}

void Put(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 255);
}

} // namespace

int main(int argc, char** argv) {
  // Freed blocks kept for the next part rather than mapped and faulted in again for each.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_TOP_PAD, 64 << 20);
  if (argc != 4) {
    std::fprintf(stderr, "usage: race_floor IN.xlsx STORED_REFERENCE.zip OUT.zip\n");
    return 2;
  }
  std::vector<TFloorPart> in, reference;
  if (!UnpackAll(ReadWhole(argv[1]), in) || !UnpackAll(ReadWhole(argv[2]), reference)) {
    std::fprintf(stderr, "race_floor: cannot read the packages\n");
    return 1;
  }
  std::size_t nodes = 0;
  for (TFloorPart& part : in) {
    pugi::xml_document doc;
    if (!doc.load_buffer_inplace(part.Text.data(), part.Text.size())) return 1;
    nodes += doc.document_element() ? 1 : 0;
  }
  FILE* out = std::fopen(argv[3], "wb");
  if (!out) return 1;
  std::string central, head, packed;
  std::uint32_t offset = 0;
  z_stream z{};
  deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
  for (const TFloorPart& part : reference) {
    const std::uint32_t crc = std::uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(part.Text.data()), uInt(part.Text.size())));
    deflateReset(&z);
    packed.resize(deflateBound(&z, uLong(part.Text.size())));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.Text.data()));
    z.avail_in = uInt(part.Text.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = uInt(packed.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) return 1;
    packed.resize(z.total_out);
    auto describe = [&](std::string& s) {
      Put(s, 0, 2), Put(s, 8, 2), Put(s, 0, 2), Put(s, 33, 2), Put(s, crc, 4);
      Put(s, std::uint32_t(packed.size()), 4), Put(s, std::uint32_t(part.Text.size()), 4), Put(s, std::uint32_t(part.Name.size()), 2);
    };
    head.clear();
    Put(head, 0x04034b50, 4), Put(head, 20, 2), describe(head), Put(head, 0, 2);
    head += part.Name;
    Put(central, 0x02014b50, 4), Put(central, 20, 2), Put(central, 20, 2), describe(central);
    Put(central, 0, 2), Put(central, 0, 2), Put(central, 0, 2), Put(central, 0, 2), Put(central, 0, 4), Put(central, offset, 4);
    central += part.Name;
    std::fwrite(head.data(), 1, head.size(), out);
    std::fwrite(packed.data(), 1, packed.size(), out);
    offset += std::uint32_t(head.size() + packed.size());
  }
  deflateEnd(&z);
  const std::uint32_t centralSize = std::uint32_t(central.size());
  Put(central, 0x06054b50, 4), Put(central, 0, 2), Put(central, 0, 2), Put(central, std::uint32_t(reference.size()), 2);
  Put(central, std::uint32_t(reference.size()), 2), Put(central, centralSize, 4), Put(central, offset, 4), Put(central, 0, 2);
  std::fwrite(central.data(), 1, central.size(), out);
  const bool ok = std::fclose(out) == 0 && nodes == in.size();
  return ok ? 0 : 1;
}
