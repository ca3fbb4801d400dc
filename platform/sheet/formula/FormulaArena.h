#pragma once
// Room for the formulas of one sheet: pieces cut from blocks that grow up to one large page, so
// that filling a sheet with formulas touches fresh memory block by block rather than page by
// page. A piece given back is kept for the next piece of its size: a cell whose formula is
// replaced again and again reuses the same room. The blocks go back to the system when the
// owner and every formula made here are gone.
//
// Used by one thread at a time (the thread that sets the sheet's formulas).
#include <array>
#include <cstddef>
#include <memory_resource>
#include <vector>

namespace zelvane::sheet {

class TFormulaArena final : public std::pmr::memory_resource {
public:
  // A new arena held once by the caller; Release lets go of it.
  static TFormulaArena* Make() { return new TFormulaArena; }
  void Retain() { ++FHolders; }
  void Release() {
    if (--FHolders == 0) delete this;
  }
  // Bytes taken from the system, and bytes handed out and not given back.
  std::size_t Reserved() const { return FReserved; }
  std::size_t InUse() const { return FInUse; }

protected:
  void* do_allocate(std::size_t bytes, std::size_t alignment) override;
  void do_deallocate(void* p, std::size_t bytes, std::size_t alignment) override;
  bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

private:
  TFormulaArena() = default;
  ~TFormulaArena() override;
  struct TFree {
    TFree* Next;
  };
  static constexpr std::size_t kGrain = 16;
  static constexpr std::size_t kFineLimit = 1024;  // sizes up to here in steps of kGrain
  static constexpr std::size_t kPieceLimit = 64 << 10; // beyond: powers of two up to here, then the heap
  static constexpr std::size_t kClasses = kFineLimit / kGrain + 6;
  static std::size_t ClassOf(std::size_t bytes, std::size_t& rounded);
  void* Cut(std::size_t bytes);

  std::size_t FHolders = 1;
  std::array<TFree*, kClasses> FFree{};
  char* FNext = nullptr;
  char* FEnd = nullptr;
  std::size_t FNextBlock = 4 << 10;
  std::vector<void*> FBlocks;
  std::size_t FReserved = 0;
  std::size_t FInUse = 0;
};

// Allocates through an arena and holds it while what it allocated lives (for allocate_shared:
// the formula's control block keeps the arena).
template <class T>
struct TArenaAllocator {
  using value_type = T;
  TFormulaArena* Arena;
  explicit TArenaAllocator(TFormulaArena* arena) : Arena(arena) {}
  template <class U>
  TArenaAllocator(const TArenaAllocator<U>& other) : Arena(other.Arena) {}
  T* allocate(std::size_t n) {
    T* p = static_cast<T*>(Arena->allocate(n * sizeof(T), alignof(T)));
    Arena->Retain();
    return p;
  }
  void deallocate(T* p, std::size_t n) {
    TFormulaArena* arena = Arena; // this allocator may live inside the memory given back
    arena->deallocate(p, n * sizeof(T), alignof(T));
    arena->Release();
  }
  template <class U>
  bool operator==(const TArenaAllocator<U>& other) const {
    return Arena == other.Arena;
  }
};

} // namespace zelvane::sheet
