#include "expert/engine/model/Tableau.h"

#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/knowledge/ObjectsXml.h"

namespace zelvane::expert {

TTableau::TTableau(const TXMLTableauType& node) {
  Libelle = node.nom();
  Code = node.Code();
  Mask = node.Mask();
  MultiplyBy = node.MultiplyBy();
  Mask2 = node.Mask2();
  Total1 = node.total1();
  TDictionnaireModele* dictionary = DictionnaireModele();
  const QString reference = node.referentiel();
  Referentiel = dictionary ? dynamic_cast<TElementaire*>(dictionary->Find(reference)) : nullptr;
  if (!Referentiel) {
    FReferentielPropre = TElementaire::CreateFromName(reference);
    Referentiel = FReferentielPropre.get();
  }
  const TXMLComposantesType list = node.Composantes();
  const int count = list.IsNull() ? 0 : list.Count();
  ComposantesTableau.Reserve(count);
  for (int i = 0; i < count; ++i)
    if (TObjBase* o = dictionary ? dictionary->Find(list.Items(i)) : nullptr) ComposantesTableau.Add(o);
}

TTableau::~TTableau() = default;

} // namespace zelvane::expert
