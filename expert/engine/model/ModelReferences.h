#pragma once
// Views and editors that hold model objects drop every such reference when the model changes
// shape (an object added, deleted or renamed), before a removed object is freed.
namespace zelvane::expert {

class TModelReferenceHolder {
public:
  TModelReferenceHolder();
  virtual ~TModelReferenceHolder();
  TModelReferenceHolder(const TModelReferenceHolder&) = delete;
  TModelReferenceHolder& operator=(const TModelReferenceHolder&) = delete;
  virtual void DropModelReferences() = 0;
};

// Asks every living holder, in the order they were made, to drop its references.
void BroadcastDropReferences();

} // namespace zelvane::expert
