#include "platform/sheet/core/WorkerThreads.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <future>
#include <memory>
#include <vector>
#include <sched.h>
#include <thread>
#include <utility>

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

// Starting a thread per job cost more than a small job (reading a small sheet).
QThreadPool& Pool() {
  static QThreadPool pool;
  return pool;
}

} // namespace

int WorkerThreads() {
  const int forced = gForced.load(std::memory_order_relaxed);
  if (forced > 0) return forced;
  static const int processors = std::min(Processors(), kMostWorkers);
  return processors;
}

void SetWorkerThreads(int count) { gForced.store(count > 0 ? count : 0, std::memory_order_relaxed); }

void ForEachOnWorkers(std::size_t count, const std::function<void(std::size_t)>& work, int maxThreads) {
  std::vector<std::exception_ptr> failed(count);
  std::atomic<std::size_t> next{0};
  std::atomic<std::size_t> firstFailed{count};
  auto take = [&] {
    for (std::size_t i; (i = next.fetch_add(1)) < count;) {
      if (i > firstFailed.load()) continue;
      try {
        work(i);
      } catch (...) {
        failed[i] = std::current_exception();
        for (std::size_t f = firstFailed.load(); i < f && !firstFailed.compare_exchange_weak(f, i);) {
        }
      }
    }
  };
  const int threads = maxThreads > 0 ? std::min(maxThreads, WorkerThreads()) : WorkerThreads();
  const std::size_t helpers = count == 0 ? 0 : std::min(count, std::size_t(std::max(1, threads))) - 1;
  std::vector<std::future<void>> running;
  struct TWaitAll { // the helpers end before what they use goes, whatever happens here
    std::vector<std::future<void>>& Running;
    ~TWaitAll() {
      for (auto& r : Running) r.wait();
    }
  } waitAll{running};
  for (std::size_t h = 0; h < helpers; ++h) {
    auto task = std::make_shared<std::packaged_task<void()>>(take);
    running.push_back(task->get_future());
    StartOnWorker([task] { (*task)(); }, int(helpers));
  }
  take();
  for (auto& r : running) r.wait();
  running.clear();
  for (std::size_t i = 0; i < count; ++i)
    if (failed[i]) std::rethrow_exception(failed[i]);
}

void StartOnWorker(std::function<void()> job, int threads) {
  if (Pool().maxThreadCount() < threads) Pool().setMaxThreadCount(threads);
  Pool().start(std::move(job));
}

} // namespace zelvane::sheet
