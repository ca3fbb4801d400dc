#pragma once
// A table object: model objects grouped against a reference object, with a second display
// format and a total. Nothing is computed for it.
#include "expert/engine/model/Collections.h"

namespace zelvane::expert {

class TXMLTableauType;

class TTableau : public TElementaire {
public:
  // From a `tableau` item; names are resolved against the current model dictionary.
  explicit TTableau(const TXMLTableauType& node);
  ~TTableau() override;

  Extended Total1 = 0;
  QString Mask2;
  TElementaire* Referentiel = nullptr;
  TComposantes ComposantesTableau;

private:
  std::unique_ptr<TElementaire> FReferentielPropre; // made from objects.xml when not in the dictionary
};

} // namespace zelvane::expert
