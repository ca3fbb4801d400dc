#include "expert/editors/DefinitionsEditor.h"

#include "shared/XmlFile.h"

#include <cstring>

namespace zelvane::expert::editors {

namespace {
bool EstObjet(pugi::xml_node e) { return std::strcmp(e.name(), "facteur") == 0 || std::strcmp(e.name(), "elementaire") == 0; }
} // namespace

pugi::xml_node TDefinitionsEditor::Racine() const {
  return const_cast<TKnowledgeBase&>(FBase).File(TKnowledgeBase::kLang).Doc().document_element();
}

pugi::xml_node TDefinitionsEditor::Objet() const {
  int i = 0;
  for (pugi::xml_node e = Racine().first_child(); e; e = e.next_sibling())
    if (e.type() == pugi::node_element && i++ == FIndexObjet) return e;
  return {};
}

bool TDefinitionsEditor::Init(QString& error) {
  if (!FBase.Open(TKnowledgeBase::kLang, error)) return false;
  FLangues.clear(), FFacteurs.clear(), FElementaires.clear();
  FIndexObjet = 0;
  for (pugi::xml_node e = Racine().first_child(); e; e = e.next_sibling()) {
    for (pugi::xml_node l = e.child("Definition").first_child(); l; l = l.next_sibling())
      if (l.type() == pugi::node_element && !FLangues.contains(QString::fromUtf8(l.name()))) FLangues << QString::fromUtf8(l.name());
    const QString nom = shared::XmlText(e.attribute("nom").value());
    if (std::strcmp(e.name(), "facteur") == 0) FFacteurs << nom;
    else if (std::strcmp(e.name(), "elementaire") == 0) FElementaires << nom;
  }
  FIndexAffiche = FIndexEdition = 0;
  FTexteModifie = false;
  return true;
}

void TDefinitionsEditor::ChoisitAffiche(int index) {
  if (index >= 0 && index < FLangues.size()) FIndexAffiche = index;
}

void TDefinitionsEditor::ChoisitEdition(int index) {
  if (index >= 0 && index < FLangues.size()) FIndexEdition = index;
}

void TDefinitionsEditor::ChoisitObjet(const QString& nom, bool facteur) {
  const char* kind = facteur ? "facteur" : "elementaire";
  const QByteArray utf8 = nom.toUtf8();
  int i = 0, dernier = -1;
  pugi::xml_node apres;
  for (pugi::xml_node e = Racine().first_child(); e; e = e.next_sibling()) {
    if (e.type() != pugi::node_element) continue;
    if (std::strcmp(e.attribute("nom").value(), utf8.constData()) == 0) {
      FIndexObjet = i;
      return;
    }
    if (std::strcmp(e.name(), kind) == 0) apres = e, dernier = i;
    ++i;
  }
  // No entry: one of its own, so that no other object's definition is shown or written.
  pugi::xml_node e = apres ? Racine().insert_child_after(kind, apres) : Racine().append_child(kind);
  e.append_attribute("nom").set_value(utf8.constData());
  e.append_child("Libelle").append_child("Fra").text().set(utf8.constData());
  FIndexObjet = apres ? dernier + 1 : i;
  if (facteur && !FFacteurs.contains(nom)) FFacteurs << nom;
  if (!facteur && !FElementaires.contains(nom)) FElementaires << nom;
  FFichierModifie = true;
}

QString TDefinitionsEditor::NomObjet() const { return shared::XmlText(Objet().attribute("nom").value()); }

QString TDefinitionsEditor::Definition(const QString& langue) const {
  if (langue.isEmpty()) return {};
  return QString::fromUtf8(Objet().child("Definition").child(langue.toUtf8().constData()).child_value());
}

void TDefinitionsEditor::Save_Write(const QString& rtf) {
  if (!FTexteModifie || LangueEdition().isEmpty()) return;
  pugi::xml_node objet = Objet();
  if (!objet) return;
  pugi::xml_node def = objet.child("Definition");
  if (!def) def = objet.append_child("Definition");
  const QByteArray langue = LangueEdition().toUtf8();
  pugi::xml_node l = def.child(langue.constData());
  if (!l) l = def.append_child(langue.constData());
  // RTF ignores line ends: no carriage return goes into the file as a character reference.
  l.text().set(QString(rtf).remove(QLatin1Char('\r')).toUtf8().constData());
  FFichierModifie = true;
  FTexteModifie = false;
}

bool TDefinitionsEditor::Sauvegarder(const QString& rtf, QString& error) {
  Save_Write(rtf);
  if (!FBase.Save(TKnowledgeBase::kLang, error)) return false;
  FFichierModifie = FTexteModifie = false;
  return true;
}

bool TDefinitionsEditor::AjouteLangue(const QString& code, QString& message) {
  message.clear();
  if (code.size() != 3) {
    message = QStringLiteral("Impossible de créer une langue avec plus ou moins de 3 caractères");
    return false;
  }
  const auto lettre = [](QChar c) { return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z')); };
  const auto chiffre = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
  if (!lettre(code[0]) || !(lettre(code[1]) || chiffre(code[1])) || !(lettre(code[2]) || chiffre(code[2]))) {
    message = QStringLiteral("Impossible de créer la langue \"%1\" : une lettre, puis des lettres ou des chiffres").arg(code);
    return false;
  }
  if (!FLangues.contains(code)) FLangues << code;
  FIndexAffiche = FIndexEdition = int(FLangues.indexOf(code));
  FFichierModifie = true;
  return true;
}

void TDefinitionsEditor::SupprimeLangueEdition() {
  const QString langue = LangueEdition();
  if (langue.isEmpty()) return;
  const QByteArray utf8 = langue.toUtf8();
  for (pugi::xml_node e = Racine().first_child(); e; e = e.next_sibling())
    if (EstObjet(e))
      if (pugi::xml_node l = e.child("Definition").child(utf8.constData())) e.child("Definition").remove_child(l);
  FLangues.removeAt(FIndexEdition);
  FIndexAffiche = FIndexEdition = 0;
  FTexteModifie = false; // the deleted language's text goes with it
  FFichierModifie = true;
}

} // namespace zelvane::expert::editors
