#pragma once
// How many threads the engine's large jobs (reading sheets, building the dependency graph) spread
// over: the processors this process may run on, at most kMostWorkers, unless set otherwise (a test
// forcing 1 or 2).
#include <cstddef>
#include <functional>
#include <memory>

namespace zelvane::sheet {

// Past four, the threads mostly wait on each other's first touches of fresh memory: the race's
// workbook took no less time on 8 than on 4, and a tenth more CPU.
constexpr int kMostWorkers = 4;
// Whole books read side by side touch apart memory: eight models read on eight threads end in a
// fifth less time than on four.
constexpr int kMostBookReaders = 8;
int WorkerThreads();
// The threads of a job whose works share nothing: the processors, at most `most`, unless set
// otherwise.
int WorkerThreadsUpTo(int most);
// Below 1: back to the processors' count.
void SetWorkerThreads(int count);

// Work(i) for every i in [0, count), side by side on up to WorkerThreads() threads (the caller
// is one of them): each takes the next i not yet taken, in order. Threads are kept from one call
// to the next. Of several failing, the lowest i is rethrown, whichever failed first (those after
// a failed one are skipped). Every work has ended when this returns or throws. May be called from
// inside a work of another call: the works left are then done by the threads free to take them,
// the caller at least.
// MaxThreads above 0 holds the works running at once to that many (works that each hold much
// memory), or lets them go past WorkerThreads() up to that many, the processors allowing (works
// apart from each other's memory, such as whole books).
void ForEachOnWorkers(std::size_t count, const std::function<void(std::size_t)>& work, int maxThreads = 0);

// The kept threads started now, each with its heap ready (see PrepareWorkerHeap), for works that
// come soon, while the caller does other things.
void StartWorkerThreads(int threads = WorkerThreads());

// Job started on one of the same kept threads (at least Threads of them may run at once); the
// caller does not wait for it here.
void StartOnWorker(std::function<void()> job, int threads);

// Work done in rounds by the caller and up to Threads - 1 of the kept threads, for jobs of many
// short steps that each need the one before done (levels of formulas): the threads stay between
// rounds instead of being asked again. A thread busy elsewhere joins when it comes, from the next
// round on; the caller alone does a round that none has joined.
class TWorkerTeam {
public:
  explicit TWorkerTeam(int threads);
  ~TWorkerTeam();
  TWorkerTeam(const TWorkerTeam&) = delete;
  TWorkerTeam& operator=(const TWorkerTeam&) = delete;

  // Work(member) side by side on the caller (member 0) and every thread joined so far (1 up to
  // Threads - 1); returns when all have ended. Work must not throw on the other threads.
  void Round(const std::function<void(int member)>& work);

private:
  struct TState;
  std::shared_ptr<TState> FState;
};

} // namespace zelvane::sheet
