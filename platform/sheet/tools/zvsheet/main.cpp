// zvsheet: recalculates workbook files and lists their cells, for model authors and tests.
#include "platform/sheet/core/LargePages.h"
#include "platform/sheet/tools/SheetTool.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <unistd.h>

namespace {

// Memory for one run of the tool. A page fault on fresh memory costs more than filling the page on
// some (virtual) machines, so: one arena for all threads, freed memory kept for reuse rather than
// given back and faulted in again, and the heap grown once by kHeap and asked for large pages.
// Buffers over 256 KiB (a part's text, a sheet's cells) are still mapped apart and given back
// when freed, which keeps the peak low.
void PrepareMemory() {
  constexpr std::size_t kHeap = 20u << 20;
  mallopt(M_ARENA_MAX, 1);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20); // the growth below comes from the heap, not a mapping
  char* const before = static_cast<char*>(sbrk(0));
  void* volatile grow = std::malloc(kHeap);
  std::free(grow);
  char* const after = static_cast<char*>(sbrk(0));
  mallopt(M_MMAP_THRESHOLD, 256 << 10);
  if (before != reinterpret_cast<char*>(-1) && after > before)
    zelvane::sheet::AdviseLargePages(before, std::size_t(after - before));
}

} // namespace

int main(int argc, char** argv) {
  PrepareMemory();
  QCoreApplication app(argc, argv);
  QTextStream out(stdout);
  QTextStream err(stderr);
  auto* tool = new zelvane::sheet::TSheetTool(out, err);
  const int code = tool->Run(app.arguments().mid(1));
  out.flush();
  err.flush();
  std::fflush(nullptr);
  // Everything is written and closed: the loaded books end with the process instead of being
  // taken apart one formula at a time.
  std::_Exit(code);
}
