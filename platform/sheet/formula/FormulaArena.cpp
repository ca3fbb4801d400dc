#include "platform/sheet/formula/FormulaArena.h"

#include "platform/sheet/core/LargePages.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <new>

namespace zelvane::sheet {

TFormulaArena::~TFormulaArena() {
  for (void* b : FBlocks) std::free(b);
}

std::size_t TFormulaArena::ClassOf(std::size_t bytes, std::size_t& rounded) {
  if (bytes <= kFineLimit) {
    rounded = std::max(kGrain, (bytes + kGrain - 1) & ~(kGrain - 1));
    return rounded / kGrain - 1;
  }
  rounded = std::bit_ceil(bytes);
  return kFineLimit / kGrain + std::size_t(std::countr_zero(rounded) - std::countr_zero(kFineLimit)) - 1;
}

void* TFormulaArena::Cut(std::size_t bytes) {
  if (std::size_t(FEnd - FNext) < bytes) {
    // What is left of the block stays unused: at most a piece smaller than the one asked for.
    const std::size_t size = std::max(FNextBlock, bytes);
    const std::size_t alignment = size >= kLargePage ? kLargePage : kGrain;
    void* block = std::aligned_alloc(alignment, size);
    if (!block) throw std::bad_alloc();
    if (size >= kLargePage) AdviseLargePages(block, size);
    FBlocks.push_back(block);
    FReserved += size;
    FNext = static_cast<char*>(block);
    FEnd = FNext + size;
    FNextBlock = std::min(size * 2, kLargePage);
  }
  void* p = FNext;
  FNext += bytes;
  return p;
}

void* TFormulaArena::do_allocate(std::size_t bytes, std::size_t alignment) {
  if (bytes > kPieceLimit || alignment > kGrain) {
    FReserved += bytes;
    FInUse += bytes;
    return ::operator new(bytes, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
  }
  std::size_t rounded;
  const std::size_t c = ClassOf(bytes, rounded);
  FInUse += rounded;
  if (TFree* f = FFree[c]) {
    FFree[c] = f->Next;
    return f;
  }
  return Cut(rounded);
}

void TFormulaArena::do_deallocate(void* p, std::size_t bytes, std::size_t alignment) {
  if (bytes > kPieceLimit || alignment > kGrain) {
    FReserved -= bytes;
    FInUse -= bytes;
    ::operator delete(p, std::align_val_t(std::max(alignment, alignof(std::max_align_t))));
    return;
  }
  std::size_t rounded;
  const std::size_t c = ClassOf(bytes, rounded);
  FInUse -= rounded;
  FFree[c] = new (p) TFree{FFree[c]};
}

} // namespace zelvane::sheet
