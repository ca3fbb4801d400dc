#include "expert/editors/PropertiesEditor.h"

#include "expert/editors/ObjectReferences.h"
#include "expert/engine/model/Criteres.h"
#include "expert/engine/analysis/ExpertBuilder.h"
#include "expert/engine/model/Facteur.h"
#include "expert/engine/model/ModelDictionary.h"
#include "shared/XmlFile.h"

#include <cstring>

namespace zelvane::expert::editors {

namespace {
const QString kLibelle = QStringLiteral("Libelle");
bool EstReference(const TPropriete& p) { return p.Genre == TGenrePropriete::Reference; }
} // namespace

pugi::xml_node TPropertiesEditor::Element() const {
  if (!FObjet) return {};
  const char* section = "elementaires";
  const char* item = "elementaire";
  if (dynamic_cast<const TFacteur*>(FObjet)) section = "facteurs", item = "facteur";
  else if (dynamic_cast<const TCriteres*>(FObjet)) section = "criteres", item = "criteres";
  else if (dynamic_cast<const TControle*>(FObjet)) section = "controles", item = "controle";
  const QByteArray label = FLabel.toUtf8();
  return FBase.File(TKnowledgeBase::kObjects).Doc().document_element().child(section).find_child_by_attribute(item, "nom", label.constData());
}

void TPropertiesEditor::Affiche(TObjBase* objet) {
  FObjet = objet;
  FRows.clear();
  FProps.clear();
  if (!objet) return;
  QString error;
  FBase.Open(TKnowledgeBase::kObjects, error);
  FLabel = objet->Libelle;
  FProps = ProprietesDe(*objet);
  const pugi::xml_node element = Element();
  for (const TPropriete& p : FProps) {
    QString value = p.Lit(*objet);
    if (EstReference(p) && element) value = shared::XmlText(element.child_value(p.Nom.toUtf8().constData()));
    FRows.push_back({p.Nom, value, p.LectureSeule, p.Choix()});
  }
}

bool TPropertiesEditor::SetValeur(const QString& nom, const QString& valeur) {
  for (TRow& r : FRows)
    if (r.Nom == nom && !r.LectureSeule) {
      r.Valeur = valeur;
      return true;
    }
  return false;
}

QString TPropertiesEditor::Verifie() const {
  for (std::size_t i = 0; i < FProps.size(); ++i) {
    const TPropriete& p = FProps[i];
    const QString& text = FRows[i].Valeur;
    if (p.LectureSeule) continue;
    if (const QString e = p.Verifie(text); !e.isEmpty()) return e;
    if (p.Nom != kLibelle || text == FLabel) continue;
    if (text.trimmed().isEmpty()) return QStringLiteral("Le nom ne peut pas être vide");
    if (text.contains(QLatin1Char(';'))) return QStringLiteral("Le nom \"%1\" ne peut pas contenir \";\"").arg(text);
    const TDictionnaireModele* d = DictionnaireModele();
    if (TObjBase* other = d ? d->Find(text) : nullptr; other && other != FObjet)
      return QStringLiteral("Le nom \"%1\" est déjà employé").arg(text);
    const QStringList users = ObjetsQuiNomment(FBase.File(TKnowledgeBase::kObjects).Doc(), FLabel);
    if (!users.isEmpty())
      return QStringLiteral("\"%1\" ne peut pas être renommé : il est employé par %2").arg(FLabel, users.join(QStringLiteral(", ")));
  }
  return {};
}

bool TPropertiesEditor::Enregistrer(QString& error) {
  if (!FObjet) return true;
  if (!FBase.Open(TKnowledgeBase::kObjects, error)) return false;
  if (error = Verifie(); !error.isEmpty()) return false;
  pugi::xml_node element = Element();
  QString nouveau = FLabel;
  std::vector<std::pair<const TPropriete*, QString>> anciens; // to put the object back
  bool references = false;
  for (std::size_t i = 0; i < FProps.size(); ++i) {
    const TPropriete& p = FProps[i];
    const QString& text = FRows[i].Valeur;
    if (p.Nom == kLibelle) {
      nouveau = text;
      continue;
    }
    if (p.LectureSeule || !element) continue;
    const QByteArray tag = p.Nom.toUtf8();
    if (EstReference(p)) {
      references |= shared::XmlText(element.child_value(tag.constData())) != text;
      continue;
    }
    if (element.child(tag.constData())) {
      anciens.emplace_back(&p, p.Lit(*FObjet));
      p.Ecrit(*FObjet, text);
    }
  }
  auto remet = [&] {
    for (const auto& [p, text] : anciens) p->Ecrit(*FObjet, text);
  };
  if (references) {
    // Both lists are rebuilt from their rows; a cycle leaves them as they were.
    for (std::size_t i = 0; i < FProps.size(); ++i)
      if (EstReference(FProps[i])) anciens.emplace_back(&FProps[i], FProps[i].Lit(*FObjet));
    try {
      for (std::size_t i = 0; i < FProps.size(); ++i)
        if (EstReference(FProps[i])) FProps[i].Ecrit(*FObjet, FRows[i].Valeur);
    } catch (const EExpertError& e) {
      remet();
      error = e.Message();
      return false;
    }
  }
  if (element) {
    for (std::size_t i = 0; i < FProps.size(); ++i) {
      const TPropriete& p = FProps[i];
      if (p.LectureSeule) continue;
      const QByteArray text = FRows[i].Valeur.toUtf8();
      if (p.Nom == kLibelle) {
        element.attribute("nom").set_value(text.constData());
        continue;
      }
      const QByteArray tag = p.Nom.toUtf8();
      pugi::xml_node child = element.child(tag.constData());
      if (!child) child = element.append_child(tag.constData());
      child.text().set(text.constData());
    }
  }
  const QString ancien = FLabel;
  const bool renomme = nouveau != ancien;
  if (renomme) FBuilder.RenommeObjet(ancien, nouveau);
  if (!FBase.Save(TKnowledgeBase::kObjects, error)) {
    if (renomme) FBuilder.RenommeObjet(nouveau, ancien);
    remet();
    return false;
  }
  FLabel = nouveau;
  if (renomme && FBase.Open(TKnowledgeBase::kLang, error)) {
    const QByteArray from = ancien.toUtf8(), to = nouveau.toUtf8();
    for (pugi::xml_node e = FBase.File(TKnowledgeBase::kLang).Doc().document_element().first_child(); e; e = e.next_sibling())
      if (e.type() == pugi::node_element && std::strcmp(e.attribute("nom").value(), from.constData()) == 0) e.attribute("nom").set_value(to.constData());
    if (!FBase.Save(TKnowledgeBase::kLang, error)) return false;
  }
  return true;
}

} // namespace zelvane::expert::editors
