#pragma once
// Large tables filled right after they are made: asking for large pages spares a page fault per
// 4 KiB touched, which costs more than the filling on some machines.
#include <cstddef>

namespace zelvane::sheet {

constexpr std::size_t kLargePage = std::size_t(2) << 20;

// A hint for the whole 2 MiB pages inside [data, data + bytes); nothing else changes, and
// nothing happens where the system has no large pages.
void AdviseLargePages(const void* data, std::size_t bytes);

// The memory of a process that loads books and ends soon after: one arena for all threads; every
// block from the heap, none mapped apart; freed memory kept for reuse rather than given back and
// faulted in again; the heap grown once by `heapBytes` (at most a quarter of the machine's memory)
// and asked for large pages. Called first in main, before any thread starts.
// WorkerHeaps: the worker threads take each an arena of its own, in large pages too, rather than
// wait for the one lock of a shared arena (books read side by side allocate on every thread).
void PrepareProcessHeap(std::size_t heapBytes, bool workerHeaps = false);
// On a worker thread before its works: its own arena in large pages (see above).
void PrepareWorkerHeap();

// While it lives, the heap that PrepareProcessHeap made takes small pages above the blocks in use
// when it was made: for work that takes large buffers and uses a few pages of each, whose large
// pages would otherwise be cleared whole wherever the heap puts them. Large pages again for what
// is touched afterwards. Nothing changes where the heap was not prepared.
class TSparseHeapGrowth {
public:
  TSparseHeapGrowth();
  ~TSparseHeapGrowth();
  TSparseHeapGrowth(const TSparseHeapGrowth&) = delete;
  TSparseHeapGrowth& operator=(const TSparseHeapGrowth&) = delete;

private:
  char* FBegin = nullptr;
  std::size_t FBytes = 0;
};

// Fresh memory about to be filled by one thread: its pages are faulted in first, large ranges on
// the worker threads side by side. Contents stay as they are; nothing happens where the system
// cannot do it.
void PrefaultPages(const void* data, std::size_t bytes);

// One buffer filled at once and soon given back: in whole large pages, apart from the heap, when
// it is large enough to pay (the pages are given back with it); otherwise from the heap.
class TLargeBlock {
public:
  explicit TLargeBlock(std::size_t bytes);
  ~TLargeBlock();
  TLargeBlock(const TLargeBlock&) = delete;
  TLargeBlock& operator=(const TLargeBlock&) = delete;
  char* Data() const { return FData; }
  std::size_t Size() const { return FSize; }

private:
  char* FData = nullptr;
  std::size_t FSize = 0;
};

} // namespace zelvane::sheet
