#include "expert/engine/model/ModelReferences.h"

#include <algorithm>
#include <vector>

namespace zelvane::expert {

namespace {
std::vector<TModelReferenceHolder*>& Holders() {
  static std::vector<TModelReferenceHolder*> holders;
  return holders;
}
} // namespace

TModelReferenceHolder::TModelReferenceHolder() { Holders().push_back(this); }

TModelReferenceHolder::~TModelReferenceHolder() { std::erase(Holders(), this); }

void BroadcastDropReferences() {
  // A holder may go away while it is told: work on a copy and skip those gone.
  const std::vector<TModelReferenceHolder*> copy = Holders();
  for (TModelReferenceHolder* h : copy)
    if (std::find(Holders().begin(), Holders().end(), h) != Holders().end()) h->DropModelReferences();
}

} // namespace zelvane::expert
