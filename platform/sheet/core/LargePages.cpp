#include "platform/sheet/core/LargePages.h"

#include <cstdint>

#include <sys/mman.h>

namespace zelvane::sheet {

void AdviseLargePages(const void* data, std::size_t bytes) {
  const std::uintptr_t begin = (reinterpret_cast<std::uintptr_t>(data) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(data) + bytes) & ~(kLargePage - 1);
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

} // namespace zelvane::sheet
