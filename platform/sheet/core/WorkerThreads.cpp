#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/core/LargePages.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <exception>
#include <condition_variable>
#include <mutex>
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

int WorkerThreads() { return WorkerThreadsUpTo(kMostWorkers); }

int WorkerThreadsUpTo(int most) {
  const int forced = gForced.load(std::memory_order_relaxed);
  if (forced > 0) return forced;
  static const int processors = Processors();
  return std::max(1, std::min(processors, most));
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
  const int threads = maxThreads > 0 ? WorkerThreadsUpTo(maxThreads) : WorkerThreads();
  const std::size_t helpers = count == 0 ? 0 : std::min(count, std::size_t(std::max(1, threads))) - 1;
  // A helper that has not started by the time the works are all taken does nothing: this call
  // waits for the helpers at work only, never for a thread busy elsewhere (a call made from a
  // work of another call, whose helpers may hold every thread of the pool).
  struct THelpers {
    std::mutex Mutex;
    std::condition_variable Idle;
    int Working = 0;
    bool Closed = false;
  };
  const auto state = std::make_shared<THelpers>();
  struct TWaitAll { // the helpers end before what they use goes, whatever happens here
    THelpers& State;
    ~TWaitAll() {
      std::unique_lock lock(State.Mutex);
      State.Closed = true;
      State.Idle.wait(lock, [&] { return State.Working == 0; });
    }
  };
  {
    TWaitAll waitAll{*state};
    for (std::size_t h = 0; h < helpers; ++h)
      StartOnWorker([state, &take] {
        {
          std::lock_guard lock(state->Mutex);
          if (state->Closed) return;
          ++state->Working;
        }
        take();
        std::lock_guard lock(state->Mutex);
        if (--state->Working == 0) state->Idle.notify_all();
      }, int(helpers));
    take();
  }
  for (std::size_t i = 0; i < count; ++i)
    if (failed[i]) std::rethrow_exception(failed[i]);
}

void StartWorkerThreads(int threads) {
  // The first thread asks for the others: the pool makes a thread for each, none being idle yet
  // (one that was would serve, and the threads be fewer: no harm).
  StartOnWorker([threads] {
    for (int i = 1; i < threads; ++i) StartOnWorker([] {}, threads);
  }, threads);
}

void StartOnWorker(std::function<void()> job, int threads) {
  if (Pool().maxThreadCount() < threads) Pool().setMaxThreadCount(threads);
  Pool().start([job = std::move(job)] {
    PrepareWorkerHeap();
    job();
  });
}

} // namespace zelvane::sheet
