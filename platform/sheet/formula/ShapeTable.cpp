#include "platform/sheet/formula/ShapeTable.h"

#include "platform/sheet/core/LargePages.h"
#include "platform/sheet/formula/Formula.h"

#include <bit>
#include <cstdlib>
#include <new>
#include <utility>

namespace zelvane::sheet {

namespace {
// Tables from here on take whole large pages: one page fault fills them, where the same bytes
// in small pages would fault once per 4 KiB.
constexpr std::size_t kLargeTable = 256 << 10;

std::size_t LargeBytes(std::size_t bytes) { return (bytes + kLargePage - 1) & ~(kLargePage - 1); }
} // namespace

TShapeTable::~TShapeTable() { FreeSlots(FSlots, FCapacity); }

TShapeTable::TSlot* TShapeTable::MakeSlots(std::size_t count) {
  const std::size_t bytes = count * sizeof(TSlot);
  void* p;
  if (bytes < kLargeTable) {
    p = ::operator new(bytes);
  } else {
    p = std::aligned_alloc(kLargePage, LargeBytes(bytes));
    if (!p) throw std::bad_alloc();
    AdviseLargePages(p, LargeBytes(bytes));
  }
  TSlot* table = static_cast<TSlot*>(p);
  for (std::size_t i = 0; i < count; ++i) new (table + i) TSlot;
  return table;
}

void TShapeTable::FreeSlots(TSlot* table, std::size_t count) {
  if (!table) return;
  for (std::size_t i = 0; i < count; ++i) table[i].~TSlot();
  if (count * sizeof(TSlot) < kLargeTable) ::operator delete(table);
  else std::free(table);
}

void TShapeTable::Insert(std::uint64_t hash, std::shared_ptr<TFormula> formula) {
  // At most three quarters full: a miss (the usual case for a new shape) ends within a few
  // neighbouring slots.
  if (4 * (FCount + 1) > 3 * FCapacity) Grow();
  std::size_t i = Home(hash);
  while (FSlots[i].Formula) i = (i + 1) & FMask;
  FSlots[i].Hash = hash;
  FSlots[i].Formula = std::move(formula);
  ++FCount;
}

bool TShapeTable::Erase(std::uint64_t hash, const TFormula* formula) {
  if (FCount == 0) return false;
  std::size_t i = Home(hash);
  for (;; i = (i + 1) & FMask) {
    if (!FSlots[i].Formula) return false;
    if (FSlots[i].Formula.get() == formula) break;
  }
  FSlots[i].Formula.reset();
  --FCount;
  // Slots after the hole that would no longer be found from their home move back into it.
  for (std::size_t j = (i + 1) & FMask; FSlots[j].Formula; j = (j + 1) & FMask) {
    const std::size_t home = Home(FSlots[j].Hash);
    // j stays when its home lies cyclically in (i, j].
    const bool stays = i < j ? (home > i && home <= j) : (home > i || home <= j);
    if (stays) continue;
    FSlots[i] = std::move(FSlots[j]);
    i = j;
  }
  return true;
}

void TShapeTable::Grow() {
  std::size_t capacity = FCapacity ? 2 * FCapacity : 16;
  // A large table fills its large pages: it grows into them rather than into new ones.
  if (capacity * sizeof(TSlot) >= kLargeTable) capacity = std::bit_floor(LargeBytes(capacity * sizeof(TSlot)) / sizeof(TSlot));
  TSlot* old = FSlots;
  const std::size_t oldCapacity = FCapacity;
  FSlots = MakeSlots(capacity); // may throw: nothing changed yet
  FCapacity = capacity;
  FMask = FCapacity - 1;
  FShift = 64 - std::countr_zero(FCapacity);
  for (std::size_t k = 0; k < oldCapacity; ++k) {
    if (!old[k].Formula) continue;
    std::size_t i = Home(old[k].Hash);
    while (FSlots[i].Formula) i = (i + 1) & FMask;
    FSlots[i] = std::move(old[k]);
  }
  FreeSlots(old, oldCapacity);
}

} // namespace zelvane::sheet
