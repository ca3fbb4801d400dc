#include "expert/editors/ObjectEditor.h"

#include "expert/editors/ObjectReferences.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "expert/engine/knowledge/ObjectsXml.h"
#include "shared/XmlFile.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

namespace zelvane::expert::editors {

namespace {
// Every item of objects.xml, in any section, named `nom` (without regard to case).
bool NomDansFichier(const pugi::xml_document& doc, const QString& nom) {
  for (pugi::xml_node section = doc.document_element().first_child(); section; section = section.next_sibling())
    for (pugi::xml_node item = section.first_child(); item; item = item.next_sibling())
      if (item.attribute("nom") && TDictionnaireModele::Compare(shared::XmlText(item.attribute("nom").value()), nom) == 0) return true;
  return false;
}
} // namespace

QString TObjectEditor::NomRacine(TRacine r) {
  switch (r) {
  case kCriteres: return QStringLiteral("Critères");
  case kElementaires: return QStringLiteral("Elémentaires");
  case kFacteurs: break;
  }
  return QStringLiteral("Facteurs");
}

const char* TObjectEditor::Section(TRacine r) {
  switch (r) {
  case kCriteres: return "criteres";
  case kElementaires: return "elementaires";
  case kFacteurs: break;
  }
  return "facteurs";
}

bool TObjectEditor::EstRacine(const QString& text, TRacine* r) {
  for (TRacine x : kRacines)
    if (text == NomRacine(x)) {
      if (r) *r = x;
      return true;
    }
  return false;
}

QStringList TObjectEditor::Noeuds(TRacine r) const {
  QStringList out;
  if (r == kFacteurs)
    for (TObjBase* o : FBuilder.Facteurs) out << o->GetLibelle();
  else if (r == kCriteres)
    for (TObjBase* o : FBuilder.CollectionCriteres) out << o->GetLibelle();
  else if (const TDictionnaireModele* d = DictionnaireModele())
    d->Iterate([&](const QString&, TObjBase* o) {
      if (typeid(*o) == typeid(TElementaire)) out << o->GetLibelle();
      return true;
    });
  std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return QString::localeAwareCompare(a, b) < 0; });
  return out;
}

TObjBase* TObjectEditor::Objet(TRacine r, const QString& label) const {
  if (r == kCriteres) {
    for (TObjBase* o : FBuilder.CollectionCriteres)
      if (o->GetLibelle() == label) return o;
    return nullptr;
  }
  const TDictionnaireModele* d = DictionnaireModele();
  return d ? d->Find(label) : nullptr;
}

bool TObjectEditor::Ajoute(TRacine r, const QString& nom, QString& error) {
  if (r == kCriteres) {
    error = QStringLiteral("Le modèle compte quatre critères : aucun ne peut être ajouté.");
    return false;
  }
  if (!FBase.Open(TKnowledgeBase::kObjects, error)) return false;
  pugi::xml_document& doc = FBase.File(TKnowledgeBase::kObjects).Doc();
  const QString section = QString::fromLatin1(Section(r));
  if (nom.trimmed().isEmpty()) {
    error = QStringLiteral("Le nom ne peut pas être vide");
    return false;
  }
  if (nom.contains(QLatin1Char(';'))) {
    error = QStringLiteral("Le nom \"%1\" ne peut pas contenir \";\"").arg(nom);
    return false;
  }
  const TDictionnaireModele* d = DictionnaireModele();
  if ((d && d->Exists(nom)) || NomDansFichier(doc, nom)) {
    error = QStringLiteral("Le nom \"%1\" est déjà employé").arg(nom);
    return false;
  }
  pugi::xml_node parent = doc.document_element().child(Section(r));
  pugi::xml_node modele = parent.first_child();
  while (modele && modele.type() != pugi::node_element) modele = modele.next_sibling();
  if (!modele) {
    error = QStringLiteral("La section \"%1\" de objects.xml ne contient aucun élément à copier").arg(section);
    return false;
  }
  pugi::xml_node copie = parent.append_copy(modele);
  const QByteArray utf8 = nom.toUtf8();
  copie.attribute("nom").set_value(utf8.constData());
  try {
    if (r == kFacteurs) {
      FBuilder.InsereFacteur(std::make_unique<TFacteur>(TXMLFacteurType(copie)));
    } else {
      if (!d) throw EKnowledgeError(QStringLiteral("Aucun modèle n'est chargé"));
      DictionnaireModele()->Add(std::make_unique<TElementaire>(TXMLElementaireType(copie)));
    }
  } catch (const EExpertError& e) {
    parent.remove_child(copie);
    error = e.Message();
    return false;
  }
  if (!FBase.Save(TKnowledgeBase::kObjects, error)) {
    FBuilder.SupprimeObjet(nom);
    return false;
  }
  return true;
}

bool TObjectEditor::Supprime(TRacine r, const QString& nom, QString& message) {
  message.clear();
  if (r == kCriteres) {
    message = QStringLiteral("Le modèle a besoin de ses quatre critères : \"%1\" ne peut pas être effacé.").arg(nom);
    return false;
  }
  if (!FBase.Open(TKnowledgeBase::kObjects, message)) return false;
  pugi::xml_document& doc = FBase.File(TKnowledgeBase::kObjects).Doc();
  const TDictionnaireModele* d = DictionnaireModele();
  TObjBase* objet = d ? d->Find(nom) : nullptr;
  int utilisations = int(ObjetsQuiNomment(doc, nom).size());
  if (auto* e = dynamic_cast<TElementaire*>(objet)) utilisations = std::max(utilisations, e->NbUtilisations);
  if (utilisations != 0) {
    message = QStringLiteral("L'element est utilisé dans %1 facteurs, et ne peut donc être éffacé.").arg(utilisations);
    return false;
  }
  if (!objet) message = QStringLiteral("Objet non trouvé");
  pugi::xml_node parent = doc.document_element().child(Section(r));
  const QByteArray utf8 = nom.toUtf8();
  pugi::xml_node trouve;
  for (pugi::xml_node n = parent.last_child(); n && !trouve; n = n.previous_sibling())
    if (n.type() == pugi::node_element && std::strcmp(n.attribute("nom").value(), utf8.constData()) == 0) trouve = n;
  if (trouve) parent.remove_child(trouve);
  QString error;
  if (!FBase.Save(TKnowledgeBase::kObjects, error)) {
    message = error;
    return false;
  }
  if (objet) FBuilder.SupprimeObjet(nom);
  return true;
}

} // namespace zelvane::expert::editors
