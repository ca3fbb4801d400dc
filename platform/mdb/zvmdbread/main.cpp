// zvmdbread FILE MAXROWS [TABLE]: lists the user tables of an Access (Jet) file, or writes the
// columns and rows of one table, to the standard output (see MdbStream.h). The library that parses
// these files is not hardened against damaged ones, so it runs in this process of its own; the
// caller limits its memory and time.
#include "platform/mdb/MdbStream.h"

#include <glib.h> // before the library header, which opens extern "C" around its own includes
#include <mdbtools.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

using namespace zelvane::mdb;

namespace {

constexpr size_t kBindSize = 65536;

void Put(const void* data, size_t size) {
  if (std::fwrite(data, 1, size, stdout) != size) std::exit(3);
}
void PutU32(std::uint32_t v) { Put(&v, sizeof v); }
void PutKind(char k) { Put(&k, 1); }
void PutText(const char* s, size_t n) {
  if (n > kMdbMaxTextBytes) n = kMdbMaxTextBytes;
  PutU32(std::uint32_t(n));
  Put(s, n);
}
void PutText(const std::string& s) { PutText(s.data(), s.size()); }

[[noreturn]] void Fail(const std::string& problem) {
  PutKind('E');
  PutText(problem);
  std::fflush(stdout);
  std::exit(1);
}

std::uint8_t KindOf(int type) {
  switch (type) {
  case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE: case MDB_NUMERIC: return 1;
  case MDB_DATETIME: return 2;
  case MDB_BOOL: return 3;
  case MDB_TEXT: case MDB_MEMO: return 0;
  default: return 4;
  }
}

struct THandle {
  ~THandle() {
    if (Table) mdb_free_tabledef(Table);
    if (Mdb) mdb_close(Mdb);
  }
  MdbHandle* Mdb = nullptr;
  MdbTableDef* Table = nullptr;
};

} // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: zvmdbread FILE MAXROWS [TABLE]\n");
    return 2;
  }
  const long long maxRows = std::atoll(argv[2]);
  Put(kMdbStreamMagic, sizeof kMdbStreamMagic);
  THandle h;
  h.Mdb = mdb_open(argv[1], MDB_NOFLAGS);
  if (!h.Mdb) Fail("not a readable .mdb file");
  mdb_set_date_fmt(h.Mdb, "%Y-%m-%d %H:%M:%S");
  mdb_set_boolean_fmt_numbers(h.Mdb);
  mdb_set_bind_size(h.Mdb, kBindSize);
  if (!mdb_read_catalog(h.Mdb, MDB_TABLE)) Fail("the file's table list cannot be read");

  if (argc == 3) {
    for (unsigned int i = 0; i < h.Mdb->num_catalog; ++i) {
      auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h.Mdb->catalog, i));
      if (!entry || entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
      PutKind('N');
      PutText(entry->object_name, strnlen(entry->object_name, sizeof entry->object_name));
    }
    PutKind('Z');
    return 0;
  }

  // The table by name without regard to case.
  std::string name;
  for (unsigned int i = 0; i < h.Mdb->num_catalog; ++i) {
    auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(h.Mdb->catalog, i));
    if (entry && entry->object_type == MDB_TABLE && strcasecmp(entry->object_name, argv[3]) == 0) name = entry->object_name;
  }
  if (name.empty()) Fail(std::string("no table named ") + argv[3]);
  h.Table = mdb_read_table_by_name(h.Mdb, name.data(), MDB_TABLE);
  if (!h.Table || !mdb_read_columns(h.Table)) Fail("the table " + name + " cannot be read");
  const unsigned int count = h.Table->num_cols;
  if (count > kMdbMaxColumns || !h.Table->columns || h.Table->columns->len != count) Fail("the table " + name + " is damaged");
  std::vector<std::vector<char>> values(count, std::vector<char>(kBindSize + 1, 0));
  std::vector<int> lengths(count, 0);
  std::vector<int> types(count, 0);
  for (unsigned int i = 0; i < count; ++i) {
    auto* col = static_cast<MdbColumn*>(g_ptr_array_index(h.Table->columns, i));
    types[i] = col->col_type;
    PutKind('C');
    const std::uint8_t kind = KindOf(col->col_type);
    Put(&kind, 1);
    PutText(col->name, strnlen(col->name, sizeof col->name));
    // Pictures and other binary fields are not read.
    if (KindOf(col->col_type) != 4) mdb_bind_column(h.Table, int(i) + 1, values[i].data(), &lengths[i]);
  }
  mdb_rewind_table(h.Table);
  long long rows = 0;
  while (mdb_fetch_row(h.Table)) {
    if (++rows > maxRows) Fail("the table " + name + " has too many rows");
    PutKind('R');
    PutU32(count);
    for (unsigned int i = 0; i < count; ++i) {
      const bool binary = KindOf(types[i]) == 4;
      const int n = binary ? 0 : lengths[i];
      const std::uint8_t null = (binary || n <= 0) && types[i] != MDB_TEXT && types[i] != MDB_MEMO ? 1 : 0;
      Put(&null, 1);
      const size_t len = n > 0 ? std::min<size_t>(size_t(n), kBindSize) : 0;
      PutText(values[i].data(), len);
    }
  }
  PutKind('Z');
  return 0;
}
