#pragma once
// What the reading process hands over on its standard output: "ZVM1", then records of a kind byte
// and fields in the machine's byte order.
//   'N' u32 length, UTF-8 name                 a table name (listing)
//   'C' u8 kind, u32 length, UTF-8 name        a column of the table read
//   'R' u32 count, count × (u8 null, u32 length, UTF-8 text)   a row
//   'E' u32 length, UTF-8 problem              the file cannot be read
//   'Z'                                        the end
#include <cstdint>

namespace zelvane::mdb {

inline constexpr char kMdbStreamMagic[4] = {'Z', 'V', 'M', '1'};
inline constexpr std::uint32_t kMdbMaxTextBytes = 1u << 20;
inline constexpr std::uint32_t kMdbMaxColumns = 1024;

// The program that reads .mdb files, in the program folder.
inline constexpr char kMdbReaderProgram[] = "zvmdbread";

} // namespace zelvane::mdb
