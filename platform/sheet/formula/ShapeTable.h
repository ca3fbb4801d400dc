#pragma once
// The shapes a sheet holds, by their ShapeHash: one array of (hash, formula) slots probed in
// order from the hash's place, so that a look-up reads neighbouring slots and an insert allocates
// nothing until the array doubles. Several shapes may share a hash; a formula is held once.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace zelvane::sheet {

struct TFormula;

class TShapeTable {
public:
  TShapeTable() = default;
  ~TShapeTable();
  TShapeTable(const TShapeTable&) = delete;
  TShapeTable& operator=(const TShapeTable&) = delete;

  // The first held formula of this hash for which same(formula) is true, or null.
  template <class Same>
  const std::shared_ptr<TFormula>* Find(std::uint64_t hash, Same&& same) const {
    if (FCount == 0) return nullptr;
    for (std::size_t i = Home(hash);; i = (i + 1) & FMask) {
      const TSlot& s = FSlots[i];
      if (!s.Formula) return nullptr;
      if (s.Hash == hash && same(*s.Formula)) return &s.Formula;
    }
  }
  // Asks for the slots a look-up of this hash reads, ahead of it.
  void Prefetch(std::uint64_t hash) const {
    if (FCapacity) __builtin_prefetch(FSlots + Home(hash));
  }
  void Insert(std::uint64_t hash, std::shared_ptr<TFormula> formula);
  // Takes this very formula out; false when it is not held under this hash.
  bool Erase(std::uint64_t hash, const TFormula* formula);
  std::size_t Size() const { return FCount; }
  std::size_t Capacity() const { return FCapacity; }

private:
  struct TSlot {
    std::uint64_t Hash = 0;
    std::shared_ptr<TFormula> Formula; // null: free
  };
  // The high bits of the hash times a large odd number: every bit of the hash counts.
  std::size_t Home(std::uint64_t hash) const { return std::size_t((hash * 0x9e3779b97f4a7c15ULL) >> FShift); }
  void Grow();
  static TSlot* MakeSlots(std::size_t count);
  static void FreeSlots(TSlot* table, std::size_t count);

  TSlot* FSlots = nullptr;
  std::size_t FCapacity = 0;
  std::size_t FMask = 0;
  int FShift = 64;
  std::size_t FCount = 0;
};

} // namespace zelvane::sheet
