#pragma once
// The values of a binary workbook as the reading process hands them over on its standard output:
// "ZVX1", then records of a kind byte and fields in the machine's byte order.
//   'S' u32 length, UTF-8 name               a sheet; the cells that follow belong to it
//   'N' u32 row, u32 column, f64 value       a number (dates as serial numbers)
//   'T' u32 row, u32 column, u32 length, UTF-8 text
//   'E' u32 length, UTF-8 part, u32 length, UTF-8 problem   the file cannot be read
//   'Z'                                      the end
#include <cstdint>

namespace zelvane::sheet {

inline constexpr char kXlsStreamMagic[4] = {'Z', 'V', 'X', '1'};
inline constexpr std::uint32_t kXlsMaxTextBytes = 1u << 20;

// The program that reads binary workbooks, in the program folder.
inline constexpr char kXlsReaderProgram[] = "zvxlsread";

// What the reader may take: it sets these bounds on itself before it opens the file. A 10 MB
// workbook reads in well under 2 s on a busy machine; three times that is the most it may take.
inline constexpr int kXlsCpuSeconds = 5;
inline constexpr long long kXlsMemoryBytes = 1ll << 30;
inline constexpr int kXlsWallMs = 5000;

} // namespace zelvane::sheet
