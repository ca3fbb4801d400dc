#include "platform/sheet/core/LargePages.h"

#include "platform/sheet/core/WorkerThreads.h"

#include <algorithm>
#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace zelvane::sheet {

void AdviseLargePages(const void* data, std::size_t bytes) {
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLargePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

void PrefaultPages(const void* data, std::size_t bytes) {
  // Below this, one thread faults the pages in as fast as several start.
  constexpr std::size_t kPiece = std::size_t(1) << 20;
  if (bytes < kPiece) return;
  static const std::uintptr_t page = std::uintptr_t(sysconf(_SC_PAGESIZE));
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(data) & ~(page - 1);
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(data) + bytes;
  // Pieces on large-page bounds, so that a large page is faulted in once.
  const std::size_t pieces = std::max<std::size_t>(1, std::min<std::size_t>(WorkerThreads(), (end - begin) / kPiece));
  const auto border = [&](std::size_t i) {
    if (i == 0) return begin;
    if (i >= pieces) return end;
    return std::min(end, (begin + (end - begin) / pieces * i + kLargePage - 1) & ~(kLargePage - 1));
  };
  ForEachOnWorkers(pieces, [&](std::size_t i) {
    const std::uintptr_t from = border(i), to = border(i + 1);
    if (from < to) madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  });
}

} // namespace zelvane::sheet
