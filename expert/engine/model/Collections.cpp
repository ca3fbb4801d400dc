#include "expert/engine/model/Collections.h"

#include "expert/engine/model/ModelDictionary.h"

#include <algorithm>

namespace zelvane::expert {

void TComposantes::AddOwned(std::unique_ptr<TObjBase> object) {
  Add(object.get());
  FOwned.push_back(std::move(object));
}

bool TComposantes::Remove(const TObjBase* object) {
  const auto end = std::remove(FItems.begin(), FItems.end(), object);
  const bool found = end != FItems.end();
  FItems.erase(end, FItems.end());
  std::erase_if(FOwned, [&](const std::unique_ptr<TObjBase>& o) { return o.get() == object; });
  return found;
}

void TComposantes::Clear() {
  FItems.clear();
  FOwned.clear();
}

void TSortedComposantes::Add(TObjBase* object) {
  if (!FCompare) {
    FItems.push_back(object);
    return;
  }
  const auto at = std::upper_bound(FItems.begin(), FItems.end(), object,
                                   [this](TObjBase* x, TObjBase* y) { return FCompare(x, y) < 0; });
  FItems.insert(at, object);
}

TSortKeys& SortKeys() {
  static TSortKeys keys{
      [](TObjBase* o) -> Extended {
        auto* e = dynamic_cast<TElementaire*>(o);
        return e ? e->Note : 0;
      },
      [](TObjBase*) { return 13; },
      [](TObjBase*) -> Extended { return 0; },
      [](TObjBase*, int) {},
  };
  return keys;
}

namespace {
template <class T>
int Cmp(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }
} // namespace

int TSortedFacteursCollection::CompareFacteurs(TObjBase* a, TObjBase* b) {
  auto key = [](TObjBase* o) -> Extended {
    return Defs().bTriParValeur ? SortKeys().Note(o) : Extended(SortKeys().ClasseTendance(o));
  };
  switch (Defs().ModeTri) {
    case 0: return Cmp(key(b), key(a));
    case 1: return Cmp(key(a), key(b));
    case 3: return TDictionnaireModele::Compare(a->Libelle, b->Libelle);
    default: return 0;
  }
}

int TSortedFacteursCollection::CompareCriteres(TObjBase* a, TObjBase* b) {
  return Cmp(SortKeys().Favorable(a), SortKeys().Favorable(b));
}

TSortedFacteursCollection::TSortedFacteursCollection(int limit, bool parScore)
    : TSortedComposantes(limit, parScore ? &CompareCriteres : &CompareFacteurs) {}

void TSortedFacteursCollection::Trier(int mode) {
  std::vector<TObjBase*> items;
  items.swap(FItems);
  Mode = mode;
  Defs().ModeTri = mode;
  for (TObjBase* o : items) Add(o);
}

void TSortedFacteursCollection::SetAxe(int axe) {
  Axe = axe;
  for (TObjBase* o : FItems) SortKeys().CalcNote(o, axe);
  Trier(Mode);
}

} // namespace zelvane::expert
