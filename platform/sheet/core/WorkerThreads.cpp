#include "platform/sheet/core/WorkerThreads.h"
#include "platform/sheet/core/LargePages.h"

#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <chrono>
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

using TClock = std::chrono::steady_clock;

// Spins until done() or the time is up; whether done() came.
template <class F>
bool SpinUntil(F done, std::chrono::microseconds time) {
  const TClock::time_point until = TClock::now() + time;
  for (int i = 1;; ++i) {
    if (done()) return true;
    __builtin_ia32_pause();
    if (i % 64 == 0 && TClock::now() > until) return false;
  }
}

// Until the value differs from `old`: spinning first, as the change comes within microseconds
// between rounds of a team (a sleeping thread took a tenth of a millisecond to wake), then asleep.
void WaitWhileEqual(const std::atomic<int>& value, int old) {
  if (SpinUntil([&] { return value.load(std::memory_order_acquire) != old; }, std::chrono::microseconds(100))) return;
  while (value.load(std::memory_order_acquire) == old) value.wait(old, std::memory_order_acquire);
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

struct TWorkerTeam::TState {
  std::mutex Mutex;
  int Asked = 0;
  std::atomic<int> Joined{0}; // members 1 to Joined have come (changed under the lock)
  bool Closed = false;
  std::atomic<int> Round{0};   // raised to start a round, and to close the team
  std::atomic<int> Working{0}; // joined threads still at the round's work
  const std::function<void(int)>* Work = nullptr;
};

TWorkerTeam::TWorkerTeam(int threads) : FState(std::make_shared<TState>()) {
  FState->Asked = std::max(0, threads - 1);
  for (int t = 1; t < threads; ++t)
    StartOnWorker([state = FState] {
      int member = 0, seen = 0;
      {
        std::lock_guard lock(state->Mutex);
        if (state->Closed) return;
        member = ++state->Joined;
        seen = state->Round.load(); // a round begun before it came goes on without it
      }
      for (;;) {
        WaitWhileEqual(state->Round, seen);
        seen = state->Round.load(std::memory_order_acquire);
        if (!state->Work) return;
        (*state->Work)(member);
        if (state->Working.fetch_sub(1, std::memory_order_acq_rel) == 1) state->Working.notify_one();
      }
    }, threads - 1);
}

TWorkerTeam::~TWorkerTeam() {
  // Between rounds the threads touch nothing but the state they share: they leave at their pace.
  TState& state = *FState;
  {
    std::lock_guard lock(state.Mutex);
    state.Closed = true;
    state.Work = nullptr;
    state.Round.fetch_add(1, std::memory_order_release);
  }
  state.Round.notify_all();
}

void TWorkerTeam::Round(const std::function<void(int member)>& work) {
  TState& state = *FState;
  // The first round waits a moment for the threads asked: alone, the caller would do it all.
  if (state.Round.load(std::memory_order_relaxed) == 0)
    SpinUntil([&] { return state.Joined.load() == state.Asked; }, std::chrono::microseconds(200));
  {
    // Under the lock: a thread joining now is either counted in this round or waits for the next.
    std::lock_guard lock(state.Mutex);
    state.Work = &work;
    state.Working.store(state.Joined.load(), std::memory_order_relaxed);
    state.Round.fetch_add(1, std::memory_order_release);
  }
  state.Round.notify_all();
  const auto waitAll = [&] {
    for (int left; (left = state.Working.load(std::memory_order_acquire)) != 0;) WaitWhileEqual(state.Working, left);
  };
  try {
    work(0);
  } catch (...) {
    waitAll();
    throw;
  }
  waitAll();
}

void StartOnWorker(std::function<void()> job, int threads) {
  if (Pool().maxThreadCount() < threads) Pool().setMaxThreadCount(threads);
  Pool().start([job = std::move(job)] {
    PrepareWorkerHeap();
    job();
  });
}

} // namespace zelvane::sheet
