#pragma once
// Collections of model objects: component lists of factors and tables, and the sorted
// collections of factors and criteria.
#include "expert/engine/model/ObjBase.h"

#include <functional>

namespace zelvane::expert {

// An ordered list of model objects. Objects of the dictionary are referenced; objects made for
// a name missing from it are owned by the list.
class TComposantes {
public:
  explicit TComposantes(int capacity = 0) { FItems.reserve(std::size_t(std::max(capacity, 0))); }
  virtual ~TComposantes() = default;
  TComposantes(const TComposantes&) = delete;
  TComposantes& operator=(const TComposantes&) = delete;
  void Reserve(int capacity) { FItems.reserve(std::size_t(std::max(capacity, 0))); }
  int Count() const { return int(FItems.size()); }
  TObjBase* Items(int index) const { return FItems.at(std::size_t(index)); }
  virtual void Add(TObjBase* object) { FItems.push_back(object); }
  void AddOwned(std::unique_ptr<TObjBase> object);
  void Clear();
  // Takes `object` out wherever it stands; whether it was there.
  bool Remove(const TObjBase* object);
  // Takes every item (and the ownership of those it owns) of `other`, which ends empty.
  void Remplace(TComposantes& other) {
    FItems = std::move(other.FItems);
    FOwned = std::move(other.FOwned);
    other.FItems.clear();
    other.FOwned.clear();
  }
  auto begin() const { return FItems.begin(); }
  auto end() const { return FItems.end(); }

protected:
  std::vector<TObjBase*> FItems;
  std::vector<std::unique_ptr<TObjBase>> FOwned;
};

// A collection kept in the order of a compare function; equal items keep their insertion order.
// Without compare function every new item goes last.
class TSortedComposantes : public TComposantes {
public:
  using TCompare = std::function<int(TObjBase*, TObjBase*)>;
  explicit TSortedComposantes(int capacity = 0, TCompare compare = {}) : TComposantes(capacity), FCompare(std::move(compare)) {}
  void Add(TObjBase* object) override;

protected:
  TCompare FCompare;
};

// Keys that the sorts read from objects of later layers (notes, trend classes, criteria scores).
struct TSortKeys {
  std::function<Extended(TObjBase*)> Note;          // default: TElementaire::Note
  std::function<int(TObjBase*)> ClasseTendance;     // default: 13 (not significant)
  std::function<Extended(TObjBase*)> Favorable;     // default: 0
  std::function<void(TObjBase*, int axe)> CalcNote; // default: nothing
};
TSortKeys& SortKeys();

// Factors (or criteria, with parScore) sorted by the mode of the last Trier: 0 by note (or trend
// class) descending, 1 ascending, 3 by label, any other mode no order; criteria by favourable
// score ascending.
class TSortedFacteursCollection : public TSortedComposantes {
public:
  TSortedFacteursCollection(int limit, bool parScore);
  int Mode = 3;
  int Axe = 0;
  void Trier(int mode);
  void SetAxe(int axe);

  static int CompareFacteurs(TObjBase* a, TObjBase* b);
  static int CompareCriteres(TObjBase* a, TObjBase* b);
};

} // namespace zelvane::expert
