#include "platform/sheet/core/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <sched.h>
#include <thread>

namespace zelvane::sheet {

namespace {

std::atomic<int> gForced{0};

int Processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    const int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

int WorkerThreads() {
  const int forced = gForced.load(std::memory_order_relaxed);
  if (forced > 0) return forced;
  static const int processors = Processors();
  return processors;
}

void SetWorkerThreads(int count) { gForced.store(count > 0 ? count : 0, std::memory_order_relaxed); }

} // namespace zelvane::sheet
