#include "platform/sheet/core/LargePages.h"

#include "platform/sheet/core/WorkerThreads.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <malloc.h>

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

namespace {
// The heap grown by PrepareProcessHeap.
char* gHeapBegin = nullptr;
std::size_t gHeapBytes = 0;
bool gWorkerHeaps = false;

// The heap's blocks taken next start on a large page: the small pages from `top`, where the free
// end of the heap begins, to the next large page below `end` are held by one block never touched
// past its header. Nothing is held where the C library puts the block elsewhere.
void SkipToLargePage(std::uintptr_t top, std::uintptr_t end) {
  const std::uintptr_t bound = (top + kLargePage - 1) & ~(kLargePage - 1);
  constexpr std::uintptr_t kHeader = 2 * sizeof(std::size_t);
  if (bound < top + 4 * kHeader || bound >= end) return;
  void* const filler = std::malloc(bound - top - sizeof(std::size_t));
  if (filler != reinterpret_cast<void*>(top + kHeader)) std::free(filler);
}
} // namespace

void PrepareWorkerHeap() {
  thread_local bool prepared = false;
  if (prepared || !gWorkerHeaps) return;
  prepared = true;
  void* probe = std::malloc(64);
  const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(probe);
  std::free(probe);
  if (at >= reinterpret_cast<std::uintptr_t>(gHeapBegin) && at < reinterpret_cast<std::uintptr_t>(gHeapBegin) + gHeapBytes)
    return; // the thread shares the process heap
  // The C library's heaps of threads are mappings of 64 MiB on their own bounds, made whole at
  // once when the top pad is as large (see PrepareProcessHeap).
  constexpr std::uintptr_t kThreadHeap = std::uintptr_t(64) << 20;
  const std::uintptr_t heap = at & ~(kThreadHeap - 1);
  madvise(reinterpret_cast<void*>(heap), kThreadHeap, MADV_HUGEPAGE);
  // Its first large page, touched before the advice, is in small pages: the blocks a fresh heap
  // gives next (a file's bytes) start on the second. A small block from the free end tells where
  // that begins.
  void* const small = std::malloc(1);
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(small);
  if (last > heap && last < heap + kLargePage) SkipToLargePage(last + 2 * sizeof(std::size_t), heap + kThreadHeap);
  std::free(small);
}

void PrepareProcessHeap(std::size_t heapBytes, bool workerHeaps) {
  const std::size_t physical = std::size_t(sysconf(_SC_PHYS_PAGES)) * std::size_t(sysconf(_SC_PAGESIZE));
  const std::size_t heap = std::min(heapBytes, std::max<std::size_t>(physical / 4, kLargePage));
  gWorkerHeaps = workerHeaps;
  mallopt(M_ARENA_MAX, workerHeaps ? 1 + kMostBookReaders : 1);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TOP_PAD, 64 << 20);
  char* const before = static_cast<char*>(sbrk(0));
  void* volatile grow = std::malloc(heap);
  std::free(grow);
  char* const after = static_cast<char*>(sbrk(0));
  if (before != reinterpret_cast<char*>(-1) && after > before) {
    AdviseLargePages(before, std::size_t(after - before));
    gHeapBegin = before;
    gHeapBytes = std::size_t(after - before);
    SkipToLargePage(reinterpret_cast<std::uintptr_t>(after) - mallinfo2().keepcost, reinterpret_cast<std::uintptr_t>(after));
  }
}

TSparseHeapGrowth::TSparseHeapGrowth() {
  if (!gHeapBegin) return;
  // The top chunk: the heap above the last block in use.
  const std::uintptr_t end = reinterpret_cast<std::uintptr_t>(sbrk(0));
  const std::uintptr_t top = end - mallinfo2().keepcost;
  const std::uintptr_t heapEnd = reinterpret_cast<std::uintptr_t>(gHeapBegin) + gHeapBytes;
  const std::uintptr_t from = (std::max(top, reinterpret_cast<std::uintptr_t>(gHeapBegin)) + kLargePage - 1) & ~(kLargePage - 1);
  const std::uintptr_t to = std::min(end, heapEnd) & ~(kLargePage - 1);
  if (to <= from || madvise(reinterpret_cast<void*>(from), to - from, MADV_NOHUGEPAGE) != 0) return;
  FBegin = reinterpret_cast<char*>(from);
  FBytes = to - from;
}

TSparseHeapGrowth::~TSparseHeapGrowth() {
  if (FBytes) madvise(FBegin, FBytes, MADV_HUGEPAGE);
}

namespace {
// Large pages pay from half a large page on.
bool InLargePages(std::size_t bytes) { return bytes >= kLargePage / 2; }
std::size_t MappedSize(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }

void* AllocateLarge(std::size_t bytes) {
  if (!InLargePages(bytes)) {
    if (void* p = std::malloc(std::max<std::size_t>(bytes, 1))) return p;
    throw std::bad_alloc();
  }
  // A mapping a large page longer, cut down to whole large pages on their bounds.
  const std::size_t mapped = MappedSize(bytes);
  void* p = mmap(nullptr, mapped + kLargePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const std::uintptr_t begin = reinterpret_cast<std::uintptr_t>(p);
  const std::uintptr_t aligned = (begin + kLargePage - 1) & ~(kLargePage - 1);
  if (aligned > begin) munmap(p, aligned - begin);
  if (const std::uintptr_t tail = begin + mapped + kLargePage - (aligned + mapped); tail > 0)
    munmap(reinterpret_cast<void*>(aligned + mapped), tail);
  madvise(reinterpret_cast<void*>(aligned), mapped, MADV_HUGEPAGE);
  return reinterpret_cast<void*>(aligned);
}

void FreeLarge(void* data, std::size_t bytes) {
  if (!data) return;
  if (InLargePages(bytes)) munmap(data, MappedSize(bytes));
  else std::free(data);
}

} // namespace

TLargeBlock::TLargeBlock(std::size_t bytes) : FData(static_cast<char*>(AllocateLarge(bytes))), FSize(bytes) {}

TLargeBlock::~TLargeBlock() { FreeLarge(FData, FSize); }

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
