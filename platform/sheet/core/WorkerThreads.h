#pragma once
// How many threads the engine's large jobs (reading sheets, building the dependency graph) spread
// over: the processors this process may run on, unless set otherwise (a test forcing 1 or 2).
namespace zelvane::sheet {

int WorkerThreads();
// Below 1: back to the processors' count.
void SetWorkerThreads(int count);

} // namespace zelvane::sheet
